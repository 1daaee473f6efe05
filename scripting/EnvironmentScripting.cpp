// Every command of this area reports an unknown command until its handler
// joins with environmental effects; the table names them already, so scripts compile.
#include "scripting/EnvironmentScripting.h"

#include "script/ScriptProcess.h"

namespace game
{

void EnvironmentScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                                   CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    // 1. The commands of the area: join with environmental effects.
    (void)command, (void)intData, (void)stringData, (void)lastValue, (void)gsd, (void)game;
    process->error("EnvironmentScripting::process - Unknown command.");
}

} // namespace game
