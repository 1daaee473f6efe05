// The one check of data-given names against the game folder.
#include "core/DataPath.h"

#include "core/Logger.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace norquell
{
namespace filesystem
{

// Judges the text alone, without looking at the disk, so links are left to isInsideWorkingTree and
// isInsideModFolders.
bool isDataPathInside(const std::string &path)
{
    if (path.empty())
        return true;
    if (path[0] == '/' || path[0] == '\\')
        return false;
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
        return false;
    // Depth counts the folders entered so far: "a/../../b" goes 1, 0, -1 and is refused at the
    // second "..".
    int depth = 0;
    size_t start = 0;
    // With <=, a path ending in a separator gets one last empty component, which changes nothing;
    // start then passes the size and the loop ends.
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        size_t length = end - start;
        if (length == 2 && path.compare(start, 2, "..") == 0)
        {
            // Tested at each step, since a later name would bring the depth back up: "../a" would
            // end at 0.
            if (--depth < 0)
                return false;
        }
        else if (length > 0 && !(length == 1 && path[start] == '.'))
            ++depth;
        start = end + 1;
    }
    return true;
}

bool checkDataPath(const std::string &path, const char *who)
{
    if (isDataPathInside(path))
        return true;
    Logger::getInstance()->warning(std::string(who) + " - refusing a path outside the game folder: " + path);
    return false;
}

bool isInsideWorkingTree(const std::string &path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path root = fs::canonical(fs::current_path(error), error);
    if (error)
        return false;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error)
        return false;
    // Compared by whole components: the path is inside when the root matched to its end.
    // "/game2/x" is not inside "/game", though the text starts alike.
    return std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end()).first == root.end();
}

namespace
{
struct ModFolders
{
    std::filesystem::path mod, game;
};

ModFolders &modFolders()
{
    static ModFolders folders;
    return folders;
}

bool isWithin(const std::filesystem::path &root, const std::filesystem::path &resolved)
{
    // An empty root would match any path, as there is nothing to mismatch; the first test makes an
    // unset folder contain nothing.
    return !root.empty() &&
           std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end()).first == root.end();
}

// The path with its links resolved; empty when that fails.
std::filesystem::path realPlace(const std::string &path)
{
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    // An empty result fails isWithin for a root that is set, so a path that can't be resolved
    // counts as outside.
    return error ? std::filesystem::path() : resolved;
}
} // namespace

void setModFolders(const std::string &modFolder, const std::string &gameFolder)
{
    std::error_code error;
    ModFolders &folders = modFolders();
    folders.mod = std::filesystem::canonical(modFolder, error);
    if (error)
        folders.mod.clear();
    folders.game = std::filesystem::canonical(gameFolder, error);
    // A game folder that can't be resolved stays empty and admits nothing; paths in the mod folder
    // still pass.
    if (error)
        folders.game.clear();
}

void clearModFolders()
{
    modFolders() = ModFolders();
}

bool isInsideModFolders(const std::string &path)
{
    const ModFolders &folders = modFolders();
    if (folders.mod.empty())
        return true;
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    // A plain comparison works because setModFolders stored the canonical path and the system
    // reports the working directory with its links resolved.
    if (error || here != folders.mod)
        return true;
    const std::filesystem::path resolved = realPlace(path);
    return isWithin(folders.mod, resolved) || isWithin(folders.game, resolved);
}

bool checkModPath(const std::string &path, const char *who)
{
    if (isInsideModFolders(path))
        return true;
    Logger::getInstance()->error(std::string(who) + " - refusing " + path +
                                 ": a link leads it outside the mod and game folders (to " +
                                 realPlace(path).string() + ")");
    return false;
}

bool checkLinkedPath(const std::string &path, const char *who)
{
    if (isInsideWorkingTree(path))
        return true;
    Logger::getInstance()->warning(std::string(who) +
                                   " - refusing a path that a symbolic link leads outside the game folder: " + path);
    return false;
}

} // namespace filesystem
} // namespace norquell
