// A shot that leaves delayed hit projectiles on a unit: the unit's periodic
// damage fires them later through the game, each hurting the unit at once.
#include "../core/LogCapture.h"
#include "../core/TestFiles.h"

#include "game/Game.h"
#include "items/Bullet.h"
#include "items/PartTypeParser.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(DelayedHits, TheUnitsPeriodicDamageFiresThemLater)
{
    LogCapture log;
    testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
    testFiles().files["Data/Parts/partlist.txt"] = "";
    game::createPartTypes();
    const std::string parts = "part : Bull\n{\ntype = Bull\nid = B_Burn\nhit\n{\nhp = 20\ndamagerange = 3\n}\n}\n"
                              "part : Bull\n{\ntype = Bull\nid = B_Sear\nhit\n{\nhp = 5\n"
                              "delayedhitprojectilebullet = B_Burn\ndelayedhitprojectileamount = 2\n"
                              "delayedhitprojectileinterval = 30\n}\n}\n";
    game::PartTypeParser().loadPartTypesFromMemory("parts.krp", parts.data(), parts.size());
    auto *sear = dynamic_cast<game::Bullet *>(game::getPartTypeById(game::partTypeIdFromString("B_Sear")));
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
        session->getProjectileActor()->damageUnit(&shot, &unit, nullptr, push, 1.0f, true);
        EXPECT_EQ(unit.getHP(), 95);
        EXPECT_TRUE(session->getProjectileList()->getProjectiles().empty());

        // Tick 0 is a multiple of the two-tick interval: the first fires.
        game::ArmorUnitActor actor(session->getUnitWorld());
        actor.actPeriodicDamage(unit);
        EXPECT_LT(unit.getHP(), 95);
        ASSERT_EQ(session->getProjectileList()->getProjectiles().size(), 1u);
        const game::Projectile *burn = session->getProjectileList()->getProjectiles()[0];
        EXPECT_EQ(burn->getBulletType(), game::getPartTypeById(game::partTypeIdFromString("B_Burn")));
        EXPECT_EQ(burn->getShooter(), &unit);
        EXPECT_EQ(unit.getPeriodicDamageHits(), 1);

        session->getUnitList()->removeUnit(&unit);
        session->cleanup();
    }
    game::deletePartTypes();
}
