// The archive index and the member buffers, on minizip and zlib.
#include "core/ZipPackage.h"

#include "core/FileList.h"
#include "core/Logger.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unzip.h>
#include <vector>

namespace norquell
{
namespace filesystem
{

namespace
{
// Deflate cannot expand data by more than about 1032 to 1.
const uint64_t maxDeflateRatio = 1032;

struct MemberEntry
{
    std::string name;
    uint32_t size = 0;
    uint64_t compressedSize = 0;
    bool stored = false;
    unz64_file_pos position{};
};

// Shared by the package and every stream of its members, so the archive stays
// open while any stream lives.
struct ZipData
{
    std::string archivePath;
    unzFile archive = nullptr;
    uint64_t archiveSize = 0;
    std::map<std::string, MemberEntry> members;

    ~ZipData()
    {
        if (archive != nullptr)
            unzClose(archive);
    }

    bool isSafeName(const std::string &name) const
    {
        if (!name.empty() && name[0] == '/')
            return false;
        size_t start = 0;
        while (start <= name.size())
        {
            size_t end = name.find('/', start);
            if (end == std::string::npos)
                end = name.size();
            if (name.compare(start, end - start, "..") == 0 && end - start == 2)
                return false;
            start = end + 1;
        }
        return true;
    }

    void readDirectory()
    {
        unz_global_info64 global;
        if (unzGetGlobalInfo64(archive, &global) != UNZ_OK)
            return;
        int status = unzGoToFirstFile(archive);
        while (status == UNZ_OK)
        {
            unz_file_info64 info;
            char name[1024];
            if (unzGetCurrentFileInfo64(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
                break;
            name[sizeof(name) - 1] = '\0';
            if (info.uncompressed_size > 0)
                addMember(normalizeFileName(name, false), info);
            status = unzGoToNextFile(archive);
        }
        if (status != UNZ_OK && status != UNZ_END_OF_LIST_OF_FILE)
            Logger::getInstance()->warning("ZipPackage - damaged directory in archive " + archivePath +
                                           ", members after " + std::to_string(members.size()) + " are lost");
    }

    void addMember(const std::string &name, const unz_file_info64 &info)
    {
        if (!isSafeName(name))
        {
            Logger::getInstance()->warning("ZipPackage - skipping member " + name + " of archive " +
                                           archivePath + ": unsafe name");
            return;
        }
        if (info.uncompressed_size > 0x7fffffffu || info.compressed_size > archiveSize)
        {
            Logger::getInstance()->warning("ZipPackage - skipping member " + name + " of archive " +
                                           archivePath + ": sizes beyond the archive");
            return;
        }
        MemberEntry entry;
        entry.name = name;
        entry.size = uint32_t(info.uncompressed_size);
        entry.compressedSize = info.compressed_size;
        entry.stored = info.compression_method == 0;
        if (unzGetFilePos64(archive, &entry.position) != UNZ_OK)
            return;
        members[name] = entry;
    }

    // Opens the member for reading; false (with a log line) when it cannot.
    bool open(const MemberEntry &entry)
    {
        unz64_file_pos position = entry.position;
        if (archive != nullptr && unzGoToFilePos64(archive, &position) == UNZ_OK &&
            unzOpenCurrentFile(archive) == UNZ_OK)
            return true;
        Logger::getInstance()->warning("ZipPackage - cannot open member " + entry.name + " of archive " +
                                       archivePath);
        return false;
    }

    // Inflates up to want bytes of the open member; fewer at its end or on an
    // error, which sets failed.
    size_t readInto(char *dest, size_t want, bool &failed)
    {
        size_t done = 0;
        while (done < want && !failed)
        {
            unsigned chunk = unsigned(std::min<size_t>(want - done, 1u << 30));
            int got = unzReadCurrentFile(archive, dest + done, chunk);
            if (got <= 0)
                failed = true;
            else
                done += size_t(got);
        }
        return done;
    }

    // Closes the member after got bytes; false when the data is not to be
    // used (a CRC error). Logs what went wrong.
    bool close(const MemberEntry &entry, size_t got, bool failed)
    {
        int closed = unzCloseCurrentFile(archive);
        if (!failed && closed == UNZ_CRCERROR)
        {
            Logger::getInstance()->warning("ZipPackage - CRC error in member " + entry.name + " of archive " +
                                           archivePath);
            return false;
        }
        if (failed)
            Logger::getInstance()->warning("ZipPackage - read error in member " + entry.name +
                                           " of archive " + archivePath + " after " + std::to_string(got) +
                                           " of " + std::to_string(entry.size) + " bytes");
        return true;
    }

    // The member's bytes into a buffer of its own; short (or empty) when it
    // cannot be read whole. The buffer grows towards the stored size only as
    // fast as the data really comes, from what the compressed data could hold.
    std::vector<char> load(const MemberEntry &entry)
    {
        std::vector<char> bytes;
        if (!open(entry))
            return bytes;
        uint64_t plausible =
            entry.stored ? entry.compressedSize : entry.compressedSize * maxDeflateRatio + 64;
        size_t capacity = size_t(std::min<uint64_t>(entry.size, std::max<uint64_t>(plausible, 65536)));
        bool failed = false;
        std::unique_ptr<char[]> buffer(new char[capacity]);
        size_t got = readInto(buffer.get(), capacity, failed);
        while (!failed && got == capacity && capacity < entry.size)
        {
            size_t grown = std::min<size_t>(entry.size, capacity * 2);
            std::unique_ptr<char[]> larger(new char[grown]);
            memcpy(larger.get(), buffer.get(), got);
            buffer = std::move(larger);
            capacity = grown;
            got += readInto(buffer.get() + got, capacity - got, failed);
        }
        if (close(entry, got, failed))
            bytes.assign(buffer.get(), buffer.get() + got);
        return bytes;
    }
};

class ZipInputBuffer final : public IInputStreamBuffer
{
  public:
    ZipInputBuffer(std::shared_ptr<ZipData> zip, const MemberEntry &entry)
        : zip(std::move(zip)), entry(entry), size(int(entry.size))
    {
    }

    unsigned char readByte() override
    {
        if (position >= size)
            return 0;
        load();
        if (position >= size)
            return 0;
        return static_cast<unsigned char>(bytes[size_t(position++)]);
    }

    bool isEof() const override { return position >= size; }
    int getSize() const override { return size; }

    int read(char *buffer, int count) override
    {
        if (count <= 0)
            return 0;
        // A whole-member read inflates straight into the caller's buffer.
        if (!loaded && position == 0 && count >= size)
            return loadInto(buffer, count);
        if (position < size)
            load();
        int got = std::clamp(size - position, 0, count);
        if (got > 0)
            memcpy(buffer, bytes.data() + position, size_t(got));
        memset(buffer + got, 0, size_t(count - got));
        position += got;
        return got;
    }

  private:
    int loadInto(char *buffer, int count)
    {
        loaded = true;
        size_t got = 0;
        if (zip->open(entry))
        {
            bool failed = false;
            got = zip->readInto(buffer, size_t(size), failed);
            if (!zip->close(entry, got, failed))
                got = 0;
        }
        memset(buffer + got, 0, size_t(count) - got);
        size = int(got);
        position = size;
        return size;
    }

    void load()
    {
        if (loaded)
            return;
        loaded = true;
        bytes = zip->load(entry);
        // A member that could not be read whole ends where its data ends.
        size = int(bytes.size());
    }

    std::shared_ptr<ZipData> zip;
    MemberEntry entry;
    std::vector<char> bytes;
    int size;
    int position = 0;
    bool loaded = false;
};
} // namespace

struct ZipPackage::Data
{
    std::shared_ptr<ZipData> zip = std::make_shared<ZipData>();
};

ZipPackage::ZipPackage(const std::string &archivePath) : data(std::make_unique<Data>())
{
    ZipData &zip = *data->zip;
    zip.archivePath = archivePath;
    struct stat info;
    if (stat(archivePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    zip.archiveSize = uint64_t(info.st_size);
    zip.archive = unzOpen64(archivePath.c_str());
    if (zip.archive != nullptr)
        zip.readDirectory();
}

ZipPackage::~ZipPackage() = default;

int ZipPackage::getMemberCount() const
{
    return int(data->zip->members.size());
}

std::vector<std::string> ZipPackage::getMemberNames() const
{
    std::vector<std::string> names;
    for (const auto &member : data->zip->members)
        names.push_back(member.first);
    return names;
}

InputStream ZipPackage::getFile(const std::string &path)
{
    auto it = data->zip->members.find(normalizeFileName(path, false));
    if (it == data->zip->members.end())
        return InputStream();
    return InputStream(std::make_shared<ZipInputBuffer>(data->zip, it->second));
}

void ZipPackage::findFiles(const std::string &directory, const std::string &pattern, IFileList &list)
{
    std::string dir = normalizeFileName(directory, false);
    std::string normalized = normalizeFileName(pattern, false);
    if (normalized.empty())
        return;
    size_t star = normalized.find('*');
    if (star != std::string::npos && normalized.find('*', star + 1) != std::string::npos)
        return;
    std::string suffix = star == std::string::npos ? normalized : normalized.substr(star + 1);
    for (const auto &member : data->zip->members)
    {
        const std::string &name = member.first;
        if (name.size() <= dir.size() || name.compare(0, dir.size(), dir) != 0)
            continue;
        size_t slash = name.rfind('/');
        if (slash == std::string::npos)
            continue;
        size_t found = name.find(suffix, slash);
        if (found != std::string::npos && found + suffix.size() == name.size())
            list.addFile(name);
    }
}

} // namespace filesystem
} // namespace norquell
