// Reader of bitmap font files ("WXF;" and "WX2;", named ".wxf"): a header of
// decimal digits, the character list, the width table and the name of the
// texture whose grid holds the glyphs.
//
// All numbers are ASCII decimal digits; n is the character count.
//   offset   size          field
//   0        4             "WXF;" or "WX2;"
//   4        2             columns of the texture grid
//   6        1             ";"
//   7        2             rows of the texture grid
//   9        1             ";"
//   10       2             character width in GUI units
//   12       1             ";"
//   13       2             character height in GUI units (text and line height)
//   15       1             ";"
//   16       3             n, the number of characters
//   19       1             ";"
//   20       1             red in eighths (0..8 is 0.0..1.0)
//   21       1             green in eighths
//   22       1             blue in eighths
//   23       1             ";"
//   24       n             the characters, one byte each, row by row
//   24+n     1             separator (not read)
//   25+n     2n | 3n       widths in 64ths of the character width: two digits
//                          each ("WXF;"), or two digits and an unread byte ("WX2;")
//   26+3n | 26+4n  ..";"   the texture file name, ended by ";"
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class BitmapFontError
{
    None,
    FileSizeTooSmall, // under 4 bytes
    BadFormat,        // magic or separators wrong, or under 24 bytes
    FileSizeTooSmallForAmount,
    NoTextureName, // no ";" after the texture name
};

struct BitmapFontFile
{
    bool wide = false; // "WX2;"
    int columns = 0, rows = 0;
    int charWidth = 0, charHeight = 0;
    int count = 0;
    float red = 0, green = 0, blue = 0;
    std::vector<char> characters;
    std::vector<unsigned char> widths;
    std::string textureName;

    // True when the grid has at least one row more than the characters need.
    bool hasEmptyRow() const { return count <= columns * (rows - 1); }
};

// Reads the whole file from memory; never reads past size.
BitmapFontError readBitmapFontFile(const unsigned char *data, size_t size, BitmapFontFile &font);

// The message the font loader logs for an error.
const char *bitmapFontErrorMessage(BitmapFontError error);

// Writes a font file of this layout (the demo data's tool and the tests).
std::vector<unsigned char> writeBitmapFontFile(const BitmapFontFile &font);
