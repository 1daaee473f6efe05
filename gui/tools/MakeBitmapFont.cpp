// varn_make_font: makes a bitmap font (".wxf" and its glyph picture) from a
// TrueType file, so game data can carry fonts of its own.
//   varn_make_font face.ttf out.wxf glyphs.png "Data/Fonts/glyphs.png" [cell px] [char width] [char height]
//                  [colour as RRGGBB]
#include "gui/BitmapFontMaker.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 5)
    {
        fprintf(stderr,
                "usage: %s face.ttf out.wxf glyphs.png texture-name-in-data [cell pixels] [char width] "
                "[char height] [colour RRGGBB]\n",
                argv[0]);
        return 2;
    }
    BitmapFontMaker maker;
    if (argc > 5)
        maker.cellPixels = atoi(argv[5]);
    if (argc > 6)
        maker.charWidth = atoi(argv[6]);
    if (argc > 7)
        maker.charHeight = atoi(argv[7]);
    if (argc > 8)
    {
        char *end = nullptr;
        unsigned long colour = strtoul(argv[8], &end, 16);
        if (end == argv[8] || *end != '\0' || colour > 0xFFFFFF)
        {
            fprintf(stderr, "colour %s is not RRGGBB\n", argv[8]);
            return 2;
        }
        maker.red = static_cast<float>((colour >> 16) & 255) / 255.0f;
        maker.green = static_cast<float>((colour >> 8) & 255) / 255.0f;
        maker.blue = static_cast<float>(colour & 255) / 255.0f;
    }
    std::string error;
    if (!maker.make(argv[1], argv[2], argv[3], argv[4], error))
    {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
