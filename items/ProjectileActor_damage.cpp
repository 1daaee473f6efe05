// The projectile actor's damage to units: hit points, armour and worn-out
// parts, pushes, staggers and death falls; hit chains, gore and the alerts
// of units near a shot's path.
#include "items/ProjectileActor.h"
#include "visual/effects/VisualEffect.h"
#include "visual/effects/VisualEffectType.h"
#include "game/UnifiedHandle.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "game/GameRandom.h"
#include "items/Bullet.h"
#include "items/Flashlight.h"
#include "items/Part.h"
#include "items/Projectile.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/effects/VisualEffectType.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/VisualObject.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "items/ProjectileActorShared.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game
{

using namespace projectilehits;

namespace
{

// Carries one hit on a unit from the hit chain to the visible reaction. damageUnit leads: it runs
// doHitChain first, drops out early for units that cannot be hurt, then works out push, hit part
// and damage, and only after that lets doGore and react show the result. The destroyed flag ties
// the steps together, since react, the flashes and the gore on bodies go by it. Random draws come
// from one shared source, so their order and number are part of the behaviour. The small helpers
// up front answer where a part sits, whether it is worn out and from which side a shot came.
int minHitPoints(const Unit *unit)
{
    // A unit without a type has a floor of 0. damageUnit uses this value both as the lower clamp
    // and as the death threshold, so a unit dies on reaching it exactly.
    return unit->getUnitType() != nullptr ? int(unit->getUnitType()->getValues().minhp) : 0;
}

// Slot positions of the root part that hits tell apart.
constexpr int SLOT_POSITION_HEAD = 1;
constexpr int SLOT_POSITION_LEFT_ARM = 2;
constexpr int SLOT_POSITION_RIGHT_ARM = 3;
constexpr int SLOT_POSITION_LEFT_LEG = 8;
// How long a hit stagger lasts; the unit moves while more than 30 are left.
constexpr int STAGGER_TICKS = 45;

// The head is left out because damageUnit counts it as critical together with the root part, under
// a stricter rule than the one for arms and the left leg.
bool isArmourPosition(int position)
{
    return position == SLOT_POSITION_LEFT_ARM || position == SLOT_POSITION_RIGHT_ARM ||
           position == SLOT_POSITION_LEFT_LEG;
}

// The slot position the part holds in its parent; -1 for a root part.
int slotPositionOf(const Part *part)
{
    const Part *parent = part->getParent();
    if (parent == nullptr || parent->getType() == nullptr)
        return -1;
    const PartType *type = parent->getType();
    // The amount comes from the type while the children sit in the part, so the smaller of the two
    // limits keeps the scan inside both.
    const int slots = std::min(type->getSlotAmount(), PART_SUB_SLOTS);
    for (int slot = 0; slot < slots; ++slot)
        if (parent->getSubPart(slot) == part)
            return type->getSlotPosition(slot);
    // Reached when the parent does not list the part. -1 equals none of the slot position
    // constants, so such a part is neither critical nor armour.
    return -1;
}

// The part's damage has reached its type's maximum; a maximum of 0 marks
// a part that never wears out (as in the armour rating).
bool isWornOut(const Part *part)
{
    if (part == nullptr || part->getType() == nullptr)
        return false;
    const int maximum = part->getType()->getMaxDamage();
    return maximum > 0 && part->getDamage() >= maximum;
}

// Worn-out parts at the head, the arms and the left leg.
int countBrokenArmourParts(const Part *root)
{
    if (root == nullptr || root->getType() == nullptr)
        return 0;
    const PartType *type = root->getType();
    const int slots = std::min(type->getSlotAmount(), PART_SUB_SLOTS);
    int broken = 0;
    for (int slot = 0; slot < slots; ++slot)
    {
        // The head counts here although isArmourPosition excludes it. An empty slot gives a null
        // part, which isWornOut answers with false.
        const int position = type->getSlotPosition(slot);
        if ((position == SLOT_POSITION_HEAD || isArmourPosition(position)) && isWornOut(root->getSubPart(slot)))
            broken++;
    }
    return broken;
}

// The shot travels within 90 degrees of the way the unit faces (a heading
// h faces (-sin h, -cos h)), so it strikes the unit's back.
bool strikesFromBehind(const Unit *unit, const Vector3 &direction)
{
    // Solving (-sin h, -cos h) for a direction at angle a gives h = 270 - a; the extra 360 keeps
    // the start value positive. Flight along +x has angle 0, so 630 wraps to 270, and a unit with
    // heading 270 does face +x.
    float heading = 630.0f - Vector2(direction.x, direction.z).calculateAngle() * 57.295776f;
    while (heading >= 360.0f)
        heading -= 360.0f;
    // The difference must be wrapped before it is compared. A shot heading of 350 against a unit
    // at 10 gives 340, which wraps to -20 and counts as from behind; unwrapped it would read as a
    // frontal hit.
    float delta = heading - unit->getRotation().y;
    while (delta < -180.0f)
        delta += 360.0f;
    while (delta >= 180.0f)
        delta -= 360.0f;
    return std::fabs(delta) <= 90.0f;
}

} // namespace

// [SECTION] Damage to units

void ProjectileActor::doHitEffects(Projectile *projectile)
{
    // A life time of exactly 0 still hits; below 0 the call does nothing.
    if (projectile != nullptr && projectile->getLifeTime() >= 0)
        impact(projectile);
}

// The projectile must not be null, while a missing unit or bullet type ends the call at once. The
// caller's push vector is scaled in place when the unit is pushed, so a caller that hits several
// units needs a fresh vector for each. Each early return skips what follows it but undoes nothing,
// so the hit chain may have run for a unit that takes no damage.
void ProjectileActor::damageUnit(Projectile *projectile, Unit *unit, Part *part, Vector3 &push, float factor,
                                 bool direct)
{
    Bullet *bullet = projectile->getBulletType();
    Unit *shooter = projectile->getShooter();
    if (bullet == nullptr || unit == nullptr)
        return;
    if (shooter != nullptr && shooter->getUnitTypeId() == UNHURTING_UNIT_TYPE_ID &&
        unit->getUnitTypeId() == UNHURTING_UNIT_TYPE_ID)
        return;
    // Read before any damage, so a killing blow still counts as a hit on a living unit, while a
    // hit on a body does not.
    const bool recordHit = bullet->getPartTypeIdString() != "B_GFlare" && !unit->isDestroyed();
    const Bullet::Values &values = bullet->getValues();

    // Hit chain for the unit. Its script may retire the unit: the hit ends
    // there.
    const bool wasActive = unit->isActive();
    if (!direct)
    {
        Vector3 dir = unit->getPosition() - projectile->getPosition();
        // With the unit practically at the blast's centre there is no usable direction to
        // normalize, so the chain goes straight up.
        dir = dir.getLengthSquared() <= 0.00001f ? Vector3(0.0f, 1.0f, 0.0f) : dir.getNormalized();
        const int type =
            isMetallic(unit) ? HIT_INDIRECT_METALLIC : (isType2(unit) ? HIT_INDIRECT_TYPE2 : HIT_INDIRECT);
        doHitChain(projectile, unit->getPosition(), type, dir, unit);
        // Only a change from active to inactive ends the hit; a unit that was inactive beforehand
        // goes on through the damage.
        if (wasActive && !unit->isActive())
            return;
    }
    else
    {
        Projectile *made = doHitChain(projectile, projectile->getEndPoint(), projectile->getHitType(),
                                      projectile->getDirection(), unit);
        if (wasActive && !unit->isActive())
            return;
        // Applies only to a follow-up made from a hit bullet, because doHitChain returns null when
        // a script ran instead.
        if (made != nullptr && values.sticky)
        {
            made->setFollowing(true);
            made->setFollowUnit(unit);
            Vector3 dir = (projectile->getPosition() - unit->getPosition()).getNormalized();
            // Turning by the negative heading brings the direction into the unit's own frame: a
            // point straight ahead becomes (0, 0, -1) whatever way the unit faces. The offset
            // therefore stays valid when the unit turns later.
            const float yaw = -unit->getRotation().y * 0.017453292f;
            const float c = std::cos(yaw), s = std::sin(yaw);
            const Vector3 back(dir.x * c + dir.z * s, dir.y, -dir.x * s + dir.z * c);
            const float size = unit->getUnitType() != nullptr ? unit->getUnitType()->getValues().size : 1.0f;
            // The offset grows with the size above 1: size 1 gives 0, size 3 gives 0.7.
            made->setFollowOffset(back * (0.35f * (size - 1.0f)));
        }
    }
    // Delayed hit projectiles: the unit's periodic damage fires them later.
    if (values.delayedHitProjectileBullet != nullptr && values.delayedHitProjectileAmount > 0 &&
        !(values.noDelayedHitProjectileForPlayer && unit->getOwner() == world->getPlayerSide()))
        unit->setPeriodicDamage(values.delayedHitProjectileBullet,
                                std::max(values.delayedHitProjectileInterval, 15),
                                values.delayedHitProjectileAmount);

    const int tick = world->getGameTick();
    // The hit chain and the periodic damage above have already taken place for these units; push,
    // stun, hit points and reactions are what they are spared. The hit time is still noted, but
    // the shooter only for immortal units with a hit script.
    if (unit->isImmortal() || (values.poisonDamage && unit->getPoisonResistance() >= 1.0f))
    {
        if (unit->isImmortalWithHitScript() && recordHit)
            unit->setHitByUnit(shooter, bullet);
        unit->setLastHitTime(tick);
        return;
    }
    // Front armour: a shot flying against the way the unit faces meets it.
    if (unit->getUnitType() != nullptr && unit->getUnitType()->hasFrontArmor())
    {
        const float yaw = unit->getRotation().y * 0.017453292f;
        const Vector3 &velocity = projectile->getVelocity();
        // This is the dot product of the flight and the facing direction. At heading 0 the unit
        // faces -z: a shot with z velocity 5 gives -5 and stops here, one with -5 gives 5 and goes
        // on. A shot exactly from the side, or one without horizontal velocity, gives 0 and also
        // goes on.
        if (velocity.x * -std::sin(yaw) + velocity.z * -std::cos(yaw) < 0.0f)
            return;
    }
    // Shots of owner 0 end here for ordinary units of owners 2 and 3, while metallic units and
    // those of the second type flag take them. A projectile without a shooter is not held back.
    if (shooter != nullptr && shooter->getOwner() == 0 && (unit->getOwner() == 2 || unit->getOwner() == 3) &&
        !isMetallic(unit) && !isType2(unit))
        return;

    // Push: a shot with damage switched off still pushes.
    bool strongPush = false;
    // The test reads the bullet's own hit points and not the projectile's damage switch, which is
    // why a harmless shot can push. Move state 2 is the backward stagger that react starts, so a
    // unit already reeling back is not pushed again.
    if (unit->getOwner() == 1 && unit->getMoveState() != 2 && bullet->getHp() > 0 && bullet->getPush() > 0.0f)
    {
        push = push * bullet->getPush();
        if (unit->isDestroyed() || unit->getMoveState() == 1 || unit->getAnimation() == 7)
            push = push * 0.5f;
        Vector3 position = unit->getPosition();
        position.y += 0.05f;
        unit->setPosition(position);
        // Only this copy has its upward part capped at 0.2. The strong push test below measures
        // the uncapped vector after any halving: a length of 0.15 halved to 0.075 is no longer
        // strong.
        Vector3 added = push;
        added.y = std::min(added.y, 0.2f);
        unit->setVelocity(unit->getVelocity() + added);
        strongPush = push.getLength() > 0.1f;
    }

    // Hit part.
    Part *root = unit->getRootPart();
    if (part == nullptr)
    {
        part = root;
        if (root != nullptr && root->getType() != nullptr)
        {
            const int slots = root->getType()->getSlotAmount();
            // The two extra outcomes, like an empty slot, leave the root as the hit part. With 6
            // slots the draw gives 0 to 7, and 6 and 7 mean the root.
            const int index = nextRandom() % (slots + 2);
            if (index < slots && root->getSubPart(index) != nullptr)
                part = root->getSubPart(index);
        }
    }
    const int brokenArmour = countBrokenArmourParts(root);

    // A direct shot of another side into the unit's back hurts by the
    // type's back damage factor.
    const Vector3 hitDirection = direct ? projectile->getVelocity() : push;
    // Also needed for indirect hits, where the push stands in for the flight direction: react
    // picks the fall or stagger by it, although the back damage factor is kept for direct shots.
    const bool fromBehind = strikesFromBehind(unit, hitDirection);
    float o = 1.0f;
    if (fromBehind && direct && shooter != nullptr && shooter->getOwner() != unit->getOwner() &&
        unit->getUnitType() != nullptr)
        o = unit->getUnitType()->getValues().backdamagefactor;
    const int position = part != nullptr ? slotPositionOf(part) : -1;
    const bool critical = part != nullptr && (part == root || position == SLOT_POSITION_HEAD);
    const bool armourPart = part != nullptr && isArmourPosition(position);

    world->requestUnitHealthUpdate(unit->getOwner());
    unit->setLastHitTime(tick);

    bool dies = false;
    int taken = 0;
    const UnitTypeValues *typeValues = unit->getUnitType() != nullptr ? &unit->getUnitType()->getValues() : nullptr;
    if (!unit->isDestroyed())
    {
        const float a = shooter != nullptr && shooter->getMoveState() == 5 ? 1.5f : 1.0f;
        // Armour is subtracted before the factors apply: 60 points against armour 20 at factor 0.5
        // leave 20. Armour above the bullet's points makes this negative, which the floor further
        // down catches.
        int w = int(float(bullet->getHp() - unit->getArmorRating()) * factor * o * a);
        const bool playerUnit = unit->getDirectControlType() == 2 || unit->getDirectControlType() == 3;
        if (playerUnit)
        {
            // Bullets exempt from the difficulty use a fixed 0.75 and not 1, so 40 points become
            // 30 before the bullet's player factor.
            const float d =
                values.noDifficultyEffectOnDamageAmount ? 0.75f : world->getDifficultyDamageFactor();
            w = int(float(w) * d * bullet->getPlayerDamageFactor());
        }
        const int layerLevel = getOptionInt(OPTION_LAYER_EFFECTS_LEVEL);
        const bool layersAllowed = typeValues == nullptr || !typeValues->disableeffectlayer;
        // Heat: others warm up, and burn when the layers are shown.
        const int heatDamage = bullet->getDamage(1);
        if (heatDamage > 0)
        {
            if (!playerUnit && unit->getHeat() < 100)
            {
                // Integer steps decide the rise: a maximum of 200 gives 50 and then 3 per hit, and
                // a maximum of 1 or less gives 7. Above 666 the rise truncates to 0.
                const int per = unit->getMaxHeat() > 1 ? 10000 / unit->getMaxHeat() : 100;
                unit->setHeat(std::min(unit->getHeat() + per * 7 / 100, 100));
            }
            // A new burn would last heatDamage / 15, and the limit here is two thirds of that.
            // With 90 heat damage the new burn lasts 6: a running one with 5 left is kept, one
            // with 4 left is renewed.
            const bool burningLonger =
                unit->getEffectLayerType() == 3 && unit->getEffectLayerDuration() > heatDamage * 2 / 45;
            if (layerLevel > 49 && layersAllowed && !burningLonger)
            {
                unit->setEffectLayer(3, heatDamage / 15);
                world->recreateUnitVisual(unit);
            }
        }
        // Electric and stun damage stop the unit for a while: electrified,
        // or stunned when the stun lasts longer.
        const bool stunnable = typeValues == nullptr || typeValues->reacttostunningweapons;
        // Integer division drops values below 15, so weak electric damage does not stop the unit.
        int stun = bullet->getDamage(2) / 15;
        int stunState = UNIT_MOVE_STATE_ELECTRIFIED;
        if (stun > 0 && layerLevel > 24 && layersAllowed)
        {
            const bool running = unit->getEffectLayerType() == 2 && unit->getEffectLayerDuration() > 0;
            unit->setEffectLayer(2, stun);
            if (!running)
                world->recreateUnitVisual(unit);
        }
        // The longer effect wins and a tie stays electrified: 60 electric and 90 stun damage give
        // 4 against 6, so the unit is stunned for 6. The electric effect layer set above keeps its
        // own shorter time.
        const int stunOnly = bullet->getDamage(3) / 15;
        if (stunOnly > stun)
        {
            stun = stunOnly;
            stunState = UNIT_MOVE_STATE_STUNNED;
        }
        if (stun > 0 && stunnable)
        {
            unit->setStunned(stun);
            // Delays are only raised, so a weapon with a longer reload keeps it.
            for (int slot = 0; slot < UNIT_MAX_WEAPONS; ++slot)
                if (unit->getWeaponReloadDelay(slot) < stun)
                    unit->setWeaponReloadDelay(slot, stun);
            // The state counts the stun down and plays its animation; an
            // unconscious unit stays down.
            if (unit->getMoveState() != UNIT_MOVE_STATE_UNCONSCIOUS)
            {
                unit->setMoveState(stunState);
                unit->setMoveStateCounter(stun);
            }
            if (unit->getUnitType() != nullptr)
                if (UnitActor *actor = unit->getUnitType()->getUnitActor())
                    actor->stopUnit(*unit);
        }

        // An enabled shot costs at least 1 before poison resistance, however strong the armour;
        // with damage disabled the result is 0.
        int h = projectile->isDamageEnabled() ? std::max(w, 1) : 0;
        // Adding 0.5 rounds to the nearest whole number: 10 points at resistance 0.75 become 3,
        // but 1 point becomes 0, so poison can fall below the minimum of 1.
        if (values.poisonDamage)
            h = int((1.0f - unit->getPoisonResistance()) * float(h) + 0.5f);
        // Kept before the clamp, so the stagger and the flash go by the full damage: a unit with
        // 10 hit points hit for 50 reports 50.
        taken = h;
        int hp = std::max(unit->getHP() - h, minHitPoints(unit));
        if (unit->getDirectControlType() == 2 && optionOn(OPTION_PLAYER_DEMO_INVULNERABILITY))
            hp = std::max(hp, 25);
        const bool playerSide = unit->getOwner() == world->getPlayerSide();
        if (values.slowdown != 0 && !(values.noPlayerSlowdown && playerSide))
        {
            if (values.poisonDamage)
                unit->addSlowdown(2.0f * float(values.slowdown) / 100.0f);
            unit->addSlowdown(float(values.slowdown) / 100.0f);
            if (!values.poisonDamage && playerUnit && layerLevel > 24)
                unit->setEffectLayer(4, 666);
        }
        if (unit->getOwner() == 0 && unit->getFlashlight() != nullptr)
            unit->getFlashlight()->addImpact(flashlightImpactFactor);
        unit->setHP(hp);
        if (hp <= minHitPoints(unit))
            dies = true;
        // Wear can kill with hit points left. A worn-out root or head is enough, while an arm or
        // the left leg also needs a count of broken parts above 0. With no part at all both flags
        // are false.
        if ((critical || (armourPart && brokenArmour > 0)) && isWornOut(part))
            dies = true;
        if (dies)
        {
            // A death by wear can leave hit points over, so they are brought down here. The
            // destroyed flag must be set before react, which stays out of the death through its
            // own argument but is followed by a flash that reads the flag.
            unit->setHP(minHitPoints(unit));
            unit->setDestroyed(true);
            // A weak indirect kill, below factor 0.5, keeps the body: gore that would remove the
            // model is ruled out.
            doGore(projectile, unit, !direct && factor < 0.5f, 1.0f, 0);
        }
    }
    else if (bullet->getGoreProbability(3) > 0 && (direct || factor > 0.5f))
    {
        // A body loses no more hit points but is torn apart at doubled chances: a probability of
        // 30 becomes 60, and from 50 up it is certain.
        doGore(projectile, unit, false, 2.0f, 0);
    }

    // Reactions: the hit twist, the death or a stagger, the player's flash.
    react(unit, hitDirection, factor, fromBehind, strongPush, dies, values.poisonDamage, taken);
    if (unit->getDirectControlType() == 2)
    {
        if (!values.poisonDamage)
        {
            // Death outranks the amount and shows the same flash as damage above 100. Otherwise 40
            // still gives kind 9 and 41 gives kind 10.
            if (unit->isDestroyed() || unit->getAnimation() == 7)
                world->startHitFlash(11);
            else if (taken > 0)
                world->startHitFlash(taken > 100 ? 11 : taken <= 40 ? 9 : 10);
        }
        else if (taken > 0)
            world->startHitFlash(taken <= 8 ? 12 : taken <= 20 ? 13 : 14);
    }
    // Poison is recorded even when the unit is its own shooter or was destroyed before the hit.
    if ((recordHit && unit != shooter) || values.poisonDamage)
        unit->setHitByUnit(shooter, bullet);
}

int ProjectileActor::chooseDeathAnimation(const AnimationSet &set, bool fromBehind, bool strongPush, bool poison,
                                          bool burning, bool crawling)
{
    static const int dieFront = getAnimNumberByName("die_front"), dieBack = getAnimNumberByName("die_back"),
                     impactFront = getAnimNumberByName("die_impact_front"),
                     impactBack = getAnimNumberByName("die_impact_back"), die = getAnimNumberByName("die"),
                     diePoison = getAnimNumberByName("die_poison"), dieHeat = getAnimNumberByName("die_heat"),
                     dieProne = getAnimNumberByName("die_prone");
    // Struck in the back the unit falls on its face.
    const int candidates[] = {poison ? diePoison : -1,
                              burning ? dieHeat : -1,
                              crawling ? dieProne : -1,
                              strongPush ? (fromBehind ? impactFront : impactBack) : -1,
                              fromBehind ? dieFront : dieBack,
                              die};
    // An entry of -1 is a cause that does not apply, and an animation the set lacks passes the
    // choice on. A strong push from behind without die_impact_front in the set thus falls back to
    // die_front, then die.
    for (int animation : candidates)
        if (animation >= 0 && set.isAnimationInSet(animation))
            return animation;
    return -1;
}

void ProjectileActor::react(Unit *unit, const Vector3 &direction, float factor, bool fromBehind, bool strongPush,
                            bool died, bool poison, int taken)
{
    const UnitTypeValues *type = unit->getUnitType() != nullptr ? &unit->getUnitType()->getValues() : nullptr;
    const int reactionTicks = type != nullptr ? type->hitanimationtime / 15 : 0;
    // A weak hit late in a running twist still shows.
    float strength = factor;
    // Must be read before the timer is restarted below. With 32 reaction ticks the window is 1 to
    // 4 left, where a factor of 0.3 shows as 0.6; with fewer than 8 ticks the window is empty.
    const int left = unit->getHitReactionTime();
    if (factor < 0.5f && left > 0 && left <= reactionTicks / 8)
        strength *= 2.0f;
    unit->setHitReactionTime(reactionTicks);
    unit->setHitReactionValue(strength);
    unit->setHitReactionDirection(direction);
    // A hit that took nothing leaves the earlier value standing.
    if (taken > 0)
        unit->setHitDamageValue(taken);

    AnimationSet *set = unit->getAnimationSet();
    if (died)
    {
        // The state is set before the animation set is checked, so a unit without animations still
        // goes down.
        unit->setMoveState(UNIT_MOVE_STATE_UNCONSCIOUS);
        unit->setMoveStateCounter(0);
        unit->setFallenOnBack(!fromBehind);
        if (set == nullptr)
            return;
        const int animation =
            chooseDeathAnimation(*set, fromBehind, strongPush, poison,
                                 unit->getEffectLayerType() == 3 && unit->getEffectLayerDuration() > 0,
                                 unit->getSpeed() == UNIT_SPEED_CRAWL);
        // A unit without a model (none is drawn) has nothing to fall.
        if (animation >= 0 && unit->getVisualObject() != nullptr)
            set->animate(unit, animation);
        return;
    }
    // Others stagger now and then: forward when struck from behind.
    const bool playerUnit = unit->getDirectControlType() == 2 || unit->getDirectControlType() == 3;
    // A stun from the same hit has already changed the move state and so prevents the stagger. The
    // one in eight draw comes last, so units that cannot stagger use up no random number.
    if (unit->isDestroyed() || playerUnit || set == nullptr || taken <= 0 ||
        unit->getMoveState() != UNIT_MOVE_STATE_NORMAL || nextRandom() % 8 != 0)
        return;
    static const int staggerBackward = getAnimNumberByName("stagger_backward"),
                     staggerForward = getAnimNumberByName("stagger_forward");
    const int animation = fromBehind ? staggerForward : staggerBackward;
    // Checked before the state changes, so a unit whose set lacks the animation is not held in a
    // stagger it cannot show.
    if (!set->isAnimationInSet(animation))
        return;
    unit->setMoveState(fromBehind ? 3 : 2);
    unit->setMoveStateCounter(STAGGER_TICKS);
    set->animate(unit, animation);
}

// [SECTION] Hit chains, gore and alerts

Projectile *ProjectileActor::doHitChain(Projectile *projectile, const Vector3 &position, int hitType,
                                        const Vector3 &direction, Unit *hitUnit)
{
    Bullet *bullet = projectile->getBulletType();
    // The hit type indexes the bullet's scripts, hit bullets and sounds, so a value out of range
    // ends the chain before any lookup.
    if (bullet == nullptr || hitType < 0 || hitType >= BULLET_HIT_TYPES)
        return nullptr;
    Projectile *made = nullptr;
    const char *script = bullet->getHitScript(hitType);
    if (script != nullptr && script[0] != '\0')
    {
        // The script makes any follow-up itself.
        Unit *follow = hitUnit != nullptr ? hitUnit : projectile->getHitUnit();
        world->runHitChainScript(script, projectile, follow, projectile->getShooter(), bullet->getHitBullet(hitType),
                                 position, hitType, direction, projectile->getHitNormal());
    }
    else if (Bullet *next = bullet->getHitBullet(hitType))
    {
        // The new projectile goes to the list, and act deletes it when it is done; the returned
        // pointer is for adjusting it and must not be deleted by the caller.
        made = new Projectile(projectile->getShooter(), next);
        if (bullet->getValues().sticky && projectile->getStickyTarget() != nullptr)
            made->setStickyTarget(projectile->getStickyTarget());
        made->setPosition(position);
        // The minimum keeps the path from having no length: a bullet with velocity 0 still gets a
        // path of 0.01 along the direction.
        const float v = std::max(next->getVelocity(), 0.01f);
        made->setPath(position, position + direction * v, 0.0f);
        list.addProjectile(made);
        createVisualEffect(made, false, nullptr);
    }
    if (projectile->isHitSoundEnabled())
    {
        const int n = bullet->getHitSoundAmount(hitType);
        if (n >= 1)
        {
            // Both draws are made even when the sound then stays silent, so the number of draws
            // does not depend on the outcome.
            const int which = nextRandom() % n;
            if (nextRandom() % 100 < bullet->getHitSoundProbability(hitType))
            {
                if (const char *sound = bullet->getHitSound(hitType, which))
                    world->playSound(sound, position, bullet->getHitSoundRange(hitType),
                                     bullet->getHitSoundPriority(hitType));
            }
        }
    }
    return made;
}

bool ProjectileActor::doGore(Projectile *projectile, Unit *unit, bool keepModel, float factor, int bonus)
{
    Bullet *bullet = projectile->getBulletType();
    UnitType *type = unit->getUnitType();
    if (bullet == nullptr || type == nullptr)
        return false;
    // Indexed by gore type. A true entry takes the unit's model out of the scene, and those are
    // the types keepModel suppresses.
    static constexpr bool removesModel[BULLET_GORE_TYPES] = {false, true,  false, true,  false, false, false,
                                                             true,  false, true,  false, true,  true};
    bool happened = false;
    for (int g = 0; g < BULLET_GORE_TYPES; g++)
    {
        // Each gore type rolls for itself, so one call can produce several. The bonus is added
        // before the factor: (10 + 30) * 2 gives 80, and 100 or more is certain.
        int chance = int(float(bonus + bullet->getGoreProbability(g)) * factor);
        if (removesModel[g] && keepModel)
            chance = 0;
        const int variants = type->getGoreCount(g);
        if (chance <= 0 || variants <= 0)
            continue;
        if (nextRandom() % 100 >= chance)
            continue;
        happened = true;
        world->unitBreaksApart(unit);
        // Variants count from 1.
        const int variant = nextRandom() % variants + 1;
        if (const char *sound = type->getGoreSound(g, variant); sound != nullptr && sound[0] != '\0')
            world->playSound(sound, unit->getPosition(), 40.0f, 10);
        if (const char *effect = type->getGoreModel(g, variant); effect != nullptr && effect[0] != '\0')
        {
            const int id = visual_effect_types::getVisualEffectIdByName(effect);
            if (id < 0)
            {
                Logger::getInstance()->warning("ProjectileActor::doGore - No visual effect with given name found.");
                Logger::getInstance()->debug(effect);
            }
            else if (::VisualEffect *made = world->createVisualEffect(id, nullptr, unit, unit->getPosition(),
                                                                      unit->getPosition(), unit->getRotation(),
                                                                      Vector3()))
                made->setParticleExplosion(projectile->getPosition(), bullet->getDamageRange() > 0);
        }
        if (removesModel[g])
        {
            // The unit is moved far away instead of being deleted. This has to follow the sound
            // and the effect of this gore type, which both use its position.
            unit->setPosition(Vector3(-999123.0f, -99999.0f, -99999.0f));
            const char *gorePart = type->getGorePart(g, variant);
            if (gorePart != nullptr && gorePart[0] != '\0')
            {
                Logger::getInstance()->warning(
                    "ProjectileActor::doGore - Gore has gore part defined but removes origin model.");
                Logger::getInstance()->debug(gorePart);
            }
        }
        else if (const char *gorePart = type->getGorePart(g, variant); gorePart != nullptr && gorePart[0] != '\0')
            world->addGorePart(unit, gorePart);
    }
    return happened;
}

void ProjectileActor::alertUnitsNearPath(Projectile *projectile, Unit *hitUnit)
{
    Unit *shooter = projectile->getShooter();
    if (shooter == nullptr)
        return;
    const Vector3 from = shooter->getPosition();
    const Vector3 at = projectile->getPosition();
    const Vector3 middle = (from + at) * 0.5f;
    Vector3 dir = at - from;
    const float pathLength = dir.getLength();
    // A path of no length leaves the direction at zero, avoiding a division by zero.
    if (pathLength > 0.0f)
        dir = dir * (1.0f / pathLength);
    Bullet *bullet = projectile->getBulletType();
    // The alert distance at the impact follows the damage range: 2 gives 6, while 0 gives 0, which
    // the strict comparison below lets no unit meet.
    const float near = bullet != nullptr ? 3.0f * float(bullet->getDamageRange()) : 3.0f;
    forEachUnit(units,
                [&](Unit *unit)
                {
                    if (!unit->isActive() || unit->isDestroyed() || unit == hitUnit || unit == shooter)
                        return;
                    if (!world->isHostile(shooter->getOwner(), unit->getOwner()))
                        return;
                    if ((unit->getPosition() - middle).getLengthSquared() > 35.0f * 35.0f)
                        return;
                    const float toShooter = unit->getPosition().getDistanceTo(from);
                    if (toShooter < 9.0f || unit->getPosition().getDistanceTo(at) < near)
                        unit->setHitMissByUnit(shooter);
                    // The path is tested at one point, as far from the shooter as the unit is. A
                    // unit 12 ahead and 3 aside is about 12.4 away, and the point there is about 3
                    // from it, so it counts as a near miss. Units farther away than the path is
                    // long are left out.
                    if (pathLength > toShooter &&
                        unit->getPosition().getDistanceTo(from + dir * toShooter) < 5.0f)
                        unit->setNearMissByUnit(shooter);
                });
}

} // namespace game
