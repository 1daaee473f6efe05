// Save games are scripts the game writes and compiles back. This header holds
// what the writer, the save commands and the load menu share: the reversible
// text encoding, the generated header, the save names and the save game info.
//
// Generated save ("save_<id>.krs", LF line ends):
//   #!krs -nopp / (empty) / // <SAVEGAME> / (empty)
//   script savegame_<id>
//   sub get_info        savegameVersion, savegameDescription, savegameTime,
//                       savegameType "<text>"; endSub
//   sub apply_mission   per player: setValue 0|1; setOptionValue
//                       <n>_player_enabled; and setValue n; setProfile "<name>";
//                       setLoadMissionFile "<file>"; setMissionId "<id>"; endSub
//   sub apply_variables one line per permanent global; endSub
//   endScript
// Every quoted text is encoded (encodeSaveText): the script language has no
// escape, so '"', CR, LF, ';', '%' and '$' are written as %XX. String globals
// come back through setStringValue (which decodes) and setStringVariable,
// floats through setFloatValue and setFloatVariable.
#pragma once
#include <string>
#include <string_view>

namespace game
{

// '"', ';', '%', '$' and every control character become "%XX" (upper-case hex).
std::string encodeSaveText(std::string_view text);
// Undoes encodeSaveText; a '%' not followed by two hex digits stays as it is,
// so texts of older saves read unchanged.
std::string decodeSaveText(std::string_view text);

// The first lines every generated save starts with.
inline constexpr const char *saveGameHeader = "#!krs -nopp\n\n// <SAVEGAME>\n";
// Whether the text starts with the generated header (CR LF line ends too).
bool hasSaveGameHeader(std::string_view text);
// The hand-written new game script, the one script run as a save without
// the generated header.
inline constexpr const char *newGameFile = "Data/Missions/newgame.krs";

// A save name becomes part of a path and of the script name: a valid profile
// name without blanks, '"', ';', '%' or '$'.
bool isValidSaveName(const char *name);

// Whether a save's subs may run the game command with that data: only what
// the save writer itself writes (the value and variable setters, the save
// information, the player-enabled options, profiles, mission file and id).
// Anything else, and the string register "$" as data, is refused, so that a
// downloaded save can set values and nothing more.
bool isSaveGameCommand(std::string_view command, const char *data);

// Filled while a save's "get_info" sub runs (the savegame commands), read by
// the load game menu.
struct SaveGameInfo
{
    std::string type = "invalid";
    std::string version;
    std::string description = "(invalid savegame)";
    std::string time = "(invalid time)";
    std::string stats;
};
SaveGameInfo &getSaveGameInfo();
void resetSaveGameInfo(const char *description);

// The load menu's view of a save: the first maxSaveGameInfoBytes of the
// file (false when it cannot be read) and, read from them as text, the
// savegame information commands of its "get_info" sub into
// getSaveGameInfo(). Nothing of the save is compiled or run; any other
// command in that sub is skipped. False when the sub does not end there.
inline constexpr int maxSaveGameInfoBytes = 64 << 10;
bool readSaveGameHead(const std::string &path, std::string &head);
bool readSaveGameInfoText(std::string_view text);

// The whole file through the packages, else as a plain file of the working
// directory (where the game writes saves and scores, also when no package
// serves it); false when neither has it or it is larger than limit.
bool readGameWrittenFile(const std::string &path, std::string &text, int limit);

// The permanent global script variables as "apply_variables" lines, in the
// order of the global variable list.
std::string buildSaveVariableLines();

} // namespace game
