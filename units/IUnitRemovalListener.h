// The notice a unit list gives when a unit leaves it.
#pragma once

namespace game
{

class Unit;

// Told when a unit leaves the list, retired or about to be deleted, while the
// unit is still whole. Whatever keeps a unit pointer beyond the call that
// handed it over forgets the unit here: the unit trigger areas and the alert
// walk of the game scripting do, and so are unit actors, projectiles, the
// Varn and the spawner to.
class IUnitRemovalListener
{
  public:
    virtual ~IUnitRemovalListener() = default;
    // May add or remove listeners, itself included; must not remove units.
    virtual void onUnitRemoved(Unit &unit) = 0;
    // Told before a unit joins the list or moves to another owner's list,
    // while the lists are still as they were. Must not add or remove
    // listeners or units.
    virtual void onMembershipChanging() {}
};

} // namespace game
