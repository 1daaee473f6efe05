// The developer's map picture: the whole map seen from straight above,
// rendered off the screen in tiles and saved as one picture file.
#pragma once
#include <string>

class ScriptProcess;

namespace game
{
class Game;

// Renders the game's map into the file (the mission's "bin/map_default.png"
// when null) and tells so; false, with the reason through the process, when
// the name is no relative path inside the game's folder, there is no map or
// engine, or the file cannot be written (then no file is left).
bool renderMapToFile(ScriptProcess *process, Game *game, const char *fileName);

// The name as a path the game may write: relative, without ".." parts,
// backslashes made slashes; empty when it is none.
std::string writablePath(const std::string &name);

} // namespace game
