// Every command of this area reports an unknown command until its handler
// joins with direct control of units; the table names them already, so scripts compile.
#include "scripting/DirectControlScripting.h"

#include "script/ScriptProcess.h"

namespace game
{

void DirectControlScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                                     CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    // 1. The commands of the area: join with direct control of units.
    (void)command, (void)intData, (void)stringData, (void)lastValue, (void)gsd, (void)game;
    (void)pause;
    process->error("DirectControlScripting::process - Unknown command.");
}

} // namespace game
