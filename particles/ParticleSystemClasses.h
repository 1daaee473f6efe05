// The sprite-emitting classes: "cloud" emits from a sphere shell, a box or
// a cylinder; "spray" from a point or a spawn model's helpers, scattering
// the launch direction by two angular spreads. Both move, age and draw with
// the base; a template shares its parameter block (and shape) with clones.
#pragma once
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemParameters.h"

#include <memory>

namespace particle
{

class CloudParticleSystemParameters final : public ParticleSystemParameters
{
  public:
    bool randomDirection = false;
    std::string shape;
    float sphereInnerRadius = 0;
    float sphereOuterRadius = 0; // the shell's width, added to the inner radius
    Vector3 boxMin, boxMax;
    float cylinderHeight = 0; // along y, centred on the emitter
    float cylinderRadius = 0;
};

class SprayParticleSystemParameters final : public ParticleSystemParameters
{
  public:
    float spread1 = 0, spread2 = 0; // radians to either side
};

// Where a cloud particle starts, in the system's frame.
class EmitterShape
{
  public:
    virtual ~EmitterShape() = default;
    virtual void sample(Vector3 &position, const CloudParticleSystemParameters &parameters) const = 0;
};

class CloudParticleSystem final : public ParticleSystem
{
  public:
    CloudParticleSystem();
    std::shared_ptr<ParticleSystem> clone() override;
    void createResources(IVrell3D *engine, IVrell3D_Scene *scene) override;
    void tick(IVrell3D_Scene *scene) override;
    void render(IVrell3D_Scene *scene) override;
    void parse(const norquell::editor::ParserGroup &group, const sfx::SoundMaterialParser *soundMaterials) override;
    void resetParticles(IVrell3D *engine, IVrell3D_Scene *scene) override;
    void setClassObject(const std::shared_ptr<ParticleCollider> &) override {}
    void setRotation(const Quaternion &) override {}
    // Without a known shape nothing is written (the particle starts at the
    // emitter).
    void getEmitPosition(Vector3 &position) override;
    void getLaunchVelocity(Vector3 &velocity, const Vector3 &direction, float speed,
                           const ParticleSystemParameters &parameters) override;
    const void *getClassToken() const override { return cloudToken(); }

    const CloudParticleSystemParameters &getParameters() const { return *parameters; }
    bool hasShape() const { return emitterShape != nullptr; }

  private:
    std::shared_ptr<EmitterShape> emitterShape;
    std::shared_ptr<CloudParticleSystemParameters> parameters;
};

class SprayParticleSystem final : public ParticleSystem
{
  public:
    SprayParticleSystem();
    // The first clone of a fluid template makes the template's fluid, which
    // every clone then feeds.
    std::shared_ptr<ParticleSystem> clone() override;
    void createResources(IVrell3D *engine, IVrell3D_Scene *scene) override;
    void tick(IVrell3D_Scene *scene) override;
    void render(IVrell3D_Scene *scene) override;
    void parse(const norquell::editor::ParserGroup &group, const sfx::SoundMaterialParser *soundMaterials) override;
    void resetParticles(IVrell3D *engine, IVrell3D_Scene *scene) override;
    void setClassObject(const std::shared_ptr<ParticleCollider> &object) override { classObject = object; }
    void setRotation(const Quaternion &) override {}
    void getEmitPosition(Vector3 &position) override;
    void getLaunchVelocity(Vector3 &velocity, const Vector3 &direction, float speed,
                           const ParticleSystemParameters &parameters) override;
    const void *getClassToken() const override { return sprayToken(); }

    const SprayParticleSystemParameters &getParameters() const { return *parameters; }

  private:
    std::shared_ptr<SprayParticleSystemParameters> parameters;
    std::shared_ptr<ParticleCollider> classObject;
};

// A random direction turned from d by up to spread1 about one axis at right
// angles to it and up to spread2 about the other; the C library draws.
Vector3 spreadDirection(const Vector3 &direction, float spread1, float spread2);

} // namespace particle
