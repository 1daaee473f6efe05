// The game scene over a flat 64 x 64 map: the ray trace's choice between the
// ground, terrain objects and models (units by bone), its debug lines, the
// unit footprints, the terrain object footprints, and the route request.
#include "../core/LogCapture.h"
#include "../core/MemoryFileSource.h"
#include "RoomModel.h"
#include "core/GameConfigs.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/GameProjectileWorld.h"
#include "game/GameScene.h"
#include "items/Part.h"
#include "items/PartType.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "platform/engine/ModelFile.h"
#include "terrain/AreaMap.h"
#include "terrain/BuildingMap.h"
#include "terrain/GameMap.h"
#include "terrain/Path.h"
#include "terrain/Pathfind.h"
#include "terrain/Terrain.h"
#include "terrain/objects/TerrainObjectRecords.h"
#include "tests/core/TestHelpers.h"
#include "units/Unit.h"
#include "visual/models/VisualObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace game;

namespace
{

// Serialises a model built in memory into the bytes that MemoryFiles hands back for a file name. A
// failed write is recorded by EXPECT and the bytes so far are still returned, so the test goes on
// and fails again where the model is loaded.
std::vector<unsigned char> modelFile(const vrell::ModelFile &model)
{
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(vrell::writeModelFile(model, bytes));
    return bytes;
}

// 33 x 33 samples of height 0 over 64 x 64 units: obstacle cells of 0.25.
struct SceneFixture : ::testing::Test
{
    // The order matters. The two model files are stored before a test loads them by name, and
    // map.setData comes before setObstacleAndAreaMap because it creates the grids whose pointers
    // the terrain receives. The scene comes last since it takes the engine's scene and the filled
    // map. With 33 samples a side there are 33 * 8 = 264 obstacle cells over 64 units, about 4.125
    // cells a unit, the factor behind the cell numbers in the tests below.
    void SetUp() override
    {
        usePlainFilePackage();
        GameOptionManager::getInstance()->load();
        vrell::ModelFile box;
        box.materials.push_back(vrell::ModelFileMaterial());
        box.objects.push_back(vrell::makeBoxObject("Box", Vector3(1, 1, 1), 0));
        files.files["box.v3d"] = modelFile(box);
        vrell::ModelFile figure;
        figure.materials.push_back(vrell::ModelFileMaterial());
        // The figure's single bone sits at height 1 and carries a unit box, so a level ray at y 1
        // passes through the middle of the box and strikes geometry that belongs to the bone
        // "Head".
        figure.bones.push_back({"Head", -1, Vector3(0, 1, 0), Quaternion()});
        vrell::ModelFileObject head = vrell::makeBoxObject("HeadBox", Vector3(1, 1, 1), 0);
        head.parentBone = 0;
        figure.objects.push_back(head);
        files.files["figure.v3d"] = modelFile(figure);
        engine = IVrell3D::Create_Vrell3D_Interface(true, &files, nullptr);
        heights.assign(33 * 33, 0);
        // Sixteen floor values a height sample: 4 * 33 = 132 cells a side, 132 * 132 = 16 * 33 *
        // 33.
        floors.assign(16 * 33 * 33, 0);
        terrain = engine->createTerrain(16);
        terrain->initialize(heights.data(), 33, 33, Vector3(64, 16, 64), 5, floors.data(), 4, 8);
        map.setData(heights.data(), floors.data(), 33, 33, 64, 64, 16, nullptr);
        terrain->setObstacleAndAreaMap(map.getObstacleMap(), map.getAreaMap()->getData());
        terrain->build();
        map.setEngineTerrain(terrain);
        engine->getScene()->addTerrain(terrain);
        scene = std::make_unique<GameScene>(engine, engine->getScene(), nullptr, &map);
    }
    // The scene goes first: its destructor takes its debug lines out of the engine's scene, which
    // must still exist then. The terrain is released before the engine that created it, and the
    // map, a member of the fixture, outlives them all.
    void TearDown() override
    {
        scene.reset();
        terrain->release();
        engine->release();
        GameOptionManager::cleanInstance();
        GameConfigs::cleanInstance();
    }
    // Picks the setter by the option's own type: type 1 takes a boolean, other types an integer.
    // The id must belong to a loaded option, because the result of the lookup is used directly.
    void setOption(int id, int value)
    {
        GameOption *option = GameOptionManager::getInstance()->getOptionById(id);
        if (option->getVariableType() == 1)
            option->setBooleanValue(value != 0);
        else
            option->setIntValue(value);
    }
    // A unit box at (x, 0.5, z) as a terrain object instance.
    IVrell3D_Model *addBoxModel()
    {
        // Adding the model places nothing yet; a test calls addInstance with the model's index, 0
        // for the first box added. The pointer is kept in models so that the test can release it
        // at its end.
        IVrell3D_Model *model = engine->createModel();
        EXPECT_TRUE(model->loadFile("box.v3d"));
        models.push_back(model);
        terrain->addModel(model, nullptr, "", "");
        return model;
    }
    // The sum of every obstacle counter, height and area word.
    long long gridSum() const
    {
        // A fingerprint of the grids, used to compare before and after. The weights 1000003, 7 and
        // 1 keep a change in one kind of value from easily cancelling a change in another, and the
        // LL suffixes force 64-bit sums, as 264 * 264 cells times 1000003 would overflow an int.
        // Positions do not enter, so the same values on other cells give the same sum.
        long long sum = 0;
        for (int r = 0; r < map.getObstacleSizeY(); ++r)
            for (int c = 0; c < map.getObstacleSizeX(); ++c)
                sum += scene->getPathfind()->getObstacleCount(c, r) * 1000003LL +
                       map.getObstacleValueAt(c, r) * 7LL + map.getAreaMap()->getMaskedValue(c, r, 0xffff);
        return sum;
    }

    LoggedWorkingDir here;
    // The engine holds a pointer to this source and reads from it when a model is loaded, so a
    // test may still add files after SetUp, as the building test does with its room.
    MemoryFiles files;
    IVrell3D *engine = nullptr;
    IVrell3D_Terrain *terrain = nullptr;
    std::vector<uint16_t> heights, floors;
    GameMap map;
    std::unique_ptr<GameScene> scene;
    std::vector<IVrell3D_Model *> models;
};

} // namespace

TEST_F(SceneFixture, RayTraceGroundObjectsAndRange)
{
    GameCollisionInfo none;
    // A range of 0 must give no hit although the ground lies straight below. Of the four flags,
    // the second selects the terrain-first trace and the last two are the skips a sight ray uses.
    scene->rayTrace(Vector3(0, 5, 0), Vector3(0, -1, 0), 0, none, true, false, false, false);
    EXPECT_FALSE(none.hit);

    GameCollisionInfo ground;
    scene->rayTrace(Vector3(0, 5, 0), Vector3(0, -1, 0), 20, ground, true, false, false, false);
    EXPECT_TRUE(ground.hit && ground.hitTerrain);
    EXPECT_NEAR(ground.distance, 5, 1e-3f);
    EXPECT_NEAR(ground.normal.y, 1, 1e-3f);

    // Two crates whose near faces lie 0.1 apart along the ray: the
    // terrain-first trace takes the mean of the two hits.
    addBoxModel();
    // The boxes are 1 wide, so their near faces are at x 4.5 and 4.6, and they cover z -0.5 to 0.5
    // and 0.4 to 1.4. A ray at z 0.45 meets both, and the mean of the two distances is 4.55.
    terrain->addInstance(0, Vector3(5, 1, 0), Quaternion(), Vrell3D_Color{1, 1, 1});
    terrain->addInstance(0, Vector3(5.1f, 1, 0.9f), Quaternion(), Vrell3D_Color{1, 1, 1});
    const Vector3 across(1, 0, 0);
    GameCollisionInfo mean;
    scene->rayTrace(Vector3(0, 1, 0.45f), across, 10, mean, true, true, false, false);
    EXPECT_TRUE(mean.hitTerrainObject);
    EXPECT_NEAR(mean.distance, 4.55f, 1e-3f);

    // The ordinary trace reports the object with its numbers through the
    // model trace.
    GameCollisionInfo model;
    // At z 0 the ray passes beside the second crate, which starts at z 0.4, so the hit can be
    // nothing but instance 0 of model 0.
    scene->rayTrace(Vector3(0, 1, 0), across, 10, model, true, false, false, false);
    EXPECT_TRUE(model.hitTerrainObject);
    EXPECT_EQ(model.terrainModelId, 0);
    EXPECT_EQ(model.terrainInstanceId, 0);
    // Sight rays (both skips) still stop at it, without numbers.
    GameCollisionInfo sight;
    scene->rayTrace(Vector3(0, 1, 0), across, 10, sight, true, true, true, true);
    EXPECT_TRUE(sight.hitTerrainObject);
    EXPECT_EQ(sight.terrainModelId, -1);
    for (IVrell3D_Model *m : models)
        m->release();
}

// The hit bone's name is matched with the position of a slot in the root part's type, and the part
// in that slot is reported. If the slot is empty the root part itself is the answer, so a hit on a
// unit still names a part.
TEST_F(SceneFixture, RayTraceUnitPartsByBone)
{
    PartType arm;
    PartType torso;
    // The number of slots is set first. Each setSub("slot") then opens the next slot for setData
    // and setSub(nullptr) closes it, which makes LeftArm slot 0 and Head slot 1.
    ASSERT_TRUE(torso.setData("slots", "2"));
    torso.setSub("slot");
    ASSERT_TRUE(torso.setData("position", "LeftArm"));
    torso.setSub(nullptr);
    torso.setSub("slot");
    ASSERT_TRUE(torso.setData("position", "Head"));
    torso.setSub(nullptr);
    Part root, leftArm, head;
    root.setType(&torso);
    leftArm.setType(&arm);
    head.setType(&arm);
    // Slot 0 is filled and slot 1 left empty: a trace that took the first part it found would
    // wrongly answer with leftArm here.
    root.setSubPart(0, &leftArm);

    ArmorUnit unit(0);
    unit.setRootPart(&root);
    IVrell3D_Model *model = engine->createModel();
    ASSERT_TRUE(model->loadFile("figure.v3d"));
    VisualObject *visual = new VisualObject(model, engine->getScene(), engine, nullptr);
    // The visual object is hung on the engine model as custom data, and setVisualObject below ties
    // it to the unit. Both links are needed to get from a struck model back to the unit and its
    // parts.
    model->setCustomData(visual);
    visual->setInScene(true);
    visual->setPosition(Vector3(5, 0, 0));
    visual->prepareForRender(1);
    unit.setVisualObject(visual);

    // Each call starts from a fresh result, so a unit or part found by an earlier trace cannot
    // leak into the next check.
    const auto trace = [&]
    {
        GameCollisionInfo result;
        scene->rayTrace(Vector3(0, 1, 0), Vector3(1, 0, 0), 10, result, true, false, false, false);
        return result;
    };
    GameCollisionInfo hit = trace();
    ASSERT_TRUE(hit.hitUnit);
    EXPECT_EQ(hit.unit, &unit);
    EXPECT_EQ(hit.part, &root) << "slot 1 (the head slot) is empty";
    root.setSubPart(1, &head);
    EXPECT_EQ(trace().part, &head);

    // A visual object without an owner is reported and passed over.
    LogCapture log;
    visual->setOwner(nullptr, nullptr);
    EXPECT_FALSE(trace().hitUnit);
    EXPECT_EQ(log.count("Raytrace hit a visual object without data id."), 1);
    // The address of the log serves as an owner that is no unit. Unlike the null owner above, it
    // gets as far as the search for its unit and fails there, which gives the second message.
    visual->setOwner(&log, nullptr);
    trace();
    EXPECT_EQ(log.count("Raytrace hit a visual object with unknown data id."), 1);
    // The unit lets go of the visual object before it is deleted. The slots are emptied because
    // locals are destroyed in reverse order: head and leftArm go before root, which would
    // otherwise still point at them.
    unit.setVisualObject(nullptr);
    delete visual;
    root.setSubPart(0, nullptr);
    root.setSubPart(1, nullptr);
}

TEST_F(SceneFixture, DebugLinesCycleThroughTheirSlots)
{
    setOption(OPTION_SHOW_DEBUG_RAYTRACES, 1);
    // The mask chooses which kinds of trace leave a line. This value lets ordinary traces through
    // and holds back terrain-first ones, which the second trace below shows.
    setOption(OPTION_DEBUG_RAYTRACES_TYPE_MASK, 1 | 4);
    GameCollisionInfo result;
    scene->rayTrace(Vector3(0, 5, 0), Vector3(0, -1, 0), 0, result, true, false, false, false);
    EXPECT_EQ(engine->getScene()->getLineCount(), 0) << "no line for an empty range";
    scene->rayTrace(Vector3(0, 5, 0), Vector3(0, -1, 0), 20, result, true, true, false, false);
    EXPECT_EQ(engine->getScene()->getLineCount(), 0) << "terrain-first traces are masked out";
    // Fills the slots exactly once. The start x tells the traces apart: k = 0 starts at 0, k = 255
    // at 25.5, all still over the map, which ends at x 32.
    for (int k = 0; k < 256; ++k)
        scene->rayTrace(Vector3(float(k) * 0.1f, 5, 0), Vector3(0, -1, 0), 20, result, true, false, false, false);
    ASSERT_NE(scene->getDebugLine(1), nullptr);
    EXPECT_NEAR(scene->getDebugLine(1)->getStart().x, 0, 1e-5f);
    EXPECT_EQ(scene->getDebugLine(1)->getColor(), 0x3000FF00u);
    // The line ends at the ground that was hit, y 0, and not at the full range, which would be y
    // -15.
    EXPECT_NEAR(scene->getDebugLine(1)->getEnd().y, 0, 1e-3f);
    // At x 99 there is no ground to hit, yet the trace takes its slot all the same. The count
    // stays at 256, since the new line replaces an old one instead of adding to it.
    scene->rayTrace(Vector3(99, 5, 0), Vector3(0, -1, 0), 20, result, true, false, false, false);
    EXPECT_NEAR(scene->getDebugLine(1)->getStart().x, 99, 1e-5f) << "the 257th replaces the first";
    EXPECT_EQ(engine->getScene()->getLineCount(), 256);
    engine->getScene()->render(false);
    EXPECT_EQ(engine->getScene()->getLastFrameLines().size(), 256u);
    // Destroying the scene must take its lines out of the engine's scene, which lives on without
    // it.
    scene.reset();
    EXPECT_EQ(engine->getScene()->getLineCount(), 0);
}

// At rotation 0 the line runs along dx: (2, 0) lies in front, (-2, 0) behind, and (0, 3) is 3
// cells to the side, too far for a half width of 1. A quarter turn lays it along dy, so (3, 0) is
// now the cell to the side and comes inside once the half width is 3.
TEST(GameSceneFootprint, DirectionTest)
{
    const float east = 0, north = 1.5707963f;
    struct Case
    {
        int dx, dy;
        float rotation;
        bool front, back;
        int halfWidth;
        bool inside;
    } cases[] = {
        {0, 0, east, false, false, 1, true},  {2, 0, east, true, false, 1, true},   {-2, 0, east, true, false, 1, false},
        {-2, 0, east, false, true, 1, true},  {0, 3, east, true, false, 1, false},  {0, 2, north, true, true, 1, true},
        {3, 0, north, true, false, 1, false}, {3, 0, north, true, false, 3, true},  {1, -1, 0.7f, true, false, 1, true},
        {4, -1, 0.7f, true, false, 1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GameScene::isDirectionalCell(c.dx, c.dy, c.rotation, c.front, c.back, c.halfWidth), c.inside)
            << c.dx << "," << c.dy << " at " << c.rotation;
    // Turned by 90 degrees the same line covers the other axis.
    int along = 0, across = 0;
    for (int d = -3; d <= 3; ++d)
    {
        // Each result adds 0 or 1, so the sums count cells. At this turn the line follows dy: the
        // first sum walks across the line and loses the cells beyond its half width, the second
        // walks along it.
        along += GameScene::isDirectionalCell(d, 0, north, true, true, 1);
        across += GameScene::isDirectionalCell(0, d, north, true, true, 1);
    }
    EXPECT_NE(along, across);
}

TEST_F(SceneFixture, UnitFootprintsComeAndGoWithoutTrace)
{
    const long long empty = gridSum();
    // The height in raw map units: one unit is 16 / 65536 = 1/4096, so 2 world units are 8192.
    const int h = int(2 / map.getScaleHeight());
    ArmorUnit unit(0);
    unit.setPosition(Vector3(1, 0, 1));
    const int col = map.scaledToObstacleX(1), row = map.scaledToObstacleY(1);
    scene->addUnitObstacle(unit, 3, h, false, false, false, 1);
    EXPECT_TRUE(unit.isFootprintPainted());
    // The circle has a squared radius of 9: offset (3, 0) gives 9 and is painted, (3, 1) gives 10
    // and is not.
    EXPECT_EQ(scene->getPathfind()->getObstacleCount(col + 3, row), 1);
    EXPECT_EQ(scene->getPathfind()->getObstacleCount(col + 3, row + 1), 0) << "outside the circle";
    EXPECT_EQ(map.getAreaMap()->getMaskedValue(col, row, AREA_KIND_MASK), AREA_KIND_MOVING);
    // The footprint is 2 units high on ground of height 0, so a query at 1.5 is blocked and one at
    // 2.5 passes over it.
    EXPECT_TRUE(scene->isBlockedAtHeight(1, 1, 1.5f));
    EXPECT_FALSE(scene->isBlockedAtHeight(1, 1, 2.5f));
    EXPECT_EQ(scene->countObstaclesAboveHeight(col, row, 1.5f), 1) << "removable: the counter itself";
    // Moving wipes the old place and paints the new one.
    unit.setRotation(0, 45, 0);
    // The new circle covers columns col + 7 to col + 13, clear of the old one, which ended at col
    // + 3. A 0 at col - 3 therefore shows that the old place was wiped, and a 1 at col + 13 that
    // the new one was painted.
    scene->moveUnitObstacle(unit, col + 10, row, 3, h, false, false, false, 1);
    EXPECT_EQ(scene->getPathfind()->getObstacleCount(col - 3, row), 0);
    EXPECT_EQ(scene->getPathfind()->getObstacleCount(col + 13, row), 1);
    scene->removeUnitObstacle(unit, 3, h, false, false, false, 1);
    EXPECT_FALSE(unit.isFootprintPainted());
    // A line footprint, turned, then moved onto itself and cleared.
    scene->addUnitObstacle(unit, 4, h, true, true, false, 1);
    // A move by one cell makes the old and new lines overlap. The old one has to be taken off cell
    // for cell as it was painted, or shared cells would keep a count that the final removal leaves
    // behind. The whole-grid check below would find it.
    scene->moveUnitObstacle(unit, col + 1, row + 1, 4, h, true, true, false, 1);
    scene->removeUnitObstacle(unit, 4, h, true, true, false, 1);
    // Counters and heights are back (the kind bits stay).
    for (int r = 0; r < map.getObstacleSizeY(); ++r)
        for (int c = 0; c < map.getObstacleSizeX(); ++c)
        {
            ASSERT_EQ(scene->getPathfind()->getObstacleCount(c, r), 0);
            ASSERT_EQ(map.getObstacleValueAt(c, r), 0);
        }
    // The sum differs although counters and heights are 0 again, because it also takes in the area
    // words.
    EXPECT_NE(gridSum(), empty);
    // A size 2 footprint at the grid's corner paints and clears nothing.
    unit.setPosition(Vector3(-31.99f, 0, -31.99f));
    // x -31.99 falls in cell 0, so a circle of size 2 would reach beyond the grid. Cell (1, 1) has
    // a squared distance of 2, within 4, and would be painted if the footprint were merely clipped
    // at the edge. Removal must skip it in the same way, or the counter would be lowered without
    // having been raised.
    scene->addUnitObstacle(unit, 2, h, false, false, false, 1);
    EXPECT_EQ(scene->getPathfind()->getObstacleCount(1, 1), 0);
    scene->removeUnitObstacle(unit, 2, h, false, false, false, 1);
    EXPECT_EQ(scene->getPathfind()->getObstacleCount(1, 1), 0);
}

TEST_F(SceneFixture, TerrainObstaclesPaintAndUnpaint)
{
    const long long empty = gridSum();
    TerrainObjectObstacleInfo cylinder;
    cylinder.name = "Data/Models/barrel.v3d";
    cylinder.materialName = "metal_tin";
    cylinder.obstacleValue = 1;
    cylinder.height = 2;
    cylinder.lightingExtraRange = 0.5f; // 4 cells across
    cylinder.x = 2, cylinder.z = 2;
    TerrainObjectObstacleInfo box = cylinder;
    // The box copies the cylinder's size and height and differs in shape value, place and
    // material. The message about the unknown material is therefore expected once, not twice.
    box.obstacleValue = 3;
    box.x = 6;
    box.materialName = "nosuch";
    LogCapture log;
    scene->addTerrainObstacles({cylinder, box});
    EXPECT_EQ(log.count("Terrain object material name unknown"), 1);
    const int c = map.scaledToObstacleX(2), r = map.scaledToObstacleY(2);
    EXPECT_EQ(map.getObstacleValueAt(c, r), int(2 / map.getScaleHeight()));
    EXPECT_EQ(map.getAreaMap()->getMaskedValue(c, r, AREA_KIND_MASK | AREA_MATERIAL_MASK), 0x800 | 4);
    EXPECT_EQ(map.getAreaMap()->getMaskedValue(map.scaledToObstacleX(6), r, AREA_MATERIAL_MASK), 2)
        << "an unknown material takes concrete";
    // Cylinder of 4 cells: offsets -2..2 within a squared radius of 4.
    int cylinderCells = 0, boxCells = 0;
    // The centres are 16 cells apart (columns 140 and 156), so the two windows of 7 x 7 cells do
    // not share a cell. Each painted cell counts 1: the cylinder's rows hold 1 + 3 + 5 + 3 + 1 =
    // 13 cells, the box 4 x 4 = 16.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
        {
            cylinderCells += scene->getPathfind()->getObstacleCount(c + dx, r + dy);
            boxCells += scene->getPathfind()->getObstacleCount(map.scaledToObstacleX(6) + dx, r + dy);
        }
    EXPECT_EQ(cylinderCells, 13);
    EXPECT_EQ(boxCells, 16);

    // A cell marked removable (a moving obstacle stamped last) keeps its
    // height when the barrel goes; the others are cleared.
    map.getAreaMap()->setMaskedValue(c, r, AREA_KIND_MASK, AREA_KIND_DYNAMIC);
    scene->removeTerrainObstacles({cylinder, box});
    EXPECT_EQ(map.getObstacleValueAt(c, r), int(2 / map.getScaleHeight()));
    EXPECT_EQ(map.getObstacleValueAt(c + 1, r), 0);
    EXPECT_EQ(scene->getPathfind()->getObstacleCount(c, r), 0);
    EXPECT_EQ(scene->getPathfind()->getObstacleCount(map.scaledToObstacleX(6), r), 0);
    (void)empty;
}

TEST_F(SceneFixture, MappedObjectsRoundTheirTurn)
{
    // A 4 x 4 building map of rotation 0 with one 1.0 high wall cell.
    BuildingMapData data;
    data.resize(4, 4);
    data.obstacleAt(1, 1) = 1;
    // Heights in a building map are in tenths of a unit: 10 is the 1.0 named above.
    data.heightAt(1, 1) = 10;
    std::vector<unsigned char> bytes;
    writeBuildingMap(data, bytes);
    writeWholeFile("shed.v3d", "x");
    // The map is stored under the name for turns of 0, 0 and 0, while the shed below is turned by
    // 3 degrees. It can be found only if the turn is rounded to a stored rotation before the file
    // name is made.
    writeWholeFile(buildingMapFileName("shed.v3d", 0, 0, 0), std::string(bytes.begin(), bytes.end()));
    TerrainObjectObstacleInfo shed;
    shed.name = "shed.v3d";
    shed.obstacleValue = 2;
    shed.angleX = 3 * 3.1415927f / 180;
    shed.x = 0.25f, shed.z = 0.25f;
    LogCapture log;
    scene->addTerrainObstacles({shed});
    int painted = 0;
    // Summing the whole grid keeps the check independent of the cell on which the small remaining
    // turn puts the wall.
    for (int r = 0; r < map.getObstacleSizeY(); ++r)
        for (int c = 0; c < map.getObstacleSizeX(); ++c)
            painted += scene->getPathfind()->getObstacleCount(c, r);
    EXPECT_GE(painted, 1);
    EXPECT_EQ(log.count("BuildingMap - Load binary done."), 1);
}

TEST_F(SceneFixture, FindPathStartsAtPointZero)
{
    Path path;
    // World coordinates go in and obstacle cells come out. Point 0 must be the start: x -20 is
    // column 12 * 4.125 = 49.5, cut to 49, and the checks allow one cell either way.
    ASSERT_TRUE(scene->findPath(path, -20, -20, 20, 15, 1, 0, 0, 0, 100, 0));
    ASSERT_GE(path.getSize(), 2);
    EXPECT_NEAR(path.getPointX(0), map.scaledToObstacleX(-20), 1);
    EXPECT_NEAR(path.getPointY(0), map.scaledToObstacleY(-20), 1);
    EXPECT_NEAR(path.getPointY(path.getSize() - 1), map.scaledToObstacleY(15), 1);
    EXPECT_EQ(scene->getPathfind()->getCoverBlockThreshold(), 2);
    // A wall across the map with a climb limit of 0 leaves no route.
    for (int r = 0; r < map.getObstacleSizeY(); ++r)
        for (int c = 120; c < 124; ++c)
            scene->addDynamicObstacle(c, r, 4000);
    // The wall fills columns 120 to 123 in every row, between the start in column 49 and the
    // target in column 214, so no detour exists. A failed search must leave the path empty.
    Path blocked;
    EXPECT_FALSE(scene->findPath(blocked, -20, 0, 20, 0, 0, 0, 0, 0, 100, 0));
    EXPECT_EQ(blocked.getSize(), 0);
    // The straight line across the wall is closed, one beside it open; the
    // cover margin of the last route stays as it was.
    scene->getPathfind()->setCoverBlockThreshold(3);
    EXPECT_FALSE(scene->isStraightMovePossible(Vector3(-20, 0, 0), Vector3(20, 0, 0), 100));
    EXPECT_TRUE(scene->isStraightMovePossible(Vector3(-20, 0, 0), Vector3(-10, 0, 12), 1));
    EXPECT_EQ(scene->getPathfind()->getCoverBlockThreshold(), 3);
}

// A room probed into its building map on the spot: walls and the fire-through
// wall in the grids, the floor inside flagged, and a route from outside that
// enters through the door.
TEST_F(SceneFixture, BuildingsPaintTheirWallsAndRouteThroughTheirDoor)
{
    // With this option on, addBuildingObstacle builds the missing building map from the room's
    // model, so no map file has to be written first.
    GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_AUTO_MODEL_BIN_RECREATE, true);
    files.files["room.v3d"] = modelFile(makeRoomModel(true));
    IVrell3D_Model *room = engine->createModel();
    ASSERT_TRUE(room->loadFile("room.v3d"));
    const Vector3 at(10, 0, 10);
    room->setPosition(at);
    scene->addBuildingObstacle({"room.v3d", room, at}, true);
    // About 4.1 obstacle cells a unit: the walls lie 4 to 6 cells out.
    const int c = map.scaledToObstacleX(at.x), r = map.scaledToObstacleY(at.z);
    Pathfind *pathfind = scene->getPathfind();
    // The answer is the model of the building whose floor covers the cell, or null in the open.
    // Row r + 24 lies well beyond the walls, about 6 units from the centre.
    EXPECT_EQ(scene->isInsideBuilding(c, r), room);
    EXPECT_EQ(scene->isInsideBuilding(c, r + 24), nullptr);
    EXPECT_GT(pathfind->getObstacleCount(c, r + 5), 0); // north wall
    EXPECT_EQ(map.getAreaMap()->getMaskedValue(c, r + 5, AREA_KIND_MASK), AREA_KIND_BUILDING_WALL);
    EXPECT_EQ(map.getAreaMap()->getMaskedValue(c + 5, r, AREA_KIND_MASK), AREA_KIND_BUILDING_FIRE_THROUGH);
    EXPECT_EQ(pathfind->getObstacleCount(c, r), 0);
    EXPECT_EQ(pathfind->getObstacleCount(c, r - 5), 0); // the door
    // The door's cell in the wall line is marked as one; the wall beside it
    // and the floor are not.
    EXPECT_NE(map.getAreaMap()->getMaskedValue(c, r - 4, AREA_BUILDING_DOOR), 0);
    EXPECT_EQ(map.getAreaMap()->getMaskedValue(c + 5, r - 5, AREA_BUILDING_DOOR), 0);
    EXPECT_EQ(map.getAreaMap()->getMaskedValue(c, r, AREA_BUILDING_DOOR), 0);
    EXPECT_GT(pathfind->getObstacleCount(c + 5, r - 5), 0);
    EXPECT_NE(map.getAreaMap()->getMaskedValue(c, r, AREA_BUILDING_FLOOR), 0);

    // From the north side round to the door in the south wall.
    Path path;
    // The start is north of the room and the door is in the south wall, so the route has to go
    // round the building. The two positions are the same ends in world units: 24 cells are about
    // 5.8 units, hence at.z + 6.
    ASSERT_TRUE(pathfind->findRoute(path, c, r + 24, c, r, 100000, Vector3(at.x, 0, at.z + 6), at));
    bool throughDoor = false;
    for (int i = 0; i < path.getSize(); ++i)
    {
        const int x = path.getPointX(i), y = path.getPointY(i);
        // The door's zone is five columns wide and reaches from one row inside the wall line at r
        // - 4 to two rows outside it. One route point in it is enough, as the walls elsewhere
        // carry counters and no point may lie on a counted cell.
        throughDoor |= std::abs(x - c) <= 2 && y >= r - 6 && y <= r - 3;
        EXPECT_EQ(pathfind->getObstacleCount(x, y), 0) << i;
    }
    EXPECT_TRUE(throughDoor);
    room->release();
}


TEST_F(SceneFixture, WhatAShotStruckGivesItsSurfaceHitType)
{
    addBoxModel();
    terrain->addInstance(0, Vector3(5, 1, 0), Quaternion(), Vrell3D_Color{1, 1, 1});
    GameCollisionInfo object;
    scene->rayTrace(Vector3(0, 1, 0), Vector3(1, 0, 0), 10, object, true, false, false, false);
    ASSERT_TRUE(object.hitTerrainObject);
    GameCollisionInfo ground;
    scene->rayTrace(Vector3(0, 5, 0), Vector3(0, -1, 0), 20, ground, true, false, false, false);
    ASSERT_TRUE(ground.hitTerrain);
    // The variants copy a real hit and change a flag or the position, so the rest stays plausible.
    // The unit case keeps hitTerrainObject set as well, which shows that the unit flag takes
    // precedence.
    GameCollisionInfo building = object;
    building.hitTerrainObject = false;
    building.hitBuilding = true;
    GameCollisionInfo offMap = object;
    offMap.position = Vector3(1000, 0, 0);
    GameCollisionInfo unit = object;
    unit.hitUnit = true;

    // The object stands on ground of palette slot 3.
    const int col = map.scaledToObstacleX(object.position.x), row = map.scaledToObstacleY(object.position.z);
    map.getAreaMap()->setMaskedValue(col, row, AREA_MATERIAL_MASK, 3);
    // An object's material m from 0 to 15 gives hit type 7 + m: 0 gives 7, 5 gives 12, 15 gives
    // 22, and 16 falls back to 4. Without a material (-1) the ground's palette slot is translated
    // to a material first, then the same sum applies.
    const int onSlot3 = 7 + GameScene::getTerrainMaterialForPaletteSlot(3);
    struct Case
    {
        const char *what;
        const GameCollisionInfo &hit;
        int material;
        int hitType;
    } cases[] = {
        {"the plain ground", ground, -1, 2},
        {"a building", building, -1, 3},
        {"an object of material 5", object, 5, 12},
        {"an object of material 0", object, 0, 7},
        {"an object of material 15", object, 15, 22},
        {"an object of another material", object, 16, 4},
        {"an object without a material takes the ground's", object, -1, onSlot3},
        {"without a material off the map", offMap, -1, 4},
        {"a unit is not a surface", unit, 5, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(surfaceHitType(c.hit, c.material, &map), c.hitType) << c.what;
    // Set after the table has run: the bit turns the object's cell into a building cell, and the
    // case that takes the ground's material would then give 3 instead.
    map.getAreaMap()->setMaskedValue(col, row, 4096, 4096);
    EXPECT_EQ(surfaceHitType(object, -1, &map), 3) << "on a building cell";
    EXPECT_EQ(surfaceHitType(GameCollisionInfo(), -1, &map), 0) << "no hit";
    for (IVrell3D_Model *m : models)
        m->release();
}

TEST(GroundCrater, LowersTheGroundTheEngineAndTheMapFollow)
{
    MemoryFiles files;
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, &files, nullptr);
    // Uneven ground about 2 units high, a sample every 2 units (sample 16
    // at -1), 16 units for the largest sample value.
    const Vector3 size(66, 16, 66);
    std::vector<uint16_t> heights(33 * 33), floors(16 * 33 * 33, 0);
    for (int r = 0; r < 33; ++r)
        for (int i = 0; i < 33; ++i)
            heights[size_t(i + 33 * r)] = uint16_t(8000 + (i * r % 7) * 50);
    // Terrain and map are made from the same sample array. The crater changes that array in place,
    // and updateHeights then passes the changed rectangle on to the terrain, through which the map
    // reads its heights.
    IVrell3D_Terrain *ground = engine->createTerrain(16);
    ground->initialize(heights.data(), 33, 33, size, 5, floors.data(), 4, 8);
    ground->build();
    GameMap map;
    map.setData(heights.data(), floors.data(), 33, 33, 66, 66, 16, nullptr);
    map.setEngineTerrain(ground);
    // Both heights are read before the blast. Point (12, 12) falls between samples 22 and 23, far
    // outside the crater, and must come out unchanged.
    const float middleBefore = map.getScaledHeightAt(-1, -1), farBefore = map.getScaledHeightAt(12, 12);

    // High blasts leave the ground.
    EXPECT_EQ(digCrater(heights.data(), 33, 33, size, Vector3(-1, 0, -1), 4, 4).columns, 0);
    const HeightmapRect changed = digCrater(heights.data(), 33, 33, size, Vector3(-1, 0, -1), 4, 0);
    // Samples closer than 4 units to sample (16, 16).
    EXPECT_EQ(changed.column, 15);
    EXPECT_EQ(changed.row, 15);
    EXPECT_EQ(changed.columns, 3);
    EXPECT_EQ(changed.rows, 3);
    ground->updateHeights(heights.data(), changed.column, changed.row, changed.columns, changed.rows);
    EXPECT_NEAR(map.getScaledHeightAt(-1, -1), middleBefore - 1.0f, 0.001f) << "a quarter of the radius deep";
    EXPECT_FLOAT_EQ(map.getScaledHeightAt(12, 12), farBefore);

    // The patched ground is the ground made whole from the new heights.
    IVrell3D_Terrain *fresh = engine->createTerrain(16);
    fresh->initialize(heights.data(), 33, 33, size, 5, floors.data(), 4, 8);
    // The area reaches well past the crater on all sides, so the seam between patched and
    // untouched ground is compared too.
    for (float z = -8; z <= 8; z += 0.7f)
        for (float x = -8; x <= 8; x += 0.7f)
            ASSERT_FLOAT_EQ(ground->getHeight(x, z), fresh->getHeight(x, z)) << x << " " << z;

    // Deep enough, the ground stops at 0.
    std::vector<uint16_t> low(33 * 33, 100);
    // A quarter of the radius is 2 units, or 8192 raw, against ground of 100. The samples are
    // unsigned 16-bit values, so the result has to be held at 0 or it would wrap round to a high
    // peak. Sample 0, in the far corner, lies outside the radius.
    digCrater(low.data(), 33, 33, size, Vector3(0, 0, 0), 8, 0);
    EXPECT_EQ(low[16 + 33 * 16], 0);
    EXPECT_EQ(low[0], 100);
    fresh->release();
    ground->release();
    engine->release();
}
