// Commands in the demo mission: the numbers at the ends of the int range,
// and every command of the table once with plain arguments.
#include "DemoMissionSupport.h"

#include "core/LocaleManager.h"
#include "game/Game.h"
#include "game/GameTickSteps.h"
#include "items/Bullet.h"
#include "items/PartTypeParser.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "items/Weapon.h"
#include "ui/LogEntries.h"
#include "visual/models/VisualObjectModel.h"
#include "scripting/GameCommandTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>
#include <functional>

using namespace game;

// Each command at INT_MAX and INT_MIN: no wrap-around (the sanitizer build
// stops on one), and the outcome the large number asks for.
TEST_F(DemoMissionCommands, CommandsAtTheEndsOfTheIntRange)
{
    struct Case
    {
        const char *name;
        int id;
        std::function<void(int extreme)> run;
    };
    const auto resetWalker = [this]
    {
        walker->setHP(100);
        walker->setMoveState(1);
        walker->setMoveStateCounter(0);
    };
    const Case cases[] = {
        {"wait", 1400,
         [&](int n)
         {
             GameScriptData gsd;
             command(1400, n, nullptr, 0, &gsd);
             EXPECT_EQ(gsd.waitCounter > 1000000, n > 0) << gsd.waitCounter;
         }},
        {"randomOffsetValue", 1438,
         [&](int n)
         {
             // The span 2n + 1: every draw gives its own offset, not -n each time.
             // Below 1 the value stays.
             bool spread = false;
             for (int i = 0; i < 8; ++i)
             {
                 const int value = command(1438, n, nullptr);
                 spread |= value != -INT_MAX;
                 if (n < 1)
                 {
                     EXPECT_EQ(value, 0);
                 }
             }
             EXPECT_TRUE(spread || n < 1);
         }},
        {"randomPositiveOffsetValue", 1439, [&](int n) { EXPECT_GE(command(1439, n, nullptr), 0); }},
        {"randomNegativeOffsetValue", 1440, [&](int n) { EXPECT_LE(command(1440, n, nullptr), 0); }},
        {"alert", 22, [&](int n) { command(22, n, nullptr); }},
        {"addHealth", 98,
         [&](int n)
         {
             const int64_t before = walker->getHP();
             command(98, n, nullptr);
             EXPECT_EQ(walker->getHP(), std::min<int64_t>(std::max<int64_t>(before + n, INT_MIN), walker->getMaxHP()));
             resetWalker();
         }},
        {"setHealthPercentageToValue", 260,
         [&](int n)
         {
             command(260, 0.0f, n);
             const int64_t percentage = int64_t(walker->getMaxHP()) * n / 100;
             EXPECT_EQ(walker->getHP(), std::min<int64_t>(std::max<int64_t>(percentage, INT_MIN), walker->getMaxHP()));
             resetWalker();
         }},
        {"setUnitHPGainMode", 317,
         [&](int n)
         {
             const std::string text = "limit=1,amount=" + std::to_string(n) + ",delay=" + std::to_string(n) +
                                      ",startdelay=" + std::to_string(n) + ",damagefactor=1";
             command(317, 0, text.c_str());
             EXPECT_EQ(walker->getHPGainDelay(), n);
             EXPECT_EQ(walker->getHPGainStartDelay(), n);
             walker->resetHPGainMode();
         }},
        {"setUnitStunned", 330,
         [&](int n)
         {
             command(330, n, nullptr);
             EXPECT_EQ(walker->getMoveState(), n > 0 ? UNIT_MOVE_STATE_STUNNED : UNIT_MOVE_STATE_NORMAL);
             EXPECT_EQ(walker->getMoveStateCounter(), n > 0 ? int(int64_t(n) * 67 / 1000) : 0);
             resetWalker();
         }},
        {"predictVarnDodge", 343,
         [&](int n)
         {
             const int value = command(343, n, nullptr);
             EXPECT_TRUE(value >= 0 && value <= 2) << value;
         }},
        {"addMoney", 1619,
         [&](int n)
         {
             game->addMoney(0, 10 - game->getMoney(0));
             EXPECT_EQ(command(1619, n, nullptr), n > 0 ? INT_MAX : INT_MIN + 10);
             EXPECT_EQ(command(1619, n, nullptr), n);
         }},
        {"setBlinkingLightPauseTime", 1190,
         [&](int n)
         {
             command(1184, INT_MAX, nullptr); // the frequency
             command(1192, n, nullptr);       // the pause variation
             command(1194, n, nullptr);       // the random time
             command(1190, n, nullptr);
             command(1188, 0, nullptr); // on
             for (int i = 0; i < 3; ++i)
                 game->run();
             command(1189, 0, nullptr); // off
         }},
    };
    for (const Case &c : cases)
        for (const int extreme : {INT_MAX, INT_MIN})
        {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(extreme));
            ASSERT_STREQ(GameScripting::getCommandName(c.id), c.name);
            c.run(extreme);
        }
}

// A position that is not a number never reaches the walker's movement: the
// command that would make one is refused and the registers keep their place.
// The refusal lines are our own texts.
TEST_F(DemoMissionCommands, PositionsThatAreNotNumbersAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char *name;
        int id;
        float floatData;
        const char *text;
    };
    const Case cases[] = {
        {"setPositionXToFloat", 1731, nan, nullptr}, {"setPositionZToFloat", 1732, inf, nullptr},
        {"movePositionXFloat", 1723, -inf, nullptr},  {"setPosition", 1700, 0.0f, "s,nan,3"},
        {"setPosition", 1700, 0.0f, "s,2,inf"},       {"moveUnitLeftFloat", 0, nan, nullptr},
        {"moveUnitForwardFloat", 0, inf, nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + (c.text != nullptr ? c.text : std::to_string(c.floatData)));
        int id = c.id;
        if (id == 0)
            for (int i = 0; i < 2400 && id == 0; ++i)
                if (std::strcmp(GameScripting::getCommandName(i), c.name) == 0)
                    id = i;
        ASSERT_STREQ(GameScripting::getCommandName(id), c.name);
        GameScriptData gsd;
        gsd.unit = walker;
        gsd.position = Vector3(1, 0, 2);
        const Vector3 before = walker->getPosition();
        log.clear();
        int value = 0, secondary = 0;
        game->getGameScripting()->runSingleCommandWithData(id, c.text != nullptr ? 0 : std::bit_cast<int>(c.floatData),
                                                           c.text, &value, &secondary, &gsd);
        EXPECT_FALSE(log.problems().empty());
        // 9: moveToPosition, from the register.
        game->getGameScripting()->runSingleCommandWithData(9, 0, nullptr, &value, &secondary, &gsd);
        for (const Vector3 &v : {gsd.position, walker->getPosition(), walker->getFinalDestination(),
                                 walker->getWaypoint()})
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        EXPECT_FLOAT_EQ(walker->getPosition().x, before.x);
        for (int i = 0; i < 5; ++i)
            game->run();
    }
}

// The movement commands take their target from the position register: one
// that is not a number is refused with the command's line and the walker
// keeps its route, before any route search meets it.
TEST_F(DemoMissionCommands, MovementToAPositionThatIsNotANumberIsRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        int id;
        const char *name;
        Vector3 position;
    };
    const Case cases[] = {
        {9, "moveToPosition", Vector3(nan, 0, 2)},
        {79, "moveToPositionNoWait", Vector3(1, 0, inf)},
        {108, "pathToPosition", Vector3(-inf, nan, 0)},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_STREQ(GameScripting::getCommandName(c.id), c.name);
        GameScriptData gsd;
        gsd.unit = walker;
        gsd.position = c.position;
        const Vector3 destination = walker->getFinalDestination();
        log.clear();
        int value = 1, secondary = 0;
        game->getGameScripting()->runSingleCommandWithData(c.id, 100, nullptr, &value, &secondary, &gsd);
        EXPECT_TRUE(log.contains(std::string("E: UnitScripting::process - ") + c.name + " position is not a number."));
        if (c.id == 108)
        {
            EXPECT_EQ(value, 0);
        }
        EXPECT_FLOAT_EQ(walker->getFinalDestination().x, destination.x);
        for (const Vector3 &v : {walker->getFinalDestination(), walker->getWaypoint(), walker->getDestination()})
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        for (int i = 0; i < 3; ++i)
            game->run();
    }
}

// Distances to a far position stop at the int range's end; the value
// wrapped round to its other end before.
TEST_F(DemoMissionCommands, DistancesToAFarPositionStopAtTheIntRange)
{
    for (const char *name : {"distanceToPosition", "accurateDistanceToPosition"})
    {
        SCOPED_TRACE(name);
        int id = 0;
        for (int i = 0; i < 2400 && id == 0; ++i)
            if (std::strcmp(GameScripting::getCommandName(i), name) == 0)
                id = i;
        ASSERT_NE(id, 0);
        GameScriptData gsd;
        gsd.unit = walker;
        gsd.position = walker->getPosition() + Vector3(3.0e37f, 0, 0);
        int value = 0, secondary = 0;
        game->getGameScripting()->runSingleCommandWithData(id, 0, nullptr, &value, &secondary, &gsd);
        EXPECT_EQ(value, INT_MAX);
        gsd.position = walker->getPosition() + Vector3(3, 0, 4);
        game->getGameScripting()->runSingleCommandWithData(id, 0, nullptr, &value, &secondary, &gsd);
        EXPECT_EQ(value, std::strcmp(name, "distanceToPosition") == 0 ? 5 : 500);
    }
}

namespace
{
struct MissingCalls : IGameTestHook
{
    void onTickStep(GameTickStep) override {}
    void onMissingCall(std::string_view call, std::string_view argument) override
    {
        calls.push_back(std::string(call) + " <- " + std::string(argument));
    }
    std::vector<std::string> calls;
};
} // namespace

// Every record of the command table once, as the walker's script line with
// a plain argument (1, 1.0 or "1"), and a game tick after each: every
// command answers with its work or its own message, none with a step that
// is not built. devExit is left out: it ends the program there and then.
TEST_F(DemoMissionCommands, EveryCommandOfTheTableDoesItsWork)
{
    MissingCalls hook;
    game->setTestHook(&hook);
    std::vector<std::string> unbuilt;
    int run = 0;
    for (int i = 0; i < gameCommandTableSize && gameCommandTable[i].id != gameCommandTableEndId; ++i)
    {
        const GameCommandRecord &record = gameCommandTable[i];
        if (record.id == 0 || std::strcmp(record.name, "devExit") == 0)
            continue;
        log.clear();
        hook.calls.clear();
        switch (record.parameterType)
        {
        case 1:
            command(record.id, 1, nullptr, 1);
            break;
        case 2:
            command(record.id, 0, "1", 1);
            break;
        case 3:
            command(record.id, 1.0f, 1);
            break;
        default:
            command(record.id, 0, nullptr, 1);
            break;
        }
        game->run();
        ++run;
        for (const std::string &line : log.lines())
            if (line.find("not built yet") != std::string::npos)
                unbuilt.push_back(std::string(record.name) + ": " + line);
        // The calls the commands report as missing name the command; the
        // game's own notes of a missing interface (headless, no message can
        // show) are not the command's.
        for (const std::string &call : hook.calls)
            if (call.ends_with(std::string(" <- ") + record.name) || call.starts_with("GameUI::openLoadingWindow"))
                unbuilt.push_back(std::string(record.name) + ": " + call);
    }
    game->setTestHook(nullptr);
    EXPECT_EQ(run, 1461);
    EXPECT_EQ(unbuilt, std::vector<std::string>());
}

// A part type's model loads into the game's model storage once, for the
// parts made later; types without a model or not loaded are refused.
TEST_F(DemoMissionCommands, PreloadPartTypeModelLoadsTheModel)
{
    const std::string parts = "part : Weap\n{\ntype = Weap\nid = W_Shown\nmodel = Data/Models/shown.v3d\n}\n";
    PartTypeParser().loadPartTypesFromMemory("shown.krp", parts.data(), parts.size());
    const int before = game->getModelStorage()->getModelCount();
    log.clear();
    command(1593, 0, "W_Shown");
    EXPECT_EQ(game->getModelStorage()->getModelCount(), before + 1);
    command(1593, 0, "W_Shown");
    EXPECT_EQ(game->getModelStorage()->getModelCount(), before + 1);
    EXPECT_FALSE(log.contains("E: MiscScripting::process - preloadPartTypeModel part type has no model."));
    command(1593, 0, "W_Scatter");
    EXPECT_TRUE(log.contains("E: MiscScripting::process - preloadPartTypeModel part type has no model."));
    command(1593, 0, "W_Nowhere");
    EXPECT_TRUE(log.contains("E: MiscScripting::process - preloadPartTypeModel reference to unloaded part type."));
}

// A chained projectile starts as a shot does, with its bullet's visual
// effect: one chained from the hit unit follows that unit.
TEST_F(DemoMissionCommands, ChainedProjectilesStartWithTheirVisualEffect)
{
    Unit *raider = game->getUnitList()->getUnitByIdString("raider1");
    ASSERT_NE(raider, nullptr);
    auto *hit = dynamic_cast<Bullet *>(getPartTypeById(partTypeIdFromString("B_PelletHit")));
    ASSERT_NE(hit, nullptr);
    ASSERT_GT(hit->getVisualEffect(), 0);
    const std::string text = "script chain\nsub hitchain\nprojSetChainedOriginToHitUnit 1\nprojSpawnChained\n"
                             "endSub\nendScript\n";
    ScriptManager::getInstance()->loadScripts("chain.krs", text.c_str(), int(text.size()), true);
    Projectile origin(walker, hit);
    origin.setPosition(raider->getPosition());
    const size_t before = game->getProjectileList()->getProjectiles().size();
    game->getGameScripting()->runHitChainScript("chain", &origin, raider, walker, hit, raider->getPosition(), 1,
                                                Vector3(0, 0, 1), Vector3(0, 1, 0));
    const auto &projectiles = game->getProjectileList()->getProjectiles();
    ASSERT_EQ(projectiles.size(), before + 1);
    EXPECT_TRUE(projectiles[before]->isFollowing());
}

// The walker's steps sound on any ground, and its scatter gun's reload,
// with sounds the demo has.
TEST_F(DemoMissionCommands, TheWalkersStepsAndReloadSound)
{
    auto *gun = dynamic_cast<game::Weapon *>(game::getPartTypeById(game::partTypeIdFromString("W_Scatter")));
    ASSERT_NE(gun, nullptr);
    ASSERT_TRUE(gun->getValues().clipReloadSound.has_value());
    EXPECT_TRUE(std::filesystem::exists(*gun->getValues().clipReloadSound)) << *gun->getValues().clipReloadSound;

    const game::UnitType *type = walker->getUnitType();
    ASSERT_TRUE(type->hasWalkOnMaterialData());
    for (int material = 0; material < game::UNIT_WALK_ON_MATERIALS; ++material)
    {
        const game::WalkOnMaterial *steps = type->getWalkOnMaterial(material);
        ASSERT_NE(steps, nullptr) << material;
        ASSERT_FALSE(steps->sounds.empty()) << material;
        for (const game::WalkOnMaterialSound &sound : steps->sounds)
            EXPECT_TRUE(std::filesystem::exists(sound.soundEffect)) << sound.soundEffect;
    }
}

// The log has the mission's orders from its start, with their texts.
TEST_F(DemoMissionCommands, TheLogHoldsTheOrdersFromTheStart)
{
    // The texts from the demo's own locale files, not an earlier test's.
    game::KRLocaleManager::cleanInstance();
    ui::LogEntryRegistry registry;
    registry.refresh(*game);
    const std::vector<ui::LogEntry> entries = registry.getActiveEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "crossing_orders");
    EXPECT_FALSE(entries[0].isRead());
    EXPECT_EQ(entries[0].description, "Orders: the crossing");
    EXPECT_NE(entries[0].text.find("Three raiders"), std::string::npos) << entries[0].text;
    game::KRLocaleManager::cleanInstance();
}
