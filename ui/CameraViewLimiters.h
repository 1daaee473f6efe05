// What keeps a camera near the player's units: the owned-units limiter of
// camera 0 allows ground positions within 100 units of the box around the
// client's living units; the free limiter of the map view allows any.
#pragma once
#include "control/GameCamera.h"

namespace game
{
class UnitList;
} // namespace game

namespace ui
{

class FreeCameraViewLimiter final : public ICameraPositionLimiter
{
  public:
    bool isAllowed(const Vector3 &) const override { return true; }
    void getCorrection(const Vector3 &, Vector3 &correction) const override { correction = Vector3(); }
};

// The one free limiter of the process.
const ICameraPositionLimiter &getFreeCameraViewLimiter();

class OwnedUnitsCameraViewLimiter final : public ICameraPositionLimiter
{
  public:
    // The unit list is not owned.
    OwnedUnitsCameraViewLimiter(const game::UnitList *units, int client) : units(units), client(client) {}
    // No correction beyond 0.001 in any component.
    bool isAllowed(const Vector3 &position) const override;
    // The move onto the nearest border in x and in z (y stays 0); zero
    // inside, borders included. Without living units any point is inside.
    void getCorrection(const Vector3 &position, Vector3 &correction) const override;

  private:
    const game::UnitList *units;
    int client;
};

} // namespace ui
