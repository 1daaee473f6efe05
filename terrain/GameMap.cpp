/*
 * Derives the map's sizes from the heightmap, holds the obstacle, area, cover, colour and
 * brightness maps, and keeps obstacle and cover data in cache files named after the scene's path.
 * setData comes first, since it sizes and empties the grids the other methods index.
 * loadObstacleAndAreaMap tries the cache and records in two flags whether it was loaded and
 * whether it may be written; saveObstacleAndAreaMap acts on them later. createCoverMap computes
 * from the obstacle map, so the obstacles must be in place by then. The two blocking methods run
 * flood fills whose results go into the obstacle and area maps.
 */
#include "terrain/GameMap.h"

#include "core/FileTime.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "core/RLE1.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "terrain/ColorMap.h"
#include "terrain/CoverMap.h"
#include "terrain/FloodFill.h"
#include "terrain/HeatGrid.h"
#include "ui/LoadingMessageFrame.h"

#include <algorithm>
#include <cstring>

namespace game
{

namespace
{
constexpr int maxHeightmapSide = 2048; // 16384 obstacle cells a side
}

GameMap::GameMap() = default;

GameMap::~GameMap() = default;

// [SECTION] Set-up

void GameMap::setData(uint16_t *newHeightmap, uint16_t *newObstacleHeightMap, int w, int h, float realSizeX,
                      float realSizeZ, float realHeight, const char *path)
{
    // 1. The arrays and the derived sizes, in order.
    heightmap = newHeightmap;
    // Both height arrays are kept as plain pointers and not copied, so they must stay alive while
    // this map uses them. This one needs 4 * w by 4 * h entries, the extent the accessors and the
    // cache code index.
    obstacleHeightMap = newObstacleHeightMap;
    // Sizes from a damaged scene file must not overflow the grids' sizes.
    if (w < 0 || h < 0 || w > maxHeightmapSide || h > maxHeightmapSide)
    {
        Logger::getInstance()->error("GameMap::setData - Heightmap size out of range, the map is left empty.");
        // Zero sizes make the tests below pick their fallback values, and the grids are then built
        // empty.
        w = h = 0;
    }
    GameMapSizes &s = sizes;
    s = GameMapSizes();
    s.heightmapWidth = w;
    s.heightmapHeight = h;
    s.heightRange = 65536;
    s.obstacleWidth = 8 * w;
    s.obstacleHeight = 8 * h;
    // The fallback scale of 1 for an empty side keeps the reciprocals further down from dividing
    // by zero.
    s.scaleX = w > 0 ? realSizeX / float(w) : 1.0f;
    s.scaleY = h > 0 ? realSizeZ / float(h) : 1.0f;
    s.scaleHeight = realHeight * (1.0f / 65536.0f);
    s.scaledSizeX = float(w) * s.scaleX;
    s.scaledSizeY = float(h) * s.scaleY;
    s.scaledMaxHeight = s.scaleHeight * 65536.0f;
    s.halfSizeX = s.scaledSizeX * 0.5f;
    s.halfSizeY = s.scaledSizeY * 0.5f;
    s.halfHeightmapWidth = w / 2;
    s.halfHeightmapHeight = h / 2;
    s.halfObstacleWidth = 8 * w / 2;
    s.halfObstacleHeight = 8 * h / 2;
    // The world's origin is the centre of the map. 256 heightmap cells over 1024 units give a
    // scale of 4, bounds of -512 and 512, and inner bounds one heightmap cell further in, at -508
    // and 508.
    s.minX = -s.halfSizeX;
    s.minY = -s.halfSizeY;
    s.maxX = s.halfSizeX;
    s.maxY = s.halfSizeY;
    s.innerMinX = -(s.halfSizeX - s.scaleX);
    s.innerMinY = -(s.halfSizeY - s.scaleY);
    s.innerMaxX = s.halfSizeX - s.scaleX;
    s.innerMaxY = s.halfSizeY - s.scaleY;
    s.inverseScaleX = 1.0f / s.scaleX;
    s.inverseScaleY = 1.0f / s.scaleY;
    // The same 1024 units hold 2048 obstacle cells: 2 per unit, each 0.5 wide.
    s.obstacleCellsPerUnitX = s.scaledSizeX != 0 ? float(8 * w) / s.scaledSizeX : 0.0f;
    s.obstacleCellsPerUnitY = s.scaledSizeY != 0 ? float(8 * h) / s.scaledSizeY : 0.0f;
    s.obstacleCellSizeX = s.obstacleCellsPerUnitX != 0 ? 1.0f / s.obstacleCellsPerUnitX : 0.0f;
    s.obstacleCellSizeY = s.obstacleCellsPerUnitY != 0 ? 1.0f / s.obstacleCellsPerUnitY : 0.0f;
    const size_t cells = size_t(s.obstacleWidth) * size_t(s.obstacleHeight);
    // 2-4. Fresh obstacle, cover and area maps.
    obstacleMap.assign(cells, 0);
    coverMap = std::make_unique<CoverMap>(s.obstacleWidth, s.obstacleHeight);
    areaMap = std::make_unique<AreaMap>(s.obstacleWidth, s.obstacleHeight);
    // Floors still waiting from an earlier map must go, or saveObstacleAndAreaMap would copy them
    // over the new map's array, which may have another size.
    loadedObstacleHeightMap.clear();
    hasLoadedObstacleHeightMap = false;
    obstacleMapLoaded = false;
    // 5. The path the cache names come from.
    scenePath = path != nullptr ? path : "";
    // 6. Colour and brightness from the "color.bin" beside "scene.bin"; a
    //    path too short for that leaves empty ones, never the last mission's.
    std::string colorPath;
    // "scene.bin" has nine characters, so the path must be longer than that to leave a folder part
    // in front.
    if (scenePath.size() > 9)
        colorPath = scenePath.substr(0, scenePath.size() - 9) + "color.bin";
    // The brightness map was built on a plain pointer to the colour map, so it is dropped first,
    // and the new one is made after the new colour map.
    brightnessMap.reset();
    colorMap.reset();
    colorMap = std::make_unique<ColorMap>(this, colorPath.empty() ? nullptr : colorPath.c_str(), s.scaledSizeX,
                                          s.scaledSizeY);
    brightnessMap = std::make_unique<BrightnessMap>(colorMap.get(), s.obstacleWidth, s.obstacleHeight,
                                                    s.scaledSizeX, s.scaledSizeY);
    // 7. The heat grid of flammable objects.
    HeatGrid::replaceInstance(s.obstacleWidth, s.obstacleHeight);
}

int GameMap::notifyEngineTerrain()
{
    return engineTerrain != nullptr ? engineTerrain->notifyObstaclesChanged() : 0;
}

// [SECTION] Queries

float GameMap::getScaledHeightAt(float x, float z) const
{
    // Shifts the centred world position to one counted from the map's corner, then scales it to
    // cells: at 2 cells per unit and a half size of 512, x = 0 gives column 1024.
    const float col = (x + sizes.halfSizeX) * sizes.obstacleCellsPerUnitX;
    const float row = (z + sizes.halfSizeY) * sizes.obstacleCellsPerUnitY;
    // Far off the map a cell would not fit an int; truncation as the
    // conversions do.
    if (!(col > -1.0f && row > -1.0f && col < float(sizes.obstacleWidth) && row < float(sizes.obstacleHeight)))
        return 0;
    if (engineTerrain == nullptr)
        return 0;
    // Area bit 0x10 selects the indoor height, so the same x and z can give another height where
    // it is set.
    if (areaMap != nullptr && areaMap->isAnySet(int(col), int(row), 0x10))
        return engineTerrain->getIndoorHeight(x, z);
    return engineTerrain->getHeight(x, z);
}

void GameMap::clampToInnerBounds(float &x, float &z) const
{
    // On an empty map the inner bounds cross: the minimum is 1 and the maximum -1. Taking max
    // first and min last still gives a definite result, -1, where std::clamp requires ordered
    // bounds.
    x = std::min(std::max(x, sizes.innerMinX), sizes.innerMaxX);
    z = std::min(std::max(z, sizes.innerMinY), sizes.innerMaxY);
}

int GameMap::getObstacleHeightAt(int col, int row) const
{
    // The floor grid has 4 cells to a heightmap cell, half as fine as the obstacle grid: floor
    // cell (3, 5) lies under obstacle cells (6, 10) to (7, 11).
    const int w = 4 * sizes.heightmapWidth, h = 4 * sizes.heightmapHeight;
    if (obstacleHeightMap == nullptr || col < 0 || row < 0 || col >= w || row >= h)
        return 0;
    return obstacleHeightMap[size_t(col) + size_t(row) * size_t(w)];
}

void GameMap::setObstacleHeightAt(int col, int row, int value)
{
    const int w = 4 * sizes.heightmapWidth, h = 4 * sizes.heightmapHeight;
    if (obstacleHeightMap == nullptr || col < 0 || row < 0 || col >= w || row >= h)
        return;
    obstacleHeightMap[size_t(col) + size_t(row) * size_t(w)] = uint16_t(value);
}

// [SECTION] Cache files

std::string GameMap::getCachePath(const char *name) const
{
    // Cuts the nine characters of the scene file's name and keeps the folder: "m/scene.bin" gives
    // "m/obstacle.bin". A shorter path is kept whole, so an empty one gives the bare name.
    if (scenePath.size() >= 11)
        return scenePath.substr(0, scenePath.size() - 9) + name;
    return scenePath + name;
}

void GameMap::loadObstacleAndAreaMap(IObstacleCounters *counters)
{
    Logger *log = Logger::getInstance();
    const bool automatic = getOptionBool(OPTION_AUTO_OBSTACLE_BIN_RECREATE);
    const bool forced = getOptionBool(OPTION_FORCE_OBSTACLE_BIN_RECREATE);
    const std::string path = getCachePath("obstacle.bin");
    // The cache counts as current when it is newer than the scene file it was made from.
    bool upToDate = norquell::filesystem::isFileNewer(path, scenePath);
    if (!automatic && !upToDate)
    {
        log->warning("GameMap::loadObstacleAndAreaMap - Obstacle/area map is not up to date, but it will not be "
                     "recreated (auto recreate off).");
        upToDate = true;
    }
    // Tested after the automatic option, so that forcing wins even where an outdated file was just
    // accepted.
    if (forced)
    {
        log->debug("GameMap::loadObstacleAndAreaMap - Obstacle/area map is recreated (force recreate on).");
        upToDate = false;
    }
    // When the cache is not to be used, no read is tried and the grids keep what they held before
    // the call.
    const bool loaded = upToDate && loadObstacleAndAreaImpl(path, counters);
    // A file that is there but refused is painted anew and written over,
    // whatever the options say: it is never used nor kept. With both rebuild
    // options off a missing file is not written (the scene paints the
    // obstacles for this mission alone).
    const bool refused = upToDate && !loaded && norquell::filesystem::getFileTime(path) >= 0;
    obstacleSaveAllowed = automatic || forced || refused;
    if (obstacleSaveAllowed)
    {
        if (refused)
            log->warning("GameMap::loadObstacleAndAreaMap - Failed to load obstacle/area map (will attempt to "
                         "recreate it): " +
                         path);
        ui::showLoadingMessage(getLocaleGuiString("gui_loading_regen_bin_obstaclemap"));
    }
    // Tells saveObstacleAndAreaMap that the file already matches, so it is not written again.
    obstacleMapLoaded = loaded;
}

bool GameMap::loadObstacleAndAreaImpl(const std::string &path, IObstacleCounters *counters)
{
    Logger *log = Logger::getInstance();
    if (!areaMap)
        return false;
    RleFile *file = rle_fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        log->error(std::string("GameMap::loadObstacleAndAreaImpl - Could not open file: ") + path);
        return false;
    }
    const int w = sizes.obstacleWidth, h = sizes.obstacleHeight;
    auto readRows = [&](uint16_t *grid, int rows, int rowLength)
    {
        for (int row = 0; row < rows; ++row)
            if (rle_fread(grid + size_t(row) * size_t(rowLength), 2, rowLength, file) != rowLength)
                return false;
        return true;
    };
    // Holds the first failure's message, and null means success. The records follow each other
    // without marks, in the order saveObstacleAndAreaImpl writes them, so after a short read the
    // later ones could not be located.
    const char *failure = nullptr;
    if (!readRows(obstacleMap.data(), h, w))
        failure = "GameMap::loadObstacleAndAreaImpl - Error reading file (at obstaclemap)";
    else if (!readRows(areaMap->getData(), h, w))
        failure = "GameMap::loadObstacleAndAreaImpl - Error reading file (at areamap)";
    else
    {
        std::vector<uint8_t> row(size_t(std::max(w, 0)));
        for (int y = 0; y < h && failure == nullptr; ++y)
        {
            // The bytes are read even without counters, because the floor heights come after them
            // in the stream.
            if (rle_fread(row.data(), 1, w, file) != w)
                failure = "GameMap::loadObstacleAndAreaImpl - Error reading file (at pathfinder)";
            else if (counters != nullptr)
                for (int x = 0; x < w; ++x)
                    counters->setObstacleCount(x, y, row[size_t(x)]);
        }
        if (failure == nullptr)
        {
            // The floors wait in their own array and reach obstacleHeightMap only in
            // saveObstacleAndAreaMap. w / 2 by h / 2 is the same extent as 4 cells to a heightmap
            // cell.
            loadedObstacleHeightMap.assign(size_t(w / 2) * size_t(h / 2), 0);
            if (readRows(loadedObstacleHeightMap.data(), h / 2, w / 2))
                hasLoadedObstacleHeightMap = true;
            else
            {
                // A partial floor map is never put in place.
                loadedObstacleHeightMap.clear();
                failure = "GameMap::loadObstacleAndAreaImpl - Error reading file (at heightmap)";
            }
        }
    }
    if (failure != nullptr)
    {
        log->error(std::string(failure) + ": " + path);
    }
    else
        log->debug("GameMap::loadObstacleAndAreaImpl - Obstacle/area map successfully loaded.");
    if (rle_ferror(file))
    {
        log->error(std::string("GameMap::loadObstacleAndAreaImpl - Error while reading/unpacking file: ") + path);
    }
    rle_fclose(file);
    if (failure != nullptr)
    {
        // Nothing of a refused file is used: the grids and counters go back
        // to the empty ones the combat start reads into, for the scene to
        // paint.
        std::fill(obstacleMap.begin(), obstacleMap.end(), uint16_t(0));
        std::fill(areaMap->getData(), areaMap->getData() + size_t(w) * size_t(h), uint16_t(0));
        if (counters != nullptr)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    counters->setObstacleCount(x, y, 0);
    }
    return failure == nullptr;
}

bool GameMap::saveObstacleAndAreaImpl(const std::string &path, IObstacleCounters *counters)
{
    Logger *log = Logger::getInstance();
    if (!areaMap)
        return false;
    RleFile *file = rle_fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        log->error(std::string("GameMap::saveObstacleAndAreaImpl - Could not open file: ") + path);
        return false;
    }
    const int w = sizes.obstacleWidth, h = sizes.obstacleHeight;
    auto writeRows = [&](const uint16_t *grid, int rows, int rowLength)
    {
        for (int row = 0; row < rows; ++row)
            if (rle_fwrite(grid + size_t(row) * size_t(rowLength), 2, rowLength, file) != rowLength)
                return false;
        return true;
    };
    // Without a floor array zeros are written, so the record keeps its length and the file can
    // still be read back.
    std::vector<uint16_t> floors(size_t(w / 2) * size_t(h / 2), 0);
    if (obstacleHeightMap != nullptr)
        std::copy(obstacleHeightMap, obstacleHeightMap + floors.size(), floors.begin());
    const char *failure = nullptr;
    if (!writeRows(obstacleMap.data(), h, w))
        failure = "GameMap::saveObstacleAndAreaImpl - Error writing file (at obstaclemap)";
    else if (!writeRows(areaMap->getData(), h, w))
        failure = "GameMap::saveObstacleAndAreaImpl - Error writing file (at areamap)";
    else
    {
        std::vector<uint8_t> row(size_t(std::max(w, 0)));
        for (int y = 0; y < h && failure == nullptr; ++y)
        {
            // One byte per cell; with no counters the row is filled with zeros to keep the layout.
            for (int x = 0; x < w; ++x)
                row[size_t(x)] = uint8_t(counters != nullptr ? counters->getObstacleCount(x, y) : 0);
            if (rle_fwrite(row.data(), 1, w, file) != w)
                failure = "GameMap::saveObstacleAndAreaImpl - Error writing file (at pathfinder)";
        }
        if (failure == nullptr && !writeRows(floors.data(), h / 2, w / 2))
            failure = "GameMap::saveObstacleAndAreaImpl - Error writing file (at heightmap)";
    }
    if (failure != nullptr)
    {
        log->error(std::string(failure) + ": " + path);
    }
    else
        log->debug("GameMap::saveObstacleAndAreaImpl - Obstacle/area map successfully saved.");
    if (rle_ferror(file))
    {
        log->error(std::string("GameMap::saveObstacleAndAreaImpl - Error while writing/packing file: ") + path);
        // Any pointer that is not null makes the result false; the text is not used, as the error
        // is already logged.
        failure = "";
    }
    // The file replaces the old one only when every record went through.
    rle_fclose(file);
    return failure == nullptr;
}

void GameMap::saveObstacleAndAreaMap(IObstacleCounters *counters)
{
    // The loaded floors go in at this late point, so they replace whatever was written to the
    // array since the load.
    if (hasLoadedObstacleHeightMap && obstacleHeightMap != nullptr)
        std::copy(loadedObstacleHeightMap.begin(), loadedObstacleHeightMap.end(), obstacleHeightMap);
    loadedObstacleHeightMap.clear();
    hasLoadedObstacleHeightMap = false;
    // Writes only when the cache was not loaded and loadObstacleAndAreaMap allowed saving; the
    // path is not even built otherwise.
    if (!obstacleMapLoaded && obstacleSaveAllowed && !saveObstacleAndAreaImpl(getCachePath("obstacle.bin"), counters))
        Logger::getInstance()->warning("GameMap::saveObstacleAndAreaMap - Failed to save obstacle/area map.");
    obstacleMapLoaded = false;
}

void GameMap::createCoverMap()
{
    Logger *log = Logger::getInstance();
    if (!coverMap)
        return;
    const bool automatic = getOptionBool(OPTION_AUTO_COVER_BIN_RECREATE);
    const bool forced = getOptionBool(OPTION_FORCE_COVER_BIN_RECREATE);
    const std::string path = getCachePath("cover.bin");
    bool upToDate = norquell::filesystem::isFileNewer(path, scenePath);
    if (!automatic && !upToDate)
    {
        log->warning("GameMap::createCoverMap - Covermap is not up to date, but it will not be recreated (auto "
                     "recreate off).");
        upToDate = true;
    }
    if (forced)
    {
        log->debug("GameMap::createCoverMap - Covermap is recreated (force recreate on).");
        upToDate = false;
    }
    const bool loaded = upToDate && coverMap->load(path);
    // A file that is there but refused is computed anew and written over
    // whatever the options say.
    const bool refused = upToDate && !loaded && norquell::filesystem::getFileTime(path) >= 0;
    // With both options off and no file there, the method ends here and the cover map keeps its
    // cells, which are all 0 after setData.
    if (loaded || (!automatic && !forced && !refused))
        return;
    if (refused)
        log->warning("GameMap::setData - Failed to load covermap (will attempt to recreate it): " + path);
    ui::showLoadingMessage(getLocaleGuiString("gui_loading_regen_bin_convermap"));
    // An interrupted calculation must not be saved: the new file would be newer than the scene and
    // pass as current at the next start.
    if (!coverMap->calculate(obstacleMap.data()))
        log->info("GameMap::createCoverMap - Covermap not made, termination requested: " + path);
    else if (!coverMap->save(path))
        log->warning("GameMap::setData - Failed to save covermap.");
}

// [SECTION] Blocking

void GameMap::makeUnreachableAreaBlocked(int col, int row)
{
    if (!areaMap)
        return;
    // Works on a copy in which 0 is free and 1 blocked, so the marks of the fill never touch the
    // real obstacle map. Moving objects count as free, so ground behind them is still reached.
    ObstacleFloodFillMap grid(*this);
    const int w = grid.getWidth(), h = grid.getHeight();
    // The seed is set even if the start cell is blocked. A start outside the map leaves no seed,
    // and then every free cell ends up blocked.
    if (isInsideObstacleMap(col, row))
        grid.set(col, row, 2);
    floodFill(2, 0, w, h, grid, 0, 0);
    // Converts a scaled height of 2 to the map's raw units: with a real height of 256 the scale is
    // 1/256, which gives 512.
    const int blockHeight = int(2.0f / sizes.scaleHeight);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (grid.get(x, y) == 0 && obstacleMap[cell(x, y)] == 0)
            {
                // Only cells without an obstacle value get here. A cell under a moving object may
                // read 0 in the copy, but its own obstacle value is kept.
                obstacleMap[cell(x, y)] = uint16_t(blockHeight);
                areaMap->setMaskedValue(x, y, 0x1F00, 0x0800);
            }
}

void GameMap::makeHeightAreaBlocked(int col, int row)
{
    // The start cell, counted in floor cells and not obstacle cells, only supplies the height to
    // look for. The grid is a live view: a write adds 201 to obstacle values up to 200, so 0
    // becomes 201 and 200 becomes 401. All of them are then above 200, the cell reads 0, the fill
    // value, and the fill goes on from there without changing it twice.
    HeightAreaFloodFillMap grid(*this, getObstacleHeightAt(col, row));
    floodFill(0, 1, 4 * sizes.heightmapWidth, 4 * sizes.heightmapHeight, grid, 0, 0);
}

} // namespace game
