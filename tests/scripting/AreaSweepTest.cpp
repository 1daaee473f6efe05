// Every command of the mission, map, position, item, hit-chain, misc,
// developer and sync areas once, from one script, over a Game in combat
// with a small map and two sides' units: no command goes unanswered, and a
// callee that is not built yet is named once for the command that met it.
#include "../core/TestFiles.h"
#include "../core/TestHelpers.h"
#include "tests/support/ScriptTestSupport.h"

#include "game/Game.h"
#include "game/GameTickSteps.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/ChatClient.h"
#include "scripting/GameCommandTable.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "terrain/GameMap.h"
#include "units/Unit.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace game;

namespace
{

// Records each callee reported as missing in the form "call <- argument". The sweep later cuts the
// command's name out of the part after the arrow, so the two must keep the same separator.
struct MissingCalls : IGameTestHook
{
    void onTickStep(GameTickStep) override {}
    void onMissingCall(std::string_view call, std::string_view argument) override
    {
        calls.push_back(std::string(call) + " <- " + std::string(argument));
    }
    std::vector<std::string> calls;
};

// The ids a sweep leaves out: they end or restart the program, crash it on
// purpose or open a network connection; and 725, which its area refuses.
const std::set<int> leftOut = {716, 717, 718, 725, 735, 739, 740, 1434};

// Texts for the commands that parse theirs; the rest take "x".
const std::map<std::string, std::string> texts = {
    {"setSpawn", "1,1"},
    {"message", "hello"},
    {"hintMessage", "hello"},
    {"centerMessage", "hello"},
    {"characterMessage", "hello"},
    {"setGlobalTimeFactor", "50"},
    {"setMissionId", "sweep"},
    {"setMissionFile", "Data/Missions/none.txt"},
    {"setLoadMissionFile", "Data/Missions/none.txt"},
    {"setPosition", "s,1,1"},
    {"setProfile", "Default"},
    {"startScriptProcess", "nothing()"},
    {"saveGame", "sweep"},
    {"loadGame", "nothing"},
    {"bind", "x"},
    {"openCombatSubWindow", "nothing"},
    {"closeCombatSubWindow", "nothing"},
};

// Builds the world that the sweep's commands act on: a running game in combat, a flat map and one
// unit for each of two owners. TearDown also undoes what the commands changed outside the game,
// since that would carry over into later tests.
class AreaSweep : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        // The definitions file must be in place before the Game is constructed on the lines below.
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        soldier.setData("name", "Soldier");
        // The type takes its id from the name table; TearDown puts it back to 0 once the game is
        // gone.
        soldier.setUnitTypeId(UnitType::nameToUnitTypeId("Soldier"));
        game = std::make_unique<Game>();
        // The hook is set before combat and the map, so missing calls met during the rest of the
        // setup are recorded too and count in the check for repeats.
        game->setTestHook(&hook);
        game->setInCombat(true);
        // The floor buffer is finer than the height buffer: 256 by 256 entries over 64 by 64, so
        // four along each side, or sixteen to one height entry.
        heights.assign(64 * 64, 0);
        floors.assign(256 * 256, 0);
        game->getGameMap()->setData(heights.data(), floors.data(), 64, 64, 64, 64, 10, "scene.bin");
        add(0, Vector3(0, 0, 0));
        add(1, Vector3(10, 0, 5));
    }
    void TearDown() override
    {
        // Unhooked before the cleanup, so nothing met while the game is taken down is recorded.
        game->setTestHook(nullptr);
        game->cleanup();
        game.reset();
        // What the sweep switched for the whole process: the chat client it
        // connected, the AI it turned off.
        ChatClient::cleanInstance();
        UnitLevelAI::resetAllPlayers();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        soldier.setUnitTypeId(0);
    }
    void add(int owner, const Vector3 &at)
    {
        // The unit is handed to the game's unit list and is not deleted here. It points at the
        // fixture's own soldier type, which therefore has to outlive the game.
        Unit *unit = new ArmorUnit(owner);
        unit->setUnitType(&soldier);
        unit->setPosition(at);
        unit->setMaxHP(100);
        unit->setHP(100);
        unit->setActive(true);
        game->getUnitList()->addUnit(unit);
    }

    LoggedWorkingDir dir;
    LogCapture log;
    ArmorUnitType soldier;
    std::vector<uint16_t> heights, floors;
    MissingCalls hook;
    // Declared last and so destroyed first, before the hook, the map buffers and the unit type
    // that the game was given pointers to. Keep it below them.
    std::unique_ptr<Game> game;
};

} // namespace

TEST_F(AreaSweep, EveryCommandOfTheEightAreasRunsOnce)
{
    const GameCommandArea areas[] = {GameCommandArea::Mission, GameCommandArea::Map,  GameCommandArea::Position,
                                     GameCommandArea::Item,    GameCommandArea::HitChain, GameCommandArea::Misc,
                                     GameCommandArea::Dev,     GameCommandArea::Sync};
    std::string body;
    std::vector<std::string> names;
    // The script is built from the command table itself, so a command added to one of these areas
    // joins the sweep without a change here. If it crashes, ends the program or needs a text of a
    // special form, it has to be entered in one of the tables above.
    for (const GameCommandRange &range : gameCommandRanges)
    {
        bool wanted = false;
        for (GameCommandArea area : areas)
            wanted |= range.area == area;
        if (!wanted)
            continue;
        // The last id belongs to the range, hence the <=.
        for (int id = range.first; id <= range.last; ++id)
        {
            const std::string name = GameScripting::getCommandName(id);
            // An id without a name is a gap in the numbering. The rfind from position 0 tests for
            // a prefix, so every name starting with "_reserved" is skipped; the one with two
            // underscores needs its own comparison.
            if (leftOut.count(id) || name.empty() || name.rfind("_reserved", 0) == 0 ||
                name == "__reserved_no_command")
                continue;
            // The declared type decides the argument: an int command gets " 1", a float command "
            // 1.0", a string command its text from the table or "x". A command of any other type
            // stands alone on its line.
            const int type = GameScripting::getCommandType(id);
            std::string line = name;
            if (type == ScriptDataType::Int)
                line += " 1";
            else if (type == ScriptDataType::Float)
                line += " 1.0";
            else if (type == ScriptDataType::String)
                line += " " + (texts.count(name) ? texts.at(name) : std::string("x"));
            // Each command starts from player 0 and a fresh position.
            body += line + "\nsetPlayer 0\n";
            names.push_back(name);
        }
    }
    // Guards against a sweep that tests nothing: with an empty or nearly empty script, most checks
    // below would pass without having looked at a command.
    ASSERT_GT(names.size(), 300u);
    // All commands share one sub and one process, so whatever a command changes in the game is
    // still there for those after it; only the player is set again each time.
    const std::string text = "script sweep\nsub main\n" + body + "endSub\nendScript\n";
    ScriptManager::getInstance()->loadScripts("sweep.krs", text.c_str(), int(text.size()), true);
    ScriptProcess *process = game->getGameScripting()->startNonUnitScript("sweep", "main");
    ASSERT_NE(process, nullptr);
    // Waits and pauses are counted away: the sweep runs to its end.
    for (int pass = 0; pass < 5000 && !process->isFinished(); ++pass)
    {
        process->getScript()->run(process, true);
        // The counter is cleared after each run, because a command such as a wait sets it during
        // the run and the next pass would otherwise be held up by it.
        static_cast<GameScriptData *>(process->getData())->waitCounter = 0;
    }
    EXPECT_TRUE(process->isFinished());
    // The process was started here and is released here, after its finished state has been read.
    GameScripting::deleteProcess(process);

    // Counts identical log lines, so a place that speaks twice with the same text shows up as 2.
    std::map<std::string, int> places;
    for (const std::string &line : log.lines())
    {
        EXPECT_EQ(line.find("Unknown command"), std::string::npos) << line;
        if (line.find("is not built yet") != std::string::npos)
            ++places[line];
    }
    // A numbered place speaks once for the command that met it.
    for (const auto &[line, count] : places)
        EXPECT_EQ(count, 1) << line;
    // A set drops repeats. If it is smaller than the recorded list, some pair of callee and
    // command was reported more than once.
    std::set<std::string> reported(hook.calls.begin(), hook.calls.end());
    EXPECT_EQ(reported.size(), hook.calls.size());
    // Commands whose callees are built: none of them is a place any more.
    const char *built[] = {"renderMapToFile",
                           "setAlphaTestPassEnabled",
                           "pause",
                           "makeLightning",
                           "unpause",
                           "playLipsync",
                           "printValueToConsole",
                           "printStringValueToConsole",
                           "preloadTexture",
                           "preloadTemporaryTexture",
                           "cleanTemporaryTextureCache",
                           "saveGridOcclusionCulling",
                           "loadGridOcclusionCulling",
                           "applyGridOcclusionCulling",
                           "previewGridOcclusionCullingByValue",
                           "enableMaterialScrollByName",
                           "disableMaterialScrollByName",
                           "preloadAnimation",
                           "makeHeightAreaBlocked",
                           "makeUnreachableAreaFromPositionBlocked",
                           "restorePartTypeOriginals",
                           "hideSkyModel",
                           "showSkyModel",
                           "setReflectionEnabled",
                           "deleteAllProjectiles",
                           "resetRenderer",
                           "setElaborateHintStyle",
                           "elaborateHint",
                           "getControllerSceneSelectionUnit",
                           "getControllerSceneSelectionUnifiedHandle",
                           "getUnifiedHandleObjectByUniqueEditorObjectHandleString",
                           "getUnifiedHandleObjectByUniqueEditorObjectHandleHex"};
    std::set<std::string> placeCommands;
    // The separator is four characters long, so "x <- pause" gives "pause". Only the command names
    // are kept, whichever callee was missing.
    for (const std::string &call : hook.calls)
        placeCommands.insert(call.substr(call.find(" <- ") + 4));
    for (const char *command : built)
        EXPECT_EQ(placeCommands.count(command), 0u) << command;
    // The command is carried out and turned down for want of something to render with. That is a
    // warning of its own and not a missing callee, which is why the command can also stand in the
    // list above.
    EXPECT_TRUE(log.contains("W: MapScripting::process - renderMapToFile, no map or engine to render with."));
}
