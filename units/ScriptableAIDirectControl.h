// A unit steered by its own script through the player's direct-control
// inputs: the script switches actions on and off, chooses how the aim point
// follows, and is called back through event subs (landing, falling, edges
// and walls, a timer, and delays it chose).
#pragma once
#include "core/Vector.h"
#include "units/UnitControls.h"

#include <cstdint>
#include <string>

namespace game
{

class Game;
class Unit;

class ScriptableAIDirectControl final : public IUnitDirectControl
{
  public:
    static constexpr int ACTION_COUNT = 11;
    static constexpr int MAX_CUSTOM_EVENTS = 16;

    static constexpr uint32_t EVENT_TICK = 0x1;
    static constexpr uint32_t EVENT_TIMER = 0x2;
    static constexpr uint32_t EVENT_FALL = 0x4;
    static constexpr uint32_t EVENT_TOUCHDOWN = 0x8;
    static constexpr uint32_t EVENT_STATIC_TOUCH_LEFT = 0x10;
    static constexpr uint32_t EVENT_STATIC_TOUCH_RIGHT = 0x20;
    static constexpr uint32_t EVENT_OBJECT_TOUCH_LEFT = 0x100;
    static constexpr uint32_t EVENT_OBJECT_TOUCH_RIGHT = 0x200;
    static constexpr uint32_t EVENT_DROP_ON_LEFT = 0x1000;
    static constexpr uint32_t EVENT_DROP_ON_RIGHT = 0x2000;

    enum AimMode
    {
        AIM_OFFSET_SELF = 1,
        AIM_ABSOLUTE = 2,
        AIM_OFFSET_UNIT_TARGET = 3,
        AIM_OFFSET_TARGET_UNIFIED_HANDLE = 4,
    };

    ScriptableAIDirectControl(Game *game, Unit *unit);

    void run(UnitDirectControlInput &input) override;
    const char *getTypeName() const override { return "scriptable"; }

    // Runs the sub once the delay (ticks) has passed.
    void addCustomEvent(int delayTicks, const char *subName);

    void listenToEvent(uint32_t bit, bool on);
    void clearEventFlag(uint32_t bit) { eventFlags &= ~bit; }
    // Indices 1..10; others are ignored.
    void setAction(int index, bool on);
    void setActionOneShot(int index, bool on);
    void setTimerInterval(int ticks) { timerInterval = ticks; }
    void setAimMode(int mode) { aimMode = mode; }
    void setAimValue(const Vector3 &value) { aimValue = value; }

    bool isAction(int index) const { return index > 0 && index < ACTION_COUNT && actions[index]; }
    uint32_t getListenedEvents() const { return listenedEvents; }
    uint32_t getEventFlags() const { return eventFlags; }
    int getCustomEventCount() const { return customEventCount; }
    int getAimMode() const { return aimMode; }
    const Vector3 &getAimPoint() const { return aimPoint; }

    // Action index of a name ("forward" .. "fire_grenade"), 0 for none;
    // event bit of a name ("tick" .. "unit_touch_above"), 0 for none; aim
    // mode of a name, 0 for none.
    static int actionOfName(const char *name);
    static uint32_t eventOfName(const char *name);
    static int aimModeOfName(const char *name);

  private:
    void runSub(const char *subName);

    Game *game;
    Unit *unit;
    uint32_t listenedEvents = 0;
    uint32_t eventFlags = 0;
    bool actions[ACTION_COUNT] = {};
    bool oneShot[ACTION_COUNT] = {};
    Vector3 aimPoint;
    int aimMode = AIM_OFFSET_SELF;
    Vector3 aimValue;
    int timerInterval = 1;
    int lastTimerTick = 0;
    int customEventCount = 0;
    struct CustomEvent
    {
        int delay = 0;
        std::string sub;
    };
    CustomEvent customEvents[MAX_CUSTOM_EVENTS];
};

} // namespace game
