// Makes the units that named a unit leaving the list (each unit notes whom
// it names, Unit::noteReferenceTo), the stored salvo shots, and the players'
// first-person slots forget it, so no pointer to it outlives it. A removal
// visits only those, not the whole list.
#pragma once
#include "units/IUnitRemovalListener.h"

namespace game
{

class Game;
class UnitList;

class UnitReferenceForgetter : public IUnitRemovalListener
{
  public:
    // The game's interface, when it has one, loses the unit from its
    // first-person slots; game may be null.
    UnitReferenceForgetter(UnitList &units, const Game *game) : units(units), game(game) {}
    void onUnitRemoved(Unit &unit) override;

  private:
    UnitList &units;
    const Game *game;
};

} // namespace game
