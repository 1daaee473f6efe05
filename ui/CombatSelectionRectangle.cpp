/*
 * Turns a pointer drag into a box selection of the client's own units and draws its outline.
 * startDrag sets the first corner, setEnd follows the pointer, and endDrag selects what lies
 * inside if the box is large enough. Corners are kept in 1024 by 768 interface coordinates and
 * turned into screen fractions for the unit test. A small separate list holds units for pointers,
 * each at most once.
 */
#include "ui/CombatSelectionRectangle.h"

#include "control/GameController.h"
#include "core/LinkedList.h"
#include "game/Game.h"
#include "platform/engine/IVrell3D.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitSelection.h"

#include <algorithm>
#include <cstdlib>

namespace ui
{

namespace
{
// Shared by all rectangles and not tied to the life of one: the constructor replaces it and
// releaseMaterial gives it back.
IVrell3D_Material *outlineMaterial = nullptr;
} // namespace

CombatSelectionRectangle::CombatSelectionRectangle(game::Game *game, IVrell3D *engine, IVrell3D_Scene *scene,
                                                   int clientNumber, int scaleX, int scaleY)
    : game(game), scene(scene), clientNumber(clientNumber), scaleX(scaleX), scaleY(scaleY)
{
    if (engine == nullptr)
        return;
    // One combat window, and so one rectangle, at a time: the new material
    // takes the place of the last.
    releaseMaterial();
    outlineMaterial = engine->createMaterial("foo");
    if (outlineMaterial != nullptr)
        outlineMaterial->setColor(Vrell3D_Color{0, 1, 0});
}

void CombatSelectionRectangle::releaseMaterial()
{
    if (outlineMaterial != nullptr)
        outlineMaterial->release();
    // Nulled so that a second call does nothing and draw stops using it.
    outlineMaterial = nullptr;
}

// Both corners start at the same point, so isDragging stays false until the pointer has moved far
// enough.
void CombatSelectionRectangle::startDrag(int x, int y)
{
    startX = endX = x;
    startY = endY = y;
    dragging = true;
}

void CombatSelectionRectangle::setEnd(int x, int y)
{
    endX = x;
    endY = y;
}

// Enough movement along one axis will do, so a flat, wide box counts. Moving back close to the
// start makes it false again.
bool CombatSelectionRectangle::isDragging() const
{
    return dragging && (std::abs(endX - startX) >= minimumDrag || std::abs(endY - startY) >= minimumDrag);
}

void CombatSelectionRectangle::endDrag(int x, int y)
{
    setEnd(x, y);
    // Must be asked before the flag is cleared, because isDragging needs it.
    const bool large = isDragging();
    dragging = false;
    if (!large)
        return;
    GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    GameController *controller = ui != nullptr ? ui->getController(clientNumber) : nullptr;
    const bool add =
        controller != nullptr && controller->isDown(GameController::getControlIdByName("multiple_unit_select"));
    selectUnitsInside(add);
}

// Sorting the corners lets a drag go in any direction: from (512, 384) to (256, 192) the box
// covers 0.25 to 0.5 on both axes. Points on the edge count as inside.
bool CombatSelectionRectangle::containsProjection(float x, float y, float depth) const
{
    const float left = float(std::min(startX, endX)) / 1024.0f, right = float(std::max(startX, endX)) / 1024.0f;
    const float top = float(std::min(startY, endY)) / 768.0f, bottom = float(std::max(startY, endY)) / 768.0f;
    return left <= x && x <= right && top <= y && y <= bottom && depth < maximumDepth;
}

void CombatSelectionRectangle::selectUnitsInside(bool add)
{
    if (game == nullptr || game->getUnitList() == nullptr)
        return;
    game::UnitSelection *selection = game->getUnitSelection(clientNumber);
    LinkedList *owned = game->getUnitList()->getOwnedUnits(clientNumber);
    if (selection == nullptr || owned == nullptr)
        return;
    IVrell3D_Camera *camera = scene != nullptr ? scene->getCamera() : nullptr;
    Vector3 eye, look;
    if (camera != nullptr)
    {
        camera->getPosition(eye.x, eye.y, eye.z);
        camera->getTarget(look.x, look.y, look.z);
    }
    const Vector3 forward = (look - eye).getNormalized();
    const auto inside = [&](const game::Unit *unit)
    {
        const Vector3 &at = unit->getPosition();
        float x = 0, y = 0;
        // Without a camera, or when the point cannot be projected, the unit counts as outside.
        if (camera == nullptr || !camera->projectPoint(at.x, at.y, at.z, x, y))
            return false;
        // The view depth: the distance along the camera's line of sight.
        return containsProjection(x, y, (at - eye).getDotWith(forward));
    };
    // Cleared before the search, so a box without units deselects everything unless units are
    // being added.
    if (!add)
        selection->selectAllUnits(false);
    LinkedListIterator it(owned);
    while (it.hasNext())
    {
        auto *unit = static_cast<game::Unit *>(it.next());
        // When adding, units already selected are passed over and stay selected.
        if (!unit->isActive() || unit->isDestroyed() || (add && unit->isSelected()))
            continue;
        if (inside(unit))
            selection->selectUnit(unit, true);
    }
}

// Gives no edges while the drag is too small, so draw then shows nothing.
std::vector<CombatSelectionRectangle::Edge> CombatSelectionRectangle::getOutline() const
{
    if (!isDragging())
        return {};
    int x1 = startX * scaleX / 1024, y1 = startY * scaleY / 1024;
    int x2 = endX * scaleX / 1024, y2 = endY * scaleY / 1024;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // Both end pixels belong to the box: from 10 to 19 it is 10 wide.
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    // Top, left, bottom and right, each one pixel thick.
    return {{x1, y1, w, 1}, {x1, y1, 1, h}, {x1, y2, w, 1}, {x2, y1, 1, h}};
}

void CombatSelectionRectangle::draw()
{
    if (scene == nullptr || outlineMaterial == nullptr)
        return;
    for (const Edge &e : getOutline())
        scene->drawImage(outlineMaterial, float(e.x), float(e.y), float(e.w), float(e.h), 1.0f, 0.0f, 0, 0, 1, 1,
                         false);
}

// Null and repeated units are ignored, so a single removeUnit is enough however often a unit was
// added.
void OffscreenUnitPointers::addUnit(game::Unit *unit)
{
    if (unit != nullptr && std::find(units.begin(), units.end(), unit) == units.end())
        units.push_back(unit);
}

// A unit that is not in the list changes nothing, and the others keep their order.
void OffscreenUnitPointers::removeUnit(game::Unit *unit)
{
    units.erase(std::remove(units.begin(), units.end(), unit), units.end());
}

} // namespace ui
