// The save commands on the game's state; texts arrive %XX-encoded as the
// save writer made them and are decoded by the game's save commands.
#include "scripting/SaveGameScripting.h"

#include "game/Game.h"
#include "game/SaveGameCommands.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"

namespace game
{

namespace
{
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
        int player = lastValue != nullptr && lastValue->isInitialized() ? *lastValue + 0 : -1;
        if (player < 0 || player > 3)
        {
            process->warning("GameScripting::process - setProfile value out of range.");
            return true;
        }
        if (game != nullptr)
            setProfileCommand(*game, stringData, player);
        // The player's controller loads the profile's key bindings (or is
        // reset for an empty name), and its cursor and control scheme options
        // follow: joins with the game interface's controllers.
        return true;
    }
    case SET_LOAD_MISSION_FILE:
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
        return false;
    }
}

} // namespace game
