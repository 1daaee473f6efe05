// Fuzz target of the engine's picture decoder (TGA, PNG, JPG, BMP): any
// bytes give a picture whose pixels match its size, or nothing.
#include "platform/engine/World.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<unsigned char> bytes(data, data + size);
    vrell::Image image;
    if (!vrell::decodeImage(bytes, image))
        return 0;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        abort();
    return 0;
}
