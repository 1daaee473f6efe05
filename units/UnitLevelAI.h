// A unit's behaviour in combat: its "main" script process stepped once a
// tick, the reaction subs with their delays, the listened events and the
// automatic choice of a seen enemy as target; and the switches that decide
// whether any of it runs.
#pragma once
#include <cstdint>

class ScriptProcess;

namespace game
{

class Game;
class Unit;

class UnitLevelAI
{
  public:
    static constexpr int MAX_OWNERS = 4;
    static constexpr uint32_t EVENT_FIRE_COMPLETE = 1;
    static constexpr uint32_t EVENT_JUMP_START = 2;
    static constexpr uint32_t EVENT_JUMP_END = 4;
    static constexpr uint32_t EVENT_JUMP_CONTINUE = 8;
    static constexpr int HIT_DELAY = 333;
    static constexpr int HIT_MISS_DELAY = 333;
    static constexpr int NOISE_DELAY = 666;
    static constexpr int POINTED_DELAY = 33;
    static constexpr int SPOTTED_DELAY = 333;

    // Starts "main" of the unit's script when it has one.
    UnitLevelAI(Game *game, Unit *unit);
    ~UnitLevelAI();
    UnitLevelAI(const UnitLevelAI &) = delete;
    UnitLevelAI &operator=(const UnitLevelAI &) = delete;

    void runUnitAI();
    // The unit leaves the game, maybe from inside one of this AI's own
    // runs: the main process is stopped (its run ends after the command)
    // and nothing more runs; the owner deletes the AI at a safe point.
    void retire();
    bool isRetired() const { return retired; }
    void terminateMainScript();
    void restartMainScript();
    // Takes effect once the running process has finished.
    void requestRestart() { restartRequested = true; }
    void setEnabled(bool on, bool hitScriptWhileDisabled);
    void setTemporarilyDisabled(bool flag) { temporarilyDisabled = flag; }
    void listenToEvent(uint32_t bit) { eventMask |= bit; }
    void skipMainScriptWait();
    bool isMainScriptProcess(const ScriptProcess *process) const { return process != nullptr && process == main; }
    bool isActive() const;
    void runMainScriptOnce();
    // The other AI's main process state, taken over (a ghost copy goes on
    // where its unit is); without one there, this AI's process goes.
    void copyMainScriptFrom(const UnitLevelAI &other);
    void setJumpContinuePending() { jumpContinuePending = true; }
    ScriptProcess *getMainProcess() const { return main; }
    uint32_t getEventMask() const { return eventMask; }

    static void setAllEnabled(bool on);
    static bool isAllEnabled();
    // Owners outside 0..3 are refused.
    static void setEnabledForPlayer(int owner, bool on);
    // False for owners outside 0..3: a unit without owner never runs.
    static bool isEnabledForPlayer(int owner);
    static void resetAllPlayers();

  private:
    void stepMainProcess();
    void runReactions();
    void runEvents();
    void loseTargetOutOfSight();
    void chooseTarget();

    Game *game;
    Unit *unit;
    ScriptProcess *main = nullptr;
    bool enabled = true;
    bool hitScriptWhileDisabled = false;
    bool temporarilyDisabled = false;
    bool restartRequested = false;
    bool retired = false;
    uint32_t eventMask = 0;
    int previousSpeed = 3;
    bool jumpContinuePending = false;
};

} // namespace game
