// Mods: the folder scan, the active-mod file, entering and leaving.
#include "core/DirectoryCache.h"
#include "core/ModManager.h"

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
}
