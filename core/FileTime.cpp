/*
 * Judges generated cache files by their modification times, with -1 standing for a file that has
 * none. Names go through DirectoryCache before the file system is asked, and a cache without a
 * time is tried through nq_fopen instead.
 */
#include "core/FileTime.h"

#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"

#include <cstdint>
#include <cstdio>
#include <sys/stat.h>

namespace norquell
{
namespace filesystem
{

int getFileTime(const std::string &path)
{
    std::string real = DirectoryCache::getInstance().resolve(path);
    if (real.empty())
        return -1;
    // The status alone: opening a pipe to ask it would wait for a writer.
    struct stat info;
    if (stat(real.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)))
        return -1;
    return int(info.st_mtime);
}

bool isFileNewer(const std::string &first, const std::string &second)
{
    return getFileTime(first) >= getFileTime(second);
}

bool isCacheFileUpToDate(const std::string &cache, const std::string &source)
{
    int cacheTime = getFileTime(cache);
    // Widened to 64 bits so that adding 60 cannot overflow: a cache of time 1000 passes for a
    // source of 1060, not of 1061. A missing source (-1) passes too.
    if (cacheTime != -1)
        return int64_t(cacheTime) + 60 >= int64_t(getFileTime(source));
    NqFile *file = nq_fopen(cache.c_str(), "rb");
    if (file == nullptr)
        return false;
    nq_fclose(file);
    return true;
}

bool removeCacheFile(const std::string &cache)
{
    const std::string real = DirectoryCache::getInstance().resolve(cache);
    if (real.empty())
        return true;
    const bool removed = std::remove(real.c_str()) == 0;
    DirectoryCache::getInstance().forget(real);
    return removed;
}

} // namespace filesystem
} // namespace norquell
