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
#include "core/Logger.h"
#include "units/ScriptableAIDirectControl.h"
#include "units/Unit.h"

#include <cstring>
#include <string>

namespace game
{

namespace
{
// Turns each command into a call on the unit's scriptable AI control, after a chain of checks that
// stops at the first failure with one error. rowOf says what text a command needs and how it is
// checked, nameValue turns a name into a number, and process uses both before it touches the
// control. The on and off pairs and the single touch flags have no row or case of their own and
// are worked out from their distance to a named id. Positions come from gsd, times from the
// command's number or from lastValue.
constexpr int firstCommand = 2200;
constexpr int lastCommand = 2229;
constexpr int aiDirectControlType = 1;

// Only ids used by name are listed. 2203 to 2212 and 2224 to 2229 are reached by arithmetic from
// ForwardOn and ClearEventFlagByName, so these values cannot be moved alone.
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

// Selects which lookup nameValue uses. None means that the command has no name to check, not that
// it has no text.
enum class NameKind
{
    None,
    Action,
    Event,
    AimMode
};

// Says what process must check before it needs the control. missing is read only when string is
// set and invalid only when kind is not None, so they may be null otherwise.
struct Row
{
    NameKind kind;
    bool string;
    // With joint, a null unit is reported in the same step as missing text; when both are missing,
    // the text is reported.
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
    // The event's text is not looked up in any list of names, so it is required but has no message
    // for an invalid one.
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

// 0 means an unknown name. process calls this once to check and again for the value, both times
// with text that step 1 has found present.
int nameValue(NameKind kind, const char *text)
{
    switch (kind)
    {
    case NameKind::Action:
        return ScriptableAIDirectControl::actionOfName(text);
    case NameKind::Event:
        return int(ScriptableAIDirectControl::eventOfName(text));
    case NameKind::AimMode:
        return ScriptableAIDirectControl::aimModeOfName(text);
    default:
        return 1;
    }
}

} // namespace

void DirectControlScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                                     CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    (void)pause;
    (void)game;
    const std::string prefix = "DirectControlScripting::process - ";
    if (command < firstCommand || command > lastCommand)
    {
        process->error((prefix + "Unknown command.").c_str());
        return;
    }
    // These twelve ids are six actions with an on and an off each, and they share the name
    // "directControl..." in messages.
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
    // A tick is 15 msec, so 14 would divide down to 0 ticks later on, while 15 leaves one. Custom
    // events take their time from lastValue, the timer from the command's number.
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
    // 5. A scriptable control.
    IUnitDirectControl *held = unit->getScriptableDirectControl();
    // This name test is what the static_cast below relies on; any other type of control has to
    // leave here.
    if (held == nullptr || std::strcmp(held->getTypeName(), "scriptable") != 0)
    {
        process->error((prefix + name + ", unit's \"directcontroltype\" is not \"scriptable\".").c_str());
        return;
    }
    auto *control = static_cast<ScriptableAIDirectControl *>(held);
    const int value = row.kind != NameKind::None ? nameValue(row.kind, stringData) : 0;
    switch (command)
    {
    case OnByName:
    case OffByName:
        control->setAction(value, command == OnByName);
        break;
    case ListenToEvent:
    case DoNotListenToEvent:
        control->listenToEvent(uint32_t(value), command == ListenToEvent);
        break;
    case AutomaticallyDisableAction:
    case DoNotAutomaticallyDisableAction:
        control->setActionOneShot(value, command == AutomaticallyDisableAction);
        break;
    case SetTimerMsec:
        // Part ticks are dropped: 100 msec gives 6 ticks, which is 90 msec.
        control->setTimerInterval(intData / 15);
        break;
    case SetAimMode:
        control->setAimMode(value);
        break;
    case SetAimPositionIgnoringMode:
        control->setAimValue(gsd->position);
        break;
    case SetAimToPositionByMode:
        // The aim value depends on the mode at this moment, so a script has to set the mode first.
        // With the unit at (4, 0, 5) and the position at (10, 0, 5), AIM_OFFSET_SELF stores (6, 0,
        // 0) and AIM_ABSOLUTE stores (10, 0, 5).
        switch (control->getAimMode())
        {
        case ScriptableAIDirectControl::AIM_OFFSET_SELF:
            control->setAimValue(gsd->position - unit->getPosition());
            break;
        case ScriptableAIDirectControl::AIM_ABSOLUTE:
            control->setAimValue(gsd->position);
            break;
        case ScriptableAIDirectControl::AIM_OFFSET_UNIT_TARGET:
            // Without a target there is nothing to measure from, so the aim value is not set and
            // the log gets a warning.
            if (unit->getTargeting().hasTarget())
                control->setAimValue(gsd->position - unit->getTargeting().getTargetPosition());
            else
                Logger::getInstance()->warning(
                    (prefix + "directControlSetAimToPositionByMode, unit aim mode is \"offset_unit_target\" but "
                              "unit has no target.")
                        .c_str());
            break;
        default:
            break;
        }
        break;
    case AddCustomEventUsingTimeMsecValue:
        control->addCustomEvent(lastValue->getStoredValue() / 15, stringData);
        break;
    case ClearEventFlagByName:
        control->clearEventFlag(uint32_t(value));
        break;
    default:
        if (onOff)
        {
            // Forward, left, right, backward, fire, secondary fire: on, off.
            static const int actions[] = {1, 3, 4, 2, 5, 8};
            // Even distances switch on, odd ones off. Id 2205 gives k as 3, so actions[1], which
            // is 3, goes off; 2213 gives k as 11 and switches off actions[5], which is 8.
            const int k = command - ForwardOn;
            control->setAction(actions[k / 2], k % 2 == 0);
        }
        else
        {
            // Object, static and unit touch flags, left then right.
            static const uint32_t flags[] = {0x100, 0x200, 0x10, 0x20, 0x4000, 0x8000};
            // Ids 2224 to 2229 get here with index 0 to 5, so 2224 clears 0x100. A higher
            // lastCommand needs more entries in flags, or the index runs past its end.
            control->clearEventFlag(flags[command - ClearEventFlagByName - 1]);
        }
        break;
    }
}

} // namespace game
