// The named steps of one game tick, and the test hook that watches them.
// Steps whose subsystem is absent (as in tests) still record themselves, so
// the order of a tick can be checked without every piece.
#pragma once

#include <string_view>

namespace game
{

// X(name, meaning). Listed in the order of an unpaused combat tick.
#define VARN_GAME_TICK_STEPS(X)                                                                              \
    X(TimedEvents, "run or discard the timed events that are due")                                           \
    X(TickGate, "stop the tick while the tick limit is reached")                                             \
    X(MissionStartPhase2, "outside combat: the automatic mission start of phase 2")                          \
    X(LoadingWindowCountdown, "the success countdown behind the loading window")                             \
    X(ReplacedTerrainObstacles, "obstacles of the terrain objects physics replaced")                         \
    X(BindVarnController, "the grab arm follows the player 0 first-person unit")                             \
    X(PhysicsAndTracker, "physics step, object tracker step of 15 ms")                                       \
    X(RouteSearchHints, "obstacle-map cells of the grab arm's tail and the player unit")                     \
    X(FireSpreading, "flammable objects burn, every 32 ticks")                                               \
    X(CameraHeightToPhysics, "camera height to physics, every 16 ticks")                                     \
    X(UnitVisibility, "line-of-sight pass, even ticks")                                                      \
    X(Units, "fades, level AI, physics objects and actors of the units")                                     \
    X(Projectiles, "projectile actors and the item manager")                                                 \
    X(AmbientSoundAndEffects, "ambient sounds, visual effects, terrain animation")                           \
    X(OverheadContactDamage, "contact damage from units above the players")                                  \
    X(AlienSpawner, "the alien spawner at the players' positions")                                           \
    X(MissionCheckSub, "the mission script's \"check\" sub, every 166 ticks")                                \
    X(ScriptProcesses, "cinematic and custom processes, dispatcher tick, unit quadtree, light effects")      \
    X(MissionEndCountdowns, "success and failure countdowns")                                                \
    X(DecorationsAndAnimation, "decorations, animation manager, damage level, environmental effects")        \
    X(ParticleSpawners, "particle spawners at their reference position")                                     \
    X(CameraSystem, "the camera system, when enabled")                                                       \
    X(AnimationRecorderWindow, "in combat, also paused: the animation recorder window")                      \
    X(GameStatistics, "in combat, also paused: every player's statistics")                                   \
    X(MissionEndChecks, "in combat, also paused: mission end and automatic start checks")                    \
    X(UnitVisualSteps, "visual objects of the active units")                                                 \
    X(AdvanceTickCount, "the tick counter and the tick time")

enum class GameTickStep
{
#define VARN_GAME_TICK_STEP_ENUM(name, meaning) name,
    VARN_GAME_TICK_STEPS(VARN_GAME_TICK_STEP_ENUM)
#undef VARN_GAME_TICK_STEP_ENUM
        Count
};

const char *getGameTickStepName(GameTickStep step);

// Test hook: sees every tick step as it runs, and the calls that found no
// subsystem to make them (a call name such as "GameScripting::loadScripts"
// and its text argument), which then do nothing else.
class IGameTestHook
{
  public:
    virtual ~IGameTestHook() = default;
    virtual void onTickStep(GameTickStep step) = 0;
    virtual void onMissingCall(std::string_view call, std::string_view argument) = 0;
};

} // namespace game
