// A player's selected units: the flag lives in each unit, the selection
// keeps their count and tells its listener of every change.
#pragma once

namespace game
{

class Unit;
class UnitList;

class IUnitSelectionListener
{
  public:
    virtual ~IUnitSelectionListener() = default;
    virtual void selectionChanged(Unit *unit) = 0;
};

class UnitSelection
{
  public:
    UnitSelection(UnitList *units, int player) : units(units), player(player) {}

    // Only a living, conscious unselected unit can be selected, only a
    // selected one deselected.
    void selectUnit(Unit *unit, bool select);
    // Every active unit of the player.
    void selectAllUnits(bool select);
    // Recounts the player's units whose flag is set, active or not.
    void updateSelectionCount();
    int getSelectionCount() const { return count; }
    int getPlayer() const { return player; }
    void setListener(IUnitSelectionListener *value) { listener = value; }

  private:
    UnitList *units;
    int player;
    int count = 0;
    IUnitSelectionListener *listener = nullptr;
};

} // namespace game
