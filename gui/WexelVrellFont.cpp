// Fonts of the GUI driver: bitmap font files and ".nqf" system font
// definitions, their measures, sharing of engine fonts, and their rebuild
// for a new engine generation.
#include "core/Parser.h"
#include "gui/BitmapFontFile.h"
#include "gui/WexelCore.h"
#include "gui/WexelVrellDriver.h"

#include "platform/engine/IVrell3D.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace
{
// The whole text has to be one number that fits an int: "12" gives 12 and "-3" gives -3, while "",
// "12px", " 12" and "99999999999" give the fallback.
int toInt(const std::string &text, int fallback)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : fallback;
}

bool toBool(const std::string &text, bool fallback)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower == "1" || lower == "true" || lower == "yes")
        return true;
    if (lower == "0" || lower == "false" || lower == "no")
        return false;
    return fallback;
}

// Sizes past these are mistakes in a definition: a glyph cache for them
// would take gigabytes, and a negative size is no size.
constexpr int maxFontPixels = 512;
constexpr int maxLineHeight = 768;

// The comparison is case sensitive and needs something before the ending: "a.nqf" is a definition,
// but "a.NQF" and a bare ".nqf" go to the bitmap loader.
bool endsWithNqf(const char *name)
{
    size_t length = strlen(name);
    return length > 4 && strcmp(name + length - 4, ".nqf") == 0;
}
} // namespace

// [SECTION] Measures

WexelVrellFont::~WexelVrellFont()
{
    // Leaving the list comes first, while node is still valid. A font that failed to load has no
    // driver yet and skips this.
    if (driver != nullptr)
        driver->forgetFont(this);
    if (engineFont != nullptr)
        engineFont->release();
    if (texture != nullptr)
        texture->release();
}

int WexelVrellFont::GetWideTextWidth(const char16_t *text)
{
    if (engineFont == nullptr || text == nullptr)
        return 0;
    int length = 0;
    while (text[length] != 0)
        ++length;
    // Turns screen pixels into units of a screen 1024 wide; a width of zero or less counts as
    // 1024, which changes nothing. Multiplying first keeps the precision: 200 pixels on a 1920
    // screen give 204800 / 1920 = 106, where dividing first would give 0.
    int screenWidth = wx_get_screen_width() > 0 ? wx_get_screen_width() : 1024;
    return engineFont->getTextPixelWidth(text, length) * 1024 / screenWidth;
}

int WexelVrellFont::GetTextWidth(const char *text)
{
    if (text == nullptr)
        return 0;
    if (systemFont)
    {
        std::u16string wide = wx_string_to_wide(text, strlen(text));
        return wide.empty() ? 0 : GetWideTextWidth(wide.c_str());
    }
    // Stored widths are 64ths of the cell width: with charWidth 32, a stored 40 adds 40 * 32 / 64
    // = 20, and a character not in the table adds half a cell, 16. The sum stays a float so that
    // fractions are cut once, at the end, and not for each character.
    float width = 0;
    for (const char *c = text; *c != 0; ++c)
    {
        // characters and widths run in parallel, so the position found in one indexes the other.
        // For a character listed twice the first entry counts.
        auto found = std::find(characters.begin(), characters.end(), *c);
        if (found != characters.end())
            width += widths[found - characters.begin()] * charWidth / 64.0f;
        else
            width += charWidth / 2.0f;
    }
    return static_cast<int>(width);
}

// [SECTION] Loading

void WexelVrellDriver::forgetFont(WexelVrellFont *font)
{
    fontList.erase(font->node);
    font->driver = nullptr;
}

IWexelFont *WexelVrellDriver::LoadFont(const char *fileName)
{
    if (fileName == nullptr)
        return nullptr;
    WexelVrellFont *font = endsWithNqf(fileName) ? loadSystemFont(fileName) : loadBitmapFont(fileName);
    if (font != nullptr)
    {
        // Set only after a successful load, so a font thrown away halfway never tries to leave a
        // list it is not in. The caller owns the font and the list only refers to it.
        font->driver = this;
        font->node = fontList.insert(fontList.end(), font);
    }
    return font;
}

bool WexelVrellDriver::setUpBitmapEngineFont(WexelVrellFont &font, int textureFlags)
{
    // Null on a first load, the old generation's texture on a rebuild. If the new load fails, the
    // member is left null and the destructor does not release the old texture again.
    if (font.texture != nullptr)
        font.texture->release();
    font.texture = engine->loadTexture(font.textureName.c_str(), textureFlags);
    if (font.texture == nullptr)
        return false;
    // Overwrites the pointer without releasing it, so engineFont must be null on entry;
    // nextVrellGeneration clears it beforehand.
    font.engineFont = engine->createFont();
    font.engineFont->setTexture(font.texture);
    font.engineFont->setTextureRowsAndColumns(font.rows, font.columns);
    font.engineFont->setColor({1, 1, 1});
    font.engineFont->setCharacters(font.characters.data(), font.widths.data(), font.count);
    return true;
}

WexelVrellFont *WexelVrellDriver::loadBitmapFont(const char *fileName)
{
    std::vector<unsigned char> data;
    if (!readFile(fileName, data))
    {
        wx_log_error("WexelVrellDriver::LoadFont - Could not open font file.", fileName);
        return nullptr;
    }
    BitmapFontFile file;
    BitmapFontError error = readBitmapFontFile(data.data(), data.size(), file);
    if (error != BitmapFontError::None)
    {
        wx_log_error(bitmapFontErrorMessage(error), fileName);
        return nullptr;
    }
    // Only a warning: the font is still built from the file's values.
    if (file.hasEmptyRow())
        wx_log_error("WexelVrellDriver::LoadFont - Amount does not match rows and columns.", fileName);
    auto font = std::make_unique<WexelVrellFont>();
    font->fileName = fileName;
    font->textureName = file.textureName;
    font->columns = file.columns;
    font->rows = file.rows;
    font->count = file.count;
    font->characters = file.characters;
    font->widths = file.widths;
    font->charWidth = file.charWidth;
    font->charHeight = file.charHeight;
    font->colourR = file.red;
    font->colourG = file.green;
    font->colourB = file.blue;
    if (engine == nullptr || !setUpBitmapEngineFont(*font, 3))
    {
        wx_log_error("WexelVrellDriver::LoadFont - Could not load texture.", file.textureName.c_str());
        return nullptr;
    }
    return font.release();
}

IVrell3D_Font *WexelVrellDriver::findSharedFont(const WexelVrellFont &font,
                                                const WexelVrellFont *before) const
{
    // Colour and line height are not compared, because they live in WexelVrellFont and fonts that
    // differ only there can use one engine font. No entry is null, so a null before searches the
    // whole list.
    for (const WexelVrellFont *other : fontList)
    {
        if (other == before)
            break;
        if (other->systemFont && other->engineFont != nullptr && other->faceName == font.faceName &&
            other->pixelWidth == font.pixelWidth && other->pixelHeight == font.pixelHeight &&
            other->bold == font.bold && other->italic == font.italic)
            return other->engineFont;
    }
    return nullptr;
}

// before: share only with fonts ahead of this one in the list (none: any).
void WexelVrellDriver::setUpSystemEngineFont(WexelVrellFont &font, const WexelVrellFont *before)
{
    // In a rebuild, of two fonts with equal face, sizes and style, the first finds nothing ahead
    // of it and creates the engine font, and the second shares that one. Each font later releases
    // its own engineFont, shared or not.
    if (IVrell3D_Font *shared = findSharedFont(font, before))
    {
        font.engineFont = shared->share();
        return;
    }
    font.engineFont = engine->createFont();
    font.engineFont->setSystemFont(font.faceName.c_str(), font.pixelWidth, font.pixelHeight, font.bold,
                                   font.italic);
    font.engineFont->setColor({1, 1, 1});
}

WexelVrellFont *WexelVrellDriver::loadSystemFont(const char *fileName)
{
    std::vector<unsigned char> data;
    readFile(fileName, data); // a missing definition gives a font of size 0
    // The definition's top level, with a group per language that overrides it.
    norquell::editor::Parser definition(false, false);
    definition.readText(std::string_view(reinterpret_cast<const char *>(data.data()), data.size()),
                        fileName ? fileName : "");
    const norquell::editor::ParserGroup &root = definition.getRootGroup();
    auto top = [&](const char *key, const char *fallback)
    {
        std::string defaultValue = fallback;
        return std::string(root.getValueWithDefault(key, defaultValue));
    };
    // Stays null when no language is set or the definition has no group for it; localised then
    // reads the top level alone.
    const norquell::editor::ParserGroup *language =
        !languageCode.empty() && root.hasSubGroup(languageCode) ? &root.getSubGroup(languageCode) : nullptr;
    auto localised = [&](const char *key, const char *fallback)
    {
        // An empty value in the language group counts as missing. With width 20 at the top and 24
        // in the group the result is 24; with an empty width in the group it is 20.
        std::string missing;
        if (language != nullptr && !language->getValueWithDefault(key, missing).empty())
            return std::string(language->getValue(key));
        return top(key, fallback);
    };

    auto font = std::make_unique<WexelVrellFont>();
    font->fileName = fileName;
    font->systemFont = true;
    font->faceName = localised("name", "");
    std::string fontFile = localised("font_file", "");
    int width = toInt(localised("width", ""), 0);
    int height = toInt(localised("height", ""), 0);
    font->charHeight = toInt(localised("line_height", ""), 0);
    // Style and colour are read from the top level only, so a language group cannot change them.
    font->bold = toBool(top("bold", ""), false);
    font->italic = toBool(top("italic", ""), false);
    // Maps 0 to 255 onto 0 to 1; a missing or unreadable component counts as 255 and gives full
    // intensity.
    font->colourR = toInt(top("color_r", ""), 255) / 255.0f;
    font->colourG = toInt(top("color_g", ""), 255) / 255.0f;
    font->colourB = toInt(top("color_b", ""), 255) / 255.0f;

    // Registered before setUpSystemEngineFont asks for the face by name. A failure is logged and
    // the font is made all the same.
    if (!fontFile.empty())
    {
        // Known to the engine's text drawing only, never to the system.
        if (engine != nullptr && engine->registerFontFile(fontFile.c_str()))
            systemFontFiles.push_back(fontFile);
        else
            wx_log_error("WexelVrellDriver::LoadFont() - Couldn't load font file", nullptr);
    }
    // In 64 bits: a huge size in the definition must not wrap around.
    auto pixels = [](int units, int screen, int span)
    { return static_cast<long long>(units) * screen / span; };
    // Sizes are written for a 1024 by 768 screen and scaled to the real one, rounding down: width
    // 12 on a 1920 wide screen gives 23040 / 1024 = 22, and height 24 on 1080 lines gives 25920 /
    // 768 = 33. The line height is not scaled.
    long long pixelWidth = pixels(width, wx_get_screen_width(), 1024);
    long long pixelHeight = pixels(height, wx_get_screen_height(), 768);
    int lineHeight = font->charHeight;
    font->pixelWidth = static_cast<int>(std::clamp<long long>(pixelWidth, 0, maxFontPixels));
    font->pixelHeight = static_cast<int>(std::clamp<long long>(pixelHeight, 0, maxFontPixels));
    font->charHeight = std::clamp(lineHeight, 0, maxLineHeight);
    // Comparing with the values before clamping shows whether a limit took effect: a pixel width
    // of 900 becomes 512 and a negative one 0, and both are logged while loading goes on.
    if (font->pixelWidth != pixelWidth || font->pixelHeight != pixelHeight || font->charHeight != lineHeight)
        wx_log_error("WexelVrellDriver::LoadFont - Font size out of range, limited.", fileName);
    // LoadFont adds the font to the list only afterwards, so the search, with no stopping point,
    // sees just the fonts loaded earlier. Without an engine the font has no engine font and
    // measures every text as 0 wide.
    if (engine != nullptr)
        setUpSystemEngineFont(*font, nullptr);
    return font.release();
}
