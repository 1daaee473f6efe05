// Makes every other unit, and the players' first-person slots, forget a
// unit that leaves the list, so no pointer to it outlives it.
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
