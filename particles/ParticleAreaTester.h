// What particles ask of the map while they move: heights, the inside of
// buildings and the push away from walls (the area tester), and keeping
// model pieces out of obstacles (the collider). The map-backed ones belong
// to the terrain; the visual effects hand them to their particle effects.
#pragma once
#include "core/Vector.h"

namespace particle
{

class ParticleAreaTester
{
  public:
    virtual ~ParticleAreaTester() = default;
    virtual void applyWallRepulsion(Vector3 &position, Vector3 &velocity) = 0;
    // The top of the ground or obstacle under the position.
    virtual float getObstacleHeight(const Vector3 &position) = 0;
    // The floor height there.
    virtual float getTerrainHeight(const Vector3 &position) = 0;
    // True inside a building.
    virtual bool isInside(const Vector3 &position) = 0;
    // Off, nothing counts as inside (a script switches the check).
    virtual void setEnabled(bool) {}
};

class ParticleCollider
{
  public:
    virtual ~ParticleCollider() = default;
    virtual bool findRestingPosition(Vector3 &previousPosition, Vector3 &velocity, Vector3 &position) = 0;
    // Bounces the piece moving from previousPosition to position; true on a
    // hit (position and velocity then changed).
    virtual bool collide(const Vector3 &previousPosition, Vector3 &position, Vector3 &velocity,
                         float groundFriction, float bounce, float wallFriction) = 0;
};

} // namespace particle
