// Item types from their file, and items in the world: pick-up, tips,
// disabling and the type table's bounds.
#include "items/ItemManager.h"
#include "items/Item.h"
#include "tests/core/LogCapture.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace game;

namespace
{

// Tests the item type file reader, then items living in a world that is driven tick by tick. The
// host below stands between the manager and the game: it counts pick-ups and tips, deals out a
// scripted series of random numbers and blocks positions by their x. The type tests parse text
// from memory into a table of their own and compare ids and log messages. The world tests share a
// fixture with one item type and one unit, and call the manager's run with rising ticks, since
// delays, respawns and pick-up checks depend on the tick.
struct RecordingHost final : IItemHost
{
    int pickups = 0;
    int tips = 0;
    int randomCalls = 0;
    // Random draws in turn; blocked points by x.
    std::vector<int> randoms;
    // So far below any position used here that nothing is blocked until a test raises it.
    float blockedBelowX = -1e9f;
    void runItemPickupScript(Unit *, Item *) override { pickups++; }
    bool runItemExecuteScript(Unit *, Item *) override { return true; }
    void showItemTip(const char *, int) override { tips++; }
    int nextRandom() override
    {
        // The series repeats when it runs out. Without a series the draw is 5000, the middle of
        // the range, which places a spawn point at its centre.
        const int value = randoms.empty() ? 5000 : randoms[size_t(randomCalls) % randoms.size()];
        randomCalls++;
        return value;
    }
    bool isPositionBlocked(float x, float) const override { return x < blockedBelowX; }
};

ItemTypeTable loadTypes(const std::string &text)
{
    ItemTypeTable table;
    table.loadFromMemory("itemtypes.txt", text.data(), int(text.size()));
    return table;
}

} // namespace

TEST(ItemTypes, FileEdgeCasesAsTableOfCases)
{
    std::string many;
    // Ids run from 1 to 63, so 64 blocks are one more than the table can hold.
    for (int i = 1; i <= 64; i++)
        many += "item\n{\nname = t" + std::to_string(i) + "\n}\n";
    struct Case
    {
        const char *what;
        std::string text;
        const char *name;
        int id;
        // Null means that no message is looked for in that case.
        const char *logged;
    } cases[] = {
        {"the first block is type 1", "item\n{\nname = crate\nmodel = crate.s3d\nphysics_enabled = 1\n}\n",
         "crate", 1, nullptr},
        {"the 64th block overwrites type 63", many, "t64", 63,
         "ItemManager - Too many items, limit reached."},
        {"a key outside a block still applies", "item\nname = loose\n", "loose", 1,
         "ItemManager - Parse error, key=value pair outside item block."},
        {"an unexpected brace", "}\nitem\n{\nname = a\n}\n", "a", 1,
         "ItemManager - Parse error, unexpected }."},
        {"a missing close", "item\n{\nname = a\nitem\n{\nname = b\n}\n", "b", 2,
         "ItemManager - Parse error, } expected."},
        {"a duplicate name", "item\n{\nname = a\n}\nitem\n{\nname = a\n}\n", "a", 1,
         "ItemManager - Duplicate item name."},
        {"an unknown key", "item\n{\nname = a\ncolour = red\n}\n", "a", 1,
         "ItemManager - Unknown command or bad key/value pair."},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Must exist before the text is parsed, and is made anew for each case so that a message
        // from an earlier case cannot satisfy this one.
        LogCapture log;
        ItemTypeTable table = loadTypes(c.text);
        EXPECT_EQ(table.getIdByName(c.name), c.id);
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
    ItemTypeTable crate = loadTypes(cases[0].text);
    EXPECT_TRUE(crate.getById(1)->physicsEnabled);
    EXPECT_EQ(*crate.getById(1)->model, "crate.s3d");
}

TEST(ItemTypes, FlagsAndBounds)
{
    LogCapture log;
    ItemTypeTable table =
        loadTypes("item\n{\nname = gun\nweapon = 2\nexecutable = 1\ndisable_effect = disappear\n}\n");
    // A flag is set by the value 1; the 2 in the text leaves weapon false.
    EXPECT_FALSE(table.getById(1)->weapon);
    EXPECT_TRUE(table.getById(1)->executable);
    EXPECT_EQ(table.getById(1)->disableEffect, ITEM_DISABLE_EFFECT_DISAPPEAR);
    EXPECT_EQ(table.getIdByName("none"), -1);
    // The -1 of an unknown name never indexes the table.
    EXPECT_EQ(table.getById(-1), nullptr);
    // Valid ids end at 63, so 64 is the first one past the end.
    EXPECT_EQ(table.getById(64), nullptr);
    EXPECT_TRUE(log.contains("ItemManager::getItemTypeById - Item id number out of range."));
}

class ItemWorldTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const std::string text =
            "item\n{\nname = medkit\nexecutable = 1\ntiptext = tip_medkit\nblinking = 1\n}\n";
        manager.getItemTypes().loadFromMemory("itemtypes.txt", text.data(), int(text.size()));
        player.setActive(true);
        units.addUnit(&player);
    }
    void TearDown() override
    {
        // The list holds a pointer to a member of this fixture, so the unit is taken out before
        // the fixture is destroyed.
        units.removeUnit(&player);
        manager.deleteAllItems();
    }

    ItemList list;
    UnitList units;
    RecordingHost host;
    // Built from the list, units and host above, so it must stay declared after them; it is then
    // also destroyed before them.
    ItemManager manager{list, &units, &host, 0};
    ArmorUnit player{0};
};

TEST_F(ItemWorldTest, PickUpOnSixteenthTicksAndTipsOnTheEighth)
{
    struct Case
    {
        // The pick-up reach ends between 1.1 and 1.3 and the tip reach between 1.3 and 1.5, so the
        // middle case gets a tip without a pick-up.
        float distance;
        int pickups;
        int tips;
    } cases[] = {{1.1f, 1, 1}, {1.3f, 0, 1}, {1.5f, 0, 0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.distance);
        // Assigned in place: the counters go back to 0 while the manager's pointer to the host
        // stays valid.
        host = RecordingHost();
        Item *item = manager.createNewItem(1, Vector3(0.0f, 0.0f, 0.0f));
        player.setPosition(Vector3(c.distance, 0.0f, 0.0f));
        // Sixteen ticks hold one pick-up check and one tip check, hence counts of at most 1.
        for (int tick = 1; tick <= 16; tick++)
            manager.run(tick);
        EXPECT_EQ(host.pickups, c.pickups);
        EXPECT_EQ(host.tips, c.tips);
        if (c.pickups > 0) {
            // The delay is still at its full 66 because the pick-up came on tick 16, the last one
            // run.
            EXPECT_EQ(item->getPickupDelay(), 66);
        }
        // Removed so that the next case meets just its own item; the pick-up itself does not
        // delete it, as the host's script only counts.
        manager.deleteItem(item);
    }
}

TEST_F(ItemWorldTest, DisabledWithZeroTicksStaysDisabled)
{
    Item *forever = manager.createNewItem(1, Vector3());
    Item *timed = manager.createNewItem(1, Vector3());
    manager.disableItem(forever, 0);
    manager.disableItem(timed, 2);
    // The type says blinking = 1, but a disabled item does not blink; it does again once enabled.
    EXPECT_FALSE(timed->isBlinking());
    EXPECT_EQ(forever->getHighlightStyle(), -1);
    for (int tick = 1; tick <= 3; tick++)
        manager.run(tick);
    EXPECT_TRUE(timed->isEnabled());
    EXPECT_TRUE(timed->isBlinking());
    // Neither of these two sweeps may touch an item disabled with 0 ticks.
    manager.reEnableTimeDisabledItems();
    manager.deleteLongTimeDisabledItems();
    manager.run(5);
    EXPECT_FALSE(forever->isEnabled());
    EXPECT_EQ(list.items.size(), 2u);
    EXPECT_EQ(manager.createNewItem(-1, Vector3()), nullptr);
    EXPECT_EQ(manager.createNewItem(64, Vector3()), nullptr);
    // Both items lie at the same point. The first one created is returned, and being disabled does
    // not rule it out.
    EXPECT_EQ(manager.getNearestItemOfType(Vector3(), manager.getItemTypeById(1)), forever);
}

TEST_F(ItemWorldTest, SpawnerGroupsStockTheirPlacesAndRespawn)
{
    // Draws of 0 put a point at -radius, 10000 at +radius.
    host.randoms = {0, 5000, 10000, 5000};
    host.blockedBelowX = 10.0f;
    // Sets the manager's current tick before the entry is added.
    manager.run(100);
    ItemSpawnEntry *entry = manager.addSpawnEntry("g", 1, "medkit", 20, Vector3(10, 0, 10), 4.0f);
    ItemSpawnerGroup *group = manager.findSpawnerGroup("g");
    ASSERT_NE(group, nullptr);
    // Group names are case sensitive.
    EXPECT_EQ(manager.findSpawnerGroup("G"), nullptr);
    // Queued at once, but an inactive group spawns nothing.
    manager.run(101);
    EXPECT_TRUE(list.items.empty());
    manager.setSpawnerGroupActive(group, true);
    manager.run(102);
    ASSERT_EQ(list.items.size(), 1u);
    // The first try (x 6) was blocked, the second landed at x 14.
    EXPECT_FLOAT_EQ(list.items[0]->getPosition().x, 14.0f);
    EXPECT_EQ(entry->item, list.items[0]);
    EXPECT_TRUE(group->queue.empty());

    // Disabled: the same item comes back after the respawn time.
    manager.disableItem(entry->item, 0);
    // Disabled at tick 102 with a respawn time of 20, it is due at 122, so it must still be off
    // through 121.
    for (int tick = 103; tick < 122; ++tick)
        manager.run(tick);
    EXPECT_FALSE(entry->item->isEnabled());
    manager.run(122);
    manager.run(123);
    EXPECT_TRUE(entry->item->isEnabled());
    EXPECT_EQ(list.items.size(), 1u);

    // Deleted: a new item after the respawn time; a deactivated group waits.
    manager.deleteItem(entry->item);
    // Deleting the item clears the entry's pointer, which would otherwise dangle.
    EXPECT_EQ(entry->item, nullptr);
    manager.setSpawnerGroupActive(group, false);
    // The respawn falls due at 123 + 20 = 143, well inside this stretch, yet nothing appears while
    // the group is inactive.
    for (int tick = 124; tick < 200; ++tick)
        manager.run(tick);
    EXPECT_TRUE(list.items.empty());
    manager.setSpawnerGroupActive(group, true);
    // The overdue entry is served on the first run after activation, without a second wait.
    manager.run(200);
    EXPECT_EQ(list.items.size(), 1u);
}
