// File time stamps on the plain file system, to tell whether a generated
// cache file is still valid. Names resolve as for loose data files.
#pragma once
#include <string>

namespace norquell
{
namespace filesystem
{

// Modification time in seconds since 1970; -1 when the file cannot be read.
int getFileTime(const std::string &path);
// getFileTime(first) >= getFileTime(second): two missing files give true.
bool isFileNewer(const std::string &first, const std::string &second);
// A plain cache counts as fresh up to 60 seconds older than its source; a
// cache found only in a package is always taken.
bool isCacheFileUpToDate(const std::string &cache, const std::string &source);
// Removes the plain file a cache name resolves to, so a cache its reader
// refused is not found again; true when there is no such file any more. A
// cache found only in a package stays where it is.
bool removeCacheFile(const std::string &cache);

} // namespace filesystem
} // namespace norquell
