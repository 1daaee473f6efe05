// What the Varn grabs and where it throws: the view pyramid over the scene,
// the grab candidate search and its approach, and the aim-target search for
// hostile units.
#include "game/Game.h"
#include "physics/ActorBase.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsContact.h"
#include "physics/VarnControllerLocal.h"
#include "terrain/Terrain.h"
#include "ui/GameUI.h"
#include "units/Unit.h"

#include <algorithm>
#include <cmath>

namespace physics
{

namespace
{

// Picks targets by geometry in two stages: a physics query gathers shapes into the shared scratch
// list, then a score, where lower wins, chooses one. The grab search filters the shapes, casts a
// ray at each one left and stores the winner as the candidate; the approach then repeats the ray
// on that candidate and moves the target towards the hit until it fails or its ticks run out. The
// aim search shares the pyramid but returns a direction and leaves the candidate alone. A separate
// sphere test sets the flag for something grabbable at the tail end.
constexpr float degreesToRadians = 0.01745329238474369f;

// Street lamps and traffic lights stand rooted but may be bent over.
const char *const rootedModelFiles[4] = {
    "Data\\Models\\Terrain_objects\\Lamps\\StreetLamp_01\\StreetLamp_01.v3d",
    "Data\\Models\\Terrain_objects\\Lamps\\StreetLamp_01\\StreetLamp_01Physic.v3d",
    "Data\\Models\\Terrain_objects\\Lamps\\Trafficlight_01\\trafficlight.v3d",
    "Data\\Models\\Terrain_objects\\Lamps\\Trafficlight_01\\trafficlight_Broken_01.v3d",
};

// v turned about the unit axis by the angle (right-handed).
Vector3 turnedAbout(const Vector3 &v, const Vector3 &axis, float angle)
{
    // Rodrigues' rotation, so the axis must have unit length. Example: +z turned 90 degrees about
    // +y gives y x z = +x.
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + axis.getCrossWith(v) * s + axis * (axis.getDotWith(v) * (1.0f - c));
}

PhysicsPlane planeThrough(const Vector3 &normal, const Vector3 &point)
{
    // With this distance, normal . p + d is zero on the plane and positive on the side the normal
    // points to, which is the outside for the pyramid.
    return PhysicsPlane{normal, -normal.getDotWith(point)};
}

bool isHostileUnit(game::Game *scene, const game::Unit *unit)
{
    // Asks from the side of owner 0; a missing scene or a shape without a unit counts as not
    // hostile.
    return scene != nullptr && unit != nullptr && scene->isHostile(0, unit->getOwner());
}

} // namespace

float varnCandidateScore(const VarnSettings &settings, float distance, float cosine, float mass)
{
    // Both surcharges scale with distance. At distance 2, cosine 1 adds nothing, while cosine 0
    // with a positive exponent adds 2 times the direction factor. The cosine must not be negative,
    // since pow with a fractional exponent would then give NaN.
    float score =
        distance + distance *
                       (1.0f - std::pow(cosine, settings.preferObjectsFromVarnDirectionNonlinearSpread)) *
                       settings.preferObjectsFromVarnDirectionDistanceFactor;
    if (mass < settings.preferObjectsWithMassLimit)
        score += settings.preferObjectsWithMassFactor * distance;
    return score;
}

IPhysicsObject *VarnControllerImpl::physicsObjectOf(const ActorBase &actor) const
{
    GamePhysics *physics = gamePhysics != nullptr ? gamePhysics
                           : scene != nullptr     ? scene->getGamePhysics()
                                                  : nullptr;
    if (physics == nullptr || actor.getOwnerHandle() == 0)
        return nullptr;
    return physics->getInterfaceObjectForHandle(actor.getOwnerHandle());
}

// Four side planes through the apex and a far plane; normals point out of
// the pyramid, as the culling query keeps what lies inside every plane.
int VarnControllerImpl::collectShapesInPyramid(const Vector3 &apex, const Vector3 &direction,
                                               float openingDegrees, float range,
                                               std::vector<PhysicsShapeRef> &shapes, int capacity)
{
    if (physicsLib == nullptr)
        return 0;
    const float half = openingDegrees * degreesToRadians * 0.5f;
    const Vector3 up(0, 1, 0);
    // The direction must be of unit length and have a horizontal part: for a vertical one this
    // cross product is zero and there is no side axis.
    const Vector3 right = up.getCrossWith(direction).getNormalized();
    // Right and forward are both horizontal, so the two side planes stand upright however far the
    // direction is pitched; the upper and lower planes tilt with it.
    const Vector3 forward = horizontal(direction).getNormalized();
    // The frame of the direction: the shortest turn from +z onto it.
    Vector3 frameUp = up;
    const Vector3 z(0, 0, 1);
    const Vector3 axis = z.getCrossWith(direction);
    // For a direction along +z or -z the axis vanishes, and plain up is already square to it.
    if (axis.getLengthSquared() > 0.0000001f)
        frameUp = turnedAbout(up, axis.getNormalized(),
                              std::acos(std::clamp(z.getDotWith(direction), -1.0f, 1.0f)));
    const float c = std::cos(half), s = std::sin(half);
    // Example for a 45 degree opening: half is 22.5, c 0.92 and s 0.38. A point straight ahead
    // gives -0.38 times its distance, so it is inside; one 22.5 degrees to the right gives c * sin
    // - s * cos = 0, just on the plane.
    std::vector<PhysicsPlane> planes = {
        planeThrough(right * c - forward * s, apex),       planeThrough(right * -c - forward * s, apex),
        planeThrough(frameUp * c - direction * s, apex),   planeThrough(frameUp * -c - direction * s, apex),
        planeThrough(direction, apex + direction * range),
    };
    return physicsLib->cullShapes(planes, capacity, shapes);
}

bool VarnControllerImpl::findAimTarget(const Vector3 &from, const Vector3 &direction, float openingDegrees,
                                       float range, Vector3 &out)
{
    // Without a target the caller gets its own direction back, not normalised; with one, a unit
    // vector from the start point to the unit.
    out = direction;
    const Vector3 dir = direction.getNormalized();
    shapeScratch.clear();
    collectShapesInPyramid(from, dir, openingDegrees, range, shapeScratch, 100);
    const float maxAngle = openingDegrees * degreesToRadians;
    // The starting bound also rejects distant units well off the axis: with range 20 it is 40, so
    // a unit at 10 must score below 40.
    float best = 2.0f * range;
    bool found = false;
    for (const PhysicsShapeRef &shape : shapeScratch)
    {
        if (shape.actor == nullptr || !shape.actor->isDynamic())
            continue;
        const ContactOwner owner = resolveContactOwner(scene, physicsObjectOf(*shape.actor));
        if (!isHostileUnit(scene, owner.unit))
            continue;
        const Vector3 v = varnActorPosition(*shape.actor) - from;
        const float l = v.getLength();
        if (l <= 0)
            continue;
        const Vector3 n = v * (1.0f / l);
        // The clamp keeps rounding from pushing acos out of its domain. The cap holds the penalty
        // at ten times the distance, as a mass centre may lie further off than the opening.
        const float angle = std::min(std::acos(std::clamp(n.getDotWith(dir), -1.0f, 1.0f)), maxAngle);
        // The angle is measured against the full opening. With 45 degrees, a unit 3 away and 22.5
        // off scores 3 + 0.5 * 10 * 3 = 18 and loses to one 10 away straight ahead, which scores
        // 10.
        const float score = l + (maxAngle > 0 ? angle / maxAngle : 0.0f) * 10.0f * l;
        if (score < best)
        {
            best = score;
            out = n;
            found = true;
        }
    }
    return found;
}

bool VarnControllerImpl::isRootedTerrainModel(int terrainModel)
{
    // Unresolved slots hold -1, so an object without a terrain model would otherwise match them
    // and pass for a lamp.
    if (terrainModel < 0)
        return false;
    if (!rootedModelsOverridden)
    {
        // Resolved again whenever the interface holds another terrain, so a
        // search before the first terrain does not fix the ids at -1.
        const game::Terrain *terrain =
            scene != nullptr && scene->getGameUI() != nullptr ? scene->getGameUI()->getTerrain() : nullptr;
        if (terrain != rootedModelsTerrain)
        {
            rootedModelsTerrain = terrain;
            for (int i = 0; i < 4; ++i)
                rootedModelIds[size_t(i)] =
                    terrain != nullptr ? terrain->getModelIdForFilename(rootedModelFiles[i]) : -1;
        }
    }
    return std::find(rootedModelIds.begin(), rootedModelIds.end(), terrainModel) != rootedModelIds.end();
}

bool VarnControllerImpl::hasCandidate() const
{
    // The shape holds a raw pointer that says nothing about the actor's lifetime; the weak pointer
    // tells whether it still exists.
    return candidate.shape.actor != nullptr && !candidate.actor.expired();
}

void VarnControllerImpl::forgetCandidate()
{
    candidate = VarnGrabCandidate();
    candidateIsRooted = false;
}

void VarnControllerImpl::storeHit(const PhysicsRayHit &hit)
{
    // The approach runs into the surface, against its normal.
    candidate.approachDirection = hit.normal * -1.0f;
    candidate.referenceUp = Vector3(0, 1, 0);
    // A surface facing up within about 53 degrees of vertical is approached from above. World up
    // would lie close to that approach line, so the horizontal direction from the model to the
    // target serves as reference instead.
    if (candidate.approachDirection.y < -0.6f)
        candidate.referenceUp = horizontal(target - modelPosition()).getNormalized();
}

// Two units up the lamp's axis, half a unit towards the Varn's unit.
Vector3 VarnControllerImpl::rootedGrabPoint(const ActorBase &actor) const
{
    const Matrix pose = actor.getGlobalPose();
    Vector3 g = Vector3(pose.m[12], pose.m[13], pose.m[14]) + poseAxis(pose, 1) * 2.0f;
    // The shift is horizontal and keeps the height: for an upright lamp at the origin and the
    // model at (10, 0, 0) the point is (0.5, 2, 0).
    g += horizontal(modelPosition() - g).getNormalized() * 0.5f;
    return g;
}

bool VarnControllerImpl::isGrabbableShape(const PhysicsShapeRef &shape, ContactOwner &owner, bool &rooted)
{
    // Callers must have checked physicsLib. The owner and rooted outputs are filled in only once
    // the actor and group tests have passed.
    ActorBase *actor = shape.actor;
    if (actor == nullptr || actor == ignoredActor)
        return false;
    const int group = physicsLib->getShapeGroup(shape);
    if (group >= 1 && group <= 4)
        return false;
    owner = resolveContactOwner(scene, physicsObjectOf(*actor));
    rooted = isRootedTerrainModel(owner.terrainModel);
    // Static actors are refused unless their terrain model is one of the rooted lamps.
    if (!actor->isDynamic() && !rooted)
        return false;
    if (owner.unit != nullptr && owner.unit->getMoveState() == game::UNIT_MOVE_STATE_UNCONSCIOUS)
        return false;
    return std::none_of(segments.begin(), segments.end(),
                        [actor](const VarnSegment &segment) { return segment.actor.get() == actor; });
}

void VarnControllerImpl::findGrabbableAtTailEnd()
{
    // Cleared first, so that each early return leaves the flag false.
    grabbableAtTailEnd = false;
    if (physicsLib == nullptr || held.raw != nullptr || !isChainComplete())
        return;
    shapeScratch.clear();
    // Room for the tail's own boxes and the ground, which lie there too.
    physicsLib->overlapSphereShapes(tailEndPosition(), grabbableReach, 40, shapeScratch);
    for (const PhysicsShapeRef &shape : shapeScratch)
    {
        ContactOwner owner;
        bool rooted = false;
        if (isGrabbableShape(shape, owner, rooted))
        {
            grabbableAtTailEnd = true;
            return;
        }
    }
}

void VarnControllerImpl::findGrabCandidate()
{
    if (physicsLib == nullptr)
        return;
    const Vector3 s = tailEndPosition();
    Vector3 m = modelPosition();
    // The pyramid starts above or below the model at the tail end's height, not at the tail end
    // itself.
    m.y = s.y;
    const Vector3 f = tailForward();
    // Looks ahead and down: a level unit forward of (1, 0, 0) becomes (0.71, -0.71, 0), 45 degrees
    // below the horizon.
    const Vector3 direction = Vector3(f.x, -1, f.z).getNormalized();
    const float reach = currentMaxDistance + 0.5f;
    shapeScratch.clear();
    collectShapesInPyramid(m, direction, 45.0f, reach, shapeScratch, 10);
    // Adds what lies close around the tail end but outside the pyramid. A shape found by both
    // queries does no harm, as its equal score fails the strict comparison below.
    physicsLib->overlapSphereShapes(s, 1.0f, 10, shapeScratch);

    // A candidate must score below the reach, penalties included. When none does, the stored
    // candidate stays as it was.
    float best = reach;
    const Vector3 h2 = normalizedAbove(horizontal(direction), 0.001f);
    for (const PhysicsShapeRef &shape : shapeScratch)
    {
        ActorBase *actor = shape.actor;
        ContactOwner owner;
        bool rooted = false;
        if (!isGrabbableShape(shape, owner, rooted))
            continue;
        const Vector3 u = (varnActorPosition(*actor) - s).getNormalized();
        PhysicsRayHit hit;
        // Starting 2.5 behind the tail end lets the ray meet the near face of a shape the tail end
        // already touches. The added length makes up for it: with a maximum distance of 4 the ray
        // is 7 long and ends 4.5 past the tail end.
        if (!physicsLib->raycastShape(shape, s - u * 2.5f, u, currentMaxDistance + 2.5f + 0.5f, hit))
            continue;
        // Reach is measured from the model, whereas the score uses the distance from the tail end.
        if (hit.impact.getDistanceTo(modelPosition()) > reach)
            continue;
        Vector3 d = hit.impact - s;
        const float l = d.getLength();
        if (l > 0.001f)
            d = d * (1.0f / l);
        const Vector3 h1 = normalizedAbove(horizontal(d), 0.001f);
        // Objects behind count like those at right angles, which keeps the cosine valid for the
        // score. A hit straight below has no horizontal part, so it gets 0 and the full direction
        // penalty.
        const float c = std::max(0.0f, h1.getDotWith(h2));
        float mass = actor->isDynamic() ? actor->getMass() : staticHeldMass;
        // A hostile unit is scored with the settings' mass in place of its body's.
        if (isHostileUnit(scene, owner.unit))
            mass = settings.unitMass;
        const float score = varnCandidateScore(settings, l, c, mass);
        if (score < best)
        {
            best = score;
            candidate.shape = shape;
            candidate.actor = actor->weak_from_this();
            storeHit(hit);
            candidateIsRooted = rooted;
        }
    }
}

bool VarnControllerImpl::approachCandidate()
{
    // The lock keeps the actor alive for the rest of the call.
    std::shared_ptr<ActorBase> actor = candidate.actor.lock();
    if (actor == nullptr || candidate.shape.actor == nullptr || held.raw != nullptr || physicsLib == nullptr)
    {
        forgetCandidate();
        return false;
    }
    // Starting from 3 ticks, three calls go on and the fourth gives up.
    if (--autoGrabTicks < 0)
    {
        autoGrabTicks = 0;
        forgetCandidate();
        return false;
    }
    const Vector3 u = (varnActorPosition(*actor) - target).getNormalized();
    PhysicsRayHit hit;
    // Cast anew on each call, from the target rather than the tail end, so the approach follows a
    // moving object and ends once it is out of reach.
    if (!physicsLib->raycastShape(candidate.shape, target - u * 5.0f, u, currentMaxDistance + 5.0f + 0.5f,
                                  hit) ||
        hit.impact.getDistanceTo(modelPosition()) > currentMaxDistance + 0.5f)
    {
        forgetCandidate();
        return false;
    }
    storeHit(hit);
    holdTicks = 0;
    const Vector3 g = candidateIsRooted ? rootedGrabPoint(*actor) : hit.impact;
    // The height is set at once; the horizontal way is covered in steps.
    targetHeight = g.y;
    const Vector3 d = horizontal(g - target);
    const float l = d.getLength();
    // Each step covers at most autoGrabSpeed and the last one lands exactly: at speed 0.5, a gap
    // of 3 shrinks to 2.5, and a gap of 0.2 closes fully. The test avoids dividing by zero when
    // already there.
    if (l > 0)
        target += d * (std::min(l, settings.autoGrabSpeed) / l);
    // True means the candidate is still being approached, not that it has been reached or
    // attached.
    return true;
}

} // namespace physics
