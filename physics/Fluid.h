// Particle fluids of the hardware particle effects: fed with new particles
// each step, read back after it.
#pragma once
#include "core/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace psdk
{
class Fluid;
class Scene;
struct FluidDesc;
struct FluidParticle;
} // namespace psdk

namespace physics
{

class SceneLife;

// 36 bytes, as the SDK reads and writes them.
struct FluidParticle
{
    Vector3 position;
    Vector3 velocity;
    float life = 0;
    float density = 0;
    uint32_t id = 0;
};

class Fluid
{
  public:
    // At most 4000 new particles a step.
    static constexpr int maxAddedPerStep = 4000;

    Fluid(psdk::Scene *scene, std::weak_ptr<SceneLife> sceneLife, psdk::FluidDesc &desc);
    ~Fluid();
    Fluid(const Fluid &) = delete;
    Fluid &operator=(const Fluid &) = delete;

    bool isValid() const { return fluid != nullptr && !written->particles.empty(); }
    // Returns how many were queued: the count is cut to the room left and to
    // the per-step limit.
    int addParticles(const FluidParticle *particles, int count);
    void setExternalAcceleration(const Vector3 &acceleration);
    // Packs the living particles to the output buffer from index 0.
    void collectParticles();
    const FluidParticle *getParticles(int &liveCount) const
    {
        liveCount = int(this->liveCount);
        return outputBuffer.data();
    }

  private:
    psdk::Fluid *fluid = nullptr;
    std::weak_ptr<SceneLife> sceneLife;
    // What the SDK writes after each step; shared, as a fluid released
    // during a step still writes at its end.
    struct WriteTarget
    {
        std::vector<FluidParticle> particles;
        uint32_t count = 0;
    };
    std::shared_ptr<WriteTarget> written = std::make_shared<WriteTarget>();
    std::vector<FluidParticle> outputBuffer;
    uint32_t liveCount = 0;
    int addedThisStep = 0;
};

} // namespace physics
