/*
 * Checks that file names found in game data cannot lead out of the game folder. The path rule is
 * first tried alone on a table of names. The fixture then makes a game folder the working
 * directory, with a secret file beside it, and sends such names through the package manager, the
 * file writers and the locale loader. Each must refuse and log the name, while names marked as the
 * program's own skip the rule.
 */
#include "core/DataPath.h"

#include "core/FilePackageManager.h"
#include "core/LocaleManager.h"
#include "core/OutputStream.h"
#include "core/RLE1.h"
#include "core/StandardPackage.h"
#include "core/DirectoryCache.h"

#include "LogCapture.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace norquell::filesystem;

TEST(DataPath, NamesThatLeaveTheGameFolder)
{
    // What counts is whether the path ever climbs above its start: "a/b/../../c" returns to it and
    // passes, "a/../../b" goes one step further and fails. Both kinds of slash separate parts, a
    // drive letter is refused even without a slash, and dots within a longer name mean nothing.
    struct Case
    {
        const char *path;
        bool inside;
    } cases[] = {
        {"Data/Units/a.kru", true},  {"data\\units\\a.kru", true}, {"a/../b.txt", true},
        {"./a/./b", true},           {"a/b/../../c", true},        {"", true},
        {"..", false},               {"../secret.txt", false},     {"..\\secret.txt", false},
        {"a/../../b", false},        {"Data/./../../x", false},    {"/etc/passwd", false},
        {"\\server\\share", false}, {"C:\\game\\x", false},       {"c:x", false},
        {"a..b/..c", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isDataPathInside(c.path), c.inside) << c.path;
}

namespace
{
class LocalesHere final : public util::LocaleManager
{
  public:
    // Knows the single bank that the locale list below names; any other name gives -1.
    int getBankIndex(const char *bankName) const override { return strcmp(bankName, "Gui") == 0 ? 0 : -1; }
};

// The game folder is a subdirectory of the test's directory, with a file
// beside it that data names must not reach.
class DataPathFolder : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        writeWholeFile(dir.file("secret.txt"), "secret = outside\n");
        std::filesystem::create_directories(dir.path() / "game");
        // Saved before the change so that TearDown can return to it. The relative names from here
        // on resolve inside the game folder.
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir.path() / "game");
        writeWholeFile("inside.txt", "secret = inside\n");
        package = std::make_shared<StandardPackage>();
        manager.addPackage(package, 999);
        // The cache is shared by the whole process, and the same relative names mean other files
        // in another test's folder, so it is emptied on the way in and on the way out.
        DirectoryCache::getInstance().clear();
    }
    void TearDown() override
    {
        // Must happen here: dir is destroyed after TearDown, and its folder should not be the
        // working directory by then.
        std::filesystem::current_path(old);
        DirectoryCache::getInstance().clear();
    }

    TempDir dir;
    std::filesystem::path old;
    std::shared_ptr<StandardPackage> package;
    FilePackageManager manager;
};
} // namespace

TEST_F(DataPathFolder, PackagesAndWritersRefuseDataNamesOutside)
{
    LogCapture log;
    EXPECT_FALSE(manager.getFile("inside.txt").isEof());
    // A refusal shows as a stream already at its end, not as an exception, which is how an empty
    // file looks too; the log line tells them apart.
    EXPECT_TRUE(manager.getFile("../secret.txt").isEof());
    EXPECT_TRUE(log.contains("FilePackageManager::getFile - refusing a path outside the game folder: ../secret.txt", 2));
    EXPECT_TRUE(manager.getFile(dir.file("secret.txt")).isEof());
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(manager.readFile("..\\secret.txt", bytes));
    EXPECT_EQ(manager.getFileList("..", "*.txt", false)->getFileCount(".."), 0);
    // The program's own names pass.
    EXPECT_FALSE(manager.getFile("../secret.txt", PathOrigin::program).isEof());
    // The two names refused above now open, which proves that the file exists and that the
    // refusals came from the path rule.
    EXPECT_FALSE(manager.getFile(dir.file("secret.txt"), PathOrigin::program).isEof());

    // Writers of data-given names create nothing outside.
    log.clear();
    // The writers refuse in different ways: this stream still accepts writeInt and drops the data,
    // whereas rle_fopen returns null.
    createOutputFileStream("../written.bin").writeInt(1);
    EXPECT_EQ(rle_fopen("../packed.rle", "wb"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.file("written.bin")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("packed.rle")));
    // The log was cleared before the writers ran, so this is one refusal for each.
    EXPECT_EQ(log.count("refusing a path outside the game folder", 2), 2);
}

TEST_F(DataPathFolder, LocaleListLinesStayInside)
{
    // The process-wide plain files: a package added here would stay for the
    // tests after this one.
    usePlainFilePackage();
    // Both listed files define the key "secret", so the string found below tells which of them was
    // loaded.
    writeWholeFile(util::LocaleManager::configurationFile, "Gui\n{\ninside.txt\n../secret.txt\n}\n");
    LogCapture log;
    LocalesHere locales;
    locales.setBankLocale(0, 0, "Gui");
    locales.loadBanks();
    EXPECT_STREQ(locales.getString(0, "secret"), "inside");
    EXPECT_TRUE(log.contains("refusing a path outside the game folder: ../secret.txt", 2));
}
