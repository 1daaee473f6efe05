// System font glyphs through FreeType: one face per font and pixel size,
// each glyph drawn once into a small white texture with coverage in alpha.
#include "platform/engine/World.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <unordered_map>

namespace vrell
{
namespace
{
// Opens fonts from bytes in memory and turns their characters into small textures. openGlyphFace
// sets up a face at one size, and glyphOf draws a character when first asked for and returns the
// kept glyph after that. drawGlyphSheet takes the same path for a whole string and copies the
// coverage into a grid, while describeFontFile opens a face just long enough to read its name and
// style. They share one FreeType library, started on first use and kept while the program runs.
FT_Library library()
{
    static FT_Library shared = []
    {
        FT_Library made = nullptr;
        // A failed start is remembered as null and not tried again; the functions that open fonts
        // then report failure.
        if (FT_Init_FreeType(&made) != 0)
            made = nullptr;
        return made;
    }();
    return shared;
}
} // namespace

class GlyphFace
{
  public:
    ~GlyphFace()
    {
        // The destructor's body runs before the members are destroyed, so the font bytes still
        // exist while FreeType closes the face.
        if (face != nullptr)
            FT_Done_Face(face);
    }
    std::shared_ptr<const std::vector<uint8_t>> file; // FreeType reads it in place
    FT_Face face = nullptr;
    // Set only when the style must be imitated, not when the font file has it already.
    bool bold = false, italic = false;
    // References to the map's elements survive its growth, so glyphs handed out earlier stay valid
    // while the face lives.
    std::unordered_map<char32_t, Glyph> glyphs;
    Glyph blank;
};

std::shared_ptr<GlyphFace> openGlyphFace(std::shared_ptr<const std::vector<uint8_t>> fontFile, int pixelWidth,
                                         int pixelHeight, bool bold, bool italic)
{
    if (!fontFile || fontFile->empty() || library() == nullptr || pixelHeight <= 0)
        return nullptr;
    auto made = std::make_shared<GlyphFace>();
    made->file = std::move(fontFile);
    if (FT_New_Memory_Face(library(), made->file->data(), static_cast<FT_Long>(made->file->size()), 0,
                           &made->face) != 0)
    {
        // Null tells the destructor that there is no face to close.
        made->face = nullptr;
        return nullptr;
    }
    // The width given is the average character width; an em is about twice that.
    FT_UInt emWidth = pixelWidth > 0 ? static_cast<FT_UInt>(pixelWidth * 2) : 0;
    // On failure the last reference goes here and the destructor closes the face.
    if (FT_Set_Pixel_Sizes(made->face, emWidth, static_cast<FT_UInt>(pixelHeight)) != 0)
        return nullptr;
    made->bold = bold && !(made->face->style_flags & FT_STYLE_FLAG_BOLD);
    made->italic = italic && !(made->face->style_flags & FT_STYLE_FLAG_ITALIC);
    if (made->italic)
    {
        // 16.16 fixed point: 0x3000 is 0.1875, so a point 16 pixels above the baseline moves 3 to
        // the right. FreeType applies it to glyphs loaded later.
        FT_Matrix shear = {0x10000, 0x3000, 0, 0x10000}; // about 10 degrees
        FT_Set_Transform(made->face, &shear, nullptr);
    }
    return made;
}

const Glyph &glyphOf(GlyphFace &face, char32_t code)
{
    auto found = face.glyphs.find(code);
    if (found != face.glyphs.end())
        return found->second;
    // Stored before anything can fail, so a character that cannot be drawn stays as an empty glyph
    // and is not tried again.
    Glyph &glyph = face.glyphs[code];
    if (FT_Load_Char(face.face, code, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return glyph;
    FT_GlyphSlot slot = face.face->glyph;
    // A damaged face can scale an outline to millions of pixels a side; a
    // glyph many times its em is drawn as nothing.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        // Outline units are 64ths of a pixel: at 16 pixels per em the limit is 20480, or 320
        // pixels.
        const double limit = (16.0 * face.face->size->metrics.y_ppem + 64.0) * 64.0;
        if (static_cast<double>(box.xMax) - static_cast<double>(box.xMin) > limit ||
            static_cast<double>(box.yMax) - static_cast<double>(box.yMin) > limit)
            return glyph;
    }
    // The strength is also in 64ths, so 32 pixels per em thickens the outline by one pixel.
    if (face.bold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&slot->outline, face.face->size->metrics.y_ppem * 2);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return glyph;
    // Rounded to whole pixels: 480 (7.5 pixels) gives 8. It is set before the empty-bitmap check,
    // so a space moves the text on without having a texture.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    const FT_Bitmap &bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0)
        return glyph;
    auto texture = std::make_shared<TextureData>();
    texture->image.width = static_cast<int>(bitmap.width);
    texture->image.height = static_cast<int>(bitmap.rows);
    texture->image.rgba.resize(static_cast<size_t>(bitmap.width) * bitmap.rows * 4);
    for (unsigned y = 0; y < bitmap.rows; ++y)
        for (unsigned x = 0; x < bitmap.width; ++x)
        {
            uint8_t *p = &texture->image.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Rows are stepped by the pitch, which can differ from the width.
            p[3] = bitmap.buffer[y * bitmap.pitch + x];
        }
    glyph.texture = std::move(texture);
    return glyph;
}

int ascenderOf(const GlyphFace &face)
{
    return static_cast<int>((face.face->size->metrics.ascender + 32) >> 6);
}

bool describeFontFile(const std::vector<uint8_t> &fontFile, std::string &family, bool &bold, bool &italic)
{
    FT_Face face = nullptr;
    if (fontFile.empty() || library() == nullptr ||
        FT_New_Memory_Face(library(), fontFile.data(), static_cast<FT_Long>(fontFile.size()), 0, &face) != 0)
        return false;
    // The results are written only once the face has opened; a font without a family name gives an
    // empty string.
    family = face->family_name ? face->family_name : "";
    bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    FT_Done_Face(face);
    return true;
}

} // namespace vrell

#include "platform/engine/GlyphSheet.h"

namespace vrell
{

bool drawGlyphSheet(const std::vector<uint8_t> &fontFile, const std::u16string &characters, int columns,
                    int rows, int cell, GlyphSheet &sheet)
{
    if (columns <= 0 || rows <= 0 || cell <= 0)
        return false;
    // The em a little under the cell, so ascenders and descenders fit.
    auto bytes = std::make_shared<const std::vector<uint8_t>>(fontFile);
    // A cell of 32 gives 24 pixels. A cell of 1 rounds down to 0, which openGlyphFace refuses.
    std::shared_ptr<GlyphFace> face = openGlyphFace(bytes, 0, cell * 3 / 4, false, false);
    if (!face)
        return false;
    Image &picture = sheet.picture;
    picture.width = columns * cell;
    picture.height = rows * cell;
    picture.rgba.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
    // Clear pixels are white too, so smoothing at a glyph's edge does not mix in black.
    for (size_t i = 0; i < picture.rgba.size(); i += 4)
        picture.rgba[i] = picture.rgba[i + 1] = picture.rgba[i + 2] = 255;
    sheet.advances.clear();
    int baseline = ascenderOf(*face);
    for (size_t index = 0; index < characters.size(); ++index)
    {
        const Glyph &glyph = glyphOf(*face, characters[index]);
        sheet.advances.push_back(glyph.advance);
        // With 16 columns, index 35 falls in column 3, row 2. Characters past the last row still
        // get their advance but no picture.
        int column = static_cast<int>(index) % columns, row = static_cast<int>(index) / columns;
        if (!glyph.texture || row >= rows)
            continue;
        const Image &bitmap = glyph.texture->image;
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x)
            {
                // A baseline of 20 and a top of 15 start the bitmap at row 5. What reaches outside
                // the cell is cut off, so it cannot spill into a neighbour.
                int cx = glyph.left + x, cy = baseline - glyph.top + y;
                if (cx < 0 || cy < 0 || cx >= cell || cy >= cell)
                    continue;
                size_t to = (static_cast<size_t>(row * cell + cy) * picture.width + column * cell + cx) * 4;
                picture.rgba[to + 3] = bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4 + 3];
            }
    }
    return true;
}

} // namespace vrell
