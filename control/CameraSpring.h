// A critically damped spring that smooths one 3-float value toward its rest
// point; the camera areas smooth their view with four of them.
#pragma once
#include "core/Vector.h"

#include <cmath>

namespace ui
{

class CameraSpring
{
  public:
    CameraSpring() = default;

    void setRestPoint(const Vector3 &point) { rest = point; }
    // Critical damping for the stiffness and the damping mass.
    void setStiffness(float k)
    {
        stiffness = k;
        damping = std::sqrt(4 * dampingMass * stiffness);
    }
    void setDampingMass(float m)
    {
        dampingMass = m;
        damping = std::sqrt(4 * stiffness * dampingMass);
    }
    // To the rest point, at rest.
    void reset()
    {
        position = rest;
        velocity = Vector3();
    }
    // One step of dt milliseconds, per component.
    void integrate(float dt)
    {
        const float seconds = dt * 0.001f;
        const auto step = [&](float &p, float &v, float r)
        {
            v += (-damping * v - stiffness * (p - r)) * seconds / mass;
            p += v * seconds;
        };
        step(position.x, velocity.x, rest.x);
        step(position.y, velocity.y, rest.y);
        step(position.z, velocity.z, rest.z);
    }
    Vector3 copyVector() const { return position; }
    float getStiffness() const { return stiffness; }
    float getDamping() const { return damping; }

  private:
    Vector3 position, velocity, rest;
    float stiffness = 0.1f;
    float damping = std::sqrt(0.4f);
    float mass = 1;
    float dampingMass = 1;
};

} // namespace ui
