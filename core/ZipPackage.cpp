// The archive index and the member buffers, on minizip and zlib.
#include "core/ZipPackage.h"

#include "core/FileList.h"
#include "core/Logger.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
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
    unz64_file_pos position{};
};

// minizip's file layer over two windows of the archive: minizip seeks before
// most reads (each record of the directory, each member's headers), and stdio
// drops its buffer at every seek, so that each costs a seek and a read of the
// system; here a seek only moves the position, and a read within a window
// reads nothing. Reading a member goes from its directory record at the
// archive's end to its data before it and back: each keeps a window of its
// own, the one used longer ago making way. The archive is not written while
// the game reads it: its size is taken once.
struct FileWindow
{
    uint64_t start = 0;
    size_t length = 0;
    std::unique_ptr<unsigned char[]> bytes;
    uint64_t lastUse = 0;

    bool holds(uint64_t position) const { return position >= start && position < start + length; }
};

struct WindowFile
{
    int descriptor = -1;
    uint64_t size = 0;
    uint64_t position = 0;
    FileWindow windows[2];
    uint64_t uses = 0;
    bool failed = false;
};
constexpr size_t windowBytes = 64 << 10;

voidpf ZCALLBACK windowOpen(voidpf, const void *name, int mode)
{
    if (name == nullptr || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    int descriptor = ::open(static_cast<const char *>(name), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (descriptor < 0 || fstat(descriptor, &info) != 0)
    {
        if (descriptor >= 0)
            ::close(descriptor);
        return nullptr;
    }
    auto *file = new WindowFile();
    file->descriptor = descriptor;
    file->size = uint64_t(info.st_size);
    for (FileWindow &window : file->windows)
        window.bytes = std::make_unique<unsigned char[]>(windowBytes);
    return file;
}

uLong ZCALLBACK windowRead(voidpf, voidpf stream, void *buffer, uLong size)
{
    auto *file = static_cast<WindowFile *>(stream);
    auto *out = static_cast<unsigned char *>(buffer);
    uLong done = 0;
    while (done < size && file->position < file->size)
    {
        FileWindow *window = &file->windows[0];
        if (!window->holds(file->position))
        {
            window = &file->windows[1];
            if (!window->holds(file->position))
            {
                if (file->windows[0].lastUse < window->lastUse)
                    window = &file->windows[0];
                // A little before the position too: the directory's end is
                // searched for backwards.
                uint64_t start = file->position - std::min<uint64_t>(file->position, windowBytes / 4);
                ssize_t got;
                do
                    got = pread(file->descriptor, window->bytes.get(), windowBytes, off_t(start));
                while (got < 0 && errno == EINTR);
                window->start = start;
                window->length = got > 0 ? size_t(got) : 0;
                if (!window->holds(file->position))
                {
                    file->failed = file->failed || got < 0;
                    break;
                }
            }
        }
        window->lastUse = ++file->uses;
        size_t offset = size_t(file->position - window->start);
        size_t take = std::min<uint64_t>(size - done, window->length - offset);
        memcpy(out + done, window->bytes.get() + offset, take);
        done += uLong(take);
        file->position += take;
    }
    return done;
}

uLong ZCALLBACK windowWrite(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK windowTell(voidpf, voidpf stream)
{
    return static_cast<WindowFile *>(stream)->position;
}

long ZCALLBACK windowSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *file = static_cast<WindowFile *>(stream);
    uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = file->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = file->size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    if (offset > UINT64_MAX - base || base + offset > uint64_t(INT64_MAX))
        return -1;
    file->position = base + offset;
    return 0;
}

int ZCALLBACK windowClose(voidpf, voidpf stream)
{
    auto *file = static_cast<WindowFile *>(stream);
    int closed = ::close(file->descriptor);
    delete file;
    return closed;
}

int ZCALLBACK windowError(voidpf, voidpf stream)
{
    return static_cast<WindowFile *>(stream)->failed ? 1 : 0;
}

unzFile openArchive(const std::string &path)
{
    zlib_filefunc64_def functions{&windowOpen,  &windowRead,  &windowWrite, &windowTell,
                                  &windowSeek,  &windowClose, &windowError, nullptr};
    return unzOpen2_64(path.c_str(), &functions);
}

class ZipInputBuffer;

// Shared by the package and every stream of its members, so the archive stays
// open while any stream lives.
struct ZipData
{
    std::string archivePath;
    unzFile archive = nullptr;
    uint64_t archiveSize = 0;
    std::map<std::string, MemberEntry> members;
    // The stream whose member is open in the archive handle, or null. One
    // member at a time can be open in a handle: a stream that finds it taken
    // opens the archive once more for itself.
    ZipInputBuffer *reader = nullptr;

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
        // What the compressed data could at most inflate to: a size claimed
        // beyond it is damage, and would otherwise size the readers' buffers.
        uint64_t plausible = info.compression_method == 0 ? info.compressed_size
                                                          : info.compressed_size * maxDeflateRatio + 64;
        if (info.uncompressed_size > 0x7fffffffu || info.compressed_size > archiveSize ||
            info.uncompressed_size > plausible)
        {
            Logger::getInstance()->warning("ZipPackage - skipping member " + name + " of archive " +
                                           archivePath + ": sizes beyond the archive");
            return;
        }
        MemberEntry entry;
        entry.name = name;
        entry.size = uint32_t(info.uncompressed_size);
        entry.compressedSize = info.compressed_size;
        if (unzGetFilePos64(archive, &entry.position) != UNZ_OK)
            return;
        members[name] = entry;
    }

    // Opens the member for reading in the handle; false (with a log line)
    // when it cannot.
    bool open(unzFile handle, const MemberEntry &entry)
    {
        unz64_file_pos position = entry.position;
        if (handle != nullptr && unzGoToFilePos64(handle, &position) == UNZ_OK &&
            unzOpenCurrentFile(handle) == UNZ_OK)
            return true;
        Logger::getInstance()->warning("ZipPackage - cannot open member " + entry.name + " of archive " +
                                       archivePath);
        return false;
    }

    // Inflates up to want bytes of the open member; fewer at its end or on an
    // error, which sets failed.
    static size_t readInto(unzFile handle, char *dest, size_t want, bool &failed)
    {
        size_t done = 0;
        while (done < want && !failed)
        {
            unsigned chunk = unsigned(std::min<size_t>(want - done, 1u << 30));
            int got = unzReadCurrentFile(handle, dest + done, chunk);
            if (got <= 0)
                failed = true;
            else
                done += size_t(got);
        }
        return done;
    }

    // Closes the member after got bytes; false when the data is not to be
    // used (a CRC error). Logs what went wrong.
    bool close(unzFile handle, const MemberEntry &entry, size_t got, bool failed)
    {
        int closed = unzCloseCurrentFile(handle);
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
};

// One member, inflated as it is read through a small buffer of its own. A
// member read whole in one call (or small enough for the first buffer fill)
// is checked against its CRC before any byte is handed out, and a bad one
// reads as empty; a longer one has its CRC checked at its end, with a log
// line only.
class ZipInputBuffer final : public IInputStreamBuffer
{
  public:
    ZipInputBuffer(std::shared_ptr<ZipData> zip, const MemberEntry &entry)
        : zip(std::move(zip)), entry(entry), size(int(entry.size))
    {
    }
    ~ZipInputBuffer() override { release(); }
    ZipInputBuffer(const ZipInputBuffer &) = delete;
    ZipInputBuffer &operator=(const ZipInputBuffer &) = delete;

    unsigned char readByte() override
    {
        if (position >= size)
            return 0;
        if (bufferPosition == bufferEnd && !fill())
            return 0;
        ++position;
        return static_cast<unsigned char>(buffer[bufferPosition++]);
    }

    bool isEof() const override { return position >= size; }
    int getSize() const override { return size; }

    int read(char *out, int count) override
    {
        if (count <= 0)
            return 0;
        int done = 0;
        while (done < count && position < size)
        {
            if (bufferPosition < bufferEnd)
            {
                int take = std::min(count - done, int(bufferEnd - bufferPosition));
                memcpy(out + done, buffer.data() + bufferPosition, size_t(take));
                bufferPosition += size_t(take);
                position += take;
                done += take;
            }
            else if (count - done >= size - position || size_t(count - done) >= bufferCapacity())
            {
                // Large reads inflate straight into the caller's buffer.
                int got = inflateInto(out + done, std::min(count - done, size - position));
                if (got < 0)
                {
                    size = position = 0;
                    memset(out, 0, size_t(count));
                    return 0;
                }
                position += got;
                done += got;
                if (got == 0)
                    break;
            }
            else if (!fill())
                break;
        }
        memset(out + done, 0, size_t(count - done));
        return done;
    }

  private:
    size_t bufferCapacity() const { return std::min<size_t>(size_t(entry.size), 65536); }

    // Closes the member (without its CRC check) and what this stream opened.
    void release()
    {
        if (handle != nullptr && !finished)
            unzCloseCurrentFile(handle);
        if (zip->reader == this)
            zip->reader = nullptr;
        if (ownArchive != nullptr)
            unzClose(ownArchive);
        handle = ownArchive = nullptr;
    }

    // Opens the member at the first read: in the package's handle when it is
    // free, else in one of the stream's own. False (the stream then ends)
    // when it cannot.
    bool open()
    {
        if (handle != nullptr)
            return true;
        if (finished)
            return false;
        unzFile chosen = zip->archive;
        if (zip->reader != nullptr)
            chosen = ownArchive = openArchive(zip->archivePath);
        if (chosen == nullptr || !zip->open(chosen, entry))
        {
            finished = true;
            size = position;
            return false;
        }
        if (chosen == zip->archive)
            zip->reader = this;
        handle = chosen;
        return true;
    }

    // Inflates up to want bytes; -1 when the member turned out damaged before
    // anything of it was handed out (a whole read with a CRC error).
    int inflateInto(char *dest, int want)
    {
        if (!open())
            return 0;
        bool broken = false;
        size_t got = ZipData::readInto(handle, dest, size_t(want), broken);
        inflated += got;
        if (broken || inflated >= entry.size)
        {
            bool wholeFirstRead = position == 0 && got == inflated;
            bool usable = zip->close(handle, entry, inflated, broken);
            finished = true;
            release();
            if (!usable && wholeFirstRead)
                return -1;
            // A member that ends early ends where its data ends.
            size = position + int(got);
        }
        return int(got);
    }

    bool fill()
    {
        bufferPosition = bufferEnd = 0;
        if (finished)
            return false;
        if (buffer.empty())
            buffer.resize(bufferCapacity());
        int want = int(std::min<int64_t>(int64_t(buffer.size()), int64_t(size - position)));
        int got = inflateInto(buffer.data(), want);
        if (got < 0)
        {
            size = position;
            return false;
        }
        bufferEnd = size_t(got);
        return got > 0;
    }

    std::shared_ptr<ZipData> zip;
    MemberEntry entry;
    // Where the member is open (the package's handle or ownArchive), or null.
    unzFile handle = nullptr;
    unzFile ownArchive = nullptr;
    std::vector<char> buffer;
    size_t bufferPosition = 0;
    size_t bufferEnd = 0;
    // Bytes inflated so far (handed out plus buffered).
    size_t inflated = 0;
    int size;
    int position = 0;
    bool finished = false;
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
    zip.archive = openArchive(archivePath);
    if (zip.archive != nullptr)
        zip.readDirectory();
    else if (info.st_size > 0)
        Logger::getInstance()->warning("ZipPackage - cannot open archive " + archivePath +
                                       ": damaged or not a zip archive");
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
