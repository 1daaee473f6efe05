// The sanitizer build's own defaults (cmake/SanitizerDefaults.cpp), checked
// where they matter: the leak checker's scan of a thread that holds a
// thread-local block of a library loaded at run time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

namespace
{
// In a thread of its own: small blocks taken until the next one, by the
// steps the heap hands them out in, starts sixteen bytes into a page (as a
// block does after a page's first header); then the library's value is read,
// which makes its block there. 0 when the leak checker survived, 2 when the
// block landed elsewhere.
int scanAThreadWithItsBlockSixteenBytesIntoAPage()
{
    void *library = dlopen(VARN_THREAD_VALUE_LIBRARY, RTLD_NOW);
    if (library == nullptr)
        return 3;
    auto address = reinterpret_cast<int *(*)()>(dlsym(library, "threadValueAddress"));
    if (address == nullptr)
        return 3;
    int result = 2;
    std::thread thread(
        [&]
        {
            std::vector<void *> taken;
            taken.reserve(100000);
            uintptr_t previous = 0;
            intptr_t step = 0;
            for (int i = 0; i < 100000; ++i)
            {
                void *block = malloc(sizeof(int));
                taken.push_back(block);
                auto at = reinterpret_cast<uintptr_t>(block);
                auto now = static_cast<intptr_t>(at - previous);
                if (previous != 0 && now == step && (at + now) % 4096 == 16)
                    break;
                step = now;
                previous = at;
            }
            int *value = address();
            for (void *block : taken)
                free(block);
            if (reinterpret_cast<uintptr_t>(value) % 4096 != 16)
                return;
            __lsan_do_recoverable_leak_check();
            result = 0;
        });
    thread.join();
    return result;
}
} // namespace
#endif

TEST(SanitizerDefaults, LeakCheckSurvivesALoadedLibrarysThreadBlockSixteenBytesIntoAPage)
{
#if defined(__SANITIZE_ADDRESS__)
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(scanAThreadWithItsBlockSixteenBytesIntoAPage());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the leak check was killed by signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), 2) << "the library's block did not land sixteen bytes into a page";
    EXPECT_NE(WEXITSTATUS(status), 3) << "the library did not load: " VARN_THREAD_VALUE_LIBRARY;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the leak check stopped the program";
#else
    GTEST_SKIP() << "only the sanitizer build has a leak checker";
#endif
}
