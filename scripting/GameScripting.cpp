// Registration of the command table and the dispatch of game commands by id
// range to the handlers of the areas.
#include "scripting/GameScripting.h"
#include "game/Game.h"
#include "units/UnitList.h"

#include "core/Logger.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/AnimationScripting.h"
#include "scripting/CameraScripting.h"
#include "scripting/CinematicScripting.h"
#include "scripting/DecorScripting.h"
#include "scripting/DevScripting.h"
#include "scripting/DirectControlScripting.h"
#include "scripting/EnvironmentScripting.h"
#include "scripting/GameCommandTable.h"
#include "scripting/GameScriptData.h"
#include "scripting/HitChainScripting.h"
#include "scripting/ItemScripting.h"
#include "scripting/LightScripting.h"
#include "scripting/MapScripting.h"
#include "scripting/MathScripting.h"
#include "scripting/MiscScripting.h"
#include "scripting/MissionScripting.h"
#include "scripting/OptionScripting.h"
#include "scripting/PhysicsScripting.h"
#include "scripting/PositionScripting.h"
#include "scripting/SoundScripting.h"
#include "scripting/StringScripting.h"
#include "scripting/SyncScripting.h"
#include "scripting/TrackingScripting.h"
#include "scripting/UnitScripting.h"
#include "scripting/WaterScripting.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace game
{

namespace
{
// The keyword slots handed to the script manager, written once per construction.
const char *commandNames[gameCommandSlotCount];
// Indexed by command id like commandNames. Both arrays start zeroed, so a null name means that
// nothing has been registered yet.
int commandTypes[gameCommandSlotCount];

using AreaHandler = void (*)(ScriptProcess *, int, int, const char *, CheckedIntValue *, GameScriptData *,
                             Game *, bool *);
using PlainAreaHandler = void (*)(ScriptProcess *, int, int, const char *, CheckedIntValue *,
                                  GameScriptData *, Game *);

// An area without the pause argument, called through the common form.
template <PlainAreaHandler Handler>
void withoutPause(ScriptProcess *process, int command, int intData, const char *stringData,
                  CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *)
{
    // The pause pointer ends here, so a command of such an area leaves the dispatcher's pause flag
    // false.
    Handler(process, command, intData, stringData, lastValue, gsd, game);
}

// The areas returned without the wrapper are the ones doesAreaTakePause lists; keep the two in
// step when a handler gains or loses its pause argument.
AreaHandler getAreaHandler(GameCommandArea area)
{
    switch (area)
    {
    case GameCommandArea::Unit:
        return &UnitScripting::process;
    case GameCommandArea::Animation:
        return &AnimationScripting::process;
    case GameCommandArea::Camera:
        return &withoutPause<&CameraScripting::process>;
    case GameCommandArea::Cinematic:
        return &CinematicScripting::process;
    case GameCommandArea::Dev:
        return &DevScripting::process;
    case GameCommandArea::Environment:
        return &withoutPause<&EnvironmentScripting::process>;
    case GameCommandArea::HitChain:
        return &withoutPause<&HitChainScripting::process>;
    case GameCommandArea::Item:
        return &ItemScripting::process;
    case GameCommandArea::Light:
        return &withoutPause<&LightScripting::process>;
    case GameCommandArea::Map:
        return &withoutPause<&MapScripting::process>;
    case GameCommandArea::Math:
        return &withoutPause<&MathScripting::process>;
    case GameCommandArea::Misc:
        return &MiscScripting::process;
    case GameCommandArea::Mission:
        return &withoutPause<&MissionScripting::process>;
    case GameCommandArea::Option:
        return &OptionScripting::process;
    case GameCommandArea::Position:
        return &withoutPause<&PositionScripting::process>;
    case GameCommandArea::Water:
        return &withoutPause<&WaterScripting::process>;
    case GameCommandArea::Sound:
        return &withoutPause<&SoundScripting::process>;
    case GameCommandArea::String:
        return &withoutPause<&StringScripting::process>;
    case GameCommandArea::Tracking:
        return &TrackingScripting::process;
    case GameCommandArea::Decor:
        return &withoutPause<&DecorScripting::process>;
    case GameCommandArea::Sync:
        return &SyncScripting::process;
    case GameCommandArea::DirectControl:
        return &DirectControlScripting::process;
    case GameCommandArea::Physics:
        return &withoutPause<&PhysicsScripting::process>;
    // Terrain objects have their own id range but are served by a second entry point of
    // MiscScripting.
    case GameCommandArea::TerrainObject:
        return &withoutPause<&MiscScripting::processTerrainObject>;
    case GameCommandArea::None:
        break;
    }
    return nullptr;
}

// The handler of every id below the slot count, from the ranges; null for
// the unknown ones. Built once: the ranges never change.
const std::array<AreaHandler, gameCommandSlotCount> &areaHandlers()
{
    static const std::array<AreaHandler, gameCommandSlotCount> handlers = []
    {
        std::array<AreaHandler, gameCommandSlotCount> table{};
        // The search through the ranges is paid here once per id; a dispatch is then a single
        // array read. Id 830 falls in 800 to 836 and gets the environment handler, while 1544 lies
        // between two Misc ranges and stays null.
        for (int id = 0; id < gameCommandSlotCount; ++id)
            table[static_cast<size_t>(id)] = getAreaHandler(getGameCommandArea(id));
        return table;
    }();
    return handlers;
}

// Every slot is reset before the table is read, so calling this again gives the same result.
void registerCommands()
{
    for (int i = 0; i < gameCommandSlotCount; ++i)
    {
        commandNames[i] = reservedCommandName;
        commandTypes[i] = 0;
    }
    // The table is not in id order, so each record is placed by its id and the walk stops at the
    // end record, not at the first gap.
    for (int i = 0; i < gameCommandTableSize && gameCommandTable[i].id != gameCommandTableEndId; ++i)
    {
        const GameCommandRecord &record = gameCommandTable[i];
        // A second record for an id, and ids past the slots, are dropped.
        if (record.id < 0 || record.id >= gameCommandSlotCount || !record.name)
            continue;
        // A slot still holding the reserved name is free. The first record for an id therefore
        // wins.
        if (std::strcmp(commandNames[record.id], reservedCommandName) != 0)
            continue;
        commandNames[record.id] = record.name;
        commandTypes[record.id] = record.parameterType;
    }
}
} // namespace

// Gives the physics side a runner of its own interface and forwards to the owner. The owner holds
// the adapter, so the raw pointer stays valid as long as the adapter lives.
class GameScripting::RunnerAdapter : public physics::IScriptRunner
{
  public:
    explicit RunnerAdapter(GameScripting *owner) : owner(owner) {}
    bool runScript(const char *scriptName, const char *subName) override
    {
        return owner->runScript(scriptName, subName);
    }

  private:
    GameScripting *owner;
};

GameScripting::GameScripting(Game *game) : game(game)
{
    // The keyword arrays must be filled before setKeywords hands them to the manager.
    registerCommands();
    ScriptManager *manager = ScriptManager::getInstance();
    manager->setProcessor(this);
    manager->setKeywords(gameCommandSlotCount, commandNames, commandTypes);
    // The value commands go straight from the interpreter's loop to their code.
    struct DirectForms
    {
        std::vector<ScriptDirectCommand> direct;
        std::vector<ScriptValueOperation> operations;
    };
    // Static, so the pointers given to the manager stay valid after this constructor, and a later
    // GameScripting uses the same tables again.
    static const DirectForms forms = []
    {
        DirectForms made{std::vector<ScriptDirectCommand>(gameCommandSlotCount, nullptr),
                         std::vector<ScriptValueOperation>(gameCommandSlotCount, ScriptValueOperation::None)};
        // Only the Math ids, 1350 to 1385, are looked up. All others keep null and None.
        for (int id = 0; id < gameCommandSlotCount; ++id)
            if (getGameCommandArea(id) == GameCommandArea::Math)
            {
                made.direct[static_cast<size_t>(id)] = MathScripting::getDirectCommand(id);
                made.operations[static_cast<size_t>(id)] = MathScripting::getValueOperation(id);
            }
        return made;
    }();
    manager->setDirectCommands(gameCommandSlotCount, forms.direct.data(), forms.operations.data());
    // 4. The unit area tree: one cell until a map gives its size.
    unitAreas = std::make_unique<AreaTriggerTree>(0.0f, 0.0f);
    scriptRunnerAdapter = std::make_unique<RunnerAdapter>(this);
    // The removal notice is what lets onUnitRemoved clean up a unit's area. Without a game or a
    // unit list there is nothing to listen to.
    if (UnitList *units = game ? game->getUnitList() : nullptr)
        units->addRemovalListener(this);
}

GameScripting::~GameScripting()
{
    // Undoes the constructor's registration, so that the unit list does not call an object that is
    // gone.
    if (UnitList *units = game ? game->getUnitList() : nullptr)
        units->removeRemovalListener(this);
    // The game's units go with it, unannounced to this listener.
    TrackingScripting::projectileShooter = nullptr;
    scriptRunnerAdapter.reset();
    // Spare processes are kept with their GameScriptData, so they go through deleteProcess, which
    // frees both.
    for (ScriptProcess *spare : spareProcesses)
        deleteProcess(spare);
    spareProcesses.clear();
    for (ScriptProcess *single : singleCommandProcesses)
        delete single;
    singleCommandProcesses.clear();
    unitAreas.reset();
    // Scripts compiled from now on find no processor rather than a deleted one.
    if (ScriptManager *manager = ScriptManager::getExistingInstance())
        manager->setProcessor(nullptr);
}

// Returns null only for an id outside the slots; an id in range without a command gives the
// reserved name.
const char *GameScripting::getCommandName(int id)
{
    if (id < 0 || id >= gameCommandSlotCount)
        return nullptr;
    // Static callers may ask before any GameScripting exists, so the arrays are filled on first
    // use.
    if (!commandNames[id])
        registerCommands();
    return commandNames[id];
}

// An id outside the slots gives 0, the same as a command without a parameter; use getCommandName
// to tell them apart.
int GameScripting::getCommandType(int id)
{
    if (id < 0 || id >= gameCommandSlotCount)
        return 0;
    if (!commandNames[id])
        registerCommands();
    return commandTypes[id];
}

physics::IScriptRunner *GameScripting::getScriptRunner()
{
    return scriptRunnerAdapter.get();
}

bool GameScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                            CheckedIntValue *lastValue)
{
    bool pause = false;
    auto *gsd = static_cast<GameScriptData *>(process->getData());
    // The handlers use the data without a test of their own in the shared call, so a process
    // without it is stopped before any of them runs.
    if (!gsd)
    {
        // Every process the game starts carries its data; one made past the
        // game's entries cannot run game commands.
        process->error("GameScripting::process - Script process has no game data.");
        return false;
    }
    // Only the text "$" alone is replaced; "$a" is passed on as written. With no string register
    // set, the handler receives the "$" itself.
    if (stringData && stringData[0] == '$' && stringData[1] == '\0' && gsd->getStringValue())
        stringData = gsd->getStringValue();
    // The range test must come first, because the id is used directly as an array index.
    AreaHandler handler = (command >= 0 && command < gameCommandSlotCount)
                              ? areaHandlers()[static_cast<size_t>(command)]
                              : nullptr;
    // Covers ids outside the slots and those in no range, id 0 among them: it has a keyword in the
    // table but no handler. The script's name and the id go to the debug output to help find the
    // call.
    if (!handler)
    {
        process->error("GameScripting::process - Unknown command.");
        Script *script = process->getScript();
        process->debug(script ? script->getName().c_str() : "");
        process->debug("command id:");
        process->debug(std::to_string(command).c_str());
        return false;
    }
    // The position registers only ever hold numbers: a command that would
    // leave one that is not (a NaN or infinite parameter, a distance from
    // one) is refused there, so no route search or cell lookup meets it.
    const Vector3 position = gsd->position, secondaryPosition = gsd->secondaryPosition;
    // The handler writes its results straight into gsd and lastValue; pause is the only thing that
    // comes back through this function's result.
    handler(process, command, intData, stringData, lastValue, gsd, game, &pause);
    const auto finite = [](const Vector3 &v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (!finite(gsd->position) || !finite(gsd->secondaryPosition))
    {
        // The name cannot be null here, since a handler was found and the id is thus within the
        // slots.
        process->warning((std::string("GameScripting::process - ") + getCommandName(command) +
                          " gave a position that is not a number (position kept).")
                             .c_str());
        // Each register is judged alone and put back whole. If position was (1, 2, 3) and a
        // command leaves x as NaN, all three numbers return, while a finite new secondaryPosition
        // stays.
        if (!finite(gsd->position))
            gsd->position = position;
        if (!finite(gsd->secondaryPosition))
            gsd->secondaryPosition = secondaryPosition;
    }
    // A refused position does not cancel the pause that the command asked for.
    return pause;
}

} // namespace game
