// The five particle forces and the wind clock.
#include "particles/ParticleForce.h"

#include "core/Parser.h"
#include "core/TextUtils.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleTrack.h"

#include <cmath>

namespace particle
{

namespace
{
// The parsed accelerations are per second while compute answers per tick, so they are divided by
// this: a gravity of 9.9 becomes a change of 0.15 a tick.
constexpr float ticksPerSecond = 66.0f;
// The wind blows steadily from one direction with one strength.
constexpr float windAngle = 0.78537494f;
// Cosine and sine of windAngle are both about 0.707, so x and z each get about 3.54 before a
// force's own factor.
constexpr float windStrength = 5.0f;

float windClock = 0.0f;

float floatOf(const norquell::editor::ParserGroup &group, const char *key)
{
    return stringToFloatOrDefault(group.getValue(key), 0.0f);
}

class DragForce final : public ParticleForce
{
  public:
    void parse(const norquell::editor::ParserGroup &group) override
    {
        factor = floatOf(group, "factor");
        // A factor of 0.5 stores ln 0.5, about -0.693. For a factor outside the range the 0 is a
        // filler that is not read, because compute and getStep repeat the same test before they
        // use logKeep.
        logKeep = factor >= 0 && factor < 1 ? std::log(1.0f - factor) : 0.0f;
    }
    // The new velocity is v x (1 - c)^|v|: for a factor in 0 .. 1 (not 1)
    // as exp(|v| ln(1 - c)), which is the same power for less work.
    void compute(Vector3 &out, const Vector3 &, const Vector3 &velocity) const override
    {
        const float speed = velocity.getLength();
        const float keep = factor >= 0 && factor < 1 ? std::exp(speed * logKeep) : std::pow(1.0f - factor, speed);
        // The caller adds this change, so the old velocity is taken off again. With factor 0.5 and
        // speed 2, keep is 0.25, the change is -1.5 along the motion and the speed ends at 0.5.
        out = velocity * keep - velocity;
    }
    int getKind() const override { return KindDrag; }
    ParticleForceStep getStep() const override
    {
        // Other factors have no usable logarithm, so they take the base class's step, which runs
        // compute and its pow for each particle.
        if (!(factor >= 0 && factor < 1))
            return ParticleForce::getStep();
        ParticleForceStep step;
        step.kind = ParticleForceStep::ExpDrag;
        step.logKeep = logKeep;
        return step;
    }
    float factor = 0;
    float logKeep = 0;
};

class GravityForce final : public ParticleForce
{
  public:
    void parse(const norquell::editor::ParserGroup &group) override { gravity = floatOf(group, "gravity"); }
    void compute(Vector3 &out, const Vector3 &, const Vector3 &) const override
    {
        out = Vector3(0.0f, -gravity / ticksPerSecond, 0.0f);
    }
    int getKind() const override { return KindGravity; }
    bool isUniform() const override { return true; }
    float gravity = 0;
};

class SideGravityForce final : public ParticleForce
{
  public:
    void parse(const norquell::editor::ParserGroup &group) override { gravity = floatOf(group, "sidegravity"); }
    void compute(Vector3 &out, const Vector3 &, const Vector3 &) const override
    {
        out = Vector3(0.0f, 0.0f, -gravity / ticksPerSecond);
    }
    int getKind() const override { return KindSideGravity; }
    bool isUniform() const override { return true; }
    float gravity = 0;
};

class WindForce final : public ParticleForce
{
  public:
    void parse(const norquell::editor::ParserGroup &group) override
    {
        factor = floatOf(group, "wind_effect_factor");
        spiralAmount = floatOf(group, "spiral_amount");
        spiralSpeed = floatOf(group, "spiral_speed");
    }
    void compute(Vector3 &out, const Vector3 &, const Vector3 &) const override
    {
        const float baseX = std::cos(windAngle) * windStrength, baseZ = std::sin(windAngle) * windStrength;
        out = Vector3(factor * baseX, 0.0f, factor * baseZ);
        // The spiral adds a vector of length spiralAmount that turns in the x-z plane by
        // spiralSpeed radians per second of the wind clock. It is added before the division below,
        // so it too counts per second.
        if (spiralAmount != 0)
        {
            out.x = std::cos(spiralSpeed * windClock) * spiralAmount + factor * baseX;
            out.z = std::sin(spiralSpeed * windClock) * spiralAmount + factor * baseZ;
        }
        out.x /= ticksPerSecond;
        out.y = 0;
        out.z /= ticksPerSecond;
    }
    int getKind() const override { return KindWind; }
    // The result depends on the clock but not on the particle, so one change serves a whole pass.
    // A step kept beyond its tick would hold the spiral still.
    bool isUniform() const override { return true; }
    float factor = 0, spiralAmount = 0, spiralSpeed = 0;
};

class GravityPointForce final : public ParticleForce
{
  public:
    void parse(const norquell::editor::ParserGroup &group) override
    {
        strength = floatOf(group, "gravity");
        point = parseParticleVector(group.getValueWithDefault("point", "0,0,0"));
    }
    // A pull towards the point that weakens with the distance itself.
    void compute(Vector3 &out, const Vector3 &position, const Vector3 &) const override
    {
        const Vector3 d = position - point;
        const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
        // Closer than 0.1 to the point there is no pull, which avoids dividing by almost zero. The
        // negated test also catches a NaN distance.
        if (!(squared >= 0.01f))
        {
            out = Vector3();
            return;
        }
        const float distance = std::sqrt(squared);
        // One division by the distance makes d a unit vector, the other weakens the pull: strength
        // 1000 at distance 2 gives 0.5 a tick, at distance 4 gives 0.25. The strength is taken per
        // tick here, without ticksPerSecond.
        out = d * (-0.001f * strength / (distance * distance));
    }
    int getKind() const override { return KindGravityPoint; }
    float strength = 0;
    Vector3 point;
};
} // namespace

ParticleForceStep ParticleForce::getStep() const
{
    ParticleForceStep step;
    // The step holds a plain pointer, so it must not outlive the force.
    step.force = this;
    if (isUniform())
    {
        step.kind = ParticleForceStep::Add;
        // Zero vectors stand in for a particle, so a force may call itself uniform only if its
        // compute ignores position and velocity.
        compute(step.change, Vector3(), Vector3());
    }
    return step;
}

// The new force has zero settings and so changes no velocity until parse has run.
std::shared_ptr<ParticleForce> ParticleForce::create(const std::string &className)
{
    if (className == "drag")
        return std::make_shared<DragForce>();
    if (className == "gravity")
        return std::make_shared<GravityForce>();
    if (className == "sidegravity")
        return std::make_shared<SideGravityForce>();
    if (className == "gravitypoint")
        return std::make_shared<GravityPointForce>();
    if (className == "wind")
        return std::make_shared<WindForce>();
    return nullptr;
}

void advanceWindClock(float seconds)
{
    windClock += seconds;
}

float getWindClock()
{
    return windClock;
}

} // namespace particle
