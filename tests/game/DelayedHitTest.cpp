// A shot that leaves delayed hit projectiles on a unit: the unit's periodic
// damage fires them later through the game, each hurting the unit at once.
// Salvo copies repeat the stored shot of the weapon's slot.
#include "tests/support/GameParts.h"
#include "../core/LogCapture.h"
#include "../core/TestFiles.h"

#include "game/Game.h"
#include "game/GameCombatServices.h"
#include "items/Bullet.h"
#include "items/PartTypeParser.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "items/Weapon.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitCombat.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Follows one hit through both stages: damageUnit takes the bullet's own hp at once and leaves the
// delayed hits on the unit, then actPeriodicDamage turns one of them into a real projectile.
TEST(DelayedHits, TheUnitsPeriodicDamageFiresThemLater)
{
    LogCapture log;
    // B_Sear names B_Burn by id as its delayed bullet, with two hits to come. Its interval of 30
    // amounts to the two ticks mentioned further down.
    const std::string parts = "part : Bull\n{\ntype = Bull\nid = B_Burn\nhit\n{\nhp = 20\ndamagerange = 3\n}\n}\n"
                              "part : Bull\n{\ntype = Bull\nid = B_Sear\nhit\n{\nhp = 5\n"
                              "delayedhitprojectilebullet = B_Burn\ndelayedhitprojectileamount = 2\n"
                              "delayedhitprojectileinterval = 30\n}\n}\n";
    GameParts partTypes(parts);
    auto *sear = GameParts::type<game::Bullet>("B_Sear");
    // The assertion stops the test here, before a projectile is built on a null bullet type.
    ASSERT_NE(sear, nullptr);
    {
        auto session = std::make_unique<game::Game>();
        game::ArmorUnitType type;
        game::ArmorUnit unit(1);
        unit.setUnitType(&type);
        unit.setMaxHP(100);
        unit.setHP(100);
        unit.setActive(true);
        session->getUnitList()->addUnit(&unit);

        game::Projectile shot(nullptr, sear);
        Vector3 push;
        // The shot is a local that is handed straight to damageUnit and never enters the
        // projectile list. HP goes from 100 to 95 by B_Sear's 5, and the list stays empty because
        // the delayed hits are only stored so far.
        session->getProjectileActor()->damageUnit(&shot, &unit, nullptr, push, 1.0f, true);
        EXPECT_EQ(unit.getHP(), 95);
        EXPECT_TRUE(session->getProjectileList()->getProjectiles().empty());

        // Tick 0 is a multiple of the two-tick interval: the first fires.
        game::ArmorUnitActor actor(session->getUnitWorld());
        actor.actPeriodicDamage(unit);
        // Only a further loss is checked, not its size. It shows that the fired projectile hurts
        // the unit within the same call, with no game tick in between.
        EXPECT_LT(unit.getHP(), 95);
        // This has to be an assertion, since the next line reads element 0.
        ASSERT_EQ(session->getProjectileList()->getProjectiles().size(), 1u);
        const game::Projectile *burn = session->getProjectileList()->getProjectiles()[0];
        EXPECT_EQ(burn->getBulletType(), game::getPartTypeById(game::partTypeIdFromString("B_Burn")));
        // The hurt unit itself counts as the shooter of its delayed projectile, although the shot
        // that caused it had no shooter.
        EXPECT_EQ(burn->getShooter(), &unit);
        // Two hits were stored and one has fired, so 2 - 1 = 1 is left.
        EXPECT_EQ(unit.getPeriodicDamageHits(), 1);

        // The list was given the address of a local that is destroyed before session, so the unit
        // must leave the list first.
        session->getUnitList()->removeUnit(&unit);
        session->cleanup();
    }
}

// Walks the stored shot of slot 0 through its life: a copy with nothing stored is refused, a plain
// launch stores one, a copy repeats it with a spread added, and dropStoredShot empties the slot.
TEST(SalvoCopies, RepeatTheStoredShotOfTheSlotUntilItIsDropped)
{
    LogCapture log;
    const std::string parts = "part : Bull\n{\ntype = Bull\nid = B_Shot\nvelocity = 60\n}\n"
                              "part : Weap\n{\ntype = Weap\nid = W_Salvo\nbullettype = B_Shot\n"
                              "repeatamount = 3\n}\n";
    GameParts partTypes(parts);
    auto *salvo = GameParts::type<game::Weapon>("W_Salvo");
    ASSERT_NE(salvo, nullptr);
    {
        auto session = std::make_unique<game::Game>();
        game::ArmorUnitType type;
        game::ArmorUnit shooter(0), target(1);
        for (game::ArmorUnit *unit : {&shooter, &target})
        {
            unit->setUnitType(&type);
            unit->setActive(true);
            session->getUnitList()->addUnit(unit);
        }
        // The target stands where the shot points: 10 along x, in the shot's direction and within
        // its range of 20.
        target.setPosition(Vector3(10, 0, 0));
        shooter.setWeaponType(0, salvo);
        // The interface is used with its default behaviour only. This compiles as long as
        // IProjectileWorld has no pure virtual methods.
        struct : game::IProjectileWorld
        {
        } world;
        game::GameCombatServices services(*session, *session->getProjectileActor(),
                                          *session->getProjectileList(), world);
        game::ShotRequest shot;
        shot.shooter = &shooter;
        shot.bullet = salvo->getBulletType();
        shot.point = Vector3(10, 0, 0);
        shot.direction = Vector3(1, 0, 0);
        shot.range = 20;
        shot.targetUnit = &target;
        shot.slot = 0;
        // This is a reference to the live list, so the size checks and the loop at the end see
        // each launch and removal without asking again.
        const auto &flying = session->getProjectileList()->getProjectiles();

        // The copy request equals the plain one apart from the copy flag and a spread of 0.25
        // along y.
        game::ShotRequest copy = shot;
        copy.copy = true;
        copy.spread = Vector3(0, 0.25f, 0);
        services.launchShot(copy); // nothing stored yet
        EXPECT_TRUE(flying.empty());
        EXPECT_TRUE(log.contains("UnitActor::actWeaponry - Null projectile to copy"));

        services.launchShot(shot);
        ASSERT_EQ(flying.size(), 1u);
        // The cast gives null both for an empty slot and for an object of another type, so the
        // assertion below covers both before stored is used.
        auto *stored = dynamic_cast<game::Projectile *>(shooter.getWeaponRepeatProjectile(0));
        ASSERT_NE(stored, nullptr);
        EXPECT_NE(stored, flying[0]) << "the slot keeps a copy of its own";
        services.launchShot(copy);
        ASSERT_EQ(flying.size(), 2u);
        const game::Projectile *repeated = flying[1];
        // The repeated shot takes over the life time and end point of the first one. Only its
        // direction differs: the spread is added to the stored direction, so y grows by 0.25.
        EXPECT_EQ(repeated->getLifeTime(), flying[0]->getLifeTime());
        EXPECT_FLOAT_EQ(repeated->getEndPoint().x, flying[0]->getEndPoint().x);
        EXPECT_FLOAT_EQ(repeated->getDirection().y, stored->getDirection().y + 0.25f);

        // The stored shot forgets a unit the game removes; the reload's end drops it.
        stored->setStickyTarget(&target);
        session->getUnitList()->removeUnit(&target);
        EXPECT_EQ(stored->getStickyTarget(), nullptr);
        services.dropStoredShot(shooter, 0);
        EXPECT_EQ(shooter.getWeaponRepeatProjectile(0), nullptr);

        while (!flying.empty())
        {
            // The pointer is fetched before the removal because back() names another element
            // afterwards. Removing a projectile from the list does not free it, so the delete is
            // done here.
            game::Projectile *p = flying.back();
            session->getProjectileList()->removeProjectile(p);
            delete p;
        }
        session->getUnitList()->removeUnit(&shooter);
        session->cleanup();
    }
}
