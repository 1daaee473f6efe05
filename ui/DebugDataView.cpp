/*
 * Paints a square debug picture of the map around the player or camera, lays it over the screen,
 * and edits occlusion areas by key. Once per frame run takes a performance sample if due, handles
 * the edit keys, redraws the pixel buffer at its own slower rate, uploads it and draws the image.
 * The layer mask option chooses what redraw paints; later layers overwrite or mix with earlier
 * ones in the same pixel. The sample rings are filled by sample and read by drawGraphs, and the
 * edit cell and selected area are shared by editOcclusion and redraw.
 */
#include "ui/DebugDataView.h"

#include "control/GameCamera.h"
#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "game/GameScene.h"
#include "game/PerformanceCounters.h"
#include "game/Shell.h"
#include "platform/engine/IVrell3D.h"
#include "terrain/AreaMap.h"
#include "terrain/ColorMap.h"
#include "terrain/CoverMap.h"
#include "terrain/GameMap.h"
#include "terrain/GridOcclusionCuller.h"
#include "terrain/Path.h"
#include "terrain/Terrain.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <algorithm>
#include <string>

namespace ui
{

namespace
{
DebugDataView *instance = nullptr;

int clampInt(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

// A null controller counts as no key pressed, so editOcclusion can ask for keys without checking
// it first.
bool pressed(GameController *controller, const char *name)
{
    return controller != nullptr && controller->wasPressed(GameController::getControlIdByName(name));
}
} // namespace

// The game passed in matters on the first call; later calls return the existing view and ignore
// the argument until cleanInstance has run.
DebugDataView *DebugDataView::getInstance(game::Game *game)
{
    if (instance == nullptr)
        instance = new DebugDataView(game);
    return instance;
}

void DebugDataView::cleanInstance()
{
    if (instance != nullptr)
        instance->releaseTexture();
    delete instance;
    instance = nullptr;
}

DebugDataView::DebugDataView(game::Game *game) : game(game)
{
    // All three clocks start at now, so the first sample and the first redraw wait a full
    // interval.
    lastRedraw = creationTime = lastSample = Timer::getTime();
}

DebugDataView::~DebugDataView()
{
    releaseTexture();
}

// Can be called repeatedly, since the pointers are nulled: run does so each frame while the view
// is hidden, and the destructor does so again after cleanInstance. The material goes before the
// texture it uses as its base. A null texture is also what makes run build everything anew when
// the view is shown.
void DebugDataView::releaseTexture()
{
    if (material != nullptr)
        material->release();
    material = nullptr;
    if (texture != nullptr)
        texture->release();
    texture = nullptr;
    pixels.clear();
    pixels.shrink_to_fit();
}

// Pixels per counted event in the graphs. Longer sample periods collect larger counts, so the
// scale shrinks to keep the curves comparable: 250 ms gives 10 / 2 = 5, 1000 ms gives 1, and
// longer periods stay at 1 because the integer division would reach 0.
int DebugDataView::graphScale(int rateMs)
{
    if (rateMs < 100)
        return 10;
    return std::max(10 / (rateMs / 100), 1);
}

void DebugDataView::run()
{
    const int now = Timer::getTime();
    if (game == nullptr || game->getGameScene() == nullptr)
        return;
    // 2. The performance samples run whether the picture shows or not.
    if (game::getOptionBool(game::OPTION_DEBUG_DATA_VIEW_PERF_STATS) &&
        now >= lastSample + game::getOptionInt(game::OPTION_DEBUG_DATA_VIEW_PERF_STATS_RATE))
        sample(now);
    // 3.
    if (!game::getOptionBool(game::OPTION_SHOW_DEBUG_DATA_VIEW))
    {
        releaseTexture();
        return;
    }
    GameUI *ui = game->getGameUI();
    IVrell3D *engine = ui != nullptr ? ui->getEngine() : nullptr;
    IVrell3D_Scene *scene = ui != nullptr ? ui->getScene() : nullptr;
    // 4.
    if (texture == nullptr)
    {
        // The buffer is made even when there is no engine, because redraw writes into it whether
        // or not a texture exists.
        pixels.assign(size_t(size) * size * 4, 0);
        if (engine != nullptr)
        {
            texture = engine->createTexture(size, size, 0);
            material = engine->createMaterial("debugdata");
            material->setBaseTexture(texture);
            // At 100 percent or more the material keeps its default blend mode.
            if (game::getOptionInt(game::OPTION_DEBUG_DATA_VIEW_ALPHA) < 100)
                material->setBlendMode(3);
        }
    }
    // 5.
    if ((game::getOptionInt(game::OPTION_DEBUG_DATA_VIEW_TYPE_MASK) & LAYER_OCCLUSION) != 0)
        editOcclusion();
    // 6.
    if (now >= lastRedraw + game::getOptionInt(game::OPTION_DEBUG_DATA_VIEW_RATE))
    {
        lastRedraw = now;
        redraw(now);
        if (texture != nullptr)
            texture->uploadRGBA(pixels.data(), size, size);
    }
    // 7. Over the picture as the GUI draws its images: a 1024-unit square.
    if (scene != nullptr && material != nullptr && engine != nullptr)
    {
        int width = 0, height = 0;
        engine->getRenderSize(width, height);
        // The width fills the screen and the height is 4/3 of the screen height. At 1024 x 768 the
        // image is 1024 x 1024, so its lowest quarter lies below the screen edge.
        scene->drawImage(material, 0, 0, 1024.0f * float(width) / 1024.0f, 1024.0f * float(height) / 768.0f, 1, 0,
                         0, 0, 1, 1, false);
    }
}

void DebugDataView::sample(int now)
{
    // The real time since the last sample, which can exceed the configured rate when frames are
    // long. drawGraphs adds up these periods to measure one second.
    const int elapsed = now - lastSample;
    lastSample = now;
    // Advances before writing, so writeIndex names the newest sample and the slot after it the
    // oldest once the ring is full.
    writeIndex = (writeIndex + 1) % size;
    const int frames = shell::mainLoopFrameCount;
    // The order must match the ring indices, because the loop below copies values[ring] into
    // samples[ring]. A period without frames records a frame time of 0 instead of dividing by
    // zero.
    const int values[RING_COUNT] = {
        frames > 0 ? elapsed / frames : 0,
        elapsed,
        shell::mainLoopTickCount,
        game::PerformanceCounters::routeSearches,
        game::PerformanceCounters::failedRouteSearches,
        game::PerformanceCounters::unitsUpdated,
        game::PerformanceCounters::unitsRested,
        game::PerformanceCounters::unitsSkipped,
        game->getUnitList() != nullptr ? game->getUnitList()->getAllUnitAmount() : 0,
        game::GameScene::rayTraceCount,
        game::GameScene::terrainFirstRayTraceCount,
    };
    for (int ring = 0; ring < RING_COUNT; ++ring)
        samples[ring][writeIndex] = values[ring];
    // The counters are read and then cleared, so a sample holds the events of its own period. The
    // unit amount is a snapshot and has nothing to clear.
    shell::mainLoopFrameCount = shell::mainLoopTickCount = 0;
    game::PerformanceCounters::routeSearches = game::PerformanceCounters::failedRouteSearches = 0;
    game::PerformanceCounters::unitsUpdated = game::PerformanceCounters::unitsRested = 0;
    game::PerformanceCounters::unitsSkipped = 0;
    game::GameScene::rayTraceCount = game::GameScene::terrainFirstRayTraceCount = 0;
}

void DebugDataView::editOcclusion()
{
    GameUI *ui = game->getGameUI();
    game::GridOcclusionCuller *culler = ui != nullptr ? ui->getOcclusionCuller() : nullptr;
    if (culler == nullptr)
        return;
    GameController *controller = ui->getController(0);
    // The move is collected here but stored at the end, so the edit keys of this frame still work
    // on the rectangle that was there before it.
    int x = cellX, y = cellY;
    if (pressed(controller, "_reserved_71"))
        --x;
    if (pressed(controller, "_reserved_72"))
        ++x;
    if (pressed(controller, "_reserved_73"))
        --y;
    if (pressed(controller, "_reserved_74"))
        ++y;
    const bool lower = pressed(controller, "select_unit_1"), raise = pressed(controller, "select_unit_2");
    if (lower)
        selectedArea = std::max(selectedArea - 1, 0);
    if (raise)
        selectedArea = std::min(selectedArea + 1, areaCount - 1);
    if (lower || raise)
    {
        const std::string text = "Selected occlusion area " + std::to_string(selectedArea);
        ui->showMessage(text.c_str(), nullptr, 1, 2000, 3);
    }
    // Each area is one bit in the culler's words: area 3 is 8. The two corners can lie in any
    // order, hence the min and max.
    const int bit = 1 << selectedArea;
    const int fromX = std::min(cellX, cellX2), toX = std::max(cellX, cellX2);
    const int fromY = std::min(cellY, cellY2), toY = std::max(cellY, cellY2);
    const auto eachCell = [&](auto action)
    {
        for (int row = fromY; row <= toY; ++row)
            for (int col = fromX; col <= toX; ++col)
                action(col, row);
    };
    if (pressed(controller, "select_unit_3"))
        eachCell([&](int col, int row) { culler->addVisibility(col, row, bit); });
    // Nothing is removed while the cursor cell belongs to the selected area itself, which keeps
    // that area visible from within.
    if (pressed(controller, "select_unit_4") && culler->getCameraArea(cellX, cellY) != bit)
        eachCell([&](int col, int row) { culler->removeVisibility(col, row, bit); });
    // Assigning cells to the area also marks them visible from it.
    if (pressed(controller, "select_unit_5"))
        eachCell(
            [&](int col, int row)
            {
                culler->setCameraArea(col, row, bit);
                culler->addVisibility(col, row, bit);
            });
    if (pressed(controller, "select_unit_6") && ui->getTerrain() != nullptr)
        ui->getTerrain()->updateOcclusionCulling(culler, bit);
    // A move off the culler grid is dropped and the cell stays. While multiple_unit_select is held
    // the second corner stays behind and the rectangle grows; otherwise it follows, so releasing
    // the key shrinks the rectangle to the cursor cell.
    if (x >= 0 && y >= 0 && x < culler->getCellsX() && y < culler->getCellsY())
    {
        cellX = x;
        cellY = y;
        if (controller == nullptr ||
            !controller->isDown(GameController::getControlIdByName("multiple_unit_select")))
        {
            cellX2 = x;
            cellY2 = y;
        }
    }
}

// Points outside the picture are dropped. The fourth byte is left alone, so a plotted point keeps
// the transparency that redraw gave the pixel.
void DebugDataView::setPixel(int x, int y, uint8_t c0, uint8_t c1, uint8_t c2)
{
    if (x < 0 || y < 0 || x >= size || y >= size)
        return;
    uint8_t *p = &pixels[(size_t(y) * size + size_t(x)) * 4];
    p[0] = c0;
    p[1] = c1;
    p[2] = c2;
}

void DebugDataView::redraw(int now)
{
    const int mask = game::getOptionInt(game::OPTION_DEBUG_DATA_VIEW_TYPE_MASK);
    // Clamped before the cast, since narrowing to a byte would wrap a value such as 256 to 0.
    const uint8_t alpha = uint8_t(clampInt(pixelAlpha(game::getOptionInt(game::OPTION_DEBUG_DATA_VIEW_ALPHA)), 0, 255));
    GameUI *ui = game->getGameUI();
    const game::GameMap *map = game->getGameMap();
    game::GridOcclusionCuller *culler = ui != nullptr ? ui->getOcclusionCuller() : nullptr;
    const bool occlusion = (mask & LAYER_OCCLUSION) != 0 && culler != nullptr;
    // 1. The centre: the first-person unit, else the camera.
    Vector3 centre;
    if (ui != nullptr && ui->getFirstPersonUnit(0) != nullptr)
        centre = ui->getFirstPersonUnit(0)->getPosition();
    else if (ui != nullptr && ui->getGameCamera() != nullptr)
        centre = ui->getGameCamera()->getPosition();
    const int width = map != nullptr ? map->getObstacleSizeX() : 0, depth = map != nullptr ? map->getObstacleSizeY() : 0;
    const int cx = map != nullptr ? map->scaledToObstacleX(centre.x) : 0;
    const int cy = map != nullptr ? map->scaledToObstacleY(centre.z) : 0;
    // 2. The edit cell starts under the centre.
    if (cellX == 0 && cellY == 0 && culler != nullptr)
    {
        // Cell (0, 0) doubles as not yet placed. A centre outside the culler grid leaves it so,
        // and the next redraw tries again.
        const int x = culler->getCellX(centre.x), y = culler->getCellY(centre.z);
        if (x >= 0 && y >= 0 && x < culler->getCellsX() && y < culler->getCellsY())
            cellX = cellX2 = x, cellY = cellY2 = y;
    }
    const game::AreaMap *area = map != nullptr ? map->getAreaMap() : nullptr;
    const game::CoverMap *cover = map != nullptr ? map->getCoverMap() : nullptr;
    const game::BrightnessMap *brightness = map != nullptr ? map->getBrightnessMap() : nullptr;
    // Goes from obstacle cells through world coordinates to culler cells, as the two grids differ
    // in size. Needs both the map and the culler, which the checks around its calls ensure.
    const auto cullerCell = [&](int col, int row, int &ox, int &oy)
    {
        ox = culler->getCellX(map->obstacleToScaledX(col));
        oy = culler->getCellY(map->obstacleToScaledY(row));
    };
    const int rectFromX = std::min(cellX, cellX2), rectToX = std::max(cellX, cellX2);
    const int rectFromY = std::min(cellY, cellY2), rectToY = std::max(cellY, cellY2);
    const int bit = 1 << selectedArea;
    // 3. Every pixel.
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i)
        {
            uint8_t *p = &pixels[(size_t(j) * size + size_t(i)) * 4];
            p[3] = alpha;
            // When the clock reads earlier than at creation the picture is plain opaque black.
            if (now < creationTime)
            {
                p[0] = p[1] = p[2] = 0;
                p[3] = 255;
                continue;
            }
            // One pixel is one obstacle cell, with (cx, cy) at pixel (size / 2, size / 2). Rows
            // run upwards, so j is subtracted. Past the map's border the edge cell repeats.
            const int col = clampInt(cx + i - size / 2, 0, std::max(width - 1, 0));
            const int row = clampInt(cy - j + size / 2, 0, std::max(depth - 1, 0));
            int c0 = 32, c1 = 32, c2 = 32;
            if (map != nullptr)
            {
                // This height grid has half the resolution, hence col / 2 and row / 2. The result
                // wraps instead of saturating: 12800 gives 100 + 32 = 132, while 28672 gives 256,
                // which becomes 0.
                if (mask & LAYER_OBSTACLE_HEIGHTS)
                    c1 = ((map->getObstacleHeightAt(col / 2, row / 2) >> 7) + 32) & 0xFF;
                if (mask & LAYER_AREA_FLAG_16)
                    c1 = area != nullptr && area->isAnySet(col, row, 16) ? 255 : 32;
                if ((mask & LAYER_TERRAIN_HEIGHTS) && map->getHeightmap() != nullptr)
                {
                    // The height map has a sample for every 8 x 8 cells.
                    const game::GameMapSizes &sizes = map->getSizes();
                    const int hx = clampInt(col / 8, 0, std::max(sizes.heightmapWidth - 1, 0));
                    const int hy = clampInt(row / 8, 0, std::max(sizes.heightmapHeight - 1, 0));
                    c2 = ((map->getHeightmap()[size_t(hy) * size_t(sizes.heightmapWidth) + size_t(hx)] >> 7) + 32) &
                         0xFF;
                }
                if (mask & LAYER_OBSTACLES)
                {
                    const int height = map->getObstacleValueAt(col, row) & 0xFFFF;
                    // Height 500 gives 50 and c0 = 82; from 2230 up c0 stays at 255. The base of
                    // 32 keeps low obstacles from going black.
                    const int v = std::min(height / 10, 223);
                    c0 = v + 32;
                    if (height != 0 && area != nullptr)
                    {
                        // Flag 1024 repeats the obstacle brightness in a second channel, c1 with
                        // flag 2048 and c2 without. Otherwise flags 256 and 512 dim c0 on opposite
                        // halves of a checkerboard, 256 winning when both are set.
                        if (area->isAnySet(col, row, 1024))
                            (area->isAnySet(col, row, 2048) ? c1 : c2) = c0;
                        else
                        {
                            if (area->isAnySet(col, row, 32))
                                c2 = v / 4 + 16;
                            if (area->isAnySet(col, row, 256) ? (i + j) % 2 == 1
                                                              : area->isAnySet(col, row, 512) && (i + j) % 2 == 0)
                                c0 = v / 2 + 32;
                        }
                    }
                }
                // Paints one cell in four, so the other layers stay visible between the dots. An
                // amount of 0.5 gives 32 + 111 = 143. Where the light model gives practically
                // nothing, the brightness map is used instead. Taking the maximum for c0 keeps
                // obstacles visible.
                if ((mask & LAYER_LIGHT) && col % 2 == 0 && row % 2 == 0)
                {
                    const Vector3 at(map->obstacleToScaledX(col), 0, map->obstacleToScaledY(row));
                    const float amount = game::LightAmountModel::getInstance()->getLightAmount(at, 0.5f);
                    int value = 32 + int(223.0f * amount);
                    if (amount < 0.001f && brightness != nullptr)
                        value = 32 + int(223.0f * float(brightness->getBrightness(brightness->scaledToMapX(at.x),
                                                                                   brightness->scaledToMapY(at.z))) /
                                         255.0f);
                    c0 = std::max(c0, value);
                    c1 = c2 = value;
                }
                if ((mask & LAYER_COVER) && cover != nullptr)
                {
                    // Nearer cover is brighter: distance 0 gives 255 and distance 55 gives 200.
                    const int k = cover->getDistance(col, row);
                    c0 = std::max(c0, 255 - k);
                    c1 = c2 = 255 - k;
                }
                if ((mask & LAYER_AREA_MATERIAL) && area != nullptr)
                {
                    // The low four bits become a colour: 1, 2 and 4 switch on c0, c1 and c2, and a
                    // missing 8 halves them. Value 5 gives (127, 0, 127) and 13 gives (255, 0,
                    // 255).
                    const int f = area->getMaskedValue(col, row, 15);
                    c0 = f & 1 ? 255 : 0;
                    c1 = f & 2 ? 255 : 0;
                    c2 = f & 4 ? 255 : 0;
                    if ((f & 8) == 0)
                        c0 /= 2, c1 /= 2, c2 /= 2;
                }
                if (occlusion)
                {
                    int ox = 0, oy = 0;
                    cullerCell(col, row, ox, oy);
                    if (culler->getCameraArea(ox, oy) == bit)
                        c2 = 192;
                    else if (culler->isVisible(ox, oy, bit))
                        c1 = 192;
                    int rx = 0, ry = 0, dx = 0, dy = 0;
                    // Compares with the cells drawn to the right and, since rows run upwards, just
                    // below. A difference puts this pixel on a border of a culler cell, so grid
                    // lines come out one pixel wide.
                    cullerCell(std::min(col + 1, width - 1), row, rx, ry);
                    cullerCell(col, std::max(row - 1, 0), dx, dy);
                    if (rx != ox || ry != oy || dx != ox || dy != oy)
                    {
                        // Borders within the edit rectangle are white. Elsewhere they are faint,
                        // with c2 at full strength where the camera area changes.
                        if (ox >= rectFromX && ox <= rectToX && oy >= rectFromY && oy <= rectToY)
                            c0 = c1 = c2 = 255;
                        else
                        {
                            c1 = 64;
                            const int word = culler->getCameraArea(ox, oy);
                            if (culler->getCameraArea(rx, ry) != word || culler->getCameraArea(dx, dy) != word)
                                c2 = 255;
                        }
                    }
                }
            }
            // Replaces the map layers entirely and needs no map: the pixels count through the pool
            // slots row by row, and states not tested here stay black.
            if (mask & LAYER_NODE_POOL)
            {
                const int state = LinkedList::getNodePoolSlotState(j * size + i);
                c0 = c1 = c2 = 0;
                if (state == LinkedList::POOL_SLOT_NEXT)
                    c0 = 255;
                else if (state == LinkedList::POOL_SLOT_USED)
                    c2 = 255;
                else if (state == LinkedList::POOL_SLOT_FREE)
                    c2 = 32;
            }
            p[0] = uint8_t(clampInt(c0, 0, 255));
            p[1] = uint8_t(clampInt(c1, 0, 255));
            p[2] = uint8_t(clampInt(c2, 0, 255));
        }
    // 4. Routes and units.
    if ((mask & LAYER_UNITS) && map != nullptr && game->getUnitList() != nullptr)
        for (LinkedListIterator it(game->getUnitList()->getAllUnits()); it.hasNext();)
        {
            const auto *unit = static_cast<const game::Unit *>(it.next());
            if (!unit->isActive())
                continue;
            const game::Path *path = unit->getPath();
            // Draws the rest of the route, from the current path index on, and skips units that
            // are destroyed or have arrived.
            if (!unit->isDestroyed() && !unit->isAtPathEnd() && path != nullptr)
                for (int k = unit->getPathIndex(); k < path->getSize(); ++k)
                {
                    const int x = path->getPointX(k) - cx + size / 2, y = cy - path->getPointY(k) + size / 2;
                    if (x >= 0 && y >= 0 && x < size && y < size)
                        pixels[(size_t(y) * size + size_t(x)) * 4 + 2] = 255;
                }
            // The inverse of the pixel to cell step above: a unit 10 cells right of and 5 above
            // the centre lands at (size / 2 + 10, size / 2 - 5). The one pixel margin below leaves
            // room for the arms of the cross.
            const int x = map->scaledToObstacleX(unit->getPosition().x) - cx + size / 2;
            const int y = cy - map->scaledToObstacleY(unit->getPosition().z) + size / 2;
            if (x >= 1 && y >= 1 && x < size - 1 && y < size - 1)
                for (const auto &offset : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    pixels[(size_t(y + offset.second) * size + size_t(x + offset.first)) * 4 + 2] =
                        unit->isDestroyed() ? 128 : 255;
        }
    // 5.
    if (mask & LAYER_PERFORMANCE)
        drawGraphs(mask);
    // 6. The centre.
    uint8_t *middle = &pixels[(size_t(size / 2) * size + size_t(size / 2)) * 4];
    // Painted last and fully opaque, so no layer or graph hides the centre.
    middle[0] = 32, middle[1] = 32, middle[2] = 255, middle[3] = 255;
}

void DebugDataView::drawGraphs(int)
{
    const int s = graphScale(game::getOptionInt(game::OPTION_DEBUG_DATA_VIEW_PERF_STATS_RATE));
    // Rows are clamped first, so a value too large for the picture sticks to its edge instead of
    // being dropped by setPixel.
    const auto plot = [&](int column, int row, uint8_t c0, uint8_t c1, uint8_t c2)
    { setPixel(column, clampInt(row, 0, size - 1), c0, c1, c2); };
    const auto &ring = samples;
    // A column is a ring slot, not an age: new samples overwrite the graph from left to right and
    // wrap around.
    for (int c = 0; c < size; ++c)
    {
        // The frame time averaged over the last second of samples.
        int mean = 0, sum = 0, total = 0, walked = 0;
        for (int k = c;;)
        {
            sum += ring[PERIOD_MS][k];
            const int before = (k + size - 1) % size;
            // Walks back in time until a second is covered. Meeting the start or the newest slot
            // means the ring holds too little history, and the mean becomes 0. With 250 ms periods
            // and frame times 16, 16, 20 and 20 the mean is 72 / 4 = 18, plotted at row 331 - 36 =
            // 295.
            if (before == c || before == writeIndex)
            {
                mean = 0;
                break;
            }
            total += ring[FRAME_MS][k];
            ++walked;
            if (sum >= 1000)
            {
                mean = total / walked;
                break;
            }
            k = before;
        }
        // The unit counters cover a whole period, so they are divided by its ticks, at least 1 to
        // avoid dividing by zero. 300 updates in 10 ticks at scale 5 rise 150 rows, to row 183.
        const int ticks = std::max(ring[TICKS][c], 1);
        plot(c, 331 - 2 * mean, 0, 128, 0);
        // Drawn after the darker mean, so the single sample wins where both fall on one row.
        plot(c, 331 - 2 * ring[FRAME_MS][c], 0, 255, 0);
        plot(c, 333 - ring[UNIT_COUNT][c] / 2, 128, 128, 0);
        plot(c, 333 - ring[UNITS_SKIPPED][c] / ticks * s, 255, 255, 0);
        plot(c, 333 - ring[UNITS_RESTED][c] / ticks * s, 128, 0, 0);
        plot(c, 333 - ring[UNITS_UPDATED][c] / ticks * s, 255, 0, 0);
        plot(c, 334 - ring[RAY_TRACES_FLAGGED][c] * s, 0, 128, 128);
        plot(c, 334 - ring[RAY_TRACES_PLAIN][c] * s, 0, 255, 255);
        plot(c, 331 - ring[ROUTE_SEARCHES][c] * s, 0, 0, 128);
        plot(c, 331 - ring[FAILED_ROUTE_SEARCHES][c] * s, 0, 0, 255);
        plot(c, 332 - ring[TICKS][c] * s, 255, 255, 255);
    }
    // Changes the transparency of the newest sample's column, which shows where the graph is being
    // written. The next redraw resets it.
    for (int row = 0; row < size; ++row)
        pixels[(size_t(row) * size + size_t(writeIndex)) * 4 + 3] = 192;
}

} // namespace ui
