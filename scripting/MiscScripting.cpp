// Every command of this area reports an unknown command until its handler
// joins with the miscellaneous command handlers; the table names them already, so scripts compile.
#include "scripting/MiscScripting.h"

#include "script/ScriptProcess.h"
#include "scripting/SaveGameScripting.h"

namespace game
{

void MiscScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                            CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    if (processSaveGameCommand(process, command, stringData, lastValue, game))
        return;
    // 1. The commands of the area: join with the miscellaneous command handlers.
    (void)command, (void)intData, (void)stringData, (void)lastValue, (void)gsd, (void)game;
    (void)pause;
    process->error("MiscScripting::process - Unknown command.");
}

void MiscScripting::processTerrainObject(ScriptProcess *process, int command, int intData,
                                         const char *stringData, CheckedIntValue *lastValue,
                                         GameScriptData *gsd, Game *game)
{
    // 1. The terrain-object commands: join with terrain objects.
    (void)command, (void)intData, (void)stringData, (void)lastValue, (void)gsd, (void)game;
    process->error("MiscScripting::process - Unknown command.");
}

} // namespace game
