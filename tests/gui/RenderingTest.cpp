// Drawing the GUI through the engine: a scene of two overlapping windows
// with image buttons and a text label, driven by the scripted mouse and
// read back from the OpenGL frame; the null renderer gets the same calls.
// Then the drawing rules, case by case, from the recorded calls.
#include "tests/support/GuiTestSupport.h"

#include "gui/WexelVrellDriver.h"
#include "platform/engine/IVrell3D.h"

#include <memory>

namespace
{
using Pixel = std::vector<int>;
const Pixel red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0}, black{0, 0, 0};

// At file scope because the GUI takes plain functions without arguments as callbacks, which leaves
// no other place to count. Each run of the scene resets them.
int clicks = 0, presses = 0;
void countClick()
{
    ++clicks;
}
void countPress()
{
    ++presses;
}

// Each image is a single colour, so it looks the same however it is stretched and any point inside
// a widget can be checked. The glyph sheet is solid white for the same reason: every letter
// becomes a filled block in the text's colour. The font file names the sheet by its path, so the
// two entries belong together.
void putImages(MemoryFiles &files)
{
    files.files["Data/red.png"] = solidPng(8, 8, 255, 0, 0);
    files.files["Data/green.png"] = solidPng(8, 8, 0, 255, 0);
    files.files["Data/yellow.png"] = solidPng(8, 8, 255, 255, 0);
    files.files["Data/blue.png"] = solidPng(8, 8, 0, 0, 255);
    files.files["Data/Fonts/glyphs.png"] = solidPng(160, 160, 255, 255, 255);
    files.files["Data/Fonts/test.wxf"] = writeBitmapFontFile(printableFont("Data/Fonts/glyphs.png"));
}

// Owns the windows, images and font. Everything starts as null, so the destructor also copes with
// a scene that was never built.
struct Scene
{
    IWexelImage *images[4] = {};
    IWexelFont *font = nullptr;
    wx_window *back = nullptr, *front = nullptr;
    wx_button *redButton = nullptr, *greenButton = nullptr, *label = nullptr;

    // Back window (100, 100) 400 x 300 on a blue background, a red button at
    // (20, 40) 100 x 80; front window (300, 200) 400 x 300 without a
    // background over it, a green button (yellow while pressed) at (20, 20)
    // 100 x 80 and the label "HI" at (20, 150), left and top aligned, red.
    void build(WexelVrellDriver &driver)
    {
        // The order fixes the indexes used below: 0 is blue, 1 red, 2 green and 3 yellow.
        const char *names[4] = {"Data/blue.png", "Data/red.png", "Data/green.png", "Data/yellow.png"};
        for (int i = 0; i < 4; ++i)
            images[i] = driver.LoadWexelImage(names[i]);
        font = driver.LoadFont("Data/Fonts/test.wxf");
        // Created before the front window and therefore drawn first, which the recorded calls
        // confirm: its background and red button come before the green one.
        back = wx_create_window(100, 100, 400, 300, images[0]->GetEngineImage());
        redButton = wx_create_button(back, WX_IMAGE_BUTTON, 20, 40, 100, 80, true);
        wx_set_button_images(redButton, images[1]->GetEngineImage(), nullptr, nullptr, nullptr);
        front = wx_create_window(300, 200, 400, 300, nullptr);
        greenButton = wx_create_button(front, WX_IMAGE_BUTTON, 20, 20, 100, 80, true);
        // Green is the normal image, yellow the one for pressed, and green again in the last place
        // is the one for hover.
        wx_set_button_images(greenButton, images[2]->GetEngineImage(), images[3]->GetEngineImage(), nullptr,
                             images[2]->GetEngineImage());
        wx_set_button_callback(greenButton, WX_EVENT_CLICK, countClick, nullptr);
        wx_set_button_callback(greenButton, WX_EVENT_PRESS, countPress, nullptr);
        label = wx_create_button(front, WX_TEXT_BUTTON, 20, 150, 200, 40, true);
        // The cast is not checked at run time. It relies on this driver's LoadFont having made a
        // WexelVrellFont.
        auto *engineFont = static_cast<WexelVrellFont *>(font)->GetEngineFont();
        // The caller passes the text's measured size along with the text, so both must come from
        // the same font and string. Colours run from 0 to 1, so {1, 0, 0} is full red.
        wx_set_button_text_style(label, engineFont, {1, 0, 0}, 1, 1, "HI", font->GetTextWidth("HI"),
                                 font->GetTextHeight("HI"), font->GetCharWidth(), font->GetLineHeight());
        wx_set_button_fonts(label, engineFont, {1, 0, 0}, nullptr, {}, nullptr, {}, nullptr, {});
        // The label is there to be seen and not clicked. Although disabled and without a font for
        // that state, it is still drawn in red, as the pixels below show.
        wx_disable_button(label);
    }
    ~Scene()
    {
        // Windows go before the images and the font, because their buttons were given engine
        // pointers taken from those objects.
        if (back != nullptr)
            wx_delete_window(back);
        if (front != nullptr)
            wx_delete_window(front);
        for (IWexelImage *image : images)
            delete image;
        delete font;
    }
};

// Order counts, and floats are compared exactly, since both renderers are expected to receive
// results of the same arithmetic. Fields not named here, such as wrap and v2, play no part.
bool sameCalls(const std::vector<Vrell3D_DrawCall> &a, const std::vector<Vrell3D_DrawCall> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].name != b[i].name || a[i].x != b[i].x || a[i].y != b[i].y ||
            a[i].width != b[i].width || a[i].height != b[i].height || a[i].alpha != b[i].alpha ||
            a[i].text != b[i].text || a[i].u2 != b[i].u2)
            return false;
    return true;
}

// Runs the scene's three frames on one renderer: hover, press (drawn), release.
std::vector<Vrell3D_DrawCall> runScene(const char *renderer, bool checkPixels)
{
    // Declared before the GUI that is given it, so it is destroyed after the GUI.
    input::ScriptedInput devices;
    EngineGui gui(renderer, 640, 480, devices);
    // The empty result makes the caller's check for four calls fail, so a renderer that did not
    // start cannot pass unnoticed.
    if (!gui.ok())
        return {};
    putImages(gui.files);
    // Declared after the GUI, so its windows, images and font are gone before the GUI is.
    Scene scene;
    scene.build(*gui.driver);
    EXPECT_EQ(scene.font->GetTextWidth("HI"), 32);
    // The scene runs once per renderer in the same process. Without this the second run would find
    // presses at 2.
    clicks = presses = 0;

    // Units are pixels * 1.6 at 640 x 480: the green button's centre (370,
    // 260) is pixel (231, 162).
    auto frame = [&](unsigned buttons)
    {
        input::ScriptedInput::Frame next;
        next.mouseButtons = buttons;
        devices.setFrame(next);
        devices.moveCursor(231, 162);
        // Input is sampled first and then handed to the GUI. The other way round, the GUI would
        // work with the previous frame's mouse.
        input_update();
        wx_update();
    };
    // Hovering gets a frame of its own, so that the highlight can be seen before the button goes
    // down.
    frame(0);
    EXPECT_EQ(scene.greenButton->highlight, 1);
    frame(1);
    EXPECT_EQ(presses, 1);
    gui.render();
    // Copied before the second render, so the result describes the pressed frame, with the yellow
    // image.
    std::vector<Vrell3D_DrawCall> calls = gui.calls();
    if (checkPixels)
    {
        // In units this is (169.6, 179.2), next to the button's centre at (170, 180).
        EXPECT_EQ(gui.pixel(106, 112), red) << "the red button inside the back window";
        EXPECT_EQ(gui.pixel(231, 162), yellow) << "the pressed green button shows its down image";
        EXPECT_EQ(gui.pixel(69, 69), blue) << "the back window's background";
        // In units (448, 384), a point inside both windows, so the back window's blue must show
        // through the front one.
        EXPECT_EQ(gui.pixel(280, 240), blue) << "the front window has no background";
        EXPECT_EQ(gui.pixel(205, 224), red) << "the H of the label";
        EXPECT_EQ(gui.pixel(217, 224), red) << "the I of the label";
        EXPECT_EQ(gui.pixel(225, 224), blue) << "right of the label's text";
        EXPECT_EQ(gui.pixel(500, 400), black) << "outside both windows";
    }
    // The cursor stays on the button while the mouse is released, which completes the click.
    frame(0);
    EXPECT_EQ(clicks, 1);
    gui.render();
    if (checkPixels)
    {
        EXPECT_EQ(gui.pixel(231, 162), green) << "released and still hovered: the highlighted image";
    }
    return calls;
}
} // namespace

TEST(GuiRendering, WindowsButtonsAndLabelLandWhereTheLayoutPutsThem)
{
    std::vector<Vrell3D_DrawCall> gl = runScene("gl", true);
    std::vector<Vrell3D_DrawCall> null = runScene("null", false);
    // The front window adds no call of its own, as it has no background.
    ASSERT_EQ(gl.size(), 4u) << "background, red button, green button, label text";
    EXPECT_EQ(gl[0].name, "wexel;Data/blue.png");
    // The button's left edge is 100 + 20 = 120 units and its top 100 + 40 = 140. Divided by 1.6
    // they are 75 and 87.5 pixels.
    EXPECT_FLOAT_EQ(gl[1].x, 75.0f);
    EXPECT_FLOAT_EQ(gl[1].y, 87.5f);
    EXPECT_EQ(gl[2].name, "wexel;Data/yellow.png");
    EXPECT_EQ(gl[3].text, u"HI");
    EXPECT_FLOAT_EQ(gl[3].x, 201.25f);
    EXPECT_FLOAT_EQ(gl[3].width, 10.0f) << "character width in pixels";
    EXPECT_TRUE(sameCalls(gl, null)) << "the null renderer gets the same draw calls";
}

namespace
{
// One unit is one pixel: a 1024 x 768 screen at scale 1024.
class RenderRules : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        gui = std::make_unique<EngineGui>("null", 1024, 768, devices);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the GUI
        // without checking it again.
        ASSERT_TRUE(gui->ok());
        putImages(gui->files);
        image = gui->driver->LoadWexelImage("Data/red.png");
        font = gui->driver->LoadFont("Data/Fonts/test.wxf");
        // Without a background the window adds no draw call, so the counts in the tests cover just
        // what each test puts into it.
        window = wx_create_window(100, 100, 400, 300, nullptr);
    }
    // The reverse of SetUp: the window goes before the image and font its buttons may use, and the
    // GUI whose driver loaded them goes last.
    void TearDown() override
    {
        wx_delete_window(window);
        delete image;
        delete font;
        gui.reset();
    }
    // The button's corner is at (110, 120) on the screen. The text size is given as 40 x 16
    // whatever the text is, so expected positions do not depend on the letters.
    wx_button *textButton(const char *text, uint8_t halign, uint8_t valign)
    {
        wx_button *button = wx_create_button(window, WX_TEXT_BUTTON, 10, 20, 100, 50, true);
        IVrell3D_Font *engineFont = static_cast<WexelVrellFont *>(font)->GetEngineFont();
        wx_set_button_text_style(button, engineFont, {1, 1, 1}, halign, valign, text, 40, 16, 16, 16);
        return button;
    }
    // Renders one frame and returns its calls alone: later checks find an empty list after frames
    // that did draw something.
    std::vector<Vrell3D_DrawCall> draw()
    {
        gui->render();
        return gui->calls();
    }
    // Comes before gui so that it is destroyed after it.
    input::ScriptedInput devices;
    std::unique_ptr<EngineGui> gui;
    IWexelImage *image = nullptr;
    IWexelFont *font = nullptr;
    wx_window *window = nullptr;
};

struct AlignCase
{
    uint8_t halign, valign;
    float x, y; // of the text, in a window at (100, 100) and a button at (10, 20) 100 x 50, text 40 x 16
};
// Across, left is 110 + 2, centred 110 + (100 - 40) / 2 = 140 and right 210 - 40 - 2 = 168. Down,
// top is 120 + 2, centred 120 + (50 - 16) / 2 = 137 and bottom 170 - 16 - 4 = 150, with a margin
// of 4 and not 2. Unknown values such as 0, 7 and 9 put the text at the corner without a margin.
const AlignCase alignCases[] = {
    {1, 1, 112, 122}, {2, 2, 140, 137}, {3, 3, 168, 150}, {0, 0, 110, 120}, {7, 9, 110, 120},
};
} // namespace

TEST_F(RenderRules, TextAlignmentOffsets)
{
    for (const AlignCase &c : alignCases)
    {
        wx_button *button = textButton("ab", c.halign, c.valign);
        auto calls = draw();
        ASSERT_EQ(calls.size(), 1u);
        // Without the cast a uint8_t would be printed as a character and not as a number.
        EXPECT_EQ(calls[0].x, c.x) << int(c.halign);
        EXPECT_EQ(calls[0].y, c.y) << int(c.valign);
        // Removed so that the next case again draws exactly one text.
        wx_delete_button(button);
    }
}

TEST_F(RenderRules, MultilineTextIsDrawnLineByLine)
{
    wx_button *button = textButton("one\ntwo", 1, 1);
    auto single = draw();
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].text, u"one\ntwo") << "without multiline the engine gets the whole text";
    // The same button is switched over, so the split comes from this flag alone. The newline
    // itself is in neither of the two lines.
    wx_set_button_multiline(button, true);
    auto lines = draw();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, u"one");
    EXPECT_EQ(lines[1].text, u"two");
    EXPECT_EQ(lines[1].y - lines[0].y, 16.0f) << "one text height lower";
}

TEST_F(RenderRules, StatesAlphaClipAndCursors)
{
    // A disabled button without a disabled image draws its text only.
    wx_button *button = textButton("x", 1, 1);
    wx_set_button_images(button, image->GetEngineImage(), nullptr, nullptr, nullptr);
    wx_disable_button(button);
    auto calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, Vrell3D_DrawCall::Kind::Text);

    // Alpha multiplies window and button, text included.
    wx_enable_button(button);
    // Transparency is given in percent here and as a fraction in the calls: 0.5 * 0.5 = 0.25.
    wx_set_window_transparency(window, 50);
    wx_set_button_transparency(button, 50);
    calls = draw();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FLOAT_EQ(calls[0].alpha, 0.25f);
    EXPECT_FLOAT_EQ(calls[1].alpha, 0.25f);

    // Clipping to the left half cuts the rectangle and the texture together.
    button->clip_right = 50;
    // The clip is measured from the button's own left edge: 50 of its 100 units remain, so the
    // texture also ends at 50 / 100 = 0.5.
    calls = draw();
    EXPECT_FLOAT_EQ(calls[0].x, 110);
    EXPECT_FLOAT_EQ(calls[0].width, 50);
    EXPECT_FLOAT_EQ(calls[0].u2, 0.5f);
    EXPECT_FLOAT_EQ(calls[1].x, 112) << "text is not clipped";
    EXPECT_FALSE(calls[0].wrap);

    // A texture offset and span repeat the texture, under the clip.
    wx_set_button_texture_coords(button, 0.5f, 0, 2, 1);
    // The clip is still set. Half of the span of 2 remains, so u runs from 0.5 to 0.5 + 2 * 0.5 =
    // 1.5, and going past 1 needs wrapping.
    calls = draw();
    EXPECT_TRUE(calls[0].wrap);
    EXPECT_FLOAT_EQ(calls[0].u1, 0.5f);
    EXPECT_FLOAT_EQ(calls[0].u2, 1.5f);
    wx_set_window_texture_coords(window, 0, 0, 3, 3);
    wx_set_window_background(window, image->GetEngineImage());
    // The window's background is drawn before its button, so calls[0] is now the background.
    calls = draw();
    EXPECT_TRUE(calls[0].wrap);
    EXPECT_FLOAT_EQ(calls[0].v2, 3.0f);
    // Taken away again, as the cursor checks below expect an otherwise empty frame.
    wx_set_window_background(window, nullptr);

    // A cursor is drawn only with a controller, 32 x 32 units at its position plus hot spot.
    wx_delete_button(button);
    wx_set_cursor_image(1, image->GetEngineImage());
    wx_set_cursor_x(1, 300);
    EXPECT_TRUE(draw().empty());
    wx_set_cursor_controller(1, WX_CONTROL_ARROW_KEYS);
    wx_set_cursor_hotspot(1, -4, 0);
    calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    // The hot spot is added to the position: 300 + (-4) = 296.
    EXPECT_EQ(calls[0].x, 296);
    EXPECT_EQ(calls[0].width, 32);
    // The cursor belongs to no object of the fixture, and TearDown deletes the image it shows, so
    // it is switched off first.
    wx_set_cursor_controller(1, 0);
}

TEST_F(RenderRules, DebugDrawOutlinesEvenHiddenWindows)
{
    EXPECT_TRUE(draw().empty()) << "an empty window without a background draws nothing";
    wx_set_debug_draw(true);
    wx_hide_window(window);
    auto calls = draw();
    // The faint rectangle over the window comes first, and the call after it is a line one unit
    // high. The count is a lower bound, so further debug shapes do not break the test.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0].name, "gui_debug_window_hidden");
    EXPECT_FLOAT_EQ(calls[0].alpha, 0.1f);
    EXPECT_FLOAT_EQ(calls[1].height, 1.0f);
    // The switch takes no window and so is not undone by deleting one. Left on, it could add calls
    // to later tests. The window is still hidden, so nothing is drawn afterwards.
    wx_set_debug_draw(false);
    EXPECT_TRUE(draw().empty());
}

TEST_F(RenderRules, SystemFontsGetWideTextInTheWindowsCodePage)
{
    gui->files.put("Data/Fonts/menu.nqf", "name = DejaVu Sans\nheight = 16\nline_height = 18\n");
    // Released at the end of the test, before TearDown deletes the window, which is why the button
    // using this font is deleted by hand below.
    std::unique_ptr<IWexelFont> system(gui->driver->LoadFont("Data/Fonts/menu.nqf"));
    wx_button *button = wx_create_button(window, WX_TEXT_BUTTON, 0, 0, 200, 40, true);
    IVrell3D_Font *engineFont = static_cast<WexelVrellFont *>(system.get())->GetEngineFont();
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so it tells
    // the two apart. 0xE9 is the same letter in both.
    wx_set_button_text_style(button, engineFont, {1, 1, 1}, 1, 1, "5 \x80 \xe9", 0, 18, 0, 0);
    auto calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, Vrell3D_DrawCall::Kind::WideText);
    EXPECT_EQ(calls[0].text, u"5 \u20ac \u00e9");
    wx_delete_button(button);
}
