// The hit-chain commands over a Game: the context's vectors in hundredths,
// bounces and turns, the bullet refusals, and chained projectiles spawned
// from a "hitchain" sub run by the game.
#include "tests/support/GameParts.h"
#include "../core/TestFiles.h"
#include "tests/support/ScriptTestSupport.h"

#include "game/Game.h"
#include "items/Bullet.h"
#include "items/PartType.h"
#include "items/PartTypeParser.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScripting.h"
#include "scripting/HitChainScripting.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Runs short script texts as sub "hitchain" against a live Game and checks what they leave in the
// value register, the log, the projectile list and the hit-chain context. That context is one
// static object reached through context(), so a test fills it, runs the lines and reads it back.
// Commands are started either directly through run(), or by load() followed by runHitChainScript,
// where the game fills the context from the hit. Script manager, part types and context outlive a
// single Game, so SetUp and TearDown put them back in a fixed order.
class HitChainCommands : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The manager is a singleton, so scripts an earlier test loaded would still be found here.
        ScriptManager::cleanInstance();
        const std::string parts = "part : Bull\n{\ntype = Bull\nid = B_Spark\n}\n"
                                  "part : Weap\n{\ntype = Weap\nid = W_Gun\n}\n";
        // Part types come before the game, since spark is a borrowed pointer into them and
        // projectiles will refer to it.
        partTypes = std::make_unique<GameParts>(parts, "parts.dhp");
        spark = GameParts::type<game::Bullet>("B_Spark");
        ASSERT_NE(spark, nullptr);
        game = std::make_unique<game::Game>();
        // Nothing in TearDown touches the static context, so the previous test's values are
        // overwritten here.
        context() = game::HitChainContext();
        log.clear();
    }
    void TearDown() override
    {
        // The game goes first and the part types last, because projectiles still in the game point
        // at bullet types.
        game->cleanup();
        game.reset();
        ScriptManager::cleanInstance();
        partTypes.reset();
    }
    static game::HitChainContext &context() { return game::HitChainContext::current(); }

    // Runs the lines as sub "hitchain" of script "chain" and returns the
    // value register it leaves.
    int run(const std::string &lines)
    {
        // Each call loads under the same script name, and the callers count on the newest lines
        // being the ones that run.
        load(lines);
        ScriptProcess *process = game->getGameScripting()->startNonUnitScript("chain", "hitchain");
        EXPECT_NE(process, nullptr);
        // EXPECT_NE does not stop the function, and ASSERT_NE cannot be used in one that returns a
        // value, so null needs its own exit.
        if (process == nullptr)
            return 0;
        // The limit of 20 passes ends the loop even for a script that never finishes; the register
        // is then read as it stands.
        for (int pass = 0; pass < 20 && !process->isFinished(); ++pass)
            process->getScript()->run(process, false);
        // Read before deleteProcess, which takes the register away with the process.
        const int value = process->getLastValue()->getStoredValue();
        game::GameScripting::deleteProcess(process);
        return value;
    }
    static void load(const std::string &lines)
    {
        const std::string text = "script chain\nsub hitchain\n" + lines + "\nendSub\nendScript\n";
        ScriptManager::getInstance()->loadScripts("chain.krs", text.c_str(), int(text.size()), true);
    }

    LogCapture log;
    std::unique_ptr<GameParts> partTypes;
    std::unique_ptr<game::Game> game;
    game::Bullet *spark = nullptr;
};
} // namespace

TEST_F(HitChainCommands, VectorsBouncesAndTurnsInHundredths)
{
    struct Case
    {
        // The chained vector is also written to the original direction, so the FromOriginal
        // commands start from the same numbers.
        Vector3 chained, normal;
        const char *lines;
        int value;
    };
    // Hundredths are cut toward zero, not rounded: 0.123 gives 12 and -0.129 gives -12. A quarter
    // turn about Y takes (1, 0, 0) to (0, 0, -1), hence Z -100 and X 0. Flattening (2, 0, 0) on a
    // plane it already lies in still changes its length, from 200 to 100.
    const Case cases[] = {
        {{0.123f, 0, 0}, {}, "projGetChainedDirectionX", 12},
        {{-0.129f, 0, 0}, {}, "projGetChainedDirectionX", -12},
        {{0, 0, 1}, {0, 0, -1}, "projBounceChainedOffPlaneFromOriginal\nprojGetChainedDirectionZ", -100},
        {{1, 0, 0}, {}, "projRotateChainedDirectionOnAxisY 90\nprojGetChainedDirectionZ", -100},
        {{1, 0, 0}, {}, "projRotateChainedDirectionOnAxisY 90\nprojGetChainedDirectionX", 0},
        {{1, 0, 0}, {}, "setValue 250\nprojSetChainedDirectionY\nprojGetChainedDirectionY", 250},
        // Reversed (0, 0, 1) against (0, 0, -1) is 0 degrees: below a limit of 10.
        {{0, 0, 1}, {0, 0, -1}, "projIsChainedInBounceLimitFromOriginal 10", 0},
        {{0, 0, 1}, {0, 1, 0}, "projIsChainedInBounceLimitFromOriginal 10", 1},
        {{2, 0, 0}, {0, 1, 0}, "projFlattenChainedOnPlane 1.0\nprojGetChainedDirectionX", 100},
        {{0, 0, 0}, {}, "projSolveChainedPassDistance", 35},
    };
    for (const Case &c : cases)
    {
        context().chainedDirection = context().originalChainedDirection = c.chained;
        context().hitPlaneNormal = c.normal;
        EXPECT_EQ(run(c.lines), c.value) << c.lines;
    }
    // Only hitType differs from the last table row, which read 35, so the drop to 5 comes from the
    // hit type alone.
    context().hitType = 3;
    EXPECT_EQ(run("projSolveChainedPassDistance"), 5);
    EXPECT_EQ(run("projIsHitChainName building"), 1);
    EXPECT_EQ(run("projGetHitChainNumber"), 3);
}

TEST_F(HitChainCommands, BulletTypesAreCheckedBeforeUse)
{
    // Set to the bullet asked for at the end, so the zeros before it come from refusals and not
    // from a missing origin bullet.
    context().originBullet = spark;
    // The 7 put in the register first shows that a refusal writes 0 instead of leaving the old
    // value.
    EXPECT_EQ(run("setValue 7\nprojIsOriginBullet ab"), 0);
    EXPECT_TRUE(log.contains("E: UnitScripting::process - projIsOriginBullet, illegal part type id."));
    EXPECT_EQ(run("projIsOriginBullet B_None"), 0);
    EXPECT_TRUE(log.contains("E: UnitScripting::process - projIsOriginBullet, reference to unloaded part type."));
    // W_Gun is loaded, so the lookup succeeds and the kind of part is what gets refused.
    EXPECT_EQ(run("projIsOriginBullet W_Gun"), 0);
    EXPECT_TRUE(log.contains("E: UnitScripting::process - projIsOriginBullet, part type is not of bullet type."));
    EXPECT_EQ(run("projIsOriginBullet B_Spark"), 1);
    run("projSetChainedBullet W_Gun");
    EXPECT_EQ(context().chainedBullet(), nullptr) << "a refused type leaves the chained bullet as it was";
    // Success leaves 0 in the register too, replacing the 9; the context tells whether the bullet
    // was taken.
    EXPECT_EQ(run("setValue 9\nprojSetChainedBullet B_Spark"), 0);
    EXPECT_EQ(context().chainedBullet(), spark);
}

TEST_F(HitChainCommands, TheGameRunsTheSubAndItSpawnsChainedProjectiles)
{
    game::Projectile origin(nullptr, spark);
    origin.setPosition(Vector3(1, 2, 3));
    origin.setCustomValue(42);
    // Later counts and indexes are relative to this size, so they hold whatever the list contained
    // before.
    const size_t before = game->getProjectileList()->getProjectiles().size();
    // Loaded but not started, as runHitChainScript starts the sub itself. The custom value goes
    // from the origin's 42 through the register to 43, and projStopChained sits between the spawns
    // so that it affects just the second.
    load("projGetChainedCustomValue\naddValue 1\nprojSetChainedCustomValue\nprojSpawnChained\n"
         "projStopChained\nprojSpawnChained");
    game->getGameScripting()->runHitChainScript("chain", &origin, nullptr, nullptr, spark, Vector3(5, 0, 5), 2,
                                                Vector3(0, 0, 1), Vector3(0, 1, 0));
    const auto &projectiles = game->getProjectileList()->getProjectiles();
    // Must be an ASSERT, since the two lines after it index up to before + 1.
    ASSERT_EQ(projectiles.size(), before + 2);
    const game::Projectile *first = projectiles[before];
    const game::Projectile *stopped = projectiles[before + 1];
    EXPECT_EQ(first->getCustomValue(), 43);
    EXPECT_EQ(first->getBulletType(), spark);
    // Stopped: range 0, so the target is the start.
    EXPECT_FLOAT_EQ(stopped->getEndPoint().getDistanceTo(stopped->getStartPoint()), 0.0f);
    // The 2 is the y of the origin projectile, copied into the context and still there after the
    // chain has ended.
    EXPECT_FLOAT_EQ(context().originPosition.y, 2.0f);
    EXPECT_EQ(context().hitType, 2);

    // Without a chained bullet nothing is spawned; a null script runs nothing.
    game->getGameScripting()->runHitChainScript("chain", &origin, nullptr, nullptr, nullptr, Vector3(), 2,
                                                Vector3(0, 0, 1), Vector3(0, 1, 0));
    game->getGameScripting()->runHitChainScript(nullptr, &origin, nullptr, nullptr, spark, Vector3(), 2,
                                                Vector3(0, 0, 1), Vector3(0, 1, 0));
    EXPECT_EQ(projectiles.size(), before + 2);
}

// A chain run while another chain's sub holds the context leaves that
// context as it found it, but for the skip distance, which is no per-hit value.
TEST_F(HitChainCommands, AChainInsideAnotherGivesTheOuterContextBack)
{
    game::Projectile origin(nullptr, spark);
    origin.setCustomValue(42);
    // 150 hundredths become a skip distance of 1.5, and the 9 is there to collide with the outer
    // custom value of 5.
    load("projSetSkipRaytraceDistance 150\nsetValue 9\nprojSetChainedCustomValue");
    {
        // Stands for a chain whose sub is still running: until this block closes, the run below
        // counts as nested.
        game::HitChainContextScope outer;
        context().hitType = 7;
        context().customValue = 5;
        context().chainedPosition = Vector3(1, 1, 1);
        // The chained bullet is kept as an id, and 0 names none. The inner run is given spark, so
        // a context not handed back would show a bullet below.
        context().chainedBulletId = 0;
        game->getGameScripting()->runHitChainScript("chain", &origin, nullptr, nullptr, spark, Vector3(5, 0, 5), 2,
                                                    Vector3(0, 0, 1), Vector3(0, 1, 0));
        EXPECT_EQ(context().hitType, 7);
        EXPECT_EQ(context().customValue, 5);
        EXPECT_EQ(context().chainedPosition.x, 1.0f);
        EXPECT_EQ(context().chainedBullet(), nullptr);
        EXPECT_FLOAT_EQ(context().skipRaytraceDistance, 1.5f);
    }
    // Not nested: the chain's own numbers stay for whoever looks after it.
    game->getGameScripting()->runHitChainScript("chain", &origin, nullptr, nullptr, spark, Vector3(5, 0, 5), 2,
                                                Vector3(0, 0, 1), Vector3(0, 1, 0));
    EXPECT_EQ(context().hitType, 2);
    EXPECT_EQ(context().customValue, 9);
}

// What a chain names may be gone once it ends: a later sub finds no hit or
// shooter unit and no bullets. A unit leaving the game while chains run is
// forgotten by the running chain and by the outer one it gives back.
TEST_F(HitChainCommands, TheChainsUnitsAndBulletsGoWithItOrWithTheUnit)
{
    auto *hit = new game::ArmorUnit(0);
    auto *shooter = new game::ArmorUnit(0);
    game->getUnitList()->addUnit(hit);
    game->getUnitList()->addUnit(shooter);
    game::Projectile origin(shooter, spark);
    // The pointer is cleared when the chain ends, so the sub saves its finding as a plain number,
    // 1 for a unit seen, in a field that stays.
    load("projGetHitUnit\nprojSetChainedCustomValue");
    game->getGameScripting()->runHitChainScript("chain", &origin, hit, shooter, spark, Vector3(5, 0, 5), 2,
                                                Vector3(0, 0, 1), Vector3(0, 1, 0));
    EXPECT_EQ(context().customValue, 1) << "the sub saw its hit unit";
    EXPECT_EQ(context().hitUnit, nullptr);
    EXPECT_EQ(context().shooterUnit, nullptr);
    EXPECT_EQ(context().originBullet, nullptr);
    EXPECT_EQ(context().chainedBullet(), nullptr);
    // Taken off the list before the delete, so the game holds no pointer to a freed unit.
    game->getUnitList()->removeUnit(hit);
    delete hit;
    EXPECT_EQ(run("projGetHitUnit"), 0);
    EXPECT_EQ(run("projGetShooterUnit"), 0);

    auto *other = new game::ArmorUnit(0);
    game->getUnitList()->addUnit(other);
    {
        // The two scopes hold the same units in swapped roles, so removing shooter has to clear
        // shooterUnit in the outer context but hitUnit in the inner one, and leave other alone in
        // both.
        game::HitChainContextScope outer;
        context().hitUnit = other;
        context().shooterUnit = shooter;
        {
            game::HitChainContextScope inner;
            context().hitUnit = shooter;
            context().shooterUnit = other;
            // The unit is only unlisted here; it is deleted after both scopes have closed, so no
            // context refers to freed memory meanwhile.
            game->getUnitList()->removeUnit(shooter);
            EXPECT_EQ(context().hitUnit, nullptr);
            EXPECT_EQ(context().shooterUnit, other);
        }
        EXPECT_EQ(context().hitUnit, other);
        EXPECT_EQ(context().shooterUnit, nullptr) << "the outer chain's copy forgets it too";
    }
    delete shooter;
}

// A chained bullet set outside any chain stays past the command, so it must
// not outlive its type: once the part types are freed it names nothing, and
// the same type loaded again is found anew.
TEST_F(HitChainCommands, AChainedBulletSetOutsideAChainGoesWithItsType)
{
    EXPECT_EQ(run("setValue 9\nprojSetChainedBullet B_Spark"), 0);
    // From here on spark points to a freed type, so the rest of the test works with a fresh
    // lookup.
    game::deletePartTypes();
    game::createPartTypes();
    EXPECT_EQ(context().chainedBullet(), nullptr);
    const auto &projectiles = game->getProjectileList()->getProjectiles();
    const size_t before = projectiles.size();
    run("projSpawnChained");
    EXPECT_EQ(projectiles.size(), before) << "no projectile of a freed type";

    const std::string parts = "part : Bull\n{\ntype = Bull\nid = B_Spark\n}\n";
    GameParts::load(parts, "parts.dhp");
    auto *again = GameParts::type<game::Bullet>("B_Spark");
    ASSERT_NE(again, nullptr);
    // The bullet is not set again: the id kept in the context resolves to the reloaded type, which
    // a stored pointer could not do.
    run("projSpawnChained");
    ASSERT_EQ(projectiles.size(), before + 1);
    EXPECT_EQ(projectiles.back()->getBulletType(), again);
}
