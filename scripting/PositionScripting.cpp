// Every command of this area reports an unknown command until its handler
// joins with the game map and scene; the table names them already, so scripts compile.
#include "scripting/PositionScripting.h"

#include "script/ScriptProcess.h"

namespace game
{

void PositionScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                                CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    // 1. The commands of the area: join with the game map and scene.
    (void)command, (void)intData, (void)stringData, (void)lastValue, (void)gsd, (void)game;
    process->error("PositionScripting::process - Unknown command.");
}

} // namespace game
