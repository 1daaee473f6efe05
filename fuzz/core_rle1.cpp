// Fuzzes the RLE1 reader: the input as a file read block by block through
// the packages, and as packed data for the codec in both widths.
#include "core/FilePackageManager.h"
#include "core/RLE1.h"
#include "core/StandardPackage.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace norquell::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = "/tmp/varn_fuzz_rle1_" + std::to_string(getpid()) + ".bin";
    static bool added = false;
    if (!added)
        FilePackageManager::getInstance().addPackage(std::make_shared<StandardPackage>(), 999);
    added = true;

    // The first byte picks the block size of the reads.
    int blockValues = size > 0 ? 1 + data[0] * 8 : 16;
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    if (size > 0)
        fwrite(data, 1, size, file);
    fclose(file);
    if (RleFile *in = rle_fopen(path.c_str(), "rb"))
    {
        std::vector<uint16_t> block(static_cast<size_t>(blockValues));
        for (int i = 0; i < 64 && rle_fread(block.data(), 2, blockValues, in) == blockValues; ++i)
        {
        }
        rle_fclose(in);
    }
    unlink(path.c_str());

    for (int bits : {16, 8})
    {
        rleSetUnitBits(bits);
        for (int outputBytes : {1, 7, 64, 4097})
        {
            std::vector<unsigned char> out(static_cast<size_t>(outputBytes));
            rleUnpack(int(size), data, out.data(), outputBytes);
        }
    }
    rleSetUnitBits(8);
    return 0;
}
