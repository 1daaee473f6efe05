// The interpreter: one slice of a script process over the compiled arrays.
// The dispatch table comes from the keyword list; the cases stay small and
// the scans, reference building and reports live out of line below the loop.
#include "core/Conversion.h"
#include "core/Logger.h"
#include "script/IScriptProcessor.h"
#include "script/Script.h"
#include "script/ScriptProcess.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

// [SECTION] limits and markers
// [SECTION] the execute loop
// [SECTION] fused sequences
// [SECTION] slow paths: control flow
// [SECTION] slow paths: variables
// [SECTION] processes of deleted scripts

namespace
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

// Given once per program run.
bool userStackWarningGiven = false;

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

unsigned char inlineCode(ScriptValueOperation operation, unsigned char directForm)
{
    return static_cast<unsigned char>(InlineCode + 4 * (static_cast<int>(operation) - 1) +
                                      (directForm - DirectCode));
}

bool hasNoEffect(int id)
{
    switch (id)
    {
    case NoOperation:
    case Label:
    case Sub:
    case EndSelect:
    case ExternInclude:
    case Global:
    case SharedLocal:
    case Loop:
    case EndLoop:
    case BreakLoop:
    case RestartLoop:
    case PermanentGlobal:
    case ParamGetVariable:
    case Interface:
        return true;
    default:
        return false;
    }
}

bool isIndexStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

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

// Texts of the variable commands: missing parameter, no such global.
struct VariableCommandTexts
{
    const char *missing;
    const char *noVariable;
};

VariableCommandTexts variableTexts(int id)
{
    switch (id)
    {
    case SetVariable:
        return {"Script::run - setVariable parameter missing.",
                "Script::run - setVariable, No variable with given name."};
    case GetVariable:
        return {"Script::run - getVariable parameter missing.",
                "Script::run - getVariable, No variable with given name."};
    case AddVariableToValue:
        return {"Script::run - addVariableToValue parameter missing.",
                "Script::run - addVariableToValue, No variable with given name."};
    case DecreaseVariableFromValue:
        return {"Script::run - decreaseVariableFromValue parameter missing.",
                "Script::run - decreaseVariableFromValue, No variable with given name."};
    case AddValueToVariable:
        return {"Script::run - addValueToVariable parameter missing.",
                "Script::run - addValueToVariable, No variable with given name."};
    case DecreaseValueFromVariable:
        return {"Script::run - decreaseValueFromVariable parameter missing.",
                "Script::run - decreaseValueFromVariable, No variable with given name."};
    default:
        return {"Script::run - variableEqualsValue parameter missing.",
                "Script::run - variableEqualsValue, No variable with given name."};
    }
}

// What the bracket parse of a variable text found.
struct BracketParse
{
    int bracketStart = -1;
    int indexEnd = -1;
    bool closed = false;
    bool constant = false;
    bool empty = false;
    bool syntaxError = false;
};

// name, name[digits], name[variable] or name[]; a '[' opens an index unless it
// is the first character, and a blank before ']' ends the index.
BracketParse parseBrackets(const char *text, int length)
{
    BracketParse result;
    for (int i = 0; i < length; ++i)
    {
        char c = text[i];
        if (c == '[' && i > 0)
        {
            if (result.bracketStart >= 0)
            {
                result.syntaxError = true;
                continue;
            }
            result.bracketStart = i;
            char next = (i + 1 < length) ? text[i + 1] : '\0';
            if (std::isdigit(static_cast<unsigned char>(next)))
                result.constant = true;
            else if (next == ']')
                result.empty = true;
            else if (!isIndexStart(next))
                result.syntaxError = true;
        }
        else if (c == ']')
        {
            if (result.bracketStart < 0 || result.closed)
            {
                result.syntaxError = true;
                continue;
            }
            result.closed = true;
            if (result.indexEnd < 0)
                result.indexEnd = i;
        }
        else if (c == ' ' && result.bracketStart >= 0 && !result.closed && result.indexEnd < 0)
        {
            result.indexEnd = i;
        }
    }
    return result;
}
} // namespace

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

void Script::run(ScriptProcess *process, bool allowPause)
{
    ScriptInterpreter::run(*this, process, allowPause);
}

// [SECTION] the execute loop

void ScriptInterpreter::run(Script &s, ScriptProcess *process, bool allowPause)
{
    // A game command may run another process: its slice puts ours back.
    ScriptProcess *previous = ScriptProcess::getCurrent();
    ScriptProcess::setCurrent(process);
    if (process->finished)
    {
        ScriptProcess::setCurrent(previous);
        return;
    }
    if (process->script != &s)
    {
        Logger::getInstance()->error("Script::run - Process belongs to another script.");
        ScriptProcess::setCurrent(previous);
        return;
    }

    // Steps left in this slice; below zero the step limit cuts it.
    int budget = s.longRunning ? longRunningStepLimit : sliceStepLimit;
    const int *ids = s.commandIds.data();
    const unsigned char *codes = dispatchCodes(s);
    const ScriptDirectCommand *direct = directCommands(s);
    const ScriptValueOperation *operations = valueOperations(s);
    int *data = s.intData.data();
    unsigned size = static_cast<unsigned>(s.size);
    CheckedIntValue &L = process->lastValue;
    CheckedIntValue &S = process->secondaryValue;
    int e = process->ip;
    // The slow paths move the position through this copy, so that e itself
    // can stay in a register.
    int next = e;
    // The then or else a cached skip left from.
    int skippedFrom = e;
    bool stepLimited = false;

    // One label per keyword, in id order, one for every game command, then
    // the fused sequences in DispatchCode order.
    static const void *const jumpTable[] = {
#define VARN_KEYWORD_LABEL(id, name, meaning) &&op_##id,
        VARN_SCRIPT_KEYWORDS(VARN_KEYWORD_LABEL)
#undef VARN_KEYWORD_LABEL
            && op_GameCommand,
        &&fused_IfThen,
        &&fused_Then,
        &&fused_Then,
        &&fused_Else,
        &&fused_NoOpGoto,
        &&op_Direct,
        &&fused_DirectIfThen,
        &&fused_DirectSet,
        &&fused_DirectAddTo,
        &&fused_GetDirect,
        &&fused_GetDirectIfThen,
#define VM_INLINE_LABELS(op) &&inline_##op, &&inline_##op##IfThen, &&inline_##op##Set, &&inline_##op##AddTo,
        VM_INLINE_LABELS(Set) VM_INLINE_LABELS(Add) VM_INLINE_LABELS(LessThan) VM_INLINE_LABELS(GreaterThan)
            VM_INLINE_LABELS(Modulo)
#undef VM_INLINE_LABELS
#define VM_INLINE_LABELS(op)                                                                                 \
    &&inlineGet_##op, &&inlineGet_##op##IfThen, &&inlineGet_##op##Set, &&inlineGet_##op##AddTo,
                VM_INLINE_LABELS(Set) VM_INLINE_LABELS(Add) VM_INLINE_LABELS(LessThan)
                    VM_INLINE_LABELS(GreaterThan) VM_INLINE_LABELS(Modulo)
#undef VM_INLINE_LABELS
                        && pastEnd,
    };
    static_assert(sizeof(jumpTable) / sizeof(jumpTable[0]) == DispatchCodeCount);
    const void *const *targets = dispatchTargets(s, jumpTable);

    // Every report marks the command being executed through process->ip. It
    // is stored where a case may report or call out (VM_SYNC, at the top of
    // most cases), not at every step: the cases of the integer loop store it
    // only on their way to a report, and a step limit marks the command last
    // begun, as the case the limit cuts into was not begun.
#define VM_SYNC() (process->ip = e)
#define VM_SYNC_UNLESS_SET(value)                                                                            \
    do                                                                                                       \
    {                                                                                                        \
        if (!(value).isInitialized()) [[unlikely]]                                                           \
            VM_SYNC();                                                                                       \
    } while (0)
#define VM_DISPATCH()                                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (__builtin_expect(static_cast<unsigned>(e) >= size, 0))                                           \
            goto pastEnd;                                                                                    \
        goto *targets[e];                                                                                    \
    } while (0)
// On to the next command in order: e was valid, so the next one is a
// command or the end marker past the last. A step limit marks the command
// begun last: this one, or the one a skip came from.
#define VM_NEXT_FROM(begun)                                                                                  \
    do                                                                                                       \
    {                                                                                                        \
        ++e;                                                                                                 \
        if (__builtin_expect(--budget < 0, 0))                                                               \
        {                                                                                                    \
            process->ip = (begun);                                                                           \
            goto stepLimit;                                                                                  \
        }                                                                                                    \
        goto *targets[e];                                                                                    \
    } while (0)
#define VM_NEXT() VM_NEXT_FROM(e - 1)
// On past a position taken from the data or a stack, which is checked; the
// case stored ip before it jumped.
#define VM_JUMP_NEXT()                                                                                       \
    do                                                                                                       \
    {                                                                                                        \
        ++e;                                                                                                 \
        if (__builtin_expect(--budget < 0, 0))                                                               \
            goto stepLimit;                                                                                  \
        VM_DISPATCH();                                                                                       \
    } while (0)
// From a command that cannot jump straight into the case of the next one;
// the caller checked that the step limit is not reached on the way.
#define VM_STEP_INTO(label)                                                                                  \
    do                                                                                                       \
    {                                                                                                        \
        ++e;                                                                                                 \
        --budget;                                                                                            \
        goto label;                                                                                          \
    } while (0)
// A direct command: its value operation inline, else the call.
#define VM_DIRECT_COMMAND()                                                                                  \
    do                                                                                                       \
    {                                                                                                        \
        const int p_ = data[e];                                                                              \
        switch (operations[e])                                                                               \
        {                                                                                                    \
        case ScriptValueOperation::Set:                                                                      \
            L = p_;                                                                                          \
            break;                                                                                           \
        case ScriptValueOperation::Add:                                                                      \
            L += p_;                                                                                         \
            break;                                                                                           \
        case ScriptValueOperation::LessThan:                                                                 \
            L = (L.getStoredValue() < p_) ? 1 : 0;                                                           \
            break;                                                                                           \
        case ScriptValueOperation::GreaterThan:                                                              \
            L = (L.getStoredValue() > p_) ? 1 : 0;                                                           \
            break;                                                                                           \
        case ScriptValueOperation::Modulo:                                                                   \
            if (p_ != 0)                                                                                     \
            {                                                                                                \
                L %= p_;                                                                                     \
                break;                                                                                       \
            }                                                                                                \
            [[fallthrough]];                                                                                 \
        default:                                                                                             \
            direct[e](process, p_, &L);                                                                      \
        }                                                                                                    \
    } while (0)
#define VM_TERMINATE(text)                                                                                   \
    do                                                                                                       \
    {                                                                                                        \
        fail(process, text);                                                                                 \
        goto terminate;                                                                                      \
    } while (0)

    VM_DISPATCH();

op_NoOperation:
op_Label:
op_Sub:
op_EndSelect:
op_ExternInclude:
op_Global:
op_SharedLocal:
op_Loop:
op_EndLoop:
op_BreakLoop:
op_RestartLoop:
op_PermanentGlobal:
op_ParamGetVariable:
op_Interface:
    VM_NEXT();

op_Goto:
{
    VM_SYNC();
    process->ifDepth = 0;
    int target = data[e];
    if (target == 0 && !gotoByName(s, process, e, &target))
        goto terminate;
    e = target;
    VM_JUMP_NEXT();
}

op_Call:
{
    VM_SYNC();
    process->pushFrame(e);
    process->enterLocalScope();
    int target = data[e];
    if (target == 0 && !callByName(s, process, e, &target))
        goto terminate;
    e = target;
    VM_JUMP_NEXT();
}

op_CallIfExists:
{
    VM_SYNC();
    const char *subName = s.stringData[e].get();
    if (!subName)
        VM_TERMINATE("Script::run - Conditional call (callIfExists) has not target sub name.");
    int position = s.getSubPosition(subName);
    if (position == -1)
        VM_NEXT();
    process->pushFrame(e);
    process->enterLocalScope();
    e = data[e] != 0 ? data[e] : position;
    VM_JUMP_NEXT();
}

op_EndSub:
    VM_SYNC();
    if (process->ifDepth != 0)
        VM_TERMINATE("Script::run - Missing endif after if command.");
    goto subReturn;
op_ReturnMultiple:
    VM_SYNC();
    if (!popReturnDepth(s, process, e, false))
        goto terminate;
    goto subReturn;
op_Return:
    VM_SYNC();
subReturn:
    if (process->ipStack.empty())
    {
        process->finished = true;
        goto terminate;
    }
    {
        // A call's frame, popped inline; anything else goes the checked way.
        std::vector<intptr_t> &frames = process->ipStack;
        size_t top = frames.size();
        if (top >= 3 && frames[top - 3] != ScriptProcess::blockFrameMarker) [[likely]]
        {
            process->ifTaken = frames[top - 1] != 0;
            process->ifDepth = static_cast<int>(frames[top - 2]);
            e = static_cast<int>(frames[top - 3]);
            frames.resize(top - 3);
            process->leaveLocalScope();
            VM_JUMP_NEXT();
        }
    }
    next = e;
    if (!returnFromSub(process, &next))
        goto terminate;
    e = next;
    VM_JUMP_NEXT();

op_If:
    VM_SYNC();
    if (process->ifDepth != 0)
        VM_TERMINATE("Script::run - Another if not allowed inside if block.");
    process->ifDepth = 1;
    VM_NEXT();

op_Then:
    VM_SYNC();
    if (process->ifDepth != 1)
        VM_TERMINATE(process->ifDepth > 1
                         ? "Script::run - Internal error, encountered then command at depth > 1."
                         : "Script::run - Missing if before then command.");
    if (L != 0)
    {
        process->ifTaken = true;
        VM_NEXT();
    }
    if (data[e] != 0) // the cached skip
    {
        process->ifTaken = false;
        e = data[e];
        VM_JUMP_NEXT();
    }
thenScan:
    VM_SYNC();
    next = e;
    if (!skipIfBranch(s, process, &next, false))
        goto terminate;
    e = next;
    VM_JUMP_NEXT();

op_Else:
    VM_SYNC();
    if (process->ifDepth != 1)
        VM_TERMINATE(process->ifDepth > 1
                         ? "Script::run - Internal error, encountered else command at depth > 1."
                         : "Script::run - Missing if before else command.");
    if (!process->ifTaken)
        VM_NEXT();
    if (data[e] != 0) // the cached skip
    {
        process->ifTaken = false;
        e = data[e];
        VM_JUMP_NEXT();
    }
    next = e;
    if (!skipIfBranch(s, process, &next, true))
        goto terminate;
    e = next;
    VM_JUMP_NEXT();

op_Endif:
    VM_SYNC();
    if (process->ifDepth != 1)
        VM_TERMINATE(process->ifDepth > 1
                         ? "Script::run - Internal error, encountered endif command at depth > 1."
                         : "Script::run - Missing if before endif command.");
    process->ifTaken = false;
    process->ifDepth = 0;
    VM_NEXT();

    // [SECTION] fused sequences

fused_IfThen:
    if (process->ifDepth != 0 || budget < 1)
        goto op_If;
    process->ifDepth = 1;
    VM_STEP_INTO(thenAtDepthOne);

fused_Then:
    if (process->ifDepth != 1)
        goto op_Then;
thenAtDepthOne:
    VM_SYNC_UNLESS_SET(L);
    if (L != 0)
    {
        // "then" right before its "else" (an if-not): on over the else branch
        // when its skip is cached, as the else would do itself.
        if (codes[e] == ThenElseCode && data[e + 1] != 0 && budget >= 1)
        {
            skippedFrom = e;
            ++e;
            --budget;
            process->ifTaken = false;
            e = data[e];
            goto skipLanded;
        }
        process->ifTaken = true;
        VM_NEXT();
    }
    if (data[e] == 0)
        goto thenScan;
    skippedFrom = e;
    process->ifTaken = false;
    e = data[e];
    goto skipLanded;

fused_Else:
    if (process->ifDepth != 1 || !process->ifTaken || data[e] == 0)
        goto op_Else;
    skippedFrom = e;
    process->ifTaken = false;
    e = data[e];
skipLanded:
    // Before the else or endif of a block at depth 1 whose branch is not
    // taken: an else only steps on and an endif closes the block. Till the
    // next case begins, the then or else that skipped is the command begun.
    ++e;
    if (__builtin_expect(--budget < 0, 0))
    {
        process->ip = skippedFrom;
        goto stepLimit;
    }
    if (static_cast<unsigned>(e) < size && ids[e] == Else)
        VM_NEXT_FROM(skippedFrom);
    if (static_cast<unsigned>(e) < size && ids[e] == Endif)
    {
        process->ifTaken = false;
        process->ifDepth = 0;
        VM_NEXT_FROM(skippedFrom);
    }
    VM_DISPATCH();

fused_NoOpGoto:
    if (budget < 1)
        goto op_NoOperation;
    VM_STEP_INTO(op_Goto);

op_Select:
    VM_SYNC();
    next = e;
    if (!select(s, process, &next))
        goto terminate;
    e = next;
    VM_JUMP_NEXT();

op_Case:
op_Default:
    VM_SYNC();
    next = e;
    if (!leaveSelectBranch(s, process, &next))
        goto terminate;
    e = next;
    VM_JUMP_NEXT();

op_Cases:
    VM_SYNC();
    VM_TERMINATE(
        "Script::run - Instruction pointer reached invalid cases command (cases parameter was bad?).");
op_UpToCase:
    VM_SYNC();
    VM_TERMINATE("Script::run - Instruction pointer reached _upToCase command (internal error).");
op_Null:
    VM_SYNC();
    VM_TERMINATE("Script::run - Encountered null instruction.");

op_ExternCallPush:
    VM_SYNC();
    process->pushFrame(ScriptProcess::blockFrameMarker);
    VM_NEXT();

op_ExternCallPop:
    VM_SYNC();
    if (!externCallPop(process))
        goto terminate;
    VM_NEXT();

op_ExternCallReturn:
op_ExternCallReturnMultiple:
    VM_SYNC();
    // Lands on the include's _externCallPop and executes it at once.
    next = e;
    if (!externCallReturn(s, process, &next, ids[e] == ExternCallReturnMultiple))
        goto terminate;
    e = next;
    if (!externCallPop(process))
        goto terminate;
    VM_JUMP_NEXT();

op_PushValue:
    VM_SYNC();
    if (!pushValue(process))
        goto terminate;
    VM_NEXT();

op_PopValue:
{
    VM_SYNC();
    if (process->userStack.empty())
        VM_TERMINATE("Script::run - Attempt to popValue on empty stack.");
    int value = static_cast<int>(process->popUserStack());
    L = value;
    if (value == uninitializedMarker)
    {
        L = 0;
        L.setUninitialized();
    }
    VM_NEXT();
}

op_Local:
    VM_SYNC();
    process->pushLocalVarStack(0);
    VM_NEXT();

op_SetSecondary:
    VM_SYNC_UNLESS_SET(L);
    S = L;
    VM_NEXT();
op_GetSecondary:
    VM_SYNC_UNLESS_SET(S);
    L = S;
    VM_NEXT();
op_AddSecondary:
    VM_SYNC_UNLESS_SET(S);
    S += L;
    VM_NEXT();
op_DecreaseSecondary:
    VM_SYNC();
    S -= L;
    VM_NEXT();
op_MultiplySecondary:
    VM_SYNC();
    S *= L;
    VM_NEXT();
op_DivideSecondary:
    VM_SYNC();
    if (L == 0)
    {
        S = 0;
        fail(process, "Script::process - divideSecondary, division by zero.");
    }
    else
    {
        S /= L;
    }
    VM_NEXT();

op_SubExists:
{
    VM_SYNC();
    const char *subName = s.stringData[e].get();
    if (!subName)
        VM_TERMINATE("Script::run - subExists parameter missing, sub name expected.");
    L = s.hasSub(subName) ? 1 : 0;
    VM_NEXT();
}

op_PushCallStackInt:
    VM_SYNC();
    process->pushCallParamStack(static_cast<int>(L.toWord()));
    VM_NEXT();
op_PopCallStackInt:
    VM_SYNC();
    if (process->callParamTop == 0)
        VM_TERMINATE(
            "Script::process - popCallStack_int, call parameter stack empty (more parameters expected "
            "or internal error).");
    L = process->popCallParamStack();
    VM_NEXT();
op_PushCallStackMarker:
    VM_SYNC();
    process->pushCallParamStack(callParamMarker);
    VM_NEXT();
op_PopCallStackMarker:
    VM_SYNC();
    if (process->callParamTop == 0)
        VM_TERMINATE("Script::process - popCallStack_marker, call parameter stack empty (internal error).");
    if (process->popCallParamStack() != callParamMarker)
        VM_TERMINATE("Script::process - popCallStack_marker, bad magic number in call parameter stack "
                     "(internal error).");
    VM_NEXT();

op_SetVariable:
    VM_SYNC_UNLESS_SET(L);
    if (intptr_t *word = localWord(process, data[e]))
    {
        *word = static_cast<int>(L.toWord());
        VM_NEXT();
    }
    VM_SYNC();
    if (IntSlot v = resolveVariable(s, process, e, SetVariable))
        v.set(static_cast<int>(L.toWord()));
    VM_NEXT();
op_GetVariable:
    if (intptr_t *word = localWord(process, data[e]))
    {
        L = static_cast<int>(*word);
        VM_NEXT();
    }
    VM_SYNC();
    if (IntSlot v = resolveVariable(s, process, e, GetVariable))
        L = v.get();
    VM_NEXT();
op_AddVariableToValue:
    VM_SYNC();
    if (IntSlot v = resolveVariable(s, process, e, AddVariableToValue))
        L += v.get();
    VM_NEXT();
op_DecreaseVariableFromValue:
    VM_SYNC();
    if (IntSlot v = resolveVariable(s, process, e, DecreaseVariableFromValue))
        L -= v.get();
    VM_NEXT();
op_AddValueToVariable:
    VM_SYNC_UNLESS_SET(L);
    if (intptr_t *word = localWord(process, data[e]))
    {
        *word = static_cast<int>(*word) + L;
        VM_NEXT();
    }
    VM_SYNC();
    if (IntSlot v = resolveVariable(s, process, e, AddValueToVariable))
        v.set(v.get() + L);
    VM_NEXT();
op_DecreaseValueFromVariable:
    VM_SYNC();
    if (IntSlot v = resolveVariable(s, process, e, DecreaseValueFromVariable))
        v.set(v.get() - L);
    VM_NEXT();
op_VariableEqualsValue:
    VM_SYNC();
    if (IntSlot v = resolveVariable(s, process, e, VariableEqualsValue))
        L = (L == v.get()) ? 1 : 0;
    VM_NEXT();

op_SetArrayVariableValues:
    VM_SYNC();
    if (!setArrayVariableValues(s, process, e))
        goto terminate;
    VM_NEXT();

op_GameCommand:
{
    VM_SYNC();
    IScriptProcessor *processor = s.processor;
    if (!processor)
    {
        Logger::getInstance()->error("Script::run - Encountered external command, but no processor object.");
        VM_NEXT();
    }
    bool pause =
        processor->process(process, ids[e] - scriptExternalIdOffset, data[e], s.stringData[e].get(), &L);
    if (process->script != &s)
    {
        // The command deleted or reloaded this script; the process was stopped.
        ScriptProcess::setCurrent(previous);
        return;
    }
    ids = s.commandIds.data();
    codes = dispatchCodes(s);
    targets = dispatchTargets(s, jumpTable);
    direct = directCommands(s);
    operations = valueOperations(s);
    data = s.intData.data();
    size = static_cast<unsigned>(s.size);
    ++e;
    if (--budget < 0)
        goto stepLimit;
    if (process->finished || (pause && allowPause))
        goto done;
    VM_DISPATCH();
}

op_Direct:
    VM_SYNC();
    // A value command of the game: no pause, no script change, so nothing to
    // reload afterwards.
    VM_DIRECT_COMMAND();
    VM_NEXT();

    // getVariable, then the direct command that follows it in the script.
#define VM_GET_VARIABLE_THEN(label)                                                                          \
    do                                                                                                       \
    {                                                                                                        \
        if (budget < 1)                                                                                      \
            goto op_GetVariable;                                                                             \
        if (intptr_t *word = localWord(process, data[e]))                                                    \
            L = static_cast<int>(*word);                                                                     \
        else if (IntSlot v = (VM_SYNC(), resolveVariable(s, process, e, GetVariable)))                       \
            L = v.get();                                                                                     \
        VM_STEP_INTO(label);                                                                                 \
    } while (0)
fused_GetDirect:
    VM_GET_VARIABLE_THEN(directAfterGet);
fused_GetDirectIfThen:
    VM_GET_VARIABLE_THEN(getDirectIfThen);
#undef VM_GET_VARIABLE_THEN
directAfterGet:
    goto *targets[e];
getDirectIfThen:
    if (codes[e] != DirectIfThenCode)
        goto *targets[e];
    goto fused_DirectIfThen;

fused_DirectSet:
    VM_SYNC();
    // On into the setVariable or addValueToVariable that follows in the
    // script, unless the step limit falls between.
    VM_DIRECT_COMMAND();
    if (budget < 1)
        VM_NEXT();
    VM_STEP_INTO(op_SetVariable);
fused_DirectAddTo:
    VM_SYNC();
    VM_DIRECT_COMMAND();
    if (budget < 1)
        VM_NEXT();
    VM_STEP_INTO(op_AddValueToVariable);

fused_DirectIfThen:
    VM_SYNC();
    // The if and then follow within the script, so only the step limit can
    // come between.
    VM_DIRECT_COMMAND();
    ++e;
    if (__builtin_expect(--budget < 0, 0))
        goto stepLimit;
    goto fused_IfThen;

    // The direct forms with their operation inline: as the generic ones,
    // without the call or the operation's switch.
#define VM_GET_INTO(label)                                                                                   \
    do                                                                                                       \
    {                                                                                                        \
        if (budget < 1)                                                                                      \
            goto op_GetVariable;                                                                             \
        if (intptr_t *word = localWord(process, data[e]))                                                    \
            L = static_cast<int>(*word);                                                                     \
        else if (IntSlot v = (VM_SYNC(), resolveVariable(s, process, e, GetVariable)))                       \
            L = v.get();                                                                                     \
        VM_STEP_INTO(label);                                                                                 \
    } while (0)
#define VM_INLINE_CASES(op, statement)                                                                       \
    inlineGet_##op : VM_GET_INTO(inline_##op);                                                               \
    inlineGet_##op##IfThen : VM_GET_INTO(inline_##op##IfThen);                                               \
    inlineGet_##op##Set : VM_GET_INTO(inline_##op##Set);                                                     \
    inlineGet_##op##AddTo : VM_GET_INTO(inline_##op##AddTo);                                                 \
    inline_##op : statement;                                                                                 \
    VM_NEXT();                                                                                               \
    inline_##op##IfThen : statement;                                                                         \
    ++e;                                                                                                     \
    if (__builtin_expect(--budget < 0, 0))                                                                   \
    {                                                                                                        \
        process->ip = e - 1;                                                                                 \
        goto stepLimit;                                                                                      \
    }                                                                                                        \
    goto fused_IfThen;                                                                                       \
    inline_##op##Set : statement;                                                                            \
    if (budget < 1)                                                                                          \
        VM_NEXT();                                                                                           \
    VM_STEP_INTO(op_SetVariable);                                                                            \
    inline_##op##AddTo : statement;                                                                          \
    if (budget < 1)                                                                                          \
        VM_NEXT();                                                                                           \
    VM_STEP_INTO(op_AddValueToVariable);
    VM_INLINE_CASES(Set, L = data[e])
    VM_INLINE_CASES(Add, VM_SYNC_UNLESS_SET(L); L += data[e])
    VM_INLINE_CASES(LessThan, L = (L.getStoredValue() < data[e]) ? 1 : 0)
    VM_INLINE_CASES(GreaterThan, L = (L.getStoredValue() > data[e]) ? 1 : 0)
    VM_INLINE_CASES(Modulo, VM_SYNC_UNLESS_SET(L); if (data[e] != 0) L %= data[e]; else {
        VM_SYNC();
        direct[e](process, data[e], &L);
    })
#undef VM_INLINE_CASES
#undef VM_GET_INTO

pastEnd:
    Logger::getInstance()->error("Script::run - Instruction pointer past end of script.");
    process->finished = true;
    goto done;

terminate:
    process->finished = true;
    ++e;
    if (--budget >= 0)
        goto done;
stepLimit:
    stepLimited = true;
    stepLimitReached(s, process);

done:
#undef VM_DISPATCH
#undef VM_NEXT
#undef VM_TERMINATE
#undef VM_STEP_INTO
#undef VM_DIRECT_COMMAND
    process->ip = e;
    if (!stepLimited)
        process->forcedPauseCount = 0;
    ScriptProcess::setCurrent(previous);
}

// [SECTION] slow paths: control flow

void ScriptInterpreter::buildDispatchCodes(Script &s)
{
    const bool fuse = Script::isFusionOn();
    const int n = s.size;
    s.dispatchCodes.assign(static_cast<size_t>(n) + 1, 0);
    s.dispatchCodes[static_cast<size_t>(n)] = PastEndCode;
    s.dispatchTargets.clear();
    s.directCommands.assign(static_cast<size_t>(n), nullptr);
    s.valueOperations.assign(static_cast<size_t>(n), ScriptValueOperation::None);
    for (int p = 0; p < n; ++p)
    {
        int id = s.commandIds[p];
        int following = p + 1 < n ? s.commandIds[p + 1] : -1;
        unsigned char code = static_cast<unsigned>(id) < unsigned(Count)
                                 ? static_cast<unsigned char>(id)
                                 : static_cast<unsigned char>(GameCommandCode);
        if (fuse)
        {
            if (id == If && following == Then)
                code = IfThenCode;
            else if (id == Then)
                code = following == Else ? ThenElseCode : ThenCode;
            else if (id == Else)
                code = ElseCode;
            else if (hasNoEffect(id) && following == Goto)
                code = NoOpGotoCode;
            else if (code == GameCommandCode && s.processor && s.externals)
            {
                if (ScriptDirectCommand command = s.externals->directCommand(id - scriptExternalIdOffset))
                {
                    code = (following == If && p + 2 < n && s.commandIds[p + 2] == Then) ? DirectIfThenCode
                           : following == SetVariable                                    ? DirectSetCode
                           : following == AddValueToVariable                             ? DirectAddToCode
                                                                                         : DirectCode;
                    s.directCommands[static_cast<size_t>(p)] = command;
                    ScriptValueOperation operation = s.externals->valueOperation(id - scriptExternalIdOffset);
                    s.valueOperations[static_cast<size_t>(p)] = operation;
                    if (operation != ScriptValueOperation::None &&
                        operation <= ScriptValueOperation::Modulo)
                        code = inlineCode(operation, code);
                }
            }
        }
        s.dispatchCodes[static_cast<size_t>(p)] = code;
    }
    // A getVariable before a direct command goes on into it without the
    // checks of a dispatch.
    if (fuse)
    {
        for (int p = 0; p + 1 < n; ++p)
        {
            unsigned char following = s.dispatchCodes[static_cast<size_t>(p) + 1];
            if (s.commandIds[p] == GetVariable && following >= InlineCode && following < InlineGetCode)
            {
                s.dispatchCodes[static_cast<size_t>(p)] =
                    static_cast<unsigned char>(following + (InlineGetCode - InlineCode));
                continue;
            }
            if (following >= InlineCode)
                following = static_cast<unsigned char>(DirectCode + (following - InlineCode) % 4);
            if (s.commandIds[p] == GetVariable &&
                (following == DirectCode || following == DirectSetCode || following == DirectAddToCode))
                s.dispatchCodes[static_cast<size_t>(p)] = GetDirectCode;
            else if (s.commandIds[p] == GetVariable && following == DirectIfThenCode)
                s.dispatchCodes[static_cast<size_t>(p)] = GetDirectIfThenCode;
        }
    }
    s.dispatchCodesSize = n;
    s.dispatchCodesFused = fuse;
}

void ScriptInterpreter::stepLimitReached(Script &s, ScriptProcess *process)
{
    ++process->forcedPauseCount;
    if (process->forcedPauseCount > maxForcedPauses || s.longRunning)
    {
        process->warning(("Script::run - Script process of " + s.name + " (" +
                          (s.getSourceFile().empty() ? std::string("no file") : s.getSourceFile()) +
                          ") did not finish within limit, terminating it.")
                             .c_str());
        process->warning("Script::run - Proper cleanup will not be executed, side-effects may appear.");
        Logger::getInstance()->debug(s.name);
        process->finished = true;
    }
    else
    {
        Logger::getInstance()->debug(
            "Script::run - Script process did not pause within step limit, forcing pause.");
    }
}

// A target of 0: the script never reached endScript, so the name is looked up.
bool ScriptInterpreter::gotoByName(Script &s, ScriptProcess *process, int e, int *target)
{
    const char *labelName = s.stringData[e].get();
    if (!labelName)
    {
        fail(process, "Script::run - Goto has not target label name.");
        return false;
    }
    *target = s.getLabelPosition(labelName);
    if (*target == -1)
    {
        fail(process, "Script::run - Goto target label not found.");
        return false;
    }
    return true;
}

bool ScriptInterpreter::callByName(Script &s, ScriptProcess *process, int e, int *target)
{
    const char *subName = s.stringData[e].get();
    if (!subName)
    {
        fail(process, "Script::run - Call has not target sub name.");
        return false;
    }
    *target = s.getSubPosition(subName);
    if (*target == -1)
    {
        fail(process, "Script::run - Call target sub not found.");
        return false;
    }
    return true;
}

// The depth n of a return from nested ifs (top four bits, taken from the
// string datum on first use), then the n - 1 block frames of those ifs.
bool ScriptInterpreter::popReturnDepth(Script &s, ScriptProcess *process, int e, bool include)
{
    uint32_t word = static_cast<uint32_t>(s.intData[e]);
    uint32_t depth = word >> depthShift;
    if (depth == 0)
    {
        const char *text = s.stringData[e].get();
        if (!text)
        {
            fail(process, include
                              ? "Script::run - Internal error, _externalCallReturnMultiple parameter missing."
                              : "Script::run - Internal error, returnMultiple parameter missing.");
            return false;
        }
        depth = static_cast<uint32_t>(stringToInt(text)) >> depthShift;
        s.intData[e] = static_cast<int>((word & positionMask) | (depth << depthShift));
    }
    for (uint32_t i = 1; i < depth; ++i)
    {
        if (process->ipStack.empty())
        {
            fail(process,
                 include ? "Script::run - Call stack empty, internal error while executing "
                           "_externCallReturnMultiple."
                         : "Script::run - Call stack empty, internal error while executing returnMultiple.");
            return false;
        }
        if (process->peekFrame() != ScriptProcess::blockFrameMarker)
        {
            fail(process, include ? "Script::run - Wrong type of stack data, internal error while executing "
                                    "_externCallReturnMultiple."
                                  : "Script::run - Wrong type of stack data, internal error while executing "
                                    "returnMultiple.");
            return false;
        }
        intptr_t ignored;
        process->popFrame(&ignored);
    }
    return true;
}

bool ScriptInterpreter::returnFromSub(ScriptProcess *process, int *e)
{
    intptr_t position = ScriptProcess::blockFrameMarker;
    process->popFrame(&position);
    if (position == ScriptProcess::blockFrameMarker)
    {
        fail(process,
             "Script::run - Wrong type of stack data, internal error while executing return from sub.");
        return false;
    }
    process->leaveLocalScope();
    *e = static_cast<int>(position);
    return true;
}

// From a then to its else or endif, or from an else to its endif; the
// position before it is cached in the command's int datum.
bool ScriptInterpreter::skipIfBranch(Script &s, ScriptProcess *process, int *e, bool fromElse)
{
    int from = *e;
    int start = s.intData[from] != 0 ? s.intData[from] : from;
    int depth = 1;
    for (int p = start + 1; p < s.size; ++p)
    {
        int id = s.commandIds[p];
        if (id == If)
            ++depth;
        else if (id == Endif)
        {
            if (depth == 1)
            {
                s.intData[from] = p - 1;
                *e = p - 1;
                process->ifTaken = false;
                return true;
            }
            --depth;
        }
        else if (id == Else && depth == 1 && !fromElse)
        {
            s.intData[from] = p - 1;
            *e = p - 1;
            process->ifTaken = false;
            return true;
        }
    }
    fail(process, fromElse ? "Script::run - Expected endif after else command."
                           : "Script::run - Expected else or endif after then command.");
    return false;
}

// The first branch at the select's own level that matches the last value:
// a case equal to it, a case .. _upToCase range holding it, or the default.
bool ScriptInterpreter::select(Script &s, ScriptProcess *process, int *e)
{
    const CheckedIntValue &L = process->lastValue;
    int nesting = 0;
    for (int p = *e; p < s.size; ++p)
    {
        int id = s.commandIds[p];
        if (id == Select)
        {
            ++nesting;
        }
        else if (id == EndSelect)
        {
            if (nesting == 0)
            {
                fail(process, "Script::run - Internal error while processing select block.");
                return false;
            }
            if (nesting == 1)
            {
                process->warning(
                    "Script::run - Select block end was reached, matched none of the cases and no default.");
                *e = p;
                return true;
            }
            --nesting;
        }
        if (nesting != 1)
            continue;
        if (id == Default)
        {
            *e = p;
            return true;
        }
        if (p + 1 >= s.size)
            continue;
        int next = s.commandIds[p + 1];
        if (next == Case && s.intData[p + 1] == L && (p + 2 >= s.size || s.commandIds[p + 2] != UpToCase))
        {
            *e = p + 1;
            return true;
        }
        if (next == UpToCase && s.intData[p + 1] >= L && id == Case && s.intData[p] <= L)
        {
            *e = p + 1;
            return true;
        }
    }
    fail(process, "Script::run - Expected endSelect after select command.");
    return false;
}

// The end of a branch: on past the endSelect, inner selects skipped.
bool ScriptInterpreter::leaveSelectBranch(Script &s, ScriptProcess *process, int *e)
{
    int nesting = 0;
    for (int p = *e + 1; p < s.size; ++p)
    {
        int id = s.commandIds[p];
        if (id == Select)
            ++nesting;
        else if (id == EndSelect)
        {
            if (nesting == 0)
            {
                *e = p;
                return true;
            }
            --nesting;
        }
    }
    fail(process, "Script::run - Expected endSelect after case of default command.");
    return false;
}

// A return inside included code: on to the n-th unmatched _externCallPop,
// whose position is cached in the low 28 bits of the int datum.
bool ScriptInterpreter::externCallReturn(Script &s, ScriptProcess *process, int *e, bool multiple)
{
    int from = *e;
    uint32_t depth = 1;
    if (multiple)
    {
        if (!popReturnDepth(s, process, from, true))
            return false;
        depth = std::max(1u, static_cast<uint32_t>(s.intData[from]) >> depthShift);
    }
    uint32_t word = static_cast<uint32_t>(s.intData[from]);
    int target = static_cast<int>(word & positionMask);
    if (target == 0)
    {
        uint32_t unmatched = 0;
        int nesting = 0;
        for (int p = from + 1; p < s.size && target == 0; ++p)
        {
            int id = s.commandIds[p];
            if (id == ExternCallPush)
                ++nesting;
            else if (id == ExternCallPop)
            {
                if (nesting > 0)
                    --nesting;
                else if (++unmatched == depth)
                    target = p;
            }
        }
        if (target == 0)
        {
            fail(process, multiple ? "Script::run - Internal error, invalid _externalCallReturnMultiple."
                                   : "Script::run - Internal error, invalid _externalCallReturn.");
            return false;
        }
        s.intData[from] = static_cast<int>((word & ~positionMask) | static_cast<uint32_t>(target));
    }
    process->ifDepth = 0;
    *e = target;
    process->ip = target;
    return true;
}

bool ScriptInterpreter::externCallPop(ScriptProcess *process)
{
    if (process->ifDepth != 0)
    {
        fail(process, "Script::run - Missing endif after if command (inside externCall).");
        return false;
    }
    if (process->ipStack.empty())
    {
        fail(process, "Script::run - Call stack empty, internal error while executing _externCallPop.");
        return false;
    }
    if (process->peekFrame() != ScriptProcess::blockFrameMarker)
    {
        fail(process,
             "Script::run - Wrong type of stack data, internal error while executing _externCallPop.");
        return false;
    }
    intptr_t ignored;
    process->popFrame(&ignored);
    return true;
}

bool ScriptInterpreter::pushValue(ScriptProcess *process)
{
    CheckedIntValue &L = process->lastValue;
    if (!L.isInitialized())
        L = uninitializedMarker;
    process->pushUserStack(L.toWord());
    if (process->userStackSize == userStackWarnSize && !userStackWarningGiven)
    {
        userStackWarningGiven = true;
        process->warning(
            "Script::run - User stack size seems high, possibly indicating an error (further warnings "
            "of this type omitted).");
    }
    if (process->userStackSize > userStackLimit)
    {
        fail(process,
             "Script::run - User stack size limit reached (assuming the script is buggy and terminating it "
             "for fail safety.)");
        return false;
    }
    return true;
}

// [SECTION] slow paths: variables

IntSlot ScriptInterpreter::localSlot(ScriptProcess *process, int reference)
{
    int k = reference & ~scriptLocalVariableBit;
    int slot = process->localVarCount - k;
    if (k > 0 && slot >= 0)
        return {&process->localVarStack[slot], nullptr};
    fail(process,
         "Script::run - setVariable or getVariable or variant, local variable stack size smaller than it "
         "should be (internal error).");
    return {};
}

// The reference of a global access, built from the text on first execution.
VariableReference *ScriptInterpreter::buildReference(Script &s, ScriptProcess *process, int e,
                                                     const char *text, int nameLength, const char *syntaxText,
                                                     const char *longText)
{
    BracketParse parse = parseBrackets(text, nameLength);
    if (parse.syntaxError)
        fail(process, syntaxText);
    bool array = parse.bracketStart >= 0 && parse.closed;
    if (array && nameLength >= maxVariableTextLength)
    {
        fail(process, longText);
        array = false;
    }
    if (array)
    {
        std::string name(text, static_cast<size_t>(nameLength));
        s.optimizeArrayVariableData(process, e, name.c_str(), parse.bracketStart, parse.indexEnd,
                                    parse.constant, parse.empty);
    }
    else
    {
        auto reference = std::make_unique<VariableReference>();
        reference->nameHash = nameHash(std::string_view(text, static_cast<size_t>(nameLength)));
        s.references[e] = std::move(reference);
    }
    return s.references[e].get();
}

// The index of an array reference: constant, index variable or last value.
bool ScriptInterpreter::indexValue(Script &s, ScriptProcess *process, const VariableReference &reference,
                                   const char *prefix, int *index)
{
    // The report texts are built only on failure: this runs on every
    // indexed access.
    if (reference.constantIndex != scriptNoConstantIndex)
    {
        *index = reference.constantIndex;
        return true;
    }
    if (reference.indexFromLastValue)
    {
        *index = static_cast<int>(process->lastValue.toWord());
        return true;
    }
    if (reference.indexReference & scriptLocalVariableBit)
    {
        int k = reference.indexReference & ~scriptLocalVariableBit;
        int slot = process->localVarCount - k;
        if (k <= 0 || slot < 0)
        {
            fail(process,
                 (std::string(prefix) + ", internal error (reference to invalid local array index variable).")
                     .c_str());
            return false;
        }
        *index = static_cast<int>(process->localVarStack[slot]);
        return true;
    }
    if (reference.indexReference != 0)
    {
        *index = s.intData[reference.indexReference];
        return true;
    }
    if (reference.indexNameHash == 0)
    {
        *index = scriptNoConstantIndex; // no index at all
        return true;
    }
    ScriptVariable *indexVariable = Script::findGlobalVariable(reference.indexNameHash);
    if (!indexVariable)
    {
        fail(process, (std::string(prefix) + ", array index variable not found.").c_str());
        return false;
    }
    if (indexVariable->type != ScriptVariableType::Int)
    {
        fail(process, (std::string(prefix) + ", array index variable is not integer type.").c_str());
        return false;
    }
    *index = indexVariable->intValue;
    return true;
}

IntSlot ScriptInterpreter::resolveGlobal(Script &s, ScriptProcess *process, int e, int id)
{
    static constexpr const char *prefix = "Script::run - setVariable or getVariable or variant";
    VariableReference *reference = s.references[e].get();
    if (!reference)
    {
        const char *text = s.stringData[e].get();
        if (!text)
        {
            fail(process, variableTexts(id).missing);
            return {};
        }
        reference =
            buildReference(s, process, e, text, static_cast<int>(std::strlen(text)),
                           "Script::run - setVariable or getVariable or variant, variable name / array "
                           "reference syntax error.",
                           "Script::run - setVariable or getVariable or variant, variable name too long.");
    }
    ScriptVariable *variable = reference->cachedVariable;
    unsigned generation = Script::getGlobalGeneration();
    if (reference->cachedGeneration != generation)
    {
        variable = Script::findGlobalVariable(reference->nameHash);
        reference->cachedVariable = variable;
        reference->cachedGeneration = generation;
        reference->cachedInt = nullptr;
    }
    if (!variable)
    {
        fail(process, variableTexts(id).noVariable);
        Logger::getInstance()->debug(s.stringData[e] ? s.stringData[e].get() : "");
        return {};
    }
    bool hasIndex = reference->constantIndex != scriptNoConstantIndex || reference->indexNameHash != 0 ||
                    reference->indexReference != 0 || reference->indexFromLastValue;
    if (variable->type == ScriptVariableType::Int)
    {
        if (hasIndex)
        {
            fail(process,
                 "Script::run - setVariable or getVariable or variant, attempt to use non-array (int) "
                 "variable with array index.");
            return {};
        }
        reference->cachedInt = &variable->intValue;
        return {nullptr, &variable->intValue};
    }
    if (variable->type != ScriptVariableType::IntArray)
    {
        fail(process,
             "Script::run - setVariable or getVariable or variant, attempt to manipulate variable declared "
             "non-int, use appropriate specialized command instead (i.e. setStringVariable).");
        return {};
    }
    int index = scriptNoConstantIndex;
    if (hasIndex && !indexValue(s, process, *reference, prefix, &index))
        return {};
    if (index == scriptNoConstantIndex)
    {
        fail(process, "Script::run - setVariable or getVariable or variant, attempt to use array variable "
                      "without array index.");
        return {};
    }
    if (index < 0 || index >= variable->arraySize || index >= static_cast<int>(variable->arrayData.size()))
    {
        fail(process, "Script::run - setVariable or getVariable or variant, array index out of bounds.");
        Logger::getInstance()->debug(s.stringData[e] ? s.stringData[e].get() : "");
        Logger::getInstance()->debug(intToString(index));
        return {};
    }
    return {nullptr, &variable->arrayData[index]};
}

// array[start], value, value, ...: consecutive elements of a global int array.
bool ScriptInterpreter::setArrayVariableValues(Script &s, ScriptProcess *process, int e)
{
    static constexpr const char *prefix = "Script::run - setArrayVariableValues";
    if (s.intData[e] != 0)
    {
        fail(process,
             "Script::run - setArrayVariableValues, shared local variables not supported by command.");
        return true;
    }
    const char *text = s.stringData[e].get();
    if (!text)
    {
        fail(process, "Script::run - setArrayVariableValues parameter missing.");
        Logger::getInstance()->debug("");
        return false;
    }
    const char *comma = std::strchr(text, ',');
    int nameLength = comma ? static_cast<int>(comma - text) : static_cast<int>(std::strlen(text));
    VariableReference *reference = s.references[e].get();
    if (!reference)
        reference = buildReference(
            s, process, e, text, nameLength,
            "Script::run - setArrayVariableValues, variable name / array reference syntax error.",
            "Script::run - setArrayVariableValues, variable name too long.");
    ScriptVariable *variable = Script::findGlobalVariable(reference->nameHash);
    if (!variable)
    {
        fail(process, "Script::run - setArrayVariableValues, No variable with given name.");
        Logger::getInstance()->debug(text);
        return false;
    }
    if (variable->type != ScriptVariableType::IntArray)
    {
        fail(process, "Script::run - setArrayVariableValues, attempt to manipulate non-array variable.");
        return true;
    }
    bool hasIndex = reference->constantIndex != scriptNoConstantIndex || reference->indexNameHash != 0 ||
                    reference->indexReference != 0 || reference->indexFromLastValue;
    int start = 0;
    if (hasIndex && !indexValue(s, process, *reference, prefix, &start))
        return true;
    if (start == scriptNoConstantIndex)
        start = 0;

    // The values: kept up to the array's end, counted past it.
    std::vector<int> values;
    int count = 0;
    if (comma)
    {
        const char *at = comma + 1;
        while (true)
        {
            while (*at == ' ' || *at == '\t')
                ++at;
            const char *end = std::strchr(at, ',');
            std::string piece = end ? std::string(at, end) : std::string(at);
            if (static_cast<int>(values.size()) < variable->arraySize)
                values.push_back(stringToInt(piece.c_str()));
            ++count;
            if (!end)
                break;
            at = end + 1;
        }
    }
    int64_t last = static_cast<int64_t>(start) + count;
    if (!hasIndex && last < variable->arraySize)
        process->warning(
            "Script::run - setArrayVariableValues, array is longer than amount of given elements, values "
            "for the rest of array is not set (if intended, use [0] array index to get rid of this "
            "message).");
    if (start < 0 || last > variable->arraySize)
    {
        fail(process,
             "Script::run - setArrayVariableValues, array range (start index / start index + element list "
             "size) out of bounds.");
        Logger::getInstance()->debug(text);
        Logger::getInstance()->debug(intToString(start));
        return true;
    }
    for (int i = 0; i < count; ++i)
        variable->arrayData[start + i] = values[i];
    return true;
}

// [SECTION] processes of deleted scripts

void Script::detachProcesses()
{
    if (processes.empty())
        return;
    Logger::getInstance()->warning("Script::~Script - Script deleted while " +
                                   std::to_string(processes.size()) +
                                   " of its processes exist, they are stopped.");
    Logger::getInstance()->debug(name);
    for (ScriptProcess *process : processes)
    {
        process->script = nullptr;
        process->finished = true;
    }
    processes.clear();
}

void Script::forgetProcess(ScriptProcess *process)
{
    // The newest processes go first, and are looked for from the end.
    auto it = std::find(processes.rbegin(), processes.rend(), process);
    if (it != processes.rend())
    {
        *it = processes.back();
        processes.pop_back();
    }
}
