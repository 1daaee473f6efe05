// The rubber band the player drags over the game view: drawn as a green
// one-pixel outline while the drag is large enough, and on release the
// client's units that project into it become the selection (or join it
// while "multiple_unit_select" is held). Beside it, the list of units kept
// for offscreen pointers. GUI units of the 1024 x 768 screen throughout.
#pragma once
#include "core/Vector.h"

#include <vector>

class IVrell3D;
class IVrell3D_Scene;

namespace game
{
class Game;
class Unit;
} // namespace game

namespace ui
{

class CombatSelectionRectangle
{
  public:
    // A drag this long in x or y counts; shorter ones are neither drawn
    // nor applied.
    static constexpr int minimumDrag = 16;
    // Units this deep in the view or deeper are never selected.
    static constexpr float maximumDepth = 200.0f;

    // scaleX and scaleY: the GUI's scales (pixels = units x scale / 1024).
    // Makes the process-wide outline material "foo" on the engine.
    CombatSelectionRectangle(game::Game *game, IVrell3D *engine, IVrell3D_Scene *scene, int clientNumber,
                             int scaleX, int scaleY);
    CombatSelectionRectangle(const CombatSelectionRectangle &) = delete;
    CombatSelectionRectangle &operator=(const CombatSelectionRectangle &) = delete;

    void startDrag(int x, int y);
    void setEnd(int x, int y);
    bool isDragging() const;
    bool isDragOn() const { return dragging; }
    // Ends the drag; a large enough one selects (adds with
    // "multiple_unit_select").
    void endDrag(int x, int y);
    void selectUnitsInside(bool add);
    // The four outline edges over the rendered scene.
    void draw();
    static void releaseMaterial();

    // The outline's pixel rectangles (x, y, width, height) of the drag, top,
    // left, bottom and right; empty when it is not drawn.
    struct Edge
    {
        int x, y, w, h;
    };
    std::vector<Edge> getOutline() const;
    // Whether a screen fraction (x, y) at a view depth falls inside.
    bool containsProjection(float x, float y, float depth) const;

  private:
    game::Game *game;
    IVrell3D_Scene *scene;
    int clientNumber;
    int startX = 0, startY = 0, endX = 0, endY = 0;
    bool dragging = false;
    int scaleX, scaleY;
};

// Units for pointers at the screen's edge; none is shown, the list is kept.
class OffscreenUnitPointers
{
  public:
    // Each unit once.
    void addUnit(game::Unit *unit);
    void removeUnit(game::Unit *unit);
    void update() {}
    const std::vector<game::Unit *> &getUnits() const { return units; }

  private:
    std::vector<game::Unit *> units;
};

} // namespace ui
