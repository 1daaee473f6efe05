#include "units/UnitVisibility.h"

#include "core/LinkedList.h"
#include "core/Vector.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <algorithm>
#include <cmath>

namespace game
{

// [SECTION] The per-unit record

UnitVisibility::UnitVisibility(int owner) : owner(owner)
{
    seen = seeing = detected = detecting = ownerBit();
}

void UnitVisibility::setSeenByPlayer(int player, bool value)
{
    if (!valid(player))
        return;
    if (value)
    {
        seeing |= bit(player);
        countdowns[player] = VISIBILITY_DECAY_PASSES;
    }
    else
        seeing &= ~bit(player);
}

void UnitVisibility::setDetectedByPlayer(int player, bool value)
{
    if (!valid(player))
        return;
    if (value)
        detecting |= bit(player);
    else
        detecting &= ~bit(player);
}

void UnitVisibility::endTick()
{
    seen = seeing;
    if (!frozen)
        for (int p = 0; p < VISIBILITY_PLAYERS; p++)
        {
            if (countdowns[p] <= 0)
                seeing &= ~bit(p);
            else
                countdowns[p]--;
        }
    seeing |= ownerBit();
    seen |= ownerBit();
}

void UnitVisibility::rollDetected()
{
    detected = detecting | ownerBit();
    detecting = ownerBit();
}

void UnitVisibility::resetToOwner()
{
    seeing = detecting = ownerBit();
    for (int &c : countdowns)
        c = 0;
    if (valid(owner))
        countdowns[owner] = VISIBILITY_DECAY_PASSES;
}

// [SECTION] The pass

namespace
{

Vector3 eyeOf(const Unit &unit)
{
    const float raise = unit.getSpeed() == UNIT_SPEED_CRAWL ? 1.0f : unit.getUnitType()->getValues().eyeheight;
    return unit.getPosition() + Vector3(0.0f, raise, 0.0f);
}

bool isDown(const Unit &unit)
{
    return unit.isDestroyed() || unit.getMoveState() == UNIT_MOVE_STATE_UNCONSCIOUS;
}

void commitSeenEnemy(Unit &unit)
{
    unit.setSeenEnemy(unit.getSeenEnemyCandidate());
    unit.setSeenEnemyDistance(unit.getSeenEnemyCandidateDistance());
    unit.setSeenEnemyCandidate(nullptr);
    unit.setSeenEnemyCandidateDistance(0.0f);
}

} // namespace

UnitVisibilityUpdater::Sighting UnitVisibilityUpdater::look(Unit &seer, Unit &target)
{
    Sighting result;
    const UnitTypeValues &q = seer.getUnitType()->getValues();
    const UnitTypeValues &t = target.getUnitType()->getValues();
    const int c = seer.getOwner();
    const Vector3 from = eyeOf(seer), to = eyeOf(target);
    const float d = from.getDistanceTo(to);
    result.distance = d;

    float range = float(q.visionrange) * t.visibilityratio;
    if (seer.isSightBonus() && !target.isGroupOrderFlag())
        range *= q.sightbonus + 1.0f;
    float factor;
    const Vector3 &v = target.getVelocity();
    const bool still = v.x == 0.0f && v.z == 0.0f;
    if (c == world->getLocalPlayer() || !world->isHostile(0, c))
        factor = target.getSpeed() == UNIT_SPEED_CRAWL ? 0.8f : 1.0f;
    else
        factor = (target.getSpeed() == UNIT_SPEED_SLOW || still) && !target.getTargeting().hasTarget() ? 0.9f : 1.0f;
    if (target.isGroupOrderFlag())
        factor *= t.stealthratio;
    range *= factor;

    const float hearing = float(q.radarrange) * t.radarratio;
    const bool anyVelocity = v.x != 0.0f || v.y != 0.0f || v.z != 0.0f;
    const float m = anyVelocity ? 1.0f : (target.getMoveState() == 6 ? 0.0f : -0.9f);
    result.detected = d < hearing / 10.0f || (d < hearing && d < (m + 1.0f) * hearing / 2.0f);

    if (d < float(q.minvisionrange) || (t.flying && d < range))
    {
        result.seen = true;
        return result;
    }
    if (d >= range)
        return result;
    float half = float(q.visionfov) / 2.0f;
    if (half < 180.0f && seer.isSightBonus())
        half = std::min(half + 30.0f, 180.0f);
    if (half < 180.0f)
    {
        const Vector2 flat(target.getPosition().x - seer.getPosition().x, target.getPosition().z - seer.getPosition().z);
        float bearing = 630.0f - flat.calculateAngle() * 57.295776f;
        while (bearing >= 360.0f)
            bearing -= 360.0f;
        float off = bearing - seer.getRotation().y;
        while (off > 180.0f)
            off -= 360.0f;
        while (off < -180.0f)
            off += 360.0f;
        if (std::fabs(off) > half)
            return result;
    }
    result.castRay = true;
    rays++;
    if (!world->isSightBlocked(from, (to - from).getNormalized(), d))
    {
        result.seen = true;
        return result;
    }
    if (c == world->getLocalPlayer())
    {
        Vector3 lead = v;
        if (lead.getLength() > 3.0f)
        {
            lead.normalize();
            lead.scale(3.0f);
        }
        lead.scale(134.0f);
        rays++;
        result.seen = !world->isSightBlocked(from, (to + lead - from).getNormalized(), d);
    }
    return result;
}

UnitVisibilityUpdater::UnitVisibilityUpdater(IVisibilityWorld *world) : world(world)
{
    watchedUnits = world != nullptr ? world->getUnits() : nullptr;
    if (watchedUnits != nullptr)
        watchedUnits->addRemovalListener(this);
}

UnitVisibilityUpdater::~UnitVisibilityUpdater()
{
    if (watchedUnits != nullptr)
        watchedUnits->removeRemovalListener(this);
}

void UnitVisibilityUpdater::onUnitRemoved(Unit &unit)
{
    candidates.erase(std::remove(candidates.begin(), candidates.end(), &unit), candidates.end());
    if (currentSeerUnit == &unit)
        currentSeerUnit = nullptr;
}

void UnitVisibilityUpdater::reset()
{
    if (UnitList *units = world->getUnits())
    {
        LinkedListIterator it(units->getAllUnits());
        while (it.hasNext())
        {
            Unit *unit = static_cast<Unit *>(it.next());
            UnitVisibility &vis = unit->getVisibility();
            vis.resetToOwner();
            unit->setSeenEnemyCandidate(nullptr);
            vis.endTick();
            vis.rollDetected();
            commitSeenEnemy(*unit);
        }
    }
    startPass();
}

void UnitVisibilityUpdater::startPass()
{
    seers.clear();
    nextSeer = 0;
    processing = false;
    started = true;
    UnitList *units = world->getUnits();
    if (units == nullptr)
        return;
    LinkedListIterator it(units->getAllUnits());
    while (it.hasNext())
        seers.push_back(units->getIdForUnit(static_cast<Unit *>(it.next())));
    passUnitCount = int(seers.size());
}

void UnitVisibilityUpdater::run()
{
    if (!started)
        startPass();
    // A pass of fewer than three units still moves on.
    const int steps = std::max(passUnitCount / 3, 1);
    for (int i = 0; i < steps; i++)
        if (step())
            break;
}

bool UnitVisibilityUpdater::step()
{
    if (!enabled)
        return true;
    if (!started)
        startPass();
    if (!processing)
    {
        pickSeer();
        return false;
    }
    return processSeer();
}

void UnitVisibilityUpdater::pickSeer()
{
    UnitList *units = world->getUnits();
    while (units != nullptr && nextSeer < seers.size())
    {
        Unit *unit = units->findUnitById(seers[nextSeer++]);
        if (unit == nullptr || !unit->isActive() || unit->isDestroyed())
            continue;
        currentSeer = seers[nextSeer - 1];
        currentSeerUnit = unit;
        candidates.clear();
        addCandidates(unit->getOwner());
        processing = true;
        return;
    }
    endPass();
    startPass();
}

void UnitVisibilityUpdater::addCandidates(int owner)
{
    UnitList *units = world->getUnits();
    auto add = [&](const std::vector<Unit *> &list) { candidates.insert(candidates.end(), list.begin(), list.end()); };
    switch (owner)
    {
    case 0:
    case 3:
        add(units->getOwnedUnitsPacked(1));
        break;
    case 1:
        add(units->getOwnedUnitsPacked(0));
        add(units->getOwnedUnitsPacked(3));
        break;
    case 2:
        break;
    default:
        if (owner < 0 || owner >= VISIBILITY_PLAYERS)
            add(units->getAllUnitsPacked());
        break;
    }
}

namespace
{

// The farthest a target can be seen, heard or sensed from the seer; the eyes'
// distance is never less than the positions' on the ground, so a pair past it
// on the ground needs none of the pair's work. Kept for the last target type
// seen, as most targets share a few types. The slack leaves pairs at the very
// edge to the full test.
class Reach
{
  public:
    Reach(const Unit &seer, const UnitTypeValues &q) : seer(seer), q(q) {}
    float squaredOf(const Unit &target)
    {
        const UnitType *type = target.getUnitType();
        const bool group = target.isGroupOrderFlag();
        if (type != lastType || group != lastGroup)
        {
            lastType = type;
            lastGroup = group;
            const UnitTypeValues &t = type->getValues();
            float range = float(q.visionrange) * t.visibilityratio;
            if (group)
                range *= t.stealthratio;
            else if (seer.isSightBonus())
                range *= q.sightbonus + 1.0f;
            const float reach =
                std::max({range, float(q.minvisionrange), float(q.radarrange) * t.radarratio, 0.0f}) * 1.001f +
                0.01f;
            squared = reach * reach;
        }
        return squared;
    }

  private:
    const Unit &seer;
    const UnitTypeValues &q;
    const UnitType *lastType = nullptr;
    bool lastGroup = false;
    float squared = 0.0f;
};

// T is the seer's next seen enemy when it is nearer, or up while the stored
// one is down.
void offerSeenEnemy(Unit &seer, Unit &target, float distance)
{
    Unit *stored = seer.getSeenEnemyCandidate();
    if (stored == nullptr || (distance < seer.getSeenEnemyCandidateDistance() && (!isDown(target) || isDown(*stored))) ||
        (isDown(*stored) && !isDown(target)))
    {
        seer.setSeenEnemyCandidate(&target);
        seer.setSeenEnemyCandidateDistance(distance);
    }
}

} // namespace

bool UnitVisibilityUpdater::processSeer()
{
    processing = false;
    UnitList *units = world->getUnits();
    if (units == nullptr)
        return false;
    Unit *seer = units == watchedUnits ? currentSeerUnit : units->findUnitById(currentSeer);
    if (seer == nullptr)
        return false;
    const int c = seer->getOwner();
    const UnitTypeValues &q = seer->getUnitType()->getValues();
    const Vector3 &at = seer->Unit::getPosition();
    // The seer's hostility to the four players, asked once a seer.
    bool hostileTo[VISIBILITY_PLAYERS];
    for (int p = 0; p < VISIBILITY_PLAYERS; p++)
        hostileTo[p] = world->isHostile(c, p);
    Reach reach(*seer, q);
    bool castRay = false;
    for (Unit *target : candidates)
    {
        const int o = target->getOwner();
        if (!target->isSpottable() || target == seer ||
            !(o >= 0 && o < VISIBILITY_PLAYERS ? hostileTo[o] : world->isHostile(c, o)) || !target->isActive() ||
            (target->isDestroyed() && target->getVisibility().isSeenByPlayer(c)))
            continue;
        const Vector3 &p = target->Unit::getPosition();
        const float dx = p.x - at.x, dz = p.z - at.z;
        if (dx * dx + dz * dz > reach.squaredOf(*target))
            continue;
        const Sighting s = look(*seer, *target);
        castRay = castRay || s.castRay;
        if (s.seen)
        {
            target->getVisibility().setSeenByPlayer(c, true);
            if (!target->isDestroyed() && world->isHostile(c, target->getOwner()))
                offerSeenEnemy(*seer, *target, s.distance);
            const Vector3 from = eyeOf(*seer), to = eyeOf(*target);
            if (target->getOwner() == 0 && world->isInsideMap(from) && world->isInsideMap(to) &&
                (s.distance < 10.0f || world->isInBuilding(seer->getPosition())))
            {
                seer->getVisibility().setSeenByPlayer(0, true);
                if (!seer->isDestroyed() && world->isHostile(0, c))
                    offerSeenEnemy(*target, *seer, s.distance);
            }
        }
        if (s.detected)
            target->getVisibility().setDetectedByPlayer(c, true);
    }
    return castRay;
}

void UnitVisibilityUpdater::endPass()
{
    passes++;
    UnitList *units = world->getUnits();
    if (units == nullptr)
        return;
    const int p = world->getLocalPlayer();
    Unit *viewer = world->getFirstPersonUnit(p);
    const bool firstPerson = world->isFirstPersonView(p);
    LinkedListIterator it(units->getAllUnits());
    while (it.hasNext())
    {
        Unit *unit = static_cast<Unit *>(it.next());
        UnitVisibility &vis = unit->getVisibility();
        const bool wasSeen = vis.isSeenByPlayer(p);
        vis.endTick();
        commitSeenEnemy(*unit);
        vis.rollDetected();
        if (viewer != nullptr && (!world->isTopdownShooter() || !firstPerson))
        {
            const Vector3 d = unit->getPosition() - viewer->getPosition();
            vis.setVisible(d.getLengthSquared() < 250000.0f);
        }
        else
        {
            const bool seenNow = vis.isSeenByPlayer(p);
            vis.setVisible(seenNow);
            if (seenNow != wasSeen)
            {
                world->requestCombatWindowUpdate(p);
                if (world->isHostile(p, unit->getOwner()))
                {
                    if (seenNow)
                        world->notifyUnitSpotted(p, unit);
                    else
                        world->notifyUnitLost(p, unit);
                }
            }
        }
        if (world->isShowAllUnits())
            vis.setVisible(true);
    }
    if (viewer != nullptr && !firstPerson)
    {
        viewer->getVisibility().setVisible(false);
        world->hideVisualObject(viewer);
    }
}

} // namespace game
