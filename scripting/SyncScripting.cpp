// The editor's object commands: in the game only the move is carried out,
// the others are accepted and do nothing.
#include "scripting/SyncScripting.h"

#include "game/Game.h"
#include "game/UnifiedHandle.h"
#include "game/UnifiedHandleResolver.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"

namespace game
{

void SyncScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                            CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    (void)intData, (void)stringData, (void)lastValue, (void)pause;
    switch (command)
    {
    case 2100:
    {
        const UnifiedHandle handle = gsd->unifiedHandle;
        if (!isValidUnifiedHandle(handle))
        {
            process->error("SyncScripting::process - editSendMoveUnifiedHandleObjectToPosition, unified handle not "
                           "valid.");
            return;
        }
        // A vanished object is no fault: the editor may have deleted it.
        const UnifiedHandleResolver *resolver = game != nullptr ? game->getHandleResolverOrNull() : nullptr;
        if (resolver != nullptr && resolver->doesObjectExist(handle))
            resolver->setObjectPosition(handle, gsd->position);
        return;
    }
    case 2101:
    case 2102:
    case 2103:
    case 2104:
    case 2105:
        return;
    default:
        process->error("SyncScripting::process - Unknown command.");
    }
}

} // namespace game
