// Every command of this area reports an unknown command until its handler
// joins with animation recording; the table names them already, so scripts compile.
#include "scripting/AnimationScripting.h"

#include "script/ScriptProcess.h"

namespace game
{

void AnimationScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                                 CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    // 1. The commands of the area: join with animation recording.
    (void)command, (void)intData, (void)stringData, (void)lastValue, (void)gsd, (void)game;
    (void)pause;
    process->error("AnimationScripting::process - Unknown command.");
}

} // namespace game
