/*
 * Exercises the file layer from single streams up to packages, directory listings and file times,
 * mostly on real files in the working directory that the LooseFilesTest fixture supplies. Archives
 * are played by in-memory packages with a fixed map of names to texts, so a test can set them
 * against loose files by priority. Two tests add packages to the process-wide manager and leave
 * them there, which is why they use folder names of their own, nqtest and shipped. The directory
 * cache is a singleton as well, so tests that count its disk touches compare with a count taken
 * just before, not with zero. Listing tests fill a FileList first and then read it back through
 * the getAll functions.
 */
#include "core/DirectoryCache.h"
#include "core/FileList.h"
#include "core/FilePackageManager.h"
#include "core/FileTime.h"
#include "core/Logger.h"
#include "core/OutputStream.h"
#include "core/StandardPackage.h"

#include "LogCapture.h"
#include "LooseFilesTest.h"
#include "MemoryPackage.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace norquell::filesystem;

namespace
{
// Keeps the text of the messages in order of arrival and drops the level, so a test can compare
// whole sequences of lines. The text is copied into a std::string because the pointer need not
// outlive the call.
struct CapturingListener : ILoggerListener
{
    std::vector<std::string> lines;
    void logMessage(const char *text, int) override { lines.push_back(text); }
};

using InTempDir = LooseFilesTest;

// The map comes by value so that a caller can write it as a braced list; it is then moved into the
// package without a second copy of the texts.
std::shared_ptr<MemoryPackage> memoryPackage(std::map<std::string, std::string> files)
{
    auto package = std::make_shared<MemoryPackage>();
    package->files = std::move(files);
    return package;
}
} // namespace

TEST_F(InTempDir, StreamReadersAreLittleEndian)
{
    // The length is given because the text holds a zero byte, at which a plain pointer constructor
    // would stop. It adds up as 2 bytes of length, 3 of text, 4 of int, 2 of short and 1 of bool,
    // 12 in all. The literal is broken after \x00 because a hex escape swallows every hex digit
    // that follows, and a, b and c are hex digits.
    put("a.bin", std::string("\x03\x00"
                             "abc\x01\x02\x03\x04\xfe\xff\x01",
                             12));
    InputStream in = createInputFileStream("a.bin");
    EXPECT_EQ(in.getSize(), 12);
    std::string text;
    int value;
    short small;
    bool flag;
    // The reads must follow the byte layout exactly. The string starts with its length in two
    // bytes, low byte first, so 03 00 means three characters, and the int starts right after them.
    in.readString(text).readInt(value).readShort(small).readBool(flag);
    EXPECT_EQ(text, "abc");
    // Bytes 01 02 03 04 with the lowest first make 0x04030201: 1 + 512 + 196608 + 67108864 =
    // 67305985. Read the other way round they would give 16909060.
    EXPECT_EQ(value, 67305985);
    // FE FF is 0xFFFE, which as a signed 16-bit value is -2.
    EXPECT_EQ(small, -2);
    EXPECT_TRUE(flag);
    // All 12 bytes are used up here, yet the end is not reported until a read has tried to go past
    // it. A loop that tests isEof before reading therefore runs once more than there are items.
    EXPECT_FALSE(in.isEof());
    // Starts at 7 so that the 0 checked below can come from nothing but the failed read.
    unsigned char byte = 7;
    in.readUnsignedChar(byte);
    EXPECT_EQ(byte, 0);
    EXPECT_TRUE(in.isEof());
    // Filled with ones for the same reason: it shows that the part of the buffer that got no data
    // is cleared, not left as it was.
    char block[4] = {1, 1, 1, 1};
    EXPECT_EQ(in.readSome(block, 4), 0);
    EXPECT_EQ(std::string(block, 4), std::string(4, '\0')) << "reads past the end give zeros";
}

TEST_F(InTempDir, OutputStreamRoundTripsAndAppearsWhole)
{
    {
        // The inner block matters: the file gets its final name when the stream is destroyed at
        // the closing brace, so the checks after it must stay outside.
        OutputStream out = createOutputFileStream("out.bin");
        out.writeUnsignedChar(200).writeShort(-3).writeInt(-123456).writeFloat(1.5f).writeDouble(-2.25);
        EXPECT_FALSE(std::filesystem::exists("out.bin")) << "written to a temporary first";
    }
    // 1 + 2 + 4 + 4 + 8 bytes: the values follow one another without padding, header or type
    // marks, so a reader has to know the order.
    EXPECT_EQ(std::filesystem::file_size("out.bin"), 19u);
    EXPECT_FALSE(std::filesystem::exists("out.bin.tmp"));
    InputStream in = createInputFileStream("out.bin");
    unsigned char byte;
    short small;
    int value;
    float single;
    double wide;
    in.readUnsignedChar(byte).readShort(small).readInt(value).readFloat(single).readDouble(wide);
    // 200 does not fit a signed char, so a reader that went through one would return -56.
    EXPECT_EQ(byte, 200);
    EXPECT_EQ(small, -3);
    EXPECT_EQ(value, -123456);
    // 1.5 and -2.25 are sums of powers of two and have exact binary forms, so plain equality is
    // right here.
    EXPECT_EQ(single, 1.5f);
    EXPECT_EQ(wide, -2.25);
    OutputStream none;
    none.writeInt(1); // drops it
}

TEST_F(InTempDir, EmptyPlainFileIsFoundMissingIsNot)
{
    put("empty.txt", "");
    // An empty file and a missing one both give no bytes. What tells them apart is isEof directly
    // after opening: false for the file that was found, true when there is none.
    InputStream empty = createInputFileStream("empty.txt");
    EXPECT_FALSE(empty.isEof());
    EXPECT_EQ(empty.getSize(), 0);
    EXPECT_TRUE(createInputFileStream("missing.txt").isEof());
    std::filesystem::create_directory("adir");
    EXPECT_TRUE(createInputFileStream("adir").isEof()) << "a directory is no file";
}

// A mod folder may hold a named pipe or a link to an endless device where a
// game file should be: the package layer refuses it with its path and goes on
// to the next package, without waiting on the pipe.
TEST_F(InTempDir, PipesAndDevicesAreNoGameFiles)
{
    std::filesystem::create_directories("Mods/m/Data/Animations");
    // No process holds the pipe open for writing, so an ordinary blocking open for reading would
    // hang the test at the first request.
    ASSERT_EQ(mkfifo("Mods/m/Data/Animations/lipsync.txt", 0600), 0);
    std::filesystem::create_symlink("/dev/zero", "Mods/m/Data/Animations/endless.txt");
    FilePackageManager manager;
    // The archive has the lower priority and the mod folder at 999 is asked first. The text
    // "archived" can thus come back only if the folder's pipe was passed over and the search went
    // on.
    manager.addPackage(memoryPackage({{"Data/Animations/lipsync.txt", "archived"}}), 1);
    manager.addPackage(std::make_shared<StandardPackage>("Mods/m"), 999);
    LogCapture log;
    EXPECT_EQ(readAll(manager.getFile("Data/Animations/lipsync.txt")), "archived");
    EXPECT_TRUE(log.contains("Mods/m/Data/Animations/lipsync.txt is not a regular file, not read.", 1));
    // No archive holds this name, so after the refusal the search ends with an empty stream,
    // unlike lipsync.txt, which has a second source.
    EXPECT_TRUE(manager.getFile("Data/Animations/endless.txt").isEof());
    EXPECT_TRUE(log.contains("Mods/m/Data/Animations/endless.txt is not a regular file, not read.", 1));
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(manager.readFile("Data/Animations/endless.txt", bytes));
    // Opening the path directly, without a manager, must refuse the pipe too.
    EXPECT_TRUE(createInputFileStream("Mods/m/Data/Animations/lipsync.txt").isEof());
    // The cache checks only ask the status.
    EXPECT_EQ(getFileTime("Mods/m/Data/Animations/lipsync.txt"), -1);
}

TEST_F(InTempDir, PackagesAnswerByPriority)
{
    // The loose copy of shared.txt competes with the two archived ones. StandardPackage without an
    // argument finds it below the working directory.
    put("data/units/shared.txt", "plain");
    FilePackageManager manager;
    manager.addPackage(memoryPackage({{"data/units/shared.txt", "one"}, {"data/only13.txt", "one"}}), 1);
    manager.addPackage(memoryPackage({{"data/units/shared.txt", "two"}, {"data/only2.txt", "two"}}), 2);
    manager.addPackage(memoryPackage({{"data/only13.txt", "three"}}), 3);
    manager.addPackage(std::make_shared<StandardPackage>(), 999);
    // Priority 999 has the file, so "plain" hides "one" and "two". The request also differs from
    // the disk name in case and slashes.
    EXPECT_EQ(readAll(manager.getFile("Data\\Units\\Shared.TXT")), "plain");
    // Package 999 lacks this file, so the search goes down to 3 and stops there, before the copy
    // "one" at priority 1.
    EXPECT_EQ(readAll(manager.getFile("data/only13.txt")), "three");
    // Neither 999 nor 3 has it, so priority 2 answers.
    EXPECT_EQ(readAll(manager.getFile("data\\only2.txt")), "two");
    EXPECT_TRUE(manager.getFile("data/none.txt").isEof());

    // Of equal priorities, the one added last is asked first.
    manager.addPackage(memoryPackage({{"data/only2.txt", "later"}}), 2);
    EXPECT_EQ(readAll(manager.getFile("data/only2.txt")), "later");

    std::vector<unsigned char> bytes;
    EXPECT_TRUE(manager.readFile("DATA/units/shared.txt", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "plain");
    // The vector still holds "plain" from the read before, so the check after this one proves that
    // a failed readFile empties it instead of leaving old bytes behind.
    EXPECT_FALSE(manager.readFile("data/none.txt", bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(InTempDir, NqFunctionsReportShortReads)
{
    Logger::getInstance()->setLogLevel(2);
    Logger::getInstance()->setListenerLogLevel(2);
    CapturingListener listener;
    Logger::getInstance()->setListener(&listener);
    // The package goes into the process-wide manager because the nq functions take no manager of
    // their own.
    FilePackageManager::getInstance().addPackage(memoryPackage({{"nqtest/ten.bin", "0123456789"}}), 50);

    EXPECT_EQ(nq_fopen(nullptr, "rb"), nullptr);
    EXPECT_EQ(nq_fopen("nqtest/missing.bin", "rb"), nullptr);
    NqFile *file = nq_fopen("nqtest\\ten.bin", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(nq_fsize(file), 10u);
    char buffer[16] = {};
    // As with fread, the result counts whole items, not bytes: two items of 4 take 8 of the 10
    // bytes.
    EXPECT_EQ(nq_fread(buffer, 4, 2, file), 2u);
    EXPECT_EQ(std::string(buffer, 8), "01234567");
    // Two bytes remain and an item needs four, so nothing counts as read, yet the stream now
    // stands at its end.
    EXPECT_EQ(nq_fread(buffer, 4, 2, file), 0u) << "two bytes left: no whole item";
    EXPECT_TRUE(nq_feof(file));
    // Lines from the calls above may still be on their way to the listener. They are delivered
    // first and then cleared, or they would turn up among the two lines expected below.
    Logger::getInstance()->syncListener();
    listener.lines.clear();
    EXPECT_EQ(nq_fread(buffer, 1, 1, file), 0u);
    EXPECT_EQ(nq_fread(buffer, 1, 1, nullptr), 0u);
    Logger::getInstance()->syncListener();
    EXPECT_EQ(listener.lines,
              (std::vector<std::string>{"nq_fread - Attempt to read past end of file.",
                                        "nq_fread - Attempt to read when no stream available."}));
    EXPECT_EQ(nq_fclose(file), 0);
    // The null handle is accepted throughout: closing it succeeds, it is at its end, and its size
    // is 0.
    EXPECT_EQ(nq_fclose(nullptr), 0);
    EXPECT_TRUE(nq_feof(nullptr));
    EXPECT_EQ(nq_fsize(nullptr), 0u);
    // The listener lives on this test's stack, so the logger has to let go of it before the
    // function returns.
    Logger::getInstance()->setListener(nullptr);
    Logger::getInstance()->setLogLevel(0);
}

TEST_F(InTempDir, LooseNamesResolveCaseInsensitivelyAndStayFresh)
{
    put("data/units/foo.kru", "foo");
    StandardPackage package;
    DirectoryCache &cache = DirectoryCache::getInstance();
    EXPECT_EQ(readAll(package.getFile("Data\\Units\\Foo.kru")), "foo");
    // resolve drops empty and "." components and answers with the spelling on disk, which can be
    // opened on a case-sensitive file system.
    EXPECT_EQ(cache.resolve("DATA//units/./FOO.KRU"), "data/units/foo.kru");

    // A hit costs no listing or status call after the first.
    int touches = cache.getDiskTouches();
    // The spelling differs from the first request, so the hit cannot rest on the request text
    // alone.
    EXPECT_EQ(readAll(package.getFile("data/Units/foo.KRU")), "foo");
    EXPECT_EQ(cache.getDiskTouches(), touches);

    // A file made after a miss is found; a file removed after a hit is not.
    EXPECT_TRUE(package.getFile("Data/Units/Bar.kru").isEof());
    put("data/units/bar.kru", "bar");
    EXPECT_EQ(readAll(package.getFile("Data/Units/Bar.kru")), "bar");
    std::filesystem::remove("data/units/foo.kru");
    EXPECT_TRUE(package.getFile("Data/Units/Foo.kru").isEof());
    // The new file is spelled differently from the removed one. An answer built from the
    // remembered name foo.kru would fail to open.
    put("data/units/FOO.kru", "again");
    EXPECT_EQ(readAll(package.getFile("data/units/foo.kru")), "again");

    // The exact spelling wins when two exist.
    put("data/units/Bar.kru", "Bar");
    // Bar.kru has just been made beside bar.kru. Clearing makes the next lookup list the folder
    // afresh, with both spellings in it; two such names can exist together only on a
    // case-sensitive file system.
    cache.clear();
    EXPECT_EQ(readAll(package.getFile("data/units/Bar.kru")), "Bar");
    EXPECT_EQ(readAll(package.getFile("data/units/bar.kru")), "bar");
}

// A miss looks at the directory's time (one status call) and reads it again
// only while a change could still hide in the same file time step.
TEST_F(InTempDir, MissesReadAListingAgainOnlyWithinAFileTimeStep)
{
    DirectoryCache &cache = DirectoryCache::getInstance();
    struct Case
    {
        const char *directory;
        // Whether the directory's time has no sub-second part. Such a time may come from a file
        // system that counts in whole seconds, where a later change in the same second would leave
        // the time as it is.
        bool wholeSeconds;
        // Disk touches of the second miss: 1 is the status call alone, 3 adds the two that reading
        // the listing again costs.
        int secondMissTouches;
    } cases[] = {{"fine", false, 1}, {"coarse", true, 3}};
    for (const Case &c : cases)
    {
        std::filesystem::create_directory(c.directory);
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        // Fine: a second ago, with sub-second digits; coarse: this very second.
        timespec changed = c.wholeSeconds ? timespec{now.tv_sec, 0} : timespec{now.tv_sec - 1, 1};
        // utimensat takes the access time and then the modification time; both are set alike.
        const timespec times[2] = {changed, changed};
        ASSERT_EQ(utimensat(AT_FDCWD, c.directory, times, 0), 0);
        // The directory's time has just been moved by hand, so the cache must not keep anything it
        // learned earlier.
        cache.clear();
        const std::string missing = std::string(c.directory) + "/missing.kru";
        // The first miss fills the cache and its cost is not checked; the count for the second
        // begins after it.
        EXPECT_EQ(cache.resolve(missing), "");
        const int touches = cache.getDiskTouches();
        EXPECT_EQ(cache.resolve(missing), "");
        EXPECT_EQ(cache.getDiskTouches() - touches, c.secondMissTouches) << c.directory;
    }
}

TEST_F(InTempDir, StandardPackageScansWithPatterns)
{
    // The names cover a pattern that must match to the end (a.kru.bak), an extension in capitals,
    // a subfolder, and two version-control folders whose files fit the pattern but must stay out.
    for (const char *name :
         {"Data/Units/a.kru", "Data/Units/b.KRU", "Data/Units/a.kru.bak", "Data/Units/Sub/c.kru",
          "Data/Units/CVS/d.kru", "Data/Units/.svn/e.kru", "Data/Units/x_base.krp"})
        put(name, "x");
    StandardPackage package;
    FileList list;
    package.findFiles("data\\units", "*.kru", list);
    std::vector<std::string> names;
    getAllFiles(list, "data/units", names, true, false);
    EXPECT_EQ(names,
              (std::vector<std::string>{"data/units/a.kru", "data/units/b.kru", "data/units/sub/c.kru"}));

    FileList all;
    package.findFiles("Data", "*.*", all);
    names.clear();
    getAllFiles(all, "data", names, true, false);
    // Seven files were made; the ones in CVS and .svn are left out, so five remain.
    EXPECT_EQ(names.size(), 5u);
    std::vector<std::string> dirs;
    getAllDirectories(all, "data", dirs, true, false);
    EXPECT_EQ(dirs, (std::vector<std::string>{"data/units", "data/units/sub"}));

    FileList none;
    package.findFiles("nowhere", "*", none);
    EXPECT_EQ(none.getFileCount("nowhere"), 0);

    FileList exact;
    // Has to come before the scan, since it decides how names are stored: here as on disk, in the
    // other lists in lower case.
    exact.setCaseSensitive(true);
    package.findFiles("Data/Units", "*_base.krp", exact);
    EXPECT_EQ(exact.getFileCount("Data/Units"), 1);
    EXPECT_EQ(exact.getFileName("Data/Units", 0), "Data/Units/x_base.krp");
}

TEST(FilePattern, MatchesAsTheFileSystemWould)
{
    // A pattern has to cover the whole name. "?" stands for exactly one character, so "a?c"
    // refuses "ac", while "*" may also stand for none. In "*a*b" against "xaxxb" the first star
    // takes "x" and the second "xx". "*.*" accepts names without a dot.
    struct Case
    {
        const char *pattern, *name;
        bool match;
    } cases[] = {
        {"*", "abc", true},
        {"*.*", "noext", true},
        {"*.kru", "A.KRU", true},
        {"*.kru", "a.kru.bak", false},
        {"*_base.krp", "tank_base.krp", true},
        {"*_base.krp", "tank.krp", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*a*b", "xaxxb", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(matchesFilePattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FileList, BuildsParentChains)
{
    FileList list;
    list.addFile("Data\\Units\\Aliens\\a.kru");
    // After folding slashes and case this is the same file again, so the count stays at 1.
    list.addFile("data/units/aliens/A.kru");
    EXPECT_EQ(list.getFileCount("data/units/aliens"), 1);
    EXPECT_EQ(list.getFileName("DATA/units/aliens", 0), "data/units/aliens/a.kru");
    EXPECT_EQ(list.getDirectoryCount("data/units"), 1);
    EXPECT_EQ(list.getDirectoryName("data/units", 0), "data/units/aliens");
    EXPECT_EQ(list.getDirectoryName("data", 0), "data/units");
    EXPECT_EQ(list.getDirectoryCount(""), 0) << "top-level directories are nobody's subdirectory";
    // An index past the end gives an empty string, as does an unknown folder in the next check.
    EXPECT_EQ(list.getDirectoryName("data", 1), "");
    EXPECT_EQ(list.getFileName("nowhere", 0), "");
    // A file without a folder is filed under the empty name.
    list.addFile("top.txt");
    EXPECT_EQ(list.getFileName("", 0), "top.txt");

    FileList exact;
    exact.setCaseSensitive(true);
    exact.addFile("Data/Units/a.kru");
    exact.addFile("data/units/a.kru");
    EXPECT_EQ(exact.getFileCount("Data/Units"), 1);
    EXPECT_EQ(exact.getFileCount("data/units"), 1);
}

TEST(FileList, GetAllSkipsSvnSubtrees)
{
    FileList list;
    // What counts is a whole component named .svn, at any depth below it; "svn" and "x.svnx"
    // merely resemble it and stay.
    for (const char *name : {"data/.svn/a", "data/svn/b", "data/x.svnx/c", "data/d", "data/.svn/deep/e"})
        list.addFile(name);
    // The entry put in beforehand shows two things: results are added to what the vector holds,
    // and the vector is then sorted as a whole, since "zz" ends up last.
    std::vector<std::string> names{"zz"};
    getAllFiles(list, "Data", names, true, false);
    EXPECT_EQ(names, (std::vector<std::string>{"data/d", "data/svn/b", "data/x.svnx/c", "zz"}));
    names.clear();
    getAllFiles(list, "data", names, false, false);
    // With the first flag off, the folder's own files are listed and its subfolders are not
    // entered.
    EXPECT_EQ(names, (std::vector<std::string>{"data/d"}));
}

// An archive member may name a path of tens of thousands of folders: each is
// kept by its last component, the answers still full paths, and the walks of
// the tree take any depth.
TEST(FileList, DeepChainsAndOddSlashes)
{
    FileList list;
    std::string deep;
    // Builds 20000 components, 39999 characters in all. The first is a capital so that folding is
    // covered too. A recursive walk would need a stack frame per level.
    for (int i = 0; i < 20000; ++i)
        deep += i == 0 ? "A" : "/a";
    list.addFile(deep + "/x.kru");
    list.addFile(deep + "/y.kru");
    EXPECT_EQ(list.getFileCount(deep), 2);
    const std::string lower = normalizeFileName(deep, false);
    // Cutting two characters removes the last "/a" and leaves the parent, whose single subfolder
    // must come back as the full path.
    EXPECT_EQ(list.getDirectoryName(lower.substr(0, lower.size() - 2), 0), lower);
    std::vector<std::string> names;
    getAllFiles(list, "a", names, true, false);
    EXPECT_EQ(names, (std::vector<std::string>{lower + "/x.kru", lower + "/y.kru"}));
    names.clear();
    getAllDirectories(list, "a/a/a", names, false, false);
    EXPECT_EQ(names, (std::vector<std::string>{"a/a/a/a"}));

    // Empty components stay apart from their neighbours, as the names were.
    FileList odd;
    odd.addFile("/top/f");
    // The doubled slash yields the chain "a", "a/", "a//b", with an empty component in the middle.
    // DirectoryCache::resolve drops such components; FileList keeps them.
    odd.addFile("a//b/f");
    EXPECT_EQ(odd.getFileName("/top", 0), "/top/f");
    EXPECT_EQ(odd.getDirectoryName("/top", 0), "");
    EXPECT_EQ(odd.getDirectoryCount(""), 0) << "\"/top\" is top-level too";
    EXPECT_EQ(odd.getDirectoryName("a/", 0), "a//b");
    EXPECT_EQ(odd.getDirectoryName("a", 0), "a/");
    // "a/b" is a different folder from "a//b", so it has no files.
    EXPECT_EQ(odd.getFileCount("a/b"), 0);
    names.clear();
    getAllDirectories(odd, "a", names, true, false);
    EXPECT_EQ(names, (std::vector<std::string>{"a/", "a//b"}));
}

TEST_F(InTempDir, FileTimesAndCacheFreshness)
{
    using namespace std::chrono_literals;
    put("source.txt", "s");
    put("Cache.bin", "c");
    // Later times are set relative to this one, not to the clock, so the test does not depend on
    // how fast it runs.
    auto sourceTime = std::filesystem::last_write_time("source.txt");
    std::filesystem::last_write_time("Cache.bin", sourceTime - 30s);
    // A cache 30 seconds older than its source still passes and one 61 seconds older does not, so
    // the leeway lies between the two. The file is also found although its name on disk has a
    // capital.
    EXPECT_TRUE(isCacheFileUpToDate("cache.bin", "source.txt"));
    std::filesystem::last_write_time("Cache.bin", sourceTime - 61s);
    EXPECT_FALSE(isCacheFileUpToDate("cache.bin", "source.txt"));
    EXPECT_FALSE(isFileNewer("cache.bin", "source.txt"));
    EXPECT_TRUE(isFileNewer("source.txt", "cache.bin"));
    // The three answers about missing files are those of a greater-or-equal comparison in which a
    // missing file has the time -1: -1 against -1 is true, -1 against a real time is false.
    EXPECT_TRUE(isFileNewer("missing1", "missing2"));
    EXPECT_FALSE(isFileNewer("missing1", "source.txt"));
    EXPECT_TRUE(isFileNewer("source.txt", "missing2"));
    EXPECT_EQ(getFileTime("missing1"), -1);
    EXPECT_FALSE(isCacheFileUpToDate("missing.bin", "source.txt"));

    // A cache shipped in a package is always taken.
    FilePackageManager::getInstance().addPackage(memoryPackage({{"shipped/cache.bin", "c"}}), 51);
    EXPECT_TRUE(isCacheFileUpToDate("shipped/cache.bin", "source.txt"));
}
