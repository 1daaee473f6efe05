// The unit commands of ids 1 to 175 over a Game in combat: every command
// once from a script, then the cases the searches, ids, part ids, speeds,
// stored paths, jumps and deaths turn on.
#include "../core/TestFiles.h"
#include "tests/support/PartTestSupport.h"

#include "core/LinkedList.h"
#include "game/Game.h"
#include "game/GameTickSteps.h"
#include "scripting/PositionTexts.h"
#include "scripting/UnitDodge.h"
#include "terrain/GameMap.h"
#include "terrain/Path.h"
#include "items/ItemManager.h"
#include "items/Part.h"
#include "items/PlayerWeaponry.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "scripting/UnitScripting.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>

using namespace game;

namespace
{

const char *const PARTS = "part : Ammo\n{\ntype = Ammo\nid = A_Shell\namount = 10\n}\n"
                          "part : Weap\n{\ntype = Weap\nid = W_Gun\nammotype = A_Shell\nclipsize = 3\n}\n"
                          "part : Tors\n{\nid = T_Body\nslots = 2\nslot\n{\ntype = Weap\n}\n"
                          "slot\n{\ntype = Ammo\n}\n}\n";

struct MissingCalls : IGameTestHook
{
    void onTickStep(GameTickStep) override {}
    void onMissingCall(std::string_view call, std::string_view argument) override
    {
        calls.insert(std::string(call) + " <- " + std::string(argument));
    }
    std::set<std::string> calls;
};

// What a snippet left behind.
struct Outcome
{
    int value = 0;
    bool valueSet = false;
    Unit *unit = nullptr;
    Vector3 position;
    Part *part = nullptr;
};

class UnitCommands : public PartTypesFixture
{
  protected:
    void SetUp() override
    {
        PartTypesFixture::SetUp();
        load("Data/Parts/test.krp", PARTS);
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        testFiles().files["Data/Characters/hero.txt"] = "name=Hero\n";
        soldier.setData("name", "Soldier");
        soldier.setData("minhp", "-5");
        soldier.setUnitTypeId(UnitType::nameToUnitTypeId("Soldier"));
        door.setData("name", "Gate");
        door.setData("doorexecute", "1");
        door.setUnitTypeId(UnitType::nameToUnitTypeId("Gate"));
        game = std::make_unique<Game>();
        game->setTestHook(&hook);
        game->setInCombat(true);
        // Players 0 and 1 are allies against owner 2.
        game->setHostile(0, 1, false);
        game->setHostile(1, 0, false);
        scripting = game->getGameScripting();
        // A flat 64 x 64 map of 1 unit cells, centred on the origin.
        heights.assign(64 * 64, 0);
        floors.assign(256 * 256, 0);
        game->getGameMap()->setData(heights.data(), floors.data(), 64, 64, 64, 64, 10, "scene.bin");
        player = add(0, Vector3(0, 0, 0));
        friendUnit = add(1, Vector3(5, 0, 0));
        hostile = add(2, Vector3(20, 0, 0));
    }
    void TearDown() override
    {
        game.reset();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        soldier.setUnitTypeId(0);
        door.setUnitTypeId(0);
        PartTypesFixture::TearDown();
    }
    Unit *add(int owner, const Vector3 &at, UnitType *type = nullptr)
    {
        Unit *unit = new ArmorUnit(owner);
        unit->setUnitType(type ? type : &soldier);
        unit->setPosition(at);
        unit->setMaxHP(100);
        unit->setHP(100);
        unit->setActive(true);
        game->getUnitList()->addUnit(unit);
        return unit;
    }
    // Runs the statements as `unit`'s script to their end.
    Outcome run(const std::string &body, Unit *unit, const std::function<void(GameScriptData &)> &prepare = {})
    {
        const std::string text = "script u\nsub main\n" + body + "\nendSub\nendScript\n";
        ScriptManager::getInstance()->loadScripts("u.krs", text.c_str(), int(text.size()), true);
        ScriptProcess *process = scripting->startUnitScript(unit, "u", "main");
        Outcome outcome;
        if (process == nullptr)
        {
            ADD_FAILURE() << "the script did not start";
            return outcome;
        }
        auto *gsd = static_cast<GameScriptData *>(process->getData());
        if (prepare)
            prepare(*gsd);
        for (int pass = 0; pass < 5000 && !process->isFinished(); ++pass)
        {
            scripting->runScriptProcess(process, true);
            // No actor turns the units here: a facing request is met at once.
            LinkedListIterator units(game->getUnitList()->getAllUnits());
            while (units.hasNext())
                static_cast<Unit *>(units.next())->clearTurnTarget();
        }
        EXPECT_TRUE(process->isFinished());
        outcome.value = process->getLastValue()->getStoredValue();
        outcome.valueSet = process->getLastValue()->isInitialized();
        outcome.unit = gsd->unit;
        outcome.position = gsd->position;
        outcome.part = gsd->part;
        GameScripting::deleteProcess(process);
        return outcome;
    }

    ArmorUnitType soldier, door;
    std::vector<uint16_t> heights, floors;
    MissingCalls hook;
    std::unique_ptr<Game> game;
    GameScripting *scripting = nullptr;
    Unit *player = nullptr, *friendUnit = nullptr, *hostile = nullptr;
};

} // namespace

TEST_F(UnitCommands, EveryCommandRunsFromAScript)
{
    // Parameters where a command reads its text; the rest take "1".
    const std::map<std::string, std::string> texts = {
        {"setMode", "aggressive"},
        {"setTarget", "position"},
        {"pathTo", "s,1,1"},
        {"setSpeed", "fast"},
        {"targetCloserTo", "position"},
        {"pathStart", "s,1,1"},
        {"pathEnd", "s,2,2"},
        {"isHostile", "shooter"},
        {"otherUnitPosition", "alerter"},
        {"isMode", "defensive"},
        {"setUnitVariable", "v"},
        {"getUnitVariable", "v"},
        {"setUnit", "null"},
        {"isUnitCharacterName", "Hero"},
        {"isUnitAvailable", "current"},
        {"setUnitByCharacterName", "Hero"},
        {"addCharacter", "Data/Characters/hero.txt"},
        {"addUnit", "Soldier"},
        {"addUnitRootPart", "T_Body"},
        {"addSubPart", "W_Gun"},
        {"setUnitScript", "u"},
        {"setUnitSpawnCoordinates", "s,1,1"},
        {"isSpeed", "fast"},
        {"isUnitType", "Soldier"},
        {"pathName", "route"},
        {"solvePathNumberByName", "route"},
        {"setFirstOwnedUnitOfType", "Soldier"},
        {"seekSubPart", "W_Gun"},
        {"isPartType", "W_Gun"},
        {"forceUnitAnimation", "stand"},
        {"giveUnitItem", "medkit"},
        {"setSelectedWeapon", "W_Gun"},
        {"setSelectedSecondaryWeapon", "W_Gun"},
        {"findClosestUnitOfType", "Soldier"},
        {"findClosestUnitWithVariableSet", "v"},
        {"setUnitByIdString", "nobody"},
        {"setUnitIdString", "hero"},
        {"listenToEvent", "event_jump_end"},
        {"changeMainScript", "u"},
        {"warpUnitToUnit", "hero"},
        {"setTargetByIdString", "hero"},
        {"copyExtPathFromOriginalUnit", "route"},
        {"copyExtPathToOriginalUnit", "route"},
        {"moveOriginalUnitToUnitHelper", "HELPER_BONE_Head"},
        {"doesUnitExistWithIdString", "hero"},
        {"activateUnitByIdString", "hero"},
        {"setFirstOwnedUnitOfTypeIncludingInActiveUnits", "Soldier"},
        {"setOwnedUnitOfType", "Soldier"},
        {"setOwnedUnitOfTypeIncludingInActiveUnits", "Soldier"},
        {"setCustomUnitVariable", "c"},
        {"getCustomUnitVariable", "c"},
        {"findClosestUnitWithVariableNotSet", "v"},
        {"findClosestUnitOfTypeWithStringValueVariableSet", "Soldier"},
        {"findClosestUnitOfTypeWithStringValueVariableNotSet", "Soldier"},
        {"setUnitRotationToFaceUnit", "hero"},
        {"rotateUnitAroundUnitByValue", "hero"},
        {"directControlOnByName", "forward"},
        {"directControlOffByName", "forward"},
        {"directControlListenToEvent", "tick"},
        {"directControlDoNotListenToEvent", "tick"},
        {"directControlAutomaticallyDisableAction", "fire"},
        {"directControlDoNotAutomaticallyDisableAction", "fire"},
        {"directControlSetAimMode", "absolute"},
        {"directControlAddCustomEventUsingTimeMsecValue", "wake"},
        {"directControlClearEventFlagByName", "timer"},
    };
    // Commands that change the current unit or the part register are
    // followed by restoreUnit and toRootPart, so the next acts on the player.
    std::string body;
    int count = 0;
    std::vector<int> ids;
    for (int id = 1; id <= 350; ++id)
        ids.push_back(id);
    for (int id = 2200; id <= 2229; ++id)
        ids.push_back(id);
    for (int id : ids)
    {
        if (std::string(GameScripting::getCommandName(id)) == "__reserved_no_command")
            continue;
        const std::string name = GameScripting::getCommandName(id);
        const int type = GameScripting::getCommandType(id);
        std::string line = name;
        if (type == ScriptDataType::Int)
            line += " 1";
        else if (type == ScriptDataType::Float)
            line += " 1.0";
        else if (type == ScriptDataType::String)
            line += " " + (texts.count(name) ? texts.at(name) : std::string("x"));
        body += line + "\nrestoreUnit\n";
        ++count;
    }
    EXPECT_GT(count, 175);
    hostile->setIdString("hero");
    player->setDirectControl(true);
    player->setDirectControlType(1);
    run(body, player);
    EXPECT_FALSE(log.contains("Unknown command"));
    // The health display, the death animation, the looks and the map
    // queries are built: none of them is a place any more.
    for (const std::string &call : hook.calls)
        for (const char *built : {"requestUnitHealthUpdate", "AnimationSet::animate", "CoverMap::", "AreaMap::",
                                  "setGlowFactor", "getVisualObjectModel", "FirstPersonUnit"})
            EXPECT_EQ(call.find(built), std::string::npos) << call;
    // Without an actor the route commands say so or leave the unit be.
    EXPECT_TRUE(log.contains("UnitScripting::process - Unable to get actor for unit in moveToPath."));
}

TEST_F(UnitCommands, UnitIdsInTheValueRegister)
{
    struct Case
    {
        int id;
        bool valid;
    };
    const UnifiedHandle hostileId = game->getUnitList()->getIdForUnit(hostile);
    for (const Case &c : {Case{16777215, false}, Case{16777216, true}, Case{33554431, true}, Case{33554432, false}})
    {
        log.clear();
        const Outcome outcome = run("setValue " + std::to_string(c.id) + "\nsetUnitById", player);
        EXPECT_EQ(log.contains("setUnitById, value is not a valid id number."), !c.valid) << c.id;
        // An invalid id leaves the current unit; a valid one selects the unit
        // it names, or none.
        Unit *named = c.valid ? game->getUnitList()->getUnitById(UnifiedHandle(c.id)) : nullptr;
        EXPECT_EQ(outcome.value, named != nullptr ? 1 : 0) << c.id;
        EXPECT_EQ(outcome.unit, c.valid ? named : player) << c.id;
    }
    const Outcome found = run("setValue " + std::to_string(int(hostileId)) + "\nsetUnitById", player);
    EXPECT_EQ(found.value, 1);
    EXPECT_EQ(found.unit, hostile);
}

// The searches see each unit's place and owner as they are now, however they
// changed after it joined the list; of two equally near, the earlier listed.
TEST_F(UnitCommands, TheSearchesSeeUnitsAsTheyAreNow)
{
    const Vector3 origin(0, 0, 0);
    const auto closestHostile = [&] { return UnitScripting::closestHostileUnit(game.get(), origin, 0, player); };
    Unit *far = add(2, Vector3(40, 0, 0));
    EXPECT_EQ(closestHostile(), hostile);
    hostile->setPosition(Vector3(60, 0, 0));
    EXPECT_EQ(closestHostile(), far) << "moved away";
    far->setPosition(Vector3(0, 70, 0));
    EXPECT_EQ(closestHostile(), hostile) << "raised above the search";
    friendUnit->setOwner(2);
    EXPECT_EQ(closestHostile(), friendUnit) << "owner set on the unit";
    EXPECT_EQ(UnitScripting::closestOwnedUnit(game.get(), origin, 2, nullptr), friendUnit);
    EXPECT_EQ(UnitScripting::closestFriendlyUnit(game.get(), origin, 0, player), nullptr);
    game->getUnitList()->changeOwner(friendUnit, 1);
    EXPECT_EQ(closestHostile(), hostile) << "owner changed through the list";
    EXPECT_EQ(UnitScripting::closestFriendlyUnit(game.get(), origin, 0, player), friendUnit);
    // An ally listed earlier turns hostile at the same distance as a later one.
    Unit *earlier = add(1, Vector3(0, 0, -10));
    Unit *later = add(2, Vector3(0, 0, 10));
    EXPECT_EQ(closestHostile(), later);
    game->getUnitList()->changeOwner(earlier, 2);
    EXPECT_EQ(closestHostile(), earlier);
    earlier->setActive(false);
    EXPECT_EQ(closestHostile(), later) << "out of play";
    // A unit leaves the list: those listed after it are still followed.
    game->getUnitList()->removeUnit(far);
    delete far;
    EXPECT_EQ(closestHostile(), later);
    later->setPosition(Vector3(0, 0, 100));
    EXPECT_EQ(closestHostile(), hostile) << "moved after an earlier unit left";
}

TEST_F(UnitCommands, NamedUnitsAndTheSearches)
{
    auto withEvents = [&](GameScriptData &gsd)
    {
        gsd.eventUnit = hostile;
        gsd.alertingUnit = friendUnit;
    };
    EXPECT_EQ(run("setUnit shooter", player, withEvents).unit, hostile);
    EXPECT_EQ(run("setUnit alerter", player, withEvents).unit, friendUnit);
    // The alerting unit targets a position, not a unit: no unit.
    friendUnit->getTargeting().setTargetPosition(Vector3(1, 0, 1));
    const Outcome none = run("setUnit alertTarget", player, withEvents);
    EXPECT_EQ(none.unit, player);
    EXPECT_EQ(none.value, 0);
    EXPECT_TRUE(log.contains("setUnit parameter invalid or null unit."));
    const Outcome cleared = run("setUnit null", player);
    EXPECT_EQ(cleared.unit, nullptr);
    EXPECT_EQ(cleared.value, 1);
    EXPECT_EQ(run("isUnitAvailable current", player).value, 1);
    EXPECT_EQ(run("isUnitAvailable target", player).value, 0);

    // From the player's position (the script starts there): the friend is
    // nearest of the friendly units, never the player itself.
    EXPECT_EQ(run("unitPosition\nsetClosestFriendlyUnit", player).unit, friendUnit);
    EXPECT_EQ(run("unitPosition\nsetClosestHostileUnit", player).unit, hostile);
    // A second friend at the same distance as the first keeps the earlier.
    Unit *twin = add(1, Vector3(-5, 0, 0));
    EXPECT_EQ(run("unitPosition\nsetClosestFriendlyUnit", player).unit, friendUnit);
    EXPECT_EQ(UnitScripting::closestFriendlyUnit(game.get(), Vector3(-4, 0, 0), 0, nullptr), twin);
    // Type searches reach no further than 1000.
    EXPECT_EQ(UnitScripting::closestUnitOfType(game.get(), Vector3(1020, 0, 0), "Soldier"), nullptr);
    EXPECT_EQ(UnitScripting::closestUnitOfType(game.get(), Vector3(1019, 0, 0), "Soldier"), hostile);
    // findGroup: the first of its owner and type makes the unit its own
    // leader, a second call clears it.
    run("findGroup", player);
    EXPECT_EQ(player->getLeader(), player);
    run("findGroup", player);
    EXPECT_EQ(player->getLeader(), nullptr);
    // All owned units inactive: no random unit.
    hostile->setActive(false);
    EXPECT_EQ(UnitScripting::randomOwnedUnit(game.get(), 2), nullptr);
}

TEST_F(UnitCommands, PartTypeIdTextsAndPartTrees)
{
    struct Case
    {
        const char *text;
        const char *message;
    };
    // Lengths 2 and 13 are illegal; 3, 4, 5 and 12 read as ids.
    for (const Case &c : {Case{"Ab", "addUnitRootPart, illegal part type id."},
                          Case{"Abc", "addUnitRootPart, reference to unloaded part type."},
                          Case{"Abcd", "addUnitRootPart, reference to unloaded part type."},
                          Case{"Abcde", "addUnitRootPart, reference to unloaded part type."},
                          Case{"Abcdefghijkl", "addUnitRootPart, reference to unloaded part type."},
                          Case{"Abcdefghijklm", "addUnitRootPart, illegal part type id."}})
    {
        log.clear();
        run(std::string("addUnitRootPart ") + c.text, player);
        EXPECT_TRUE(log.contains(c.message)) << c.text;
    }
    // A four character id is the text's own bytes, little-endian.
    const std::string body = "addUnitRootPart T_Body\naddSubPart W_Gun\ntoParentPart\naddSubPart A_Shell\n"
                             "addAmmoToPart 5";
    const Outcome built = run(body, player);
    ASSERT_NE(player->getRootPart(), nullptr);
    EXPECT_EQ(player->getRootPart()->getSubPart(0)->getType(), type("W_Gun"));
    EXPECT_EQ(player->getRootPart()->getSubPart(1)->getType(), type("A_Shell"));
    EXPECT_EQ(built.part, player->getRootPart()->getSubPart(1));
    // The weapon slot is taken: a second weapon does not fit.
    log.clear();
    const Outcome full = run("toRootPart\naddSubPart W_Gun", player);
    EXPECT_TRUE(log.contains("addSubPart, added sub-part does not fit parent part."));
    EXPECT_EQ(full.part, player->getRootPart());
    // A base type id: not this exact type, yet found by the seek.
    EXPECT_EQ(run("toRootPart\nseekSubPart Weap\nisPartType Weap", player).value, 0);
    EXPECT_EQ(run("toRootPart\nseekSubPart Weap", player).value, 1);
    // The root's parent is none; a second step up errs.
    log.clear();
    EXPECT_EQ(run("toRootPart\ntoParentPart\ntoParentPart", player).part, nullptr);
    EXPECT_TRUE(log.contains("toParentPart, attempted to select parent for null part."));
}

TEST_F(UnitCommands, SpeedsStoredPathsAndModes)
{
    player->setSpeed(UNIT_SPEED_CRAWL);
    run("setSpeed fast", player);
    EXPECT_EQ(player->getSpeed(), UNIT_SPEED_FAST);
    EXPECT_EQ(player->getMoveState(), UNIT_MOVE_STATE_GETTING_UP);
    EXPECT_EQ(player->getMoveStateCounter(), 100);
    // Crawling needs the prone animation, which a unit without a set lacks.
    log.clear();
    run("setSpeed crawl", player);
    EXPECT_TRUE(log.contains("setSpeed, attempt to set crawl speed when no proper animation."));
    player->setJumpCounter(3);
    run("setSpeed slow", player);
    EXPECT_EQ(player->getSpeed(), UNIT_SPEED_FAST);
    player->setJumpCounter(0);
    EXPECT_EQ(run("isSpeed fast", player).value, 1);
    player->setSpeed(0);
    EXPECT_EQ(run("isSpeed fast", player).value, 0);

    // storePath 0 resets the index, -1 moves slot 0 to the next slot, 5 to
    // slot 5 without touching the index.
    player->setStoredPathStart(0, Vector3(1, 0, 1), "a");
    run("storePath -1", player);
    EXPECT_TRUE(player->isStoredPathUsed(1));
    player->setStoredPathStart(0, Vector3(2, 0, 2), "b");
    run("storePath 5", player);
    EXPECT_TRUE(player->isStoredPathUsed(5));
    EXPECT_FALSE(player->isStoredPathUsed(2));
    // Without an end mark the free path search answers 1.
    EXPECT_EQ(run("solvePathNumberByOrder -1", player).value, 1);
    EXPECT_EQ(run("solvePathNumberByOrder 2", player).value, 5);

    run("setMode keeptarget", player);
    EXPECT_EQ(run("isMode keeptarget", player).value, 1);
    EXPECT_EQ(run("ammoPercentage", player).value, -1);
    run("setArmorClass 7", player);
    EXPECT_EQ(player->getArmorClass(), 3);
    run("setArmorClass -2", player);
    EXPECT_EQ(player->getArmorClass(), 0);
}

TEST_F(UnitCommands, FacingJumpsAndDeath)
{
    struct Case
    {
        float delta;
        bool forward, backward, left, right;
    };
    for (const Case &c : {Case{0, true, false, false, false}, Case{22.5f, true, false, false, false},
                          Case{23, true, false, false, true}, Case{45, true, false, false, true},
                          Case{90, false, false, false, true}, Case{135, false, true, false, true},
                          Case{180, false, true, false, false}, Case{-135, false, true, true, false}})
    {
        bool f, b, l, r;
        UnitScripting::jumpDirection(c.delta, f, b, l, r);
        EXPECT_EQ(f, c.forward) << c.delta;
        EXPECT_EQ(b, c.backward) << c.delta;
        EXPECT_EQ(l, c.left) << c.delta;
        EXPECT_EQ(r, c.right) << c.delta;
    }
    player->setRotation(0, 350, 0);
    run("turnByAngle 400", player);
    EXPECT_FLOAT_EQ(player->getTurnTarget(), 390.0f);
    run("setValue -30\nsetUnitRotationYToValue", player);
    EXPECT_FLOAT_EQ(player->getRotation().y, -30.0f);
    // Interpolating by 0 puts the position register on the unit.
    player->setPosition(Vector3(3, 0, 0));
    const Outcome at = run("interpolatePosition 0", player, [](GameScriptData &gsd) { gsd.position = Vector3(9, 0, 9); });
    EXPECT_NEAR(at.position.x, 3.0f, 1e-5f);
    EXPECT_NEAR(at.position.z, 0.0f, 1e-5f);
    EXPECT_EQ(run("makeJump 0", player).valueSet, false);
    EXPECT_TRUE(log.contains("Attempt to makeJump/makeJumpTowardPosition with zero length parameter."));

    run("destroyUnit", hostile);
    EXPECT_TRUE(hostile->isDestroyed());
    EXPECT_EQ(hostile->getHP(), -5);
    EXPECT_EQ(run("isUnitDestroyed", hostile).value, 1);
}

TEST_F(UnitCommands, MapPositionTexts)
{
    struct Case
    {
        const char *text;
        bool read;
        float x, z;
    };
    // Cell (x, y) is at ((x - 32 + 0.5), (32 - y + 0.5)) on a 64-cell map.
    for (const Case &c : {Case{"s,10.5,20", true, 10.5f, 20.0f}, Case{"10,20", true, -21.5f, 12.5f},
                          Case{"0,20", false, 0, 0}, Case{"20,0", false, 0, 0}, Case{"s,32,0", false, 0, 0},
                          Case{"1,1", true, -30.5f, 31.5f}, Case{"nonsense", false, 0, 0}})
    {
        Vector3 at(7, 7, 7);
        EXPECT_EQ(parseMapPosition(game->getGameMap(), c.text, &at), c.read) << c.text;
        if (c.read)
        {
            EXPECT_FLOAT_EQ(at.x, c.x) << c.text;
            EXPECT_FLOAT_EQ(at.y, 0.0f) << c.text;
            EXPECT_FLOAT_EQ(at.z, c.z) << c.text;
        }
    }
    // Commands clamp into the inner bounds: a leg from the previous position
    // register to the read one.
    const Outcome leg = run("pathStart s,31.9,0\npathTo s,3,4", player);
    EXPECT_FLOAT_EQ(leg.position.x, 3.0f);
    EXPECT_FLOAT_EQ(leg.position.z, 4.0f);
    EXPECT_LT(player->getStoredPathStartPosition(0).x, 31.9f);
    log.clear();
    run("setUnitSpawnCoordinates 0,20", player);
    EXPECT_TRUE(log.contains("Missing or bad setUnitSpawnCoordinates parameter."));
}

TEST_F(UnitCommands, LookupGroupsAndPlacement)
{
    // The n-th owned unit of a type: 0 and past the end give none.
    for (int n : {0, 2})
    {
        const Outcome outcome = run("setValue " + std::to_string(n) + "\nsetOwnedUnitOfType Soldier", player);
        EXPECT_EQ(outcome.unit, nullptr) << n;
        EXPECT_EQ(outcome.value, 0) << n;
    }
    EXPECT_EQ(run("setValue 1\nsetOwnedUnitOfType Soldier", player).unit, player);
    // The player's only unit is excluded: none.
    EXPECT_EQ(run("unitPosition\nsetClosestOwnedUnit", player).unit, nullptr);

    struct Stun
    {
        int ms, state, counter;
    };
    for (const Stun &c : {Stun{14, UNIT_MOVE_STATE_NORMAL, 0}, Stun{15, 15, 1}, Stun{1000, 15, 67}})
    {
        run("setUnitStunned " + std::to_string(c.ms), player);
        EXPECT_EQ(player->getMoveState(), c.state) << c.ms;
        EXPECT_EQ(player->getMoveStateCounter(), c.counter) << c.ms;
    }

    // 9000 hundredths of a degree swing the unit a quarter round the other.
    friendUnit->setIdString("pivot");
    player->setPosition(Vector3(15, 0, 0));
    run("setValue 9000\nrotateUnitAroundUnitByValue pivot", player);
    EXPECT_NEAR(player->getPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(player->getPosition().z, -10.0f, 1e-3f);

    // A numeric text is an id, anything else an id string.
    const int friendId = int(game->getUnitList()->getIdForUnit(friendUnit));
    EXPECT_EQ(run("setTargetByIdString " + std::to_string(friendId), player).value, 1);
    EXPECT_EQ(player->getTargeting().getTargetUnit(), friendUnit);
    EXPECT_EQ(run("setTargetByIdString pivot", player).value, 1);
    player->setIdString("me");
    log.clear();
    EXPECT_EQ(run("setTargetByIdString me", player).value, 0);
    EXPECT_TRUE(log.contains("cannot target self"));

    // Bad area parameters name the range in centimetres.
    log.clear();
    run("setValue 16\nsetAreaClipToValue\nsetValue 0\nsetAreaRangeToValue\nareaListenToPlayerUnits", player);
    EXPECT_TRUE(log.contains("areaListenToPlayerUnits, bad area range/clip parameters."));
    EXPECT_TRUE(log.contains("range cm = 0, clip = 16"));

    // Hostiles of the current player stop and lose their targets at once.
    hostile->getTargeting().setTargetUnit(player);
    friendUnit->getTargeting().setTargetUnit(hostile);
    run("clearTargetForAllHostiles", player);
    EXPECT_FALSE(hostile->getTargeting().hasTarget());
    EXPECT_TRUE(friendUnit->getTargeting().hasTarget());
}

TEST_F(UnitCommands, ExtPathCopiesTheNamedRoute)
{
    // Two routes on the original unit: "a" in slots 1..2, "b" in 3..5.
    auto route = [&](int first, const char *name, std::initializer_list<Vector3> points)
    {
        int slot = first;
        for (const Vector3 &point : points)
        {
            if (slot == first)
                friendUnit->setStoredPathStart(0, point, name);
            else if (slot == first + int(points.size()) - 1)
                friendUnit->setStoredPathEnd(0, point);
            else
                friendUnit->setStoredPath(0, nullptr, point, point);
            friendUnit->moveStoredPath(0, slot++);
        }
    };
    route(1, "a", {Vector3(1, 0, 1), Vector3(2, 0, 2)});
    route(3, "b", {Vector3(3, 0, 3), Vector3(4, 0, 4), Vector3(5, 0, 5)});
    // The script runs for the friend; the player becomes the current unit.
    hostile->setIdString("p1");
    player->setIdString("dest");
    run("setUnitByIdString dest\ncopyExtPathFromOriginalUnit a", friendUnit);
    EXPECT_TRUE(player->isStoredPathStart(1));
    EXPECT_FLOAT_EQ(player->getStoredPathStartPosition(1).x, 1.0f);
    EXPECT_TRUE(player->isStoredPathEnd(2));
    EXPECT_FLOAT_EQ(player->getStoredPathEndPosition(2).x, 2.0f);
    EXPECT_FALSE(player->isStoredPathUsed(3));
    // The end is the source's first end from slot 1 on: "b" follows "a", so
    // its end lies before its start and no leg is copied.
    log.clear();
    run("setUnitByIdString dest\ncopyExtPathFromOriginalUnit b", friendUnit);
    EXPECT_FALSE(log.contains("failed to find end point"));
    EXPECT_FLOAT_EQ(player->getStoredPathStartPosition(1).x, 1.0f);
    EXPECT_FLOAT_EQ(player->getStoredPathEndPosition(2).x, 2.0f);
    EXPECT_FALSE(player->isStoredPathUsed(3));
    // A source of one slot has no end point.
    hostile->setStoredPathStart(0, Vector3(7, 0, 7), "c");
    hostile->moveStoredPath(0, 1);
    log.clear();
    run("setUnitByIdString dest\ncopyExtPathFromOriginalUnit c", hostile);
    EXPECT_TRUE(log.contains("UnitScripting::process - copyExtPathFromOriginalUnit failed to find end point for "
                             "given path (internal error)."));
    EXPECT_FLOAT_EQ(player->getStoredPathStartPosition(1).x, 1.0f);
}

TEST_F(UnitCommands, HealthAmmunitionAndTypeData)
{
    log.clear();
    run("setUnitOnFire 10", player);
    EXPECT_EQ(player->getOnFire(), 0);
    EXPECT_TRUE(log.contains("makeUnitOnFire parameter out of range."));

    // The first "delay=" of the text is the delay; both are seconds.
    run("setUnitHPGainMode limit=0.5,amount=2,delay=3,startdelay=1,damagefactor=1.0", player);
    EXPECT_EQ(player->getHPGainDelay(), 201);
    EXPECT_EQ(player->getHPGainStartDelay(), 67);
    log.clear();
    run("setUnitHPGainMode limit=0.5,amount=x", player);
    EXPECT_TRUE(log.contains("setUnitHPGainMode expects integer parameter 'amount'."));

    // Ammunition of a part of an inactive unit is the part's own, negative
    // amounts count as 0.
    player->setActive(false);
    const Outcome set = run("addUnitRootPart T_Body\naddSubPart A_Shell\nsetValue -5\nsetAmmoToPartByValue", player);
    ASSERT_NE(set.part, nullptr);
    EXPECT_EQ(static_cast<AmmoPart *>(set.part)->getAmount(), 0);
    EXPECT_TRUE(log.contains("Attempt to setAmmoToPartByValue with negative value."));
    run("toRootPart\nseekSubPart A_Shell\nsetValue 7\nsetAmmoToPartByValue", player);
    EXPECT_EQ(static_cast<AmmoPart *>(player->getRootPart()->getSubPart(1))->getAmount(), 7);
    // Deleting the parts leaves the part register on the root.
    EXPECT_EQ(run("toRootPart\nseekSubPart A_Shell\ndeleteAllUnitParts", player).part, player->getRootPart());
    EXPECT_EQ(player->getRootPart()->getSubPart(1), nullptr);

    testFiles().files["Data/Characters/strong.txt"] = "name=Strong\nstamina=150\n";
    soldier.setData("hp", "80");
    run("addCharacter Data/Characters/strong.txt\nresetUnitMaxHP", player);
    EXPECT_EQ(player->getMaxHP(), 120);
    run("setUnitTypeData hp=90", player);
    EXPECT_EQ(soldier.getValues().hp, 90);
}

TEST_F(UnitCommands, LooksAndFlags)
{
    log.clear();
    run("setValue 10\nfadeUnitVisibilityUsingTimeValue 0.5", player);
    EXPECT_TRUE(log.contains("fadeUnitVisibilityUsingTimeValue, value given for time invalid (less than game tick)."));
    // A layer with one tick left is left alone; more are cut to one.
    player->setEffectLayer(3, 1);
    run("deleteUnitEffectLayer", player);
    EXPECT_EQ(player->getEffectLayerDuration(), 1);
    player->setEffectLayer(6, 40);
    run("deleteUnitEffectLayer", player);
    EXPECT_EQ(player->getEffectLayerType(), 5);
    EXPECT_EQ(player->getEffectLayerDuration(), 1);
    // Only 0 and 1 switch no-clip.
    player->setCollisionCheck(true);
    run("setUnitNoClip 2", player);
    EXPECT_TRUE(player->isCollisionCheck());
    run("setUnitNoClip 1", player);
    EXPECT_FALSE(player->isCollisionCheck());
    // Closing the health bar needs no unit, only a combat window.
    log.clear();
    run("setUnit null\ncloseUnitHealthBar", player);
    EXPECT_TRUE(log.contains("closeUnitHealthBar failed to close health bar."));
    EXPECT_FALSE(log.contains("for null unit"));
    run("setUnitRushingOn", player);
    EXPECT_TRUE(player->isRushing());
    run("restoreUnitRushing", player);
    EXPECT_FALSE(player->isRushing());
}

namespace
{
struct FakeVarn : IVarnView
{
    bool active = false, holding = false;
    std::vector<Vector3> history;
    Vector3 position, look{0, 0, 1}, velocity{0, 0, 1};
    bool isActive() const override { return active; }
    bool isHoldingObject() const override { return holding; }
    Vector3 getPosition() const override { return position; }
    int getHistoryLength() const override { return int(history.size()); }
    Vector3 getHistoryPosition(int i) const override { return history[size_t(i)]; }
    float getHistoryMass(int) const override { return 0.0f; }
    Vector3 getDirectionToLookPoint() const override { return look; }
    Vector3 getVelocity() const override { return velocity; }
};
} // namespace

TEST_F(UnitCommands, VarnDodgeAndLinesOfFire)
{
    UnitDodge::resetForTests();
    FakeVarn varn;
    DodgeWorld world;
    world.varn = &varn;
    world.player = player;
    float draws = 0.0f;
    world.random = [&] { return draws = std::fmod(draws + 0.37f, 1.0f); };
    hostile->setPosition(Vector3(30, 0, 0));

    // One history point is no sweep; an idle Varn clears the stamps.
    varn.history = {Vector3(0, 0, 0)};
    hostile->setCustomVariable("aimed", 5);
    EXPECT_EQ(UnitDodge::predictVarnDodge(world, hostile, 1000), 0);
    EXPECT_EQ(hostile->getCustomVariable("aimed"), 0);
    // A sweep straight at the unit predicts where it passes.
    varn.history = {Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(20, 0, 0)};
    varn.velocity = Vector3(1, 0, 0);
    EXPECT_EQ(UnitDodge::predictVarnDodge(world, hostile, 100), 1);
    EXPECT_NEAR(UnitDodge::getPredictedDodgePosition().x, 30.0f, 1e-4f);

    // Holding: a stamp makes the unit dodge from 23 to 99 ticks after it.
    varn.history.clear();
    varn.active = varn.holding = true;
    hostile->setCustomVariable("autoaimed", 1000);
    std::vector<int> dodges;
    for (int after : {22, 40, 99, 100})
    {
        world.tick = 1000 + after;
        if (UnitDodge::predictVarnDodge(world, hostile, 1000) == 2)
            dodges.push_back(after);
    }
    EXPECT_EQ(dodges.front(), 40);
    EXPECT_EQ(dodges.back(), 99);
    EXPECT_EQ(dodges.size(), 2u);

    // A threat at the unit itself jitters the step by up to half the range.
    Vector3 safe;
    UnitDodge::findEscape(world, hostile, hostile->getPosition() + Vector3(0, 1.7f, 0), 6.0f, false, true, safe);
    EXPECT_LE(std::fabs(safe.x - 30.0f), 3.0f);
    EXPECT_LE(std::fabs(safe.z), 3.0f);

    // Two askers in one tick spread around one answer.
    world.tick = 5000;
    const Vector3 first = UnitDodge::findLineOfFireToPlayer(world, hostile);
    const Vector3 second = UnitDodge::findLineOfFireToPlayer(world, friendUnit);
    EXPECT_LE(std::fabs(first.x - second.x), 2.0f);
    EXPECT_LE(std::fabs(first.z - second.z), 2.0f);
    EXPECT_FALSE(std::isnan(first.x) || std::isnan(first.z));
}

TEST_F(UnitCommands, DirectControlChecksInOrder)
{
    struct Case
    {
        std::string line;
        bool withUnit;
        bool directControl;
        int type;
        std::string message;
    };
    const std::string dc = "DirectControlScripting::process - ";
    const Case cases[] = {
        {"directControlOnByName", true, true, 1, dc + "directControlOnByName parameter missing."},
        {"directControlListenToEvent tick", false, true, 1, dc + "Attempt to directControlListenToEvent for null unit."},
        {"directControlForwardOn", false, true, 1, dc + "Attempt to directControl... for null unit."},
        {"directControlOnByName _invalid", true, true, 1,
         dc + "directControlOnByName parameter invalid (expected direct control name)."},
        {"directControlSetAimMode ***", true, true, 1,
         dc + "directControlSetAimMode parameter bad (expected offset_self, absolute, unit_target or "
              "target_unified_handle)."},
        {"directControlFireOn", true, false, 1,
         dc + "directControl..., unit is not \"directcontrol\" type or not controlled by AI."},
        {"directControlSetAimMode offset_self", true, true, 2,
         dc + "directControlSetAimMode, unit is not \"directcontrol\" type or not controlled by AI."},
        {"directControlSetTimerMsec 14", true, true, 1,
         dc + "directControlSetTimerMsec parameter bad (value less than one tick in msec)."},
        {"directControlSetTimerMsec 29", true, true, 1,
         dc + "directControlSetTimerMsec, unit's \"directcontroltype\" is not \"scriptable\"."},
    };
    for (const Case &c : cases)
    {
        log.clear();
        player->setDirectControl(c.directControl);
        player->setDirectControlType(c.type);
        run((c.withUnit ? "" : "setUnit null\n") + c.line, player);
        EXPECT_TRUE(log.contains(c.message)) << c.line;
    }
}

TEST_F(UnitCommands, PlayerWeaponrySlotsFromScripts)
{
    PlayerWeaponry::clearAll();
    run("setPlayerWeaponry 2,W_Gun", player);
    EXPECT_EQ(PlayerWeaponry::getUnitWeaponAtSlot(player, 2), type("W_Gun"));
    EXPECT_EQ(run("doesWeaponExistInPlayerWeaponry W_Gun", player).value, 1);
    // An id no loaded type has is not found (a null type would find a free
    // slot) and, set, empties the slot.
    EXPECT_EQ(run("doesWeaponExistInPlayerWeaponry W_None", player).value, 0);
    EXPECT_EQ(run("doesWeaponExistInPlayerWeaponry W_Gun", friendUnit).value, 0);
    run("setPlayerWeaponry 2,W_None", player);
    EXPECT_EQ(PlayerWeaponry::getUnitWeaponAtSlot(player, 2), nullptr);
    log.clear();
    run("setPlayerWeaponry 2", player);
    EXPECT_TRUE(log.contains("Attempt to setPlayerWeaponry with invalid string parameter."));
    run("setPlayerWeaponry 2,W_", player);
    EXPECT_TRUE(log.contains("Attempt to setPlayerWeaponry with invalid weapon id."));
    PlayerWeaponry::clearAll();
}

TEST_F(UnitCommands, UnitItemsByTypeName)
{
    const std::string types = "item\n{\nname = medikit\n}\n";
    game->getItemManager()->getItemTypes().loadFromMemory("itemtypes.txt", types.data(), int(types.size()));
    run("giveUnitItem medikit\ngiveUnitItem medikit", player);
    EXPECT_EQ(run("getUnitItemCount medikit", player).value, 2);
    run("setSelectedUnitItem medikit", player);
    EXPECT_EQ(run("isSelectedUnitItem medikit", player).value, 1);
    run("removeUnitItem medikit", player);
    EXPECT_EQ(run("getUnitItemCount medikit", player).value, 1);
    // A negative count is taken as 0.
    run("setValue -3\nsetUnitItemCountToValue medikit", player);
    EXPECT_EQ(run("getUnitItemCount medikit", player).value, 0);
    EXPECT_TRUE(log.contains("setUnitItemCountToValue value out of range."));
    run("setValue 4\nsetUnitItemCountToValue medikit", player);
    EXPECT_EQ(run("getUnitItemCount medikit", player).value, 4);
}

namespace
{
// Routes asked of the actor and footprints lifted, in order.
std::string name(const Unit &unit)
{
    return std::to_string(unit.getIdNumber());
}

struct RouteRecorder final : ArmorUnitActor
{
    explicit RouteRecorder(IUnitWorld *world) : ArmorUnitActor(world) {}
    // A route along the cells of `route` (start first), none when empty.
    Path *solvePath(Unit &, const Vector3 &, Vector3 &, int depth) override
    {
        depths.push_back(depth);
        if (route.empty())
            return nullptr;
        auto *path = new Path;
        for (auto it = route.rbegin(); it != route.rend(); ++it)
            path->addPoint(it->first, it->second);
        return path;
    }
    bool setPathTo(Unit &unit, const Vector3 &target) override
    {
        calls.push_back(name(unit) + " to " + std::to_string(int(std::lround(target.x))));
        return refusals-- <= 0;
    }
    void stopUnit(Unit &unit) override { calls.push_back(name(unit) + " stops"); }
    void removeUnitObstacle(Unit &unit) override { calls.push_back(name(unit) + " lifted"); }
    void addUnitObstacle(Unit &unit) override { calls.push_back(name(unit) + " painted"); }
    std::vector<std::string> calls;
    int refusals = 0;
    std::vector<std::pair<int, int>> route;
    std::vector<int> depths;
};
} // namespace

// A ghost goes on with its unit's main script where that stands, and runs
// ahead of a steered unit (8 units, or 5 when that route fails), stops with
// a steered unit standing still, or heads for an AI unit's destination; its
// unit's footprint is off while the route is set (the spawn paints the
// ghost's own first).
TEST_F(UnitCommands, GhostTakesOverTheMainScriptAndRunsWhereItsUnitHeads)
{
    const std::string text = "script g\nsub main\nwaitTick\nwaitTick\nwaitTick\nwaitTick\nendSub\nendScript\n";
    ScriptManager::getInstance()->loadScripts("g.krs", text.c_str(), int(text.size()), true);
    RouteRecorder actor(game->getUnitWorld());
    setUnitActorSlot(0, &actor);
    struct Case
    {
        const char *name;
        bool steered;
        Vector3 velocity;
        int refusals;
        std::vector<std::string> calls; // %u the unit, %g the ghost
    } cases[] = {
        {"steered, moving", true, Vector3(0.1f, 0, 0), 0, {"%g painted", "%u lifted", "%g to 28", "%u painted"}},
        {"steered, the long route fails", true, Vector3(0.1f, 0, 0), 1,
         {"%g painted", "%u lifted", "%g to 28", "%g to 25", "%u painted"}},
        {"steered, standing", true, Vector3(0.005f, 0, 0), 0, {"%g painted", "%u lifted", "%g stops", "%u painted"}},
        {"AI", false, Vector3(0.1f, 0, 0), 0, {"%g painted", "%u lifted", "%g to -7", "%u painted"}},
    };
    for (const Case &c : cases)
    {
        Unit *unit = add(2, Vector3(20, 0, 0));
        unit->setScript("g");
        unit->setUnitLevelAI(new UnitLevelAI(game.get(), unit));
        ScriptProcess *main = unit->getUnitLevelAI()->getMainProcess();
        ASSERT_NE(main, nullptr);
        unit->getUnitLevelAI()->runMainScriptOnce();
        unit->getUnitLevelAI()->runMainScriptOnce();
        unit->setDirectControl(c.steered);
        unit->setVelocity(c.velocity);
        unit->setFinalDestination(Vector3(-7, 0, 3));
        actor.calls.clear();
        actor.refusals = c.refusals;
        Unit *ghost = game->createGhostUnit(unit);
        ASSERT_NE(ghost, nullptr) << c.name;
        std::vector<std::string> expected;
        for (std::string call : c.calls)
        {
            const bool ofUnit = call[1] == 'u';
            call.replace(0, 2, name(ofUnit ? *unit : *ghost));
            expected.push_back(call);
        }
        EXPECT_EQ(actor.calls, expected) << c.name;
        ASSERT_NE(ghost->getUnitLevelAI(), nullptr) << c.name;
        const ScriptProcess *copied = ghost->getUnitLevelAI()->getMainProcess();
        ASSERT_NE(copied, nullptr) << c.name;
        EXPECT_NE(copied, main);
        EXPECT_EQ(copied->getIp(), main->getIp()) << c.name;
        EXPECT_EQ(game->createGhostUnit(ghost), nullptr) << "no ghost of a ghost";
    }
    // A unit without a main script leaves its ghost none.
    Unit *plain = add(2, Vector3(20, 0, 0));
    plain->setScript("g");
    plain->setUnitLevelAI(new UnitLevelAI(game.get(), plain));
    plain->getUnitLevelAI()->terminateMainScript();
    Unit *ghost = game->createGhostUnit(plain);
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(ghost->getUnitLevelAI(), nullptr);
    EXPECT_EQ(ghost->getUnitLevelAI()->getMainProcess(), nullptr);
    setUnitActorSlot(0, nullptr);
}

// The dodge commands run on the game's own Varn; the spot searches need the
// player's unit and say so without one.
TEST_F(UnitCommands, DodgeCommandsReadTheGamesVarnAndNeedThePlayersUnit)
{
    hostile->setCustomVariable("aimed", 5);
    EXPECT_EQ(run("predictVarnDodge 1000", hostile).value, 0);
    EXPECT_EQ(hostile->getCustomVariable("aimed"), 0) << "an idle Varn clears the stamp";
    const Outcome outcome = run("findSafePosition 6.0\nfindLineOfFireToPlayer", hostile,
                                [](GameScriptData &gsd) { gsd.position = Vector3(1, 2, 3); });
    EXPECT_TRUE(log.contains(
        "UnitScripting::process - Attempt to getPredictedVarnDodgePosition/findSafePosition for null unit."));
    EXPECT_TRUE(log.contains("UnitScripting::process - Attempt to findLineOfFireToPlayer for null unit."));
    EXPECT_FLOAT_EQ(outcome.position.x, 1) << "no spot is written";
    EXPECT_FALSE(log.contains("is not built yet"));
}

// The route commands go through the unit's actor: a cut route keeps the
// points that reach the share of its length, a leg to the position is
// stored with its search depth, and the unit walks to its stored path's end.
TEST_F(UnitCommands, RouteCommandsGoThroughTheUnitsActor)
{
    RouteRecorder actor(game->getUnitWorld());
    setUnitActorSlot(0, &actor);
    actor.route = {{10, 10}, {20, 10}, {30, 10}, {40, 10}};
    const auto setTarget = [](GameScriptData &gsd) { gsd.position = Vector3(30, 0, 5); };
    run("moveToPositionCutNoWait 50", hostile, setTarget);
    ASSERT_NE(hostile->getPath(), nullptr);
    EXPECT_EQ(hostile->getPath()->getSize(), 3) << "10 + 10 cells reach half of 30";
    EXPECT_EQ(hostile->getPath()->getPointX(2), 30);
    EXPECT_EQ(hostile->getPathIndex(), 1);
    EXPECT_FLOAT_EQ(hostile->getFinalDestination().x, game->getGameMap()->obstacleToScaledX(30));
    EXPECT_TRUE(hostile->isLastPathfindSuccess());
    run("moveToPositionCutNoWait 100", hostile, setTarget);
    EXPECT_EQ(hostile->getPath()->getSize(), 4) << "the whole route";

    EXPECT_EQ(run("pathToPosition 30", hostile, setTarget).value, 1);
    EXPECT_EQ(actor.depths.back(), 30);
    EXPECT_FLOAT_EQ(hostile->getStoredPathEndPosition(0).x, 30);
    actor.route.clear();
    run("moveToPositionCutNoWait 50", hostile, setTarget);
    EXPECT_EQ(hostile->getPath(), nullptr);
    EXPECT_FALSE(hostile->isLastPathfindSuccess());

    hostile->setStoredPath(0, nullptr, Vector3(), Vector3(12, 0, 0));
    hostile->setCurrentPathNumber(0);
    actor.calls.clear();
    run("moveToPath", hostile);
    EXPECT_EQ(actor.calls, (std::vector<std::string>{name(*hostile) + " to 12"}));
    setUnitActorSlot(0, nullptr);
}

// Another process may end a unit's main script at once; the main script
// itself may not.
TEST_F(UnitCommands, TerminateMainScriptFromOutsideOnly)
{
    const std::string text = "script g\nsub main\nwaitTick\nterminateMainScript\nwaitTick\nendSub\nendScript\n";
    ScriptManager::getInstance()->loadScripts("g.krs", text.c_str(), int(text.size()), true);
    hostile->setScript("g");
    hostile->setUnitLevelAI(new UnitLevelAI(game.get(), hostile));
    for (int i = 0; i < 3; ++i)
        hostile->getUnitLevelAI()->runMainScriptOnce();
    EXPECT_TRUE(log.contains("UnitScripting::process - terminateMainScript, main script self termination not allowed."));
    ASSERT_NE(hostile->getUnitLevelAI()->getMainProcess(), nullptr);
    run("terminateMainScript", hostile);
    EXPECT_EQ(hostile->getUnitLevelAI()->getMainProcess(), nullptr);
    EXPECT_TRUE(log.contains("Unexpected behaviour may appear due to unclean exit."));
}

// A unit made visible counts as seen by player 0; the players' sight update
// goes off and on by script.
TEST_F(UnitCommands, VisibilityByScript)
{
    hostile->getVisibility().setVisible(false);
    run("makeUnitVisible", hostile);
    EXPECT_TRUE(hostile->getVisibility().isSeeingByPlayer(0));
    EXPECT_TRUE(hostile->getVisibility().isVisible());
    run("disableVisibilityUpdate", hostile);
    EXPECT_FALSE(game->getVisibilityUpdater()->isEnabled());
    run("enableVisibilityUpdate", hostile);
    EXPECT_TRUE(game->getVisibilityUpdater()->isEnabled());
}

// Outside combat nothing blocks a jump; the jump at the target asks the
// target to lie within 3 of the line ahead.
TEST_F(UnitCommands, LineOfJumpAheadAndAtTheTarget)
{
    EXPECT_EQ(run("isLineOfJumpTowardPosition", hostile, [](GameScriptData &gsd) { gsd.position = Vector3(); }).value,
              1);
    EXPECT_EQ(run("isLineOfJumpForward 5", hostile).value, 1);
    hostile->getTargeting().setTargetUnit(player);
    hostile->setRotation(0, 0, 0); // facing -z, away from the player at -x
    EXPECT_EQ(run("isLineOfJumpForwardAtTarget", hostile).value, 0);
    hostile->setRotation(0, 90, 0); // facing -x
    EXPECT_EQ(run("isLineOfJumpForwardAtTarget", hostile).value, 1);
}

// No-clip lifts the unit's obstacle through its actor and paints it again;
// a type change lifts every marked unit of the type and puts it back, so a
// new block radius is painted.
TEST_F(UnitCommands, NoClipAndTypeDataGoThroughTheActorsObstacles)
{
    RouteRecorder actor(game->getUnitWorld());
    setUnitActorSlot(0, &actor);
    run("setUnitNoClip 1", hostile);
    EXPECT_FALSE(hostile->isObstacleEnabled());
    run("setUnitNoClip 2", hostile);
    run("setUnitNoClip 0", hostile);
    EXPECT_TRUE(hostile->isObstacleEnabled());
    EXPECT_EQ(actor.calls, (std::vector<std::string>{name(*hostile) + " lifted", name(*hostile) + " painted"}));

    actor.calls.clear();
    player->setFootprintPainted(true);
    hostile->setFootprintPainted(true);
    run("setUnitTypeData \"blockradius=2\"", hostile);
    // The two marked units are lifted before the change and painted after;
    // the unmarked one of the type is left alone.
    ASSERT_EQ(actor.calls.size(), 4u);
    EXPECT_TRUE(actor.calls[0].ends_with(" lifted") && actor.calls[1].ends_with(" lifted"));
    EXPECT_TRUE(actor.calls[2].ends_with(" painted") && actor.calls[3].ends_with(" painted"));
    EXPECT_EQ(std::count(actor.calls.begin(), actor.calls.end(), name(*friendUnit) + " lifted"), 0);
    setUnitActorSlot(0, nullptr);
}
