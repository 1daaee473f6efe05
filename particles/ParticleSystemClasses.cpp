// Cloud and spray particle systems: shapes, spreads and the fluid template.
#include "particles/ParticleSystemClasses.h"

#include "core/Parser.h"
#include "core/TextUtils.h"
#include "platform/engine/IVrell3D.h"

#include <cmath>

namespace particle
{

namespace
{
using norquell::editor::ParserGroup;

// A draw 0..32766.
float draw()
{
    // The remainder folds 32767 onto 0, so draw() / 32767 runs from 0 to just under 1 and a range
    // scaled by it never quite reaches its upper end.
    return float(particleRand() % 32767);
}

class SphereEmitterShape final : public EmitterShape
{
  public:
    void sample(Vector3 &position, const CloudParticleSystemParameters &p) const override
    {
        // Each component is an odd whole number from -32767 to 32765, so none is zero and
        // normalize always has a length to divide by.
        Vector3 d(2 * draw() - 32767, 2 * draw() - 32767, 2 * draw() - 32767);
        d.normalize();
        // The distance is even along the radius, not by volume, so particles crowd towards the
        // inner side. With inner 2 and outer 3 it runs from 2 to just under 5.
        position = d * (p.sphereInnerRadius + draw() * p.sphereOuterRadius / 32767.0f);
    }
};

class BoxEmitterShape final : public EmitterShape
{
  public:
    void sample(Vector3 &position, const CloudParticleSystemParameters &p) const override
    {
        position.x = p.boxMin.x + draw() * (p.boxMax.x - p.boxMin.x) / 32767.0f;
        position.y = p.boxMin.y + draw() * (p.boxMax.y - p.boxMin.y) / 32767.0f;
        position.z = p.boxMin.z + draw() * (p.boxMax.z - p.boxMin.z) / 32767.0f;
    }
};

class CylinderEmitterShape final : public EmitterShape
{
  public:
    void sample(Vector3 &position, const CloudParticleSystemParameters &p) const override
    {
        const float r = p.cylinderRadius, h = p.cylinderHeight;
        float x = 0, z = 0;
        // A point of the disc; a radius that is no number gives the centre.
        for (int tries = 0; tries < 64; ++tries)
        {
            // Draws a point in the square around the disc and keeps it only if it lies inside,
            // which spreads points evenly over the area. About one try in five misses; the cap on
            // tries ends the loop when the test can never pass.
            x = draw() * 2 * r / 32767.0f - r;
            z = draw() * 2 * r / 32767.0f - r;
            if (x * x + z * z <= r * r)
                break;
            // Clears the rejected point, so running out of tries leaves the centre and not a
            // corner outside the disc.
            x = z = 0;
        }
        // A height of 4 gives y from -2 to just under 2.
        position = Vector3(x, h * draw() / 32767.0f - h / 2, z);
    }
};

Vector3 rotatedAbout(const Vector3 &v, const Vector3 &axis, float angle)
{
    Quaternion q;
    q.makeFromAxisRotation(axis, angle);
    return q.getRotated(v);
}
} // namespace

Vector3 spreadDirection(const Vector3 &direction, float spread1, float spread2)
{
    Vector3 d = direction.getNormalized();
    Vector3 reference(0, 0, 1);
    // The squared length is the squared sine of the angle to z, so within about 0.57 degrees of
    // that axis the cross product is too short to normalise reliably, and y takes over as
    // reference.
    if (d.getCrossWith(reference).getLengthSquared() < 0.0001f)
        reference = Vector3(0, 1, 0);
    const Vector3 a = d.getCrossWith(reference).getNormalized();
    const Vector3 b = a.getCrossWith(d).getNormalized();
    const float angle1 = (draw() / 32767.0f * 2 - 1) * spread1;
    const float angle2 = (draw() / 32767.0f * 2 - 1) * spread2;
    d = rotatedAbout(d, a, angle1);
    // b was fixed before the first turn, which tilts d towards or away from it. The second turn
    // therefore moves d less as angle1 grows, and not at all once angle1 reaches a right angle.
    return rotatedAbout(d, b, angle2);
}

// [cloud]

CloudParticleSystem::CloudParticleSystem() : parameters(std::make_shared<CloudParticleSystemParameters>()) {}

std::shared_ptr<ParticleSystem> CloudParticleSystem::clone()
{
    auto made = std::make_shared<CloudParticleSystem>();
    copyBaseTo(*made);
    // The block is shared, not copied: parsing either system again rewrites the values for both,
    // while a new shape reaches only the system that parsed it.
    made->parameters = parameters;
    made->emitterShape = emitterShape;
    return made;
}

void CloudParticleSystem::createResources(IVrell3D *engine, IVrell3D_Scene *)
{
    // The base name must be spelled out, because this class's own override hides the base overload
    // that takes a parameter block. The other forwarding methods do the same.
    ParticleSystem::createResources(engine, *parameters);
}

void CloudParticleSystem::tick(IVrell3D_Scene *)
{
    ParticleSystem::tick(*parameters);
}

void CloudParticleSystem::render(IVrell3D_Scene *scene)
{
    ParticleSystem::render(scene, *parameters);
}

void CloudParticleSystem::resetParticles(IVrell3D *, IVrell3D_Scene *)
{
    ParticleSystem::resetParticles(*parameters);
}

void CloudParticleSystem::parse(const ParserGroup &group, const sfx::SoundMaterialParser *)
{
    parseParameters(group, *parameters, *this);
    CloudParticleSystemParameters &p = *parameters;
    p.shape = group.getValue("shape");
    p.randomDirection = stringToIntOrDefault(group.getValue("random_direction"), 0) != 0;
    // Drops the shape of an earlier parse, so an unknown name leaves none. Only the matched
    // shape's keys are read below; values of the other shapes stay as they were.
    emitterShape.reset();
    if (p.shape == "sphere")
    {
        emitterShape = std::make_shared<SphereEmitterShape>();
        p.sphereInnerRadius = stringToFloatOrDefault(group.getValue("sphere_inner_radius"), 0.0f);
        p.sphereOuterRadius = stringToFloatOrDefault(group.getValue("sphere_outer_radius"), 0.0f);
    }
    else if (p.shape == "box")
    {
        emitterShape = std::make_shared<BoxEmitterShape>();
        p.boxMin = parseParticleVector(group.getValueWithDefault("box_min", "0,0,0"));
        p.boxMax = parseParticleVector(group.getValueWithDefault("box_max", "0,0,0"));
    }
    else if (p.shape == "cylinder")
    {
        emitterShape = std::make_shared<CylinderEmitterShape>();
        p.cylinderHeight = stringToFloatOrDefault(group.getValue("cylinder_height"), 0.0f);
        p.cylinderRadius = stringToFloatOrDefault(group.getValue("cylinder_radius"), 0.0f);
    }
}

void CloudParticleSystem::getEmitPosition(Vector3 &position)
{
    if (emitterShape)
        emitterShape->sample(position, *parameters);
}

void CloudParticleSystem::getLaunchVelocity(Vector3 &velocity, const Vector3 &direction, float speed,
                                            const ParticleSystemParameters &)
{
    if (!parameters->randomDirection)
    {
        // The length of direction carries into the velocity here, whereas the random branch
        // normalises first and so launches at exactly speed.
        velocity = direction * speed;
        return;
    }
    auto whole = [] { return 2.0f * float(particleRand()) / 32767.0f - 1.0f; };
    // Separate initialisers fix the order of the three draws, so a given seed repeats the same
    // direction. No component can be zero, as twice a whole number never equals 32767.
    const float x = whole(), y = whole(), z = whole();
    velocity = Vector3(x, y, z).getNormalized() * speed;
}

// [spray]

SprayParticleSystem::SprayParticleSystem() : parameters(std::make_shared<SprayParticleSystemParameters>()) {}

std::shared_ptr<ParticleSystem> SprayParticleSystem::clone()
{
    auto made = std::make_shared<SprayParticleSystem>();
    copyBaseTo(*made);
    made->parameters = parameters;
    // Must come before the sharing, so that the first clone already receives the fluid. It acts on
    // this template, not on the clone.
    createFluid(*parameters);
    shareFluidWith(*made);
    return made;
}

void SprayParticleSystem::createResources(IVrell3D *engine, IVrell3D_Scene *)
{
    ParticleSystem::createResources(engine, *parameters);
}

void SprayParticleSystem::tick(IVrell3D_Scene *)
{
    ParticleSystem::tick(*parameters);
}

void SprayParticleSystem::render(IVrell3D_Scene *scene)
{
    ParticleSystem::render(scene, *parameters);
}

void SprayParticleSystem::resetParticles(IVrell3D *, IVrell3D_Scene *)
{
    ParticleSystem::resetParticles(*parameters);
}

void SprayParticleSystem::parse(const ParserGroup &group, const sfx::SoundMaterialParser *)
{
    parseParameters(group, *parameters, *this);
    parameters->spread1 = stringToFloatOrDefault(group.getValue("spread1"), 0.0f);
    parameters->spread2 = stringToFloatOrDefault(group.getValue("spread2"), 0.0f);
}

void SprayParticleSystem::getEmitPosition(Vector3 &position)
{
    // Written before any return, so without a spawn model the particle starts at the zero vector
    // whatever the caller passed in.
    position = Vector3();
    if (spawnModel == nullptr)
        return;
    if (spawnHelpers.empty())
    {
        position = spawnModel->getPosition();
        return;
    }
    // The empty case has returned above, which keeps the remainder from dividing by zero. Each
    // particle draws its helper afresh.
    position = spawnHelpers[size_t(particleRand() % int(spawnHelpers.size()))]->getWorldPosition();
}

void SprayParticleSystem::getLaunchVelocity(Vector3 &velocity, const Vector3 &direction, float speed,
                                            const ParticleSystemParameters &)
{
    velocity = spreadDirection(direction, parameters->spread1, parameters->spread2) * speed;
}

} // namespace particle
