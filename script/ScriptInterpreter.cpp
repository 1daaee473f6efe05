// The interpreter: one slice of a script process over the compiled arrays.
// The dispatch table comes from the keyword list; the cases stay small and
// the scans, reference building and reports live out of line, in
// ScriptInterpreter_paths.cpp.
#include "script/ScriptInterpreterInternal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

// [SECTION] the execute loop
// [SECTION] fused sequences

void Script::run(ScriptProcess *process, bool allowPause)
{
    ScriptInterpreter::run(*this, process, allowPause);
}

// [SECTION] the execute loop

void ScriptInterpreter::run(Script &s, ScriptProcess *process, bool allowPause)
{
    // A game command may run another process: its slice puts ours back.
    ScriptProcess *previous = ScriptProcess::getCurrent();
    // Every way out of this function puts previous back: the two early returns below, the return
    // after a game command that took the script away, and the common end at done.
    ScriptProcess::setCurrent(process);
    if (process->finished)
    {
        ScriptProcess::setCurrent(previous);
        return;
    }
    // The process's position is an index into its own script's arrays and means nothing in
    // another's. The process is left unfinished and its position untouched.
    if (process->script != &s)
    {
        Logger::getInstance()->error("Script::run - Process belongs to another script.");
        ScriptProcess::setCurrent(previous);
        return;
    }

    // Steps left in this slice; below zero the step limit cuts it.
    int budget = s.longRunning ? longRunningStepLimit : sliceStepLimit;
    // These raw pointers, and size with them, are taken once for speed. They hold only while the
    // script's arrays stay put, so op_GameCommand fetches them again after each call to the
    // processor.
    const int *ids = s.commandIds.data();
    const unsigned char *codes = dispatchCodes(s);
    const ScriptDirectCommand *direct = directCommands(s);
    const ScriptValueOperation *operations = valueOperations(s);
    int *data = s.intData.data();
    unsigned size = static_cast<unsigned>(s.size);
    // Both are references into the process, so the values carry over from one slice to the next
    // and a game command can change L through its address.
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
    // This checks the number of labels, not their order: an entry put in the wrong place would
    // still compile and send commands to the wrong case. fused_Then is listed twice because two
    // codes share it; it tells them apart through codes[e].
    static_assert(sizeof(jumpTable) / sizeof(jumpTable[0]) == DispatchCodeCount);
    // Label addresses can be taken only inside this function, so the table is passed out to build
    // one jump target for each command.
    const void *const *targets = dispatchTargets(s, jumpTable);

    // Every report marks the command being executed through process->ip. It
    // is stored where a case may report or call out (VM_SYNC, at the top of
    // most cases), not at every step: the cases of the integer loop store it
    // only on their way to a report, and a step limit marks the command last
    // begun, as the case the limit cuts into was not begun.
#define VM_SYNC() (process->ip = e)
// Using a value that was never set may lead to a report, which needs the position. A set value
// costs just this test and no store.
#define VM_SYNC_UNLESS_SET(value)                                                                            \
    do                                                                                                       \
    {                                                                                                        \
        if (!(value).isInitialized()) [[unlikely]]                                                           \
            VM_SYNC();                                                                                       \
    } while (0)
// The unsigned cast lets one comparison catch both ends: a position of -1 turns into 4294967295,
// which is past any size.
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
// The argument is put into the macro's text and evaluated after its ++e, so e - 1 is the command
// that has just run, not the one before it.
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
// Use it only after VM_SYNC, since the report takes its position from process->ip.
#define VM_TERMINATE(text)                                                                                   \
    do                                                                                                       \
    {                                                                                                        \
        fail(process, text);                                                                                 \
        goto terminate;                                                                                      \
    } while (0)

    // The first position comes from the process, so it is checked. No step is charged before the
    // first command.
    VM_DISPATCH();

// These do nothing when run, yet each costs a step, so a script that circles through labels and
// gotos still meets the step limit.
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
    // A goto may leave an if block without passing its endif. Were the depth kept, the next if
    // would end the process as a nested one.
    process->ifDepth = 0;
    int target = data[e];
    // Zero stands for "no position stored", and the name is then looked up instead, with the
    // result written to target.
    if (target == 0 && !gotoByName(s, process, e, &target))
        goto terminate;
    // A target is the position before the next command to run, because VM_JUMP_NEXT steps on
    // first: with target 7, command 8 runs next.
    e = target;
    VM_JUMP_NEXT();
}

op_Call:
{
    VM_SYNC();
    // The frame holds the call's own position. The return puts e back on the call and then steps
    // past it. The frame goes on before the local scope is entered, and a return undoes both.
    process->pushFrame(e);
    if (!process->enterLocalScope())
        goto terminate;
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
    // The lookup comes before anything is pushed, so a missing sub is simply stepped over with no
    // frame or scope to undo.
    int position = s.getSubPosition(subName);
    if (position == -1)
        VM_NEXT();
    process->pushFrame(e);
    if (!process->enterLocalScope())
        goto terminate;
    // The stored position is preferred, and the one just looked up serves while none is stored.
    e = data[e] != 0 ? data[e] : position;
    VM_JUMP_NEXT();
}

op_EndSub:
    VM_SYNC();
    // Running into the end of a sub inside an open if is an error. A plain return skips this test,
    // as it may leave from within an if block; the caller's if state then comes back from the
    // frame.
    if (process->ifDepth != 0)
        VM_TERMINATE("Script::run - Missing endif after if command.");
    goto subReturn;
op_ReturnMultiple:
    VM_SYNC();
    // popReturnDepth does its part first, and then one ordinary return follows through the shared
    // path below.
    if (!popReturnDepth(s, process, e, false))
        goto terminate;
    goto subReturn;
op_Return:
    VM_SYNC();
subReturn:
    // With no frame left there is no caller to go back to: the process ends normally, without a
    // report.
    if (process->ipStack.empty())
    {
        process->finished = true;
        goto terminate;
    }
    {
        // A call's frame, popped inline; anything else goes the checked way.
        std::vector<intptr_t> &frames = process->ipStack;
        size_t top = frames.size();
        // A frame is three words: position, if depth and the taken flag. With six words on the
        // stack, they are words 3, 4 and 5, and three words remain afterwards. An extern block has
        // the marker in the position's place and must not be popped here as a call.
        if (top >= 3 && frames[top - 3] != ScriptProcess::blockFrameMarker) [[likely]]
        {
            process->ifTaken = frames[top - 1] != 0;
            process->ifDepth = static_cast<int>(frames[top - 2]);
            e = static_cast<int>(frames[top - 3]);
            frames.resize(top - 3);
            // Balances the enterLocalScope of the call, which op_Call and op_CallIfExists do right
            // after pushing their frame.
            process->leaveLocalScope();
            VM_JUMP_NEXT();
        }
    }
    // Taken for a marker on top or a stack of fewer than three words; returnFromSub sorts these
    // out and may end the process.
    next = e;
    if (!returnFromSub(process, &next))
        goto terminate;
    e = next;
    VM_JUMP_NEXT();

op_If:
    VM_SYNC();
    // The depth is 0 outside an if block and 1 between if and endif, so blocks do not nest within
    // one frame. The if tests no value itself; the then does that with L.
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
    // Any nonzero value takes the branch. ifTaken records this for the else, which has to know
    // whether to skip its own branch.
    if (L != 0)
    {
        process->ifTaken = true;
        VM_NEXT();
    }
    if (data[e] != 0) // the cached skip
    {
        process->ifTaken = false;
        // The cached position lies just before the else or endif. With 9 stored, command 10 runs
        // next, and an else found there goes on into its branch because ifTaken is false.
        e = data[e];
        VM_JUMP_NEXT();
    }
thenScan:
    // fused_Then also jumps here and may not have stored the position yet, so this sync is needed
    // although op_Then has already done it.
    VM_SYNC();
    next = e;
    // No position is cached, so the end of the branch is searched for. The last argument tells a
    // skip from the then (false) from one that starts at an else (true).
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
    // The then branch was not taken, so the else branch is the one to run.
    if (!process->ifTaken)
        VM_NEXT();
    if (data[e] != 0) // the cached skip
    {
        // Cleared before the jump, so the else branch is passed over with the flag already in the
        // state the endif leaves it in.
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
    // Only depth 1 can be closed: 0 means that no if came before, and more is an internal error.
    // Clearing both fields lets the next if start afresh.
    if (process->ifDepth != 1)
        VM_TERMINATE(process->ifDepth > 1
                         ? "Script::run - Internal error, encountered endif command at depth > 1."
                         : "Script::run - Missing if before endif command.");
    process->ifTaken = false;
    process->ifDepth = 0;
    VM_NEXT();

    // [SECTION] fused sequences

fused_IfThen:
    // The pair is run as one only if nothing can go wrong in between. A depth other than 0 goes to
    // op_If for its report, and with no step left the if must run alone so that the limit falls
    // between the two commands.
    if (process->ifDepth != 0 || budget < 1)
        goto op_If;
    process->ifDepth = 1;
    // Skips the depth test of fused_Then, as the depth was set to 1 just above. The if is still
    // charged its own step.
    VM_STEP_INTO(thenAtDepthOne);

fused_Then:
    // A wrong depth is left to op_Then, which chooses the message and ends the process.
    if (process->ifDepth != 1)
        goto op_Then;
thenAtDepthOne:
    VM_SYNC_UNLESS_SET(L);
    // For a then at 4 directly before an else at 5 whose cached skip is 9, a nonzero L has an
    // empty branch to run. The else is charged its step here, e becomes 9, and skipLanded steps on
    // to 10.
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
    // Without a cached skip the slow search at thenScan takes over; L is already known to be zero.
    if (data[e] == 0)
        goto thenScan;
    skippedFrom = e;
    process->ifTaken = false;
    e = data[e];
    goto skipLanded;

fused_Else:
    // This handles just one case: depth 1, branch taken, skip cached. Other states go to op_Else,
    // which reports, steps into the else branch or searches for its end.
    if (process->ifDepth != 1 || !process->ifTaken || data[e] == 0)
        goto op_Else;
    skippedFrom = e;
    process->ifTaken = false;
    e = data[e];
// On arrival e is still the position before the landing command, ifTaken is false and skippedFrom
// names the command to mark if the limit strikes.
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
    // The position came from the data, so the bounds test must stand before ids[e] is read. An
    // else here has nothing to skip and costs just its step.
    if (static_cast<unsigned>(e) < size && ids[e] == Else)
        VM_NEXT_FROM(skippedFrom);
    // Does the work of op_Endif in place. Its depth check is not needed, because skips that lead
    // here start at depth 1.
    if (static_cast<unsigned>(e) < size && ids[e] == Endif)
    {
        process->ifTaken = false;
        process->ifDepth = 0;
        VM_NEXT_FROM(skippedFrom);
    }
    // Another command, or a position past the end, goes through the checked dispatch. Its step was
    // already counted at the top of skipLanded.
    VM_DISPATCH();

fused_NoOpGoto:
    // With no step left the first command runs alone and the limit cuts before the goto, just as
    // for two separate commands.
    if (budget < 1)
        goto op_NoOperation;
    VM_STEP_INTO(op_Goto);

op_Select:
    VM_SYNC();
    next = e;
    // The helper moves the position through next, not e, whose address is never taken; e takes the
    // result only on success.
    if (!select(s, process, &next))
        goto terminate;
    e = next;
    VM_JUMP_NEXT();

// Control gets here by running on from the branch above, since select itself handles the entry
// into a branch. leaveSelectBranch supplies the position to go on from.
op_Case:
op_Default:
    VM_SYNC();
    next = e;
    if (!leaveSelectBranch(s, process, &next))
        goto terminate;
    e = next;
    VM_JUMP_NEXT();

// These commands have no action of their own in the loop. Reaching one means that the position is
// wrong, so the process ends with a report.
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
    // The marker stands where a call's frame has its position. That is how the return code tells
    // an extern block from a call and keeps it off the inline path.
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
    // One case serves both commands; the last argument, read from the command id, says whether
    // this is the multiple form.
    if (!externCallReturn(s, process, &next, ids[e] == ExternCallReturnMultiple))
        goto terminate;
    e = next;
    // The pop is done as part of this command and costs no step of its own. VM_JUMP_NEXT then goes
    // on behind it.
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
    // Must be tested before the pop, which would otherwise be asked for a value that is not there.
    if (process->userStack.empty())
        VM_TERMINATE("Script::run - Attempt to popValue on empty stack.");
    int value = static_cast<int>(process->popUserStack());
    L = value;
    // A value that was never set travels on the stack as this marker. It is turned back into an
    // unset L with a stored 0, and the unset state is applied last, after the assignments.
    if (value == uninitializedMarker)
    {
        L = 0;
        L.setUninitialized();
    }
    VM_NEXT();
}

op_Local:
    VM_SYNC();
    // A new local starts at 0. The push returns nothing that is looked at here; finished is tested
    // afterwards to see whether it ended the process.
    process->pushLocalVarStack(0);
    if (process->finished) [[unlikely]]
        goto terminate;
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
    // Dividing by zero leaves 0 in the secondary value and reports, but does not go through
    // terminate: the loop steps on to the next command.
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
    // Only answers 1 or 0; the sub is not called and no position is stored.
    L = s.hasSub(subName) ? 1 : 0;
    VM_NEXT();
}

op_PushCallStackInt:
    VM_SYNC();
    // The value is pushed as its raw word, without the check that ordinary use of L makes.
    process->pushCallParamStack(static_cast<int>(L.toWord()));
    if (process->finished) [[unlikely]]
        goto terminate;
    VM_NEXT();
op_PopCallStackInt:
    VM_SYNC();
    // An empty stack here means that the sub asks for more parameters than the caller pushed.
    if (process->callParamTop == 0)
        VM_TERMINATE(
            "Script::process - popCallStack_int, call parameter stack empty (more parameters expected "
            "or internal error).");
    L = process->popCallParamStack();
    VM_NEXT();
op_PushCallStackMarker:
    VM_SYNC();
    // The marker lies beneath the parameters of a call, so that the matching pop can tell whether
    // they were all taken.
    process->pushCallParamStack(callParamMarker);
    if (process->finished) [[unlikely]]
        goto terminate;
    VM_NEXT();
op_PopCallStackMarker:
    VM_SYNC();
    if (process->callParamTop == 0)
        VM_TERMINATE("Script::process - popCallStack_marker, call parameter stack empty (internal error).");
    // With marker, 5 and 8 pushed and only one parameter taken, this pop finds 5 in place of the
    // marker and ends the process, before the leftover can shift the parameters of a later call.
    if (process->popCallParamStack() != callParamMarker)
        VM_TERMINATE("Script::process - popCallStack_marker, bad magic number in call parameter stack "
                     "(internal error).");
    VM_NEXT();

op_SetVariable:
    VM_SYNC_UNLESS_SET(L);
    // For a local variable localWord gives the address of its word, and no position has to be
    // stored. A null result means the reference needs resolveVariable, which may report, hence the
    // sync before it.
    if (intptr_t *word = localWord(process, data[e]))
    {
        *word = static_cast<int>(L.toWord());
        VM_NEXT();
    }
    VM_SYNC();
    // An empty slot means that the variable could not be resolved. Nothing is written then, and
    // the script goes on with the next command.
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
    // If the variable cannot be resolved, L keeps the value it had.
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
    // L is replaced by the result, 1 for equal and 0 for not. With an unresolved variable it stays
    // as it was.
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
    // Without a processor the command is logged and stepped over, and the process lives on.
    if (!processor)
    {
        Logger::getInstance()->error("Script::run - Encountered external command, but no processor object.");
        VM_NEXT();
    }
    // Ids of game commands are shifted up in the compiled script to keep them clear of the
    // keywords, and the processor expects them without the shift. L goes in by address, so a
    // command can both read and replace it.
    bool pause =
        processor->process(process, ids[e] - scriptExternalIdOffset, data[e], s.stringData[e].get(), &L);
    // This test must come before any further use of s, which may no longer exist. For the same
    // reason it returns directly instead of going to done.
    if (process->script != &s)
    {
        // The command deleted or reloaded this script; the process was stopped.
        ScriptProcess::setCurrent(previous);
        return;
    }
    // The call may have changed the script's arrays while the process stayed with it, so all
    // cached pointers and the size are read afresh before e is used again.
    ids = s.commandIds.data();
    codes = dispatchCodes(s);
    targets = dispatchTargets(s, jumpTable);
    direct = directCommands(s);
    operations = valueOperations(s);
    data = s.intData.data();
    size = static_cast<unsigned>(s.size);
    // The position moves on before a pause is considered, so a paused process resumes behind this
    // command and does not run it twice. If the limit is reached on the same step, the limit comes
    // first.
    ++e;
    if (--budget < 0)
        goto stepLimit;
    // A pause is honoured only if the caller allows it; otherwise the slice goes on. A finished
    // process ends the slice either way.
    if (process->finished || (pause && allowPause))
        goto done;
    // The checked dispatch is used because size may have changed during the call.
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
// With no step left the macro falls back to op_GetVariable, which runs the get alone and lets the
// limit fall before the direct command.
fused_GetDirect:
    VM_GET_VARIABLE_THEN(directAfterGet);
fused_GetDirectIfThen:
    VM_GET_VARIABLE_THEN(getDirectIfThen);
#undef VM_GET_VARIABLE_THEN
directAfterGet:
    // Goes through the command's own target, so a direct command that is itself fused with its
    // successors still runs in that form. No bounds check is needed, as the command follows within
    // the script.
    goto *targets[e];
getDirectIfThen:
    // Tested because the command may carry another code; its own target then picks the right case.
    if (codes[e] != DirectIfThenCode)
        goto *targets[e];
    goto fused_DirectIfThen;

fused_DirectSet:
    VM_SYNC();
    // On into the setVariable or addValueToVariable that follows in the
    // script, unless the step limit falls between.
    VM_DIRECT_COMMAND();
    // With the budget at 0, VM_NEXT brings it to -1 and cuts the slice, so the variable is written
    // at the start of the next one. L lives in the process and survives the cut.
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
    // Steps onto the if. When the limit strikes here, process->ip still marks the direct command
    // through the sync above.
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
// Makes eight cases for each operation: alone, before if and then, before setVariable and before
// addValueToVariable, each with and without a leading getVariable. The plain forms do not sync, so
// the IfThen form stores e - 1 itself before it goes to the step limit.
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
    // Set and the two comparisons do not sync: one overwrites L, the others read just its stored
    // value. Add and Modulo use L as a checked value and store the position if it is unset. Commas
    // in a statement must stay inside parentheses, or the macro would see extra arguments.
    VM_INLINE_CASES(Set, L = data[e])
    VM_INLINE_CASES(Add, VM_SYNC_UNLESS_SET(L); L += data[e])
    VM_INLINE_CASES(LessThan, L = (L.getStoredValue() < data[e]) ? 1 : 0)
    VM_INLINE_CASES(GreaterThan, L = (L.getStoredValue() > data[e]) ? 1 : 0)
    VM_INLINE_CASES(Modulo, VM_SYNC_UNLESS_SET(L); if (data[e] != 0) L %= data[e]; else {
        // A zero divisor must not reach the % operator, where it is undefined. The command's own
        // function gets the case, with the position stored in case it reports.
        VM_SYNC();
        direct[e](process, data[e], &L);
    })
#undef VM_INLINE_CASES
#undef VM_GET_INTO

pastEnd:
    // Reached through the checked dispatch or the end marker behind the last command. No step is
    // charged, and the process is finished, so a later run returns at once.
    Logger::getInstance()->error("Script::run - Instruction pointer past end of script.");
    process->finished = true;
    goto done;

terminate:
    // The command that ended the process counts as a step like others. If it used up the budget,
    // for example going from 0 to -1, control falls through and the step limit is handled as well.
    process->finished = true;
    ++e;
    if (--budget >= 0)
        goto done;
stepLimit:
    // process->ip still marks the command last begun while stepLimitReached runs; the position to
    // resume from is stored only afterwards, at done.
    stepLimited = true;
    stepLimitReached(s, process);

done:
#undef VM_DISPATCH
#undef VM_NEXT
#undef VM_TERMINATE
#undef VM_STEP_INTO
#undef VM_DIRECT_COMMAND
    // Replaces the mark kept for reports with the next position, where the following slice starts.
    process->ip = e;
    // A slice that ended by itself clears the count; one cut by the limit leaves it standing.
    if (!stepLimited)
        process->forcedPauseCount = 0;
    ScriptProcess::setCurrent(previous);
}
