// Scriptable tracker types and trackers: their subs run to completion
// through the script bridge.
#include "physics/ScriptableTracker.h"

#include "core/Logger.h"
#include "scripting/GameScripting.h"

namespace physics
{

// These statics are the context of the script call now running: the type during its set-up, or the
// tracker and iterator during a tracker's sub. They are set just before the call and reset after
// it, so outside a call they are null or 0. As they exist once per process, trackers cannot run
// subs in parallel.
ScriptableTrackerObjectType *ScriptableTrackerObjectType::typeBeingInitialised = nullptr;
game::GameScripting *ScriptableTrackerObject::gameScripting = nullptr;
game::UnifiedHandle ScriptableTrackerObject::currentTracker = 0;
TrackableObjectIterator *ScriptableTrackerObject::currentIterator = nullptr;

// [SECTION] Type

ITrackerObject *ScriptableTrackerObjectType::createTracker()
{
    return new ScriptableTrackerObject(this);
}

void ScriptableTrackerObjectType::doSelfInit()
{
    // Without a name no sub can be run, so the type keeps the settings it had.
    if (scriptName.empty())
    {
        Logger::getInstance()->warning("ScriptableTrackerObjectType::doSelfInit - Cannot initialize self, as "
                                       "given script name is empty.");
        return;
    }
    game::GameScripting *scripting = ScriptableTrackerObject::getGameScripting();
    // One type at a time: a call made while another type's subs run returns without doing
    // anything, and so does one before the scripting is set.
    if (typeBeingInitialised != nullptr || scripting == nullptr)
        return;
    const char *name = scriptName.c_str();
    auto run = [&](const char *sub)
    {
        typeBeingInitialised = this;
        return scripting->runOtherScript(name, sub, nullptr, Vector3(0, 0, 0));
    };
    tickInterval = run("get_tick_interval");
    areaOfInterestRadius = float(run("get_area_of_interest_radius"));
    typesOfInterest = run("get_types_of_interest");
    allowTickBalancing = run("get_allow_tick_balancing") != 0;
    run("create_variables");
    typeBeingInitialised = nullptr;
}

// [SECTION] Tracker

ScriptableTrackerObject::ScriptableTrackerObject(ScriptableTrackerObjectType *type)
    : type(type), variableValues(type != nullptr ? type->getVariableNames().size() : 0, 0)
{
}

void ScriptableTrackerObject::runSub(const char *sub, const std::vector<int> *parameters)
{
    if (gameScripting == nullptr || type == nullptr)
        return;
    // Valid only while the sub runs; 0 afterwards means no tracker.
    currentTracker = handle;
    gameScripting->runTrackerScript(type->getScriptName().c_str(), sub, handle, parameters);
    currentTracker = 0;
}

void ScriptableTrackerObject::tick()
{
    runSub("tick");
}

void ScriptableTrackerObject::lostTracked()
{
    runSub("lost_tracked");
}

void ScriptableTrackerObject::signal(int value)
{
    // The local vector is passed by pointer, which is enough because the sub has finished when
    // runSub returns.
    const std::vector<int> parameters{value};
    runSub("signal", &parameters);
}

void ScriptableTrackerObject::attachedChanged(ITrackableObject *attached)
{
    runSub(attached != nullptr ? "attached" : "detached");
}

void ScriptableTrackerObject::iterateTrackables(TrackableObjectIterator *iterator)
{
    if (iterator == nullptr)
        return;
    // The iterator belongs to the caller and is reachable only during the sub, so no later script
    // call can meet a dead one.
    currentIterator = iterator;
    runSub("iterate_trackables");
    currentIterator = nullptr;
}

void ScriptableTrackerObject::initVariableValues()
{
    // Raised before the sub runs, and it stays up even when runSub returns early.
    variablesInitialised = true;
    runSub("init_variable_values");
}

int ScriptableTrackerObject::getVariableNumberByName(const std::string &name) const
{
    const std::vector<std::string> &names = type->getVariableNames();
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (names[i] != name)
            continue;
        // With two values and three names, even a name that is found gives -1, as its index might
        // lie beyond the values.
        if (variableValues.size() != names.size())
        {
            Logger::getInstance()->error(
                "ScriptableTrackerObject::getVariableNumberByName - Scriptable tracker "
                "object type has different amount of variables than its instance.");
            return -1;
        }
        return int(i);
    }
    Logger::getInstance()->warning(
        "ScriptableTrackerObject::getVariableNumberByName - No variable found with given name.");
    Logger::getInstance()->debug(name);
    return -1;
}

int ScriptableTrackerObject::getVariable(int index) const
{
    // An index out of range reads as 0 and setVariable ignores it, so a -1 from a failed name
    // lookup can be passed on to either.
    return index >= 0 && index < int(variableValues.size()) ? variableValues[size_t(index)] : 0;
}

void ScriptableTrackerObject::setVariable(int index, int value)
{
    if (index >= 0 && index < int(variableValues.size()))
        variableValues[size_t(index)] = value;
}

} // namespace physics
