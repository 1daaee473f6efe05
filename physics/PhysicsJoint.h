// Joints of the physics library: the deformable joint (a six-axis joint that
// bends under load, wears out and breaks, telling a listener) and the
// spherical joint of the Varn's tail and hold.
#pragma once
#include "core/Vector.h"

#include <memory>

namespace psdk
{
class Joint;
class Scene;
struct JointDesc;
} // namespace psdk

namespace physics
{

class SceneLife;

class ActorBase;
class PhysicsJoint;

// The joint record the game physics hands over; angles in radians, limits
// by twist, swing 1, swing 2.
struct JointDescription
{
    Vector3 position;
    Vector3 axis;
    Vector3 normal;
    Vector3 lowAngle;
    Vector3 lowRestitution;
    Vector3 lowSpring;
    Vector3 lowDamping;
    Vector3 highAngle;
    Vector3 highRestitution;
    Vector3 highSpring;
    Vector3 highDamping;
    float breakForce = 0; // 0: unbreakable
};

struct JointDeformationInfo
{
    float bendAngle = 0;  // radians
    float breakAngle = 0; // radians
    float durability = 0;
    float angularDampingAfterBreak = -1; // below 0: unchanged
    int groupAfterBreak = -1;            // below 0: unchanged
};

class IJointBreakListener
{
  public:
    virtual ~IJointBreakListener() = default;
    virtual void onJointBroken(PhysicsJoint &joint, const Vector3 &anchor) = 0;
};

struct JointDeformationState
{
    float bendCos = 1;
    float breakCos = -1;
    float durability = 0;
    int groupAfterBreak = -1;
    float angularDampingAfterBreak = -1;
    Vector3 initialAxis;
    Vector3 referenceAxis;
    bool started = false;
    IJointBreakListener *listener = nullptr;
};

class PhysicsJoint
{
  public:
    virtual ~PhysicsJoint();
    PhysicsJoint(const PhysicsJoint &) = delete;
    PhysicsJoint &operator=(const PhysicsJoint &) = delete;

    virtual bool isValid() const { return joint != nullptr; }
    // Makes the joint anew between these two, from the kept description.
    virtual void reattach(const std::shared_ptr<ActorBase> &a, const std::shared_ptr<ActorBase> &b);
    // The per-step work, after the results are fetched.
    virtual void update() {}

    psdk::Joint *getJoint() const { return joint; }
    const std::shared_ptr<ActorBase> &getActorA() const { return actorA; }
    const std::shared_ptr<ActorBase> &getActorB() const { return actorB; }

  protected:
    PhysicsJoint(psdk::Scene *scene, std::weak_ptr<SceneLife> sceneLife, std::shared_ptr<ActorBase> a,
                 std::shared_ptr<ActorBase> b, std::shared_ptr<psdk::JointDesc> desc);
    void release();

    psdk::Joint *joint = nullptr;
    psdk::Scene *scene;
    std::weak_ptr<SceneLife> sceneLife;
    std::shared_ptr<ActorBase> actorA, actorB;
    std::shared_ptr<psdk::JointDesc> desc;
};

class DeformableJoint final : public PhysicsJoint
{
  public:
    DeformableJoint(psdk::Scene *scene, std::weak_ptr<SceneLife> sceneLife, std::shared_ptr<ActorBase> a,
                    std::shared_ptr<ActorBase> b, std::shared_ptr<psdk::JointDesc> desc);
    void setDeformationInfo(const JointDeformationInfo &info);
    void setBreakListener(IJointBreakListener *listener);
    void update() override;
    const JointDeformationState *getDeformationState() const { return state.get(); }

  private:
    void breakJoint(const Vector3 &anchor);
    std::shared_ptr<JointDeformationState> state;
};

class SphericalJoint final : public PhysicsJoint
{
  public:
    SphericalJoint(psdk::Scene *scene, std::weak_ptr<SceneLife> sceneLife, std::shared_ptr<ActorBase> a,
                   std::shared_ptr<ActorBase> b, std::shared_ptr<psdk::JointDesc> desc);
};

} // namespace physics
