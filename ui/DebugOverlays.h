// What the game knows about projectiles, trackers, units and terrain
// objects, drawn for developers as wire boxes and lines in the scene and
// short text lines beside them on screen. Free functions; the frame step
// runs those the "debug_visualize_..." options switch on.
#pragma once
#include "core/Vector.h"
#include "units/SelectionVisualizer.h"

#include <cstdint>
#include <functional>
#include <string>

class IVrell3D;
class IVrell3D_Scene;

namespace physics
{
class ObjectTracker;
} // namespace physics

namespace game
{
class Game;
class ProjectileList;
class Unit;
class UnitList;
} // namespace game

namespace ui
{

// Where the overlays go: coloured lines between world points (r, g, b in
// 0..1) and text lines at a world point with a pixel offset.
struct DebugDraw
{
    std::function<void(const Vector3 &from, const Vector3 &to, const Vector3 &colour)> line;
    std::function<void(const Vector3 &at, int xOffset, int yOffset, const std::string &text)> text;
};

// Lines for the next frame of the scene, texts with drawDebugText.
DebugDraw sceneDebugDraw(IVrell3D *engine, IVrell3D_Scene *scene);

// One white text line of 16 x 16 characters in the in-game font beside the
// world point; nothing without the font, behind the camera or off screen.
void drawDebugText(IVrell3D *engine, IVrell3D_Scene *scene, const Vector3 &position, int xOffset, int yOffset,
                   const char *text);

// The 12 edges of the box of half size h around the centre.
void drawWireBox(const DebugDraw &draw, const Vector3 &centre, float half, const Vector3 &colour);

// nowMs seeds the crosses' jitter, which so changes every 500 ms.
void drawProjectileOverlays(const game::ProjectileList *projectiles, const Vector3 &cameraPosition, int nowMs,
                            const DebugDraw &draw);
void drawTrackerOverlays(const physics::ObjectTracker *tracker, const DebugDraw &draw);
void drawUnitOverlays(const game::UnitList *units, const Vector3 &cameraPosition, const DebugDraw &draw);
void drawUnitOverlay(const game::Unit &unit, const Vector3 &cameraPosition, const DebugDraw &draw);

// The boxes of the terrain objects within 30 units of the position (the
// filter and extended options apply); handles that name nothing are passed
// over quietly.
void visualizeTerrainObjects(game::Game *game, const Vector3 &position, const DebugDraw &draw);
void visualizeTerrainObject(game::Game *game, uint32_t handle, const Vector3 &position, bool highlighted,
                            const DebugDraw &draw);

// The script-selected units and terrain objects, drawn as the overlays do.
class DebugSelectionDrawer final : public game::ISelectionDrawer
{
  public:
    DebugSelectionDrawer(game::Game *game, const DebugDraw &draw) : game(game), draw(draw) {}
    void drawUnitSelectionInfo(game::Unit &unit, const Vector3 &cameraPosition) override;
    void drawTerrainObjectSelection(uint32_t handle, const Vector3 &cameraPosition) override;

  private:
    game::Game *game;
    const DebugDraw &draw;
};

// In combat, the views the options choose, around the camera's position.
void runDebugViews(game::Game *game, IVrell3D *engine, IVrell3D_Scene *scene, const Vector3 &cameraPosition,
                   int nowMs);

} // namespace ui
