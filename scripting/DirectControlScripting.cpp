// The direct control commands: a unit's script sets the actions, events,
// timer and aim of its scriptable direct control. Every command checks, in
// order, its text, the unit, the name, and that the unit is under a
// scriptable AI direct control.
#include "scripting/DirectControlScripting.h"

#include "game/Game.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "units/Unit.h"

#include <cstring>
#include <string>

namespace game
{

namespace
{
constexpr int firstCommand = 2200;
constexpr int lastCommand = 2229;
constexpr int aiDirectControlType = 1;

enum DirectControlCommand
{
    OnByName = 2200,
    OffByName = 2201,
    ForwardOn = 2202,
    FireSecondaryOff = 2213,
    ListenToEvent = 2214,
    DoNotListenToEvent = 2215,
    AutomaticallyDisableAction = 2216,
    DoNotAutomaticallyDisableAction = 2217,
    SetTimerMsec = 2218,
    SetAimMode = 2219,
    SetAimPositionIgnoringMode = 2220,
    SetAimToPositionByMode = 2221,
    AddCustomEventUsingTimeMsecValue = 2222,
    ClearEventFlagByName = 2223,
};

const char *const actionNames[] = {"_invalid", "forward", "backward",       "left",         "right",
                                   "fire",     "turn_left", "turn_right", "fire_secondary", "special_move",
                                   "fire_grenade"};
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

// Names compare with their end: "_invalid" is never an action.
int actionOfName(const char *name)
{
    for (int i = 1; i <= 10; i++)
        if (std::strcmp(name, actionNames[i]) == 0)
            return i;
    return 0;
}

int eventMaskOfName(const char *name)
{
    for (int i = 0; i < 18; i++)
        if (std::strcmp(name, eventNames[i]) == 0)
            return 1 << i;
    return 0;
}

int aimModeOfName(const char *name)
{
    for (int i = 0; i < 4; i++)
        if (std::strcmp(name, aimModeNames[i]) == 0)
            return i + 1;
    return 0;
}

enum class NameKind
{
    None,
    Action,
    Event,
    AimMode
};

struct Row
{
    NameKind kind;
    bool string;
    bool joint;
    const char *missing;
    const char *invalid;
};

Row rowOf(int command)
{
    switch (command)
    {
    case OnByName:
        return {NameKind::Action, true, false, "directControlOnByName parameter missing.",
                "directControlOnByName parameter invalid (expected direct control name)."};
    case OffByName:
        return {NameKind::Action, true, false, "directControlOffByName parameter missing.",
                "directControlOffByName parameter invalid (expected direct control name)."};
    case ListenToEvent:
        return {NameKind::Event, true, true, "Attempt to directControlListenToEvent parameter missing.",
                "directControlListenToEvent parameter invalid (expected direct control event name)."};
    case DoNotListenToEvent:
        return {NameKind::Event, true, true, "Attempt to directControlDoNotListenToEvent parameter missing.",
                "directControlDoNotListenToEvent parameter invalid (expected direct control event name)."};
    case AutomaticallyDisableAction:
        return {NameKind::Action, true, true, "directControlAutomaticallyDisableAction parameter missing.",
                "directControlAutomaticallyDisableAction parameter invalid (expected direct control name)."};
    case DoNotAutomaticallyDisableAction:
        return {NameKind::Action, true, true, "directControlDoNotAutomaticallyDisableAction parameter missing.",
                "directControlDoNotAutomaticallyDisableAction parameter invalid (expected direct control name)."};
    case SetAimMode:
        return {NameKind::AimMode, true, true, "directControlSetAimMode parameter missing.",
                "directControlSetAimMode parameter bad (expected offset_self, absolute, unit_target or "
                "target_unified_handle)."};
    case AddCustomEventUsingTimeMsecValue:
        return {NameKind::None, true, false, "directControlAddCustomEventUsingTimeMsecValue parameter missing.",
                nullptr};
    case ClearEventFlagByName:
        return {NameKind::Event, true, true, "Attempt to directControlClearEventFlagByName parameter missing.",
                "directControlClearEventFlagByName parameter invalid (expected direct control event name)."};
    default:
        return {NameKind::None, false, false, nullptr, nullptr};
    }
}

int nameValue(NameKind kind, const char *text)
{
    switch (kind)
    {
    case NameKind::Action:
        return actionOfName(text);
    case NameKind::Event:
        return eventMaskOfName(text);
    case NameKind::AimMode:
        return aimModeOfName(text);
    default:
        return 1;
    }
}

} // namespace

void DirectControlScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                                     CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    (void)pause;
    const std::string prefix = "DirectControlScripting::process - ";
    if (command < firstCommand || command > lastCommand)
    {
        process->error((prefix + "Unknown command.").c_str());
        return;
    }
    const bool onOff = command >= ForwardOn && command <= FireSecondaryOff;
    const std::string name = onOff ? "directControl..." : GameScripting::getCommandName(command);
    Unit *unit = gsd->unit;
    const Row row = rowOf(command);
    auto nullUnit = [&] { process->error((prefix + "Attempt to " + name + " for null unit.").c_str()); };

    // 1. The text (the joint commands check the unit with it).
    if (row.string && (stringData == nullptr || (row.joint && unit == nullptr)))
    {
        if (stringData == nullptr)
            process->error((prefix + row.missing).c_str());
        else
            nullUnit();
        return;
    }
    // Times below one tick are refused before the unit.
    if (command == SetTimerMsec && intData < 15)
    {
        process->error((prefix + "directControlSetTimerMsec parameter bad (value less than one tick in msec).").c_str());
        return;
    }
    if (command == AddCustomEventUsingTimeMsecValue && lastValue->getStoredValue() < 15)
    {
        process->error((prefix + "directControlAddCustomEventUsingTimeMsecValue value bad (value less than one tick "
                                 "in msec).")
                           .c_str());
        return;
    }
    // 2. The unit.
    if (unit == nullptr)
    {
        nullUnit();
        return;
    }
    // 3. The name.
    if (row.kind != NameKind::None && nameValue(row.kind, stringData) == 0)
    {
        process->error((prefix + row.invalid).c_str());
        return;
    }
    // 4. Under an AI's direct control.
    if (!unit->isDirectControl() || unit->getDirectControlType() != aiDirectControlType)
    {
        process->error((prefix + name + ", unit is not \"directcontrol\" type or not controlled by AI.").c_str());
        return;
    }
    // 5. The scriptable direct control and its operations join with the
    //    units' direct control.
    process->warning((prefix + name + ": ScriptableAIDirectControl is not built yet.").c_str());
    if (game != nullptr)
        game->reportMissingCall("ScriptableAIDirectControl", name);
}

} // namespace game
