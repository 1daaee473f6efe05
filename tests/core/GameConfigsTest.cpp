#include "core/GameConfigs.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using game::GameConfigs;

TEST(GameConfigs, AddGetSetAndReuseByName)
{
    LogCapture log;
    GameConfigs configs;
    configs.addInt("speed", 5, 3);
    configs.addString("speed", "fast", 4);
    EXPECT_EQ(log.count("GameConfigs::addString - Requested conf already set.", 2), 1);
    EXPECT_TRUE(log.contains("speed", 4));
    // One entry with the second value and type; the other fields cleared.
    const game::ConfEntry *entry = configs.findEntryByName("speed");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->type, 4);
    EXPECT_EQ(entry->intValue, 0);
    EXPECT_STREQ(configs.getString(4), "fast");
    EXPECT_EQ(configs.findEntryByName("Speed"), nullptr);

    const char *text = "given";
    configs.setString(4, text);
    EXPECT_STREQ(configs.getString(4), "given");
    EXPECT_NE(configs.getString(4), text);

    configs.addBoolean("flag", true, 10);
    configs.addFloat("scale", 0.5f, 11);
    configs.addInt("hidden", 7, -1);
    configs.setInt(10, 42);
    EXPECT_TRUE(configs.getBoolean(10));
    EXPECT_EQ(configs.getInt(10), 42);
    EXPECT_FLOAT_EQ(configs.getFloat(11), 0.5f);
    EXPECT_EQ(configs.findEntryByName("hidden")->intValue, 7);
}

TEST(GameConfigs, EmptyAndOutOfRangeIdsAreNeutral)
{
    LogCapture log;
    GameConfigs configs;
    EXPECT_EQ(configs.getInt(12), 0);
    EXPECT_TRUE(log.contains("GameConfigs::getInt - Requested conf id not found.", 2));
    EXPECT_TRUE(log.contains("12", 4));
    for (int id : {-1, 1024, 1 << 30})
    {
        EXPECT_FALSE(configs.getBoolean(id));
        EXPECT_EQ(configs.getString(id), nullptr);
        EXPECT_EQ(configs.getFloat(id), 0.0f);
        configs.setString(id, "x");
        configs.setBoolean(id, true);
    }
    EXPECT_EQ(log.count("GameConfigs::setString - Requested conf id not found.", 2), 3);
    configs.addInt("far", 1, 5000);
    EXPECT_TRUE(log.contains("GameConfigs::addInt - Conf id out of range.", 2));
    EXPECT_EQ(configs.findEntryByName("far")->id, -1);
}

// Entries reachable by name only have no bound: thousands of them stay
// found, each under its own name, and the first ones keep their values.
TEST(GameConfigs, ThousandsOfNamesStayFound)
{
    GameConfigs configs;
    for (int i = 0; i < 5000; ++i)
        configs.addInt(("name_" + std::to_string(i)).c_str(), i, i < 3 ? i : -1);
    for (int i = 0; i < 5000; ++i)
    {
        const game::ConfEntry *entry = configs.findEntryByName(("name_" + std::to_string(i)).c_str());
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->intValue, i);
        EXPECT_EQ(configs.nameOf(*entry), "name_" + std::to_string(i));
    }
    EXPECT_EQ(configs.getInt(2), 2);
    EXPECT_EQ(configs.findEntryByName("name_5000"), nullptr);
}

TEST(GameConfigs, InstanceLifecycle)
{
    GameConfigs *first = GameConfigs::getInstance();
    first->addInt("x", 1, 0);
    EXPECT_EQ(GameConfigs::getInstance(), first);
    GameConfigs::cleanInstance();
    LogCapture log;
    EXPECT_EQ(GameConfigs::getInstance()->findEntryByName("x"), nullptr);
    GameConfigs::cleanInstance();
}

// A copy is the store its original was, and a store of its own: the same
// entries by id and by name (an entry added again under a second id answers
// both ids), its own names, and changes to either stay in it.
TEST(GameConfigs, ACopyIsTheSameStoreAndItsOwn)
{
    LogCapture log;
    GameConfigs original;
    original.addInt("speed", 5, 3);
    original.addInt("speed", 6, 7);
    original.addString("title", "varn", 4);
    original.addString("none", nullptr, 5);
    original.addFloat("scale", 0.5f, 11);
    original.addBoolean("hidden", true, -1);
    // Past the first name table's size, so that the copy takes a grown one.
    for (int i = 0; i < 600; ++i)
        original.addInt(("name_" + std::to_string(i)).c_str(), i, 100 + i);

    GameConfigs copy(original);
    GameConfigs assigned;
    assigned.addInt("gone", 1, 3);
    assigned = original;
    for (GameConfigs *store : {&copy, &assigned})
    {
        EXPECT_EQ(store->getInt(3), 6);
        EXPECT_EQ(store->getInt(7), 6);
        EXPECT_STREQ(store->getString(4), "varn");
        EXPECT_EQ(store->getString(5), nullptr);
        EXPECT_FLOAT_EQ(store->getFloat(11), 0.5f);
        EXPECT_EQ(store->findEntryByName("gone"), nullptr);
        const game::ConfEntry *hidden = store->findEntryByName("hidden");
        ASSERT_NE(hidden, nullptr);
        EXPECT_TRUE(hidden->boolValue);
        EXPECT_EQ(hidden->id, -1);
        for (int i = 0; i < 600; i += 37)
        {
            std::string name = "name_" + std::to_string(i);
            const game::ConfEntry *entry = store->findEntryByName(name.c_str());
            ASSERT_NE(entry, nullptr) << i;
            EXPECT_EQ(entry->intValue, i);
            EXPECT_EQ(store->getInt(100 + i), i);
            EXPECT_EQ(store->nameOf(*entry), name);
            EXPECT_NE(entry, original.findEntryByName(name.c_str()));
            EXPECT_NE(store->nameOf(*entry).data(), original.nameOf(*original.findEntryByName(name.c_str())).data());
        }
        store->setInt(3, 9);
        EXPECT_EQ(store->getInt(7), 9);
        store->setString(4, "changed");
    }
    EXPECT_EQ(original.getInt(7), 6);
    EXPECT_STREQ(original.getString(4), "varn");
    // The copies add as the original does.
    copy.addInt("name_5", 50, 2);
    EXPECT_EQ(copy.getInt(105), 50);
    EXPECT_EQ(original.getInt(105), 5);
}
