// Process-wide state of the physics library shared by its own sources.
#pragma once
#include <memory>
#include <vector>

namespace psdk
{
class Actor;
class Fluid;
class Joint;
class OutputStream;
class Scene;
class Sdk;
} // namespace psdk

namespace physics
{

// The one SDK message stream, created at first use.
psdk::OutputStream *getPhysicsOutputStream();
// The SDK of the last library made; null after its destruction.
psdk::Sdk *getCurrentSdk();
// The scene's high-friction material, -1 when there is none.
int getHighFrictionMaterialIndex();

// The scene as the wrappers see it: they hold it weakly, as it goes with the
// library, and release their SDK objects through it. The SDK refuses releases
// while a step runs, so those wait for the step's end; the object is cut off
// from its wrapper at once, so no query of the step leads back to a freed one.
class SceneLife
{
  public:
    explicit SceneLife(psdk::Scene &scene) : scene(scene) {}
    SceneLife(const SceneLife &) = delete;
    SceneLife &operator=(const SceneLife &) = delete;

    void releaseActor(psdk::Actor &actor);
    void releaseJoint(psdk::Joint &joint);
    // The fluid writes into what keepAlive holds up to its release.
    void releaseFluid(psdk::Fluid &fluid, std::shared_ptr<void> keepAlive);
    // The releases held back during the step; the step has finished.
    void releaseDeferred();
    bool hasDeferred() const { return !actors.empty() || !joints.empty() || !fluids.empty(); }

  private:
    psdk::Scene &scene;
    std::vector<psdk::Actor *> actors;
    std::vector<psdk::Joint *> joints;
    std::vector<std::pair<psdk::Fluid *, std::shared_ptr<void>>> fluids;
};

} // namespace physics
