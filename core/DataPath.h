// Names read from data files (locale lists, script imports and includes,
// part, unit and mission lists, save and profile names) must stay inside the
// game folder: the package layer and the writers of such names refuse any
// that is absolute or climbs out of the working directory. The program's own
// names (its fixed files, the command line's, the mod manager's and the
// launcher's paths) do not come through here.
#pragma once
#include <string>

namespace norquell
{
namespace filesystem
{

// False for an absolute name ("/", "\" or a drive letter and ":" first) and
// for one whose ".." components climb above its start; "\" and "/" alike.
// "a/../b" stays inside.
bool isDataPathInside(const std::string &path);

// isDataPathInside, logging "<who> - refusing a path outside the game folder:
// <path>" when it is false.
bool checkDataPath(const std::string &path, const char *who);

// False when the path, with the symbolic links of its existing part
// resolved, leaves the working directory: a link in "Profiles/" or a save
// folder that points elsewhere. Names that do not exist yet are judged by
// the part that does.
bool isInsideWorkingTree(const std::string &path);

// isInsideWorkingTree, logging "<who> - refusing a path that a symbolic link
// leads outside the game folder: <path>" when it is false.
bool checkLinkedPath(const std::string &path, const char *who);

// While a mod's folder is the working directory, the files read and written
// through it must lie, links resolved, in the mod's folder or the game's:
// a mod is downloaded, and its links may lead anywhere. The mod manager sets
// the two folders when it enters the mod and clears them when it leaves.
void setModFolders(const std::string &modFolder, const std::string &gameFolder);
void clearModFolders();
// True without an active mod (or while its folder is not the working
// directory), else when the path's real place is in the mod or game folder.
// Names that do not exist yet are judged by the part that does.
bool isInsideModFolders(const std::string &path);
// isInsideModFolders, logging "<who> - refusing <path>: a link leads it
// outside the mod and game folders (to <real path>)" when it is false.
bool checkModPath(const std::string &path, const char *who);

} // namespace filesystem
} // namespace norquell
