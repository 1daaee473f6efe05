/*
 * Keeps one list of selected handles, shared by the whole process, and hands its entries to a
 * drawer. Adding and removing both check the handle first and report a bad request to the log
 * instead of failing. Drawing walks the list in the order handles were added and picks the drawer
 * call from the kind bit in the handle. Units are looked up by handle at each draw, so the list
 * holds no pointers to them.
 */
#include "units/SelectionVisualizer.h"

#include "game/UnifiedHandle.h"

#include "core/Logger.h"
#include "units/UnitList.h"

#include <algorithm>
#include <string>

namespace game
{

namespace
{
std::vector<uint32_t> selections;

constexpr uint32_t TERRAIN_OBJECT_BIT = 0x02000000;
constexpr uint32_t UNIT_BIT = 0x01000000;

void report(const char *text, uint32_t handle)
{
    Logger::getInstance()->warning(text);
    Logger::getInstance()->debug(std::to_string(static_cast<int32_t>(handle)).c_str());
}
} // namespace

bool SelectionVisualizer::isValidHandle(uint32_t handle)
{
    return isValidUnifiedHandle(static_cast<UnifiedHandle>(handle));
}

void SelectionVisualizer::setSelectionForUnifiedHandle(uint32_t handle)
{
    // The search before the push keeps each handle in the list at most once, so clearing needs to
    // erase only one entry.
    if (!isValidHandle(handle))
        report("SelectionVisualizer::setSelectionForUnifiedHandle - Given unified handle is not valid.", handle);
    else if (std::find(selections.begin(), selections.end(), handle) != selections.end())
        report("SelectionVisualizer::setSelectionForUnifiedHandle - Given unified handle already found in list.",
               handle);
    else
        selections.push_back(handle);
}

void SelectionVisualizer::clearSelectionForUnifiedHandle(uint32_t handle)
{
    if (!isValidHandle(handle))
    {
        report("SelectionVisualizer::clearSelectionForUnifiedHandle - Given unified handle is not valid.", handle);
        return;
    }
    auto it = std::find(selections.begin(), selections.end(), handle);
    if (it == selections.end())
        report("SelectionVisualizer::clearSelectionForUnifiedHandle - Given unified handle not found in list.", handle);
    else
        selections.erase(it);
}

void SelectionVisualizer::drawSelections(const UnitList *units, ISelectionDrawer &drawer,
                                         const Vector3 &cameraPosition)
{
    for (uint32_t handle : selections)
    {
        // The terrain bit is tested first: 0x02000005 goes to the terrain call, 0x01000005 to the
        // unit lookup. A unit that is not found is skipped, but its handle stays in the list.
        if (handle & TERRAIN_OBJECT_BIT)
            drawer.drawTerrainObjectSelection(handle, cameraPosition);
        else if ((handle & UNIT_BIT) && units != nullptr)
            if (Unit *unit = units->getUnitById(static_cast<UnifiedHandle>(handle)))
                drawer.drawUnitSelectionInfo(*unit, cameraPosition);
    }
}

const std::vector<uint32_t> &SelectionVisualizer::getSelections() { return selections; }

void SelectionVisualizer::clearAll() { selections.clear(); }

} // namespace game
