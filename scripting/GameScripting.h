// The game's side of the script language: registers the command table with
// the script engine, routes every game command a process executes to the
// handler of its area, starts and runs the processes of game events, and is
// the game's door to script loading, globals and single commands.
#pragma once
#include "core/AreaTriggerTree.h"
#include "core/Vector.h"
#include "game/UnifiedHandle.h"
#include "script/IScriptProcessor.h"
#include "scripting/IScriptRunner.h"
#include "units/IUnitRemovalListener.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CheckedIntValue;
class Script;
class ScriptProcess;

namespace game
{

class Bullet;
class Game;
class GameScriptData;
class Item;
class Projectile;
class Unit;

class GameScripting : public IScriptProcessor,
                      public IAreaTriggerListener,
                      public IScriptRunnerOwner,
                      public IUnitRemovalListener
{
  public:
    // Registers the command table and this dispatcher with the script manager.
    explicit GameScripting(Game *game);
    ~GameScripting() override;
    GameScripting(const GameScripting &) = delete;
    GameScripting &operator=(const GameScripting &) = delete;

    // [SECTION] Dispatch
    // "$" stands for the string register when there is one; the command goes
    // to the handler of its id range. True asks the process to pause.
    bool process(ScriptProcess *process, int command, int intData, const char *stringData,
                 CheckedIntValue *lastValue) override;

    // The registered keyword slots: the name and type of the command of id i,
    // "__reserved_no_command" and 0 for an id without one.
    static const char *getCommandName(int id);
    static int getCommandType(int id);

    // [SECTION] Processes (GameScripting_processes.cpp)
    // A new process at the sub with a fresh GameScriptData whose unit and
    // original unit are the unit; the call parameters are pushed in order.
    // Null (logged) when the script or the sub is missing. The caller frees
    // it with deleteProcess.
    ScriptProcess *startUnitScript(Unit *unit, const char *scriptName, const char *subName,
                                   const std::vector<int> *callParameters = nullptr);
    ScriptProcess *startNonUnitScript(const char *scriptName, const char *subName,
                                      const std::vector<int> *callParameters = nullptr);
    // Frees the process's GameScriptData with its texts, then the process.
    static void deleteProcess(ScriptProcess *process);
    static void deleteScriptProcess(ScriptProcess *process) { deleteProcess(process); }

    // Run-to-completion entries: at most 101 passes, then two warnings.
    void runMissionScript(const char *scriptName, const char *subName);
    // The value the sub leaves; 0 when it cannot start.
    int runOtherScript(const char *scriptName, const char *subName, Unit *unit, const Vector3 &position);
    int runOtherScriptForUnifiedHandle(const char *scriptName, const char *subName, UnifiedHandle handle,
                                       const Vector3 &position);
    int runTrackerScript(const char *scriptName, const char *subName, UnifiedHandle tracker,
                         const std::vector<int> *callParameters);

    // [SECTION] Unit events (GameScripting_units.cpp): the unit's script at
    // the sub; a unit without a script is left alone.
    void runEventScript(Unit *unit, const char *subName);
    // Also for the other units of its door group; true when a sub ran.
    bool runExecuteScript(Unit *unit, Unit *executor);
    void runHitScript(Unit *unit, Unit *shooter, const Bullet *bullet);
    void runHitMissScript(Unit *unit, Unit *shooter);
    void runPointedScript(Unit *unit, int value);
    void runHearNoiseScript(Unit *unit, Unit *noiseMaker);
    void runSpottedScript(Unit *unit, Unit *spotted);
    // Sub "alerted" of the alerter's comrades near the position.
    void makeAlert(Unit *alerter, int radius, const Vector3 &position);
    // The bullet of the hit whose sub "hit" runs, else null.
    static const Bullet *getCurrentHitBullet() { return currentHitBullet; }

    // [SECTION] Unit trigger areas (GameScripting_units.cpp)
    // Replaces the unit's area; entering units come from the list (nulls skipped).
    void setUnitArea(Unit *unit, const Vector3 &centre, float range, int clip,
                     const std::vector<Unit *> &listeners);
    // The area listener: the area is gone and the unit's level AI stops waiting.
    void areaTriggered(int areaIndex, Unit *owner) override;
    void onUnitAreaEntered(int areaIndex, Unit *owner) { areaTriggered(areaIndex, owner); }
    // A unit that goes takes its area with it and leaves every area it entered.
    void onUnitRemoved(Unit &unit) override;
    // Once per game tick.
    void updateUnitAreas();
    int getUnitAreaCount() const { return unitAreas ? unitAreas->getAreaCount() : 0; }
    // A loaded map's half sizes in x and z: the area tree is made again over
    // them while it holds no area.
    void setUnitAreaExtent(float halfX, float halfZ);
    const AreaTriggerTree *getUnitAreas() const { return unitAreas.get(); }

    // Once per game tick for every long-running process: its waits, then a
    // slice of Script::run with the run flag.
    void runScriptProcess(ScriptProcess *process, bool runFlag);
    // The dispatcher's own clock, 15 ms per unpaused combat tick: the unit
    // trigger areas advance with it.
    void runTick()
    {
        dispatcherTime += 15;
        updateUnitAreas();
    }
    int getDispatcherTime() const { return dispatcherTime; }

    // [SECTION] Loading, globals and single commands (GameScripting_services.cpp)
    void loadScripts(const char *fileName, const char *relativeTo);
    // Replaces a script already loaded under the name.
    void loadMemoryScripts(const char *name, const char *text, int length);
    // Console completion within the process's script; the text of matches.
    std::string completeCommandName(ScriptProcess *process, int *count, const char *text, int *length);
    std::string completeCommand(ScriptProcess *process, int *count, const char *text, int *length)
    {
        return completeCommandName(process, count, text, length);
    }

    // "name[3]" reads element 3 of a global array; 0 (logged) when missing.
    int getGlobalIntVariableValue(const char *name);
    void setGlobalIntVariableValue(const char *name, int value);
    // Nothing changes when the global exists.
    void newGlobalIntVariable(const char *name, int value);

    // The command by its exact name, the parameter read by its type.
    bool runSingleSimpleStringCommand(const char *name, const char *parameter, int *value, int *secondary);
    void runSingleCommand(int command, int intData, const char *stringData, int *value, int *secondary);
    void runSingleCommandWithData(int command, int intData, const char *stringData, int *value,
                                  int *secondary, GameScriptData *gsd);

    // The script runner: the sub with no unit at (0, 0, 0); true when it
    // leaves a non-zero value.
    bool runScript(const char *scriptName, const char *subName) override;
    physics::IScriptRunner *getScriptRunner() override;

    // Sub "hitchain" of the script, run to its end with the hit-chain context
    // of this hit; nothing when the script name is null.
    void runHitChainScript(const char *scriptName, Projectile *projectile, Unit *hitUnit, Unit *shooter,
                           Bullet *chainedBullet, const Vector3 &position, int hitType, const Vector3 &direction,
                           const Vector3 &hitPlaneNormal);

    // [SECTION] Item entries (GameScripting_items.cpp)
    // The item's script (its own name before its type's) at the sub, for the
    // unit when there is one, then the delete or disable an item command
    // asked for; true when a process ran. checkSub skips a missing sub.
    bool runItemScript(Unit *unit, Item *item, const char *subName, bool checkSub);
    // The wrappers make the item the current item for the run.
    bool runItemExecuteScript(Unit *unit, Item *item);
    bool runItemPickupScript(Unit *unit, Item *item);
    bool runNamedItemScript(Item *item, Unit *unit, const char *subName);
    // The type's "useitem" sub for an inventory item; requests stay undone.
    void runItemUseScript(Unit *unit, Item *item);
    // The item whose script runs, null outside the item entries.
    Item *getCurrentItem() const { return currentItem; }
    // An item about to be deleted stops being the current item.
    void forgetItem(const Item *item);
    // Position texts on the game map: parseMapPosition (PositionTexts.h).

    // [SECTION] State the item and hit commands share with the entries.
    bool deleteItemAfterScript = false;
    bool disableItemAfterScript = false;
    int disableItemTime = 0;

    Game *getGame() const { return game; }

  private:
    class RunnerAdapter;
    // The entries that run a sub to completion, each with its own reports.
    enum class RunEntry
    {
        Mission,
        Other,
        OtherForUnifiedHandle,
        Tracker,
        Alert,
        Execute,
        Hit,
        HitMiss,
        Pointed,
        Event,
        HearNoise,
        Spotted,
        Item,
        ItemUse,
        HitChain,
    };
    // Runs the process pass after pass, then frees it; the value register
    // when value is given.
    void runToCompletion(ScriptProcess *process, RunEntry entry, const char *scriptName, const char *subName,
                         int *value);
    ScriptProcess *startProcess(const char *caller, Unit *unit, const char *scriptName, const char *subName,
                                const std::vector<int> *callParameters);
    // A process of a run to completion that ended: kept, with its data, for
    // the next start (a handler start then allocates nothing), or deleted.
    void recycleProcess(ScriptProcess *process);
    ScriptProcess *getSingleCommandProcess();
    // The unit's sub as an event: false when the unit has no script or the
    // process cannot start (logged only for runEventScript).
    bool runUnitEvent(Unit *unit, const char *subName, RunEntry entry,
                      void (*prepare)(GameScriptData &, void *), void *context);
    bool hasUnitArrived(Unit *unit) const;

    // One level of passing an execute or hit on to a door group.
    static inline bool groupGuard = false;
    static inline const Bullet *currentHitBullet = nullptr;

    Game *game;
    Item *currentItem = nullptr;
    std::unique_ptr<RunnerAdapter> scriptRunnerAdapter;
    // One process per nesting level: a single command may run another
    // (devRunSingleCommand), which must not take over the outer one's data.
    std::vector<ScriptProcess *> singleCommandProcesses;
    size_t singleCommandDepth = 0;
    // Runs to completion now on the stack, counted the same way.
    int runNesting = 0;
    // The scripts and sub positions of the last starts by name: events start
    // the same few handlers over and over.
    struct StartTarget
    {
        std::string scriptName, subName;
        Script *script = nullptr;
        int position = -1;
        unsigned generation = 0;
    };
    std::array<StartTarget, 8> startTargets;
    unsigned nextStartTarget = 0;
    std::vector<ScriptProcess *> spareProcesses;
    std::unique_ptr<AreaTriggerTree> unitAreas;
    int dispatcherTime = 0;
};

} // namespace game
