// Pictures for the engine tests, made with stb_image_write.
#pragma once
#include <stb_image_write.h>

#include <vector>

// A 4 x 4 PNG of one colour.
inline std::vector<unsigned char> solidPng(unsigned char r, unsigned char g, unsigned char b,
                                           unsigned char a = 255)
{
    std::vector<unsigned char> pixels;
    // 4 x 4 pixels of four bytes each, 64 bytes in all.
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {r, g, b, a});
    std::vector<unsigned char> png;
    // The writer hands its output to the callback, which appends to png through the context
    // pointer, so output in several pieces also works. The final 16 is the bytes in a row, 4 * 4.
    stbi_write_png_to_func(
        [](void *context, void *data, int size)
        {
            auto *out = static_cast<std::vector<unsigned char> *>(context);
            out->insert(out->end(), static_cast<unsigned char *>(data),
                        static_cast<unsigned char *>(data) + size);
        },
        &png, 4, 4, 4, pixels.data(), 16);
    return png;
}
