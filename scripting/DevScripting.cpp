// Every command of this area reports an unknown command until its handler
// joins with the developer command handler; the table names them already, so scripts compile.
#include "scripting/DevScripting.h"

#include "script/ScriptProcess.h"

namespace game
{

void DevScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                           CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    // 1. The commands of the area: join with the developer command handler.
    (void)command, (void)intData, (void)stringData, (void)lastValue, (void)gsd, (void)game;
    (void)pause;
    process->error("DevScripting::process - Unknown command.");
}

} // namespace game
