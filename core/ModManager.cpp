// Mods: the "Mods" folder scan, the active-mod file and the working directory.
#include "core/ModManager.h"

#include "core/AtomicFile.h"
#include "core/DataPath.h"
#include "core/DirectoryCache.h"
#include "core/FileList.h"
#include "core/InputStream.h"
#include "core/Logger.h"
#include "core/Parser.h"
#include "core/StandardPackage.h"
#include "core/TextUtils.h"

#include <algorithm>
#include <cctype>
#include <unistd.h>

namespace norquell
{

using filesystem::FileList;
using filesystem::InputStream;
using filesystem::StandardPackage;

namespace
{
using filesystem::DirectoryCache;

constexpr const char *modsDirectory = "Mods";
constexpr const char *activeModFile = "active.txt";

std::string currentDirectory()
{
    char buffer[4096];
    if (getcwd(buffer, sizeof(buffer)) == nullptr)
        return std::string();
    return buffer;
}

// The existing spelling of a path, or the path itself when nothing is there.
std::string existingSpelling(const std::string &path)
{
    std::string found = DirectoryCache::getInstance().resolve(path);
    return found.empty() ? path : found;
}

// Entering or leaving a directory invalidates what the cache knows.
bool changeDirectory(const std::string &path)
{
    bool changed = chdir(path.c_str()) == 0;
    DirectoryCache::getInstance().clear();
    return changed;
}

// The first line of the file as written, trimmed of blanks and line ends.
std::string readRawFirstLine(const std::string &path)
{
    InputStream stream = filesystem::createInputFileStream(existingSpelling(path));
    std::string text;
    char c;
    // A directory name is short; a huge file is not one.
    while (!stream.isEof() && text.size() < 4096 && stream.readSome(&c, 1) == 1 && c != '\n' && c != '\r')
        text += c;
    // Editors may start the file with a byte order mark.
    text.erase(0, utf8BomLength(text.data(), text.size()));
    return trimString(text);
}

// The first plain line of the file's top level; empty for a missing file.
std::string readFirstLine(const std::string &path, bool reportUnreferenced)
{
    InputStream stream = filesystem::createInputFileStream(existingSpelling(path));
    if (stream.isEof())
        return std::string();
    editor::Parser parser(reportUnreferenced, false);
    parser.readStream(stream, path);
    const editor::ParserGroup &root = parser.getRootGroup();
    return root.getLineCount() > 0 ? root.getLine(0) : std::string();
}
} // namespace

ModManager::ModManager(bool reportUnreferenced)
    : reportUnreferenced(reportUnreferenced), startDirectory(currentDirectory())
{
    scanMods();
    readActiveMod();
}

ModManager::~ModManager() = default;

void ModManager::scanMods()
{
    FileList list;
    StandardPackage package;
    package.findFiles(modsDirectory, "*.*", list);
    modDirectories.clear();
    modList.clear();
    const int count = list.getDirectoryCount(modsDirectory);
    for (int i = 0; i < count; ++i)
    {
        const std::string path = list.getDirectoryName(modsDirectory, i);
        size_t slash = path.find_last_of("/\\");
        std::string directory = slash == std::string::npos ? std::string() : path.substr(slash + 1);
        std::string displayName = readFirstLine(path + "/description.txt", reportUnreferenced);
        if (displayName.empty())
            continue;
        modDirectories[displayName] = directory;
        modList.push_back(displayName);
    }
    std::sort(modList.begin(), modList.end());
}

void ModManager::readActiveMod()
{
    // Read as written rather than parsed: a folder name such as "x=y" would
    // read as a key, and the mod chosen could never be active.
    activeModName = readRawFirstLine(std::string(modsDirectory) + "/" + activeModFile);
    activeModIndex = -1;
    if (activeModName.empty())
        return;
    for (const auto &[displayName, directory] : modDirectories)
    {
        if (directory != activeModName)
            continue;
        auto it = std::find(modList.begin(), modList.end(), displayName);
        activeModIndex = int(it - modList.begin());
        break;
    }
    // Listed in any letter case, the folder is entered (the index stays -1
    // for a spelling other than the list's); any other name is refused.
    auto sameFolder = [this](const auto &entry)
    {
        const std::string &directory = entry.second;
        return std::equal(directory.begin(), directory.end(), activeModName.begin(), activeModName.end(),
                          [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
    };
    if (std::none_of(modDirectories.begin(), modDirectories.end(), sameFolder))
    {
        refusedModName = activeModName;
        activeModName.clear();
    }
}

std::string ModManager::getModName(int index) const
{
    if (index < 0 || index >= getModCount())
        return std::string();
    return modList[size_t(index)];
}

std::string ModManager::getModDirectory(int index) const
{
    if (index < 0 || index >= getModCount())
        return std::string();
    auto it = modDirectories.find(modList[size_t(index)]);
    return it == modDirectories.end() ? std::string() : it->second;
}

void ModManager::setActiveMod(int index)
{
    std::string directory = index < 0 ? std::string() : getModDirectory(index);
    // Replaces the file of any spelling that is there, so that reader and
    // writer never part.
    std::string path =
        DirectoryCache::getInstance().resolveForWrite(startDirectory + "/" + modsDirectory + "/" + activeModFile);
    if (!writeFileAtomically(path, directory))
        Logger::getInstance()->warning("ModManager::setActiveMod - Could not write the active mod file.");
}

void ModManager::enterActiveModDirectory()
{
    if (!refusedModName.empty())
    {
        Logger::getInstance()->warning("ModManager - " + std::string(modsDirectory) + "/" + activeModFile +
                                       " names no installed mod folder: \"" + printableText(refusedModName) +
                                       "\"; running without a mod.");
        refusedModName.clear();
    }
    if (activeModName.empty())
        return;
    std::string path = existingSpelling(startDirectory + "/" + modsDirectory + "/" + activeModName);
    if (changeDirectory(path))
        filesystem::setModFolders(path, startDirectory);
    else
    {
        Logger::getInstance()->warning(("ModManager::enterActiveModDirectory - Could not enter mod directory " +
                                        path + "; no mod is active.")
                                           .c_str());
        activeModName.clear();
        activeModIndex = -1;
    }
}

void ModManager::returnToStartDirectory()
{
    filesystem::clearModFolders();
    if (!changeDirectory(startDirectory))
        Logger::getInstance()->warning("ModManager::returnToStartDirectory - Could not return to the start directory.");
}

} // namespace norquell
