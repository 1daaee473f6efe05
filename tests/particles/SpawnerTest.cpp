// Particle spawners: the viewer tests, the wait formula, handles, firing
// and the fire sound.
#include "ParticleTestSupport.h"

#include "core/FilePackageManager.h"
#include "items/PartType.h"
#include "items/PartTypeParser.h"
#include "items/Projectile.h"
#include "items/Weapon.h"
#include "particles/ParticleSpawner.h"

#include <climits>
#include <cstdint>
#include <map>

using namespace particle;

namespace
{
// Drives the spawner manager and its spawners against a fake world whose answers each test
// chooses. The fixture reads one bullet and one weapon from text, moves the world into the manager
// and keeps a raw pointer to it, so a test can set what the spawners see and read back what they
// did. Firing tests ready a spawner until its wait is over, let the manager run once and then look
// at the recorded projectiles. The wait formula and the fire sound are tested through static
// functions that take the world directly and need no manager.
class TestSpawnerWorld : public IParticleSpawnerWorld
{
  public:
    IVrell3D_Scene *getViewScene() override { return view; }
    int getParticleEffectsLevel() override { return level; }
    // Hands out the list in a cycle, so a test fixes the exact draws: with {0, 7} the third call
    // gives 0 again. The check for an empty list also keeps the modulo from dividing by zero.
    int nextRandom() override { return randoms.empty() ? 0 : randoms[next++ % randoms.size()]; }
    bool doesObjectExist(game::UnifiedHandle handle) override { return objects.count(handle) > 0; }
    // The map's operator[] adds a missing handle with a default position, and from then on
    // doesObjectExist would say yes. A handle must therefore be known to exist before its position
    // is read.
    Vector3 getObjectPosition(game::UnifiedHandle handle) override { return objects[handle]; }
    game::Projectile *addProjectile(game::Bullet *bullet) override
    {
        // Each projectile has its own heap block, so pointers given out earlier stay valid while
        // the vector grows. Nothing is removed here, so the size counts the shots since the world
        // was made.
        projectiles.push_back(std::make_unique<game::Projectile>(nullptr, bullet));
        return projectiles.back().get();
    }
    game::Projectile *findProjectile(int id) override
    {
        for (auto &p : projectiles)
            if (p->getId() == id)
                return p.get();
        return nullptr;
    }
    void doHitEffects(game::Projectile *) override { ++hitEffects; }
    int playSound(const char *, const Vector3 &, float range, int priority, bool &looping) override
    {
        // The call is recorded even when soundHandle is set to report a failure, so a test that
        // counts sounds has to clear the list first.
        sounds.push_back({range, float(priority)});
        looping = false;
        return soundHandle;
    }
    bool areSoundEffectsEnabled() override { return true; }
    int getInterfaceSoundError() override { return interfaceError; }
    int getMixerSoundError() override { return 0; }

    IVrell3D_Scene *view = nullptr;
    int level = 50;
    std::vector<int> randoms;
    size_t next = 0;
    std::map<game::UnifiedHandle, Vector3> objects;
    std::vector<std::unique_ptr<game::Projectile>> projectiles;
    int hitEffects = 0;
    std::vector<std::pair<float, float>> sounds;
    int soundHandle = 1;
    int interfaceError = 0;
};

class SpawnerTest : public ParticleTest
{
  protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        put("Data/Parts/partlist.txt", "");
        game::createPartTypes();
        // The wait is given in milliseconds and a tick is 15 of them: 1500 gives 100 ticks, and a
        // vary of 20 can bring that down to 80. The range of 10 sets how far from the spawner a
        // shot ends.
        const std::string parts = "part : Bull\n{\ntype = Bull\nid = B_Spark\nvelocity = 0.5\n}\n"
                                  "part : Weap\n{\ntype = Weap\nid = W_Spark\nbullettype = B_Spark\nrange = 10\n"
                                  "firewaittime = 1500\nfirewaitvary = 20\nfirereloadtime = 0\nfiresound = spark.wav\n}\n";
        game::PartTypeParser parser;
        parser.loadPartTypesFromMemory("Data/Parts/spark.krp", parts.data(), parts.size());
        // The cast gives null both for a missing id and for a part of another kind, and the first
        // assert stops the test in either case. The second one checks that the weapon's bullet
        // name was resolved.
        weapon = dynamic_cast<game::Weapon *>(game::getPartTypeById(game::partTypeIdFromString("W_Spark")));
        ASSERT_TRUE(weapon);
        ASSERT_TRUE(weapon->getBulletType());
        auto made = std::make_unique<TestSpawnerWorld>();
        // The raw pointer is taken before the move, because made is null afterwards. It stays good
        // as long as the manager lives.
        world = made.get();
        spawners = std::make_unique<ParticleSpawnerManager>(std::move(made));
    }
    void TearDown() override
    {
        // The spawners point to the weapon and the world's projectiles to its bullet, so they go
        // before the part types are deleted.
        spawners.reset();
        game::deletePartTypes();
        ParticleTest::TearDown();
    }
    // A spawner at the position that fires as soon as it may.
    ParticleSpawner *ready(const Vector3 &position)
    {
        ParticleSpawner *spawner = spawners->createSpawner();
        spawner->setPosition(position);
        spawner->setDirection(Vector3(1, 0, 0));
        spawner->setWeapon(weapon);
        // Counts down on this spawner alone, without a run of the manager. Spawners readied
        // earlier keep their wait of zero, so several can fire in the same run.
        while (spawner->getWaitTicks() > 0)
            spawner->tick();
        return spawner;
    }

    game::Weapon *weapon = nullptr;
    TestSpawnerWorld *world = nullptr;
    std::unique_ptr<ParticleSpawnerManager> spawners;
};
} // namespace

TEST_F(SpawnerTest, WaitTakesUpToVaryPercentOff)
{
    // One full cycle of the draws 0 to 41, so the loop below meets both the shortest and the
    // longest wait.
    for (int g = 0; g < 42; ++g)
        world->randoms.push_back(g);
    int low = 1000, high = 0;
    for (int i = 0; i < 42; ++i)
    {
        const int wait = ParticleSpawner::wait(*world, 100, 20);
        low = std::min(low, wait);
        high = std::max(high, wait);
    }
    EXPECT_EQ(low, 80);
    EXPECT_EQ(high, 100);
    world->next = 0;
    EXPECT_EQ(ParticleSpawner::wait(*world, 100, 150), 0); // vary clamped to 100: g 0 takes all off
    EXPECT_EQ(ParticleSpawner::wait(*world, 100, -5), 100);
    // The longest wait a weapon file can give ("firewaittime" INT_MAX ms).
    const int longest = INT_MAX / 15;
    // Two draws for two calls. The call with a vary of 0 uses up the 0 although it changes
    // nothing, and the next one gets the 7: 100 - 20 + 7 leaves 87 percent.
    world->randoms = {0, 7};
    world->next = 0;
    EXPECT_EQ(ParticleSpawner::wait(*world, longest, 0), longest);
    // The product needs 64 bits: 143165576 * 87 is about 12.5 billion, far beyond an int, while
    // the result of 124554051 fits again.
    EXPECT_EQ(ParticleSpawner::wait(*world, longest, 20), int(int64_t(longest) * 87 / 100));
}

TEST_F(SpawnerTest, BelowTheTopLevelOnlyDistanceCounts)
{
    world->view = engine->getScene();
    world->level = 50;
    // The distance is the root of 19 * 19 + 5 * 5, about 19.6, just under the limit. The far
    // spawner sits at exactly 20 and must not fire, so the limit itself is already too far.
    ParticleSpawner *near = ready(Vector3(19, 5, 0));
    ParticleSpawner *far = ready(Vector3(0, 0, -20));
    spawners->setViewerPosition(Vector3());
    spawners->run();
    EXPECT_NE(near->getLastProjectileId(), 0);
    EXPECT_EQ(far->getLastProjectileId(), 0);
    EXPECT_EQ(world->hitEffects, 1);
    ASSERT_EQ(world->projectiles.size(), 1u);
    EXPECT_EQ(world->projectiles[0]->getEndPoint().x, 29.0f); // along the direction by the range
}

TEST_F(SpawnerTest, AtTheTopLevelTheViewDecides)
{
    world->view = engine->getScene();
    world->level = 100;
    IVrell3D_Camera *camera = engine->getScene()->getCamera();
    camera->setPosition(0, 0, 0);
    camera->setTarget(0, 0, 1);
    // Only 5 units from the camera but at its back, so a test by distance would let it fire. The
    // other two stand in front, on either side of a limit near 100.
    ParticleSpawner *behind = ready(Vector3(0, 0, -5));
    ParticleSpawner *ahead = ready(Vector3(0, 0, 99));
    ParticleSpawner *tooFar = ready(Vector3(0, 0, 101));
    spawners->run();
    EXPECT_EQ(behind->getLastProjectileId(), 0);
    EXPECT_NE(ahead->getLastProjectileId(), 0);
    EXPECT_EQ(tooFar->getLastProjectileId(), 0);
    // Out of view, a weapon with a wait waits again.
    EXPECT_GE(behind->getWaitTicks(), 80);
}

TEST_F(SpawnerTest, HandlesNamesAndAttachment)
{
    ParticleSpawner *first = spawners->createSpawner();
    ParticleSpawner *second = spawners->createSpawner();
    second->setName("steam");
    // A handle is a fixed base plus the index in order of creation, so the second spawner has
    // 0x28000001. Zero stands for no spawner.
    EXPECT_EQ(spawners->getHandleOfSpawner(first), game::UnifiedHandle(0x28000000));
    EXPECT_EQ(spawners->getHandleOfSpawner(nullptr), 0);
    EXPECT_EQ(spawners->findSpawnerByName("steam"), second);
    EXPECT_EQ(spawners->findSpawnerByName(""), nullptr);
    EXPECT_TRUE(spawners->doesSpawnerExist(0x28000001));
    // One past the last index, and below it a handle with another base: both have to be turned
    // down.
    EXPECT_FALSE(spawners->doesSpawnerExist(0x28000002));
    EXPECT_FALSE(spawners->doesSpawnerExist(0x29000000));
    spawners->setSpawnerPosition(0x28000001, Vector3(4, 0, 0));
    EXPECT_EQ(spawners->getSpawnerPosition(0x28000001).x, 4.0f);
    world->objects[77] = Vector3(8, 0, 8);
    spawners->attachSpawnerToObject(0x28000001, 77);
    // The attached spawner takes over the object's position during the run, not when it is
    // attached.
    spawners->run();
    EXPECT_EQ(second->getPosition().x, 8.0f);
    world->objects.clear(); // gone: the spawner stays where it was moved last
    spawners->run();
    EXPECT_EQ(second->getPosition().x, 8.0f);
    spawners->deleteAllSpawners();
    EXPECT_EQ(spawners->getSpawnerCount(), 0);
}

TEST_F(SpawnerTest, DisablingCutsTheLastProjectileShort)
{
    ParticleSpawner *spawner = ready(Vector3());
    spawners->run();
    ASSERT_EQ(world->projectiles.size(), 1u);
    game::Projectile &shot = *world->projectiles[0];
    // Values well above 1, so that the cut to 1 shows. The projectile is not removed but left to
    // run out by itself.
    shot.setLifeTime(50);
    shot.setAfterLifeTime(9);
    spawner->disable();
    EXPECT_EQ(shot.getLifeTime(), 1);
    EXPECT_EQ(shot.getAfterLifeTime(), 1);
    spawners->run();
    EXPECT_EQ(world->projectiles.size(), 1u); // a disabled spawner does not fire
}

// "Failed to create firesound: NAME" names the file: our own ending.
TEST_F(SpawnerTest, FireSoundFadesWithDistance)
{
    struct Case
    {
        float distance;
        bool heard;
        // The expected numbers fit a line from 10 at distance 0 to 5 at 40, rounded: 20 gives 7.5
        // and so 8, and 41.9 gives about 4.8 and so 5. The sound is still played a little past its
        // range of 40 and stops at 42.
        float priority;
    } cases[] = {{0, true, 10}, {20, true, 8}, {40, true, 5}, {41.9f, true, 5}, {42, false, 0}};
    for (const Case &c : cases)
    {
        world->sounds.clear();
        ParticleSpawner::run(*world, weapon, Vector3(), Vector3(1, 0, 0), c.distance, 0);
        ASSERT_EQ(world->sounds.size(), c.heard ? 1u : 0u) << c.distance;
        if (c.heard)
        {
            EXPECT_EQ(world->sounds[0].first, 40.0f); // the bullet's first hit sound range
            EXPECT_EQ(world->sounds[0].second, c.priority) << c.distance;
        }
    }
    // A handle of -1 makes the sound fail, and the interface error then decides whether that is
    // logged: 3 is, 1 is not.
    world->soundHandle = -1;
    world->interfaceError = 3;
    log.clear();
    ParticleSpawner::run(*world, weapon, Vector3(), Vector3(1, 0, 0), 0, 0);
    EXPECT_TRUE(log.contains("ParticleSpawner::run - Failed to create firesound: spark.wav", 2));
    // Without this the message of the run before would still be in the log and the check for
    // silence would fail.
    log.clear();
    world->interfaceError = 1; // too far: nothing to say
    ParticleSpawner::run(*world, weapon, Vector3(), Vector3(1, 0, 0), 0, 0);
    EXPECT_FALSE(log.contains("Failed to create firesound"));
}
