// Player weaponry: a unit's 16 weapon slots held by unit id, the file check
// at start-up and the weapon switch.
#include "items/PlayerWeaponry.h"

#include "core/Logger.h"
#include "core/SimpleParser.h"
#include "items/Flashlight.h"
#include "items/PartType.h"
#include "items/Weapon.h"
#include "units/Unit.h"
#include "units/UnitActor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace game
{

namespace
{

using Slots = std::array<PartType *, PLAYER_WEAPONRY_SLOTS>;

// Entries are kept for the whole session: a permanent player unit keeps its
// slots from mission to mission, and the scripts set every slot they use.
std::unordered_map<int, Slots> &weaponry()
{
    // Keyed by unit id, not by pointer, so a new unit with a reused id finds the old slots until
    // clearAll(). The part types are not owned: clear the table before deleting types it may hold.
    static std::unordered_map<int, Slots> table;
    return table;
}

// Looks up without creating, so queries do not give a unit slots. The pointer stays good while
// other units are added, as the map does not move its entries.
const Slots *slotsOf(const Unit *unit)
{
    if (unit == nullptr)
        return nullptr;
    auto found = weaponry().find(unit->getIdNumber());
    return found != weaponry().end() ? &found->second : nullptr;
}

bool isSlotNumber(const char *text)
{
    if (text == nullptr || *text == '\0')
        return false;
    char *end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    // "15" passes, "16" is out of range and "3a" stops at the "a". A text without digits leaves
    // end at its start, so it fails the same test.
    return errno == 0 && *end == '\0' && number >= 0 && number < PLAYER_WEAPONRY_SLOTS;
}

} // namespace

void PlayerWeaponry::initWeaponry()
{
    Logger::getInstance()->debug("PlayerWeaponry::initWeaponry - About to load player weaponry file.");
    SimpleParser parser;
    if (!parser.loadFile(fileName))
    {
        Logger::getInstance()->error(
            std::string("PlayerWeaponry::initWeaponry - Failed to load player weaponry file, game will not function "
                        "properly: ") +
            fileName);
        return;
    }
    // The count is not needed here, since validate() has already reported each bad line through
    // the parser.
    validate(parser);
    Logger::getInstance()->debug("PlayerWeaponry::initWeaponry - Player weaponry file loaded.");
}

int PlayerWeaponry::validateFromMemory(const char *text, int length)
{
    SimpleParser parser;
    parser.loadMemoryFile(text, length);
    return validate(parser);
}

int PlayerWeaponry::validate(SimpleParser &parser)
{
    int reported = 0;
    while (parser.next())
    {
        const char *key = parser.getKey();
        const char *value = parser.getValue();
        const char *problem = nullptr;
        // The checks form one chain, so a line is reported at most once. Missing texts come first
        // because the later tests read the characters. Neither a repeated slot nor an id that
        // names no loaded type is noticed here.
        if (key == nullptr || value == nullptr || *key == '\0' || *value == '\0')
            problem = "PlayerWeaponry::initWeaponry - Key or value missing.";
        else if (!isSlotNumber(key))
            problem = "PlayerWeaponry::initWeaponry - Invalid key string or key out of range.";
        else if (const size_t length = std::strlen(value); length < 3 || length > 12)
            problem = "PlayerWeaponry::initWeaponry - Value is not a valid part type id.";
        if (problem != nullptr)
        {
            parser.error(problem);
            reported++;
        }
    }
    return reported;
}

void PlayerWeaponry::setUnitWeaponAtSlot(const Unit *unit, int slot, PartType *weapon)
{
    if (unit == nullptr)
        return;
    // created is true only when the id is new, so later calls leave the other slots as they were.
    // Passing a null weapon empties a slot.
    auto [entry, created] = weaponry().try_emplace(unit->getIdNumber());
    if (created)
        entry->second.fill(nullptr);
    if (slot >= 0 && slot < PLAYER_WEAPONRY_SLOTS)
        entry->second[slot] = weapon;
}

PartType *PlayerWeaponry::getUnitWeaponAtSlot(const Unit *unit, int slot)
{
    const Slots *slots = slotsOf(unit);
    if (slots == nullptr || slot < 0 || slot >= PLAYER_WEAPONRY_SLOTS)
        return nullptr;
    return (*slots)[slot];
}

int PlayerWeaponry::getUnitWeaponSlot(const Unit *unit, const PartType *weapon)
{
    const Slots *slots = slotsOf(unit);
    // A unit without slots counts as having 16 empty ones, hence 0 for a null weapon. Once slots
    // exist, the loop finds a null entry by the same comparison, and 16 filled slots give -1.
    if (slots == nullptr)
        return weapon == nullptr ? 0 : -1;
    for (int slot = 0; slot < PLAYER_WEAPONRY_SLOTS; slot++)
        if ((*slots)[slot] == weapon)
            return slot;
    return -1;
}

void PlayerWeaponry::selectUnitWeapon(IUnitWorld *world, Unit *unit, PartType *weapon)
{
    if (unit == nullptr || weapon == nullptr)
        return;
    // This is an index into the weapons the unit itself carries, not one of the 16 slots kept in
    // this file, which play no part in the switch.
    const int selected = unit->getWeaponByWeaponType(weapon->getPartTypeId());
    if (selected == -1)
        return;
    unit->setSelectedWeapon(selected);
    unit->setFireLatch(false);
    // An inactive unit only gets the selection and the cleared latch. Its weapon flags, spread and
    // visuals stay as they are.
    if (!unit->isActive())
        return;
    for (int slot = 0; slot < UNIT_MAX_WEAPONS; slot++)
        unit->setWeaponActive(slot, slot == selected);
    if (const Weapon *type = unit->getWeaponType(selected))
    {
        // With limits 2 and 5 a spread of 10 becomes 5. With crossed limits, minimum 4 and maximum
        // 3, it becomes 3 and then 4.
        const Weapon::Values &values = type->getValues();
        // max before min: a type whose limits cross keeps its minimum.
        unit->setSpread(std::max(std::min(unit->getSpread(), values.maxSpread), values.minSpread));
    }
    if (unit->isMuzzleflashVisible())
        unit->setMuzzleflashVisualEffect(nullptr, 0);
    if (world != nullptr)
        world->recreateVisualForParts(*unit);
    if (Flashlight *flashlight = unit->getFlashlight())
        flashlight->setUnit(unit);
    // Position and rotation are set to their present values once more, after the rebuild, so that
    // whatever the setters pass on reaches the new parts. Keep these calls behind
    // recreateVisualForParts().
    unit->setPosition(unit->getPosition());
    const Vector3 rotation = unit->getRotation();
    unit->setRotation(rotation.x, rotation.y, rotation.z);
    // Raises the delay to at least 1 and leaves a longer one alone.
    if (unit->getStopDelay() < 1)
        unit->setStopDelay(1);
}

void PlayerWeaponry::clearAll()
{
    weaponry().clear();
}

} // namespace game
