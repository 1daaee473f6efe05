// Decals: the file, fading in by alpha and by size, the dynamic limit, the
// fade-out wait, removal by handle, and the decals effects leave.
#include "VisualTestSupport.h"

#include "platform/engine/IVrell3D_Terrain.h"
#include "visual/effects/DecalManager.h"
#include "visual/effects/VisualEffect.h"
#include "visual/effects/VisualEffectManager.h"

#include <memory>

namespace
{
class DecalTest : public VisualTest
{
  protected:
    void SetUp() override
    {
        VisualTest::SetUp();
        put("Data/Textures/Decals/hole.png", tinyPng(4));
        // The picture used in place of a texture that cannot be found.
        put("missing.dds", tinyPng(2));
        terrain = engine->createTerrain(1);
        // These settings are static and one test changes the fade time, so each test starts by
        // putting them back.
        DecalManager::setFadeTime(10000);
        DecalManager::setMaxAmount(500);
    }
    void TearDown() override
    {
        // The manager works on the terrain's decal system, so it goes before the terrain is
        // released.
        manager.reset();
        terrain->release();
        VisualTest::TearDown();
    }
    void load(const std::string &text)
    {
        // The effects come straight from the text. The file name is there for the messages.
        manager = std::make_unique<DecalManager>(engine, terrain->getDecalSystem(), text, "decals.txt");
    }
    Vrell3D_DecalHandle spawn(const char *name, bool indoor = false)
    {
        // An unknown name becomes the id -1, for which spawnDecal returns an invalid handle.
        return manager->spawnDecal(manager->getDecalEffectId(name), Vector3(1, 0, 2), Quaternion(),
                                   Vector3(0.5f, 0.5f, 0.5f), indoor);
    }
    const Vrell3D_DecalState *state(const Vrell3D_DecalHandle &handle)
    {
        // Asks the decal system afresh on each call and gives null once the decal is gone, so
        // tests use it to see a removal.
        return terrain->getDecalSystem()->getDecal(handle);
    }
    void ticks(int n)
    {
        // One tick stands for 15 ms, which the waiting times in the tests are counted in.
        for (int i = 0; i < n; ++i)
            manager->tick(15);
    }

    IVrell3D_Terrain *terrain = nullptr;
    std::unique_ptr<DecalManager> manager;
};

// Five effects: fading in by alpha, fading in by size, a static one that ends by itself, one
// without textures and one whose texture does not exist.
const char *const fadeFile = "hole\n{\nfade_time = 100\nrandom_rotation = 0\nsize_min = 0.5\nsize_max = 0.5\n"
                             "textures\n{\nData/Textures/Decals/hole.png\n}\n}\n"
                             "growing\n{\nfade_type = scale\nfade_time = 100\nsize_min = 1\nsize_max = 1\n"
                             "textures\n{\nData/Textures/Decals/hole.png\n}\n}\n"
                             "lasting\n{\ntype = static\nfade_out_wait_time = 5000\n"
                             "textures\n{\nData/Textures/Decals/hole.png\n}\n}\n"
                             "bare\n{\nfade_time = 7\n}\n"
                             "lost\n{\ntextures\n{\nnowhere.png\n}\n}\n";
} // namespace

// The counting line is our own text.
TEST_F(DecalTest, ManyMissingTexturesNameAFewAndCountTheRest)
{
    std::string text = "lost\n{\ntextures\n{\n";
    for (int i = 0; i < 2000; ++i)
        text += "Data/Textures/Decals/gone" + std::to_string(i) + ".png\n";
    text += "}\n}\n";
    // Leaves out what the setup logged, since the warnings are counted in total below.
    log.clear();
    load(text);
    // The first 10 are named and the other 2000 - 10 = 1990 share one line, so a bad file cannot
    // flood the log.
    EXPECT_EQ(log.count("Decal texture not found: "), 10);
    EXPECT_EQ(log.count("DecalManager - 1990 more decal textures not found (file decals.txt)."), 1);
    EXPECT_LE(log.count("", 2), 12) << "warnings in all";
    EXPECT_TRUE(spawn("lost").isValid()) << "each still falls back to the missing picture";
}

TEST_F(DecalTest, TheFileNamesEffectsAndFallsBackForMissingTextures)
{
    load(fadeFile);
    EXPECT_EQ(manager->getDecalEffectCount(), 5);
    // Effect names are matched with their case; an unknown or null name gives -1.
    EXPECT_EQ(manager->getDecalEffectId("Growing"), -1);
    EXPECT_EQ(manager->getDecalEffectId(nullptr), -1);
    // The words become numbers: static is type 0, while scale is fade type 1.
    EXPECT_EQ(manager->getDecalEffect(manager->getDecalEffectId("lasting")).type, 0);
    EXPECT_EQ(manager->getDecalEffect(manager->getDecalEffectId("growing")).fadeType, 1);
    EXPECT_EQ(manager->getDecalEffect(manager->getDecalEffectId("bare")).fadeTime, 7);
    EXPECT_TRUE(log.contains("Decal effect with no textures defined"));
    EXPECT_TRUE(log.contains("Decal texture not found: nowhere.png (decal lost)"));
    // The fallback picture still makes a decal; an effect without textures
    // and a bad id make none.
    EXPECT_TRUE(spawn("lost").isValid());
    EXPECT_FALSE(spawn("bare").isValid());
    EXPECT_FALSE(manager->spawnDecal(-1, Vector3(), Quaternion(), Vector3(), false).isValid());
}

TEST_F(DecalTest, FadingInTakesTheFadeTimeByAlphaOrBySize)
{
    load(fadeFile);
    const Vrell3D_DecalHandle blend = spawn("hole");
    ASSERT_TRUE(state(blend));
    // Fading by alpha starts invisible at full size. Fading by size, below, starts fully opaque
    // with a width of 0.
    EXPECT_EQ(state(blend)->alpha, 0.0f);
    EXPECT_FLOAT_EQ(state(blend)->width, 0.5f);
    EXPECT_TRUE(state(blend)->outdoor);
    // Without random rotation the caller's rotation stays.
    EXPECT_FLOAT_EQ(state(blend)->rotation.w, 1.0f);
    const Vrell3D_DecalHandle grow = spawn("growing", true);
    EXPECT_EQ(state(grow)->alpha, 1.0f);
    EXPECT_EQ(state(grow)->width, 0.0f);
    EXPECT_FALSE(state(grow)->outdoor);
    ticks(6); // 90 ms
    // Both ways run evenly over the fade time: 90 of 100 ms give 0.9.
    EXPECT_NEAR(state(blend)->alpha, 0.9f, 1e-5f);
    EXPECT_NEAR(state(grow)->width, 0.9f, 1e-5f);
    ticks(1); // 105 ms
    // The last tick passes the end, 105 of 100 ms, and the value stops at 1.
    EXPECT_EQ(state(blend)->alpha, 1.0f);
    EXPECT_FLOAT_EQ(state(grow)->width, 1.0f);
    // Once faded in, both decals stand in the visible queue of list 1, which holds the dynamic
    // ones.
    EXPECT_EQ(manager->getDecalSystem().getList(1).visible.size(), 2u);
}

TEST_F(DecalTest, ATextureWithANegativeTimeSpawnsWithTheSettingsOfTheSpawnBefore)
{
    // The fade_time of -1 makes "odd" take over the times of whichever decal was spawned before
    // it.
    load("slow\n{\nfade_time = 300\nrandom_rotation = 0\ntextures\n{\nData/Textures/Decals/hole.png\n}\n}\n"
         "odd\n{\nfade_time = -1\nrandom_rotation = 0\ntextures\n{\nData/Textures/Decals/hole.png\n}\n}\n");
    // Before any spawn: no wait and 200 ms.
    const Vrell3D_DecalHandle first = spawn("odd");
    ticks(6); // 90 ms
    EXPECT_NEAR(state(first)->alpha, 90.0f / 200.0f, 1e-5f);
    // Spawned only for its effect on the next one: its 300 ms replace the 200 used so far. The
    // order of these two spawns is the point of the test.
    spawn("slow");
    const Vrell3D_DecalHandle second = spawn("odd");
    ticks(6);
    EXPECT_NEAR(state(second)->alpha, 90.0f / 300.0f, 1e-5f) << "the slow spawn's fade";
}

TEST_F(DecalTest, TheOldestDynamicDecalFadesPastTheLimitAndStaticOnesNever)
{
    load(fadeFile);
    // Static decals have a list of their own, so this one neither counts towards the 500 nor fades
    // for them.
    const Vrell3D_DecalHandle still = spawn("lasting");
    std::vector<Vrell3D_DecalHandle> holes;
    for (int i = 0; i < 501; ++i)
        holes.push_back(spawn("hole"));
    // The 105 ms pass the fade-in of 100 ms. All 501 become visible, one over the limit, and the
    // oldest moves on to fading out.
    ticks(7);
    const DecalSystem::List &dynamic = manager->getDecalSystem().getList(1);
    EXPECT_EQ(dynamic.visible.size(), 500u);
    ASSERT_EQ(dynamic.fadingOut.size(), 1u);
    EXPECT_EQ(dynamic.fadingOut.front().record.handle.instance, holes[0].instance);
    ticks(1);
    EXPECT_LT(state(holes[0])->alpha, 1.0f);
    // 10000 / 15 gives 666 ticks. With the tick before that is 667 * 15 = 10005 ms, just past the
    // fade time.
    ticks(10000 / 15);
    EXPECT_FALSE(state(holes[0])); // removed from the engine
    EXPECT_TRUE(state(holes[1]));
    EXPECT_TRUE(state(still));
}

TEST_F(DecalTest, AFadeOutWaitEndsTheDecalByItself)
{
    load(fadeFile);
    // Shortens the fade-out to 10 ticks.
    DecalManager::setFadeTime(150);
    const Vrell3D_DecalHandle decal = spawn("lasting"); // static, 100 ms in
    ticks(7);
    ASSERT_EQ(manager->getDecalSystem().getList(0).visible.size(), 1u);
    // The tick that ended the fade-in counts too: 1 + 332 = 333 ticks of 15 ms stay just below the
    // wait of 5000 ms.
    ticks(332); // visible from the tick it came in: 4995 ms
    EXPECT_EQ(manager->getDecalSystem().getList(0).visible.size(), 1u);
    // With this tick it is 5010 ms and the wait is over.
    ticks(1);
    EXPECT_EQ(manager->getDecalSystem().getList(0).fadingOut.size(), 1u);
    ticks(10);
    EXPECT_FALSE(state(decal));
}

TEST_F(DecalTest, ARemovedDecalLeavesItsQueueAndItsSlotIsNeverTouchedAgain)
{
    load(fadeFile);
    const Vrell3D_DecalHandle first = spawn("hole");
    ticks(7);
    manager->removeDecal(first);
    // The repeated call must not queue the decal a second time, which the size of 1 below shows.
    manager->removeDecal(first); // once only
    const DecalSystem::List &dynamic = manager->getDecalSystem().getList(1);
    EXPECT_TRUE(dynamic.visible.empty());
    ASSERT_EQ(dynamic.fadingOut.size(), 1u);
    // Removal by handle has a duration of its own, 11000, and does not use the fade time of 10000
    // set for this test.
    EXPECT_EQ(dynamic.fadingOut.front().duration, 11000);
    // 11000 / 15 rounds down to 733 ticks, or 10995 ms, so one more is needed to get past the end.
    ticks(11000 / 15 + 1);
    EXPECT_FALSE(state(first));
    // A new decal in the freed slot is out of the old handle's reach.
    const Vrell3D_DecalHandle second = spawn("hole");
    // The slot number is used again, so the number alone does not tell the two decals apart. The
    // old handle must still miss the new decal, or its late calls would change or remove a decal
    // it does not own.
    EXPECT_EQ(second.instance, first.instance);
    terrain->getDecalSystem()->setAlpha(first, 0.25f);
    terrain->getDecalSystem()->remove(first);
    ASSERT_TRUE(state(second));
    // Still at the start of its fade-in, as no tick has run since the spawn. The old handle would
    // have made it 0.25.
    EXPECT_EQ(state(second)->alpha, 0.0f);
    EXPECT_EQ(terrain->getDecalSystem()->getDecalCount(), 1);
}

TEST_F(DecalTest, EffectsLeaveTheirAmountOfDecalsAndTakeAutoRemovedOnesAlong)
{
    put("Data/Effects/decals.txt", fadeFile);
    // Blast leaves 3 decals, give or take 1, and takes them along when it ends. Steady leaves
    // exactly 3 for good. The last effect names a decal that does not exist.
    put("Data/Effects/visualeffects.txt", "visualeffect\n{\nname = blast\ndecaleffect = hole\ndecalamount = 3\n"
                                          "decalamountvariation = 1\ndecalautoremove = 1\n}\n"
                                          "visualeffect\n{\nname = steady\ndecaleffect = hole\ndecalamount = 3\n}\n"
                                          "visualeffect\n{\nname = unknown\ndecaleffect = nothing\n}\n");
    VisualEffectManager effects(engine, engine->getScene());
    // The terrain comes first, because decal effects are loaded for its decal system.
    effects.setTerrain(terrain);
    effects.loadDecalEffects();
    EXPECT_TRUE(log.contains("Decal effect was defined for visual effect, but was not found."));
    int placed = 0, collisionOff = 0;
    VisualEffectContext context;
    context.placeDecal = [&placed](const Vector3 &at, const Vector3 &, int, int, Vector3 &position,
                                   Quaternion &rotation)
    {
        position = at;
        rotation = Quaternion();
        return ++placed % 5 != 0; // every fifth finds no place
    };
    // Off adds 1 and on takes 1 away, so a sum of 0 means that each switching off was followed by
    // a switching on.
    context.setUnitCollision = [&collisionOff](bool on) { collisionOff += on ? -1 : 1; };
    IVrell3D_DecalSystem *decals = terrain->getDecalSystem();
    const Vector3 zero;
    bool seen[5] = {};
    // The amount varies by chance, so many rounds give 2, 3 and 4 room to turn up.
    for (int i = 0; i < 40; ++i)
    {
        // Starts over for each effect, so that its at most 4 tries stay below the fifth, which is
        // refused.
        placed = 0;
        const int before = decals->getDecalCount();
        VisualEffect *effect = effects.createNewVisualEffect(VisualEffectManager::getVisualEffectIdByName("blast"),
                                                             nullptr, nullptr, zero, zero, zero, zero, context, 1,
                                                             nullptr);
        ASSERT_TRUE(effect);
        const int made = decals->getDecalCount() - before;
        // The two bounds stop the test before a wrong count could index past the end of seen.
        ASSERT_GE(made, 2);
        ASSERT_LE(made, 4);
        seen[made] = true;
        EXPECT_EQ(effect->getDecalHandleCount(), made);
        effect->setDestroyed();
    }
    EXPECT_TRUE(seen[2] && seen[3] && seen[4]);
    EXPECT_EQ(collisionOff, 0); // units back in collision after each series
    // Marking an effect as destroyed is not enough; this run handles the marked ones and starts
    // their decals fading out.
    effects.runEffects();
    // The auto-removed decals fade out over the removal time.
    EXPECT_EQ(effects.getDecalManager()->getDecalSystem().getList(1).fadingOut.size(), size_t(decals->getDecalCount()));
    placed = 0;
    VisualEffect *steady = effects.createNewVisualEffect(VisualEffectManager::getVisualEffectIdByName("steady"),
                                                         nullptr, nullptr, zero, zero, zero, zero, context, 1, nullptr);
    // Without decalautoremove the effect keeps no handles, although its three decals were placed.
    // They outlast it.
    EXPECT_EQ(steady->getDecalHandleCount(), 0);
    EXPECT_EQ(placed, 3);
    // Dropped here, while the terrain it works on still exists.
    effects.deleteDecalManager();
}
