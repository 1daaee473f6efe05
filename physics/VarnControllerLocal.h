// The Varn controller's state, shared by its three sources: the target's
// motion (VarnController.cpp), the candidate and aim searches
// (VarnController_search.cpp) and the tail's physics (VarnController_tail.cpp).
#pragma once
#include "core/Matrix.h"
#include "core/Quaternion.h"
#include "core/Vector.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsLib.h"
#include "physics/VarnSettings.h"
#include "units/IUnitRemovalListener.h"

#include <array>
#include <memory>
#include <vector>

class IVrell3D_Bone;
class IVrell3D_Model;

namespace game
{
class Game;
class Unit;
} // namespace game

namespace physics
{

class ActorBase;
class BoxActor;
class GamePhysics;
class PhysicsContactListener;
class IPhysicsObject;
class SphericalJoint;

struct VarnSegment
{
    std::shared_ptr<BoxActor> actor;
    IVrell3D_Bone *bone = nullptr;
    Quaternion smoothedRotation;
};

struct VarnHeldObject
{
    std::weak_ptr<ActorBase> actor;
    ActorBase *raw = nullptr; // null: nothing held
    std::shared_ptr<SphericalJoint> joint;
    game::Unit *unit = nullptr;
    float mass = 0;
    int terrainModel = -1;
    int terrainInstance = -1;
    float reach = 0;
    Vector3 offset; // in tail-end space
    bool rooted = false;
    int settleTicks = 0;
};

struct VarnGrabCandidate
{
    std::weak_ptr<ActorBase> actor;
    PhysicsShapeRef shape; // shape.actor null: none
    Vector3 approachDirection;
    Vector3 referenceUp;
};

struct VarnThrownActor
{
    std::weak_ptr<ActorBase> actor;
    ActorBase *raw = nullptr;
    int ticks = 0;
};

inline constexpr int varnHistoryLength = 32;
inline constexpr float varnTargetScale = 0.79283214f;
inline constexpr float staticHeldMass = 150.0f;
// How near the tail end an object lies for the helper cursor to call it
// within a grab (the grab's own search takes from as near).
inline constexpr float grabbableReach = 1.0f;

class VarnControllerImpl final : public game::IUnitRemovalListener
{
  public:
    VarnControllerImpl();
    ~VarnControllerImpl() override;
    // A held unit that leaves the game is let go.
    void onUnitRemoved(game::Unit &unit) override;
    void setScene(game::Game *game);

    // [SECTION] Motion (VarnController.cpp)
    void run();
    void setControl(const Vector2 &input, float height);
    void requestTurbo(int state);
    void setAimMode(int mode);
    void moveTargetByInput(const MassResponseEntry &r);
    float carryingHeight() const;
    Vector3 getPredictedPosition(int ticks) const;
    Vector3 modelPosition() const;

    // [SECTION] Searches (VarnController_search.cpp)
    int collectShapesInPyramid(const Vector3 &apex, const Vector3 &direction, float openingDegrees,
                               float range, std::vector<PhysicsShapeRef> &shapes, int capacity);
    bool findAimTarget(const Vector3 &from, const Vector3 &direction, float openingDegrees, float range,
                       Vector3 &out);
    void findGrabCandidate();
    // What a grab may take: not the tail, not the Varn unit, a body the
    // physics moves (or a rooted lamp), no unconscious unit.
    bool isGrabbableShape(const PhysicsShapeRef &shape, ContactOwner &owner, bool &rooted);
    // Sets grabbableAtTailEnd: with nothing held, something a grab may take
    // lies within grabbableReach of the tail end.
    void findGrabbableAtTailEnd();
    bool approachCandidate();
    bool isRootedTerrainModel(int terrainModel);
    void storeHit(const PhysicsRayHit &hit);
    void forgetCandidate();
    bool hasCandidate() const;
    Vector3 rootedGrabPoint(const ActorBase &actor) const;

    // [SECTION] Tail (VarnController_tail.cpp)
    void buildTail();
    void dropTail();
    void runTail();
    void driveTailEnd();
    void runGrabStateMachine();
    bool attach(const std::shared_ptr<ActorBase> &actor);
    void release();
    void releaseAimedThrow();
    void replaceHeld();
    void letGoWithoutThrow();
    void setTailGroups();
    void ignoreTailContacts(ActorBase &actor, uint32_t flags);
    void markThrownAndResolveOwner(ActorBase &actor);
    void runHeldScript(const char *sub);
    void onActorRemoved(ActorBase *actor);
    bool isChainComplete() const;
    ActorBase *tailEnd() const;
    Vector3 tailEndPosition() const;
    Vector3 tailForward() const;
    float heldMassForHistory() const;
    const MassResponseEntry &massResponse() const;
    // The held actor, null when nothing is held or it went.
    std::shared_ptr<ActorBase> heldActor() const;
    void forgetHeld();
    void restoreTargetAfterRelease();
    void turnTowards(Vector3 &t, const Vector3 &towards, float maxAngle) const;
    IPhysicsObject *physicsObjectOf(const ActorBase &actor) const;
    void setVisualModel(IVrell3D_Model *model);
    void updateVisual();

    // [SECTION] State, in the order of the record
    PhysicsLib *physicsLib = nullptr;
    GamePhysics *gamePhysics = nullptr;
    PhysicsContactListener *contactDamage = nullptr;
    game::Game *scene = nullptr;
    bool rebuildChain = false;
    bool bonesBound = false;
    std::vector<VarnSegment> segments;
    std::vector<std::shared_ptr<SphericalJoint>> joints;
    IVrell3D_Bone *varnBone = nullptr;
    Vector3 rootPosition;
    Quaternion rootRotation;
    IVrell3D_Model *model = nullptr;
    Vector3 previousModelPosition;
    Vector3 modelDelta;
    Vector3 aimPoint;
    Vector3 lookPoint;
    Vector3 target;
    float targetHeight = 0;
    Vector2 velocity;
    Vector2 controlInput;
    bool grabRequest = false;
    bool grabButtonHeld = false;
    VarnHeldObject held;
    VarnGrabCandidate candidate;
    bool candidateIsRooted = false;
    std::vector<Vector3> historyPositions;
    std::vector<float> historyMasses;
    VarnSettings settings;
    bool enabled = true;
    // The tail's collision groups wait for the next run (setEnabled).
    bool tailGroupsPending = false;
    std::vector<VarnThrownActor> recentlyThrown;
    ActorBase *ignoredActor = nullptr;
    bool freezeInput = false;
    int turboTicks = 0;
    int aimMode = 0;
    int prepareTicks = 0;
    int throwMode = 0;
    int throwForcePercent = 100;
    int throwTicks = 0;
    Vector3 throwDirection;
    int restPoseTicks = 0;
    int autoGrabTicks = 0;
    int turboRequested = 0;
    Vector2 turboDirection;
    int holdTicks = 0;
    bool releaseBoost = false;
    float aimElevation = 0;
    std::shared_ptr<ActorBase> pendingReplacement;
    int pendingReplacementTicks = 0;

    // The current maximum distance: the settings' plus the held reach.
    float currentMaxDistance = 0;
    // Kept for the interface only.
    float twist = 0;
    bool sprintHeld = false;
    Vector3 aimOrigin;
    int wheelUpMarks = 0;
    // Seen at each run, for the interface's helper cursor.
    bool grabbableAtTailEnd = false;
    // Lamp model ids of the terrain they were resolved on.
    std::array<int, 4> rootedModelIds = {-1, -1, -1, -1};
    const void *rootedModelsTerrain = nullptr;
    bool rootedModelsOverridden = false;
    int varnSoundMaterial = 0;
    int varnBodySoundMaterial = 0;
    // Scratch of the searches, kept to spare allocations.
    std::vector<PhysicsShapeRef> shapeScratch;
};

// Horizontal part of v (y = 0).
inline Vector3 horizontal(const Vector3 &v)
{
    return Vector3(v.x, 0, v.z);
}

// v normalised when its squared length exceeds limit, else v itself.
inline Vector3 normalizedAbove(const Vector3 &v, float limit)
{
    const float l2 = v.getLengthSquared();
    return l2 > limit ? v * (1.0f / std::sqrt(l2)) : v;
}

// The turn of u onto v as a quaternion, (u x v, u . v + 1) normalised; left
// unnormalised (zero) when u is opposite to v.
Quaternion rotationArc(const Vector3 &u, const Vector3 &v);

// A pose's local axis in world space: row 0 x, 1 y, 2 z.
inline Vector3 poseAxis(const Matrix &pose, int axis)
{
    return Vector3(pose.m[4 * axis], pose.m[4 * axis + 1], pose.m[4 * axis + 2]);
}

// World vector into the pose's local frame and back (rotation only).
inline Vector3 poseToLocal(const Matrix &pose, const Vector3 &v)
{
    return Vector3(v.getDotWith(poseAxis(pose, 0)), v.getDotWith(poseAxis(pose, 1)),
                   v.getDotWith(poseAxis(pose, 2)));
}

inline Vector3 poseToWorld(const Matrix &pose, const Vector3 &v)
{
    return poseAxis(pose, 0) * v.x + poseAxis(pose, 1) * v.y + poseAxis(pose, 2) * v.z;
}

// A grab candidate's score, lower is better: its distance, raised for one
// off the search direction (cosine of the horizontal angle) and for a light
// one.
float varnCandidateScore(const VarnSettings &settings, float distance, float cosine, float mass);

// The actor position the Varn works with: the mass centre of a dynamic
// actor, else its first shape's (the pose origin here).
Vector3 varnActorPosition(const ActorBase &actor);

} // namespace physics
