// Fuzzes the zip package: the archive's directory, then every member read
// whole, with a look-up and a listing on the way.
#include "core/FileList.h"
#include "core/ZipPackage.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace norquell::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = "/tmp/varn_fuzz_zip_" + std::to_string(getpid()) + ".nqz";
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    if (size > 0)
        fwrite(data, 1, size, file);
    fclose(file);
    {
        ZipPackage package(path);
        FileList list;
        package.findFiles("", "*.txt", list);
        char buffer[4096];
        for (const std::string &name : package.getMemberNames())
        {
            InputStream stream = package.getFile(name);
            while (!stream.isEof())
                stream.readSome(buffer, sizeof(buffer));
        }
    }
    unlink(path.c_str());
    return 0;
}
