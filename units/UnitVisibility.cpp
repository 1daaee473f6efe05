#include "units/UnitVisibility.h"

#include "core/LinkedList.h"
#include "core/Vector.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    return unit.Unit::getPosition() + Vector3(0.0f, raise, 0.0f);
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

// The margin in degrees either side of the view's edge within which the
// angle is worked out; the quick test's rounding stays far inside it.
constexpr double VIEW_EDGE_MARGIN = 0.05;

UnitVisibilityUpdater::SeerView UnitVisibilityUpdater::viewOf(const Unit &seer) const
{
    SeerView view;
    const UnitTypeValues &q = seer.getUnitType()->getValues();
    view.values = &q;
    view.owner = seer.getOwner();
    view.ground = seer.Unit::getPosition();
    view.eye = eyeOf(seer);
    view.rotationY = seer.getRotation().y;
    view.sightBonus = seer.isSightBonus();
    float half = float(q.visionfov) / 2.0f;
    if (half < 180.0f && view.sightBonus)
        half = std::min(half + 30.0f, 180.0f);
    view.half = half;
    return view;
}

// Far from the edges of the angle's range, and with a heading whose turns
// to the half circle lose no precision worth the margin. Worked out at the
// seer's first target in range.
void UnitVisibilityUpdater::prepareQuickView(SeerView &view)
{
    view.quickViewPrepared = true;
    const double edge = 2.0 * VIEW_EDGE_MARGIN;
    if (!(view.half > edge && view.half < 180.0 - edge && std::fabs(view.rotationY) <= 1080.0f))
        return;
    constexpr double toRadians = 3.14159265358979323846 / 180.0;
    if (view.half != edgeHalf)
    {
        edgeHalf = view.half;
        edgeCosInside = float(std::cos((double(view.half) - VIEW_EDGE_MARGIN) * toRadians));
        edgeCosOutside = float(std::cos((double(view.half) + VIEW_EDGE_MARGIN) * toRadians));
    }
    const double heading = double(view.rotationY) * toRadians;
    view.facingX = float(-std::sin(heading));
    view.facingZ = float(-std::cos(heading));
    view.cosInside = edgeCosInside;
    view.cosOutside = edgeCosOutside;
    view.quickView = true;
}

UnitVisibilityUpdater::Sighting UnitVisibilityUpdater::look(Unit &seer, Unit &target)
{
    // A unit without a type has no eyes, ranges or ratios: it sees nothing
    // and nothing sees it.
    if (seer.getUnitType() == nullptr || target.getUnitType() == nullptr)
        return {};
    SeerView view = viewOf(seer);
    return look(view, target);
}

// What the world says of the seer, asked at its first target in reach.
void UnitVisibilityUpdater::askWorldOf(SeerView &view) const
{
    view.worldAsked = true;
    view.local = view.owner == world->getLocalPlayer();
    view.hostileToFirst = world->isHostile(0, view.owner);
    view.stillTargetsNearer = !view.local && view.hostileToFirst;
}

UnitVisibilityUpdater::Sighting UnitVisibilityUpdater::look(SeerView &view, const Unit &target)
{
    if (!view.worldAsked)
        askWorldOf(view);
    Sighting result;
    const UnitTypeValues &q = *view.values;
    const UnitTypeValues &t = target.getUnitType()->getValues();
    const Vector3 &from = view.eye;
    const Vector3 to = eyeOf(target);
    const float d = from.getDistanceTo(to);
    result.distance = d;

    const bool group = target.isGroupOrderFlag();
    float range = float(q.visionrange) * t.visibilityratio;
    if (view.sightBonus && !group)
        range *= q.sightbonus + 1.0f;
    const auto rangeWith = [&](float factor) {
        if (group)
            factor *= t.stealthratio;
        return range * factor;
    };
    const Vector3 &v = target.getVelocity();
    const bool still = v.x == 0.0f && v.z == 0.0f;
    if (!view.stillTargetsNearer)
        range = rangeWith(target.getSpeed() == UNIT_SPEED_CRAWL ? 0.8f : 1.0f);
    else if (target.getSpeed() == UNIT_SPEED_SLOW || still)
    {
        // Whether the target aims matters only where the two ranges part.
        const float nearer = rangeWith(0.9f), full = rangeWith(1.0f);
        if ((d < nearer) == (d < full))
            range = nearer;
        else
            range = target.getTargeting().hasTarget() ? full : nearer;
    }
    else
        range = rangeWith(1.0f);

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
    if (view.half < 180.0f)
    {
        const Vector3 &at = target.Unit::getPosition();
        const Vector2 flat(at.x - view.ground.x, at.z - view.ground.z);
        bool inside = false;
        // A seer with one target in range is cheaper tested by its angle.
        if (!view.quickViewPrepared && view.viewTests++ > 0)
            prepareQuickView(view);
        const float flat2 = flat.x * flat.x + flat.y * flat.y;
        if (view.quickView && flat2 > 0.01f)
        {
            const float length = std::sqrt(flat2);
            const float ahead = flat.x * view.facingX + flat.y * view.facingZ;
            if (ahead < view.cosOutside * length)
                return result;
            inside = ahead >= view.cosInside * length;
        }
        if (!inside)
        {
            float bearing = 630.0f - flat.calculateAngle() * 57.295776f;
            while (bearing >= 360.0f)
                bearing -= 360.0f;
            // A heading that is huge or not a number has no bearing to be off
            // by: such a seer sees nothing in front of it.
            const float off = std::remainder(bearing - view.rotationY, 360.0f);
            if (!(std::fabs(off) <= view.half))
                return result;
        }
    }
    result.castRay = true;
    rays++;
    if (!world->isSightBlocked(from, (to - from).getNormalized(), d))
    {
        result.seen = true;
        return result;
    }
    if (view.local)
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

void UnitVisibilityUpdater::onMembershipChanging()
{
    // The owners' lists the candidates stand for are about to change: the
    // candidates are taken from them as they still are.
    if (processing && !candidatesTaken && watchedUnits != nullptr &&
        watchedUnits->getMembershipVersion() == candidatesVersion)
        takeCandidates(*watchedUnits);
}

void UnitVisibilityUpdater::onUnitRemoved(Unit &unit)
{
    onMembershipChanging();
    if (!candidates.empty())
        candidatesGone.insert(&unit);
    if (nextSeer < seerUnits.size())
        seersGone.insert(&unit);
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
    seerUnits.clear();
    seersGone.clear();
    nextSeer = 0;
    processing = false;
    started = true;
    UnitList *units = world->getUnits();
    if (units == nullptr)
        return;
    for (Unit *unit : units->getAllUnitsPacked())
        seers.push_back(units->getIdForUnit(unit));
    if (units == watchedUnits)
        seerUnits = units->getAllUnitsPacked();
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
        const size_t at = nextSeer++;
        Unit *unit = units == watchedUnits && at < seerUnits.size() ? seerUnits[at] : units->findUnitById(seers[at]);
        if (unit != nullptr && units == watchedUnits && at < seerUnits.size() && seersGone.count(unit) != 0)
            unit = nullptr;
        if (unit == nullptr || !unit->isActive() || unit->isDestroyed())
            continue;
        currentSeer = seers[nextSeer - 1];
        currentSeerUnit = unit;
        chooseCandidates(*units, unit->getOwner());
        // Only the watched list tells of its changes before they come.
        if (units != watchedUnits)
            takeCandidates(*units);
        processing = true;
        return;
    }
    endPass();
    startPass();
}

void UnitVisibilityUpdater::chooseCandidates(const UnitList &units, int owner)
{
    candidates.clear();
    candidatesGone.clear();
    candidatesTaken = false;
    candidatesVersion = units.getMembershipVersion();
    candidatesFromOwners = true;
    candidatesOwners[0] = candidatesOwners[1] = -1;
    switch (owner)
    {
    case 0:
    case 3:
        candidatesOwners[0] = 1;
        break;
    case 1:
        candidatesOwners[0] = 0;
        candidatesOwners[1] = 3;
        break;
    case 2:
        break;
    default:
        if (owner < 0 || owner >= VISIBILITY_PLAYERS)
        {
            const std::vector<Unit *> &all = units.getAllUnitsPacked();
            candidates.assign(all.begin(), all.end());
            candidatesFromOwners = false;
            candidatesTaken = true;
        }
        break;
    }
}

void UnitVisibilityUpdater::takeCandidates(const UnitList &units)
{
    if (candidatesTaken)
        return;
    for (int owner : candidatesOwners)
        if (owner >= 0)
        {
            const std::vector<Unit *> &list = units.getOwnedUnitsPacked(owner);
            candidates.insert(candidates.end(), list.begin(), list.end());
        }
    candidatesTaken = true;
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
    float squaredOf(const Unit &target) { return squaredOf(target.getUnitType(), target.isGroupOrderFlag()); }
    float squaredOf(const UnitType *type, bool group)
    {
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
    if (seer == nullptr || seer->getUnitType() == nullptr)
        return false;
    SeerView view = viewOf(*seer);
    const int c = view.owner;
    const Vector3 &at = view.ground;
    // The seer's hostility to each of the four players, asked once a seer
    // when a target of that player is first met (-1 until then).
    signed char hostileTo[VISIBILITY_PLAYERS] = {-1, -1, -1, -1};
    const auto hostile = [&](int o) {
        if (o < 0 || o >= VISIBILITY_PLAYERS)
            return world->isHostile(c, o);
        if (hostileTo[o] < 0)
            hostileTo[o] = world->isHostile(c, o) ? 1 : 0;
        return hostileTo[o] != 0;
    };
    Reach reach(*seer, *view.values);
    bool castRay = false;
    const auto consider = [&](Unit *target) {
        const int o = target->getOwner();
        if (!target->isSpottable() || target == seer || target->getUnitType() == nullptr || !target->isActive() ||
            (target->isDestroyed() && target->getVisibility().isSeenByPlayer(c)) || !hostile(o))
            return;
        const Vector3 &p = target->Unit::getPosition();
        const float dx = p.x - at.x, dz = p.z - at.z;
        if (dx * dx + dz * dz > reach.squaredOf(*target))
            return;
        const Sighting s = look(view, *target);
        castRay = castRay || s.castRay;
        if (s.seen)
        {
            target->getVisibility().setSeenByPlayer(c, true);
            if (!target->isDestroyed() && hostile(o))
                offerSeenEnemy(*seer, *target, s.distance);
            if (o == 0)
            {
                const Vector3 to = eyeOf(*target);
                if (world->isInsideMap(view.eye) && world->isInsideMap(to) &&
                    (s.distance < 10.0f || world->isInBuilding(at)))
                {
                    seer->getVisibility().setSeenByPlayer(0, true);
                    if (!seer->isDestroyed() && view.hostileToFirst)
                        offerSeenEnemy(*target, *seer, s.distance);
                }
            }
        }
        if (s.detected)
            target->getVisibility().setDetectedByPlayer(c, true);
    };
    // While the owners' lists are those the candidates were taken from, their
    // sight records, which hold what the units hold, drop the pairs too far
    // apart without reaching into each unit; the rest take the full test.
    if (units == watchedUnits && units->getMembershipVersion() == candidatesVersion && candidatesFromOwners)
    {
        for (int owner : candidatesOwners)
        {
            if (owner < 0)
                continue;
            const std::vector<Unit *> &listed = units->getOwnedUnitsPacked(owner);
            const std::vector<UnitSightRecord> &records = units->getOwnedSightRecords(owner);
            if (records.empty())
                continue;
            const std::vector<UnitSightKind> &kinds = units->getOwnedSightKinds(owner);
            const size_t count = std::min(records.size(), listed.size());
            // The squared reach of each kind; units not followed are all kept.
            kindReaches.resize(kinds.size());
            kindReaches[0] = std::numeric_limits<float>::infinity();
            for (size_t k = 1; k < kinds.size(); k++)
                kindReaches[k] = kinds[k].type != nullptr ? reach.squaredOf(kinds[k].type, kinds[k].groupOrderFlag)
                                                          : std::numeric_limits<float>::infinity();
            const float *reaches = kindReaches.data();
            const UnitSightRecord *r = records.data();
            const float atX = at.x, atZ = at.z;
            // Most pairs are far apart: the test is a branch seldom taken.
            for (size_t i = 0; i < count; i++)
            {
                const float dx = r[i].x - atX, dz = r[i].z - atZ;
                if (!(dx * dx + dz * dz > reaches[r[i].kind]))
                    consider(listed[i]);
            }
        }
        return castRay;
    }
    for (Unit *target : candidates)
        if (candidatesGone.empty() || candidatesGone.count(target) == 0)
            consider(target);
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
    // Options, which nothing the pass tells of changes.
    const bool byDistance = viewer != nullptr && (!world->isTopdownShooter() || !firstPerson);
    const bool showAll = world->isShowAllUnits();
    LinkedListIterator it(units->getAllUnits());
    while (it.hasNext())
    {
        Unit *unit = static_cast<Unit *>(it.next());
        UnitVisibility &vis = unit->getVisibility();
        const bool wasSeen = vis.isSeenByPlayer(p);
        vis.endTick();
        commitSeenEnemy(*unit);
        vis.rollDetected();
        if (byDistance)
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
        if (showAll)
            vis.setVisible(true);
    }
    if (viewer != nullptr && !firstPerson)
    {
        viewer->getVisibility().setVisible(false);
        world->hideVisualObject(viewer);
    }
}

} // namespace game
