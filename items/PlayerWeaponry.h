// The player units' weapon slots 0..15: which weapon part type each slot of a
// unit holds (the scripts fill them), and the switch to a weapon of a type.
#pragma once

class SimpleParser;

namespace game
{

class IUnitWorld;
class PartType;
class Unit;

inline constexpr int PLAYER_WEAPONRY_SLOTS = 16;

class PlayerWeaponry
{
  public:
    static constexpr const char *fileName = "Data/Parts/playerweaponry.txt";

    // Checks "Data/Parts/playerweaponry.txt" once the part types are loaded.
    // The lines are only validated: the slots are the scripts' to fill.
    static void initWeaponry();
    // Format, one entry a line: slot = part type id, slot 0..15, id 3..12
    // characters. Returns the number of lines reported.
    static int validateFromMemory(const char *text, int length);

    // A null unit does nothing; the unit's 16 slots come into being here,
    // even when the slot is outside 0..15 and nothing is set.
    static void setUnitWeaponAtSlot(const Unit *unit, int slot, PartType *weapon);
    // Null for a null unit, a unit without slots or a slot outside 0..15.
    static PartType *getUnitWeaponAtSlot(const Unit *unit, int slot);
    // The first slot holding the type, -1 when none; a null type finds the
    // first empty slot (0 for a unit without slots).
    static int getUnitWeaponSlot(const Unit *unit, const PartType *weapon);
    // Makes the unit's weapon of the type its selected and only active one
    // and rebuilds its looks; a type the unit does not carry changes nothing.
    // The world may be null (no visual rebuild).
    static void selectUnitWeapon(IUnitWorld *world, Unit *unit, PartType *weapon);

    // Forgets every unit's slots (a new session, tests).
    static void clearAll();

  private:
    static int validate(::SimpleParser &parser);
};

} // namespace game
