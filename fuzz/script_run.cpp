// Compiles arbitrary text as a script file and runs every sub of the scripts
// it produced for a few slices, through a processor that pauses and sets values;
// once with the interpreter's fusion off and once on, which must agree.
// "setValue" also has a direct form, which the interpreter calls from its
// loop when fusion is on: the two forms leave the same trace.
#include "script/IScriptProcessor.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
const char *const commandNames[] = {"waitTicks", "setValue", "setSpeed", "stop", "__reserved_no_command"};
const int commandTypes[] = {1, 1, 3, 0, 0};

class FuzzCommands final : public IScriptProcessor
{
  public:
    bool process(ScriptProcess *process, int command, int n, const char *, CheckedIntValue *value) override
    {
        trace += std::to_string(command) + ":" + std::to_string(n) + ";";
        if (command == 1)
            *value = n;
        else if (command == 3)
            process->setFinished(true);
        return command == 0;
    }
    std::string trace;
};

FuzzCommands *currentCommands = nullptr;

void directSetValue(ScriptProcess *, int n, CheckedIntValue *value)
{
    currentCommands->trace += "1:" + std::to_string(n) + ";";
    *value = n;
}
const ScriptDirectCommand directCommands[] = {nullptr, &directSetValue, nullptr, nullptr, nullptr};

// Loads, runs every sub for a few slices and cleans up; the trace holds the
// game commands and the state after every slice.
std::string runAll(const uint8_t *data, size_t size, bool fusion)
{
    Script::setFusion(fusion);
    FuzzCommands commands;
    ScriptManager *manager = ScriptManager::getInstance();
    manager->setKeywords(5, commandNames, commandTypes);
    manager->setProcessor(&commands);
    manager->setDirectCommands(5, directCommands);
    currentCommands = &commands;
    manager->loadScripts("fuzz.krs", reinterpret_cast<const char *>(data), static_cast<int>(size), false);
    for (const char *name : {"s", "main", "demo", "a", "b", "t"})
        if (Script *script = manager->getScript(name))
        {
            const auto subs = script->getSubs();
            for (const auto &sub : subs)
            {
                std::unique_ptr<ScriptProcess> process(script->createNewProcess(sub.first));
                for (int slice = 0; slice < 3 && !process->isFinished(); ++slice)
                {
                    script->run(process.get(), slice != 1);
                    CheckedIntValue *last = process->getLastValue();
                    commands.trace += "|" + std::to_string(process->getIp()) + " " +
                                      std::to_string(last->getStoredValue()) +
                                      (last->isInitialized() ? "" : "?") +
                                      (process->isFinished() ? " done" : "");
                }
            }
        }
    ScriptManager::cleanInstance();
    Script::deleteAllGlobalVariables();
    Script::setFusion(true);
    return commands.trace;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The interpreter's fused sequences must not change what a script does.
    if (runAll(data, size, false) != runAll(data, size, true))
        __builtin_trap();
    return 0;
}
