// The alien spawner over a running Game: only points 20 to 40 units away,
// disabled scripts skipped, the spawn rate and the next-spawn delay, the
// 32 script slots with "_none_" first, and the reset.
#include "../core/TestFiles.h"
#include "tests/support/ScriptTestSupport.h"

#include "game/Game.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "scripting/GameScripting.h"
#include "units/AlienSpawner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace game;

namespace
{
// Each spawn leaves a trace in one global: aliens adds 1 and bugs adds 10, so the sum shows which
// script ran and how often. The script bugs declares no sum of its own and relies on the one in
// aliens.
const char *const SPAWN_SCRIPTS = "script aliens\nglobal int,sum\nsub spawn\nsetValue 1\naddValueToVariable sum\n"
                                  "endSub\nendScript\n"
                                  "script bugs\nsub spawn\nsetValue 10\naddValueToVariable sum\nendSub\nendScript\n";

class AlienSpawning : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Globals outlive the manager, so both are cleared; a sum left by an earlier test would
        // upset every count.
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        game = std::make_unique<Game>();
        ScriptManager::getInstance()->loadScripts("spawn.krs", SPAWN_SCRIPTS, int(strlen(SPAWN_SCRIPTS)), true);
        // The spawner is the game's, so this pointer is valid only until TearDown resets the game.
        spawner = game->getAlienSpawner();
        ASSERT_NE(spawner, nullptr);
    }
    void TearDown() override
    {
        game.reset();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
    }
    int sum() { return game->getGameScripting()->getGlobalIntVariableValue("sum"); }
    void run(int ticks)
    {
        // The zero vector is the point distances are measured from, so the length of a spawn
        // point's vector is its distance.
        for (int i = 0; i < ticks; i++)
            spawner->run(Vector3());
    }
    bool logged(const std::string &text)
    {
        for (const std::string &line : log.lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<Game> game;
    AlienSpawner *spawner = nullptr;
    LogCapture log;
};
} // namespace

TEST_F(AlienSpawning, PointsBetweenTwentyAndFortyOnTheRate)
{
    spawner->addSpawnPoint(Vector3(19.0f, 0.0f, 0.0f), "aliens");
    spawner->addSpawnPoint(Vector3(0.0f, 0.0f, 41.0f), "aliens");
    spawner->enable();
    spawner->enableSpawnerScript("aliens");
    // Four full attempts, with one point just too near and the other just too far.
    run(67 * 4);
    EXPECT_EQ(sum(), 0) << "19 and 41 units are never chosen";

    spawner->addSpawnPoint(Vector3(-30.0f, 0.0f, 0.0f), "bugs");
    run(67);
    EXPECT_EQ(sum(), 0) << "a new script waits for its enable";
    spawner->enableSpawnerScript("bugs");
    // The earlier runs were whole multiples of 67, so the count starts afresh: 66 ticks do nothing
    // and the next one spawns. Only the bugs point is in range, which makes the result certain.
    run(66);
    EXPECT_EQ(sum(), 0);
    run(1);
    EXPECT_EQ(sum(), 10) << "one attempt every 67 ticks";

    // 3000 is kept as 200 ticks. They pass before the 67 are counted, so 266 ticks spawn nothing
    // and the 267th does.
    spawner->setNextSpawnDelay(3000);
    EXPECT_EQ(spawner->getNextSpawnDelay(), 200);
    run(200 + 66);
    EXPECT_EQ(sum(), 10) << "the delay holds the counting";
    run(1);
    EXPECT_EQ(sum(), 20);

    spawner->disable();
    run(67);
    EXPECT_EQ(sum(), 20);
    spawner->spawnRandomAt("bugs");
    EXPECT_EQ(sum(), 30) << "a direct spawn needs no enable";
}

TEST_F(AlienSpawning, ScriptSlotsAndReset)
{
    // "_none_" holds the first of the 32 slots, so the 31 names s1 to s31 fill the rest.
    for (int i = 1; i < AlienSpawner::MAX_SCRIPTS; i++)
        spawner->addSpawnPoint(Vector3(), ('s' + std::to_string(i)).c_str());
    EXPECT_FALSE(logged("Too many different spawner scripts"));
    spawner->addSpawnPoint(Vector3(), "thirty-second");
    EXPECT_TRUE(logged("Too many different spawner scripts"));
    // Cleared so that the earlier message cannot answer for the next call. Even "_none_", though
    // it has a slot, is refused like a new name.
    log.clear();
    spawner->addSpawnPoint(Vector3(), "_none_");
    EXPECT_TRUE(logged("Too many different spawner scripts"));

    spawner->reset();
    EXPECT_EQ(spawner->getSpawnRate(), 67);
    spawner->enable();
    log.clear();
    // The reset has forgotten the names as well, so s1 is unknown again.
    spawner->enableSpawnerScript("s1");
    EXPECT_TRUE(logged("No given spawner scripts found"));
    spawner->addSpawnPoint(Vector3(30.0f, 0.0f, 0.0f), "aliens");
    spawner->enableSpawnerScript("aliens");
    // 20 is kept as a rate of 1, so a single tick is enough for an attempt.
    spawner->setSpawnRate(20);
    EXPECT_EQ(spawner->getSpawnRate(), 1);
    run(1);
    EXPECT_EQ(sum(), 1) << "the first point after the reset is used";
}
