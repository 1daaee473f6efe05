// A damped spring that pulls one 3-float value toward its target; the camera
// areas smooth their view with four of them.
#pragma once
#include "core/Vector.h"

#include <cmath>

namespace ui
{

class CameraSpring
{
  public:
    CameraSpring() = default;

    void setTarget(float x, float y, float z) { target = Vector3(x, y, z); }
    void setTarget(const Vector3 &point) { target = point; }
    // Both keep the damping critical for the mass: sqrt(4 m k).
    void setStiffness(float k)
    {
        stiffness = k;
        damping = std::sqrt(4 * mass * stiffness);
    }
    // The mass only sets the damping; the step divides the force by 1.
    void setMass(float m)
    {
        mass = m;
        damping = std::sqrt(4 * stiffness * mass);
    }
    // To the target, at rest.
    void reset()
    {
        position = target;
        velocity = Vector3();
    }
    // Semi-implicit Euler: the velocity first, then the position with it.
    void step(int milliseconds)
    {
        const float dt = float(milliseconds) * 0.001f;
        const float a = dt / inertia;
        const auto one = [&](float &p, float &v, float t)
        {
            const float force = -stiffness * (p - t) + -damping * v;
            v = v + force * a;
            p = p + v * dt;
        };
        one(position.x, velocity.x, target.x);
        one(position.y, velocity.y, target.y);
        one(position.z, velocity.z, target.z);
    }
    void copyVector(Vector3 &out) const { out = position; }
    const Vector3 &getPosition() const { return position; }
    const Vector3 &getVelocity() const { return velocity; }
    float getStiffness() const { return stiffness; }
    float getDamping() const { return damping; }

  private:
    Vector3 position, velocity, target;
    float stiffness = 0.1f;
    float damping = std::sqrt(0.4f);
    const float inertia = 1;
    float mass = 1;
};

} // namespace ui
