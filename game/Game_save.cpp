// Save games: the generated save script, writing it whole, running its subs
// for loading, for the temporary save and for the load menu's information.
#include "game/Game.h"
#include "ui/GameUI.h"

#include "core/AtomicFile.h"
#include "core/DataPath.h"
#include "core/FilePackageManager.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "game/GameProfiles.h"
#include "game/GameStats.h"
#include "game/SaveGame.h"
#include "game/Version.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScripting.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace game
{

namespace
{
// Writes the game's state as a text script and brings it back by running that script. The text has
// three subs: get_info for the load menu, apply_mission for players and mission, and
// apply_variables for the rest. A load takes two steps: loadGame runs apply_mission at once and
// notes the name in pendingLoad, and applyPendingLoad later runs apply_variables from the same
// file. The temporary save is the same text kept in memory, of which only the variables are
// applied. Both ways of loading pass through runSaveGameText, which refuses a text that does not
// compile within the save limits.
const int playerEnabledOptions[Game::playerCount] = {OPTION_1ST_PLAYER_ENABLED, OPTION_2ND_PLAYER_ENABLED,
                                                     OPTION_3RD_PLAYER_ENABLED, OPTION_4TH_PLAYER_ENABLED};
// Must keep the order of playerEnabledOptions: the option is read by the one array and written to
// the save under the name from the other.
const char *const playerEnabledNames[Game::playerCount] = {"1st_player_enabled", "2nd_player_enabled",
                                                           "3rd_player_enabled", "4th_player_enabled"};
// A save is a few hundred lines; a file beyond this is not one of ours.
constexpr int maxSaveGameBytes = 16 << 20;
// A save's subs only set values; a process still running after this many
// slices is stopped.
constexpr int maxSaveGameSlices = 1000;

// The text is encoded before the quotes go round it, so the outer quotes stay plain and mark the
// value's ends.
std::string quotedSaveText(std::string_view text)
{
    std::string quoted(1, '"');
    quoted += encodeSaveText(text);
    quoted += '"';
    return quoted;
}

// Must give the same name as the script line inside the text, because the compile accepts only
// that script. For example "temp" gives "savegame_temp", which is what saveVariablesToMemory
// writes for the id "temp".
std::string scriptNameOf(const char *name)
{
    if (std::strcmp(name, "new") == 0)
        return "newgame";
    if (std::strchr(name, '/') != nullptr)
        return "savegame";
    return std::string("savegame_") + name;
}
} // namespace

// Null for a player out of range, and also for a valid player whose slot holds no statistics.
GameStats *Game::getGameStats(int player)
{
    return player >= 0 && player < playerCount ? gameStats[player].get() : nullptr;
}

// A name with a slash is taken as a path of its own; a plain name goes into player 0's profile.
// With the profile directory "Profiles/A", "slot1" becomes "Profiles/A/Save/save_slot1.krs". An
// empty result means that a path check refused it, and callers must test for that.
std::string Game::getSaveGamePath(const char *name) const
{
    std::string path;
    if (std::strchr(name, '/') != nullptr)
        path = name;
    else
        path = std::string(gameProfiles ? gameProfiles->getCurrentProfileDirectory(0) : "Profiles/") +
               "/Save/save_" + name + ".krs";
    if (!norquell::filesystem::checkDataPath(path, "Game::getSaveGamePath") ||
        !norquell::filesystem::checkLinkedPath(path, "Game::getSaveGamePath"))
        return std::string();
    return path;
}

// Builds the whole text in a local string and moves it to the caller at the end. The header comes
// first because loading and the load menu both refuse a file without it.
bool Game::saveVariablesToMemory(std::string &out, const char *id, const char *type)
{
    std::string text = saveGameHeader;
    text += "\nscript savegame_" + std::string(id) + "\n";

    // get_info
    std::string descriptionKey = "savegame_desc_";
    // A missing mission id does not stop the save: it gets the description key
    // "savegame_desc_null" and an error in the log.
    if (missionId)
        descriptionKey += *missionId;
    else
    {
        descriptionKey += "null";
        Logger::getInstance()->error("Game::saveVariablesToMemory - Null mission id.");
    }
    std::string description =
        KRLocaleManager::getInstance()->getString(KRLocaleManager::BANK_GUI, descriptionKey.c_str());
    if (getOptionBool(OPTION_2ND_PLAYER_ENABLED))
        description += " (COOP)";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is written as "03".
    localtime_r(&now, &local);
    char timeText[64];
    std::snprintf(timeText, sizeof timeText, "%.4i/%.2i/%.2i - %.2i:%.2i", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    // This sub must stay first and short, as the load menu reads only the head of the file and
    // needs the sub's end within it.
    text += "sub get_info\n";
    text += "savegameVersion " + quotedSaveText(getVersionString()) + "\n";
    text += "savegameDescription " + quotedSaveText(description) + "\n";
    text += "savegameTime " + quotedSaveText(timeText) + "\n";
    text += "savegameType " + quotedSaveText(type) + "\n";
    text += "endSub\n\n";

    // apply_mission
    text += "sub apply_mission\n";
    // Disabled players are written too, so that a load also switches off players who are enabled
    // at that time.
    for (int player = 0; player < playerCount; ++player)
    {
        // setValue holds a value that the following command uses, so the pairs must stay together.
        // An enabled second player gives "setValue 1; setOptionValue 2nd_player_enabled;".
        text += std::string("setValue ") + (getOptionBool(playerEnabledOptions[player]) ? "1" : "0") +
                "; setOptionValue " + playerEnabledNames[player] + ";\n";
        const char *profile = gameProfiles ? gameProfiles->getCurrentProfile(player) : "";
        text += "setValue " + std::to_string(player) + "; setProfile " + quotedSaveText(profile) + "\n";
    }
    text += "setLoadMissionFile " + quotedSaveText(missionFile.value_or("")) + "\n";
    text += "setMissionId " + quotedSaveText(missionId.value_or("")) + "\n";
    text += "endSub\n\n";

    // apply_variables
    text += "sub apply_variables\n";
    text += buildSaveVariableLines();
    text += "endSub\n\nendScript\n";
    out = std::move(text);
    return true;
}

bool Game::writeSaveGameFile(const char *path, const char *id, const char *type)
{
    // If the existence test itself fails, it counts as no file there and the write is tried.
    std::error_code error;
    if (!getOptionBool(OPTION_SAVEGAME_ALLOW_OVERWRITE) && std::filesystem::exists(path, error))
        return false;
    std::string text;
    saveVariablesToMemory(text, id, type);
    return writeFileAtomically(path, text);
}

// Runs the mission's prepare_for_save first, so what it changes is in the text built afterwards.
// It runs before the name is looked at, so a null or invalid name still triggers it.
bool Game::saveGame(const char *name)
{
    runMissionScript("save_game", "prepare_for_save");
    if (name == nullptr)
        return false;
    if (!isValidSaveName(name))
    {
        Logger::getInstance()->warning(std::string("Game::saveGame - Invalid save name: ") + name);
        return false;
    }
    std::string path = getSaveGamePath(name);
    if (path.empty())
        return false;
    std::error_code error;
    // The error is not looked at here: if the folder could not be made, the write below fails and
    // is reported.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    bool written = writeSaveGameFile(path.c_str(), name, "savegame");
    // Kept even when the write failed, so it names the last save tried, not the last one that
    // succeeded.
    lastSaveName = name;
    if (!written)
        Logger::getInstance()->warning("Game::saveGame - Savegame was not written: " + path);
    return written;
}

// The id "temp" must match the name that applyTemporarySave passes, or the compile would look for
// another script.
void Game::saveTemporary()
{
    std::string text;
    saveVariablesToMemory(text, "temp", "temporary");
    temporarySave = std::move(text);
}

void Game::applyTemporarySave()
{
    // With nothing saved yet, a script with empty subs stands in, so the run goes the usual way
    // and sets nothing.
    if (!temporarySave)
        temporarySave = "script savegame_temp; sub get_info; endSub; sub apply_mission; endSub; sub "
                        "apply_variables; endSub; endScript;\n\n";
    // Runs from a copy, so a new temporary save made meanwhile cannot change the text in use.
    std::string text = *temporarySave;
    runSaveGameText(text, "temp", "apply_variables", "memory/temporary save");
}

// False means the text was refused. True means only that it was accepted: a script that is not
// found, or a sub stopped at the slice limit, is just logged.
bool Game::runSaveGameText(const std::string &text, const char *name, const char *subName,
                           const std::string &source)
{
    std::string scriptName = scriptNameOf(name);
    // A save is data: it compiles whole and clean, into its one script, and
    // calls only the commands the save writer writes, or none of it runs.
    ScriptManager *manager = ScriptManager::getInstance();
    std::string problem;
    if (!manager->loadLimitedScripts(source.c_str(), text.c_str(), int(text.size()),
                                     ScriptTextLimits{scriptName, isSaveGameCommand}, problem))
    {
        Logger::getInstance()->warning(
            "Game::runSaveGameText - Savegame refused, nothing of it applied: " + source + ": " + problem);
        return false;
    }
    // Comes after the compile, so a refused text does not reach this reset.
    resetSaveGameInfo("(invalid savegame)");
    if (gameScripting)
    {
        gameScripting->runMissionScript(scriptName.c_str(), subName);
        return true;
    }
    // Without the bridge (after cleanup) the engine alone runs it; game
    // commands then have no game data.
    Script *script = manager->getScript(scriptName);
    if (script == nullptr)
    {
        Logger::getInstance()->warning(std::string("Game::runSaveGameText - Savegame script not found: ") +
                                       name);
        return true;
    }
    // The process belongs to this call and is destroyed on return, finished or not. The loop ends
    // at the finish or after 1000 slices, whichever comes first.
    std::unique_ptr<ScriptProcess> process(script->createNewProcess(subName));
    for (int slice = 0; slice < maxSaveGameSlices && !process->isFinished(); ++slice)
        script->run(process.get(), false);
    if (!process->isFinished())
        Logger::getInstance()->warning(std::string("Game::runSaveGameText - Savegame sub did not finish: ") +
                                       name);
    return true;
}

bool Game::runSaveGameFile(const std::string &path, const char *name, const char *subName)
{
    std::string text;
    // The limit is 16 << 20, or 16777216 bytes, well within the int that runSaveGameText passes as
    // the length.
    if (!readGameWrittenFile(path, text, maxSaveGameBytes))
        return false;
    // Only the new-game file may lack the header, as the save writer does not produce it.
    if (path != newGameFile && !hasSaveGameHeader(text))
    {
        Logger::getInstance()->warning("Game::runSaveGameFile - Not a generated savegame, refused: " + path);
        return false;
    }
    return runSaveGameText(text, name, subName, path);
}

// Starts a load but does not finish it: the variables wait until applyPendingLoad. When it returns
// false, no mission start has been requested and pendingLoad is as before.
bool Game::loadGame(const char *name)
{
    // 1. Once the player confirmed the mission's end, no load.
    if (name == nullptr || (gameUI != nullptr && gameUI->isSaveLoadBlocked()))
        return false;
    std::string path = std::strcmp(name, "new") == 0 ? std::string(newGameFile) : getSaveGamePath(name);
    if (path.empty() || !runSaveGameFile(path, name, "apply_mission"))
        return false;
    // Must follow apply_mission, which sets the enabled players: one enabled gives single play,
    // two or more cooperative.
    setCooperative(getEnabledPlayerCount() > 1);
    // 2. The loading window for the local player.
    if (gameUI != nullptr)
        gameUI->openLoadingWindow(localPlayer);
    if (inCombat)
    {
        endCombatRequested = true;
        failureCountdown = -1;
        successCountdown = 0;
        // The won mission's result screen holds only its success, which the
        // load has just dropped: the load does not wait for its "Close".
        endImmediately = true;
    }
    pendingLoad = name;
    missionStartRequested = true;
    missionStartPhase2 = false;
    lastSaveName = name;
    return true;
}

// The path is worked out again from the name, so the choice for "new" must stay the same as in
// loadGame.
void Game::applyPendingLoad()
{
    if (!pendingLoad)
        return;
    std::string name = *pendingLoad;
    std::string path = name == "new" ? std::string(newGameFile) : getSaveGamePath(name.c_str());
    // A failure is only logged: the players and mission set by loadGame stay, and the steps below
    // still run.
    if (path.empty() || !runSaveGameFile(path, name.c_str(), "apply_variables"))
        Logger::getInstance()->warning(
            "Game::applyPendingLoad - Failed to load variables (failed to run apply_variables sub): " + path);
    // Cleared on failure too, so a bad save is not tried again.
    pendingLoad.reset();
    runMissionScript("load_game", "apply_loaded");
}

// Fills the shared save information and tells by its result whether it can be used. The
// placeholder text changes once the header is recognised, so the description left after a failure
// shows how far the reading came.
bool Game::getInfoForSavegame(const char *name, const char *type)
{
    resetSaveGameInfo("(invalid description)");
    if (name == nullptr || type == nullptr || (gameUI != nullptr && gameUI->isSaveLoadBlocked()))
        return false;
    std::string path = getSaveGamePath(name);
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
    {
        Logger::getInstance()->debug("Game::getInfoForSaveGame - Savegame does not exist.");
        return false;
    }
    // Read as text: listing the saves runs none of them.
    std::string head;
    if (!readSaveGameHead(path, head))
    {
        Logger::getInstance()->warning("Game::getInfoForSavegame - Could not read " + path);
        return false;
    }
    if (!hasSaveGameHeader(head))
    {
        Logger::getInstance()->warning("Game::getInfoForSavegame - Not a generated savegame, refused: " + path);
        return false;
    }
    resetSaveGameInfo("(invalid savegame)");
    // An incomplete read does not return at once; the type and version read so far are still
    // checked, and the false result is returned at the end.
    bool result = readSaveGameInfoText(head);
    if (!result)
        Logger::getInstance()->warning("Game::getInfoForSavegame - No end of the get_info sub in the first " +
                                       std::to_string(maxSaveGameInfoBytes / 1024) + " KB: " + path);
    const SaveGameInfo &info = getSaveGameInfo();
    // Keeps the kinds apart: a "temporary" save is refused where "savegame" was asked for.
    if (info.type != type)
    {
        Logger::getInstance()->error("Game::getInfoForSavegame - Savegame type mismatch: " + path);
        return false;
    }
    // Another version only warns and does not change the result.
    if (info.version != "x" && info.version != "0.7")
        Logger::getInstance()->warning(
            "Game::getInfoForSavegame - Savegame version mismatch, game may not load correctly: " + path);
    return result;
}

} // namespace game
