// The static table of the game's script commands and the id ranges of the
// command areas that handle them.
#pragma once
#include "script/Script.h"

namespace game
{

// One command: the id scripts reach it by, its keyword and parameter type
// (ScriptDataType: 0 none, 1 int, 2 string, 3 float).
struct GameCommandRecord
{
    int id;
    const char *name;
    int parameterType;
};

// Records the table has room for, and keyword slots handed to the engine.
inline constexpr int gameCommandTableSize = 2400;
inline constexpr int gameCommandSlotCount = 2400;
// The id of the record that ends every walk over the table.
inline constexpr int gameCommandTableEndId = 99999999;
// The name of a keyword slot that no command fills.
inline constexpr const char *reservedCommandName = "__reserved_no_command";

// 1463 filled records (the last is id 0, "invalidGSCommand"), then the end
// record; in area order, not in id order.
extern const GameCommandRecord gameCommandTable[gameCommandTableSize];

// The command areas, each with its handler.
enum class GameCommandArea
{
    None, // an unknown command
    Unit,
    Animation,
    Camera,
    Cinematic,
    Dev,
    Environment,
    HitChain,
    Item,
    Light,
    Map,
    Math,
    Misc,
    Mission,
    Option,
    Position,
    Water,
    Sound,
    String,
    Tracking,
    Decor,
    Sync,
    DirectControl,
    Physics,
    TerrainObject,
};

struct GameCommandRange
{
    int first;
    int last;
    GameCommandArea area;
};

// Every id range that has a handler, ascending; ids in none are unknown.
inline constexpr GameCommandRange gameCommandRanges[] = {
    {1, 350, GameCommandArea::Unit},         {400, 446, GameCommandArea::Animation},
    {500, 584, GameCommandArea::Camera},     {600, 666, GameCommandArea::Cinematic},
    {700, 740, GameCommandArea::Dev},        {800, 836, GameCommandArea::Environment},
    {900, 951, GameCommandArea::HitChain},   {1000, 1041, GameCommandArea::Item},
    {1100, 1285, GameCommandArea::Light},    {1300, 1326, GameCommandArea::Map},
    {1350, 1385, GameCommandArea::Math},     {1400, 1538, GameCommandArea::Misc},
    {1540, 1543, GameCommandArea::Misc},     {1546, 1547, GameCommandArea::Misc},
    {1550, 1551, GameCommandArea::Misc},     {1555, 1559, GameCommandArea::Misc},
    {1561, 1561, GameCommandArea::Misc},     {1566, 1595, GameCommandArea::Misc},
    {1600, 1642, GameCommandArea::Mission},  {1650, 1663, GameCommandArea::Option},
    {1700, 1736, GameCommandArea::Position}, {1750, 1759, GameCommandArea::Water},
    {1800, 1858, GameCommandArea::Sound},    {1900, 1920, GameCommandArea::String},
    {2000, 2029, GameCommandArea::Tracking}, {2050, 2067, GameCommandArea::Decor},
    {2100, 2105, GameCommandArea::Sync},     {2200, 2229, GameCommandArea::DirectControl},
    {2300, 2326, GameCommandArea::Physics},  {2350, 2363, GameCommandArea::TerrainObject},
};

// The area of an id; None for every id outside the ranges (0 and negatives too).
constexpr GameCommandArea getGameCommandArea(int id)
{
    for (const GameCommandRange &range : gameCommandRanges)
        if (id >= range.first && id <= range.last)
            return range.area;
    return GameCommandArea::None;
}

// The ten areas whose handlers may ask the process to pause.
constexpr bool doesAreaTakePause(GameCommandArea area)
{
    switch (area)
    {
    case GameCommandArea::Unit:
    case GameCommandArea::Animation:
    case GameCommandArea::Cinematic:
    case GameCommandArea::Dev:
    case GameCommandArea::Item:
    case GameCommandArea::Misc:
    case GameCommandArea::Option:
    case GameCommandArea::Tracking:
    case GameCommandArea::Sync:
    case GameCommandArea::DirectControl:
        return true;
    default:
        return false;
    }
}

} // namespace game
