// The 56 internal keywords of the script language, in their fixed id order.
// One list generates the id enum and the name table; the interpreter builds
// its dispatch table from the same list.
#pragma once

// X(Id, "name", "meaning")
#define VARN_SCRIPT_KEYWORDS(X)                                                                              \
    X(NoOperation, "noOperation", "does nothing; also the body of an interface sub")                         \
    X(Goto, "goto", "jumps to the label")                                                                    \
    X(Label, "label", "jump target; no effect when executed")                                                \
    X(Call, "call", "calls a sub of the same script")                                                        \
    X(Sub, "sub", "starts a sub; no effect when executed")                                                   \
    X(EndSub, "endSub", "returns to the caller, or finishes the process in the outermost sub")               \
    X(If, "if", "opens an if block")                                                                         \
    X(Then, "then", "a non-zero last value enters the then-branch, zero skips to the else or endif")         \
    X(Else, "else", "after an executed then-branch, skips to the endif")                                     \
    X(Endif, "endif", "closes the if block")                                                                 \
    X(Select, "select", "jumps to the first case matching the last value, else default, else past end")      \
    X(EndSelect, "endSelect", "ends a select block")                                                         \
    X(Case, "case", "branch for one value")                                                                  \
    X(Default, "default", "branch taken when no case matched")                                               \
    X(Null, "null", "guard at position 0; executing it ends the process")                                    \
    X(ExternInclude, "externInclude", "compile time only: copies the code of a sub of a loaded script")      \
    X(ExternCallPush, "_externCallPush", "pushes a block frame that saves the if state")                     \
    X(ExternCallPop, "_externCallPop", "pops a block frame")                                                 \
    X(Return, "return", "returns from the sub")                                                              \
    X(ExternCallReturn, "_externCallReturn", "a return inside included code: leaves the included block")     \
    X(PushValue, "pushValue", "pushes the last value on the user stack")                                     \
    X(PopValue, "popValue", "pops the user stack into the last value")                                       \
    X(Global, "global", "declares a global variable (created at load time)")                                 \
    X(Local, "local", "declares a local int variable of the sub")                                            \
    X(SetVariable, "setVariable", "variable = last value")                                                   \
    X(GetVariable, "getVariable", "last value = variable")                                                   \
    X(SharedLocal, "sharedLocal", "declares an int variable shared by all processes of this script")         \
    X(SetSecondary, "setSecondary", "secondary = last value")                                                \
    X(GetSecondary, "getSecondary", "last value = secondary")                                                \
    X(AddSecondary, "addSecondary", "secondary += last value")                                               \
    X(DecreaseSecondary, "decreaseSecondary", "secondary -= last value")                                     \
    X(MultiplySecondary, "multiplySecondary", "secondary *= last value")                                     \
    X(DivideSecondary, "divideSecondary", "secondary /= last value")                                         \
    X(Loop, "loop", "starts a loop")                                                                         \
    X(EndLoop, "endLoop", "jumps back to the start of the loop")                                             \
    X(BreakLoop, "breakLoop", "leaves the innermost loop")                                                   \
    X(RestartLoop, "restartLoop", "jumps to the start of the innermost loop")                                \
    X(SubExists, "subExists", "last value = 1 when this script has the sub, else 0")                         \
    X(CallIfExists, "callIfExists", "calls the sub when this script has it")                                 \
    X(AddVariableToValue, "addVariableToValue", "last value += variable")                                    \
    X(DecreaseVariableFromValue, "decreaseVariableFromValue", "last value -= variable")                      \
    X(AddValueToVariable, "addValueToVariable", "variable += last value")                                    \
    X(DecreaseValueFromVariable, "decreaseValueFromVariable", "variable -= last value")                      \
    X(ExternCallReturnMultiple, "_externCallReturnMultiple", "a return from nested ifs in included code")    \
    X(PermanentGlobal, "permanentGlobal", "declares a global variable that save games keep")                 \
    X(SetArrayVariableValues, "setArrayVariableValues", "sets consecutive elements of a global array")       \
    X(ReturnMultiple, "_returnMultiple", "a return from inside nested if blocks")                            \
    X(Cases, "cases", "branch for a range (compiled into case and _upToCase)")                               \
    X(UpToCase, "_upToCase", "upper bound of a range branch")                                                \
    X(PushCallStackInt, "_pushCallStack_int", "pushes the last value on the call-parameter stack")           \
    X(PopCallStackInt, "_popCallStack_int", "pops the call-parameter stack into the last value")             \
    X(PushCallStackMarker, "_pushCallStack_marker", "pushes the marker 0xF00BABE1")                          \
    X(PopCallStackMarker, "_popCallStack_marker", "pops the marker and checks it")                           \
    X(ParamGetVariable, "_paramGetVariable", "compile time only: getVariable of the N-th call argument")     \
    X(VariableEqualsValue, "variableEqualsValue", "last value = 1 when it equals the variable, else 0")      \
    X(Interface, "interface", "declares a sub that scripts extending this one must implement")

// Plain ints, since command ids are stored and compared as ints.
namespace ScriptKeyword
{
// The enum is unscoped, so its values convert to int without a cast and a using directive brings
// them in as bare names. That is how a stored command id can be compared directly with Goto or
// Call. The capitalised spelling also matters: If, Else, Default and Return would clash with C++
// keywords in lower case.
enum Id : int
{
// Takes the first field of each entry and drops the name and the meaning. The trailing comma is
// needed because Count follows the last generated entry. The macro is undefined right after its
// use, so it does not leak into files that include this header.
#define VARN_KEYWORD_ENUM(id, name, meaning) id,
    // No entry sets a value, so an id is simply the entry's place in the list, counted from 0:
    // NoOperation is 0, Goto 1, Label 2 and Call 3. Inserting an entry shifts every id after it,
    // and reordering changes what a stored number means. Even an entry added at the end raises
    // Count, which moves the ids of all game commands up by one.
    VARN_SCRIPT_KEYWORDS(VARN_KEYWORD_ENUM)
#undef VARN_KEYWORD_ENUM
        Count
};

// Indexed by keyword id: names[Goto] is "goto" and names[17] is "_externCallPop". The index must
// be from 0 to Count - 1; ids from Count upwards belong to game commands and have no entry here,
// so test the id before using it as an index. The elements are plain C strings, so compare their
// text and not their pointers. Being inline, the table is one shared object however many source
// files include the header.
inline constexpr const char *names[] = {
#define VARN_KEYWORD_NAME(id, name, meaning) name,
    VARN_SCRIPT_KEYWORDS(VARN_KEYWORD_NAME)
#undef VARN_KEYWORD_NAME
};

// Count comes after the last generated entry, so it equals the number of entries. It is also the
// first id of the game commands: game command 0 compiles to 56 and game command 3 to 59. Adding or
// removing a keyword stops the build here instead of silently moving that boundary.
static_assert(Count == 56, "the script language has exactly 56 internal keywords");
// The array has no written size, so its length is whatever the initializer list produced, and
// dividing the total size by the size of one pointer gives that length. This guards the name
// macro: if it lost its comma, the neighbouring string literals would join into a single string
// and the table would have 1 element instead of 56.
static_assert(sizeof(names) / sizeof(names[0]) == Count);
// Pins three positions, since the count alone cannot notice a change of order. If an entry were
// added before Null and another removed after it, Count would still be 56, but Null would become
// 15 and the build would stop here. Swapping two other entries, such as Goto and Label, passes all
// three checks, so keeping the order of the rest is up to whoever edits the list.
static_assert(Interface == 55 && VariableEqualsValue == 54 && Null == 14);
} // namespace ScriptKeyword

// Game command n of the registered table compiles to id n + this offset.
inline constexpr int scriptExternalIdOffset = ScriptKeyword::Count;
