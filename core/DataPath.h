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

} // namespace filesystem
} // namespace norquell
