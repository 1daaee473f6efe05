// Fuzz target of the font-face reader: any bytes as a TrueType file, named,
// opened at a size and asked for a few glyphs.
#include "platform/engine/World.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
    std::string family;
    bool bold = false;
    bool italic = false;
    vrell::describeFontFile(*bytes, family, bold, italic);
    std::shared_ptr<vrell::GlyphFace> face = vrell::openGlyphFace(bytes, 12, 16, size % 2 == 1, size % 3 == 1);
    if (face == nullptr)
        return 0;
    vrell::ascenderOf(*face);
    for (char32_t code : {U'A', U'g', U' ', U'\u00e4', U'\u4e00', char32_t(0x1F600)})
        vrell::glyphOf(*face, code);
    return 0;
}
