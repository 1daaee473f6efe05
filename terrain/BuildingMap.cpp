// [SECTION] Cache file name
// [SECTION] Reading and writing
// [SECTION] Interiors
// [SECTION] Cache files
// [SECTION] Probes against the model
// [SECTION] Load or build
#include "terrain/BuildingMap.h"

#include "core/AtomicFile.h"
#include "core/DataPath.h"
#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/FileTime.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/input/InputDevices.h"
#include "platform/input/KeyCodes.h"
#include "platform/win/Window.h"
#include "terrain/FloodFill.h"
#include "terrain/objects/TerrainObjectRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game
{

// Sets all three layers to zero at the new size, so earlier cell contents are lost; doors and
// flags stay as they were. The products are taken as size_t, so callers must pass sizes that are
// not negative: the reader checks them and calculateSizes yields at least 1.
void BuildingMapData::resize(int w, int h)
{
    width = w;
    height = h;
    const size_t cells = size_t(w) * size_t(h);
    obstacle.assign(cells, 0);
    heights.assign(cells, 0);
    floor.assign(cells, 0);
}

// [SECTION] Cache file name

namespace
{
// Drops a four-character extension; shorter names keep their text.
std::string withoutExtension(const std::string &name)
{
    return name.size() >= 4 ? name.substr(0, name.size() - 4) : name;
}

// C++ keeps the sign of the dividend in a remainder, hence the second step: -90 gives -90, then
// 270, and 720 gives 0. Equal turns thus share one cache name.
int wrapAngle(int a)
{
    return ((a % 360) + 360) % 360;
}
} // namespace

// A name with '@' carries its own turn text, and rx, ry and rz are then ignored: "hut.abc@0_90_0"
// becomes "hut_R_0_90_0.bin". Without it, "hut.abc" turned by 0, -90, 0 becomes
// "hut_R_0_270_0.bin", and a full turn of 360 falls back to "hut.bin".
std::string buildingMapFileName(const std::string &modelFile, int rx, int ry, int rz)
{
    const size_t at = modelFile.find('@');
    if (at != std::string::npos)
        return withoutExtension(modelFile.substr(0, at)) + "_R_" + modelFile.substr(at + 1) + ".bin";
    const std::string base = withoutExtension(modelFile);
    rx = wrapAngle(rx);
    ry = wrapAngle(ry);
    rz = wrapAngle(rz);
    if (rx == 0 && ry == 0 && rz == 0)
        return base + ".bin";
    return base + "_R_" + std::to_string(rx) + "_" + std::to_string(ry) + "_" + std::to_string(rz) + ".bin";
}

// [SECTION] Reading and writing

namespace
{
// The closing zero belongs to the mark, so five bytes are compared and written. A file without the
// mark is read as version 0, which has no flags word before its sizes.
const char magic[5] = {'B', 'M', 'A', 'P', 0};
constexpr int version = 3;

// A cursor over the file's bytes. It holds a reference, so the vector must outlive it, and `at`
// must not pass the end, or left() would wrap round to a huge value.
struct Reader
{
    const std::vector<unsigned char> &bytes;
    size_t at = 0;
    size_t left() const { return bytes.size() - at; }
    bool int32(int &out)
    {
        if (left() < 4)
            return false;
        // Put together byte by byte, lowest first, so the result does not depend on the byte order
        // of the machine.
        out = int(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                  uint32_t(bytes[at + 3]) << 24);
        at += 4;
        return true;
    }
    // Row by row in the file, column by column in memory.
    void layer(std::vector<uint8_t> &cells, int w, int h)
    {
        // No bounds are tested here: the caller must have made sure that w * h bytes are left.
        // With h = 3, the second byte of the file's first row lands at index 1 * 3 + 0 = 3.
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                cells[size_t(c) * size_t(h) + size_t(r)] = bytes[at++];
    }
};

// The shift works on the unsigned value, so negative door offsets keep their bit pattern: -1 is
// written as four 0xFF bytes and comes back as -1.
void putInt(std::vector<unsigned char> &bytes, int value)
{
    const uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        bytes.push_back((unsigned char)(v >> (8 * i)));
}

void putLayer(std::vector<unsigned char> &bytes, const std::vector<uint8_t> &cells, int w, int h)
{
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            bytes.push_back(cells[size_t(c) * size_t(h) + size_t(r)]);
}
} // namespace

// Checks each size against the bytes left before reading by it. A false return may leave data
// partly filled, so loadBinary replaces it. With oldRecreate set, any version below 3 is turned
// down and marked by oldVersion, which lets the constructor tell an old file from a damaged one.
bool readBuildingMap(const std::vector<unsigned char> &bytes, const char *name, bool oldRecreate,
                     BuildingMapData &data)
{
    Reader in{bytes};
    int fileVersion = 0;
    if (bytes.size() >= 5 && std::memcmp(bytes.data(), magic, 5) == 0)
    {
        in.at = 5;
        // A file that ends inside its version number gets -1: it counts as old when old files are
        // to be recreated, otherwise as cut short.
        if (!in.int32(fileVersion))
            fileVersion = -1;
    }
    if (fileVersion < version && oldRecreate)
    {
        Logger::getInstance()->warning(std::string("BuildingMap - Buildingmap version is old so it will be recreated: ") +
                                       (name ? name : "?"));
        data.oldVersion = true;
        return false;
    }
    auto bad = [name](const char *what)
    {
        Logger::getInstance()->error(std::string("BuildingMap - ") + what + ": " + (name ? name : "?"));
        return false;
    };
    if (fileVersion < 0)
        return bad("Cut short");
    int flags = 0, w = 0, h = 0;
    if ((fileVersion > 0 && !in.int32(flags)) || !in.int32(w) || !in.int32(h))
        return bad("Cut short");
    const bool withFloor = fileVersion > 0 && flags != 0;
    // Two sizes below 2^31 multiply to less than 2^62, so even three layers and the 4 extra bytes
    // fit in 64 bits. Negative sizes are turned down before the product is used.
    const uint64_t cells = uint64_t(uint32_t(w)) * uint64_t(uint32_t(h));
    // The extra 4 bytes are the door count that follows the layers. Having them covered here is
    // why the later read of that count needs no test of its own.
    if (w < 0 || h < 0 || cells * (withFloor ? 3 : 2) + 4 > in.left())
        return bad("Sizes beyond the file");
    // A map without cells keeps neither size: no loop walks rows of nothing.
    if (cells == 0)
        w = h = 0;
    data.resize(w, h);
    // 130 is the mark for "no floor", so a file without a floor layer reads as having no floor in
    // any cell.
    std::fill(data.floor.begin(), data.floor.end(), uint8_t(130));
    in.layer(data.obstacle, w, h);
    in.layer(data.heights, w, h);
    if (withFloor)
        in.layer(data.floor, w, h);
    data.hasFloorLayer = withFloor;
    int doors = 0;
    in.int32(doors);
    // A door takes two 4-byte numbers. Once this holds, the reads in the loop cannot run out of
    // bytes, and a wild count cannot make the list grow without end.
    if (doors < 0 || uint64_t(doors) * 8 > in.left())
        return bad("Door count beyond the file");
    data.doors.clear();
    for (int i = 0; i < doors; ++i)
    {
        int x = 0, y = 0;
        in.int32(x);
        in.int32(y);
        data.doors.emplace_back(x, y);
    }
    return true;
}

// Writes the layout that readBuildingMap expects of the current version: mark, version, flags,
// sizes, two or three layers, doors. The flags word must agree with the layers that follow, since
// the reader finds the door count by it.
void writeBuildingMap(const BuildingMapData &data, std::vector<unsigned char> &bytes)
{
    bytes.assign(magic, magic + 5);
    putInt(bytes, version);
    putInt(bytes, data.hasFloorLayer ? 1 : 0);
    putInt(bytes, data.width);
    putInt(bytes, data.height);
    putLayer(bytes, data.obstacle, data.width, data.height);
    putLayer(bytes, data.heights, data.width, data.height);
    if (data.hasFloorLayer)
        putLayer(bytes, data.floor, data.width, data.height);
    putInt(bytes, int(data.doors.size()));
    for (const auto &door : data.doors)
    {
        putInt(bytes, door.first);
        putInt(bytes, door.second);
    }
}

// [SECTION] Interiors

namespace
{
// The grid's column-major bytes as the fill sees them: x the column.
class ColumnFloodFillMap final : public FloodFillMap
{
  public:
    // Keeps a reference to the layer, so changes go straight into the map. Neither get nor set
    // tests its coordinates; they must lie inside the grid, and values are cut to a byte.
    ColumnFloodFillMap(std::vector<uint8_t> &cells, int height) : cells(cells), height(height) {}
    int get(int x, int y) override { return cells[size_t(x) * size_t(height) + size_t(y)]; }
    void set(int x, int y, int value) override
    {
        cells[size_t(x) * size_t(height) + size_t(y)] = uint8_t(value);
    }

  private:
    std::vector<uint8_t> &cells;
    int height;
};

// Corners that are 0 and every door cell take the seed value.
void seed(BuildingMapData &data, std::vector<uint8_t> &cells, uint8_t value)
{
    const int w = data.width, h = data.height;
    // A grid one cell wide or high names the same corner more than once. That does no harm, as the
    // cell is no longer 0 the second time. Both sizes must be above 0.
    const int corners[4][2] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
    for (const auto &c : corners)
    {
        uint8_t &cell = cells[size_t(c[0]) * size_t(h) + size_t(c[1])];
        if (cell == 0)
            cell = value;
    }
    for (const auto &door : data.doors)
    {
        // Doors are stored as offsets from the centre cell: in a grid 57 columns wide, a door at
        // 10 falls in column 28 + 10 = 38. The sums are made in 64 bits because offsets read from
        // a file can be anywhere in the int range.
        const int64_t c = int64_t(w / 2) + door.first, r = int64_t(h / 2) + door.second;
        if (c < 0 || r < 0 || c >= w || r >= h)
        {
            Logger::getInstance()->warning(
                "BuildingMap::floodfillInteriors - Encountered door outside buildingmap area.");
            continue;
        }
        // Unlike a corner, a door cell is overwritten whatever it held, so a door that the probes
        // saw as blocked still lets the fill start there.
        cells[size_t(c) * size_t(h) + size_t(r)] = value;
    }
}
} // namespace

// Tells enclosed cells from those reached from the corners or doors, first for obstacles, then for
// heights. It rewrites the layers in place and is run once, at the end of a rebuild; a loaded file
// already holds the result and is not filled again.
void floodfillInteriors(BuildingMapData &data)
{
    Logger::getInstance()->debug(
        "BuildingMap::floodfillInteriors - Total number of entrance/door points follows:");
    Logger::getInstance()->debug(std::to_string(data.doors.size()));
    if (data.width <= 0 || data.height <= 0)
        return;
    // 99 is a passing mark, apart from the 0, 1 and 2 that the probes store. Afterwards it turns
    // back into 0, while cells still at 0 become 2, the value also used for fire-through
    // obstacles.
    seed(data, data.obstacle, 99);
    ColumnFloodFillMap obstacle(data.obstacle, data.height);
    floodFill(99, 0, data.width, data.height, obstacle, 0, 0);
    for (uint8_t &cell : data.obstacle)
        cell = cell == 0 ? 2 : cell == 99 ? 0 : cell;

    // 255 cannot be mistaken for a measured height, because calculateMaps stops those at 250.
    seed(data, data.heights, 255);
    ColumnFloodFillMap heights(data.heights, data.height);
    floodFill(255, 0, data.width, data.height, heights, 0, 0);
    for (size_t i = 0; i < data.heights.size(); ++i)
    {
        uint8_t &cell = data.heights[i];
        // Uses the finished obstacle layer, so that one must be filled first. A cell that counts
        // as an obstacle but has height 0 is raised to 1; marked cells go back to 0.
        if (cell == 0 && data.obstacle[i] != 0)
            cell = 1;
        else if (cell == 255)
            cell = 0;
    }
}

// [SECTION] Cache files

bool BuildingMap::loadBinary(const std::string &fileName, bool *found)
{
    std::vector<unsigned char> bytes;
    const bool there = norquell::filesystem::FilePackageManager::getInstance().readFile(fileName, bytes);
    // An empty file reads as none, but is there.
    if (found != nullptr)
        *found = there || norquell::filesystem::getFileTime(fileName) >= 0;
    if (!there)
        return false;
    // The current option decides whether an older version is accepted. It is read at each load, so
    // the same file may pass in one run and be refused in another.
    if (readBuildingMap(bytes, fileName.c_str(), getOptionBool(OPTION_OLD_MODEL_BIN_RECREATE), *data))
        return true;
    // Nothing of a refused file stays in the map.
    const bool oldVersion = data->oldVersion;
    *data = BuildingMapData();
    // The mark outlives the reset because the constructor reads it after the failed load to choose
    // between "old" and "damaged".
    data->oldVersion = oldVersion;
    return false;
}

// Returns false at the first step that fails, and nothing is committed unless the whole write
// succeeded. The map in memory is not changed either way.
bool BuildingMap::saveBinary(const std::string &fileName) const
{
    // Cache names are made from data names.
    if (!norquell::filesystem::checkDataPath(fileName, "BuildingMap::saveBinary"))
        return false;
    std::vector<unsigned char> bytes;
    writeBuildingMap(*data, bytes);
    const std::string path = norquell::filesystem::DirectoryCache::getInstance().resolveForWrite(fileName);
    if (!makeFileDirectories(path))
        return false;
    AtomicFileWriter out(path);
    if (!out.isOpen() || !out.write(bytes.data(), bytes.size()) || !out.commit())
    {
        Logger::getInstance()->warning("BuildingMap - Could not write binary file: " + fileName);
        return false;
    }
    return true;
}

// [SECTION] Probes against the model

namespace
{
// As a signed byte this is -126, outside the -124 to 124 that a measured floor can take, so the
// mark and a real height cannot be confused.
constexpr uint8_t noFloor = 130;
constexpr float probeRadius = 0.4f;

bool nameHas(IVrell3D_Object *object, const char *fragment)
{
    return object != nullptr && std::strstr(object->getName(), fragment) != nullptr;
}

bool modelHasObject(IVrell3D_Model *model, const char *fragment)
{
    for (int i = 0; i < model->getObjectCount(); ++i)
        if (nameHas(model->getObject(i), fragment))
            return true;
    return false;
}

// Puts the model at the origin, turned, for as long as it lives; where it
// stood and how it was turned come back also when a pass is abandoned.
class ModelAtOrigin
{
  public:
    // The members are set before the body runs, so position and turn are saved before the model is
    // moved.
    ModelAtOrigin(IVrell3D_Model *model, const Quaternion &rotation)
        : model(model), position(model->getPosition()), turn(model->getRotation())
    {
        model->setPosition(Vector3(0, 0, 0));
        model->setRotation(rotation);
    }
    ~ModelAtOrigin()
    {
        model->setPosition(position);
        model->setRotation(turn);
    }
    ModelAtOrigin(const ModelAtOrigin &) = delete;
    ModelAtOrigin &operator=(const ModelAtOrigin &) = delete;

  private:
    IVrell3D_Model *model;
    Vector3 position;
    Quaternion turn;
};

// Every object's collision flag, put back when it goes.
class CollisionFlags
{
  public:
    // Scopes may be nested: recalculate holds one for the whole rebuild and the floor and window
    // passes add their own. The inner one puts back the flags as recalculate had changed them, the
    // outer one the flags from before the rebuild.
    explicit CollisionFlags(IVrell3D_Model *model) : model(model)
    {
        for (int i = 0; i < model->getObjectCount(); ++i)
            flags.push_back(model->getObject(i)->isNoCollision());
    }
    ~CollisionFlags()
    {
        for (int i = 0; i < model->getObjectCount() && size_t(i) < flags.size(); ++i)
            model->getObject(i)->setNoCollision(flags[size_t(i)]);
    }
    // Only the objects whose name holds the fragment stay in the tests.
    void keepOnly(const char *fragment)
    {
        // Switches objects off but none on. An object that holds the fragment and was already out
        // of the collision tests stays out.
        for (int i = 0; i < model->getObjectCount(); ++i)
            if (!nameHas(model->getObject(i), fragment))
                model->getObject(i)->setNoCollision(true);
    }
    CollisionFlags(const CollisionFlags &) = delete;
    CollisionFlags &operator=(const CollisionFlags &) = delete;

  private:
    IVrell3D_Model *model;
    std::vector<bool> flags;
};

// Escape held now (the keyboard is read afresh each cell, since no frame
// runs during a rebuild), or the program asked to end.
bool abortRequested()
{
    return win::terminationRequested() || input_poll_key_down(DIK_ESCAPE);
}
} // namespace

Quaternion BuildingMap::makeRotation(float x, float y, float z)
{
    return makeBuildingRotation(x, y, z);
}

Quaternion BuildingMap::rotation() const
{
    const float toRadians = 3.1415927f / 180.0f;
    return makeRotation(float(rx) * toRadians, float(ry) * toRadians, float(rz) * toRadians);
}

// Sizes the grid to reach the farthest vertex on either side of the origin, which becomes the
// centre cell. The resize also clears the layers, so this must come before the probing passes.
void BuildingMap::calculateSizes()
{
    ModelAtOrigin placed(model, rotation());
    const Vector3 scale = model->getScale();
    const Quaternion turn = model->getRotation();
    float maxX = 0, maxZ = 0;
    for (int i = 0; i < model->getObjectCount(); ++i)
    {
        IVrell3D_Object *object = model->getObject(i);
        IVrell3D_Mesh *mesh = object->getMesh();
        if (mesh == nullptr)
            continue;
        const Vector3 objectScale = object->getScale(), at = object->getPosition();
        const Quaternion objectTurn = object->getRotation();
        for (int v = 0; v < mesh->getVertexCount(); ++v)
        {
            const Vector3 &local = mesh->getPositions()[v];
            // The order matters: the object's scale, turn and place come first, then the model's
            // scale and turn. The model's own position is left out, as it stands at the origin
            // here.
            Vector3 p(local.x * objectScale.x, local.y * objectScale.y, local.z * objectScale.z);
            objectTurn.rotateVector(p);
            p = p + at;
            p = Vector3(p.x * scale.x, p.y * scale.y, p.z * scale.z);
            turn.rotateVector(p);
            if (std::isfinite(p.x) && std::isfinite(p.z))
            {
                // Adds a margin of 2 units beyond the geometry. Vertices that are not finite are
                // passed over, since one of them would spoil the maximum.
                maxX = std::max(maxX, std::fabs(p.x) + 2);
                maxZ = std::max(maxZ, std::fabs(p.z) + 2);
            }
        }
    }
    // A model far larger than any building would make a grid no memory
    // holds; such sizes are clamped.
    constexpr float largest = 4096.0f;
    // Four cells to a unit, both sides, plus the centre: a farthest x of 5 gives 7 * 4 * 2 + 1 =
    // 57 columns with the centre at 28. A model without usable vertices gives a single cell.
    data->resize(int(std::min(maxX, largest) * 4 * 2 + 1), int(std::min(maxZ, largest) * 4 * 2 + 1));
}

// Probes each cell with spheres against whatever objects have collision on. Obstacle cells are
// written on a hit and otherwise left alone, so the layer must be cleared beforehand; heights are
// set afresh. With floorPass on, heights are signed and start at the no-floor mark. False means
// aborted, with the layers half done.
bool BuildingMap::calculateMaps()
{
    ModelAtOrigin placed(model, rotation());
    BuildingMapData &d = *data;
    const bool withFloor = d.hasFloorLayer && !floorPass;
    for (int c = 0; c < d.width; ++c)
        for (int r = 0; r < d.height; ++r)
        {
            if (abortRequested())
                return false;
            const int floorByte = d.floorAt(c, r);
            const bool floored = withFloor && floorByte != noFloor;
            // Floor bytes are signed: 250 stands for -6, a floor below the model's origin.
            const int f = floored ? int(int8_t(floorByte)) : 0;
            // Floors at 0 all around probe at the plain heights; any step
            // nearby lifts the probes above it.
            float lift = 0.2f;
            if (floored && f == 0)
            {
                bool flat = true;
                const int around[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
                // A neighbour without a floor holds 130, which is not 0, so the edge of a floor
                // counts as a step. Neighbours off the grid are left out.
                for (const auto &n : around)
                    if (n[0] >= 0 && n[1] >= 0 && n[0] < d.width && n[1] < d.height && d.floorAt(n[0], n[1]) != 0)
                        flat = false;
                if (flat)
                    lift = 0;
            }
            const float x = float(c - d.width / 2) * getCellSize(), z = float(r - d.height / 2) * getCellSize();
            const float base = floored ? float(f) * getHeightUnit() + lift : 0.0f;
            Vrell3D_RayHit hit;
            // With a radius of 0.4, the probes at 0.5 and 1.3 cover 0.1 to 0.9 and 0.9 to 1.7
            // above the base. The upper one is tried when the lower one misses, and its hit gives
            // 1 whatever the object's name.
            if (model->sphereTest(Vector3(x, 0.5f + base, z), probeRadius, hit))
                d.obstacleAt(c, r) = nameHas(hit.object, "FireThrough") ? 2 : 1;
            else if (model->sphereTest(Vector3(x, 1.3f + base, z), probeRadius, hit))
                d.obstacleAt(c, r) = 1;

            uint8_t &stored = d.heightAt(c, r);
            stored = floorPass ? noFloor : 0;
            int lowest = -30;
            // Above a raised floor the search ends just under it, so storeys below are not
            // measured. For a floor 3 units up this is 6 - 1 = 5, a last probe at height 2.5.
            if (floored && int(float(f) * getHeightUnit() * 2) - 1 >= 2)
                lowest = int(float(f) * getHeightUnit() * 2) - 1;
            if (floorPass)
                lowest = -29;
            // Goes down from height 15 in steps of 0.5. Each sphere is 0.8 across, so neighbouring
            // probes overlap and leave no gap between them.
            for (int v = 30; v >= lowest; --v)
            {
                if (!model->sphereTest(Vector3(x, float(v) * 0.5f, z), probeRadius, hit))
                    continue;
                // Heights count in height units, from the cell's own floor where it has one and
                // from the origin otherwise.
                float h = hit.position.y / getHeightUnit() - (floored ? float(f) : 0.0f);
                if (floorPass)
                {
                    // Keeps the value within a signed byte and clear of the no-floor mark.
                    h = std::clamp(h, -124.0f, 124.0f);
                    const int rounded = int(h + 0.5f);
                    if (stored == noFloor || rounded > int(int8_t(stored)))
                        stored = uint8_t(int8_t(rounded));
                }
                else
                {
                    // Keeps the value in a byte and leaves 255 free for floodfillInteriors. A
                    // surface below the base gives a number under 0, fails the next test and stays
                    // 0.
                    h = std::min(h, 250.0f);
                    const int rounded = int(h + 0.5f);
                    if (rounded > int(stored))
                        stored = uint8_t(rounded);
                }
                // The search runs from the top, so the first hit is the highest surface and lower
                // ones must not replace it.
                break;
            }
        }
    return true;
}

// Borrows calculateMaps with just the floor objects in the tests, then takes its heights as the
// floor layer. It must run before the ordinary pass, which measures from these floors.
bool BuildingMap::calculateFloorHeight()
{
    BuildingMapData &d = *data;
    if (!modelHasObject(model, "BuildingFloor"))
    {
        // Makes calculateMaps probe from the origin in all cells, and keeps the floor layer out of
        // the saved file.
        d.hasFloorLayer = false;
        return true;
    }
    CollisionFlags flags(model);
    flags.keepOnly("BuildingFloor");
    const std::vector<uint8_t> obstacle = d.obstacle, heights = d.heights;
    std::fill(d.obstacle.begin(), d.obstacle.end(), uint8_t(0));
    std::fill(d.heights.begin(), d.heights.end(), uint8_t(0));
    floorPass = true;
    const bool done = calculateMaps();
    // Cleared before the abort test, so that a later calculateMaps does not run in floor mode.
    floorPass = false;
    if (!done)
        return false;
    d.floor = d.heights;
    for (int c = 1; c < d.width - 1; ++c)
        for (int r = 1; r < d.height - 1; ++r)
        {
            const size_t i = size_t(c) * size_t(d.height) + size_t(r);
            d.obstacle[i] = obstacle[i];
            d.heights[i] = heights[i];
        }
    d.hasFloorLayer = true;
    return true;
}

// Probes again with just the window objects and merges the result with the ordinary maps, so it
// has to follow calculateMaps. Without such objects the maps stay as they are. An abort leaves
// window values behind, and the constructor then drops the whole map.
bool BuildingMap::calculateWindowShootThrough()
{
    BuildingMapData &d = *data;
    if (!modelHasObject(model, "_WindowShootThrough"))
        return true;
    const std::vector<uint8_t> solidObstacle = d.obstacle, solidHeights = d.heights;
    {
        // The inner block ends the flags' life, so the other objects are back in the collision
        // tests before the merge.
        CollisionFlags flags(model);
        flags.keepOnly("_WindowShootThrough");
        std::fill(d.obstacle.begin(), d.obstacle.end(), uint8_t(0));
        std::fill(d.heights.begin(), d.heights.end(), uint8_t(0));
        if (!calculateMaps())
            return false;
    }
    // The merge writes into the map while it looks at neighbours, so it compares these copies.
    // Otherwise a cell that took a window's values would pass them on to the next one.
    const std::vector<uint8_t> windowObstacle = d.obstacle, windowHeights = d.heights;
    const auto at = [&d](int c, int r) { return size_t(c) * size_t(d.height) + size_t(r); };
    // Leaves out the outermost cells, so the four neighbours read below exist.
    for (int c = 1; c < d.width - 1; ++c)
        for (int r = 1; r < d.height - 1; ++r)
        {
            const size_t i = at(c, r);
            // The map holds the window pass at this point, so skipping the cell keeps the window's
            // values.
            if (windowObstacle[i] != 0 || windowHeights[i] != 0)
                continue;
            // A free cell beside a window that sits lower than the wall here
            // takes the window's values; fire passes through there.
            const int around[4][2] = {{c, r - 1}, {c, r + 1}, {c - 1, r}, {c + 1, r}};
            bool taken = false;
            for (const auto &n : around)
            {
                const size_t k = at(n[0], n[1]);
                // With a wall height of 12 here and a window of height 4 next to it, the cell
                // takes 4; with a wall of 3 it keeps the wall's values.
                if (windowObstacle[k] != 0 && windowHeights[k] < solidHeights[i])
                {
                    d.obstacle[i] = windowObstacle[k];
                    d.heights[i] = windowHeights[k];
                    taken = true;
                    break;
                }
            }
            if (!taken)
            {
                d.obstacle[i] = solidObstacle[i];
                d.heights[i] = solidHeights[i];
            }
        }
    return true;
}

// Appends to the list without clearing it, which relies on the map being fresh when a rebuild
// starts.
void BuildingMap::findDoors()
{
    for (int i = 0; i < model->getHelperCount(); ++i)
    {
        IVrell3D_Helper *helper = model->getHelper(i);
        const char *name = helper->getName();
        // Compares just the length of each prefix, so names with a suffix, such as a number, count
        // as well.
        if (std::strncmp(name, "HELPER_MODEL_BuildingEntrance", 29) != 0 &&
            std::strncmp(name, "HELPER_MODEL_FloorEntrance", 26) != 0)
            continue;
        const Matrix transform = helper->getTransform();
        // Elements 12 and 14 are the x and z of the helper's place, at four cells to a unit. An x
        // of 2.6 gives 10.4 and is stored as 10, an offset from the centre cell that seed later
        // adds to the middle.
        const float x = transform.m[12] * 4, z = transform.m[14] * 4;
        // Far-off helpers (or not numbers) lie outside every map.
        if (!(std::fabs(x) < 1e9f) || !(std::fabs(z) < 1e9f))
            continue;
        data->doors.emplace_back(int(x), int(z));
    }
}

// The order of the steps is fixed: sizes make the grid, floors give the base for the maps, windows
// are merged into the maps, and doors are needed as seeds for the fill. Aborted leaves a
// half-built map that the caller must discard; Failed means there was no model.
BuildingMap::Rebuild BuildingMap::recalculate()
{
    Logger *log = Logger::getInstance();
    log->debug("BuildingMap - About to recalculate data.");
    if (model == nullptr)
    {
        floodfillInteriors(*data);
        return Rebuild::Failed;
    }
    // Fire passes through these in play; the probes must see them. Their
    // flags come back at the end.
    CollisionFlags flags(model);
    // Done after the flags were saved and before any pass, since the snapshots inside the passes
    // are to include this change.
    for (int i = 0; i < model->getObjectCount(); ++i)
        if (nameHas(model->getObject(i), "FireThrough"))
            model->getObject(i)->setNoCollision(false);
    log->debug("BuildingMap - Calculate sizes.");
    calculateSizes();
    log->debug("BuildingMap - Calculate floorheight.");
    if (!calculateFloorHeight())
        return Rebuild::Aborted;
    log->debug("BuildingMap - Calculate maps.");
    if (!calculateMaps())
        return Rebuild::Aborted;
    log->debug("BuildingMap - Calculate window shoot through.");
    if (!calculateWindowShootThrough())
        return Rebuild::Aborted;
    log->debug("BuildingMap - Find doors.");
    findDoors();
    log->debug("BuildingMap - Floodfill interiors.");
    floodfillInteriors(*data);
    log->debug("BuildingMap - Done calculating data.");
    return Rebuild::Done;
}

// [SECTION] Load or build

BuildingMap::BuildingMap(const char *modelFile, IVrell3D_Model *model, int rx, int ry, int rz)
    : data(std::make_unique<BuildingMapData>()), model(model), rx(rx), ry(ry), rz(rz)
{
    Logger *log = Logger::getInstance();
    const std::string modelName = modelFile ? modelFile : "";
    const std::string fileName = buildingMapFileName(modelName, rx, ry, rz);
    // Drops the turn text after '@', so the cache is compared with the model file itself. Without
    // an '@' the whole name is kept.
    const std::string source = modelName.substr(0, modelName.find('@'));

    bool use = norquell::filesystem::isCacheFileUpToDate(fileName, source);
    if (!use && !getOptionBool(OPTION_AUTO_MODEL_BIN_RECREATE))
    {
        log->warning(
            "BuildingMap - Buildingmap is not up to date, but it will not be recreated (auto recreate off).");
        use = true;
    }
    // Comes last so that it wins over both tests above: even an up-to-date file is then not
    // loaded, and the new map is saved.
    if (getOptionBool(OPTION_FORCE_MODEL_BIN_RECREATE))
    {
        log->debug("BuildingMap - Buildingmap is recreated (force recreate on).");
        use = false;
    }

    bool save = true;
    // A file that is there but refused (damaged, or old when asked) is
    // rebuilt and written over: it is never used nor kept.
    bool refused = false, damaged = false;
    if (use)
    {
        log->debug("BuildingMap - About to load binary file.");
        log->debug(fileName);
        bool found = false;
        if (loadBinary(fileName, &found))
        {
            log->debug("BuildingMap - Load binary done.");
            return;
        }
        // Three outcomes of a failed load: a missing file sets neither mark, and the rebuilt map
        // is not saved; an old file is refused but not damaged; any other file that is there is
        // damaged. The last two are to be overwritten.
        damaged = found && !data->oldVersion;
        refused = damaged || data->oldVersion;
        save = refused;
    }
    // A damaged file that cannot be made again goes, so no later start
    // takes it; names outside the game folder are left alone.
    const auto dropRefused = [&]
    {
        if (damaged && norquell::filesystem::isDataPathInside(fileName))
            norquell::filesystem::removeCacheFile(fileName);
    };
    const Rebuild rebuilt = recalculate();
    if (rebuilt == Rebuild::Aborted)
    {
        log->warning("BuildingMap - Skipped binary creation!: " + fileName);
        *data = BuildingMapData();
        // After an abort an existing file serves even if it is out of date or was to be recreated.
        // If that fails too, the map stays empty, and the file goes only if the first try found it
        // damaged.
        if (loadBinary(fileName))
            log->debug("BuildingMap - Load binary done.");
        else
            dropRefused();
        return;
    }
    if (rebuilt == Rebuild::Failed)
    {
        // Without a model there is nothing to save. An old file is left in place, because
        // dropRefused removes damaged ones alone.
        if (refused)
        {
            log->error("BuildingMap - Refused binary file cannot be made again without its model: " + fileName +
                       " (from " + source + ")");
            dropRefused();
            return;
        }
        save = false;
    }
    if (!save)
    {
        log->error("BuildingMap - Load failed, recreated binary file will not be saved: " + fileName);
        return;
    }
    // The mark came from the refused file; the map now holds rebuilt data.
    data->oldVersion = false;
    log->debug("BuildingMap - About to save binary file.");
    // The result is not needed: if the save fails, the rebuilt map still serves from memory.
    saveBinary(fileName);
    log->debug("BuildingMap - Save binary done.");
}

BuildingMap::~BuildingMap() = default;

} // namespace game
