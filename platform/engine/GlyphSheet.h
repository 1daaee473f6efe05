// Glyphs of a TrueType face drawn into one grid picture, for tools that
// make bitmap fonts: white glyphs, coverage in alpha, each in its cell.
#pragma once
#include "platform/engine/World.h"

namespace vrell
{

struct GlyphSheet
{
    Image picture;             // columns * cell by rows * cell pixels
    std::vector<int> advances; // pixels, one per character
};

// Characters in grid order, row by row; false when the data is no font.
bool drawGlyphSheet(const std::vector<uint8_t> &fontFile, const std::u16string &characters, int columns,
                    int rows, int cell, GlyphSheet &sheet);

} // namespace vrell
