// Every command of this area reports an unknown command until its handler
// joins with the object tracker; the table names them already, so scripts compile.
#include "scripting/TrackingScripting.h"

#include "script/ScriptProcess.h"

namespace game
{

void TrackingScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                                CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    // 1. The commands of the area: join with the object tracker.
    (void)command, (void)intData, (void)stringData, (void)lastValue, (void)gsd, (void)game;
    (void)pause;
    process->error("TrackingScripting::process - Unknown command.");
}

} // namespace game
