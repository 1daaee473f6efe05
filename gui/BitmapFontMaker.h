// Makes a bitmap font from a TrueType file: the printable characters of the
// Windows-1252 code page in a 16-column grid picture, and the font file
// that names it. For the demo data and the tests.
#pragma once
#include "gui/BitmapFontFile.h"

#include <string>
#include <vector>

struct BitmapFontMaker
{
    int cellPixels = 32;
    int charWidth = 16;  // GUI units
    int charHeight = 16; // GUI units
    // The colour the white glyphs are drawn in.
    float red = 1.0f, green = 1.0f, blue = 1.0f;

    // The font (texture named textureName) and its picture as PNG bytes;
    // false when the TrueType data is no font.
    bool make(const std::vector<unsigned char> &trueType, const std::string &textureName,
              BitmapFontFile &font, std::vector<unsigned char> &png) const;
    // The same from and to files; false with the reason.
    bool make(const std::string &trueTypeFile, const std::string &fontFile, const std::string &pictureFile,
              const std::string &textureName, std::string &error) const;
};
