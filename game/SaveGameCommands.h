// What the commands every save and the new game script call do to the game:
// the script bridge's misc and mission command areas hand them their string
// (and value) after their own checks. Texts arrive as the save wrote them and
// are decoded here.
#pragma once

namespace game
{

class Game;

enum class SaveGameInfoField
{
    Version,
    Description,
    Time,
    Type,
    Stats
};

// "savegameVersion", "savegameDescription", "savegameTime", "savegameType",
// "savegameStats".
void setSaveGameInfoText(SaveGameInfoField field, const char *text);
// "setProfile" for player value (0..3): selects the profile with checking.
// The script command then loads the profile's key bindings into the
// player's controller.
bool setProfileCommand(Game &game, const char *name, int player);
// "setLoadMissionFile": outside combat the next mission; in combat the
// pending load mission, the next one once that combat ends for a load.
void setLoadMissionFileCommand(Game &game, const char *file);
// "setMissionId".
void setMissionIdCommand(Game &game, const char *id);

} // namespace game
