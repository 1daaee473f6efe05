// For fuzz targets whose reader takes a file name: the input as a file in
// the target's temporary working directory (a data name, as the game's
// readers take), removed again when the object goes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

class FuzzFile
{
  public:
    FuzzFile(const char *kind, const uint8_t *data, size_t size)
        : path("fuzz_input_" + std::string(kind))
    {
        FILE *file = fopen(path.c_str(), "wb");
        ok = file != nullptr;
        if (ok && size > 0)
            ok = fwrite(data, 1, size, file) == size;
        if (file != nullptr && fclose(file) != 0)
            ok = false;
    }
    ~FuzzFile() { unlink(path.c_str()); }
    FuzzFile(const FuzzFile &) = delete;
    FuzzFile &operator=(const FuzzFile &) = delete;

    const std::string path;
    bool ok;
};
