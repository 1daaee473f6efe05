/*
 * Builds real zip archives in a temporary directory, damages some of them byte by byte, and checks
 * what a package gives back and logs for each. The fixture puts its own listener on the shared
 * logger, so a test reads both the stream and the last log line. A test makes its archive first,
 * patches it on disk, clears the log, and only then opens the package, since indexing itself may
 * log. Members are read either straight from one package or through a manager that ranks several
 * packages by priority.
 */
#include "core/ZipPackage.h"
#include "core/DirectoryCache.h"
#include "core/FileList.h"
#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "core/Parser.h"
#include "core/StandardPackage.h"

#include "LogCapture.h"

#include "LooseFilesTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace norquell::filesystem;

namespace
{
// Keeps the message texts in order of arrival and drops the number passed with them. Storing
// std::string copies the text, so the pointer need not outlive the call.
struct CapturingListener : ILoggerListener
{
    std::vector<std::string> lines;
    void logMessage(const char *text, int) override { lines.push_back(text); }
};

// Reads four bytes, lowest first, so the bytes 50 4b 03 04 give 0x04034b50. The casts to unsigned
// char matter: a signed char of 0x80 or more would widen with its high bits set and spoil the
// upper bytes. The caller must see to it that at + 3 lies inside the string.
uint32_t get32(const std::string &bytes, size_t at)
{
    return uint32_t((unsigned char)bytes[at]) | uint32_t((unsigned char)bytes[at + 1]) << 8 |
           uint32_t((unsigned char)bytes[at + 2]) << 16 | uint32_t((unsigned char)bytes[at + 3]) << 24;
}

void set32(std::string &bytes, size_t at, uint32_t value)
{
    // Lowest byte first, the order get32 reads: 3000 is 0x0BB8 and is stored as b8 0b 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(value >> (8 * i));
}

// Archives made by the standard zip tool from files written here.
class ZipFixture : public LooseFilesTest
{
  protected:
    void SetUp() override
    {
        LooseFilesTest::SetUp();
        Logger::getInstance()->setLogLevel(2);
        Logger::getInstance()->setListenerLogLevel(2);
        Logger::getInstance()->setListener(&listener);
        // Lines of the tests before, kept for a listener to come, are not this test's.
        clearLog();
    }
    void TearDown() override
    {
        // The logger holds a bare pointer to a member of this fixture, which dies with the test,
        // so it has to be taken back here.
        Logger::getInstance()->setListener(nullptr);
        Logger::getInstance()->setLogLevel(0);
        LooseFilesTest::TearDown();
    }

    void makeZip(const std::string &archive, const std::map<std::string, std::string> &files)
    {
        std::filesystem::path staging = dir.path() / ("staging_" + archive);
        for (auto &file : files)
            put(staging / file.first, file.second);
        // Running zip inside the staging directory makes the member names relative to it, while
        // the "../" puts the archive beside it. Names go into the shell between single quotes and
        // so must not hold one themselves. Use a fresh archive name each time, because zip adds to
        // an archive that already exists.
        std::string command =
            "cd '" + staging.string() + "' && zip -q -X -r '../" + archive + "' . >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << "the zip tool is needed (scripts/deps)";
        std::filesystem::remove_all(staging);
    }

    // Patches a field of every local and central header of the named member;
    // npos leaves that kind of header alone.
    void patchMember(const std::string &archive, const std::string &name, size_t localField,
                     size_t centralField, uint32_t value)
    {
        std::string bytes = readWholeFile(archive);
        // The bound keeps both the signature and the start of the name inside the file, so compare
        // never gets a position past the end.
        for (size_t at = 0; at + 46 < bytes.size(); ++at)
        {
            uint32_t signature = get32(bytes, at);
            // The name follows a fixed part of 30 bytes in a local header and 46 in a central one.
            // As a real name can therefore never start at 0, 0 can stand for "no header here".
            size_t nameAt = signature == 0x04034b50 ? at + 30 : signature == 0x02014b50 ? at + 46 : 0;
            // Only the first name.size() bytes are compared, so "m.txt" would also match a member
            // called "m.txt.bak". Choose member names that are not the beginning of one another.
            if (nameAt == 0 || bytes.compare(nameAt, name.size(), name) != 0)
                continue;
            size_t field = signature == 0x04034b50 ? localField : centralField;
            // The value is written over the old one in place. The archive keeps its length, and
            // the offsets recorded in its central directory stay right.
            if (field != std::string::npos)
                set32(bytes, at + field, value);
        }
        put(archive, bytes);
    }

    void clearLog()
    {
        // Syncing comes first so that lines the logger still holds arrive before the list is
        // emptied, and not in the middle of the next check.
        Logger::getInstance()->syncListener();
        listener.lines.clear();
    }

    // An empty result means nothing was logged since the last clearLog. Otherwise only the newest
    // line is seen, so a check for one message does not rule out others before it.
    std::string lastLog()
    {
        Logger::getInstance()->syncListener();
        return listener.lines.empty() ? std::string() : listener.lines.back();
    }

    CapturingListener listener;
};

// The fixed seed gives the same letters on every run. The first step yields 3554416254, shifted
// down 54236, which is a multiple of 26, so the text begins with 'a'. A shorter text is the
// beginning of a longer one.
std::string bigText(size_t bytes)
{
    std::string text;
    uint32_t seed = 12345;
    while (text.size() < bytes)
    {
        seed = seed * 1103515245u + 12345u;
        text += char('a' + (seed >> 16) % 26);
    }
    return text;
}
} // namespace

TEST_F(ZipFixture, PriorityAcrossLooseFilesAndArchives)
{
    makeZip("data1.nqz", {{"Data/Units/Unitlist.TXT", "one"}, {"data/a.txt", "a1"}, {"data/only1.txt", "1"}});
    makeZip("data2.nqz", {{"data/a.txt", "a2"}, {"data/b.txt", "b2"}});
    makeZip("data3.nqz", {{"data/a.txt", "a3"}, {"data/empty.txt", ""}});
    put("data/b.txt", "loose");
    put("data/empty.txt", "");
    FilePackageManager manager;
    manager.addPackage(std::make_shared<StandardPackage>(), 999);
    // The number is the priority and the higher one wins, so data3 hides data1 and data2 for
    // data/a.txt, and the loose files at 999 come before all archives. data4.nqz is never made.
    for (int i = 1; i <= 4; ++i)
        manager.addPackage(std::make_shared<ZipPackage>("data" + std::to_string(i) + ".nqz"), i);

    EXPECT_EQ(readAll(manager.getFile("data\\units\\unitlist.txt")), "one");
    EXPECT_EQ(readAll(manager.getFile("DATA/UNITS/UNITLIST.txt")), "one");
    EXPECT_EQ(readAll(manager.getFile("data/a.txt")), "a3") << "higher archive wins";
    EXPECT_EQ(readAll(manager.getFile("Data/B.txt")), "loose") << "loose file wins";
    EXPECT_EQ(readAll(manager.getFile("data/only1.txt")), "1");
    // A found but empty file and a missing one both hold no bytes; isEof before the first read
    // tells them apart, false for the first and true for the second.
    InputStream empty = manager.getFile("data/empty.txt");
    EXPECT_FALSE(empty.isEof()) << "the empty member is not found, the empty loose file is";
    EXPECT_EQ(empty.getSize(), 0);
    EXPECT_TRUE(manager.getFile("data/missing.txt").isEof());
    EXPECT_EQ(lastLog(), "") << "a missing data4.nqz logs nothing";
}

TEST_F(ZipFixture, FindFilesAcrossPackages)
{
    makeZip("data1.nqz", {{"Data/Units/A.kru", "a"},
                          {"data/units/sub/b.kru", "b"},
                          {"data/units/a.kru.bak", "x"},
                          {"data/other/c.kru", "c"}});
    put("Data/Units/Loose.KRU", "l");
    put("data/units/CVS/cvs.kru", "c");
    put("data/units/.svn/svn.kru", "s");
    FilePackageManager manager;
    manager.addPackage(std::make_shared<StandardPackage>(), 999);
    manager.addPackage(std::make_shared<ZipPackage>("data1.nqz"), 1);

    std::vector<std::string> names;
    // The list joins loose and archived files under lower-case names. "a.kru.bak" drops out
    // because the pattern must match up to the end of the name, and the files in CVS and .svn are
    // passed over.
    getAllFiles(*manager.getFileList("Data\\Units", "*.kru", false), "Data/Units", names, true, false);
    EXPECT_EQ(names,
              (std::vector<std::string>{"data/units/a.kru", "data/units/loose.kru", "data/units/sub/b.kru"}));

    ZipPackage zip("data1.nqz");
    // A bare star, a pattern with two stars and an empty one find nothing in an archive, although
    // data/units/a.kru would fit "*a*.kru" by the usual wildcard rules.
    FileList star;
    zip.findFiles("data", "*", star);
    FileList twoStars;
    zip.findFiles("data", "*a*.kru", twoStars);
    FileList empty;
    zip.findFiles("data", "", empty);
    for (FileList *list : {&star, &twoStars, &empty})
    {
        names.clear();
        getAllFiles(*list, "data", names, true, false);
        EXPECT_TRUE(names.empty());
    }
}

TEST_F(ZipFixture, MembersInflateOnceOnFirstRead)
{
    std::string big = bigText(3 << 20);
    makeZip("data1.nqz", {{"big.bin", big}, {"small.txt", "hello"}, {"dir/", ""}});
    ZipPackage zip("data1.nqz");
    EXPECT_EQ(zip.getMemberCount(), 2) << "directory records are skipped";
    InputStream stream = zip.getFile("BIG.BIN");
    EXPECT_EQ(stream.getSize(), int(big.size()));
    EXPECT_EQ(readAll(stream), big);
    EXPECT_TRUE(stream.isEof());
    InputStream small = zip.getFile("small.txt");
    std::string text;
    // Six reads from a member of five bytes: the sixth must store 0 in c. The expected string
    // needs its explicit length, or it would stop before that null.
    for (int i = 0; i < 6; ++i)
    {
        unsigned char c;
        small.readUnsignedChar(c);
        text += char(c);
    }
    EXPECT_EQ(text, std::string("hello\0", 6));
    EXPECT_EQ(lastLog(), "");
}

TEST_F(ZipFixture, HostileArchivesGiveShortStreamsAndALogLine)
{
    const std::string content = "the member's real content";
    makeZip("crc.nqz", {{"m.txt", content}});
    // Both headers get the same wrong checksum, so they agree with each other and only the
    // inflated content can give the damage away.
    patchMember("crc.nqz", "m.txt", 14, 16, 0x12345678);
    clearLog();
    // The package is a temporary that is gone after this statement, so the stream has to keep
    // alive whatever it reads from.
    InputStream crc = ZipPackage("crc.nqz").getFile("m.txt");
    EXPECT_EQ(readAll(crc), "");
    EXPECT_TRUE(crc.isEof());
    EXPECT_EQ(lastLog(), "ZipPackage - CRC error in member m.txt of archive crc.nqz");

    // A member claiming 1 GiB from a few bytes of compressed data is damage.
    makeZip("huge.nqz", {{"m.txt", content}});
    patchMember("huge.nqz", "m.txt", 22, 24, 0x40000000);
    clearLog();
    InputStream huge = ZipPackage("huge.nqz").getFile("m.txt");
    EXPECT_TRUE(huge.isEof());
    EXPECT_EQ(huge.getSize(), 0);
    EXPECT_EQ(lastLog(), "ZipPackage - skipping member m.txt of archive huge.nqz: sizes beyond the archive");

    // A member claiming more than the central directory says.
    makeZip("mismatch.nqz", {{"m.txt", content}});
    // Only the local header lies here; the central one still says 25 bytes. The member is
    // therefore indexed, and the failure comes when it is opened.
    patchMember("mismatch.nqz", "m.txt", 22, std::string::npos, 0x40000000);
    clearLog();
    EXPECT_EQ(readAll(ZipPackage("mismatch.nqz").getFile("m.txt")), "");
    EXPECT_EQ(lastLog(), "ZipPackage - cannot open member m.txt of archive mismatch.nqz");

    // A name climbing out of the tree is not indexed.
    makeZip("dots.nqz", {{"aa/m.txt", content}, {"ok.txt", "ok"}});
    std::string bytes = readWholeFile("dots.nqz");
    // The name stands in the local and in the central header, and both must change. ".." is as
    // long as "aa", so no offset moves.
    for (size_t at = bytes.find("aa/m.txt"); at != std::string::npos; at = bytes.find("aa/m.txt", at))
        bytes.replace(at, 2, "..");
    put("dots.nqz", bytes);
    clearLog();
    ZipPackage dots("dots.nqz");
    EXPECT_EQ(dots.getMemberCount(), 1);
    EXPECT_TRUE(dots.getFile("../m.txt").isEof());
    EXPECT_EQ(lastLog(), "ZipPackage - skipping member ../m.txt of archive dots.nqz: unsafe name");

    // A truncated archive and a file that is no archive at all.
    makeZip("cut.nqz", {{"m.txt", content}});
    bytes = readWholeFile("cut.nqz");
    put("cut.nqz", bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(ZipPackage("cut.nqz").getMemberCount(), 0);
    // The text starts with the signature of a local header, which alone must not make it an
    // archive.
    put("junk.nqz", "PK\x03\x04 not really");
    EXPECT_EQ(ZipPackage("junk.nqz").getMemberCount(), 0);
}

TEST_F(ZipFixture, ClaimedSizesDoNotDriveAllocations)
{
    const std::string content = "twenty-five bytes of data";
    // A few hundred bytes claiming 2,000,000,000: more than the compressed
    // data can hold, so the member is damage and not indexed.
    makeZip("claims.nqz", {{"m.txt", content}, {"ok.txt", "ok"}});
    patchMember("claims.nqz", "m.txt", 22, 24, 2000000000u);
    ASSERT_LT(readWholeFile("claims.nqz").size(), 400u);
    FilePackageManager manager;
    manager.addPackage(std::make_shared<ZipPackage>("claims.nqz"), 1);
    std::vector<unsigned char> bytes;
    clearLog();
    EXPECT_FALSE(manager.readFile("m.txt", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(manager.getFile("m.txt").isEof());
    EXPECT_TRUE(manager.readFile("ok.txt", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "ok");

    // A claim the compressed data could hold but does not: the stream ends
    // with the real data, and a whole-file read fails.
    const std::string blanks(200, ' ');
    makeZip("short.nqz", {{"m.txt", blanks}});
    // 200 blanks pack into a few bytes, and deflate can expand data about a thousandfold, so a
    // claim of 3000 is possible and passes the check that refuses 2000000000 above.
    patchMember("short.nqz", "m.txt", 22, 24, 3000);
    FilePackageManager shortManager;
    shortManager.addPackage(std::make_shared<ZipPackage>("short.nqz"), 1);
    EXPECT_FALSE(shortManager.readFile("m.txt", bytes));
    EXPECT_NE(lastLog().find("short read of m.txt"), std::string::npos) << lastLog();
    InputStream stream = shortManager.getFile("m.txt");
    // The size is the header's claim and not a promise: 3000 is reported, yet 200 bytes come.
    // Readers must go by what readSome returns.
    EXPECT_EQ(stream.getSize(), 3000);
    char buffer[1024];
    EXPECT_EQ(stream.readSome(buffer, 1024), int(blanks.size()));
    EXPECT_EQ(std::string(buffer, blanks.size()), blanks);
    EXPECT_TRUE(stream.isEof());
}

// The bound and its line are ours.
TEST_F(ZipFixture, MembersInflateAsTheyAreReadAndWholeReadersAreBounded)
{
    std::string big = bigText(1 << 20);
    std::string other = bigText(300000);
    // Unreversed, this text would equal the first 300000 bytes of the other, and streams that
    // mixed up their data could go unnoticed.
    std::reverse(other.begin(), other.end());
    // The default options as 65 MiB of blanks: a small archive that inflates
    // past what a text file may be.
    makeZip("data1.nqz", {{"big.bin", big}, {"other.bin", other}, {"Config/options.txt",
                                                                    std::string(65u << 20, ' ')}});
    ASSERT_LT(readWholeFile("data1.nqz").size(), 2u << 20);
    FilePackageManager manager;
    manager.addPackage(std::make_shared<ZipPackage>("data1.nqz"), 1);

    // Two streams read by turns share the one archive handle.
    InputStream first = manager.getFile("big.bin");
    InputStream second = manager.getFile("other.bin");
    std::string gotFirst;
    std::string gotSecond;
    char chunk[7000];
    // Each round takes up to 7000 bytes from one stream and 100 from the other, about 150 rounds
    // against 3000. The first stream is thus asked again long after its end and must then add
    // nothing.
    while (!first.isEof() || !second.isEof())
    {
        gotFirst.append(chunk, size_t(first.readSome(chunk, sizeof(chunk))));
        unsigned char c;
        for (int i = 0; i < 100 && !second.isEof(); ++i)
        {
            second.readUnsignedChar(c);
            gotSecond += char(c);
        }
    }
    EXPECT_EQ(gotFirst, big);
    EXPECT_EQ(gotSecond, other);

    LogCapture log;
    norquell::editor::Parser parser(true, false);
    InputStream options = manager.getFile("Config/options.txt");
    parser.readStream(options, "Config/options.txt");
    EXPECT_TRUE(log.contains("Parser::readStream - File larger than 67108864 bytes, not read (file "
                             "Config/options.txt)",
                             1));
    std::vector<unsigned char> bytes;
    // The limit is the caller's choice: 65 MiB is 68157440 bytes, over the 67108864 allowed here,
    // while the same read without a limit succeeds.
    EXPECT_FALSE(manager.readFile("Config/options.txt", bytes, maxTextFileBytes));
    EXPECT_TRUE(log.contains("Config/options.txt is larger than 67108864 bytes", 1));
    EXPECT_TRUE(manager.readFile("Config/options.txt", bytes));
    EXPECT_EQ(bytes.size(), size_t(65u << 20)) << "media may be larger";
}

TEST_F(ZipFixture, DamagedArchiveIsReportedMissingAndEmptyOnesAreNot)
{
    makeZip("data2.nqz", {{"m.txt", "member"}});
    std::string bytes = readWholeFile("data2.nqz");
    // The end record (22 bytes without a comment) cut off.
    put("data2.nqz", bytes.substr(0, bytes.size() - 22));
    put("data3.nqz", "");
    clearLog();
    // The absent and the empty archive come before the damaged one, as its log line would hide
    // whether these two stayed silent.
    EXPECT_EQ(ZipPackage("data4.nqz").getMemberCount(), 0);
    EXPECT_EQ(ZipPackage("data3.nqz").getMemberCount(), 0);
    EXPECT_EQ(lastLog(), "");
    EXPECT_EQ(ZipPackage("data2.nqz").getMemberCount(), 0);
    EXPECT_EQ(lastLog(), "ZipPackage - cannot open archive data2.nqz: damaged or not a zip archive");
}
