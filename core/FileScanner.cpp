// Builds the directory tree from the package listing and places the files.
#include "core/FileScanner.h"

#include "core/DirectoryCache.h"
#include "core/FileList.h"
#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "core/TextUtils.h"

#include <algorithm>
#include <string_view>

namespace norquell
{
namespace filesystem
{

// One directory of the tree. The name is a single path component, empty for the root, while files
// holds full paths. Each node owns its children, so freeing the root frees the tree.
struct FileScanner::Node
{
    std::string name;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::string> files;

    Node *child(const std::string &childName) const
    {
        for (const auto &c : children)
            if (c->name == childName)
                return c.get();
        return nullptr;
    }
};

namespace
{
std::vector<std::string> splitPath(const std::string &path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The test is <= so that the text after a last slash counts even when empty: "a/b" gives "a",
    // "b"; "a/" gives "a" and an empty part.
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The text after "<directory>/", or false when the path is not below it.
bool relativePath(const std::string &path, const std::string &directory, std::string &relative)
{
    // The length test comes first and keeps the index below in range. The slash test rejects
    // siblings: for "data/units", "data/units/a.kru" gives "a.kru", but "data/units2/a.kru" fails.
    if (path.size() <= directory.size() + 1 || path.compare(0, directory.size(), directory) != 0 ||
        path[directory.size()] != '/')
        return false;
    relative = path.substr(directory.size() + 1);
    return true;
}

// The lines of a model's companion list; none when it cannot be read.
std::vector<std::string> companionLines(const std::string &modelPath)
{
    std::vector<std::string> lines;
    // The model path may have been lower-cased by the listing, so the real spelling is looked up
    // on disk before opening.
    std::string real = DirectoryCache::getInstance().resolve(modelPath + ".nqem");
    if (real.empty())
        return lines;
    InputStream stream = createInputFileStream(real);
    if (stream.getSize() > maxTextFileBytes)
    {
        Logger::getInstance()->warning("FileScanner - companion list " + real + " is larger than " +
                                       std::to_string(maxTextFileBytes) + " bytes, not read");
        return lines;
    }
    std::string text(size_t(std::max(stream.getSize(), 0)), '\0');
    if (text.empty() || stream.readSome(text.data(), int(text.size())) != int(text.size()))
        return lines;
    std::string line;
    // A byte order mark is skipped, or it would become part of the first suffix.
    for (char c : std::string_view(text).substr(utf8BomLength(text.data(), text.size())))
    {
        // CR LF ends a line twice; the second time the line is empty and is dropped.
        if (c == '\0' || c == '\r' || c == '\n')
        {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        }
        else
            line += c;
    }
    // The last line may lack a line end.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}
} // namespace

FileScanner::FileScanner(const std::string &directory, const std::string &pattern, bool caseSensitive)
    : root(std::make_unique<Node>())
{
    std::shared_ptr<IFileList> list =
        FilePackageManager::getInstance().getFileList(directory, pattern, caseSensitive);
    // Normalised in the same way as the listed paths, because relativePath compares exact text:
    // "Data\Units" becomes "data/units" unless caseSensitive is set.
    std::string base = normalizeFileName(directory, caseSensitive);

    std::vector<std::string> directories;
    getAllDirectories(*list, directory, directories, true, caseSensitive);
    for (const std::string &path : directories)
    {
        std::string relative;
        if (!relativePath(path, base, relative))
            continue;
        Node *node = root.get();
        for (const std::string &part : splitPath(relative))
        {
            Node *next = node->child(part);
            if (next == nullptr)
            {
                node->children.push_back(std::make_unique<Node>());
                next = node->children.back().get();
                next->name = part;
            }
            node = next;
        }
    }

    std::vector<std::string> files;
    // Qualified because the member getAllFiles hides the free function of that name inside the
    // class.
    filesystem::getAllFiles(*list, directory, files, true, caseSensitive);
    if (pattern == "*.v3d")
    {
        // The count is fixed before the loop since files grows inside it; the added names are not
        // searched for companion lists of their own. They follow the sorted listing, so within a
        // node they come after the listed files.
        size_t listed = files.size();
        for (size_t i = 0; i < listed; ++i)
            for (const std::string &line : companionLines(files[i]))
                files.push_back(files[i] + line);
    }
    for (const std::string &path : files)
    {
        std::string relative;
        if (!relativePath(path, base, relative))
            continue;
        // Splits off the file name: "units/tank/a.v3d" is placed in the node reached through
        // "units" and "tank".
        size_t slash = relative.rfind('/');
        if (slash == std::string::npos)
            continue; // directly in the scanned directory
        Node *node = root.get();
        for (const std::string &part : splitPath(relative.substr(0, slash)))
        {
            // Only looks nodes up and never makes them, so a file whose directory was not listed,
            // as a companion suffix containing "/" can produce, is left out.
            node = node->child(part);
            if (node == nullptr)
                break;
        }
        if (node == nullptr)
            continue;
        std::string stored = path;
        std::replace(stored.begin(), stored.end(), '/', '\\');
        node->files.push_back(stored);
    }
}

FileScanner::~FileScanner() = default;

namespace
{
// A template because Node is private to FileScanner: a free function cannot name the type, but can
// have it deduced.
template <class NodeType> void collect(const NodeType &node, std::vector<std::string> &out)
{
    out.insert(out.end(), node.files.begin(), node.files.end());
    for (const auto &child : node.children)
        collect(*child, out);
}
} // namespace

std::vector<std::string> FileScanner::getAllFiles() const
{
    std::vector<std::string> out;
    collect(*root, out);
    return out;
}

std::vector<std::string> FileScanner::getAllDirs() const
{
    std::vector<std::string> out;
    // Takes the root's direct children only, in the order the sorted directory listing created
    // them.
    for (const auto &child : root->children)
        out.push_back(child->name);
    return out;
}

} // namespace filesystem
} // namespace norquell
