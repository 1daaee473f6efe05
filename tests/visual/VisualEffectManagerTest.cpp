// Visual effects and their manager: ids, rays, spot placement, particles,
// destroyed and managed effects.
#include "VisualTestSupport.h"

#include "particles/ParticleAreaTester.h"
#include "particles/ParticleEffect.h"
#include "visual/models/FollowableObject.h"
#include "visual/effects/VisualEffect.h"
#include "visual/effects/VisualEffectManager.h"
#include "visual/effects/VisualEffectType.h"
#include "visual/lights/Spotlight.h"
#include "units/Unit.h"
#include "visual/models/VisualObject.h"

namespace
{
// Wraps body lines in one visualeffect block with each brace on its own line. The closing newline
// lets calls be joined with + into the text of a whole file.
std::string block(const std::string &body)
{
    return "visualeffect\n{\n" + body + "\n}\n";
}

// The simplest object an effect can follow. A test places it by writing to at, and its centre is
// reported one unit above that point. getPosition hands out a reference to the member, so the
// object has to outlive whatever reads it.
struct StandingObject : FollowableObject
{
    const Vector3 &getPosition() const override { return at; }
    void getCentreOffset(Vector3 &offset) const override { offset = Vector3(0, 1, 0); }
    Vector3 at;
};

class EffectManagerTest : public VisualTest
{
  protected:
    // The files go in before the manager is made, so that whatever reads the effect table or the
    // model from here on finds them.
    void SetUp() override
    {
        VisualTest::SetUp();
        put("Data/Effects/smoke.txt", "effect\n{\nnum_systems = 1\nsystem0\n{\nclass = cloud\nemit_rate = 66\n"
                                      "max_particles = 10\nparticle_life = 0.1\n}\n}\n");
        // The blocks take ids 1 to 6 in this order, although the tests look them up by name.
        // "lost" points at a particle file that is not put here, which gives the loading test its
        // failure.
        put("Data/Effects/visualeffects.txt",
            block("name = smoke\nparticleeffect = Data/Effects/smoke.txt\nfollow = object") +
                block("name = laser\ntype = ray") + block("name = torch\nspotlight = flamethrower_flash") +
                block("name = muzzle\nspotlight = muzzleflash_rifle") + block("name = lost\nparticleeffect = none.txt") +
                block("name = flame\nmodel = Data/Models/flame.v3d"));
        // Two objects rather than one, so that the muzzle flash test can see a value reach the
        // whole model and not just its first object.
        vrell::ModelFile flame;
        flame.materials.push_back(vrell::ModelFileMaterial());
        flame.objects.push_back(vrell::makeBoxObject("Flame", Vector3(1, 1, 1), 0));
        flame.objects.push_back(vrell::makeBoxObject("Glow", Vector3(1, 1, 1), 0));
        put("Data/Models/flame.v3d", modelBytes(flame));
        manager = std::make_unique<VisualEffectManager>(engine, engine->getScene());
    }
    void TearDown() override
    {
        // The manager goes first, because it may have been given the terrain through setTerrain
        // and was built on the engine's scene. The terrain is released next, and the base class
        // tears down last.
        manager.reset();
        if (terrain != nullptr)
            terrain->release();
        VisualTest::TearDown();
    }
    // Looks the type up by name and creates an effect with the less interesting arguments filled
    // in. An unknown name gives id -1, for which the manager returns null, so callers assert on
    // the result. Note the order: follow and origin come last here but ahead of the positions in
    // the manager's call. The pointer is borrowed; a test that reads an effect after the manager
    // has let go of it must add a reference.
    VisualEffect *create(const char *name, const Vector3 &at = Vector3(), const Vector3 &end = Vector3(),
                         FollowableObject *follow = nullptr, FollowableObject *origin = nullptr)
    {
        return manager->createNewVisualEffect(VisualEffectManager::getVisualEffectIdByName(name), follow, origin, at,
                                              end, Vector3(), Vector3(), context, 1, nullptr);
    }

    VisualEffectContext context;
    std::unique_ptr<VisualEffectManager> manager;
    // Null unless a test creates a terrain, in which case TearDown releases it.
    IVrell3D_Terrain *terrain = nullptr;
};
} // namespace

// Table entries run from 0 to 383, so 384 is the first id past the end, and -1 is what a failed
// name lookup gives. Both must return null and leave the effect count at 0.
TEST_F(EffectManagerTest, BadIdsMakeNothing)
{
    const Vector3 zero;
    EXPECT_EQ(manager->createNewVisualEffect(384, nullptr, nullptr, zero, zero, zero, zero, context, 1, nullptr),
              nullptr);
    EXPECT_EQ(manager->createNewVisualEffect(-1, nullptr, nullptr, zero, zero, zero, zero, context, 1, nullptr),
              nullptr);
    EXPECT_EQ(manager->getEffectCount(), 0);
}

TEST_F(EffectManagerTest, ParticlesFollowTheirObjectAndRunOut)
{
    // The particle files named in the table are resolved by this call, which is where the missing
    // file of "lost" gets reported. It has to come before the effect is created for "smoke" to
    // have particles.
    manager->loadParticleEffects();
    EXPECT_TRUE(log.contains("Particle effect was defined for visual effect, but was not found.", 2));
    StandingObject unit;
    unit.at = Vector3(3, 0, 4);
    VisualEffect *effect = create("smoke", Vector3(), Vector3(), &unit);
    ASSERT_TRUE(effect);
    ASSERT_TRUE(effect->getParticleEffect());
    // The effect was created at the origin. The run moves it to the unit's position plus its
    // centre offset, so y becomes 0 + 1 = 1, and the first particle is emitted.
    manager->runEffects();
    EXPECT_EQ(effect->getPosition().y, 1.0f); // the object's centre
    EXPECT_EQ(manager->getParticleEffectManager().getParticleCount(), 1);
    // This marks the effect but does not remove it. The next run handles the mark, and the manager
    // still counts the effect for a while after that.
    effect->setDestroyed();
    manager->runEffects(); // handled: hidden, kept five frames
    // The count is read before each update and run, so it is still 1 on the fifth pass. The run
    // that ends that pass drops it to 0.
    for (int frame = 0; frame < 5; ++frame)
    {
        EXPECT_EQ(manager->getEffectCount(), 1) << frame;
        manager->updateEffects(nullptr, false, nullptr);
        manager->runEffects();
    }
    EXPECT_EQ(manager->getEffectCount(), 0);
}

TEST_F(EffectManagerTest, ManagedLifetimeOneEndsAtTheNextTick)
{
    const Vector3 zero;
    VisualEffect *effect = manager->createNewManagedVisualEffect(VisualEffectManager::getVisualEffectIdByName("laser"),
                                                                 1, nullptr, nullptr, zero, zero, zero, zero, context,
                                                                 1, nullptr);
    ASSERT_TRUE(effect);
    // A managed effect starts with two references. The one added next belongs to the test and
    // keeps the object readable after the run has ended its lifetime; it is given back after the
    // last check.
    EXPECT_EQ(effect->getReferenceCount(), 2);
    effect->addReference();
    manager->runEffects();
    EXPECT_TRUE(effect->isDestroyed());
    EXPECT_EQ(manager->getManagedEffectCount(), 0);
    effect->freeReference();

    // A lengthened one (a muzzle flash shot again) lives on; a shorter
    // lengthening changes nothing.
    VisualEffect *longer = manager->createNewManagedVisualEffect(
        VisualEffectManager::getVisualEffectIdByName("laser"), 1, nullptr, nullptr, zero, zero, zero, zero, context, 1,
        nullptr);
    // The lifetime goes from 1 to 3, and the later request for 2 is shorter and so ignored. Two
    // runs therefore leave the effect alive and the third destroys it. Had the 2 won, the second
    // run would have ended it.
    manager->extendManagedLifetime(longer, 3);
    manager->extendManagedLifetime(longer, 2);
    manager->runEffects();
    manager->runEffects();
    EXPECT_FALSE(longer->isDestroyed());
    manager->runEffects();
    EXPECT_TRUE(longer->isDestroyed());
}

// Effects an owner keeps (a unit's pointer beam) are held by the manager: a
// replaced one, and those of an owner that goes, are destroyed; another
// owner's stay.
TEST_F(EffectManagerTest, OwnedEffectsGoWithTheirOwnerOrTheirReplacement)
{
    StandingObject unit, other;
    VisualEffect *first = create("laser");
    first->addReference(); // the test's look at it after the manager let go
    manager->setOwnedEffect(&unit, 0, first);
    VisualEffect *second = create("laser");
    // Same owner and same slot, so this replaces the first effect. The old one is marked destroyed
    // inside the call, without waiting for a run.
    manager->setOwnedEffect(&unit, 0, second);
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_EQ(manager->getOwnedEffect(&unit, 0), second);
    first->freeReference();
    VisualEffect *kept = create("laser");
    // Ownership is keyed by owner and slot together. This entry has a different owner, so
    // forgetting the unit must leave it alone.
    manager->setOwnedEffect(&other, 1, kept);
    manager->forgetFollowed(&unit);
    EXPECT_EQ(manager->getOwnedEffect(&unit, 0), nullptr);
    EXPECT_TRUE(second->isDestroyed());
    EXPECT_EQ(manager->getOwnedEffect(&other, 1), kept);
    EXPECT_FALSE(kept->isDestroyed());
    // Setting null empties the slot and destroys the effect that was in it.
    manager->setOwnedEffect(&other, 1, nullptr);
    EXPECT_TRUE(kept->isDestroyed());
}

TEST_F(EffectManagerTest, RaysSitBetweenTheirEnds)
{
    // The ray is centred on the midpoint of its ends, (0 + 10) / 2 = 5 in z, and its visual object
    // is put at the same place. The "laser" type names no model, yet the ray still has a visual
    // object.
    VisualEffect *ray = create("laser", Vector3(0, 0, 0), Vector3(0, 0, 10));
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray->getPosition().z, 5.0f);
    ASSERT_TRUE(ray->getVisualObject());
    EXPECT_EQ(ray->getVisualObject()->getPosition().z, 5.0f);
    // The model is stretched along z over the ray's length, not across it.
    ASSERT_TRUE(ray->getVisualObject()->getVisualObjectModel());
    const Vector3 scale = ray->getVisualObject()->getVisualObjectModel()->getScale();
    EXPECT_EQ(scale.x, 1.0f);
    EXPECT_EQ(scale.y, 1.0f);
    EXPECT_EQ(scale.z, 10.0f);
}

TEST_F(EffectManagerTest, SpotsArePlacedByTheirTypeName)
{
    using Placement = VisualEffectManager::SpotPlacement;
    const Vector3 gun(10, 0, 10);
    // No gun position is passed, so the spot stays at the given point and is raised by 0.8: 2 +
    // 0.8 = 2.8.
    const Placement torch = VisualEffectManager::placeSpot("flamethrower_big", Vector3(1, 2, 3), nullptr, 0);
    EXPECT_NEAR(torch.position.y, 2.8f, 1e-5f); // 0.8 above
    EXPECT_FALSE(torch.hasFake);
    // With a gun position the spot is worked out from the gun, not from the zero vector passed as
    // the effect's position.
    const Placement muzzle = VisualEffectManager::placeSpot("muzzleflash_rifle", Vector3(), &gun, 0);
    // The length of (0, -6, 1) is about 6.083, so d.z is about 0.164. The spot sits 9.5 * 0.164 =
    // 1.56 behind the gun, at z 8.44, and the fake light 9 * 0.164 = 1.48 behind it, at z 8.52.
    const Vector3 d = Vector3(0, -6, 1).getNormalized();
    EXPECT_NEAR(muzzle.position.z, 10 - 9.5f * d.z, 1e-4f); // about 1.56 back
    EXPECT_NEAR(muzzle.position.y, 2.8f, 1e-5f);
    EXPECT_NEAR(muzzle.fakePosition.z, 10 - 9.0f * d.z, 1e-4f);
    // The fake light rides with the spot, high enough over the gun's ground
    // to show.
    EXPECT_NEAR(muzzle.fakePosition.y, 2.8f, 1e-5f);
    // A name that is neither a flamethrower nor a muzzle flash gets the general height of 2.8
    // above the point, 1 + 2.8 = 3.8. The angle of 90 degrees turns the beam towards positive x.
    const Placement other = VisualEffectManager::placeSpot("explosion", Vector3(0, 1, 0), nullptr, 90);
    EXPECT_NEAR(other.position.y, 3.8f, 1e-5f);
    EXPECT_GT(other.direction.x, 0.99f);

    // With a terrain the effect gets its spot.
    terrain = engine->createTerrain(1);
    manager->setTerrain(terrain);
    VisualEffect *effect = create("torch", Vector3(1, 2, 3));
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->getSpotlight());
}

TEST_F(EffectManagerTest, ParticleHelpersReachNewEffectsAndTheInsideCheck)
{
    // The enabled flag is the part under test; the other overrides are stubs that satisfy the
    // interface. It starts as true, so a false value proves that the manager passed the switch on.
    struct Tester : particle::ParticleAreaTester
    {
        void applyWallRepulsion(Vector3 &, Vector3 &) override {}
        float getObstacleHeight(const Vector3 &) override { return 0; }
        float getTerrainHeight(const Vector3 &) override { return 0; }
        bool isInside(const Vector3 &) override { return enabled; }
        void setEnabled(bool value) override { enabled = value; }
        bool enabled = true;
    };
    auto tester = std::make_shared<Tester>();
    // The helpers must be set before the effect is created, because a new effect takes its own
    // share of the tester from the manager.
    manager->setParticleHelpers(nullptr, nullptr, tester);
    manager->setParticleAreaTesterEnabled(false);
    EXPECT_FALSE(tester->enabled);
    manager->loadParticleEffects();
    ASSERT_TRUE(create("smoke"));
    EXPECT_EQ(tester.use_count(), 3); // the test's, the manager's and the new effect's
    // Clearing the helpers gives up the manager's share alone, so the count falls from 3 to 2.
    // Effects that already exist go on using the tester they were created with.
    manager->setParticleHelpers(nullptr, nullptr, nullptr);
    EXPECT_EQ(tester.use_count(), 2); // the effect keeps its own
}

// A unit that goes tells the manager, and its effects stop reading it; an
// effect model is lit by the ground's colour (white with no colour map),
// never left black.
TEST_F(EffectManagerTest, AGoneUnitIsNoLongerFollowedAndModelsAreNotDrawnBlack)
{
    manager->loadParticleEffects();
    auto unit = std::make_unique<StandingObject>();
    unit->at = Vector3(3, 0, 4);
    VisualEffect *smoke = create("smoke", Vector3(), Vector3(), unit.get());
    ASSERT_TRUE(smoke);
    manager->runEffects();
    EXPECT_EQ(smoke->getPosition().x, 3.0f);
    // This must come before the unit is freed, since the effect holds a plain pointer to it.
    // Afterwards the effect stays at its last position, x = 3.
    manager->forgetFollowed(unit.get());
    unit.reset();
    manager->runEffects(); // under the sanitizers a read of the freed unit fails here
    EXPECT_EQ(smoke->getPosition().x, 3.0f);

    VisualEffect *ray = create("laser", Vector3(0, 0, 0), Vector3(0, 0, 10));
    ASSERT_TRUE(ray);
    ASSERT_TRUE(ray->getVisualObject()->getVisualObjectModel());
    // Black is set on purpose, so that the white read back below can only have come from the
    // update.
    ray->getVisualObject()->setSelfIllumination(0, 0, 0);
    manager->updateEffects(nullptr, true, nullptr);
    float r = 0, g = 0, b = 0;
    ray->getVisualObject()->getVisualObjectModel()->getSelfIllumination(r, g, b);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(g, 1.0f);
    EXPECT_EQ(b, 1.0f);
}

// A muzzle flash renewed while it shows hands its value (a flamer's 6) to
// the objects of its model; a renewal of no time changes nothing.
TEST_F(EffectManagerTest, ARenewedMuzzleFlashHandsItsValueToItsModel)
{
    VisualEffect *flash = create("flame");
    ASSERT_TRUE(flash && flash->getVisualObject());
    IVrell3D_Model *model = flash->getVisualObject()->getVisualObjectModel();
    ASSERT_TRUE(model && model->getObjectCount() == 2);
    game::Unit unit;
    unit.setMuzzleflashVisualEffect(flash, 4);
    // The cases run in order on one model, so the second depends on the first. 46 ticks with value
    // 6 sets 6, then 0 ticks with value 3 is ignored and leaves 6, then 4 ticks with value 0 sets
    // 0.
    struct Case
    {
        int ticks, value, expected;
    };
    for (const Case &c : {Case{46, 6, 6}, Case{0, 3, 6}, Case{4, 0, 0}})
    {
        unit.refreshMuzzleflash(c.ticks, c.value);
        for (int i = 0; i < model->getObjectCount(); ++i)
            EXPECT_EQ(model->getObject(i)->getProperty(), c.expected) << c.ticks << " " << c.value;
    }
    // The unit lets go of the flash while the manager that made it still exists; the local unit is
    // destroyed before TearDown runs.
    unit.setMuzzleflashVisualEffect(nullptr, 0);
}
