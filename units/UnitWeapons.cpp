// A unit's weapon and ammunition slots: filled from the part tree before
// combat, emptied back into it when the unit is retired; the ammunition of
// a shot, reloading, weapon kinds and custom weapon types.
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "items/Part.h"
#include "items/PartType.h"
#include "items/Weapon.h"
#include "units/Unit.h"

#include <algorithm>
#include <unordered_set>

namespace game
{

namespace
{

// A part's type or its parent has the base id as its parent.
bool hasBaseTwoUp(const Part *part, int baseId)
{
    // The base type itself does not match, nor does a type three levels below it. With X under Y
    // under the base, both X and Y count, while a child of X does not.
    const PartType *type = part->getType();
    if (type == nullptr || type->getParentType() == nullptr)
        return false;
    const PartType *parent = type->getParentType();
    if (parent->getPartTypeId() == baseId)
        return true;
    return parent->getParentType() != nullptr && parent->getParentType()->getPartTypeId() == baseId;
}

bool isWeaponPart(const Part *part)
{
    return hasBaseTwoUp(part, partTypeIdFromString("Weap"));
}

bool isAmmoPart(const Part *part)
{
    return hasBaseTwoUp(part, partTypeIdFromString("Ammo"));
}

// Weapon and ammunition parts carry their amounts; others count as none.
AmmoPart *asAmmoPart(Part *part)
{
    return dynamic_cast<AmmoPart *>(part);
}

// Walks the tree depth first, the part before its sub-parts, and returns how many entries it
// wrote. A full array does not end the walk: each further match calls onFull and is left out of
// the count, so with capacity 2 and three matches the result is 2 and onFull runs once.
template <typename Test, typename OnFull>
int collectParts(Part **array, int capacity, Part *part, int index, Test test, OnFull onFull,
                 std::unordered_set<const Part *> &seen)
{
    // The seen set stops the recursion if a part is reachable twice or the tree loops back on
    // itself, so no part is entered twice.
    if (part == nullptr || !seen.insert(part).second)
        return 0;
    int added = 0;
    if (test(part))
    {
        if (index < capacity)
        {
            array[index] = part;
            added++;
        }
        else
            onFull();
    }
    // Passing index + added keeps the entries contiguous: if the root matched at index 0, its
    // first sub-part starts writing at 1.
    for (int slot = 0; slot < PART_SUB_SLOTS; slot++)
        if (Part *sub = part->getSubPart(slot))
            added += collectParts(array, capacity, sub, index + added, test, onFull, seen);
    return added;
}

} // namespace

// [SECTION] Collecting and filling

int Unit::getWeaponArray(Part **array, int capacity, Part *part, int index)
{
    // Entries past the returned count are not written, so callers must use the count as their loop
    // limit.
    if (array == nullptr)
    {
        Logger::getInstance()->error("Unit::getWeaponArray - Null weaponArray given.");
        return 0;
    }
    // Each call starts with a fresh set; one kept between calls would make the next walk return
    // nothing.
    std::unordered_set<const Part *> seen;
    return collectParts(
        array, capacity, part, index, isWeaponPart,
        [] { Logger::getInstance()->warning("Unit::getWeaponArray - Unit has too many weapon parts."); },
        seen);
}

int Unit::getAmmoArray(Part **array, int capacity, Part *part, int index)
{
    if (array == nullptr)
    {
        // A null array is refused like the weapon walk's, not fatal.
        Logger::getInstance()->error("Unit::getAmmoArray - Null ammoArray given.");
        return 0;
    }
    std::unordered_set<const Part *> seen;
    return collectParts(
        array, capacity, part, index, isAmmoPart, [] {}, seen);
}

// Moves the rounds out of the parts into one pool per ammunition type, then sets up the weapon
// slots that draw on those pools. The pools are zeroed first and the parts are left at 0, so
// returnAmmoToParts has to run before a second call or the pooled rounds are lost.
void Unit::initWeapons()
{
    for (int i = 0; i < UNIT_MAX_AMMOS; i++)
    {
        ammoType[i] = nullptr;
        ammoAmount[i] = 0;
        ammoMaxAmount[i] = 0;
    }
    Part *ammoParts[UNIT_MAX_AMMOS] = {};
    const int ammoCount = getAmmoArray(ammoParts, UNIT_MAX_AMMOS, rootPart, 0);
    for (int a = 0; a < ammoCount; a++)
    {
        Part *part = ammoParts[a];
        // Parts of one type share a slot: two holding 30 of 50 and 20 of 50 give one pool of 50
        // with a maximum of 100. There cannot be more types than parts, so ammoCount slots are
        // enough.
        for (int i = 0; i < ammoCount; i++)
        {
            if (ammoType[i] != nullptr && ammoType[i] != part->getType())
                continue;
            ammoType[i] = part->getType();
            if (AmmoPart *ammo = asAmmoPart(part))
            {
                ammoAmount[i] += ammo->getAmount();
                ammoMaxAmount[i] += ammo->getMaxAmount();
                // The rounds now belong to the pool. Leaving them in the part as well would count
                // them twice when returnAmmoToParts adds the pool back.
                ammo->setAmount(0);
            }
            break;
        }
    }

    Part *weaponParts[UNIT_MAX_WEAPONS] = {};
    const int weaponCount = getWeaponArray(weaponParts, UNIT_MAX_WEAPONS, rootPart, 0);
    maxWeaponRange = 0.0f;
    for (int k = 0; k < weaponCount; k++)
    {
        Part *part = weaponParts[k];
        // The cast gives null for a type that is no Weapon, and the slot then counts as empty in
        // the searches below. A custom type made for the same id takes the place of the part's own
        // type here.
        setWeaponType(k, dynamic_cast<Weapon *>(part->getType()));
        Part *parent = part->getParent();
        // The mounting position belongs to the slot in which the weapon's parent sits on the
        // grandparent, so the search looks for the parent among the grandparent's sub-parts, not
        // for the weapon itself.
        Part *grandparent = parent != nullptr ? parent->getParent() : nullptr;
        if (grandparent != nullptr && grandparent->getType() != nullptr)
            for (int slot = 0; slot < PART_SUB_SLOTS; slot++)
                if (grandparent->getSubPart(slot) == parent)
                {
                    weaponSlotPosition[k] = grandparent->getType()->getSlotPosition(slot);
                    break;
                }
        weaponReloadDelay[k] = 0;
        weaponWaitDelay[k] = 0;
        weaponActive[k] = weaponOperable[k] = weaponVisible[k] = true;
        weaponFireTime[k] = 0;
        // The slot owns its copy projectile: a new weapon starts without one.
        delete weaponRepeatProjectile[k];
        weaponRepeatProjectile[k] = nullptr;
        weaponLoopSoundHandle[k] = weaponLoopSoundValue[k] = weaponSoundHandle[k] = -1;
        // Weapons start with an empty clip. One with a clip size therefore needs reloadWeapon
        // before consumeAmmo lets it take a needed round.
        weaponClip[k] = 0;
        const Weapon *weapon = weaponType[k];
        weaponBarrel[k] = weaponEjectBarrel[k] = weapon != nullptr ? weapon->getBarrelNumber() : 0;
        if (weapon != nullptr)
            maxWeaponRange = std::max(maxWeaponRange, weapon->getRange());
        // -1 means that the weapon draws on no pool; consumeAmmo then lets it fire without using
        // anything.
        weaponAmmoSlot[k] = -1;
        if (weapon == nullptr || weapon->getAmmoType() == nullptr)
            continue;
        // Pools are filled from slot 0 without gaps, so the first empty slot marks the end and no
        // matching type can lie behind it. The search can stop at whichever comes first.
        int found = -1;
        for (int i = 0; i < UNIT_MAX_AMMOS && found < 0; i++)
            if (ammoType[i] == weapon->getAmmoType() || ammoType[i] == nullptr)
                found = i;
        if (found < 0)
        {
            Logger::getInstance()->warning("Unit::initWeapons - Could not solve ammo for weapon.");
            continue;
        }
        if (ammoType[found] == nullptr)
        {
            ammoType[found] = weapon->getAmmoType();
            ammoAmount[found] = 0;
            ammoMaxAmount[found] = 0;
        }
        weaponAmmoSlot[k] = found;
        // A weapon part can hold rounds of its own. They join the same pool, so weapons that use
        // one ammunition type all draw from a common stock.
        if (AmmoPart *ammo = asAmmoPart(part))
        {
            ammoAmount[found] += ammo->getAmount();
            ammoMaxAmount[found] += ammo->getMaxAmount();
            ammo->setAmount(0);
        }
    }
    // The remaining slots must be reset too, because the searches in this class run over all
    // UNIT_MAX_WEAPONS slots and recognise an empty one by its null type.
    for (int k = weaponCount; k < UNIT_MAX_WEAPONS; k++)
    {
        weaponType[k] = nullptr;
        weaponWaitDelay[k] = weaponReloadDelay[k] = 0;
        weaponAmmoSlot[k] = -1;
        weaponActive[k] = false;
        weaponSlotPosition[k] = PART_SLOT_POSITION_EXTERNAL_ITEM;
        weaponOperable[k] = weaponVisible[k] = true;
        weaponFireTime[k] = 0;
        // The slot's copy projectile goes with the slot.
        delete weaponRepeatProjectile[k];
        weaponRepeatProjectile[k] = nullptr;
        weaponLoopSoundHandle[k] = weaponLoopSoundValue[k] = weaponSoundHandle[k] = -1;
        weaponClip[k] = 0;
        weaponBarrel[k] = weaponEjectBarrel[k] = 0;
    }
    turningSoundHandle = -1;
    turningSoundStartTime = 0;
    turningSoundVolume = 0;
}

// The loop runs on after a match, so the custom type added last for an id wins. The slot borrows
// the pointer; customWeaponTypes keeps the ownership. The slot number is not checked here.
void Unit::setWeaponType(int slot, Weapon *type)
{
    Weapon *chosen = type;
    if (type != nullptr)
        for (auto &custom : customWeaponTypes)
            if (custom.first == type->getPartTypeId())
                chosen = custom.second.get();
    weaponType[slot] = chosen;
}

Weapon *Unit::getWeaponType(int slot) const
{
    return slot >= 0 && slot < UNIT_MAX_WEAPONS ? weaponType[slot] : nullptr;
}

// Refills parts in the order of the walk, each up to its own maximum. With 60 rounds pooled and
// two empty parts of 50, the first gets 50 and the second 10. Rounds that fit in no part stay in
// the pool.
void Unit::returnAmmoToParts()
{
    const int weapId = partTypeIdFromString("Weap");
    const int ammoId = partTypeIdFromString("Ammo");
    walkPartsBreadthFirst(
        [&](Part *part)
        {
            AmmoPart *ammo = asAmmoPart(part);
            PartType *type = part->getType();
            if (ammo == nullptr || type == nullptr)
                return true;
            const PartType *wanted = nullptr;
            // A weapon part takes back the ammunition its weapon fires, an ammunition part takes
            // back its own type. Parts of other kinds are passed over.
            if (type->isInheritedFrom(weapId))
            {
                if (const Weapon *weapon = dynamic_cast<const Weapon *>(type))
                    wanted = weapon->getAmmoType();
            }
            else if (type->isInheritedFrom(ammoId))
                wanted = type;
            if (wanted == nullptr)
                return true;
            for (int i = 0; i < UNIT_MAX_AMMOS; i++)
                if (ammoType[i] == wanted && ammoAmount[i] > 0)
                {
                    // The free room in the part and the stock in the pool both limit the transfer.
                    // The test below also skips a part that is full or already above its maximum.
                    const int amount = std::min(ammo->getMaxAmount() - ammo->getAmount(), ammoAmount[i]);
                    if (amount > 0)
                    {
                        // Taking the amount off the pool keeps the total constant, so the next
                        // part of this type sees just what is left.
                        ammoAmount[i] -= amount;
                        ammo->setAmount(ammo->getAmount() + amount);
                    }
                    break;
                }
            return true;
        });
}

// [SECTION] Firing and reloading

bool Unit::useWeaponAmmo(int slot)
{
    if (!weaponOperable[slot])
        return false;
    const Weapon *weapon = weaponType[slot];
    if (weapon != nullptr && weapon->isSharedClipAttachment())
    {
        const int source = getSharedClipSource(slot);
        if (source < 0)
            return false;
        return consumeAmmo(source, slot);
    }
    return consumeAmmo(slot, slot);
}

// The source slot supplies pool and clip, the firing slot decides how much is needed and used.
// Both checks come before any subtraction, so a refused shot costs nothing.
bool Unit::consumeAmmo(int source, int firing)
{
    const int ammoSlot = weaponAmmoSlot[source];
    if (ammoSlot < 0)
        return true;
    const Weapon *firingType = weaponType[firing];
    const Weapon *sourceType = weaponType[source];
    const int usage = firingType != nullptr ? firingType->getAmmoUsage() : 0;
    // Inside a burst one round is enough to go on; the weapon's own minimum applies to shots
    // outside one.
    const int need = burstCount > 0 ? 1 : firingType != nullptr ? firingType->getMinAmmoForUsage() : 1;
    if (ammoAmount[ammoSlot] < need)
        return false;
    if (sourceType != nullptr && sourceType->getClipSize() > 0 && weaponClip[source] < need)
        return false;
    // Usage may exceed what is left once the minimum is met, hence the floor at 0: with a minimum
    // of 1, a usage of 5 and 3 rounds left, the shot passes and leaves 0, not -2.
    ammoAmount[ammoSlot] = std::max(ammoAmount[ammoSlot] - usage, 0);
    // For this weapon type the pool is lifted back to 3 after a shot: 4 rounds less a usage of 2
    // would be 2, and becomes 3. The clip below still goes down normally.
    if (ammoAmount[ammoSlot] < 3 && firingType != nullptr &&
        firingType->getPartTypeId() == partTypeIdFromString("W_GasoTr"))
        ammoAmount[ammoSlot] = 3;
    weaponClip[source] = std::max(weaponClip[source] - usage, 0);
    return true;
}

// Finds the first slot whose attached weapon type has this weapon's id, that is, the host of an
// attachment. getAttachedWeaponSlot looks the other way, from host to attachment.
int Unit::getSharedClipSource(int slot) const
{
    const Weapon *weapon = weaponType[slot];
    if (weapon == nullptr)
        return -1;
    for (int k = 0; k < UNIT_MAX_WEAPONS; k++)
        if (weaponType[k] != nullptr && weaponType[k]->getAttachedWeaponType() != nullptr &&
            weaponType[k]->getAttachedWeaponType()->getPartTypeId() == weapon->getPartTypeId())
            return k;
    return -1;
}

int Unit::getAttachedWeaponSlot(int slot) const
{
    if (slot < 0 || slot >= UNIT_MAX_WEAPONS || weaponType[slot] == nullptr ||
        weaponType[slot]->getAttachedWeaponType() == nullptr)
        return -1;
    return getWeaponByWeaponType(weaponType[slot]->getAttachedWeaponType()->getPartTypeId());
}

// A clip is the part of the pool that is ready to fire, not a separate store. Reloading therefore
// leaves the pool alone, and consumeAmmo lowers both: pool 100 and clip size 30 give clip 30 with
// the pool still 100, and one round fired leaves 29 and 99.
bool Unit::reloadWeapon(int slot, bool instant)
{
    const Weapon *weapon = weaponType[slot];
    if (weapon == nullptr)
        return false;
    if (!instant && weaponReloadDelay[slot] > 0)
        return false;
    // A weapon without a pool has 0 available and so never reloads. With 12 rounds left and a clip
    // size of 30, the clip is filled to 12 and a further call returns false.
    const int available = weaponAmmoSlot[slot] >= 0 ? ammoAmount[weaponAmmoSlot[slot]] : 0;
    if (weaponClip[slot] >= weapon->getClipSize() || weaponClip[slot] >= available)
        return false;
    // Single reloading adds one round per call, and each call starts the full reload delay again.
    // An instant reload fills the whole clip even for these weapons.
    if (weapon->isSingleReloading() && !instant)
        weaponClip[slot]++;
    else
        weaponClip[slot] = std::min(available, weapon->getClipSize());
    if (instant)
    {
        weaponWaitDelay[slot] = 0;
        // A delay of 1 instead of 0 keeps this slot from counting as ready in hasWeaponReadyToFire
        // until the delay has been brought down to 0.
        weaponReloadDelay[slot] = 1;
        reloading = true;
        return true;
    }
    weaponReloadDelay[slot] = weapon->getClipReloadTime();
    const Weapon *attached = weapon->getAttachedWeaponType();
    // The attachment has to wait at least as long as its host, unless either one's independent
    // fire delay setting exempts it. Delays are raised, not shortened: with a host at 90, an
    // attachment at 40 goes to 90 and one at 120 stays.
    if (attached != nullptr && weapon->getIndependentFireDelay() != 2 &&
        attached->getIndependentFireDelay() != 1)
        for (int k = 0; k < UNIT_MAX_WEAPONS; k++)
            if (weaponType[k] != nullptr && weaponType[k]->getPartTypeId() == attached->getPartTypeId() &&
                weaponReloadDelay[k] < weaponReloadDelay[slot])
                setWeaponReloadDelay(k, weaponReloadDelay[slot]);
    reloading = true;
    return true;
}

// [SECTION] Kinds, slots and accessors

namespace
{

// Kinds 0 and 1 go by slot number, 2 to 4 by weapon class: light, heavy, or both. Drop and manual
// weapons can be reached through the slot kinds alone. The weapon must not be null.
bool matchesKind(const Weapon *weapon, int slot, int kind)
{
    switch (kind)
    {
    case 0:
        return slot == 0;
    case 1:
        return slot == 1;
    case 2:
        return !weapon->isHeavyWeapon() && !weapon->isDropWeapon() && !weapon->isManualWeapon();
    case 3:
        return weapon->isHeavyWeapon() && !weapon->isDropWeapon() && !weapon->isManualWeapon();
    case 4:
        return !weapon->isDropWeapon() && !weapon->isManualWeapon();
    default:
        return false;
    }
}

} // namespace

bool Unit::hasWeaponOfKind(int kind) const
{
    for (int k = 0; k < UNIT_MAX_WEAPONS; k++)
        if (weaponType[k] != nullptr && matchesKind(weaponType[k], k, kind))
            return true;
    return false;
}

// Replaces the earlier choice for every filled slot, so an unknown kind switches all fitted
// weapons off. Empty slots keep their flag.
void Unit::selectWeaponsOfKind(int kind)
{
    for (int k = 0; k < UNIT_MAX_WEAPONS; k++)
        if (weaponType[k] != nullptr)
            weaponActive[k] = matchesKind(weaponType[k], k, kind);
}

// Switches weapons off and none on. It has to follow selectWeaponsOfKind, which would otherwise
// overwrite the flags.
void Unit::deactivateAntiVehicleWeapons()
{
    for (int k = 0; k < UNIT_MAX_WEAPONS; k++)
        if (weaponType[k] != nullptr && weaponType[k]->isAntiVehicleWeapon())
            weaponActive[k] = false;
}

// Makes a copy of the type that belongs to this unit and puts it into the first slot with the same
// id. The returned pointer is borrowed and valid until deleteCustomWeaponTypes.
Weapon *Unit::createCustomWeaponType(Weapon *type)
{
    if (type == nullptr)
        return nullptr;
    auto custom = std::make_unique<Weapon>();
    custom->copyAllFrom(*type);
    // The plain pointer is taken before std::move leaves custom empty.
    Weapon *result = custom.get();
    customWeaponTypes.emplace_back(type->getPartTypeId(), std::move(custom));
    const int slot = getWeaponByWeaponType(type->getPartTypeId());
    if (slot >= 0)
        weaponType[slot] = result;
    return result;
}

// Accepts the original type as well as the custom one, since either id is compared.
Weapon *Unit::getCustomWeaponType(const PartType *type) const
{
    if (type == nullptr)
        return nullptr;
    for (const auto &custom : customWeaponTypes)
        if (custom.first == type->getPartTypeId() || custom.second->getPartTypeId() == type->getPartTypeId())
            return custom.second.get();
    return nullptr;
}

// Slots that used a custom type become empty; they do not fall back to the original type.
// setWeaponType or initWeapons must fill them again.
void Unit::deleteCustomWeaponTypes()
{
    // No slot may keep pointing at a custom type that is going.
    for (Weapon *&slot : weaponType)
        for (const auto &custom : customWeaponTypes)
            if (slot == custom.second.get())
                slot = nullptr;
    customWeaponTypes.clear();
}

// Making a slot operable again does not reactivate it; that takes a new selection. Visibility
// below works the same way.
void Unit::setWeaponOperable(int slot, bool value)
{
    weaponOperable[slot] = value;
    if (!value)
        weaponActive[slot] = false;
}

void Unit::setWeaponVisible(int slot, bool value)
{
    weaponVisible[slot] = value;
    if (!value)
        weaponActive[slot] = false;
}

bool Unit::isWeaponVisible(int slot) const
{
    return slot >= 0 && slot < UNIT_MAX_WEAPONS && weaponVisible[slot];
}

// The reloading flag is one for the whole unit and is cleared here when a slot's delay is set to
// 0. Writing the array directly would bypass that.
void Unit::setWeaponReloadDelay(int slot, int ticks)
{
    weaponReloadDelay[slot] = ticks;
    if (ticks == 0)
        reloading = false;
}

int Unit::getWeaponClipSize(int slot) const
{
    return weaponType[slot] != nullptr ? weaponType[slot]->getClipSize() : 0;
}

// This is the whole pool, including the rounds in the clip, and weapons with the same ammunition
// type report the same number.
int Unit::getWeaponAmmoAmount(int slot) const
{
    return weaponAmmoSlot[slot] >= 0 ? ammoAmount[weaponAmmoSlot[slot]] : 0;
}

int Unit::getWeaponMaxAmmoAmount(int slot) const
{
    return weaponAmmoSlot[slot] >= 0 ? ammoMaxAmount[weaponAmmoSlot[slot]] : 0;
}

PartType *Unit::getWeaponAmmoType(int slot) const
{
    return weaponAmmoSlot[slot] >= 0 ? ammoType[weaponAmmoSlot[slot]] : nullptr;
}

void Unit::setWeaponLoopSound(int slot, int handle, int value)
{
    weaponLoopSoundHandle[slot] = handle;
    weaponLoopSoundValue[slot] = value;
}

// Takes ownership of the projectile and deletes the one held before. Setting the same pointer
// again must not delete it, or the slot would keep a dangling pointer.
void Unit::setWeaponRepeatProjectile(int slot, GameObject *projectile)
{
    if (weaponRepeatProjectile[slot] != projectile)
        delete weaponRepeatProjectile[slot];
    weaponRepeatProjectile[slot] = projectile;
    if (projectile != nullptr)
        storedShotHolders().insert(this);
    else if (std::none_of(std::begin(weaponRepeatProjectile), std::end(weaponRepeatProjectile),
                          [](const GameObject *held) { return held != nullptr; }))
        storedShotHolders().erase(this);
}

std::unordered_set<Unit *> &Unit::storedShotHolders()
{
    static std::unordered_set<Unit *> holders;
    return holders;
}

// Steps through the barrels and wraps: with barrel number 1 and rotate-to number 3 the order is 1,
// 2, 3, 1. The eject barrel runs through the same range with a counter of its own.
void Unit::advanceWeaponBarrel(int slot)
{
    const Weapon *weapon = weaponType[slot];
    if (weapon == nullptr)
        return;
    if (++weaponBarrel[slot] > weapon->getBarrelRotateToNumber())
        weaponBarrel[slot] = weapon->getBarrelNumber();
}

void Unit::advanceWeaponEjectBarrel(int slot)
{
    const Weapon *weapon = weaponType[slot];
    if (weapon == nullptr)
        return;
    if (++weaponEjectBarrel[slot] > weapon->getBarrelRotateToNumber())
        weaponEjectBarrel[slot] = weapon->getBarrelNumber();
}

int Unit::getWeaponByWeaponType(int partTypeId) const
{
    for (int k = 0; k < UNIT_MAX_WEAPONS; k++)
        if (weaponType[k] != nullptr && weaponType[k]->getPartTypeId() == partTypeId)
            return k;
    return -1;
}

// Looks at timers and the active flag, not at ammunition, so a ready weapon can still be refused
// by useWeaponAmmo.
bool Unit::hasWeaponReadyToFire() const
{
    for (int k = 0; k < UNIT_MAX_WEAPONS; k++)
        if (weaponType[k] != nullptr && weaponWaitDelay[k] == 0 && weaponReloadDelay[k] == 0 &&
            weaponActive[k])
            return true;
    return false;
}

// A running reload does not count as busy; the fire time and the wait delay do.
bool Unit::isWeaponBusy() const
{
    for (int k = 0; k < UNIT_MAX_WEAPONS; k++)
        if (weaponType[k] != nullptr && (weaponFireTime[k] > 0 || weaponWaitDelay[k] > 0))
            return true;
    return false;
}

// Returns true even if just part of the amount fits: 90 of 100 plus 30 gives 100. A full pool or a
// type the unit does not carry gives false. Clips are left as they are.
bool Unit::addAmmo(const PartType *type, int amount)
{
    for (int i = 0; i < UNIT_MAX_AMMOS; i++)
        if (ammoType[i] == type && ammoAmount[i] < ammoMaxAmount[i])
        {
            ammoAmount[i] = std::min(ammoAmount[i] + amount, ammoMaxAmount[i]);
            return true;
        }
    return false;
}

// Replaces the pool's amount, capped at its maximum, so 500 with a maximum of 100 stores 100.
bool Unit::setAmmo(const PartType *type, int amount)
{
    for (int i = 0; i < UNIT_MAX_AMMOS; i++)
        if (ammoType[i] == type)
        {
            ammoAmount[i] = std::min(amount, ammoMaxAmount[i]);
            // A clip holds no more rounds than are left.
            for (int k = 0; k < UNIT_MAX_WEAPONS; k++)
                if (weaponAmmoSlot[k] == i)
                    weaponClip[k] = std::min(weaponClip[k], std::max(ammoAmount[i], 0));
            return true;
        }
    return false;
}

} // namespace game
