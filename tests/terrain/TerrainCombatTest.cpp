// Terrain objects in combat: the break chain, knock-downs, the dynamic
// footprints of moved objects, the physics cache, terrain physics and the
// falling pieces of blasts.
#include "../core/LogCapture.h"
#include "TerrainTestSupport.h"
#include "game/GameScene.h"
#include "physics/Cooker.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsLib.h"
#include "physics/PhysicsObjects.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "platform/engine/ModelFile.h"
#include "terrain/Pathfind.h"
#include "terrain/objects/PhysicsCacheFile.h"
#include "terrain/objects/TerrainData.h"
#include "tests/core/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>

using namespace game;

namespace
{

// The return type has to stay void: the ASSERT_TRUE inside returns from this helper alone, so
// after a failed write the calling test still runs on without the file.
void writeBox(const std::string &path, const Vector3 &size)
{
    vrell::ModelFile model;
    model.materials.push_back(vrell::ModelFileMaterial());
    vrell::ModelFileObject box = vrell::makeBoxObject("Box", size, 0);
    model.objects.push_back(box);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(vrell::writeModelFile(model, bytes));
    writeWholeFile(path, std::string(bytes.begin(), bytes.end()));
}

// Instances are left empty on purpose. A model without them is loaded only as something others can
// break into, as b, c and q are in BreakChainTable; tests that want it standing on the ground fill
// them in with at().
ObjectFileModel chainModel(const char *file, int hitPoints, const char *breakModel, const char *effect = "")
{
    ObjectFileModel m;
    m.fileName = file;
    m.hitPoints = hitPoints;
    m.breakModel = breakModel;
    m.explosionEffect = effect;
    return m;
}

// Sets hasHeightOffset even for an offset of 0, so that each instance states its height itself.
ObjectFileInstance at(float x, float z, float offset = 0)
{
    ObjectFileInstance o;
    o.x = x, o.z = z;
    o.hasHeightOffset = true;
    o.heightOffset = offset;
    return o;
}

} // namespace

TEST_F(Mission, FireThroughObjectsLetRaysPass)
{
    // A fence whose net is named fire-through, a model marked fire-through
    // as a whole, and a plain wall, each in its own lane.
    vrell::ModelFile fence;
    fence.materials.push_back(vrell::ModelFileMaterial());
    // Only the name of the object inside the model marks this one; its fireThrough field is left
    // alone, while the grate below is marked by the field and has an object plainly named Box.
    fence.objects.push_back(vrell::makeBoxObject("FireThroughNet", Vector3(0.2f, 2, 2), 0));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(vrell::writeModelFile(fence, bytes));
    writeWholeFile("fence.v3d", std::string(bytes.begin(), bytes.end()));
    writeBox("grate.v3d", Vector3(0.2f, 2, 2));
    writeBox("wall.v3d", Vector3(0.2f, 2, 2));
    ObjectFileModel net = chainModel("fence.v3d", 10, "");
    net.instances = {at(4, -6)};
    ObjectFileModel grate = chainModel("grate.v3d", 10, "");
    grate.fireThrough = true;
    grate.instances = {at(4, 0)};
    ObjectFileModel wall = chainModel("wall.v3d", 10, "");
    wall.instances = {at(4, 6)};
    load({net, grate, wall});
    // The boxes are 2 wide in z, so lanes 6 apart do not overlap. Each ray starts at x = 0 and is
    // 10 long, well past the boxes at x = 4, and the plain wall shows that such a ray does hit: a
    // 0 means let through, not missed.
    const struct
    {
        float z;
        int hits;
    } lanes[] = {{-6, 0}, {0, 0}, {6, 1}};
    for (const auto &lane : lanes)
    {
        Vrell3D_TerrainTrace trace;
        terrain->getEngineTerrain()->traceRay(Vector3(0, 0.5f, lane.z), Vector3(1, 0, 0), 10, trace);
        EXPECT_EQ(trace.objectHits, lane.hits) << lane.z;
    }
}

TEST_F(Mission, BreakChainTable)
{
    ObjectFileModel a = chainModel("a.v3d", 100, "b.v3d", "boom");
    a.instances = {at(-10, 0), at(-8, 0), at(-6, 0), at(-4, 0)};
    ObjectFileModel b = chainModel("b.v3d", 100, "c.v3d");
    ObjectFileModel c = chainModel("c.v3d", 100, "");
    ObjectFileModel passed = chainModel("p.v3d", 10, "q.v3d", "pass");
    passed.instances = {at(0, 0)};
    ObjectFileModel q = chainModel("q.v3d", 10, "(disappear)");
    // Neither x_loop.v3d nor nosuch.v3d is among the loaded models, yet they end differently: the
    // first refuses the break and the object stays, the second lets the object go and logs a line.
    ObjectFileModel loop = chainModel("l.v3d", 10, "x_loop.v3d");
    loop.instances = {at(2, 0)};
    ObjectFileModel unknown = chainModel("u.v3d", 10, "nosuch.v3d");
    unknown.instances = {at(4, 0)};
    // With 0 hit points and itself as break model, each step of the chain uses up no damage and
    // leads back to the same model, so only a guard in the chain can end it.
    ObjectFileModel self = chainModel("g.v3d", 0, "g.v3d");
    self.instances = {at(6, 0)};
    // The order here gives the model numbers used by hit() and id(): a 0, b 1, c 2, passed 3, q 4,
    // loop 5, unknown 6, self 7.
    load({a, b, c, passed, q, loop, unknown, self});
    LogCapture log;
    std::vector<TerrainObjectObstacleInfo> obstacles;
    std::vector<TerrainObjectExplosionEvent> events;
    // Clears the events first, so a size check after a hit counts that hit alone. The obstacles
    // are left to pile up, as nothing here reads them.
    const auto hit = [&](int model, int instance, int damage)
    {
        events.clear();
        return terrain->breakObjectByContact(model, instance, damage, obstacles, events, Vector3(1, 0, 0),
                                             Vector3(), false, false);
    };
    // The low ten bits of an object id are its model number. An id of 0, meaning no replacement,
    // would also read as model 0, so this helps only where a model other than 0 is expected.
    const auto replacementModel = [&](int model, int instance)
    { return terrain->getReplacementForObject(id(model, instance)) & 0x3ff; };

    EXPECT_FALSE(hit(0, 0, 99)) << "only hit points above the damage survive";
    EXPECT_EQ(terrain->getData().models[0].instances[0].hitPointsLeft, 1);
    // The 99 before left 1 hit point; 1 more brings it to exactly 0, and that is enough to break.
    EXPECT_TRUE(hit(0, 0, 1));
    EXPECT_EQ(replacementModel(0, 0), 1);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(hit(0, 1, 150));
    EXPECT_EQ(replacementModel(0, 1), 1) << "the 50 left is below b's 100";
    // 250 passes through two models: a takes 100, b takes 100, and the 50 left cannot break c, so
    // c is what stands there.
    EXPECT_TRUE(hit(0, 2, 250));
    EXPECT_EQ(replacementModel(0, 2), 2);
    EXPECT_FALSE(terrain->doesObjectExist(id(0, 2)));
    EXPECT_TRUE(terrain->doesObjectExist(terrain->getReplacementForObject(id(0, 2))));
    // The 50 left over is not taken from the new object, which starts with its full 100.
    EXPECT_EQ(terrain->getData().models[2].instances[0].hitPointsLeft, 100);

    // 20 is just enough for both: p uses 10, q uses the other 10. The chain ends with no
    // replacement, and the single event carries p's effect.
    EXPECT_TRUE(hit(3, 0, 20)) << "p, then q's (disappear)";
    EXPECT_EQ(terrain->getReplacementForObject(id(3, 0)), 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].explosionEffect, "pass");

    // The flag is static and outlives a single hit, so it is cleared first; only then does the
    // check below prove that this hit set it.
    Terrain::clearLoopedBreak();
    EXPECT_FALSE(hit(5, 0, 10));
    EXPECT_TRUE(Terrain::isLoopedBreak());
    EXPECT_TRUE(terrain->doesObjectExist(id(5, 0)));

    EXPECT_TRUE(hit(6, 0, 10));
    EXPECT_EQ(log.count("Terrain explosion object not properly loaded"), 1);
    EXPECT_FALSE(terrain->doesObjectExist(id(6, 0)));

    EXPECT_FALSE(hit(7, 0, 1));
    EXPECT_EQ(log.count("possible endless loop"), 1);
    EXPECT_TRUE(terrain->doesObjectExist(id(7, 0)));

    // A broken object breaks no more.
    EXPECT_FALSE(hit(0, 2, 1000));
}

TEST_F(Mission, VanishingKnocksDownWhatStandsOnIt)
{
    writeBox("crate.v3d", Vector3(1, 1, 1));
    ObjectFileModel crate = chainModel("crate.v3d", 10, "(disappear)");
    crate.obstacleValue = 3;
    // Instance 0 is the one that gets hit. The other three vary one thing at a time: the height
    // above it, then the distance from it.
    crate.instances = {at(0, 0), at(0.2f, 0, 0.1f), at(-0.2f, 0, 0.3f), at(8, 0, 0.3f)};
    load({crate});
    std::vector<TerrainObjectObstacleInfo> obstacles;
    std::vector<TerrainObjectExplosionEvent> events;
    EXPECT_TRUE(terrain->breakObjectByContact(0, 0, 10, obstacles, events, Vector3(), Vector3(), false, false));
    EXPECT_TRUE(terrain->doesObjectExist(id(0, 1))) << "0.1 above: stays";
    EXPECT_FALSE(terrain->doesObjectExist(id(0, 2))) << "0.3 above and within reach: falls";
    EXPECT_TRUE(terrain->doesObjectExist(id(0, 3))) << "out of reach";
    EXPECT_EQ(obstacles.size(), 2u) << "one footprint each, the knocked-down one too";
    // The engine's own entry is marked removed, not erased, so instance number 2 can still be
    // looked up and the numbers of the others do not shift.
    EXPECT_EQ(terrain->getEngineTerrain()->getInstance(0, 2)->removed, true);
}

// The bound and its line are ours.
TEST_F(Mission, LoadedInstancesStopAt4096)
{
    ObjectFileModel crate = chainModel("crate.v3d", 10, "");
    // One more than the limit, so that exactly one instance is dropped and one line logged.
    crate.instances.assign(4097, at(0, 0));
    LogCapture log;
    load({crate});
    EXPECT_EQ(terrain->getData().models[0].instances.size(), 4096u);
    EXPECT_EQ(log.count("Too many instances of a terrain object model (at most 4096)"), 1);
}

TEST_F(Mission, EveryLiveInstanceKeepsAnIdOfItsOwn)
{
    ObjectFileModel crate = chainModel("crate.v3d", 10, "");
    crate.instances = {at(0, 0)};
    ObjectFileModel barrel = chainModel("barrel.v3d", 10, "pieces.v3d");
    barrel.instances = {at(4, 0)};
    ObjectFileModel pieces = chainModel("pieces.v3d", 10, "");
    load({crate, barrel, pieces});
    LogCapture log;
    // Created objects stop where the id's instance number ends.
    std::set<int> ids{id(0, 0)};
    // Starts at 1 because the loaded crate already holds number 0; the 4095 made here bring the
    // model to its full 4096.
    for (int k = 1; k < 4096; ++k)
    {
        const int made = terrain->createTerrainObject(0, 0, Vector3(k * 0.01f, 1, 0), Quaternion(), Vector3());
        ASSERT_NE(made, 0) << k;
        ASSERT_TRUE(ids.insert(made).second) << k;
    }
    // A full model answers 0 both for a new object and for one made with an existing object's id
    // as second argument. Each try logs its own line, hence the count of 2.
    EXPECT_EQ(terrain->createTerrainObject(0, 0, Vector3(0, 1, 0), Quaternion(), Vector3()), 0);
    EXPECT_EQ(terrain->createTerrainObject(0, id(0, 5), Vector3(), Quaternion(), Vector3()), 0);
    EXPECT_EQ(log.count("Too many instances of given terrain object model."), 2);
    EXPECT_EQ(terrain->getObjectPosition(id(0, 0)).x, 0.0f) << "object 0 is itself";

    // A break whose model is full vanishes instead of aliasing object 0.
    for (int k = 0; k < 4096; ++k)
        ASSERT_NE(terrain->createTerrainObject(2, 0, Vector3(0, 1, -4), Quaternion(), Vector3()), 0);
    std::vector<TerrainObjectObstacleInfo> obstacles;
    std::vector<TerrainObjectExplosionEvent> events;
    // The barrel breaks into model 2, which the loop above has just filled. The break still
    // succeeds, but no instance is added and the barrel is simply gone.
    EXPECT_TRUE(terrain->breakObjectByContact(1, 0, 10, obstacles, events, Vector3(), Vector3(), false, false));
    EXPECT_FALSE(terrain->doesObjectExist(id(1, 0)));
    EXPECT_EQ(terrain->getData().models[2].instances.size(), 4096u);
    EXPECT_EQ(log.count("Too many instances of the break model, the object vanishes."), 1);
}

namespace
{
// A hash of both grids: unsigned, so that it wraps instead of overflowing.
uint64_t obstacleSum(const GameMap &map, const Pathfind &pathfind)
{
    // Each step multiplies by 31, so the place of a cell counts as well as its content: the same
    // footprint one column over gives another sum. A cell with count 1 and value 5 adds 65537 + 5
    // = 65542.
    uint64_t sum = 0;
    for (int r = 0; r < map.getObstacleSizeY(); ++r)
        for (int c = 0; c < map.getObstacleSizeX(); ++c)
            sum = sum * 31 + uint64_t(pathfind.getObstacleCount(c, r)) * 65537 + uint64_t(map.getObstacleValueAt(c, r));
    return sum;
}
// Adds up the counts and not the cells that have one: a cell under two footprints adds 2. The
// total of several footprints is thus the same whether they overlap or not.
int paintedCells(const GameMap &map, const Pathfind &pathfind)
{
    int cells = 0;
    for (int r = 0; r < map.getObstacleSizeY(); ++r)
        for (int c = 0; c < map.getObstacleSizeX(); ++c)
            cells += pathfind.getObstacleCount(c, r);
    return cells;
}
} // namespace

TEST_F(Mission, DynamicFootprints)
{
    writeBox("small.v3d", Vector3(2, 1, 2));
    // Just past 2 across, so that the two boxes fall on either side of the point where the
    // painting changes its method.
    writeBox("large.v3d", Vector3(2.01f, 1, 1));
    ObjectFileModel small = chainModel("small.v3d", 10, "");
    small.physicsType = 2;
    small.instances = {at(0, 0)};
    ObjectFileModel large = chainModel("large.v3d", 10, "");
    large.physicsType = 2;
    large.instances = {at(0, 0)};
    load({small, large});
    GameScene scene(engine, engine->getScene(), terrain.get(), &map);
    // A reference into the scene, so it holds only as long as the scene above does.
    const Pathfind &pathfind = *scene.getPathfind();
    const int cx = map.scaledToObstacleX(0), cy = map.scaledToObstacleY(0);

    // 2 x 2: the unturned box grown by half a unit, 12 x 12 cells here.
    terrain->paintDynamicObstacle(0, 0, cx, cy, 0, true);
    // The box grows by half a unit on each side, so 2 becomes 3 units, and at 4 cells a unit that
    // is 12 cells a side: 12 x 12 = 144.
    EXPECT_EQ(paintedCells(map, pathfind), 144);
    EXPECT_EQ(map.getObstacleValueAt(cx, cy), MovingObstacleHeight);
    terrain->paintDynamicObstacle(0, 0, cx, cy, 0, false);
    EXPECT_EQ(paintedCells(map, pathfind), 0);
    // 2.01 across: the turned triangles, a different set of cells.
    terrain->paintDynamicObstacle(1, 0, cx, cy, 0, true);
    const int turned = paintedCells(map, pathfind);
    EXPECT_GT(turned, 0);
    EXPECT_NE(turned, 144);
    terrain->paintDynamicObstacle(1, 0, cx, cy, 0, false);
    EXPECT_EQ(paintedCells(map, pathfind), 0);
    // A footprint touching column 0 leaks and paints nothing.
    LogCapture log;
    // The footprint is 12 cells wide, about 6 to each side of its middle, so one centred on column
    // 3 runs over the edge. It is refused whole, not clipped.
    terrain->paintDynamicObstacle(0, 0, 3, cy, 0, true);
    EXPECT_EQ(log.count("leaking all over the map"), 1);
    EXPECT_EQ(paintedCells(map, pathfind), 0);
}

TEST_F(Mission, MovedCratesPutBackLeaveTheGridsAsTheyWere)
{
    writeBox("crate.v3d", Vector3(1, 1, 1));
    ObjectFileModel crate = chainModel("crate.v3d", 10, "");
    crate.physicsType = 2;
    // A fixed seed gives the same layout on every run, so a failure can be repeated. The checks
    // need no particular layout, as they compare the grids only with themselves.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> xs(-20, 20), zs(-8, 8), turn(0, 6.28f);
    for (int k = 0; k < 50; ++k)
        crate.instances.push_back(at(xs(random), zs(random)));
    load({crate});
    GameScene scene(engine, engine->getScene(), terrain.get(), &map);
    for (int k = 0; k < 50; ++k)
    {
        // Moves each crate to where it already is, which paints its dynamic footprint. Loading
        // alone paints none, so without this pass the sum below would be that of grids without any
        // crates.
        const Vector3 p = terrain->getObjectPosition(id(0, k));
        terrain->setObjectPositionAndRotation(0, k, p, Quaternion());
    }
    const uint64_t before = obstacleSum(map, *scene.getPathfind());
    EXPECT_GT(paintedCells(map, *scene.getPathfind()), 0);
    // Read back from the terrain after that pass, since these are the very positions the sum was
    // taken with.
    std::vector<Vector3> home;
    for (int k = 0; k < 50; ++k)
        home.push_back(terrain->getObjectPosition(id(0, k)));
    // With 50 crates thrown about, footprints overlap. Each move has to take away just what that
    // crate added; clearing a shared cell outright would show up in the final sum.
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < 50; ++k)
            terrain->setObjectPositionAndRotation(0, k, Vector3(xs(random), 1, zs(random)),
                                                  Quaternion(0, turn(random), 0));
    for (int k = 0; k < 50; ++k)
        terrain->setObjectPositionAndRotation(0, k, home[size_t(k)], Quaternion());
    // Equal sums mean that every count and every map value is back in its own cell, which equal
    // totals from paintedCells() would not show.
    EXPECT_EQ(obstacleSum(map, *scene.getPathfind()), before);
    for (int k = 0; k < 50; ++k)
        terrain->deleteObject(id(0, k));
    EXPECT_EQ(paintedCells(map, *scene.getPathfind()), 0);
}

TEST_F(Mission, MovedCratesThatBreakFreeTheirCells)
{
    writeBox("crate.v3d", Vector3(1, 1, 1));
    ObjectFileModel crate = chainModel("crate.v3d", 10, "(disappear)");
    crate.physicsType = 2;
    crate.instances = {at(0, 0), at(6, 0)};
    load({crate});
    GameScene scene(engine, engine->getScene(), terrain.get(), &map);
    const long long before = obstacleSum(map, *scene.getPathfind());
    // Physics moved both; one is shot, the other caught in an explosion.
    terrain->setObjectPositionAndRotation(0, 0, Vector3(2, 0.5f, 1), Quaternion(0, 0.7f, 0));
    terrain->setObjectPositionAndRotation(0, 1, Vector3(8, 0.5f, -1), Quaternion());
    // A crate of 1 grows to 2 units, 8 x 8 = 64 cells, when it is not turned. The one turned by
    // 0.7 may cover more, so the check asks for at least twice 64.
    EXPECT_GE(paintedCells(map, *scene.getPathfind()), 2 * 64);
    LogCapture log;
    std::vector<TerrainObjectObstacleInfo> obstacles;
    std::vector<TerrainObjectExplosionEvent> events;
    EXPECT_TRUE(terrain->breakObjectByContact(0, 0, 10, obstacles, events, Vector3(), Vector3(), false, false));
    // Centred on where the second crate was moved to, about 2.3 from where it was loaded, so the
    // explosion has to find it by its present position.
    terrain->breakObjects(Vector3(8, 0.5f, -1), Vector3(1, 0, 0), 2, obstacles, events, 100, false, false);
    EXPECT_FALSE(terrain->doesObjectExist(id(0, 1)));
    EXPECT_EQ(paintedCells(map, *scene.getPathfind()), 0);
    EXPECT_EQ(obstacleSum(map, *scene.getPathfind()), before);
    EXPECT_EQ(log.count("uknown model"), 0);
}

TEST_F(Mission, PhysicsCacheFile)
{
    ObjectFileModel crate = chainModel("crate.v3d", 10, "");
    crate.instances = {at(-4, 0), at(0, 0), at(4, 0)};
    load({crate});
    // One record is written for each of the three instances, 3 x 29 = 87 bytes, though none of
    // them has been given physics here.
    terrain->savePhysicsCache("m");
    EXPECT_EQ(readWholeFile("m/pcache.bin").size(), 87u);

    std::vector<PhysicsCacheRecord> records(3);
    // Records go to instances by their order. Crate 0 was loaded at z = 0, so the 3 found below
    // can only come from this record.
    records[0] = {true, Vector3(1, 2, 3), Quaternion(0, 0, 0, 1)};
    records[1] = {false, Vector3(9, 9, 9), Quaternion(0, 0, 0, 1)};
    records[2] = {true, Vector3(4, 0, 0), Quaternion(0, 0, 0, 1)};
    const std::vector<uint8_t> three = writePhysicsCache(records);
    ASSERT_EQ(three.size(), 87u);
    writeWholeFile("m/pcache.bin", std::string(three.begin(), three.end()));
    EXPECT_TRUE(terrain->loadPhysicsCache("m"));
    EXPECT_FLOAT_EQ(terrain->getObjectPosition(id(0, 0)).z, 3);
    EXPECT_FLOAT_EQ(terrain->getObjectPosition(id(0, 1)).x, 0) << "has-physics 0 changes nothing";
    EXPECT_FLOAT_EQ(terrain->getObjectPosition(id(0, 2)).x, 4);
}

TEST_F(Mission, TerrainPhysicsByType)
{
    // The name carries both sizes in whole hundredths, 1.255 as 125 and 0.3 as 30, so sizes that
    // come out the same there share one file.
    EXPECT_EQ(cylinderCookFileName(1.255f, 0.3f), "Data/Models/cylinder_125_30.cook");
    flat = true;
    writeBox("crate.v3d", Vector3(1, 1, 1));
    ObjectFileModel crate = chainModel("crate.v3d", 10, "");
    crate.physicsType = 2;
    crate.mass = 10;
    crate.physicsSize[0] = crate.physicsSize[1] = crate.physicsSize[2] = 0.5f;
    crate.instances = {at(0, 0, 3.5f)}; // objects.bin's ground is 0: 1 above the ground at 2
    // This kerb and the next have the same type and differ only in their path. The Streets folder
    // is what puts this one in collision group 14, while the other stays in group 0.
    ObjectFileModel street = chainModel("Data\\Models\\Terrain_objects\\Streets\\kerb.v3d", 10, "");
    street.physicsType = 1;
    street.instances = {at(10, 5)};
    ObjectFileModel other = chainModel("kerb.v3d", 10, "");
    other.physicsType = 1;
    other.instances = {at(12, 5)};
    ObjectFileModel ghost = chainModel("ghost.v3d", 10, "");
    ghost.physicsType = 7;
    ghost.instances = {at(-10, 5)};
    writeBox("ghost.v3d", Vector3(1, 1, 1));
    writeBox("Data/Models/Terrain_objects/Streets/kerb.v3d", Vector3(1, 0.2f, 1));
    writeBox("kerb.v3d", Vector3(1, 0.2f, 1));
    load({crate, street, other, ghost});
    GameScene scene(engine, engine->getScene(), terrain.get(), &map);

    // These tables are static and would reach into later tests, which is why clearGroupTables()
    // comes at the end.
    physics::PhysicsLib::setCollisionGroupFlag(7, 14, true);
    physics::PhysicsLib::setCollisionGroupFlag(14, 7, true);
    physics::GamePhysics physics;
    physics.createPhysics(nullptr);
    LogCapture log;
    terrain->createPhysics(&physics, nullptr, false, "m");
    EXPECT_TRUE(std::filesystem::exists("m/terrain.cook"));
    EXPECT_EQ(log.count("Terrain::createPhysics - Done, total actors created follows:"), 1);
    EXPECT_EQ(log.count("2"), 1) << "the crate and the type 7 object; static ones are not counted";
    const auto group = [&](int model)
    {
        // The cast gives null both for no object and for one of another kind. Either becomes -1,
        // which cannot be mistaken for the real group 0 expected below.
        auto *object = dynamic_cast<physics::StaticPhysicsObject *>(terrain->getObjectPhysicsObject(id(model, 0)).get());
        return object != nullptr ? object->getCollisionGroup() : -1;
    };
    EXPECT_EQ(group(1), 14);
    EXPECT_EQ(group(2), 0);
    EXPECT_EQ(terrain->getObjectPhysicsObject(id(3, 0)), nullptr);
    ASSERT_NE(terrain->getObjectPhysicsObject(id(0, 0)), nullptr);
    // The two kerbs' engine models are held until their meshes are cooked
    // in the first run.
    EXPECT_EQ(getStaticMeshModelCount(), 2);
    physics.run(nullptr, nullptr);
    EXPECT_EQ(getStaticMeshModelCount(), 0);
    // Bodies are not made by createPhysics() itself but during a run, so this can be asked only
    // after the first one.
    EXPECT_NE(physics.getImplementingObject(terrain->getObjectPhysicsObject(id(1, 0)).get()), nullptr);
    EXPECT_NE(physics.getImplementingObject(terrain->getObjectPhysicsObject(id(2, 0)).get()), nullptr);
    // The owner id of the first instance of model 0 has just its top bit set, so it is not 0 even
    // though both of its numbers are.
    EXPECT_EQ(terrain->getObjectPhysicsObject(id(0, 0))->getOwnerId(), int(0x80000000u));

    // Dropped from 1 above the ground it comes to rest on it, its footprint
    // under it.
    std::vector<TerrainObjectObstacleInfo> changes;
    // The run moves the body, then updateMovedObjects() carries the new place over to the terrain
    // object and its footprint; in the other order the terrain would lag a tick behind.
    for (int tick = 0; tick < 200; ++tick)
    {
        physics.run(nullptr, nullptr);
        terrain->updateMovedObjects(&physics, changes, nullptr);
    }
    const Vector3 rest = terrain->getObjectPosition(id(0, 0));
    // Box bodies stand on their base.
    EXPECT_NEAR(rest.y, terrain->getEngineTerrain()->getHeight(rest.x, rest.z), 0.02f);
    EXPECT_EQ(changes.size(), 1u) << "the footprint as loaded goes once";
    EXPECT_GT(scene.getPathfind()->getObstacleCount(map.scaledToObstacleX(rest.x), map.scaledToObstacleY(rest.z)), 0);

    // Objects let go of their physics first, then the ground. After this call the terrain's static
    // pointer to the physics is cleared too.
    terrain->releaseObjectPhysics();
    EXPECT_EQ(terrain->getObjectPhysicsObject(id(0, 0)), nullptr);
    EXPECT_EQ(Terrain::getCurrentPhysics(), nullptr);
    terrain->deleteTerrainPhysics();
    physics::PhysicsLib::clearGroupTables();
}

namespace
{
// The cooked file's bytes with the point count, a point or the length
// damaged as the case says.
std::string damaged(const std::string &good, const std::string &how)
{
    // Works on a copy, so the good bytes serve every case. The count becomes 0x7fffffff and the
    // point's float 0x7fc00000, a NaN, both with the low byte first. The bytes must number at
    // least 28 for these writes; a name not listed, such as "empty", clears them all.
    std::string bytes = good;
    if (how == "cut")
        bytes.resize(bytes.size() / 2);
    else if (how == "lying count")
        bytes[16] = char(0xff), bytes[17] = char(0xff), bytes[18] = char(0xff), bytes[19] = char(0x7f);
    else if (how == "point no number")
        bytes[24] = 0, bytes[25] = 0, bytes[26] = char(0xc0), bytes[27] = char(0x7f);
    else
        bytes.clear();
    return bytes;
}
} // namespace

// A cooked ground or cylinder the physics refuse is cooked again from its
// source and that is used; a ground that cannot be cooked again leaves a line
// naming both files, and no file.
// The refusal lines are our own texts.
TEST_F(Mission, RefusedCookedFilesAreCookedAgain)
{
    std::filesystem::create_directories("Data/Models");
    writeBox("crate.v3d", Vector3(1, 1, 1));
    ObjectFileModel barrel = chainModel("crate.v3d", 10, "");
    barrel.physicsType = 3;
    barrel.mass = 10;
    barrel.physicsSize[0] = 0.5f, barrel.physicsSize[1] = 0.2f;
    barrel.instances = {at(0, 0, 1)};
    load({barrel});
    // Sizes 0.5 and 0.2 give Data/Models/cylinder_50_20.cook. Only the first two physics sizes
    // matter for a cylinder.
    const std::string cylinder = cylinderCookFileName(0.5f, 0.2f);
    physics::GamePhysics physics;
    physics.createPhysics(nullptr);
    // The ground's body, once the physics made it.
    const auto groundMesh = [&]
    {
        // Without a run first the body would not exist yet, and null would say nothing about
        // whether the cooked file was accepted.
        physics.run(nullptr, nullptr);
        return physics.getImplementingObject(terrain->getData().terrainPhysicsObject.get());
    };
    terrain->createPhysics(&physics, nullptr, false, "m");
    ASSERT_NE(groundMesh(), nullptr);
    terrain->deleteTerrainPhysics();
    // Files from an undisturbed start. They are the source for each kind of damage and also what
    // the repaired files must match byte for byte, so cooking has to give the same bytes each
    // time.
    const std::string goodGround = readWholeFile("m/terrain.cook"), goodCylinder = readWholeFile(cylinder);
    ASSERT_TRUE(physics::Cooker::isCookedFileSound(cylinder, true));

    for (const char *how : {"empty", "cut", "lying count", "point no number"})
    {
        SCOPED_TRACE(how);
        writeWholeFile("m/terrain.cook", damaged(goodGround, how));
        writeWholeFile(cylinder, damaged(goodCylinder, how));
        LogCapture log;
        terrain->createPhysics(&physics, nullptr, false, "m");
        EXPECT_NE(groundMesh(), nullptr);
        EXPECT_EQ(readWholeFile("m/terrain.cook"), goodGround);
        EXPECT_EQ(readWholeFile(cylinder), goodCylinder);
        EXPECT_EQ(log.count("Terrain::createPhysics - Cooked cylinder refused, cooking it again: " + cylinder, 2), 1);
        // Takes the ground down again, so the next round has to make it anew from the file damaged
        // for it.
        terrain->deleteTerrainPhysics();
    }

    // Every cell masked: nothing to cook, so the damaged file goes.
    writeWholeFile("m/terrain.cook", damaged(goodGround, "cut"));
    const std::vector<uint8_t> everyCell(33 * 17, 1);
    LogCapture log;
    terrain->createPhysics(&physics, everyCell.data(), false, "m");
    EXPECT_EQ(groundMesh(), nullptr);
    EXPECT_EQ(log.count("Terrain::createPhysics - Cooked ground refused, cooking it again from m/scene.bin: "
                        "m/terrain.cook",
                        2),
              1);
    EXPECT_EQ(
        log.count("Terrain::createPhysics - The ground has no physics: m/terrain.cook could not be cooked from "
                  "m/scene.bin",
                  1),
        1);
    // A damaged file that cannot be replaced is removed, so a later start does not find it again.
    EXPECT_FALSE(std::filesystem::exists("m/terrain.cook"));
    terrain->deleteTerrainPhysics();
}

TEST_F(Mission, BlastsToppleIntoFallingPieces)
{
    writeBox("post.v3d", Vector3(0.2f, 2, 0.2f));
    ObjectFileModel post = chainModel("post.v3d", 10, "");
    post.toppleMode = 1;
    post.height = 2;
    post.obstacleValue = 1;
    post.instances = {at(0, 0), at(3, 0)};
    ObjectFileModel rock = chainModel("crate.v3d", 10, "");
    rock.toppleMode = 0;
    rock.instances = {at(1, 0)};
    load({post, rock});
    std::vector<TerrainObjectObstacleInfo> obstacles;
    // Set on the shared model so that the check below means something: the copy that falls must be
    // non-static although the model it comes from is static.
    terrain->getData().models[0].engineModel->setStatic(true);
    // The radius is given in cells, so 2.5 world units are divided by the size of a cell. From x =
    // -1 the post at 0 is 1 away and the rock at 1 is 2 away, both inside; the post at 3 is 4 away
    // and outside, which leaves one falling piece.
    terrain->blastObjects(Vector3(-1, 0, 0), 1.0f / terrain->getWorldUnitsPerCell() * 2.5f, obstacles);
    EXPECT_TRUE(terrain->getEngineTerrain()->getInstance(0, 0)->removed);
    EXPECT_FALSE(terrain->getEngineTerrain()->getInstance(1, 0)->removed) << "topple mode 0 stands";
    EXPECT_TRUE(terrain->doesObjectExist(id(0, 0))) << "a blast deletes no record";
    EXPECT_EQ(obstacles.size(), 1u);
    ASSERT_EQ(terrain->getData().fallingPieces.size(), 1u);
    EXPECT_FALSE(terrain->getData().sceneryModels[0]->isStatic()) << "a toppling copy moves";
    // It falls away from the blast and comes to rest lying down.
    for (int tick = 0; tick < 2000 && !terrain->getData().fallingPieces.empty(); ++tick)
        terrain->update(10);
    // The loop above stops after 2000 updates, so a piece that never settles fails here instead of
    // hanging the test.
    EXPECT_TRUE(terrain->getData().fallingPieces.empty());
    // The copy outlives its falling piece, so its final place can still be read. The blast came
    // from x = -1, so away from it is towards greater x.
    EXPECT_GT(terrain->getData().sceneryModels[0]->getPosition().x, 0);

    // A blast at the piece's very centre throws it straight up.
    TerrainData &d = terrain->getData();
    IVrell3D_Model *copy = d.sceneryModels[0].get();
    copy->setPosition(Vector3(5, 0, 5));
    // The copy stands at y = 0 and is 2 high, so its centre is (5, 1, 5), the blast point itself.
    // The direction between them has no length, and dividing by that length would give NaN.
    d.addFallingPiece(copy, 2, Vector3(5, 1, 5), 3, false);
    EXPECT_FALSE(std::isnan(d.fallingPieces.back().velocity.y));
    EXPECT_GT(d.fallingPieces.back().velocity.y, 0);
    EXPECT_FLOAT_EQ(d.fallingPieces.back().velocity.x, 0);
}
