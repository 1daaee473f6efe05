// Directory entries in an ordered map; each knows its files and children.
#include "core/FileList.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace norquell
{
namespace filesystem
{

namespace
{
struct DirectoryEntry
{
    std::vector<std::string> files;
    std::unordered_set<std::string> fileSet;
    // Keys of other entries of the map; map keys never move.
    std::vector<const std::string *> subdirectories;
};

std::string parentOf(const std::string &path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

const std::string emptyName;
} // namespace

std::string normalizeFileName(const std::string &path, bool caseSensitive)
{
    std::string result = path;
    for (char &c : result)
    {
        if (!caseSensitive && c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c == '\\')
            c = '/';
    }
    return result;
}

struct FileList::Data
{
    bool caseSensitive = false;
    std::map<std::string, DirectoryEntry> directories;

    DirectoryEntry *find(const std::string &directory)
    {
        auto it = directories.find(normalizeFileName(directory, caseSensitive));
        return it == directories.end() ? nullptr : &it->second;
    }

    // path is normalised; returns its entry.
    DirectoryEntry &add(const std::string &path)
    {
        auto found = directories.find(path);
        if (found != directories.end())
            return found->second;
        auto child = directories.emplace(path, DirectoryEntry()).first;
        DirectoryEntry &result = child->second;
        for (;;)
        {
            std::string parent = parentOf(child->first);
            if (parent.empty())
                break;
            auto existing = directories.find(parent);
            bool isNew = existing == directories.end();
            if (isNew)
                existing = directories.emplace(parent, DirectoryEntry()).first;
            existing->second.subdirectories.push_back(&child->first);
            if (!isNew)
                break;
            child = existing;
        }
        return result;
    }
};

FileList::FileList() : data(std::make_unique<Data>()) {}
FileList::~FileList() = default;

void FileList::setCaseSensitive(bool caseSensitive)
{
    data->caseSensitive = caseSensitive;
}

void FileList::addDirectory(const std::string &path)
{
    data->add(normalizeFileName(path, data->caseSensitive));
}

void FileList::addFile(const std::string &path)
{
    std::string name = normalizeFileName(path, data->caseSensitive);
    DirectoryEntry &directory = data->add(parentOf(name));
    if (directory.fileSet.insert(name).second)
        directory.files.push_back(name);
}

int FileList::getDirectoryCount(const std::string &directory) const
{
    const DirectoryEntry *entry = data->find(directory);
    return entry ? int(entry->subdirectories.size()) : 0;
}

std::string FileList::getDirectoryName(const std::string &directory, int index) const
{
    const DirectoryEntry *entry = data->find(directory);
    if (entry == nullptr || index < 0 || size_t(index) >= entry->subdirectories.size())
        return std::string();
    return *entry->subdirectories[size_t(index)];
}

int FileList::getFileCount(const std::string &directory) const
{
    const DirectoryEntry *entry = data->find(directory);
    return entry ? int(entry->files.size()) : 0;
}

const std::string &FileList::getFileName(const std::string &directory, int index) const
{
    const DirectoryEntry *entry = data->find(directory);
    if (entry == nullptr || index < 0 || size_t(index) >= entry->files.size())
        return emptyName;
    return entry->files[size_t(index)];
}

namespace
{
bool isSvnDirectory(const std::string &path)
{
    return path.size() >= 5 && path.compare(path.size() - 4, 4, ".svn") == 0;
}

void collectFiles(const IFileList &list, const std::string &directory, std::vector<std::string> &names,
                  bool recursive)
{
    int files = list.getFileCount(directory);
    for (int i = 0; i < files; ++i)
        names.push_back(list.getFileName(directory, i));
    if (!recursive)
        return;
    int directories = list.getDirectoryCount(directory);
    for (int i = 0; i < directories; ++i)
    {
        std::string child = list.getDirectoryName(directory, i);
        if (!isSvnDirectory(child))
            collectFiles(list, child, names, true);
    }
}

void collectDirectories(const IFileList &list, const std::string &directory, std::vector<std::string> &names,
                        bool recursive)
{
    int directories = list.getDirectoryCount(directory);
    for (int i = 0; i < directories; ++i)
    {
        std::string child = list.getDirectoryName(directory, i);
        if (isSvnDirectory(child))
            continue;
        names.push_back(child);
        if (recursive)
            collectDirectories(list, child, names, true);
    }
}
} // namespace

void getAllFiles(const IFileList &list, const std::string &directory, std::vector<std::string> &names,
                 bool recursive, bool caseSensitive)
{
    collectFiles(list, normalizeFileName(directory, caseSensitive), names, recursive);
    std::sort(names.begin(), names.end());
}

void getAllDirectories(const IFileList &list, const std::string &directory, std::vector<std::string> &names,
                       bool recursive, bool caseSensitive)
{
    collectDirectories(list, normalizeFileName(directory, caseSensitive), names, recursive);
    std::sort(names.begin(), names.end());
}

} // namespace filesystem
} // namespace norquell
