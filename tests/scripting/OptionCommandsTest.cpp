// Option commands over the real option table, and the program options that
// no script may change.
#include "ScriptingTestSupport.h"

#include "../core/TestHelpers.h"
#include "core/GameConfigs.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/Shell.h"

#include <cmath>
#include <filesystem>

using namespace game;

namespace
{
// Runs option commands through the script bridge and then looks at three places: the option table,
// the log and shell::gameOptionsApplyRequested. Each test gets a newly loaded table in a temporary
// working directory, and TearDown drops the table again, so read-only marks and locks do not reach
// the next test. The apply flag is a global that the commands only raise here, so a test that
// expects a second request clears it first. The refusal tests compare option values as well as log
// lines, since a command could report a problem and still write.
class OptionCommands : public BridgeTest
{
  protected:
    void SetUp() override
    {
        // The old directory has to be saved before the switch, and the switch has to come before
        // load(), so that relative file names resolve inside the temporary directory from the
        // first access on.
        oldDir = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        GameOptionManager::getInstance()->load();
        shell::gameOptionsApplyRequested = false;
        BridgeTest::SetUp();
    }
    void TearDown() override
    {
        BridgeTest::TearDown();
        GameOptionManager::cleanInstance();
        GameConfigs::cleanInstance();
        shell::gameOptionsApplyRequested = false;
        // The process leaves the temporary directory here, before the member dir is destroyed
        // after TearDown.
        std::filesystem::current_path(oldDir);
    }
    GameOptionManager *options() { return GameOptionManager::getInstance(); }

    TempDir dir;
    std::filesystem::path oldDir;
};

const std::string E = "E: OptionScripting::process - ";
} // namespace

TEST_F(OptionCommands, ReadSetPrintAndToggle)
{
    // 2.75 reads back as 2: the fraction is cut off, not rounded to 3, and the loss is reported as
    // a warning.
    options()->setFloatOptionValue(OPTION_PHYSICS_GRAVITY, 2.75f);
    SubResult r = run("getOptionValue physics_gravity");
    EXPECT_EQ(r.value, 2);
    EXPECT_TRUE(log.contains("W: VariableScriptingUtils::getVariableValueToInt - Converting float to int."));

    log.clear();
    // The setter takes its value from the value register, so setValue comes first. 5 counts as
    // true just as 1 would.
    run("setValue 5; setOptionValue friendly_fire");
    EXPECT_TRUE(options()->getBooleanOptionValue(OPTION_FRIENDLY_FIRE));
    EXPECT_FALSE(shell::gameOptionsApplyRequested); // "b+" needs no applying
    // The flag was still false after friendly_fire, so the request seen below can only come from
    // this option.
    run("setValue 0; setOptionValue no_camera_boundaries");
    EXPECT_FALSE(options()->getBooleanOptionValue(OPTION_NO_CAMERA_BOUNDARIES));
    EXPECT_TRUE(shell::gameOptionsApplyRequested);

    log.clear();
    run("printOptionValue friendly_fire; printOptionValue render_max_fps");
    EXPECT_TRUE(log.contains("I: true"));

    log.clear();
    // The setter above left the flag raised. Without this reset the check after the toggle would
    // pass even if the toggle requested nothing.
    shell::gameOptionsApplyRequested = false;
    // The option was set to false above, so one toggle must give true. The new value is logged on
    // a line of its own after the announcement.
    run("toggleOption no_camera_boundaries");
    EXPECT_TRUE(options()->getBooleanOptionValue(OPTION_NO_CAMERA_BOUNDARIES));
    EXPECT_TRUE(shell::gameOptionsApplyRequested);
    EXPECT_TRUE(log.contains("I: Toggled option value, new value follows..."));
    EXPECT_TRUE(log.contains("I: true"));
}

TEST_F(OptionCommands, ReportsAndCommandsWithoutEffect)
{
    struct Case
    {
        const char *body;
        // The complete list of expected warnings and errors, in order. An empty list means that
        // the body must run without any report.
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"getOptionValue", {E + "getOptionValue parameter missing."}},
        {"getOptionValue no_such_option", {E + "getOptionValue, No option with given name."}},
        {"setOptionValue", {E + "setOptionValue parameter missing."}},
        {"setOptionValue no_such_option", {E + "setOptionValue, no option with given name."}},
        {"printOptionValue", {E + "printOptionValue parameter missing."}},
        {"printOptionValue no_such_option", {E + "printOptionValue, no option with given name."}},
        {"toggleOption", {E + "toggleOption parameter missing."}},
        {"toggleOption no_such_option", {E + "toggleOption, no option with given name."}},
        {"toggleOption 1st_player_keybinds", {E + "Attempt to toggleOption a non-toggleable option."}},
        {"setOptionStringValue", {E + "setOptionStringValue parameter missing."}},
        {"setOptionStringValue no_such_option", {E + "setOptionStringValue, no option with given name."}},
        {"setOptionStringValue friendly_fire", {E + "setOptionStringValue, option is not of string type."}},
        {"setOptionStringValue 1st_player_keybinds",
         {E + "Attempt to setOptionStringValue for null string."}},
        {"unlockBonusOption", {E + "unlockBonusOption parameter missing."}},
        {"setValue 7; setOptionIntValueTo render_max_fps; setOptionBoolValueTo friendly_fire; "
         "setOptionFloatValueTo physics_gravity; setOptionStringValueTo 1st_player_keybinds; "
         "unlockBonusOption x; "
         "makeBonusOptionsAvailable; getBonusOptionsAvailable",
         {}},
    };
    // Taken before the first row, so each row is compared with the loaded state and not with a
    // fixed default. The text is kept as a std::string copy, which a later write to the option
    // cannot alter.
    const int fps = options()->getIntOptionValue(OPTION_RENDER_MAX_FPS);
    const std::string keybinds = options()->getStringOptionValue(OPTION_1ST_PLAYER_KEYBINDS);
    for (const Case &c : cases)
    {
        log.clear();
        SubResult r = run(c.body);
        // Comparing whole lists makes a surplus report fail as well as a missing one.
        EXPECT_EQ(log.problems(), c.problems) << c.body;
        EXPECT_EQ(options()->getIntOptionValue(OPTION_RENDER_MAX_FPS), fps) << c.body;
        EXPECT_EQ(options()->getStringOptionValue(OPTION_1ST_PLAYER_KEYBINDS), keybinds) << c.body;
        // The loaded table has friendly_fire off, and the last row runs with 7 in the value
        // register, so a write by setOptionBoolValueTo would show up here as true.
        EXPECT_FALSE(options()->getBooleanOptionValue(OPTION_FRIENDLY_FIRE)) << c.body;
    }
    EXPECT_FALSE(shell::gameOptionsApplyRequested);
    // The commands leave the value register alone too: the 7 put there first is still the result
    // of the script.
    SubResult r = run("setValue 7; setOptionIntValueTo render_max_fps; makeBonusOptionsAvailable");
    EXPECT_EQ(r.value, 7);
}

TEST_F(OptionCommands, ReadOnlyOptionIsNotToggled)
{
    // The first test toggles this same option with success, so the read-only mark is the only
    // reason for the refusal here.
    options()->getOptionById(OPTION_NO_CAMERA_BOUNDARIES)->setReadOnly();
    const bool before = options()->getBooleanOptionValue(OPTION_NO_CAMERA_BOUNDARIES);
    run("toggleOption no_camera_boundaries");
    EXPECT_EQ(log.problems(), std::vector<std::string>{E + "Attempt to toggleOption a read-only option."});
    EXPECT_EQ(options()->getBooleanOptionValue(OPTION_NO_CAMERA_BOUNDARIES), before);
    EXPECT_FALSE(shell::gameOptionsApplyRequested);
}

TEST_F(OptionCommands, ListOptionsNamesEveryOption)
{
    run("listOptions");
    // Names are listed as warnings, which problems() collects. That is why its size can be
    // compared with the number of options: one line for each and no other report.
    EXPECT_TRUE(log.contains("W: friendly_fire"));
    EXPECT_TRUE(log.contains("W: script_preprocessor"));
    EXPECT_EQ(log.problems().size(), size_t(gameOptionCount));
}

TEST_F(OptionCommands, StringSetterTakesTheStringRegister)
{
    // The command's parameter names the option, while the new text comes from the string register.
    // With that register unset the command reports a null string, as a row of the table test
    // shows.
    run("setString Config/mine.txt; setOptionStringValue 1st_player_keybinds");
    EXPECT_STREQ(options()->getStringOptionValue(OPTION_1ST_PLAYER_KEYBINDS), "Config/mine.txt");
}

// The options that name programs: once the game runs, neither a script's
// setter, its string setter, its toggle nor a single command changes them.
TEST_F(OptionCommands, ProgramOptionsStayAsStarted)
{
    const char *const names[] = {"script_preprocessor", "script_preprocessor_check", "ast_preprocessor",
                                 "ast_preprocessor_check"};
    const int ids[] = {OPTION_SCRIPT_PREPROCESSOR, OPTION_SCRIPT_PREPROCESSOR_CHECK, OPTION_AST_PREPROCESSOR,
                       OPTION_AST_PREPROCESSOR_CHECK};
    // The values have to be written before the lock. "cpp" is then the known text that each
    // refused attempt must leave in place.
    for (int i = 0; i < 4; ++i)
        options()->setStringOptionValue(ids[i], "cpp");
    options()->lockProgramOptions();
    const std::string refusal = " names a program to run and cannot be changed once the game has started.";
    for (int i = 0; i < 4; ++i)
    {
        const std::string name = names[i];
        const std::string line = "W: GameOptionManager - Option " + name + refusal;
        struct Way
        {
            const char *what;
            std::string body;
            // The toggle is turned down because of the option's type, so its line differs from the
            // refusal that both setters get.
            std::string refused; // the one line that refuses it
        };
        const Way ways[] = {
            {"setter", "setValue 1; setOptionValue " + name, line},
            {"string setter", "setString /bin/sh; setOptionStringValue " + name, line},
            {"toggle", "toggleOption " + name, E + "Attempt to toggleOption a non-toggleable option."},
        };
        for (const Way &way : ways)
        {
            log.clear();
            run(way.body);
            // Exactly one line is expected, so a refusal that is logged twice fails as well.
            EXPECT_EQ(log.count(way.refused), 1) << name << " " << way.what;
            EXPECT_STREQ(options()->getStringOptionValue(ids[i]), "cpp") << name << " " << way.what;
        }
        log.clear();
        int value = 1;
        // The answer is true although the option stays as it was: it tells that the command was
        // found and run, not that it had an effect. The refusal shows only in the log.
        EXPECT_TRUE(scripting->runSingleSimpleStringCommand("setOptionValue", names[i], &value, nullptr));
        EXPECT_EQ(log.count(line), 1) << name << " single command";
        EXPECT_STREQ(options()->getStringOptionValue(ids[i]), "cpp") << name << " single command";
    }
}
