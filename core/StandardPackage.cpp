// Loose files: case-insensitive lookups and directory scans.
#include "core/StandardPackage.h"

#include "core/DirectoryCache.h"
#include "core/Logger.h"

#include <cctype>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace norquell
{
namespace filesystem
{

namespace
{
// Without the two dot entries being passed over, a scan would go into the directory itself and its
// parent. The comparison is exact in letter case, unlike the pattern match.
bool isSkippedEntry(const std::string &name)
{
    return name == "." || name == ".." || name == "CVS" || name == ".svn";
}

// The pattern must cover the whole name. "*.txt" on "a.b.txt" first tries the star as empty,
// fails, and lets it take one character more each time until ".txt" fits the end.
bool matchFrom(const char *pattern, const char *name)
{
    // Iterative glob: remember the last "*" and retry from one character on.
    const char *star = nullptr;
    const char *resume = nullptr;
    while (*name != '\0')
    {
        if (*pattern == '*')
        {
            star = pattern++;
            resume = name;
        }
        else if (*pattern == '?' || (*pattern != '\0' && std::tolower((unsigned char)*pattern) ==
                                                             std::tolower((unsigned char)*name)))
        {
            ++pattern;
            ++name;
        }
        else if (star != nullptr)
        {
            // Only the last star is retried: whatever a longer match of an earlier star could
            // reach, the last one can reach as well.
            pattern = star + 1;
            name = ++resume;
        }
        else
            return false;
    }
    // The name is used up, so only stars, which may stand for nothing, can be left over: "a*"
    // matches "a", but "a*?" does not.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

// One listing's walk: the directories met so far (device and inode), so that
// symbolic links back up the tree are passed over.
struct ScanState
{
    // Kept for the whole listing and not just for the current branch, so a directory reachable by
    // two links is listed once, under the name met first.
    std::set<std::pair<dev_t, ino_t>> visited;
    bool loopReported = false;

    // False (with one log line per listing) for a directory met before.
    bool enter(const std::string &realDirectory, const std::string &shown)
    {
        struct stat info;
        // An empty path means the working directory. If stat fails, the directory counts as new
        // and the listing itself decides what comes of it.
        if (stat(realDirectory.empty() ? "." : realDirectory.c_str(), &info) != 0 ||
            visited.emplace(info.st_dev, info.st_ino).second)
            return true;
        if (!loopReported)
            Logger::getInstance()->warning("StandardPackage::findFiles - skipping " + shown +
                                           ": a directory already listed (a link loop)");
        loopReported = true;
        return false;
    }
};

// Carries two paths side by side: directory is the name given to the list, built on the caller's
// spelling, and realDirectory is the one used on disk. For "data" the list gets "data/a.txt", then
// "data\sub", then "data\sub/b.txt". Two loops over the entries put a directory's files before its
// subdirectories.
void scan(DirectoryCache &cache, const std::string &directory, const std::string &realDirectory,
          const std::string &pattern, IFileList &list, int depth, ScanState &state)
{
    // Real data trees are far shallower.
    if (depth > 64)
        return;
    std::vector<DirectoryEntryInfo> entries;
    if (!cache.list(realDirectory, entries))
        return;
    for (const DirectoryEntryInfo &entry : entries)
        if (!entry.isDirectory && !isSkippedEntry(entry.name) && matchesFilePattern(pattern, entry.name))
            list.addFile(directory + "/" + entry.name);
    for (const DirectoryEntryInfo &entry : entries)
    {
        if (!entry.isDirectory || isSkippedEntry(entry.name))
            continue;
        std::string child = directory + "\\" + entry.name;
        // With an empty real path a leading "/" would turn the name into one at the root of the
        // file system.
        std::string realChild = realDirectory.empty() ? entry.name : realDirectory + "/" + entry.name;
        if (!state.enter(realChild, child))
            continue;
        list.addDirectory(child);
        scan(cache, child, realChild, pattern, list, depth + 1, state);
    }
}
} // namespace

bool matchesFilePattern(const std::string &pattern, const std::string &name)
{
    // As a plain glob this would ask for a dot and miss names such as "README".
    if (pattern == "*.*")
        return true;
    return matchFrom(pattern.c_str(), name.c_str());
}

void StandardPackage::findFiles(const std::string &directory, const std::string &pattern, IFileList &list)
{
    DirectoryCache &cache = DirectoryCache::getInstance();
    const bool top = normalizeSeparators(directory).empty();
    std::string real = top && root.empty() ? std::string() : cache.resolve(top ? root : onDisk(directory));
    // An empty result means "not found", except for the working directory itself, whose real path
    // is empty by design.
    if (real.empty() && !(top && root.empty()))
        return;
    ScanState state;
    // The start is entered too, so that a link back to it is recognised.
    state.enter(real, directory);
    scan(cache, directory, real, pattern, list, 0, state);
}

InputStream StandardPackage::getFile(const std::string &path)
{
    DirectoryCache &cache = DirectoryCache::getInstance();
    std::string real = cache.resolve(onDisk(path));
    if (real.empty())
        return InputStream();
    InputStream stream = createInputFileStream(real);
    // A new stream already at its end is taken as a sign that the cached path no longer holds. The
    // second try is the last: its stream is returned in whatever state it has.
    if (stream.isEof())
    {
        // Gone or renamed since it was cached: look once more.
        cache.forget(real);
        real = cache.resolve(onDisk(path));
        if (real.empty())
            return InputStream();
        stream = createInputFileStream(real);
    }
    return stream;
}

} // namespace filesystem
} // namespace norquell
