// Jump resolution: goto and call names become positions once a script is whole.
#include "core/Logger.h"
#include "script/Script.h"
#include "script/ScriptManager.h"

// Walks the commands once in position order and stores in intData the position that each named
// goto or call leads to, looked up by the name in stringData. A lookup that fails does not stop
// the pass: it leaves -1 in intData and is reported. The conditional flag carries from a subExists
// to the next call and affects only how a missing sub is reported, not what is stored.
void Script::optimizeJumps()
{
    using namespace ScriptKeyword;
    Logger *log = Logger::getInstance();
    auto warn = [](const char *text) { ScriptManager::reportAtLine(text, 0, false); };
    bool conditional = false;
    for (int p = 0; p < size; ++p)
    {
        int id = commandIds[p];
        const char *target = stringData[p].get();
        if (id == SubExists)
        {
            log->debug(
                "Script::optimizeJumps - subExists encountered, assuming next call to be conditional.");
            conditional = true;
        }
        else if (id == Goto)
        {
            if (!target)
            {
                warn("Script::optimizeJumps - Goto command has no target label name.");
                // No lookup is made here, so intData[p] keeps the value it had before this pass.
                continue;
            }
            if (hasSub(target))
            {
                warn("Script::optimizeJumps - Goto command target name specifies a sub.");
                log->debug(target);
            }
            intData[p] = getLabelPosition(target);
            if (intData[p] == -1)
            {
                warn("Script::optimizeJumps - Requested label was not found.");
                warn(target);
            }
        }
        else if (id == Call || id == CallIfExists)
        {
            if (!target)
            {
                warn("Script::optimizeJumps - Call command has no target sub name.");
            }
            else
            {
                if (getLabelPosition(target) != -1)
                {
                    warn("Script::optimizeJumps - Call command target name specifies a label.");
                    log->debug(target);
                }
                intData[p] = getSubPosition(target);
                if (intData[p] == -1)
                {
                    // With subExists at 5 and plain calls to absent subs at 8 and 12, the first is
                    // only logged and the second raises the warning; both hold -1.
                    if (id == CallIfExists || conditional)
                    {
                        log->debug(
                            "Script::optimizeJumps - Requested sub was not found, but this is probably a "
                            "conditional call.");
                    }
                    else
                    {
                        warn("Script::optimizeJumps - Requested sub was not found.");
                        warn(target);
                    }
                    log->debug(target);
                }
            }
            // Cleared even when the call had no target, so a subExists covers one call at most.
            conditional = false;
        }
    }
}
