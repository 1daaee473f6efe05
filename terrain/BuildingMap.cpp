// [SECTION] Cache file name
// [SECTION] Reading and writing
// [SECTION] Interiors
// [SECTION] Load or build
#include "terrain/BuildingMap.h"

#include "core/AtomicFile.h"
#include "core/FilePackageManager.h"
#include "core/FileTime.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "terrain/FloodFill.h"

#include <cstring>

namespace game
{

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

int wrapAngle(int a)
{
    return ((a % 360) + 360) % 360;
}
} // namespace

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
const char magic[5] = {'B', 'M', 'A', 'P', 0};
constexpr int version = 3;

struct Reader
{
    const std::vector<unsigned char> &bytes;
    size_t at = 0;
    size_t left() const { return bytes.size() - at; }
    bool int32(int &out)
    {
        if (left() < 4)
            return false;
        out = int(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                  uint32_t(bytes[at + 3]) << 24);
        at += 4;
        return true;
    }
    // Row by row in the file, column by column in memory.
    void layer(std::vector<uint8_t> &cells, int w, int h)
    {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                cells[size_t(c) * size_t(h) + size_t(r)] = bytes[at++];
    }
};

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

bool readBuildingMap(const std::vector<unsigned char> &bytes, const char *name, bool oldRecreate,
                     BuildingMapData &data)
{
    Reader in{bytes};
    int fileVersion = 0;
    if (bytes.size() >= 5 && std::memcmp(bytes.data(), magic, 5) == 0)
    {
        in.at = 5;
        if (!in.int32(fileVersion))
            fileVersion = -1;
    }
    if (fileVersion < version && oldRecreate)
    {
        Logger::getInstance()->warning("BuildingMap - Buildingmap version is old so it will be recreated.");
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
    const uint64_t cells = uint64_t(uint32_t(w)) * uint64_t(uint32_t(h));
    if (w < 0 || h < 0 || cells * (withFloor ? 3 : 2) + 4 > in.left())
        return bad("Sizes beyond the file");
    // A map without cells keeps neither size: no loop walks rows of nothing.
    if (cells == 0)
        w = h = 0;
    data.resize(w, h);
    std::fill(data.floor.begin(), data.floor.end(), uint8_t(130));
    in.layer(data.obstacle, w, h);
    in.layer(data.heights, w, h);
    if (withFloor)
        in.layer(data.floor, w, h);
    data.hasFloorLayer = withFloor;
    int doors = 0;
    in.int32(doors);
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
    const int corners[4][2] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
    for (const auto &c : corners)
    {
        uint8_t &cell = cells[size_t(c[0]) * size_t(h) + size_t(c[1])];
        if (cell == 0)
            cell = value;
    }
    for (const auto &door : data.doors)
    {
        const int64_t c = int64_t(w / 2) + door.first, r = int64_t(h / 2) + door.second;
        if (c < 0 || r < 0 || c >= w || r >= h)
        {
            Logger::getInstance()->warning(
                "BuildingMap::floodfillInteriors - Encountered door outside buildingmap area.");
            continue;
        }
        cells[size_t(c) * size_t(h) + size_t(r)] = value;
    }
}
} // namespace

void floodfillInteriors(BuildingMapData &data)
{
    Logger::getInstance()->debug(
        "BuildingMap::floodfillInteriors - Total number of entrance/door points follows:");
    Logger::getInstance()->debug(std::to_string(data.doors.size()));
    if (data.width <= 0 || data.height <= 0)
        return;
    seed(data, data.obstacle, 99);
    ColumnFloodFillMap obstacle(data.obstacle, data.height);
    floodFill(99, 0, data.width, data.height, obstacle, 0, 0);
    for (uint8_t &cell : data.obstacle)
        cell = cell == 0 ? 2 : cell == 99 ? 0 : cell;

    seed(data, data.heights, 255);
    ColumnFloodFillMap heights(data.heights, data.height);
    floodFill(255, 0, data.width, data.height, heights, 0, 0);
    for (size_t i = 0; i < data.heights.size(); ++i)
    {
        uint8_t &cell = data.heights[i];
        if (cell == 0 && data.obstacle[i] != 0)
            cell = 1;
        else if (cell == 255)
            cell = 0;
    }
}

// [SECTION] Load or build

bool BuildingMap::loadBinary(const std::string &fileName)
{
    std::vector<unsigned char> bytes;
    if (!norquell::filesystem::FilePackageManager::getInstance().readFile(fileName, bytes))
        return false;
    return readBuildingMap(bytes, fileName.c_str(), getOptionBool(OPTION_OLD_MODEL_BIN_RECREATE), *data);
}

bool BuildingMap::saveBinary(const std::string &fileName) const
{
    std::vector<unsigned char> bytes;
    writeBuildingMap(*data, bytes);
    AtomicFileWriter out(fileName);
    if (!out.isOpen() || !out.write(bytes.data(), bytes.size()) || !out.commit())
    {
        Logger::getInstance()->warning("BuildingMap - Could not write binary file: " + fileName);
        return false;
    }
    return true;
}

bool BuildingMap::recalculate()
{
    Logger *log = Logger::getInstance();
    log->debug("BuildingMap - About to recalculate data.");
    // place 33.1: the probe passes against the model (sizes, floor heights,
    // walls, window shoot-through, door helpers) wait for the model's object
    // and helper iteration; without them the map stays empty.
    (void)model;
    (void)rx, (void)ry, (void)rz;
    log->debug("BuildingMap - Find doors.");
    log->debug("BuildingMap - Floodfill interiors.");
    floodfillInteriors(*data);
    log->debug("BuildingMap - Done calculating data.");
    return data->width > 0 && data->height > 0;
}

BuildingMap::BuildingMap(const char *modelFile, IVrell3D_Model *model, int rx, int ry, int rz)
    : data(std::make_unique<BuildingMapData>()), model(model), rx(rx), ry(ry), rz(rz)
{
    Logger *log = Logger::getInstance();
    const std::string modelName = modelFile ? modelFile : "";
    const std::string fileName = buildingMapFileName(modelName, rx, ry, rz);
    const std::string source = modelName.substr(0, modelName.find('@'));

    bool use = norquell::filesystem::isCacheFileUpToDate(fileName, source);
    if (!use && !getOptionBool(OPTION_AUTO_MODEL_BIN_RECREATE))
    {
        log->warning(
            "BuildingMap - Buildingmap is not up to date, but it will not be recreated (auto recreate off).");
        use = true;
    }
    if (getOptionBool(OPTION_FORCE_MODEL_BIN_RECREATE))
    {
        log->debug("BuildingMap - Buildingmap is recreated (force recreate on).");
        use = false;
    }

    bool save = true;
    if (use)
    {
        log->debug("BuildingMap - About to load binary file.");
        log->debug(fileName);
        if (loadBinary(fileName))
        {
            log->debug("BuildingMap - Load binary done.");
            return;
        }
        save = data->oldVersion;
        const bool oldVersion = data->oldVersion;
        *data = BuildingMapData();
        data->oldVersion = oldVersion;
    }
    if (!recalculate())
        save = false;
    if (!save)
    {
        log->error("BuildingMap - Load failed, recreated binary file will not be saved.");
        return;
    }
    data->oldVersion = false;
    log->debug("BuildingMap - About to save binary file.");
    saveBinary(fileName);
    log->debug("BuildingMap - Save binary done.");
}

BuildingMap::~BuildingMap() = default;

} // namespace game
