// How a hostile unit reacts to the player's grabbing arm and line of fire:
// whether to dodge the Varn's sweep, where to step away from a threat, and
// where to stand in open line from the player's unit. The answers need a
// view of the Varn and a ray test; the commands hand in the game's.
#pragma once
#include "core/Vector.h"

#include <functional>

namespace game
{

class Unit;

// What the dodge reads of the grabbing arm.
class IVarnView
{
  public:
    virtual ~IVarnView() = default;
    virtual bool isActive() const = 0;
    virtual bool isHoldingObject() const = 0;
    // The tail end, now and in the recent past (0 oldest).
    virtual Vector3 getPosition() const = 0;
    virtual int getHistoryLength() const = 0;
    virtual Vector3 getHistoryPosition(int index) const = 0;
    virtual float getHistoryMass(int index) const = 0;
    virtual Vector3 getDirectionToLookPoint() const = 0;
    virtual Vector3 getVelocity() const = 0;
};

// A ray of the length along the unit direction: true on a hit, with its
// distance and whether it struck a unit.
using DodgeRay = std::function<bool(const Vector3 &from, const Vector3 &direction, float length, float &distance,
                                    bool &hitUnit)>;

struct DodgeWorld
{
    const IVarnView *varn = nullptr;
    DodgeRay ray;
    Unit *player = nullptr;
    int tick = 0;
    // 0..1 draws of the game's random.
    std::function<float()> random;
    // The unit (or the player's unit) stops blocking rays while one is cast.
    std::function<void(Unit *, bool)> setCollisionCheck;
    // Whether the unit can walk straight to the point.
    std::function<bool(Unit *, const Vector3 &)> canWalkStraight;
};

class UnitDodge
{
  public:
    // 2 dodge now, 1 the Varn sweeps toward the unit (predicted position
    // written), 0 neither.
    static int predictVarnDodge(const DodgeWorld &world, Unit *unit, int horizonMs);
    // A spot to step to away from the threat; sideways steps only when asked
    // (then true when one was chosen).
    static bool findEscape(const DodgeWorld &world, Unit *unit, const Vector3 &threat, float range, bool sideways,
                           bool jitterWhenNear, Vector3 &out);
    static Vector3 findLineOfFireToPlayer(const DodgeWorld &world, Unit *unit);

    static const Vector3 &getPredictedDodgePosition() { return predicted; }
    // Tests start from a fresh program state.
    static void resetForTests();

  private:
    static inline Vector3 predicted;
    static inline Vector3 lineOfFirePosition;
    static inline int lineOfFireTick = -1;
};

} // namespace game
