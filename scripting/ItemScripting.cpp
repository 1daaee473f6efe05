// Every command of this area reports an unknown command until its handler
// joins with items; the table names them already, so scripts compile.
#include "scripting/ItemScripting.h"

#include "script/ScriptProcess.h"

namespace game
{

void ItemScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                            CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    // 1. The commands of the area: join with items.
    (void)command, (void)intData, (void)stringData, (void)lastValue, (void)gsd, (void)game;
    (void)pause;
    process->error("ItemScripting::process - Unknown command.");
}

} // namespace game
