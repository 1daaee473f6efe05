// The records inside a unit: targeting, stored paths, variables, and the
// inventory functions over its item slots.
#include "items/Item.h"
#include "terrain/Path.h"
#include "tests/support/PartTestSupport.h"
#include "units/Unit.h"
#include "units/UnitInventory.h"
#include "units/UnitTargeting.h"
#include "units/UnitVariables.h"

#include <map>

using namespace game;

// Checks the small records a unit carries by changing them through the unit and reading them back.
// Bad input does not throw: the calls return a neutral value and write an error, so many checks
// pair a result with a captured log line. Values belong to a unit, while the table of variable
// names is shared through UnitVariables and has to be initialised before names work. The inventory
// functions reach the game only through a host, which turns item names into type ids and runs the
// use script.
TEST(UnitTargetingRecord, ClearingKeepsTheLastPosition)
{
    ArmorUnit unit(0), enemy(1);
    enemy.setPosition(Vector3(3, 0, 4));
    UnitTargeting &t = unit.getTargeting();
    t.setTargetUnit(&enemy);
    // The target is followed as a unit, not stored as a point: moving the enemy from (3, 0, 4) to
    // (5, 0, 6) moves the target position too.
    enemy.setPosition(Vector3(5, 0, 6));
    EXPECT_FLOAT_EQ(t.getTargetPosition().x, 5.0f);
    t.setFirePosition(Vector3(1, 0, 0));
    t.setTargetPosition(Vector3(9, 0, 9));
    // Aiming at a bare position leaves the fire position in place; the count is back at 0 only
    // after the new unit target and the clear below.
    EXPECT_EQ(t.getFirePositionCount(), 1);
    t.setTargetUnit(&enemy);
    t.clearTarget();
    EXPECT_FALSE(t.hasTarget());
    EXPECT_TRUE(t.hasLastTargetPosition());
    // The 6 is the enemy's z when the target was cleared. The 9 from the position target no longer
    // matters, because the enemy was targeted again after it.
    EXPECT_FLOAT_EQ(t.getLastTargetPosition().z, 6.0f);
    EXPECT_EQ(t.getFirePositionCount(), 0);
}

TEST(UnitTargetingRecord, LoseTimeAndLineOfFire)
{
    UnitTargeting t;
    t.setTargetLoseTime(10);
    t.setTargetPosition(Vector3(1, 0, 1));
    // With a lose time of 10, nine lost ticks keep the target and the tenth drops it.
    for (int i = 0; i < 9; i++)
        t.countLostTick();
    EXPECT_TRUE(t.hasTarget());
    t.countLostTick();
    EXPECT_FALSE(t.hasTarget());

    t.updateLineOfFire(true, 20, 100);
    // The line was last clear at 100 and is kept for less than 20 ticks: at 110 only 10 have
    // passed and it holds, at 120 the full 20 have passed and it is gone.
    t.updateLineOfFire(false, 20, 110);
    EXPECT_TRUE(t.hasLineOfFire());
    t.updateLineOfFire(false, 20, 120);
    EXPECT_FALSE(t.hasLineOfFire());
    // A clear line counts at once, even with a keep time of 0.
    t.updateLineOfFire(true, 0, 121);
    EXPECT_TRUE(t.hasLineOfFire());
}

TEST(UnitStoredPathSlots, RangesMarkersAndMoves)
{
    LogCapture log;
    ArmorUnit unit(0);
    unit.setStoredPathStart(0, Vector3(1, 0, 1), "patrol");
    unit.setStoredPathEnd(0, Vector3(2, 0, 2));
    EXPECT_FALSE(log.contains("Replacing old stored path."));
    // Slot 5 differs from slot 0 in its null name, and here setting the end logs the replacement
    // message, exactly once.
    unit.setStoredPathStart(5, Vector3(1, 0, 1), nullptr);
    unit.setStoredPathEnd(5, Vector3(2, 0, 2));
    EXPECT_EQ(log.count("Unit::setStoredPathEnd - Replacing old stored path."), 1);

    // Slots run from 0 to 63. For a number out of range or an empty slot the end query answers
    // true, so a caller waiting for the path to end does not wait forever; the log tells the two
    // cases apart.
    EXPECT_TRUE(unit.isStoredPathEnd(64));
    EXPECT_FALSE(unit.isStoredPathStart(64));
    EXPECT_TRUE(log.contains("Unit::isStoredPathEnd - Path number out of range."));
    EXPECT_TRUE(unit.isStoredPathEnd(7));
    EXPECT_TRUE(log.contains("Unit::isStoredPathEnd - Requested stored path does not exist."));
    EXPECT_EQ(unit.getStoredPathName(-1), nullptr);
    // Slot 63 is in range but empty, so its position reads as zero.
    EXPECT_FLOAT_EQ(unit.getStoredPathStartPosition(63).x, 0.0f);

    unit.setStoredPathStart(0, Vector3(4, 0, 4), "route");
    // A move empties the source slot and takes the name and the at-start state along. Repeating it
    // therefore fails on the now empty slot 0.
    unit.moveStoredPath(0, 3);
    EXPECT_FALSE(unit.isStoredPathUsed(0));
    EXPECT_STREQ(unit.getStoredPathName(3), "route");
    EXPECT_TRUE(unit.isStoredPathStart(3));
    unit.moveStoredPath(0, 3);
    EXPECT_TRUE(log.contains("Unit::moveStoredPath - Requested stored path does not exist."));
    unit.moveStoredPath(3, 70);
    EXPECT_TRUE(log.contains("Unit::moveStoredPath - Target path number out of range."));

    Path *path = new Path();
    path->addPoint(1, 1);
    // The end position is kept as passed in, not taken from the path's point at (1, 1). With a
    // point still to walk, the path is not at its end.
    unit.setStoredPath(8, path, Vector3(0, 0, 0), Vector3(7, 0, 7));
    EXPECT_FLOAT_EQ(unit.getStoredPathEndPosition(8).x, 7.0f);
    EXPECT_FALSE(unit.isStoredPathEnd(8));
    unit.setStoredPath(64, new Path(), Vector3(), Vector3());
    EXPECT_TRUE(log.contains("Unit::setStoredPath - Path number out of range."));
    unit.getStoredPaths().setCurrentPathNumber(8);
    // A reset empties the slots but leaves the current path number, so that number can name an
    // empty slot afterwards.
    unit.getStoredPaths().reset();
    EXPECT_FALSE(unit.isStoredPathUsed(8));
    EXPECT_EQ(unit.getStoredPaths().getCurrentPathNumber(), 8);
}

// The definitions line names the file (": NAME"): our own ending.
TEST(UnitVariableTable, NamesNumbersAndCustomValues)
{
    LogCapture log;
    ArmorUnit unit(0);
    // Without the definitions file: by number works, by name does not.
    UnitVariables::init();
    EXPECT_TRUE(
        log.contains("UnitVariables::init - Could not read definitions file, unit variables may not work: "
                     "Data/Units/unitvariables.txt"));
    EXPECT_EQ(UnitVariables::getVariableNumberByName("health"), -1);
    // 63 is the last valid number; 64 is refused with an error.
    unit.setVariable(63, 5);
    EXPECT_EQ(unit.getVariable(63), 5);
    unit.setVariable(64, 1);
    EXPECT_TRUE(log.contains("Unit::setVariable - Variable number out of range."));

    // 64 and -1 give the two range errors expected below. The name twin is listed for 7 and 9, and
    // a lookup returns 7, the first. The last line has no name and adds no range error.
    serveFiles(
        {{"Data/Units/unitvariables.txt", "0 = alarm\n64 = big\n-1 = small\n7 = twin\n9 = twin\n8\n"}});
    UnitVariables::init();
    EXPECT_EQ(log.count("UnitVariables::init - Unit variable number out of range."), 2);
    EXPECT_EQ(UnitVariables::getVariableNumberByName("twin"), 7);
    unit.setVariable("alarm", 3);
    EXPECT_EQ(unit.getVariable(0), 3);
    log.clear();
    // An unknown name logs twice: once for the failed lookup, then for the range, because the -1
    // it yields is still used as a variable number.
    unit.setVariable("nosuch", 3);
    EXPECT_TRUE(log.contains("Unit::setVariable - No unit variable with given name.", 1));
    EXPECT_TRUE(log.contains("nosuch", 4));
    EXPECT_TRUE(log.contains("Unit::setVariable - Variable number out of range.", 2));
    EXPECT_EQ(unit.getVariable("nosuch"), 0);

    // Reading a custom variable that was never set gives 0 and already creates the map.
    EXPECT_EQ(unit.getCustomVariable("never"), 0);
    EXPECT_TRUE(unit.getVariables().hasCustomMap());
    unit.setCustomVariable("count", 4);
    unit.setCustomVariable("", 9);
    EXPECT_EQ(unit.getCustomVariable("count"), 4);
    EXPECT_EQ(unit.getCustomVariable(""), 0);
    // A reset zeroes the numbered values, here the 3 in variable 0, and drops the custom map
    // altogether.
    unit.getVariables().reset();
    EXPECT_EQ(unit.getVariable(0), 0);
    EXPECT_FALSE(unit.getVariables().hasCustomMap());
    UnitVariables::uninit();
    // The second call finds nothing to release and only logs that.
    UnitVariables::uninit();
    EXPECT_TRUE(log.contains("UnitVariables::uninit - Not initialized."));
}

namespace
{

// Item types "key" 1 and "medikit" 2; records every use sub that runs.
struct FakeGame : IUnitInventoryHost
{
    std::map<std::string, int> ids = {{"key", 1}, {"medikit", 2}};
    int uses = 0;
    int lastCountAtUse = 0;
    int getItemIdByName(const char *name) override
    {
        auto it = ids.find(name);
        // -1 stands for an unknown name; the "ghost" calls below depend on it.
        return it == ids.end() ? -1 : it->second;
    }
    void runItemUseScript(Unit *, Item *item) override
    {
        uses++;
        lastCountAtUse = item->getCount();
    }
};

} // namespace

TEST(UnitInventoryFunctions, GiveUseSelectAndRemove)
{
    LogCapture log;
    FakeGame game;
    ArmorUnit unit(0);
    EXPECT_TRUE(UnitInventory::giveUnitItem(game, &unit, "medikit"));
    EXPECT_TRUE(UnitInventory::giveUnitItem(game, &unit, "medikit"));
    EXPECT_EQ(UnitInventory::getUnitItemCount(game, &unit, "medikit"), 2);
    EXPECT_TRUE(UnitInventory::selectUnitItem(game, &unit, "medikit"));
    EXPECT_TRUE(UnitInventory::isSelectedUnitItem(game, &unit, "medikit"));
    EXPECT_TRUE(UnitInventory::useUnitItem(game, &unit, "medikit"));
    EXPECT_EQ(game.uses, 1);
    EXPECT_EQ(UnitInventory::getUnitItemCount(game, &unit, "medikit"), 1);
    // This uses up the last medikit, which also clears the selection, so the next call has nothing
    // to use and returns false.
    EXPECT_TRUE(UnitInventory::useSelectedUnitItem(game, &unit));
    EXPECT_EQ(game.uses, 2);
    EXPECT_EQ(UnitInventory::getUnitItemCount(game, &unit, "medikit"), 0);
    EXPECT_EQ(unit.getSelectedItem(), -1);
    EXPECT_FALSE(UnitInventory::useSelectedUnitItem(game, &unit));

    // The name is known but the unit holds no key, so the selection fails and stays at -1.
    EXPECT_FALSE(UnitInventory::selectUnitItem(game, &unit, "key"));
    EXPECT_EQ(unit.getSelectedItem(), -1);

    // Unknown names: one error each, no slot is looked at.
    EXPECT_FALSE(UnitInventory::giveUnitItem(game, &unit, "ghost"));
    EXPECT_EQ(UnitInventory::getUnitItemCount(game, &unit, "ghost"), 0);
    EXPECT_FALSE(UnitInventory::removeUnitItem(game, &unit, "ghost"));
    EXPECT_FALSE(UnitInventory::useUnitItem(game, &unit, "ghost"));
    EXPECT_FALSE(UnitInventory::isSelectedUnitItem(game, &unit, "ghost"));
    EXPECT_TRUE(log.contains("UnitInventory::giveUnitItem - giveUnitItem item by given name not found."));
    EXPECT_TRUE(log.contains("UnitInventory::useUnitItem - No item type found with given name.", 2));
    log.clear();
    UnitInventory::setUnitItemCount(game, &unit, "ghost", 3);
    // Setting a count first reads the current one, and the unknown name is reported there, once;
    // no give or remove adds an error of its own.
    EXPECT_EQ(log.count("UnitInventory::getUnitItemCount - Item by given name not found."), 1);
}

TEST(UnitInventoryFunctions, SetCountGivesAndRemoves)
{
    LogCapture log;
    FakeGame game;
    ArmorUnit unit(0);
    UnitInventory::giveUnitItem(game, &unit, "key");
    // The unit already has one key, so reaching 3 means giving two more.
    UnitInventory::setUnitItemCount(game, &unit, "key", 3);
    EXPECT_EQ(UnitInventory::getUnitItemCount(game, &unit, "key"), 3);
    // Going down to 0 also frees the slot: a search for type id 1 finds none.
    UnitInventory::setUnitItemCount(game, &unit, "key", 0);
    EXPECT_EQ(unit.getItemNumberByTypeId(1), -1);
    EXPECT_TRUE(UnitInventory::giveUnitItem(game, &unit, "key"));
    EXPECT_TRUE(UnitInventory::removeUnitItem(game, &unit, "key"));
    // The first removal took the only key, so a second one reports failure.
    EXPECT_FALSE(UnitInventory::removeUnitItem(game, &unit, "key"));
    EXPECT_FALSE(log.contains("internal error"));
}
