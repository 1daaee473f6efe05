// The processes of unit events over a running Game with its unit list: door
// groups, alerts, waits for arrival and the unit trigger areas.
#include "../core/TestFiles.h"
#include "tests/support/ScriptTestSupport.h"

#include "game/Game.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include "units/UnitLevelAI.h"

#include <gtest/gtest.h>

#include <memory>

using namespace game;

namespace
{
// Fixture for tests that count script runs through one global variable. SetUp builds a fresh Game
// for each test, `add` puts units on its list, `loadWeighted` compiles their scripts, and a test
// then calls GameScripting directly and compares `eventSum` with the sum of the weights it
// expects.
class UnitEvents : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The script manager and the script globals are static and outlive a Game, so they are
        // emptied here and again in TearDown. A sum left by an earlier test would otherwise be
        // added to this one's.
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        door.setData("name", "Door");
        door.setData("doorexecute", "1");
        guard.setData("name", "Guard");
        guard.setData("sticky", "0");
        guard.setData("pathaccuracy", "1");
        dog.setData("name", "Dog");
        game = std::make_unique<Game>();
        scripting = game->getGameScripting();
        ASSERT_NE(scripting, nullptr);
    }
    void TearDown() override
    {
        // The Game goes before the static script state is cleared and while the unit types, which
        // are members of the fixture, still exist. `scripting` points into the Game and must not
        // be used after this line.
        game.reset();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
    }
    // A unit of the game running script `script`.
    Unit *add(UnitType *type, int owner, const Vector3 &at, const char *script,
              const Vector3 &spawn = Vector3())
    {
        // The unit is handed over to the game's list, whose clean-up deletes it. A test that
        // deletes a unit itself has to take it off the list first.
        Unit *unit = new ArmorUnit(owner);
        unit->setUnitType(type);
        unit->setPosition(at);
        unit->setSpawnCoordinates(spawn);
        unit->setActive(true);
        unit->setScript(script);
        game->getUnitList()->addUnit(unit);
        return unit;
    }
    // Scripts that add their weight to the global "eventSum" in every sub named.
    void loadWeighted(const std::vector<std::pair<std::string, int>> &scripts, const std::string &subs)
    {
        // Builds the script source as text. {"d1", 1} with "hit,execute" gives a script d1 with
        // two subs, each adding 1. With weights that are powers of ten, each decimal digit of the
        // sum tells how often one script ran, as long as none runs ten times.
        std::string text;
        for (const auto &[name, weight] : scripts)
        {
            // Every script declares the same global, so the subs of different scripts add to one
            // shared sum.
            text += "script " + name + "\nglobal int,eventSum\n";
            // Splits `subs` at the commas. For "hit,execute" the first pass finds the comma at 3,
            // cuts "hit" and goes on at 4; the second finds none, cuts "execute" and sets `at` to
            // the size, 11, which ends the loop. Spaces are not trimmed, so they would become part
            // of a sub's name.
            for (size_t at = 0; at < subs.size();)
            {
                size_t end = subs.find(',', at);
                std::string sub = subs.substr(at, end == std::string::npos ? std::string::npos : end - at);
                text += "sub " + sub + "\nsetValue " + std::to_string(weight) +
                        "\naddValueToVariable eventSum\nendSub\n";
                at = end == std::string::npos ? subs.size() : end + 1;
            }
            text += "endScript\n";
        }
        ScriptManager::getInstance()->loadScripts("events.krs", text.c_str(), int(text.size()), true);
    }
    int eventSum() { return scripting->getGlobalIntVariableValue("eventSum"); }

    ArmorUnitType door, guard, dog;
    std::unique_ptr<Game> game;
    GameScripting *scripting = nullptr;
    LogCapture log;
};
} // namespace

TEST_F(UnitEvents, DoorGroupsPassAHitAndAnExecuteOnOnce)
{
    loadWeighted({{"d1", 1}, {"d2", 10}, {"d3", 100}, {"d4", 1000}, {"d5", 10000}}, "hit,execute");
    const Vector3 spot(5, 0, 5);
    // d1, d2 and d3 share type, owner and spawn spot and so form one group. The two doors after
    // them each differ in one of these and must stay out of it.
    Unit *hit = add(&door, 1, spot, "d1", spot);
    add(&door, 1, spot, "d2", spot);
    add(&door, 1, spot, "d3", spot);
    add(&door, 1, Vector3(6, 0, 5), "d4", Vector3(6, 0, 5)); // another spawn spot
    add(&door, 2, spot, "d5", spot);                         // another owner
    scripting->runHitScript(hit, nullptr, nullptr);
    // 1 + 10 + 100: each door of the group ran its hit sub once, the door that was hit included. A
    // hit passed back and forth between them would show as a digit above 1.
    EXPECT_EQ(eventSum(), 111);
    EXPECT_EQ(GameScripting::getCurrentHitBullet(), nullptr);
    EXPECT_TRUE(scripting->runExecuteScript(hit, nullptr));
    // The execute sub adds the same 111 once more.
    EXPECT_EQ(eventSum(), 222);

    // Not a door: the hit stays with the unit.
    Unit *single = add(&guard, 1, spot, "d4", spot);
    scripting->runHitScript(single, nullptr, nullptr);
    // 222 + 1000. The unit shares owner and spawn spot with the doors, yet none of their weights
    // is added, so it is the door type that makes a group.
    EXPECT_EQ(eventSum(), 1222);
    // Without a script: the group result alone.
    Unit *scriptless = add(&door, 3, spot, nullptr, spot);
    // Owner 3 has no other door, so there is no group member whose execute could make the result
    // true.
    EXPECT_FALSE(scripting->runExecuteScript(scriptless, nullptr));
}

TEST_F(UnitEvents, EventSubsAndTheirReports)
{
    loadWeighted({{"g", 1}}, "hitmiss,hearnoise,spotted,pointed,custom");
    Unit *unit = add(&guard, 0, Vector3(), "g");
    scripting->runHitMissScript(unit, nullptr);
    scripting->runHearNoiseScript(unit, nullptr);
    scripting->runSpottedScript(unit, nullptr);
    scripting->runPointedScript(unit, 3);
    scripting->runEventScript(unit, "custom");
    // Five calls with weight 1 each: every event found its own sub, and none ran twice.
    EXPECT_EQ(eventSum(), 5);
    log.clear();
    scripting->runEventScript(unit, "missing");
    EXPECT_TRUE(log.contains("D: GameScripting::startUnitScript - Given sub not defined in script."));
    // The comparison is with the whole list, so a second warning would fail the test too. The
    // debug line checked above is not among the problems.
    EXPECT_EQ(log.problems(),
              std::vector<std::string>{"W: GameScripting::runEventScript - Could not start event "
                                       "script process (requested script/sub does not exist?)."});
    log.clear();
    // An event whose sub exists must leave no problem behind.
    scripting->runHitMissScript(unit, nullptr);
    scripting->runSpottedScript(add(&guard, 0, Vector3(), nullptr), unit); // no script: nothing at all
    EXPECT_EQ(log.problems(), std::vector<std::string>());
}

TEST_F(UnitEvents, AlertReachesComradesByTypeAndRadius)
{
    loadWeighted({{"a1", 1}, {"a2", 10}, {"a3", 100}, {"a4", 1000}, {"a5", 10000}, {"a6", 100000}},
                 "alerted");
    // Level AIs without a game: no main process, active by default. The
    // game's clean-up retires the units and deletes them.
    auto withAI = [](Unit *unit)
    {
        unit->setUnitLevelAI(new UnitLevelAI(nullptr, unit));
        return unit;
    };
    Unit *alerter = withAI(add(&guard, 1, Vector3(), "a1"));
    withAI(add(&guard, 1, Vector3(8, 0, 0), "a2")); // same type within 9
    withAI(add(&dog, 1, Vector3(5, 0, 0), "a3"));   // other type within 6
    withAI(add(&dog, 1, Vector3(7, 0, 0), "a4"));   // other type beyond 6
    add(&guard, 1, Vector3(1, 0, 0), "a5");         // no level AI
    withAI(add(&guard, 2, Vector3(1, 0, 0), "a6")); // another owner
    scripting->makeAlert(alerter, 9, Vector3());
    // 10 from a2 and 100 from a3. The alerter stands at the centre itself, but its own weight of 1
    // is missing: it does not alert itself.
    EXPECT_EQ(eventSum(), 110);

    // Radius 2 alerts other types within 2 as well.
    Script::setGlobalIntVariableValue("eventSum", 0);
    // The alert is centred on the given point, not on the alerter. From x = 6, the dogs at 5 and 7
    // are 1 away and add 100 and 1000, while the guard a2 at 8 is exactly 2 away and adds nothing.
    scripting->makeAlert(alerter, 2, Vector3(6, 0, 0));
    EXPECT_EQ(eventSum(), 1100);

    log.clear();
    scripting->makeAlert(nullptr, 9, Vector3());
    EXPECT_TRUE(
        log.contains("E: GameScripting::makeAlert - Internal error, makeAlert called for null unit."));
}

TEST_F(UnitEvents, UnitProcessWaitsForItsDestination)
{
    const char *text = "script walker\nsub main\nsetValue 5\nendSub\nendScript\n";
    ScriptManager::getInstance()->loadScripts("w.krs", text, int(std::strlen(text)), true);
    Unit *unit = add(&guard, 0, Vector3(0, 0, 0), "walker");
    unit->setDestination(Vector3(3, 0, 0.5f));
    ScriptProcess *process = scripting->startUnitScript(unit, "walker", "main");
    ASSERT_NE(process, nullptr);
    auto *gsd = static_cast<GameScriptData *>(process->getData());
    EXPECT_EQ(gsd->unit, unit);
    EXPECT_EQ(gsd->originalUnit, unit);
    // Sets the wait by hand, since the script has no command that would do it. The unit is still 3
    // away in x, so the next run must not get to the end of main.
    gsd->waitForDestination = true;
    scripting->runScriptProcess(process, true);
    EXPECT_FALSE(process->isFinished());
    // The distances left are 0.9 in x and 0.5 in z.
    unit->setPosition(Vector3(2.1f, 0, 0)); // within 1 in both x and z
    // Arrived, but still to turn to the heading asked for: the wait holds.
    unit->setTurnTarget(90.0f);
    scripting->runScriptProcess(process, true);
    EXPECT_FALSE(process->isFinished());
    unit->clearTurnTarget();
    // With position and heading both settled, this one run ends the wait and also carries main
    // through to its end.
    scripting->runScriptProcess(process, true);
    EXPECT_TRUE(process->isFinished());
    EXPECT_FALSE(gsd->waitForDestination);
    // The process is deleted last, because the checks above still read its data through `gsd`.
    GameScripting::deleteProcess(process);
}

TEST_F(UnitEvents, UnitAreaTriggersOnceWhenAListenerEnters)
{
    Unit *owner = add(&guard, 1, Vector3(0, 0, 0), nullptr);
    Unit *player = add(&guard, 0, Vector3(50, 0, 0), nullptr);
    // The null in the listener list is deliberate: an empty entry must do no harm. The real
    // listener starts 50 away, well outside the radius of 10.
    scripting->setUnitArea(owner, Vector3(0, 0, 0), 10.0f, 12, {player, nullptr});
    EXPECT_NE(owner->getAreaId(), -1);
    EXPECT_EQ(scripting->getUnitAreaCount(), 1);
    for (int tick = 0; tick < 20; ++tick)
        game->getGameScripting()->runTick();
    EXPECT_FALSE(owner->isAreaTriggered());
    player->setPosition(Vector3(4, 0, 0));
    // 14 ticks of 15 ms make the 210 ms.
    for (int tick = 0; tick < 14; ++tick) // 210 ms: one check
        scripting->runTick();
    EXPECT_TRUE(owner->isAreaTriggered());
    // Triggering uses the area up: the owner loses its id and the area is no longer counted.
    EXPECT_EQ(owner->getAreaId(), -1);
    EXPECT_EQ(scripting->getUnitAreaCount(), 0);

    // A new area replaces the old one and clears the flag.
    scripting->setUnitArea(owner, Vector3(0, 0, 0), 10.0f, 12, {player});
    // The listener at x = 4 is inside the first area but 96 away from this one. The count below
    // stays at 1 because an owner has at most one area.
    scripting->setUnitArea(owner, Vector3(100, 0, 0), 10.0f, 12, {player});
    EXPECT_FALSE(owner->isAreaTriggered());
    EXPECT_EQ(scripting->getUnitAreaCount(), 1);
}

// Units that go are forgotten by the areas: a deleted listener is never read
// again, and an owner takes its area with it.
TEST_F(UnitEvents, UnitAreasForgetUnitsThatGo)
{
    Unit *owner = add(&guard, 1, Vector3(0, 0, 0), nullptr);
    Unit *player = add(&guard, 0, Vector3(4, 0, 0), nullptr);
    Unit *other = add(&guard, 0, Vector3(50, 0, 0), nullptr);
    scripting->setUnitArea(owner, Vector3(0, 0, 0), 10.0f, 12, {player, other});
    // The player stands inside the area but leaves before the first check. It is taken off the
    // list before the delete, so that the list never holds a freed unit.
    game->getUnitList()->removeUnit(player);
    delete player;
    for (int tick = 0; tick < 14; ++tick)
        scripting->runTick();
    EXPECT_FALSE(owner->isAreaTriggered());
    // Losing one listener does not end the area.
    EXPECT_EQ(scripting->getUnitAreaCount(), 1);
    other->setPosition(Vector3(3, 0, 0));
    for (int tick = 0; tick < 14; ++tick)
        scripting->runTick();
    EXPECT_TRUE(owner->isAreaTriggered()) << "the other listener still counts";

    // The first area went when it triggered, so the owner needs a new one for the second half of
    // the test.
    scripting->setUnitArea(owner, Vector3(100, 0, 0), 10.0f, 12, {other});
    EXPECT_EQ(scripting->getUnitAreaCount(), 1);
    game->getUnitList()->removeUnit(owner);
    delete owner;
    EXPECT_EQ(scripting->getUnitAreaCount(), 0);
}

TEST_F(UnitEvents, UnitAreaTreeCoversTheLoadedMap)
{
    // One cell until a map gives its half sizes.
    EXPECT_EQ(scripting->getUnitAreas()->getExtentX(), 0.0f);
    scripting->setUnitAreaExtent(32.0f, 48.0f);
    EXPECT_EQ(scripting->getUnitAreas()->getExtentX(), 32.0f);
    EXPECT_EQ(scripting->getUnitAreas()->getExtentZ(), 48.0f);
    // Areas in place keep their tree.
    Unit *owner = add(&guard, 1, Vector3(0, 0, 0), nullptr);
    Unit *player = add(&guard, 0, Vector3(50, 0, 0), nullptr);
    scripting->setUnitArea(owner, Vector3(0, 0, 0), 10.0f, 12, {player, nullptr});
    // The smaller extent is ignored while an area exists: the tree keeps 32 and the area is still
    // counted.
    scripting->setUnitAreaExtent(8.0f, 8.0f);
    EXPECT_EQ(scripting->getUnitAreas()->getExtentX(), 32.0f);
    EXPECT_EQ(scripting->getUnitAreaCount(), 1);
}
