// The miscellaneous commands over a Game: waits, randoms, process calls,
// meta values, the refused ids and the places still waiting for callees.
#include "physics/VarnController.h"
#include "../core/TestFiles.h"
#include "tests/support/ScriptTestSupport.h"

#include "core/LinkedList.h"
#include "game/EngineMetaValues.h"
#include "game/Game.h"
#include "game/GameTickSteps.h"
#include "items/PartType.h"
#include "items/PartTypeParser.h"
#include "items/Projectile.h"
#include "particles/ParticleSpawner.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "scripting/ChatClient.h"
#include "scripting/ChatReception.h"
#include "scripting/DevScripting.h"
#include "scripting/MiscScripting.h"
#include "scripting/MiscScriptingFrame.h"
#include "terrain/GameMap.h"
#include "units/UnitLevelAI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Records calls reported as missing in the form "call|argument", so a test can compare them or
// require that there were none. Tick steps are ignored.
struct MissingCalls : game::IGameTestHook
{
    void onTickStep(game::GameTickStep) override {}
    void onMissingCall(std::string_view call, std::string_view argument) override
    {
        // Copied into strings because the views are only guaranteed to be valid during the call.
        calls.push_back(std::string(call) + "|" + std::string(argument));
    }
    std::vector<std::string> calls;
};

// Gives each test a new Game. A test calls start() to create the process, step() to inspect it
// while it is alive, and finish() to run it out and delete it. gsd(), step() and value() go
// through the process, so they may not be used after finish().
class MiscCommands : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Loaded scripts and global variables are static state. They are cleared before and after
        // a test, so neither an earlier suite nor a later one shares them.
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        // Put in place before the Game is constructed, so the mission list can already be found
        // during construction.
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        game = std::make_unique<game::Game>();
        game->setTestHook(&hook);
        // Drops what construction logged; the tests search the log for their own lines.
        log.clear();
    }
    void TearDown() override
    {
        // Unhooked before cleanup, so nothing the teardown does is recorded.
        game->setTestHook(nullptr);
        game->cleanup();
        game.reset();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
    }
    // Starts sub main with the body; step() runs it up to its next pause.
    void start(const std::string &body, const std::string &globals = "")
    {
        // The globals go between the script header and sub main, which is where the language
        // declares them. Each declaration must end with its own line break.
        const std::string text = "script t\n" + globals + "sub main\n" + body + "\nendSub\nendScript\n";
        ScriptManager::getInstance()->loadScripts("t.krs", text.c_str(), int(text.size()), true);
        process = game->getGameScripting()->startNonUnitScript("t", "main");
        // A fatal assertion leaves just this function, not the test that called it.
        ASSERT_NE(process, nullptr);
    }
    game::GameScriptData &gsd() { return *static_cast<game::GameScriptData *>(process->getData()); }
    // Calls the script directly instead of ticking the game, so a wait ends the step, but the next
    // step does not have to sit it out.
    void step() { process->getScript()->run(process, true); }
    int value() { return process->getLastValue()->getStoredValue(); }
    void finish()
    {
        // The limit of 20 passes keeps a script that does not end from hanging the test. The
        // process is deleted afterwards, whether or not it finished.
        for (int pass = 0; pass < 20 && !process->isFinished(); ++pass)
            step();
        game::GameScripting::deleteProcess(process);
        process = nullptr;
    }

    // A log line holding the text.
    bool logged(const std::string &text)
    {
        // Searches for a part of a line, so a test can leave out the end of a message. Use
        // log.count where the number of lines matters.
        for (const std::string &line : log.lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    LogCapture log;
    // Declared before the game and therefore destroyed after it, so the pointer given to
    // setTestHook outlives its user.
    MissingCalls hook;
    std::unique_ptr<game::Game> game;
    ScriptProcess *process = nullptr;
};
} // namespace

TEST_F(MiscCommands, WaitsCarryTheirRemainder)
{
    // Each step: the command, the ticks counted after this one, the remainder left.
    struct Case
    {
        const char *line;
        int counter;
        int remainder;
        const char *warning;
    };
    // The numbers fit ticks of 15 ms. 1000 ms are 66 ticks and 10 ms over, counted as 65 after the
    // current one. The next second adds the 10: 1010 is 67 ticks and 5 over. "wait 0" leaves the 5
    // alone, 15005 is 1000 ticks and 5 over, and "waitAccurate 14" makes 19, one tick and 4 over.
    const Case cases[] = {
        {"wait 1", 65, 10, nullptr},
        {"wait 1", 66, 5, nullptr},
        {"wait 0", 0, 5, "W: MiscScripting::process - wait with zero or negative parameter."},
        {"wait 15", 999, 5, "W: MiscScripting::process - wait with parameter greater or equal than 15 seconds"},
        {"waitAccurate 14", 0, 4, "W: MiscScripting::process - waitAccurate with parameter less than 15"},
        {"waitTick", 0, 4, nullptr},
    };
    // The commands form a single script, because the remainder has to pass from one wait to the
    // next within the same process.
    std::string body;
    for (const Case &c : cases)
        body += std::string(c.line) + "\n";
    start(body);
    for (const Case &c : cases)
    {
        log.clear();
        step();
        EXPECT_EQ(gsd().waitCounter, c.counter) << c.line;
        EXPECT_EQ(gsd().waitRemainder, c.remainder) << c.line;
        if (c.warning != nullptr) {
            EXPECT_TRUE(logged(c.warning)) << c.line;
        }
        // Takes the place of the ticks going by. The remainder is left untouched, since the next
        // case builds on it.
        gsd().waitCounter = 0;
    }
    finish();
}

TEST_F(MiscCommands, WaitValueTakesTheRegister)
{
    start("setValue 45\nwaitValue");
    step();
    // The register is read as milliseconds: 45 is exactly three ticks, so two remain after the
    // current one and nothing is carried over.
    EXPECT_EQ(gsd().waitCounter, 2);
    EXPECT_EQ(gsd().waitRemainder, 0);
    finish();
}

TEST_F(MiscCommands, ProcessCallParametersComeFromGlobals)
{
    // The script is loaded for its declarations: a and b must exist before they can be given
    // values.
    start("setValue 0", "global int,a\nglobal int,b\n");
    game->getGameScripting()->setGlobalIntVariableValue("a", 7);
    game->getGameScripting()->setGlobalIntVariableValue("b", -3);
    struct Case
    {
        const char *text;
        const char *name;
        std::vector<int> parameters;
    };
    // Parameters are names of globals and arrive as their values. Blanks around a name are dropped
    // and an empty place between commas is skipped, so "a, , b" gives two parameters, not three.
    // Without the closing bracket the name is still found, but no parameter is taken.
    const Case cases[] = {
        {"name(a, , b )", "name", {7, -3}},
        {"name()", "name", {}},
        {"name", "name", {}},
        {"name(a", "name", {}},
        {"name( b,a)", "name", {-3, 7}},
    };
    for (const Case &c : cases)
    {
        // New output variables for each case, so that leftovers from the previous one cannot pass
        // for a result.
        std::string name;
        std::vector<int> parameters;
        game::MiscScripting::parseProcessCall(c.text, name, parameters, game->getGameScripting());
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(parameters, c.parameters) << c.text;
    }
    finish();
}

TEST_F(MiscCommands, RandomsAndTheirWarnings)
{
    // The next command overwrites the register, so each result is saved in a global of its own.
    // The globals start at 0, which makes adding the same as storing.
    start("random 5\naddValueToVariable r1\nrandom 0\naddValueToVariable r2\nsetValue 10\n"
          "randomOffsetValue 0\naddValueToVariable r3\nrandomPositiveOffsetValue 3\naddValueToVariable r4",
          "global int,r1\nglobal int,r2\nglobal int,r3\nglobal int,r4\n");
    // Globals outlive the process, so the results can be read after it is gone.
    finish();
    game::GameScripting *scripting = game->getGameScripting();
    EXPECT_GE(scripting->getGlobalIntVariableValue("r1"), 0);
    EXPECT_LT(scripting->getGlobalIntVariableValue("r1"), 5);
    EXPECT_EQ(scripting->getGlobalIntVariableValue("r2"), 0);
    EXPECT_EQ(scripting->getGlobalIntVariableValue("r3"), 10);
    // The offset is added to the 10 still in the register, and the upper end is included: 3 allows
    // 10 to 13, whereas "random 5" stops at 4.
    const int r4 = scripting->getGlobalIntVariableValue("r4");
    EXPECT_TRUE(r4 >= 10 && r4 <= 13) << r4;
    EXPECT_TRUE(logged("W: MiscScripting::process - random with zero or negative parameter."));
    // This warning carries the GameScripting prefix, unlike the one for random.
    EXPECT_TRUE(logged("W: GameScripting::process - randomOffsetValue with zero or negative input."));
}

TEST_F(MiscCommands, MetaValuesWarnUntilDefined)
{
    start("setValue 12\nsetEngineMetaValueInt misc_test_key\nsetValue 0\ngetEngineMetaValueInt misc_test_key");
    finish();
    EXPECT_TRUE(logged("setEngineMetaValueInt, requested meta value did not exist"));
    // The warning does not prevent the store: the value is there although the key had not been
    // defined.
    EXPECT_EQ(game::EngineMetaValues::getMetaValueInt("misc_test_key"), 12);
    // The first script logged "did not exist"; unless that is cleared, the check for its absence
    // below would fail.
    log.clear();
    start("defineEngineMetaValueInt misc_test_key\ngetEngineMetaValueInt misc_test_key");
    // One step instead of finish(), because value() needs the living process.
    step();
    EXPECT_EQ(value(), 12);
    EXPECT_FALSE(logged("did not exist"));
    finish();
}

TEST_F(MiscCommands, ScriptQueriesAndImmediateRuns)
{
    // main would set ran to 1 and second sets it to 2, so the value tells which sub was run.
    const std::string other = "script other\nglobal int,ran\nsub main\nsetValue 1\nsetVariable ran\nendSub\n"
                              "sub second\nsetValue 2\nsetVariable ran\nendSub\nendScript\n";
    ScriptManager::getInstance()->loadScripts("other.krs", other.c_str(), int(other.size()), true);
    start("isScriptLoaded other\naddValueToVariable found\nisScriptLoaded nowhere\naddValueToVariable found\n"
          "runScriptProcessImmediately other:second\ngetScriptProcessId",
          "global int,found\n");
    step();
    // Both answers were added to the same global: 1 for the loaded script and 0 for the unknown
    // one.
    EXPECT_EQ(game->getGameScripting()->getGlobalIntVariableValue("found"), 1);
    // The other script has already stored its value when this step returns, so it ran within the
    // command and not on a later tick.
    EXPECT_EQ(game->getGameScripting()->getGlobalIntVariableValue("ran"), 2);
    EXPECT_EQ(value(), process->getId());
    finish();
}

// A sub that runs itself to completion is stopped at a depth the stack
// holds, with one error line naming it; the runs above it finish as usual.
TEST_F(MiscCommands, ASubRunningItselfImmediatelyStopsAtTheNestingBound)
{
    // depth is counted before the nested run and returned after it, so the first shows how far
    // down the runs went and the second how many carried on afterwards. The 1 is set again because
    // the register is not relied on across the nested run.
    const std::string other = "script other\nglobal int,depth\nglobal int,returned\nsub loop\n"
                              "setValue 1\naddValueToVariable depth\nrunScriptProcessImmediately other:loop\n"
                              "setValue 1\naddValueToVariable returned\nendSub\nendScript\n";
    ScriptManager::getInstance()->loadScripts("other.krs", other.c_str(), int(other.size()), true);
    start("runScriptProcessImmediately other:loop");
    step();
    // The bound allows 32 runs of the sub; the 33rd is refused with the error line.
    EXPECT_EQ(game->getGameScripting()->getGlobalIntVariableValue("depth"), 32);
    EXPECT_EQ(game->getGameScripting()->getGlobalIntVariableValue("returned"), 32);
    EXPECT_TRUE(logged("E: GameScripting::runToCompletion - Script runs nested too deep, other:loop not run."));
    // Exactly one line: the refusal is reported where it happens and not again by the levels above
    // as they finish.
    const auto &lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string &line) { return line.find("nested too deep") != std::string::npos; }),
              1);
    finish();
    // Back at the top the bound is the whole depth again.
    start("runScriptProcessImmediately other:loop");
    step();
    // The global still holds 32 from the first round and a full 32 are added. If a level were not
    // released on the way back, the second round would stop earlier.
    EXPECT_EQ(game->getGameScripting()->getGlobalIntVariableValue("depth"), 64);
    finish();
}

TEST_F(MiscCommands, RefusedIdsAndNumberedPlaces)
{
    // The 5 is set so that the 0 read below can only come from a later command. That 0 is also the
    // id stopScriptProcessById receives and refuses.
    start("_reservedMiscScripting142\nsetValue 5\nstartScriptProcess name(a)\nstopScriptProcessById");
    step();
    EXPECT_TRUE(logged("E: MiscScripting::process - Unknown command."));
    // A script that is not loaded starts no process: value 0.
    EXPECT_EQ(value(), 0);
    EXPECT_TRUE(logged("startScriptProcess called while in menus"));
    EXPECT_TRUE(logged("stopScriptProcessById value out of range"));
    // The refused start must not leave an entry among the game's processes.
    EXPECT_EQ(game->getCustomScriptProcessAmount(), 0);
    finish();
}

TEST_F(MiscCommands, SingleCommandSplit)
{
    struct Case
    {
        const char *text;
        const char *word;
        const char *parameter;
    };
    // Leading blanks and tabs are skipped, as are the blanks between word and parameter. Blanks
    // after the parameter are kept, so "10 " retains its last one. Text without a word gives two
    // empty strings.
    const Case cases[] = {
        {"   addHealth   10 ", "addHealth", "10 "},
        {"\tgetPlayer", "getPlayer", ""},
        {"message  a b", "message", "a b"},
        {"   ", "", ""},
        {"", "", ""},
    };
    for (const Case &c : cases)
    {
        std::string word, parameter;
        game::DevScripting::splitSingleCommand(c.text, word, parameter);
        // The quotes make leading and trailing blanks visible in a failure message.
        EXPECT_EQ(word, c.word) << '"' << c.text << '"';
        EXPECT_EQ(parameter, c.parameter) << '"' << c.text << '"';
    }
    start("setValue 3\ndevRunSingleCommand   setPlayerToValue\ngetPlayer\ndevRunSingleCommand    ");
    finish();
    // The compiler drops the trailing blanks: the text is missing.
    EXPECT_TRUE(logged("E: DevScripting::process - devRunSingleCommand parameter"));
}

TEST_F(MiscCommands, SingleCommandsNestEachInAProcessOfItsOwn)
{
    // The inner command runs in its own single-command process and hands its
    // value back through the outer one.
    start("setValue 4\ndevRunSingleCommand devRunSingleCommand devRunSingleCommand addValue 3");
    step();
    // The 4 in the register has to reach the innermost addValue 3 through three levels, and the 7
    // has to come back the same way.
    EXPECT_EQ(value(), 7);
    EXPECT_FALSE(logged("devRunSingleCommand failed"));
    finish();
}

TEST_F(MiscCommands, DeveloperAndSyncReports)
{
    // valueToUnifiedHandle moves the number into the handle register. 50331649 is 0x03000001 and
    // 16777217 is 0x01000001, so with the 0 before them the move command sees three kinds of
    // handle.
    start("devSideSwap 4\ndevAssert\ndevUnit\nerror oops\nsetValue 0\nvalueToUnifiedHandle\n"
          "editSendMoveUnifiedHandleObjectToPosition\nsetValue 50331649\nvalueToUnifiedHandle\n"
          "editSendMoveUnifiedHandleObjectToPosition\nsetValue 16777217\nvalueToUnifiedHandle\n"
          "editSendMoveUnifiedHandleObjectToPosition\neditSendDeleteUnifiedHandleObject");
    finish();
    EXPECT_TRUE(logged("W: DevScripting::process - devSideSwap parameter bad."));
    EXPECT_TRUE(logged("W: DevScripting::process - devAssert."));
    EXPECT_TRUE(logged("W: DevScripting::process - devUnit for null unit."));
    EXPECT_TRUE(logged("E: oops"));
    // Handle 0 and a handle of kind 0x03 are refused; a valid unit handle
    // whose unit does not exist is passed over without a word.
    EXPECT_EQ(log.count("E: SyncScripting::process - editSendMoveUnifiedHandleObjectToPosition, unified handle not "
                        "valid."),
              2);
}

TEST_F(MiscCommands, GlobalsListedFromTheEnd)
{
    start("setValue 4\nsetVariable g2\nlistGlobalVariables", "global int,g1\nglobal int,g2\n");
    finish();
    std::vector<std::string> listed, expected;
    // Other globals may be listed too; just the two declared here are kept, and only with their
    // expected values.
    for (const std::string &line : log.lines())
        if (line == "I: g1 (0)" || line == "I: g2 (4)")
            listed.push_back(line);
    // The order comes from the list itself, popped from its end, so the test does not assume which
    // of the two globals comes first.
    LinkedList *names = Script::getGlobalVariableList(false);
    while (!names->isEmpty())
    {
        const std::string name = static_cast<const char *>(names->popLast());
        if (name == "g1" || name == "g2")
            expected.push_back(name == "g1" ? "I: g1 (0)" : "I: g2 (4)");
    }
    // The list returned by getGlobalVariableList is released here by the caller.
    delete names;
    EXPECT_EQ(listed, expected);
}

TEST_F(MiscCommands, WorldCommands)
{
    struct Case
    {
        const char *text;
        float factor;
    };
    // The factor is kept between 0.1 and 10: 50 becomes 10 and 0 becomes 0.1. Text that is not a
    // number ends at the lower limit as well.
    const Case factors[] = {{"0", 0.1f}, {"50", 10.0f}, {"x", 0.1f}, {"2.5", 2.5f}, {"10", 10.0f}};
    for (const Case &c : factors)
        EXPECT_FLOAT_EQ(game::misc::MiscTimeFactor(c.text), c.factor) << c.text;

    // The attach command stands twice because the refusal must be reported each time, as the count
    // of 2 below checks. No fold has been placed, so both fold commands must refuse too.
    start("attachAddedParticleSpawnerToUnifiedHandleObject\nattachAddedParticleSpawnerToUnifiedHandleObject\n"
          "getWorldFoldNumberAtPosition\nsetValue 0\nmoveWorldFoldToPosition\ndisableVarn");
    finish();
    EXPECT_EQ(log.count("E: MiscScripting::process - attachAddedParticleSpawnerToUnifiedHandleObject, must first "
                        "add a particle spawner."),
              2);
    EXPECT_TRUE(logged("W: MiscScripting::process - getWorldFoldNumberAtPosition, no fold exists at given position."));
    EXPECT_TRUE(logged("W: MiscScripting::process - moveWorldFoldToPosition, invalid world fold number."));
    EXPECT_FALSE(game->getVarnController()->isEnabled());
}

TEST_F(MiscCommands, VarnCommandsReachTheGamesArm)
{
    // Disabled first, so that finding it enabled is the work of enableVarn. The 5 serves the same
    // purpose for varnHasObject, whose answer must be 0.
    start("disableVarn\nenableVarn\nsetPosition 3,4\nsetVarnToPosition\nsetValue 5\nvarnHasObject");
    step();
    physics::VarnController *varn = game->getVarnController();
    EXPECT_TRUE(varn->isEnabled());
    // Compared with the position register and not with 3 and 4, so the test does not depend on how
    // setPosition turns its numbers into world coordinates.
    EXPECT_FLOAT_EQ(varn->getTargetPosition().x, gsd().position.x);
    EXPECT_FLOAT_EQ(varn->getTargetPosition().z, gsd().position.z);
    EXPECT_EQ(value(), 0);
    finish();
}

// The refusal line is our own text.
TEST(ChatReception, MarkersControlCodesAndRefusals)
{
    // This test needs no Game; the function turns text into text, and just the log has to be
    // captured.
    LogCapture log;
    using game::chat::scriptForReceived;
    // Two marker pairs: one script of two received lines.
    const std::string two = scriptForReceived("x{KXC_S}message hi{KXC_E}y{KXC_S}message there{KXC_E}\n", 100);
    // The text between each marker pair becomes one line of sub main, while the x and y outside
    // the markers are dropped. The number passed in ends up in the script's name.
    EXPECT_NE(two.find("script chat_recv_100\nsub main\nexternInclude chat_timer:recvwait\nmessage hi\nmessage "
                       "there\nloop\n"),
              std::string::npos);
    // Script 100 looks for script 101 and starts it, so successive received scripts form a chain.
    EXPECT_NE(two.find("isScriptLoaded chat_recv_101\n"), std::string::npos);
    EXPECT_NE(two.find("startScriptProcess chat_recv_101\nendSub\nendScript\n"), std::string::npos);
    // rfind with position 0 can only match at the start, so this checks that the header comes
    // first.
    EXPECT_EQ(two.rfind("#!krs -nopp\n", 0), 0u);

    struct Case
    {
        const char *text;
        bool written;
    };
    // The received text becomes script code, so one plain message command per marker pair is
    // accepted. A semicolon, a quote, a line break or another command would alter what the script
    // does, and the result is then an empty string.
    const Case cases[] = {
        {"{KXC_S}message hi", false},                      // no end marker
        {"{KXC_S}message \x1b[31mred{KXC_E}", true},        // colour code blanked
        {"{KXC_S}message a;setValue 1{KXC_E}", false},      // a second statement
        {"{KXC_S}message \"q\"{KXC_E}", false},             // quotes
        {"{KXC_S}setValue 1{KXC_E}", false},                // not a message
        {"{KXC_S}message a\nsetValue 1{KXC_E}", false},     // a second line
        {"{KXC_S}message {KXC_E}", false},                  // nothing to say
    };
    for (const Case &c : cases)
        EXPECT_EQ(!scriptForReceived(c.text, 100).empty(), c.written) << c.text;
    // The colour code is five characters, the escape and "[31m". Each becomes a blank, which with
    // the one after "message" makes six.
    EXPECT_NE(scriptForReceived("{KXC_S}message \x1b[31mred{KXC_E}", 100).find("message      red\n"),
              std::string::npos);
    EXPECT_TRUE(log.contains("W: ChatClient::onReceive - refused a received command that is not a plain message."));
}

TEST_F(MiscCommands, ChatScriptsAreNumberedAndLoaded)
{
    // Made in the working directory for this test and removed at the end.
    std::filesystem::create_directories("Net");
    game::ChatClient::cleanInstance(); // not one an earlier test connected
    game::ChatClient *client = game::ChatClient::getInstance(game.get());
    // The start of the numbering is not assumed; the checks below count from whatever it is.
    const int first = client->getCounter();
    EXPECT_TRUE(client->onReceive("{KXC_S}message one{KXC_E}\n"));
    EXPECT_FALSE(client->onReceive("{KXC_S}setValue 1{KXC_E}\n"));
    EXPECT_TRUE(client->onReceive("{KXC_S}message two{KXC_E}\n"));
    // The refused text uses up no number, so the two accepted scripts are numbered without a gap,
    // as the chain between them requires.
    EXPECT_EQ(client->getCounter(), first + 2);
    EXPECT_NE(ScriptManager::getInstance()->getScript("chat_recv_" + std::to_string(first)), nullptr);
    EXPECT_NE(ScriptManager::getInstance()->getScript("chat_recv_" + std::to_string(first + 1)), nullptr);
    // Not connected: a receive returns at once and nothing is sent; then
    // the connect starts the proxy (none is in the test folder).
    start("chatReceive\nchatSendMessage hi\nchatConnect");
    finish();
    // The client counts as connected after chatConnect even though no proxy was there to start.
    EXPECT_TRUE(client->isConnected());
    // The client was created with a pointer to this test's game, so it has to go before TearDown
    // destroys the game.
    game::ChatClient::cleanInstance();
    std::filesystem::remove_all("Net");
}

TEST_F(MiscCommands, AISwitches)
{
    using game::UnitLevelAI;
    // The switches are static, so they are reset here and again at the end of the test.
    UnitLevelAI::resetAllPlayers();
    // Player 0's script: every other side is hostile to it.
    start("disableAllAI\ndisableHostileAI\nenableAIForPlayer 2\ndisableAIForPlayer 7");
    finish();
    EXPECT_FALSE(UnitLevelAI::isAllEnabled());
    // Hostile sides 1, 2 and 3 are switched off, then 2 is switched on again. Player 0 stays on
    // although disableAllAI ran, because the overall switch is kept apart from those of the
    // players.
    const bool expected[4] = {true, false, true, false};
    for (int owner = 0; owner < 4; owner++)
        EXPECT_EQ(UnitLevelAI::isEnabledForPlayer(owner), expected[owner]) << owner;
    EXPECT_TRUE(logged("disableAIForPlayer parameter out of range (player side number expected)."));
    start("enableAllAI\nenableHostileAI\ndisableAIForPlayer 0");
    finish();
    EXPECT_TRUE(UnitLevelAI::isAllEnabled());
    // enableHostileAI has brought back 1 and 3, so the player switched off last is the only one
    // left off.
    for (int owner = 0; owner < 4; owner++)
        EXPECT_EQ(UnitLevelAI::isEnabledForPlayer(owner), owner != 0) << owner;
    UnitLevelAI::resetAllPlayers();
}

TEST_F(MiscCommands, ParticleSpawnersAndSingleShots)
{
    // An empty part list, so the types in play are the two parsed from memory below.
    testFiles().files["Data/Parts/partlist.txt"] = "";
    game::createPartTypes();
    // The bullet stands before the weapon that names it as its bullettype.
    const std::string parts = "part : Bull\n{\ntype = Bull\nid = B_Spark\nvelocity = 0.5\n}\n"
                              "part : Weap\n{\ntype = Weap\nid = W_Spark\nbullettype = B_Spark\nrange = 10\n}\n";
    game::PartTypeParser parser;
    parser.loadPartTypesFromMemory("Data/Parts/spark.krp", parts.data(), parts.size());
    // The spawners are created before the manager is fetched, and the reference is used until
    // deleteParticleSpawners near the end.
    game->createParticleSpawners();
    particle::ParticleSpawnerManager &spawners = *game->getParticleSpawnerManager();
    start("addParticleSpawner W_Spark\nsetString steam\naddParticleSpawner W_Spark\naddParticleSpawner W_Spark\n"
          "disableParticleSpawnerByName steam\nenableParticleSpawnerByName fog\naddParticleSpawner B_Spark\n"
          "setValue 90\nspawnProjectile W_Spark\nattachAddedParticleSpawnerToUnifiedHandleObject\n"
          "attachAddedParticleSpawnerToUnifiedHandleObject");
    finish();
    // Three of the four requests succeed: one before a name is set and two called steam. A
    // duplicate name brings a warning but still a spawner, whereas B_Spark is refused because it
    // is not a weapon.
    ASSERT_EQ(spawners.getSpawnerCount(), 3);
    // The low part of the handle counts from 0, so 0x28000001 is the second spawner made and the
    // first called steam.
    EXPECT_EQ(spawners.findSpawnerByName("steam"), spawners.getSpawnerByHandle(0x28000001)); // the first of the name
    EXPECT_FALSE(spawners.getSpawnerByHandle(0x28000001)->isEnabled());
    EXPECT_TRUE(logged("W: MiscScripting::process - addParticleSpawner, created particle spawner with duplicate name."));
    EXPECT_TRUE(logged("E: MiscScripting::process - enableParticleSpawnerByName, no particle spawner with given name "
                       "found."));
    EXPECT_TRUE(logged("E: MiscScripting::process - addParticleSpawner, attempt to use non-weapon part type."));
    // Heading 90 fires towards negative x.
    ASSERT_EQ(game->getProjectileList()->getProjectiles().size(), 1u);
    const game::Projectile &shot = *game->getProjectileList()->getProjectiles()[0];
    EXPECT_LT(shot.getEndPoint().x, shot.getStartPoint().x);
    // The register holds no object: the attach fails, then there is nothing to attach.
    EXPECT_TRUE(logged("E: MiscScripting::process - attachAddedParticleSpawnerToUnifiedHandleObject, invalid unified "
                       "handle or handle points to a particle spawner."));
    EXPECT_TRUE(logged("E: MiscScripting::process - attachAddedParticleSpawnerToUnifiedHandleObject, must first add a "
                       "particle spawner."));
    // The spawners were made from a weapon type, so they go before the part types do.
    game->deleteParticleSpawners();
    game::deletePartTypes();
}

TEST_F(MiscCommands, MapBlockingProjectilesAndPartTypeOriginals)
{
    // A 64 x 64 unit map: 256 x 256 obstacle cells and obstacle height
    // cells, four to a unit.
    std::vector<uint16_t> heights(64 * 64, 0), floors(256 * 256, 0);
    game::GameMap *map = game->getGameMap();
    map->setData(heights.data(), floors.data(), 64, 64, 64, 64, 10, "scene.bin");
    // Draws the four walls of a closed square from cell 100 to 110. The cells 101 to 109 inside
    // stay free, and 105 is the middle.
    for (int i = 100; i <= 110; ++i)
    {
        map->setObstacleValueAt(i, 100, 50);
        map->setObstacleValueAt(i, 110, 50);
        map->setObstacleValueAt(100, i, 50);
        map->setObstacleValueAt(110, i, 50);
    }
    // Raises a block of three by three cells above the flat ground, with cell (41, 41) at its
    // centre.
    for (int r = 40; r <= 42; ++r)
        for (int c = 40; c <= 42; ++c)
            map->setObstacleHeightAt(c, r, 40);
    // From inside the room everything outside it is out of reach; the raised
    // floor touches lower ground all round.
    const auto blockFrom = [&](const char *command, const Vector3 &position)
    {
        // start() only creates the process, so the position can still be set before finish() runs
        // the command.
        start(command);
        gsd().position = position;
        finish();
    };
    blockFrom("makeUnreachableAreaFromPositionBlocked",
              Vector3(map->obstacleToScaledX(105), 0, map->obstacleToScaledY(105)));
    // The middle of obstacle height cell (41, 41): four of them to a height map cell.
    const float middle = (41.5f / 4) * map->getScaleX() - map->getScaledSizeX() / 2;
    // Confirms the arithmetic above with the map's own conversion before the command relies on it.
    ASSERT_EQ(map->scaledToObstacleHeightX(middle), 41);
    blockFrom("makeHeightAreaBlocked", Vector3(middle, 0, middle));
    // The start cell inside the walls must stay free, while a cell far outside them gets blocked.
    EXPECT_EQ(map->getObstacleValueAt(105, 105), 0);
    EXPECT_NE(map->getObstacleValueAt(200, 200), 0);
    EXPECT_NE(map->getObstacleValueAt(41, 41), 0);

    // Every projectile goes, the list stays.
    game->getProjectileList()->addProjectile(new game::Projectile(nullptr, nullptr));
    game->getProjectileList()->addProjectile(new game::Projectile(nullptr, nullptr));
    start("deleteAllProjectiles");
    finish();
    EXPECT_TRUE(game->getProjectileList()->getProjectiles().empty());

    testFiles().files["Data/Parts/partlist.txt"] = "";
    game::createPartTypes();
    const std::string parts = "part : Weap\n{\nid = W_Orig\nprice = 10\n}\n";
    game::PartTypeParser parser;
    parser.loadPartTypesFromMemory("Data/Parts/orig.krp", parts.data(), parts.size());
    game::PartType *weapon = game::getPartTypeById(game::partTypeIdFromString("W_Orig"));
    ASSERT_NE(weapon, nullptr);
    // Changes the price of the loaded type from 10 to 99; the restore command has to bring back
    // the parsed value.
    weapon->setData("price", "99");
    start("restorePartTypeOriginals");
    finish();
    EXPECT_EQ(weapon->getPrice(), 10);
    game::deletePartTypes();
    // None of the commands in this test may have been reported to the hook as a missing call.
    EXPECT_TRUE(hook.calls.empty());
}
