// One running instance of a compiled script: instruction pointer, the two value
// registers and the process's stacks with their limits.
#pragma once
#include "script/CheckedIntValue.h"

#include <cstdint>
#include <vector>

class Script;

// An IP-stack frame is three words, pushed in this order: the return position
// (or blockFrameMarker for an _externCallPush frame), the if-depth, and the
// if-taken flag as 0 or 1.
class ScriptProcess
{
  public:
    static constexpr intptr_t blockFrameMarker = -1;
    static constexpr int firstProcessId = 1000;
    static constexpr int lastProcessId = 1000000000;

    ScriptProcess();
    ~ScriptProcess();
    ScriptProcess(const ScriptProcess &) = delete;
    ScriptProcess &operator=(const ScriptProcess &) = delete;

    // Levels 1, 2 and 4 through Script::reportProcessMessage.
    void error(const char *text);
    void warning(const char *text);
    void debug(const char *text);

    // A push past a stack's limit ends the process with one error line: a
    // sub that calls itself would only go deeper, a line every call.
    // Refused at 65536 entries.
    void pushCallParamStack(int value);
    // 0 and an error on an empty stack.
    int popCallParamStack();
    bool isCallParamStackEmpty() const { return callParamTop == 0; }

    // Refused at 65536 entries (the process ends).
    void pushLocalVarStack(intptr_t word);
    int getLocalVarStackSize() const { return localVarCount; }
    // Indices outside the stack read 0 and are not written.
    intptr_t getLocalVariable(int index) const
    {
        return (index >= 0 && index < localVarCount) ? localVarStack[index] : 0;
    }
    void setLocalVariable(int index, intptr_t word)
    {
        if (index >= 0 && index < localVarCount)
            localVarStack[index] = word;
    }

    // A scope saves the local stack's count; refused at 8192 scopes: false,
    // and the process has ended.
    bool enterLocalScope()
    {
        if (scopeTop < static_cast<int>(scopeStack.size())) [[likely]]
        {
            scopeStack[scopeTop++] = localVarCount;
            return true;
        }
        return growScopeStack();
    }
    void leaveLocalScope()
    {
        if (scopeTop > 0 && localVarCount >= scopeStack[scopeTop - 1]) [[likely]]
            localVarCount = scopeStack[--scopeTop];
        else
            leaveLocalScopeBadly();
    }

    bool isUserStackEmpty() const { return userStack.empty(); }
    void pushUserStack(intptr_t word)
    {
        userStack.push_back(word);
        ++userStackSize;
    }
    // The caller checks isUserStackEmpty first.
    intptr_t popUserStack()
    {
        intptr_t word = userStack.back();
        userStack.pop_back();
        --userStackSize;
        return word;
    }

    // Pushes a frame (returnPosition, if-depth, if-taken) and clears the if state.
    void pushFrame(intptr_t returnPosition)
    {
        ipStack.push_back(returnPosition);
        ipStack.push_back(ifDepth);
        ipStack.push_back(ifTaken ? 1 : 0);
        ifDepth = 0;
        ifTaken = false;
    }
    // Pops a frame into the if state; false on an empty stack.
    bool popFrame(intptr_t *returnPosition)
    {
        if (ipStack.size() < 3)
            return false;
        ifTaken = ipStack.back() != 0;
        ifDepth = static_cast<int>(ipStack[ipStack.size() - 2]);
        *returnPosition = ipStack[ipStack.size() - 3];
        ipStack.resize(ipStack.size() - 3);
        return true;
    }
    // The return position of the top frame, or 0 on an empty stack.
    intptr_t peekFrame() const { return ipStack.size() < 3 ? 0 : ipStack[ipStack.size() - 3]; }

    // Continues where other is; nothing happens when other runs another script.
    void copyFrom(const ScriptProcess &other);
    // Back to the state of a new process outside any script, with what a
    // deletion reports; the stacks keep their room and the data its pointer.
    // Script::restartProcess starts it again.
    void reset();

    int getId() const { return id; }
    int getIp() const { return ip; }
    void setIp(int position) { ip = position; }
    Script *getScript() const { return script; }
    bool isFinished() const { return finished; }
    void setFinished(bool value) { finished = value; }
    CheckedIntValue *getLastValue() { return &lastValue; }
    CheckedIntValue *getSecondaryValue() { return &secondaryValue; }
    int getIfDepth() const { return ifDepth; }
    int getUserStackSize() const { return userStackSize; }
    bool isIpStackEmpty() const { return ipStack.empty(); }
    void *getData() const { return data; }
    void setData(void *gameData) { data = gameData; }

    // The process being interpreted, set by Script::run for one slice; the
    // value registers report through it.
    static ScriptProcess *getCurrent() { return current; }
    static void setCurrent(ScriptProcess *process) { current = process; }
    // The number the next process takes (tests and save games).
    static void setNextId(int value) { nextId = value; }

  private:
    // The calls' rare cases, out of line: a full scope stack, a scope left
    // with no scope or too few locals.
    bool growScopeStack();
    // Ends the process at a stack limit, once with the line; its frames and
    // words are left as they were, unreported.
    void endAtStackLimit(const char *text);
    // The warnings of a finished process with frames or words left over.
    void reportLeftovers() const;
    static int takeNextId()
    {
        int taken = nextId;
        nextId = (nextId + 1 > lastProcessId) ? firstProcessId : nextId + 1;
        return taken;
    }
    void leaveLocalScopeBadly();

    friend class Script;
    friend struct ScriptInterpreter;

    // The stacks are contiguous words: steady ticks push and pop without
    // allocating once they have grown.
    int ip = 0;
    CheckedIntValue lastValue;
    std::vector<intptr_t> ipStack;
    std::vector<intptr_t> userStack;
    int userStackSize = 0;
    Script *script = nullptr;
    bool finished = false;
    bool stackLimitReached = false;
    CheckedIntValue secondaryValue;
    int forcedPauseCount = 0;
    int ifDepth = 0;
    bool ifTaken = false;
    void *data = nullptr;
    std::vector<int> callParamStack; // size() is the capacity
    int callParamTop = 0;
    std::vector<intptr_t> localVarStack; // size() is the capacity
    int localVarCount = 0;
    std::vector<int> scopeStack; // size() is the capacity
    int scopeTop = 0;
    int id = 0;

    static inline ScriptProcess *current = nullptr;
    static inline int nextId = firstProcessId;
};
