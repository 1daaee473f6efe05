// The effects of a mission at its end and at shut-down: their point lights
// go out before the light managers go, their particles end with the game
// scene, and the combat end lets projectiles and units go of theirs.
#include "tests/ui/CombatTestSupport.h"

#include "items/Projectile.h"
#include "particles/ParticleEffect.h"
#include "terrain/objects/SceneFile.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "visual/effects/EnvironmentalEffectManager.h"
#include "visual/effects/VisualEffect.h"
#include "visual/effects/VisualEffectManager.h"
#include "visual/effects/VisualEffectType.h"
#include "visual/lights/DynamicLightManager.h"

#include <gtest/gtest.h>

namespace
{

std::string bytesOf(const std::vector<uint8_t> &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string block(const std::string &body)
{
    return "visualeffect\n{\n" + body + "\n}\n";
}

class MissionEndEffectsTest : public CombatTest
{
  protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        game::SceneFile scene = flatGround();
        engine->files.put("m/scene.bin", bytesOf(game::writeSceneFile(scene, 8)));
        // Smoke that never stops emitting.
        engine->files.put("fx/smoke.txt", "effect\n{\nnum_systems = 1\nsystem0\n{\nclass = cloud\nemit_rate = 66\n"
                                          "max_particles = 40\nparticle_life = 0.5\n}\n}\n");
        visual_effect_types::loadVisualEffectTypesFromText(
            block("name = glow\npointlight = dynamic_light_fire_medium") +
                block("name = storm\nparticleeffect = fx/smoke.txt\npointlight = el_fire") +
                block("name = smoke\nparticleeffect = fx/smoke.txt") + block("name = trail\nfollow = object"),
            "fx.txt");
        gameUI->getVisualEffectManager()->loadParticleEffects();
    }
    void TearDown() override
    {
        if (game && gameUI)
            game->deleteGameScene();
        gameUI.reset();
        if (game)
            game->setGameUI(nullptr);
        CombatTest::TearDown();
    }
    // The mission's terrain, its lights and its game scene.
    void startMission()
    {
        gameUI->loadTerrain(game->getGameMap(), "m");
        ASSERT_NE(gameUI->getDynamicLightManager(), nullptr);
        ASSERT_TRUE(game->createCombatScene("m"));
    }
    VisualEffect *create(const char *name)
    {
        const Vector3 at(32, 0, 32);
        return game->createVisualEffect(VisualEffectManager::getVisualEffectIdByName(name), nullptr, nullptr, at, at,
                                        Vector3(), Vector3(), 1, nullptr);
    }
    // A dynamic light of the effect's type is lit.
    static bool lit(game::DynamicLightManager *lights, int type)
    {
        return lights->doesLightExist(game::DynamicLightManager::makeLightId(type, 0));
    }
};

} // namespace

// A running effect with a point light, one a holder keeps and a weather
// effect: at the mission's end and at shut-down their lights go out while
// the light managers are still there (under the sanitizers a late
// removeInstance on the freed manager fails), and none outlives the mission.
TEST_F(MissionEndEffectsTest, EffectLightsGoOutBeforeTheLightManagers)
{
    startMission();
    game::DynamicLightManager *lights = gameUI->getDynamicLightManager();
    ASSERT_NE(create("glow"), nullptr);
    VisualEffect *kept = create("glow");
    ASSERT_NE(kept, nullptr);
    kept->addReference();
    gameUI->getEnvironmentalEffectManager()->addParticleEffect("storm", false);
    ASSERT_EQ(gameUI->getEnvironmentalEffectManager()->getEffects().size(), 1u);
    EXPECT_TRUE(lit(lights, 0));
    EXPECT_TRUE(lit(lights, 1));

    game->deleteGameScene();
    gameUI->loadTerrain(nullptr, "m");
    EXPECT_TRUE(kept->isDestroyed());
    EXPECT_TRUE(gameUI->getEnvironmentalEffectManager()->getEffects().empty());
    kept->freeReference();

    // Shut down in the middle of the next mission.
    startMission();
    ASSERT_NE(create("glow"), nullptr);
    gameUI->getEnvironmentalEffectManager()->addParticleEffect("storm", false);
    game->deleteGameScene();
    gameUI.reset();
    game->setGameUI(nullptr);
    EXPECT_EQ(VisualEffect::getLiveCount(), 0);
}

// The combat ends and the next interface generation is skipped
// ("cleanup_skip_rate"): no particle of the last mission runs on, neither of
// an effect the manager let go nor of one a holder still keeps, so no smoke
// emits in the next mission and no debris asks the freed scene's collider.
TEST_F(MissionEndEffectsTest, ParticlesEndWithTheMission)
{
    startMission();
    ASSERT_NE(create("smoke"), nullptr);
    VisualEffect *kept = create("smoke");
    ASSERT_NE(kept, nullptr);
    kept->addReference();
    particle::ParticleEffectManager &particles = gameUI->getVisualEffectManager()->getParticleEffectManager();
    for (int tick = 0; tick < 5; ++tick)
        gameUI->getVisualEffectManager()->runEffects();
    ASSERT_EQ(particles.getRunningSystemCount(), 2);
    ASSERT_GT(particles.getParticleCount(), 0);

    game->endCombat();
    for (int tick = 0; tick < 5; ++tick)
        gameUI->getVisualEffectManager()->runEffects();
    EXPECT_EQ(particles.getRunningSystemCount(), 0);
    EXPECT_EQ(particles.getParticleCount(), 0);
    EXPECT_EQ(kept->getParticleEffect(), nullptr);
    kept->freeReference();
}

// At the combat's end projectiles give up their effects, no unit keeps a
// muzzle flash or pointer, the manager's pointer beams go and the effects
// that followed units follow nothing.
TEST_F(MissionEndEffectsTest, CombatEndReleasesTheCombatsEffects)
{
    startMission();
    VisualEffectManager *effects = gameUI->getVisualEffectManager();
    auto *unit = new game::ArmorUnit(0);
    game->getUnitList()->addUnit(unit);
    auto *projectile = new game::Projectile(nullptr, nullptr);
    game->getProjectileList()->addProjectile(projectile);
    VisualEffect *flight = create("glow");
    projectile->setVisualEffect(flight);
    flight->addReference();
    VisualEffect *following = effects->createNewVisualEffect(VisualEffectManager::getVisualEffectIdByName("trail"),
                                                             unit, unit, Vector3(), Vector3(), Vector3(), Vector3(),
                                                             game->makeVisualEffectContext(), 1, nullptr);
    ASSERT_NE(following, nullptr);
    ASSERT_EQ(following->getFollowTarget(), unit);
    following->addReference();
    VisualEffect *beam = create("glow");
    effects->setOwnedEffect(unit, 0, beam);
    unit->setMuzzleflashVisualEffect(create("glow"), 5);
    unit->setPointerVisualEffect(create("glow"));
    unit->setPointerHitVisualEffect(create("glow"));

    gameUI->releaseCombatEffects();
    EXPECT_EQ(projectile->getVisualEffect(), nullptr);
    EXPECT_TRUE(flight->isDestroyed());
    EXPECT_EQ(unit->getMuzzleflashVisualEffect(), nullptr);
    EXPECT_EQ(unit->getPointerVisualEffect(), nullptr);
    EXPECT_EQ(unit->getPointerHitVisualEffect(), nullptr);
    EXPECT_EQ(effects->getOwnedEffect(unit, 0), nullptr);
    EXPECT_EQ(following->getFollowTarget(), nullptr);
    EXPECT_FALSE(following->isDestroyed());

    flight->freeReference();
    following->freeReference();
    game->getProjectileList()->deleteAllProjectiles();
    game->getUnitList()->removeUnit(unit);
    delete unit;
}
