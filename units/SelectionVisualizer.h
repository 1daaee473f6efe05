// The process-wide list of unified handles shown as selected with their
// information overlay: scripts add and remove handles, the interface draws
// the list every frame.
#pragma once
#include "core/Vector.h"

#include <cstdint>
#include <vector>

namespace game
{

class Unit;
class UnitList;

// How the interface draws one selection.
class ISelectionDrawer
{
  public:
    virtual ~ISelectionDrawer() = default;
    virtual void drawUnitSelectionInfo(Unit &unit, const Vector3 &cameraPosition) = 0;
    virtual void drawTerrainObjectSelection(uint32_t handle, const Vector3 &cameraPosition) = 0;
};

class SelectionVisualizer
{
  public:
    // Units, terrain objects and the kinds of lights, trackers and spawners.
    static bool isValidHandle(uint32_t handle);
    static void setSelectionForUnifiedHandle(uint32_t handle);
    static void clearSelectionForUnifiedHandle(uint32_t handle);
    // Terrain objects, then units found in the list; other kinds draw nothing.
    static void drawSelections(const UnitList *units, ISelectionDrawer &drawer, const Vector3 &cameraPosition);
    static const std::vector<uint32_t> &getSelections();
    static void clearAll();
};

} // namespace game
