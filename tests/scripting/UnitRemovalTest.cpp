// Units that leave the game while others still name them: a unit's own
// subs (level-AI main and hit, scripted direct control) retiring it, other
// processes' registers, the sight pass of the next ticks and the part
// register when a unit's part tree is replaced. Run under the sanitizer
// build, a use of freed memory stops them.
#include "../core/TestFiles.h"
#include "tests/support/PartTestSupport.h"

#include "ani/Ani.h"
#include "core/LinkedList.h"
#include "game/Game.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemProgress.h"
#include "items/Part.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "terrain/GameMap.h"
#include "units/ScriptableAIDirectControl.h"
#include "units/UnitActor.h"
#include "units/Unit.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitSpawner.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace game;

namespace
{

const char *const PARTS = "part : Tors\n{\nid = T_Body\nslots = 0\n}\n";

// Each sub adds its weight to "sum"; what follows a deactivateUnit of the
// unit's own main must not run.
const char *const SCRIPTS = "script quitter\nglobal int,sum\n"
                            "sub main\nsetValue 1\naddValueToVariable sum\ndeactivateUnit\n"
                            "setValue 1000\naddValueToVariable sum\nendSub\n"
                            "endScript\n"
                            "script shy\n"
                            "sub hit\nsetValue 10\naddValueToVariable sum\ndeactivateUnit\nendSub\n"
                            "sub hitmiss\nsetValue 100\naddValueToVariable sum\nendSub\n"
                            "endScript\n"
                            "script pilot\n"
                            "sub event_tick\nsetValue 10\naddValueToVariable sum\ndeactivateUnit\nendSub\n"
                            "sub event_timer\nsetValue 100\naddValueToVariable sum\nendSub\n"
                            "endScript\n"
                            "script retire\nsub main\ndeactivateUnit\nendSub\nendScript\n"
                            "script rebuild\nsub main\naddUnitRootPart T_Body\nendSub\nendScript\n"
                            "script waiter\nsub main\nwaitTick\nwaitTick\ngetUnitHP\nendSub\nendScript\n";

class UnitRemoval : public PartTypesFixture
{
  protected:
    void SetUp() override
    {
        PartTypesFixture::SetUp();
        load("Data/Parts/test.krp", PARTS);
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        UnitLevelAI::resetAllPlayers();
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        // Not a permanent unit: a deactivated one leaves the list.
        soldier.setData("name", "Soldier");
        soldier.setData("permanentplayerunit", "0");
        game = std::make_unique<Game>();
        game->newGame(false);
        game->setInCombat(true);
        // As the application makes them: units act in the tick.
        createUnitActors(game->getUnitWorld());
        scripting = game->getGameScripting();
        ASSERT_NE(scripting, nullptr);
        heights.assign(64 * 64, 0);
        floors.assign(256 * 256, 0);
        game->getGameMap()->setData(heights.data(), floors.data(), 64, 64, 64, 64, 10, "scene.bin");
        ScriptManager::getInstance()->loadScripts("removal.krs", SCRIPTS, int(strlen(SCRIPTS)), true);
    }
    void TearDown() override
    {
        game.reset();
        deleteUnitActors();
        UnitLevelAI::resetAllPlayers();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        PartTypesFixture::TearDown();
    }
    // A listed unit, spawned (active, with its level AI) when it has a script.
    Unit *add(int owner, const Vector3 &at, const char *script = nullptr)
    {
        Unit *unit = new ArmorUnit(owner);
        unit->setUnitType(&soldier);
        unit->setSpawnCoordinates(at);
        unit->setPosition(at);
        if (script != nullptr)
            unit->setScript(script);
        game->getUnitList()->addUnit(unit);
        UnitSpawner::spawnUnit(*game, *unit);
        return unit;
    }
    bool listed(const Unit *unit) const
    {
        LinkedListIterator it(game->getUnitList()->getAllUnits());
        while (it.hasNext())
            if (it.next() == unit)
                return true;
        return false;
    }
    int sum() { return scripting->getGlobalIntVariableValue("sum"); }

    ArmorUnitType soldier;
    std::vector<uint16_t> heights, floors;
    std::unique_ptr<Game> game;
    GameScripting *scripting = nullptr;
};

} // namespace

// The unit's own "main" retires it: the main process is stopped after the
// command, the level AI goes at the safe point that ends the tick.
TEST_F(UnitRemoval, OwnMainSubRetiresItsUnit)
{
    Unit *unit = add(2, Vector3(1, 0, 1), "quitter");
    ASSERT_NE(unit->getUnitLevelAI(), nullptr);
    unit->getUnitLevelAI()->runUnitAI();
    EXPECT_FALSE(listed(unit));
    EXPECT_EQ(sum(), 1) << "the rest of main does not run";
    EXPECT_EQ(game->getRetiredObjectCount(), 2) << "the unit and its level AI wait for the safe point";
    game->run();
    EXPECT_EQ(game->getRetiredObjectCount(), 0);
    EXPECT_FALSE(log.contains("was not restored to original"));
}

// The unit's "hit" sub retires it while its level AI runs the reactions:
// the reactions after it are left undone.
TEST_F(UnitRemoval, OwnHitSubRetiresItsUnit)
{
    Unit *unit = add(2, Vector3(1, 0, 1), "shy");
    Unit *shooter = add(0, Vector3(3, 0, 3));
    unit->setHitByUnit(shooter, nullptr);
    unit->setHitMissByUnit(shooter);
    unit->getUnitLevelAI()->runUnitAI();
    EXPECT_FALSE(listed(unit));
    EXPECT_EQ(sum(), 10) << "no hitmiss sub for a unit that left";
    for (int tick = 0; tick < 3; tick++)
        game->run();
    EXPECT_EQ(game->getRetiredObjectCount(), 0);
}

// Scripted direct control: the tick event's sub retires the unit from
// inside the unit's own actor step; the control (the unit's) goes with it.
TEST_F(UnitRemoval, DirectControlSubRetiresItsUnit)
{
    Unit *unit = add(2, Vector3(1, 0, 1), "pilot");
    unit->setDirectControl(true);
    unit->setDirectControlType(DIRECT_CONTROL_SCRIPTED);
    auto *control = new ScriptableAIDirectControl(game.get(), unit);
    unit->setScriptableDirectControl(control);
    control->listenToEvent(ScriptableAIDirectControl::EVENT_TICK | ScriptableAIDirectControl::EVENT_TIMER, true);
    for (int tick = 0; tick < 4 && listed(unit); tick++)
        game->run();
    EXPECT_FALSE(listed(unit)) << "the tick event's sub ran and retired it";
    EXPECT_EQ(sum(), 10) << "no timer sub for a unit that left";
    for (int tick = 0; tick < 3; tick++)
        game->run();
    EXPECT_EQ(game->getRetiredObjectCount(), 0);
}

// Another unit sees the walker; a mission script retires the walker between
// the pick of the seer and its look, then three ticks.
TEST_F(UnitRemoval, RetiredWalkerLeavesTheSightPass)
{
    Unit *seer = add(1, Vector3(0, 0, 0));
    Unit *walker = add(0, Vector3(0, 0, -4));
    game->run(); // tick 0: the seer is picked, the walker among its candidates
    scripting->runOtherScript("retire", "main", walker, Vector3());
    EXPECT_FALSE(listed(walker));
    for (int tick = 0; tick < 3; tick++)
        game->run();
    EXPECT_EQ(seer->getSeenEnemyCandidate(), nullptr);
    EXPECT_EQ(seer->getSeenEnemy(), nullptr);
}

// Every live process's registers let go of a unit that leaves, and of the
// parts of a tree that is freed.
TEST_F(UnitRemoval, ProcessRegistersLetGoOfRemovedUnitsAndFreedParts)
{
    Unit *keeper = add(2, Vector3(1, 0, 1));
    Unit *gone = add(2, Vector3(4, 0, 4));
    ScriptProcess *holder = scripting->startUnitScript(keeper, "waiter", "main");
    ASSERT_NE(holder, nullptr);
    auto *data = static_cast<GameScriptData *>(holder->getData());
    data->unit = data->originalUnit = data->alertingUnit = data->spottedUnit = data->eventUnit = data->noiseValue =
        gone;
    scripting->runOtherScript("retire", "main", gone, Vector3());
    ASSERT_FALSE(listed(gone));
    for (Unit *slot : {data->unit, data->originalUnit, data->alertingUnit, data->spottedUnit, data->eventUnit,
                       data->noiseValue})
        EXPECT_EQ(slot, nullptr);

    // The part register, when the unit's root part is replaced and freed.
    scripting->runOtherScript("rebuild", "main", keeper, Vector3());
    ASSERT_NE(keeper->getRootPart(), nullptr);
    // Not the local player's: freed, not put back in storage.
    keeper->getRootPart()->setOwner(2);
    data->part = keeper->getRootPart();
    scripting->runOtherScript("rebuild", "main", keeper, Vector3());
    EXPECT_NE(keeper->getRootPart(), nullptr);
    EXPECT_EQ(data->part, nullptr);
    GameScripting::deleteProcess(holder);
}

// A custom process waits with a unit in its register; another process
// retires that unit; the waiting one's next unit command finds no unit.
TEST_F(UnitRemoval, WaitingCustomProcessFindsNoUnit)
{
    Unit *target = add(2, Vector3(1, 0, 1));
    ASSERT_NE(game->startCustomScriptProcessForUnit("waiter", target, nullptr), 0);
    game->run();
    scripting->runOtherScript("retire", "main", target, Vector3());
    log.clear();
    for (int tick = 0; tick < 4; tick++)
        game->run();
    EXPECT_TRUE(log.contains("null unit")) << "the next unit command has no unit";
    EXPECT_EQ(game->getCustomScriptProcessAmount(), 0);
}

// A unit held by an item's use, by animations (one of them deleted before)
// and by a register that moved on to it from another unit leaves them all;
// what names another unit stays.
TEST_F(UnitRemoval, ItemUsesAnimationsAndRegistersLetGoOfTheUnitThatLeaves)
{
    Unit *gone = add(2, Vector3(1, 0, 1));
    Unit *other = add(2, Vector3(4, 0, 4));
    Item used(0), elsewhere(0);
    used.getOrCreateProgress()->setUnit(gone);
    elsewhere.getOrCreateProgress()->setUnit(other);
    game->getItemList()->items.push_back(&used);
    game->getItemList()->items.push_back(&elsewhere);
    AniManager *anis = AniManager::getInstance();
    ASSERT_NE(anis, nullptr);
    Ani *early = anis->createAni(gone);
    const int goneAni = anis->createAni(gone)->getId();
    Ani *kept = anis->createAni(other);
    anis->deleteAni(early);
    GameScriptData data;
    data.unit = other;
    data.unit = gone;
    data.eventUnit = other;

    UnitSpawner::retireUnit(*game, *gone);
    ASSERT_FALSE(listed(gone));
    EXPECT_EQ(used.getProgress()->getUnit(), nullptr);
    EXPECT_EQ(elsewhere.getProgress()->getUnit(), other);
    EXPECT_EQ(anis->getAniById(goneAni), nullptr);
    EXPECT_EQ(anis->getAniById(kept->getId()), kept);
    EXPECT_EQ(data.unit.get(), nullptr);
    EXPECT_EQ(data.eventUnit.get(), other);
    game->getItemList()->items.clear();
}
