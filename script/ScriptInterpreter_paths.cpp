// The interpreter's slow paths, out of line below the loop: building the
// dispatch codes, jumps and calls by name, returns, branches and selects,
// extern calls, the user stack, variable references and indexes, and the
// processes of deleted scripts.
#include "script/ScriptInterpreterInternal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace
{

// Given once per program run.
bool userStackWarningGiven = false;

// Gives each inlined operation a block of four codes, one for each direct form in the order
// DirectCode, DirectIfThenCode, DirectSetCode, DirectAddToCode. Operation number 3 in its
// DirectSetCode form gives InlineCode + 4 * 2 + 2, that is InlineCode + 10. Reordering those four
// enum entries or the operations changes this mapping.
unsigned char inlineCode(ScriptValueOperation operation, unsigned char directForm)
{
    return static_cast<unsigned char>(InlineCode + 4 * (static_cast<int>(operation) - 1) +
                                      (directForm - DirectCode));
}

// Decides which commands may be fused with a goto right after them into NoOpGotoCode. A command
// belongs here only if executing it changes nothing, since the fused case goes straight on to the
// goto.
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

// Tests the first character of an index variable's name; digits are handled before this as
// constants.
bool isIndexStart(char c)
{
    // The cast is needed because isalpha is undefined for negative values, which a plain char can
    // hold for non-ASCII text.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

// Texts of the variable commands: missing parameter, no such global.
struct VariableCommandTexts
{
    const char *missing;
    const char *noVariable;
};

// Picks the report texts by command id, so that resolveGlobal can serve all variable commands and
// still name the one that failed.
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
    // Any id not listed above is reported as variableEqualsValue.
    default:
        return {"Script::run - variableEqualsValue parameter missing.",
                "Script::run - variableEqualsValue, No variable with given name."};
    }
}

// What the bracket parse of a variable text found.
struct BracketParse
{
    // Position of the opening bracket, or -1 for a plain name. It is also the length of the
    // array's name.
    int bracketStart = -1;
    // One past the last character of the index, or -1. For "a[12 ]" bracketStart is 1 and indexEnd
    // is 4, the blank; without the blank it is 4 as well, the closing bracket.
    int indexEnd = -1;
    bool closed = false;
    // Set from the first character after the bracket alone: a digit there makes the index a
    // constant.
    bool constant = false;
    // The form name[], with nothing between the brackets.
    bool empty = false;
    bool syntaxError = false;
};

// name, name[digits], name[variable] or name[]; a '[' opens an index unless it
// is the first character, and a blank before ']' ends the index.
BracketParse parseBrackets(const char *text, int length)
{
    // Scans the whole text once and goes on after a syntax error, so the other fields still
    // describe what was found. An opened bracket without its ']' leaves closed false, and
    // buildReference then takes the whole text as a plain name.
    BracketParse result;
    for (int i = 0; i < length; ++i)
    {
        char c = text[i];
        if (c == '[' && i > 0)
        {
            if (result.bracketStart >= 0)
            {
                // A second '[' is an error, so an index cannot itself be indexed; the first
                // bracket's position is kept.
                result.syntaxError = true;
                continue;
            }
            result.bracketStart = i;
            // At the end of the text the terminator stands in for the next character. It is no
            // digit, bracket or name start, so "a[" is a syntax error, and so is a blank right
            // after the bracket.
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
            // A ']' without an opening bracket before it, or a second one, is an error.
            if (result.bracketStart < 0 || result.closed)
            {
                result.syntaxError = true;
                continue;
            }
            result.closed = true;
            // Already set when a blank ended the index earlier; that position must stay, or the
            // blank would become part of the index.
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

// [SECTION] slow paths: control flow

void ScriptInterpreter::buildDispatchCodes(Script &s)
{
    // Read once, so that all codes of this build and the flag stored at the end agree.
    const bool fuse = Script::isFusionOn();
    const int n = s.size;
    // One entry more than there are commands: stepping past the last command finds PastEndCode in
    // the table instead of reading outside it.
    s.dispatchCodes.assign(static_cast<size_t>(n) + 1, 0);
    s.dispatchCodes[static_cast<size_t>(n)] = PastEndCode;
    // The cached labels belong to the old codes. Emptying them makes dispatchTargets fill them
    // again on its next call.
    s.dispatchTargets.clear();
    // Both tables run parallel to the commands; null and None mark positions without a direct
    // command or a value operation.
    s.directCommands.assign(static_cast<size_t>(n), nullptr);
    s.valueOperations.assign(static_cast<size_t>(n), ScriptValueOperation::None);
    // First pass: each position gets its code from its own command and at most the two after it.
    // The later commands of a fused sequence keep codes of their own, so a jump onto one of them
    // still works.
    for (int p = 0; p < n; ++p)
    {
        int id = s.commandIds[p];
        // -1 past the end, so that the last command is not fused with anything.
        int following = p + 1 < n ? s.commandIds[p + 1] : -1;
        // The unsigned comparison sends negative ids, as well as those from Count up, to
        // GameCommandCode, so only real keyword ids are used as codes.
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
                // Direct commands are numbered from 0, script ids from scriptExternalIdOffset. A
                // null result leaves the position at GameCommandCode, the ordinary call.
                if (ScriptDirectCommand command = s.externals->directCommand(id - scriptExternalIdOffset))
                {
                    // Chooses the form by what follows. The test of a comparison needs both if and
                    // then behind the command; an if alone gives DirectCode.
                    code = (following == If && p + 2 < n && s.commandIds[p + 2] == Then) ? DirectIfThenCode
                           : following == SetVariable                                    ? DirectSetCode
                           : following == AddValueToVariable                             ? DirectAddToCode
                                                                                         : DirectCode;
                    // Stored for inline codes too, so the command's function can be reached from
                    // any direct or inline position.
                    s.directCommands[static_cast<size_t>(p)] = command;
                    ScriptValueOperation operation = s.externals->valueOperation(id - scriptExternalIdOffset);
                    s.valueOperations[static_cast<size_t>(p)] = operation;
                    // Only operations up to Modulo have inline codes reserved in DispatchCode.
                    // Later ones keep their direct code and are still recorded in valueOperations.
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
        // Second pass, because it reads the final code of the next command, which the first pass
        // has to work out beforehand. It rewrites only positions holding getVariable.
        for (int p = 0; p + 1 < n; ++p)
        {
            unsigned char following = s.dispatchCodes[static_cast<size_t>(p) + 1];
            if (s.commandIds[p] == GetVariable && following >= InlineCode && following < InlineGetCode)
            {
                // Moves the code by the size of the inline block, which keeps operation and form:
                // InlineCode + 10 after a getVariable becomes InlineGetCode + 10 here. The
                // following position keeps its own code.
                s.dispatchCodes[static_cast<size_t>(p)] =
                    static_cast<unsigned char>(following + (InlineGetCode - InlineCode));
                continue;
            }
            if (following >= InlineCode)
                following = static_cast<unsigned char>(DirectCode + (following - InlineCode) % 4);
            // These three forms share one code; only the form with if and then has a separate one.
            if (s.commandIds[p] == GetVariable &&
                (following == DirectCode || following == DirectSetCode || following == DirectAddToCode))
                s.dispatchCodes[static_cast<size_t>(p)] = GetDirectCode;
            else if (s.commandIds[p] == GetVariable && following == DirectIfThenCode)
                s.dispatchCodes[static_cast<size_t>(p)] = GetDirectIfThenCode;
        }
    }
    // Size and fusion flag are what dispatchCodes compares to decide on a rebuild, so they are set
    // last, when the tables are complete.
    s.dispatchCodesSize = n;
    s.dispatchCodesFused = fuse;
}

// Called when a run has used up its steps. It either ends the process or only notes the forced
// pause; the count of forced pauses belongs to the process, not to the script.
void ScriptInterpreter::stepLimitReached(Script &s, ScriptProcess *process)
{
    ++process->forcedPauseCount;
    // With maxForcedPauses at 100, the hundredth forced pause is still allowed and the next one
    // ends the process. A long-running script is ended the first time it gets here.
    if (process->forcedPauseCount > maxForcedPauses || s.longRunning)
    {
        process->warning(("Script::run - Script process of " + s.name + " (" +
                          (s.getSourceFile().empty() ? std::string("no file") : s.getSourceFile()) +
                          ") did not finish within limit, terminating it.")
                             .c_str());
        process->warning("Script::run - Proper cleanup will not be executed, side-effects may appear.");
        Logger::getInstance()->debug(s.name);
        // Marks the process as done without running any more of its commands, which is why the
        // warning speaks of missing cleanup.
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
    // The command's string datum holds the label's name. Without one, the target is left
    // untouched.
    const char *labelName = s.stringData[e].get();
    if (!labelName)
    {
        fail(process, "Script::run - Goto has not target label name.");
        return false;
    }
    *target = s.getLabelPosition(labelName);
    // On failure the target holds -1, so it may be used only when the result is true.
    if (*target == -1)
    {
        fail(process, "Script::run - Goto target label not found.");
        return false;
    }
    return true;
}

// Finds the sub as gotoByName finds a label, with the same rule for the target. It pushes no
// return frame and opens no local scope; that is left to the caller.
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
    // The top four bits hold the depth, the lower 28 the position externCallReturn caches. A depth
    // of 0 means the text has not been read yet.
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
        // The text holds the number with the depth already in its top bits: 805306368 is
        // 0x30000000, depth 3, and two block frames are popped.
        depth = static_cast<uint32_t>(stringToInt(text)) >> depthShift;
        // Keeps the position bits, which share this word.
        s.intData[e] = static_cast<int>((word & positionMask) | (depth << depthShift));
    }
    // Starts at 1, so a depth of 0 or 1 pops nothing. The remaining frame is left for the command
    // itself.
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
        // A frame that is not the block marker holds a sub's return position. Popping it here
        // would lose the way back to the caller, so the type is checked before the pop.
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
    // Starts as the marker, so a pop that delivers no position ends in the same error as one that
    // finds a block frame.
    intptr_t position = ScriptProcess::blockFrameMarker;
    process->popFrame(&position);
    if (position == ScriptProcess::blockFrameMarker)
    {
        fail(process,
             "Script::run - Wrong type of stack data, internal error while executing return from sub.");
        return false;
    }
    // The scope is left only after the frame has proved to be a sub's; on the error path the local
    // variables stay as they are.
    process->leaveLocalScope();
    *e = static_cast<int>(position);
    return true;
}

// From a then to its else or endif, or from an else to its endif; the
// position before it is cached in the command's int datum.
bool ScriptInterpreter::skipIfBranch(Script &s, ScriptProcess *process, int *e, bool fromElse)
{
    int from = *e;
    // The cached position lies just before the target, so a repeated skip finds it on the first
    // pass of the loop. With a then at 10 and its else at 20, 19 is stored, and the next search
    // starts at 20. A datum of 0 means nothing is cached.
    int start = s.intData[from] != 0 ? s.intData[from] : from;
    // Counts the ifs still open, beginning with the one this branch belongs to; an else or endif
    // counts only at depth 1.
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
                // Cleared at both exits, whether the skip lands before an else or before an endif.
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
    // The script ended before the matching command was found. Nothing is cached and the position
    // is unchanged.
    fail(process, fromElse ? "Script::run - Expected endif after else command."
                           : "Script::run - Expected else or endif after then command.");
    return false;
}

// The first branch at the select's own level that matches the last value:
// a case equal to it, a case .. _upToCase range holding it, or the default.
bool ScriptInterpreter::select(Script &s, ScriptProcess *process, int *e)
{
    const CheckedIntValue &L = process->lastValue;
    // The scan starts on the select command itself, which raises this to 1. Level 1 is therefore
    // the select's own, and anything higher is an inner select.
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
            // Reached only if the scan did not start on a select.
            if (nesting == 0)
            {
                fail(process, "Script::run - Internal error while processing select block.");
                return false;
            }
            // No branch matched. This is a warning and not a failure: the position moves to the
            // endSelect and the result is true.
            if (nesting == 1)
            {
                process->warning(
                    "Script::run - Select block end was reached, matched none of the cases and no default.");
                *e = p;
                return true;
            }
            --nesting;
        }
        // Skips the contents of inner selects, whose cases must not match here.
        if (nesting != 1)
            continue;
        // The scan takes the first match in script order, so cases written after the default are
        // not reached.
        if (id == Default)
        {
            *e = p;
            return true;
        }
        if (p + 1 >= s.size)
            continue;
        // Looks one command ahead, because a range is known only from its case and the _upToCase
        // behind it. The first case is thus already tested while the scan stands on the select.
        int next = s.commandIds[p + 1];
        // A case followed by _upToCase is the lower bound of a range and is left to the range
        // test, even when it equals the value.
        if (next == Case && s.intData[p + 1] == L && (p + 2 >= s.size || s.commandIds[p + 2] != UpToCase))
        {
            *e = p + 1;
            return true;
        }
        // For case 3, _upToCase 7 and a last value of 5, the scan stands on the case: 7 >= 5 and 3
        // <= 5 hold, and execution goes to the _upToCase. Both bounds belong to the range.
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
    // Starts at 0, unlike in select, as the scan begins inside the select whose end it seeks.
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
    // A plain return leaves one included block; the multiple form replaces this with the depth
    // from its datum.
    uint32_t depth = 1;
    if (multiple)
    {
        // Must come before the datum is read below: it pops the inner block frames and stores the
        // depth in the top bits.
        if (!popReturnDepth(s, process, from, true))
            return false;
        // A stored depth of 0 counts as 1, since the search below counts from 1 and would not stop
        // at 0.
        depth = std::max(1u, static_cast<uint32_t>(s.intData[from]) >> depthShift);
    }
    uint32_t word = static_cast<uint32_t>(s.intData[from]);
    int target = static_cast<int>(word & positionMask);
    // 0 can stand for "not cached", as the pop searched for lies after this command and so not at
    // position 0.
    if (target == 0)
    {
        uint32_t unmatched = 0;
        int nesting = 0;
        for (int p = from + 1; p < s.size && target == 0; ++p)
        {
            int id = s.commandIds[p];
            // A push met on the way opens a further include, whose own pop must not be counted.
            // With depth 2 and push, pop, pop, pop ahead, the first pop closes the push and the
            // third is the target.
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
        // Only the position bits are replaced, so the depth stays for the next execution.
        s.intData[from] = static_cast<int>((word & ~positionMask) | static_cast<uint32_t>(target));
    }
    // The return may leave ifs open, and externCallPop, on which execution lands, reports an error
    // for any depth other than 0.
    process->ifDepth = 0;
    *e = target;
    // The process's own position is set along with the caller's, so the two agree after the jump.
    process->ip = target;
    return true;
}

bool ScriptInterpreter::externCallPop(ScriptProcess *process)
{
    // Ifs opened in the included code must be closed by its end; after an _externCallReturn the
    // depth has already been reset.
    if (process->ifDepth != 0)
    {
        fail(process, "Script::run - Missing endif after if command (inside externCall).");
        return false;
    }
    // Checked before the frame is looked at, as there is none to look at on an empty stack.
    if (process->ipStack.empty())
    {
        fail(process, "Script::run - Call stack empty, internal error while executing _externCallPop.");
        return false;
    }
    // The top frame has to be a block frame; a sub's return position here means the stack is out
    // of step with the commands.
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
    // The marker goes into the last value itself, not just onto the stack, so the last value
    // counts as initialised after the push.
    if (!L.isInitialized())
        L = uninitializedMarker;
    process->pushUserStack(L.toWord());
    // The test is for equality, so the warning comes as the size reaches 50. The flag is shared by
    // all processes and allows it once.
    if (process->userStackSize == userStackWarnSize && !userStackWarningGiven)
    {
        userStackWarningGiven = true;
        process->warning(
            "Script::run - User stack size seems high, possibly indicating an error (further warnings "
            "of this type omitted).");
    }
    // Checked after the push: a size of 1000 is accepted, 1001 fails with the value already on the
    // stack.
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
    // The reference counts from the top of the frame: with 5 locals and k = 2 the slot is 3. k
    // must be at least 1, or the slot would lie past the last local.
    int k = reference & ~scriptLocalVariableBit;
    int slot = process->localVarCount - k;
    if (k > 0 && slot >= 0)
        return {&process->localVarStack[slot], nullptr};
    fail(process,
         "Script::run - setVariable or getVariable or variant, local variable stack size smaller than it "
         "should be (internal error).");
    // An empty slot tests false, which is how callers notice the failure.
    return {};
}

// The reference of a global access, built from the text on first execution.
VariableReference *ScriptInterpreter::buildReference(Script &s, ScriptProcess *process, int e,
                                                     const char *text, int nameLength, const char *syntaxText,
                                                     const char *longText)
{
    BracketParse parse = parseBrackets(text, nameLength);
    // The error is reported, but a reference is still built and stored, so the returned pointer
    // has something to refer to.
    if (parse.syntaxError)
        fail(process, syntaxText);
    bool array = parse.bracketStart >= 0 && parse.closed;
    // The length limit applies to array references alone. One that is too long is reported and
    // then stored as a plain name.
    if (array && nameLength >= maxVariableTextLength)
    {
        fail(process, longText);
        array = false;
    }
    if (array)
    {
        // A copy, because text may run on past nameLength: setArrayVariableValues passes a string
        // with the values behind the name.
        std::string name(text, static_cast<size_t>(nameLength));
        // Expected to fill references[e], which the return below reads.
        s.optimizeArrayVariableData(process, e, name.c_str(), parse.bracketStart, parse.indexEnd,
                                    parse.constant, parse.empty);
    }
    else
    {
        auto reference = std::make_unique<VariableReference>();
        reference->nameHash = nameHash(std::string_view(text, static_cast<size_t>(nameLength)));
        // The script owns the reference; callers get a plain pointer that lasts as long as this
        // entry is not replaced.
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
        // The slot is valid only inside the current frame, by the same rule as in localSlot.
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
    // A shared local lives in the script's int data, and the reference is its position there; 0
    // means there is none.
    if (reference.indexReference != 0)
    {
        *index = s.intData[reference.indexReference];
        return true;
    }
    // No index is not an error here. The caller decides: resolveGlobal reports it, while
    // setArrayVariableValues begins at element 0.
    if (reference.indexNameHash == 0)
    {
        *index = scriptNoConstantIndex; // no index at all
        return true;
    }
    // Looked up by hash on each access; the index variable is not cached, unlike the array itself
    // in resolveGlobal.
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
    // Null until the command first runs; later executions reuse the parsed form and do not touch
    // the text.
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
    // A changed generation means the cached pointers can no longer be relied on. The int pointer
    // is dropped too, as resolveVariable would otherwise hand it out under the new generation. A
    // failed lookup is cached as null until the generation changes again.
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
    // The four places an index can come from, in the order in which indexValue deals with the
    // constant and the rest; none set means the name was written without an index.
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
        // Set only for a plain int without an index. From now on resolveVariable returns this
        // pointer directly while the generation stays the same.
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
    // Both sizes are checked, the declared one and that of the storage, so the element pointer
    // below lies inside the vector.
    if (index < 0 || index >= variable->arraySize || index >= static_cast<int>(variable->arrayData.size()))
    {
        fail(process, "Script::run - setVariable or getVariable or variant, array index out of bounds.");
        Logger::getInstance()->debug(s.stringData[e] ? s.stringData[e].get() : "");
        Logger::getInstance()->debug(intToString(index));
        return {};
    }
    // Not stored in cachedInt, because the index can differ at the next execution;
    // cachedArrayElement works out the element anew from the cached variable.
    return {nullptr, &variable->arrayData[index]};
}

// array[start], value, value, ...: consecutive elements of a global int array.
bool ScriptInterpreter::setArrayVariableValues(Script &s, ScriptProcess *process, int e)
{
    static constexpr const char *prefix = "Script::run - setArrayVariableValues";
    // A non-zero datum refers to a shared local. This and the other errors that return true leave
    // the array unchanged; a missing parameter or variable returns false.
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
    // The name ends at the first comma: "arr[2],5,6" has a name length of 6, start 2 and the
    // values 5 and 6. Without a comma there are no values.
    const char *comma = std::strchr(text, ',');
    int nameLength = comma ? static_cast<int>(comma - text) : static_cast<int>(std::strlen(text));
    VariableReference *reference = s.references[e].get();
    if (!reference)
        reference = buildReference(
            s, process, e, text, nameLength,
            "Script::run - setArrayVariableValues, variable name / array reference syntax error.",
            "Script::run - setArrayVariableValues, variable name too long.");
    // Looked up on every execution; the cached variable and generation of the reference are not
    // used here.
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
    // Without an index the values are written from element 0.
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
            // Keeps the list no longer than the array however long the text is, while the count
            // goes on so that the range check sees the full number.
            if (static_cast<int>(values.size()) < variable->arraySize)
                values.push_back(stringToInt(piece.c_str()));
            ++count;
            if (!end)
                break;
            // Continues behind the comma, so an empty piece after a last comma still counts as an
            // element.
            at = end + 1;
        }
    }
    // One past the last element written. The 64-bit sum cannot overflow, even with a start index
    // near the int limit.
    int64_t last = static_cast<int64_t>(start) + count;
    if (!hasIndex && last < variable->arraySize)
        process->warning(
            "Script::run - setArrayVariableValues, array is longer than amount of given elements, values "
            "for the rest of array is not set (if intended, use [0] array index to get rid of this "
            "message).");
    // Checked before anything is written, so a failure leaves the array as it was. In an array of
    // 5 with start 3, two values give 5 and fit; three give 6 and fail.
    if (start < 0 || last > variable->arraySize)
    {
        fail(process,
             "Script::run - setArrayVariableValues, array range (start index / start index + element list "
             "size) out of bounds.");
        Logger::getInstance()->debug(text);
        Logger::getInstance()->debug(intToString(start));
        return true;
    }
    // The range check has made sure that count is at most arraySize, so no value was dropped from
    // the list and values[i] exists for each i.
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
    // The processes are not deleted here, only cut off: a null script keeps them from pointing to
    // the deleted one, and finished marks them as done.
    for (ScriptProcess *process : processes)
    {
        process->script = nullptr;
        process->finished = true;
    }
    // After this, forgetProcess finds nothing to remove for these processes.
    processes.clear();
}

void Script::forgetProcess(ScriptProcess *process)
{
    // The newest processes go first, and are looked for from the end.
    auto it = std::find(processes.rbegin(), processes.rend(), process);
    // The last entry takes the place of the removed one, which avoids moving the rest but does not
    // keep their order. A process that is not in the list changes nothing.
    if (it != processes.rend())
    {
        *it = processes.back();
        processes.pop_back();
    }
}
