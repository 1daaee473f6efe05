// The tracking commands over a Game with its object tracker.
#include "tests/support/ScriptLines.h"
#include "../core/TestFiles.h"
#include "tests/support/ScriptTestSupport.h"

#include "game/Game.h"
#include "physics/ObjectTracker.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Runs tracking commands as short scripts against a real Game and checks the value and handle
// registers they leave and the lines they log. SetUp loads a script named watcher, which the test
// turns into a tracker type and then creates trackers from. The type has to be registered before
// createTracker can find it by name. The log is never cleared within the test, so each expected
// line adds to those before it.
class TrackingCommands : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        game = std::make_unique<game::Game>();
        // The subs give the type its behaviour: get_tick_interval leaves 1000 in the value
        // register, create_variables declares the variable heat that the test later sets and
        // reads, and attached adds 1 to the global of the same name.
        const std::string tracker = "script watcher\nglobal int,attached\n"
                                    "sub get_tick_interval\nsetValue 1000\nendSub\n"
                                    "sub create_variables\naddScriptableTrackerTypeVariable heat\nendSub\n"
                                    "sub attached\nsetValue 1\naddValueToVariable attached\nendSub\n"
                                    "endScript\n";
        ScriptManager::getInstance()->loadScripts("watcher.krs", tracker.c_str(), int(tracker.size()), true);
    }
    // The game is cleaned up and destroyed before the script manager and the globals are cleared,
    // the reverse of the order in SetUp.
    void TearDown() override
    {
        game->cleanup();
        game.reset();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
    }
    // Runs the statements to their end; the value and handle registers left.
    std::pair<int, game::UnifiedHandle> run(const std::string &body)
    {
        const ScriptRun ran = runScriptLines(*game, body);
        return {ran.value, ran.handle};
    }
    LogCapture log;
    std::unique_ptr<game::Game> game;
};
} // namespace

TEST_F(TrackingCommands, TypesTrackersAndTheirReports)
{
    const auto [type, none] = run("createScriptableTrackerType watcher");
    // A created type leaves an id of at least 1 in the value register.
    EXPECT_GE(type, 1);
    (void)none;
    // The message must be absent after the first creation; otherwise finding it after the second
    // would prove nothing, as the log is kept.
    EXPECT_TRUE(log.contains("E: TrackingScripting::process - createScriptableTrackerType, another tracker type "
                             "already exists with given name.") == false);
    run("createScriptableTrackerType watcher");
    EXPECT_TRUE(log.contains("E: TrackingScripting::process - createScriptableTrackerType, another tracker type "
                             "already exists with given name."));

    // An unknown type leaves the handle register at 0.
    EXPECT_EQ(run("createTracker nowhere").second, 0);
    EXPECT_TRUE(log.contains("E: TrackingScripting::process - createTracker, no tracker type of given name."));

    // A tracker made, its variable set and read back, then deleted.
    const auto [value, handle] =
        run("createTracker watcher\nsetValue 7\nsetScriptableTrackerVariable heat\nsetValue 0\n"
            "getScriptableTrackerVariable heat\ndoesTrackerExist");
    // The value register goes 7, 0, back to 7 from heat, and is then overwritten with 1 by
    // doesTrackerExist. The 1 therefore speaks only for the tracker's existence.
    EXPECT_NE(handle, 0);
    EXPECT_EQ(value, 1);
    // The same steps without the closing query, so the value read from heat stays in the register.
    // It was set to 0 in between, so the 7 must come from the tracker.
    EXPECT_EQ(run("createTracker watcher\nsetValue 7\nsetScriptableTrackerVariable heat\nsetValue 0\n"
                  "getScriptableTrackerVariable heat")
                  .first,
              7);
    // Detaching what is not attached only warns.
    run("createTracker watcher\ndetachTracker");
    EXPECT_TRUE(log.contains("W: TrackingScripting::process - detachTracker, tracker is not attached to any "
                             "trackable."));
    // Outside a tracker's sub there is no current tracker.
    EXPECT_EQ(run("createTracker watcher\nrestoreTracker").second, 0);
    // "Bu" has two characters and is refused as a part type id; the report carries the
    // UnitScripting prefix although the command concerns trackers.
    run("setTrackerProjectileBullet Bu");
    EXPECT_TRUE(log.contains("E: UnitScripting::process - setTrackerProjectileBullet, invalid part type id."));
    run("createTracker watcher\ndeleteTracker\ndoesTrackerExist");
    // The same query answered 1 for a tracker that was not deleted, so the 0 here is the effect of
    // deleteTracker.
    EXPECT_EQ(run("createTracker watcher\ndeleteTracker\ndoesTrackerExist").first, 0);
}
