// The combat HUD's subwindows and message windows: counters, bars and
// pictures by their values, the hint list, the conversation noise, and the
// layout keys drawn on the recording renderer.
#include "tests/ui/CombatTestSupport.h"

#include "gui/WexelButton.h"
#include "gui/WexelCore.h"
#include "gui/WexelTextLabel.h"
#include "platform/win/Clock.h"
#include "ui/AmmoWindow.h"
#include "ui/CombatMessageWindow.h"
#include "ui/CombatWindow.h"
#include "ui/ElaborateBarWindow.h"
#include "ui/ElaborateHintMessageWindow.h"
#include "ui/FlashlightWindow.h"
#include "ui/HealthWindow.h"
#include "ui/SmallWindows.h"
#include "items/Flashlight.h"
#include "units/Unit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace ui;

namespace
{
// A null label gives "(none)" instead of a crash, so a failed comparison tells a missing label
// from one whose text is empty. A test that expects "" therefore also proves that the label
// exists.
const char *text(WexelTextLabel *label)
{
    return label != nullptr ? label->GetButton()->GetText() : "(none)";
}
// Joins numbered lines with single backslashes and leaves none at the end: a count of 3 gives
// l0\l1\l2, and a count of 0 gives an empty string.
std::string lines(int count)
{
    std::string all;
    for (int i = 0; i < count; ++i)
        all += 'l' + std::to_string(i) + (i + 1 < count ? "\\" : "");
    return all;
}
} // namespace

// Fixture for the tests that need windows or a controlled clock. The tests of static calculations
// use plain TEST and do without the interface.
class HudTest : public CombatTest
{
  protected:
    // The manual time is set through a free function and not held by the fixture, so it is cleared
    // after each test, whether or not the test called at(). Without this a frozen clock could
    // carry over into the next test.
    void TearDown() override
    {
        win::clearManualTime();
        CombatTest::TearDown();
    }
    // Moves the clock to an absolute time in milliseconds, not by a step. Timer is updated
    // straight away so that code reading it sees the new time without a frame being run.
    void at(int ms)
    {
        win::setManualTime(static_cast<uint32_t>(ms));
        Timer::update();
    }
};

TEST(AmmoCounters, ClipReserveAndSingleReload)
{
    struct Case
    {
        bool weapon;
        int clipAmount, clipSize, ammo;
        bool loadingSingly;
        int clip, total;
    } cases[] = {
        {true, 30, 30, 120, false, 30, 90}, {true, 30, 30, 10, false, 10, 0}, // clip above the total
        {true, 5, 8, 20, true, 4, 15},      {true, 0, 8, 0, true, 0, 0},      {false, 7, 8, 9, false, 0, 0},
    };
    // The total is the ammunition left outside the clip: 120 - 30 = 90. A clip larger than the
    // ammunition is cut to it, so 30 with 10 left shows 10 and 0. While loading singly the clip
    // shows one round less, but the total still subtracts the whole clip: 5 of 20 shows 4 and 15.
    // An empty clip stays at 0 instead of going to -1, and without a weapon both numbers are 0
    // whatever the other inputs are.
    for (const Case &c : cases)
    {
        const AmmoWindow::Shown shown =
            AmmoWindow::computeShown(c.weapon, c.clipAmount, c.clipSize, c.ammo, c.loadingSingly);
        EXPECT_EQ(shown.clip, c.clip) << c.clipAmount << "/" << c.ammo;
        EXPECT_EQ(shown.total, c.total) << c.clipAmount << "/" << c.ammo;
    }
}

TEST_F(HudTest, AmmoLabelsAndBar)
{
    AmmoWindow window(wexel.get(), game.get(), 0);
    struct Case
    {
        int weapon, clip, clipSize, total;
        const char *clipText, *totalText;
        float left;
    } cases[] = {
        {2, 15, 30, 9999, "15", "9999", 50}, {2, 15, 30, 10000, "15", "", 50}, {3, 0, 0, 42, "42", "", 100},
        {3, 0, 0, 10000, "", "", 100},       {-1, 0, 1, 0, "", "", 100},
    };
    // Up to 9999 a number is written out; from 10000 the label is blank. With a clip size of 0 the
    // total moves to the clip label and the total label stays empty. The bar is cut from the left
    // by its empty share in percent: 15 of 30 gives 50, and an empty or sizeless clip gives 100,
    // which hides the bar.
    for (const Case &c : cases)
    {
        // showValues() returns whether anything changed, so each row has to differ from the one
        // before it. A new row that repeats its predecessor would fail here.
        ASSERT_TRUE(window.showValues(c.weapon, {c.clip, c.clipSize, c.total}));
        EXPECT_STREQ(text(window.getClipLabel()), c.clipText) << c.total;
        EXPECT_STREQ(text(window.getTotalLabel()), c.totalText) << c.total;
        EXPECT_FLOAT_EQ(window.getClipFillupButton()->GetCore()->clip_left, c.left) << c.total;
    }
    // The last row of the table showed exactly these values, so the call reports no change.
    EXPECT_FALSE(window.showValues(-1, {0, 1, 0}));
    // The slot is part of the comparison.
    EXPECT_TRUE(window.showValues(4, {0, 1, 0}));

    AmmoWindowCoop none(wexel.get(), game.get(), 0);
    none.update();
    EXPECT_TRUE(none.getWindows().empty());
}

TEST(HealthNumbers, ScaledValuesPercentAndCurveSpeed)
{
    // Half of 99 is 49.5 and shows as 50, while negative health is held at 0. In the percentages a
    // fraction goes up, so 1 of 3 (33.3) becomes 34, yet 29 of 100 must stay 29 and not be pushed
    // to 30 by floating point error.
    EXPECT_EQ(HealthWindow::scaledValue(99, 0.5f), 50);
    EXPECT_EQ(HealthWindow::scaledValue(-5, 0.5f), 0);
    EXPECT_EQ(HealthWindow::fillPercent(29, 100), 29);
    EXPECT_EQ(HealthWindow::fillPercent(1, 3), 34);
    EXPECT_EQ(HealthWindow::fillPercent(5, 0), 0) << "a maximum of 0 gives no NaN";
    // The divisor slows the curve: the tick is divided by it, so a healthy unit's larger divisor
    // makes the frames change less often. Exactly half health already counts as the upper step
    // (3.0), 49 of 100 gives 2.5 and 29 gives 2.0. A maximum of 0 takes the lowest step and does
    // not divide by zero.
    EXPECT_FLOAT_EQ(HealthWindow::curveDivisor(50, 100), 3.0f);
    EXPECT_FLOAT_EQ(HealthWindow::curveDivisor(49, 100), 2.5f);
    EXPECT_FLOAT_EQ(HealthWindow::curveDivisor(29, 100), 2.0f);
    EXPECT_FLOAT_EQ(HealthWindow::curveDivisor(10, 0), 2.0f);
}

TEST_F(HudTest, HealthPicturesByPercent)
{
    for (const char *name : {"bg", "bg_low", "fill", "fill_low", "curve", "curve_dead"})
        engine->files.files[std::string("Data/GUI/hud/") + name + ".png"] = solidPng(8, 8, 9, 9, 9);
    setLocale("gui_health_image = Data/GUI/hud/bg.png\n"
              "gui_health_low_image = Data/GUI/hud/bg_low.png\n"
              "gui_health_fillup_image = Data/GUI/hud/fill.png\n"
              "gui_health_fillup_low_image = Data/GUI/hud/fill_low.png\n"
              "gui_health_curve_image = Data/GUI/hud/curve.png\n"
              "gui_health_curve_image_dead = Data/GUI/hud/curve_dead.png\n"
              "gui_health_curve_frames = 4\n");
    HealthWindow window(wexel.get(), game.get(), 0);
    struct Case
    {
        int shown, max;
        bool low, dead;
        float fill;
    } cases[] = {{30, 100, false, false, 30}, {29, 100, true, false, 29}, {0, 100, true, true, 0},
                 {120, 100, false, false, 100}};
    // The image indexes run in pairs of normal and low: 0 and 1 for the background, 2 and 3 for
    // the bar, then 4 and 5 for the living and the dead curve. 30 percent is still normal and 29
    // is low; at 0 the low pictures and the dead curve show together. With 120 of 100 the bar
    // stops at 100, but the label still reads 120.
    for (const Case &c : cases)
    {
        ASSERT_TRUE(window.showValues(c.shown, c.max));
        EXPECT_EQ(window.getBackgroundButton()->GetDisabledImage(), window.getImage(c.low ? 1 : 0)) << c.shown;
        EXPECT_EQ(window.getFillupButton()->GetDisabledImage(), window.getImage(c.low ? 3 : 2)) << c.shown;
        EXPECT_EQ(window.getCurveButton()->GetDisabledImage(), window.getImage(c.dead ? 5 : 4)) << c.shown;
        EXPECT_FLOAT_EQ(window.getFillupButton()->GetCore()->clip_right, c.fill) << c.shown;
        EXPECT_STREQ(text(window.getValueLabel()), std::to_string(c.shown).c_str());
    }
    // Frames stacked top to bottom: tick 9 at full health is frame 3.
    window.showCurveFrame(9, 100, 100);
    // At full health the divisor is 3, so tick 9 gives frame 9 / 3 = 3. With four frames in the
    // picture that frame starts at 3 / 4 = 0.75 and covers 1 / 4 of the height.
    EXPECT_FLOAT_EQ(window.getCurveButton()->GetCore()->tex_v, 0.75f);
    EXPECT_FLOAT_EQ(window.getCurveButton()->GetCore()->v_span, 0.25f);

    // The unit's own numbers through the default factor.
    game::Unit unit;
    // The locale above sets no factor, so the default of one half applies: 59 becomes 29.5 and
    // shows as 30.
    unit.setMaxHP(100);
    unit.setHP(59);
    // The unit is a local variable, so the interface's pointer to it is set back to null before
    // the test ends.
    gameUI->setFirstPersonUnit(0, &unit);
    window.update();
    EXPECT_STREQ(text(window.getValueLabel()), "30");
    gameUI->setFirstPersonUnit(0, nullptr);
}

TEST_F(HudTest, FlashlightIconsAndBar)
{
    for (const char *name : {"on", "low", "off", "fill", "fill_low"})
        engine->files.files[std::string("Data/GUI/hud/light_") + name + ".png"] = solidPng(8, 8, 9, 9, 9);
    setLocale("gui_flashlight_on_image = Data/GUI/hud/light_on.png\n"
              "gui_flashlight_low_image = Data/GUI/hud/light_low.png\n"
              "gui_flashlight_off_image = Data/GUI/hud/light_off.png\n"
              "gui_flashlight_fillup_image = Data/GUI/hud/light_fill.png\n"
              "gui_flashlight_fillup_low_image = Data/GUI/hud/light_fill_low.png\n");
    // The window is built with 2 as its last argument, yet the update further down shows the unit
    // registered at index 0.
    FlashlightWindow window(wexel.get(), game.get(), 2);
    struct Case
    {
        float energy;
        bool on, exhausted;
        int icon, bar;
        float fill;
    } cases[] = {{50, true, false, 0, 3, 50},  {120, true, true, 0, 3, 100}, {-5, false, true, 1, 4, 0},
                 {70, false, false, 2, 3, 70}};
    // Icon 0 is on, 1 is low and 2 is off; bars 3 and 4 are the normal and the low fill. Being on
    // outranks being exhausted, so the second row keeps icon 0, and the low icon appears only for
    // a light that is both off and exhausted. The fill is held between 0 and 100: 120 becomes 100
    // and -5 becomes 0.
    for (const Case &c : cases)
    {
        window.showState(c.energy, c.on, c.exhausted);
        EXPECT_EQ(window.getIconButton()->GetDisabledImage(), window.getImage(c.icon)) << c.energy;
        EXPECT_EQ(window.getFillupButton()->GetDisabledImage(), window.getImage(c.bar)) << c.energy;
        EXPECT_FLOAT_EQ(window.getFillupButton()->GetCore()->clip_right, c.fill) << c.energy;
    }

    // The update shows player 1's unit's own flashlight, or none.
    game::Unit unit;
    gameUI->setFirstPersonUnit(0, &unit);
    // A unit without a flashlight looks like one whose light is off and empty: the off icon and a
    // bar of no width.
    window.update();
    EXPECT_EQ(window.getIconButton()->GetDisabledImage(), window.getImage(2));
    EXPECT_FLOAT_EQ(window.getFillupButton()->GetCore()->clip_right, 0);
    unit.setFlashlight(std::make_unique<game::Flashlight>(&unit, nullptr, [] { return 0; }, [] { return 0; }));
    unit.getFlashlight()->setOperable(true);
    unit.getFlashlight()->setEnergy(40);
    unit.getFlashlight()->setOn(true);
    window.update();
    EXPECT_EQ(window.getIconButton()->GetDisabledImage(), window.getImage(0));
    // The light's own percent (40 less what switching on took).
    const int energy = unit.getFlashlight()->getFlashlightEnergy();
    // The bar is compared with the light's own number and not with a constant. This lower bound
    // makes sure that the comparison is not met by two zeros.
    EXPECT_GT(energy, 30);
    EXPECT_FLOAT_EQ(window.getFillupButton()->GetCore()->clip_right, static_cast<float>(energy));
    gameUI->setFirstPersonUnit(0, nullptr);
}

// [SECTION] Message windows

TEST_F(HudTest, BackslashesBreakLinesAndFacesComeAndGo)
{
    CombatMessageWindow window(wexel.get(), game.get(), 0, "converse", "face1");
    // A null face makes no face button, so the conversation text can stand alone.
    window.showText(lines(3).c_str(), nullptr);
    EXPECT_STREQ(text(window.getLabel()), "l0\nl1\nl2");
    EXPECT_EQ(window.getFaceButton(), nullptr);
    // The holder gets its interface through a static call, which comes before the first holder is
    // made.
    GUIImageHolder::setGUI(wexel.get());
    GUIImageHolder face("Data/red.png");
    window.showText("hi", &face);
    ASSERT_NE(window.getFaceButton(), nullptr);
    EXPECT_EQ(window.getFaceButton()->GetDisabledImage(), face.getImage());
    // There are two ways to take text away. emptyText() keeps the label, now with an empty text,
    // and keeps the face; showText() with a null text removes both.
    window.emptyText();
    EXPECT_STREQ(text(window.getLabel()), "");
    EXPECT_NE(window.getFaceButton(), nullptr) << "the face stays";
    window.showText(nullptr, nullptr);
    EXPECT_EQ(window.getLabel(), nullptr);
    EXPECT_EQ(window.getFaceButton(), nullptr);

    CombatMessageWindow noFace(wexel.get(), game.get(), 0, "center", "");
    int rect[4];
    noFace.getFaceRect(rect);
    // An empty face name gives a rectangle of zeros. The bitwise or is 0 only if all four numbers
    // are 0, and it also shows that getFaceRect() filled the uninitialised array.
    EXPECT_EQ(rect[0] | rect[1] | rect[2] | rect[3], 0);
}

TEST_F(HudTest, HintListKeepsTheNewestAtTheBottomAndFadesByAge)
{
    setLocale("gui_message_hint_number_of_elements = 3\n"
              "gui_message_hint_textarea_position_y = 100\n");
    // The time at which the lines are added matters: the fade at the end of the test is counted
    // from 1000.
    at(1000);
    CombatMessageListWindow hints(wexel.get(), "hint", "");
    // Four lines go into three rows, so "one" is dropped. Index 0 is the newest line and the
    // lowest on the screen: with rows 20 apart from y 100, it stands at 100 + 2 * 20 = 140 and
    // index 2 at 100.
    for (const char *line : {"one", "two", "three", "four"})
        hints.showText(line, nullptr);
    EXPECT_STREQ(text(hints.getLineLabel(0)), "four");
    EXPECT_STREQ(text(hints.getLineLabel(2)), "two");
    EXPECT_EQ(hints.getLineLabel(0)->GetButton()->GetY(), 140);
    EXPECT_EQ(hints.getLineLabel(2)->GetButton()->GetY(), 100);
    hints.clear();
    EXPECT_NE(hints.getLineLabel(0), nullptr) << "clearing keeps the lines";

    struct Case
    {
        int age, percent;
    } cases[] = {{0, -500}, {5000, 0}, {5500, 50}, {6000, 100}, {9000, 400}};
    // The percentage is (age - start) * 100 / (end - start), here 500 * 100 / 1000 = 50 at an age
    // of 5500. It is not clamped: an age of 0 gives -500 and 9000 gives 400, so a caller that
    // needs a range of 0 to 100 has to limit it.
    for (const Case &c : cases)
        EXPECT_EQ(CombatMessageListWindow::fadePercent(c.age, 5000, 6000), c.percent) << c.age;
    EXPECT_EQ(CombatMessageListWindow::fadePercent(10, 10, 10), 100) << "no NaN for a fade of no length";
    // The lines were added at 1000 and are now 5500 old, halfway through a default fade from 5000
    // to 6000, hence the alpha of 0.5.
    at(6500);
    hints.fadeLines();
    EXPECT_FLOAT_EQ(hints.getLineLabel(0)->GetButton()->GetCore()->alpha, 0.5f);
}

// The cut and its line are ours.
TEST_F(HudTest, HintListOfTooManyLinesIsCut)
{
    setLocale("gui_message_hint_number_of_elements = 2000000000\n");
    CombatMessageListWindow hints(wexel.get(), "hint", "");
    // The value is limited twice. The message below names 100000 and not the 2000000000 of the
    // key, so a first limit has been applied before the list cuts the number to 1000.
    EXPECT_EQ(hints.getLineCount(), 1000);
    EXPECT_EQ(logCount("GUI key gui_message_hint_number_of_elements asks for 100000 entries; 1000 are used."), 1);
}

TEST_F(HudTest, ConversationNoise)
{
    int first = 0, second = 0;
    // The results are transparencies, so 100 means that a noise layer is invisible. Both outputs
    // start at 0, which proves that the call writes them. Empty samples with a period of 0 must
    // not lead to a division or a lookup.
    CombatMessageWindow::noiseTransparencies(1234, 1.0f, {}, 0, first, second);
    EXPECT_EQ(first, 100) << "no noise file: no noise";
    CombatMessageWindow::noiseTransparencies(0, 0.0f, {1.0f, 0.5f}, 100, first, second);
    EXPECT_EQ(first, 100);
    EXPECT_EQ(second, 100);
    // t 0: sample 0, wave sin(0); the second layer half a period on, wave sin(1).
    CombatMessageWindow::noiseTransparencies(0, 0.5f, {0.2f, 1.0f}, 100, first, second);
    // With an amount of 0.5 the first layer's opacity is 0.5 + 0.6 * 0.5 * 0.2 = 0.56, so its
    // transparency is about 44. The second layer takes sample 1 and adds a wave of about 0.042,
    // which makes 0.842 and a transparency of 16.
    EXPECT_EQ(first, 100 - static_cast<int>((0.5 + 0.6 * 0.5 * 0.2) * 100));
    EXPECT_EQ(second, 100 - static_cast<int>((0.5 + 0.1 * 0.5 * std::sin(1.0) + 0.6 * 0.5 * 1.0) * 100));

    // The first line of the file is the period and each further line is one sample; the carriage
    // returns must not disturb the numbers.
    engine->files.put("Data/Effects/conversation_noise.txt", "400\r\n0.5\r\n0.25\r\n");
    CombatMessageWindow window(wexel.get(), game.get(), 0, "converse", "face1");
    EXPECT_EQ(window.getNoisePeriod(), 400);
    EXPECT_EQ(window.getNoiseSamples(), (std::vector<float>{0.5f, 0.25f}));
    engine->files.put("Data/Effects/conversation_noise.txt", "");
    CombatMessageWindow empty(wexel.get(), game.get(), 0, "converse", "face2");
    empty.setNoiseAmount(1.0f);
    // With the noise at full amount and no samples loaded, an update has to get through without
    // reading from the empty list.
    empty.update(16);
    EXPECT_TRUE(empty.getNoiseSamples().empty());
}

// [SECTION] Layout keys on the renderer

TEST_F(HudTest, LayoutKeysPlaceThePictures)
{
    for (const char *name : {"clip", "total", "clipfill", "health", "healthfill", "curve", "light", "lightfill",
                             "face_bg", "textbox"})
        engine->files.files[std::string("Data/GUI/hud/") + name + ".png"] = solidPng(8, 8, 200, 100, 50);
    // No layout key below names these two pictures; the message window finds them under its own
    // paths.
    engine->files.files["Data/GUI/Buttons/face1_bg.tga"] = solidPng(8, 8, 1, 2, 3);
    engine->files.files["Data/GUI/Buttons/textbox.tga"] = solidPng(8, 8, 3, 2, 1);
    // The low health key names the same picture as the normal one, so health.png is drawn whatever
    // health the window shows. The flashlight gets only its off picture, since no light is lit in
    // this test.
    setLocale("gui_ammo_position_x = 800\ngui_ammo_position_y = 650\ngui_ammo_size_x = 200\n"
              "gui_ammo_size_y = 100\ngui_ammo_clip_image = Data/GUI/hud/clip.png\n"
              "gui_ammo_clip_offset_x = 10\ngui_ammo_clip_offset_y = 20\n"
              "gui_ammo_clip_size_x = 60\ngui_ammo_clip_size_y = 30\n"
              "gui_health_position_x = 20\ngui_health_position_y = 660\ngui_health_size_x = 180\n"
              "gui_health_size_y = 90\ngui_health_image = Data/GUI/hud/health.png\n"
              "gui_health_low_image = Data/GUI/hud/health.png\n"
              "gui_health_curve_image = Data/GUI/hud/curve.png\n"
              "gui_health_curve_offset_x = 100\ngui_health_curve_offset_y = 10\n"
              "gui_health_curve_size_x = 64\ngui_health_curve_size_y = 32\ngui_health_curve_frames = 2\n"
              "gui_flashlight_position_x = 300\ngui_flashlight_position_y = 700\n"
              "gui_flashlight_size_x = 40\ngui_flashlight_size_y = 40\n"
              "gui_flashlight_off_image = Data/GUI/hud/light.png\n"
              "gui_message_face1_box_position_x = 16\ngui_message_face1_box_position_y = 24\n"
              "gui_message_face1_box_size_x = 96\ngui_message_face1_box_size_y = 112\n"
              "gui_message_converse_box_position_x = 120\ngui_message_converse_box_position_y = 24\n"
              "gui_message_converse_box_size_x = 500\ngui_message_converse_box_size_y = 80\n"
              "gui_message_converse_textarea_position_x = 136\ngui_message_converse_textarea_position_y = 28\n"
              "gui_message_converse_textarea_size_x = 480\ngui_message_converse_textarea_size_y = 64\n"
              "gui_message_hint_textarea_position_x = 212\ngui_message_hint_textarea_position_y = 560\n"
              "gui_message_hint_textarea_size_x = 600\ngui_message_hint_number_of_elements = 2\n"
              "gui_message_hint_text_height = 24\n"
              "gui_elaborate_hint_x = 0\ngui_elaborate_hint_y = 0\ngui_elaborate_hint_w = 1024\n"
              "gui_elaborate_hint_h = 768\ngui_elaborate_hint_boxed_formatted_text_x = 300\n"
              "gui_elaborate_hint_boxed_formatted_text_y = 400\n"
              "gui_elaborate_hint_boxed_formatted_text_w = 400\n"
              "gui_elaborate_hint_boxed_formatted_text_h = 100\n"
              "gui_elaborate_hint_boxed_immortal = 1\n"
              "gui_elaborate_hint_boxed_formatted_text_font_normal = data/fonts/test.wxf\n"
              "fuel_x = 600\nfuel_y = 20\nfuel_w = 100\nfuel_h = 12\nfuel_background = Data/blue.png\n");
    gameUI->openCombatWindow(0, false);
    CombatWindow *combat = gameUI->getCombatWindow(0);
    combat->openSubWindow("AmmoWindow", 0);
    combat->openSubWindow("HealthWindow", 0);
    combat->openSubWindow("FlashlightWindow", 0);
    GUIImageHolder::setGUI(wexel.get());
    GUIImageHolder face("Data/red.png");
    // The last argument chooses the window: 0 puts the text into the conversation box with the
    // face, 4 puts it into the hint list.
    gameUI->showMessage("Over here", &face, 0, 3000, 0);
    gameUI->showMessage("Hint", nullptr, 0, 3000, 4);
    combat->openSubWindow("ElaborateHintMessageWindow", 0);
    // The cast is unchecked, so the name asked for must belong to a window of this type. The word
    // "boxed" selects the gui_elaborate_hint_boxed_ keys.
    static_cast<ElaborateHintMessageWindow *>(combat->getSubWindow("ElaborateHintMessageWindow"))
        ->showMessage("boxed", "Styled");
    ElaborateBarWindow bar(wexel.get(), game.get(), 0);
    // The name is the prefix of the layout keys: "fuel" reads fuel_x, fuel_y and so on. The bar is
    // not one of the combat window's subwindows, so it is a local that must still exist when the
    // frame is drawn.
    bar.configure("fuel");
    frame(512, 384);
    struct Words
    {
        const char *text;
        float x, y;
    } words[] = {// Labels keep a margin of 2; the hint line is centred in its row.
                 {"Over here", 138, 30},
                 {"Hint", 212 + (600 - 56) / 2.0f, 588},
                 {"Styled", 302, 400}};
    // The conversation text stands at 136 + 2 and 28 + 2. The hint list has two rows of 24 from y
    // 560 and fills from the bottom, so its only line lies in the row that starts at 584.
    for (const Words &w : words)
    {
        // Each char is widened by itself, which is correct for ASCII words only.
        const std::u16string wanted(w.text, w.text + std::strlen(w.text));
        auto found = std::find_if(engine->calls().begin(), engine->calls().end(),
                                  [&](const Vrell3D_DrawCall &call) { return call.text == wanted; });
        ASSERT_NE(found, engine->calls().end()) << w.text;
        EXPECT_FLOAT_EQ(found->x, w.x) << w.text;
        EXPECT_FLOAT_EQ(found->y, w.y) << w.text;
    }
    struct Case
    {
        const char *picture;
        float x, y, width, height;
    } cases[] = {
        {"Data/GUI/hud/clip.png", 810, 670, 60, 30},      {"Data/GUI/hud/health.png", 20, 660, 180, 90},
        {"Data/GUI/hud/light.png", 300, 700, 40, 40},     {"Data/GUI/Buttons/face1_bg.tga", 16, 24, 96, 112},
        {"Data/GUI/Buttons/textbox.tga", 120, 24, 500, 80}, {"Data/blue.png", 600, 20, 100, 12},
    };
    // Offsets count from the window's position: the clip picture is at 800 + 10 and 650 + 20. Each
    // picture has to be drawn exactly once, so both a missing and a doubled window fail.
    for (const Case &c : cases)
    {
        auto drawn = pictures(c.picture);
        ASSERT_EQ(drawn.size(), 1u) << c.picture;
        EXPECT_FLOAT_EQ(drawn[0].x, c.x) << c.picture;
        EXPECT_FLOAT_EQ(drawn[0].y, c.y) << c.picture;
        EXPECT_FLOAT_EQ(drawn[0].width, c.width) << c.picture;
        EXPECT_FLOAT_EQ(drawn[0].height, c.height) << c.picture;
    }
}

// [SECTION] The demo's HUD

TEST_F(HudTest, DemoLayoutOpensAmmoAndHealthAndShowsThePauseAndTheRadar)
{
    namespace fs = std::filesystem;
    const fs::path demo = fs::path(VARN_SOURCE_DIR) / "demo";
    // Stops the test with a hint when the demo data has not been built; the directory iterators
    // below would throw on a missing folder.
    ASSERT_TRUE(fs::exists(demo / "Data/GUI/HUD/health.png")) << "build the varn_demo_data target";
    for (const char *folder : {"Data/Locales", "Data/GUI/HUD", "Data/GUI/Buttons", "Data/GUI/Ingame"})
        for (const fs::directory_entry &entry : fs::directory_iterator(demo / folder))
        {
            if (!entry.is_regular_file())
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            // The key is the path relative to the demo folder with forward slashes on every
            // platform, the form in which the game asks for its files.
            engine->files.files[fs::relative(entry.path(), demo).generic_string()].assign(
                std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    // The locale manager is a singleton and may already hold other texts; dropping it makes the
    // next use read the demo's files.
    game::KRLocaleManager::cleanInstance();
    gameUI->openCombatWindow(0, false);
    CombatWindow *combat = gameUI->getCombatWindow(0);
    combat->openSubWindow("AmmoWindow", 0);
    combat->openSubWindow("HealthWindow", 0);
    game->setInCombat(true);
    // The pause key is a toggle: the same call at the end of the test resumes the game. The
    // "Paused" line is then emptied, not removed, so its label reads "" and not "(none)".
    gameUI->applyPauseKeys(true, false, false);
    EXPECT_TRUE(game->isPaused());
    EXPECT_STREQ(text(combat->getHintWindow()->getLineLabel(0)), "Paused");
    frame(512, 384);
    struct Case
    {
        const char *picture;
        float x, y, width, height;
    } cases[] = {{"Data/GUI/HUD/ammo_clip.png", 808, 680, 96, 40},
                 {"Data/GUI/HUD/ammo_clip_fillup.png", 812, 728, 176, 8},
                 {"Data/GUI/HUD/health.png", 24, 680, 200, 64},
                 {"Data/GUI/Ingame/radar_background.tga", 832, 0, 192, 192}};
    // The test opens only the ammo and health windows by name. The radar background has to appear
    // without being asked for.
    for (const Case &c : cases)
    {
        auto drawn = pictures(c.picture);
        ASSERT_EQ(drawn.size(), 1u) << c.picture;
        EXPECT_FLOAT_EQ(drawn[0].x, c.x) << c.picture;
        EXPECT_FLOAT_EQ(drawn[0].y, c.y) << c.picture;
        EXPECT_FLOAT_EQ(drawn[0].width, c.width) << c.picture;
        EXPECT_FLOAT_EQ(drawn[0].height, c.height) << c.picture;
    }
    gameUI->applyPauseKeys(true, false, false);
    EXPECT_FALSE(game->isPaused());
    EXPECT_STREQ(text(combat->getHintWindow()->getLineLabel(0)), "");
}
