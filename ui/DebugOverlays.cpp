/*
 * Draws debug shapes and texts for live game objects and keeps no state between frames.
 * runDebugViews makes one DebugDraw for the frame and hands it to the views whose options are on;
 * they walk the game's lists and call its line and text functions. Either function may be empty,
 * so the views here test it before calling. Distance limits are compared as squares, 10000
 * standing for 100 units. A selected unit or terrain object goes through the same drawing function
 * as in the full walk, so the filters hold there too.
 */
#include "ui/DebugOverlays.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "game/Game.h"
#include "game/GameRandom.h"
#include "game/GameScene.h"
#include "game/UnifiedHandleResolver.h"
#include "gui/WexelVrellDriver.h"
#include "items/Bullet.h"
#include "items/Projectile.h"
#include "physics/ObjectTracker.h"
#include "platform/engine/IVrell3D.h"
#include "terrain/Terrain.h"
#include "ui/DefaultGuiResources.h"
#include "ui/GameUI.h"
#include "ui/GeometryHelpers.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "units/UnitVariables.h"

#include <algorithm>
#include <cmath>

namespace ui
{

namespace
{
// A null option value becomes an empty string, because building a std::string from a null pointer
// is undefined. The filters below read empty as no filter.
std::string optionText(int id)
{
    const char *value = game::GameOptionManager::getInstance()->getStringOptionValue(id);
    return value != nullptr ? value : "";
}

// Packs r, g, b from 0..1 into an opaque 0xAARRGGBB. Channels are clamped first, so a value above
// 1 cannot spill into the neighbouring byte: (1, 0.5, 0) gives 255, 128 and 0, thus 0xFFFF8000.
uint32_t argbOf(const Vector3 &colour)
{
    const auto byte = [](float value) { return uint32_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    return 0xFF000000u | byte(colour.x) << 16 | byte(colour.y) << 8 | byte(colour.z);
}

// Stays squared to spare the root, so callers compare with the square of their limit.
float squaredDistance(const Vector3 &a, const Vector3 &b)
{
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

void text(const DebugDraw &draw, const Vector3 &at, int yOffset, const std::string &line)
{
    if (draw.text)
        draw.text(at, 0, yOffset, line);
}

// The scene's terrain comes first; the GameUI's serves while there is no scene or the scene has
// none. Null when neither has one, which callers must test.
game::Terrain *terrainOf(game::Game *game)
{
    if (game == nullptr)
        return nullptr;
    if (game->getGameScene() != nullptr && game->getGameScene()->getTerrain() != nullptr)
        return game->getGameScene()->getTerrain();
    return game->getGameUI() != nullptr ? game->getGameUI()->getTerrain() : nullptr;
}
} // namespace

// [SECTION] Drawing

DebugDraw sceneDebugDraw(IVrell3D *engine, IVrell3D_Scene *scene)
{
    // Both lambdas use the engine and scene pointers given here, so the result must not be called
    // after either object is destroyed.
    DebugDraw draw;
    draw.line = [scene](const Vector3 &from, const Vector3 &to, const Vector3 &colour)
    {
        if (scene != nullptr)
            scene->drawLine(from, to, argbOf(colour), 0.02f);
    };
    draw.text = [engine, scene](const Vector3 &at, int x, int y, const std::string &line)
    { drawDebugText(engine, scene, at, x, y, line.c_str()); };
    return draw;
}

void drawDebugText(IVrell3D *engine, IVrell3D_Scene *scene, const Vector3 &position, int xOffset, int yOffset,
                   const char *line)
{
    // dynamic_cast yields null both for a font of another class and for a null ingameFont, so
    // nothing is drawn before the shared fonts are loaded.
    auto *font = dynamic_cast<WexelVrellFont *>(defaultGuiResources().ingameFont);
    if (font == nullptr || font->GetEngineFont() == nullptr || engine == nullptr || scene == nullptr)
        return;
    float sx = 0, sy = 0;
    if (!scene->getCamera()->projectPoint(position.x, position.y, position.z, sx, sy))
        return;
    int width = 0, height = 0;
    engine->getRenderSize(width, height);
    // projectPoint gives fractions of the render size: sx 0.5 on a width of 1280 is x 640. The
    // range test looks at the projected point alone, before the offsets, so lines stacked under
    // one point appear or vanish together.
    const int x = int(float(width) * sx), y = int(float(height) * sy);
    if (x < 0 || x >= width || y < 0 || y >= height)
        return;
    scene->drawText(font->GetEngineFont(), float(x + xOffset), float(y + yOffset), 16, 16,
                    line != nullptr ? line : "(null)", 1, Vrell3D_Color{1, 1, 1});
}

void drawWireBox(const DebugDraw &draw, const Vector3 &c, float h, const Vector3 &colour)
{
    if (!draw.line)
        return;
    // Bits 0, 1 and 2 of a corner's number choose the plus side on x, y and z. Eight corners times
    // three bits are 24 pairs; taking only those whose bit is clear draws each edge once. Corner 5
    // (binary 101) has only the middle bit clear, so it starts one line, to corner 7.
    const auto corner = [&](int i)
    { return c + Vector3(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h); };
    // Corners differing in one bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if ((i & bit) == 0)
                draw.line(corner(i), corner(i | bit), colour);
}

// [SECTION] Projectiles, trackers, units

void drawProjectileOverlays(const game::ProjectileList *projectiles, const Vector3 &camera, int nowMs,
                            const DebugDraw &draw)
{
    if (projectiles == nullptr)
        return;
    // Integer division holds the seed for half a second: 1000 to 1499 ms all seed with 2. One
    // generator serves the whole list in order, so a cross's offset depends on the projectile's
    // place in the list.
    game::GameRandom random;
    random.seed(nowMs / 500);
    const bool extended = game::getOptionBool(game::OPTION_DEBUG_VISUALIZE_PROJECTILES_EXTENDED);
    for (const game::Projectile *projectile : projectiles->getProjectiles())
    {
        const Vector3 p = projectile->getPosition();
        drawWireBox(draw, p, 0.08f, Vector3(1, 0.3f, 0));
        // A remainder of 75 gives 0.75 - 0.5 = 0.25. The numbers are drawn before the distance
        // test below, so a far projectile still uses up its share and the crosses after it do not
        // shift as the camera moves.
        float r[3];
        for (float &value : r)
            value = float(random.nextInt() % 101) / 100.0f - 0.5f;
        const Vector3 q(p.x - 0.08f + r[0], p.y + r[1], p.z + r[2]);
        if (draw.line)
            for (const Vector3 &axis : {Vector3(0.05f, 0, 0), Vector3(0, 0.05f, 0), Vector3(0, 0, 0.05f)})
                draw.line(q - axis, q + axis, Vector3(1, 1, 0));
        // Box and cross are drawn at any distance, the texts only in extended mode within 100
        // units. Written as a negated less-than, the test also turns away a NaN distance.
        if (!extended || !(squaredDistance(p, camera) < 10000.0f))
            continue;
        text(draw, p, 0, "id: " + std::to_string(projectile->getId()));
        // A missing bullet type and a type without a name read differently: the first is marked
        // invalid, the second shows (null).
        const game::Bullet *bullet = projectile->getBulletType();
        const char *name = bullet != nullptr ? bullet->getName() : nullptr;
        text(draw, p, 16, bullet != nullptr ? std::string("type: ") + (name != nullptr ? name : "(null)")
                                            : std::string("type: *** INVALID! ***"));
        text(draw, p, 32,
             projectile->getLifeTime() != 0 ? "lifetime: " + std::to_string(projectile->getLifeTime())
                                            : "afterlifetime: " + std::to_string(projectile->getAfterLifeTime()));
    }
}

void drawTrackerOverlays(const physics::ObjectTracker *tracker, const DebugDraw &draw)
{
    if (tracker == nullptr)
        return;
    // Counts trackers in list order, projectiles included. It slants the extra line by index /
    // 200, so tracker 40 leans 0.2 units and trackers at one spot can be told apart.
    int index = 0;
    for (const physics::ITrackerObject *object : tracker->getAllTrackers())
    {
        // An object without a type is drawn like any other non-projectile, with the smaller blue
        // box.
        const bool projectile = object->getType() != nullptr && object->getType()->getName() == "projectile";
        const float h = projectile ? 0.15f : 0.1f;
        const Vector3 p = object->getPosition();
        drawWireBox(draw, p, h, projectile ? Vector3(1, 0.7f, 0) : Vector3(0, 0, 1));
        // The edge below one corner, slanted by the tracker's index.
        if (draw.line)
            draw.line(Vector3(p.x - h, p.y + h, p.z + h), Vector3(p.x - h - float(index) / 200.0f, p.y - h, p.z + h),
                      Vector3(0, 1, 1));
        ++index;
    }
}

void drawUnitOverlays(const game::UnitList *units, const Vector3 &camera, const DebugDraw &draw)
{
    if (units == nullptr)
        return;
    // static_cast checks nothing at run time, so the list must hold nothing but units.
    for (LinkedListIterator it(units->getAllUnits()); it.hasNext();)
        drawUnitOverlay(*static_cast<const game::Unit *>(it.next()), camera, draw);
}

void drawUnitOverlay(const game::Unit &unit, const Vector3 &camera, const DebugDraw &draw)
{
    // An empty option lets every type pass. Otherwise the name must match exactly, case included,
    // and a unit without a type name is left out.
    const std::string wantedType = optionText(game::OPTION_DEBUG_VISUALIZE_UNITS_OF_TYPE);
    const char *typeName = unit.getUnitType() != nullptr ? unit.getUnitType()->getName() : nullptr;
    if (!wantedType.empty() && (typeName == nullptr || wantedType != typeName))
        return;
    Vector3 colour = unit.getOwner() == 0 ? Vector3(0.5f, 1, 0.5f)
                     : unit.getOwner() == 1 ? Vector3(1, 0.5f, 0.5f)
                                            : Vector3(1, 1, 0.5f);
    // Inactive is tested first: a unit both inactive and destroyed is dimmed to 0.2, not 0.5.
    if (!unit.isActive())
        colour = colour * 0.2f;
    else if (unit.isDestroyed())
        colour = colour * 0.5f;
    const Vector3 c = unit.getPosition() + Vector3(0, 0.03f, 0);
    drawWireBox(draw, c, 0.25f, colour);
    if (draw.line && unit.isDirectControl())
        draw.line(c, unit.getTargeting().getAimPosition() + Vector3(0, 0.03f, 0), colour);
    if (draw.line && unit.getTargeting().hasTarget())
        draw.line(c, unit.getTargeting().getTargetPosition(), colour);

    // Limits only the texts below; the box and the aim and target lines above are drawn at any
    // distance.
    const float d = squaredDistance(c, camera);
    if (!(d < 10000.0f))
        return;
    // Running pixel offset of the text lines. It grows only with lines really written: without an
    // id string the type line stands at 16, and with the extended option off the variable stands
    // at 0.
    int y = 0;
    if (game::getOptionBool(game::OPTION_DEBUG_VISUALIZE_UNITS_EXTENDED))
    {
        text(draw, c, y, "id/uh: " + std::to_string(unit.getIdNumber()));
        y += 16;
        if (const char *id = unit.getIdString())
        {
            const std::string idText = id;
            text(draw, c, y, idText.size() > 107 ? "idstr: ..." : "idstr: " + idText);
            y += 16;
        }
        text(draw, c, y, std::string("type: ") + (typeName != nullptr ? typeName : "(null)"));
        y += 16;
        const char *script = unit.getScript();
        text(draw, c, y, std::string("script: ") + (script != nullptr ? script : "(null)"));
        y += 16;
    }
    const std::string variable = optionText(game::OPTION_DEBUG_VISUALIZE_UNITS_VARIABLE);
    if (variable.empty())
        return;
    // Only the shown name is shortened, past 97 characters; the lookup still takes the full one. A
    // negative number means there is no such variable and must not reach getVariable.
    const std::string name = variable.size() > 97 ? "..." : variable;
    const int number = game::UnitVariables::findVariableNumberByName(variable.c_str());
    text(draw, c, y, number < 0 ? name + ": (invalid)" : name + ": " + std::to_string(unit.getVariable(number)));
}

// [SECTION] Terrain objects

void visualizeTerrainObjects(game::Game *game, const Vector3 &position, const DebugDraw &draw)
{
    game::Terrain *terrain = terrainOf(game);
    if (terrain == nullptr)
        return;
    // Handle 0 ends the walk. Distance and name filter are tested per object in the call.
    for (int handle = terrain->getFirstObject(); handle != 0; handle = terrain->getNextObject(handle))
        visualizeTerrainObject(game, uint32_t(handle), position, false, draw);
}

void visualizeTerrainObject(game::Game *game, uint32_t handle, const Vector3 &position, bool highlighted,
                            const DebugDraw &draw)
{
    game::Terrain *terrain = terrainOf(game);
    const game::UnifiedHandleResolver resolver(game);
    // Existence is settled before anything else is asked about the object, so a handle whose
    // object is gone ends here.
    if (terrain == nullptr || !resolver.doesObjectExist(game::UnifiedHandle(handle)))
        return;
    const Vector3 p = resolver.getObjectPosition(game::UnifiedHandle(handle));
    // Distance on the ground plane, with height left out: an object 25 units away in x and 200
    // above still passes, as 625 < 900.
    const float d2 = (p.x - position.x) * (p.x - position.x) + (p.z - position.z) * (p.z - position.z);
    if (!(d2 < 900.0f))
        return;
    // Backslashes become slashes before the search, so the filter option has to be written with
    // forward slashes. It is looked for in the whole path, so a folder name matches too.
    std::string path = terrain->getModelFilenameById(int(handle));
    std::replace(path.begin(), path.end(), '\\', '/');
    const size_t slash = path.rfind('/');
    const std::string name = slash != std::string::npos ? path.substr(slash + 1) : std::string();
    const std::string filter = optionText(game::OPTION_DEBUG_VISUALIZE_TERRAINOBJECTS_OF_NAME);
    if (!filter.empty() && path.find(filter) == std::string::npos)
        return;
    const Vector3 colour = highlighted ? Vector3(0.5f, 0.5f, 1) : Vector3(0.25f, 0.25f, 0.5f);
    game::TerrainObjectBox box;
    // Set beforehand because the box is asked for only when lines can be drawn, while the texts at
    // the end use box.centre in either case.
    box.centre = p;
    if (draw.line && terrain->getObjectBoundingBox(int(handle), box))
    {
        // u, v and w run from the centre to a face along the box's own axes, so a turned object
        // gets a turned box. Four edges on each of the two v faces and the four joining them make
        // 12.
        const Vector3 u = box.axes[0] * box.halfExtents.x, v = box.axes[1] * box.halfExtents.y,
                      w = box.axes[2] * box.halfExtents.z;
        for (float side : {1.0f, -1.0f})
        {
            // The four edges of the face at c + side v.
            const Vector3 f = box.centre + v * side;
            draw.line(f + u + w, f + u - w, colour);
            draw.line(f + u - w, f - u - w, colour);
            draw.line(f - u - w, f - u + w, colour);
            draw.line(f - u + w, f + u + w, colour);
        }
        for (const Vector3 &corner : {u + w, u - w, w - u, Vector3() - u - w})
            draw.line(box.centre + corner + v, box.centre + corner - v, colour);
    }
    // The texts have a tighter limit than the box, 10 units against 30.
    if (game::getOptionBool(game::OPTION_DEBUG_VISUALIZE_TERRAINOBJECTS_EXTENDED) && d2 < 100.0f && draw.text)
    {
        draw.text(box.centre, 0, 0, "uh: " + std::to_string(int(handle)));
        draw.text(box.centre, 0, 16, "filename: " + name);
    }
}

void DebugSelectionDrawer::drawUnitSelectionInfo(game::Unit &unit, const Vector3 &cameraPosition)
{
    drawUnitOverlay(unit, cameraPosition, draw);
}

void DebugSelectionDrawer::drawTerrainObjectSelection(uint32_t handle, const Vector3 &cameraPosition)
{
    // True picks the brighter colour; it does not lift the distance limit or the name filter.
    visualizeTerrainObject(game, handle, cameraPosition, true, draw);
}

// [SECTION] The frame's views

void runDebugViews(game::Game *game, IVrell3D *engine, IVrell3D_Scene *scene, const Vector3 &camera, int nowMs)
{
    if (game == nullptr)
        return;
    // Has to live until the end of this function: DebugSelectionDrawer keeps a reference to it,
    // not a copy.
    const DebugDraw draw = sceneDebugDraw(engine, scene);
    // The options are independent, so several views may be drawn in one frame. The tracker,
    // projectile and unit views accept a null list and draw nothing.
    if (game::getOptionBool(game::OPTION_DEBUG_VISUALIZE_TRACKERS))
        drawTrackerOverlays(game->getObjectTracker(), draw);
    if (game::getOptionBool(game::OPTION_DEBUG_VISUALIZE_PROJECTILES))
        drawProjectileOverlays(game->getProjectileList(), camera, nowMs, draw);
    if (game::getOptionBool(game::OPTION_DEBUG_VISUALIZE_UNITS))
        drawUnitOverlays(game->getUnitList(), camera, draw);
    if (game::getOptionBool(game::OPTION_DEBUG_VISUALIZE_TERRAINOBJECTS))
        visualizeTerrainObjects(game, camera, draw);
    if (game::getOptionBool(game::OPTION_DEBUG_VISUALIZE_OBSTACLEMAP))
        visualizeObstacleMap(game->getGameMap(), camera, draw.line);
    if (game::getOptionBool(game::OPTION_DEBUG_VISUALIZE_SELECTIONS))
    {
        DebugSelectionDrawer drawer(game, draw);
        game::SelectionVisualizer::drawSelections(game->getUnitList(), drawer, camera);
    }
}

} // namespace ui
