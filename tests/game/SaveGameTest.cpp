// Save games: the text encoding, the generated script compiled and run back
// through the script bridge, overwriting, refused files, failed writes.
#include "game/SaveGame.h"
#include "game/Game.h"
#include "game/GameProfiles.h"
#include "game/SaveGameCommands.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "script/CheckedIntValue.h"
#include "script/IScriptProcessor.h"
#include "script/Script.h"
#include "script/ScriptManager.h"

#include "../core/LogCapture.h"
#include "../core/TestFiles.h"
#include "../core/TestHelpers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <limits>
#include <map>

using namespace game;
namespace fs = std::filesystem;

// Covers the save format first on plain strings, then on files that a Game writes and loads under
// Profiles/Player/Save. A save is a generated script: permanent globals and mission data become
// statements in subs. Listing reads the get_info lines as text, while loading compiles the script
// against a limited set of commands and refuses it whole before a sub runs. The fixture supplies a
// working folder, loaded options, cleared globals and a current profile, which the saves need for
// their path.
TEST(SaveGameText, EncodingRoundTripsAndLeavesNoScriptBreakers)
{
    // The percent cases matter most for the round trip: a literal %41 has to come back as those
    // three characters and not as the letter A, and %zz or a percent sign at the end is no escape
    // at all.
    const std::string texts[] = {"",
                                 "plain text",
                                 "say \"hi\"; then; stop",
                                 "two\r\nlines\nand\rmore",
                                 "100% done %41 %zz %",
                                 "$",
                                 std::string("\x01\x7f\xc3\xa4", 4)};
    for (const std::string &text : texts)
    {
        std::string encoded = encodeSaveText(text);
        // A quote would end the string literal in the generated script, a line break the line and
        // a semicolon the statement, so none of them may appear in encoded text.
        EXPECT_EQ(encoded.find_first_of("\"\r\n;"), std::string::npos) << encoded;
        EXPECT_NE(encoded, "$"); // a lone "$" reads as the string register
        EXPECT_EQ(decodeSaveText(encoded), text);
    }
    // Escapes are a percent sign and two uppercase hex digits: the quote is 22, the semicolon 3B,
    // and the percent sign itself 25, which keeps decoding unambiguous.
    EXPECT_EQ(encodeSaveText("a\"b;c%"), "a%22b%3Bc%25");
    // Texts of saves written before the encoding read unchanged.
    EXPECT_EQ(decodeSaveText("50% off %g"), "50% off %g");
}

TEST(SaveGameText, HeaderAndNames)
{
    // The marker has to follow the first line after one blank line, with either kind of line
    // ending. The third text lacks that blank line and is turned down.
    EXPECT_TRUE(hasSaveGameHeader("#!krs -nopp\n\n// <SAVEGAME>\n\nscript x"));
    EXPECT_TRUE(hasSaveGameHeader("#!krs -nopp\r\n\r\n// <SAVEGAME>\r\n"));
    EXPECT_FALSE(hasSaveGameHeader("#!krs -nopp\n// <SAVEGAME>\n"));
    EXPECT_FALSE(hasSaveGameHeader("script evil\n"));
    EXPECT_FALSE(hasSaveGameHeader(""));
    // The name becomes part of the file name save_<name>.krs and of the script name
    // savegame_<name>, so a space, a semicolon or a path step would change the meaning of one or
    // the other.
    EXPECT_TRUE(isValidSaveName("slot1"));
    EXPECT_FALSE(isValidSaveName("a b"));
    EXPECT_FALSE(isValidSaveName("x;y"));
    EXPECT_FALSE(isValidSaveName("../up"));
}

// The load menu reads a save's information lines as text: the savegame
// commands of "get_info" set the information, anything else there is
// skipped, and without the sub's end nothing counts as read.
TEST(SaveGameText, InformationIsReadAsText)
{
    // The ended field is the expected return value: whether the endSub of get_info was reached.
    // Values read before the text breaks off stay set, so a case can expect false together with
    // the type "savegame".
    struct Case
    {
        const char *text;
        bool ended;
        const char *description, *type;
    };
    const Case cases[] = {
        {"script s\nsub get_info\nsavegameDescription \"At the%3B gate\"\nsavegameType \"savegame\"\nendSub\n", true,
         "At the; gate", "savegame"},
        // Commands after a ';' are statements of their own, and skipped.
        {"sub get_info\nsavegameType \"savegame\"; setValue 4321; setOptionValue screen_width\nendSub", true,
         "(invalid savegame)", "savegame"},
        {"sub get_info\r\n  // a comment\r\n\tsavegameDescription \"CR LF\"\r\nendSub\r\n", true, "CR LF",
         "invalid"},
        // Lines before the sub, or in another sub, are not information.
        {"savegameType \"early\"\nsub apply_mission\nendSub\nsub get_info\nendSub\nsavegameType \"late\"\n", true,
         "(invalid savegame)", "invalid"},
        {"sub get_info\nsavegameType \"savegame\"\n", false, "(invalid savegame)", "savegame"},
        {"", false, "(invalid savegame)", "invalid"},
    };
    for (const Case &c : cases)
    {
        // The information is shared between calls, so it is reset for each case. After the reset
        // the type is "invalid" and the description is the text given here, which is what cases
        // without those commands expect.
        resetSaveGameInfo("(invalid savegame)");
        EXPECT_EQ(readSaveGameInfoText(c.text), c.ended) << c.text;
        EXPECT_EQ(getSaveGameInfo().description, c.description) << c.text;
        EXPECT_EQ(getSaveGameInfo().type, c.type) << c.text;
    }
}

namespace
{

// Gives each test its own game in a working folder of its own; the relative Profiles and Data
// paths in the tests resolve there.
struct SaveFixture : ::testing::Test
{
    LoggedWorkingDir dir;
    std::unique_ptr<Game> game;

    void SetUp() override
    {
        GameOptionManager::getInstance()->load();
        // Global variables belong to Script and not to the game, so they survive the game object
        // and are cleared on both sides of a test.
        Script::deleteAllGlobalVariables();
        game = std::make_unique<Game>();
        game->getGameProfiles()->createNewProfile("Player");
        game->getGameProfiles()->setCurrentProfile("Player", 0, true);
    }
    void TearDown() override
    {
        game.reset();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
    }
    void declare(const std::string &declarations)
    {
        // Compiling the script block is enough to create the globals; no sub is run.
        std::string text = "script decl\n" + declarations + "\nendScript\n";
        ScriptManager::getInstance()->loadScripts("decl.krs", text.c_str(), int(text.size()), true);
    }
};

} // namespace

TEST_F(SaveFixture, SavedStateCompilesAndRestoresValues)
{
    // Besides ordinary values this declares the edge cases: "nothing" stays a null string, "none"
    // is an array without elements, and "transient" is global but not permanent, so it must not be
    // saved.
    declare("permanentGlobal int,coins\npermanentGlobal string,motto\npermanentGlobal string,nothing\n"
            "permanentGlobal float,speed\npermanentGlobal float,drift\npermanentGlobal string,dollar\n"
            "permanentGlobal int[3],keys\npermanentGlobal int[0],none\n"
            "global int,transient");
    Script::setGlobalIntVariableValue("coins", 12);
    Script::findGlobalVariable(nameHash("motto"))->stringValue =
        std::make_unique<std::string>("say \"no\"; then\r\nleave 100%");
    // Both floats, 2.5 and -0.125, are exact in binary and in six decimals, so the text form loses
    // nothing and the test can compare them with plain equality.
    Script::findGlobalVariable(nameHash("speed"))->floatValue = 2.5f;
    Script::findGlobalVariable(nameHash("drift"))->floatValue = -0.125f;
    // Exactly "$" would otherwise read back as the string register.
    Script::findGlobalVariable(nameHash("dollar"))->stringValue = std::make_unique<std::string>("$");
    // The pointer is read again after the restore. The save declares keys once more, and that has
    // to fill the existing variable and not replace it, or this pointer would no longer show the
    // result.
    ScriptVariable *keys = Script::findGlobalVariable(nameHash("keys"));
    keys->arrayData = {7, -1, 3};
    game->setMissionId("mission\"2");
    game->setMissionFile("Data/Missions/m2;x.txt");

    std::string text;
    ASSERT_TRUE(game->saveVariablesToMemory(text, "slot1", "savegame"));
    EXPECT_TRUE(hasSaveGameHeader(text));
    // One line holds the declaration, the value put into the int register and the store from the
    // register into the variable. The declaration comes first so that the store has a variable to
    // write to.
    EXPECT_NE(text.find("permanentGlobal int,coins; setValue 12; setVariable coins\n"), std::string::npos);
    // A null string has its own statement, which keeps it distinct from a string with text when it
    // is read back.
    EXPECT_NE(text.find("permanentGlobal string,nothing; setNullString; setStringVariable nothing\n"),
              std::string::npos);
    EXPECT_NE(text.find("permanentGlobal float,speed; setFloatValue 2.500000; setFloatVariable speed\n"),
              std::string::npos);
    EXPECT_NE(text.find("permanentGlobal int[3],keys; setArrayVariableValues keys,7,-1,3\n"),
              std::string::npos);
    // Type and name are joined by a comma, so searching for ",none" would find a declaration of
    // the array whatever its type part looks like.
    EXPECT_EQ(text.find(",none"), std::string::npos);
    EXPECT_EQ(text.find("transient"), std::string::npos);
    // The value 0 is the player index that setProfile takes from the int register, matching the
    // index used in the fixture.
    EXPECT_NE(text.find("setValue 0; setProfile \"Player\"\n"), std::string::npos);

    // Everything changed, then restored from the save.
    Script::setGlobalIntVariableValue("coins", 0);
    Script::findGlobalVariable(nameHash("motto"))->stringValue.reset();
    // This variable was null when saved, so it gets a text here; otherwise the null expected after
    // the restore would prove nothing.
    Script::findGlobalVariable(nameHash("nothing"))->stringValue = std::make_unique<std::string>("x");
    Script::findGlobalVariable(nameHash("speed"))->floatValue = 0.0f;
    Script::findGlobalVariable(nameHash("drift"))->floatValue = 9.0f;
    Script::findGlobalVariable(nameHash("dollar"))->stringValue.reset();
    keys->arrayData = {0, 0, 0};
    game->setMissionId("other");
    game->setMissionFile("other");
    game->getGameProfiles()->setCurrentProfile("Default", 0, false);

    LogCapture log;
    // Variables and mission data are separate subs, and each call runs just the named one, so both
    // calls are needed to bring back the full state.
    ASSERT_TRUE(game->runSaveGameText(text, "slot1", "apply_variables"));
    ASSERT_TRUE(game->runSaveGameText(text, "slot1", "apply_mission"));
    EXPECT_EQ(log.count("", 1), 0);
    EXPECT_EQ(log.count("", 2), 0);
    int coins = 0;
    Script::getGlobalIntVariableValue("coins", &coins);
    EXPECT_EQ(coins, 12);
    EXPECT_NE(
        text.find("setStringValue \"say %22no%22%3B then%0D%0Aleave 100%25\"; setStringVariable motto\n"),
        std::string::npos);
    const char *motto = nullptr;
    ASSERT_TRUE(Script::getGlobalStringVariableValue("motto", &motto));
    ASSERT_NE(motto, nullptr);
    EXPECT_STREQ(motto, "say \"no\"; then\r\nleave 100%");
    // Starting from a text other than null shows that the getter really wrote the null and did not
    // leave the pointer alone.
    const char *nothing = "unset";
    ASSERT_TRUE(Script::getGlobalStringVariableValue("nothing", &nothing));
    EXPECT_EQ(nothing, nullptr);
    const char *dollar = nullptr;
    ASSERT_TRUE(Script::getGlobalStringVariableValue("dollar", &dollar));
    ASSERT_NE(dollar, nullptr);
    EXPECT_STREQ(dollar, "$");
    float speed = 0.0f;
    float drift = 0.0f;
    ASSERT_TRUE(Script::getGlobalFloatVariableValue("speed", &speed));
    ASSERT_TRUE(Script::getGlobalFloatVariableValue("drift", &drift));
    EXPECT_EQ(speed, 2.5f);
    EXPECT_EQ(drift, -0.125f);
    EXPECT_EQ(keys->arrayData, (std::vector<int>{7, -1, 3}));
    EXPECT_STREQ(game->getMissionId(), "mission\"2");
    EXPECT_STREQ(game->getMissionFile(), "Data/Missions/m2;x.txt");
    EXPECT_STREQ(game->getGameProfiles()->getCurrentProfile(0), "Player");

    ASSERT_TRUE(game->runSaveGameText(text, "slot1", "get_info"));
    EXPECT_EQ(getSaveGameInfo().type, "savegame");
    EXPECT_EQ(getSaveGameInfo().version, "0.7");
    // The time depends on the clock, so its length alone is compared: 10 characters of date, 3 of
    // separator and 5 of time make 18.
    EXPECT_EQ(getSaveGameInfo().time.size(), std::strlen("2026/12/26 - 22:40"));
}

TEST_F(SaveFixture, SaveListInfoAndLoad)
{
    LogCapture log;
    game->setMissionId("m1");
    ASSERT_TRUE(game->saveGame("slot1"));
    EXPECT_EQ(game->getLastSaveName(), "slot1");
    ASSERT_TRUE(fs::exists("Profiles/Player/Save/save_slot1.krs"));
    EXPECT_TRUE(game->getInfoForSavegame("slot1", "savegame"));
    // The file itself is fine, but its type is "savegame", so asking for "newgame" has to fail and
    // log the mismatch.
    EXPECT_FALSE(game->getInfoForSavegame("slot1", "newgame"));
    EXPECT_TRUE(log.contains("Savegame type mismatch: Profiles/Player/Save/save_slot1.krs"));
    EXPECT_FALSE(game->getInfoForSavegame("missing", "savegame"));
    EXPECT_EQ(getSaveGameInfo().description, "(invalid description)");

    // Listing a save runs nothing of it, nor does a save that is mostly
    // filler take more than its information part to list.
    const std::string saved = readWholeFile("Profiles/Player/Save/save_slot1.krs");
    // The unchanged text stays in "saved", since the test puts it back further down to show that
    // the same slot loads again.
    std::string text = saved;
    size_t type = text.find("savegameType");
    ASSERT_NE(type, std::string::npos);
    // The statements are placed inside get_info, right before a command that the listing does
    // read. If the listing executed them, screen_width would become 4321.
    text.insert(type, "setValue 4321; setOptionValue screen_width; ");
    text += std::string(1 << 20, '\n');
    writeWholeFile("Profiles/Player/Save/save_slot1.krs", text);
    EXPECT_TRUE(game->getInfoForSavegame("slot1", "savegame"));
    EXPECT_NE(GameOptionManager::getInstance()->getOptionByName("screen_width")->getIntValue(), 4321);

    // Loading compiles the save: its errors name its file.
    writeWholeFile("Profiles/Player/Save/save_broken.krs",
                   std::string(saveGameHeader) + "\nscript savegame_broken\nsub apply_mission\nnoSuchCommand 1\n"
                                                 "endSub\nendScript\n");
    log.clear();
    game->loadGame("broken");
    EXPECT_TRUE(log.contains("Profiles/Player/Save/save_broken.krs"));
    EXPECT_FALSE(log.contains("memory/savegame"));

    // A hand-made file in the save folder is never run.
    writeWholeFile("Profiles/Player/Save/save_evil.krs",
                   "script savegame_evil\nsub get_info\nsavegameType \"savegame\"\nendSub\nendScript\n");
    EXPECT_FALSE(game->getInfoForSavegame("evil", "savegame"));
    // This text has a correct get_info sub but lacks the header, so the refusal rests on the
    // header and comes before its information is read; the type therefore stays "invalid".
    EXPECT_TRUE(log.contains("Not a generated savegame, refused: Profiles/Player/Save/save_evil.krs"));
    EXPECT_EQ(getSaveGameInfo().type, "invalid");
    EXPECT_FALSE(game->loadGame("evil"));

    // Nor does a pipe by a save's name hold up the listing or the load.
    ASSERT_EQ(mkfifo("Profiles/Player/Save/save_pipe.krs", 0600), 0);
    log.clear();
    // Opening a pipe for reading normally waits until something opens it for writing. Nothing does
    // here, so the file type has to be checked first or the test would hang.
    EXPECT_FALSE(game->getInfoForSavegame("pipe", "savegame"));
    EXPECT_TRUE(log.contains("readSaveGameHead - Profiles/Player/Save/save_pipe.krs is not a regular file"));
    EXPECT_FALSE(game->loadGame("pipe"));
    EXPECT_TRUE(log.contains("Profiles/Player/Save/save_pipe.krs is not a regular file, not read."));

    // The hand-written new game script needs no header.
    testFiles().files["Data/Missions/newgame.krs"] =
        "script newgame\nsub apply_mission\nsetMissionId \"first\"\nendSub\nendScript\n";
    // The name "new" leads to the mission script and not to the save folder. Loading runs
    // apply_mission at once, while the name stays pending until applyPendingLoad deals with the
    // variables.
    ASSERT_TRUE(game->loadGame("new"));
    EXPECT_STREQ(game->getMissionId(), "first");
    EXPECT_STREQ(game->getPendingLoad(), "new");
    EXPECT_TRUE(game->isMissionStartRequested());

    // Loading refuses the option setter the listing skipped.
    EXPECT_FALSE(game->loadGame("slot1"));
    writeWholeFile("Profiles/Player/Save/save_slot1.krs", saved);
    ASSERT_TRUE(game->loadGame("slot1"));
    EXPECT_STREQ(game->getMissionId(), "m1");
    // This second step of loading needs the save file to be readable still, and it clears the
    // pending name when it is done.
    game->applyPendingLoad();
    EXPECT_EQ(game->getPendingLoad(), nullptr);
    EXPECT_FALSE(log.contains("Failed to load variables"));
}

TEST_F(SaveFixture, OverwriteOffKeepsTheFirstAndFailedWritesAreReported)
{
    GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_SAVEGAME_ALLOW_OVERWRITE, false);
    game->setMissionId("first");
    ASSERT_TRUE(game->saveGame("slot"));
    // The whole file is kept so that the refused second save can be checked byte for byte, not
    // just by its return value.
    std::string first = readWholeFile("Profiles/Player/Save/save_slot.krs");
    game->setMissionId("second");
    EXPECT_FALSE(game->saveGame("slot"));
    EXPECT_EQ(readWholeFile("Profiles/Player/Save/save_slot.krs"), first);
    GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_SAVEGAME_ALLOW_OVERWRITE, true);
    EXPECT_TRUE(game->saveGame("slot"));
    // The quotes are part of the search, so it matches the mission id as a string argument and not
    // some other use of the word.
    EXPECT_NE(readWholeFile("Profiles/Player/Save/save_slot.krs").find("\"second\""), std::string::npos);

    // A folder where the save file belongs: the write fails and says so.
    fs::create_directories("Profiles/Player/Save/save_blocked.krs/inner");
    // The inner folder keeps save_blocked.krs from being an empty directory, which a plain remove
    // could have cleared out of the way.
    EXPECT_FALSE(game->saveGame("blocked"));
    EXPECT_FALSE(game->saveGame(nullptr));
    EXPECT_FALSE(game->saveGame("../../outside"));
    EXPECT_FALSE(fs::exists("outside.krs"));
}

TEST_F(SaveFixture, NullMissionIdAndTemporarySave)
{
    LogCapture log;
    std::string text;
    // No mission id has been set in this test. The return value is left unchecked, as the messages
    // about the null id are what matters.
    game->saveVariablesToMemory(text, "x", "savegame");
    EXPECT_TRUE(log.contains("Game::saveVariablesToMemory - Null mission id.", 1));
    EXPECT_TRUE(log.contains("savegame_desc_null"));

    declare("permanentGlobal int,lives");
    Script::setGlobalIntVariableValue("lives", 3);
    game->applyTemporarySave(); // the empty one
    // The value 3 is stored here and then overwritten with 0, so the 3 read at the end can only
    // come from the temporary save.
    game->saveTemporary();
    Script::setGlobalIntVariableValue("lives", 0);
    game->applyTemporarySave();
    int lives = 0;
    Script::getGlobalIntVariableValue("lives", &lives);
    EXPECT_EQ(lives, 3);
}

namespace
{
// Every file under the working folder with its bytes, but the log.
std::map<std::string, std::string> folderContents()
{
    // The map is sorted by path, so two snapshots compare equal whatever order the folder is
    // walked in. Folders are entered as "/", so a folder that appears or vanishes counts as a
    // change too.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator("."))
        if (entry.path() != fs::path("./log.txt"))
            files[entry.path().generic_string()] =
                entry.is_regular_file() ? readWholeFile(entry.path().string()) : "/";
    return files;
}

// A save statement calling the game command of that slot with data of its type.
std::string callOf(const ScriptCommandTable &table, int slot)
{
    // A slot indexes names and types in parallel. Types 1, 2 and 3 get an int, a string and a
    // float, and others get no argument. The string "h2" is a save that the first test using this
    // creates, so commands acting on saves would have a real target.
    const std::string &name = table.names[size_t(slot)];
    switch (table.types[size_t(slot)])
    {
    case 1:
        return name + " 1";
    case 2:
        return name + " \"h2\"";
    case 3:
        return name + " 1.0";
    default:
        return name;
    }
}

std::string saveWith(const std::string &script, const std::string &applyMission)
{
    // The script name has to be savegame_ plus the slot the text is loaded as; a different name
    // would be refused for that reason and hide the command under test.
    return std::string(saveGameHeader) + "\nscript " + script +
           "\nsub get_info\nsavegameType \"savegame\"\nendSub\n" + "sub apply_mission\n" + applyMission +
           "\nendSub\nsub apply_variables\nendSub\nendScript\n";
}
} // namespace

// A downloaded save holding every game command the save writer never writes
// (each given data of its type, texts naming a good save) is refused whole:
// one line naming it, and not one file of the game folder changes.
// The refusal line is our own text.
TEST_F(SaveFixture, DownloadedSaveWithForeignCommandsIsRefusedAndChangesNothing)
{
    game->setMissionId("m1");
    ASSERT_TRUE(game->saveGame("h2"));
    const ScriptCommandTable &table = *ScriptManager::getInstance()->getKeywords();
    // A nearly empty table would let the loops below pass without testing much, so its size is
    // checked first.
    ASSERT_GT(table.count(), 1000);
    // The option setter is added by hand because the loop skips it: asked about a player option,
    // isSaveGameCommand accepts the setter. The lines cover an option named directly and one taken
    // from the string register through "$".
    std::string calls = "setOptionValue screen_width\nsetStringValue \"screen_width\"\nsetOptionValue $\n";
    int foreign = 0;
    for (int slot = 0; slot < table.count(); ++slot)
        if (!isSaveGameCommand(table.names[size_t(slot)], "1st_player_enabled"))
        {
            calls += callOf(table, slot) + "\n";
            ++foreign;
        }
    EXPECT_GT(foreign, 1400);
    writeWholeFile("Profiles/Player/Save/save_downloaded.krs",
                   saveWith("savegame_downloaded", "setMissionId \"evil\"\n" + calls));
    const int screenWidth = getOptionInt(OPTION_SCREEN_WIDTH);
    // The snapshot is taken after the downloaded file is written, so that file is in both
    // snapshots and any difference comes from the load.
    const auto before = folderContents();

    LogCapture log;
    EXPECT_FALSE(game->loadGame("downloaded"));
    EXPECT_EQ(folderContents(), before);
    // The command setMissionId "evil" is allowed and stands before the foreign ones. An unchanged
    // id shows that the check covers the whole file before anything runs.
    EXPECT_STREQ(game->getMissionId(), "m1");
    EXPECT_EQ(getOptionInt(OPTION_SCREEN_WIDTH), screenWidth);
    EXPECT_FALSE(game->isMissionStartRequested());
    // The single message of levels 1 and 2 is the refusal itself, as the next check shows; the
    // line naming the command is logged at another level.
    EXPECT_EQ(log.count("", 1) + log.count("", 2), 1);
    EXPECT_EQ(
        log.count("Savegame refused, nothing of it applied: Profiles/Player/Save/save_downloaded.krs", 2), 1);
    EXPECT_TRUE(log.contains("Command not allowed in this file: setOptionValue (file "
                             "Profiles/Player/Save/save_downloaded.krs, line 11)"));

    // And each of them alone, as does the option setter for any option but
    // the players' and for the string register.
    for (int slot = 0; slot < table.count(); ++slot)
    {
        const std::string &name = table.names[size_t(slot)];
        if (isSaveGameCommand(name, "1st_player_enabled"))
            continue;
        // Clearing the log ties the message searched for below to the command of this round.
        log.clear();
        EXPECT_FALSE(
            game->runSaveGameText(saveWith("savegame_one", callOf(table, slot)), "one", "apply_mission"))
            << name;
        EXPECT_TRUE(log.contains("Command not allowed in this file: " + name)) << name;
    }
    // What counts is the exact option name: the last text has a space after 2nd_player_enabled and
    // is refused. A "$" is refused as well, since the register's content is not known until the
    // script runs.
    for (const char *call : {"setOptionValue screen_width", "setOptionValue $", "setProfile $",
                             "setValue 1; setOptionValue \"2nd_player_enabled \""})
        EXPECT_FALSE(game->runSaveGameText(saveWith("savegame_one", call), "one", "apply_mission")) << call;
    EXPECT_STREQ(game->getMissionId(), "m1");
}

// A save that does not compile cleanly, or makes more than its one script,
// is refused whole with one line: nothing of it runs, the game stays where
// it was, and no script of the game is replaced.
// The refusal lines are our own texts.
TEST_F(SaveFixture, DamagedOrOverreachingSaveIsRefusedWhole)
{
    declare("permanentGlobal int,coins\npermanentGlobal float,speed");
    Script::setGlobalIntVariableValue("coins", 12);
    Script::findGlobalVariable(nameHash("speed"))->floatValue = 2.5f;
    game->setMissionId("m1");
    ASSERT_TRUE(game->saveGame("h1"));
    const std::string good = readWholeFile("Profiles/Player/Save/save_h1.krs");
    // This script serves as a probe. It sets coins to 5, while the copy appended to a damaged save
    // sets 9, so the value tells which version is loaded.
    const std::string gameScript = "script save_game\nsub prepare_for_save\nsetValue 5\nsetVariable coins\n"
                                   "endSub\nendScript\n";
    ScriptManager::getInstance()->loadScripts("save_game.krs", gameScript.c_str(), int(gameScript.size()),
                                              true);
    auto replaced = [](std::string text, const std::string &from, const std::string &to)
    {
        // The search goes on behind the inserted text. That matters where the replacement contains
        // the searched text, as with "script savegame_h1 extends save_game"; starting again at the
        // same place would never end.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    struct Case
    {
        const char *what;
        std::string text;
        const char *problem;
    };
    // Text appended to the good save lands after its endScript, outside the script block. The
    // other cases alter the block itself, its name or what precedes it, and the last one has the
    // header alone.
    const Case cases[] = {
        {"cut at half", good.substr(0, good.size() / 2), "Expected endScript"},
        {"a number turned to nan", replaced(good, "setValue 12", "setValue nan"), "Number expected"},
        {"float turned to nan", replaced(good, "2.500000", "nan"), "Float expected"},
        {"a game script replaced", good + replaced(gameScript, "setValue 5", "setValue 9"),
         "Script block not allowed in this file: save_game"},
        {"another script's code",
         replaced(good, "script savegame_h1", "script savegame_h1 extends save_game"),
         "Script block not allowed in this file: savegame_h1 extends save_game"},
        {"an import",
         replaced(good, "script savegame_h1", "import \"Data/Scripts/other.krs\"\nscript savegame_h1"),
         "Import not allowed in this file."},
        {"a stray statement", good + "setMissionId \"late\"\n", "Command outside script block."},
        {"the script of another save", replaced(good, "script savegame_h1", "script savegame_h7"),
         "Script block not allowed in this file: savegame_h7"},
        {"no script at all", std::string(saveGameHeader), "no script savegame_h1"},
    };
    for (const Case &c : cases)
    {
        writeWholeFile("Profiles/Player/Save/save_h1.krs", c.text);
        // The value 3 differs from the saved 12 and from the probe's 5 and 9, so no outcome can be
        // mistaken for another.
        Script::setGlobalIntVariableValue("coins", 3);
        game->setMissionId("menu");
        // A new capture in each round limits the message count to the load of that case.
        LogCapture log;
        EXPECT_FALSE(game->loadGame("h1")) << c.what;
        EXPECT_STREQ(game->getMissionId(), "menu") << c.what;
        EXPECT_FALSE(game->isMissionStartRequested()) << c.what;
        EXPECT_EQ(log.count("", 1) + log.count("", 2), 1) << c.what;
        EXPECT_TRUE(log.contains("Savegame refused, nothing of it applied: Profiles/Player/Save/save_h1.krs"))
            << c.what;
        EXPECT_TRUE(log.contains(c.problem)) << c.what;
        // Running the probe after the refusal gives 5 if the game's script is intact, 9 if the
        // save replaced it, and leaves 3 if it no longer runs.
        game->runMissionScript("save_game", "prepare_for_save");
        int coins = 0;
        Script::getGlobalIntVariableValue("coins", &coins);
        EXPECT_EQ(coins, 5) << c.what << ": the game's own script still runs";
    }
    // The untouched save still loads.
    writeWholeFile("Profiles/Player/Save/save_h1.krs", good);
    // The same slot was refused in all the rounds before, so this also shows that a refusal leaves
    // nothing behind that blocks a later load.
    EXPECT_TRUE(game->loadGame("h1"));
    EXPECT_STREQ(game->getMissionId(), "m1");
}

// A float global that is not a number is saved as 0, so that the game's own
// save still loads.
TEST_F(SaveFixture, NonFiniteFloatIsSavedAsZero)
{
    declare("permanentGlobal float,drift");
    // Written out as "nan", the value would make the compiler refuse the save with "Float
    // expected", as the damaged saves above show. Saving writes 0.000000 and logs a warning.
    Script::findGlobalVariable(nameHash("drift"))->floatValue = std::numeric_limits<float>::quiet_NaN();
    game->setMissionId("m1");
    LogCapture log;
    ASSERT_TRUE(game->saveGame("h3"));
    EXPECT_TRUE(log.contains("Float variable drift is not a finite number; saved as 0.", 2));
    EXPECT_NE(readWholeFile("Profiles/Player/Save/save_h3.krs")
                  .find("setFloatValue 0.000000; setFloatVariable drift"),
              std::string::npos);
    EXPECT_TRUE(game->loadGame("h3"));
}
