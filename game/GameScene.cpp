/*
 * Answers what a ray or a moving unit meets in the battle scene, and keeps the obstacle grid that
 * those answers rest on. Rays combine the engine terrain's trace with the model trace and keep one
 * winner. Obstacles live twice per cell: a count in Pathfind and a height in the GameMap, with
 * kind and material bits in the area map. Terrain objects and buildings are painted in as fixed
 * obstacles, units as removable footprints. What is painted must later be cleared with the same
 * cells and height, or counts and heights drift apart.
 */
#include "game/GameScene.h"
#include "game/PerformanceCounters.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "game/GameStatics.h"
#include "items/Part.h"
#include "items/PartType.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "terrain/BuildingMap.h"
#include "terrain/CoverMap.h"
#include "terrain/GameMap.h"
#include "terrain/Path.h"
#include "terrain/Pathfind.h"
#include "terrain/Terrain.h"
#include "terrain/objects/TerrainObjectRecords.h"
#include "units/Unit.h"
#include "visual/models/VisualObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game
{

namespace
{

// The scene constructed last. The destructor clears it only if it still names the scene being
// destroyed.
GameScene *currentScene = nullptr;
// Palette slot -> material number; the identity until a palette says more.
int terrainMaterialPalette[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Known by its address and not by its text: rayTrace compares a visual object's owner token with a
// pointer to this very object.
const TypeTag buildingTag{"Building"};

Logger *log()
{
    return Logger::getInstance();
}

// Finds the palette slot that holds a material of this name. If several slots hold it the lowest
// wins; -1 means the name is unknown or not in the palette.
int paletteSlotOf(const std::string &materialName)
{
    for (int slot = 0; slot < 16; ++slot)
        if (materialName == terrainMaterialNames[terrainMaterialPalette[slot]])
            return slot;
    return -1;
}

// The empty mark of a building map's floor layer.
constexpr int noFloor = -126;

// Floor bytes are signed: a stored 250 reads as -6, below the base, and 130 reads as -126, the
// empty mark.
int floorValue(uint8_t stored)
{
    return int(int8_t(stored));
}

} // namespace

// Both counters count calls, including those that end at once because the range is not positive.
int GameScene::rayTraceCount = 0;
int GameScene::terrainFirstRayTraceCount = 0;

const TypeTag *getBuildingTypeTag()
{
    return &buildingTag;
}

// The terrain may be null, and the engine terrain then comes from the game map. The game map
// itself must exist, since it is read here without a test.
GameScene::GameScene(IVrell3D *engine, IVrell3D_Scene *scene, Terrain *terrain, GameMap *gameMap)
    : engine(engine), scene(scene),
      engineTerrain(terrain != nullptr ? terrain->getEngineTerrain() : gameMap->getEngineTerrain()),
      terrain(terrain), gameMap(gameMap), pathfind(std::make_unique<Pathfind>())
{
    const GameMapSizes &s = gameMap->getSizes();
    // The floor height grid has four cells per heightmap cell along each axis. Obstacle cells are
    // twice as fine, which is why obstacle positions are halved wherever this grid is read.
    pathfind->setMapData(gameMap->getObstacleHeightMap(), 4 * s.heightmapWidth, 4 * s.heightmapHeight, 2);
    pathfind->setHeuristicWeight(2.1f);
    pathfind->setCoverMap(gameMap->getCoverMap());
    pathfind->setBrightnessMap(gameMap->getBrightnessMap());
    currentScene = this;
}

GameScene::~GameScene()
{
    // A newer scene may have taken the place already, and it must stay current when this older one
    // goes.
    if (currentScene == this)
        currentScene = nullptr;
    pathfind.reset();
    // Clearing the lines still uses the engine scene, so that scene must outlive this object.
    for (int slot = 0; slot < debugLineSlots; ++slot)
        clearDebugLine(slot);
}

GameScene *GameScene::getCurrent()
{
    return currentScene;
}

// [SECTION] Ray trace

IVrell3D_Line *GameScene::getDebugLine(int slot) const
{
    // A slot out of range gives null, like an empty one.
    return slot >= 0 && slot < debugLineSlots ? debugLines[slot] : nullptr;
}

// Takes the line out of the engine scene and gives up its references. The slot is not
// range-checked here, unlike in getDebugLine.
void GameScene::clearDebugLine(int slot)
{
    IVrell3D_Line *line = debugLines[slot];
    if (line == nullptr)
        return;
    if (scene != nullptr)
        scene->removeLine(line);
    // Releases until no reference is left, so nobody else may hold on to a debug line.
    while (line->release() > 0)
    {
    }
    debugLines[slot] = nullptr;
}

void GameScene::addDebugLine(const Vector3 &from, const Vector3 &to, uint32_t colour, float width)
{
    if (engine == nullptr)
        return;
    // The slots form a ring: the index moves on first, so the line in the next slot, the oldest
    // once the ring is full, is the one replaced.
    debugLineIndex = (debugLineIndex + 1) % debugLineSlots;
    clearDebugLine(debugLineIndex);
    IVrell3D_Line *line = engine->createLine();
    line->setStart(from);
    line->setEnd(to);
    line->setColor(colour);
    line->setWidth(width);
    if (scene != nullptr)
        scene->addLine(line);
    debugLines[debugLineIndex] = line;
}

// Finds what the ray meets and writes it to result. Flags are mostly set and seldom cleared, so
// pass a fresh result for each ray. The direction should have length 1, because object positions
// are computed as origin + direction * distance. First comes the engine terrain's trace, then the
// quick terrain-first choice if asked for, and otherwise a contest between model, terrain object
// and ground.
void GameScene::rayTrace(const Vector3 &origin, const Vector3 &direction, float range, GameCollisionInfo &result,
                         bool modelTraceOption, bool terrainFirst, bool skipModelsA, bool skipModelsB)
{
    ++(terrainFirst ? terrainFirstRayTraceCount : rayTraceCount);
    // Such a ray is a miss and leaves no debug line either.
    if (range <= 0)
    {
        result.hit = false;
        return;
    }
    Vrell3D_TerrainTrace trace;
    if (engineTerrain != nullptr)
        engineTerrain->traceRay(origin, direction, range, trace);
    const bool terrainHit = trace.groundHit;

    const auto takeTerrain = [&]
    {
        result.hit = result.hitTerrain = true;
        result.position = trace.groundPosition;
        result.normal = trace.groundNormal;
        result.distance = trace.groundDistance;
    };
    // The terrain trace gives a distance and a normal for an object, so the point is worked out
    // here. The object's model and instance ids are not set on this way.
    const auto takeObject = [&](float distance, const Vector3 &normal)
    {
        result.hit = result.hitTerrainObject = true;
        result.position = origin + direction * distance;
        result.normal = normal;
        result.distance = distance;
    };

    bool done = false;
    if (terrainFirst)
    {
        // The ground wins at once, without a look at objects or models, unless it lies in the last
        // 4 units of the ray. With range 100 a ground hit at 95 is taken and one at 97 is not. A
        // range of 4 or less never ends here.
        if (terrainHit && trace.groundDistance < range - 4)
        {
            takeTerrain();
            done = true;
        }
        else if (trace.objectHits >= 2)
        {
            // Two hits less than 0.2 apart are treated as one surface midway: 10.0 and 10.1 give
            // 10.05, with the normal of the first.
            float distance = trace.objects[0].distance;
            if (trace.objects[1].distance - distance < 0.2f)
                distance = (distance + trace.objects[1].distance) * 0.5f;
            takeObject(distance, trace.objects[0].normal);
            done = true;
        }
        else if (trace.objectHits == 1 && trace.objects[0].distance >= 0.25f)
        {
            // A single object closer than 0.25 is passed over as lying at the ray's start, and the
            // full contest below decides instead.
            takeObject(trace.objects[0].distance, trace.objects[0].normal);
            done = true;
        }
    }

    if (!done)
    {
        // The nearest terrain object of the first two that is not at the
        // origin itself.
        const float nearLimit = range <= 2 ? 0.2f : 0.25f;
        // Stays null when neither of the first two hits is far enough away. The limit is 0.2 for
        // rays up to range 2, and 0.25 for longer ones.
        const Vrell3D_TerrainObjectHit *candidate = nullptr;
        for (int k = 0; k < std::min(trace.objectHits, 2) && candidate == nullptr; ++k)
            if (trace.objects[k].distance >= nearLimit)
                candidate = &trace.objects[k];
        const Vector3 candidateNormal = candidate != nullptr ? candidate->normal : Vector3(0, 1, 0);

        Vrell3D_RayHit model;
        bool modelHit = false;
        // Models are left out only when both flags are set. skipModelsB alone still tests them,
        // but later refuses a hit on a model without custom data.
        if (!(skipModelsA && skipModelsB) && scene != nullptr)
        {
            // No need to search far behind the ground: with ground at 30 and range 100 the models
            // are tested up to 32. The 2 units of slack exceed the 0.6 by which a model may lie
            // behind the ground and still win.
            const float modelRange =
                terrainHit && trace.groundDistance < range - 2 ? trace.groundDistance + 2 : range;
            modelHit = scene->rayTest(origin, direction, modelRange, model);
        }

        enum class Winner
        {
            None,
            Model,
            Candidate,
            Terrain
        } winner = Winner::None;
        // What the ray hits if no model wins. It is kept apart because the model branch below can
        // still turn its hit down and return to this.
        const Winner fallback = candidate != nullptr ? Winner::Candidate : terrainHit ? Winner::Terrain : Winner::None;
        if (modelHit)
        {
            if (fallback == Winner::None)
                winner = Winner::Model;
            else
            {
                // A model may lie up to 0.6 behind the other hit and still win: against 20.0 a
                // model at 20.5 is taken and one at 20.7 is not.
                const float other = candidate != nullptr ? candidate->distance : trace.groundDistance;
                winner = model.distance <= other + 0.6f ? Winner::Model : fallback;
            }
        }
        else
            winner = fallback;

        if (winner == Winner::Model)
        {
            // Three cases follow from this: no custom data means a terrain object, a visual object
            // is judged by its owner token, and other data ends in the error branch.
            IVrell3D_CustomData *data = model.model != nullptr ? model.model->getCustomData() : nullptr;
            VisualObject *visual = dynamic_cast<VisualObject *>(data);
            if (data == nullptr)
            {
                // No visual object at all: an object of the terrain.
                if (skipModelsB)
                    winner = fallback;
                else
                {
                    // The one place that fills the terrain model and instance ids, which a caller
                    // needs to look up the object's material.
                    result.hit = result.hitTerrainObject = true;
                    result.hitUnit = false;
                    result.position = model.position;
                    result.normal = model.normal;
                    result.distance = model.distance;
                    result.terrainModelId = model.terrainModel;
                    result.terrainInstanceId = model.terrainInstance;
                }
            }
            else if (visual != nullptr && visual->getOwnerToken() == Unit::getUnitTypeTag())
            {
                // The cast rests on the owner token just compared. The owner itself can be null;
                // the hit then still counts as a unit hit, but with no unit and no part.
                Unit *unit = static_cast<Unit *>(visual->getOwner());
                result.hit = result.hitUnit = true;
                result.position = model.position;
                result.normal = model.normal;
                result.distance = model.distance;
                result.unit = unit;
                // The root part is the answer unless the struck bone names a limb that is present.
                result.part = unit != nullptr ? unit->getRootPart() : nullptr;
                const char *bone = model.bone != nullptr ? model.bone->getName() : nullptr;
                Part *root = result.part;
                if (root != nullptr && root->getType() != nullptr && bone != nullptr)
                {
                    // Slot type and bone name must both match. A hit on "LeftArm" gives the part
                    // in a slot of type 2; a bone not listed here leaves the root part in place.
                    static const struct
                    {
                        int slotType;
                        const char *bone;
                    } limbs[] = {{1, "Head"}, {2, "LeftArm"}, {3, "RightArm"}, {8, "LeftLeg"}, {9, "RightLeg"}};
                    const PartType *type = root->getType();
                    bool found = false;
                    // Bounded by the part type's slot count and by the size of the sub part array,
                    // whichever is smaller. An empty slot is skipped, so a missing arm leaves the
                    // hit on the root.
                    for (int slot = 0; slot < type->getSlotAmount() && slot < PART_SUB_SLOTS && !found; ++slot)
                    {
                        Part *sub = root->getSubPart(slot);
                        if (sub == nullptr)
                            continue;
                        for (const auto &limb : limbs)
                            if (type->getSlotPosition(slot) == limb.slotType && std::strcmp(bone, limb.bone) == 0)
                            {
                                result.part = sub;
                                found = true;
                                break;
                            }
                    }
                }
            }
            else if (visual != nullptr && visual->getOwnerToken() == getBuildingTypeTag())
            {
                // Only the flag tells that it was a building; the result does not say which one.
                result.hit = result.hitBuilding = true;
                result.position = model.position;
                result.normal = model.normal;
                result.distance = model.distance;
            }
            else
            {
                // The owner cannot be told, so the hit is logged and the ray falls back to the
                // object or the ground behind the contest.
                log()->error(visual != nullptr && visual->getOwnerToken() == nullptr
                                 ? "GameScene::rayTrace - Raytrace hit a visual object without data id."
                                 : "GameScene::rayTrace - Raytrace hit a visual object with unknown data id.");
                winner = fallback;
            }
        }
        // Must come after the model branch, which may have changed the winner to the fallback.
        if (winner == Winner::Candidate)
            takeObject(candidate->distance, candidateNormal);
        else if (winner == Winner::Terrain)
            takeTerrain();
        else if (winner == Winner::None)
            result.hit = false;
    }

    if (getOptionBool(OPTION_SHOW_DEBUG_RAYTRACES))
    {
        // A trace is drawn when both of its bits are in the mask: 1 for ordinary or 2 for
        // terrain-first, and 4 with the model trace option or 8 without. A mask of 6 thus shows
        // the terrain-first traces that have the option.
        const int mask = getOptionInt(OPTION_DEBUG_RAYTRACES_TYPE_MASK);
        const int firstBit = terrainFirst ? 2 : 1;
        const int modelBit = modelTraceOption ? 4 : 8;
        if ((mask & firstBit) != 0 && (mask & modelBit) != 0)
        {
            // Later tests overwrite earlier ones, so a unit's red wins over the rest. The low byte
            // marks a terrain-first trace and the top byte is higher for a hit than for a miss.
            uint32_t colour = 0x00FF00;
            if (result.hitBuilding)
                colour = 0xFFFF00;
            if (result.hitTerrainObject)
                colour = 0xB0FF00;
            if (result.hitUnit)
                colour = 0xFF0000;
            if (terrainFirst)
                colour |= 0xFF;
            colour |= uint32_t(result.hit ? 0x30 : 0x15) << 24;
            // A miss is drawn over its full range.
            const float length = result.hit ? result.distance : range;
            addDebugLine(origin, origin + direction * length, colour, modelTraceOption ? 0.03f : 0.06f);
        }
    }
}

// [SECTION] Cell questions

bool GameScene::isBlockedAtHeight(float x, float z, float height) const
{
    // The obstacle's top is its raw height times the height scale plus the ground at the exact
    // point. With height 4, scale 0.5 and ground 10 the top is 12: a height of 11 is blocked, 12
    // is not.
    const int col = gameMap->scaledToObstacleX(x), row = gameMap->scaledToObstacleY(z);
    if (!pathfind->isBlocked(col, row))
        return false;
    return float(gameMap->getObstacleValueAt(col, row)) * gameMap->getScaleHeight() + gameMap->getScaledHeightAt(x, z) >
           height;
}

// Gives the cell's obstacle count if the obstacle rises above the height, else 0. Unlike
// isBlockedAtHeight it takes the ground from the floor height grid, so it needs no world position.
int GameScene::getObstacleAboveHeight(int col, int row, float height) const
{
    const int count = pathfind->getObstacleCount(col, row);
    if (count <= 0)
        return 0;
    const float scale = gameMap->getScaleHeight();
    // The floor grid has half the obstacle grid's resolution, hence the halved cell.
    const float top = float(gameMap->getObstacleValueAt(col, row)) * scale +
                      float(gameMap->getObstacleHeightAt(col / 2, row / 2)) * scale;
    return top > height ? count : 0;
}

// Like getObstacleAboveHeight, but stricter for fixed obstacles: they count from 2 units lower and
// add one to the count. With one obstacle whose top is 9 and a height of 10, a removable one gives
// 0 and a fixed one gives 2.
int GameScene::countObstaclesAboveHeight(int col, int row, float height) const
{
    const int count = pathfind->getObstacleCount(col, row);
    if (count <= 0)
        return 0;
    const float scale = gameMap->getScaleHeight();
    const float top = float(gameMap->getObstacleValueAt(col, row)) * scale +
                      float(gameMap->getObstacleHeightAt(col / 2, row / 2)) * scale;
    const bool removable = gameMap->isAreaAnySet(col, row, AREA_REMOVABLE);
    if (top > (removable ? height : height - 2))
        return removable ? count : count + 1;
    return 0;
}

IVrell3D_Model *GameScene::isInsideBuilding(int col, int row) const
{
    // The cell's world position goes along with height 0, so only its place on the ground plane is
    // given.
    return pathfind->getBuildingModelAt(col, row,
                                        Vector3(gameMap->obstacleToScaledX(col), 0, gameMap->obstacleToScaledY(row)));
}

// [SECTION] Routes

bool GameScene::findPath(Path &path, float startX, float startZ, float goalX, float goalZ, float maxClimb,
                         float climbCost, int coverAvoid, int coverBlock, int searchDepthPercent, int lightAvoid)
{
    const GameMapSizes &s = gameMap->getSizes();
    const int x0 = gameMap->scaledToObstacleX(startX), y0 = gameMap->scaledToObstacleY(startZ);
    const int x1 = gameMap->scaledToObstacleX(goalX), y1 = gameMap->scaledToObstacleY(goalZ);
    // The width of one floor grid cell, measured in raw height steps; it turns a slope into a
    // climb per cell. With a map 400 wide, 100 heightmap cells and scale 0.5, a cell is 1 wide and
    // perUnit is 2, so a maxClimb of 1.5 becomes 3.
    const float perUnit = s.heightmapWidth > 0 ? s.scaledSizeX / float(4 * s.heightmapWidth) / s.scaleHeight : 0;
    const int climb = GameMap::toCell(maxClimb * perUnit);
    // The route search takes no climb cost.
    (void)climbCost;
    // These settings stay on the shared Pathfind after the search, so each search sets all four
    // anew.
    pathfind->setCoverAvoidThreshold(coverAvoid);
    pathfind->setCoverBlockThreshold(coverBlock);
    pathfind->setLightAvoidThreshold(lightAvoid);
    pathfind->setNodeLimitPercent(searchDepthPercent);
    // The search works on a route of its own, so a failed one leaves the caller's path untouched.
    Path route;
    const bool found =
        pathfind->findRoute(route, x0, y0, x1, y1, climb, Vector3(startX, 0, startZ), Vector3(goalX, 0, goalZ));
    ++PerformanceCounters::routeSearches;
    if (!found)
    {
        ++PerformanceCounters::failedRouteSearches;
        return false;
    }
    // Smoothing cuts corners, so it runs with a cover block threshold of at least 2 even if the
    // search was allowed less. The value stays set until someone changes it.
    if (coverBlock < 2)
        pathfind->setCoverBlockThreshold(2);
    std::unique_ptr<Path> smoothed = pathfind->smoothPath(&route, 3, climb);
    // Points go in from the last index to the first: a smoothed path 0, 1, 2 is added as 2, 1, 0.
    // They are appended to whatever the path already holds. If smoothing gives nothing, no point
    // is added though the method still returns true.
    if (smoothed)
        for (int i = smoothed->getSize() - 1; i >= 0; --i)
            path.addPoint(smoothed->getPointX(i), smoothed->getPointY(i));
    return true;
}

// Walks the cells on the line between the two points and asks for each step whether it is free and
// not too steep. No route is searched.
bool GameScene::isStraightMovePossible(const Vector3 &from, const Vector3 &to, float maxClimb) const
{
    const GameMapSizes &s = gameMap->getSizes();
    const float perUnit = s.heightmapWidth > 0 ? s.scaledSizeX / float(4 * s.heightmapWidth) / s.scaleHeight : 0;
    const int climb = GameMap::toCell(maxClimb * perUnit);
    const int x0 = gameMap->scaledToObstacleX(from.x), y0 = gameMap->scaledToObstacleY(from.z);
    const int x1 = gameMap->scaledToObstacleX(to.x), y1 = gameMap->scaledToObstacleY(to.z);
    const int width = pathfind->getWidth(), height = pathfind->getHeight();
    // The longer axis sets the number of steps, so neighbouring samples differ by at most one cell
    // on each axis, as the step test needs.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    // The last route's cover margin would ask for room beside the line.
    const int coverBlock = pathfind->getCoverBlockThreshold();
    // Changed for this check alone and put back at the end. The loop ends by its condition and not
    // by a return, so the old value is restored on each way out.
    pathfind->setCoverBlockThreshold(0);
    bool possible = true;
    int px = x0, py = y0;
    for (int j = 0; j <= steps && possible; ++j)
    {
        // Whole-number interpolation: from (0, 0) to (4, 2) the rows are 0, 0, 1, 1, 2. When start
        // and goal share a cell there are no steps, and the division by zero is avoided.
        const int x = steps == 0 ? x0 : x0 + (x1 - x0) * j / steps;
        const int y = steps == 0 ? y0 : y0 + (y1 - y0) * j / steps;
        // The bounds are tested first, so that neither Pathfind call sees a cell outside the grid.
        // The start cell is tested as well and must be free itself.
        if (x < 0 || y < 0 || x >= width || y >= height || pathfind->isBlocked(x, y))
            possible = false;
        else if ((x != px || y != py) && !pathfind->isMovePossible(px, py, x, y, climb))
            possible = false;
        px = x, py = y;
    }
    pathfind->setCoverBlockThreshold(coverBlock);
    return possible;
}

// [SECTION] Single cells

void GameScene::stamp(int col, int row, int height, int kind)
{
    // A fixed obstacle keeps its height and kind; only an empty cell or a removable obstacle is
    // written. Heights add up, so 10 on top of 15 gives 25, up to the 16-bit limit.
    const int value = gameMap->getObstacleValueAt(col, row);
    AreaMap *area = gameMap->getAreaMap();
    if (value != 0 && !area->isAnySet(col, row, AREA_REMOVABLE))
        return;
    area->setMaskedValue(col, row, AREA_KIND_MASK, kind);
    gameMap->setObstacleValueAt(col, row, std::min(value + height, 65535));
}

void GameScene::addMovingObstacle(int col, int row, int height)
{
    // Obstacles without height and cells outside the map are ignored. removeDynamicObstacle has
    // the same test, so both sides skip the same cells.
    if (height <= 0 || !gameMap->isInsideObstacleMap(col, row))
        return;
    // The count goes up even where stamp then leaves a fixed obstacle's cell alone; the removal
    // lowers it in the same way.
    pathfind->incrementObstacleCount(col, row);
    stamp(col, row, height, AREA_KIND_MOVING);
}

void GameScene::addDynamicObstacle(int col, int row, int height)
{
    if (height <= 0 || !gameMap->isInsideObstacleMap(col, row))
        return;
    // Differs from addMovingObstacle only in the kind written to the cell. Directional footprints
    // come this way.
    pathfind->incrementObstacleCount(col, row);
    stamp(col, row, height, AREA_KIND_DYNAMIC);
}

// Undoes either kind of removable obstacle. It needs the height that was painted, as that amount
// is subtracted.
void GameScene::removeDynamicObstacle(int col, int row, int height)
{
    if (height <= 0 || !gameMap->isInsideObstacleMap(col, row))
        return;
    pathfind->decrementObstacleCount(col, row);
    // A fixed obstacle's height was never raised by stamp, so it is not lowered here. The kind
    // bits stay in the cell even when its height reaches 0.
    if (gameMap->isAreaAnySet(col, row, AREA_REMOVABLE))
        gameMap->setObstacleValueAt(col, row, std::max(gameMap->getObstacleValueAt(col, row) - height, 0));
}

// [SECTION] Unit footprints

bool GameScene::isDirectionalCell(int dx, int dy, float rotation, bool front, bool back, int halfWidth)
{
    // The centre belongs to the footprint even when neither front nor back is asked for.
    if (dx == 0 && dy == 0)
        return true;
    // Turned back by a quarter so that rotation 0 points along +x: a is then -90 degrees, which
    // gives ux = 1 and uy = 0.
    const float a = rotation - 1.570796f;
    float ux = -std::sin(a), uy = -std::cos(a);
    // Headings within about 6 degrees of an axis are snapped to it. They then use the straight
    // strip at the end, and the slope below is never divided by a tiny ux.
    if (std::fabs(ux) < 0.1f)
        ux = 0;
    if (std::fabs(uy) < 0.1f)
        uy = 0;
    const float fx = float(dx), fy = float(dy);
    // Front cells lie in the heading's quadrant and back cells in the opposite one. A component
    // snapped to 0 puts no limit on its axis.
    const bool side = (front && fx * ux >= 0 && fy * uy >= 0) || (back && fx * ux <= 0 && fy * uy <= 0);
    if (!side)
        return false;
    const float w = float(halfWidth);
    if (ux != 0 && uy != 0)
    {
        // Keeps the cells whose square of half-width w is touched by the heading line. Both tests
        // together mean |fy - s * fx| <= w * (1 + |s|). At 45 degrees with w = 1, cell (2, 0) is
        // off by 2 and stays, while (3, 0) is off by 3 and drops out.
        const float s = uy / ux;
        const float b = fy + w, c = s * (fx + w), d = fy - w, e = s * (fx - w);
        return (b >= c && d <= e) || (c >= d && b >= e);
    }
    // Along an axis the strip is at least one cell wide on either side, even for a half-width of
    // 0.
    const int limit = halfWidth > 1 ? halfWidth : 1;
    if (ux != 0)
        return std::abs(dy) <= limit;
    return std::abs(dx) <= limit;
}

// Paints or clears a unit's cells. Size 1 is one cell, size 2 a 3 by 3 block and size 3 or more a
// disc of that radius; smaller sizes do nothing. Clearing must get the same size, height,
// direction flags and rotation as painting did, since the cells are worked out anew and not
// stored.
void GameScene::paintFootprint(Unit &unit, int col, int row, int size, int height, bool directional, bool front,
                               bool back, int halfWidth, float rotation, bool add, bool countOverlap)
{
    const auto paint = [&](int c, int r, int dx, int dy)
    {
        if (directional && !isDirectionalCell(dx, dy, rotation, front, back, halfWidth))
            return;
        // One removal serves both kinds, as it looks at the removable bits and not at the exact
        // kind.
        if (!add)
            removeDynamicObstacle(c, r, height);
        else if (directional)
            addDynamicObstacle(c, r, height);
        else
            addMovingObstacle(c, r, height);
    };
    const int w = gameMap->getObstacleSizeX(), h = gameMap->getObstacleSizeY();
    if (size == 1)
    {
        // The same bounds test exists inside the add and remove calls.
        if (gameMap->isInsideObstacleMap(col, row))
            paint(col, row, 0, 0);
    }
    else if (size == 2)
    {
        // Painted and cleared with the same edge test, so that a footprint
        // at the grid's edge never leaves a counter behind.
        if (col > 0 && row > 0 && col < w - 1 && row < h - 1)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    paint(col + dx, row + dy, dx, dy);
    }
    else if (size >= 3)
    {
        // Counts the cells where another removable obstacle with some height already stands.
        int overlaps = 0;
        for (int dy = -size; dy <= size; ++dy)
            for (int dx = -size; dx <= size; ++dx)
            {
                const int c = col + dx, r = row + dy;
                // Keeps the disc round: for size 3 the cell (3, 0) is in, as 9 <= 9, and (3, 1) is
                // out, as 10 > 9.
                if (dx * dx + dy * dy > size * size || !gameMap->isInsideObstacleMap(c, r))
                    continue;
                // Must be asked before the cell is painted, or the unit's own height would count
                // as an overlap.
                if (countOverlap && directional && isDirectionalCell(dx, dy, rotation, front, back, halfWidth) &&
                    gameMap->isAreaAnySet(c, r, AREA_REMOVABLE) && gameMap->getObstacleValueAt(c, r) != 0)
                    ++overlaps;
                paint(c, r, dx, dy);
            }
        if (countOverlap)
        {
            // Four overlapped cells are enough at any heading, and two are enough when the unit is
            // not turned to a multiple of 90 degrees. Three cells thus count at 45 degrees but not
            // at 90. Sizes 1 and 2 leave the unit's flag as it was.
            const int degrees = int(std::lround(unit.getRotation().y));
            unit.setFootprintOverlap(overlaps >= 4 || (overlaps >= 2 && degrees % 90 != 0));
        }
    }
}

namespace
{
// Units keep their rotation in degrees, while isDirectionalCell takes radians.
constexpr float degreesToRadians = 3.1415927f / 180.0f;
}

void GameScene::addUnitObstacle(Unit &unit, int size, int height, bool directional, bool front, bool back,
                                int halfWidth)
{
    // Ghost units leave no footprint; removal and movement test the same, so nothing is cleared
    // that was never painted.
    if (unit.isGhost())
        return;
    const int col = gameMap->scaledToObstacleX(unit.getPosition().x);
    const int row = gameMap->scaledToObstacleY(unit.getPosition().z);
    // Heading and cell are noted on the unit, because it may have moved or turned by the time the
    // footprint is cleared. The painting below reads the noted heading for the same reason.
    unit.setFootprintHeading(unit.getRotation().y);
    unit.setFootprintPainted(true);
    unit.setFootprintColumn(col);
    unit.setFootprintRow(row);
    paintFootprint(unit, col, row, size, height, directional, front, back, halfWidth,
                   unit.getFootprintHeading() * degreesToRadians, true, false);
}

// Clears the footprint from the cell and heading noted on the unit, not from where it stands now.
// Call it once per painted footprint, with the painting's own size and height: the painted mark is
// not tested here, and each call lowers the counts.
void GameScene::removeUnitObstacle(Unit &unit, int size, int height, bool directional, bool front, bool back,
                                   int halfWidth)
{
    if (unit.isGhost())
        return;
    unit.setFootprintPainted(false);
    paintFootprint(unit, unit.getFootprintColumn(), unit.getFootprintRow(), size, height, directional, front, back,
                   halfWidth, unit.getFootprintHeading() * degreesToRadians, false, false);
}

// Takes the footprint off the old cells before painting the new ones, so that the overlap count
// sees other obstacles and not the unit's own.
void GameScene::moveUnitObstacle(Unit &unit, int col, int row, int size, int height, bool directional, bool front,
                                 bool back, int halfWidth)
{
    // Nothing happens within the same cell. A unit that turns on the spot thus keeps the old
    // heading's footprint until it changes cell.
    if (unit.isGhost() || (col == unit.getFootprintColumn() && row == unit.getFootprintRow()))
        return;
    // Uses the noted cell and heading, so it must run before they are overwritten below.
    paintFootprint(unit, unit.getFootprintColumn(), unit.getFootprintRow(), size, height, directional, front, back,
                   halfWidth, unit.getFootprintHeading() * degreesToRadians, false, false);
    unit.setFootprintColumn(col);
    unit.setFootprintRow(row);
    unit.setFootprintHeading(unit.getRotation().y);
    unit.setFootprintPainted(true);
    // Unlike the first painting in addUnitObstacle, this one also sets the unit's overlap flag.
    paintFootprint(unit, col, row, size, height, directional, front, back, halfWidth,
                   unit.getFootprintHeading() * degreesToRadians, true, true);
}

// [SECTION] Terrain material

void GameScene::setTerrainMaterialName(const std::string &name)
{
    // Holds for the next initTerrainMaterial, which uses the name and then sets it back to the
    // default.
    terrainMaterialName = name;
}

const std::string &GameScene::getTerrainMaterialName()
{
    return terrainMaterialName;
}

int GameScene::getTerrainMaterialForPaletteSlot(int slot)
{
    // A slot outside 0 to 15 gives material 0.
    return slot >= 0 && slot < 16 ? terrainMaterialPalette[slot] : 0;
}

void GameScene::initTerrainMaterial()
{
    // A loaded obstacle map comes with its own cell data, so its materials are not overwritten.
    if (!gameMap->isObstacleMapLoaded())
    {
        int slot = paletteSlotOf(terrainMaterialName);
        if (slot < 0)
        {
            log()->warning("GameScene::initTerrainMaterial - Terrain material name unknown or not selected in "
                           "current material palette.");
            log()->debug(terrainMaterialName);
            slot = 0;
        }
        // Writes the slot to the material bits of all cells and leaves their other bits alone. An
        // unknown name has become slot 0 by now.
        gameMap->getAreaMap()->setMaskedValueAll(AREA_MATERIAL_MASK, slot);
    }
    // Reset even when the map was loaded, so that a name set for one map does not reach the next.
    terrainMaterialName = defaultTerrainMaterialName;
}

// [SECTION] Terrain obstacles

void GameScene::addTerrainObstacles(const std::vector<TerrainObjectObstacleInfo> &records)
{
    // A loaded obstacle map is left as it is, for adding as for removing; otherwise a removal
    // would take away what was never added here.
    if (!gameMap->isObstacleMapLoaded())
        modifyTerrainObstaclesImpl(records, true);
}

void GameScene::removeTerrainObstacles(const std::vector<TerrainObjectObstacleInfo> &records)
{
    if (!gameMap->isObstacleMapLoaded())
        modifyTerrainObstaclesImpl(records, false);
}

// Adds or removes the obstacles of many terrain objects in one pass. Cylinders and boxes are
// painted from their measures; mapped objects take their cells from a building map of the model.
// Removal computes the same cells and heights again, so a record must not change between the two
// calls.
void GameScene::modifyTerrainObstaclesImpl(const std::vector<TerrainObjectObstacleInfo> &records, bool adding)
{
    log()->debug(adding ? "GameScene::modifyTerrainObstaclesImpl - Adding terrain obstacles, count follows."
                        : "GameScene::modifyTerrainObstaclesImpl - Removing terrain obstacles, count follows.");
    log()->debug(std::to_string(records.size()));
    // Objects with an unknown material get the slot that holds material 2, or slot 0 if the
    // palette has none.
    int defaultSlot = 0;
    for (int slot = 0; slot < 16; ++slot)
        if (terrainMaterialPalette[slot] == 2)
        {
            defaultSlot = slot;
            break;
        }
    const GameMapSizes &s = gameMap->getSizes();
    AreaMap *area = gameMap->getAreaMap();
    CoverMap *cover = gameMap->getCoverMap();
    const float scaleHeight = gameMap->getScaleHeight();
    int noCollisions = 0, cylinders = 0, boxes = 0, mapped = 0, visualRecreates = 0, mapRecreates = 0;
    // Model and building map are kept from one record to the next. Records with the same name and
    // rotation in a row share them, so a grouped list loads far less than a mixed one.
    std::string mappedName;
    bool haveMappedName = false;
    IVrell3D_Model *mappedModel = nullptr;
    std::unique_ptr<BuildingMap> buildingMap;
    int cachedRotation[3] = {0, 0, 0};
    bool haveRotation = false;

    // Removing one obstacle from a cell; a removable obstacle (a unit, a
    // moving object) keeps its height.
    const auto unpaint = [&](int c, int r, int h)
    {
        // The count goes down in any case, while the height is lowered only in a cell that is not
        // marked removable.
        pathfind->decrementObstacleCount(c, r);
        if (!area->isAnySet(c, r, AREA_REMOVABLE))
            gameMap->setObstacleValueAt(c, r, std::max(gameMap->getObstacleValueAt(c, r) - h, 0));
        // Once the cell is empty, the cover computed around it no longer holds.
        if (gameMap->getObstacleValueAt(c, r) == 0 && cover != nullptr)
            cover->invalidateAround(c, r);
    };

    for (const TerrainObjectObstacleInfo &record : records)
    {
        int materialSlot = paletteSlotOf(record.materialName);
        if (materialSlot < 0)
        {
            // A name that is given but unknown is logged each time; an empty one only if the
            // option asks for it.
            if (!record.materialName.empty() || getOptionBool(OPTION_MATERIAL_MISSING_WARNING))
            {
                log()->warning("GameScene::modifyTerrainObstaclesImpl - Terrain object material name unknown or "
                               "not selected in current material palette.");
                log()->debug(record.name);
                log()->debug(record.materialName);
            }
            materialSlot = defaultSlot;
        }
        if (record.baseHeight < -50)
            continue;
        // Here the obstacle value selects the shape: 0 for none, 1 for a cylinder, 2 for a map
        // made from the model and 3 for a box.
        const int type = record.obstacleValue;
        if (type == 0)
        {
            ++noCollisions;
            continue;
        }
        const int centreCol = gameMap->scaledToObstacleX(record.x);
        const int centreRow = gameMap->scaledToObstacleY(record.z);
        if (type == 1 || type == 3)
        {
            // The width in obstacle cells, from lightingExtraRange taken as a radius. A radius of
            // 1.5 on a map 400 wide with 800 cells gives 1.5 * 2 * 800 / 400 = 6.
            const int d = s.scaledSizeX > 0 ? int(record.lightingExtraRange * 2 * float(s.obstacleWidth) / s.scaledSizeX)
                                            : 0;
            // Cut down to whole height steps; an object lower than one step paints nothing.
            const int h = int(record.height / scaleHeight);
            int from = 0, to = 0, limit = 0;
            if (type == 1)
            {
                ++cylinders;
                // A width of 6 gives radius 3 and limit 9. A width of 5 gives radius 2 and limit
                // 6, so (2, 1) is in and the corner (2, 2) is out.
                const int r = d == 1 ? 0 : d / 2;
                from = -r, to = r;
                limit = d == 1 ? d : int((d * 0.5f) * (d * 0.5f));
            }
            else
            {
                ++boxes;
                // An even width cannot be centred, so the extra cell goes to the positive side: 4
                // covers -1 to 2, 5 covers -2 to 2. A width of 0 covers nothing.
                const int r = d / 2;
                from = d % 2 == 0 ? -(r - 1) : -r;
                to = r;
            }
            if (h <= 0)
                continue;
            for (int dy = from; dy <= to; ++dy)
                for (int dx = from; dx <= to; ++dx)
                {
                    if (type == 1 && dx * dx + dy * dy > limit)
                        continue;
                    const int c = centreCol + dx, r = centreRow + dy;
                    if (!gameMap->isInsideObstacleMap(c, r))
                        continue;
                    if (adding)
                    {
                        pathfind->incrementObstacleCount(c, r);
                        // Heights of overlapping objects add up, which lets unpaint subtract one
                        // of them and leave the rest.
                        gameMap->setObstacleValueAt(c, r, std::min(gameMap->getObstacleValueAt(c, r) + h, 65535));
                        area->setMaskedValue(c, r, AREA_KIND_MASK, AREA_KIND_TERRAIN_OBJECT);
                        area->setMaskedValue(c, r, AREA_MATERIAL_MASK, materialSlot);
                    }
                    else
                        unpaint(c, r, h);
                }
        }
        else if (type == 2)
        {
            ++mapped;
            if (!haveMappedName || record.name != mappedName)
            {
                mappedName = record.name;
                haveMappedName = true;
                ++visualRecreates;
                if (mappedModel != nullptr)
                    mappedModel->release();
                mappedModel = engine != nullptr ? engine->createModel() : nullptr;
                if (mappedModel != nullptr)
                    mappedModel->loadFile(record.name.c_str());
                // A new model needs a new building map even if its angles equal the last record's.
                haveRotation = false;
            }
            int rotation[3];
            const float angles[3] = {record.angleX, record.angleY, record.angleZ};
            // Radians become whole degrees, so that the angles can be compared exactly with those
            // of the cached map.
            for (int k = 0; k < 3; ++k)
                rotation[k] = int(angles[k] * 180 / 3.1415927f + 0.5f);
            // The tilts go to the multiple of 4 nearer to 0: 7 becomes 4 and -7 becomes -4.
            // Slightly different tilts then share one building map, while the turn about y stays
            // exact to the degree.
            rotation[0] -= rotation[0] % 4;
            rotation[2] -= rotation[2] % 4;
            if (!haveRotation || !std::equal(rotation, rotation + 3, cachedRotation))
            {
                std::copy(rotation, rotation + 3, cachedRotation);
                haveRotation = true;
                buildingMap = std::make_unique<BuildingMap>(record.name.c_str(), mappedModel, rotation[0],
                                                            rotation[1], rotation[2]);
                ++mapRecreates;
            }
            // The record's base is relative to the ground, whose height is added only inside the
            // inner bounds.
            float baseHeight = record.baseHeight;
            if (gameMap->isInsideInnerBounds(record.x, record.z))
                baseHeight += gameMap->getScaledHeightAt(record.x, record.z);
            const BuildingMapData &map = buildingMap->getData();
            if (map.width <= 0 || map.height <= 0)
                continue;
            const float cellSize = BuildingMap::getCellSize(), unit = BuildingMap::getHeightUnit();
            const int baseUnits = int(baseHeight / scaleHeight);
            const float halfX = float(map.width) * cellSize * 0.5f, halfZ = float(map.height) * cellSize * 0.5f;
            const int c0 = gameMap->scaledToObstacleX(record.x - halfX), c1 = gameMap->scaledToObstacleX(record.x + halfX);
            const int r0 = gameMap->scaledToObstacleY(record.z - halfZ), r1 = gameMap->scaledToObstacleY(record.z + halfZ);
            // Goes over the obstacle cells and looks up the building map cell under each. In this
            // direction no obstacle cell is painted twice or left out as a gap.
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                {
                    const float wx = gameMap->obstacleToScaledX(c), wz = gameMap->obstacleToScaledY(r);
                    if (!gameMap->isInsideObstacleMap(c, r) || !gameMap->isInsideInnerBounds(wx, wz))
                        continue;
                    // The map is centred on the object, so with width 10 an offset of 0 falls in
                    // column 5. Rounding down with floor matters at the edge: -0.2 becomes -1 and
                    // is rejected, where a plain cast would give 0.
                    const int bc = int(std::floor((wx - record.x) / cellSize + float(map.width) * 0.5f));
                    const int br = int(std::floor((wz - record.z) / cellSize + float(map.height) * 0.5f));
                    if (bc < 0 || br < 0 || bc >= map.width || br >= map.height)
                        continue;
                    // The layers are stored column by column, unlike the game map's grids, which
                    // run row by row.
                    const size_t at = size_t(bc) * size_t(map.height) + size_t(br);
                    const int obstacleLayer = map.obstacle[at], heightLayer = map.heights[at];
                    // Both layers must be set: a height without an obstacle mark does not block
                    // here.
                    if (obstacleLayer != 0 && heightLayer != 0)
                    {
                        const int h = int(unit * float(heightLayer) / scaleHeight) + baseUnits;
                        if (adding && h >= 1)
                        {
                            pathfind->incrementObstacleCount(c, r);
                            const int kind = record.fireThrough ? AREA_KIND_SPECIAL_TERRAIN_OBJECT
                                                                : AREA_KIND_TERRAIN_OBJECT;
                            // Unbreakable objects take the higher of the two heights, so
                            // overlapping pieces do not pile up: 10 and 15 give 15. Once a
                            // breakable object has marked the cell as stacked, heights add up to
                            // 25 instead.
                            const int value = gameMap->getObstacleValueAt(c, r);
                            if (!record.breakable && !area->isAnySet(c, r, AREA_STACKED))
                                gameMap->setObstacleValueAt(c, r, std::max(value, std::min(h, 65535)));
                            else
                                gameMap->setObstacleValueAt(c, r, std::min(value + h, 65535));
                            area->setMaskedValue(c, r, AREA_KIND_MASK, kind);
                            // The mark stays in the cell, so objects painted there later add their
                            // height too.
                            if (record.breakable)
                                area->setMaskedValue(c, r, AREA_STACKED, AREA_STACKED);
                            area->setMaskedValue(c, r, AREA_MATERIAL_MASK, materialSlot);
                        }
                        else if (!adding && h >= 1)
                            unpaint(c, r, h);
                    }
                    // Walkable floors are only ever raised, and only while adding; a removal
                    // leaves them in place.
                    if (adding && map.hasFloorLayer && !map.floor.empty())
                    {
                        const int value = floorValue(map.floor[at]);
                        if (value != noFloor)
                        {
                            const int floor = int(unit * float(value) / scaleHeight) + baseUnits;
                            if (gameMap->getObstacleHeightAt(c / 2, r / 2) < floor)
                                gameMap->setObstacleHeightAt(c / 2, r / 2, std::clamp(floor, 0, 65535));
                        }
                    }
                }
        }
    }
    if (mappedModel != nullptr)
        mappedModel->release();
    // A single record, as when one object breaks, would only fill the log.
    if (records.size() >= 2)
    {
        log()->debug("GameScene::modifyTerrainObstaclesImpl - Done, stats follow.");
        const std::pair<const char *, int> stats[] = {{"no-collisions", noCollisions},
                                                      {"cylinders", cylinders},
                                                      {"boxes", boxes},
                                                      {"mapped", mapped},
                                                      {"visual recreate amount", visualRecreates},
                                                      {"buildingmap recreate amount", mapRecreates}};
        for (const auto &[label, count] : stats)
        {
            log()->debug(label);
            log()->debug(std::to_string(count));
        }
    }
}

// [SECTION] Buildings

void GameScene::addBuildingObstacle(const BuildingObstacleSource &building, bool markFloor)
{
    if (building.model == nullptr)
        return;
    const GameMapSizes &s = gameMap->getSizes();
    const float scaleHeight = gameMap->getScaleHeight();
    // Must be read before the floor grid is zeroed further down, as all heights of the building
    // are measured from it.
    const int baseHeight = gameMap->getObstacleHeightAt(gameMap->scaledToObstacleHeightX(building.position.x),
                                                        gameMap->scaledToObstacleHeightY(building.position.z));
    BuildingMap map(building.modelFile.c_str(), building.model, 0, 0, 0);
    const BuildingMapData &data = map.getData();
    const float cellSize = BuildingMap::getCellSize(), unit = BuildingMap::getHeightUnit();

    BuildingRecord record;
    // The building's size in obstacle cells, rounded down. The record's x and y are then its lower
    // corner, half a size from the centre.
    const int w = int(cellSize * float(data.width) * s.obstacleCellsPerUnitX);
    const int h = int(cellSize * float(data.height) * s.obstacleCellsPerUnitY);
    record.setSize(w, h);
    record.x = gameMap->scaledToObstacleX(building.position.x) - w / 2;
    record.y = gameMap->scaledToObstacleY(building.position.z) - h / 2;
    record.model = building.model;
    // Doors are given relative to the building's centre; half the size is added to make them
    // relative to the corner.
    for (const auto &[dx, dy] : data.doors)
        record.addPortal(int(cellSize * float(dx) * s.obstacleCellsPerUnitX) + w / 2,
                         int(cellSize * float(dy) * s.obstacleCellsPerUnitY) + h / 2);
    // A building without doors is not made known to the route search.
    if (data.doors.empty())
        log()->debug(building.modelFile + " has no doors set.");
    else
        pathfind->addBuilding(record);
    // The door cells carry a mark of their own: what stands in a doorway
    // (a door unit) is told apart from other moving obstacles by it.
    for (const auto &[dx, dy] : record.doors)
        gameMap->getAreaMap()->setMaskedValue(record.x + dx, record.y + dy, AREA_BUILDING_DOOR, AREA_BUILDING_DOOR);

    // Doors and the building record are needed with a loaded map too. Heights, floors and kinds
    // are already in such a map, so the work ends here.
    if (gameMap->isObstacleMapLoaded() || data.width <= 0 || data.height <= 0)
        return;
    AreaMap *area = gameMap->getAreaMap();
    // Floors of buildings get the palette slot of material 2, or slot 0 if no slot holds it.
    int concreteSlot = 0;
    for (int slot = 0; slot < 16; ++slot)
        if (terrainMaterialPalette[slot] == 2)
        {
            concreteSlot = slot;
            break;
        }
    const int floorsWide = 4 * s.heightmapWidth, floorsHigh = 4 * s.heightmapHeight;
    uint16_t *floors = gameMap->getObstacleHeightMap();
    std::vector<uint16_t> copied;
    if (floors != nullptr)
    {
        // The old floors are put aside and the grid is emptied, so that the loop below can tell
        // what this building wrote. They are merged back afterwards.
        copied.assign(floors, floors + size_t(floorsWide) * size_t(floorsHigh));
        std::fill(floors, floors + copied.size(), uint16_t(0));
    }
    const auto copiedAt = [&](int fc, int fr) -> int
    {
        return fc >= 0 && fr >= 0 && fc < floorsWide && fr < floorsHigh ? copied[size_t(fc) + size_t(fr) * size_t(floorsWide)]
                                                                     : 0;
    };
    // Wall heights are collected first and painted after the floors are merged, because a wall
    // counts only from the final floor upwards.
    std::vector<int> wallTop(size_t(s.obstacleWidth) * size_t(s.obstacleHeight), 0);
    std::vector<uint8_t> kinds(wallTop.size(), 0);
    const auto layer = [&](const std::vector<uint8_t> &grid, int c, int r) -> int
    { return grid[size_t(c) * size_t(data.height) + size_t(r)]; };
    const auto floorAt = [&](int c, int r) -> int
    {
        // A building without a floor layer reads as empty in each cell.
        if (!data.hasFloorLayer || data.floor.empty())
            return noFloor;
        return floorValue(uint8_t(layer(data.floor, c, r)));
    };
    for (int bc = 0; bc < data.width; ++bc)
        for (int br = 0; br < data.height; ++br)
        {
            // The centre of the building map cell: with width 10, column 0 lies 4.5 cells to the
            // negative side of the building's centre.
            const float wx = building.position.x + (float(bc) - float(data.width) * 0.5f + 0.5f) * cellSize;
            const float wz = building.position.z + (float(br) - float(data.height) * 0.5f + 0.5f) * cellSize;
            if (!gameMap->isInsideInnerBounds(wx, wz))
                continue;
            const int c = gameMap->scaledToObstacleX(wx), r = gameMap->scaledToObstacleY(wz);
            if (!gameMap->isInsideObstacleMap(c, r))
                continue;
            const size_t cell = size_t(c) + size_t(r) * size_t(s.obstacleWidth);
            const int obstacleLayer = layer(data.obstacle, bc, br), heightLayer = layer(data.heights, bc, br);
            const int ownFloor = floorAt(bc, br);
            if (obstacleLayer != 0 && heightLayer != 0)
            {
                // The wall stands on its own cell's floor, or on the base where there is none. If
                // several building cells fall into one obstacle cell, the last one decides.
                wallTop[cell] = int(unit * float(heightLayer + (ownFloor == noFloor ? 0 : ownFloor)) / scaleHeight);
                if (obstacleLayer == 2)
                    kinds[cell] = 2;
                if (markFloor)
                    area->setMaskedValue(c, r, AREA_BUILDING_FLOOR, AREA_BUILDING_FLOOR);
            }
            else if (heightLayer != 0)
            {
                if (markFloor)
                    area->setMaskedValue(c, r, AREA_BUILDING_FLOOR, AREA_BUILDING_FLOOR);
                // A height without an obstacle mark does not block, but the cell still takes the
                // building's material.
                area->setMaskedValue(c, r, AREA_MATERIAL_MASK, concreteSlot);
            }
            if (ownFloor == noFloor)
                continue;
            // A floor next to an empty one is left out, and a step between
            // neighbours takes the lower (upper for pits) of them.
            int value = ownFloor;
            // Looks at the previous column and row; at the first ones the cell stands in for its
            // own neighbour.
            const int neighbours[2] = {bc > 0 ? floorAt(bc - 1, br) : ownFloor, br > 0 ? floorAt(bc, br - 1) : ownFloor};
            // With floors 5, 5 and 3 the result is 3. An empty neighbour counts as -126, so floor
            // 5 beside it becomes empty and is skipped, while a pit at -4 keeps its -4.
            for (int neighbour : neighbours)
                value = ownFloor < 0 ? std::max(value, neighbour) : std::min(value, neighbour);
            if (value == noFloor || floors == nullptr)
                continue;
            const int fc = gameMap->scaledToObstacleHeightX(wx), fr = gameMap->scaledToObstacleHeightY(wz);
            if (fc < 0 || fr < 0 || fc >= floorsWide || fr >= floorsHigh)
                continue;
            uint16_t &target = floors[size_t(fc) + size_t(fr) * size_t(floorsWide)];
            const int v = baseHeight + int(unit * float(value) / scaleHeight);
            // The floor that stood here before the building. An upper floor is written only where
            // it is higher than both this one and what the building has already put into the cell.
            const int kept = copiedAt(fc, fr);
            const bool write = value < 0 ? (v < target || target == 0) && (v < kept || kept == 0)
                                         : target < v && kept < v;
            // Limited to what the 16-bit grid can hold.
            if (write)
                target = uint16_t(std::clamp(v, 0, 65535));
            if (markFloor)
                area->setMaskedValue(c, r, AREA_BUILDING_FLOOR, AREA_BUILDING_FLOOR);
            area->setMaskedValue(c, r, AREA_MATERIAL_MASK, concreteSlot);
        }
    gameMap->notifyEngineTerrain();
    gameMap->notifyEngineTerrain();
    // Of the old floor and the new one the higher stays in each cell.
    if (floors != nullptr)
        for (size_t k = 0; k < copied.size(); ++k)
            floors[k] = std::max(floors[k], copied[k]);

    bool warned = false;
    // The second pass paints the collected walls over the whole obstacle map; cells without a wall
    // are left as they are.
    for (int r = 0; r < s.obstacleHeight; ++r)
        for (int c = 0; c < s.obstacleWidth; ++c)
        {
            const size_t cell = size_t(c) + size_t(r) * size_t(s.obstacleWidth);
            if (wallTop[cell] == 0)
                continue;
            const int floor = gameMap->getObstacleHeightAt(c / 2, r / 2);
            // Warns once per building, when the floor under a wall lies more than 13 units from
            // the building's base.
            if (std::fabs(float(floor - baseHeight) * scaleHeight) > 13 && !warned)
            {
                log()->warning("GameScene::addBuildingObstacle - Building floormap makes height difference over "
                               "limit.");
                warned = true;
            }
            // Only the part above the floor counts: base 20 and wall 12 give a top of 32, so a
            // floor at 25 adds 7 and a floor at 32 or higher adds nothing, not even to the count.
            const int top = baseHeight + wallTop[cell];
            if (top > floor)
            {
                pathfind->incrementObstacleCount(c, r);
                gameMap->setObstacleValueAt(c, r, std::min(gameMap->getObstacleValueAt(c, r) + top - floor, 65535));
                // Walls marked with obstacle value 2 in the building map get the kind that lets
                // fire through.
                area->setMaskedValue(c, r, AREA_KIND_MASK,
                                     kinds[cell] == 2 ? AREA_KIND_BUILDING_FIRE_THROUGH : AREA_KIND_BUILDING_WALL);
            }
        }
}

// Builds one byte per heightmap cell, 1 where building floor covers the whole area around that
// point. It reads the floor marks, so buildings must have been added with markFloor before.
std::vector<uint8_t> GameScene::createFloorMask()
{
    const GameMapSizes &s = gameMap->getSizes();
    std::vector<uint8_t> mask(size_t(s.heightmapWidth) * size_t(s.heightmapHeight), 0);
    for (int y = 0; y < s.heightmapHeight; ++y)
        for (int x = 0; x < s.heightmapWidth; ++x)
        {
            // The first column and row are left at 0, as their block would start at cell -4,
            // outside the grid.
            if (8 * x - 4 <= 0 || 8 * y - 4 <= 0)
                continue;
            // The block is 8 by 8 obstacle cells around the heightmap point: x = 1 covers columns
            // 4 to 11. One cell without the mark is enough to give 0, and it ends both loops
            // early.
            bool all = true;
            for (int r = 8 * y - 4; r <= 8 * y + 3 && all; ++r)
                for (int c = 8 * x - 4; c <= 8 * x + 3 && all; ++c)
                    all = gameMap->isAreaAnySet(c, r, AREA_BUILDING_FLOOR);
            mask[size_t(x) + size_t(y) * size_t(s.heightmapWidth)] = all ? 1 : 0;
        }
    return mask;
}

} // namespace game
