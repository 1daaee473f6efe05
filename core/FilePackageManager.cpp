// The package list by priority, the whole-file reads for the engine and the
// nq_fopen family.
#include "core/FilePackageManager.h"

#include "core/DataPath.h"
#include "core/FileList.h"
#include "core/Logger.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

namespace norquell
{
namespace filesystem
{

struct FilePackageManager::Data
{
    // Equal keys keep their order of addition.
    std::multimap<int, std::shared_ptr<IFilePackage>> packages;
};

FilePackageManager &FilePackageManager::getInstance()
{
    // Built on the first call; C++ makes that construction happen once even when several threads
    // arrive together.
    static FilePackageManager instance;
    return instance;
}

FilePackageManager::FilePackageManager() : data(std::make_unique<Data>()) {}

FilePackageManager::~FilePackageManager() = default;

void FilePackageManager::addPackage(std::shared_ptr<IFilePackage> package, int priority)
{
    // Null packages are dropped here, which lets getFile and getFileList call through every entry
    // without a check.
    if (package != nullptr)
        data->packages.emplace(priority, std::move(package));
}

InputStream FilePackageManager::getFile(const std::string &path, PathOrigin origin)
{
    if (origin == PathOrigin::data && !checkDataPath(path, "FilePackageManager::getFile"))
        return InputStream();
    std::string name = path;
    std::replace(name.begin(), name.end(), '\\', '/');
    // Walking the map backwards gives the highest priority first and, among equal keys, the latest
    // addition: with A added at 0, then B and C at 10, the order is C, B, A.
    for (auto it = data->packages.rbegin(); it != data->packages.rend(); ++it)
    {
        InputStream stream = it->second->getFile(name);
        if (!stream.isEof())
            return stream;
    }
    return InputStream();
}

std::shared_ptr<IFileList> FilePackageManager::getFileList(const std::string &directory,
                                                           const std::string &pattern, bool caseSensitive,
                                                           PathOrigin origin)
{
    auto list = std::make_shared<FileList>();
    list->setCaseSensitive(caseSensitive);
    if (origin == PathOrigin::data && !checkDataPath(directory, "FilePackageManager::getFileList"))
        return list;
    // Runs forwards, unlike getFile. The list keeps a repeated path once, so a file reported by
    // several packages appears a single time.
    for (auto &entry : data->packages)
        entry.second->findFiles(directory, pattern, *list);
    return list;
}

bool FilePackageManager::readFile(const std::string &name, std::vector<unsigned char> &bytes)
{
    return readFile(name, bytes, maxMediaFileBytes);
}

bool FilePackageManager::readFile(const std::string &name, std::vector<unsigned char> &bytes, int limit,
                                  PathOrigin origin)
{
    // Cleared before anything can fail, so every false return leaves the caller an empty buffer,
    // not old contents.
    bytes.clear();
    InputStream stream = getFile(name, origin);
    if (stream.isEof())
        return false;
    int size = std::max(stream.getSize(), 0);
    // Tested before the resize, so a refused file costs no allocation. A file of exactly limit
    // bytes is still read.
    if (size > limit)
    {
        Logger::getInstance()->error("FilePackageManager::readFile - " + name + " is larger than " +
                                     std::to_string(limit) + " bytes, not read");
        return false;
    }
    bytes.resize(size_t(size));
    int got = size > 0 ? stream.readSome(reinterpret_cast<char *>(bytes.data()), size) : 0;
    if (got < size)
    {
        Logger::getInstance()->warning("FilePackageManager::readFile - short read of " + name);
        bytes.clear();
        return false;
    }
    return true;
}

} // namespace filesystem
} // namespace norquell

using norquell::filesystem::FilePackageManager;
using norquell::filesystem::InputStream;

struct NqFile
{
    InputStream stream;
};

NqFile *nq_fopen(const char *path, const char *)
{
    if (path == nullptr)
        return nullptr;
    InputStream stream = FilePackageManager::getInstance().getFile(path);
    if (stream.isEof())
        return nullptr;
    // The handle is allocated here and freed by the delete in nq_fclose, so each non-null result
    // needs one close.
    return new NqFile{stream};
}

size_t nq_fread(void *buffer, size_t size, size_t count, NqFile *file)
{
    if (file == nullptr)
    {
        Logger::getInstance()->warning("nq_fread - Attempt to read when no stream available.");
        return 0;
    }
    // Only warns: the read below still runs and its result decides the count.
    if (file->stream.isEof())
        Logger::getInstance()->warning("nq_fread - Attempt to read past end of file.");
    if (size == 0 || count == 0 || buffer == nullptr)
        return 0;
    // Keeps size * count from wrapping round. With a 64-bit size_t and size 8, count is cut to
    // 2^61 - 1, whose product still fits.
    if (count > SIZE_MAX / size)
        count = SIZE_MAX / size;
    size_t total = size * count;
    size_t done = 0;
    char *out = static_cast<char *>(buffer);
    while (done < total)
    {
        // readSome takes an int, so a larger request goes in pieces of at most INT_MAX bytes; a
        // piece that comes back short ends the loop.
        int chunk = int(std::min<size_t>(total - done, INT_MAX));
        int got = file->stream.readSome(out + done, chunk);
        done += size_t(std::max(got, 0));
        if (got < chunk)
            break;
    }
    // Rounds down to whole items: 10 bytes read with size 4 return 2, although the 2 spare bytes
    // are already in the buffer and taken from the stream.
    return done / size;
}

size_t nq_fsize(NqFile *file)
{
    if (file == nullptr)
        return 0;
    return size_t(std::max(file->stream.getSize(), 0));
}

int nq_feof(NqFile *file)
{
    return file == nullptr || file->stream.isEof() ? 1 : 0;
}

int nq_fclose(NqFile *file)
{
    delete file;
    return 0;
}
