// Upgrade types from their file and the buying of upgrades with part items.
#include "items/Item.h"
#include "items/ItemType.h"
#include "items/PlayerWeaponry.h"
#include "items/UpgradeManager.h"
#include "tests/core/LogCapture.h"
#include "units/Unit.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace game;

namespace
{

// Checks how upgrade types are read from text and how upgrades are bought with part items from a
// unit's inventory. The scripted host answers for item names and scripts, so a test decides
// whether an upgrade is permitted and reads back which subs ran. The types live in static storage
// of the manager, not in one manager object; the fixture loads five of them before a test and
// deletes them afterwards, and tests without the fixture do both themselves. A type's id is the
// place of its block in the text, counted from 1.
constexpr int UPGRADE_PART = 1;
constexpr int CHARACTER_PART = 2;

// Item ids by name and scripted subs: "can_upgrade" answers canUpgrade,
// "is_upgraded" answers whether "upgrade" ran for the script.
struct ScriptedHost final : IUpgradeHost
{
    int getItemIdByName(const char *name) override
    {
        if (std::string(name) == "upgradepart")
            return UPGRADE_PART;
        return std::string(name) == "characterpart" ? CHARACTER_PART : -1;
    }
    int runUpgradeScript(const char *script, const char *sub, Unit *) override
    {
        // Recorded before the name is looked at, so subs that get no special answer, such as
        // "reapply_all", still show up in the list.
        calls.push_back(std::string(script) + ":" + sub);
        const std::string name = sub;
        if (name == "can_upgrade")
            return canUpgrade ? 1 : 0;
        // Falls through to the last return, which answers 0 here. Running the sub twice for one
        // script raises its count to 2.
        if (name == "upgrade")
            applied[script]++;
        // Looks for the key and ignores its count. Reading applied[...] for a script that never
        // ran would insert it with 0 and make this answer 1, so checks for "did not run" use
        // count().
        return name == "is_upgraded" && applied.count(script) ? 1 : 0;
    }
    bool canUpgrade = true;
    std::vector<std::string> calls;
    std::map<std::string, int> applied;
};

// Block order sets the ids the tests use: fast_reload 1, wide_clip 2, long_barrel 3, plated 4,
// gift 5. Changing the order, a cost or a part changes the numbers expected below.
const char *const UPGRADES = "upgrade\n{\nname = Fast\nscript = fast_reload\npart = rifle\ncost = 3\n}\n"
                             "upgrade\n{\nscript = wide_clip\npart = rifle\ncost = 2\n}\n"
                             "upgrade\n{\nscript = long_barrel\npart = rifle\ncost = 2\n}\n"
                             "upgrade\n{\nscript = plated\npart = surv_marine\ncost = 1\n}\n"
                             "upgrade\n{\nscript = gift\npart = rifle\ncost = -1\n}\n";

class UpgradesFixture : public ::testing::Test
{
  protected:
    void SetUp() override { UpgradeManager::loadUpgradeTypesFromMemory(UPGRADES, int(std::strlen(UPGRADES))); }
    void TearDown() override { UpgradeManager::deleteUpgradeTypes(); }
    // Gives the unit an item of the type with the amount in slot `slot`.
    void give(int typeId, int amount, int slot = 0)
    {
        // The pointer goes to the unit and is not kept here. Code that takes the item out again
        // with removeItem deletes it.
        Item *item = new Item(typeId);
        item->setCount(amount);
        unit.addItem(slot, item);
    }
    int amountOf(int typeId) const
    {
        // No item of the type reads as 0, the same as an item whose count is 0. Tests that care
        // about the difference ask for the slot, which is -1 when there is none.
        const int slot = unit.getItemNumberByTypeId(typeId);
        return slot >= 0 ? unit.getItem(slot)->getCount() : 0;
    }
    ScriptedHost host;
    // Must stay below host: members are built in the order they are declared, and the manager is
    // built from the host.
    UpgradeManager manager{host};
    ArmorUnit unit{0};
};

} // namespace

// The cases share one static table and nothing is deleted between them, so a load has to number
// from the start again: after the case with 128 blocks, "loose" is expected in record 1.
TEST(UpgradeTypes, FileEdgeCasesAsTableOfCases)
{
    std::string many;
    // Ids end at 127 and blocks start at 1, so there is room for 127 of them. Block 128 has no
    // record of its own and lands on "s127".
    for (int i = 1; i <= 128; i++)
        many += "upgrade\n{\nscript = s" + std::to_string(i) + "\n}\n";
    struct Case
    {
        const char *what;
        std::string text;
        int id;
        const char *script;
        int cost;
        const char *logged;
    } cases[] = {
        {"the first block is record 1", "upgrade\n{\nscript = a\ncost = 4\n}\n", 1, "a", 4, nullptr},
        {"the 128th block overwrites record 127", many, 127, "s128", -1,
         "UpgradeManager::loadUpgradeTypes - Too many upgrades, limit reached."},
        {"a key outside a block still applies", "upgrade\nscript = loose\n", 1, "loose", -1,
         "UpgradeManager::loadUpgradeTypes - Parse error, key=value pair outside upgrade block."},
        {"a duplicate script is still set", "upgrade\n{\nscript = a\n}\nupgrade\n{\nscript = a\n}\n", 2, "a", -1,
         "UpgradeManager::loadUpgradeTypes - Duplicate upgrade script."},
        {"a cost without value", "upgrade\n{\nscript = a\ncost =\n}\n", 1, "a", -1,
         "UpgradeManager::loadUpgradeTypes - Cost parameter missing."},
        {"a cost that is no integer keeps what was read", "upgrade\n{\nscript = a\ncost = 5x\n}\n", 1, "a", 5,
         "UpgradeManager::loadUpgradeTypes - Cost parameter invalid, integer number expected."},
        {"an unknown key", "upgrade\n{\nscript = a\ncolour = red\n}\n", 1, "a", -1,
         "UpgradeManager::loadUpgradeTypes - Unknown command or bad key/value pair."},
        {"a missing close", "upgrade\n{\nscript = a\nupgrade\n{\nscript = b\n}\n", 2, "b", -1,
         "UpgradeManager::loadUpgradeTypes - Parse error, } expected."},
        {"an unexpected close", "}\nupgrade\n{\nscript = a\n}\n", 1, "a", -1,
         "UpgradeManager::loadUpgradeTypes - Parse error, unexpected }."},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        UpgradeManager::loadUpgradeTypesFromMemory(c.text.data(), int(c.text.size()));
        const UpgradeType *type = UpgradeManager::getUpgradeTypeById(c.id);
        // Ends the whole test, not just this case, because the pointer is used right below.
        ASSERT_NE(type, nullptr);
        ASSERT_TRUE(type->script.has_value());
        EXPECT_EQ(*type->script, c.script);
        EXPECT_EQ(type->cost, c.cost);
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.contains(c.logged));
        }
        // Record 0 is never filled from a block, not even when there are too many of them.
        EXPECT_FALSE(UpgradeManager::getUpgradeTypeById(0)->script.has_value());
    }
    LogCapture log;
    EXPECT_EQ(UpgradeManager::getUpgradeTypeById(128), nullptr);
    EXPECT_EQ(UpgradeManager::getUpgradeTypeById(-1), nullptr);
    EXPECT_TRUE(log.contains("UpgradeManager::getUpgradeTypeById - Upgrade id number out of range."));
    UpgradeManager::deleteUpgradeTypes();
}

// The line names the file (": NAME"): our own ending.
TEST(UpgradeTypes, AMissingFileIsReportedAndTheManagerLoadsOnce)
{
    // The constructor loads the file only when no types are loaded, so the test must begin without
    // them.
    UpgradeManager::deleteUpgradeTypes();
    LogCapture log;
    ScriptedHost host;
    UpgradeManager first(host);
    EXPECT_TRUE(log.contains("UpgradeManager::loadUpgradeTypes - Failed to load upgrade types: Data/Items/upgrades.txt"));
    // A failed load still counts as loaded. That is why the second manager below does not try the
    // file again.
    EXPECT_TRUE(UpgradeManager::areUpgradeTypesLoaded());
    log.clear();
    UpgradeManager second(host);
    EXPECT_FALSE(log.contains("About to load upgrade types."));
    UpgradeManager::deleteUpgradeTypes();
}

TEST_F(UpgradesFixture, PaymentTakesPartsOrTheWholeItem)
{
    // Exactly the cost takes the item out of the inventory.
    give(UPGRADE_PART, 3);
    // Selects the slot about to be emptied, so that the selection can be seen going back to -1
    // along with the item.
    unit.setSelectedItem(0);
    manager.applyUpgrade(&unit, 1);
    EXPECT_EQ(unit.getItemNumberByTypeId(UPGRADE_PART), -1);
    EXPECT_EQ(unit.getSelectedItem(), -1);
    EXPECT_EQ(host.applied["fast_reload"], 1);

    // More than the cost leaves the rest.
    give(UPGRADE_PART, 5);
    // Buying the same upgrade again is permitted while the script agrees: 5 parts less the cost of
    // 3 leaves 2. A third purchase then fails, as 2 is below 3.
    manager.applyUpgrade(&unit, 1);
    EXPECT_EQ(amountOf(UPGRADE_PART), 2);
    EXPECT_EQ(manager.getUpgradePartAmount(&unit), 2);

    // Too few parts, or a script that refuses, take nothing and run nothing.
    manager.applyUpgrade(&unit, 1);
    // Upgrade 2 costs exactly the 2 parts left, so the script's answer is the one thing that can
    // stop it.
    host.canUpgrade = false;
    manager.applyUpgrade(&unit, 2);
    EXPECT_EQ(amountOf(UPGRADE_PART), 2);
    EXPECT_EQ(host.applied["fast_reload"], 2);
    EXPECT_EQ(host.applied.count("wide_clip"), 0u);

    // Character upgrades are paid with character parts only.
    host.canUpgrade = true;
    // The 2 upgrade parts would cover the cost of 1, but the type's part is "surv_marine", which
    // they do not pay for.
    manager.applyUpgrade(&unit, 4);
    EXPECT_EQ(host.applied.count("plated"), 0u);
    give(CHARACTER_PART, 2, 1);
    manager.applyUpgrade(&unit, 4);
    EXPECT_EQ(amountOf(CHARACTER_PART), 1);
    EXPECT_EQ(amountOf(UPGRADE_PART), 2);
    // Different upgrades are counted, not purchases: fast_reload was bought twice and counts once,
    // plated is the other.
    EXPECT_EQ(manager.countUpgrades(&unit), 2);
}

TEST_F(UpgradesFixture, ReservedPartsAreSharedAcrossChoices)
{
    give(UPGRADE_PART, 3);
    int reserved = 0;
    // The caller carries the reserved sum from call to call. Of 3 parts the first choice reserves
    // 2; the second also needs 2, finds 1 free and leaves the sum as it was.
    EXPECT_TRUE(manager.canAfford(&unit, 2, reserved));
    EXPECT_EQ(reserved, 2);
    EXPECT_FALSE(manager.canAfford(&unit, 3, reserved));
    EXPECT_EQ(reserved, 2);

    // canUpgrade reserves only when the script agrees too.
    host.canUpgrade = false;
    reserved = 0;
    EXPECT_FALSE(manager.canUpgrade(&unit, 2, reserved));
    EXPECT_EQ(reserved, 0);
    EXPECT_FALSE(manager.hasAnyUpgradeAvailable(&unit));
    host.canUpgrade = true;
    EXPECT_TRUE(manager.hasAnyUpgradeAvailable(&unit));
}

TEST_F(UpgradesFixture, NotForSaleAndPartLists)
{
    // A cost of -1 is never offered and never bought, even for free.
    give(UPGRADE_PART, 1);
    int reserved = 0;
    // One part is more than -1, so a plain comparison of amount and cost would let this through.
    EXPECT_FALSE(manager.canAfford(&unit, 5, reserved));
    manager.applyUpgrade(&unit, 5);
    EXPECT_EQ(amountOf(UPGRADE_PART), 1);
    EXPECT_EQ(host.applied.count("gift"), 0u);
    // Slot 0 holds the single part. With it gone, the entry costing -1 must not count as available
    // either.
    delete unit.removeItem(0);
    EXPECT_FALSE(manager.hasAnyUpgradeAvailable(&unit));

    std::vector<int> ids;
    UpgradeManager::findUpgradesByPart("rifle", ids);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 5}));
    // A null part selects the types that have none: record 0 and those from 6 on. The vector is
    // refilled, not extended, or its front would still be 1.
    UpgradeManager::findUpgradesByPart(nullptr, ids);
    ASSERT_EQ(ids.size(), size_t(UPGRADE_TYPE_AMOUNT - 5));
    EXPECT_EQ(ids.front(), 0);
    EXPECT_EQ(ids[1], 6);

    manager.reapplyAll(&unit);
    manager.unapplyAll(&unit);
    EXPECT_EQ(host.calls.back(), "upgrader:unapply_all");
    EXPECT_EQ(host.calls[host.calls.size() - 2], "upgrader:reapply_all");
}

// The demo's three item files read without a report.
TEST(DemoItemFiles, ReadCleanly)
{
    auto read = [](const char *name)
    {
        std::FILE *file = std::fopen((std::string(VARN_SOURCE_DIR) + "/demo/" + name).c_str(), "rb");
        std::string text;
        // A file that cannot be opened gives an empty text; for the item types and the weaponry
        // the checks below then fail.
        if (file == nullptr)
            return text;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, n);
        std::fclose(file);
        return text;
    };
    LogCapture log;
    const std::string items = read("Data/Items/itemtypes.txt");
    ItemTypeTable types;
    types.loadFromMemory("itemtypes.txt", items.data(), int(items.size()));
    const int crate = types.getIdByName("crate");
    ASSERT_GT(crate, 0);
    EXPECT_TRUE(types.getById(crate)->physicsEnabled);
    EXPECT_TRUE(types.getById(crate)->model.has_value());
    const std::string upgrades = read("Data/Items/upgrades.txt");
    UpgradeManager::loadUpgradeTypesFromMemory(upgrades.data(), int(upgrades.size()));
    UpgradeManager::deleteUpgradeTypes();
    const std::string weaponry = read("Data/Parts/playerweaponry.txt");
    EXPECT_FALSE(weaponry.empty());
    EXPECT_EQ(PlayerWeaponry::validateFromMemory(weaponry.data(), int(weaponry.size())), 0);
    // Adds up the lines of levels 1 and 2, so a report from any of the three reads fails the test.
    EXPECT_EQ(log.count("", 1) + log.count("", 2), 0);
}
