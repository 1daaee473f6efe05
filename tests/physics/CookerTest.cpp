// Cooking: heightmap strips, models and cylinders, and cooked files read back.
#include "tests/support/PhysicsTestSupport.h"

#include "physics/ActorBase.h"
#include "physics/Cooker.h"

#include "core/FilePackageManager.h"
#include "core/StandardPackage.h"
#include "platform/physics/CookedMesh.h"
#include "tests/core/TestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using physics::Cooker;

namespace
{

// One object of the fake model. triangle() fills it with a braced list, so the members must keep
// this order: name, excluded, vertices, faces, faceOverride.
struct Object
{
    std::string name;
    bool excluded = false;
    std::vector<Vector3> vertices;
    std::vector<uint32_t> faces;
    // With -1 the faces listed are used as they are. A count of 1 over the six indices
    // {0,1,2,2,1,0} cooks just the first triangle, as ModelObjectsByName checks.
    int faceOverride = -1;
};

// Answers the cooker straight from the objects vector. The spans it hands out point into that
// vector's elements, so objects must not be changed while a cook is reading them.
struct FakeModel final : physics::ICookableModel
{
    std::vector<Object> objects;
    int getObjectCount() const override { return int(objects.size()); }
    std::string getObjectName(int i) const override { return objects[size_t(i)].name; }
    bool isObjectExcluded(int i) const override { return objects[size_t(i)].excluded; }
    // An object has a mesh when it has vertices; its face list plays no part.
    bool hasMesh(int i) const override { return !objects[size_t(i)].vertices.empty(); }
    std::span<const Vector3> getVertexPositions(int i) const override { return objects[size_t(i)].vertices; }
    std::span<const uint32_t> getFaceIndices(int i) const override { return objects[size_t(i)].faces; }
    int getFaceCountOverride(int i) const override { return objects[size_t(i)].faceOverride; }
};

// One face in the plane y = 0. Each cooked copy therefore adds three points and three indices,
// which makes the index offsets of later objects easy to predict.
Object triangle(const std::string &name)
{
    return {name, false, {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)}, {0, 1, 2}, -1};
}

// Cooked files are read through the packages, from the working directory.
class CookerTest : public ::testing::Test
{
  protected:
    // The package manager is a singleton that outlives the fixtures, so the package is added once
    // for the suite and not before each test.
    static void SetUpTestSuite()
    {
        norquell::filesystem::FilePackageManager::getInstance().addPackage(
            std::make_shared<norquell::filesystem::StandardPackage>(), 999);
    }
    LoggedWorkingDir dir;
    LogCapture logs;

    // Loads through a new library each time, so nothing cached in an earlier library can answer. A
    // refused file shows up as empty mesh data, which callers test with points.empty(). The data
    // is returned by value because the library and the holder go away on return.
    psdk::MeshData readBack(const std::string &file)
    {
        RecordingLib rec;
        auto holder = rec.lib->loadStaticMesh(file);
        return holder->getMesh() != nullptr ? holder->getMesh()->getData() : psdk::MeshData();
    }
};

} // namespace

// Calls the triangulation directly, without a file. Cells with equal heights along a strip merge
// into one run, and each run is two triangles between its end columns.
TEST_F(CookerTest, HeightmapStrips)
{
    struct Case
    {
        const char *name;
        int width, height;
        // Row by row, so a point's index is row * width + column: in the 5x2 case the lower right
        // corner is 1 * 5 + 4 = 9.
        std::vector<uint16_t> heights;
        // One byte per point in the same order as the heights; non-zero masks the point. In the
        // masked case columns 2 and 3 are masked, yet column 2 still closes the run: the triangles
        // are 0,4,6 and 0,6,2.
        std::vector<uint8_t> mask;
        // The order matters as well as the set. In the step case columns 0 to 2 form the first run
        // (0,4,6 and 0,6,2), then the sloping cell from column 2 to 3 follows as 2,6,7 and 2,7,3.
        std::vector<uint32_t> triangles;
    } cases[] = {
        {"flat 2x2", 2, 2, {5, 5, 5, 5}, {}, {0, 2, 3, 0, 3, 1}},
        // One run from column 0 to 4: upper (0,0),(4,0), lower (0,1),(4,1).
        {"flat 5x2", 5, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}, {0, 5, 9, 0, 9, 4}},
        // A masked cell stops the run there; the cell's own triangles that
        // touch only masked corners are left out.
        {"masked", 4, 2, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 0, 0, 1, 1}, {0, 4, 6, 0, 6, 2}},
        // A step in height keeps the edge points of the run.
        {"step", 4, 2, {0, 0, 0, 9, 0, 0, 0, 9}, {}, {0, 4, 6, 0, 6, 2, 2, 6, 7, 2, 7, 3}},
    };
    for (const Case &c : cases)
    {
        // An empty mask vector goes in as null, so the unmasked cases also cover the call without
        // a mask.
        EXPECT_EQ(Cooker::triangulateHeightmap(c.heights.data(), c.mask.empty() ? nullptr : c.mask.data(),
                                               c.width, c.height),
                  c.triangles)
            << c.name;
    }
}

TEST_F(CookerTest, AHeightmapRoundTripsThroughItsFile)
{
    // Just the middle point, row 1 and column 1, is raised, to the highest value 16 bits can hold.
    const uint16_t heights[9] = {0, 0, 0, 0, 65535, 0, 0, 0, 0};
    Cooker cooker;
    ASSERT_TRUE(cooker.cookHeightmap(heights, nullptr, 3, 3, Vector3(30, 10, 60), "terrain.cook"));
    EXPECT_TRUE(Cooker::isCookedFileCurrent("terrain.cook"));
    const psdk::MeshData mesh = readBack("terrain.cook");
    ASSERT_EQ(mesh.points.size(), 9u);
    // The spacing is the size divided by the number of points, not of gaps: 30 / 3 = 10 in x and
    // 60 / 3 = 20 in z. Half the size is then taken off to centre the mesh, so the middle point
    // lands at -5 and -10. Height 65535 maps to the full 10.
    EXPECT_FLOAT_EQ(mesh.points[4].x, 10 - 15);
    EXPECT_FLOAT_EQ(mesh.points[4].y, 10);
    EXPECT_FLOAT_EQ(mesh.points[4].z, 20 - 30);
    // The file must keep the triangulation index for index, in the same order.
    EXPECT_EQ(mesh.triangles, Cooker::triangulateHeightmap(heights, nullptr, 3, 3));
    EXPECT_TRUE(logs.contains("Loading static cook file: terrain.cook", 4));
    EXPECT_TRUE(logs.contains("Done", 4));
}

// Follows four objects through one cook. A _NoPhysics name and the excluded flag each drop an
// object, while a _FireThrough name keeps it and adds its faces again with the winding reversed.
TEST_F(CookerTest, ModelObjectsByName)
{
    FakeModel model;
    model.objects = {triangle("Wall"), triangle("Glass_FireThrough"), triangle("Hidden_NoPhysics"),
                     triangle("Skipped")};
    model.objects[3].excluded = true;
    model.objects[0].faces = {0, 1, 2, 2, 1, 0};
    model.objects[0].faceOverride = 1;
    Cooker cooker;
    ASSERT_TRUE(cooker.cookMesh("model.cook", model));
    const psdk::MeshData mesh = readBack("model.cook");
    EXPECT_EQ(mesh.points.size(), 6u);
    // Wall gives 0,1,2, its second face being cut by the override. The glass indices are shifted
    // by the three points before them: 3,4,5, then 3,5,4 for the reversed side.
    EXPECT_EQ(mesh.triangles, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 3, 5, 4}));

    FakeModel none;
    // The sole object is dropped by its name, so no geometry is left and the cook has to fail.
    none.objects = {triangle("Box_NoPhysics")};
    EXPECT_FALSE(cooker.cookMesh("none.cook", none));
    EXPECT_TRUE(logs.contains("Cooker::cookMesh - cannot cook model without collision mesh: none.cook", 1));
}

TEST_F(CookerTest, CylinderPoints)
{
    Cooker cooker;
    ASSERT_TRUE(cooker.cookCylinder("cylinder.cook", 2, 0.5f, 0, 1));
    RecordingLib rec;
    auto holder = rec.lib->loadConvexMesh("cylinder.cook");
    ASSERT_NE(holder->getMesh(), nullptr);
    const auto &points = holder->getMesh()->getData().points;
    // Nine points around the bottom ring come first, then nine around the top, so point k + 9
    // stands above point k.
    ASSERT_EQ(points.size(), 18u);
    for (int k = 0; k < 9; ++k)
    {
        // The factor has to be 6.28, not a closer value of two pi. One step is 6.28 / 9 = 0.6978
        // against 0.6981, a difference far beyond what EXPECT_FLOAT_EQ accepts.
        const float a = float(k) * 6.28f / 9.0f;
        EXPECT_FLOAT_EQ(points[size_t(k)].x, 0.5f * std::cos(a));
        EXPECT_FLOAT_EQ(points[size_t(k)].y, 0);
        EXPECT_FLOAT_EQ(points[size_t(k)].z, 0.5f * std::sin(a));
        EXPECT_FLOAT_EQ(points[size_t(k) + 9].y, 2);
    }
}

// Damages one valid file in four ways by patching single bytes. The offsets follow the layout that
// cookedBytes writes: six dwords of header, then the points, then the indices.
TEST_F(CookerTest, ForeignEmptyAndLyingFilesGiveNoMesh)
{
    Cooker cooker;
    const uint16_t flat[4] = {1, 1, 1, 1};
    ASSERT_TRUE(cooker.cookHeightmap(flat, nullptr, 2, 2, Vector3(1, 1, 1), "good.cook"));
    std::string good = readWholeFile(dir.dir().file("good.cook"));

    std::string foreign = good;
    foreign[0] = 'N';
    writeWholeFile(dir.dir().file("foreign.cook"), foreign);
    std::string newer = good;
    // Byte 4 is the low byte of the version, which directly follows the magic.
    newer[4] = 2;
    writeWholeFile(dir.dir().file("newer.cook"), newer);
    std::string lying = good;
    // Bytes 16 to 19 hold the point count, low byte first, so this claims 0x7fffffff points. The
    // loader has to refuse the count and not try to read or allocate that much.
    lying[16] = char(0xff), lying[17] = char(0xff), lying[18] = char(0xff), lying[19] = char(0x7f);
    writeWholeFile(dir.dir().file("lying.cook"), lying);
    std::string badIndex = good;
    // The last four bytes are the last index. Its low byte becomes 9 while the mesh has four
    // points, so valid indices end at 3.
    badIndex[badIndex.size() - 4] = 9;
    writeWholeFile(dir.dir().file("index.cook"), badIndex);
    writeWholeFile(dir.dir().file("empty.cook"), "");

    EXPECT_FALSE(readBack("good.cook").points.empty());
    for (const char *file : {"foreign.cook", "newer.cook"})
    {
        EXPECT_TRUE(readBack(file).points.empty()) << file;
        EXPECT_FALSE(Cooker::isCookedFileCurrent(file)) << file;
    }
    // Each of the two files is both read and checked for being current, but one line per file is
    // expected in total.
    EXPECT_EQ(logs.count("Cooked file of another format or version refused", 2), 2);
    for (const char *file : {"lying.cook", "index.cook", "missing.cook"})
        EXPECT_TRUE(readBack(file).points.empty()) << file;
    // Three files give no mesh but two lines are expected: a missing file is not reported as a
    // damaged one.
    EXPECT_EQ(logs.count("Damaged cooked file refused", 2), 2);

    // The earlier loads wrote the same kind of lines; without the clear they could satisfy the
    // checks below.
    logs.clear();
    EXPECT_TRUE(readBack("empty.cook").points.empty());
    EXPECT_TRUE(logs.contains("Loading static cook file: empty.cook"));
    EXPECT_TRUE(logs.contains("Done"));
}

namespace
{
// A cooked file of the kind with the points and indices given.
std::string cookedBytes(uint32_t kind, const std::vector<Vector3> &points,
                        const std::vector<uint32_t> &indices)
{
    std::string bytes;
    // Writes the low byte first whatever the byte order of the host: 9 becomes 09 00 00 00.
    auto dword = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto real = [&](float f)
    {
        uint32_t v;
        // Copies the bit pattern and does not convert the value, so 1.0f is written as 0x3f800000
        // and not as 1.
        std::memcpy(&v, &f, 4);
        dword(v);
    };
    dword(psdk::cookedMagic), dword(psdk::cookedVersion), dword(kind), dword(0);
    // The header counts triangles, not indices, and the division drops a remainder, so indices
    // should come in threes. A hull passes none and gets a count of 0.
    dword(uint32_t(points.size())), dword(uint32_t(indices.size() / 3));
    for (const Vector3 &p : points)
        real(p.x), real(p.y), real(p.z);
    for (uint32_t i : indices)
        dword(i);
    return bytes;
}
} // namespace

// Meshes the cooks would not write are refused before Bullet builds a tree
// or a hull of them.
TEST_F(CookerTest, DegenerateMeshesAreRefusedAsDamaged)
{
    // a, b and c lie in the plane y = 0 and d stands above it. So a, b, c, d span a volume, while
    // a, b, c, b + c are the corners of a flat square.
    const Vector3 a(0, 0, 0), b(1, 0, 0), c(0, 0, 1), d(0, 1, 0);
    // Each case falls just short of what is accepted further down: three points with one triangle
    // for a mesh, four points for a hull. The two-point case uses indices that are in range, so an
    // index check alone would let it through.
    struct Case
    {
        const char *name;
        uint32_t kind;
        std::vector<Vector3> points;
        std::vector<uint32_t> indices;
    } cases[] = {
        {"nothing", psdk::cookedKindTriangleMesh, {}, {}},
        {"points only", psdk::cookedKindTriangleMesh, {a, b, c}, {}},
        {"two points", psdk::cookedKindTriangleMesh, {a, b}, {0, 1, 1}},
        {"empty hull", psdk::cookedKindConvex, {}, {}},
        {"flat hull", psdk::cookedKindConvex, {a, b, c}, {}},
    };
    auto lib = makeBulletLib();
    for (const Case &k : cases)
    {
        // Cleared for each case, so that a line left by the case before cannot stand in for a
        // missing one.
        logs.clear();
        const std::string file = std::string(k.name) + ".cook";
        writeWholeFile(dir.dir().file(file), cookedBytes(k.kind, k.points, k.indices));
        const bool convex = k.kind == psdk::cookedKindConvex;
        const bool refused = convex ? lib->loadConvexMesh(file)->getMesh() == nullptr
                                    : lib->loadStaticMesh(file)->getMesh() == nullptr;
        EXPECT_TRUE(refused) << k.name;
        EXPECT_TRUE(logs.contains("Damaged cooked file refused", 2)) << k.name;
    }
    // Coincident points and flat hulls are no damage: Bullet takes them.
    writeWholeFile(dir.dir().file("same.cook"),
                   cookedBytes(psdk::cookedKindTriangleMesh, {a, a, a}, {0, 1, 2}));
    auto same = lib->loadStaticMesh("same.cook");
    ASSERT_NE(same->getMesh(), nullptr);
    // A triangle without area must also survive being built into an actor, not just being loaded.
    EXPECT_NE(lib->createStaticMeshActor(same, Vector3(), Quaternion()), nullptr);
    writeWholeFile(dir.dir().file("flat.cook"), cookedBytes(psdk::cookedKindConvex, {a, b, c, b + c}, {}));
    auto flat = lib->loadConvexMesh("flat.cook");
    ASSERT_NE(flat->getMesh(), nullptr);
    auto lying = lib->createConvexActor(flat, Vector3(0, 2, 0));
    // Nothing is measured after these steps; they are here to run the flat hull through the
    // simulation. The actor is held in a variable so that it lives through them.
    runSteps(*lib, 10);
    // The smallest sound ones still load.
    writeWholeFile(dir.dir().file("one.cook"),
                   cookedBytes(psdk::cookedKindTriangleMesh, {a, b, c}, {0, 1, 2}));
    EXPECT_NE(lib->loadStaticMesh("one.cook")->getMesh(), nullptr);
    writeWholeFile(dir.dir().file("tetra.cook"), cookedBytes(psdk::cookedKindConvex, {a, b, c, d}, {}));
    EXPECT_NE(lib->loadConvexMesh("tetra.cook")->getMesh(), nullptr);
}

// A refused cook leaves the file as it was, or absent.
TEST_F(CookerTest, ARefusedCookWritesNothing)
{
    Cooker cooker;
    const uint16_t flat[4] = {1, 1, 1, 1};
    // With all four corners masked no triangle remains, which is what makes the cook refuse.
    const uint8_t allMasked[4] = {1, 1, 1, 1};
    ASSERT_TRUE(cooker.cookHeightmap(flat, nullptr, 2, 2, Vector3(1, 1, 1), "terrain.cook"));
    const std::string good = readWholeFile(dir.dir().file("terrain.cook"));
    // Guards the comparison below: two empty strings would be equal and prove nothing.
    ASSERT_FALSE(good.empty());
    cooker.cookHeightmap(flat, allMasked, 2, 2, Vector3(1, 1, 1), "terrain.cook");
    // Comparing the bytes shows that the refusal comes before the existing file is opened for
    // writing or cut short.
    EXPECT_EQ(readWholeFile(dir.dir().file("terrain.cook")), good);
    cooker.cookHeightmap(flat, allMasked, 2, 2, Vector3(1, 1, 1), "masked.cook");
    EXPECT_FALSE(std::filesystem::exists(dir.dir().file("masked.cook")));
    EXPECT_TRUE(logs.contains("empty mesh", 1));
}

// A mod folder holds only what it replaces: a model's cache goes into
// folders the mod lacks, and where even they cannot be made the cooked mesh
// serves from memory under its file name for the rest of the run.
TEST_F(CookerTest, CachesMakeTheirFoldersOrServeFromMemory)
{
    FakeModel model;
    model.objects = {triangle("rock")};
    Cooker cooker;
    // None of the three folders exists in the new working directory, so the cook has to make them
    // itself.
    ASSERT_TRUE(cooker.cookMesh("Data/Models/Terrain/rock.v3d.cook", model));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.dir().file("Data/Models/Terrain/rock.v3d.cook")));
    EXPECT_EQ(readBack("Data/Models/Terrain/rock.v3d.cook").points.size(), 3u);
    EXPECT_FALSE(logs.contains("Could not", 1));

    // A file where the folder should be: nothing can be written.
    writeWholeFile(dir.dir().file("Blocked"), "x");
    // Still a success, because the mesh can be used even though no file was written.
    ASSERT_TRUE(cooker.cookMesh("Blocked/rock.v3d.cook", model));
    EXPECT_TRUE(logs.contains("Could not make the folders of Blocked/rock.v3d.cook", 1));
    EXPECT_TRUE(logs.contains("Cooker - The cooked mesh is used from memory this run: Blocked/rock.v3d.cook", 2));
    // Found with a backslash and a capital R, so the lookup in memory ignores case and the kind of
    // slash. readBack uses a new library, so the mesh is not tied to one library either.
    EXPECT_EQ(readBack("Blocked\\Rock.v3d.cook").points.size(), 3u);
    EXPECT_TRUE(Cooker::isCookedFileCurrent("Blocked/rock.v3d.cook"));
    const uint16_t flat[4] = {1, 1, 1, 1};
    cooker.cookHeightmap(flat, nullptr, 2, 2, Vector3(1, 1, 1), "Blocked/terrain.cook");
    EXPECT_EQ(readBack("Blocked/terrain.cook").points.size(), 4u);
    cooker.cookCylinder("Blocked/cylinder_100_50.cook", 1, 0.5f, 0, 1);
    EXPECT_TRUE(Cooker::isCookedFileSound("Blocked/cylinder_100_50.cook", true));
    auto lib = makeBulletLib();
    EXPECT_NE(lib->loadConvexMesh("Blocked/cylinder_100_50.cook")->getMesh(), nullptr);
    // The path runs through a regular file; exists() answers false for that and does not throw.
    EXPECT_FALSE(std::filesystem::exists(dir.dir().file("Blocked/terrain.cook")));
}

TEST_F(CookerTest, BoxesComeToRestOnACookedHeightmap)
{
    // Sixteen points over a size of 32 are 2 apart, so the ground reaches from -16 to 14 and the
    // box at x = 1, z = 1 starts above it.
    std::vector<uint16_t> heights(16 * 16, 0);
    Cooker cooker;
    ASSERT_TRUE(cooker.cookHeightmap(heights.data(), nullptr, 16, 16, Vector3(32, 10, 32), "flat.cook"));
    auto lib = makeBulletLib();
    auto mesh = lib->loadStaticMesh("flat.cook");
    ASSERT_NE(mesh->getMesh(), nullptr);
    auto ground = lib->createStaticMeshActor(mesh, Vector3(0, 0, 0), Quaternion());
    ASSERT_NE(ground, nullptr);
    auto box = lib->createBoxActor(Vector3(0.5f, 0.5f, 0.5f), Vector3(1, 3, 1), Vector3());
    ASSERT_NE(box, nullptr);
    // Comes after the first library was built, so just the second one, built below, works with
    // this flag.
    physics::PhysicsLib::setCollisionGroupFlag(0, 0, true);
    runSteps(*lib, 240);
    // The collision table was read at construction: group 0 does not collide
    // with itself, so the box falls through.
    EXPECT_LT(box->getPosition().y, -10);

    auto colliding = makeBulletLib();
    auto mesh2 = colliding->loadStaticMesh("flat.cook");
    auto ground2 = colliding->createStaticMeshActor(mesh2, Vector3(0, 0, 0), Quaternion());
    auto box2 = colliding->createBoxActor(Vector3(0.5f, 0.5f, 0.5f), Vector3(1, 3, 1), Vector3());
    runSteps(*colliding, 240);
    // The position is the underside of the box, not its centre: with a half height of 0.5 it still
    // rests at 0.
    EXPECT_NEAR(box2->getPosition().y, 0, 0.1f);
    // The tables are static and would otherwise carry the flag into tests that run later.
    physics::PhysicsLib::clearGroupTables();
}
