// The interface through which the interpreter hands game commands to the game.
#pragma once

class CheckedIntValue;
class ScriptProcess;

class IScriptProcessor
{
  public:
    virtual ~IScriptProcessor() = default;
    // command is the game command number (compiled id minus 56); intData is
    // passed as stored (a float argument as its bit pattern); stringData may
    // be null. Returns true to ask the process to pause.
    virtual bool process(ScriptProcess *process, int command, int intData, const char *stringData,
                         CheckedIntValue *lastValue) = 0;
};
