// Finds plain files by data names, which mix "\" and "/" and any letter case
// because the data was made on a case-insensitive system: "Data\Units\Foo.kru"
// finds data/units/foo.kru. Directory listings are cached, so a lookup that
// hit once touches the disk only to open the file; a miss re-checks the
// directory where it stopped (one status call), so files created later are
// found.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace norquell
{
namespace filesystem
{

struct DirectoryEntryInfo
{
    std::string name;
    bool isDirectory;
};

class DirectoryCache
{
  public:
    // The one the plain-directory package and the file time helpers use.
    static DirectoryCache &getInstance();

    DirectoryCache();
    ~DirectoryCache();
    DirectoryCache(const DirectoryCache &) = delete;
    DirectoryCache &operator=(const DirectoryCache &) = delete;

    // The path of the existing file or directory on disk, with "/" and the
    // real letter case; empty when there is none. Exact-case names win over
    // other spellings in the same directory.
    std::string resolve(const std::string &path);
    // Where to write a file of that name: an existing file of any spelling
    // is replaced, else the name goes into the existing directory of any
    // spelling; with "/" separators.
    std::string resolveForWrite(const std::string &path);
    // Drops what is cached about a resolved path and its directories, when
    // the file then failed to open.
    void forget(const std::string &realPath);
    // A fresh listing of a directory (already resolved), sorted by name,
    // without "." and "..". False when it cannot be read.
    bool list(const std::string &directory, std::vector<DirectoryEntryInfo> &entries);
    // Forgets everything; needed after the working directory changes.
    void clear();
    // Disk reads so far (listings and status calls), for tests and benchmarks.
    int getDiskTouches() const;

  private:
    struct Data;
    std::unique_ptr<Data> data;
};

// "\" to "/", repeated slashes and "." components dropped.
std::string normalizeSeparators(const std::string &path);

} // namespace filesystem
} // namespace norquell
