// Script process stacks, limits and reports.
#include "script/ScriptProcess.h"

#include "core/Logger.h"
#include "script/Script.h"

namespace
{
// The limits are tested only when a stack is full, and capacities double, so they act at the next
// power of two. From 16 the sizes run up to 32768, still below 65530, so one more doubling gives
// 65536 and the push after that is refused. Scopes go from 8 to 8192 in the same way.
constexpr int maxParamOrLocalEntries = 65530;
constexpr int maxScopeEntries = 8190;

// Doubles a full stack unless it holds the limit already; false when refused.
template <typename T> bool makeRoom(std::vector<T> &stack, int count, int limit, int firstCapacity)
{
    // The vector's size is the capacity and count is the part in use, so a free slot needs no
    // limit test.
    if (count < static_cast<int>(stack.size()))
        return true;
    if (count >= limit)
        return false;
    // callParamStack starts out empty, and doubling 0 would give no room, hence firstCapacity.
    stack.resize(stack.empty() ? firstCapacity : stack.size() * 2);
    return true;
}
} // namespace

ScriptProcess::ScriptProcess() : localVarStack(16), scopeStack(8)
{
    lastValue = 0;
    secondaryValue = 0;
    // After id 1000000000 the numbering starts again at 1000.
    id = takeNextId();
}

ScriptProcess::~ScriptProcess()
{
    reportLeftovers();
    // Otherwise getCurrent would go on handing out a pointer to a deleted process.
    if (current == this)
        current = nullptr;
    if (script)
        script->forgetProcess(this);
}

void ScriptProcess::reportLeftovers() const
{
    // A process ended at a limit was stopped in mid-work, so leftovers are expected and its one
    // error line is enough.
    if (stackLimitReached)
        return;
    if (finished && !ipStack.empty())
        Logger::getInstance()->warning(
            "ScriptProcess - IP stack not empty at delete although process has finished.");
    if (finished && !userStack.empty())
        Logger::getInstance()->warning(
            "ScriptProcess - User stack not empty at delete although process has finished.");
}

void ScriptProcess::reset()
{
    // Has to run first: it reads finished, stackLimitReached and the stacks, which are cleared
    // below.
    reportLeftovers();
    if (current == this)
        current = nullptr;
    // Needs the script pointer, so it comes before that is set to null.
    if (script)
        script->forgetProcess(this);
    script = nullptr;
    ip = 0;
    lastValue = 0;
    secondaryValue = 0;
    ipStack.clear();
    userStack.clear();
    userStackSize = 0;
    finished = false;
    stackLimitReached = false;
    forcedPauseCount = 0;
    ifDepth = 0;
    ifTaken = false;
    // A count of 0 empties the stack; the vector keeps its size because that is the capacity.
    callParamTop = 0;
    localVarCount = 0;
    scopeTop = 0;
}

void ScriptProcess::error(const char *text)
{
    Script::reportProcessMessage(this, text, 1);
}
void ScriptProcess::warning(const char *text)
{
    Script::reportProcessMessage(this, text, 2);
}
void ScriptProcess::debug(const char *text)
{
    Script::reportProcessMessage(this, text, 4);
}

void ScriptProcess::endAtStackLimit(const char *text)
{
    // Further refused pushes stay silent until reset clears the flag.
    if (!stackLimitReached)
        error(text);
    stackLimitReached = true;
    finished = true;
}

void ScriptProcess::pushCallParamStack(int value)
{
    if (!makeRoom(callParamStack, callParamTop, maxParamOrLocalEntries, 16))
    {
        endAtStackLimit(
            "ScriptProcess::pushCallParamStack - Allowed maximum stack size reached, script process "
            "ended.");
        return;
    }
    callParamStack[callParamTop++] = value;
}

int ScriptProcess::popCallParamStack()
{
    // The 0 returned here looks like a pushed 0; isCallParamStackEmpty tells them apart
    // beforehand.
    if (callParamTop == 0)
    {
        Logger::getInstance()->error("ScriptProcess::popCallParamStack - Attempt to pop from empty stack.");
        return 0;
    }
    return callParamStack[--callParamTop];
}

void ScriptProcess::pushLocalVarStack(intptr_t word)
{
    if (!makeRoom(localVarStack, localVarCount, maxParamOrLocalEntries, 16))
    {
        endAtStackLimit(
            "ScriptProcess::pushLocalVarStack - Allowed maximum stack size reached, script process "
            "ended.");
        return;
    }
    localVarStack[localVarCount++] = word;
}

bool ScriptProcess::growScopeStack()
{
    if (!makeRoom(scopeStack, scopeTop, maxScopeEntries, 8))
    {
        endAtStackLimit(
            "ScriptProcess::enterLocalScope - Allowed maximum stack size reached, script process ended.");
        return false;
    }
    // Completes the enterLocalScope call that found the stack full, so the caller must not push
    // the scope again.
    scopeStack[scopeTop++] = localVarCount;
    return true;
}

void ScriptProcess::leaveLocalScopeBadly()
{
    if (scopeTop == 0)
    {
        Logger::getInstance()->error(
            "ScriptProcess::leaveLocalScope - Attempt to pop from empty scope stack.");
        return;
    }
    // The scope is dropped even when locals are missing. With 5 saved and only 3 left, the count
    // stays 3 and the error is logged; raising it to 5 would bring back popped words.
    int saved = scopeStack[--scopeTop];
    if (localVarCount >= saved)
        localVarCount = saved;
    else
        Logger::getInstance()->error(
            "ScriptProcess::leaveLocalScope - Local variable stack used less than it should be.");
}

void ScriptProcess::copyFrom(const ScriptProcess &other)
{
    // The instruction pointer and return positions only have meaning within the same script. The
    // id and the data pointer stay this process's own.
    if (other.script != script || &other == this)
        return;
    ip = other.ip;
    userStackSize = other.userStackSize;
    finished = other.finished;
    forcedPauseCount = other.forcedPauseCount;
    ifDepth = other.ifDepth;
    ifTaken = other.ifTaken;
    lastValue = other.lastValue;
    secondaryValue = other.secondaryValue;
    // Our own frames would belong to another position of the script: the copy
    // continues exactly where other is, so they are dropped first.
    ipStack = other.ipStack;
    userStack = other.userStack;
    // Vector and count have to be copied together, since the vector's size is the capacity its
    // count is checked against.
    callParamStack = other.callParamStack;
    callParamTop = other.callParamTop;
    localVarStack = other.localVarStack;
    localVarCount = other.localVarCount;
    scopeStack = other.scopeStack;
    scopeTop = other.scopeTop;
}
