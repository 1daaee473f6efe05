// The developer dumps and reloads over a game without interface or combat:
// each prints what it has, or says why it has nothing, and none is left
// unanswered.
#include "tests/support/ScriptLines.h"
#include "../core/TestFiles.h"
#include "../core/TestHelpers.h"
#include "tests/support/ScriptTestSupport.h"

#include "game/Game.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScripting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Runs developer commands as short scripts over a Game in which no mission was started, and checks
// the captured log for the expected line beginnings. Each test gets a fresh game from the fixture;
// a table row goes through run, and lineStarting then searches the log by prefix. The script
// manager and the global script variables are static state that outlives a test, so they are
// cleared both before the game is made and after it is gone.
class DevCommands : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        game = std::make_unique<game::Game>();
        log.clear();
    }
    void TearDown() override
    {
        // cleanup needs the Game object, so it comes before the reset. The script manager goes
        // only after the game.
        game->cleanup();
        game.reset();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
    }
    void run(const std::string &body) { runScriptLines(*game, body); }
    // The index of the first line starting with the text, or -1.
    int lineStarting(const std::string &text)
    {
        // rfind with position 0 can match only at a line's start, so an expected text may stop
        // before a part that varies, as "Size: " does.
        const std::vector<std::string> &lines = log.lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(text, 0) == 0)
                return int(i);
        return -1;
    }

    // Members are destroyed in reverse order, so the working directory outlasts the log and the
    // game.
    LoggedWorkingDir dir;
    LogCapture log;
    std::unique_ptr<game::Game> game;
};

} // namespace

TEST_F(DevCommands, DumpsAndReloadsAnswerEachTime)
{
    struct Case
    {
        // A script body, so it may hold several lines: setValue 7 before scriptDump fixes the last
        // value that the dump prints.
        const char *command;
        std::vector<std::string> lines; // in this order
    };
    const Case cases[] = {
        {"dumpPhysicsInfo", {"I: Unit physics info follows:\r\n0 acted units with physics object\r\n"}},
        {"dumpScriptInfo",
         {"I: ScriptManager status info:\r\nList of scripts loaded:\r\nt\r\n", "I: Custom script processes amount:",
          "I: 0"}},
        {"reloadChangedScriptFiles", {"I: reloadChangedScriptFiles - No scripts were reloaded."}},
        {"reloadParticleEffects",
         {"W: GameScripting::process - reloadParticleEffects called while in menus or no visual effect manager "
          "loaded (call ignored)."}},
        {"dumpEffectsInfo", {"W: DevScripting::process - dumpEffectsInfo cannot get info for null scene."}},
        {"dumpStatusInfo", {"W: DevScripting::process - dumpStatusInfo cannot get info for null scene."}},
        // The listing around the command (marked by "@"), or the whole script.
        {"setValue 7\nscriptDump",
         {"D: Script dump command encountered, output follows...",
          "D: \r\nScript: t\r\nProcess last value: 7\r\nProcess secondary value: 0\r\n"}},
        {"fullScriptDump",
         {"D: Full script dump command encountered, output follows...", "D: \r\nScript: t\r\nSize: "}},
        // No dev unit: nothing to dump.
        {"devUnitScriptDump", {}},
        {"devUnitFullScriptDump", {}},
    };
    for (const Case &c : cases)
    {
        // Without this, lineStarting could find a line left by the previous case.
        log.clear();
        run(c.command);
        // Starting at -1 lets a match at index 0 pass, while a text that was not found, also -1,
        // fails the same check. With matches at 0 and 1 the tests are 0 > -1 and 1 > 0.
        int previous = -1;
        for (const std::string &line : c.lines)
        {
            const int at = lineStarting(line);
            EXPECT_GT(at, previous) << c.command << ": " << line;
            previous = at;
        }
        for (const std::string &line : log.lines())
            EXPECT_EQ(line.find("not built yet"), std::string::npos) << c.command << ": " << line;
        if (c.lines.empty())
        {
            // An empty list rules out only lines that begin with this text; other lines may
            // appear.
            EXPECT_EQ(lineStarting("D: Dev unit"), -1) << c.command;
        }
    }
}
