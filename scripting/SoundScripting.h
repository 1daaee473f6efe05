// The handler of the sound commands (ids 1800 to 1858).
#pragma once

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;

class SoundScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game);

    // The volume of the "WithVolume" commands, 0..100; one for the program.
    static int getScriptSoundVolume();
    // The playlist number of a kind name ("menus" 0 … "credits" 6), -1 for
    // none; with a comma wanted, the name must be followed directly by ","
    // and *rest points after it.
    static int parseMusicPlaylistKind(const char *text, bool commaWanted, const char **rest);
};

} // namespace game
