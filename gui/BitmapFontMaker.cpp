// Bitmap fonts made from TrueType faces through the engine's glyph drawing.
#include "gui/BitmapFontMaker.h"

#include "core/AtomicFile.h"
#include "core/FileSource.h"
#include "gui/WexelCore.h"
#include "platform/engine/GlyphSheet.h"

#include <algorithm>

namespace
{
constexpr int columns = 16;

// Codes 32 to 126 and 160 to 255 give 95 + 96 = 191 characters. Their order here is the order of
// the grid cells, the advances and the font's character list.
std::string printableCharacters()
{
    std::string characters;
    for (int c = 32; c < 256; ++c)
        if (c < 127 || c >= 160)
            characters.push_back(static_cast<char>(c));
    return characters;
}

// Whole or not at all: a game started while the demo data is made again
// never reads half a font.
bool writeFile(const std::string &name, const std::vector<unsigned char> &bytes)
{
    return writeFileAtomically(name,
                               std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}
} // namespace

bool BitmapFontMaker::make(const std::vector<unsigned char> &trueType, const std::string &textureName,
                           BitmapFontFile &font, std::vector<unsigned char> &png) const
{
    std::string characters = printableCharacters();
    // Rounds up so that a partly filled last row is counted: (191 + 15) / 16 is 12 rows, with one
    // of the 192 cells left over.
    int rows = static_cast<int>((characters.size() + columns - 1) / columns);
    vrell::GlyphSheet sheet;
    if (!vrell::drawGlyphSheet(trueType, wx_string_to_wide(characters.data(), characters.size()), columns,
                               rows, cellPixels, sheet))
        return false;
    // Starting from a fresh font leaves wide false, so it is written as "WXF;", and empties the
    // width list before the loop below appends to it.
    font = BitmapFontFile();
    font.columns = columns;
    font.rows = rows;
    font.charWidth = charWidth;
    font.charHeight = charHeight;
    font.count = static_cast<int>(characters.size());
    font.red = red;
    font.green = green;
    font.blue = blue;
    font.characters.assign(characters.begin(), characters.end());
    // Turns pixel advances into 64ths of a cell: 20 of 32 pixels gives 40. The clamp keeps each
    // width within 1 to 64, which fits the two-digit field.
    for (int advance : sheet.advances)
        font.widths.push_back(static_cast<unsigned char>(std::clamp(advance * 64 / cellPixels, 1, 64)));
    font.textureName = textureName;
    png.clear();
    return vrell::encodePng(sheet.picture, png);
}

bool BitmapFontMaker::make(const std::string &trueTypeFile, const std::string &fontFile,
                           const std::string &pictureFile, const std::string &textureName,
                           std::string &error) const
{
    std::vector<unsigned char> trueType, png;
    if (!DiskFileSource().readFile(trueTypeFile, trueType))
    {
        error = "Cannot read " + trueTypeFile;
        return false;
    }
    BitmapFontFile font;
    if (!make(trueType, textureName, font, png))
    {
        error = trueTypeFile + " is no font";
        return false;
    }
    // The picture goes first, so a font file is not written when its picture could not be. Each
    // file is replaced on its own; if the second write fails, the new picture stays.
    if (!writeFile(pictureFile, png) || !writeFile(fontFile, writeBitmapFontFile(font)))
    {
        error = "Cannot write " + fontFile + " or " + pictureFile;
        return false;
    }
    return true;
}
