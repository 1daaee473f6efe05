// Temporary file, flush, fsync, rename: a crash or a full disk never leaves
// a half-written file under the target name.
#include "core/AtomicFile.h"

#include "core/Logger.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

bool writeFileAtomically(const std::string &path, std::string_view data)
{
    // Same directory, so the rename never crosses file systems.
    std::string temporary = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
    FILE *file = fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        Logger::getInstance()->error("writeFileAtomically - Could not create " + temporary + ": " +
                                     strerror(errno));
        return false;
    }
    bool ok = data.empty() || fwrite(data.data(), 1, data.size(), file) == data.size();
    ok = fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    int savedErrno = errno;
    ok = fclose(file) == 0 && ok;
    if (!ok)
    {
        Logger::getInstance()->error("writeFileAtomically - Could not write " + temporary + ": " +
                                     strerror(savedErrno));
        remove(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0)
    {
        Logger::getInstance()->error("writeFileAtomically - Could not replace " + path + ": " +
                                     strerror(errno));
        remove(temporary.c_str());
        return false;
    }
    return true;
}
