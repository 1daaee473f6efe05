// Every command of this area reports an unknown command until its handler
// joins with the game interface; the table names them already, so scripts compile.
#include "scripting/CinematicScripting.h"

#include "script/ScriptProcess.h"

namespace game
{

void CinematicScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                                 CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    // 1. The commands of the area: join with the game interface.
    (void)command, (void)intData, (void)stringData, (void)lastValue, (void)gsd, (void)game;
    (void)pause;
    process->error("CinematicScripting::process - Unknown command.");
}

} // namespace game
