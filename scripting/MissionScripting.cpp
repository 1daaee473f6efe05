// Every command of this area reports an unknown command until its handler
// joins with missions; the table names them already, so scripts compile.
#include "scripting/MissionScripting.h"

#include "script/ScriptProcess.h"
#include "scripting/SaveGameScripting.h"

namespace game
{

void MissionScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                               CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    if (processSaveGameCommand(process, command, stringData, lastValue, game))
        return;
    // 1. The commands of the area: join with missions.
    (void)command, (void)intData, (void)stringData, (void)lastValue, (void)gsd, (void)game;
    process->error("MissionScripting::process - Unknown command.");
}

} // namespace game
