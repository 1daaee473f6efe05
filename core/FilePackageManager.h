// The file package layer: every data file is read through one process-wide
// manager that asks its packages (loose files, zip archives) by priority.
// Also the C-style nq_fopen family over it.
#pragma once
#include "core/FileSource.h"
#include "core/InputStream.h"

#include <cstddef>
#include <memory>
#include <string>

namespace norquell
{
namespace filesystem
{

// Collects what packages report for one listing request (FileList.h).
class IFileList
{
  public:
    virtual ~IFileList() = default;
    virtual void setCaseSensitive(bool caseSensitive) = 0;
    virtual void addDirectory(const std::string &path) = 0;
    virtual void addFile(const std::string &path) = 0;
    virtual int getDirectoryCount(const std::string &directory) const = 0;
    // The empty text for an unknown directory or an index past the end.
    virtual std::string getDirectoryName(const std::string &directory, int index) const = 0;
    virtual int getFileCount(const std::string &directory) const = 0;
    // The index must be below getFileCount; an unknown directory gives an empty text.
    virtual const std::string &getFileName(const std::string &directory, int index) const = 0;
};

class IFilePackage
{
  public:
    virtual ~IFilePackage() = default;
    // Adds the package's files under the directory that match a file-name
    // pattern such as "*.kru".
    virtual void findFiles(const std::string &directory, const std::string &pattern, IFileList &list) = 0;
    // A stream at its end at once means the package does not have the file.
    virtual InputStream getFile(const std::string &path) = 0;
};

// The most a whole-file reader takes of one file of its kind: text and
// definition files, and media (textures, models, fonts). Larger files are
// refused with a log line before anything is inflated.
constexpr int maxTextFileBytes = 64 << 20;
constexpr int maxMediaFileBytes = 256 << 20;

// Where a name comes from: names read from data files are refused when they
// leave the game folder (DataPath.h); the program's own pass as they are.
enum class PathOrigin
{
    data,
    program
};

// Also the engine's file source: the engine instance reads its models and
// textures through the same packages.
class FilePackageManager final : public IFileSource
{
  public:
    static FilePackageManager &getInstance();

    FilePackageManager();
    ~FilePackageManager() override;
    FilePackageManager(const FilePackageManager &) = delete;
    FilePackageManager &operator=(const FilePackageManager &) = delete;

    // Higher priorities are asked first; of equal ones, the last added.
    void addPackage(std::shared_ptr<IFilePackage> package, int priority);
    // The file from the highest-priority package that has it; "\" and "/"
    // alike. An empty stream (at its end) when none has it, and when a data
    // name leaves the game folder (with a log line).
    InputStream getFile(const std::string &path, PathOrigin origin = PathOrigin::data);
    // Every package adds its matches, lowest priority first; nothing for a
    // data directory outside the game folder.
    std::shared_ptr<IFileList> getFileList(const std::string &directory, const std::string &pattern,
                                           bool caseSensitive, PathOrigin origin = PathOrigin::data);

    // IFileSource: the whole media file (at most maxMediaFileBytes), false
    // when no package has it.
    bool readFile(const std::string &name, std::vector<unsigned char> &data) override;
    // The whole file, refused with a log line when it is larger than limit.
    // The buffer is sized from what the package can vouch for (a loose
    // file's size, an archive member bounded by its compressed data) and
    // filled once.
    bool readFile(const std::string &name, std::vector<unsigned char> &data, int limit,
                  PathOrigin origin = PathOrigin::data);

  private:
    struct Data;
    std::unique_ptr<Data> data;
};

} // namespace filesystem
} // namespace norquell

// C-style reads through the packages for older code. A handle holds one
// stream copy; the caller gives it back with nq_fclose. Failures are a null
// handle or a zero count, never an exception.
struct NqFile;

// The mode is not looked at: every open is a read through the packages. Null
// when no package has the file (an existing empty loose file opens, size 0).
NqFile *nq_fopen(const char *path, const char *mode);
// Returns the number of whole items read, below count on a short read.
size_t nq_fread(void *buffer, size_t size, size_t count, NqFile *file);
// 0 for a null handle.
size_t nq_fsize(NqFile *file);
// True for a null handle or a stream at its end.
int nq_feof(NqFile *file);
// A null handle is ignored. Returns 0.
int nq_fclose(NqFile *file);
