// The atomic writer: what it keeps of the old file, what it refuses, and the
// temporary files it leaves behind (none).
#include "core/AtomicFile.h"

#include "LogCapture.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The mask drops the file type and keeps the permission and set-id bits. A file that cannot be
// examined gives 0, the same as one without any permission.
unsigned int modeOf(const std::string &path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

std::set<std::string> entries(const TempDir &dir)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    return names;
}

// A process id that was in use and is not any more.
long finishedProcessId()
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    // Waiting reaps the child. Until then it would stay as a zombie whose id still counts as
    // existing.
    waitpid(child, nullptr, 0);
    return child;
}
} // namespace

TEST(AtomicFile, ReplacedFileKeepsItsMode)
{
    TempDir dir;
    std::string path = dir.file("options.txt");
    writeWholeFile(path, "old");
    for (unsigned int mode : {0600u, 0640u, 0755u})
    {
        chmod(path.c_str(), mode);
        ASSERT_TRUE(writeFileAtomically(path, "new"));
        EXPECT_EQ(modeOf(path), mode);
        EXPECT_EQ(readWholeFile(path), "new");
    }
}

// The user freezes a file by taking away its write permission.
TEST(AtomicFile, ReadOnlyTargetIsLeftAlone)
{
    LogCapture log;
    TempDir dir;
    std::string path = dir.file("options.txt");
    writeWholeFile(path, "frozen");
    chmod(path.c_str(), 0444);
    // Replacing a file by renaming needs write permission on the directory, not on the file, so
    // mode 0444 alone would not stop it. The writer has to look at the mode itself.
    EXPECT_FALSE(writeFileAtomically(path, "changed"));
    EXPECT_EQ(readWholeFile(path), "frozen");
    EXPECT_EQ(modeOf(path), 0444u);
    EXPECT_TRUE(log.contains("AtomicFileWriter - " + path + " is read-only; it is left as it is.", 2));
    EXPECT_EQ(entries(dir), std::set<std::string>{"options.txt"}) << "no temporary file either";
    chmod(path.c_str(), 0644);
}

TEST(AtomicFile, StaleTemporariesOfTheTargetAreRemoved)
{
    TempDir dir;
    std::string gone = std::to_string(finishedProcessId());
    std::string mine = std::to_string(getpid());
    // The first two names carry the id of the finished process, with and without a counter, and
    // must go. The third belongs to this running process, "1x" and "notes" are not process ids,
    // and the last is a temporary of another target.
    for (const std::string &name : std::vector<std::string>{
             "options.txt.tmp" + gone, "options.txt.tmp" + gone + "-7", "options.txt.tmp" + mine + "-999999",
             "options.txt.tmp1x", "options.txt.tmpnotes", "other.txt.tmp" + gone})
        writeWholeFile(dir.file(name), "left over");
    ASSERT_TRUE(writeFileAtomically(dir.file("options.txt"), "new"));
    EXPECT_EQ(entries(dir),
              (std::set<std::string>{"options.txt", "options.txt.tmp" + mine + "-999999", "options.txt.tmp1x",
                                     "options.txt.tmpnotes", "other.txt.tmp" + gone}))
        << "only those of the target whose writer no longer runs";
}

TEST(AtomicFile, TwoWritersOfOneTargetDoNotShareATemporaryFile)
{
    TempDir dir;
    std::string path = dir.file("log_errors.txt");
    // Both writers live in one process, so the process id alone cannot keep their temporary names
    // apart.
    AtomicFileWriter first(path);
    AtomicFileWriter second(path);
    ASSERT_TRUE(first.isOpen());
    ASSERT_TRUE(second.isOpen());
    // Two temporaries and no target: the final name appears only with the first commit.
    EXPECT_EQ(entries(dir).size(), 2u);
    ASSERT_TRUE(first.write("first", 5));
    ASSERT_TRUE(second.write("second", 6));
    EXPECT_TRUE(first.commit());
    EXPECT_EQ(readWholeFile(path), "first");
    // The later commit replaces the whole file, whichever writer was opened first, and each commit
    // uses up its own temporary.
    EXPECT_TRUE(second.commit());
    EXPECT_EQ(readWholeFile(path), "second");
    EXPECT_EQ(entries(dir), std::set<std::string>{"log_errors.txt"});
}
