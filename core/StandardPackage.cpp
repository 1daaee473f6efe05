// Loose files: case-insensitive lookups and directory scans.
#include "core/StandardPackage.h"

#include "core/DirectoryCache.h"

#include <cctype>

namespace norquell
{
namespace filesystem
{

namespace
{
bool isSkippedEntry(const std::string &name)
{
    return name == "." || name == ".." || name == "CVS" || name == ".svn";
}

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
            pattern = star + 1;
            name = ++resume;
        }
        else
            return false;
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

void scan(DirectoryCache &cache, const std::string &directory, const std::string &realDirectory,
          const std::string &pattern, IFileList &list, int depth)
{
    // Symbolic links may loop; real data trees are far shallower.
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
        list.addDirectory(child);
        scan(cache, child, realDirectory.empty() ? entry.name : realDirectory + "/" + entry.name, pattern,
             list, depth + 1);
    }
}
} // namespace

bool matchesFilePattern(const std::string &pattern, const std::string &name)
{
    if (pattern == "*.*")
        return true;
    return matchFrom(pattern.c_str(), name.c_str());
}

void StandardPackage::findFiles(const std::string &directory, const std::string &pattern, IFileList &list)
{
    DirectoryCache &cache = DirectoryCache::getInstance();
    std::string real = normalizeSeparators(directory).empty() ? std::string() : cache.resolve(directory);
    if (real.empty() && !normalizeSeparators(directory).empty())
        return;
    scan(cache, directory, real, pattern, list, 0);
}

InputStream StandardPackage::getFile(const std::string &path)
{
    DirectoryCache &cache = DirectoryCache::getInstance();
    std::string real = cache.resolve(path);
    if (real.empty())
        return InputStream();
    InputStream stream = createInputFileStream(real);
    if (stream.isEof())
    {
        // Gone or renamed since it was cached: look once more.
        cache.forget(real);
        real = cache.resolve(path);
        if (real.empty())
            return InputStream();
        stream = createInputFileStream(real);
    }
    return stream;
}

} // namespace filesystem
} // namespace norquell
