// Fuzzes the RLE1 reader: the input as a file read block by block through
// the packages, and as packed data for the codec in both widths.
#include "core/FilePackageManager.h"
#include "core/RLE1.h"
#include "core/StandardPackage.h"

#include "fuzz/driver/FuzzFile.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace norquell::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool added = false;
    if (!added)
        FilePackageManager::getInstance().addPackage(std::make_shared<StandardPackage>(), 999);
    added = true;

    // The first byte picks the block size of the reads.
    int blockValues = size > 0 ? 1 + data[0] * 8 : 16;
    FuzzFile input("rle1", data, size);
    if (!input.ok)
        return 0;
    if (RleFile *in = rle_fopen(input.path.c_str(), "rb"))
    {
        std::vector<uint16_t> block(static_cast<size_t>(blockValues));
        for (int i = 0; i < 64 && rle_fread(block.data(), 2, blockValues, in) == blockValues; ++i)
        {
        }
        rle_fclose(in);
    }

    for (int bits : {16, 8})
    {
        rleSetUnitBits(bits);
        for (int outputBytes : {1, 7, 64, 4097})
        {
            std::vector<unsigned char> out(static_cast<size_t>(outputBytes));
            rleUnpack(int(size), data, out.data(), outputBytes);
        }
        // Whatever packs must unpack to the same bytes.
        if (size > 0 && size < (1u << 20))
        {
            std::vector<unsigned char> packed(size + 1), back(size);
            int packedBytes = rlePack(int(size), data, packed.data());
            if (packedBytes > 0 &&
                (rleUnpack(packedBytes, packed.data(), back.data(), int(size)) != int(size) ||
                 memcmp(back.data(), data, size) != 0))
                __builtin_trap();
        }
    }
    rleSetUnitBits(8);
    return 0;
}
