// A compiled script: flat command arrays with their sub, label and shared-local
// tables, the process-wide global variables, the name hash and the command table.
#pragma once
#include "script/ScriptKeywords.h"
#include "script/ScriptVariable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IScriptProcessor;
class LinkedList;
class ScriptProcess;

// Sub, script, variable and file names are keyed by this 32-bit hash; equal
// hashes count as equal names. nameHash("abc") is 31127.
int nameHash(std::string_view text);

// Data types of game commands.
namespace ScriptDataType
{
enum : int
{
    None = 0,
    Int = 1,
    String = 2,
    Float = 3,
};
}

class CheckedIntValue;

// A game command the interpreter may call straight from its loop, past the
// processor: one that takes no text, never pauses, never runs or changes a
// script, and does exactly what the processor would do for it.
using ScriptDirectCommand = void (*)(ScriptProcess *process, int data, CheckedIntValue *lastValue);

// What a direct command does, when the interpreter can do it in its own loop:
// the same CheckedIntValue operation on the last value and the command's int.
// A modulo by 0 still goes to the direct command, which reports it.
enum class ScriptValueOperation : unsigned char
{
    None,        // only the direct command knows
    Set,         // last = data
    Add,         // last += data
    LessThan,    // last = stored last < data
    GreaterThan, // last = stored last > data
    Modulo,      // last %= data
};

// Words to numbers, looked up by a view of the word without a copy of it.
struct ScriptWordHash
{
    using is_transparent = void;
    size_t operator()(std::string_view word) const { return std::hash<std::string_view>()(word); }
};
using ScriptWordMap = std::unordered_map<std::string, int, ScriptWordHash, std::equal_to<>>;

// The game's command table as registered with the script manager: slot n is
// game command n, compiled as id n + 56. Shared by every script made while it
// was the manager's table.
struct ScriptCommandTable
{
    ScriptCommandTable(std::vector<std::string> names, std::vector<int> types,
                       std::vector<ScriptDirectCommand> direct = {},
                       std::vector<ScriptValueOperation> operations = {});
    // The slot of the first command of that exact name, or -1.
    int find(std::string_view word) const;
    int count() const { return static_cast<int>(names.size()); }

    // The direct form of the command of slot n (null: through the processor).
    ScriptDirectCommand directCommand(int slot) const
    {
        return (slot >= 0 && slot < static_cast<int>(direct.size())) ? direct[static_cast<size_t>(slot)]
                                                                     : nullptr;
    }

    ScriptValueOperation valueOperation(int slot) const
    {
        return (slot >= 0 && slot < static_cast<int>(operations.size()))
                   ? operations[static_cast<size_t>(slot)]
                   : ScriptValueOperation::None;
    }

    std::vector<std::string> names;
    std::vector<int> types;
    std::vector<ScriptDirectCommand> direct;
    std::vector<ScriptValueOperation> operations;

  private:
    ScriptWordMap lookup;
};

struct ScriptCompletion
{
    std::string text; // matches separated by "\n"; empty with no match
    int count = 0;
    int commonLength = 0;
};

// A command's data text: where it lies in its script's text store, or null.
class ScriptText
{
  public:
    const char *get() const { return text; }
    explicit operator bool() const { return text != nullptr; }
    void reset() { text = nullptr; }
    void point(const char *at) { text = at; }

  private:
    const char *text = nullptr;
};

// Layout of the compiled form, one position per command (position 0 is always
// null, so no real jump target is 0):
//   commandIds[p]  keyword id 0..55, or 56 + n for game command n
//   intData[p]     int or float bits, resolved jump target (-1 unresolved),
//                  variable reference, or a cached target with a depth in its
//                  top four bits
//   stringData[p]  the data text, or null
//   references[p]  the cached global/array reference, built on first use
// The arrays have room for `allocated` entries and hold at least size + 1 of
// them; those past `size` are zero (the first the end marker past the last
// command), and the getters read any position past them as zero.
class Script
{
  public:
    Script();
    ~Script();
    Script(const Script &) = delete;
    Script &operator=(const Script &) = delete;

    const std::string &getName() const { return name; }
    void setName(const std::string &scriptName) { name = scriptName; }
    // The file it was compiled from, for log lines at run time.
    void setSourceFile(const std::string &file) { sourceFile = file; }
    const std::string &getSourceFile() const { return sourceFile; }
    // The game command table and processor; the loader passes the manager's.
    void setExternals(std::shared_ptr<const ScriptCommandTable> table, IScriptProcessor *commandProcessor);
    const ScriptCommandTable *getExternals() const { return externals.get(); }
    IScriptProcessor *getProcessor() const { return processor; }
    void setProcessor(IScriptProcessor *commandProcessor) { processor = commandProcessor; }

    // [SECTION] compiling
    // False only when the word is neither a keyword nor a game command.
    bool addCommand(const char *word, const char *data);
    // The same with the word's keyword id already found (-1: no keyword).
    bool addCommand(const char *word, const char *data, int keywordId);
    // Resolves goto and call targets; run once at endScript.
    void optimizeJumps();

    // [SECTION] running (ScriptInterpreter.cpp)
    // One slice of the process: runs until it finishes, a game command asks
    // for a pause (only when allowPause), or the step limit cuts the slice.
    void run(ScriptProcess *process, bool allowPause);
    // Processes made by createNewProcess that still exist.
    int getProcessCount() const { return static_cast<int>(processes.size()); }

    // [SECTION] lookups
    int getSubPosition(std::string_view subName) const;
    bool hasSub(std::string_view subName) const { return getSubPosition(subName) != -1; }
    int getLabelPosition(std::string_view labelName) const;
    // Subs in declaration order, name and position.
    const std::vector<std::pair<std::string, int>> &getSubs() const { return subOrder; }
    // Never null; a missing start sub is logged and the process ends on its
    // first slice. The caller owns the process.
    ScriptProcess *createNewProcess(std::string_view startSub);
    // As createNewProcess, in a process made before (reset first, so it may
    // come from any script), at a position getSubPosition gave: for starts
    // that run to their end at once, so that they allocate nothing.
    void restartProcess(ScriptProcess *process, int position);
    void setLongRunning(bool value) { longRunning = value; }
    bool isLongRunning() const { return longRunning; }

    int getSize() const { return size; }
    int getAllocated() const { return allocated; }
    int getCommandId(int position) const { return held(position) ? commandIds[position] : 0; }
    int getIntData(int position) const { return held(position) ? intData[position] : 0; }
    // A position the script does not hold is left alone, as the getters answer 0 for it.
    void setIntData(int position, int value)
    {
        if (held(position))
            intData[position] = value;
    }
    // Null when the command has no string datum.
    const char *getStringData(int position) const
    {
        return held(position) ? stringData[position].get() : nullptr;
    }
    VariableReference *getReference(int position) const
    {
        return held(position) ? references[position].get() : nullptr;
    }
    // The command's name: keyword, game command or "(invalid command id)".
    const char *getCommandName(int id) const;
    int getSharedLocalPosition(int hash) const;

    // [SECTION] listing and completion
    // full: header and every command; else the ten commands around the ip.
    std::string getProcessInfo(const ScriptProcess *process, bool full) const;
    // The dump of a process: its script's listing in the short or full form;
    // nothing for no process or one without a script.
    static std::optional<std::string> getDumpText(const ScriptProcess *process, bool full);
    ScriptCompletion completeCommandName(std::string_view prefix) const;
    // Levels 1 error, 2 warning, 3 info (each followed by the script's name and
    // the short listing at debug level), 4 debug (text only).
    static void reportProcessMessage(const ScriptProcess *process, const char *text, int level);

    // [SECTION] variables
    // Builds and stores the reference of an array access at that position;
    // returns the array name's hash.
    int optimizeArrayVariableData(ScriptProcess *process, int position, const char *variableText,
                                  int bracketStart, int indexEnd, bool constantIndex, bool emptyIndex);
    static bool setGlobalIntVariableValue(std::string_view varName, int value);
    static bool getGlobalIntVariableValue(std::string_view varName, int *value);
    static int getGlobalVariableType(std::string_view varName);
    static bool getGlobalStringVariableValue(std::string_view varName, const char **value);
    static bool getGlobalFloatVariableValue(std::string_view varName, float *value);
    static bool setGlobalPositionVariableValue(std::string_view varName, float x, float y, float z);
    static bool getGlobalPositionVariableValue(std::string_view varName, float *x, float *y, float *z);
    static bool getGlobalArrayVariableSize(std::string_view varName, int *size);
    static bool getGlobalArrayVariableValue(std::string_view varName, int index, int *value);
    static void newGlobalIntVariable(std::string_view varName, bool permanent);
    static void resetNonPermanentGlobalVariables();
    // Every global's value back to that of its declaration, the permanent
    // ones' as well when permanentToo (for tools and fuzzing: the game keeps
    // them).
    static void resetGlobalVariables(bool permanentToo);
    // A new list of the globals' own name texts; the caller deletes the list.
    static LinkedList *getGlobalVariableList(bool onlyPermanent);
    // Removes every global: for tools and fuzzing only, the game never does.
    static void deleteAllGlobalVariables();
    // The global of that hash, or null (the interpreter's lookup).
    static ScriptVariable *findGlobalVariable(int hash);
    // Changes whenever a global is added or removed, so that cached
    // pointers to globals can tell they are still good; never 0.
    static unsigned getGlobalGeneration() { return globalGeneration; }
    // The memory the global arrays' values take.
    static size_t globalVariableBytes();
    // Stores a new global under the hash (the compiler's declarations).
    static ScriptVariable *addGlobalVariable(int hash, std::unique_ptr<ScriptVariable> variable);

    // Internal keyword id of a word, or -1.
    static int findInternalKeyword(std::string_view word);

    // The interpreter fuses frequent command sequences into one dispatch and
    // calls the game's direct commands from its loop (on by default); off,
    // every command runs through its own case and every game command through
    // the processor. Results
    // and reports are the same either way; tests compare the two.
    static void setFusion(bool on) { fusion = on; }
    static bool isFusionOn() { return fusion; }

    // Commands at most one script may hold; past it statements are refused
    // with an error, so that includes that double code cannot exhaust memory.
    static constexpr int maxSize = 1 << 20;

  private:
    friend struct ScriptInterpreter;
    friend class ScriptProcess;
    // A script deleted while processes still run it stops them (finished,
    // no script) with a log line, so none is left on freed commands.
    void detachProcesses();
    void attachProcess(ScriptProcess *process, int position);
    void forgetProcess(ScriptProcess *process);

    // [SECTION] compiler internals (ScriptCompiler.cpp)
    void growArrays();
    // Entries are made as commands are stored, not for all of `allocated` at
    // once: most scripts use a small part of theirs.
    void hold(int count)
    {
        if (!held(count - 1))
            holdMore(count);
    }
    void holdMore(int count);
    bool held(int position) const { return static_cast<size_t>(position) < commandIds.size(); }
    void clearSlot(int position);
    void store(int position, int id, const char *data);
    void setString(int position, const char *text);
    void keep()
    {
        ++size;
        hold(size + 1);
    }
    // Without data: reports the text, keeps the command and answers true.
    bool missingData(const char *data, const char *text);
    // Reports with file and line, then the statement at debug level.
    void compileReport(const char *text, bool isError) const;
    void compileError(const char *text) const { compileReport(text, true); }
    void compileWarning(const char *text) const { compileReport(text, false); }
    void compileKeyword(int id, const char *word, const char *data);
    void compileLabelOrGoto(int id, const char *data);
    void compileLoopKeyword(int id);
    void compileCase(int id, const char *data);
    void compileCases(const char *data);
    void compileLocal(int id, const char *data);
    void compileGlobal(int id, const char *data);
    void compileVariableCommand(int id, const char *data);
    void compileSetArrayVariableValues(const char *data);
    void compileSub(int id, const char *data);
    void declareGeneratedSub(const std::string &subName);
    void compileCall(const char *word, const char *data);
    void compileParamGetVariable(const char *data);
    void compileExternInclude(const char *data);
    void compileGameCommand(int slot, const char *data);
    void copySubBody(const Script &source, int first, int end);
    // Local declarations counted back to the start of the sub: k for hash, or 0.
    int findLocal(int fromPosition, int hash) const;
    void registerLabel(int position);

    std::string name;
    std::string sourceFile;
    std::shared_ptr<const ScriptCommandTable> externals;
    IScriptProcessor *processor = nullptr;
    std::unordered_map<int, int> subTable;
    std::unordered_map<int, int> sharedLocalTable;
    int allocated = 1024;
    int size = 0;
    std::vector<int> commandIds;
    std::vector<int> intData;
    std::vector<ScriptText> stringData;
    // The data texts, packed into blocks that never move while the script
    // lives (a compile stores thousands of them).
    std::vector<std::unique_ptr<char[]>> textBlocks;
    size_t textBlockUsed = 0;
    size_t textBlockSize = 0;
    std::vector<std::unique_ptr<VariableReference>> references;
    std::vector<int> loopStack;
    bool longRunning = false;
    // Compile-time indexes of what the arrays hold.
    ScriptWordMap labelTable;
    std::vector<std::pair<std::string, int>> subOrder;
    // The statement being compiled, logged after its reports.
    const char *reportWord = nullptr;
    const char *reportData = nullptr;
    bool sizeLimitReported = false;
    std::vector<ScriptProcess *> processes;
    // The interpreter's dispatch code of every position: the command's own,
    // or a fused one for a sequence starting there. Built from commandIds
    // when stale; the command arrays stay as compiled, for listings and jumps.
    std::vector<unsigned char> dispatchCodes;
    // Where each code's case starts in the interpreter; empty when stale.
    std::vector<const void *> dispatchTargets;
    // The direct command of every position whose code calls one, else null.
    std::vector<ScriptDirectCommand> directCommands;
    // Its value operation, run inline when it is not None.
    std::vector<ScriptValueOperation> valueOperations;
    int dispatchCodesSize = -1; // the size they were built for; -1 stale
    bool dispatchCodesFused = false;
    static inline unsigned globalGeneration = 1;
    static inline bool fusion = true;
};

// Splits at commas, trims blanks and tabs and appends the non-empty pieces;
// false when a piece between commas trims to nothing.
bool parseCommaList(const char *text, std::vector<std::string> &pieces);
