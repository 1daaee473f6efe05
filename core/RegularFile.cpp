/*
 * Opens and reads files by path so that a pipe or device in a file's place cannot stall the
 * caller. A path first passes the mod folder check, is opened without waiting, and fstat on the
 * open descriptor then decides whether it is a regular file. Testing the descriptor, not the name,
 * leaves no gap in which the name could come to mean something else. The descriptor is set back to
 * blocking and wrapped in a FILE that the caller must close. readRegularFile builds on the read
 * open, sorts its failures into result codes and holds the text to a byte limit.
 */
#include "core/RegularFile.h"

#include "core/DataPath.h"
#include "core/Logger.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norquell
{
namespace filesystem
{

namespace
{
void logNotRegular(const std::string &path, const char *who, const char *what = "read")
{
    Logger::getInstance()->error(std::string(who) + " - " + path + " is not a regular file, not " + what + ".");
}

// Refuses and logs what is neither a regular file nor a directory.
bool isRegular(const struct stat &info, const std::string &path, const char *who)
{
    if (S_ISREG(info.st_mode))
        return true;
    if (!S_ISDIR(info.st_mode))
        logNotRegular(path, who);
    return false;
}
} // namespace

bool isRegularFileToRead(const std::string &path, const char *who)
{
    struct stat info;
    // Only the name is tested here, so the answer can be out of date by the time the file is
    // opened; openRegularFile repeats the test on what it has opened.
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return false;
    return isRegular(info, path, who) && checkModPath(path, who);
}

FILE *openRegularFile(const std::string &path, const char *who)
{
    if (path.empty() || !checkModPath(path, who))
        return nullptr;
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal, and O_CLOEXEC keeps
    // the descriptor out of programs started later.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !isRegular(info, path, who))
    {
        close(fd);
        return nullptr;
    }
    // Non-blocking mode is needed for the open alone. A failed F_GETFL gives -1, which must not be
    // written back as flags.
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // On success the FILE owns fd and fclose closes it; on failure fd still has to be closed here.
    FILE *file = fdopen(fd, "rb");
    if (file == nullptr)
        close(fd);
    return file;
}

FILE *openRegularFileForWriting(const std::string &path, const char *mode, const char *who)
{
    if (path.empty() || mode == nullptr)
        return nullptr;
    // A mod's link must not lead a write (the log, a list of missing keys)
    // to a file outside the mod and game folders.
    if (who != nullptr ? !checkModPath(path, who) : !isInsideModFolders(path))
        return nullptr;
    const bool append = mode[0] == 'a';
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : 0),
                  0666);
    struct stat info;
    // When the open failed, stat sorts out why: a name not in use, or a regular file that cannot
    // be opened, counts as regular and ends in a null without a log line, while a directory or
    // pipe is logged if who is given.
    const bool regular = fd >= 0 ? fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
                                 : stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
    // A pipe without a reader fails the open itself; one with a reader opens.
    if (!regular && who != nullptr)
        logNotRegular(path, who, "written");
    if (fd >= 0 && !regular)
    {
        close(fd);
        fd = -1;
    }
    if (fd < 0)
        return nullptr;
    // Truncated only once it is known to be a regular file.
    if (!append && ftruncate(fd, 0) != 0)
    {
        close(fd);
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // fdopen does not truncate, even with "wb", so the ftruncate above is what empties an old
    // file.
    FILE *file = fdopen(fd, mode);
    if (file == nullptr)
        close(fd);
    return file;
}

ReadResult readRegularFile(const std::string &path, std::string &text, size_t limit, const char *who)
{
    text.clear();
    FILE *file = openRegularFile(path, who);
    if (file == nullptr)
    {
        // The null from the open carries no reason, so the path is looked at again. The order
        // matters: a regular file inside the mod folders that still did not open, for example for
        // lack of permission, is what remains for readFailed.
        struct stat info;
        if (path.empty() || stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            return ReadResult::missing;
        if (!S_ISREG(info.st_mode) || !isInsideModFolders(path))
            return ReadResult::refused;
        Logger::getInstance()->error(std::string(who) + " - Could not open " + path);
        return ReadResult::readFailed;
    }
    Logger *log = Logger::getInstance();
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || info.st_size < 0)
    {
        fclose(file);
        log->error(std::string(who) + " - Could not read " + path);
        return ReadResult::readFailed;
    }
    if (size_t(info.st_size) > limit)
    {
        fclose(file);
        log->error(std::string(who) + " - " + path + " is larger than " + std::to_string(limit) +
                   " bytes, not read.");
        return ReadResult::refused;
    }
    // The size from the status is only a hint: a file that grows meanwhile
    // is still read no further than the limit.
    text.resize(size_t(info.st_size));
    size_t got = fread(text.data(), 1, text.size(), file);
    text.resize(got);
    // Goes on only when the first read brought the full expected size. With a limit of 10000, a
    // file of 9000 bytes that has grown to 9500 gets 500 more appended; one that has grown past
    // 10000 is refused. A file that shrank is returned as far as it was read.
    bool more = false;
    if (!ferror(file) && got == size_t(info.st_size))
    {
        char chunk[4096];
        size_t extra;
        while ((extra = fread(chunk, 1, sizeof chunk, file)) > 0)
        {
            if (text.size() + extra > limit)
            {
                more = true;
                break;
            }
            text.append(chunk, extra);
        }
    }
    // Must be asked before fclose, which ends the life of the FILE.
    bool failed = ferror(file) != 0;
    fclose(file);
    if (more)
    {
        text.clear();
        log->error(std::string(who) + " - " + path + " is larger than " + std::to_string(limit) +
                   " bytes, not read.");
        return ReadResult::refused;
    }
    if (failed)
    {
        text.clear();
        log->error(std::string(who) + " - Could not read " + path);
        return ReadResult::readFailed;
    }
    return ReadResult::ok;
}

} // namespace filesystem
} // namespace norquell
