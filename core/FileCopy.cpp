/*
 * Reads the whole source into one buffer before touching the destination, so a short read leaves
 * an existing destination as it was.
 */
#include "core/FileCopy.h"

#include "core/AtomicFile.h"
#include "core/FilePackageManager.h"
#include "core/Logger.h"

#include <vector>

bool copyFile(const std::string &source, const std::string &destination)
{
    norquell::filesystem::InputStream stream = norquell::filesystem::FilePackageManager::getInstance().getFile(source);
    const int size = stream.getSize();
    std::vector<char> data(size_t(size > 0 ? size : 0));
    // A stream of size 0 skips the read; got and the wanted size are both 0, so an empty file is
    // written.
    const int got = data.empty() ? 0 : stream.readSome(data.data(), int(data.size()));
    if (got < int(data.size()))
    {
        Logger::getInstance()->error("copyFile - Could not read the whole source file: " + source);
        return false;
    }
    if (!writeFileAtomically(destination, std::string_view(data.data(), data.size())))
    {
        Logger::getInstance()->error("copyFile - Could not write the destination file: " + destination);
        return false;
    }
    return true;
}
