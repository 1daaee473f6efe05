// The mission checkpoint commands; every other command of this area reports
// an unknown command until its handler joins with missions.
#include "scripting/MissionScripting.h"

#include "game/Game.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/SaveGameScripting.h"
#include "units/CheckpointQueries.h"

namespace game
{

namespace
{
enum CheckpointCommand
{
    IsEveryUnitNearCheckpoint = 1611,
    IsAnyUnitNearCheckpoint = 1612,
    IsPositionNearCheckpoint = 1613,
    SetCheckpointToPosition = 1614,
    ClearCheckpoint = 1615,
};
} // namespace

void MissionScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                               CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    if (processSaveGameCommand(process, command, stringData, lastValue, game))
        return;
    if (game != nullptr && gsd != nullptr && lastValue != nullptr)
    {
        MissionCheckpoint &checkpoint = game->getMissionCheckpoint();
        const float range = float(intData);
        switch (command)
        {
        case IsEveryUnitNearCheckpoint:
            *lastValue =
                isEveryUnitNearCheckpoint(checkpoint, game->getUnitList(), range, gsd->player) ? 1 : 0;
            return;
        case IsAnyUnitNearCheckpoint:
            *lastValue = isAnyUnitNearCheckpoint(checkpoint, game->getUnitList(), range, gsd->player) ? 1 : 0;
            return;
        case IsPositionNearCheckpoint:
            *lastValue = isPositionNearCheckpoint(checkpoint, range, gsd->position) ? 1 : 0;
            return;
        case SetCheckpointToPosition:
            checkpoint.x = gsd->position.x;
            checkpoint.z = gsd->position.z;
            checkpoint.set = true;
            return;
        case ClearCheckpoint:
            checkpoint.set = false;
            return;
        default:
            break;
        }
    }
    // 1. The commands of the area: join with missions.
    (void)command, (void)intData, (void)stringData, (void)lastValue, (void)gsd, (void)game;
    process->error("MissionScripting::process - Unknown command.");
}

} // namespace game
