// The directory tree that packages report for one listing request, and the
// two helpers that flatten it into sorted name lists.
#pragma once
#include "core/FilePackageManager.h"

#include <memory>
#include <string>
#include <vector>

namespace norquell
{
namespace filesystem
{

// Every path is stored normalised: lower-cased unless the list is case
// sensitive, "\" turned into "/". Directories know their subdirectories;
// top-level directories are nobody's subdirectory. Directories are kept by
// their last component under their parent, so a path costs its length once
// however deep it is; files keep their full paths.
class FileList final : public IFileList
{
  public:
    FileList();
    ~FileList() override;
    FileList(const FileList &) = delete;
    FileList &operator=(const FileList &) = delete;

    void setCaseSensitive(bool caseSensitive) override;
    // Adds the directory and the missing part of its chain of parents.
    void addDirectory(const std::string &path) override;
    // Adds the parent directory, then the file unless it is there already.
    void addFile(const std::string &path) override;
    int getDirectoryCount(const std::string &directory) const override;
    std::string getDirectoryName(const std::string &directory, int index) const override;
    int getFileCount(const std::string &directory) const override;
    const std::string &getFileName(const std::string &directory, int index) const override;

    // What getAllFiles (files set) or getAllDirectories appends from this
    // list, unsorted, walked without a lookup by path for every directory.
    void collect(const std::string &directory, std::vector<std::string> &names, bool recursive,
                 bool files) const;

  private:
    struct Data;
    std::unique_ptr<Data> data;
};

// Lower-cases (C locale) unless caseSensitive, then turns "\" into "/".
std::string normalizeFileName(const std::string &path, bool caseSensitive);

// Append the files (or subdirectories) of the directory, and with recursive
// those of its subdirectories depth first, then sort the whole sequence.
// Subtrees whose path ends in ".svn" are skipped.
void getAllFiles(const IFileList &list, const std::string &directory, std::vector<std::string> &names,
                 bool recursive, bool caseSensitive);
void getAllDirectories(const IFileList &list, const std::string &directory, std::vector<std::string> &names,
                       bool recursive, bool caseSensitive);

} // namespace filesystem
} // namespace norquell
