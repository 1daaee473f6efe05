// The processes the game starts for events: creation with their game data,
// runs to completion within the pass limit, and the per-tick runner.
#include "core/Logger.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "scripting/HitChainScripting.h"
#include "items/Projectile.h"
#include "game/Game.h"
#include "physics/ObjectTracker.h"
#include "ui/GameUI.h"

#include <cstring>
#include <string>

namespace game
{

namespace
{
// A sub that has not finished after this many passes is cut off.
constexpr int maxRunPasses = 100;
// Runs to completion inside runs to completion (a sub running itself through
// runScriptProcessImmediately, handlers that set off handlers) stop here,
// well before the stack would.
constexpr int maxRunNesting = 32;
} // namespace

namespace
{
// One row for each RunEntry. When a run is cut off at the pass limit, runToCompletion logs both
// texts as warnings, notFinished first.
struct PassLimitTexts
{
    const char *notFinished;
    const char *terminated;
};
} // namespace

// Finds the script and the position of its sub, first among the remembered startTargets, then
// through ScriptManager, and gives back a process ready to run with its game data attached. Null
// comes back, after a log entry, when either name is null or not found. The caller holds the
// process from then on; runToCompletion takes it over and recycles it.
ScriptProcess *GameScripting::startProcess(const char *caller, Unit *unit, const char *scriptName,
                                           const char *subName, const std::vector<int> *callParameters)
{
    Logger *log = Logger::getInstance();
    // A remembered target holds a bare Script pointer, so it counts only while the generation it
    // was stored under is still the current one.
    const unsigned generation = ScriptManager::getScriptGeneration();
    Script *script = nullptr;
    int position = -1;
    if (scriptName && subName)
        for (const StartTarget &target : startTargets)
            if (target.generation == generation && std::strcmp(target.scriptName.c_str(), scriptName) == 0 &&
                std::strcmp(target.subName.c_str(), subName) == 0)
            {
                script = target.script;
                position = target.position;
                break;
            }
    if (!script)
        script = scriptName ? ScriptManager::getInstance()->getScript(scriptName) : nullptr;
    if (!script)
    {
        log->warning(std::string("GameScripting::") + caller + " - Script not loaded or does not exist.");
        log->debug(scriptName ? scriptName : "(null)");
        return nullptr;
    }
    if (position == -1 && subName)
    {
        position = script->getSubPosition(subName);
        // Only a sub that was found is remembered; a missing one is searched for and logged again
        // on each call.
        if (position != -1)
        {
            // The counter only goes up and the remainder picks the slot, so stores go round the
            // table and a full one loses its oldest entry.
            StartTarget &target = startTargets[nextStartTarget++ % startTargets.size()];
            target = {scriptName, subName, script, position, generation};
        }
    }
    if (position == -1)
    {
        std::string text = std::string("GameScripting::") + caller + " - Given sub not defined in script.";
        // A missing sub is a debug entry for a unit's script and a warning for a script without a
        // unit. The caller's name is tested too, so startUnitScript called with a null unit stays
        // at debug level.
        if (unit || std::string(caller) == "startUnitScript")
            log->debug(text);
        else
            log->warning(text);
        log->debug(scriptName);
        log->debug(subName ? subName : "(null)");
        return nullptr;
    }
    ScriptProcess *process;
    GameScriptData *gsd;
    if (!spareProcesses.empty())
    {
        process = spareProcesses.back();
        spareProcesses.pop_back();
        // The spare may have run another script before; restartProcess sets it to this script's
        // sub. It still carries its emptied GameScriptData, so neither object has to be allocated
        // again.
        script->restartProcess(process, position);
        gsd = static_cast<GameScriptData *>(process->getData());
    }
    else
    {
        process = script->createNewProcess(subName);
        gsd = new GameScriptData();
    }
    // Both start as the same unit, but they can part: runOtherScript sets unit after the start and
    // leaves originalUnit null.
    gsd->unit = unit;
    gsd->originalUnit = unit;
    process->setData(gsd);
    if (callParameters)
        for (int parameter : *callParameters)
            process->pushCallParamStack(parameter);
    return process;
}

ScriptProcess *GameScripting::startUnitScript(Unit *unit, const char *scriptName, const char *subName,
                                              const std::vector<int> *callParameters)
{
    return startProcess("startUnitScript", unit, scriptName, subName, callParameters);
}

// The game data starts with no unit. Callers that have a unit, a handle or a position to give
// write it in between the start and the run.
ScriptProcess *GameScripting::startNonUnitScript(const char *scriptName, const char *subName,
                                                 const std::vector<int> *callParameters)
{
    return startProcess("startNonUnitScript", nullptr, scriptName, subName, callParameters);
}

// Takes the process over: it is either kept for startProcess or deleted, so a caller must not
// touch it or its data afterwards. The pointer must not be null, as it is read before any check.
void GameScripting::recycleProcess(ScriptProcess *process)
{
    // Enough for handlers that start handlers a few levels deep.
    constexpr size_t maxSpareProcesses = 8;
    auto *gsd = static_cast<GameScriptData *>(process->getData());
    // startProcess uses the game data of a spare without a null check, so a process that has none
    // must not enter the list.
    if (spareProcesses.size() >= maxSpareProcesses || !gsd)
    {
        deleteProcess(process);
        return;
    }
    process->reset();
    // Emptied but left attached, as the next startProcess reads it back from the process. Without
    // this a unit, position or wait of the last run would show up in the next one.
    gsd->clear();
    spareProcesses.push_back(process);
}

void GameScripting::deleteProcess(ScriptProcess *process)
{
    if (!process)
        return;
    delete static_cast<GameScriptData *>(process->getData());
    // Cleared before the process goes, so that its destruction finds no pointer to the freed data.
    process->setData(nullptr);
    delete process;
}

// Runs the process pass after pass until it is finished, has no script or reaches the pass limit,
// and recycles it whichever way it ended. If value is given, the last value of the process is
// written there. The entry and the two names serve only the log.
void GameScripting::runToCompletion(ScriptProcess *process, RunEntry entry, const char *scriptName,
                                    const char *subName, int *value)
{
    // Indexed by the number of the RunEntry, so the rows must stand in the order of the enum.
    static const PassLimitTexts texts[] = {
        {"GameScripting::runMissionScript - Script sub did not finish within defined limit.",
         "GameScripting::runMissionScript - Script process will be abnormally terminated."},
        {"GameScripting::runOtherScript - Script sub did not finish within defined limit.",
         "GameScripting::runOtherScript - Script process will be abnormally terminated."},
        {"GameScripting::runOtherScriptForUnifiedHandle - Script sub did not finish within defined limit.",
         "GameScripting::runOtherScriptForUnifiedHandle - Script process will be abnormally terminated."},
        {"GameScripting::runTrackerScript - Script sub did not finish within defined limit.",
         "GameScripting::runTrackerScript - Script process will be abnormally terminated."},
        {"GameScripting::makeAlert - Script sub \"alerted\" did not finish within defined limit.",
         "GameScripting::makeAlert - Script process will be abnormally terminated."},
        {"GameScripting::runExecuteScript - Script sub \"execute\" did not finish within defined limit.",
         "GameScripting::runExecuteScript - Script process will be abnormally terminated."},
        {"GameScripting::runHitScript - Script sub \"hit\" did not finish within defined limit.",
         "GameScripting::runHitScript - Script process will be abnormally terminated."},
        {"GameScripting::runHitMissScript - Script sub \"hitmiss\" did not finish within defined limit.",
         "GameScripting::runHitMissScript - Script process will be abnormally terminated."},
        {"GameScripting::runPointedScript - Script sub \"pointed\" did not finish within defined limit.",
         "GameScripting::runPointedScript - Script process will be abnormally terminated."},
        {"GameScripting::runEventScript - Script event sub did not finish within defined limit.",
         "GameScripting::runEventScript - Script process will be abnormally terminated."},
        {"GameScripting::runHearNoiseScript - Script sub \"hearnoise\" did not finish within defined limit.",
         "GameScripting::runHearNoiseScript - Script process will be abnormally terminated."},
        {"GameScripting::runSpottedScript - Script sub \"spotted\" did not finish within defined limit.",
         "GameScripting::runSpottedScript - Script process will be abnormally terminated."},
        {"GameScripting::runItemScript - Script sub \"pickup\" did not finish within defined limit.",
         "GameScripting::runItemScript - Script process will be abnormally terminated."},
        {"GameScripting::runItemUseScript - Script sub \"useitem\" did not finish within defined limit.",
         "GameScripting::runItemUseScript - Script process will be abnormally terminated."},
        {"GameScripting::runHitChainScript - Script sub \"hitchain\" did not finish within defined limit.",
         "GameScripting::runHitChainScript - Script process will be abnormally terminated."},
    };
    // Compares the number of rows with the last entry, HitChain. Two rows in the wrong order would
    // still pass.
    static_assert(sizeof(texts) / sizeof(texts[0]) == static_cast<size_t>(RunEntry::HitChain) + 1);
    // runNesting counts the runs open at this moment. With 32 open the next is refused: its value
    // becomes 0 and its process is still recycled, so the caller has nothing to clean up.
    if (runNesting >= maxRunNesting)
    {
        Logger::getInstance()->error((std::string("GameScripting::runToCompletion - Script runs nested too deep, ") +
                                      (scriptName != nullptr ? scriptName : "(no script)") + ":" +
                                      (subName != nullptr ? subName : "(no sub)") + " not run.")
                                         .c_str());
        if (value)
            *value = 0;
        recycleProcess(process);
        return;
    }
    ++runNesting;
    int passes = 0;
    // The wait counter and wait flags that runScriptProcess honours are not looked at here, so a
    // sub that waits is run again at once and uses up its passes.
    while (!process->isFinished() && process->getScript())
    {
        process->getScript()->run(process, false);
        // Counted after the run: pass 100 still goes on, and the break comes after pass 101.
        if (++passes > maxRunPasses)
        {
            const PassLimitTexts &limit = texts[static_cast<int>(entry)];
            process->warning(limit.notFinished);
            process->warning(limit.terminated);
            // The texts from Mission to Tracker name no sub, so script and sub are logged beside
            // them. An event adds its sub, and the remaining texts already name one. The
            // comparison relies on Tracker being the last of the first group in the enum.
            if (entry <= RunEntry::Tracker)
            {
                process->debug(scriptName);
                process->debug(subName);
            }
            else if (entry == RunEntry::Event)
            {
                process->debug(subName);
            }
            break;
        }
    }
    --runNesting;
    // Must be read before recycleProcess, which resets or deletes the process. A run that was cut
    // off hands back the last value it had by then.
    if (value)
        *value = process->getLastValue()->getStoredValue();
    recycleProcess(process);
}

void GameScripting::runMissionScript(const char *scriptName, const char *subName)
{
    // A null script name ends quietly here, while startProcess would log a warning for it.
    if (!scriptName)
        return;
    if (ScriptProcess *process = startNonUnitScript(scriptName, subName))
        runToCompletion(process, RunEntry::Mission, scriptName, subName, nullptr);
}

// Gives the last value of the sub, or 0 if the script could not be started, so a 0 alone does not
// tell whether anything ran.
int GameScripting::runOtherScript(const char *scriptName, const char *subName, Unit *unit,
                                  const Vector3 &position)
{
    if (!scriptName)
        return 0;
    ScriptProcess *process = startNonUnitScript(scriptName, subName);
    if (!process)
        return 0;
    auto *gsd = static_cast<GameScriptData *>(process->getData());
    // Set after the start instead of being passed to it, so a missing sub is logged as a warning
    // even when there is a unit.
    gsd->unit = unit;
    gsd->position = position;
    int value = 0;
    runToCompletion(process, RunEntry::Other, scriptName, subName, &value);
    return value;
}

// Takes the same course as runOtherScript, with a handle in the game data where that one has the
// unit.
int GameScripting::runOtherScriptForUnifiedHandle(const char *scriptName, const char *subName,
                                                  UnifiedHandle handle, const Vector3 &position)
{
    if (!scriptName)
        return 0;
    ScriptProcess *process = startNonUnitScript(scriptName, subName);
    if (!process)
        return 0;
    auto *gsd = static_cast<GameScriptData *>(process->getData());
    gsd->unifiedHandle = handle;
    gsd->position = position;
    int value = 0;
    runToCompletion(process, RunEntry::OtherForUnifiedHandle, scriptName, subName, &value);
    return value;
}

int GameScripting::runTrackerScript(const char *scriptName, const char *subName, UnifiedHandle tracker,
                                    const std::vector<int> *callParameters)
{
    if (!scriptName)
        return 0;
    ScriptProcess *process = startNonUnitScript(scriptName, subName, callParameters);
    if (!process)
        return 0;
    auto *gsd = static_cast<GameScriptData *>(process->getData());
    // If no tracker is found for the handle, the run still goes ahead with the position left as
    // the new game data has it. The handle is set either way.
    if (game != nullptr && game->getObjectTracker() != nullptr)
        if (physics::ITrackerObject *found = game->getObjectTracker()->getTrackerByUnifiedHandle(tracker))
            gsd->position = found->getPosition();
    gsd->unifiedHandle = tracker;
    int value = 0;
    runToCompletion(process, RunEntry::Tracker, scriptName, subName, &value);
    return value;
}

// The facts of the hit reach the sub through the current HitChainContext, since the game data has
// no unit here. The projectile is read only before the run, so nothing in this method depends on
// it once the sub has started.
void GameScripting::runHitChainScript(const char *scriptName, Projectile *projectile, Unit *hitUnit, Unit *shooter,
                                      Bullet *chainedBullet, const Vector3 &position, int hitType,
                                      const Vector3 &direction, const Vector3 &hitPlaneNormal)
{
    if (!scriptName || !projectile)
        return;
    // Made before current() is asked for and alive until the method returns, so the values set
    // below stay in place for the whole run.
    HitChainContextScope scope;
    HitChainContext &c = HitChainContext::current();
    c.originPosition = projectile->getPosition();
    // The original and the chained position start out equal, as do the two directions below; the
    // projectile's own position and direction are kept apart as the origin.
    c.originalChainedPosition = c.chainedPosition = position;
    c.originDirection = projectile->getDirection();
    c.originalChainedDirection = c.chainedDirection = direction;
    c.hitPlaneNormal = hitPlaneNormal;
    c.hitUnit = hitUnit;
    c.shooterUnit = shooter;
    c.originBullet = projectile->getBulletType();
    c.setChainedBullet(chainedBullet);
    c.hitType = hitType;
    c.customValue = projectile->getCustomValue();
    // From here to originToHitUnit the values come from neither the projectile nor the arguments:
    // each run starts with the same ones.
    c.range = 25.0f;
    c.velocityFactor = 1.0f;
    c.lifeTime = -1;
    c.rotationRandomization = false;
    c.originToHitUnit = false;
    ScriptProcess *process = startNonUnitScript(scriptName, "hitchain");
    if (!process)
        return;
    runToCompletion(process, RunEntry::HitChain, scriptName, "hitchain", nullptr);
}

// One step of a process that may live over many ticks: a pending wait is served first, and the
// script runs only when none holds it. The process is neither recycled nor deleted here, so it
// stays with the caller.
void GameScripting::runScriptProcess(ScriptProcess *process, bool runFlag)
{
    if (!process || !process->getScript())
        return;
    auto *gsd = static_cast<GameScriptData *>(process->getData());
    if (gsd)
    {
        // With a waitCounter of 3, three calls count it down to 0 and return, and the fourth goes
        // on.
        if (gsd->waitCounter > 0)
        {
            --gsd->waitCounter;
            return;
        }
        // One flag is looked at per call: the cinematic one is not read while a destination wait
        // is set. A wait that ends lets the script run in the same call.
        if (gsd->waitForDestination)
        {
            // Without a unit there is nobody to wait for, and the wait ends at once.
            if (gsd->unit && !hasUnitArrived(gsd->unit))
                return;
            gsd->waitForDestination = false;
        }
        else if (gsd->waitForCinematicScreen)
        {
            // 3. Held while the interface shows a cinematic screen.
            if (game != nullptr && game->getGameUI() != nullptr && game->getGameUI()->isCinematicScreenOpen())
                return;
            gsd->waitForCinematicScreen = false;
        }
    }
    process->getScript()->run(process, runFlag);
}

} // namespace game
