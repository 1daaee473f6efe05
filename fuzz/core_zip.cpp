// Fuzzes the zip package: the archive's directory, then every member read
// whole, with a look-up and a listing on the way.
#include "core/FileList.h"
#include "core/ZipPackage.h"

#include "fuzz/driver/FuzzFile.h"

#include <cstdint>
#include <string>

using namespace norquell::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzFile input("zip", data, size);
    if (!input.ok)
        return 0;
    {
        ZipPackage package(input.path);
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
    return 0;
}
