// The developer commands: script errors and reloads, dumps to the log, the
// dev unit, side swaps and single commands given as text.
#include "scripting/DevScripting.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "game/Game.h"
#include "physics/PhysicsContactDamage.h"
#include "game/GameScene.h"
#include "game/UnifiedHandle.h"
#include "script/CheckedIntValue.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "ui/GameUI.h"
#include "units/SelectionVisualizer.h"
#include "units/Unit.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitSelection.h"
#include "units/UnitPhysics.h"
#include "particles/ParticleSpawner.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsLib.h"
#include "platform/engine/IVrell3D.h"
#include "visual/effects/VisualEffectManager.h"
#include "visual/models/VisualObject.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace game
{

namespace
{
// A sheaf of traces around player 0's unit, for the debug lines.
void raytraceBlast(Game *game)
{
    // Without a game, out of combat or without a UI the unit ends up null and nothing is traced.
    GameScene *scene = game != nullptr && game->isInCombat() ? game->getGameScene() : nullptr;
    Unit *unit = scene != nullptr && game->getGameUI() != nullptr ? game->getGameUI()->getFirstPersonUnit(0) : nullptr;
    if (unit == nullptr)
        return;
    // The unit's own collision check goes off so that the rays, which start just above its
    // position, do not hit it. It must come back on after the loops, so no return may be put in
    // between.
    VisualObject *visual = unit->getVisualObject();
    if (visual != nullptr)
        visual->setCollisionCheck(false);
    const Vector3 origin = unit->getPosition() + Vector3(0, 1, 0);
    // t runs through -2, -1.5, -1, -0.5, 0 and 0.5, so p goes from -1 to 0.25 and the sheaf leans
    // downwards. b takes 26 values from 0 to 6.25, almost a full circle, which gives 156 rays in
    // all.
    for (float t = -2; t < 1; t += 0.5f)
    {
        const float p = t * 0.5f;
        for (float b = 0; b < 6.283f; b += 0.25f)
        {
            GameCollisionInfo result;
            // The cos and sin of b already make a vector of length 1, so the height part can make
            // the direction longer and it has to be normalized. The result is not read here.
            scene->rayTrace(origin, Vector3(std::cos(b), std::sin(p), std::sin(b)).getNormalized(), 20, result, true,
                            false, false, false);
        }
    }
    if (visual != nullptr)
        visual->setCollisionCheck(true);
}
} // namespace

namespace
{

// The dev unit by its id, so that a deleted unit reads as none.
UnifiedHandle devUnitId = UNIFIED_HANDLE_NONE;

// Looks the unit up anew on each call, so callers must be ready for null even after a dev unit was
// set. The id is shared by all script processes.
Unit *devUnit(Game *game)
{
    if (devUnitId == UNIFIED_HANDLE_NONE || game == nullptr || game->getUnitList() == nullptr)
        return nullptr;
    return game->getUnitList()->getUnitById(devUnitId);
}

void sideSwap(ScriptProcess *process, Game *game, int side)
{
    // Nothing happens, and no message is given, unless the option allows swaps and a combat is
    // running. Both callers have already limited side to 0 to 3.
    if (!getOptionBool(OPTION_ALLOW_SIDE_SWAP) || game == nullptr || !game->isInCombat())
        return;
    process->debug("DevScripting::process - Swapping sides.");
    // The side shown is the local player's, as the ani recorder's swap.
    const int current = game->getLocalPlayer();
    // The selection and combat window of the old side are dropped before the local player changes,
    // and the new window opens after it. Swapping to the current side closes its window and opens
    // it again.
    if (UnitSelection *selection = game->getUnitSelection(current))
        selection->selectAllUnits(false);
    ui::GameUI *gameUI = game->getGameUI();
    if (gameUI != nullptr)
        gameUI->closeCombatWindow(current);
    game->setLocalPlayer(side);
    if (gameUI != nullptr)
        gameUI->openCombatWindow(side, false);
}

// The running effect counts; the status text of the engine scene first for
// dumpStatusInfo, the particle spawners after them for dumpEffectsInfo.
void dumpEffects(Game *game, int command)
{
    Logger *log = Logger::getInstance();
    // 710 is dumpStatusInfo; the other id that comes here, 723, is dumpEffectsInfo and goes on to
    // the spawners.
    const bool status = command == 710;
    if (game == nullptr || !game->isInCombat() || game->getGameScene() == nullptr)
    {
        log->warning(status ? "DevScripting::process - dumpStatusInfo cannot get info for null scene."
                            : "DevScripting::process - dumpEffectsInfo cannot get info for null scene.");
        return;
    }
    if (status && game->getGameScene()->getEngineScene() != nullptr)
        log->info(game->getGameScene()->getEngineScene()->getStatusText());
    ui::GameUI *gameUI = game->getGameUI();
    VisualEffectManager *effects = gameUI != nullptr ? gameUI->getVisualEffectManager() : nullptr;
    log->info("Visual effects running:");
    log->info(std::to_string(effects != nullptr ? effects->getEffectCount() : 0));
    if (status)
        return;
    particle::ParticleSpawnerManager *spawners = game->getParticleSpawnerManager();
    log->info("Particle spawners total amount:");
    log->info(std::to_string(spawners != nullptr ? spawners->getSpawnerCount() : 0));
}

// Runs the text as one command on copies of the process's two values. They are written back only
// after success, so this function changes neither value when the command fails.
void runSingleCommand(ScriptProcess *process, const char *text, CheckedIntValue *lastValue, Game *game)
{
    std::string word, parameter;
    DevScripting::splitSingleCommand(text, word, parameter);
    if (word.empty())
    {
        process->error("DevScripting::process - devRunSingleCommand parameter invalid.");
        return;
    }
    GameScripting *scripting = game != nullptr ? game->getGameScripting() : nullptr;
    int value = lastValue->getStoredValue();
    int secondary = process->getSecondaryValue()->getStoredValue();
    // An empty parameter becomes null, since the handlers recognise missing text by a null pointer
    // and would take an empty string as given.
    if (scripting == nullptr ||
        !scripting->runSingleSimpleStringCommand(word.c_str(), parameter.empty() ? nullptr : parameter.c_str(),
                                                 &value, &secondary))
    {
        process->error("DevScripting::process - devRunSingleCommand failed.");
        return;
    }
    *lastValue = value;
    *process->getSecondaryValue() = secondary;
}

// Takes over the list and deletes it at the end; the names are only read. Popping from the back
// logs them in reverse list order.
void listGlobals()
{
    LinkedList *names = Script::getGlobalVariableList(false);
    while (!names->isEmpty())
    {
        const char *name = static_cast<const char *>(names->popLast());
        int value = 0;
        if (!Script::getGlobalIntVariableValue(name, &value))
            value = 0;
        Logger::getInstance()->info(std::string(name) + " (" + std::to_string(value) + ")");
    }
    delete names;
}

} // namespace

// With "  setDecorHeight  2.5 x", at is 2, end is 16 and rest is 18, so word is "setDecorHeight"
// and parameter is "2.5 x". Blanks after the parameter stay in it. text must not be null, as a
// std::string is built from it.
void DevScripting::splitSingleCommand(const char *text, std::string &word, std::string &parameter)
{
    const std::string s = text;
    size_t at = s.find_first_not_of(" \t");
    // Text of blanks only moves at to the end, which substr accepts and which leaves word empty;
    // npos would make it throw. runSingleCommand reports the empty word as an error.
    if (at == std::string::npos)
        at = s.size();
    size_t end = s.find_first_of(" \t", at);
    // A word that runs to the end of the text has no blank after it, so its end is the text's
    // length and parameter comes out empty.
    if (end == std::string::npos)
        end = s.size();
    word = s.substr(at, end - at);
    const size_t rest = s.find_first_not_of(" \t", end);
    parameter = rest == std::string::npos ? "" : s.substr(rest);
}

// One switch handles every id, and each case leaves by return except devExit, which ends the
// program. The game, its UI and its managers may be missing, so the cases that need them test
// first; process, gsd and lastValue are used untested and must exist.
void DevScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                           CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    (void)pause;
    Logger *log = Logger::getInstance();
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    switch (command)
    {
    case 700:
        log->error("DevScripting::process - Script error:");
        process->error(stringData != nullptr ? stringData
                                             : "DevScripting::process - Script error (error command has null "
                                               "parameter).");
        return;
    case 701:
    case 712:
    {
        // 701 takes the file name from the command's text, 712 from the string value held in gsd;
        // the null check below covers both.
        const char *file = command == 701 ? stringData : gsd->getStringValue();
        if (file == nullptr)
            process->error(command == 701 ? "GameScripting::process - reloadScriptFile parameter missing."
                                          : "GameScripting::process - reloadStringValueScriptFile for null string.");
        else
            ScriptManager::getInstance()->loadScripts(file, nullptr, true);
        return;
    }
    case 702:
    case 703:
    {
        log->debug(command == 702 ? "Script dump command encountered, output follows..."
                                  : "Full script dump command encountered, output follows...");
        // getDumpText may give no text; the log then says so, rather than ending after the
        // heading.
        const std::optional<std::string> dump = Script::getDumpText(process, command == 703);
        log->debug(dump ? *dump : std::string("Null output."));
        return;
    }
    case 714:
    case 715:
    {
        // The dev unit's main script process, when it has one.
        Unit *unit = devUnit(game);
        if (unit == nullptr)
            return;
        const ScriptProcess *main =
            unit->getUnitLevelAI() != nullptr ? unit->getUnitLevelAI()->getMainProcess() : nullptr;
        // Without a main process the short dump ends silently, while the full dump still logs its
        // heading and passes the null on.
        if (main == nullptr && command == 714)
            return;
        log->debug(command == 714 ? "Dev unit script dump command encountered, output follows..."
                                  : "Dev unit full script dump command encountered, output follows...");
        if (const std::optional<std::string> dump = Script::getDumpText(main, command == 715))
            log->debug(*dump);
        return;
    }
    case 704:
    {
        Unit *dev = devUnit(game);
        // With a live dev unit only that unit's scripts get their message through; with none, the
        // unit does not matter. Deleting the dev unit therefore lifts the filter, as devUnit then
        // returns null.
        if (getOptionBool(OPTION_SCRIPT_DEV_MODE) && (dev == nullptr || dev == gsd->unit) && stringData != nullptr)
            process->warning(stringData);
        return;
    }
    case 705:
        if (gameUI != nullptr)
            gameUI->hideConsole();
        return;
    case 706:
        if (gameUI != nullptr)
            gameUI->showConsole();
        return;
    case 707:
        if (intData < 0 || intData > 3)
            process->warning("DevScripting::process - devSideSwap parameter bad.");
        else
            sideSwap(process, game, intData);
        return;
    case 708:
    {
        UnitList *units = game != nullptr ? game->getUnitList() : nullptr;
        // A null unit clears the dev unit as well as giving the warning, so the earlier choice
        // does not survive.
        devUnitId = gsd->unit != nullptr && units != nullptr ? units->getIdForUnit(gsd->unit) : UNIFIED_HANDLE_NONE;
        if (gsd->unit == nullptr)
            process->warning("DevScripting::process - devUnit for null unit.");
        return;
    }
    case 709:
        devUnitId = UNIFIED_HANDLE_NONE;
        return;
    case 710:
    case 723:
        dumpEffects(game, command);
        return;
    case 711:
        // A value that was never set is refused before its number is looked at.
        if (!lastValue->isInitialized() || lastValue->getStoredValue() < 0 || lastValue->getStoredValue() > 3)
            process->warning("DevScripting::process - devSideSwapToValue last value out of ranged.");
        else
            sideSwap(process, game, lastValue->getStoredValue());
        return;
    case 713:
        raytraceBlast(game);
        return;
    case 716:
        process->error("DevScripting::process - devExit called, making an immediate and unclean exit.");
        // _Exit runs no destructors or exit handlers and need not flush open streams, so fflush
        // with null writes out pending output first. Control does not come back, hence no return
        // in this case.
        std::fflush(nullptr);
        std::_Exit(0);
    case 717:
        if (lastValue->getStoredValue() == 0)
            process->warning("DevScripting::process - devAssert.");
        return;
    case 718:
        process->warning("DevScripting::process - devCrash ignored.");
        return;
    case 719:
        listGlobals();
        return;
    case 720:
        if (game != nullptr)
            log->info(game->getSceneGraphDump());
        return;
    case 721:
    {
        // The unit physics text needs no game, so it is logged in any state; the library's
        // statistics follow only if a physics library is there.
        log->info(UnitPhysics::getInfoText());
        physics::GamePhysics *gamePhysics = game != nullptr ? game->getGamePhysics() : nullptr;
        if (physics::PhysicsLib *lib = gamePhysics != nullptr ? gamePhysics->getPhysicsLib() : nullptr)
            log->info(lib->getStatistics());
        return;
    }
    case 722:
    {
        VisualEffectManager *effects = gameUI != nullptr ? gameUI->getVisualEffectManager() : nullptr;
        if (game == nullptr || !game->isInCombat() || effects == nullptr)
        {
            process->warning("GameScripting::process - reloadParticleEffects called while in menus or no visual "
                             "effect manager loaded (call ignored).");
            return;
        }
        effects->loadParticleEffects();
        log->info("GameScripting::process - reloadParticleEffects, particle effects reloaded (existing effects may "
                  "not be affected).");
        return;
    }
    case 724:
        if (game != nullptr && game->getGameUI() != nullptr && game->getGameUI()->getContactDamageManager() != nullptr)
            game->getGameUI()->getContactDamageManager()->reloadDurabilities();
        return;
    case 726:
        if (game != nullptr && game->getGameUI() != nullptr)
            game->getGameUI()->openScoreWindow(game->getLocalPlayer());
        return;
    case 727:
        if (gameUI != nullptr)
            gameUI->openMissionSelectionWindow();
        return;
    case 728:
        // No mission selection window is ever open to take the button.
        return;
    case 729:
        if (gameUI != nullptr)
            gameUI->openMainMenuWindow(intData);
        return;
    case 730:
        if (stringData == nullptr)
            process->error("DevScripting::process - devRunSingleCommand parameter missing.");
        else
            runSingleCommand(process, stringData, lastValue, game);
        return;
    case 731:
        log->info(ScriptManager::getInstance()->getStatusInfo());
        log->info("Custom script processes amount:");
        log->info(std::to_string(game != nullptr ? game->getCustomScriptProcessAmount() : 0));
        return;
    case 732:
        if (game != nullptr)
            game->stopAllCustomScriptProcesses();
        return;
    case 733:
        if (gameUI != nullptr)
            gameUI->forceCursorVisibility(intData != 0);
        return;
    // 734 is accepted and does nothing; without this case it would be reported as unknown.
    case 734:
        return;
    case 735:
        if (stringData == nullptr)
            process->error("DevScripting::process - devPhysicsConnectToRemoteDebugger parameter missing.");
        else
            log->warning("DevScripting::process - devPhysicsConnectToRemoteDebugger, no remote debugger in this "
                         "physics.");
        return;
    case 736:
    case 737:
        // The check comes before the cast to 32 unsigned bits, so a handle that fails it does not
        // reach the visualizer. 737 sets the selection and 736 clears it.
        if (!isValidUnifiedHandle(gsd->unifiedHandle))
            process->error((std::string("DevScripting::process - ") + GameScripting::getCommandName(command) +
                            ", unified handle not valid.")
                               .c_str());
        else if (command == 737)
            SelectionVisualizer::setSelectionForUnifiedHandle(static_cast<uint32_t>(gsd->unifiedHandle));
        else
            SelectionVisualizer::clearSelectionForUnifiedHandle(static_cast<uint32_t>(gsd->unifiedHandle));
        return;
    case 738:
    {
        const int reloaded = ScriptManager::getInstance()->reload();
        log->info(reloaded > 0 ? "reloadChangedScriptFiles - Reloaded " + std::to_string(reloaded) + " script(s)."
                               : std::string("reloadChangedScriptFiles - No scripts were reloaded."));
        return;
    }
    case 739:
        log->warning("DevScripting::process - restartApplicationHard not in build.");
        return;
    case 740:
        log->warning("DevScripting::process - restartApplicationSoft not in build.");
        return;
    default:
        // Ids without a case land here, 725 among them, though it lies between handled ids.
        process->error("DevScripting::process - Unknown command.");
    }
}

} // namespace game
