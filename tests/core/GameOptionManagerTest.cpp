/*
 * Tests the game options from the built-in table through loading, changing and saving. A value is
 * taken from the locked file first, then the user's file, the default file and last the table; it
 * lands in GameConfigs under the option's id, and the GameOption objects give access to it. Most
 * tests begin with the fixture's load, which drops both singletons, lays out the given texts and
 * loads them, so pointers to options or to the manager from before a load must not be used after
 * it. Messages are checked through a LogCapture that has to exist before the call that logs them.
 */
#include "core/GameOptionManager.h"

#include "core/GameConfigs.h"
#include "core/Logger.h"
#include "core/Parser.h"

#include "LogCapture.h"
#include "LooseFilesTest.h"
#include "TestFiles.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace game;

namespace
{
// Each test runs in a fresh working directory with fresh singletons; the
// default and locked files come from the test package.
class Options : public LooseFilesTest
{
  protected:
    // The test package outlives a single test, so default and locked files left by an earlier one
    // are taken out here. Erasing a name that is not there does nothing.
    void SetUp() override
    {
        LooseFilesTest::SetUp();
        testFiles().files.erase(GameOptionManager::defaultFile);
        testFiles().files.erase(GameOptionManager::lockedFile);
    }
    // Drops the singletons while the fixture's directory is still set up, in the reverse order of
    // SetUp.
    void TearDown() override
    {
        clean();
        LooseFilesTest::TearDown();
    }
    // Drops the manager first and then the store its options live in. The next getInstance starts
    // with nothing loaded.
    void clean()
    {
        GameOptionManager::cleanInstance();
        GameConfigs::cleanInstance();
    }
    // Lays out the three files and loads them into fresh singletons. An empty argument leaves that
    // file as it is instead of writing an empty one: a test may thus prepare the user's file
    // itself and call load(""), and a default or locked text from an earlier call in the same test
    // stays in force. The returned pointer holds until the next clean.
    GameOptionManager *load(const std::string &user, const std::string &defaults = "",
                            const std::string &locked = "")
    {
        clean();
        if (!user.empty())
            writeWholeFile("Config/options.txt", user);
        if (!defaults.empty())
            testFiles().files[GameOptionManager::defaultFile] = defaults;
        if (!locked.empty())
            testFiles().files[GameOptionManager::lockedFile] = locked;
        GameOptionManager *manager = GameOptionManager::getInstance();
        // getInstance alone gives a manager without options; they exist after this call.
        manager->load();
        return manager;
    }
};
} // namespace

TEST(GameOptionTable, RowsAreComplete)
{
    // The first letter gives the value's kind: b, i, f or s for boolean, integer, float or string.
    // A closing "+" marks options that are written to the user's file, which the save test counts
    // by.
    std::set<std::string> codes = {"b", "b+", "ba", "ba+", "i", "i+", "ia", "ia+",
                                   "f", "f+", "fa", "fa+", "s", "s+", "sr"};
    std::set<std::string> categories = {"Camera",  "Cheats",   "Controllers", "Custom",   "Debug",
                                        "Display", "Effects",  "GUI",         "Game",     "Graphics",
                                        "Locale",  "Memory",   "Physics",     "Players",  "Plugins",
                                        "Precalc", "Reserved", "Sounds",      "Tactical", "Video"};
    // insert reports in its second member whether the name was new, so a repeated name fails at
    // its own row. Names must be unique because options and stored entries are looked up by them.
    std::set<std::string> names;
    for (const GameOptionRow &row : gameOptionTable)
    {
        EXPECT_TRUE(codes.count(row.type)) << row.name;
        EXPECT_TRUE(categories.count(row.category)) << row.name;
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
    }
    // Together with the uniqueness check this fixes the table at 380 rows, ids 0 to 379.
    EXPECT_EQ(names.size(), 380u);
    // Sample rows spread from the first to the last. An option's id is its index in the table, so
    // a row slipped in at 100 would leave the samples up to 57 right and fail those from 154 on.
    struct Expected
    {
        int id;
        GameOptionRow row;
    } spots[] = {
        {0, {"_reserved_", "b", "Reserved", "-", "-", "-"}},
        {24, {"texture_detail_level", "ia+", "Graphics", "50", "100", "50"}},
        {42, {"loglevel", "ia+", "Debug", "2", "4", "1"}},
        {49, {"script_preprocessor", "s", "Precalc", "", "-", "-"}},
        {57, {"gamma", "fa+", "Display", "1.0f", "2.0f", "0.1f"}},
        {154, {"game_missiondefs", "sr", "Game", "Data/Missions/missiondefs.txt", "-", "-"}},
        {226, {"antialias_samples", "i+", "Display", "0", "7", "-"}},
        {278, {"physics_ground_plane_height", "f", "Physics", "-100.0f", "-", "-"}},
        {367, {"debug_visualize_terrainobjects_of_name", "s", "Debug", "0", "-", "-"}},
        {379, {"_reserved379", "i", "Reserved", "-", "-", "-"}},
    };
    for (const Expected &e : spots)
    {
        const GameOptionRow &row = gameOptionTable[e.id];
        // The columns are C strings, so their text is compared and not their addresses.
        EXPECT_STREQ(row.name, e.row.name);
        EXPECT_STREQ(row.type, e.row.type) << row.name;
        EXPECT_STREQ(row.category, e.row.category) << row.name;
        EXPECT_STREQ(row.defaultValue, e.row.defaultValue) << row.name;
        EXPECT_STREQ(row.maximum, e.row.maximum) << row.name;
        EXPECT_STREQ(row.step, e.row.step) << row.name;
    }
    // The constants must agree with the row positions checked above. With the fourth player's id
    // three above the first's, adding 0 to 3 to the first stays inside that block.
    EXPECT_EQ(OPTION_LOGLEVEL, 42);
    EXPECT_EQ(OPTION_1ST_PLAYER_ENABLED + 3, OPTION_4TH_PLAYER_ENABLED);
}

TEST_F(Options, TableDefaultsWithoutFiles)
{
    // Created before the load so that the lines written during the load are caught.
    LogCapture log;
    GameOptionManager *manager = load("");
    EXPECT_EQ(getOptionInt(OPTION_LOGLEVEL), 2);
    EXPECT_FLOAT_EQ(getOptionFloat(OPTION_GAMMA), 1.0f);
    EXPECT_FLOAT_EQ(getOptionFloat(OPTION_PHYSICS_GRAVITY), -9.81f);
    EXPECT_TRUE(getOptionBool(OPTION_MAXIMIZE_WINDOW));
    EXPECT_FALSE(getOptionBool(OPTION_RENDER_GLOW));
    EXPECT_EQ(getOptionInt(OPTION_TERRAIN_MEMORY_RESERVE), 0);
    EXPECT_STREQ(manager->getOptionById(OPTION_1ST_PLAYER_KEYBINDS)->getStringValue(), "Config/keybinds.txt");
    // The second player has no key file by default, so the text is empty, not null.
    EXPECT_STREQ(manager->getOptionById(OPTION_2ND_PLAYER_KEYBINDS)->getStringValue(), "");
    EXPECT_STREQ(manager->getOptionById(OPTION_SCRIPT_PREPROCESSOR)->getStringValue(), "");
    // "Reserved" options that no file sets are 0, not their table default.
    EXPECT_FLOAT_EQ(getOptionFloat(OPTION_CAMERA_ROTATION_AUTO_FADE_START), 0.0f);
    EXPECT_EQ(getOptionInt(OPTION__LEGACY_RENDER_POINT_LIGHT_MAX_AMOUNT), 0);
    EXPECT_TRUE(log.contains("GameOptionManager::load - Property not found.", 4));
    // The previous check shows that options found in no file are noted at level 4; reserved ones
    // are passed over without that line.
    EXPECT_FALSE(log.contains("camera_rotation_auto_fade_start", 4));
    // Type 2 is an integer and 4 a string. GameConfigs uses the same 4 for entries made by
    // addString.
    EXPECT_EQ(manager->getOptionById(OPTION_LOGLEVEL)->getVariableType(), 2);
    EXPECT_EQ(manager->getOptionById(OPTION_GAME_MISSIONDEFS)->getVariableType(), 4);
}

// The load into an empty store (a copy of the options as a load without
// files leaves them, then the values of the categories the files have)
// leaves the store as the load that adds every option by name into a store
// that has them: every entry the same, and the same options read-only. So
// does it when the log takes no debug lines, and it looks at no other row.
TEST_F(Options, AFreshLoadStoresWhatAddingEachOptionStores)
{
    // The text mixes good values with awkward ones, such as a gamma that is not a number, so that
    // both ways of loading must also agree on refusals and fallbacks.
    const std::string user = "Display\n{\nscreen_width = 1024\ngamma = nan\nbrightness = 1.5\n}\n"
                             "Players\n{\n2nd_player_keybinds = Config/two.txt\n3rd_player_keybinds = -\n}\n";
    const std::string defaults = "Debug\n{\nloglevel = 3\nshow_fps = 1\n}\nCheats\n{\nshow_paths = 1\n}\n";
    const std::string locked = "Display\n{\nscreen_height = 600\n}\n";
    // Writes one line of text for each option with its id, type, value fields and read-only state,
    // so two stores can be compared as lists. It fills a parameter and returns nothing because the
    // ASSERT macros leave a function with a plain return, which needs a void function.
    auto entries = [](std::vector<std::string> &out)
    {
        out.clear();
        GameConfigs *configs = GameConfigs::getInstance();
        for (int id = 0; id < gameOptionCount; ++id)
        {
            const ConfEntry *entry = configs->findEntryByName(gameOptionTable[id].name);
            ASSERT_NE(entry, nullptr) << gameOptionTable[id].name;
            std::ostringstream text;
            // The string is fetched only when hasString is set; without one there may be a null
            // pointer, which must not go into a stream.
            text << configs->nameOf(*entry) << " " << entry->id << " " << entry->type << " " << entry->intValue << " "
                 << entry->boolValue << " " << entry->floatValue << " " << entry->hasString << " "
                 << (entry->hasString ? configs->getString(id) : "") << " "
                 << GameOptionManager::getInstance()->getOptionById(id)->isReadOnly();
            out.push_back(text.str());
        }
    };
    std::vector<std::string> fresh;
    load(user, defaults, locked);
    // A fatal failure inside the lambda ends just the lambda. This wrapper ends the test as well,
    // so no half-filled list is compared.
    ASSERT_NO_FATAL_FAILURE(entries(fresh));
    EXPECT_EQ(getOptionInt(OPTION_SCREEN_WIDTH), 1024);

    // At level 2 the logger takes no level 4 lines, such as the one for a property not found. The
    // stored values must not depend on whether those lines are produced.
    Logger::getInstance()->setLogLevel(2);
    Logger::getInstance()->releaseEarlyLines();
    load(user, defaults, locked);
    // Drops the logger along with the level set above, before the results are compared.
    Logger::cleanInstance();
    std::vector<std::string> quiet;
    ASSERT_NO_FATAL_FAILURE(entries(quiet));
    EXPECT_EQ(fresh, quiet);

    // The store stays; the manager and the user's file are made again.
    GameOptionManager::cleanInstance();
    writeWholeFile("Config/options.txt", user);
    // Guards the point of this last part: with an empty store, load would take the short way again
    // and the comparison would prove nothing.
    ASSERT_FALSE(GameConfigs::getInstance()->isEmpty());
    GameOptionManager::getInstance()->load();
    std::vector<std::string> added;
    ASSERT_NO_FATAL_FAILURE(entries(added));
    EXPECT_EQ(fresh, added);
    // The locked value must arrive by the way that adds each option too.
    EXPECT_EQ(getOptionInt(OPTION_SCREEN_HEIGHT), 600);
}

TEST_F(Options, PrecedenceAndReadOnlyLockedOptions)
{
    LogCapture log;
    GameOptionManager *manager =
        load("Debug\n{\nloglevel = 4\nconsole_loglevel = 3\n}\n"
             "Display\n{\nscreen_width = 1024\nwindowed = true\nmaximize_window =\n}\n",
             "Debug\n{\nloglevel = 1\nconsole_loglevel = 1\nshow_fps = 1\n}\n"
             "Display\n{\nscreen_height = 768\nmaximize_window = 0\n}\n"
             "Cheats\n{\nshow_paths = 1\n}\n",
             "Display\n{\nscreen_width = 640\n}\n");
    // The default file says 1 and the user's file 4, and the user's wins. show_fps and
    // screen_height below are in the default file alone and come from there.
    EXPECT_EQ(getOptionInt(OPTION_LOGLEVEL), 4);
    EXPECT_EQ(getOptionInt(OPTION_CONSOLE_LOGLEVEL), 3);
    EXPECT_TRUE(getOptionBool(OPTION_SHOW_FPS));
    EXPECT_EQ(getOptionInt(OPTION_SCREEN_HEIGHT), 768);
    EXPECT_TRUE(getOptionBool(OPTION_SHOW_PATHS));
    // The word true reads as 0; an empty value falls through to the default file.
    EXPECT_FALSE(getOptionBool(OPTION_WINDOWED));
    EXPECT_TRUE(
        log.contains("Value \"true\" of option windowed is neither 0 nor 1 (file Config/options.txt)", 2));
    EXPECT_FALSE(getOptionBool(OPTION_MAXIMIZE_WINDOW));

    GameOption *width = manager->getOptionById(OPTION_SCREEN_WIDTH);
    EXPECT_EQ(width->getIntValue(), 640);
    EXPECT_TRUE(width->isReadOnly());
    // Being read-only goes by option, not by group: screen_height shares the group Display but is
    // not named in the locked file.
    EXPECT_FALSE(manager->getOptionById(OPTION_SCREEN_HEIGHT)->isReadOnly());
    // Clears the lines of the load so that the count below covers the four attempts that follow
    // and nothing else.
    log.clear();
    width->setIntValue(800);
    manager->setIntOptionValue(OPTION_SCREEN_WIDTH, 800);
    width->toggleValue();
    width->resetValue();
    // The option's setter, the manager's setter, the toggle and the reset each leave one line, and
    // the value stays 640.
    EXPECT_EQ(log.count("Cannot change a read-only option value.", 2), 4);
    EXPECT_EQ(width->getIntValue(), 640);

    // Locked values are saved like any others.
    manager->save();
    // The file held 1024 before. After the save it carries the locked 640, so the user's own
    // number is gone from it.
    EXPECT_NE(readWholeFile("Config/options.txt").find("   screen_width = 640\n"), std::string::npos);
}

TEST_F(Options, UnknownAndMisplacedKeysAreReported)
{
    LogCapture log;
    load("Display\n{\nloglevel = 4\nno_such_option = 1\nscreen_width = abc\n}\n");
    // loglevel belongs to the group Debug. Under Display nobody looks it up, so the table's 2
    // stands.
    EXPECT_EQ(getOptionInt(OPTION_LOGLEVEL), 2);
    // Text that is no number reads as 0 and not as the default 800. A float that is not finite
    // behaves differently and takes its default, as FloatsThatAreNotFiniteAreRefused checks.
    EXPECT_EQ(getOptionInt(OPTION_SCREEN_WIDTH), 0);
    EXPECT_TRUE(
        log.contains("Value \"abc\" of option screen_width is not a whole number (file Config/options.txt)"));
    EXPECT_TRUE(log.contains("Parser::~Parser - Keys that nobody read in Config/options.txt:", 2));
    EXPECT_TRUE(
        log.contains("parser_unreferenced_check_walk - Unreferenced parser group key \"loglevel\".", 2));
    EXPECT_TRUE(log.contains(
        "parser_unreferenced_check_walk - Unreferenced parser group key \"no_such_option\".", 2));
    // A key with a bad value has still been read, so it draws the warning about its value and not
    // a second one about an unread key.
    EXPECT_FALSE(log.contains("key \"screen_width\""));
}

TEST_F(Options, ProgramOptionsOnlyFromTheUserFile)
{
    LogCapture log;
    // Both files that come from the package try to name a program: the default file two of them,
    // the locked file a third.
    load("", "Precalc\n{\nscript_preprocessor = evil\nscript_preprocessor_check = evil\n}\n",
         "Precalc\n{\nast_preprocessor = evil\n}\n");
    GameOptionManager *manager = GameOptionManager::getInstance();
    for (int id : {OPTION_SCRIPT_PREPROCESSOR, OPTION_SCRIPT_PREPROCESSOR_CHECK, OPTION_AST_PREPROCESSOR})
    {
        EXPECT_STREQ(manager->getOptionById(id)->getStringValue(), "") << id;
        // A locked entry that is ignored must not make the option read-only either, or the user
        // could no longer set it.
        EXPECT_FALSE(manager->getOptionById(id)->isReadOnly());
    }
    EXPECT_TRUE(
        log.contains("GameOptionManager::load - Option script_preprocessor names a program to run and is "
                     "taken only from Config/options.txt or the command line; ignored in "
                     "Data/Misc/default_game_options.txt.",
                     2));
    EXPECT_TRUE(
        log.contains("Option ast_preprocessor names a program to run and is taken only from "
                     "Config/options.txt or the command line; ignored in Data/Misc/locked_game_options.txt.",
                     2));
    // The ignored key counts as read, so it is reported once, with the reason, and not again as a
    // key nobody wanted.
    EXPECT_FALSE(log.contains("Unreferenced parser group key \"script_preprocessor\""));

    // With the option in both files, the user's text is taken and the default file's is not.
    load("Precalc\n{\nscript_preprocessor = cpp -P\n}\n", "Precalc\n{\nscript_preprocessor = evil\n}\n");
    EXPECT_STREQ(
        GameOptionManager::getInstance()->getOptionById(OPTION_SCRIPT_PREPROCESSOR)->getStringValue(),
        "cpp -P");
    // The command line sets them through the option's own setter.
    GameOption *option = GameOptionManager::getInstance()->getOptionByName("script_preprocessor_check");
    ASSERT_NE(option, nullptr);
    option->setStringValue("/usr/bin/cpp");
    EXPECT_STREQ(option->getStringValue(), "/usr/bin/cpp");
}

TEST_F(Options, Toggling)
{
    GameOptionManager *manager = load("");
    GameOption *detail = manager->getOptionById(OPTION_TEXTURE_DETAIL_LEVEL);
    EXPECT_TRUE(detail->isToggleable());
    // The row has default 50, maximum 100 and step 50. From 50 the first toggle gives 100; 150
    // would pass the maximum, so the next gives 0, and the one after that 50.
    int expected[] = {100, 0, 50};
    for (int value : expected)
    {
        detail->toggleValue();
        EXPECT_EQ(detail->getIntValue(), value);
    }
    GameOption *gamma = manager->getOptionById(OPTION_GAMMA);
    // Set to the maximum so that the next step of 0.1 passes it. The value wraps to exactly 0, not
    // to the default of 1, and then climbs by 0.1 again.
    gamma->setFloatValue(2.0f);
    gamma->toggleValue();
    EXPECT_EQ(gamma->getFloatValue(), 0.0f);
    gamma->toggleValue();
    EXPECT_FLOAT_EQ(gamma->getFloatValue(), 0.1f);

    GameOption *width = manager->getOptionById(OPTION_SCREEN_WIDTH);
    EXPECT_FALSE(width->isToggleable());
    // On an option that is not toggleable the call changes nothing, so the width keeps its default
    // of 800.
    width->toggleValue();
    EXPECT_EQ(width->getIntValue(), 800);
    // A bool without a step is toggleable and negated.
    GameOption *glow = manager->getOptionById(OPTION_RENDER_GLOW);
    EXPECT_TRUE(glow->isToggleable());
    glow->toggleValue();
    EXPECT_TRUE(glow->getBooleanValue());
    // A value above the maximum wraps at once.
    GameOption *position = manager->getOptionById(OPTION_GUI_UNITS_POSITION);
    position->toggleValue();
    EXPECT_EQ(position->getIntValue(), 0);
    // So does the largest value a file or the command line can give.
    GameOption *loglevel = manager->getOptionById(OPTION_LOGLEVEL);
    // The step is 1, and INT_MAX + 1 does not fit an int; signed overflow is undefined, so the
    // wrap must not rest on first forming that sum.
    loglevel->setIntValue(INT_MAX);
    loglevel->toggleValue();
    EXPECT_EQ(loglevel->getIntValue(), 0);

    width->setIntValue(1280);
    // Puts the option back to its default, 800, not to the value it had before the last change.
    width->resetValue();
    EXPECT_EQ(width->getIntValue(), 800);
    glow->resetValue();
    EXPECT_TRUE(glow->getBooleanValue());

    EXPECT_TRUE(manager->doesOptionNeedApply(OPTION_TEXTURE_DETAIL_LEVEL));
    EXPECT_TRUE(manager->doesOptionNeedApply(OPTION_NO_CAMERA_BOUNDARIES));
    EXPECT_FALSE(manager->doesOptionNeedApply(OPTION_SCREEN_WIDTH));
    EXPECT_FALSE(manager->doesOptionNeedApply(OPTION_GAME_MISSIONDEFS));
}

TEST_F(Options, SaveWritesOnlySavedOptionsAndReadsBack)
{
    GameOptionManager *manager = load("");
    manager->getOptionById(OPTION_CAMERA_ROTATION_STRENGTH)->setFloatValue(0.6f);
    manager->getOptionById(OPTION_CAMERA_ROTATION_SPRING)->setFloatValue(1.0f);
    // An empty string is a value of its own here; it is written as a key with nothing after the
    // equals sign.
    manager->getOptionById(OPTION_SOUND_SPEAKER_TYPE)->setStringValue("");
    manager->getOptionById(OPTION_SCREEN_WIDTH)->setIntValue(1024);
    // Changed on purpose although its type lacks the "+": neither the change nor the key may reach
    // the file.
    manager->getOptionById(OPTION_SHOW_FPS)->setBooleanValue(true);
    // save does not make the folder itself, as SaveFailureIsLoggedAndKeepsNoHalfFile shows.
    std::filesystem::create_directory("Config");
    manager->save();
    std::string text = readWholeFile("Config/options.txt");
    // rfind with position 0 looks at the very start only, so the result 0 means that the text
    // begins with this group.
    EXPECT_EQ(
        text.rfind("Camera\n{\n   camera_rotation_auto_strength = 0.7\n   camera_rotation_fade_end = 769\n",
                   0),
        0u);
    // Also shows the end of a group: a closing brace and an empty line. Controllers follows Camera
    // directly although Cheats sorts between them.
    EXPECT_NE(
        text.find("\n   camera_rotation_spring = 1\n   camera_rotation_strength = 0.6\n}\n\nControllers\n"),
        std::string::npos);
    EXPECT_NE(text.find("\n   sound_speaker_type = \n"), std::string::npos);
    EXPECT_NE(text.find("\n   screen_width = 1024\n"), std::string::npos);
    EXPECT_EQ(text.find("show_fps"), std::string::npos);
    // Cheats has no option that is saved, and a group without entries is left out altogether.
    EXPECT_EQ(text.find("Cheats"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 3), "}\n\n");

    int saved = 0;
    // The comparison adds 1 for each row whose type ends in "+".
    for (const GameOptionRow &row : gameOptionTable)
        saved += row.type[strlen(row.type) - 1] == '+';
    int written = 0;
    // Counts the written options by their " = ". This works because no value in this file contains
    // that text; an option with an empty value still counts, as the blank after the equals sign is
    // written.
    for (size_t at = text.find(" = "); at != std::string::npos; at = text.find(" = ", at + 1))
        ++written;
    EXPECT_EQ(written, saved);

    // Reading the file back gives the same values; the empty text reads as absent.
    manager = load(text);
    EXPECT_EQ(getOptionInt(OPTION_SCREEN_WIDTH), 1024);
    EXPECT_FLOAT_EQ(getOptionFloat(OPTION_CAMERA_ROTATION_STRENGTH), 0.6f);
    // It was true when the file was saved. Since it was not written, the new load gives its
    // default.
    EXPECT_FALSE(getOptionBool(OPTION_SHOW_FPS));
    // An empty value in the file does not count as set, so the default "stereo" comes back. An
    // emptied text therefore does not survive saving and loading.
    EXPECT_STREQ(manager->getOptionById(OPTION_SOUND_SPEAKER_TYPE)->getStringValue(), "stereo");
    // Nothing but the file itself is left in Config.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("Config"), {}), 1);
}

// The saved file is in the parser's own form (groups and keys in its order,
// its indents and empty lines): read back and written again by a parser, it
// is the same text.
TEST_F(Options, SavedFileIsAsTheParserWritesIt)
{
    GameOptionManager *manager = load("");
    // Braces and an equals sign are marks of the file format. Inside a value they must pass
    // through both writer and parser as plain text.
    manager->getOptionById(OPTION_SOUND_SPEAKER_TYPE)->setStringValue("quad { = }");
    manager->getOptionById(OPTION_SCREEN_WIDTH)->setIntValue(-1024);
    // Small enough to be written with an exponent, as 1e-07 below, a form that must also come
    // through the parser unchanged.
    manager->getOptionById(OPTION_CAMERA_ROTATION_STRENGTH)->setFloatValue(1e-7f);
    std::filesystem::create_directory("Config");
    manager->save();
    std::string text = readWholeFile("Config/options.txt");
    norquell::editor::Parser parser(false, false);
    parser.readText(text);
    std::ostringstream again;
    parser.writeStream(again);
    // Comparing the whole text also covers order, indents and empty lines, which single lookups
    // would miss.
    EXPECT_EQ(again.str(), text);
    EXPECT_NE(text.find("\n   sound_speaker_type = quad { = }\n"), std::string::npos);
    EXPECT_NE(text.find("\n   camera_rotation_strength = 1e-07\n"), std::string::npos);
}

TEST_F(Options, SaveFailureIsLoggedAndKeepsNoHalfFile)
{
    LogCapture log;
    writeWholeFile("Config/options.txt", "Debug\n{\n   loglevel = 4\n}\n");
    // The manager exists but has loaded nothing. Saving now would replace the user's file with an
    // empty one, so save refuses and logs.
    GameOptionManager::getInstance()->save();
    GameOptionManager::cleanInstance();
    EXPECT_EQ(readWholeFile("Config/options.txt"), "Debug\n{\n   loglevel = 4\n}\n");
    EXPECT_TRUE(log.contains("GameOptionManager::save - Options were never loaded", 2));
    // Takes the folder away so that the next save has nowhere to write.
    std::filesystem::remove_all("Config");

    GameOptionManager *manager = load("");
    manager->save();
    EXPECT_TRUE(log.contains("GameOptionManager::save - Options not saved to Config/options.txt.", 2));
    // A failed save leaves nothing behind, not even the folder.
    EXPECT_FALSE(std::filesystem::exists("Config"));

    std::filesystem::create_directory("Config");
    // Written out as it stands, this value would close its group and open one named Precalc, the
    // group that holds the options naming programs.
    manager->getOptionById(OPTION_SOUND_SPEAKER_TYPE)->setStringValue("quad\n}\nPrecalc\n{\nx = 1");
    manager->save();
    std::string text = readWholeFile("Config/options.txt");
    // The text up to the first line break is kept, here "quad", and the rest is dropped.
    EXPECT_NE(text.find("   sound_speaker_type = quad\n"), std::string::npos);
    EXPECT_EQ(text.find("Precalc"), std::string::npos);
    EXPECT_TRUE(log.contains(
        "GameOptionManager::save - Value of option sound_speaker_type is cut at its line break."));
}

TEST_F(Options, LookupsByNameAndId)
{
    LogCapture log;
    GameOptionManager *manager = GameOptionManager::getInstance();
    // Before load there are no option objects: a lookup by id gives null, and the getOption
    // functions answer with a neutral value.
    EXPECT_EQ(manager->getOptionById(OPTION_LOGLEVEL), nullptr);
    EXPECT_FALSE(getOptionBool(OPTION_SHOW_FPS));
    manager = load("");
    // Both lookups lead to the same object, so a change made through one is seen through the
    // other.
    EXPECT_EQ(manager->getOptionByName("show_fps"), manager->getOptionById(OPTION_SHOW_FPS));
    EXPECT_EQ(manager->getOptionByName("Show_fps"), nullptr);
    EXPECT_EQ(manager->getOptionByName(nullptr), nullptr);
    EXPECT_STREQ(manager->getOptionNameForId(OPTION_GAMMA), "gamma");
    // 380 is the first id past the table, whose last is 379. For such ids lookups give null or an
    // empty name, never a null name, and the setter and the toggle do nothing.
    for (int id : {-1, 380, 100000})
    {
        EXPECT_EQ(manager->getOptionById(id), nullptr);
        EXPECT_STREQ(manager->getOptionNameForId(id), "");
        EXPECT_EQ(getOptionInt(id), 0);
        manager->setIntOptionValue(id, 1);
        manager->toggleOptionValue(id);
    }
    EXPECT_TRUE(log.contains("GameOptionManager::getOptionById - Option id out of range.", 2));
    int count = 0;
    // The options come in id order: the first must have id 0, the next 1, and so on. The counter
    // moves on after each comparison and ends as the number of options.
    for (const GameOption &option : manager->getOptions())
        EXPECT_EQ(option.getId(), count++);
    EXPECT_EQ(count, gameOptionCount);
}

TEST_F(Options, UserFileInAnyLetterCase)
{
    writeWholeFile("config/Options.txt", "Debug\n{\nloglevel = 3\n}\n");
    // The empty argument keeps load from writing Config/options.txt, so the file made above is the
    // one there is to find.
    GameOptionManager *manager = load("");
    EXPECT_EQ(getOptionInt(OPTION_LOGLEVEL), 3);
    manager->getOptionById(OPTION_LOGLEVEL)->setIntValue(1);
    manager->save();
    EXPECT_NE(readWholeFile("config/Options.txt").find("   loglevel = 1\n"), std::string::npos);
    // save has written to the file that was found. A second folder named Config would leave two
    // option files, told apart only by case.
    EXPECT_FALSE(std::filesystem::exists("Config"));
}

// Once start-up has applied the user's file and the command line, a program
// option refuses every change, through every setter a script's option
// commands use.
TEST_F(Options, ProgramOptionsRefuseEveryChangeOnceLocked)
{
    GameOptionManager *manager = load("Precalc\n{\nscript_preprocessor = cpp -P\n}\n");
    // Comes before the lock, as a setting from the command line would, and has to be accepted.
    manager->getOptionById(OPTION_AST_PREPROCESSOR)->setStringValue("/usr/bin/ast");
    manager->lockProgramOptions();
    // A name for the failure message and the change itself. The lambdas below capture nothing, so
    // they convert to plain function pointers.
    struct Change
    {
        const char *what;
        void (*apply)(GameOption *);
    };
    const Change changes[] = {
        {"setStringValue", [](GameOption *o) { o->setStringValue("/bin/sh -c evil"); }},
        {"setIntValue", [](GameOption *o) { o->setIntValue(7); }},
        {"setBooleanValue", [](GameOption *o) { o->setBooleanValue(true); }},
        {"setFloatValue", [](GameOption *o) { o->setFloatValue(2.5f); }},
        {"toggleValue", [](GameOption *o) { o->toggleValue(); }},
        {"resetValue", [](GameOption *o) { o->resetValue(); }},
    };
    // At this point the first and third ids hold a program and the two check options are empty, so
    // the refusal is tried on set and unset options alike.
    for (int id : {OPTION_SCRIPT_PREPROCESSOR, OPTION_SCRIPT_PREPROCESSOR_CHECK, OPTION_AST_PREPROCESSOR,
                   OPTION_AST_PREPROCESSOR_CHECK})
    {
        GameOption *option = manager->getOptionByName(manager->getOptionNameForId(id));
        ASSERT_NE(option, nullptr);
        // A copy, not the returned pointer: a setter that did change the text might do so in the
        // same memory, and the comparison would then match itself.
        std::string before = option->getStringValue();
        for (const Change &change : changes)
        {
            // A new capture for every attempt, so that each setter has to log the refusal itself
            // and cannot pass on a line left by the one before.
            LogCapture log;
            change.apply(option);
            EXPECT_EQ(option->getStringValue(), before) << change.what << " " << id;
            EXPECT_TRUE(log.contains(std::string("GameOptionManager - Option ") + manager->getOptionNameForId(id) +
                                         " names a program to run and cannot be changed once the game has "
                                         "started.",
                                     2))
                << change.what << " " << id;
        }
    }
    // The values from the file and from the setter before the lock are still there after all 24
    // attempts.
    EXPECT_STREQ(manager->getOptionById(OPTION_SCRIPT_PREPROCESSOR)->getStringValue(), "cpp -P");
    EXPECT_STREQ(manager->getOptionById(OPTION_AST_PREPROCESSOR)->getStringValue(), "/usr/bin/ast");
    // Other options still change.
    manager->getOptionById(OPTION_1ST_PLAYER_KEYBINDS)->setStringValue("Config/other.txt");
    EXPECT_STREQ(manager->getOptionById(OPTION_1ST_PLAYER_KEYBINDS)->getStringValue(), "Config/other.txt");
}

// NaN and infinity are no option values: from a file they warn and give the
// default, through a setter they are refused; either way they are never saved.
TEST_F(Options, FloatsThatAreNotFiniteAreRefused)
{
    // Covers both signs, mixed case and the long spelling of infinity. 1e999 looks like an
    // ordinary number but is too large for a float and turns into infinity.
    for (const char *text : {"nan", "-NaN", "inf", "-infinity", "1e999"})
    {
        LogCapture log;
        GameOptionManager *manager = load(std::string("Controllers\n{\nmouse_sensitivity = ") + text + "\n}\n");
        EXPECT_FLOAT_EQ(getOptionFloat(OPTION_MOUSE_SENSITIVITY), 1.0f) << text;
        EXPECT_TRUE(log.contains(std::string("Value \"") + text +
                                     "\" of option mouse_sensitivity is not a decimal number",
                                 2))
            << text;
        // Moves the option off its default of 1 first. If the refused value below reset the option
        // instead of leaving it alone, 1 would show where 0.5 is expected.
        manager->getOptionById(OPTION_MOUSE_SENSITIVITY)->setFloatValue(0.5f);
        // strtof reads the same words as NaN or infinity, so the setter gets the very values the
        // file was refused for.
        manager->getOptionById(OPTION_MOUSE_SENSITIVITY)->setFloatValue(strtof(text, nullptr));
        EXPECT_FLOAT_EQ(getOptionFloat(OPTION_MOUSE_SENSITIVITY), 0.5f) << text;
        EXPECT_TRUE(log.contains("setFloatOptionValue - Value of option mouse_sensitivity is not a finite number; "
                                 "ignored.",
                                 2));
        manager->save();
        EXPECT_NE(readWholeFile("Config/options.txt").find("mouse_sensitivity = 0.5"), std::string::npos);
    }
}

// The literal in the load call is split after \xBF because the D of Display is a hex digit and
// would otherwise be taken into the escape.
TEST_F(Options, AByteOrderMarkKeepsTheFirstGroup)
{
    // As editors save it: the first group is read, and so survives a save.
    GameOptionManager *manager = load("\xEF\xBB\xBF" "Display\n{\nscreen_width = 1234\n}\n");
    EXPECT_EQ(getOptionInt(OPTION_SCREEN_WIDTH), 1234);
    manager->save();
    clean();
    // Loads the saved text once more. Had the group been lost at the first load, the save would
    // have written the default width, and it would show here.
    load(readWholeFile("Config/options.txt"));
    EXPECT_EQ(getOptionInt(OPTION_SCREEN_WIDTH), 1234);
}

// A user file the game cannot read (zeroed by a crashed file system, size
// kept, or text without any option group) is said so and kept beside itself
// as "options.txt.bad" before the next save writes the defaults over it; a
// readable one leaves nothing beside it.
// The line and the kept copy are ours.
TEST_F(Options, UnreadableUserFileIsKeptBesideItAndSaidSo)
{
    GameOptionManager *manager = load("");
    std::filesystem::create_directory("Config");
    manager->getOptionById(OPTION_SCREEN_WIDTH)->setIntValue(1024);
    manager->save();
    // A file the game itself wrote serves as the base for the damaged ones, so their size and
    // content are realistic, and as the good case at the end.
    const std::string good = readWholeFile("Config/options.txt");
    struct Case
    {
        const char *what;
        std::string text;
        const char *problem;
    };
    // The damage is total, partial or none at all to the bytes: the second case begins with
    // readable groups and must be refused for its zeroed half, the third is clean text whose keys
    // stand outside a group.
    const Case cases[] = {
        {"zeroed", std::string(good.size(), '\0'), "it holds NUL bytes"},
        {"zeroed half way", good.substr(0, good.size() / 2) + std::string(good.size() / 2, '\0'),
         "it holds NUL bytes"},
        {"no group", "screen_width = 1024\nloglevel = 4\n", "it holds no option group"},
    };
    for (const Case &c : cases)
    {
        // Removes the copy of the round before, so the one checked below must come from this load.
        std::filesystem::remove("Config/options.txt.bad");
        LogCapture log;
        manager = load(c.text);
        EXPECT_EQ(readWholeFile("Config/options.txt.bad"), c.text) << c.what;
        EXPECT_EQ(log.count("GameOptionManager::load - Config/options.txt cannot be read (" +
                                std::string(c.problem) + "); kept as Config/options.txt.bad",
                            2),
                  1)
            << c.what;
        // The save replaces options.txt with a readable file; the kept copy beside it must still
        // hold the damaged bytes afterwards.
        manager->save();
        EXPECT_EQ(readWholeFile("Config/options.txt.bad"), c.text) << c.what;
        EXPECT_EQ(readWholeFile("Config/options.txt").find('\0'), std::string::npos) << c.what;
    }
    std::filesystem::remove("Config/options.txt.bad");
    LogCapture log;
    // The counterpart to the cases above: a readable file loads its 1024, draws no complaint and
    // is not copied.
    load(good);
    EXPECT_EQ(getOptionInt(OPTION_SCREEN_WIDTH), 1024);
    EXPECT_FALSE(std::filesystem::exists("Config/options.txt.bad"));
    EXPECT_FALSE(log.contains("cannot be read"));
}

// A saved language past the locale tables (0..4) falls back to 0 with a line
// naming the option and the file; one in range is kept.
TEST_F(Options, SavedLanguageOutOfRangeFallsBackToTheFirst)
{
    LogCapture log;
    // Three positions around the range 0 to 4: far above it, just below it, and on its upper end,
    // which is still valid.
    load("Locale\n{\n   menu_language = 2147483647\n   speech_language = -1\n   subtitle_language = 4\n}\n");
    EXPECT_EQ(getOptionInt(OPTION_MENU_LANGUAGE), 0);
    EXPECT_EQ(getOptionInt(OPTION_SPEECH_LANGUAGE), 0);
    EXPECT_EQ(getOptionInt(OPTION_SUBTITLE_LANGUAGE), 4);
    EXPECT_TRUE(
        log.contains("GameOptionManager::load - Language 2147483647 of option menu_language is outside 0..4, "
                     "language 0 is used (file Config/options.txt)",
                     2));
    EXPECT_TRUE(log.contains("Language -1 of option speech_language", 2));
    EXPECT_FALSE(log.contains("subtitle_language is outside"));
}
