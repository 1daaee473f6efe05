/*
 * Reads a plain file whole in chunks of 64 KiB and hands back all its bytes or none: a read error,
 * or a size past the media file limit, gives false and empty data.
 */
#include "core/FileSource.h"

#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "core/RegularFile.h"

#include <cstdio>

bool DiskFileSource::readFile(const std::string &name, std::vector<unsigned char> &data)
{
    data.clear();
    FILE *file = norquell::filesystem::openRegularFile(name, "DiskFileSource::readFile");
    if (file == nullptr)
        return false;
    unsigned char chunk[65536];
    size_t got;
    bool tooLarge = false;
    while (!tooLarge && (got = fread(chunk, 1, sizeof(chunk), file)) > 0)
    {
        // Checked before the insert, so data never grows past the limit.
        tooLarge = data.size() + got > size_t(norquell::filesystem::maxMediaFileBytes);
        if (!tooLarge)
            data.insert(data.end(), chunk, chunk + got);
    }
    if (tooLarge)
        Logger::getInstance()->error("DiskFileSource::readFile - " + name + " is larger than " +
                                     std::to_string(norquell::filesystem::maxMediaFileBytes) + " bytes, not read");
    // fread gives 0 at the end and on an error alike; ferror tells them apart while the file is
    // open.
    bool ok = ferror(file) == 0 && !tooLarge;
    fclose(file);
    if (!ok)
        data.clear();
    return ok;
}
