// What the interpreter's loop and its slow paths share: the limits and
// markers, the dispatch codes, a variable's slot, and the interpreter itself
// (a friend of Script).
#pragma once
#include "core/Conversion.h"
#include "core/Logger.h"
#include "script/IScriptProcessor.h"
#include "script/Script.h"
#include "script/ScriptProcess.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include <cstdint>

namespace scriptloop
{
using namespace ScriptKeyword;

constexpr int sliceStepLimit = 4000;
constexpr int longRunningStepLimit = 200000;
constexpr int maxForcedPauses = 100;
// pushValue of an uninitialised last value; popValue turns it back.
constexpr int uninitializedMarker = -1999991234;
// Start of a call's parameters on the call-parameter stack.
constexpr int callParamMarker = static_cast<int>(0xF00BABE1u);
constexpr int userStackWarnSize = 50;
constexpr int userStackLimit = 1000;
// Return depths and cached include-pop positions share one int datum.
constexpr uint32_t depthShift = 28;
constexpr uint32_t positionMask = 0x0FFFFFFFu;
constexpr int maxVariableTextLength = 256;

// Dispatch codes past the keywords' own: one for every game command, then
// the fused sequences. A fused case does the work of each command in turn,
// with the steps and the ip each would have, and falls back to the plain
// case wherever that is not certain (a step limit inside the sequence, an
// error, a skip not cached yet).
enum DispatchCode : unsigned char
{
    GameCommandCode = ScriptKeyword::Count,
    IfThenCode,          // if, then
    ThenCode,            // then going on directly into the else or endif it skips to
    ThenElseCode,        // such a then right before its else (an if-not)
    ElseCode,            // else going on directly into the endif it skips to
    NoOpGotoCode,        // a command without effect, then goto: loop ends and breaks
    DirectCode,          // a game command with a direct form, called from the loop
    DirectIfThenCode,    // such a command, then if and then: a comparison tested
    DirectSetCode,       // such a command, then setVariable
    DirectAddToCode,     // such a command, then addValueToVariable
    GetDirectCode,       // getVariable, then a direct command
    GetDirectIfThenCode, // getVariable, then a direct command with if and then
    // The four direct forms above (Direct, IfThen, Set, AddTo) once more for
    // every value operation the loop runs inline, operation by operation.
    InlineCode,
    // The same again with the getVariable before them: getVariable goes on
    // into its inline command without a dispatch of its own.
    InlineGetCode = InlineCode + 4 * (static_cast<int>(ScriptValueOperation::Modulo)),
    // The end marker one past the last command: stepping onto it needs no
    // check of its own.
    PastEndCode = InlineGetCode + (InlineGetCode - InlineCode),
    DispatchCodeCount
};

// Where a variable command's int lives: a local slot (a word) or an int.
struct IntSlot
{
    intptr_t *word = nullptr;
    int *value = nullptr;
    int get() const { return word ? static_cast<int>(*word) : *value; }
    void set(int v) const
    {
        if (word)
            *word = v;
        else
            *value = v;
    }
    explicit operator bool() const { return word != nullptr || value != nullptr; }
};

} // namespace scriptloop

using namespace scriptloop;

struct ScriptInterpreter
{
    static void run(Script &s, ScriptProcess *process, bool allowPause);

    static void fail(ScriptProcess *process, const char *text) { process->error(text); }
    [[gnu::noinline]] static void buildDispatchCodes(Script &s);
    static const unsigned char *dispatchCodes(Script &s)
    {
        if (s.dispatchCodesSize != s.size || s.dispatchCodesFused != Script::isFusionOn()) [[unlikely]]
            buildDispatchCodes(s);
        return s.dispatchCodes.data();
    }
    // The label of every position's code, filled in run (where the labels
    // are) after each build of the codes.
    static const void *const *dispatchTargets(Script &s, const void *const *labels)
    {
        if (s.dispatchTargets.empty()) [[unlikely]]
        {
            s.dispatchTargets.resize(s.dispatchCodes.size());
            for (size_t p = 0; p < s.dispatchCodes.size(); ++p)
                s.dispatchTargets[p] = labels[s.dispatchCodes[p]];
        }
        return s.dispatchTargets.data();
    }
    // Valid after dispatchCodes.
    static const ScriptDirectCommand *directCommands(Script &s) { return s.directCommands.data(); }
    static const ScriptValueOperation *valueOperations(Script &s) { return s.valueOperations.data(); }
    static void stepLimitReached(Script &s, ScriptProcess *process);
    static bool gotoByName(Script &s, ScriptProcess *process, int e, int *target);
    static bool callByName(Script &s, ScriptProcess *process, int e, int *target);
    static bool popReturnDepth(Script &s, ScriptProcess *process, int e, bool include);
    static bool returnFromSub(ScriptProcess *process, int *e);
    static bool skipIfBranch(Script &s, ScriptProcess *process, int *e, bool fromElse);
    static bool select(Script &s, ScriptProcess *process, int *e);
    static bool leaveSelectBranch(Script &s, ScriptProcess *process, int *e);
    static bool externCallReturn(Script &s, ScriptProcess *process, int *e, bool multiple);
    static bool externCallPop(ScriptProcess *process);
    static bool pushValue(ScriptProcess *process);

    [[gnu::noinline]] static IntSlot localSlot(ScriptProcess *process, int reference);
    [[gnu::noinline]] static IntSlot resolveGlobal(Script &s, ScriptProcess *process, int e, int id);
    static VariableReference *buildReference(Script &s, ScriptProcess *process, int e, const char *text,
                                             int nameLength, const char *syntaxText, const char *longText);
    static bool indexValue(Script &s, ScriptProcess *process, const VariableReference &reference,
                           const char *prefix, int *index);
    static bool setArrayVariableValues(Script &s, ScriptProcess *process, int e);

    // The element of a global int array seen before, when its index is a
    // constant, the last value, a local or a shared local and lies inside
    // the array; null for every other case, which the full path handles.
    [[gnu::always_inline]] static int *cachedArrayElement(Script &s, ScriptProcess *process,
                                                          const VariableReference &reference)
    {
        ScriptVariable *variable = reference.cachedVariable;
        if (!variable || variable->type != ScriptVariableType::IntArray || reference.indexNameHash != 0)
            return nullptr;
        int index;
        if (reference.constantIndex != scriptNoConstantIndex)
            index = reference.constantIndex;
        else if (reference.indexFromLastValue && process->lastValue.isInitialized())
            index = process->lastValue.getStoredValue();
        else if (reference.indexFromLastValue)
            return nullptr; // its report comes from the full path, once
        else if (reference.indexReference & scriptLocalVariableBit)
        {
            intptr_t *word = localWord(process, reference.indexReference);
            if (!word)
                return nullptr;
            index = static_cast<int>(*word);
        }
        else if (reference.indexReference != 0)
            index = s.intData[reference.indexReference];
        else
            return nullptr;
        if (index < 0 || index >= variable->arraySize ||
            index >= static_cast<int>(variable->arrayData.size()))
            return nullptr;
        return &variable->arrayData[static_cast<size_t>(index)];
    }

    // The word of a local variable command when its slot is there, else null.
    // A local k slots from the top of the frame is k | scriptLocalVariableBit;
    // one comparison finds k in 1..count, as anything else lands above it.
    [[gnu::always_inline]] static intptr_t *localWord(ScriptProcess *process, int reference)
    {
        const unsigned fromTop = static_cast<unsigned>(reference ^ scriptLocalVariableBit) - 1u;
        const unsigned count = static_cast<unsigned>(process->localVarCount);
        if (fromTop < count) [[likely]]
        {
            intptr_t *word = process->localVarStack.data() + (count - 1u - fromTop);
            if (word == nullptr)
                __builtin_unreachable(); // the stack holds count words
            return word;
        }
        return nullptr;
    }

    // The variable of a variable command: local and shared slots inline,
    // globals through their cached reference.
    [[gnu::always_inline]] static IntSlot resolveVariable(Script &s, ScriptProcess *process, int e, int id)
    {
        int reference = s.intData[e];
        if (reference & scriptLocalVariableBit)
        {
            int k = reference & ~scriptLocalVariableBit;
            int slot = process->localVarCount - k;
            if (k > 0 && slot >= 0) [[likely]]
                return {&process->localVarStack[slot], nullptr};
            return localSlot(process, reference);
        }
        if (reference != 0)
            return {nullptr, &s.intData[reference]};
        // A plain int global seen before: its cached value.
        const VariableReference *cached = s.references[e].get();
        if (cached && cached->cachedGeneration == Script::getGlobalGeneration())
        {
            if (cached->cachedInt)
                return {nullptr, cached->cachedInt};
            if (int *element = cachedArrayElement(s, process, *cached))
                return {nullptr, element};
        }
        return resolveGlobal(s, process, e, id);
    }
};
