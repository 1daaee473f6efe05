// The bitmap font file layout: reading with every length checked first, and
// writing the same layout back.
#include "gui/BitmapFontFile.h"

#include <algorithm>
#include <cstring>

namespace
{
// A fixed-width decimal field as atoi reads it: digits up to the first other byte.
int digits(const unsigned char *field, size_t width)
{
    // A field that begins with any other byte, a blank included, gives 0. With at most three
    // digits per field the value stays within 0 to 999.
    int value = 0;
    for (size_t i = 0; i < width && field[i] >= '0' && field[i] <= '9'; ++i)
        value = value * 10 + (field[i] - '0');
    return value;
}

void putDigits(std::vector<unsigned char> &out, int value, int width)
{
    // Clamping keeps the text exactly width characters long, which the fixed offsets of the layout
    // depend on: 7 in width 2 becomes "07", and 120 in width 2 becomes "99".
    char text[8];
    snprintf(text, sizeof(text), "%0*d", width, std::clamp(value, 0, width == 1 ? 9 : width == 2 ? 99 : 999));
    out.insert(out.end(), text, text + width);
}
} // namespace

BitmapFontError readBitmapFontFile(const unsigned char *data, size_t size, BitmapFontFile &font)
{
    if (data == nullptr || size < 4)
        return BitmapFontError::FileSizeTooSmall;
    bool wxf = memcmp(data, "WXF;", 4) == 0, wx2 = memcmp(data, "WX2;", 4) == 0;
    // This length test comes before the separator loop because that loop reads up to offset 23.
    if (size < 24 || !(wxf || wx2))
        return BitmapFontError::BadFormat;
    for (size_t offset : {6, 9, 12, 15, 19, 23})
        if (data[offset] != ';')
            return BitmapFontError::BadFormat;
    // Up to here font is untouched. The two failures further down leave it partly filled, so its
    // contents count only when the result is None.
    font = BitmapFontFile();
    font.wide = wx2;
    font.columns = digits(data + 4, 2);
    font.rows = digits(data + 7, 2);
    font.charWidth = digits(data + 10, 2);
    font.charHeight = digits(data + 13, 2);
    font.count = digits(data + 16, 3);
    font.red = digits(data + 20, 1) / 8.0f;
    font.green = digits(data + 21, 1) / 8.0f;
    font.blue = digits(data + 22, 1) / 8.0f;
    size_t n = static_cast<size_t>(font.count);
    size_t widthStride = wx2 ? 3 : 2;
    // The 26 is the 24-byte header, the separator after the characters and the one after the
    // widths. For n = 100 the name starts at 326 in a "WXF;" file and at 426 in a "WX2;" file.
    // Testing this offset first covers every character and width read below.
    size_t nameOffset = 26 + (widthStride + 1) * n;
    if (size < nameOffset)
        return BitmapFontError::FileSizeTooSmallForAmount;
    font.characters.assign(data + 24, data + 24 + n);
    font.widths.resize(n);
    for (size_t i = 0; i < n; ++i)
        font.widths[i] = static_cast<unsigned char>(digits(data + 25 + n + i * widthStride, 2) % 256);
    const unsigned char *name = data + nameOffset;
    // The search is bounded by the bytes left. A file that ends exactly at nameOffset searches
    // zero bytes and gives NoTextureName.
    const unsigned char *end = static_cast<const unsigned char *>(memchr(name, ';', size - nameOffset));
    if (end == nullptr)
        return BitmapFontError::NoTextureName;
    font.textureName.assign(reinterpret_cast<const char *>(name), end - name);
    return BitmapFontError::None;
}

const char *bitmapFontErrorMessage(BitmapFontError error)
{
    switch (error)
    {
    case BitmapFontError::FileSizeTooSmall:
        return "WexelVrellDriver::LoadFont - File size too small.";
    case BitmapFontError::BadFormat:
        return "WexelVrellDriver::LoadFont - Bad file format.";
    case BitmapFontError::FileSizeTooSmallForAmount:
        return "WexelVrellDriver::LoadFont - File size too small for font amount.";
    case BitmapFontError::NoTextureName:
        return "WexelVrellDriver::LoadFont - Unable to resolve texture name.";
    case BitmapFontError::None:
        break;
    }
    return "";
}

std::vector<unsigned char> writeBitmapFontFile(const BitmapFontFile &font)
{
    const char *magic = font.wide ? "WX2;" : "WXF;";
    std::vector<unsigned char> out(magic, magic + 4);
    putDigits(out, font.columns, 2);
    out.push_back(';');
    putDigits(out, font.rows, 2);
    out.push_back(';');
    putDigits(out, font.charWidth, 2);
    out.push_back(';');
    putDigits(out, font.charHeight, 2);
    out.push_back(';');
    // Characters and widths are paired, so the shorter list decides how many are written;
    // font.count is not used here.
    size_t n = std::min(font.characters.size(), font.widths.size());
    putDigits(out, static_cast<int>(n), 3);
    out.push_back(';');
    // Adding 0.5 rounds to the nearest eighth: 1.0 gives 8.5 and is stored as 8, which the reader
    // divides back to 1.0.
    putDigits(out, static_cast<int>(font.red * 8 + 0.5f), 1);
    putDigits(out, static_cast<int>(font.green * 8 + 0.5f), 1);
    putDigits(out, static_cast<int>(font.blue * 8 + 0.5f), 1);
    out.push_back(';');
    out.insert(out.end(), font.characters.begin(), font.characters.begin() + static_cast<long>(n));
    out.push_back(';');
    for (size_t i = 0; i < n; ++i)
    {
        putDigits(out, font.widths[i], 2);
        if (font.wide)
            out.push_back(',');
    }
    out.push_back(';');
    out.insert(out.end(), font.textureName.begin(), font.textureName.end());
    out.push_back(';');
    return out;
}
