// Every command of this area reports an unknown command until its handler
// joins with lights; the table names them already, so scripts compile.
#include "scripting/LightScripting.h"

#include "script/ScriptProcess.h"

namespace game
{

void LightScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                             CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    // 1. The commands of the area: join with lights.
    (void)command, (void)intData, (void)stringData, (void)lastValue, (void)gsd, (void)game;
    process->error("LightScripting::process - Unknown command.");
}

} // namespace game
