// The members of one zip archive as files ("data1.nqz" ... "data4.nqz" are
// ordinary zip archives). The directory is read once into an index by
// lower-cased name with "/" separators; a member is inflated as its stream is
// read, through a buffer of at most 64 KiB.
//
// What is read of the archive (through minizip), per member of the central
// directory:
//   name                  at most 1023 bytes; "\" and "/" alike, case ignored
//   uncompressed size     0 means a directory record or an empty file: skipped
//   compressed size       bounds what a member can really inflate to: a
//                         member claiming more is skipped with a log line
//   CRC-32                checked once the member is read to its end
// Members whose name holds a ".." component or starts with "/" are skipped
// with a log line. A later member of the same name replaces an earlier one.
#pragma once
#include "core/FilePackageManager.h"

#include <memory>
#include <string>
#include <vector>

namespace norquell
{
namespace filesystem
{

// A missing archive gives a package without members; a non-empty file that
// cannot be opened as a zip archive does too, with a log line naming it. A
// member that cannot be read whole logs a line naming the archive and the
// member and reads as a short stream; one that fails its CRC reads as empty
// when it was read in one piece (or fits one buffer), and is logged.
class ZipPackage final : public IFilePackage
{
  public:
    explicit ZipPackage(const std::string &archivePath);
    ~ZipPackage() override;
    ZipPackage(const ZipPackage &) = delete;
    ZipPackage &operator=(const ZipPackage &) = delete;

    // Lists member names under the directory whose last part ends with the
    // text after the pattern's one "*" (a pattern without "*" is that text
    // whole; "*" alone, two "*" or an empty pattern list nothing). Matches at
    // any depth below the directory.
    void findFiles(const std::string &directory, const std::string &pattern, IFileList &list) override;
    InputStream getFile(const std::string &path) override;

    int getMemberCount() const;
    // The indexed (normalised) names, in index order.
    std::vector<std::string> getMemberNames() const;

  private:
    struct Data;
    std::unique_ptr<Data> data;
};

} // namespace filesystem
} // namespace norquell
