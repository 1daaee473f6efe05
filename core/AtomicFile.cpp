// Temporary file, flush, fsync, rename, directory sync: a crash or a full
// disk never leaves a half-written file under the target name.
#include "core/AtomicFile.h"

#include "core/DataPath.h"
#include "core/Logger.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Writers of one process never share a temporary name, even for one target.
std::atomic<unsigned long> writerCount{0};

std::string directoryOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process id in a temporary name "<base>.tmp<pid>" or "<base>.tmp<pid>-<n>";
// 0 when the name is not one of ours.
long temporaryOwner(const std::string &name, const std::string &base)
{
    std::string prefix = base + ".tmp";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const char *digits = name.c_str() + prefix.size();
    char *end = nullptr;
    long pid = strtol(digits, &end, 10);
    if (end == digits || pid <= 0)
        return 0;
    if (*end == '-')
    {
        const char *count = end + 1;
        strtoul(count, &end, 10);
        if (end == count)
            return 0;
    }
    return *end == '\0' ? pid : 0;
}

// Temporary files of the target left by copies that no longer run (killed
// while writing). Those of running processes, this one included, may still
// be written.
void removeStaleTemporaries(const std::string &target)
{
    std::string directory = directoryOf(target);
    std::string base = baseNameOf(target);
    DIR *dir = opendir(directory.c_str());
    if (dir == nullptr)
        return;
    while (dirent *entry = readdir(dir))
    {
        long pid = temporaryOwner(entry->d_name, base);
        if (pid == 0 || pid == static_cast<long>(getpid()))
            continue;
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        std::string stale = directory + "/" + entry->d_name;
        if (unlink(stale.c_str()) == 0)
            Logger::getInstance()->debug("AtomicFileWriter - Removed stale temporary file " + stale + ".");
    }
    closedir(dir);
}

void syncDirectory(const std::string &path)
{
    int fd = open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}
} // namespace

AtomicFileWriter::AtomicFileWriter(const std::string &target)
    // Same directory, so the rename never crosses file systems.
    : path(target), temporary(target + ".tmp" + std::to_string(static_cast<long>(getpid())) + "-" +
                              std::to_string(++writerCount))
{
    // A mod's links may not lead its writes out of the mod and game folders.
    if (!norquell::filesystem::checkModPath(path, "AtomicFileWriter"))
        return;
    struct stat old;
    bool exists = stat(path.c_str(), &old) == 0;
    // A file without write permission is the user's way of freezing it.
    if (exists && S_ISREG(old.st_mode) &&
        ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0))
    {
        Logger::getInstance()->warning("AtomicFileWriter - " + path + " is read-only; it is left as it is.");
        return;
    }
    removeStaleTemporaries(path);
    file = fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        Logger::getInstance()->error("AtomicFileWriter - Could not create " + temporary + ": " +
                                     strerror(errno));
        return;
    }
    // The new file keeps the old one's permissions (a private file stays
    // private).
    if (exists && S_ISREG(old.st_mode))
        fchmod(fileno(file), old.st_mode & 07777);
}

AtomicFileWriter::~AtomicFileWriter()
{
    abandon();
}

bool AtomicFileWriter::write(const void *data, size_t size)
{
    if (file == nullptr || (size > 0 && fwrite(data, 1, size, file) != size))
        failed = true;
    return !failed;
}

bool AtomicFileWriter::commit()
{
    if (file == nullptr)
        return false;
    bool ok = !failed && fflush(file) == 0;
    ok = fsync(fileno(file)) == 0 && ok;
    int savedErrno = errno;
    ok = fclose(file) == 0 && ok;
    file = nullptr;
    if (!ok)
    {
        Logger::getInstance()->error("AtomicFileWriter - Could not write " + path + ": " +
                                     (failed ? "write failed" : strerror(savedErrno)));
        remove(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0)
    {
        Logger::getInstance()->error("AtomicFileWriter - Could not replace " + path + ": " + strerror(errno));
        remove(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk only with its directory.
    syncDirectory(path);
    return true;
}

void AtomicFileWriter::abandon()
{
    if (file == nullptr)
        return;
    fclose(file);
    file = nullptr;
    remove(temporary.c_str());
}

bool makeFileDirectories(const std::string &path)
{
    const std::filesystem::path directory = std::filesystem::path(path).parent_path();
    if (directory.empty())
        return true;
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error)
    {
        Logger::getInstance()->error("AtomicFileWriter - Could not make the folders of " + path + ": " +
                                     error.message());
        return false;
    }
    return true;
}

bool writeFileAtomically(const std::string &path, std::string_view data)
{
    AtomicFileWriter writer(path);
    return writer.isOpen() && writer.write(data.data(), data.size()) && writer.commit();
}
