// Unit state: construction, type binding, clamps, part tree sums, paths,
// stored paths, variables, fades, effects and the debug text.
#include "units/Unit.h"

#include "core/LinkedList.h"
#include "core/Logger.h"
#include "game/Character.h"
#include "items/Flashlight.h"
#include "items/Item.h"
#include "items/Part.h"
#include "items/PartType.h"
#include "items/Weapon.h"
#include "physics/PhysicsObject.h"
#include "terrain/Path.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/models/AnimationSet.h"
#include "visual/effects/VisualEffect.h"
#include "visual/models/VisualObject.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace game
{

const TypeTag Unit::typeTag = {"Unit"};

namespace
{

// Written to lastLightingPosition when a fade advances or visibility is set, so that the
// remembered place no longer matches the unit's real one.
const Vector3 FAR_LIGHTING_POSITION(-99999.0f, -99999.0f, -99999.0f);

// The list's sight and place records follow the unit's place, type, type id,
// group order, owner, activity and destruction.
void noteSightChange(const Unit &unit)
{
    // A unit without a tree record, or whose record belongs to no list, has nothing to update.
    // Setters call this after writing the new value, because the list reads the unit itself.
    if (const UnitTreeRecord *record = unit.getTreeRecord(); record != nullptr && record->list != nullptr)
        record->list->updateSightRecord(unit);
}

} // namespace

// [SECTION] Construction

Unit::Unit() : references(UnitReferences::take(this))
{
    // The references record is taken in the initializer list and given back at the end of the
    // destructor. In the weapon arrays below, -1 marks no ammo slot and no sound.
    references->targeting.setHolder(this);
    for (int k = 0; k < UNIT_MAX_WEAPONS; k++)
    {
        weaponSlotPosition[k] = PART_SLOT_POSITION_EXTERNAL_ITEM;
        weaponAmmoSlot[k] = -1;
        weaponLoopSoundHandle[k] = -1;
        weaponLoopSoundValue[k] = -1;
        weaponSoundHandle[k] = -1;
    }
}

// [SECTION] References between units

void Unit::noteReferenceSlow(Unit *other)
{
    // Each link is kept on both sides: this unit lists the other, and the other lists this one as
    // referring to it. The destructor relies on that to find both ends. The other unit must not be
    // null here.
    references->lastNoted = other;
    if (references->referencedUnits.insert(other->references))
        other->references->referringUnits.insert(references);
}

// Undoes both halves of the link made by noteReferenceSlow. lastNoted is cleared as well, or it
// would go on naming a unit that is no longer in the set.
void Unit::dropReferenceNote(Unit *other)
{
    if (other == nullptr)
        return;
    references->referencedUnits.erase(other->references);
    other->references->referringUnits.erase(references);
    if (references->lastNoted == other)
        references->lastNoted = nullptr;
}

void Unit::clearSlots(UnitSlot::Kind kind)
{
    if (references->slots.empty())
        return;
    // Walks a copy of the set, because erasing from it inside the loop would disturb a direct
    // walk. Slots of other kinds keep holding the unit.
    for (UnitSlot *slot : references->slots.toVector())
        if (slot->kind == kind)
        {
            slot->held = nullptr;
            references->slots.erase(slot);
        }
}

// A slot is registered with the unit it holds, so that the unit's destructor can empty it. The old
// unit must forget the slot before held is overwritten, as held is the only way back to it. Null
// just empties the slot.
void UnitSlot::change(Unit *unit)
{
    if (held != nullptr)
        held->references->slots.erase(this);
    held = unit;
    if (unit != nullptr)
        unit->references->slots.insert(this);
}

void Unit::setPhysicsObject(std::unique_ptr<physics::AbstractPhysicsObject> body)
{
    physicsObject = std::move(body);
}

void Unit::setSecondaryPhysicsObject(std::unique_ptr<physics::AbstractPhysicsObject> body)
{
    secondaryPhysicsObject = std::move(body);
}

void Unit::setFlashlight(std::unique_ptr<Flashlight> light)
{
    flashlight = std::move(light);
}

Unit::~Unit()
{
    storedShotHolders().erase(this);
    UnitReferences *own = references;
    // Removes this unit from the records of the units it refers to, then from those that refer to
    // it. Skipping either half would leave other records pointing at a unit that is gone.
    own->referencedUnits.forEach(
        [own, this](UnitReferences *other)
        {
            other->referringUnits.erase(own);
            if (other->lastNoted == this)
                other->lastNoted = nullptr;
        });
    own->referringUnits.forEach(
        [own, this](UnitReferences *holder)
        {
            holder->referencedUnits.erase(own);
            if (holder->lastNoted == this)
                holder->lastNoted = nullptr;
        });
    // A slot that still holds it holds nothing from now on.
    own->slots.forEach([](UnitSlot *slot) { slot->held = nullptr; });
    setCharacter(nullptr);
    // The unit owns its repeat projectiles. The loop takes each pointer by reference, so the array
    // entry itself is nulled after the delete.
    for (GameObject *&projectile : weaponRepeatProjectile)
    {
        delete projectile;
        projectile = nullptr;
    }
    // Its own references to its effects (a retired unit let go of them
    // already).
    releaseVisualEffects();
    // The smart pointer frees only the array of pointers, so the items in it are deleted one by
    // one. Empty slots hold null, which delete ignores.
    if (items)
        for (int i = 0; i < UNIT_MAX_ITEMS; i++)
            delete items[size_t(i)];
    flashlight.reset();
    deleteCustomWeaponTypes();
    delete scriptableDirectControl;
    // The record goes back only after the links and slots in it have been undone, since the steps
    // above read it through own.
    UnitReferences::give(own);
    references = nullptr;
}

void Unit::setScriptableDirectControl(IUnitDirectControl *control)
{
    // The unit owns the control and deletes the one it replaces. Setting the same pointer again
    // must not delete it, which is why the two are compared first.
    if (control != scriptableDirectControl)
        delete scriptableDirectControl;
    scriptableDirectControl = control;
}

Vector3 Unit::getAimOffset() const
{
    if (unitType == nullptr)
        return Vector3();
    const UnitTypeValues &v = unitType->getValues();
    // Crawling, destroyed and unconscious units share the lower aim height. The offset is purely
    // vertical, and without a type it is zero.
    const bool low = speed == UNIT_SPEED_CRAWL || destroyed || moveState == UNIT_MOVE_STATE_UNCONSCIOUS;
    return Vector3(0.0f, low ? v.aimheightcrawling : v.aimheightstanding, 0.0f);
}

void Unit::setBlendAnimation(int index, int value)
{
    if (index >= 0 && index < 3)
        blendAnimations[index] = value;
}

int Unit::getBlendAnimation(int index) const
{
    return index >= 0 && index < 3 ? blendAnimations[index] : 0;
}

// [SECTION] Type, owner, names

void Unit::setUnitType(UnitType *type)
{
    // The type is stored before anything else because resetSpeed reads it. A null type returns
    // early, leaving resistance, critical hit percent, footsteps and speed as the former type set
    // them. Energy, heat and weight sums are not recalculated here.
    unitType = type;
    noteSightChange(*this);
    if (type == nullptr)
        return;
    const UnitTypeValues &v = type->getValues();
    references->targeting.setTargetLoseTime(v.targetlosetime);
    poisonResistance = v.poisonresistance;
    criticalHitPercent = v.criticalhitpercent;
    footsteps = type->getFootsteps();
    resetSpeed();
}

void Unit::setUnitTypeId(int id)
{
    unitTypeId = id;
    noteSightChange(*this);
}

void Unit::setOwner(int value)
{
    owner = value;
    // The visibility is built anew from the owner, which loses its frozen state, so that state is
    // set again from destroyed. Leaving out the second step would unfreeze a destroyed unit on a
    // change of owner.
    visibility = UnitVisibility(value);
    visibility.setFrozen(destroyed);
    noteSightChange(*this);
}

namespace
{

void setText(std::unique_ptr<std::string> &field, const char *text)
{
    // Null means no text and frees the string, while an empty text is kept as a string of length
    // zero. The text is copied, so the caller's buffer need not outlive the call.
    if (text == nullptr)
        field.reset();
    else
        field = std::make_unique<std::string>(text);
}

} // namespace

void Unit::setIdString(const char *text)
{
    setText(idString, text);
}

void Unit::setScript(const char *text)
{
    setText(script, text);
}

void Unit::setExecuteTip(const char *text)
{
    setText(executeTip, text);
}

// Gives for example "Unit (guard, 2)", with "-" for a missing id string and "no_owner" for a unit
// without an owner. The pointer holds until the next call on the same unit or the unit's end.
const char *Unit::getDebugText() const
{
    // Built per unit, so no text outlives or overruns a shared buffer.
    debugText = "Unit (";
    debugText += idString ? *idString : std::string("-");
    debugText += ", ";
    debugText += owner == UNIT_NO_OWNER ? std::string("no_owner") : std::to_string(owner);
    debugText += ")";
    return debugText.c_str();
}

void Unit::setCharacter(Character *value)
{
    // The old character is unlinked before the new one is linked, so setting the same character
    // again ends with its link in place. Null only unlinks, as the destructor does.
    if (character != nullptr)
        character->setUnit(nullptr);
    character = value;
    if (value != nullptr)
        value->setUnit(this);
}

// [SECTION] State

void Unit::setActive(bool value)
{
    active = value;
    noteSightChange(*this);
}

void Unit::setDestroyed(bool value)
{
    // The time count restarts only on a real change, so destroying a destroyed unit again does not
    // reset it. A forced animation is dropped only when the unit comes back.
    if (value != destroyed)
    {
        destroyedTime = 0;
        if (!value && forcedAnimation != 0)
            forcedAnimation = 0;
    }
    destroyed = value;
    // The flag is mirrored in the references record, so the two must change together. Below,
    // hitScriptWhileDestroyed is cleared even when the value is unchanged, which lets setHitByUnit
    // record one more hit on a destroyed unit.
    references->destroyed = value;
    visibility.setFrozen(value);
    hitScriptWhileDestroyed = false;
    if (value)
        targetLockLevel = 0;
    noteSightChange(*this);
}

void Unit::resetSpeed()
{
    // The type counts its default speed from one lower than the unit does: a defaultspeed of 2
    // gives speed 3. Without a type the speed stays as it is.
    if (unitType != nullptr)
        speed = unitType->getValues().defaultspeed + 1;
}

void Unit::setTemporarySpeed(int value)
{
    // Only the first call saves the speed; -1 means none is saved. With speed 3, setting 5 and
    // then 1 still restores 3, because the second call finds a saved value and leaves it alone.
    if (savedSpeed == -1)
        savedSpeed = speed;
    speed = value;
}

void Unit::restoreSpeed()
{
    if (savedSpeed != -1)
    {
        speed = savedSpeed;
        savedSpeed = -1;
    }
}

void Unit::setImmortal(bool value, bool withHitScript)
{
    immortal = value;
    immortalWithHitScript = withHitScript;
}

// With n = 3 the third call answers true, then the sixth. The unit has a single counter, so
// callers using different n advance and reset each other's count. An n of 1 or less is true on
// each call.
bool Unit::isEveryNthCall(int n)
{
    if (++everyCounter >= n)
    {
        everyCounter = 0;
        return true;
    }
    return false;
}

// [SECTION] Position, motion, paths

void Unit::setGroupOrderFlag(bool value)
{
    groupOrderFlag = value;
    noteSightChange(*this);
}

void Unit::setPosition(const Vector3 &value)
{
    // The place is stored before the list is told, since the list record is updated from the unit.
    // The visual offset lifts only the model; position itself stays without it.
    position = value;
    noteSightChange(*this);
    if (visualObject != nullptr)
    {
        Vector3 shown = value;
        if (visualizationOffset != 0.0f)
            shown.y += visualOffsetScale * visualizationOffset;
        visualObject->setPosition(shown);
    }
}

void Unit::setRotation(float x, float y, float z)
{
    rotationX = x;
    rotationY = y;
    rotationZ = z;
    if (visualObject != nullptr)
    {
        // Twist turns only the model, while rotationY keeps the plain heading. The sum is brought
        // into 0 up to but not including 360: heading 350 with twist 20 shows as 10, and 10 with
        // twist -20 as 350.
        float heading = y + twist;
        while (heading >= 360.0f)
            heading -= 360.0f;
        while (heading < 0.0f)
            heading += 360.0f;
        visualObject->setRotation(x, heading, z);
    }
}

void Unit::setVisualObject(VisualObject *object)
{
    visualObject = object;
    if (object != nullptr)
        object->setOwner(getUnitTypeTag(), this);
    // The pointer beam and hit effects were attached to the old model.
    holdVisualEffect(pointerEffect, nullptr);
    holdVisualEffect(pointerHitEffect, nullptr);
}

void Unit::setPath(Path *newPath)
{
    // The unit takes ownership and frees the old path. The index restarts at 0, and a null or
    // empty path counts as already ended.
    path.reset(newPath);
    pathIndex = 0;
    atPathEnd = newPath == nullptr || newPath->getSize() == 0;
}

void Unit::setPathIndex(int index)
{
    pathIndex = index;
    // The end is reached one past the last point: on a path of 5, index 4 is still under way and 5
    // is the end. Without a path the unit is at the end whatever the index.
    atPathEnd = path == nullptr || index >= path->getSize();
}

void Unit::setSpawnCoordinates(const Vector3 &value)
{
    spawnCoordinates = value;
    spawnCoordinatesGiven = true;
}

void Unit::forgetSpawnCoordinatesAndTarget()
{
    spawnCoordinatesGiven = false;
    references->targeting.setTargetUnit(nullptr);
    references->targeting.clearLastTargetPosition();
}

bool Unit::isAtDestination() const
{
    // The comparison is exact and leaves out height, so movement has to place the unit on the
    // destination's x and z, not just near them.
    return position.x == destination.x && position.z == destination.z;
}

float Unit::getHeadingTo(const Vector3 &point) const
{
    const Vector2 delta(point.x - position.x, point.z - position.z);
    // Turns the angle from radians into degrees and mirrors it. 630 is 270 plus a full turn, which
    // keeps the result from going negative for angles up to 630 degrees, so only the downward loop
    // is needed. An angle of 0 gives 630, then 270; 90 degrees gives 540, then 180.
    float heading = 630.0f - delta.calculateAngle() * 57.2957763671875f;
    while (heading >= 360.0f)
        heading -= 360.0f;
    return heading;
}

void Unit::setTurnTarget(float heading)
{
    turnTarget = heading;
    hasTurnTarget = true;
}

void Unit::recordPositionHistory(const Vector3 &current, const Vector3 &reference)
{
    // Only each eighth call takes a sample, and the eight samples form a ring, so a full ring
    // spans 64 calls. The index ends on the slot to be written next, which holds the oldest sample
    // once the ring has filled.
    if (++positionHistoryTick < 8)
        return;
    positionHistoryTick = 0;
    positionHistory[positionHistoryIndex] = current;
    positionHistoryMoved[positionHistoryIndex] =
        current.x != reference.x || current.y != reference.y || current.z != reference.z;
    positionHistoryIndex = (positionHistoryIndex + 1) % 8;
}

bool Unit::hasKeptMoving() const
{
    // True only if each of the eight samples was marked as moved; one sample taken at rest makes
    // it false until the ring has overwritten it.
    return std::all_of(std::begin(positionHistoryMoved), std::end(positionHistoryMoved),
                       [](bool b) { return b; });
}

bool Unit::hasMovedFurtherThan(float distance) const
{
    // Starting at the next slot to be written, this looks at the four oldest samples of a full
    // ring. The four newest are left out, so a quick move counts only once those older places are
    // far enough away.
    for (int i = 0; i < 4; i++)
        if (position.getDistanceTo(positionHistory[(positionHistoryIndex + i) % 8]) > distance)
            return true;
    return false;
}

// [SECTION] Health, heat, energy, armour

void Unit::setHP(int value)
{
    // Only the upper end is limited, so hit points may go below zero. Heat and energy, in
    // contrast, stop at 0.
    hp = std::min(value, maxHp);
}

void Unit::setHeat(int value)
{
    // The inner max matters because std::clamp needs its upper bound not to be below the lower
    // one. A negative maxHeat therefore gives 0.
    heat = std::clamp(value, 0, std::max(maxHeat, 0));
}

void Unit::setEnergy(int value)
{
    energy = std::clamp(value, 0, std::max(maxEnergy, 0));
}

void Unit::setArmor(int value)
{
    armor = std::clamp(value, 0, 100);
}

void Unit::setArmorClass(int value)
{
    armorClass = std::clamp(value, 0, 3);
}

void Unit::setHPGainMode(float limit, int amount, int delay, int startDelay, float damageFactor)
{
    hpGainLimit = limit;
    hpGainAmount = amount;
    hpGainDelay = delay;
    hpGainStartDelay = startDelay;
    hpGainDamageFactor = damageFactor;
    // Restarting the timer makes the new mode count from now instead of carrying over time from
    // the former one.
    hpGainTimer = 0;
}

void Unit::resetCoolAmount()
{
    if (unitType != nullptr)
        coolAmount = unitType->getValues().coolamount;
}

void Unit::resetRechargeAmount()
{
    if (unitType != nullptr)
        rechargeAmount = unitType->getValues().rechargeamount;
}

void Unit::setHitByUnit(Unit *shooter, PartType *bulletType)
{
    noteReferenceTo(shooter);
    // A living unit records each hit. A destroyed one keeps only the first hit that has a shooter,
    // or whose type runs the script without one; later hits clear both fields until setDestroyed
    // resets the flag.
    if (!destroyed)
    {
        references->hitByUnit = shooter;
        hitByBulletType = bulletType;
        return;
    }
    const bool withoutShooter = unitType != nullptr && unitType->getValues().runhitscriptwithoutshooter;
    if (!hitScriptWhileDestroyed && (shooter != nullptr || withoutShooter))
    {
        references->hitByUnit = shooter;
        hitByBulletType = bulletType;
        hitDelay = 0;
        hitScriptWhileDestroyed = true;
    }
    else
    {
        references->hitByUnit = nullptr;
        hitByBulletType = nullptr;
    }
}

void Unit::setEffectLayer(int type, int duration)
{
    if (unitType != nullptr && unitType->getValues().disableeffectlayer)
        return;
    // Layer type 6 with more than one tick left is not replaced by another layer. Once its
    // duration is down to 1 or less, a new layer can take over.
    if (effectLayerType == 6 && effectLayerDuration > 1)
        return;
    effectLayerType = type;
    effectLayerDuration = duration;
}

void Unit::setEffectLayerDuration(int duration)
{
    // Changes only the duration and skips the check for layer type 6, so it can also shorten that
    // layer. Types that disable effect layers ignore the call.
    if (unitType == nullptr || !unitType->getValues().disableeffectlayer)
        effectLayerDuration = duration;
}

void Unit::setNoHit(bool value)
{
    noHit = value;
    applyHitCheck();
}

void Unit::applyHitCheck()
{
    if (visualObject == nullptr)
        return;
    const bool hittable = !noHit && (unitType == nullptr || !unitType->getValues().nocollision);
    // The lock is released first so that the new value can be set, then taken again only if the
    // unit cannot be hit. noHit and the type's nocollision each suffice to turn hits off.
    visualObject->setCollisionCheckLocked(false);
    visualObject->setCollisionCheck(hittable);
    visualObject->setCollisionCheckLocked(!hittable);
}

void Unit::addSlowdown(float factor)
{
    const float addFactor = unitType != nullptr ? unitType->getValues().slowdownaddfactor : 0.0f;
    const float maxSlowdown = unitType != nullptr ? unitType->getValues().maxslowdown : 0.0f;
    // The result is kept between -50 and the type's maximum. With an add factor of 2 and a maximum
    // of 10, a factor of 3 takes a slowdown of 5 to 11, which is cut to 10. Without a type both
    // values are 0, so nothing is added.
    slowdown += addFactor * factor;
    slowdown = std::max(slowdown, -50.0f);
    slowdown = std::min(slowdown, maxSlowdown);
}

void Unit::wearOffSlowdown()
{
    const float wearOff = unitType != nullptr ? unitType->getValues().slowdownwearoff : 0.0f;
    // Moves toward zero from either side without crossing it: 3 with a wear-off of 5 becomes 0,
    // not -2.
    if (slowdown < 0.0f)
        slowdown = std::min(slowdown + wearOff, 0.0f);
    else if (slowdown > 0.0f)
        slowdown = std::max(slowdown - wearOff, 0.0f);
}

void Unit::updateTargetLock(int time, bool hit)
{
    if (hit)
    {
        // The level rises at most once per time value, so several hits in the same tick count as
        // one. The time is stored even when the level is already at its limit.
        if (targetLockTime < time && targetLockLevel < targetLockLimit)
            targetLockLevel++;
        targetLockTime = time;
    }
    else if (targetLockLevel < targetLockLimit && targetLockLevel > 0)
    {
        // A partial lock loses about a quarter per call once either time has passed. Integer
        // division brings it down to zero: 10, 7, 5, 3, 2, 1, 0. A full lock below loses just one
        // level, which makes it partial for the next call.
        if (time - targetLockTime > targetLockCancelTime || time - targetLockTime > targetLockReleaseTime)
            targetLockLevel = targetLockLevel * 3 / 4;
    }
    else if (targetLockLevel >= targetLockLimit && time - targetLockTime > targetLockReleaseTime)
        targetLockLevel--;
    if (targetLockLevel < targetLockLimit)
        targetLockFull = false;
}

// [SECTION] Part tree sums

void Unit::walkPartsBreadthFirst(const std::function<bool(Part *)> &visit) const
{
    if (rootPart == nullptr)
        return;
    LinkedList queue;
    queue.append(rootPart);
    // Remembering visited parts means each is visited once even if two slots lead to it, and the
    // walk ends even if parts form a loop. The visitor stops the walk by returning false.
    std::unordered_set<const Part *> seen{rootPart};
    while (!queue.isEmpty())
    {
        Part *part = static_cast<Part *>(queue.popFirst());
        if (!visit(part))
            return;
        for (int slot = 0; slot < PART_SUB_SLOTS; slot++)
            if (Part *sub = part->getSubPart(slot); sub != nullptr && seen.insert(sub).second)
                queue.append(sub);
    }
}

// Looks for exactly this type, not types inherited from it. The walk goes level by level, so of
// several matches one closest to the root is returned; null means none.
Part *Unit::findPartOfType(const PartType *type) const
{
    Part *found = nullptr;
    walkPartsBreadthFirst(
        [&](Part *part)
        {
            if (part->getType() == type)
            {
                found = part;
                return false;
            }
            return true;
        });
    return found;
}

void Unit::calculateMaxEnergy()
{
    // Starts from the type's own energy and adds parts of the two base types or types inherited
    // from them: 100 plus a part of 50 and one of 25 gives 175. If a base type is missing, the
    // total stays at the type's value. The current energy is not adjusted to the new maximum.
    maxEnergy = unitType != nullptr ? unitType->getValues().energy : 0;
    PartType *reactor = getPartTypeById(partTypeIdFromString("Reac"));
    PartType *power = getPartTypeById(partTypeIdFromString("Powe"));
    if (reactor == nullptr)
    {
        Logger::getInstance()->warning("Unit::calculateMaxEnergy - Unable to solve \"Reac\" base part type.");
        return;
    }
    if (power == nullptr)
    {
        Logger::getInstance()->warning("Unit::calculateMaxEnergy - Unable to solve \"Powe\" base part type.");
        return;
    }
    walkPartsBreadthFirst(
        [&](Part *part)
        {
            PartType *type = part->getType();
            if (type == nullptr)
                return true;
            if (type == power || type->isInheritedFrom(power))
                maxEnergy += type->getEnergyAmount();
            if (type == reactor || type->isInheritedFrom(reactor))
                maxEnergy += type->getEnergyAmount();
            return true;
        });
}

void Unit::calculateMaxHeat()
{
    maxHeat = unitType != nullptr ? unitType->getValues().maxheat : 0;
    walkPartsBreadthFirst(
        [&](Part *part)
        {
            if (part->getType() != nullptr)
                maxHeat += part->getType()->getMaxHeat();
            return true;
        });
}

void Unit::calculateWeight()
{
    weight = 0;
    walkPartsBreadthFirst(
        [&](Part *part)
        {
            if (part->getType() != nullptr)
                weight += part->getType()->getWeight();
            return true;
        });
    // The weight is never below 1, even for a unit without parts. The type's values do not enter
    // this sum, unlike those for energy and heat.
    weight = std::max(weight, 1);
}

void Unit::calculateRunningValue()
{
    runningValue = 0;
    walkPartsBreadthFirst(
        [&](Part *part)
        {
            if (part->getType() != nullptr)
                runningValue += part->getType()->getRunningEffect();
            return true;
        });
    // Single parts may carry a negative effect, so only the finished sum is limited to zero.
    // Limiting it inside the walk would make the result depend on the order of parts.
    runningValue = std::max(runningValue, 0);
}

void Unit::calculateStealthValue()
{
    stealthValue = 0;
    walkPartsBreadthFirst(
        [&](Part *part)
        {
            if (part->getType() != nullptr)
                stealthValue += part->getType()->getStealthEffect();
            return true;
        });
    stealthValue = std::max(stealthValue, 0);
}

void Unit::calculateReconValue()
{
    reconValue = 0;
    walkPartsBreadthFirst(
        [&](Part *part)
        {
            if (part->getType() != nullptr)
                reconValue += part->getType()->getReconEffect();
            return true;
        });
    reconValue = std::max(reconValue, 0);
}

int Unit::getArmorRating() const
{
    if (rootPart == nullptr)
        return 0;
    auto rating = [](const Part *part)
    {
        const PartType *type = part->getType();
        if (type == nullptr)
            return 0;
        if (type->getMaxDamage() == 0)
            return type->getArmorRating();
        // Damage lowers a part's rating by at most half when damage does not exceed its maximum. A
        // rating of 80 with 30 of 60 damage gives d = 25 and 80 * 75 / 100 = 60. The zero check
        // above prevents a division by zero.
        const int d = part->getDamage() * 50 / type->getMaxDamage();
        return type->getArmorRating() * (100 - d) / 100;
    };
    int total = rating(rootPart);
    // Only the root and the parts directly in its slots count; parts deeper in the tree add
    // nothing to the rating.
    for (int slot = 0; slot < PART_SUB_SLOTS; slot++)
        if (const Part *sub = rootPart->getSubPart(slot))
            total += rating(sub);
    return total;
}

// [SECTION] Items

Item *Unit::getItem(int slot) const
{
    if (slot < 0 || slot >= UNIT_MAX_ITEMS)
    {
        Logger::getInstance()->error("Unit::getItem - Item number out of range.");
        return nullptr;
    }
    return items ? items[size_t(slot)] : nullptr;
}

void Unit::addItem(int slot, Item *item)
{
    if (slot < 0 || slot >= UNIT_MAX_ITEMS)
    {
        Logger::getInstance()->error("Unit::addItem - Item number out of range.");
        return;
    }
    // The array is created with the first item, so units that carry nothing have none. The other
    // item methods must therefore check for a missing array.
    if (!items)
    {
        items = std::make_unique<Item *[]>(UNIT_MAX_ITEMS);
        std::fill(items.get(), items.get() + UNIT_MAX_ITEMS, nullptr);
    }
    if (items[size_t(slot)] != nullptr)
    {
        // An occupied slot is freed by moving it and what follows up by one, which needs the last
        // slot empty. The move runs from the end down so no pointer is overwritten before it is
        // copied. On failure the item is not stored and remains with the caller.
        if (items[UNIT_MAX_ITEMS - 1] != nullptr)
        {
            Logger::getInstance()->error("Unit::addItem - Too many items.");
            return;
        }
        for (int i = UNIT_MAX_ITEMS - 1; i > slot; i--)
            items[size_t(i)] = items[size_t(i - 1)];
    }
    items[size_t(slot)] = item;
}

Item *Unit::removeItem(int slot)
{
    if (slot < 0 || slot >= UNIT_MAX_ITEMS)
    {
        Logger::getInstance()->error("Unit::removeItem - Item number out of range.");
        return nullptr;
    }
    if (!items)
        return nullptr;
    // The item passes to the caller, who must delete it or place it elsewhere. The slot is left
    // empty and later items do not move down, so their numbers stay valid.
    Item *item = items[size_t(slot)];
    items[size_t(slot)] = nullptr;
    return item;
}

int Unit::getItemNumberByTypeId(int typeId) const
{
    if (!items)
        return -1;
    for (int i = 0; i < UNIT_MAX_ITEMS; i++)
        if (items[size_t(i)] != nullptr && items[size_t(i)]->getTypeId() == typeId)
            return i;
    return -1;
}

// [SECTION] Stored paths

bool Unit::checkStoredSlot(int slot, const char *method) const
{
    if (slot >= 0 && slot < UNIT_STORED_PATHS)
        return true;
    Logger::getInstance()->warning(std::string("Unit::") + method + " - Path number out of range.");
    return false;
}

bool Unit::checkUsedStoredSlot(int slot, const char *method) const
{
    if (!checkStoredSlot(slot, method))
        return false;
    // The range check has to come first because the slot is read right after it. The method name
    // is passed in so that the warning names the public call.
    if (storedPaths.getSlot(slot).used)
        return true;
    Logger::getInstance()->warning(std::string("Unit::") + method +
                                   " - Requested stored path does not exist.");
    return false;
}

void Unit::replaceStoredSlot(int slot, const char *method, bool alwaysLog)
{
    UnitStoredPaths::Slot &stored = storedPaths.getSlot(slot);
    if (stored.used && (slot != 0 || alwaysLog))
        Logger::getInstance()->debug(std::string("Unit::") + method + " - Replacing old stored path.");
    // Assigning a fresh slot clears the path, name and start or end flags together, so nothing of
    // the old use shows through in the new one. Slot 0 is replaced without a log line unless
    // alwaysLog is set.
    stored = UnitStoredPaths::Slot();
}

void Unit::setStoredPath(int slot, Path *newPath, const Vector3 &start, const Vector3 &end)
{
    if (!checkStoredSlot(slot, "setStoredPath"))
    {
        // The caller handed the path over; it is not kept.
        delete newPath;
        return;
    }
    replaceStoredSlot(slot, "setStoredPath", false);
    UnitStoredPaths::Slot &stored = storedPaths.getSlot(slot);
    stored.used = true;
    stored.path.reset(newPath);
    stored.startPosition = start;
    stored.endPosition = end;
}

void Unit::setStoredPathStart(int slot, const Vector3 &at, const char *name)
{
    if (!checkStoredSlot(slot, "setStoredPathStart"))
        return;
    replaceStoredSlot(slot, "setStoredPathStart", false);
    UnitStoredPaths::Slot &stored = storedPaths.getSlot(slot);
    stored.used = true;
    stored.isStart = true;
    // A start marker has no path, so both positions are set to the same place and either getter
    // answers it. setStoredPathEnd does the same.
    stored.startPosition = at;
    stored.endPosition = at;
    if (name != nullptr)
        stored.name = name;
}

void Unit::setStoredPathEnd(int slot, const Vector3 &at)
{
    if (!checkStoredSlot(slot, "setStoredPathEnd"))
        return;
    replaceStoredSlot(slot, "setStoredPathEnd", false);
    UnitStoredPaths::Slot &stored = storedPaths.getSlot(slot);
    stored.used = true;
    stored.isEnd = true;
    stored.startPosition = at;
    stored.endPosition = at;
}

void Unit::moveStoredPath(int source, int target)
{
    Logger *log = Logger::getInstance();
    if (target < 0 || target >= UNIT_STORED_PATHS)
    {
        log->warning("Unit::moveStoredPath - Target path number out of range.");
        return;
    }
    if (source < 0 || source >= UNIT_STORED_PATHS)
    {
        log->warning("Unit::moveStoredPath - Source path number out of range.");
        return;
    }
    // Without this check the target would be emptied first, and with it the source, losing the
    // path that was to be moved.
    if (source == target)
        return;
    if (!storedPaths.getSlot(source).used)
    {
        log->warning("Unit::moveStoredPath - Requested stored path does not exist.");
        return;
    }
    replaceStoredSlot(target, "moveStoredPath", true);
    storedPaths.getSlot(target) = std::move(storedPaths.getSlot(source));
    // A move leaves plain flags such as used unchanged in the source, so the slot is reset
    // explicitly. Otherwise it would still count as used while its path belongs to the target.
    storedPaths.getSlot(source) = UnitStoredPaths::Slot();
}

bool Unit::isStoredPathUsed(int slot) const
{
    // An empty slot simply answers false here. The getters below go through checkUsedStoredSlot
    // instead, which logs a warning for an empty slot.
    return checkStoredSlot(slot, "isStoredPathUsed") && storedPaths.getSlot(slot).used;
}

bool Unit::isStoredPathStart(int slot) const
{
    return checkUsedStoredSlot(slot, "isStoredPathStart") && storedPaths.getSlot(slot).isStart;
}

bool Unit::isStoredPathEnd(int slot) const
{
    return !checkUsedStoredSlot(slot, "isStoredPathEnd") || storedPaths.getSlot(slot).isEnd;
}

const char *Unit::getStoredPathName(int slot) const
{
    if (!checkUsedStoredSlot(slot, "getStoredPathName"))
        return nullptr;
    // The pointer leads into the slot's own string, so it holds only until that slot is replaced
    // or moved. A used slot without a name answers null, as an unused one does.
    const auto &name = storedPaths.getSlot(slot).name;
    return name ? name->c_str() : nullptr;
}

Vector3 Unit::getStoredPathStartPosition(int slot) const
{
    if (!checkUsedStoredSlot(slot, "getStoredPathStartPosition"))
        return Vector3();
    return storedPaths.getSlot(slot).startPosition;
}

Vector3 Unit::getStoredPathEndPosition(int slot) const
{
    if (!checkUsedStoredSlot(slot, "getStoredPathEndPosition"))
        return Vector3();
    return storedPaths.getSlot(slot).endPosition;
}

// [SECTION] Variables

void Unit::setVariable(int number, int value)
{
    if (number < 0 || number >= variables.getCount())
    {
        Logger::getInstance()->warning("Unit::setVariable - Variable number out of range.");
        return;
    }
    variables.setValue(number, value);
}

void Unit::setVariable(const char *name, int value)
{
    const int number = UnitVariables::getVariableNumberByName(name);
    if (number == -1)
    {
        Logger::getInstance()->error("Unit::setVariable - No unit variable with given name.");
        Logger::getInstance()->debug(name != nullptr ? name : "(null)");
    }
    // An unknown name carries -1 on to the numbered overload, which rejects it with its own
    // warning and writes nothing. The getter by name works the same way and answers 0.
    setVariable(number, value);
}

int Unit::getVariable(int number) const
{
    if (number < 0 || number >= variables.getCount())
    {
        Logger::getInstance()->warning("Unit::getVariable - Variable number out of range.");
        return 0;
    }
    return variables.getValue(number);
}

int Unit::getVariable(const char *name) const
{
    const int number = UnitVariables::getVariableNumberByName(name);
    if (number == -1)
    {
        Logger::getInstance()->error("Unit::getVariable - No unit variable with given name.");
        Logger::getInstance()->debug(name != nullptr ? name : "(null)");
    }
    return getVariable(number);
}

// [SECTION] Fades and effects

namespace
{

float fadeValue(const UnitFade &fade)
{
    // The share of time left weighs the start value against the target. Fading from 1 to 0 over 10
    // ticks with 4 left gives 0.6 * 0 + 0.4 * 1 = 0.4. startFade keeps the total at 1 or more, so
    // the division holds.
    const float a = float(fade.ticksLeft) / float(fade.totalTicks);
    return std::clamp((1.0f - a) * fade.to + a * fade.from, 0.0f, 1.0f);
}

void startFade(UnitFade &fade, float current, float target, int ticks)
{
    ticks = std::max(ticks, 1);
    fade.from = current;
    fade.to = target;
    fade.ticksLeft = ticks;
    fade.totalTicks = ticks;
}

} // namespace

float Unit::getCurrentLightingFade() const
{
    return fadeValue(lightingFade);
}

float Unit::getCurrentVisibilityFade() const
{
    // A total of one tick answers the start value (setVisibility relies on it).
    if (visibilityFade.totalTicks <= 1)
        return visibilityFade.from;
    return fadeValue(visibilityFade);
}

void Unit::fadeLighting(float target, int ticks)
{
    // The new fade starts from the value reached so far, so interrupting a running one causes no
    // jump. That value is worked out before startFade overwrites the fade.
    startFade(lightingFade, getCurrentLightingFade(), target, ticks);
}

void Unit::fadeVisibility(float target, int ticks)
{
    startFade(visibilityFade, getCurrentVisibilityFade(), target, ticks);
}

void Unit::setVisibility(float value)
{
    visibilityFade.from = value;
    visibilityFade.to = value;
    // With no ticks left, advanceFades passes over this fade and the value stays until the next
    // change.
    visibilityFade.ticksLeft = 0;
    visibilityFade.totalTicks = 1;
    lastLightingPosition = FAR_LIGHTING_POSITION;
}

void Unit::advanceFades()
{
    bool running = false;
    for (UnitFade *fade : {&lightingFade, &visibilityFade})
        if (fade->ticksLeft > 0)
        {
            fade->ticksLeft--;
            running = true;
        }
    // The flag is set before the count is known to have reached zero, so the last tick of a fade
    // resets the lighting position too.
    if (running)
        lastLightingPosition = FAR_LIGHTING_POSITION;
}

// The unit takes its own reference, so that an effect the manager lets go
// of (its lifetime over, a mission change) stays whole while the unit names
// it. The slot is emptied before the old effect is released: its end may
// call back here to clear the slot. An effect whose time with the unit ran
// out is let go without ending it: the manager ends it at its own time.
void Unit::holdVisualEffect(VisualEffect *&slot, VisualEffect *effect, bool endOld)
{
    // Setting the effect already held changes nothing. Without this check it would be marked
    // destroyed as the old effect while still being the current one.
    if (effect == slot)
        return;
    if (effect != nullptr)
        effect->addReference();
    VisualEffect *old = slot;
    slot = effect;
    if (old != nullptr)
    {
        if (endOld)
            old->setDestroyed();
        old->freeReference();
    }
}

void Unit::releaseVisualEffects()
{
    holdVisualEffect(muzzleflashEffect, nullptr);
    holdVisualEffect(ejectEffect, nullptr);
    holdVisualEffect(pointerEffect, nullptr);
    holdVisualEffect(pointerHitEffect, nullptr);
}

void Unit::setMuzzleflashVisualEffect(VisualEffect *effect, int ticks)
{
    holdVisualEffect(muzzleflashEffect, effect);
    // An effect gets at least one tick, because advanceMuzzleflash lets go only when the count
    // passes from 1 to 0. With a count of 0 it would stay held until replaced or released.
    muzzleflashTime = effect != nullptr ? std::max(ticks, 1) : ticks;
}

void Unit::setEjectVisualEffect(VisualEffect *effect, int ticks)
{
    holdVisualEffect(ejectEffect, effect);
    ejectTime = effect != nullptr ? std::max(ticks, 1) : ticks;
}

void Unit::refreshMuzzleflash(int ticks, int value)
{
    // Zero or fewer ticks leave both effect and count alone. Otherwise the count is replaced, not
    // added to, so repeated calls do not pile up time.
    if (ticks <= 0)
        return;
    if (muzzleflashEffect != nullptr)
        muzzleflashEffect->setModelValue(value);
    muzzleflashTime = ticks;
}

void Unit::setPointerVisualEffect(VisualEffect *effect)
{
    holdVisualEffect(pointerEffect, effect);
}

void Unit::setPointerHitVisualEffect(VisualEffect *effect)
{
    holdVisualEffect(pointerHitEffect, effect);
}

void Unit::createAnimationSet()
{
    if (unitType == nullptr)
        return;
    // A type that names no animation leaves the current set in place.
    if (const char *name = partTextOrNull(unitType->getValues().animation))
        animationSet = AnimationSet::getSetByName(name);
}

void Unit::setAniRecordFire(const Vector3 &origin, void *pointer, int first, int second)
{
    aniRecordFire.fired = true;
    aniRecordFire.origin = origin;
    aniRecordFire.pointer = pointer;
    aniRecordFire.first = first;
    aniRecordFire.second = second;
}

void Unit::advanceMuzzleflash()
{
    if (muzzleflashTime > 0)
    {
        // Set with 3 ticks, the effect is let go on the third call, just before the count reaches
        // 0. Passing false releases the unit's reference without marking the effect destroyed.
        if (muzzleflashTime == 1)
            holdVisualEffect(muzzleflashEffect, nullptr, false);
        muzzleflashTime--;
    }
}

void Unit::advanceEject()
{
    if (ejectTime > 0)
    {
        // Runs on its own count, so the eject effect can outlast the muzzle flash or end before
        // it.
        if (ejectTime == 1)
            holdVisualEffect(ejectEffect, nullptr, false);
        ejectTime--;
    }
}

} // namespace game
