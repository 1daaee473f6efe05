// The unit commands of hit points and damage state, weapons, ammunition and
// items, run-time part and unit type data, and the hit script's questions
// about the bullet that hit.
#include "core/Conversion.h"
#include "core/MathUtils.h"
#include "game/Character.h"
#include "items/Bullet.h"
#include "items/Part.h"
#include "items/PartType.h"
#include "items/PlayerWeaponry.h"
#include "items/Weapon.h"
#include "scripting/UnitScriptingFrame.h"
#include "units/UnitActor.h"
#include "units/UnitInventory.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace game
{
namespace unitcommands
{

namespace
{
// Runs one script command per call: runHealth switches on the command number, and the values of
// this enum are those numbers, so they have to match what the frame carries. Short commands are
// done inside the switch, longer ones in the helpers before it, which read the unit, the string
// parameter and the part register from the same Frame. Answers go back through frame.set or
// frame.setBool, and trouble is reported through the frame's error, warning and debug calls, not
// through the return value. Part type ids written as text pass through partTypeIdOfText, and
// "key=value" parameters through splitPair. Weapon data can be changed on a copy kept by one unit,
// while setPartTypeData and setUnitTypeData write to the type object itself.
enum HealthCommand
{
    SetPartTypeData = 181,
    SetSelectedUnitItem = 184,
    GetUnitItemCount = 185,
    RemoveUnitItem = 186,
    ClearSelectedUnitItem = 187,
    IsSelectedUnitItem = 188,
    IsUnitOnFire = 206,
    SetUnitOnFire = 207,
    DeleteAllUnitParts = 211,
    RecreateVisualForUnit = 212,
    GetAmmoForUnitWeapon = 213,
    SetAmmoToPartByValue = 214,
    SetUnitItemCountToValue = 215,
    SetUnitHPToValue = 216,
    GetUnitHP = 217,
    HasUnitDiedByPoison = 235,
    SetUnitWeaponReloadDelayToValue = 239,
    ClearUnitHitScriptDelay = 247,
    GetSelectedUnitWeapon = 251,
    SetHealthPercentageToValue = 260,
    EnableTouchBullet = 261,
    DisableTouchBullet = 262,
    SetUnitWeaponInoperable = 263,
    SetUnitWeaponOperable = 264,
    IsUnitHitByBullet = 268,
    IsUnitElectrified = 274,
    IsUnitHitByElectricBullet = 275,
    SetUnitTypeData = 276,
    SetPlayerWeaponry = 304,
    IsSelectedUnitWeaponOfType = 305,
    DoesWeaponExistInPlayerWeaponry = 311,
    GetUnitMaxHP = 312,
    SetUnitMaxHP = 313,
    ResetUnitMaxHP = 314,
    GetHealth = 315,
    SetUnitPoisonResistance = 316,
    SetUnitHPGainMode = 317,
    SetUnitCriticalHitPercent = 318,
    SetCustomWeaponTypeDataForType = 321,
    ChangeUnitRootPartModel = 322,
    SetCustomWeaponTypeData = 324,
    SetUnitWeaponVisible = 325,
    SetUnitWeaponInvisible = 326,
    UnitTimeSinceLastDamaged = 327,
    MakeUnitImmortalWithHitScript = 332,
    IsUnitHitByPoison = 340,
    SetUnitShielded = 341,
};

// These are compared with or passed to the unit, bullet and character calls in runHealth: a move
// state, an index for getDamage and an index for getSkillAmount. They have to agree with the
// numbering those classes use.
constexpr int electrifiedMoveState = 14;
constexpr int electricDamage = 2;
constexpr int staminaSkill = 6;

// The id of a part type text: 3 or 4 characters are the text's own bytes,
// longer ones go through the name hash; 0 for a length outside 3..12.
int partTypeIdOfText(const char *text)
{
    const size_t length = std::strlen(text);
    if (length < 3 || length > 12)
        return 0;
    // Exactly 4 characters still take the byte path below; the hash starts at 5.
    if (length > 4)
        return partTypeIdFromString(text);
    // The zero fill matters for 3-character texts, whose top byte then stays 0. The first
    // character lands in the lowest byte, so "abc" (0x61, 0x62, 0x63) becomes 0x00636261. Since
    // strlen stops at the first zero byte, a short text can't produce the id 0 that callers take
    // as illegal.
    unsigned char bytes[4] = {};
    std::memcpy(bytes, text, length);
    return int(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

// A part type by a text with the three errors of a command family.
PartType *partTypeOf(const Frame &frame, const char *text, const std::string &prefix)
{
    // Every null return has already been reported, so callers just leave. The prefix has to name
    // the command, as only the tail of the message is added here.
    if (text == nullptr)
    {
        frame.error(prefix + ", expected part type id.");
        return nullptr;
    }
    const int id = partTypeIdOfText(text);
    if (id == 0)
    {
        frame.error(prefix + ", illegal part type id.");
        return nullptr;
    }
    // The id is well formed by now, so a null here means that no type with it is loaded, which
    // gets an error of its own.
    PartType *type = getPartTypeById(id);
    if (type == nullptr)
        frame.error(prefix + ", reference to unloaded part type.");
    return type;
}

bool derivesFrom(const PartType *type, const char *base)
{
    // A null type gives false, which lets callers pass a part's type without a check of their own.
    return type != nullptr && type->isInheritedFrom(partTypeIdFromString(base));
}

bool isOrDerives(const PartType *type, const PartType *base)
{
    // The order of the arguments counts: the first is the type in question, the second the one it
    // should be or descend from. A null on either side gives false, so "no current bullet" or "no
    // selected weapon" turns into a plain no.
    return type != nullptr && base != nullptr && (type == base || type->isInheritedFrom(base));
}

// "key=value" split at the first '='; false without one.
bool splitPair(const char *text, std::string &key, std::string &value)
{
    // Only the first '=' splits, so "a=b=c" gives the key "a" and the value "b=c". An empty key or
    // value still counts as a pair, and without a '=' both outputs keep what they had.
    const char *equal = std::strchr(text, '=');
    if (equal == nullptr)
        return false;
    key.assign(text, equal);
    value.assign(equal + 1);
    return true;
}

// The number after a key found anywhere in the text.
bool findNumber(const char *text, const char *key, bool integer, float &out)
{
    const char *at = std::strstr(text, key);
    if (at == nullptr)
        return false;
    at += std::strlen(key);
    char *end = nullptr;
    if (integer)
    {
        // Base 10 reading stops at the first character that doesn't fit, so "2.5" read as an
        // integer gives 2.
        const long number = std::strtol(at, &end, 10);
        out = float(number);
    }
    else
        out = std::strtof(at, &end);
    // The end pointer moves only if a number was read: "limit=abc" leaves it at the start and
    // gives false, while "limit=5abc" gives 5 and true.
    return end != at;
}

void hpGainMode(const Frame &frame)
{
    Unit *unit = frame.unit;
    // A null parameter is treated as empty text, which fails on the first key and so ends in an
    // error instead of a null read. The unit isn't checked here; runHealth has done that.
    const char *text = frame.stringData != nullptr ? frame.stringData : "";
    if (std::strcmp(text, "disabled") == 0)
    {
        unit->resetHPGainMode();
        return;
    }
    struct Key
    {
        const char *key;
        bool integer;
        const char *error;
    };
    // The order of this table is the order of values[], which the setHPGainMode call below picks
    // apart by index. A new key needs its place in both, and in the loop's count of 5.
    static const Key keys[] = {
        {"limit=", false, "UnitScripting::process - setUnitHPGainMode expects float parameter 'limit'."},
        {"amount=", true, "UnitScripting::process - setUnitHPGainMode expects integer parameter 'amount'."},
        {"delay=", true, "UnitScripting::process - setUnitHPGainMode expects integer parameter 'delay'."},
        {"startdelay=", true, "UnitScripting::process - setUnitHPGainMode expects integer parameter 'startdelay'."},
        {"damagefactor=", false, "UnitScripting::process - setUnitHPGainMode expects float parameter 'damagefactor'."},
    };
    float values[5] = {};
    // All five keys are required, and the unit is touched only after the loop, so a missing or
    // unreadable key leaves the old mode in place. The first failing key is the one reported.
    for (int i = 0; i < 5; i++)
        if (!findNumber(text, keys[i].key, keys[i].integer, values[i]))
        {
            frame.error(keys[i].error);
            return;
        }
    // Delays are seconds, counted in ticks; a number past the int range stops
    // at its end.
    const auto ticks = [](float seconds) { return saturatedInt(int64_t(saturatedInt(seconds)) * 67); };
    // With "delay=3" the unit gets 3 * 67 = 201 ticks. The product is made in 64 bits, so even the
    // largest int times 67 reaches the outer clamp without wrapping round.
    unit->setHPGainMode(values[0], saturatedInt(values[1]), ticks(values[2]), ticks(values[3]), values[4]);
}

// The weapon slot a part type id names, for the operable and visible commands.
void weaponSlotFlag(const Frame &frame, bool visibility, bool on)
{
    const std::string family = visibility ? "setUnitWeaponInvisible/Visible" : "setUnitWeaponInoperable/Operable";
    // The type is looked up before the unit is checked, so a bad id is reported as such even when
    // the unit is null too.
    PartType *type = partTypeOf(frame, frame.stringData, "UnitScripting::process - " + family);
    if (type == nullptr)
        return;
    Unit *unit = frame.unit;
    if (unit == nullptr)
    {
        if (visibility)
            frame.error("UnitScripting::process - " + family + " for null unit.");
        else
            frame.warning("UnitScripting::process - Attempt to " + family + " for null unit.");
        return;
    }
    const int slot = unit->getWeaponByWeaponType(type->getPartTypeId());
    // A negative slot means the unit doesn't carry the weapon. The operable commands warn about
    // it, the visible ones pass over it silently, and in both cases nothing changes.
    if (slot < 0)
    {
        if (!visibility)
            frame.warning("UnitScripting:process - " + family + ", unit did not have such weapon");
        return;
    }
    if (visibility)
        unit->setWeaponVisible(slot, on);
    else
        unit->setWeaponOperable(slot, on);
}

// The part of the type in the unit's tree, root first.
Part *findPartOfTypeBelow(Part *part, const PartType *type)
{
    if (part == nullptr)
        return nullptr;
    // The type has to be this very object; a type derived from it doesn't match. The part itself
    // is tested before its sub-parts, and the walk goes to the bottom of one slot before it tries
    // the next, so the first hit in that order is returned.
    if (part->getType() == type)
        return part;
    // Empty slots can lie between used ones, so all 40 are tried instead of stopping at the first
    // null.
    for (int slot = 0; slot < 40; slot++)
        if (Part *sub = part->getSubPart(slot); sub != nullptr)
            if (Part *found = findPartOfTypeBelow(sub, type))
                return found;
    return nullptr;
}

void ammoForWeapon(const Frame &frame)
{
    Unit *unit = frame.unit;
    if (!frame.needUnit())
        return;
    PartType *type = partTypeOf(frame, frame.stringData, "UnitScripting::process - getAmmoForUnitWeapon");
    if (type == nullptr)
        return;
    // An active unit is asked for its ammunition by weapon slot. An inactive one is answered from
    // its part tree further down. Both branches give 0 for a missing weapon or ammunition, while
    // the error exits leave the result unset.
    if (unit->isActive())
    {
        const int slot = unit->getWeaponByWeaponType(type->getPartTypeId());
        if (slot < 0)
        {
            frame.set(0);
            frame.debug("UnitScripting:process - getAmmoForUnitWeapon, unit did not have such weapon");
        }
        else
            frame.set(unit->getWeaponAmmoAmount(slot));
        return;
    }
    // The cast gives access to the ammo type, and the "Weap" test checks the id ancestry; both
    // have to hold before the weapon is used.
    const Weapon *weapon = dynamic_cast<const Weapon *>(type);
    if (!derivesFrom(type, "Weap") || weapon == nullptr)
    {
        frame.error("UnitScripting:process - getAmmoForUnitWeapon, part type is of not weapon type.");
        return;
    }
    if (weapon->getAmmoType() == nullptr)
    {
        frame.debug("UnitScripting:process - getAmmoForUnitWeapon, weapon does not use any ammo type.");
        frame.set(0);
        return;
    }
    // The search is for the weapon's ammo type, not the weapon. The answer is the amount of the
    // first matching part, not a sum over several. A unit without a root part ends in the null
    // case below, since the search accepts null.
    const AmmoPart *ammo = dynamic_cast<const AmmoPart *>(findPartOfTypeBelow(unit->getRootPart(), weapon->getAmmoType()));
    if (ammo == nullptr)
    {
        frame.debug("UnitScripting:process - getAmmoForUnitWeapon, unit (inactive) did not have such weapon");
        frame.set(0);
        return;
    }
    frame.set(ammo->getAmount());
}

void ammoToPart(const Frame &frame)
{
    Unit *unit = frame.unit;
    if (!frame.needUnit())
        return;
    Part *part = frame.gsd->part;
    if (part == nullptr)
    {
        frame.warning("UnitScripting::process - Attempt to setAmmoToPartByValue for null part.");
        return;
    }
    // The part register is set by earlier commands and may hold any kind of part, so its type is
    // checked before the amount is touched.
    if (!derivesFrom(part->getType(), "Ammo"))
    {
        frame.warning("UnitScripting::process - Attempt to setAmmoToPartByValue to non-ammo part.");
        return;
    }
    int amount = frame.valueRegister();
    if (amount < 0)
    {
        frame.warning("UnitScripting::process - Attempt to setAmmoToPartByValue with negative value.");
        // A negative amount is reported but not refused: the command goes on and empties the
        // ammunition.
        amount = 0;
    }
    // For an active unit the part only supplies the ammo type, and the amount goes to the unit's
    // matching slot. It is capped at that slot's maximum, so 500 against a maximum of 200 stores
    // 200. The result is 1 when a slot matched and 0 when none did.
    if (unit->isActive())
    {
        for (int slot = 0; slot < UNIT_MAX_AMMOS; slot++)
            if (unit->getAmmoType(slot) == part->getType())
            {
                unit->setAmmo(part->getType(), std::min(amount, unit->getAmmoMaxAmount(slot)));
                frame.set(1);
                return;
            }
        frame.set(0);
        return;
    }
    // For an inactive unit the amount is written to the part itself, without the cap used above
    // and without setting a result.
    if (AmmoPart *ammo = dynamic_cast<AmmoPart *>(part))
        ammo->setAmount(amount);
}

// The copy of a weapon type the unit keeps, made on first use.
Weapon *customCopy(Unit *unit, Weapon *base)
{
    // Asking first keeps one copy per weapon type and unit, so settings made by earlier commands
    // are kept. The result can be null if no copy could be made, and callers check for that.
    Weapon *copy = unit->getCustomWeaponType(base);
    return copy != nullptr ? copy : unit->createCustomWeaponType(base);
}

void customWeaponDataForType(const Frame &frame)
{
    const char *text = frame.stringData;
    if (text == nullptr)
    {
        frame.error("UnitScripting::process - setCustomWeaponTypeDataForType parameter missing.");
        return;
    }
    if (!frame.needUnit())
        return;
    // The first ':' ends the type and the pair is split after it, so "abc:key=5:6" gives the type
    // "abc", the key "key" and the value "5:6". The null test has to come before splitPair, which
    // reads from the character after the colon.
    const char *colon = std::strchr(text, ':');
    std::string key, value;
    if (colon == nullptr || !splitPair(colon + 1, key, value))
    {
        frame.error("UnitScripting::process - setCustomWeaponTypeDataForType parameter bad (\"parttype:datakey=value\" "
                    "expected).");
        return;
    }
    const std::string typeText(text, colon);
    const int id = partTypeIdOfText(typeText.c_str());
    // The cast turns both an unloaded type and a loaded one that isn't a weapon into null, so one
    // error covers the two.
    Weapon *base = dynamic_cast<Weapon *>(id != 0 ? getPartTypeById(id) : nullptr);
    if (base == nullptr)
    {
        // A well-formed id naming no loaded weapon has no type to copy.
        frame.error("UnitScripting::process - setCustomWeaponTypeDataForType invalid part type.");
        return;
    }
    // The data goes to the unit's copy, which leaves the loaded type, and with it other units
    // using that type, unchanged.
    Weapon *copy = customCopy(frame.unit, base);
    if (copy == nullptr || !copy->setData(key.c_str(), value.c_str()))
        frame.error("UnitScripting::process - setCustomWeaponTypeDataForType failed.");
}

// The root part's model swapped for the named one, combined in as the
// unit's torso. The new model is made before the old one goes, so a bad
// name leaves the unit as it was.
void changeRootPartModel(const Frame &frame)
{
    Unit *unit = frame.unit;
    VisualObjectModelStorage *storage = frame.game != nullptr ? frame.game->getModelStorage() : nullptr;
    // A null or empty name, or a game without model storage, ends in a null visual and so in the
    // error below, before anything on the unit has changed.
    VisualObject *visual = frame.stringData != nullptr && frame.stringData[0] != '\0' && storage != nullptr
                               ? storage->getVisualObjectModel(frame.stringData)->getNewObjectInstance()
                               : nullptr;
    if (visual == nullptr)
    {
        frame.error("UnitScripting::process - Attempt to changeUnitRootPartModel with invalid model name.");
        return;
    }
    // The root part and the unit's visual object are used without a check; runHealth calls this
    // only when both exist.
    Part *root = unit->getRootPart();
    // The old visual is taken out of the unit's combined object before it is deleted, as otherwise
    // that object would go on holding a freed child. The root part's own pointer is replaced right
    // after the delete for the same reason.
    unit->getVisualObject()->removeObject("Torso");
    delete root->getVisual();
    root->setVisual(visual);
    unit->getVisualObject()->combine(visual, "Torso");
    // The name is stored on the unit last, when the swap is complete, so it doesn't name a model
    // that failed to load.
    unit->setRootPartModelName(frame.stringData);
}

void customWeaponData(const Frame &frame)
{
    Unit *unit = frame.unit;
    Part *part = frame.gsd->part;
    if (unit == nullptr || part == nullptr)
    {
        frame.error("UnitScripting::process - Attempt to setCustomWeaponTypeData for null unit/part.");
        return;
    }
    if (frame.stringData == nullptr)
    {
        frame.error("UnitScripting::process - setCustomWeaponTypeData parameter missing.");
        return;
    }
    // A part without a type, or whose type isn't a weapon, gives a null base and then slot -1, so
    // the one test below catches these as well as a weapon the unit doesn't carry.
    Weapon *base = dynamic_cast<Weapon *>(part->getType());
    const int slot = base != nullptr ? unit->getWeaponByWeaponType(base->getPartTypeId()) : -1;
    if (slot < 0)
    {
        frame.error("UnitScripting::process - setCustomWeaponTypeData part is not a weapon of unit.");
        return;
    }
    // The copy and the relinking are done only the first time. Later calls find the copy and go
    // straight on to setting the data.
    if (unit->getCustomWeaponType(base) == nullptr)
    {
        Weapon *copy = unit->createCustomWeaponType(base);
        // Weapons that fire this one as their attached weapon get copies of
        // their own that point at the new copy.
        for (int k = 0; k < UNIT_MAX_WEAPONS; k++)
        {
            Weapon *other = unit->getWeaponType(k);
            // The new copy may already sit in one of the slots, so it is passed over by pointer.
            // The attached weapon is compared by part type id, not by pointer.
            if (other == nullptr || other == copy || other->getAttachedWeaponType() == nullptr ||
                other->getAttachedWeaponType()->getPartTypeId() != base->getPartTypeId())
                continue;
            Weapon *otherCopy = customCopy(unit, other);
            if (otherCopy != nullptr)
                otherCopy->setAttachedWeaponType(copy);
        }
    }
    std::string key, value;
    if (!splitPair(frame.stringData, key, value))
    {
        frame.error("UnitScripting::process - setCustomWeaponTypeData parameter bad (part type data key=value pair "
                    "expected).");
        return;
    }
    // The slot is asked again instead of using base, because its weapon may have become the unit's
    // copy since the slot was found. Writing to base would change the loaded type.
    Weapon *target = unit->getWeaponType(slot);
    if (target == nullptr || !target->setData(key.c_str(), value.c_str()))
        frame.error("UnitScripting::process - setCustomWeaponTypeData failed.");
}

// The hit script's questions are meant for the unit the hit script runs for.
void checkHitScriptUnit(const Frame &frame)
{
    // This only reports. The caller goes on and still answers the question for the unit it was
    // given.
    if (frame.unit != frame.gsd->originalUnit)
        frame.error(std::string("UnitScripting::process - ") + frame.name() +
                    " can only be called inside hit script for original hit script unit.");
}

bool treeHolds(const Part *tree, const Part *part)
{
    // The null test comes first on purpose: a null part, as in an empty part register, then can't
    // match an empty slot and the answer is false. The comparison is by identity, so another part
    // of the same type doesn't count.
    if (tree == nullptr)
        return false;
    if (tree == part)
        return true;
    for (int slot = 0; slot < 40; slot++)
        if (treeHolds(tree->getSubPart(slot), part))
            return true;
    return false;
}

void deleteAllParts(const Frame &frame)
{
    Unit *unit = frame.unit;
    Part *root = unit->getRootPart();
    // The muzzle flash is taken away while the parts are still there.
    if (unit->isMuzzleflashVisible())
        unit->setMuzzleflashVisualEffect(nullptr, 0);
    Game *game = frame.game;
    // Worked out once and used twice, so the visuals are rebuilt at the end exactly when they were
    // removed here. Removal comes first because it walks the part tree that the loop is about to
    // delete.
    const bool shown = game != nullptr && root != nullptr && unit->getVisualObject() != nullptr;
    if (shown)
        game->deleteVisualOfParts(unit, root, false);
    if (root != nullptr)
        for (int slot = 0; slot < 40; slot++)
            if (Part *sub = root->getSubPart(slot))
            {
                // The part register never keeps a part that is gone.
                if (treeHolds(sub, frame.gsd->part))
                    frame.gsd->part = root;
                // The order matters: script data drops its pointers while the subtree can still be
                // walked, the root lets go of it, and only then is it deleted. Deleting earlier
                // would leave freed parts in the script data or in the root's slot. The root part
                // itself stays.
                GameScriptData::forgetPartTreeEverywhere(sub);
                root->setSubPart(slot, nullptr);
                deletePartTree(sub, frame.game != nullptr ? frame.game->getPartList() : nullptr);
            }
    if (shown)
        game->createVisualForParts(unit, root, false);
    // This only raises the delay to 2; a longer one already running is kept.
    if (unit->getStopDelay() < 2)
        unit->setStopDelay(2);
    // Only the root part is left by now, so the weapon steps from here on work on a unit without
    // sub-parts.
    unit->returnAmmoToParts();
    unit->deleteCustomWeaponTypes();
    unit->initWeapons();
    // -1 stands for no selection, which isSelectedUnitWeaponOfType answers with false.
    unit->setSelectedWeapon(-1);
    unit->setSelectedSecondaryWeapon(-1);
    for (int slot = 0; slot < UNIT_MAX_WEAPONS; slot++)
    {
        unit->reloadWeapon(slot, true);
        unit->setWeaponActive(slot, false);
    }
}

} // namespace

// True means that the command belongs to this group, even if it failed and reported an error;
// false means that the number isn't handled here. A new case therefore has to return true on its
// error paths too.
bool runHealth(const Frame &frame)
{
    GameScriptData &gsd = *frame.gsd;
    Unit *unit = frame.unit;
    const char *text = frame.stringData;
    switch (frame.command)
    {
    case SetPartTypeData:
    {
        if (gsd.part == nullptr || gsd.part->getType() == nullptr)
        {
            frame.error("UnitScripting::process - Attempt to setPartTypeData for null part.");
            return true;
        }
        if (text == nullptr)
        {
            frame.error("UnitScripting::process - setPartTypeData parameter missing.");
            return true;
        }
        std::string key, value;
        if (!splitPair(text, key, value))
            frame.error("UnitScripting::process - setPartTypeData parameter bad (part type data key=value pair "
                        "expected).");
        else if (!gsd.part->getType()->setData(key.c_str(), value.c_str()))
            frame.error("UnitScripting::process - setPartTypeData failed.");
        return true;
    }
    case SetSelectedUnitItem:
    case GetUnitItemCount:
    case RemoveUnitItem:
    case IsSelectedUnitItem:
    case SetUnitItemCountToValue:
    {
        const std::string name = frame.name();
        // The count is set to 0 before any check, so a missing parameter, a null unit or a missing
        // inventory host all leave 0 as the answer.
        if (frame.command == GetUnitItemCount)
            frame.set(0);
        if (text == nullptr)
        {
            frame.error("GameScripting::process - " + name + " parameter missing, item type name expected.");
            return true;
        }
        if (unit == nullptr)
        {
            frame.warning("GameScripting::process - Attempt to " + name + " for null unit.");
            return true;
        }
        // Read for all five commands, but only setUnitItemCountToValue uses it, so a negative
        // value matters to that one alone.
        int count = frame.valueRegister();
        if (frame.command == SetUnitItemCountToValue && count < 0)
        {
            frame.warning("GameScripting::process - setUnitItemCountToValue value out of range.");
            count = 0;
        }
        IUnitInventoryHost *items = frame.game->getInventoryHost();
        if (items == nullptr)
            return true;
        switch (frame.command)
        {
        case SetSelectedUnitItem:
            UnitInventory::selectUnitItem(*items, unit, text);
            break;
        case GetUnitItemCount:
            frame.set(UnitInventory::getUnitItemCount(*items, unit, text));
            break;
        case RemoveUnitItem:
            UnitInventory::removeUnitItem(*items, unit, text);
            break;
        case IsSelectedUnitItem:
            frame.setBool(UnitInventory::isSelectedUnitItem(*items, unit, text));
            break;
        // Only setUnitItemCountToValue gets here, as the outer case labels let in no other
        // command. An item command added to those labels needs its own case, or it would set the
        // count.
        default:
            UnitInventory::setUnitItemCount(*items, unit, text, count);
            break;
        }
        return true;
    }
    case ClearSelectedUnitItem:
        if (frame.needUnit())
            unit->setSelectedItem(-1);
        return true;
    case IsUnitOnFire:
        if (frame.needUnit())
            frame.setBool(unit->getOnFire() > 0);
        return true;
    case SetUnitOnFire:
        if (!frame.needUnit("UnitScripting::process - Attempt to makeUnitOnFire for null unit."))
            return true;
        // Whole division: 100 gives 6, and anything from 0 to 14 gives 0, which isUnitOnFire reads
        // as not burning. The warning below covers values under 15, but the result is stored all
        // the same.
        unit->setOnFire(frame.intData / 15);
        if (frame.intData < 15)
            frame.warning("UnitScripting::process - makeUnitOnFire parameter out of range.");
        return true;
    case DeleteAllUnitParts:
        if (frame.needUnit())
            deleteAllParts(frame);
        return true;
    case RecreateVisualForUnit:
        if (frame.needUnit() && unit->isActive() && frame.game != nullptr && unit->getRootPart() != nullptr)
            frame.game->rebuildVisualForParts(unit, unit->getRootPart(), false);
        return true;
    case GetAmmoForUnitWeapon:
        ammoForWeapon(frame);
        return true;
    case SetAmmoToPartByValue:
        ammoToPart(frame);
        return true;
    case SetUnitHPToValue:
        if (frame.needUnit())
            unit->setHP(frame.valueRegister());
        return true;
    case GetUnitHP:
    case GetHealth:
        if (frame.needUnit())
            frame.set(unit->getHP());
        return true;
    case HasUnitDiedByPoison:
        if (frame.needUnit())
            frame.setBool(unit->isDestroyed() && unit->isDiedByPoison());
        return true;
    case SetUnitWeaponReloadDelayToValue:
    {
        if (!frame.needUnit())
            return true;
        const int slot = unit->getSelectedWeapon();
        // Whole division again: 150 gives 10 ticks, while 14 gives 0. A result below 1, or no
        // selected weapon, leaves the delay as it is without a message.
        const int ticks = frame.valueRegister() / 15;
        if (slot >= 0 && slot < UNIT_MAX_WEAPONS && ticks >= 1)
            unit->setWeaponReloadDelay(slot, ticks);
        return true;
    }
    case ClearUnitHitScriptDelay:
        // The record of who hit the unit is cleared together with the delay. With no delay
        // running, that record is left alone.
        if (frame.needUnit() && unit->getHitDelay() >= 1)
        {
            unit->setHitDelay(0);
            unit->setHitByUnit(nullptr, nullptr);
        }
        return true;
    case GetSelectedUnitWeapon:
        if (frame.needUnitOrError("UnitScripting::process - Attempt to getSelectedUnitWeapon for null unit."))
            frame.set(unit->getSelectedWeapon());
        return true;
    case SetHealthPercentageToValue:
        // The product is made in 64 bits and divided last: a maximum of 250 at 30 percent gives
        // 7500 / 100 = 75. A maximum of 50,000,000 at 100 percent passes through 5,000,000,000,
        // which an int couldn't hold. Fractions are cut off, so 50 percent of 99 is 49.
        if (frame.needUnit("UnitScripting::process - Attempt to setHealthPercentage for null unit."))
            unit->setHP(saturatedInt(int64_t(unit->getMaxHP()) * frame.valueRegister() / 100));
        return true;
    case EnableTouchBullet:
    case DisableTouchBullet:
        if (frame.needUnit() && isLiving(unit))
            unit->setTouchBulletEnabled(frame.command == EnableTouchBullet);
        return true;
    case SetUnitWeaponInoperable:
    case SetUnitWeaponOperable:
        weaponSlotFlag(frame, false, frame.command == SetUnitWeaponOperable);
        return true;
    case SetUnitWeaponVisible:
    case SetUnitWeaponInvisible:
        weaponSlotFlag(frame, true, frame.command == SetUnitWeaponVisible);
        return true;
    case IsUnitHitByBullet:
    {
        if (!frame.needUnit("UnitScripting::process - Attempt to isUnitHitByBullet for null unit."))
            return true;
        checkHitScriptUnit(frame);
        PartType *type = partTypeOf(frame, text, "UnitScripting::process - isUnitHitByBullet");
        if (type == nullptr)
            return true;
        if (!derivesFrom(type, "Bull"))
            frame.warning("UnitScripting::process - Attempt to isUnitHitByBullet to non-bullet part.");
        // A script can ask for a general type and get a yes for each bullet type derived from it.
        // With no current bullet the answer is false, without a warning.
        frame.setBool(isOrDerives(GameScripting::getCurrentHitBullet(), type));
        return true;
    }
    case IsUnitElectrified:
        if (frame.needUnit())
            frame.setBool(unit->getMoveState() == electrifiedMoveState);
        return true;
    case IsUnitHitByElectricBullet:
    case IsUnitHitByPoison:
    {
        const bool electric = frame.command == IsUnitHitByElectricBullet;
        if (!frame.needUnit(electric ? "UnitScripting::process - Attempt to isUnitHitByElectricBullet for null unit."
                                     : "UnitScripting::process - Attempt to isUnitHitByPoison for null unit."))
            return true;
        checkHitScriptUnit(frame);
        const Bullet *bullet = GameScripting::getCurrentHitBullet();
        // Unlike isUnitHitByBullet, these two warn when there is no bullet and leave the result as
        // it was, so a script may see the value of an earlier command.
        if (bullet == nullptr)
            frame.warning(electric ? "UnitScripting::process - Attempt to isUnitHitByElectricBullet when null hit "
                                     "bullet type info."
                                   : "UnitScripting::process - Attempt to isUnitHitByPoison when null hit bullet type "
                                     "info.");
        else
            frame.setBool(electric ? bullet->getDamage(electricDamage) >= 1 : bullet->getValues().poisonDamage);
        return true;
    }
    case SetUnitTypeData:
    {
        if (text == nullptr)
        {
            frame.warning("UnitScripting::process - setUnitTypeData parameter missing.");
            return true;
        }
        if (!frame.needUnit() || unit->getUnitType() == nullptr)
            return true;
        std::string key, value;
        if (!splitPair(text, key, value))
            return true;
        // The type's units lift the obstacles they mark and put them back
        // after the change, so that a new block radius takes effect.
        const UnitType *type = unit->getUnitType();
        // The units are remembered so that exactly those whose obstacle was lifted get it back,
        // whatever their footprint flag says by then.
        std::vector<Unit *> marked;
        if (frame.game != nullptr && frame.game->getUnitList() != nullptr)
            forEachUnit(frame.game->getUnitList()->getAllUnits(),
                        [&](Unit *other)
                        {
                            UnitActor *actor = getUnitActorForUnit(other);
                            if (other->getUnitType() == type && other->isFootprintPainted() && actor != nullptr)
                            {
                                actor->removeUnitObstacle(*other);
                                marked.push_back(other);
                            }
                            return true;
                        });
        // A failed change is reported but must not return here: the obstacles are already lifted,
        // and the loop below has to put them back.
        if (!unit->getUnitType()->setRootData(key.c_str(), value.c_str()))
            frame.error("UnitScripting::process - setUnitTypeData failed.");
        // The actor needs no null test, because only units with one were put on the list.
        for (Unit *other : marked)
            getUnitActorForUnit(other)->addUnitObstacle(*other);
        return true;
    }
    case SetPlayerWeaponry:
    {
        if (!frame.needUnit())
            return true;
        // The parameter is "slot,type id", as in "2,abc", split at the first comma. A missing text
        // and a missing comma share one warning.
        const char *comma = text != nullptr ? std::strchr(text, ',') : nullptr;
        if (comma == nullptr)
        {
            frame.warning("UnitScripting::process - Attempt to setPlayerWeaponry with invalid string parameter.");
            return true;
        }
        const size_t idLength = std::strlen(comma + 1);
        // The length is checked here because partTypeIdOfText would turn a wrong one into id 0
        // without a message, and the call below takes a null type as an order to empty the slot.
        if (idLength < 3 || idLength > 12)
        {
            frame.warning("UnitScripting::process - Attempt to setPlayerWeaponry with invalid weapon id.");
            return true;
        }
        // An id no loaded type has empties the slot.
        const int slot = std::atoi(std::string(text, comma).c_str());
        PlayerWeaponry::setUnitWeaponAtSlot(unit, slot, getPartTypeById(partTypeIdOfText(comma + 1)));
        return true;
    }
    case IsSelectedUnitWeaponOfType:
    {
        if (text == nullptr)
        {
            frame.error("UnitScripting::process - isSelectedUnitWeaponOfType parameter missing.");
            return true;
        }
        // A lone "$" takes the id from the script's string value instead of the parameter. That
        // value may be null, hence the second check.
        const char *idText = equals(text, "$") ? gsd.getStringValue() : text;
        if (idText == nullptr)
        {
            frame.error("UnitScripting::process - isSelectedUnitWeaponOfType, null string value.");
            return true;
        }
        const int id = partTypeIdOfText(idText);
        if (id == 0)
        {
            frame.error("UnitScripting::process - isSelectedUnitWeaponOfType, invalid part type parameter.");
            return true;
        }
        PartType *type = getPartTypeById(id);
        if (type == nullptr)
        {
            frame.error("UnitScripting::process - isSelectedUnitWeaponOfType, no part type loaded with given id.");
            frame.debug(idText);
            return true;
        }
        if (!frame.needUnitOrError("UnitScripting::process - Attempt to isSelectedUnitWeaponOfType for null unit."))
            return true;
        const int slot = unit->getSelectedWeapon();
        // The selected slot can be -1, so the range is tested before it is used as an index. No
        // weapon then gives a null and the answer false.
        const Weapon *weapon = slot >= 0 && slot < UNIT_MAX_WEAPONS ? unit->getWeaponType(slot) : nullptr;
        frame.setBool(isOrDerives(weapon, type));
        return true;
    }
    case DoesWeaponExistInPlayerWeaponry:
    {
        if (!frame.needUnit())
            return true;
        if (text == nullptr)
        {
            frame.warning("UnitScripting::process - Attempt to doesWeaponExistInPlayerWeaponry with invalid string "
                          "parameter.");
            return true;
        }
        const size_t length = std::strlen(text);
        if (length < 3 || length > 12)
        {
            frame.warning("UnitScripting::process - Attempt to doesWeaponExistInPlayerWeaponry with invalid weapon "
                          "id.");
            return true;
        }
        // An unloaded id never matches: a null type would find an empty slot.
        PartType *type = getPartTypeById(partTypeIdOfText(text));
        frame.setBool(type != nullptr && PlayerWeaponry::getUnitWeaponSlot(unit, type) >= 0);
        return true;
    }
    case GetUnitMaxHP:
        if (frame.needUnit())
            frame.set(unit->getMaxHP());
        return true;
    case SetUnitMaxHP:
        if (frame.needUnit())
            unit->setMaxHP(frame.valueRegister());
        return true;
    case ResetUnitMaxHP:
        if (frame.needUnit() && unit->getUnitType() != nullptr)
        {
            // With a character, the type's value is scaled by the skill amount as a percentage:
            // 200 at 120 gives 24000 / 100 = 240. Multiplying first keeps the rounding down to the
            // final step. Without a character the type's value is used as it is.
            const int typeMax = unit->getUnitType()->getValues().hp;
            unit->setMaxHP(unit->getCharacter() != nullptr
                               ? typeMax * unit->getCharacter()->getSkillAmount(staminaSkill) / 100
                               : typeMax);
        }
        return true;
    case SetUnitPoisonResistance:
        if (frame.needUnit())
            unit->setPoisonResistance(frame.floatData());
        return true;
    case SetUnitHPGainMode:
        if (frame.needUnit())
            hpGainMode(frame);
        return true;
    case SetUnitCriticalHitPercent:
        if (frame.needUnit())
            unit->setCriticalHitPercent(frame.floatData());
        return true;
    case SetCustomWeaponTypeDataForType:
        customWeaponDataForType(frame);
        return true;
    case SetCustomWeaponTypeData:
        customWeaponData(frame);
        return true;
    case ChangeUnitRootPartModel:
        if (!frame.needUnit())
            return true;
        // Both checks belong to changeRootPartModel, which uses the root part and the visual
        // object without testing them.
        if (unit->getRootPart() == nullptr)
            frame.error("UnitScripting::process - Attempt to changeUnitRootPartModel for unit without root part.");
        else if (unit->getVisualObject() == nullptr)
            frame.error("UnitScripting::process - Attempt to changeUnitRootPartModel for unit without visual object.");
        else
            changeRootPartModel(frame);
        return true;
    case UnitTimeSinceLastDamaged:
        if (frame.needUnitOrError("UnitScripting::process - unitTimeSinceLastDamaged for null unit."))
            frame.set(((frame.game != nullptr ? frame.game->getTickCount() : 0) - unit->getLastDamageTime()) / 67);
        return true;
    case MakeUnitImmortalWithHitScript:
        if (frame.needUnit("UnitScripting::process - Attempt to makeUnitImmortal / makeUnitImmortalWithHitScript for "
                           "null unit."))
            unit->setImmortal(true, true);
        return true;
    case SetUnitShielded:
        if (frame.needUnitOrError("UnitScripting::process - Attempt to setUnitShielded for null unit."))
            unit->setShielded(frame.intData != 0);
        return true;
    default:
        return false;
    }
}

} // namespace unitcommands
} // namespace game
