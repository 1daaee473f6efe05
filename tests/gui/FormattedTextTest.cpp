// Formatted text layout, case by case: line breaks, wrapping, font tags,
// alignment, clipping and pictures; then scrolling and relayouts.
#include "tests/support/WexelTestSupport.h"

#include "gui/WexelButton.h"
#include "gui/WexelCore.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelImageTagHandler.h"
#include "gui/WexelWindow.h"
#include "platform/engine/IVrell3D.h"

#include <cstring>

namespace
{
// Lays marked-up text out and compares the buttons that come out with tables of expected parts.
// SetText() on a WexelFormattedText turns runs of text and pictures into buttons, and describe()
// flattens these into text, position, width and material in the order of layout. The fixture
// registers two fonts beside the default one, with different cell widths, so that the width of a
// run tells which font it was set in. The tests at the end leave the tables aside: one counts how
// many characters the fonts are asked to measure, the other drives the attribute reader alone.
struct Part
{
    std::string text; // empty for a picture
    int x, y, width;
    // The default lets the tables leave the material out for text. A picture part without a
    // material, as for the video that does not load, compares equal to it as well.
    std::string image = ""; // the picture's material
    bool operator==(const Part &other) const
    {
        return text == other.text && x == other.x && y == other.y && width == other.width &&
               image == other.image;
    }
};

// Found by the test library through the type's namespace, so a failed comparison prints readable
// parts instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const Part &part)
{
    return out << "{\"" << part.text << "\" " << part.x << "," << part.y << " w" << part.width << " "
               << part.image << "}";
}

std::vector<Part> describe(const WexelFormattedText &text)
{
    std::vector<Part> parts;
    for (WexelButton *button : text.GetParts())
    {
        // The parts are disabled buttons, so the picture to look at is the one for the disabled
        // state. Text parts have none there and get an empty material name.
        IVrell3D_Material *image = button->GetCore()->disabled_image;
        parts.push_back({button->GetText(), button->GetX(), button->GetY(), button->GetSizeX(),
                         image != nullptr ? image->getName() : ""});
    }
    return parts;
}

class FormattedText : public WexelTest
{
  protected:
    void SetUp() override
    {
        // The base class comes first because it provides the engine, wexel and the default font
        // used below.
        WexelTest::SetUp();
        // "b": 32 x 20 cells; "i": 8 x 16; the default font 16 x 16.
        BitmapFontFile bold = printableFont("data/fonts/glyphs.png");
        bold.charWidth = 32;
        bold.charHeight = 20;
        BitmapFontFile small = printableFont("data/fonts/glyphs.png");
        small.charWidth = 8;
        engine->files.files["data/fonts/bold.wxf"] = writeBitmapFontFile(bold);
        engine->files.files["data/fonts/small.wxf"] = writeBitmapFontFile(small);
        boldFont = wexel->LoadFont("data/fonts/bold.wxf");
        smallFont = wexel->LoadFont("data/fonts/small.wxf");
        window = wexel->CreateSimpleWindow(0, 0, 1024, 768, nullptr, 0);
    }
    void TearDown() override
    {
        // The window and the fonts go before the base class takes down what made them. Texts from
        // make() are locals of the tests and are already gone by then.
        delete window;
        delete boldFont;
        delete smallFont;
        WexelTest::TearDown();
    }
    // Registers the fonts before a text is set, as tags are looked up by these exact names: "<B>"
    // finds no font. Alignment 1 is left, 2 is centred and 3 is right.
    std::unique_ptr<WexelFormattedText> make(int width, int height, int align = 1)
    {
        auto text = std::make_unique<WexelFormattedText>(window, wexel.get(), 0, 0, width, height, 0);
        text->SetDefaultFont(font);
        text->RegisterFont("b", boldFont);
        text->RegisterFont("i", smallFont);
        text->SetTextHAlign(align);
        return text;
    }

    IWexelFont *boldFont = nullptr, *smallFont = nullptr;
    WexelWindow *window = nullptr;
};

// Left without its closing ">", so that a case can add further attributes before ending the tag.
const char *const picture = "<img src=\"Data/red.png\" width=\"64\" height=\"32\"";
// A picture's material is named "wexel;" followed by its path.
const std::string red = "wexel;Data/red.png";
} // namespace

// A closing tag returns to the font before the last opened one. In "<b>one <i>two</>three</>four"
// the runs are 4 x 32 = 128, 3 x 8 = 24, 5 x 32 = 160 and 4 x 16 = 64 wide, so they start at 0,
// 128, 152 and 312. A closing tag with nothing open leaves the default font in use.
TEST_F(FormattedText, LaysOutRunsAsTheMarkupSays)
{
    // Wrapping breaks at spaces: "aaa  bbb" needs 8 x 16 = 128 of 100 pixels, so "bbb" moves down
    // and one of the two spaces stays on the first line. A word wider than the area is not split;
    // "abcdefgh" keeps its 128 pixels in an area of 50.
    struct Case
    {
        const char *name;
        std::string text;
        // A centred line starts at half the free room: (200 - 80) / 2 = 60 for "aa bb". With mixed
        // fonts the runs are added first, (200 - 48 - 64) / 2 = 44. A right-aligned line starts at
        // 200 - 32 = 168. With height 40, the line starting at 32 is kept and the one at 48 gets
        // no part.
        int width, height, align;
        // A picture without an align attribute is centred, (200 - 64) / 2 = 68, and the text goes
        // on below its top at y 32. At the left it pushes the lines beside it to x 64, at the
        // right it stands at 200 - 64 = 136. One 300 wide at the right of a 200 wide area starts
        // at -100.
        std::vector<Part> parts;
    } cases[] = {
        {"empty", "", 200, 100, 1, {}},
        // The run before a tag is a part, also an empty one.
        {"br", "aa<br>bb", 200, 100, 1, {{"aa", 0, 0, 32}, {"bb", 0, 16, 32}}},
        {"newline", "aa\nbb", 200, 100, 1, {{"aa", 0, 0, 32}, {"bb", 0, 16, 32}}},
        {"cr lf: two advances", "aa\r\nbb", 200, 100, 1, {{"aa", 0, 0, 32}, {"bb", 0, 32, 32}}},
        {"wrap keeps one of two spaces", "aaa  bbb", 100, 100, 1, {{"aaa ", 0, 0, 64}, {"bbb", 0, 16, 48}}},
        {"font tags nest",
         "<b>one <i>two</>three</>four",
         1000,
         100,
         1,
         {{"", 0, 0, 0},
          {"one ", 0, 0, 128},
          {"two", 128, 0, 24},
          {"three", 152, 0, 160},
          {"four", 312, 0, 64}}},
        {"stray closing tag and a B that is no font",
         "</>a<B>b",
         200,
         100,
         1,
         {{"", 0, 0, 0}, {"a", 0, 0, 16}, {"b", 16, 0, 16}}},
        {"lone <", "a<b", 200, 100, 1, {{"a", 0, 0, 16}, {"b", 16, 0, 16}}},
        {"over-long word", "abcdefgh ab", 50, 100, 1, {{"abcdefgh", 0, 0, 128}, {"ab", 0, 16, 32}}},
        {"center", "aa bb", 200, 100, 2, {{"aa bb", 60, 0, 80}}},
        {"center by visible runs", "aa <b>bb</>", 200, 100, 2, {{"aa ", 44, 0, 48}, {"bb", 92, 0, 64}}},
        {"right", "aa\nb", 200, 100, 3, {{"aa", 168, 0, 32}, {"b", 184, 16, 16}}},
        {"below the clip", "a\nb\nc\nd", 200, 40, 1, {{"a", 0, 0, 16}, {"b", 0, 16, 16}, {"c", 0, 32, 16}}},
        {"centred picture",
         std::string(picture) + ">after",
         200,
         100,
         1,
         {{"", 0, 0, 0}, {"", 68, 0, 64, red}, {"after", 132, 32, 80}}},
        {"picture left, text beside it",
         "ab" + std::string(picture) + " align=\"left\">cc dd ee ff gg hh",
         200,
         200,
         1,
         {{"ab", 0, 0, 32},
          {"", 0, 16, 64, red},
          {"cc dd", 64, 16, 80},
          {"ee ff gg", 64, 32, 128},
          {"hh", 64, 48, 32}}},
        {"picture right, text beside it",
         std::string(picture) + " align=\"right\">cc dd ee ff gg",
         200,
         200,
         1,
         {{"", 0, 0, 0}, {"", 136, 0, 64, red}, {"cc dd ee", 0, 0, 128}, {"ff gg", 0, 16, 80}}},
        {"nowarp",
         "ab" + std::string(picture) + " align=\"left\" nowarp=\"1\">cc",
         200,
         200,
         1,
         {{"ab", 0, 0, 32}, {"", 0, 16, 64, red}, {"cc", 0, 48, 32}}},
        {"unquoted width drops the picture",
         "<img src=\"Data/red.png\" width=64 height=\"32\">aa",
         200,
         100,
         1,
         {{"", 0, 0, 0}, {"aa", 0, 0, 32}}},
        {"the first src wins",
         "<img src=\"Data/green.png\" src=\"Data/red.png\" width=\"64\" height=\"32\">",
         200,
         100,
         1,
         {{"", 0, 0, 0}, {"", 68, 0, 64, "wexel;Data/green.png"}}},
        {"a picture too large is dropped",
         "<img src=\"Data/red.png\" width=\"2147483647\" height=\"32\">aa",
         200,
         100,
         1,
         {{"", 0, 0, 0}, {"aa", 0, 0, 32}}},
        // No room beside a picture as wide as the area: the text goes below it.
        {"a picture wider than the area",
         "<img src=\"Data/red.png\" width=\"300\" height=\"32\" align=\"right\">a\nb",
         200,
         100,
         3,
         {{"", 184, 0, 0}, {"", -100, 16, 300, red}, {"a", 0, 48, 16}, {"b", 184, 64, 16}}},
        {"a picture as wide as the area",
         "<img src=\"Data/red.png\" width=\"200\" height=\"32\" align=\"left\">cc dd",
         200,
         100,
         1,
         {{"", 0, 0, 0}, {"", 0, 0, 200, red}, {"cc dd", 0, 32, 80}}},
        {"a video that does not load",
         "<img src=\"Data/none.ogv\" type=\"video\" width=\"64\" height=\"32\">aa",
         200,
         100,
         1,
         {{"", 0, 0, 0}, {"", 68, 0, 64}, {"aa", 132, 32, 32}}},
    };
    for (const Case &c : cases)
    {
        auto text = make(c.width, c.height, c.align);
        text->SetText(c.text);
        EXPECT_EQ(describe(*text), c.parts) << c.name;
    }
    // Checked after the loop because the log gathers lines over the whole table; these two come
    // from the video case and the oversized picture.
    EXPECT_TRUE(log.contains("WexelVrellDriver::ConvertVideoToImage - Could not load video. ()"));
    EXPECT_TRUE(log.contains("WexelImageTagHandler::Handle - Picture too large, dropped: Data/red.png"));
}

TEST_F(FormattedText, ClipsScrollsAndLaysOutAgain)
{
    auto text = make(50, 40);
    // The long word fills the first line, "a" wraps to y 16 and "b" stands at 32. The lines at 48
    // and 64 lie below the area of height 40, which leaves three parts.
    text->SetText("abcdefgh a\nb\nc\nd");
    ASSERT_EQ(text->GetParts().size(), 3u);
    wx_button *wide = text->GetParts()[0]->GetCore();
    // Clip edges are percentages of the button: 50 of 128 pixels are about 39 percent.
    EXPECT_FLOAT_EQ(wide->clip_right, 50.0f / 128 * 100)
        << "the over-long word is clipped at the area's edge";
    wx_button *crossing = text->GetParts()[2]->GetCore();
    // The line begins at 32 and is 16 high, so the 8 pixels down to 40 are half of it.
    EXPECT_FLOAT_EQ(crossing->clip_bottom, 50) << "the line crossing the bottom";
    EXPECT_TRUE(text->GetParts()[0]->IsDisabled());

    // Scrolls the text by 10: the long word's top goes to -10 and its part is dropped, while "a"
    // moves from 16 to 6 and becomes the first part.
    text->Move(0, -10, true, false);
    EXPECT_EQ(text->GetParts().size(), 2u) << "a part whose top left the clip goes, although partly inside";
    EXPECT_EQ(text->GetParts()[0]->GetY(), 6);

    text->SetTextHAlign(2);
    EXPECT_EQ(text->GetParts().size(), 3u) << "a new layout, no second copy";
    text->MoveTo(100, 200);
    // In a 50 wide area a 16 wide letter is centred at 17, so it stands at 117; its line is the
    // second, at 200 + 16.
    EXPECT_EQ(text->GetParts()[1]->GetX(), 100 + (50 - 16) / 2);
    EXPECT_EQ(text->GetParts()[1]->GetY(), 216);

    // No default font is set, so there is nothing to measure with and no part is made.
    WexelFormattedText bare(window, wexel.get(), 0, 0, 100, 100, 0);
    bare.SetText("no font");
    EXPECT_TRUE(bare.GetParts().empty());
}

namespace
{
// Measures every character 8 wide and counts how many it was asked about.
class CountingFont final : public IWexelFont
{
  public:
    int GetWideTextWidth(const char16_t *) override { return 0; }
    int GetTextWidth(const char *text) override
    {
        size_t length = std::strlen(text);
        // Adds the length of each text passed in, so measuring the same characters again counts
        // again. That is what shows repeated work.
        measured += length;
        return static_cast<int>(length) * 8;
    }
    int GetTextHeight(const char *) override { return 16; }
    int GetCharWidth() override { return 8; }
    int GetLineHeight() override { return 16; }
    size_t measured = 0;
};
} // namespace

TEST_F(FormattedText, DenseTagsAreMeasuredOnlyUpToTheNextTag)
{
    // Breaking used to measure from each tag to the end of the text; the
    // work per character must not grow with the length of the text.
    for (int align : {1, 2})
    {
        std::string text;
        for (int i = 0; i < 2000; ++i)
            text += "<b>x</>";
        // Declared before the text object that keeps pointers to them, so that they are destroyed
        // after it.
        CountingFont plain, bold;
        WexelFormattedText formatted(window, wexel.get(), 0, 0, 1000, 100, 0);
        formatted.SetDefaultFont(&plain);
        formatted.RegisterFont("b", &bold);
        formatted.SetTextHAlign(align);
        formatted.SetText(text);
        // The text has 2000 x 7 = 14000 characters, so fewer than 140000 may be measured.
        // Measuring from each of the 4000 tags to the end would come to about 28 million.
        EXPECT_LT(plain.measured + bold.measured, 10 * text.size()) << "align " << align;
        if (align == 1)
        {
            // Part 0 is the empty run before the first tag, so the first "x" is part 1.
            ASSERT_GE(formatted.GetParts().size(), 2u);
            EXPECT_EQ(formatted.GetParts()[1]->GetText(), std::string("x"));
        }
    }
}

// The tag's attributes, one pass over the text: a tag of many thousands of
// attributes reads as a short one does, and the odd spellings keep their
// meaning (blanks around "=", an unclosed quote, a name behind other words).
TEST(FormattedTextAttributes, ReadInOnePass)
{
    WexelImageTagHandler handler;
    struct Case
    {
        const char *text;
        const char *name;
        const char *value;
    } cases[] = {{" src=\"a.png\" width=\"64\"", "width", "64"},
                 {" src = \"a b.png\"  width=\"64\"", "src", "a b.png"},
                 {" junk src=\"a.png\"", "src", "a.png"},
                 {" src=\"open width=\"64\"", "src", "open width=\"64"},
                 {" src=\"x\"\t ", "src", "x"},
                 {" src=x", "src", ""},
                 {" src=\"first\" src=\"second\"", "src", "first"}};
    for (const Case &c : cases)
    {
        // The same handler is used for all the texts, so each call has to replace the attributes
        // of the one before.
        handler.ParseAttributes(c.text);
        // The fallback "none" tells a missing attribute from an empty one: the unquoted src=x is
        // found, but with an empty value. With the unclosed quote, the quote in front of 64 does
        // not end the value; the last one does.
        EXPECT_EQ(handler.GetAttribute(c.name, "none"), c.value) << c.text;
    }
    std::string many;
    for (int i = 0; i < 60000; ++i)
        many += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    handler.ParseAttributes(many);
    // The first, the last and one in the middle show that no part of the long tag is lost.
    EXPECT_EQ(handler.GetAttribute("a0", ""), "0");
    EXPECT_EQ(handler.GetAttribute("a59999", ""), "59999");
    EXPECT_EQ(handler.GetIntAttribute("a31415", 0), 31415);
}
