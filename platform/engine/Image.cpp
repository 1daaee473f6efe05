// Picture files for textures and screenshots, through stb_image.
#include "platform/engine/World.h"

#include "platform/engine/IVrell3D.h"

#include "core/AtomicFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace vrell
{

// A JPEG Huffman table holds at most 256 codes, but the decoder writes as
// many as the 16 counts of a table add up to (up to 4,080) into its arrays
// of 256; and it decodes a scan with a table never defined as it finds its
// memory. Every table the decoder could read, and the tables every scan
// names, are checked first, walking the markers as it does: segments by
// their length, a scan's coded data up to the first marker other than a
// restart, other bytes between segments skipped. False for a table too big
// or a scan naming a table not defined.
bool jpegHuffmanTablesFit(const std::vector<unsigned char> &data)
{
    const size_t size = data.size();
    // Past the end, the decoder reads zeros.
    auto byte = [&](size_t at) -> unsigned { return at < size ? data[at] : 0u; };
    // The start marker, after any number of fill bytes.
    size_t at = 0;
    while (at < size && data[at] == 0xFF)
        ++at;
    if (at == 0 || at >= size || data[at] != 0xD8)
        return true;
    ++at;
    // The tables defined so far (DC and AC, four each), and whether the frame
    // is progressive (whose scans use only one kind of table each).
    bool defined[2][4] = {};
    bool progressive = false;
    while (at < size)
    {
        if (data[at] != 0xFF)
        {
            // Bytes between segments are skipped up to the next marker.
            ++at;
            continue;
        }
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            return true;
        const unsigned marker = data[at++];
        if (marker == 0xD9)
            return true;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01 || marker == 0x00)
            continue;
        const size_t length = (size_t(byte(at)) << 8) | byte(at + 1);
        if (length < 2)
            return true; // refused by the decoder itself
        if (marker == 0xC4)
        {
            long left = long(length) - 2;
            size_t table = at + 2;
            while (left > 0)
            {
                const unsigned kind = byte(table);
                if ((kind >> 4) > 1 || (kind & 15) > 3)
                    return true; // refused by the decoder itself
                long codes = 0;
                for (size_t i = 0; i < 16; ++i)
                    codes += byte(table + 1 + i);
                if (codes > 256)
                    return false;
                defined[kind >> 4][kind & 15] = true;
                table += 17 + size_t(codes);
                left -= 17 + codes;
            }
            if (left != 0)
                return true; // refused by the decoder itself
        }
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)
            progressive = marker == 0xC2;
        if (marker == 0xDA)
        {
            // A scan decodes with the tables its components name: one never
            // defined is whatever the decoder's memory held.
            const unsigned components = byte(at + 2);
            const size_t after = at + 3 + 2 * size_t(components);
            const unsigned spectralStart = byte(after), approximationHigh = byte(after + 2) >> 4;
            const bool usesDc = !progressive || (spectralStart == 0 && approximationHigh == 0);
            const bool usesAc = !progressive || spectralStart != 0;
            for (unsigned i = 0; i < components && i < 4; ++i)
            {
                const unsigned tables = byte(at + 4 + 2 * size_t(i));
                if ((tables >> 4) > 3 || (tables & 15) > 3)
                    return true; // refused by the decoder itself
                if ((usesDc && !defined[0][tables >> 4]) || (usesAc && !defined[1][tables & 15]))
                    return false;
            }
        }
        at += length;
        if (marker == 0xDA)
        {
            // The coded data: a stuffed zero or a restart marker does not end it.
            while (at + 1 < size &&
                   !(data[at] == 0xFF && data[at + 1] != 0x00 && !(data[at + 1] >= 0xD0 && data[at + 1] <= 0xD7)))
                ++at;
        }
    }
    return true;
}

bool readImageSize(const std::vector<unsigned char> &data, int &width, int &height)
{
    if (data.empty() || data.size() > static_cast<size_t>(INT32_MAX))
        return false;
    if (!jpegHuffmanTablesFit(data))
        return false;
    int channels = 0;
    // The header's size alone does not decide the allocation: no format here
    // packs more than about 33,000 output bytes into one byte of file (a
    // one-bit PNG at deflate's best), so larger claims are damage. The
    // formats without a compressor (TGA, BMP, PSD, HDR, PNM: at best runs of
    // a few hundred pixels in two bytes) are held to 1,024 (a cut file would
    // otherwise be decoded, from nothing, into a picture of megabytes).
    auto startsWith = [&](const char *magic, size_t length)
    { return data.size() >= length && memcmp(data.data(), magic, length) == 0; };
    const bool compressed = startsWith("\x89PNG", 4) || startsWith("\xFF\xD8", 2) || startsWith("GIF8", 4) ||
                            startsWith("\x53\x80\xF6\x34", 4);
    const uint64_t ratio = compressed ? 33024 : 1024;
    return stbi_info_from_memory(data.data(), static_cast<int>(data.size()), &width, &height, &channels) &&
           width > 0 && height > 0 &&
           uint64_t(width) * uint64_t(height) * 4 <= uint64_t(data.size()) * ratio + (1u << 20);
}

bool decodeImage(const std::vector<unsigned char> &data, Image &image)
{
    int width = 0, height = 0, channels = 0;
    if (!readImageSize(data, width, height))
        return false;
    unsigned char *pixels =
        stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &width, &height, &channels, 4);
    if (pixels == nullptr)
        return false;
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

Image &decodedImage(TextureData &texture)
{
    if (texture.encoded.empty())
        return texture.image;
    const std::vector<unsigned char> bytes = std::move(texture.encoded);
    texture.encoded.clear();
    if (!decodeImage(bytes, texture.image))
    {
        if (texture.logger != nullptr)
            texture.logger->warning(("Vrell3D - Damaged picture " + texture.name).c_str());
        texture.image.width = texture.image.height = 1;
        texture.image.rgba.assign(4, 0);
    }
    return texture.image;
}

bool writeImage(const std::string &fileName, const Image &image)
{
    if (image.width <= 0 || image.height <= 0)
        return false;
    std::string lower = fileName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    auto endsWith = [&](const char *suffix)
    {
        size_t n = strlen(suffix);
        return lower.size() >= n && lower.compare(lower.size() - n, n, suffix) == 0;
    };
    // Encoded in memory, then written whole or not at all.
    std::string bytes;
    auto append = [](void *context, void *data, int size)
    { static_cast<std::string *>(context)->append(static_cast<const char *>(data), static_cast<size_t>(size)); };
    int encoded;
    if (endsWith(".png"))
        encoded = stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, image.rgba.data(),
                                         image.width * 4);
    else if (endsWith(".tga"))
        encoded = stbi_write_tga_to_func(append, &bytes, image.width, image.height, 4, image.rgba.data());
    else
    {
        // A BMP has no alpha worth keeping: write it as 24-bit, like a screen.
        std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
        for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i)
            memcpy(&rgb[i * 3], &image.rgba[i * 4], 3);
        encoded = stbi_write_bmp_to_func(append, &bytes, image.width, image.height, 3, rgb.data());
    }
    return encoded != 0 && writeFileAtomically(fileName, bytes);
}

bool encodePng(const Image &image, std::vector<unsigned char> &png)
{
    if (image.width <= 0 || image.height <= 0)
        return false;
    png.clear();
    return stbi_write_png_to_func(
               [](void *context, void *data, int size)
               {
                   auto *out = static_cast<std::vector<unsigned char> *>(context);
                   out->insert(out->end(), static_cast<unsigned char *>(data),
                               static_cast<unsigned char *>(data) + size);
               },
               &png, image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

} // namespace vrell
