// The script engine against Lua 5.4 on the same work: an integer loop with
// arithmetic and a branch, a sub called in a loop, global variable reads and
// writes, a global array, a loop whose work and test are value commands the
// interpreter does not run inline, and a handler started from the game (a
// Lua function called from C); plus compiling a 5,000-line script beside
// luaL_loadbuffer compiling the same 250 subs written in Lua, line for line
// and as plain Lua (the yardstick). The scripts
// compute with the game's own math commands through GameScripting, with the
// interpreter's direct calls and fused codes on (the game's setting) and off.
// Lua is only the yardstick.
#include "script/CheckedIntValue.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScripting.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <lua.hpp>
#include <memory>
#include <string>

namespace
{
constexpr int loopCount = 1000;

const char *const scriptText = R"(script bench
sub intLoop
local int,i
local int,x
loop
  getVariable i
  addValue 1
  setVariable i
  moduloValue 3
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
  valueLessThan 1000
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
  valueLessThan 1000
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
  valueLessThan 1000
  if
  then
  else
    breakLoop
  endif
endLoop
getVariable benchTotal
endSub

sub arrayLoop
local int,i
local int,x
global int[1001],benchArray
loop
  setValue 1
  addValueToVariable i
  getVariable i
  setVariable benchArray[]
  getVariable benchArray[i]
  addValueToVariable x
  getVariable i
  valueLessThan 1000
  if
  then
  else
    breakLoop
  endif
endLoop
getVariable x
endSub

sub valueCommandLoop
local int,i
local int,x
loop
  getVariable i
  addValue 1
  setVariable i
  multiplyValue 3
  addValueToVariable x
  getVariable i
  valueLessThanOrEqual 999
  if
  then
  else
    breakLoop
  endif
endLoop
getVariable x
endSub

sub handler
setValue 2
addValue 1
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
function valueCommandLoop(n)
  local x = 0
  local i = 0
  while true do
    i = i + 1
    x = x + i * 3
    if not (i <= n - 1) then break end
  end
  return x
end
function handler()
  local v = 2
  v = v + 1
  return v
end
benchArray = {}
function arrayLoop(n)
  local x = 0
  for i = 1, n do
    benchArray[i] = i
    x = x + benchArray[i]
  end
  return x
end
)";

struct ScriptSetup
{
    ScriptSetup()
    {
        ScriptManager::cleanInstance();
        scripting = std::make_unique<game::GameScripting>(nullptr);
        ScriptManager *manager = ScriptManager::getInstance();
        manager->loadScripts("bench.krs", scriptText, static_cast<int>(std::strlen(scriptText)), false);
        script = manager->getScript("bench");
        script->setLongRunning(true);
    }
    ~ScriptSetup()
    {
        scripting.reset();
        ScriptManager::cleanInstance();
        Script::setFusion(true);
    }
    std::unique_ptr<game::GameScripting> scripting;
    Script *script = nullptr;
};

// fast: the interpreter's fused codes and direct value commands, as the game runs.
void runScript(benchmark::State &state, const char *sub, int expected, bool fast = true)
{
    ScriptSetup setup;
    Script::setFusion(fast);
    for (auto _ : state)
    {
        ScriptProcess *process = setup.scripting->startNonUnitScript("bench", sub);
        setup.script->run(process, false);
        bool reached = process->isFinished() && process->getLastValue()->getStoredValue() == expected;
        game::GameScripting::deleteProcess(process);
        if (!reached)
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
void BM_ScriptIntLoopNoFastPath(benchmark::State &state)
{
    runScript(state, "intLoop", intLoopResult(), false);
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
void BM_ScriptArrays(benchmark::State &state)
{
    runScript(state, "arrayLoop", loopCount * (loopCount + 1) / 2);
}
void BM_ScriptArraysNoFastPath(benchmark::State &state)
{
    runScript(state, "arrayLoop", loopCount * (loopCount + 1) / 2, false);
}
void BM_LuaArrays(benchmark::State &state)
{
    runLua(state, "arrayLoop", loopCount * (loopCount + 1) / 2);
}

// i runs from 1 to 1000, x gains 3i each time.
void BM_ScriptValueCommandLoop(benchmark::State &state)
{
    runScript(state, "valueCommandLoop", 3 * loopCount * (loopCount + 1) / 2);
}
void BM_LuaValueCommandLoop(benchmark::State &state)
{
    runLua(state, "valueCommandLoop", 3 * loopCount * (loopCount + 1) / 2);
}

// One handler start per iteration, as the game starts one for a unit event.
void BM_ScriptHandlerStart(benchmark::State &state)
{
    ScriptSetup setup;
    const Vector3 position(1, 2, 3);
    for (auto _ : state)
    {
        if (setup.scripting->runOtherScript("bench", "handler", nullptr, position) != 3)
        {
            state.SkipWithError("handler did not reach its result");
            break;
        }
    }
}
void BM_LuaHandlerCall(benchmark::State &state)
{
    lua_State *lua = luaL_newstate();
    luaL_openlibs(lua);
    luaL_dostring(lua, luaText);
    for (auto _ : state)
    {
        lua_getglobal(lua, "handler");
        lua_call(lua, 0, 1);
        if (lua_tointeger(lua, -1) != 3)
        {
            state.SkipWithError("Lua did not reach its result");
            break;
        }
        lua_pop(lua, 1);
    }
    lua_close(lua);
}

// 5,000 lines: 250 subs of 20 lines with locals, ifs, loops, selects and calls.
std::string bigScript()
{
    std::string text = "script big\n";
    for (int s = 0; s < 250; ++s)
    {
        std::string n = std::to_string(s);
        text +=
            "sub part" + n + "\nlocal int,a\nlocal int,b\nsetValue " + n +
            "\nsetVariable a\nloop\ngetVariable a\nvalueLessThan 3\nif\nthen\nbreakLoop\nendif\naddValue 1\n"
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

// The same 250 subs in Lua, a line for each of the script's lines.
std::string bigLuaScript()
{
    std::string text;
    for (int s = 0; s < 250; ++s)
    {
        std::string n = std::to_string(s);
        text += "function part" + n + "()\nlocal a\nlocal b\nlocal v = " + n +
                "\na = v\nwhile true do\nv = a\nv = v < 3 and 1 or 0\nif v ~= 0\nthen\nbreak\nend\nv = v + 1\n"
                "b = v\nend\nif v == 1 then\npart0()\nelse\nend\nend\n";
    }
    return text;
}

// Compiles the text once per round, as a game loading its scripts would.
void compileLua(benchmark::State &state, const std::string &text, int lines)
{
    lua_State *lua = luaL_newstate();
    for (auto _ : state)
    {
        if (luaL_loadbuffer(lua, text.data(), text.size(), "big") != LUA_OK)
        {
            state.SkipWithError(lua_tostring(lua, -1));
            break;
        }
        lua_pop(lua, 1);
    }
    lua_close(lua);
    state.counters["lines"] = lines;
}

void BM_LuaCompile5000Lines(benchmark::State &state)
{
    compileLua(state, bigLuaScript(), 5000);
}

// The same 250 subs as a Lua programmer writes them: the script's last
// value is a local where its result is used (the loop's test and the
// select, which is an if).
std::string idiomaticLuaScript()
{
    std::string text;
    for (int s = 0; s < 250; ++s)
    {
        std::string n = std::to_string(s);
        text += "function part" + n + "()\n  local a, b = " + n +
                "\n  local below\n  while true do\n    below = a < 3\n    if below then break end\n"
                "    b = 1\n  end\n  if below then\n    part0()\n  end\nend\n";
    }
    return text;
}

void BM_LuaCompileIdiomatic(benchmark::State &state)
{
    compileLua(state, idiomaticLuaScript(), 250 * 12);
}
} // namespace

BENCHMARK(BM_ScriptIntLoop);
BENCHMARK(BM_ScriptIntLoopNoFastPath);
BENCHMARK(BM_LuaIntLoop);
BENCHMARK(BM_ScriptSubCalls);
BENCHMARK(BM_LuaSubCalls);
BENCHMARK(BM_ScriptGlobals);
BENCHMARK(BM_LuaGlobals);
BENCHMARK(BM_ScriptArrays);
BENCHMARK(BM_ScriptArraysNoFastPath);
BENCHMARK(BM_LuaArrays);
BENCHMARK(BM_ScriptValueCommandLoop);
BENCHMARK(BM_LuaValueCommandLoop);
BENCHMARK(BM_ScriptHandlerStart);
BENCHMARK(BM_LuaHandlerCall);
BENCHMARK(BM_ScriptCompile5000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaCompile5000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaCompileIdiomatic)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
