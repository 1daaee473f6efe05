// Fuzzes the texture readers: our DDS reader and stb_image (TGA and the
// other pictures), as the engine's texture load runs them.
#include "platform/engine/DdsFile.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<unsigned char> bytes(data, data + size);
    std::vector<vrell::Image> levels;
    std::string error;
    if (vrell::decodeDds(bytes, levels, error))
        for (const vrell::Image &level : levels)
            if (level.rgba.size() != static_cast<size_t>(level.width) * level.height * 4)
                __builtin_trap();
    vrell::Image image;
    vrell::decodeImage(bytes, image);
    return 0;
}
