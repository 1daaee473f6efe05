// Compiles arbitrary text as a script file and runs every sub of the scripts
// it produced for a few slices, through a processor that pauses and sets values;
// once with the interpreter's fusion off and once on, which must agree. Both
// runs start from the state the compile left: the globals at zero and every
// script's data as compiled (its shared locals, no cached jump), but the
// second finds the variable references the first built, as a script run
// again in the game does. The input's length picks which goes first.
// "setValue" also has a direct form, which the interpreter calls from its
// loop when fusion is on: the two forms leave the same trace. The value
// commands after the reserved slot also name the operation the interpreter
// runs inline; their processor form does the same operation.
#include "script/IScriptProcessor.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char *const commandNames[] = {"waitTicks",    "setValue",      "setSpeed",         "stop",
                                     "__reserved_no_command", "addValue", "valueLessThan", "valueGreaterThan",
                                     "moduloValue"};
const int commandTypes[] = {1, 1, 3, 0, 0, 1, 1, 1, 1};
constexpr int commandCount = 9;
constexpr int firstValueCommand = 5;

// What a run did, folded into a number as it happens (FNV-1a): a loop may
// call commands thousands of times, and text for each would cost more than
// the run.
struct Trace
{
    uint64_t hash = 1469598103934665603ull;
    void add(long long value)
    {
        for (int i = 0; i < 8; ++i)
        {
            hash ^= static_cast<uint64_t>(value >> (8 * i)) & 0xff;
            hash *= 1099511628211ull;
        }
    }
    void add(long long tag, long long value)
    {
        add(tag);
        add(value);
    }
};
// Tags of the trace's entries.
constexpr long long moduloByZero = -1;
constexpr long long sliceEnd = -2;

Trace *valueTrace = nullptr;

// The value commands; a modulo by 0 leaves a trace from either form.
template <int Command> void valueCommand(ScriptProcess *, int n, CheckedIntValue *value)
{
    if (Command == 5)
        *value += n;
    else if (Command == 6)
        *value = (value->getStoredValue() < n) ? 1 : 0;
    else if (Command == 7)
        *value = (value->getStoredValue() > n) ? 1 : 0;
    else if (n != 0)
        *value %= n;
    else
    {
        *value = 0;
        valueTrace->add(moduloByZero);
    }
}

class FuzzCommands final : public IScriptProcessor
{
  public:
    bool process(ScriptProcess *process, int command, int n, const char *, CheckedIntValue *value) override
    {
        if (command >= firstValueCommand)
        {
            const ScriptDirectCommand forms[] = {&valueCommand<5>, &valueCommand<6>, &valueCommand<7>,
                                                 &valueCommand<8>};
            forms[command - firstValueCommand](process, n, value);
            return false;
        }
        trace.add(command, n);
        if (command == 1)
            *value = n;
        else if (command == 3)
            process->setFinished(true);
        return command == 0;
    }
    Trace trace;
};

FuzzCommands *currentCommands = nullptr;

void directSetValue(ScriptProcess *, int n, CheckedIntValue *value)
{
    currentCommands->trace.add(1, n);
    *value = n;
}
const ScriptDirectCommand directCommands[] = {nullptr,          &directSetValue,  nullptr,
                                              nullptr,          nullptr,          &valueCommand<5>,
                                              &valueCommand<6>, &valueCommand<7>, &valueCommand<8>};
const ScriptValueOperation valueOperations[] = {
    ScriptValueOperation::None,     ScriptValueOperation::None,        ScriptValueOperation::None,
    ScriptValueOperation::None,     ScriptValueOperation::None,        ScriptValueOperation::Add,
    ScriptValueOperation::LessThan, ScriptValueOperation::GreaterThan, ScriptValueOperation::Modulo};

// Runs every sub of the scripts for a few slices; the trace holds the game
// commands and the state after every slice.
uint64_t runAll(const std::vector<Script *> &scripts, bool fusion)
{
    Script::setFusion(fusion);
    FuzzCommands commands;
    ScriptManager::getInstance()->setProcessor(&commands);
    currentCommands = &commands;
    valueTrace = &commands.trace;
    for (Script *script : scripts)
        for (const auto &sub : script->getSubs())
        {
            std::unique_ptr<ScriptProcess> process(script->createNewProcess(sub.first));
            for (int slice = 0; slice < 3 && !process->isFinished(); ++slice)
            {
                script->run(process.get(), slice != 1);
                CheckedIntValue *last = process->getLastValue();
                commands.trace.add(sliceEnd, process->getIp());
                commands.trace.add(last->getStoredValue(),
                                   (last->isInitialized() ? 1 : 0) + (process->isFinished() ? 2 : 0));
            }
        }
    ScriptManager::getInstance()->setProcessor(nullptr);
    return commands.trace.hash;
}
} // namespace

// Scripts that loop to the step limit in every slice cost a hundred times
// the rest: libFuzzer is told to pick the quick ones more often.
extern "C" const char *varnFuzzFlags()
{
    return "-entropic_scale_per_exec_time=1";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ScriptManager *manager = ScriptManager::getInstance();
    manager->setKeywords(commandCount, commandNames, commandTypes);
    manager->setDirectCommands(commandCount, directCommands, valueOperations);
    manager->loadScripts("fuzz.krs", reinterpret_cast<const char *>(data), static_cast<int>(size), false);
    std::vector<Script *> scripts;
    std::vector<std::vector<int>> compiled;
    for (const char *name : {"s", "main", "demo", "a", "b", "t"})
        if (Script *script = manager->getScript(name))
        {
            scripts.push_back(script);
            std::vector<int> &saved = compiled.emplace_back(static_cast<size_t>(script->getSize()));
            for (int p = 0; p < script->getSize(); ++p)
                saved[static_cast<size_t>(p)] = script->getIntData(p);
        }

    const bool fusedFirst = size % 2 == 1;
    const uint64_t first = runAll(scripts, fusedFirst);
    Script::resetGlobalVariables(true);
    for (size_t i = 0; i < scripts.size(); ++i)
        for (int p = 0; p < scripts[i]->getSize(); ++p)
            scripts[i]->setIntData(p, compiled[i][static_cast<size_t>(p)]);
    const uint64_t second = runAll(scripts, !fusedFirst);

    ScriptManager::cleanInstance();
    Script::deleteAllGlobalVariables();
    Script::setFusion(true);
    // The interpreter's fused sequences must not change what a script does.
    if (first != second)
        __builtin_trap();
    return 0;
}
