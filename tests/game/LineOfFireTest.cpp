// The running game's side of shooting: the line-of-fire trace, which the
// shooter and its side's units near the eye do not block (the target and
// hostile units do, and every unit sees rays again afterwards), and the
// remote trigger of the shooter's projectiles in flight.
#include "../core/LogCapture.h"
#include "../core/TestFiles.h"

#include "game/Game.h"
#include "game/GameCombatServices.h"
#include "items/Bullet.h"
#include "items/PartType.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{

// Stands in for the projectile world and records which units a ray could hit at the moment of the
// trace. GameCombatServices switches units off, traces and switches them on again within one call,
// so the flags seen afterwards would not show what the ray met. The first test compares that
// snapshot with a table of units; the second needs the world only to build the services and looks
// at projectile life times. Both make the part types before the game and delete them after it.
struct SeeingWorld : game::IProjectileWorld
{
    std::map<game::Unit *, bool> collision;
    // Holds only the units a test has entered beforehand; the trace updates these entries and adds
    // none.
    std::map<game::Unit *, bool> seenAtTrace;
    bool setUnitCollisionCheck(game::Unit *unit, bool check) override
    {
        // Inserts true only for a unit not met before; a known unit keeps its flag. The old value
        // is returned so that the caller can put it back.
        auto it = collision.emplace(unit, true).first;
        const bool was = it->second;
        it->second = check;
        return was;
    }
    bool sees(game::Unit *unit) const
    {
        auto it = collision.find(unit);
        // A unit whose flag was never touched has no entry and counts as visible to rays.
        return it == collision.end() || it->second;
    }
    RayHit rayTrace(const Vector3 &, const Vector3 &, float) override
    {
        for (auto &[unit, seen] : seenAtTrace)
            seen = sees(unit);
        // An empty hit is returned whatever the flags are, so the test judges the snapshot and not
        // a hit result.
        return RayHit();
    }
};

} // namespace

TEST(LineOfFire, TheShooterAndItsNearFriendsStandAside)
{
    LogCapture log;
    testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
    testFiles().files["Data/Parts/partlist.txt"] = "";
    game::createPartTypes();
    {
        auto session = std::make_unique<game::Game>();
        game::ArmorUnitType type;
        // These units live on the stack, so they must leave the unit list before clean-up, which
        // deletes the units it still finds there.
        game::ArmorUnit shooter(0), near(0), far(0), resting(0), target(0), hostile(1);
        struct Case
        {
            game::ArmorUnit *unit;
            Vector3 at;
            bool active;
            // With the eye at x = 0, the friend at 5 steps aside and the one at 120 does not. The
            // inactive friend at 6, the target at 9 and the hostile at 7 are all closer than that
            // but stay visible, each for its own reason.
            bool seen;
        } cases[] = {
            {&shooter, Vector3(0, 0, 0), true, false},    {&near, Vector3(5, 0, 0), true, false},
            {&far, Vector3(120, 0, 0), true, true},        {&resting, Vector3(6, 0, 0), false, true},
            {&target, Vector3(9, 0, 0), true, true},       {&hostile, Vector3(7, 0, 0), true, true},
        };
        SeeingWorld world;
        for (const Case &c : cases)
        {
            c.unit->setUnitType(&type);
            c.unit->setActive(c.active);
            c.unit->setPosition(c.at);
            session->getUnitList()->addUnit(c.unit);
            // Enters the unit in the snapshot. Starting from true means the hidden units can only
            // pass if a trace really took place.
            world.seenAtTrace[c.unit] = true;
        }
        game::GameCombatServices services(*session, *session->getProjectileActor(), *session->getProjectileList(),
                                          world);
        game::Unit *hitUnit = nullptr;
        Vector3 hitPoint;
        EXPECT_FALSE(services.traceLineOfFire(shooter, &target, Vector3(0, 1.7f, 0), Vector3(1, 0, 0), 9, hitUnit,
                                              hitPoint));
        for (const Case &c : cases)
        {
            EXPECT_EQ(world.seenAtTrace[c.unit], c.seen) << c.at.x;
            // Checked for units that were never switched off too, so restoring must not leave any
            // of them hidden.
            EXPECT_TRUE(world.sees(c.unit)) << c.at.x << " sees rays again";
        }
        for (const Case &c : cases)
            session->getUnitList()->removeUnit(c.unit);
        session->cleanup();
    }
    game::deletePartTypes();
}

TEST(RemoteTrigger, SetsOffTheShootersRemoteProjectilesStillInFlight)
{
    LogCapture log;
    testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
    testFiles().files["Data/Parts/partlist.txt"] = "";
    game::createPartTypes();
    {
        auto session = std::make_unique<game::Game>();
        game::ArmorUnit shooter(0), other(0);
        game::Bullet mine, slug;
        mine.setData("id", "B_Mine");
        // Only this bullet gets the remote flag; the slug goes without it and shows that the
        // shooter alone is not enough.
        mine.setData("remoteexplosive", "1");
        slug.setData("id", "B_Slug");
        struct Case
        {
            game::Unit *shooter;
            game::Bullet *bullet;
            int life;
            // Setting off means cutting the life time to 1, so 500 becomes 1 for the shooter's
            // mine. A life of 1 stays as it is, and the rows with another shooter or the slug keep
            // 500.
            int lifeAfter;
        } cases[] = {
            {&shooter, &mine, 500, 1}, // set off
            {&shooter, &mine, 1, 1},   // going off anyway
            {&other, &mine, 500, 500}, // another unit's
            {&shooter, &slug, 500, 500},
        };
        SeeingWorld world;
        game::GameCombatServices services(*session, *session->getProjectileActor(), *session->getProjectileList(),
                                          world);
        std::vector<game::Projectile *> flying;
        for (const Case &c : cases)
        {
            auto *p = new game::Projectile(c.shooter, c.bullet);
            p->setLifeTime(c.life);
            session->getProjectileList()->addProjectile(p);
            // Kept in the order of the table, so that the same index finds a projectile and its
            // expected life.
            flying.push_back(p);
        }
        EXPECT_TRUE(services.triggerRemoteProjectiles(shooter));
        for (size_t i = 0; i < flying.size(); i++)
            EXPECT_EQ(flying[i]->getLifeTime(), cases[i].lifeAfter) << i;
        // Both of the shooter's mines now stand at 1, and a projectile that is already ending does
        // not count as set off.
        EXPECT_FALSE(services.triggerRemoteProjectiles(shooter)) << "nothing left to set off";
        for (game::Projectile *p : flying)
        {
            // The projectiles point to bullets on the stack and belong to the test, so they leave
            // the list and are deleted before the game is cleaned up.
            session->getProjectileList()->removeProjectile(p);
            delete p;
        }
        session->cleanup();
    }
    game::deletePartTypes();
}
