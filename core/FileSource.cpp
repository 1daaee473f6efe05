#include "core/FileSource.h"

#include <cstdio>

bool DiskFileSource::readFile(const std::string &name, std::vector<unsigned char> &data)
{
    data.clear();
    FILE *file = fopen(name.c_str(), "rb");
    if (file == nullptr)
        return false;
    unsigned char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0)
        data.insert(data.end(), chunk, chunk + got);
    bool ok = ferror(file) == 0;
    fclose(file);
    if (!ok)
        data.clear();
    return ok;
}
