// Every command of this area reports an unknown command until its handler
// joins with physics; the table names them already, so scripts compile.
#include "scripting/PhysicsScripting.h"

#include "script/ScriptProcess.h"

namespace game
{

void PhysicsScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                               CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    // 1. The commands of the area: join with physics.
    (void)command, (void)intData, (void)stringData, (void)lastValue, (void)gsd, (void)game;
    process->error("PhysicsScripting::process - Unknown command.");
}

} // namespace game
