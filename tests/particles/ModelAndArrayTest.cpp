// Model particles (pieces of a model) and array particles (from vertices).
#include "ParticleTestSupport.h"

#include "particles/ArrayParticleSystem.h"
#include "particles/ModelParticleSystem.h"

#include <set>

using namespace particle;

namespace
{
// A line of vertices at x = 0, 1, 2, ... with up normals.
vrell::ModelFileObject vertexLine(const std::string &name, int count)
{
    // Only the positions and normals matter to the emitters. The vertex at index i has x = i, so a
    // particle's x tells which vertex it came from.
    vrell::ModelFileObject object;
    object.name = name;
    for (int i = 0; i < count; ++i)
        object.vertices.push_back({Vector3(float(i), 0, 0), Vector3(0, 1, 0)});
    // Each triangle takes three neighbours in the row: a count of 4 gives (0, 1, 2) and (1, 2, 3).
    // The vertices lie on one line, so the triangles have no area, and below three vertices the
    // index list stays empty.
    for (int i = 0; i + 2 < count; ++i)
        object.indices.insert(object.indices.end(), {uint32_t(i), uint32_t(i + 1), uint32_t(i + 2)});
    return object;
}

// The same row as bare vertex data, for handing straight to setVertexData, so that a test needs no
// model file in the package.
std::shared_ptr<ModelVertexData> vertices(int count)
{
    auto data = std::make_shared<ModelVertexData>();
    for (int i = 0; i < count; ++i)
    {
        data->positions.push_back(Vector3(float(i), 0, 0));
        data->normals.push_back(Vector3(0, 1, 0));
    }
    return data;
}
} // namespace

// A life of 12 is cut to 10 in both systems. The single alpha key becomes three, with value 1 at
// time 0.9 and 0 at the end, while a track that already has two keys keeps its two.
TEST_F(ParticleTest, ModelParticleLifeIsCappedWithAFade)
{
    auto one = makeSystem("modelp", "particle_life = 12\nparticle_alpha\n{\nnum_keys = 1\nkey0.value = 0.7\n}\n");
    const ModelParticleSystemParameters &p = static_cast<ModelParticleSystem &>(*one).getParameters();
    EXPECT_EQ(p.particleLife, 10.0f);
    ASSERT_EQ(p.alphaTrack.getNumKeys(), 3);
    FloatParticleTrack::Key key;
    p.alphaTrack.getKey(1, key);
    EXPECT_EQ(key.time, 0.9f);
    EXPECT_EQ(key.value, 1.0f);
    p.alphaTrack.getKey(2, key);
    EXPECT_EQ(key.value, 0.0f);
    EXPECT_FLOAT_EQ(p.slowFactor, 0.95f);
    EXPECT_TRUE(p.collision);

    auto two = makeSystem("modelp", "particle_life = 12\nparticle_alpha\n{\nnum_keys = 2\nkey1.time = 1\n}\n");
    const ModelParticleSystemParameters &q = static_cast<ModelParticleSystem &>(*two).getParameters();
    EXPECT_EQ(q.particleLife, 10.0f);
    EXPECT_EQ(q.alphaTrack.getNumKeys(), 2);
}

TEST_F(ParticleTest, ModelPiecesFlyAsObjectsOfTheContainer)
{
    vrell::ModelFile launch;
    launch.objects.push_back(vertexLine("points", 3));
    put("launch.v3d", modelBytes(launch));
    vrell::ModelFile debris;
    debris.objects.push_back(vrell::makeBoxObject("chunk", Vector3(0.2f, 0.2f, 0.2f), -1));
    debris.objects.push_back(vrell::ModelFileObject()); // no geometry: passed over
    debris.objects.back().name = "empty";
    put("debris.v3d", modelBytes(debris));
    auto system = makeSystem("modelp", "model = launch.v3d\nparticle_model = debris.v3d\nemit_rate = 6600\n"
                                       "max_particles = 4\nparticle_life = 1\nlaunch_speed = 66\nlaunch_speed_var = 660\n"
                                       "direction_from_normals = 1\nparticle_alpha\n{\nnum_keys = 1\nkey0.value = 1\n}\n");
    auto &model = static_cast<ModelParticleSystem &>(*system);
    // Loading has finished by the time makeSystem returns, so the launch vertices, the one usable
    // piece and the four container objects must exist before the first tick.
    ASSERT_TRUE(model.getVertexData());
    EXPECT_EQ(model.getVertexData()->positions.size(), 3u);
    EXPECT_EQ(model.getPieces().size(), 1u);
    ASSERT_TRUE(model.getContainer());
    EXPECT_EQ(model.getContainer()->getObjectCount(), 4);
    EXPECT_EQ(model.getContainer()->getObject(0)->getParticleValue(), 0.25f);
    // A rate of 6600 at 66 ticks a second owes 100 particles in this one tick. Four fit into the
    // pool, and the 96 left over are cut back to 4.
    system->tick(nullptr);
    EXPECT_EQ(system->getParticleCount(), 4);
    // The unmet emission carries over, up to one pool.
    EXPECT_FLOAT_EQ(model.getEmissionRemainder(), 4.0f);
    // The launch normals point up and a speed of 66 a second is one unit a tick, hence the 1 in
    // velocity.y.
    for (const ModelParticle &entry : model.getModelParticles())
    {
        EXPECT_TRUE(entry.alive);
        EXPECT_FALSE(entry.object->isNoRender());
        EXPECT_NEAR(entry.velocity.y, 1.0f, 1e-5f); // "launch_speed_var" does nothing here
        EXPECT_LE(entry.object->getTransparency(), 0.989f + 1e-6f);
    }
    // A life of one second is 66 ticks, so 70 ticks take the first four particles past their end.
    // Emission goes on and may fill a slot again, so only entries that are dead now have to be
    // hidden.
    ticks(*system, 70);
    for (const ModelParticle &entry : model.getModelParticles())
        if (!entry.alive)
        {
            EXPECT_TRUE(entry.object->isNoRender());
        }
}

// The bound is inclusive: asking for exactly 8192 gets 8192 without a word, while 99999 gets the
// same pool and one warning.
TEST_F(ParticleTest, ModelParticlesShareTheirPieceMeshAndAreBoundedWithAWarning)
{
    vrell::ModelFile debris;
    debris.objects.push_back(vrell::makeBoxObject("chunk", Vector3(0.2f, 0.2f, 0.2f), -1));
    debris.objects.push_back(vrell::makeBoxObject("shard", Vector3(0.1f, 0.3f, 0.1f), -1));
    put("debris.v3d", modelBytes(debris));
    struct Case
    {
        int asked;
        int pool;
        bool warned;
    } cases[] = {
        {1000, 1000, false},
        {ModelParticleSystem::maxModelParticles, ModelParticleSystem::maxModelParticles, false},
        {99999, ModelParticleSystem::maxModelParticles, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.asked);
        // Without this the count below would also take in a warning logged by an earlier case.
        log.clear();
        // The text goes through load directly because the warning names the effect file, and
        // makeSystem would load it under the default name.
        const int id = load("effect\n{\nnum_systems = 1\nsystem0\n{\nclass = modelp\nparticle_model = debris.v3d\n"
                            "physics_type = Physics\nemit_rate = 300\nmax_particles = " +
                                std::to_string(c.asked) + "\n}\n}\n",
                            "Data/Effects/debris_storm.txt");
        ASSERT_GE(id, 0);
        std::shared_ptr<particle::ParticleEffect> effect = manager->addEffectInstance(id);
        auto &model = static_cast<ModelParticleSystem &>(*effect->getSystems()[0]);
        ASSERT_EQ(model.getContainer()->getObjectCount(), c.pool);
        EXPECT_EQ(log.count("Data/Effects/debris_storm.txt asks for more model particles than 8192"), c.warned ? 1 : 0);
        // Every entry shows its piece's own mesh, none a copy of it.
        ASSERT_EQ(model.getPieces().size(), 2u);
        // Slots take the pieces in turn: slot 0 shows piece 0, slot 1 piece 1, and the last slot,
        // 999 or 8191, piece 1 again.
        for (int i : {0, 1, c.pool - 1})
            EXPECT_EQ(model.getContainer()->getObject(i)->getMesh(), model.getPieces()[size_t(i) % 2].mesh) << i;
    }
}

// The last vertex is exclusive in both modes. Five ticks at 100 particles each add up to the pool
// of 500, and a life of nine seconds keeps them all alive, so the highest x is taken over a large
// sample.
TEST_F(ParticleTest, ArrayEmitsBeforeTheLastVertexAndBetweenPairs)
{
    ArrayParticleSystem::resetBetweenRandom();
    for (bool between : {false, true})
    {
        auto system = makeSystem("parray", std::string("emit_rate = 6600\nmax_particles = 500\nparticle_life = 9\n"
                                                       "first_vertex = 0\nlast_vertex = 5\n") +
                                               (between ? "positions_between_vertices = 1\n" : ""));
        auto &array = static_cast<ArrayParticleSystem &>(*system);
        array.setVertexData(vertices(10));
        std::set<int> chosen;
        for (int i = 0; i < 5; ++i)
        {
            system->tick(nullptr);
            chosen.insert(array.getChosenVertex());
        }
        float high = 0;
        for (const Particle &p : system->getParticles())
            if (p.alive)
                high = std::max(high, p.position.x);
        // Both vertices of a pair must lie before last_vertex, so 4 is the upper end here too. A
        // value above 3 shows that the last pair is really used.
        if (between)
        {
            EXPECT_LT(high, 4.0f + 1e-4f); // pairs (0, 1) .. (3, 4)
            EXPECT_GT(high, 3.0f);
        }
        else
        {
            EXPECT_EQ(high, 4.0f); // vertices 0 .. 4, never 5
        }
    }
}

// With four vertices, -3 and 99 become 0 and 3. As the end is exclusive, vertices 0, 1 and 2 emit
// and x stays below 3.
TEST_F(ParticleTest, ArrayRangeIsClampedToTheModelAndBadRangesEmitAtTheOrigin)
{
    vrell::ModelFile file;
    file.objects.push_back(vertexLine("points", 4));
    put("line.v3d", modelBytes(file));
    auto system = makeSystem("parray", "model = line.v3d\nfirst_vertex = -3\nlast_vertex = 99\nemit_rate = 660\n"
                                       "max_particles = 50\nparticle_life = 9");
    auto &array = static_cast<ArrayParticleSystem &>(*system);
    EXPECT_EQ(array.getParameters().firstVertex, 0);
    EXPECT_EQ(array.getParameters().lastVertex, 3); // the model's last vertex is never used
    ticks(*system, 3);
    for (const Particle &p : system->getParticles())
        if (p.alive)
        {
            EXPECT_LT(p.position.x, 3.0f);
        }

    // First equal to last leaves an empty range. Particles still come out, at the system's
    // position, and the message is logged once although three ticks pass.
    auto bad = makeSystem("parray", "first_vertex = 2\nlast_vertex = 2\nemit_rate = 660\nmax_particles = 5\n"
                                    "particle_life = 9");
    static_cast<ArrayParticleSystem &>(*bad).setVertexData(vertices(6));
    bad->setPosition(Vector3(4, 5, 6));
    ticks(*bad, 3);
    EXPECT_EQ(log.count("holds no vertices"), 1);
    for (const Particle &p : bad->getParticles())
        if (p.alive)
        {
            EXPECT_EQ(p.position.x, 4.0f);
        }
}

// The model's x is sampled on every fourth tick. One unit moved since the last sample gives a
// drift of 0.2, and an unchanged x brings it back to 0.
TEST_F(ParticleTest, ArrayDriftFollowsTheSpawnModelEveryFourthTick)
{
    // The drift is worked out even with a rate of 0, so no particles are needed here.
    auto system = makeSystem("parray", "emit_rate = 0\nmax_particles = 5");
    auto &array = static_cast<ArrayParticleSystem &>(*system);
    array.setVertexData(vertices(3));
    IVrell3D_Model *model = engine->createModel();
    system->setSpawnModel(model);
    model->setPosition(Vector3(1, 0, 0));
    ticks(*system, 3);
    EXPECT_EQ(array.getSpawnModelDrift().x, 0.0f);
    ticks(*system, 1);
    EXPECT_EQ(array.getSpawnModelDrift().x, 0.2f);
    model->setPosition(Vector3(1, 0, 5)); // only x counts
    ticks(*system, 4);
    EXPECT_EQ(array.getSpawnModelDrift().x, 0.0f);
    // Detach before release, so that the system no longer refers to the model when the test gives
    // it up.
    system->setSpawnModel(nullptr);
    model->release();
}
