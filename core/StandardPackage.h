// The package over the plain file system, rooted at the working directory;
// added with priority 999 so that loose files override the archives.
#pragma once
#include "core/FilePackageManager.h"

#include <string>
#include <utility>

namespace norquell
{
namespace filesystem
{

// Names resolve case-insensitively with either separator (DirectoryCache).
class StandardPackage final : public IFilePackage
{
  public:
    // Loose files of the working directory.
    StandardPackage() = default;
    // Loose files below root, a directory of its own (the game folder under
    // an active mod), by the same names.
    explicit StandardPackage(std::string root) : root(std::move(root)) {}

    // Scans the directory tree: files matching the pattern (as the file
    // system would: "*" and "?", letter case ignored, "*.*" is everything),
    // then each subdirectory with the same pattern. Entries named "CVS" and
    // ".svn" are skipped. A missing directory adds nothing.
    void findFiles(const std::string &directory, const std::string &pattern, IFileList &list) override;
    InputStream getFile(const std::string &path) override;

  private:
    std::string onDisk(const std::string &path) const { return root.empty() ? path : root + "/" + path; }
    std::string root;
};

// The file-system pattern test used by findFiles.
bool matchesFilePattern(const std::string &pattern, const std::string &name);

} // namespace filesystem
} // namespace norquell
