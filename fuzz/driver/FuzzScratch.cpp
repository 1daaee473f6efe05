// Every fuzz target runs in a fresh temporary working directory, removed at
// exit: readers under test may write beside them (the locale reader appends
// "missing_locales.txt"). It lies in memory (/dev/shm) unless TMPDIR names
// another place: the game writes its files whole and synced, and a sync to
// disk costs more than a whole input. Paths on the command line (inputs, corpus
// directories, the dictionary, where crashes go) are made absolute first, so
// they keep naming what they named. The log keeps and writes nothing: lines
// kept from every input would grow the process (and make libFuzzer look for
// leaks after each input). A target may name libFuzzer flags of its own
// (varnFuzzFlags); those on the command line come after them, so they win.
#include "core/Logger.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>
#include <unistd.h>

namespace
{
std::filesystem::path scratch;
std::filesystem::path scratchParent;

std::filesystem::path temporaryParent()
{
    std::error_code error;
    if (getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm", error) &&
        access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

void removeScratch()
{
    std::error_code ignored;
    std::filesystem::current_path(scratchParent, ignored);
    if (!scratch.empty())
        std::filesystem::remove_all(scratch, ignored);
}

std::string absolute(const std::string &path)
{
    return path.empty() ? path : std::filesystem::absolute(path).string();
}

// libFuzzer may leave without running exit handlers: directories of runs
// whose process is gone are removed at the next start.
void removeStaleScratches(const std::filesystem::path &temp)
{
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(temp, error))
    {
        std::string name = entry.path().filename().string();
        if (name.rfind("varn_fuzz_", 0) != 0)
            continue;
        long pid = strtol(name.c_str() + 10, nullptr, 10);
        if (pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), error);
    }
}
} // namespace

// Blank-separated libFuzzer flags a target wants by default.
extern "C" __attribute__((weak)) const char *varnFuzzFlags();

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static std::vector<std::string> words;
    static std::vector<char *> pointers;
    const char *pathFlags[] = {"-dict=", "-artifact_prefix=", "-exact_artifact_path=", "-merge_control_file="};
    bool hasArtifactPrefix = false;
    for (int i = 0; i < *argc; ++i)
    {
        std::string word = (*argv)[i];
        if (i > 0 && !word.empty() && word[0] != '-')
            word = absolute(word);
        for (const char *flag : pathFlags)
        {
            size_t length = strlen(flag);
            if (word.compare(0, length, flag) == 0)
            {
                std::string value = word.substr(length);
                // A prefix names a directory when it ends with a slash.
                bool directory = !value.empty() && value.back() == '/';
                word = flag + absolute(value) + (directory ? "/" : "");
                hasArtifactPrefix = hasArtifactPrefix || strcmp(flag, "-artifact_prefix=") == 0;
            }
        }
        words.push_back(word);
        if (i == 0 && varnFuzzFlags != nullptr)
        {
            std::string flags = varnFuzzFlags();
            for (size_t start = 0; start < flags.size();)
            {
                size_t end = flags.find(' ', start);
                if (end == std::string::npos)
                    end = flags.size();
                if (end > start)
                    words.push_back(flags.substr(start, end - start));
                start = end + 1;
            }
        }
    }
    if (!hasArtifactPrefix && *argc > 0)
        words.push_back("-artifact_prefix=" + std::filesystem::current_path().string() + "/");
    std::filesystem::path temp = temporaryParent();
    scratchParent = temp;
    removeStaleScratches(temp);
    std::string pattern = (temp / ("varn_fuzz_" + std::to_string(getpid()) + "_XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr)
    {
        scratch = pattern;
        std::filesystem::current_path(scratch);
        atexit(removeScratch);
    }
    Logger *logger = Logger::getInstance();
    logger->setLogLevel(0);
    logger->setListenerLogLevel(0);
    logger->releaseEarlyLines();
    for (std::string &word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(words.size());
    *argv = pointers.data();
    return 0;
}
