// The script engine against Lua 5.4 on the same work: an integer loop with
// arithmetic and a branch, a sub called in a loop, and global variable reads
// and writes; plus compiling a 5,000-line script. Lua is only the yardstick.
#include "script/CheckedIntValue.h"
#include "script/IScriptProcessor.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <lua.hpp>
#include <memory>
#include <string>

namespace
{
constexpr int loopCount = 1000;

// The few value commands of the game that these scripts use.
const char *const commandNames[] = {"setValue", "addValue", "modValue", "isLess"};
const int commandTypes[] = {1, 1, 1, 1};

class ValueCommands final : public IScriptProcessor
{
  public:
    bool process(ScriptProcess *, int command, int n, const char *, CheckedIntValue *value) override
    {
        switch (command)
        {
        case 0:
            *value = n;
            break;
        case 1:
            *value += n;
            break;
        case 2:
            *value %= n;
            break;
        default:
            *value = value->getStoredValue() < n ? 1 : 0;
            break;
        }
        return false;
    }
};

const char *const scriptText = R"(script bench
sub intLoop
local int,i
local int,x
loop
  getVariable i
  addValue 1
  setVariable i
  modValue 3
  if
  then
    setValue -1
    addValueToVariable x
  else
    getVariable i
    setSecondary
    addSecondary
    getSecondary
    addValueToVariable x
  endif
  getVariable i
  isLess 1000
  if
  then
  else
    breakLoop
  endif
endLoop
getVariable x
endSub

sub inc
addValue 1
endSub

sub subLoop
local int,i
local int,x
loop
  getVariable x
  call inc
  setVariable x
  setValue 1
  addValueToVariable i
  getVariable i
  isLess 1000
  if
  then
  else
    breakLoop
  endif
endLoop
getVariable x
endSub

sub globalLoop
local int,i
global int,benchTotal
global int,benchStep
setValue 0
setVariable benchTotal
loop
  setValue 1
  addValueToVariable i
  getVariable i
  setVariable benchStep
  getVariable benchTotal
  addVariableToValue benchStep
  setVariable benchTotal
  getVariable i
  isLess 1000
  if
  then
  else
    breakLoop
  endif
endLoop
getVariable benchTotal
endSub
endScript
)";

const char *const luaText = R"(
function intLoop(n)
  local x = 0
  for i = 1, n do
    if i % 3 ~= 0 then x = x - 1 else x = x + i * 2 end
  end
  return x
end
local function inc(a) return a + 1 end
function subLoop(n)
  local x = 0
  for i = 1, n do x = inc(x) end
  return x
end
function globalLoop(n)
  benchTotal = 0
  for i = 1, n do
    benchStep = i
    benchTotal = benchTotal + benchStep
  end
  return benchTotal
end
)";

struct ScriptSetup
{
    ScriptSetup()
    {
        ScriptManager::cleanInstance();
        ScriptManager *manager = ScriptManager::getInstance();
        manager->setKeywords(4, commandNames, commandTypes);
        manager->setProcessor(&commands);
        manager->loadScripts("bench.krs", scriptText, static_cast<int>(std::strlen(scriptText)), false);
        script = manager->getScript("bench");
        script->setLongRunning(true);
    }
    ~ScriptSetup() { ScriptManager::cleanInstance(); }
    ValueCommands commands;
    Script *script = nullptr;
};

void runScript(benchmark::State &state, const char *sub, int expected)
{
    ScriptSetup setup;
    for (auto _ : state)
    {
        std::unique_ptr<ScriptProcess> process(setup.script->createNewProcess(sub));
        setup.script->run(process.get(), false);
        if (!process->isFinished() || process->getLastValue()->getStoredValue() != expected)
        {
            state.SkipWithError("script did not reach its result");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * loopCount);
}

void runLua(benchmark::State &state, const char *function, int expected)
{
    lua_State *lua = luaL_newstate();
    luaL_openlibs(lua);
    luaL_dostring(lua, luaText);
    for (auto _ : state)
    {
        lua_getglobal(lua, function);
        lua_pushinteger(lua, loopCount);
        lua_call(lua, 1, 1);
        if (lua_tointeger(lua, -1) != expected)
        {
            state.SkipWithError("Lua did not reach its result");
            break;
        }
        lua_pop(lua, 1);
    }
    state.SetItemsProcessed(state.iterations() * loopCount);
    lua_close(lua);
}

// x gains 2i for every third i and loses 1 for the others.
int intLoopResult()
{
    int x = 0;
    for (int i = 1; i <= loopCount; ++i)
        x = (i % 3 != 0) ? x - 1 : x + 2 * i;
    return x;
}

void BM_ScriptIntLoop(benchmark::State &state)
{
    runScript(state, "intLoop", intLoopResult());
}
void BM_LuaIntLoop(benchmark::State &state)
{
    runLua(state, "intLoop", intLoopResult());
}
void BM_ScriptSubCalls(benchmark::State &state)
{
    runScript(state, "subLoop", loopCount);
}
void BM_LuaSubCalls(benchmark::State &state)
{
    runLua(state, "subLoop", loopCount);
}
void BM_ScriptGlobals(benchmark::State &state)
{
    runScript(state, "globalLoop", loopCount * (loopCount + 1) / 2);
}
void BM_LuaGlobals(benchmark::State &state)
{
    runLua(state, "globalLoop", loopCount * (loopCount + 1) / 2);
}

// 5,000 lines: 250 subs of 20 lines with locals, ifs, loops, selects and calls.
std::string bigScript()
{
    std::string text = "script big\n";
    for (int s = 0; s < 250; ++s)
    {
        std::string n = std::to_string(s);
        text += "sub part" + n + "\nlocal int,a\nlocal int,b\nsetValue " + n +
                "\nsetVariable a\nloop\ngetVariable a\nisLess 3\nif\nthen\nbreakLoop\nendif\naddValue 1\n"
                "setVariable b\nendLoop\nselect\ncase 1\ncall part0\ndefault\nendSelect\nendSub\n";
    }
    return text + "endScript\n";
}

void BM_ScriptCompile5000Lines(benchmark::State &state)
{
    ScriptSetup setup;
    std::string text = bigScript();
    for (auto _ : state)
    {
        ScriptManager::getInstance()->loadScripts("big.krs", text.data(), static_cast<int>(text.size()),
                                                  true);
        benchmark::DoNotOptimize(ScriptManager::getInstance()->getScript("big"));
    }
    state.counters["lines"] = 5002;
}
} // namespace

BENCHMARK(BM_ScriptIntLoop);
BENCHMARK(BM_LuaIntLoop);
BENCHMARK(BM_ScriptSubCalls);
BENCHMARK(BM_LuaSubCalls);
BENCHMARK(BM_ScriptGlobals);
BENCHMARK(BM_LuaGlobals);
BENCHMARK(BM_ScriptCompile5000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
