// The item commands over a Game on a flat map: items placed with the
// pending texts, found by type, disabled, and the refusals outside an item
// script.
#include "tests/support/ScriptLines.h"
#include "../core/TestFiles.h"
#include "tests/support/ScriptTestSupport.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "physics/PhysicsObject.h"
#include "game/Game.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemProgress.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "scripting/ItemScripting.h"
#include "terrain/GameMap.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace game;

namespace
{
// Drives the item script commands through a real Game on a flat 64 by 64 map and checks the items,
// spawner groups, pending requests and log lines that result. Loose lines go through run(), which
// executes them at a chosen position with no current item; commands that need one are reached
// through the item entries of GameScripting, such as pick-up, execute and use. Options, script
// globals and the pending item texts are static, so the fixture clears them around each test. Item
// types are numbered in the order they are loaded, and tests create items by those numbers.
class ItemCommands : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ScriptManager::cleanInstance();
        // Globals belong to no single script manager, so cleaning that one would leave variables
        // from earlier tests behind.
        Script::deleteAllGlobalVariables();
        GameOptionManager::getInstance()->load();
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        game = std::make_unique<Game>();
        // All heights are zero, which makes the ground flat. The floor grid has four cells to each
        // height cell per side, 256 against 64. Both buffers are passed as raw pointers, and as
        // fixture members they last until after the game is gone.
        heights.assign(64 * 64, 0);
        floors.assign(256 * 256, 0);
        game->getGameMap()->setData(heights.data(), floors.data(), 64, 64, 64, 64, 10, "scene.bin");
        // Order matters: crate becomes type 1 and medkit type 2, the numbers passed to
        // createNewItem.
        const std::string types = "item\n{\nname = crate\n}\nitem\n{\nname = medkit\n}\n";
        game->getItemManager()->getItemTypes().loadFromMemory("itemtypes.txt", types.data(), int(types.size()));
    }
    void TearDown() override
    {
        // Texts set for a next addItem are static and would otherwise attach to the first item of
        // a later test.
        ItemScripting::reset();
        game->cleanup();
        game.reset();
        GameOptionManager::cleanInstance();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
    }
    void run(const std::string &body, const Vector3 &at = Vector3(0, 0, 0))
    {
        // The position goes into the process's own script data, so it holds for this run only and
        // the next one starts from its own argument.
        runScriptLines(*game, body, [&](ScriptProcess &, GameScriptData &gsd) { gsd.position = at; });
    }
    Item *nearest(const char *type, const Vector3 &at)
    {
        ItemManager *items = game->getItemManager();
        // Goes from name to id to type, then searches by distance. The result can be null when no
        // such item is placed, which is why callers assert on it before use where that is in
        // doubt.
        return items->getNearestItemOfType(at, items->getItemTypeById(items->getItemIdByName(type)));
    }

    LogCapture log;
    std::unique_ptr<Game> game;
    std::vector<uint16_t> heights, floors;
};
} // namespace

TEST_F(ItemCommands, DisableRequestIsClampedSecondsInTicks)
{
    struct Case
    {
        const char *line;
        bool requested;
        int ticks;
        const char *logged;
    };
    // Seconds become ticks at 67 a second, so 2 gives 134. The value is capped at 999999 seconds
    // before multiplying, and 66999933 still fits an int. Zero is a valid request, while -1 is
    // refused and leaves both fields as the loop reset them.
    const Case cases[] = {
        {"disableItem 2", true, 134, nullptr},
        {"disableItem 5000000", true, 999999 * 67, nullptr},
        {"disableItem 0", true, 0, nullptr},
        {"disableItem -1", false, 0,
         "E: GameScripting::process - disableItem value out of range, non-negative disable time expected."},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.line);
        GameScripting *gs = game->getGameScripting();
        // Outside an item entry nothing consumes the request, so it would carry over into the next
        // case; the refused -1 could then not be told from an earlier success.
        gs->disableItemAfterScript = false;
        gs->disableItemTime = 0;
        run(c.line);
        EXPECT_EQ(gs->disableItemAfterScript, c.requested);
        EXPECT_EQ(gs->disableItemTime, c.ticks);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
}

TEST_F(ItemCommands, AddItemTakesTurnScriptAndPendingTextsOnce)
{
    // addItem has to come last, as it gathers what the earlier lines left: the number register
    // becomes the turn about Y, the string register the script name, and the three pending texts
    // go onto the item.
    run("setItemSpecialString secret\nsetItemCustomTipText tip\nsetItemCustomHighlightText glow\n"
        "setStringValue crateScript\nsetValue 90\naddItem crate",
        Vector3(-10, 0, -10));
    Item *item = nearest("crate", Vector3(-10, 0, -10));
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(item->getRotation().y, 90.0f);
    EXPECT_STREQ(item->getScriptName(), "crateScript");
    EXPECT_STREQ(item->getSpecialString(), "secret");
    EXPECT_STREQ(item->getCustomTipText(), "tip");
    EXPECT_EQ(item->getHighlightText(), "glow");
    // Cleared by the successful add, so a second item would not inherit the text.
    EXPECT_EQ(ItemScripting::getPendingSpecialString(), nullptr);

    // A failed add keeps the pending texts for the next one.
    run("setItemSpecialString kept\naddItem nosuchtype");
    EXPECT_STREQ(ItemScripting::getPendingSpecialString(), "kept");
}

TEST_F(ItemCommands, ClosestItemOfTypeCommands)
{
    run("addItem crate", Vector3(-10, 0, -10));
    run("addItem crate", Vector3(10, 0, 10));
    // From (-8, 0, -8) the first crate is 2 away on each axis and the second 18, so the choice is
    // clear; the disable below mirrors it from (8, 0, 8).
    run("startBlinkingForClosestItemOfType crate", Vector3(-8, 0, -8));
    EXPECT_TRUE(nearest("crate", Vector3(-10, 0, -10))->isBlinking());
    EXPECT_FALSE(nearest("crate", Vector3(10, 0, 10))->isBlinking());

    run("disableClosestItemOfType crate", Vector3(8, 0, 8));
    EXPECT_FALSE(nearest("crate", Vector3(10, 0, 10))->isEnabled());

    run("removeClosestItemOfType crate", Vector3(-10, 0, -10));
    // Three different failures follow: a known type with no item placed only warns, an unknown
    // name is an error, and a missing parameter has an error of its own.
    run("removeClosestItemOfType medkit");
    run("removeClosestItemOfType barrel");
    run("removeClosestItemOfType");
    EXPECT_TRUE(log.contains("W: ItemScripting::process - removeClosestItemOfType, no item of given type found for deletion."));
    EXPECT_TRUE(log.contains("E: ItemScripting::process - removeClosestItemOfType, item type with given name not found."));
    EXPECT_TRUE(log.contains("E: ItemScripting::process - removeClosestItemOfType parameter missing, item type expected."));
}

TEST_F(ItemCommands, RefusalsOutsideItemScriptAndBadParameters)
{
    // The pair 14 and 15 shows the order of checks: 14 msec is under one tick at 67 a second and
    // fails as a parameter, while 15 passes and gets as far as the test for a current item.
    const std::pair<const char *, const char *> cases[] = {
        {"setProgressTotalTime 14", "setProgressTotalTime parameter invalid, progress total time expected (msec)."},
        {"setProgressTotalTime 15", "Attempt to setProgressTotalTime outside item script."},
        {"setProgressTickTime 0", "setProgressTickTime parameter invalid, progress tick interval expected (msec)."},
        {"setProgressBarBorderImage b.tga", "Attempt to setProgressBorderImage outside item script."},
        {"setProgressBarBorderImage", "setProgressBarBorderImage parameter missing, image filename expected."},
        {"setItemHighlightTextBySpecialString", "Attempt to setItemHighlightText outside item script."},
        {"getProgressDoneTime", "Attempt to getProgressDoneTime outside item script."},
        {"openTerminalWindowByStringValue", "Attempt to openTerminalWindowByStringValue with null string value."},
        {"createItemSpawner", "Attempt to createItemSpawner with null string value."},
    };
    for (const auto &[line, logged] : cases)
    {
        SCOPED_TRACE(line);
        run(line);
        // The log is not cleared between cases, which works because no two of the expected
        // messages are the same.
        EXPECT_TRUE(log.contains(std::string("E: ItemScripting::process - ") + logged));
    }
}

TEST_F(ItemCommands, ItemEntriesRunWithTheCurrentItemAndItsRequests)
{
    // removeItem and disableItem only leave a request; the entry that ran the sub decides
    // afterwards whether to carry it out. That is why pickup can go on using its item up to the
    // last line, and why useitem can ask for a removal that never happens.
    const std::string scripts = "script crate_s\n"
                                "sub pickup\ngetItemSpecialString\nsetItemHighlightTextBySpecialString\n"
                                "itemPosition\nsetItemHighlightStyle 4\nremoveItem\nendSub\n"
                                "sub execute\ndisableItem 2\nendSub\n"
                                "sub useitem\nitemPosition\nremoveItem\nendSub\n"
                                "endScript\n";
    ScriptManager::getInstance()->loadScripts("crate_s.krs", scripts.c_str(), int(scripts.size()), true);
    // Loaded again so that type 1 carries the script, while type 2 stays without one for the
    // refusal further down.
    const std::string types = "item\n{\nname = crate\nscript = crate_s\n}\nitem\n{\nname = medkit\n}\n";
    game->getItemManager()->getItemTypes().loadFromMemory("itemtypes.txt", types.data(), int(types.size()));
    GameScripting *gs = game->getGameScripting();
    ItemManager *items = game->getItemManager();

    // Pick-up: the commands act on the item, then it is deleted.
    Item *picked = items->createNewItem(1, Vector3(3, 0, 4));
    picked->setSpecialString("door_a");
    EXPECT_TRUE(gs->runItemPickupScript(nullptr, picked));
    // The item has been deleted by now, so picked serves as an address to look for and must not be
    // dereferenced.
    EXPECT_FALSE(items->isInWorld(picked));
    // The current item is set only for the length of an entry; left in place, it would point at
    // the deleted item.
    EXPECT_EQ(gs->getCurrentItem(), nullptr);

    // Execute: the disable request is carried out.
    Item *executed = items->createNewItem(1, Vector3(0, 0, 0));
    EXPECT_TRUE(gs->runItemExecuteScript(nullptr, executed));
    EXPECT_FALSE(executed->isEnabled());
    // The script's 2 seconds arrive as 134 ticks on the item itself, not just in the request
    // fields.
    EXPECT_EQ(executed->getDisableTicks(), 2 * 67);

    // A named sub that the script lacks runs nothing; a type without a
    // script runs nothing either.
    EXPECT_FALSE(gs->runNamedItemScript(executed, nullptr, "nosuch"));
    // A missing sub is logged at debug level, as items need not define each one, whereas a missing
    // script below is a warning.
    EXPECT_TRUE(log.contains("D: GameScripting::runItemScriptImpl - Item script sub does not exist (but ignoring that)."));
    Item *plain = items->createNewItem(2, Vector3(0, 0, 0));
    EXPECT_FALSE(gs->runItemPickupScript(nullptr, plain));
    // A name set on the item counts even though its type has no script, so the call now fails at
    // finding the script instead.
    plain->setScriptName("missing_s");
    EXPECT_FALSE(gs->runItemPickupScript(nullptr, plain));
    EXPECT_TRUE(log.contains("W: GameScripting::runItemScriptImpl - Script not loaded or does not exist."));

    // Use: an inventory item's requests are left alone.
    Item carried(1);
    gs->runItemUseScript(nullptr, &carried);
    // Also shows that the ignored removal did not fall on some other item in the world.
    EXPECT_TRUE(items->isInWorld(executed));

    // Outside the entries the commands on the current item refuse.
    run("itemPosition");
    EXPECT_TRUE(log.contains("E: ItemScripting::process - Attempt to itemPosition outside item script."));
}

TEST_F(ItemCommands, PhysicsItemsGetABodyThatMovesThem)
{
    const std::string types = "item\n{\nname = crate\nphysics_enabled = 1\nphysics_mass = 5\n}\n"
                              "item\n{\nname = medkit\n}\n";
    game->getItemManager()->getItemTypes().loadFromMemory("itemtypes.txt", types.data(), int(types.size()));
    // Both options are switched on before addItem, because the body is made when the item is
    // placed.
    GameOptionManager::getInstance()->getOptionById(OPTION_PHYSICS_ENABLED)->setBooleanValue(true);
    GameOptionManager::getInstance()->getOptionById(OPTION_PHYSICS_UPDATE)->setBooleanValue(true);
    // Both items are added by one script at one spot, so the type's physics setting is the only
    // thing that can explain why one has a body and the other does not.
    run("setValue 90\naddItem crate\naddItem medkit", Vector3(2, 0, 3));
    Item *crate = nearest("crate", Vector3(2, 0, 3));
    Item *medkit = nearest("medkit", Vector3(2, 0, 3));
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(medkit, nullptr);
    ASSERT_NE(crate->getPhysicsObject(), nullptr);
    EXPECT_EQ(medkit->getPhysicsObject(), nullptr);
    // The body carries the item along.
    crate->getPhysicsObject()->setPosition(Vector3(4, 1, 5));
    // Moving the body does not move the item by itself; the manager's run copies the position
    // over. The checks compare with the body's present position, not with the 4 and 5 set above.
    game->getItemManager()->run(1);
    EXPECT_FLOAT_EQ(crate->getPosition().x, crate->getPhysicsObject()->getPosition().x);
    EXPECT_FLOAT_EQ(crate->getPosition().z, crate->getPhysicsObject()->getPosition().z);
}

TEST_F(ItemCommands, ProgressCommandsDriveTheCurrentItemsUse)
{
    // startProgress comes first because the settings after it need a progress to act on. The tick
    // time of 14 is meant to be refused, and the global done_ms gives readtime a place to leave
    // its answer once its process has ended.
    const std::string scripts = "script use_s\nglobal int,done_ms\n"
                                "sub execute\nstartProgress\nsetProgressTotalTime 1500\nsetProgressTickTime 14\n"
                                "setProgressInterruptPercent 50\nsetProgressLabel opening\n"
                                "setProgressBarImage bar.tga\nsetProgressBarBorderImage border.tga\nendSub\n"
                                "sub readtime\ngetProgressDoneTime\nsetVariable done_ms\nendSub\n"
                                "sub halt\nstopProgress\ninterruptProgress\nendSub\n"
                                "endScript\n";
    ScriptManager::getInstance()->loadScripts("use_s.krs", scripts.c_str(), int(scripts.size()), true);
    const std::string types = "item\n{\nname = crate\nscript = use_s\n}\n";
    game->getItemManager()->getItemTypes().loadFromMemory("itemtypes.txt", types.data(), int(types.size()));
    GameScripting *gs = game->getGameScripting();
    ItemManager *items = game->getItemManager();
    Item *item = items->createNewItem(1, Vector3(0, 0, 0));

    // Without a unit nothing starts; the commands after it have no progress.
    gs->runItemExecuteScript(nullptr, item);
    EXPECT_TRUE(log.contains("E: ItemScripting::process - Attempt to startProgress for null unit."));
    EXPECT_TRUE(log.contains(
        "E: ItemScripting::process - Attempt to setProgressTotalTime for item with no progress started."));
    EXPECT_TRUE(log.contains(
        "E: ItemScripting::process - setProgressTickTime parameter invalid, progress tick interval expected (msec)."));
    EXPECT_EQ(item->getProgress(), nullptr);
    // Run before any progress exists, so stopProgress has nothing to stop and warns.
    gs->runNamedItemScript(item, nullptr, "halt");
    EXPECT_TRUE(log.contains("W: ItemScripting::process - Attempt to stopProgress for item with no progress running."));

    ArmorUnit unit(0);
    unit.setPosition(Vector3(0.5f, 0, 0));
    // The turn of 45 is recorded as the start angle when progress begins, and the updates below
    // pass the same angle.
    unit.setRotation(0, 45, 0);
    gs->runItemExecuteScript(&unit, item);
    ItemProgress *progress = item->getProgress();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isRunning());
    // 1500 msec come out as 100 ticks, and the interrupt setting of 50 percent puts the target at
    // tick 50.
    EXPECT_EQ(progress->getTotalTicks(), 100);
    EXPECT_EQ(progress->getTarget(), 50);
    EXPECT_STREQ(progress->getLabel(), "opening");
    EXPECT_STREQ(progress->getBarImage(), "bar.tga");
    EXPECT_STREQ(progress->getBorderImage(), "border.tga");
    EXPECT_FLOAT_EQ(progress->getStartAngle(), 45.0f);
    // A second start while it runs only says so.
    gs->runItemExecuteScript(&unit, item);
    EXPECT_TRUE(log.contains(
        "D: ItemScripting::process - Attempt to startProgress for item with another progress running."));

    // Position and angle stay as they were at the start, so the progress is not broken off and ten
    // updates count ten ticks, read back as 150 msec.
    for (int tick = 0; tick < 10; ++tick)
        progress->update(unit.getPosition(), 45.0f, true, false);
    gs->runNamedItemScript(item, &unit, "readtime");
    EXPECT_EQ(gs->getGlobalIntVariableValue("done_ms"), 150);
    // Halting resets the count but keeps the object, so the progress pointer is still good for the
    // two checks after it.
    gs->runNamedItemScript(item, &unit, "halt");
    EXPECT_EQ(progress->getTicksDone(), 0);
    EXPECT_FALSE(progress->isRunning());
}

TEST_F(ItemCommands, SpawnerTextsAndGroups)
{
    // An incomplete pair refuses the whole text: g5 has a good crate but ends with 0 entries. An
    // unknown item or an unreadable time instead stops the reading without a format error, keeping
    // what came before: g6 keeps its crate and never reaches medkit, g7 stops at its first pair
    // and keeps nothing.
    struct Case
    {
        const char *text;
        size_t entries;
        bool formatError;
    } cases[] = {
        {"g1,4:crate,1000,medkit,2000", 2, false},
        {"g2", 0, true},
        {"g3,4", 0, true},
        {"g4,x:crate,1000", 0, true},
        {"g5,4:crate,1000,medkit", 0, true},
        {"g6,4:crate,1000,barrel,1000,medkit,1000", 1, false},
        {"g7,4:crate,soon,medkit,1000", 0, false},
    };
    ItemManager *items = game->getItemManager();
    const std::string error = "E: ItemScripting::process - createItemSpawner expects format "
                              "\"groupname,radius:itemname,respawntime,itemname,respawntime...\".";
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        // Needed because the same error text is also checked for absence: g6 would otherwise find
        // the one logged for g5.
        log.clear();
        run(std::string("createItemSpawner ") + c.text, Vector3(5, 0, 6));
        // Takes the group name up to the first comma, "g1" from "g1,4:crate,...", or the whole
        // text when there is none, as with "g2".
        const std::string name(c.text, std::string(c.text).find_first_of(",") == std::string::npos
                                           ? std::string(c.text).size()
                                           : std::string(c.text).find(','));
        ItemSpawnerGroup *group = items->findSpawnerGroup(name.c_str());
        // A group that was never made and one without entries both count as 0, so the table does
        // not tell them apart.
        EXPECT_EQ(group != nullptr ? group->entries.size() : 0u, c.entries);
        EXPECT_EQ(log.contains(error), c.formatError);
    }
    ItemSpawnerGroup *group = items->findSpawnerGroup("g1");
    ASSERT_NE(group, nullptr);
    // Respawn times are given in msec and kept in ticks: 1000 becomes 67 and 2000 becomes 134.
    EXPECT_EQ(group->entries[0]->respawnTicks, 67);
    EXPECT_EQ(group->entries[1]->respawnTicks, 134);
    // Read from the second entry to show that the one radius in the text and the script's
    // position, z 6, reach each entry and not just the first.
    EXPECT_FLOAT_EQ(group->entries[1]->radius, 4.0f);
    EXPECT_FLOAT_EQ(group->entries[1]->centre.z, 6.0f);
    // Switching off a group nobody has defined still creates it, so the inactive state is there to
    // be found under that name.
    run("activateItemSpawnerGroup g1\ndeactivateItemSpawnerGroup fresh");
    EXPECT_TRUE(group->active);
    ASSERT_NE(items->findSpawnerGroup("fresh"), nullptr);
    EXPECT_FALSE(items->findSpawnerGroup("fresh")->active);
    items->run(game->getTickCount());
    // The two items are the crate and medkit of g1, both placed on the first run without waiting
    // out their respawn times. The crate entry in g6 adds nothing, since that group was never
    // activated.
    EXPECT_EQ(game->getItemList()->items.size(), 2u);
}
