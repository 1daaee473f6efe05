// Mods: the folder scan, the active-mod file, entering and leaving.
#include "core/AtomicFile.h"
#include "core/DataPath.h"
#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/ModManager.h"
#include "core/RegularFile.h"
#include "core/StandardPackage.h"

#include "LogCapture.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

using norquell::ModManager;
namespace fs = std::filesystem;

namespace
{
class Mods : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        old = fs::current_path();
        fs::current_path(dir.path());
        norquell::filesystem::DirectoryCache::getInstance().clear();
    }
    void TearDown() override
    {
        fs::current_path(old);
        norquell::filesystem::DirectoryCache::getInstance().clear();
    }
    static void mod(const std::string &folder, const std::string &description)
    {
        writeWholeFile("Mods/" + folder + "/description.txt", description);
    }
    TempDir dir;
    fs::path old;
};
} // namespace

TEST_F(Mods, ListsDescribedFoldersSortedWithLowerCaseDirectories)
{
    mod("MyMod", "Zebra Mod\nignored line\n");
    mod("Second", "Alpha Mod\n");
    mod("Empty", "");
    fs::create_directories("Mods/NoDescription");
    mod("Twin1", "Same\n");
    mod("Twin2", "Same\n");
    ModManager mods;
    ASSERT_EQ(mods.getModCount(), 4);
    EXPECT_EQ(mods.getModName(0), "Alpha Mod");
    EXPECT_EQ(mods.getModName(1), "Same");
    EXPECT_EQ(mods.getModName(2), "Same");
    EXPECT_EQ(mods.getModName(3), "Zebra Mod");
    EXPECT_EQ(mods.getModDirectory(3), "mymod");
    // Both entries of one display name lead to the later directory.
    EXPECT_EQ(mods.getModDirectory(1), "twin2");
    EXPECT_EQ(mods.getModDirectory(2), "twin2");
    EXPECT_EQ(mods.getModDirectory(9), "");
    EXPECT_EQ(mods.getActiveModIndex(), -1);
}

TEST_F(Mods, MissingFolderListsNothing)
{
    ModManager mods;
    EXPECT_EQ(mods.getModCount(), 0);
    EXPECT_EQ(mods.getActiveModIndex(), -1);
    mods.enterActiveModDirectory();
    EXPECT_EQ(fs::current_path(), dir.path());
}

TEST_F(Mods, ActiveModIsEnteredAndLeft)
{
    mod("MyMod", "My Mod\n");
    writeWholeFile("Mods/active.txt", "mymod");
    ModManager mods;
    EXPECT_EQ(mods.getActiveModIndex(), 0);
    mods.enterActiveModDirectory();
    EXPECT_EQ(fs::current_path(), fs::canonical(dir.path() / "Mods/MyMod"));
    mods.returnToStartDirectory();
    EXPECT_EQ(fs::current_path(), fs::canonical(dir.path()));
}

TEST_F(Mods, ActiveNameInOtherCaseMatchesNoEntryButIsEntered)
{
    mod("MyMod", "My Mod\n");
    writeWholeFile("Mods/Active.txt", "MyMod");
    ModManager mods;
    EXPECT_EQ(mods.getActiveModIndex(), -1);
    EXPECT_EQ(mods.getActiveModName(), "MyMod");
    mods.enterActiveModDirectory();
    EXPECT_EQ(fs::current_path(), fs::canonical(dir.path() / "Mods/MyMod"));
    mods.returnToStartDirectory();
}

// A name that is no listed mod folder is never entered: a mod that is gone,
// a path out of "Mods", a folder without a description; the log says so,
// with the name's control bytes escaped.
// The warning is our own text.
TEST_F(Mods, ActiveNameThatIsNoListedModLeavesNoModActive)
{
    mod("MyMod", "My Mod\n");
    fs::create_directories("Mods/Undescribed");
    fs::create_directories("outside");
    for (const char *name : {"removed", "../outside", "../../", "/tmp", "MyMod/..", "Undescribed", "x\x1b[31m"})
    {
        SCOPED_TRACE(name);
        writeWholeFile("Mods/active.txt", name);
        LogCapture log;
        ModManager mods;
        mods.enterActiveModDirectory();
        EXPECT_EQ(mods.getActiveModName(), "");
        EXPECT_EQ(mods.getActiveModIndex(), -1);
        EXPECT_EQ(fs::current_path(), fs::canonical(dir.path()));
        EXPECT_TRUE(log.contains("Mods/active.txt names no installed mod folder"));
        EXPECT_FALSE(log.contains("\x1b"));
    }
}

TEST_F(Mods, SetActiveModWritesTheDirectoryOrNothing)
{
    mod("MyMod", "My Mod\n");
    writeWholeFile("Mods/Active.txt", "old");
    ModManager mods;
    mods.setActiveMod(0);
    // The existing spelling is replaced, not joined by a second file.
    EXPECT_EQ(readWholeFile("Mods/Active.txt"), "mymod");
    EXPECT_FALSE(fs::exists("Mods/active.txt"));
    EXPECT_EQ(mods.getActiveModIndex(), -1);
    mods.setActiveMod(-1);
    EXPECT_EQ(readWholeFile("Mods/Active.txt"), "");

    // A file that cannot be written (a folder stands in its place) is a
    // warning of our own, and the folder is left as it was.
    fs::remove("Mods/Active.txt");
    fs::create_directories("Mods/active.txt/inner");
    norquell::filesystem::DirectoryCache::getInstance().clear();
    LogCapture log;
    mods.setActiveMod(0);
    EXPECT_EQ(log.count("ModManager::setActiveMod - Could not write the active mod file.", 2), 1);
    EXPECT_TRUE(fs::is_directory("Mods/active.txt/inner"));
}

// A downloaded mod's links may lead anywhere: while its folder is the working
// directory, what it reads and writes must lie in the mod's folder or the
// game's, links resolved. The mod holds its description and one link.
// The refusal lines are ours.
TEST_F(Mods, LinksOutOfTheModAndGameFoldersAreRefused)
{
    using namespace norquell::filesystem;
    TempDir outside;
    writeWholeFile(outside.file("secret.krs"), "not the mission");
    writeWholeFile("Data/Missions/m1/mission.krs", "the game's mission");
    writeWholeFile("Data/Missions/m1/other.krs", "another mission");
    mod("LinkMod", "Link Mod\n");
    writeWholeFile("Mods/active.txt", "linkmod");
    fs::create_directories("Mods/LinkMod/Data/Missions/m1");
    fs::create_symlink(outside.file("secret.krs"), "Mods/LinkMod/Data/Missions/m1/mission.krs");
    fs::create_directory_symlink(outside.path(), "Mods/LinkMod/Config");
    fs::create_symlink(dir.file("Data/Missions/m1/other.krs"), "Mods/LinkMod/Data/Missions/m1/into_game.krs");

    ModManager mods;
    mods.enterActiveModDirectory();
    ASSERT_EQ(mods.getActiveModName(), "linkmod");
    FilePackageManager packages;
    packages.addPackage(std::make_shared<StandardPackage>(), 999);
    packages.addPackage(std::make_shared<StandardPackage>(mods.getStartDirectory()), 998);
    LogCapture log;
    // Refused in the mod, so the game folder's own file serves.
    InputStream mission = packages.getFile("Data/Missions/m1/mission.krs");
    std::string text(size_t(mission.getSize()), '\0');
    mission.read(text.data(), int(text.size()));
    EXPECT_EQ(text, "the game's mission");
    EXPECT_TRUE(log.contains("refusing Data/Missions/m1/mission.krs: a link leads it outside the mod and game "
                             "folders (to " +
                                 fs::canonical(outside.file("secret.krs")).string() + ")",
                             1));
    // A link into the game folder is the game's own data.
    EXPECT_FALSE(packages.getFile("Data/Missions/m1/into_game.krs").isEof());
    // The options go nowhere rather than through the mod's link.
    EXPECT_FALSE(writeFileAtomically("Config/options.txt", "menu_language = 1\n"));
    EXPECT_TRUE(log.contains("AtomicFileWriter - refusing Config/options.txt", 1));
    EXPECT_FALSE(fs::exists(outside.file("options.txt")));
    EXPECT_TRUE(createInputFileStream("Config/../Config/secret.krs").isEof());
    // Nor do the plain writers (the log, the lists of missing keys) follow one.
    writeWholeFile(outside.file("diary.txt"), "kept");
    // The mod's folder is the working one, and a mod may ship its own log.txt.
    fs::remove("log.txt");
    fs::create_symlink(outside.file("diary.txt"), "log.txt");
    EXPECT_EQ(openRegularFileForWriting("log.txt", "wb", "Logger"), nullptr);
    EXPECT_EQ(openRegularFileForWriting("log.txt", "ab", nullptr), nullptr);
    EXPECT_TRUE(log.contains("Logger - refusing log.txt", 1));
    EXPECT_EQ(readWholeFile(outside.file("diary.txt")), "kept");
    FILE *own = openRegularFileForWriting("missing_locales.txt", "ab", "LocaleResource::expandString");
    ASSERT_NE(own, nullptr);
    fclose(own);

    // Back in the game folder nothing is confined.
    mods.returnToStartDirectory();
    EXPECT_TRUE(isInsideModFolders(outside.file("secret.krs")));
}
