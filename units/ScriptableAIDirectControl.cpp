// The scripted direct control of one unit: one-shot actions, edge and wall
// probes on the obstacle grid, landing and falling edges, the timer and the
// custom delayed subs, and the aim point by mode.
#include "units/ScriptableAIDirectControl.h"

#include "core/Logger.h"
#include "game/Game.h"
#include "scripting/GameScripting.h"
#include "terrain/GameMap.h"
#include "units/Unit.h"

#include <cstring>

namespace game
{

namespace
{
// The position is the action number used by setAction and the input, so the order must not change.
// Entry 0 is a filler that the lookup skips.
const char *const actionNames[ScriptableAIDirectControl::ACTION_COUNT] = {
    "_invalid", "forward",    "backward",       "left",         "right",       "fire",
    "turn_left", "turn_right", "fire_secondary", "special_move", "fire_grenade"};

// The position is the bit number of the event: "timer" at 1 gives the value 2. The order has to
// agree with the EVENT_ constants that run tests.
const char *const eventNames[] = {"tick",
                                  "timer",
                                  "fall",
                                  "touchdown",
                                  "static_touch_left",
                                  "static_touch_right",
                                  "static_touch_below",
                                  "static_touch_above",
                                  "object_touch_left",
                                  "object_touch_right",
                                  "object_touch_below",
                                  "object_touch_above",
                                  "drop_on_left",
                                  "drop_on_right",
                                  "unit_touch_left",
                                  "unit_touch_right",
                                  "unit_touch_below",
                                  "unit_touch_above"};

const char *const aimModeNames[] = {"offset_self", "absolute", "offset_unit_target", "offset_target_unified_handle"};

// Obstacles that move (doors, physics bodies) do not count as walls.
constexpr int MOVING_OBSTACLE_AREA = 0x400;
} // namespace

// Null and unknown names give 0, an index that setAction and setActionOneShot ignore.
int ScriptableAIDirectControl::actionOfName(const char *name)
{
    if (name != nullptr)
        for (int i = 1; i < ACTION_COUNT; i++)
            if (std::strcmp(name, actionNames[i]) == 0)
                return i;
    return 0;
}

// Null and unknown names give no bit, so passing the result to listenToEvent changes nothing.
uint32_t ScriptableAIDirectControl::eventOfName(const char *name)
{
    if (name != nullptr)
        for (int i = 0; i < int(sizeof(eventNames) / sizeof(eventNames[0])); i++)
            if (std::strcmp(name, eventNames[i]) == 0)
                return uint32_t(1) << i;
    return 0;
}

// Modes count from 1, leaving 0 for a null or unknown name.
int ScriptableAIDirectControl::aimModeOfName(const char *name)
{
    if (name != nullptr)
        for (int i = 0; i < 4; i++)
            if (std::strcmp(name, aimModeNames[i]) == 0)
                return i + 1;
    return 0;
}

ScriptableAIDirectControl::ScriptableAIDirectControl(Game *game, Unit *unit) : game(game), unit(unit) {}

void ScriptableAIDirectControl::listenToEvent(uint32_t bit, bool on)
{
    if (on)
        listenedEvents |= bit;
    else
        listenedEvents &= ~bit;
}

void ScriptableAIDirectControl::setAction(int index, bool on)
{
    if (index > 0 && index < ACTION_COUNT)
        actions[index] = on;
}

// The mark itself stays set. Because run clears marked actions at its start and copies the actions
// out at its end, such an action reaches the input only if a sub sets it during that same run.
void ScriptableAIDirectControl::setActionOneShot(int index, bool on)
{
    if (index > 0 && index < ACTION_COUNT)
        oneShot[index] = on;
}

// A delay of 0 marks a free slot, which is why such a delay is refused. Freed slots are reused
// first; customEventCount is the end of the used range, not the number of waiting events.
void ScriptableAIDirectControl::addCustomEvent(int delayTicks, const char *subName)
{
    Logger *log = Logger::getInstance();
    if (subName == nullptr)
    {
        log->error("ScriptableAIDirectControl::addCustomEvent - Attempt to add a custom event with null name.");
        return;
    }
    if (delayTicks <= 0)
    {
        log->error(
            "ScriptableAIDirectControl::addCustomEvent - Attempt to add a custom event with zero or less tick delay.");
        return;
    }
    int slot = -1;
    for (int i = 0; i < customEventCount && slot < 0; i++)
        if (customEvents[i].delay == 0)
            slot = i;
    if (slot < 0 && customEventCount < MAX_CUSTOM_EVENTS)
        slot = customEventCount;
    if (slot < 0)
    {
        log->warning("ScriptableAIDirectControl::addCustomEvent - Failed to add custom event, maximum amount reached.");
        log->debug(subName);
        return;
    }
    customEvents[slot].delay = delayTicks;
    customEvents[slot].sub = subName;
    if (slot >= customEventCount)
        customEventCount = slot + 1;
}

// Does nothing without a game or its scripting.
void ScriptableAIDirectControl::runSub(const char *subName)
{
    if (game != nullptr && game->getGameScripting() != nullptr)
        game->getGameScripting()->runEventScript(unit, subName);
}

// One call is one tick: clear one-shot actions, probe the map, work out which events are due, run
// their subs, count down the custom events, then write the input. If a sub retires the unit, the
// call returns early and the input stays as it was passed in.
void ScriptableAIDirectControl::run(UnitDirectControlInput &input)
{
    for (int i = 0; i < ACTION_COUNT; i++)
        if (oneShot[i])
            actions[i] = false;

    bool dropLeft = false, dropRight = false, wallLeft = false, wallRight = false;
    const GameMap *map = game != nullptr ? game->getGameMap() : nullptr;
    if (map != nullptr && unit != nullptr)
    {
        const int c = map->scaledToObstacleX(unit->getPosition().x);
        const int r = map->scaledToObstacleY(unit->getPosition().z);
        // The probes reach three cells to each side, so this margin keeps them on the map: with
        // 100 columns, c may be 3 to 96. Closer to the border nothing is reported.
        if (c > 2 && r > 2 && c < map->getObstacleSizeX() - 3 && r < map->getObstacleSizeY() - 3)
        {
            if (listenedEvents & (EVENT_DROP_ON_LEFT | EVENT_DROP_ON_RIGHT))
            {
                // A drop is a free cell three columns to the side and three rows lower.
                dropLeft = map->getObstacleValueAt(c - 3, r - 3) == 0;
                dropRight = map->getObstacleValueAt(c + 3, r - 3) == 0;
            }
            if (listenedEvents & (EVENT_STATIC_TOUCH_LEFT | EVENT_STATIC_TOUCH_RIGHT))
            {
                auto wall = [map](int x, int y) {
                    return map->getObstacleValueAt(x, y) != 0 && !map->isAreaAnySet(x, y, MOVING_OBSTACLE_AREA);
                };
                wallLeft = wall(c - 3, r + 3);
                wallRight = wall(c + 3, r + 3);
            }
        }
    }

    const int tick = game != nullptr ? game->getTickCount() : 0;
    // The next interval starts at the tick that fired, not at the one that was due: with interval
    // 10 and last tick 100, a run at 113 fires and the next is due at 123. The timer moves on even
    // when nobody listens.
    const bool timer = tick >= lastTimerTick + timerInterval;
    if (timer)
        lastTimerTick = tick;

    const bool onGround = unit != nullptr && unit->isOnGround();
    // The flags hold the state of the previous run, so landing and falling are reported on the
    // change only. A missing unit counts as being in the air.
    const bool touchdown = onGround && !(eventFlags & EVENT_TOUCHDOWN);
    const bool fall = !onGround && !(eventFlags & EVENT_FALL);
    if (onGround)
        eventFlags = (eventFlags | EVENT_TOUCHDOWN) & ~EVENT_FALL;
    else
        eventFlags = (eventFlags | EVENT_FALL) & ~EVENT_TOUCHDOWN;

    // Has to be read before the drop bits are rewritten below. A unit that stays at an edge gets
    // one event; once the drop is gone the bit clears, and the next edge reports again.
    const bool dueDropLeft = dropLeft && !(eventFlags & EVENT_DROP_ON_LEFT);
    const bool dueDropRight = dropRight && !(eventFlags & EVENT_DROP_ON_RIGHT);
    const bool dueWallLeft = wallLeft && !(eventFlags & EVENT_STATIC_TOUCH_LEFT);
    const bool dueWallRight = wallRight && !(eventFlags & EVENT_STATIC_TOUCH_RIGHT);
    eventFlags = (eventFlags & ~(EVENT_DROP_ON_LEFT | EVENT_DROP_ON_RIGHT)) | (dropLeft ? EVENT_DROP_ON_LEFT : 0u) |
                 (dropRight ? EVENT_DROP_ON_RIGHT : 0u);
    eventFlags &= ~(EVENT_OBJECT_TOUCH_LEFT | EVENT_OBJECT_TOUCH_RIGHT);

    // The due values are fixed before the first sub runs, so a sub that moves the unit does not
    // change them. The listened bits are read at each step, so a sub can still switch a later
    // event on or off.
    const struct
    {
        uint32_t bit;
        bool due;
        const char *sub;
    } subs[] = {
        {EVENT_TICK, true, "event_tick"},
        {EVENT_TIMER, timer, "event_timer"},
        {EVENT_TOUCHDOWN, touchdown, "event_touchdown"},
        {EVENT_FALL, fall, "event_fall"},
        {EVENT_DROP_ON_LEFT, dueDropLeft, "event_drop_on_left"},
        {EVENT_DROP_ON_RIGHT, dueDropRight, "event_drop_on_right"},
        {EVENT_STATIC_TOUCH_LEFT, dueWallLeft, "event_static_touch_left"},
        {EVENT_STATIC_TOUCH_RIGHT, dueWallRight, "event_static_touch_right"},
    };
    // A sub may retire the unit: nothing more runs for it then.
    auto retired = [this]() { return unit != nullptr && !unit->isActive(); };
    for (const auto &s : subs)
        if ((listenedEvents & s.bit) && s.due)
        {
            runSub(s.sub);
            if (retired())
                return;
        }

    // The end is read anew on each pass. An event added by one of the subs above is already
    // counted down here, so with delay 1 it runs in this same call.
    for (int i = 0; i < customEventCount; i++)
    {
        CustomEvent &e = customEvents[i];
        if (e.delay <= 0)
            continue;
        if (--e.delay == 0)
        {
            // The sub may add events: run it from a copy, the slot already free.
            const std::string sub = std::move(e.sub);
            e.sub.clear();
            runSub(sub.c_str());
            if (retired())
                return;
        }
    }
    // Trims free slots at the end only, as waiting events must keep their places. With slots 0 and
    // 2 waiting the count is 3; when slot 2 has run it drops to 1.
    while (customEventCount > 0 && customEvents[customEventCount - 1].delay == 0)
        customEventCount--;

    // Worked out after the subs, so a mode or value they change takes effect in this run.
    if (unit != nullptr)
        switch (aimMode)
        {
        case AIM_OFFSET_SELF:
            aimPoint = unit->getPosition() + aimValue;
            break;
        case AIM_ABSOLUTE:
        case AIM_OFFSET_TARGET_UNIFIED_HANDLE:
            aimPoint = aimValue;
            break;
        case AIM_OFFSET_UNIT_TARGET:
            // Without a target the aim point of the last run is kept.
            if (unit->getTargeting().hasTarget())
                aimPoint = unit->getTargeting().getTargetPosition() + aimValue;
            break;
        default:
            break;
        }
    for (int i = 0; i < ACTION_COUNT; i++)
        input.actions[i] = actions[i];
    input.aimPoint = aimPoint;
}

} // namespace game
