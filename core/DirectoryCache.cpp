// Case-insensitive path resolution over cached directory listings.
//
// A listing is trusted while its directory's modification time is unchanged.
// File times tick in coarse steps, so a listing taken within a step of the
// directory's last change is not trusted on a miss and is read again (the
// same guard git uses for its index): two seconds, or a tenth of one where
// the file system keeps fine times.
#include "core/DirectoryCache.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unordered_map>

namespace norquell
{
namespace filesystem
{

namespace
{
std::string lowerCase(const std::string &text)
{
    std::string result = text;
    for (char &c : result)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return result;
}

struct Listing
{
    bool readable = false;
    timespec modified{};
    timespec listedAt{};
    std::unordered_map<std::string, std::string> exact;   // name -> name
    std::unordered_map<std::string, std::string> byLower; // lower-cased -> first real name in order
};

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

int64_t nanosecondsBetween(const timespec &from, const timespec &to)
{
    return (int64_t(to.tv_sec) - int64_t(from.tv_sec)) * 1000000000 + (int64_t(to.tv_nsec) - int64_t(from.tv_nsec));
}

// How long after a change another change may still leave the same time: a
// time with sub-second digits comes from a file system with fine times,
// which step at most by the kernel's clock tick (a few ms); the others
// (whole seconds, FAT's two) get two seconds.
int64_t coarseStep(const timespec &modified)
{
    return modified.tv_nsec != 0 ? 100000000 : 2000000000;
}

std::string join(const std::string &directory, const std::string &name)
{
    if (directory.empty())
        return name;
    if (directory == "/")
        return "/" + name;
    return directory + "/" + name;
}
} // namespace

std::string normalizeSeparators(const std::string &path)
{
    std::string result;
    result.reserve(path.size());
    bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
        {
            if (!result.empty() || absolute)
                result += '/';
            result += part;
        }
        start = end + 1;
    }
    if (absolute && result.empty())
        result.assign(1, '/');
    return result;
}

struct DirectoryCache::Data
{
    // Keyed by the directory's real path ("" is the working directory).
    std::unordered_map<std::string, Listing> listings;
    // Normalised name as asked -> real path, for names that resolved.
    std::unordered_map<std::string, std::string> hits;
    int diskTouches = 0;

    bool statDirectory(const std::string &directory, timespec &modified)
    {
        ++diskTouches;
        struct stat info;
        if (stat(directory.empty() ? "." : directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
        modified = info.st_mtim;
        return true;
    }

    bool readDirectory(const std::string &directory, std::vector<DirectoryEntryInfo> *entries,
                       Listing &listing)
    {
        listing = Listing();
        clock_gettime(CLOCK_REALTIME, &listing.listedAt);
        if (!statDirectory(directory, listing.modified))
            return false;
        ++diskTouches;
        DIR *dir = opendir(directory.empty() ? "." : directory.c_str());
        if (dir == nullptr)
            return false;
        std::vector<DirectoryEntryInfo> found;
        while (dirent *entry = readdir(dir))
        {
            std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            bool isDirectory = entry->d_type == DT_DIR;
            if (entries != nullptr && (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK))
            {
                struct stat info;
                isDirectory = stat(join(directory, name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            }
            found.push_back({name, isDirectory});
        }
        closedir(dir);
        std::sort(found.begin(), found.end(),
                  [](const DirectoryEntryInfo &a, const DirectoryEntryInfo &b) { return a.name < b.name; });
        listing.readable = true;
        for (const DirectoryEntryInfo &entry : found)
        {
            listing.exact.emplace(entry.name, entry.name);
            listing.byLower.emplace(lowerCase(entry.name), entry.name);
        }
        if (entries != nullptr)
            *entries = std::move(found);
        return true;
    }

    Listing &listingOf(const std::string &directory)
    {
        auto it = listings.find(directory);
        if (it != listings.end())
            return it->second;
        Listing &listing = listings[directory];
        readDirectory(directory, nullptr, listing);
        return listing;
    }

    // True when the listing may miss entries made since it was read.
    bool isStale(const std::string &directory, const Listing &listing)
    {
        timespec modified;
        bool exists = statDirectory(directory, modified);
        if (exists != listing.readable)
            return true;
        if (!exists)
            return false;
        if (!sameTime(modified, listing.modified))
            return true;
        return nanosecondsBetween(modified, listing.listedAt) < coarseStep(modified);
    }

    static const std::string *lookup(const Listing &listing, const std::string &name)
    {
        auto exact = listing.exact.find(name);
        if (exact != listing.exact.end())
            return &exact->second;
        auto lower = listing.byLower.find(lowerCase(name));
        return lower == listing.byLower.end() ? nullptr : &lower->second;
    }
};

DirectoryCache &DirectoryCache::getInstance()
{
    static DirectoryCache instance;
    return instance;
}

DirectoryCache::DirectoryCache() : data(std::make_unique<Data>()) {}
DirectoryCache::~DirectoryCache() = default;

std::string DirectoryCache::resolve(const std::string &path)
{
    std::string name = normalizeSeparators(path);
    if (name.empty())
        return std::string();
    // By the spelling asked for: "Bar" and "bar" may both exist.
    const std::string &key = name;
    auto hit = data->hits.find(key);
    if (hit != data->hits.end())
        return hit->second;

    std::string directory = name[0] == '/' ? "/" : "";
    size_t start = name[0] == '/' ? 1 : 0;
    while (start < name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        start = end + 1;
        if (part == "..")
        {
            directory = join(directory, part);
            continue;
        }
        Listing *listing = &data->listingOf(directory);
        const std::string *real = Data::lookup(*listing, part);
        if (real == nullptr && data->isStale(directory, *listing))
        {
            data->readDirectory(directory, nullptr, *listing);
            real = Data::lookup(*listing, part);
        }
        if (real == nullptr)
            return std::string();
        directory = join(directory, *real);
    }
    data->hits.emplace(key, directory);
    return directory;
}

std::string DirectoryCache::resolveForWrite(const std::string &path)
{
    std::string name = normalizeSeparators(path);
    std::string existing = resolve(name);
    if (!existing.empty())
        return existing;
    size_t slash = name.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return name;
    std::string parent = resolve(name.substr(0, slash));
    return parent.empty() ? name : parent + name.substr(slash);
}

void DirectoryCache::forget(const std::string &realPath)
{
    // Rare (a file went away under us): start over for the names, and read
    // every directory on the way again.
    data->hits.clear();
    std::string name = normalizeSeparators(realPath);
    while (!name.empty() && name != "/")
    {
        size_t slash = name.find_last_of('/');
        name = slash == std::string::npos ? std::string() : name.substr(0, slash == 0 ? 1 : slash);
        data->listings.erase(name);
    }
}

bool DirectoryCache::list(const std::string &directory, std::vector<DirectoryEntryInfo> &entries)
{
    entries.clear();
    std::string name = normalizeSeparators(directory);
    Listing &listing = data->listings[name];
    return data->readDirectory(name, &entries, listing);
}

void DirectoryCache::clear()
{
    data->hits.clear();
    data->listings.clear();
}

int DirectoryCache::getDiskTouches() const
{
    return data->diskTouches;
}

} // namespace filesystem
} // namespace norquell
