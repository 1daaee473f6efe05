// The yardstick of the physics stand-in's cost: a scene of boxes over a
// triangle-mesh ground built and stepped with Bullet directly, with the same
// shapes, masses, damping, materials and 1/60 s step as the library uses.
#pragma once
#include "platform/physics/PhysicsSdk.h"

#include <memory>
#include <vector>

namespace psdk
{

// The damping Bullet is handed for the SDK's rate per second.
float bulletDamping(float rate);

class RawBulletScene
{
  public:
    // Boxes of the half sizes stand with their bottoms on the given points.
    RawBulletScene(const MeshData &ground, const std::vector<Vector3> &boxes, const Vector3 &halfSizes,
                   float density);
    ~RawBulletScene();
    RawBulletScene(const RawBulletScene &) = delete;
    RawBulletScene &operator=(const RawBulletScene &) = delete;

    void step(float elapsed);
    Vector3 getBoxCentre(int box) const;

  private:
    struct Data;
    std::unique_ptr<Data> data;
};

} // namespace psdk
