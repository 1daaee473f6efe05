// The commands every save and the new game script call: the save game
// information texts and "setProfile" of the misc area, "setLoadMissionFile"
// and "setMissionId" of the mission area. The areas ask here first.
#pragma once

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;

// True when the command was one of them (handled, with its warnings).
bool processSaveGameCommand(ScriptProcess *process, int command, const char *stringData,
                            CheckedIntValue *lastValue, Game *game);

} // namespace game
