// Every command of this area reports an unknown command until its handler
// joins with the game map; the table names them already, so scripts compile.
#include "scripting/MapScripting.h"

#include "script/ScriptProcess.h"

namespace game
{

void MapScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                           CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    // 1. The commands of the area: join with the game map.
    (void)command, (void)intData, (void)stringData, (void)lastValue, (void)gsd, (void)game;
    process->error("MapScripting::process - Unknown command.");
}

} // namespace game
