// Forces that change particle velocities every tick (1/66 s): gravity,
// side gravity, the process-wide wind, a gravity point and drag. Made from
// the "force" sub-groups of an effect file and shared by a template system
// and all its clones.
#pragma once
#include "core/Vector.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

namespace norquell::editor
{
class ParserGroup;
}

namespace particle
{

class ParticleForce;

// One tick of a force on one particle, as the system's pass applies it: a
// change that is the same for every particle, the drag as an exponential, or
// the force's own compute.
struct ParticleForceStep
{
    enum Kind
    {
        Add,
        ExpDrag,
        Compute
    };
    Kind kind = Compute;
    Vector3 change;                       // Add
    float logKeep = 0;                    // ExpDrag: v x exp(|v| logKeep)
    const ParticleForce *force = nullptr; // Compute

    void apply(const Vector3 &position, Vector3 &velocity) const;
    static void drag(Vector3 &velocity, float logKeep)
    {
        velocity = velocity * std::exp(velocity.getLength() * logKeep);
    }
};

class ParticleForce
{
  public:
    enum Kind
    {
        KindDrag = 1,
        KindGravity = 2,
        KindWind = 3,
        KindSideGravity = 4,
        KindGravityPoint = 5
    };

    virtual ~ParticleForce() = default;
    // Reads the force's own keys; missing or bad values are 0.
    virtual void parse(const norquell::editor::ParserGroup &group) = 0;
    // Told the system time before each pass; no force uses it.
    virtual void prepare(float) {}
    // The velocity change of one tick for a particle there, moving so.
    virtual void compute(Vector3 &out, const Vector3 &position, const Vector3 &velocity) const = 0;
    virtual int getKind() const = 0;
    // True when compute answers the same for every particle (gravity, side
    // gravity, wind).
    virtual bool isUniform() const { return false; }
    // This tick's step, the same as compute for each particle: a uniform
    // force's change is taken once.
    virtual ParticleForceStep getStep() const;

    // "drag", "gravity", "sidegravity", "gravitypoint" or "wind" (exact);
    // null for any other name.
    static std::shared_ptr<ParticleForce> create(const std::string &className);
};

inline void ParticleForceStep::apply(const Vector3 &position, Vector3 &velocity) const
{
    switch (kind)
    {
    case Add:
        velocity += change;
        return;
    case ExpDrag:
        drag(velocity, logKeep);
        return;
    case Compute:
    {
        Vector3 computed;
        force->compute(computed, position, velocity);
        velocity += computed;
        return;
    }
    }
}

// The wind clock in seconds, advanced by the environmental effects and
// never reset; every wind force turns its spiral by it.
void advanceWindClock(float seconds);
float getWindClock();

} // namespace particle
