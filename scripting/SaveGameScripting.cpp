// The save commands on the game's state; texts arrive %XX-encoded as the
// save writer made them and are decoded by the game's save commands.
#include "scripting/SaveGameScripting.h"

#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/Game.h"
#include "game/GameProfiles.h"
#include "game/SaveGameCommands.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "ui/GameUI.h"

namespace game
{

namespace
{
// The ids processSaveGameCommand answers; an id without a case there falls to its default and is
// reported as not handled.
enum SaveCommandId
{
    SAVEGAME_TYPE = 1466,
    SAVEGAME_DESCRIPTION = 1467,
    SAVEGAME_TIME = 1468,
    SAVEGAME_VERSION = 1469,
    SET_PROFILE = 1487,
    SAVEGAME_STATS = 1567,
    SET_LOAD_MISSION_FILE = 1633,
    SET_MISSION_ID = 1635,
};

// The player's controller takes the profile's key bindings (or is reset for
// an empty name); an enabled player's cursor and control scheme options
// follow the controller's type.
void loadProfileControls(Game &game, int player, bool noProfile)
{
    // The three tables are indexed by the player number, 0 to 3, and must keep the same player
    // order. The range is not tested here; the setProfile case does so before calling.
    static const int enabledOptions[4] = {OPTION_1ST_PLAYER_ENABLED, OPTION_2ND_PLAYER_ENABLED,
                                          OPTION_3RD_PLAYER_ENABLED, OPTION_4TH_PLAYER_ENABLED};
    static const int cursorOptions[4] = {OPTION_1ST_PLAYER_HAS_CURSOR, OPTION_2ND_PLAYER_HAS_CURSOR,
                                         OPTION_3RD_PLAYER_HAS_CURSOR, OPTION_4TH_PLAYER_HAS_CURSOR};
    static const int schemeOptions[4] = {OPTION_1ST_PLAYER_CONTROL_SCHEME, OPTION_2ND_PLAYER_CONTROL_SCHEME,
                                         OPTION_3RD_PLAYER_CONTROL_SCHEME, OPTION_4TH_PLAYER_CONTROL_SCHEME};
    // Without an interface or a controller for this player there is nothing to configure, and the
    // options stay as they are.
    ui::GameController *controller = game.getGameUI() != nullptr ? game.getGameUI()->getController(player) : nullptr;
    if (controller == nullptr)
        return;
    if (noProfile)
    {
        // The reset path returns before the options are touched, so the cursor and scheme options
        // keep their earlier values.
        controller->reset();
        return;
    }
    const GameProfiles *profiles = game.getGameProfiles();
    // With no profiles object the controller is given null in place of a profile.
    controller->loadProfileConfiguration(profiles != nullptr ? profiles->getCurrentProfile(player) : nullptr);
    if (!getOptionBool(enabledOptions[player]))
        return;
    // Asked for after the profile has been loaded, so that the options describe the controller as
    // now configured.
    const int type = controller->getControllerType();
    GameOptionManager *options = GameOptionManager::getInstance();
    // The cursor option is switched on for types from CONTROLLER_TYPE_JOYSTICK up to and including
    // 108, and off for the rest.
    options->setBooleanOptionValue(cursorOptions[player],
                                   type >= ui::GameController::CONTROLLER_TYPE_JOYSTICK && type <= 108);
    options->setIntOptionValue(schemeOptions[player], type);
}

// Stores one information text. A null text gives the warning and leaves the field alone, while an
// empty one is passed on like other texts.
void setInfo(ScriptProcess *process, SaveGameInfoField field, const char *text, const char *missing)
{
    if (text == nullptr)
    {
        process->warning(missing);
        return;
    }
    setSaveGameInfoText(field, text);
}
} // namespace

bool processSaveGameCommand(ScriptProcess *process, int command, const char *stringData,
                            CheckedIntValue *lastValue, Game *game)
{
    // A known command returns true even when its parameter is missing or out of range, because
    // true means that the command was recognised, not that it succeeded.
    switch (command)
    {
    case SAVEGAME_TYPE:
        setInfo(process, SaveGameInfoField::Type, stringData,
                "GameScripting::process - savegameType parameter missing, expected 'savegame' or 'newgame'.");
        return true;
    case SAVEGAME_DESCRIPTION:
        setInfo(
            process, SaveGameInfoField::Description, stringData,
            "GameScripting::process - savegameDescription parameter missing, expected savegame description "
            "string.");
        return true;
    case SAVEGAME_TIME:
        setInfo(process, SaveGameInfoField::Time, stringData,
                "GameScripting::process - savegameTime parameter missing, expected savegame time string.");
        return true;
    case SAVEGAME_VERSION:
        setInfo(
            process, SaveGameInfoField::Version, stringData,
            "GameScripting::process - savegameVersion parameter missing, expected savegame version string.");
        return true;
    case SAVEGAME_STATS:
        setInfo(process, SaveGameInfoField::Stats, stringData,
                "GameScripting::process - saveGameStats parameter missing, expected string.");
        return true;
    case SET_PROFILE:
    {
        if (stringData == nullptr)
        {
            process->warning("GameScripting::process - setProfile parameter missing.");
            return true;
        }
        // The player number comes from the value register. A missing or uninitialized value
        // becomes -1, so the range test below refuses it with the same warning as a number like 4.
        int player = lastValue != nullptr && lastValue->isInitialized() ? *lastValue + 0 : -1;
        if (player < 0 || player > 3)
        {
            process->warning("GameScripting::process - setProfile value out of range.");
            return true;
        }
        if (game != nullptr)
        {
            // The profile is set first, because loadProfileControls then asks the game's profiles
            // for the current profile of this player. An empty name selects the controller reset
            // instead.
            setProfileCommand(*game, stringData, player);
            loadProfileControls(*game, player, stringData[0] == '\0');
        }
        return true;
    }
    case SET_LOAD_MISSION_FILE:
        // A missing text is an error here, not a warning as for the information texts. Without a
        // game the command does nothing but still counts as handled.
        if (stringData == nullptr)
            process->error("GameScripting::process - setLoadMissionFile parameter expected.");
        else if (game != nullptr)
            setLoadMissionFileCommand(*game, stringData);
        return true;
    case SET_MISSION_ID:
        if (stringData == nullptr)
            process->error("GameScripting::process - setMissionId parameter missing.");
        else if (game != nullptr)
            setMissionIdCommand(*game, stringData);
        return true;
    default:
        // Tells the calling area that the command is not one of these, so it can go on to its own.
        return false;
    }
}

} // namespace game
