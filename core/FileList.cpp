// Directory entries in an ordered map; each knows its files and children.
#include "core/FileList.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string_view>
#include <unordered_set>

namespace norquell
{
namespace filesystem
{

namespace
{
// A directory of the tree by its last path component: a deep path costs its
// length once, not once for every parent as a full path of its own.
struct DirectoryEntry
{
    DirectoryEntry *parent = nullptr;
    std::string name;
    // Added to the list (itself, as a parent, or as the directory of a file);
    // the other entries only lead to deeper ones.
    bool listed = false;
    std::vector<std::string> files;
    std::unordered_set<std::string> fileSet;
    std::vector<const DirectoryEntry *> subdirectories;
    // Owned by the list, not by their parent: a deep chain is freed without
    // a call for every level.
    std::map<std::string, DirectoryEntry *, std::less<>> children;
};

std::string parentOf(const std::string &path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

const std::string emptyName;

// The entry's normalised full path: its components joined by "/".
std::string fullPath(const DirectoryEntry &entry)
{
    std::vector<const std::string *> names;
    size_t length = 0;
    for (const DirectoryEntry *e = &entry; e->parent != nullptr; e = e->parent)
        names.push_back(&e->name), length += e->name.size() + 1;
    std::string path;
    path.reserve(length);
    for (auto name = names.rbegin(); name != names.rend(); ++name)
    {
        if (name != names.rbegin())
            path += '/';
        path += **name;
    }
    return path;
}

// Whether the entry's parent path is the empty text: top-level directories
// (and "/a") are nobody's subdirectory.
bool hasNoParentPath(const DirectoryEntry &entry)
{
    const DirectoryEntry *parent = entry.parent;
    return parent == nullptr || parent->parent == nullptr ||
           (parent->parent->parent == nullptr && parent->name.empty());
}

// A subtree whose path is at least five characters long and ends in ".svn".
bool isSvnDirectory(const DirectoryEntry &entry)
{
    const std::string &name = entry.name;
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".svn") != 0)
        return false;
    const bool topLevel = entry.parent != nullptr && entry.parent->parent == nullptr;
    return name.size() >= 5 || !topLevel;
}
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
    DirectoryEntry root; // the empty path
    std::deque<DirectoryEntry> entries;

    // The entry of a normalised path, made with its chain when create is set;
    // null when it is not there.
    DirectoryEntry *walk(std::string_view path, bool create)
    {
        DirectoryEntry *entry = &root;
        if (path.empty())
            return entry;
        size_t start = 0;
        while (true)
        {
            const size_t slash = path.find('/', start);
            const std::string_view component =
                path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
            auto found = entry->children.find(component);
            if (found == entry->children.end())
            {
                if (!create)
                    return nullptr;
                DirectoryEntry &child = entries.emplace_back();
                child.parent = entry;
                child.name = std::string(component);
                found = entry->children.emplace(child.name, &child).first;
            }
            entry = found->second;
            if (slash == std::string_view::npos)
                return entry;
            start = slash + 1;
        }
    }

    const DirectoryEntry *find(const std::string &directory)
    {
        const DirectoryEntry *entry = walk(normalizeFileName(directory, caseSensitive), false);
        return entry != nullptr && entry->listed ? entry : nullptr;
    }

    // path is normalised; returns its entry, listed with the missing part of
    // its chain of parents.
    DirectoryEntry &add(const std::string &path)
    {
        DirectoryEntry *entry = walk(path, true);
        if (entry->listed)
            return *entry;
        entry->listed = true;
        for (DirectoryEntry *child = entry; !hasNoParentPath(*child);)
        {
            DirectoryEntry *parent = child->parent;
            const bool isNew = !parent->listed;
            parent->listed = true;
            parent->subdirectories.push_back(child);
            if (!isNew)
                break;
            child = parent;
        }
        return *entry;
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
    return fullPath(*entry->subdirectories[size_t(index)]);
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

void FileList::collect(const std::string &directory, std::vector<std::string> &names, bool recursive,
                       bool files) const
{
    const DirectoryEntry *start = data->find(directory);
    if (start == nullptr)
        return;
    // The callers sort what they get: the walk's order does not matter, and
    // a stack of its own takes any depth.
    std::vector<const DirectoryEntry *> pending{start};
    while (!pending.empty())
    {
        const DirectoryEntry *entry = pending.back();
        pending.pop_back();
        if (files)
            names.insert(names.end(), entry->files.begin(), entry->files.end());
        if (!recursive && files)
            continue;
        for (const DirectoryEntry *sub : entry->subdirectories)
        {
            if (isSvnDirectory(*sub))
                continue;
            if (!files)
                names.push_back(fullPath(*sub));
            if (recursive)
                pending.push_back(sub);
        }
    }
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
    if (const auto *fileList = dynamic_cast<const FileList *>(&list))
        fileList->collect(normalizeFileName(directory, caseSensitive), names, recursive, true);
    else
        collectFiles(list, normalizeFileName(directory, caseSensitive), names, recursive);
    std::sort(names.begin(), names.end());
}

void getAllDirectories(const IFileList &list, const std::string &directory, std::vector<std::string> &names,
                       bool recursive, bool caseSensitive)
{
    if (const auto *fileList = dynamic_cast<const FileList *>(&list))
        fileList->collect(normalizeFileName(directory, caseSensitive), names, recursive, false);
    else
        collectDirectories(list, normalizeFileName(directory, caseSensitive), names, recursive);
    std::sort(names.begin(), names.end());
}

} // namespace filesystem
} // namespace norquell
