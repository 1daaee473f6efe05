// A small options menu built from GUI locale keys of a fixture locale file:
// buttons and a title from the locale builder, a select list, a slider and
// a check box placed by keys. The scripted mouse and keyboard work it; the
// events, the values and the OpenGL frame are checked. Then the builder's
// defaults and its list of missing keys.
#include "tests/support/WexelTestSupport.h"

#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/GameConfigs.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/StandardPackage.h"
#include "gui/WexelButton.h"
#include "gui/WexelCheckBox.h"
#include "gui/WexelCore.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelLocaleGuiBuilder.h"
#include "gui/WexelSelectList.h"
#include "gui/WexelSlider.h"
#include "gui/WexelWindow.h"
#include "platform/input/KeyCodes.h"
#include "tests/core/TestHelpers.h"
#include "tests/support/LocaleFiles.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace
{
// Keys read as gui, window name, widget name, property, so "optionsmenu" and "start" together
// reach gui_optionsmenu_start_x. The list, slider and check box have no complete set here: the
// test reads their positions itself and supplies the sizes in code. "Right" with a capital and the
// two spellings of the font path are inputs under test, so keep their case.
const char *const menuLocale = "gui_optionsmenu_x = 100\n"
                               "gui_optionsmenu_y = 50\n"
                               "gui_optionsmenu_w = 600\n"
                               "gui_optionsmenu_h = 400\n"
                               "gui_optionsmenu_background_image = Data/blue.png\n"
                               "gui_optionsmenu_title_x = 200\n"
                               "gui_optionsmenu_title_y = 10\n"
                               "gui_optionsmenu_title_w = 300\n"
                               "gui_optionsmenu_title_h = 40\n"
                               "gui_optionsmenu_title_font_normal = Data/Fonts/Test.wxf\n"
                               "gui_optionsmenu_title_font_bold = data/fonts/test.wxf\n"
                               "gui_optionsmenu_title_align_h = center\n"
                               "gui_optionsmenu_title_text = <b>OPTIONS</b>\n"
                               "gui_optionsmenu_start_x = 20\n"
                               "gui_optionsmenu_start_y = 60\n"
                               "gui_optionsmenu_start_w = 160\n"
                               "gui_optionsmenu_start_h = 40\n"
                               "gui_optionsmenu_start_img_normal = Data/green.png\n"
                               "gui_optionsmenu_start_img_down = Data/yellow.png\n"
                               "gui_optionsmenu_start_font_normal = data/fonts/test.wxf\n"
                               "gui_optionsmenu_start_align_h = left\n"
                               "gui_optionsmenu_start_text = START\n"
                               "gui_optionsmenu_quit_x = 20\n"
                               "gui_optionsmenu_quit_y = 120\n"
                               "gui_optionsmenu_quit_w = 160\n"
                               "gui_optionsmenu_quit_h = 40\n"
                               "gui_optionsmenu_quit_img_normal = Data/red.png\n"
                               "gui_optionsmenu_quit_font_normal = data/fonts/test.wxf\n"
                               "gui_optionsmenu_quit_align_h = Right\n"
                               "gui_optionsmenu_quit_text = QUIT\n"
                               "gui_optionsmenu_list_x = 250\n"
                               "gui_optionsmenu_list_y = 80\n"
                               "gui_optionsmenu_slider_x = 250\n"
                               "gui_optionsmenu_slider_y = 250\n"
                               "gui_optionsmenu_camerabox_x = 250\n"
                               "gui_optionsmenu_camerabox_y = 320\n"
                               "gui_optionsmenu_camerabox_img_norm = Data/red.png\n"
                               "gui_optionsmenu_camerabox_img_fill = Data/green.png\n";

// Every widget's events as short lines.
struct MenuEvents final : IWexelButtonListener,
                          IWexelSelectListListener,
                          IWexelSliderListener,
                          IWexelCheckBoxListener
{
    // One list shared by all widgets, so the comparison in the test also fixes the order of events
    // between different widgets.
    std::vector<std::string> lines;
    void CursorEvent(WexelButtonEvent *event) override
    {
        // The id is the last argument given to CreateButton, so START reports "button 1" and QUIT
        // "button 2".
        lines.push_back("button " + std::to_string(event->button->GetId()) + " " +
                        std::to_string(event->type));
    }
    void SelectListEvent(WexelSelectListEvent *event) override
    {
        // A null itemText becomes "-", because building a std::string from a null pointer is
        // undefined.
        lines.push_back("list " + std::to_string(event->kind) + " " +
                        (event->itemText ? event->itemText : "-"));
    }
    void SliderEvent(WexelSliderEvent *event) override
    {
        // A stream prints 0.25 as "0.25", while std::to_string would give "0.250000" and miss the
        // expected lines.
        std::ostringstream line;
        line << "slider " << event->kind << " " << event->value;
        lines.push_back(line.str());
    }
    void CheckBoxEvent(WexelCheckBoxEvent *event) override
    {
        lines.push_back(std::string("check ") + (event->checked ? "on" : "off"));
    }
};

class MenuWindow : public WexelTest
{
  protected:
    // The tests read pixels back, which needs the OpenGL renderer.
    const char *renderer() const override { return "gl"; }
    // Constructed together with the fixture, so it exists before the body of any test runs and can
    // name the menu's locale text once for all of them.
    LocaleFiles files{"Data/Locales/menu.txt", menuLocale, "0 = en\n1 = fi\n"};
};

using Pixel = std::vector<int>;
const Pixel red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0}, white{255, 255, 255};
} // namespace

TEST_F(MenuWindow, BuiltFromLocaleKeysAndWorkedByMouseAndKeyboard)
{
    // Held by pointer so that the test can end the builder's life between deleting the title and
    // deleting the window.
    auto builder = std::make_unique<WexelLocaleGuiBuilder>(wexel.get());
    WexelWindow *window = builder->CreateWindow("optionsmenu");
    ASSERT_EQ(window->GetPositionX(), 100);
    WexelFormattedText *title = builder->CreateFormattedText("title", window, 0);
    WexelButton *start = builder->CreateButton("start", window, 1);
    WexelButton *quit = builder->CreateButton("quit", window, 2);
    EXPECT_EQ(start->GetCore()->text_halign, 1);
    // The value "Right" is not recognised and ends as 2, the centred alignment, instead of being
    // read without regard to case.
    EXPECT_EQ(quit->GetCore()->text_halign, 2) << "alignment values are case-sensitive";
    // Both buttons name data/fonts/test.wxf and get the same pointer, so a font must not be
    // deleted through one of its buttons.
    EXPECT_EQ(start->GetFont(), quit->GetFont()) << "one font object for one file";
    ASSERT_EQ(title->GetParts().size(), 2u) << "the empty run before the tag, then the title";
    // Seven letters of 16 are 112 wide, which leaves (300 - 112) / 2 = 94 on each side: 200 + 94 =
    // 294. The value is relative to the window, whose own 100 is added only when the pixels are
    // checked.
    EXPECT_EQ(title->GetParts()[1]->GetX(), 200 + (300 - 7 * 16) / 2);

    // The widgets are given the address of this local, so it has to stay in scope for as long as
    // they can send events.
    MenuEvents events;
    start->SetListener(&events);
    quit->SetListener(&events);
    quit->SetHotkey(DIK_Q, 0, 0);

    // A row without images leaves the window's background visible, so yellow in the list can come
    // from the selected row alone.
    WexelButtonStyle row(nullptr, nullptr, nullptr, nullptr, font, 160, 24);
    IWexelImage *yellowRow = wexel->LoadWexelImage("Data/yellow.png");
    WexelButtonStyle selectedRow(yellowRow, nullptr, nullptr, nullptr, font, 160, 24);
    WexelButtonStyle scroller(nullptr, nullptr, nullptr, nullptr, nullptr, 16, 16);
    // Rows are 24 high and the list 72, so three of the four entries fit at once.
    WexelSelectListStyle listStyle(&row, &selectedRow, &scroller, &scroller, 160, 72, 16, 16);
    // Values and texts are parallel arrays of four. The events below carry the text, "800 x 600",
    // and not the value "800".
    const char *values[] = {"640", "800", "1024", "1280"};
    const char *texts[] = {"640 x 480", "800 x 600", "1024 x 768", "1280 x 960"};
    // The list is created through wexel and not by the builder, so its position is looked up by
    // hand, with 0 as the fallback.
    int listX = builder->GetLocaleInt("gui_optionsmenu_list_x", 0);
    int listY = builder->GetLocaleInt("gui_optionsmenu_list_y", 0);
    WexelSelectList *list =
        wexel->CreateSelectList(window, listX, listY, &listStyle, 4, values, texts, false, 0);
    list->SetListener(&events);

    auto *slider = new WexelSlider(window, wexel.get(), builder->GetLocaleInt("gui_optionsmenu_slider_x", 0),
                                   builder->GetLocaleInt("gui_optionsmenu_slider_y", 0), 200, 20,
                                   "Data/blue.png", "", "", "Data/red.png", "", "", 7, 0);
    slider->SetListener(&events);
    // Kept in named strings because the constructor takes plain character pointers, which must
    // stay valid during the call.
    std::string boxOff = builder->GetLocaleString("gui_optionsmenu_camerabox_img_norm");
    std::string boxOn = builder->GetLocaleString("gui_optionsmenu_camerabox_img_fill");
    auto *box =
        new WexelCheckBox(window, wexel.get(), builder->GetLocaleInt("gui_optionsmenu_camerabox_x", 0),
                          builder->GetLocaleInt("gui_optionsmenu_camerabox_y", 0), 24, 24, boxOff.c_str(), "",
                          "", boxOn.c_str(), "", "", 0, false, true);
    box->SetListener(&events);

    // Window at (100, 50): START at (120, 110), the list's rows from (350,
    // 130), the slider from (350, 300), the box at (350, 370).
    click(200, 130);
    // The first row covers y 130 to 154 and the second 154 to 178, so 166 is the middle of the
    // second.
    click(400, 166);    // the second row
    // A point outside the whole menu, which ends at (700, 450). Moving there produces the "list
    // 32" line.
    frame(800, 700);    // leave it
    frame(400, 310);    // over the slider
    // The slider starts at 350 and is 200 wide: (400 - 350) / 200 = 0.25, and at 500 it is 150 /
    // 200 = 0.75.
    frame(400, 310, 1); // press a quarter along
    // The mouse has not moved since the press, yet a held frame still reports a drag, which gives
    // the first "slider 2 0.25".
    frame(400, 310, 1); // hold: the value follows
    frame(500, 310, 1);
    frame(500, 310); // release
    click(360, 380); // the check box
    // The cursor is off every widget, so QUIT's event can come from the key alone. The next frame
    // lets the key go.
    frame(800, 700, 0, {DIK_Q});
    frame(800, 700);

    // The whole vector is compared, so an additional, missing or reordered event fails as well as
    // a wrong one.
    EXPECT_EQ(events.lines, (std::vector<std::string>{
                                "button 1 1",        // START clicked
                                "list 16 800 x 600", // over the second row
                                "list 1 800 x 600",  // selected
                                "list 32 800 x 600", // left
                                "slider 0 0.25",     // pressed
                                "slider 2 0.25",     // dragged
                                "slider 2 0.75",
                                "slider 1 0.75", // released
                                "check on",
                                "button 2 1", // QUIT by its hotkey
                            }));
    EXPECT_TRUE(list->IsSelected(1));
    EXPECT_FALSE(list->IsSelected(0));
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.75f);
    EXPECT_TRUE(box->IsChecked());

    // Press START again and draw the frame.
    drawFrames = false;
    // Hover first, then press without a release, so that the button is still held down when the
    // frame is rendered.
    frame(200, 130);
    frame(200, 130, 1);
    engine->render();
    // START covers x 120 to 280, and its left-aligned five letters end near 202, so x 260 shows
    // the image and no glyph.
    EXPECT_EQ(engine->pixel(260, 115), yellow) << "START pressed shows its down image";
    // Centred, the four letters cover x 168 to 232 and leave 260 free. Aligned right they would
    // lie over this point.
    EXPECT_EQ(engine->pixel(260, 185), red) << "QUIT";
    EXPECT_EQ(engine->pixel(110, 60), blue) << "the menu's background";
    EXPECT_EQ(engine->pixel(500, 160), yellow) << "the selected row's image";
    // At 0.75 the bar reaches from 350 to 500: 360 lies on it, while 540 lies past it but before
    // the slider's end at 550.
    EXPECT_EQ(engine->pixel(360, 310), red) << "the slider's bar up to its value";
    EXPECT_EQ(engine->pixel(540, 310), blue) << "and its background beyond";
    EXPECT_EQ(engine->pixel(362, 382), green) << "the checked box";
    // Window, title and centring offsets add up to 100 + 200 + 94 = 394 on the screen.
    int titleLeft = 100 + 200 + (300 - 7 * 16) / 2;
    // Vertically 60 is the window's 50 plus the title's 10, then come the text's margin of 2 and
    // half of a 16 high glyph.
    EXPECT_EQ(engine->pixel(titleLeft + 4, 60 + 2 + 8), white) << "the title's first glyph";
    EXPECT_EQ(engine->pixel(titleLeft - 4, 60 + 2 + 8), blue);
    EXPECT_EQ(engine->pixel(50, 50), (Pixel{0, 0, 0})) << "outside the menu";

    delete box;
    delete slider;
    delete list;
    // The selected row's style uses this image, so it goes after the list.
    delete yellowRow;
    delete title;
    builder.reset(); // after the widgets that use its fonts
    delete window;
}

TEST_F(MenuWindow, MissingKeysGiveDefaultsAndAreListed)
{
    WexelLocaleGuiBuilder builder(wexel.get());
    builder.SetMissingKeyLog(true, "missing_locales.txt");
    // The same call a second time must not leave a second heading: the file is checked below to
    // open with one heading directly followed by the first key.
    builder.SetMissingKeyLog(true, "missing_locales.txt");
    // The locale text has no key for "nothing", so each property of the window falls back to its
    // default.
    WexelWindow *window = builder.CreateWindow("nothing");
    EXPECT_EQ(window->GetSizeX(), 0);
    EXPECT_EQ(window->GetBackgroundImage(), nullptr);
    WexelButton *button = builder.CreateButton("close", window, 3);
    EXPECT_EQ(button->GetX(), 0);
    // The text is an empty string and not null, since EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(button->GetText(), "");
    WexelFormattedText *text = builder.CreateFormattedText("body", window, 0);
    // An absent text gives no parts at all, unlike the title above, where the leading tag made an
    // empty run.
    EXPECT_TRUE(text->GetParts().empty());
    // "START" cannot be read as a number, so the caller's default comes back just as for an absent
    // key. The next check shows that a readable value wins over the default.
    EXPECT_EQ(builder.GetLocaleInt("gui_optionsmenu_start_text", 9), 9) << "a value that is no number";
    EXPECT_EQ(builder.GetLocaleInt("gui_optionsmenu_x", 9), 100);
    // CreateWindow already missed this key once. This second miss is what the count of 2 below
    // rests on.
    builder.GetLocaleString("gui_nothing_x");

    // The builder is still alive here, so the misses must be in the file by now and cannot wait
    // for its destructor.
    std::string listed = readWholeFile("missing_locales.txt");
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the file and the order of its first two keys.
    EXPECT_EQ(listed.rfind("// Missing locales\ngui_nothing_background_image = \ngui_nothing_x = \n", 0), 0u)
        << listed;
    EXPECT_NE(listed.find("gui_nothing_close_img_selected_high = \n"), std::string::npos);
    EXPECT_NE(listed.find("gui_nothing_body_text = \n"), std::string::npos);
    size_t count = 0;
    // The search text names the window's own x. A widget's key such as gui_nothing_close_x does
    // not contain it, so those misses are not counted.
    for (size_t at = listed.find("gui_nothing_x = "); at != std::string::npos;
         at = listed.find("gui_nothing_x = ", at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << "every lookup of an absent key";
    delete text;
    delete window;
}

// A list of missing keys whose file cannot be made (its folder is missing)
// is a warning of our own, when the list starts and at each key it misses.
TEST_F(MenuWindow, AMissingKeyListThatCannotBeWrittenIsAWarning)
{
    // Starts before the builder is set up, so that the warning from SetMissingKeyLog is caught
    // too.
    LogCapture log;
    WexelLocaleGuiBuilder builder(wexel.get());
    builder.SetMissingKeyLog(true, "no/such/folder/missing_locales.txt");
    // Failing to write the list does not change the lookup: the absent key still gives an empty
    // string.
    EXPECT_EQ(builder.GetLocaleString("gui_nothing_x"), "");
    for (const char *entry : {"WexelLocaleGuiBuilder::SetMissingKeyLog", "WexelLocaleGuiBuilder::GetLocaleString"})
    {
        const std::string line = std::string(entry) + " - Could not write no/such/folder/missing_locales.txt";
        // Whole lines are compared and exactly one is wanted per method, so a repeated warning
        // fails the test too.
        EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), line), 1) << line;
    }
    // The builder must not create the missing folders to make its file possible.
    EXPECT_FALSE(std::filesystem::exists("no"));
}
