// Compiles arbitrary text as a script file with a small game command table,
// then lists every script it produced.
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"

#include <cstddef>
#include <cstdint>

namespace
{
const char *const commandNames[] = {"waitTicks", "print", "setSpeed", "stop", "__reserved_no_command"};
const int commandTypes[] = {1, 2, 3, 0, 0};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ScriptManager *manager = ScriptManager::getInstance();
    manager->setKeywords(5, commandNames, commandTypes);
    manager->loadScripts("fuzz.krs", reinterpret_cast<const char *>(data), static_cast<int>(size), false);
    for (const char *name : {"s", "main", "demo", "a", "b"})
        if (Script *script = manager->getScript(name))
        {
            ScriptProcess *process = script->createNewProcess("main");
            script->getProcessInfo(process, true);
            delete process;
        }
    ScriptManager::cleanInstance();
    Script::deleteAllGlobalVariables();
    return 0;
}
