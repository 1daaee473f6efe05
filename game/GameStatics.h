// Process-wide texts of the game core that exist before the entry point
// with a default other parts rely on.
#pragma once
#include <string>

namespace game
{

// The terrain material the next scene takes for its ground; the scene
// resets it to "sand" after each use.
inline constexpr const char *defaultTerrainMaterialName = "sand";
extern std::string terrainMaterialName;

// The survival score file name, empty until a survival mission sets it.
extern std::string survivalScoreFileName;

// What a save's "get_info" sub fills and the load game menu reads; set back
// to its defaults before a save's information is read.
struct SavegameInfo
{
    std::string type = "invalid";
    std::string version;
    std::string description = "(invalid description)";
    std::string time = "(invalid time)";
    // Set by the script command "savegameStats".
    std::string stats;
    std::string reserved;
};
extern SavegameInfo savegameInfo;
void resetSavegameInfo();

} // namespace game
