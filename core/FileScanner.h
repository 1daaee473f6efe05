// One listing of a directory through the package manager, kept as a tree of
// directory nodes with the file paths found in each (player profiles and the
// animation recorder use it). For "*.v3d" it also takes in the extra files
// that the companion list beside each model names.
//
// Companion list "<model>.v3d.nqem" (plain file system only): one suffix per
// line, lines split at NUL, CR or LF, empty lines ignored; each suffix
// appended to the model's path names one more file.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace norquell
{
namespace filesystem
{

// Only files in subdirectories of the scanned directory are recorded, not
// those directly in it. Stored paths use "\" separators.
class FileScanner
{
  public:
    FileScanner(const std::string &directory, const std::string &pattern, bool caseSensitive);
    ~FileScanner();
    FileScanner(const FileScanner &) = delete;
    FileScanner &operator=(const FileScanner &) = delete;

    // Every file of the tree: a node's own first, then its children's, depth first.
    std::vector<std::string> getAllFiles() const;
    // The first-level subdirectory names, without any path.
    std::vector<std::string> getAllDirs() const;

  private:
    struct Node;
    std::unique_ptr<Node> root;
};

} // namespace filesystem
} // namespace norquell
