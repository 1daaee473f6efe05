// Fonts: bitmap font files and their faults, ".nqf" system font
// definitions, text measures, sharing and a new engine generation.
#include "tests/support/GuiTestSupport.h"

#include "gui/BitmapFontMaker.h"
#include "gui/WexelVrellDriver.h"
#include "platform/engine/IVrell3D.h"

#include <memory>

namespace
{
// Starts a GUI engine on the "null" device, puts font files into its in-memory file map, loads
// them by name through the driver and checks measures, engine font state and exact log lines.
// Every test calls start() first, because that builds the engine and stores the glyph texture, the
// bitmap font and the TrueType face that later loads refer to. Bitmap font files are written from
// a BitmapFontFile structure, so a fault can be made by changing a few bytes of a good file. The
// tests own the loaded fonts as locals, which therefore go before TearDown() drops the engine.
std::vector<unsigned char> dejaVu()
{
    std::vector<unsigned char> bytes;
    DiskFileSource().readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", bytes);
    return bytes;
}

class Fonts : public ::testing::Test
{
  protected:
    // Called by the tests rather than from SetUp(), because the screen size differs: the scaling
    // test needs 1600 x 1200. It returns void since ASSERT_TRUE can only stand in such a function.
    void start(int width = 1024, int height = 768)
    {
        gui = std::make_unique<EngineGui>("null", width, height, devices);
        ASSERT_TRUE(gui->ok());
        gui->files.files["Data/Fonts/glyphs.png"] = solidPng(16, 16, 255, 255, 255);
        gui->files.files["Data/Fonts/default.wxf"] =
            writeBitmapFontFile(printableFont("Data/Fonts/glyphs.png"));
        gui->files.files["Data/Fonts/face.ttf"] = dejaVu();
        // Drops whatever the start itself logged, so that a test can compare the whole log with
        // the lines of its own loads.
        log.clear();
    }
    // Members are destroyed in reverse order, which would take log away before gui. Resetting here
    // ends the engine while both log and devices still exist.
    void TearDown() override { gui.reset(); }
    // Takes ownership of the raw pointer from the driver. A failed load is a null pointer, so
    // callers can compare the result with nullptr.
    std::unique_ptr<IWexelFont> load(const std::string &name)
    {
        return std::unique_ptr<IWexelFont>(gui->driver->LoadFont(name.c_str()));
    }
    // An unchecked downcast to reach the engine font, colours and pixel sizes. It holds only for
    // non-null fonts made by this driver, and the unique_ptr keeps the ownership.
    WexelVrellFont *vrell(const std::unique_ptr<IWexelFont> &font)
    {
        return static_cast<WexelVrellFont *>(font.get());
    }

    // Declared before gui, which is constructed with it, so that it is also destroyed later.
    input::ScriptedInput devices;
    std::unique_ptr<EngineGui> gui;
    LogCapture log;
};

// Copies by iterators, so zero bytes inside a font file survive and its bytes can then be cut and
// joined as a string.
std::string text(const std::vector<unsigned char> &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}
} // namespace

TEST_F(Fonts, BitmapFontLoadsAndMeasuresItsCharacters)
{
    start();
    auto font = load("Data/Fonts/default.wxf");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(log.lines().empty()) << "95 characters fill more than 9 rows of 10";
    EXPECT_EQ(vrell(font)->GetColourR(), 1.0f) << "colour digits 8, 8, 8 are white";
    EXPECT_FALSE(vrell(font)->GetEngineFont()->isWide());
    EXPECT_EQ(font->GetCharWidth(), 16);
    EXPECT_EQ(font->GetLineHeight(), 16);
    EXPECT_EQ(font->GetTextHeight("anything"), 16);
    struct Case
    {
        const char *text;
        int width;
    };
    // Widths add up character by character: "Ai\xe9" is 16 for the A, 8 for the narrow i and 8 for
    // the character that is not in the list, together 32.
    const Case cases[] = {
        {"", 0},        {"AB", 32}, {"i", 8}, {"ii", 16}, {"\xe9", 8} /* not in the list: half a character */,
        {"Ai\xe9", 32},
    };
    for (const Case &c : cases)
        EXPECT_EQ(font->GetTextWidth(c.text), c.width) << c.text;
}

TEST_F(Fonts, AGridWithAnEmptyRowIsLoggedAndStillLoads)
{
    start();
    BitmapFontFile file = printableFont("Data/Fonts/glyphs.png");
    // Both lists must shrink together, as a character and its width share an index. With 90
    // characters exactly 9 rows of 10 are full and the last row of the grid stays empty, which is
    // worth a log line but no failure.
    file.characters.resize(90);
    file.widths.resize(90);
    // Selects the other form of the width table, so one load covers the warning and that format.
    // The i is still among the 90 characters, hence 2 x 8 = 16 below.
    file.wide = true;
    gui->files.files["Data/Fonts/ninety.wxf"] = writeBitmapFontFile(file);
    auto font = load("Data/Fonts/ninety.wxf");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"WexelVrellDriver::LoadFont - Amount does not match rows and "
                                        "columns. (Data/Fonts/ninety.wxf)"}));
    EXPECT_EQ(font->GetTextWidth("ii"), 16) << "a WX2 width table reads the same";
}

TEST_F(Fonts, BrokenFontFilesGiveOneLogLineAndNoFont)
{
    start();
    std::string good = text(writeBitmapFontFile(printableFont("Data/Fonts/glyphs.png")));
    std::string badSeparator = good;
    // Offset 19 is the separator right behind the three digits of the character count, which stand
    // at offsets 16 to 18.
    badSeparator[19] = ',';
    // Swaps three digits for three digits, so the length and all later offsets stay the same and
    // only the claimed count is wrong.
    std::string tooMany = good.substr(0, 16) + "300" + good.substr(19); // claims 300 characters, holds 95
    // Without its last byte the file has no end mark for the texture name, while everything before
    // the name is still complete.
    std::string noName = good.substr(0, good.size() - 1);
    struct Case
    {
        const char *name;
        std::string bytes;
        // Tells a file that is absent from one that is present but empty; the two give different
        // log lines.
        bool exists;
        std::string line;
    };
    // The cases reach deeper and deeper into the loader: opening, minimum size, header, width
    // table, texture name, texture. A cut at 23 bytes still counts as a bad header, while one at
    // 200 passes the header and fails on the widths. The last line names the texture instead of
    // the font file.
    const Case cases[] = {
        {"missing", "", false,
         "WexelVrellDriver::LoadFont - Could not open font file. (Data/Fonts/case.wxf)"},
        {"empty", "", true, "WexelVrellDriver::LoadFont - File size too small. (Data/Fonts/case.wxf)"},
        {"three bytes", "WXF", true,
         "WexelVrellDriver::LoadFont - File size too small. (Data/Fonts/case.wxf)"},
        {"wrong magic", "WXG" + good.substr(3), true,
         "WexelVrellDriver::LoadFont - Bad file format. (Data/Fonts/case.wxf)"},
        {"wrong separator", badSeparator, true,
         "WexelVrellDriver::LoadFont - Bad file format. (Data/Fonts/case.wxf)"},
        {"header cut short", good.substr(0, 23), true,
         "WexelVrellDriver::LoadFont - Bad file format. (Data/Fonts/case.wxf)"},
        {"truncated in the widths", good.substr(0, 200), true,
         "WexelVrellDriver::LoadFont - File size too small for font amount. (Data/Fonts/case.wxf)"},
        {"more characters than it holds", tooMany, true,
         "WexelVrellDriver::LoadFont - File size too small for font amount. (Data/Fonts/case.wxf)"},
        {"texture name not ended", noName, true,
         "WexelVrellDriver::LoadFont - Unable to resolve texture name. (Data/Fonts/case.wxf)"},
        {"texture missing", text(writeBitmapFontFile(printableFont("Data/none.png"))), true,
         "WexelVrellDriver::LoadFont - Could not load texture. (Data/none.png)"},
    };
    for (const Case &c : cases)
    {
        // Removes the bytes of the case before, so a case with exists set to false finds no file
        // wherever it stands in the table.
        gui->files.files.erase("Data/Fonts/case.wxf");
        if (c.exists)
            gui->files.put("Data/Fonts/case.wxf", c.bytes);
        log.clear();
        EXPECT_EQ(load("Data/Fonts/case.wxf"), nullptr) << c.name;
        // Compares the whole log, so a second line from a later stage of the same load would fail
        // too.
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.name;
    }
}

TEST_F(Fonts, SystemFontDefinitionSetsFaceSizeAndColour)
{
    // Both sides are 1.5625 times 1024 x 768, the units in which definitions are written. Width 12
    // becomes 18.75, cut to 18, and height 20 becomes 31.25, cut to 31.
    start(1600, 1200);
    gui->files.put("Data/Fonts/menu.nqf", "// the menu face\n"
                                          "name = DejaVu Sans\n"
                                          "font_file = Data/Fonts/face.ttf\n"
                                          "width = 12\n"
                                          "height = 20\n"
                                          "line_height = 24\n"
                                          "color_r = 255\n"
                                          "color_g = 0\n"
                                          "color_b = 51\n"
                                          "fi\n"
                                          "{\n"
                                          "   height = 40\n"
                                          "   color_g = 255 // colour is never localised\n"
                                          "}\n");
    auto font = load("Data/Fonts/menu.nqf");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(log.lines().empty());
    WexelVrellFont *system = vrell(font);
    EXPECT_TRUE(system->systemFont);
    EXPECT_EQ(system->pixelWidth, 18) << "width 12 on a 1600-pixel screen";
    EXPECT_EQ(system->pixelHeight, 31);
    EXPECT_EQ(system->GetColourG(), 0.0f);
    // Colour values are divided by 255: 51 / 255 is 0.2.
    EXPECT_FLOAT_EQ(system->GetColourB(), 0.2f);
    EXPECT_STREQ(system->GetEngineFont()->getFace(), "DejaVu Sans");
    EXPECT_TRUE(system->GetEngineFont()->isWide());
    // Line height is reported in units of the definition and not in pixels, so it stays 24 on the
    // larger screen. A system font has no fixed cell, so its character width is 0.
    EXPECT_EQ(font->GetLineHeight(), 24);
    EXPECT_EQ(font->GetCharWidth(), 0);
    int wide = font->GetTextWidth("WW"), narrow = font->GetTextWidth("ii");
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(font->GetWideTextWidth(u"WW"), wide);
    EXPECT_EQ(font->GetTextWidth(""), 0);
    // In units of the 1024-wide screen: the pixel width * 1024 / 1600.
    EXPECT_EQ(wide, system->GetEngineFont()->getTextPixelWidth(u"WW", 2) * 1024 / 1600);

    // The language must be set before the load, which then picks the "fi" group. Its height of 40
    // replaces 20 and gives 62.5 pixels, cut to 62, but the group's color_g is ignored and green
    // stays 0.
    gui->driver->SetLanguageCode("fi");
    auto finnish = load("Data/Fonts/menu.nqf");
    EXPECT_EQ(vrell(finnish)->pixelHeight, 62) << "the language group's height";
    EXPECT_EQ(vrell(finnish)->GetColourG(), 0.0f);
}

TEST_F(Fonts, DefinitionsOfOneFaceAndSizeShareAnEngineFont)
{
    start();
    // Sharing goes by what a definition says and not by its file name: a.nqf and b.nqf hold the
    // same text, while bold.nqf differs in one flag and so gets an engine font of its own.
    std::string definition = "name = DejaVu Sans\nheight = 16\nline_height = 18\n";
    gui->files.put("Data/Fonts/a.nqf", definition);
    gui->files.put("Data/Fonts/b.nqf", definition);
    gui->files.put("Data/Fonts/bold.nqf", definition + "bold = true\n");
    auto a = load("Data/Fonts/a.nqf");
    auto b = load("Data/Fonts/b.nqf");
    auto bold = load("Data/Fonts/bold.nqf");
    // Changing the face through one handle shows through a handle of the same font.
    vrell(a)->GetEngineFont()->setSystemFont("Renamed", 0, 16, false, false);
    EXPECT_STREQ(vrell(b)->GetEngineFont()->getFace(), "Renamed");
    EXPECT_STREQ(vrell(bold)->GetEngineFont()->getFace(), "DejaVu Sans");
    a.reset();
    EXPECT_GT(b->GetTextWidth("W"), 0) << "the shared font outlives the first handle";
}

TEST_F(Fonts, DefinitionFaultsStillGiveAFont)
{
    start();
    gui->files.put("Data/Fonts/lost.nqf", "name = Nothing\nfont_file = Data/Fonts/none.ttf\nheight = 16\n");
    auto lost = load("Data/Fonts/lost.nqf");
    ASSERT_NE(lost, nullptr);
    // Checked before the next loads, because the log is not cleared between them and they may add
    // lines.
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"WexelVrellDriver::LoadFont() - Couldn't load font file"});
    EXPECT_GT(lost->GetTextWidth("W"), 0) << "an unknown face falls back to the default face";
    auto missing = load("Data/Fonts/missing.nqf");
    ASSERT_NE(missing, nullptr) << "a missing definition is a font of size 0";
    EXPECT_EQ(missing->GetLineHeight(), 0);
    EXPECT_EQ(missing->GetTextWidth("W"), 0);
    // The name is shorter than the ".nqf" ending, so it takes the bitmap path, where a missing
    // file means no font. A missing definition, in contrast, still gave an object above.
    EXPECT_EQ(load("abc"), nullptr) << "a short name is a bitmap font file";
}

TEST_F(Fonts, DefinitionSizesAreLimitedWithOneLogLine)
{
    // The default 1024 x 768 screen scales by 1, so the pixel sizes in the table are the limited
    // values themselves.
    start();
    struct Case
    {
        const char *sizes;
        int pixelWidth, pixelHeight, lineHeight;
        // One line is expected per load however many values are out of range: the third case has
        // three of them. Negative sizes end at 0, large ones at 512 pixels and a line height at
        // 768. A value left out is 0 and logs nothing by itself.
        bool logged;
    } cases[] = {
        {"width = 12\nheight = 16\nline_height = 18\n", 12, 16, 18, false},
        {"height = 20000\nline_height = 20000\n", 0, 512, 768, true},
        {"width = -8\nheight = -16\nline_height = -18\n", 0, 0, 0, true},
        {"width = 2000000000\nheight = 2000000000\n", 512, 512, 0, true},
    };
    for (const Case &c : cases)
    {
        gui->files.put("Data/Fonts/size.nqf", std::string("name = DejaVu Sans\n") + c.sizes);
        log.clear();
        auto font = load("Data/Fonts/size.nqf");
        ASSERT_NE(font, nullptr) << c.sizes;
        EXPECT_EQ(vrell(font)->pixelWidth, c.pixelWidth) << c.sizes;
        EXPECT_EQ(vrell(font)->pixelHeight, c.pixelHeight) << c.sizes;
        EXPECT_EQ(font->GetLineHeight(), c.lineHeight) << c.sizes;
        std::vector<std::string> expected;
        if (c.logged)
            expected.push_back(
                "WexelVrellDriver::LoadFont - Font size out of range, limited. (Data/Fonts/size.nqf)");
        EXPECT_EQ(log.lines(), expected) << c.sizes;
    }
}

TEST_F(Fonts, NewGenerationRebuildsFontsAndAMissingTextureThrows)
{
    start();
    gui->files.put("Data/Fonts/menu.nqf", "name = DejaVu Sans\nheight = 16\n");
    auto bitmap = load("Data/Fonts/default.wxf");
    auto system = load("Data/Fonts/menu.nqf");
    int width = system->GetTextWidth("Wi");
    // Images and cached textures are released before the new generation begins. The font handles
    // are kept throughout, since the driver rebuilds what is behind them in place.
    gui->driver->ReleaseImages();
    gui->driver->ReleaseTextureCache();
    gui->driver->nextVrellGeneration(gui->engine->getScene());
    EXPECT_EQ(gui->driver->GetGeneration(), 1);
    ASSERT_NE(vrell(bitmap)->GetEngineFont(), nullptr);
    EXPECT_EQ(vrell(bitmap)->texture->getFlags(), 7) << "font textures reload with flags 7";
    // The same handle must measure as before the rebuild, so a layout made with it stays valid.
    EXPECT_EQ(system->GetTextWidth("Wi"), width);

    gui->files.files.erase("Data/Fonts/glyphs.png");
    try
    {
        gui->driver->nextVrellGeneration(gui->engine->getScene());
        // Reached only when the call returns normally.
        ADD_FAILURE() << "no exception";
    }
    catch (WexelException *exception)
    {
        EXPECT_STREQ(exception->GetMessage(),
                     "WexelVrellDriver::nextVrellGeneration - Could not reload font texture.");
        // Has to come before the delete, as it reads the message out of the exception. The
        // exception is thrown as a pointer, so whoever catches it owns it.
        EXPECT_EQ(WexelException::GetLastMessage(), exception->GetMessage());
        delete exception;
    }
}

TEST_F(Fonts, BitmapFontMadeFromATrueTypeFaceLoadsAndMeasures)
{
    start();
    BitmapFontMaker maker;
    BitmapFontFile made;
    std::vector<unsigned char> png;
    // The name given here is written into the font file as its texture, so the picture has to be
    // stored under the same name before the font is loaded.
    ASSERT_TRUE(maker.make(dejaVu(), "Data/Fonts/made.png", made, png));
    EXPECT_EQ(made.columns, 16);
    EXPECT_EQ(made.count, 95 + 96);
    gui->files.files["Data/Fonts/made.png"] = png;
    gui->files.files["Data/Fonts/made.wxf"] = writeBitmapFontFile(made);
    auto font = load("Data/Fonts/made.wxf");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_LT(font->GetTextWidth("i"), font->GetTextWidth("W"));
    EXPECT_GT(font->GetTextWidth("i"), 0);
    // 16 columns of cells 32 pixels wide make a texture of 512 pixels.
    EXPECT_EQ(vrell(font)->texture->getWidth(), 16 * 32);
    // Bytes that are no font face give false instead of a font. The outputs are filled anew by the
    // next make() before they are read again.
    EXPECT_FALSE(maker.make(std::vector<unsigned char>{1, 2, 3}, "x.png", made, png));
    // A coloured font (highlighted menu texts) carries its colour.
    maker.red = 1.0f;
    maker.green = 0.5f;
    maker.blue = 0.25f;
    ASSERT_TRUE(maker.make(dejaVu(), "Data/Fonts/made.png", made, png));
    BitmapFontFile coloured;
    std::vector<unsigned char> bytes = writeBitmapFontFile(made);
    // Reads the bytes back without the driver, so the colour is checked in the file's own fields
    // after a write and a read.
    ASSERT_EQ(readBitmapFontFile(bytes.data(), bytes.size(), coloured), BitmapFontError::None);
    EXPECT_FLOAT_EQ(coloured.green, 0.5f);
    EXPECT_FLOAT_EQ(coloured.blue, 0.25f);
}
