// The handler of the developer commands (ids 700 to 740).
#pragma once
#include <string>

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;

class DevScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause);
    // A single command given as text: the word after leading blanks, and
    // everything after the blanks that follow it as the parameter.
    static void splitSingleCommand(const char *text, std::string &word, std::string &parameter);
};

} // namespace game
