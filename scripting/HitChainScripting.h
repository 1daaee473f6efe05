// The handler of the hit-chain commands (ids 900 to 951): a bullet's
// "hitchain" sub reads the hit and shapes and spawns follow-up projectiles.
#pragma once
#include "core/Vector.h"

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Bullet;
class Game;
class GameScriptData;
class Unit;

// The hit the running "hitchain" sub handles; one for the program, written
// before each run (but the skip distance, which keeps what a command set).
// Its units and bullets are cleared when the outermost chain ends, and a
// unit that leaves the game is forgotten by every chain that names it. The
// chained bullet can be set outside any chain and then outlives the call:
// it is kept as its part type's id and looked up at each use, so that a
// type freed meanwhile is none.
struct HitChainContext
{
    Vector3 originPosition;
    Vector3 originalChainedPosition;
    Vector3 chainedPosition;
    Vector3 originDirection;
    Vector3 originalChainedDirection;
    Vector3 chainedDirection;
    Vector3 hitPlaneNormal;
    Unit *hitUnit = nullptr;
    Unit *shooterUnit = nullptr;
    Bullet *originBullet = nullptr;
    int chainedBulletId = 0;
    int hitType = 0;
    int customValue = 0;
    float range = 25.0f;
    float velocityFactor = 1.0f;
    float skipRaytraceDistance = 0.0f;
    int lifeTime = -1;
    bool rotationRandomization = false;
    bool originToHitUnit = false;

    // The chained bullet's type while it is registered, null otherwise.
    Bullet *chainedBullet() const;
    void setChainedBullet(const Bullet *bullet);

    static HitChainContext &current();
};

// Held while a chain's sub runs. A chain started inside another one's sub
// gets the context to itself and gives the outer chain its own back when it
// ends; the skip distance is not a per-hit value and stays as the inner left it.
class HitChainContextScope
{
  public:
    HitChainContextScope();
    ~HitChainContextScope();
    HitChainContextScope(const HitChainContextScope &) = delete;
    HitChainContextScope &operator=(const HitChainContextScope &) = delete;

    // The unit leaves the game: the running chain and the outer ones it
    // will give back no longer name it.
    static void forgetUnit(const Unit &unit);

  private:
    static inline HitChainContextScope *innermost = nullptr;
    HitChainContextScope *outer;
    HitChainContext saved;
};

class HitChainScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game);
};

} // namespace game
