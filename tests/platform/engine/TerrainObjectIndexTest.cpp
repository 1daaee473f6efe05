// The terrain's instance grid: rays and radius searches answer exactly as a
// walk over every instance would, after instances move through their
// records, are removed, or stand at no finite place.
#include "../../core/MemoryFileSource.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "platform/engine/ModelFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace
{
using Found = std::vector<std::pair<int, int>>;

// Holds the terrain beside a plain walk over its instances, which serves as the expected answer.
class TerrainObjectIndexTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        put("box.v3d", vrell::makeBoxObject("Box", Vector3(1, 2, 1), 0));
        // The beam is far longer than the box, so a ray can meet it a long way from its instance's
        // position. An index that looked only near positions would miss it.
        put("beam.v3d", vrell::makeBoxObject("Beam", Vector3(30, 1, 1), 0));
        engine = IVrell3D::Create_Vrell3D_Interface(false, &files, nullptr);
        terrain = engine->createTerrain(4);
        const uint16_t flat[16] = {};
        terrain->initialize(flat, 4, 4, Vector3(400, 10, 400), 4, nullptr, 4, 8);
        for (const char *name : {"box.v3d", "beam.v3d"})
        {
            IVrell3D_Model *model = engine->createModel();
            ASSERT_TRUE(model->loadFile(name));
            // Models are pushed in the order the terrain gets them, so models[m] is the terrain's
            // model m. walkRay() depends on this.
            models.push_back(model);
            terrain->addModel(model, nullptr, "", "");
        }
    }
    void TearDown() override
    {
        // The terrain is released before the models it was given, and the engine after both.
        terrain->release();
        for (IVrell3D_Model *model : models)
            model->release();
        engine->release();
    }
    void put(const char *name, const vrell::ModelFileObject &object)
    {
        vrell::ModelFile file;
        file.materials.push_back(vrell::ModelFileMaterial());
        file.objects.push_back(object);
        std::vector<uint8_t> bytes;
        // A failed ASSERT here leaves only put(), not SetUp(); the missing file then shows up when
        // the model is loaded.
        ASSERT_TRUE(vrell::writeModelFile(file, bytes));
        files.files[name] = std::vector<unsigned char>(bytes.begin(), bytes.end());
    }
    // Every instance in order, as the terrain walked them before the grid.
    Found walkWithin(const Vector3 &centre, float radius)
    {
        Found found;
        for (int m = 0; m < terrain->getModelCount(); ++m)
            for (int i = 0; i < terrain->getInstanceCount(m); ++i)
            {
                const Vrell3D_TerrainInstance &record = *terrain->getInstance(m, i);
                // The edge counts as inside. A NaN position fails the comparison, and one at 1e30
                // squares to infinity, so neither is found even with radius 1e9. Squaring hides a
                // radius's sign, so this walk cannot judge negative radii; the test checks one
                // directly.
                if (!record.removed && (record.position - centre).getLengthSquared() <= radius * radius)
                    found.emplace_back(m, i);
            }
        return found;
    }
    Found walkRay(const Vector3 &origin, const Vector3 &direction, float range)
    {
        std::vector<std::pair<float, std::pair<int, int>>> hits;
        for (int m = 0; m < terrain->getModelCount(); ++m)
            for (int i = 0; i < terrain->getInstanceCount(m); ++i)
            {
                const Vrell3D_TerrainInstance &record = *terrain->getInstance(m, i);
                if (record.removed)
                    continue;
                // One shared model is moved to each instance in turn, so it stays where the last
                // instance stood.
                models[size_t(m)]->setPosition(record.position);
                models[size_t(m)]->setRotation(record.rotation);
                Vrell3D_RayHit hit;
                if (models[size_t(m)]->rayTest(origin, direction, range, hit))
                    hits.push_back({hit.distance, {m, i}});
            }
        // Stable, so hits at equal distance stay in walk order: lower model first, then lower
        // instance.
        std::stable_sort(hits.begin(), hits.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        Found found;
        // Only the two nearest are kept, to be compared with the objects a trace reports.
        for (size_t k = 0; k < hits.size() && k < 2; ++k)
            found.push_back(hits[k].second);
        return found;
    }
    Found traced(const Vector3 &origin, const Vector3 &direction, float range)
    {
        Vrell3D_TerrainTrace trace;
        terrain->traceRay(origin, direction, range, trace);
        Found found;
        // Taken in the trace's own order; comparing with walkRay() therefore also checks that the
        // nearest comes first.
        for (int k = 0; k < trace.objectHits; ++k)
            found.emplace_back(trace.objects[k].model, trace.objects[k].instance);
        return found;
    }

    MemoryFiles files;
    IVrell3D *engine = nullptr;
    IVrell3D_Terrain *terrain = nullptr;
    std::vector<IVrell3D_Model *> models;
};
} // namespace

TEST_F(TerrainObjectIndexTest, AnswersAsTheWalkOverEveryInstance)
{
    // A fixed seed gives the same layout on each run of a build, so a failure reported at some k
    // can be repeated.
    std::mt19937 random(63);
    std::uniform_real_distribution<float> place(-150, 150), turn(0, 6.28f), unit(-1, 1);
    // Every tenth instance is a beam: 150 of model 1 and 1350 of model 0, which is where the 1350
    // below comes from.
    for (int k = 0; k < 1500; ++k)
        terrain->addInstance(k % 10 == 0 ? 1 : 0, Vector3(place(random), 1, place(random)),
                             Quaternion(0, turn(random), 0), {1, 1, 1});
    // Moves through the records, far and near, removals, and one that has
    // no place at all.
    for (int k = 0; k < 300; ++k)
    {
        Vrell3D_TerrainInstance *record = terrain->getInstance(0, int(random() % 1350));
        // Written straight through the record with no call to tell the terrain, so its index has
        // to notice by itself. Odd k jumps anywhere, even k shifts by 3 along x and z.
        record->position = k % 2 ? Vector3(place(random), 1, place(random)) : record->position + Vector3(3, 0, 3);
    }
    // The same number may be drawn twice, so an instance already removed can be removed again.
    for (int k = 0; k < 50; ++k)
        terrain->removeInstance(0, int(random() % 1350));
    terrain->getInstance(0, 7)->position = Vector3(std::numeric_limits<float>::quiet_NaN(), 1, 0);
    terrain->getInstance(0, 8)->position = Vector3(1e30f, 1, 0);

    int hits = 0;
    for (int k = 0; k < 400; ++k)
    {
        const Vector3 origin(place(random), 1, place(random));
        // The small y part keeps rays nearly level, at the height where the instances stand.
        Vector3 direction(unit(random), unit(random) * 0.05f, unit(random));
        // Too short to be normalized with any accuracy.
        if (direction.getLengthSquared() < 1e-4f)
            continue;
        direction.normalize();
        // Mostly 5 to 35 units, for example 5 + 6 * 5 = 35 at k = 13; every twentieth ray crosses
        // the whole field.
        const float range = k % 20 == 0 ? 1000.0f : 5.0f + float(k % 7) * 5.0f;
        const Found walked = walkRay(origin, direction, range);
        ASSERT_EQ(traced(origin, direction, range), walked) << k;
        hits += int(walked.size());
        // From 0 to 24, and at every fiftieth step large enough to take in every instance at a
        // usable place.
        const float radius = k % 50 == 0 ? 1e9f : float(k % 9) * 3.0f;
        ASSERT_EQ(terrain->findInstances(origin, radius), walkWithin(origin, radius)) << k;
    }
    // Two empty answers also agree, so this makes sure the comparison above had real hits to work
    // on.
    EXPECT_GT(hits, 50) << "the rays meet objects";
    // A search of no size or a negative one finds nothing, a ray of no length
    // meets nothing.
    EXPECT_TRUE(terrain->findInstances(Vector3(), -1).empty());
    EXPECT_TRUE(traced(Vector3(0, 1, 0), Vector3(1, 0, 0), 0).empty());
}
