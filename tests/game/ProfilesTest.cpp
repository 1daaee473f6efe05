// Player profiles: the name rule, the current-profile file, creating,
// selecting and deleting profile folders with their files.
#include "game/Game.h"
#include "game/GameProfiles.h"

#include "../core/LogCapture.h"
#include "../core/TestFiles.h"
#include "../core/TestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace game;
namespace fs = std::filesystem;

TEST(GameProfiles, NameRule)
{
    struct Case
    {
        const char *name;
        bool valid;
    };
    // A dot is allowed inside a name, as in "a.b" or "Mr. Smith", but not first, last or doubled.
    // The name becomes a folder below "Profiles", so path separators and ".." must fail, or it
    // could lead to another directory.
    const Case cases[] = {
        {"Default", true},  {"Mr. Smith", true},  {"a.b", true},   {"semi;colon", true}, {"", false},
        {".hidden", false}, {"trail.", false},    {"..", false},   {"a..b", false},      {"a/b", false},
        {"a\\b", false},    {"c:", false},        {"a*", false},   {"a|b", false},       {"why?", false},
        {"<x>", false},     {"tab\there", false}, {"nl\n", false}, {"\x7f", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GameProfiles::isValidProfileName(c.name), c.valid) << c.name;
    // A null name is answered as invalid, so callers need not test for it first.
    EXPECT_FALSE(GameProfiles::isValidProfileName(nullptr));
}

TEST(GameProfiles, CreateSelectDeleteWithFiles)
{
    LoggedWorkingDir dir;
    // These are the default bindings; creating a profile copies them into its "Config" folder.
    testFiles().files["Data/Misc/keybinds.txt"] = "fire=mouse1\n";
    {
        GameProfiles profiles;
        EXPECT_STREQ(profiles.getCurrentProfile(0), "Default");
        // Players are numbered 0 to 3. A number past the end gives null, whereas a player without
        // a profile has an empty name.
        EXPECT_EQ(profiles.getCurrentProfile(4), nullptr);
        ASSERT_TRUE(profiles.createNewProfile("Anna"));
        EXPECT_TRUE(fs::is_directory("Profiles/Anna/Save"));
        EXPECT_EQ(readWholeFile("Profiles/Anna/Config/keybinds.txt"), "fire=mouse1\n");

        // Creating again keeps the player's own bindings.
        writeWholeFile("Profiles/Anna/Config/keybinds.txt", "fire=key_space\n");
        ASSERT_TRUE(profiles.createNewProfile("Anna"));
        EXPECT_EQ(readWholeFile("Profiles/Anna/Config/keybinds.txt"), "fire=key_space\n");

        EXPECT_TRUE(profiles.setCurrentProfile("Anna", 0, true));
        EXPECT_STREQ(profiles.getCurrentProfileDirectory(0), "Profiles/Anna");
        EXPECT_TRUE(profiles.isCurrentProfileExisting(0));
        // With the last argument true, a name without a profile folder is refused. The next call
        // passes false and still fails, because the name rule holds either way.
        EXPECT_FALSE(profiles.setCurrentProfile("Nobody", 1, true));
        EXPECT_FALSE(profiles.setCurrentProfile("../../etc", 1, false));
        EXPECT_TRUE(profiles.setCurrentProfile("Anna", 2, true));

        auto list = profiles.getProfileList();
        // The list comes from the folders: "Default" is player 0's current name, but no folder was
        // made for it, so it is not listed.
        ASSERT_TRUE(list->hasNext());
        EXPECT_EQ(list->next(), "Anna");
        EXPECT_FALSE(list->hasNext());
        // Reading past the end gives an empty string, which no valid profile can be called.
        EXPECT_EQ(list->next(), "");
    }
    // The keys count players from 1, so index 2 is written as "player3_profile", and index 0 has a
    // key of its own. The names refused for index 1 left its entry empty.
    EXPECT_EQ(readWholeFile("Profiles/current_profile.txt"),
              "current_profile=Anna\r\n\r\nplayer2_profile=\r\n\r\nplayer3_profile=Anna\r\n\r\nplayer4_"
              "profile=\r\n\r\n");
    {
        // A second object starts from the file, which shows that the names outlive the first one.
        GameProfiles profiles;
        EXPECT_STREQ(profiles.getCurrentProfile(0), "Anna");
        EXPECT_STREQ(profiles.getCurrentProfile(2), "Anna");

        // Files directly in the profile's folders go too, and those below them.
        writeWholeFile("Profiles/Anna/Save/save_a.krs", "x");
        writeWholeFile("Profiles/Anna/Save/deeper/save_b.krs", "x");
        writeWholeFile("Profiles/Anna/notes.txt", "x");
        EXPECT_TRUE(profiles.deleteProfile("Anna"));
        EXPECT_FALSE(fs::exists("Profiles/Anna"));
        // The current names stay.
        EXPECT_STREQ(profiles.getCurrentProfile(0), "Anna");
        // A current name can therefore outlive its folder, and only this query tells the two
        // states apart.
        EXPECT_FALSE(profiles.isCurrentProfileExisting(0));
        // "Profiles/.." would be the directory above all profiles; the name rule stops it before
        // anything is removed.
        EXPECT_FALSE(profiles.deleteProfile(".."));
        EXPECT_TRUE(fs::exists("Profiles"));
    }
}

// A profile folder, or its "Save" or "Config", that is a symbolic link: the
// delete removes the link and leaves what it points to; a save or score
// reached through a link that leaves the game folder is refused.
TEST(GameProfiles, DeleteRemovesLinksNotWhatTheyPointTo)
{
    for (const char *linked : {"Profiles/Anna", "Profiles/Anna/Save", "Profiles/Anna/Config"})
    {
        SCOPED_TRACE(linked);
        LoggedWorkingDir dir;
        TempDir outside;
        writeWholeFile(outside.file("precious.txt"), "keep");
        // Only the parent is made as a real folder, since the link itself must not exist yet:
        // "Profiles" in the first case, "Profiles/Anna" in the other two.
        fs::create_directories(fs::path(linked).parent_path());
        fs::create_directory_symlink(outside.path(), linked);
        {
            LogCapture log;
            GameProfiles profiles;
            ASSERT_TRUE(profiles.profileExists("Anna"));
            EXPECT_TRUE(profiles.deleteProfile("Anna"));
            EXPECT_TRUE(log.contains("symbolic link"));
        }
        EXPECT_EQ(readWholeFile(outside.file("precious.txt")), "keep");
        // The status is taken of the link itself. A plain existence check follows links and would
        // miss one left behind whose target is gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status("Profiles/Anna")));
    }
    {
        // "Profiles" itself a link: nothing below it is touched.
        LoggedWorkingDir dir;
        TempDir outside;
        writeWholeFile(outside.file("Anna/precious.txt"), "keep");
        fs::create_directory_symlink(outside.path(), "Profiles");
        LogCapture log;
        GameProfiles profiles;
        // Unlike the cases above, the delete fails here and does not remove the link, because
        // "Profiles" is not part of the profile.
        EXPECT_FALSE(profiles.deleteProfile("Anna"));
        EXPECT_EQ(readWholeFile(outside.file("Anna/precious.txt")), "keep");
        EXPECT_TRUE(log.contains("symbolic link"));
    }
}

TEST(GameProfiles, CurrentProfileFileNamingMissingProfiles)
{
    LoggedWorkingDir dir;
    LogCapture log;
    fs::create_directories("Profiles/Bert");
    // "Gone" has no folder, so player 0 falls back to "Default"; "Bert" has one and is kept;
    // "../x" breaks the name rule and leaves index 2 empty. The unknown key does no harm.
    writeWholeFile("Profiles/current_profile.txt",
                   "current_profile=Gone\r\n\r\nplayer2_profile=Bert\r\nplayer3_profile=../x\r\nother=1\r\n");
    GameProfiles profiles;
    EXPECT_STREQ(profiles.getCurrentProfile(0), "Default");
    EXPECT_STREQ(profiles.getCurrentProfile(1), "Bert");
    EXPECT_STREQ(profiles.getCurrentProfile(2), "");
    EXPECT_EQ(log.count("Current profile data does not exist", 2), 1);

    // An empty name clears players 1 to 3 without a complaint; player 0 refuses it.
    log.clear();
    EXPECT_TRUE(profiles.setCurrentProfile("", 1, true));
    EXPECT_STREQ(profiles.getCurrentProfile(1), "");
    EXPECT_FALSE(profiles.setCurrentProfile("", 0, true));
    EXPECT_EQ(log.count("Attempt to set an invalid profile.", 1), 1);
}

TEST(GameProfiles, BrokenCurrentProfileFileKeepsDefault)
{
    LoggedWorkingDir dir;
    // The length is given because the data starts with NUL bytes, where a plain C string would end
    // at once. The 14 bytes include the literal's own closing NUL.
    writeWholeFile("Profiles/current_profile.txt", std::string("\0\0garbage\xff=\n=", 14));
    GameProfiles profiles;
    EXPECT_STREQ(profiles.getCurrentProfile(0), "Default");
}

// The developer's profile is player 0's named exactly "Developer".
TEST(GameProfiles, TheDeveloperProfileIsPlayerZerosOwn)
{
    LoggedWorkingDir dir;
    testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = x\n";
    Game game;
    struct Case
    {
        const char *name;
        int player;
        bool developer;
    } cases[] = {{"Developer", 0, true}, {"developer", 0, false}, {"Developer", 1, false}};
    for (const Case &c : cases)
    {
        // Player 0 is put back to "Default" before each case. Without this, "Developer" from the
        // first case would still be player 0's in the third, which changes only player 1.
        ASSERT_TRUE(game.getGameProfiles()->setCurrentProfile("Default", 0, false));
        ASSERT_TRUE(game.getGameProfiles()->setCurrentProfile(c.name, c.player, false));
        EXPECT_EQ(game.isDeveloperProfile(), c.developer) << c.name << " " << c.player;
    }
    game.cleanup();
}
