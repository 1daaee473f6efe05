// The spawner over a running Game: an active unit left alone, exact spawn
// coordinates, permanent player units kept on deactivation and others
// deleted with every reference to them forgotten.
#include "../core/TestFiles.h"
#include "tests/support/ScriptTestSupport.h"

#include "core/GameConfigs.h"
#include "core/GameOptionManager.h"
#include "game/Game.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScripting.h"
#include "items/Flashlight.h"
#include "units/Unit.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitSpawner.h"
#include "units/UnitType.h"
#include "game/Character.h"
#include "visual/models/AnimationSet.h"

#include <gtest/gtest.h>

#include <memory>

using namespace game;

namespace
{
// Each test runs on a Game built over freshly cleaned managers, with two unit types to spawn from.
// The hero ignores spawn blocking and has no permanentplayerunit entry, and the soldier sets that
// entry to 0. A test that needs more type data sets it before it spawns the unit.
class Spawner : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ScriptManager::cleanInstance();
        // The options of a fresh process (none loaded): an earlier test's
        // flashlight usage would drain the flashlight as it is switched on.
        GameOptionManager::cleanInstance();
        GameConfigs::cleanInstance();
        // Registered before the Game below is constructed, so the file is already there for
        // whatever the constructor reads.
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        soldier.setData("name", "Soldier");
        soldier.setData("permanentplayerunit", "0");
        hero.setData("name", "Hero");
        hero.setData("ignorespawnblocking", "1");
        game = std::make_unique<Game>();
    }
    void TearDown() override
    {
        // The Game is destroyed before the managers are cleaned, so its destructor still runs with
        // the instances it worked with.
        game.reset();
        ScriptManager::cleanInstance();
        GameOptionManager::cleanInstance();
        GameConfigs::cleanInstance();
    }
    // Makes a unit that is listed but not yet spawned; the tests call spawnUnit themselves. The
    // pointer returned is only borrowed: no test deletes it, and it must not be used once
    // retireUnit has deleted the unit.
    Unit *add(UnitType *type, int owner, const Vector3 &spawn)
    {
        Unit *u = new ArmorUnit(owner);
        u->setUnitType(type);
        u->setSpawnCoordinates(spawn);
        game->getUnitList()->addUnit(u);
        return u;
    }
    ArmorUnitType soldier, hero;
    std::unique_ptr<Game> game;
    LogCapture log;
};
} // namespace

TEST_F(Spawner, SpawnsAtTheCoordinatesWithAFreshCombatState)
{
    Unit *unit = add(&hero, 0, Vector3(3.25f, 0, -2.5f));
    // Hit points of 1 and group 4 are leftovers the spawn has to overwrite; they come back as 100
    // and 0.
    unit->setHP(1);
    unit->setGroup(4);
    // A false result does not mean the unit stayed inactive: without a physics body spawnUnit
    // returns false, yet the unit is active and has its AI. Callers that want to know whether it
    // is active must ask isActive.
    EXPECT_FALSE(UnitSpawner::spawnUnit(*game, *unit)) << "no physics body while physics is off";
    EXPECT_TRUE(unit->isActive());
    EXPECT_NE(unit->getUnitLevelAI(), nullptr);
    EXPECT_EQ(unit->getHP(), 100);
    EXPECT_EQ(unit->getGroup(), 0);
    EXPECT_FALSE(unit->isSpawnBlocking());
    EXPECT_FLOAT_EQ(unit->getPosition().x, 3.25f);
    EXPECT_FLOAT_EQ(unit->getPosition().z, -2.5f);
    EXPECT_FLOAT_EQ(unit->getDestination().x, 3.25f);
    // Already active: nothing changes.
    unit->setGroup(7);
    // For a unit that is already active the result is true and the combat state is kept: group 7
    // survives, where a real spawn would have put it back to 0.
    EXPECT_TRUE(UnitSpawner::spawnUnit(*game, *unit));
    EXPECT_EQ(unit->getGroup(), 7);
}

// A unit slowed or lit in its last life comes back at full speed and is
// relit where it stands.
TEST_F(Spawner, ARespawnedUnitLosesItsSlowdownAndLighting)
{
    Unit *unit = add(&hero, 1, Vector3(2, 0, 2));
    UnitSpawner::spawnUnit(*game, *unit);
    unit->setSlowdown(0.75f);
    unit->setLastLightingPosition(Vector3(2, 0, 2));
    // The flag is static and TearDown does not reset it, so each test that sets it clears it again
    // right after the retire. While it is set, retiring this unit keeps the object, which is why
    // the same pointer can be spawned a second time.
    UnitSpawner::setDeactivating(true);
    UnitSpawner::retireUnit(*game, *unit);
    UnitSpawner::setDeactivating(false);
    UnitSpawner::spawnUnit(*game, *unit);
    EXPECT_FLOAT_EQ(unit->getSlowdown(), 0.0f);
    // A coordinate far from the 2 set above, so the lighting position of the last life cannot pass
    // for the current one.
    EXPECT_FLOAT_EQ(unit->getLastLightingPosition().x, -999999.0f);
    EXPECT_EQ(unit->getPointerVisualEffect(), nullptr);
    EXPECT_EQ(unit->getPointerHitVisualEffect(), nullptr);
}

TEST_F(Spawner, DeactivationKeepsPermanentUnitsAndRetireForgetsTheOthers)
{
    Unit *player = add(&hero, 1, Vector3(1, 0, 1));
    Unit *enemy = add(&soldier, 2, Vector3(5, 0, 5));
    UnitSpawner::spawnUnit(*game, *player);
    UnitSpawner::spawnUnit(*game, *enemy);
    // The player refers to the enemy in four ways and the enemy refers back, so that deleting the
    // enemy has several separate references to clear.
    player->getTargeting().setTargetUnit(enemy);
    player->setSeenEnemy(enemy);
    player->setHitByUnit(enemy, nullptr);
    player->setLockedUnit(enemy);
    enemy->getTargeting().setTargetUnit(player);

    UnitSpawner::setDeactivating(true);
    UnitSpawner::retireUnit(*game, *player);
    UnitSpawner::setDeactivating(false);
    EXPECT_FALSE(player->isActive());
    EXPECT_EQ(player->getUnitLevelAI(), nullptr);
    EXPECT_EQ(game->getUnitList()->getAllUnitAmount(), 2) << "a permanent unit stays in the list";
    // The spawn has to be the left operand: it runs first, and isActive then sees its effect.
    // False is the expected result here too, as physics is off.
    EXPECT_TRUE(UnitSpawner::spawnUnit(*game, *player) == false && player->isActive());

    // The deactivating flag is off again, so this retire deletes the unit and the list goes from 2
    // to 1. From here on enemy dangles, and the checks go through player alone.
    UnitSpawner::retireUnit(*game, *enemy); // deleted
    EXPECT_EQ(game->getUnitList()->getAllUnitAmount(), 1);
    EXPECT_EQ(player->getTargeting().getTargetUnit(), nullptr);
    EXPECT_EQ(player->getSeenEnemy(), nullptr);
    EXPECT_EQ(player->getHitByUnit(), nullptr);
    EXPECT_EQ(player->getLockedUnit(), nullptr);
}

TEST_F(Spawner, FlashlightComesWithTheTypeAndAnswersScripts)
{
    // Set before the spawn, which is when the unit gets its flashlight. The soldier type lacks the
    // entry, so its unit ends up with none.
    hero.setData("flashlight", "1");
    Unit *player = add(&hero, 0, Vector3(1, 0, 1));
    Unit *enemy = add(&soldier, 2, Vector3(5, 0, 5));
    UnitSpawner::spawnUnit(*game, *player);
    UnitSpawner::spawnUnit(*game, *enemy);
    ASSERT_NE(player->getFlashlight(), nullptr);
    EXPECT_EQ(enemy->getFlashlight(), nullptr);

    // The command's value as the unit's own script leaves it.
    auto value = [this](const char *command, Unit *unit)
    {
        const std::string text = std::string("script f\nsub main\n") + command + "\nendSub\nendScript\n";
        // Every call loads its script under the same name f, so the newest text has to take the
        // place of the one before.
        ScriptManager::getInstance()->loadScripts("f.krs", text.c_str(), int(text.size()), true);
        ScriptProcess *process = game->getGameScripting()->startUnitScript(unit, "f", "main");
        // At most 100 passes, so a script that never finishes cannot hang the test.
        for (int pass = 0; process != nullptr && pass < 100 && !process->isFinished(); ++pass)
            game->getGameScripting()->runScriptProcess(process, true);
        // The result is copied out before the process is deleted; -1 stands for a process that did
        // not start, which none of the expected values equals.
        const int result = process != nullptr ? process->getLastValue()->getStoredValue() : -1;
        GameScripting::deleteProcess(process);
        return result;
    };
    EXPECT_EQ(value("hasFlashlight", player), 1);
    EXPECT_EQ(value("hasFlashlight", enemy), 0);
    value("setFlashlightOn", player);
    EXPECT_TRUE(player->getFlashlight()->isFlashlightOn());
    EXPECT_EQ(value("isFlashlightOn", player), 1);
    value("setFlashlightOff", player);
    EXPECT_EQ(value("isFlashlightOn", player), 0);
    // Still full after having been switched on, which relies on the fresh options made in SetUp.
    EXPECT_EQ(value("getFlashlightEnergy", player), 100);
    // A unit without a flashlight answers 0, the same as one whose light is off; the warning in
    // the log tells the two apart.
    EXPECT_EQ(value("isFlashlightOn", enemy), 0);
    EXPECT_TRUE(log.contains("W: UnitScripting::process - isFlashlightOn called for unit that has no flashlight."));

    // Retiring takes the light away.
    UnitSpawner::setDeactivating(true);
    UnitSpawner::retireUnit(*game, *player);
    UnitSpawner::setDeactivating(false);
    EXPECT_EQ(player->getFlashlight(), nullptr);
}

TEST_F(Spawner, TheTypeNamesTheAnimationSetAndTheCharacterTheScript)
{
    // The loaded sets are static state, so they are reset before the test registers its own files
    // and again at the end, to keep them from other tests.
    AnimationSet::resetForTests();
    testFiles().files["Data/Animations/animation_list.txt"] = "soldier = Data/Animations/soldier.txt\n";
    testFiles().files["Data/Animations/soldier.txt"] = "stand = 1\n";
    testFiles().files["Data/Characters/rook.txt"] = "name=\"Rook\"\nscript=\"rook_script\"\n";
    soldier.setData("animation", "soldier");
    soldier.setData("allowrespawn", "1");
    Unit *plain = add(&hero, 1, Vector3(1, 0, 1));
    Unit *enemy = add(&soldier, 2, Vector3(5, 0, 5));
    // Given first to show that the character's script wins: after the spawn the unit holds
    // rook_script.
    enemy->setScript("own_script");
    enemy->setCharacter(new Character("Data/Characters/rook.txt"));
    UnitSpawner::spawnUnit(*game, *plain);
    UnitSpawner::spawnUnit(*game, *enemy);
    // The hero type names no animation, so its unit is left without a set.
    EXPECT_EQ(plain->getAnimationSet(), nullptr);
    ASSERT_NE(enemy->getAnimationSet(), nullptr);
    EXPECT_EQ(enemy->getAnimationSet()->getName(), "soldier");
    EXPECT_STREQ(enemy->getScript(), "rook_script");

    // A marked corpse that comes back plays its standing animation.
    enemy->setDestroyed(true);
    // The enemy belongs to owner 2 and the call is made for 1, so the corpse counts as hostile and
    // is brought back.
    UnitSpawner::respawnMarkedHostileUnitsAlive(*game, 1);
    EXPECT_FALSE(enemy->isDestroyed());
    // The animator is not initialized here, so its error line is the evidence that the respawn
    // tried to set an animation.
    EXPECT_TRUE(log.contains("E: Animator::setAnimation - Animator uninitialized."));
    UnitSpawner::retireUnit(*game, *enemy); // takes the character along
    AnimationSet::resetForTests();
}
