// Temporary file, flush, fsync, rename: a crash or a full disk never leaves
// a half-written file under the target name.
#include "core/AtomicFile.h"

#include "core/Logger.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

AtomicFileWriter::AtomicFileWriter(const std::string &target)
    // Same directory, so the rename never crosses file systems.
    : path(target), temporary(target + ".tmp" + std::to_string(static_cast<long>(getpid())))
{
    file = fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        Logger::getInstance()->error("AtomicFileWriter - Could not create " + temporary + ": " +
                                     strerror(errno));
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

bool writeFileAtomically(const std::string &path, std::string_view data)
{
    AtomicFileWriter writer(path);
    return writer.isOpen() && writer.write(data.data(), data.size()) && writer.commit();
}
