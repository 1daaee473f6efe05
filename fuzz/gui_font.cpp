// Fuzz target of the bitmap font file reader: any bytes give a font or an
// error, never a read past the data.
#include "gui/BitmapFontFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An exact-size copy, so reading one byte too far is caught.
    std::vector<unsigned char> copy(data, data + size);
    BitmapFontFile font;
    if (readBitmapFontFile(copy.data(), copy.size(), font) != BitmapFontError::None)
        return 0;
    if (font.characters.size() != static_cast<size_t>(font.count) ||
        font.widths.size() != font.characters.size())
        abort();
    // What was read writes back to a file that reads the same.
    std::vector<unsigned char> again = writeBitmapFontFile(font);
    BitmapFontFile reread;
    if (readBitmapFontFile(again.data(), again.size(), reread) != BitmapFontError::None ||
        reread.count != font.count)
        abort();
    return 0;
}
