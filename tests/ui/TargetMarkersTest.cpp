// Target markers: the style file, the distance fade, corners only inside the
// screen, the slider's looks, rising texts, and the per-style pool.
#include "tests/ui/CombatTestSupport.h"

#include "gui/WexelButton.h"
#include "gui/WexelCore.h"
#include "gui/WexelSlider.h"
#include "gui/WexelWindow.h"
#include "platform/win/Clock.h"
#include "ui/TargetDisplayWindow.h"
#include "ui/TargetMarkers.h"
#include "ui/UnitHealthBarWindow.h"
#include "ui/UpgradeAvailableWindow.h"
#include "ui/WeaponWindow.h"
#include "ui/ElaborateBarWindow.h"
#include "control/GameCamera.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "platform/engine/ModelFile.h"
#include "visual/models/VisualObject.h"
#include "units/Unit.h"
#include "units/UnitList.h"

using namespace ui;

namespace
{
// Groups are read in name order. Style 0: 8 x 8 corners, no animation; style 2: corners that close in from
// 40 px; style 3: a slider with all six pictures.
const char *styleText = "a_plain\n{\nid = 0\ntopleft = Data/GUI/tl.png\ntopright = Data/GUI/tl.png\n"
                        "bottomright = Data/GUI/tl.png\nbottomleft = Data/GUI/tl.png\n"
                        "width = 8\nheight = 8\ninitanimsize = 0\n}\n"
                        "b_again\n{\nid = 0\nwidth = 99\nheight = 99\ninitanimsize = 0\n}\n"
                        "c_zoom\n{\nid = 2\ntopleft = Data/GUI/tl.png\nwidth = 8\nheight = 8\ninitanimsize = 40\n}\n"
                        "d_bar\n{\nid = 3\nwidth = 8\nheight = 8\ninitanimsize = 0\nhas_slider = 1\n"
                        "slider_width = 40\nslider_height = 4\n"
                        "slider_background = Data/GUI/s.png\nslider_foreground = Data/GUI/s.png\n"
                        "slider_background_low = Data/GUI/s.png\nslider_foreground_low = Data/GUI/s.png\n"
                        "slider_background_high = Data/GUI/s.png\nslider_foreground_high = Data/GUI/s.png\n}\n"
                        "e_broken\n{\nid = 4\nwidth = 8\ninitanimsize = 1\n}\n";
} // namespace

// Gives the markers what they need without a combat window: a parent window the size of the
// screen, a style bank read from the text above and made current, and a clock that starts at 1000
// ms. The later times in the tests count from that 1000.
class TargetMarkersTest : public CombatTest
{
  protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        engine->files.files["Data/GUI/tl.png"] = solidPng(8, 8, 9, 9, 9);
        engine->files.files["Data/GUI/s.png"] = solidPng(8, 8, 9, 9, 9);
        window = wexel->CreateSimpleWindow(0, 0, 1024, 768, nullptr, 0);
        bank = std::make_unique<TargetRectStyleBank>(wexel.get(), window);
        bank->readStyles(styleText, "styles.txt");
        // A TargetDisplay is made from a style number alone, so it finds its widgets through the
        // current bank. This has to come before the first marker.
        TargetRectStyleBank::setCurrent(bank.get());
        at(1000);
    }
    // The bank goes before the window its widgets were made on. Markers declared in a test body
    // are already destroyed by now, so none gives widgets back to a deleted bank.
    void TearDown() override
    {
        bank.reset();
        delete window;
        win::clearManualTime();
        CombatTest::TearDown();
    }
    void at(int ms)
    {
        win::setManualTime(static_cast<uint32_t>(ms));
        Timer::update();
    }
    WexelWindow *window = nullptr;
    std::unique_ptr<TargetRectStyleBank> bank;
};

// The numbers lie on two straight lines, 0 to 50 percent up to a distance of 0.9 and 50 to 90
// percent from there to 1. At 0.5 the first line gives 27.8, which is cut to 27, not rounded.
TEST(TargetTransparency, SinglePrecisionSteps)
{
    const struct
    {
        float f;
        int percent;
    } cases[] = {{0.0f, 0}, {0.5f, 27}, {0.9f, 50}, {0.95f, 70}, {1.0f, 90}};
    for (const auto &c : cases)
        EXPECT_EQ(transparencyForDistance(c.f), c.percent) << c.f;
}

// Style 0 comes twice, with widths 8 and 99, and style 4 has no height. The centred text and the
// low limit of 30 are defaults, as the group does not name them.
TEST_F(TargetMarkersTest, StyleFileKeepsFirstOfAnIdAndRefusesOneWithoutSize)
{
    ASSERT_TRUE(bank->hasStyle(0));
    EXPECT_EQ(bank->getStyle(0)->width, 8) << "the first style of id 0 stays";
    EXPECT_EQ(bank->getStyle(0)->corners[3], "Data/GUI/tl.png");
    EXPECT_TRUE(bank->getStyle(0)->textCentered);
    EXPECT_EQ(bank->getStyle(0)->sliderLowLimit, 30);
    EXPECT_FALSE(bank->hasStyle(4));
    EXPECT_TRUE(log.contains(
        "TargetRectStyleBank - styles.txt: style 4 (e_broken) lacks width, height or initanimsize; left out."));
    // A value that does not convert keeps the default.
    const auto parsed = parseTargetRectStyles("s\n{\nid = 7\nwidth = 1\nheight = 1\ninitanimsize = 2.5\n"
                                              "slider_low_limit = low\ntext_offset_y = -3\n}\n",
                                              "x.txt");
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].first, 7);
    EXPECT_EQ(parsed[0].second.sliderLowLimit, 30);
    EXPECT_EQ(parsed[0].second.textOffsetY, -3);
    EXPECT_FLOAT_EQ(parsed[0].second.initAnimSize, 2.5f);
}

// The corners are kept in the order top left, top right, bottom right, bottom left. They are
// centred on the corners of the frame, so an 8 pixel picture starts 4 pixels before the frame's
// edge.
TEST_F(TargetMarkersTest, CornersShowOnlyInsideTheScreen)
{
    TargetDisplay marker(0);
    ASSERT_EQ(marker.getRect()->corners.size(), 4u);
    const auto &corners = marker.getRect()->corners;
    // Frame at x = 11: the left corners sit at 11 - 4 = 7, below the width 8.
    marker.place(11, 100, 50, 50, 0.5f);
    EXPECT_TRUE(corners[0]->IsDisabled());
    EXPECT_TRUE(corners[3]->IsDisabled());
    EXPECT_FALSE(corners[1]->IsDisabled());
    EXPECT_EQ(corners[1]->GetX(), 11 + 50 - 4);
    // The distance 0.5 gives 27 percent transparency, which becomes an alpha of 1 - 0.27.
    EXPECT_EQ(corners[1]->GetCore()->alpha, 1.0f - 0.27f);
    // One pixel further right the left corners start at 12 - 4 = 8, equal to their width, which is
    // the first position that shows.
    marker.place(12, 100, 50, 50, 0);
    EXPECT_FALSE(corners[0]->IsDisabled()) << "x = W shows";
    // The right corners at 1024 and the bottom ones at 768 are off screen.
    marker.place(900, 700, 128, 72, 0);
    EXPECT_TRUE(corners[1]->IsDisabled());
    EXPECT_TRUE(corners[2]->IsDisabled());
    EXPECT_FALSE(corners[0]->IsDisabled());
    marker.hide();
    for (WexelButton *corner : corners)
        EXPECT_TRUE(corner->IsDisabled());
}

// Time spent waiting does not count towards the closing. The step at 1060 covers the 30 ms since
// the last place() at 1030; counted from 1000 it would be 60 ms and the size would fall below 20.
TEST_F(TargetMarkersTest, CornersCloseInUnlessFar)
{
    TargetDisplay marker(2);
    marker.place(200, 200, 10, 10, 0.95f);
    at(1030);
    marker.place(200, 200, 10, 10, 0.95f);
    EXPECT_FLOAT_EQ(marker.getAnimationSize(), 40) << "at 70 percent the animation waits";
    // While the animation waits the corner is fully clear, not at the alpha of 0.3 that 70 percent
    // would give.
    EXPECT_EQ(marker.getRect()->corners[0]->GetCore()->alpha, 0.0f);
    at(1060);
    marker.place(200, 200, 10, 10, 0.2f);
    EXPECT_FLOAT_EQ(marker.getAnimationSize(), 20) << "30 ms halve it";
    // The corner still starts 40 pixels outside its resting place of 196, although
    // getAnimationSize() already gives 20 after the same call. Do not expect the two to agree
    // within one place().
    EXPECT_EQ(marker.getRect()->corners[0]->GetX(), 200 - 4 - 40);
    at(1200);
    marker.place(200, 200, 10, 10, 0.2f);
    EXPECT_TRUE(marker.isAnimationDone());
    marker.restartAnimation();
    EXPECT_FLOAT_EQ(marker.getAnimationSize(), 40);
}

// State 0 is the normal look, 1 the low one and 2 the high one. The limits themselves count as
// normal: 0.3 and 0.7 both give state 0.
TEST_F(TargetMarkersTest, SliderLooksByLimits)
{
    TargetDisplay marker(3);
    ASSERT_TRUE(marker.hasSlider());
    const struct
    {
        float value;
        int state;
    } cases[] = {{0.25f, 1}, {0.3f, 0}, {0.7f, 0}, {0.75f, 2}, {0.5f, 0}};
    const TargetRect *rect = marker.getRect();
    for (const auto &c : cases)
    {
        marker.setSliderValue(c.value, 0.5f);
        EXPECT_EQ(rect->sliderImageState, c.state) << c.value;
        // The pictures are stored in pairs by state, so the background of state 2 is at index 4.
        EXPECT_EQ(rect->slider->GetBackground()->GetImage(), rect->sliderImages[c.state * 2]) << c.value;
        EXPECT_FLOAT_EQ(rect->slider->GetValue(), c.value);
    }
    // The second argument of setSliderValue() scales the width: 40 * 0.5 = 20.
    EXPECT_EQ(rect->slider->GetBackground()->GetSizeX(), 20);
    // Placed centred over the frame once the corners are in.
    marker.place(100, 100, 60, 20, 0);
    EXPECT_FALSE(rect->slider->GetBackground()->IsDisabled());
    // The middle of the frame is at 100 + 60 / 2 = 130 and the slider starts 20 to the left of it,
    // at 110. Its top is 8 pixels above the frame.
    EXPECT_EQ(rect->slider->GetBackground()->GetX(), 100 + 30 - 20);
    EXPECT_EQ(rect->slider->GetBackground()->GetY(), 100 - 4 - 4);
}

// The text rises 150 pixels in 2000 ms but is clear after about 780, so for the rest of its life
// the marker moves unseen. refresh() works from the time alone; the place is given once.
TEST_F(TargetMarkersTest, RisingTextFadesAndFinishes)
{
    setLocale("hello = Hi there\n");
    RisingTargetDisplay marker(0);
    marker.setText("hello");
    const TargetRect *rect = marker.getRect();
    ASSERT_NE(rect->label, nullptr);
    marker.place(100, 300, 40, 40, 0.5f);
    EXPECT_STREQ(rect->label->GetText(), "Hi there");
    // The label starts from the middle of the frame, half of the height 40 below its top, less 4.
    // The text given was a locale key and is shown translated.
    EXPECT_EQ(rect->label->GetY(), 300 - 4 + 20);
    for (WexelButton *corner : rect->corners)
        EXPECT_TRUE(corner->IsDisabled());
    at(1000 + 780);
    marker.refresh();
    EXPECT_GT(rect->label->GetCore()->alpha, 0.0f);
    at(1000 + 790);
    marker.refresh();
    EXPECT_EQ(rect->label->GetCore()->alpha, 0.0f) << "clear after about 780 ms";
    EXPECT_FALSE(marker.isFinished());
    at(1000 + 2000);
    marker.refresh();
    EXPECT_EQ(rect->label->GetY(), 300 - 4 + 20 - 150);
    EXPECT_FALSE(marker.isFinished());
    // The marker is still alive at exactly 2000 ms and finished one millisecond later.
    at(1000 + 2001);
    marker.refresh();
    EXPECT_TRUE(marker.isFinished());
}

// release() hands the widgets to a pool kept for their style and does not delete them, so the rect
// pointers taken before it can still be compared. The pool works as a stack: the second marker is
// released last and its rect is handed out first.
TEST_F(TargetMarkersTest, PoolReusesLastReleasedFirst)
{
    auto first = std::make_unique<TargetDisplay>(0);
    auto second = std::make_unique<TargetDisplay>(0);
    const TargetRect *firstRect = first->getRect();
    const TargetRect *secondRect = second->getRect();
    first->release();
    second->release();
    EXPECT_EQ(bank->pooledCount(0), 2);
    TargetDisplay again(0);
    EXPECT_EQ(again.getRect(), secondRect);
    TargetDisplay third(0);
    EXPECT_EQ(third.getRect(), firstRect);
    EXPECT_EQ(bank->pooledCount(0), 0);
    // Another style builds its own.
    TargetDisplay other(2);
    // Style 2 names a picture for the top left corner only, and still gets four corner widgets.
    EXPECT_EQ(other.getRect()->corners.size(), 4u);
    EXPECT_EQ(other.getStyle(), 2);
    // A style the file lacks gives a marker without widgets.
    TargetDisplay unknown(9);
    // getRect() gives a rect even for an unknown style, one without widgets, and place() has to
    // cope with that.
    unknown.place(100, 100, 10, 10, 0);
    EXPECT_FALSE(unknown.getRect()->hasWidgets());
}

// Runs the markers through the updator, which makes the window and its own style bank. The style
// file is therefore put in place before the updator is made. The window pointer is borrowed from
// the updator: a test that resets the updator must not use the pointer afterwards.
class TargetWindowTest : public CombatTest
{
  protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        engine->files.files["Data/GUI/tl.png"] = solidPng(8, 8, 9, 9, 9);
        engine->files.put(targetRectStyleFile,
                          "a\n{\nid = 5\ntopleft = Data/GUI/tl.png\nwidth = 8\nheight = 8\ninitanimsize = 0\n}\n"
                          "b\n{\nid = 6\ntopleft = Data/GUI/tl.png\nwidth = 8\nheight = 8\ninitanimsize = 0\n}\n");
        setLocale("gui_target_locked = LOCKED\n");
        updator = std::make_unique<TargetDisplayWindowUpdator>(wexel.get(), game.get(), 0);
        window = updator->getWindow();
    }
    void TearDown() override
    {
        updator.reset();
        CombatTest::TearDown();
    }
    std::unique_ptr<TargetDisplayWindowUpdator> updator;
    TargetDisplayWindow *window = nullptr;
};

// showTarget() returns true when it makes a new marker for the key. False means either that the
// marker was kept or that the style is unknown, so getTarget() is needed to tell the two apart.
TEST_F(TargetWindowTest, StyleChangeSwapsTheMarkerAndUnusedOnesHideThenGo)
{
    ASSERT_EQ(TargetRectStyleBank::getCurrent(), window->getBank());
    EXPECT_TRUE(window->showTarget(1, 100, 100, 20, 20, 0, 5));
    EXPECT_FALSE(window->showTarget(1, 100, 100, 20, 20, 0, 5)) << "the same style keeps its marker";
    // The lock completes: the style-5 marker goes back, a style-6 one comes.
    EXPECT_TRUE(window->showTarget(1, 100, 100, 20, 20, 0, 6));
    window->setTargetText(1, "gui_target_locked");
    EXPECT_EQ(window->getTarget(1)->getStyle(), 6);
    EXPECT_EQ(window->getTarget(1)->getRect()->text, "LOCKED");
    EXPECT_EQ(window->getBank()->pooledCount(5), 1);
    // A style the file lacks: no marker, and the old one goes.
    EXPECT_FALSE(window->showTarget(1, 100, 100, 20, 20, 0, 9));
    EXPECT_EQ(window->getTarget(1), nullptr);
    EXPECT_EQ(window->getBank()->pooledCount(6), 1);

    window->showTarget(2, 100, 100, 20, 20, 0, 5);
    // endFrame() hides the markers not shown since the previous endFrame(). The first call uses up
    // the mark left by showTarget(), so the second one finds the marker unused.
    window->endFrame();
    EXPECT_FALSE(window->getTarget(2)->getRect()->corners[0]->IsDisabled()) << "used this frame";
    window->endFrame();
    EXPECT_TRUE(window->getTarget(2)->getRect()->corners[0]->IsDisabled()) << "unused: hidden";
    // keepTarget() protects a marker from one sweep() without showing it. That sweep takes the
    // mark away, and the next one returns the marker to the pool.
    window->keepTarget(2);
    window->sweep();
    ASSERT_NE(window->getTarget(2), nullptr) << "kept this frame";
    window->sweep();
    EXPECT_EQ(window->getTarget(2), nullptr);
    EXPECT_EQ(window->getBank()->pooledCount(5), 1);
    // A key without a marker counts as finished, so a caller waiting for the end is not left
    // waiting after a sweep.
    EXPECT_TRUE(window->isTargetFinished(2));
}

// The key is made of the unit and a slot, so a unit can carry a lock and a highlight at the same
// time. Nothing here calls the updator between the removal and the check: taking the unit off the
// list has to reach the window by itself.
TEST_F(TargetWindowTest, RemovedUnitTakesItsMarkersAlong)
{
    game::Unit unit;
    game->getUnitList()->addUnit(&unit);
    const uint64_t lock = unitTargetKey(unit, TargetSlot::Lock);
    EXPECT_NE(lock, unitTargetKey(unit, TargetSlot::Highlight));
    window->showTarget(lock, 100, 100, 20, 20, 0, 5);
    game->getUnitList()->removeUnit(&unit);
    EXPECT_EQ(window->getTarget(lock), nullptr);

    updator->risingMessage(nullptr, "x", 0);
    EXPECT_TRUE(log.contains(
        "TargetDisplayWindowUpdator::risingMessage() - could not create a message for a null unit"));
    // Twenty frames of updates refresh the candidates without a scene.
    for (int frame = 0; frame < 120; ++frame)
        updator->update();
    EXPECT_TRUE(updator->getCandidateUnits().empty());
}

// The markers' window covers the screen; a click on the view under it still
// reaches the button below (the combat window's, which orders the squad).
TEST_F(TargetWindowTest, ClicksPassThroughToTheViewBelow)
{
    // The fixture's updator goes first so that the view and its button are made before the new
    // markers' window, which then lies over them as it does in the game.
    updator.reset();
    WexelWindow *view = wexel->CreateSimpleWindow(0, 0, 1024, 768, nullptr, 0);
    WexelButton *ground =
        wexel->CreateSimpleImageButton(view, 0, 0, 1024, 768, nullptr, nullptr, nullptr, nullptr, 0, nullptr, true);
    updator = std::make_unique<TargetDisplayWindowUpdator>(wexel.get(), game.get(), 0);
    wx_set_cursor_x(0, 500);
    wx_set_cursor_y(0, 400);
    // The hit is worked out from the cursor position just set, so this call must follow both
    // coordinates.
    wx_find_target(0);
    EXPECT_EQ(wx_get_hit_button(0), ground->GetCore());
    // The markers' window goes before the view under it; the button is deleted before its parent.
    updator.reset();
    delete ground;
    delete view;
}

TEST_F(TargetWindowTest, CombatWindowMakesIt)
{
    ICombatSubWindowCreator *creator = CombatSubWindowFactory::getInstance()->getCreator("TargetDisplayWindow");
    ASSERT_NE(creator, nullptr);
    // The fixture's updator is dropped so that the one made by the factory is the only one alive.
    // The caller owns what create() returns.
    updator.reset();
    std::unique_ptr<ICombatSubWindow> made(creator->create(wexel.get(), game.get(), 0));
    EXPECT_NE(dynamic_cast<TargetDisplayWindowUpdator *>(made.get()), nullptr);
}

// The flash bar covers the span between the present hit points and the level given: with 40 of 100
// and a level of 70 it starts at 100 + 200 * 0.4 = 180 and is 200 * 0.3 = 60 wide.
TEST_F(TargetMarkersTest, UnitHealthBarFlashesOverTheLostSpan)
{
    setLocale("unit_health_bar_x = 100\nunit_health_bar_y = 50\nunit_health_bar_w = 200\nunit_health_bar_h = 10\n"
              "unit_health_bar_flash_x = 100\nunit_health_bar_flash_y = 52\nunit_health_bar_flash_w = 200\n"
              "unit_health_bar_flash_h = 6\n");
    game::Unit unit;
    unit.setMaxHP(100);
    unit.setHP(40);
    UnitHealthBarWindow window(wexel.get(), game.get(), 0);
    window.setFlashingToValue(70);
    EXPECT_FALSE(window.isFlashing()) << "no unit yet";
    window.setUnit(&unit);
    EXPECT_FLOAT_EQ(window.getBar()->getValue(), 0.4f);
    window.setFlashingToValue(70);
    window.update();
    int x = 0, y = 0, w = 0, h = 0;
    window.getFlashBar()->getRect(x, y, w, h);
    EXPECT_EQ(x, 100 + 80);
    EXPECT_EQ(y, 52);
    EXPECT_EQ(w, 60);
    EXPECT_EQ(h, 6);
    // Paused, the flashing bar does not follow the hit points.
    game->setPaused(true);
    // Unpaused, 10 hit points would move the start to 100 + 20 = 120; it has to stay at 180.
    unit.setHP(10);
    window.update();
    window.getFlashBar()->getRect(x, y, w, h);
    EXPECT_EQ(x, 180);
    game->setPaused(false);
    // A level below the hit points: no negative width.
    unit.setHP(90);
    window.update();
    window.getFlashBar()->getRect(x, y, w, h);
    EXPECT_EQ(w, 0);
    window.setFlashingToValue(0);
    EXPECT_FALSE(window.isFlashing());
    EXPECT_EQ(UnitHealthBarWindow::healthFraction(nullptr), 0.0f);
    game::Unit none;
    EXPECT_EQ(UnitHealthBarWindow::healthFraction(&none), 0.0f) << "max 0 gives 0";
}

// A unit that leaves the game while the bar shows it: the bar lets go of it
// (the unit is freed right after; the next update must not read it).
TEST_F(TargetMarkersTest, UnitHealthBarLetsGoOfARemovedUnit)
{
    // Made with new so that the test can free it while the bar is still alive, as happens when a
    // unit leaves the game.
    auto *unit = new game::Unit();
    unit->setMaxHP(100);
    unit->setHP(40);
    game->getUnitList()->addUnit(unit);
    UnitHealthBarWindow window(wexel.get(), game.get(), 0);
    window.setUnit(unit);
    window.setFlashingToValue(70);
    game::Unit other;
    game->getUnitList()->addUnit(&other);
    game->getUnitList()->removeUnit(&other);
    EXPECT_EQ(window.getUnit(), unit) << "another unit's removal leaves the bar alone";
    // The removal comes before the delete because it is what makes the bar drop its pointer.
    game->getUnitList()->removeUnit(unit);
    delete unit;
    EXPECT_EQ(window.getUnit(), nullptr);
    EXPECT_FALSE(window.isFlashing());
    window.update();
    EXPECT_EQ(window.getBar()->getValue(), 0.0f);
    window.setFlashingToValue(70);
    EXPECT_FALSE(window.isFlashing()) << "no unit to flash over";
}

// The numbers fit 35 + 35 * sin(pi * ms / 1000), a pulse of two seconds. The sine part is cut
// towards zero before the sum: at 1750 it is -24.7, becomes -24 and gives 11, where cutting the
// sum would give 10.
TEST(UpgradePulse, SinglePrecisionSine)
{
    const struct
    {
        int ms, percent;
    } cases[] = {{500, 70}, {1500, 0}, {1750, 11}, {0, 35}, {2500, 70}};
    for (const auto &c : cases)
        EXPECT_EQ(UpgradeAvailableWindow::pulseTransparency(c.ms), c.percent) << c.ms;
}

// Having no unit and having a unit without upgrades are different cases: the first leaves the
// picture as it is, the second takes it away. The picture is held as the button's disabled image,
// so null there means nothing is shown.
TEST_F(TargetMarkersTest, UpgradeIndicatorClearsWithoutUpgrades)
{
    setLocale("gui_upgrade_available_size_x = 32\ngui_upgrade_available_size_y = 32\n"
              "gui_upgrade_available_image = Data/GUI/tl.png\n");
    UpgradeAvailableWindow window(wexel.get(), game.get(), 0);
    ASSERT_NE(window.getImage(), nullptr);
    EXPECT_EQ(window.getButton()->GetDisabledImage(), window.getImage()) << "shown before the first update";
    window.update();
    EXPECT_EQ(window.getButton()->GetDisabledImage(), window.getImage()) << "no unit: kept";
    game::Unit unit;
    gameUI->setFirstPersonUnit(0, &unit);
    window.update();
    EXPECT_FALSE(window.isAvailable());
    EXPECT_EQ(window.getButton()->GetDisabledImage(), nullptr);
    // The unit is a local of this test, so the interface must let go of it before it goes out of
    // scope.
    gameUI->setFirstPersonUnit(0, nullptr);
}

TEST(WeaponText, FadesAfterItsDelay)
{
    const struct
    {
        int t, delay, length, transparency;
        bool cleared;
    } cases[] = {{2000, 2000, 500, 0, false}, {2250, 2000, 500, 50, false}, {2499, 2000, 500, 99, false},
                 {2500, 2000, 500, 100, true}, {99999, 0, 500, 0, false}};
    for (const auto &c : cases)
    {
        const WeaponWindow::TextFade fade = WeaponWindow::textFade(c.t, c.delay, c.length);
        EXPECT_EQ(fade.transparency, c.transparency) << c.t;
        EXPECT_EQ(fade.cleared, c.cleared) << c.t;
    }
}

TEST_F(TargetMarkersTest, WeaponWindowWithoutUsableWeaponsClearsTheIcon)
{
    engine->files.files["Data/GUI/w0.png"] = solidPng(8, 8, 9, 9, 9);
    setLocale("gui_weapon_icon_window_size_x = 64\ngui_weapon_icon_window_size_y = 64\n"
              "gui_weapon_list_size_x = 100\ngui_weapon_list_size_y = 10\ngui_weapon_image_0 = Data/GUI/w0.png\n"
              "gui_weapon_list_image = Data/GUI/w0.png\ngui_weapon_list_disabled_image = Data/GUI/tl.png\n"
              "gui_weapon_list_slot_offset_x = 10\ngui_weapon_list_slot_size_x = 10\n"
              "gui_weapon_list_slot_size_y = 10\ngui_weapon_use_text = 1\n");
    WeaponWindow window(wexel.get(), game.get(), 0);
    ASSERT_NE(window.getSlotButton(9), nullptr);
    // The slots stand 10 pixels apart, so slot 9 starts at 9 * 10 = 90.
    EXPECT_EQ(window.getSlotButton(9)->GetX(), 90);
    EXPECT_NE(window.getTextLabel(), nullptr);
    // An icon is put in by hand so that both outcomes can be seen: kept while there is no unit,
    // and taken away for a unit without weapons.
    window.getIconButton()->SetDisabledImage(window.getWeaponImage(0));
    window.update();
    EXPECT_EQ(window.getIconButton()->GetDisabledImage(), window.getWeaponImage(0)) << "no unit: unchanged";
    game::Unit unit;
    gameUI->setFirstPersonUnit(0, &unit);
    window.update();
    EXPECT_EQ(window.getIconButton()->GetDisabledImage(), nullptr);
    for (int i = 0; i < WeaponWindow::slotCount; ++i)
        EXPECT_EQ(window.getSlotButton(i)->GetDisabledImage(), window.getListImage(2)) << i;
    gameUI->setFirstPersonUnit(0, nullptr);

    ICombatSubWindowCreator *coop = CombatSubWindowFactory::getInstance()->getCreator("WeaponWindowCoop");
    ASSERT_NE(coop, nullptr);
    std::unique_ptr<ICombatSubWindow> made(coop->create(wexel.get(), game.get(), 2));
    EXPECT_EQ(dynamic_cast<WeaponWindowCoop *>(made.get())->getWindows().size(), 2u);
    EXPECT_NE(CombatSubWindowFactory::getInstance()->getCreator("WeaponWindow"), nullptr);
}

// An item gets a marker only with a visual, a highlight style that the style file has (5 here) and
// a distance below 10. The box model is written to the engine's files first so that loadFile()
// finds it.
TEST_F(TargetWindowTest, ItemsWithAVisualGetMarkersWithinTen)
{
    vrell::ModelFile box;
    box.objects.push_back(vrell::makeBoxObject("box", Vector3(0.5f, 0.5f, 0.5f), -1));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(vrell::writeModelFile(box, bytes));
    engine->files.files["Data/Models/item_box.v3d"].assign(bytes.begin(), bytes.end());
    game::Item item(0);
    IVrell3D_Model *model = engine->engine->createModel();
    ASSERT_TRUE(model->loadFile("Data/Models/item_box.v3d"));
    item.setVisual(new VisualObject(model, engine->engine->getScene(), engine->engine, nullptr));
    item.setHighlightStyle(5);
    // The viewer is the camera; d^2 = 99 just inside the range of 10.
    const Vector3 viewer = gameUI->getGameCamera()->getPosition();
    item.setPosition(viewer + Vector3(0, 0, std::sqrt(99.0f)));
    game->getItemList()->items.push_back(&item);
    // The candidates are gathered anew every twenty frames or so, so 21 updates are sure to take
    // in an item just added to the list.
    for (int frame = 0; frame < 21; ++frame)
        updator->update();
    EXPECT_NE(window->getTarget(itemTargetKey(item)), nullptr) << "shown at d^2 99";
    // Now d^2 is 100, and the limit itself is outside the range. The marker is hidden at once but
    // stays under its key for the time being.
    item.setPosition(viewer + Vector3(0, 0, 10.0f));
    updator->update();
    ASSERT_NE(window->getTarget(itemTargetKey(item)), nullptr) << "kept until the sweep";
    EXPECT_TRUE(window->getTarget(itemTargetKey(item))->getRect()->corners[0]->IsDisabled())
        << "not shown this frame: hidden at its end";
    // The item is a local and is taken out of the list before it is destroyed. The static call
    // names no updator and still reaches this window's marker.
    game->getItemList()->items.clear();
    TargetDisplayWindowUpdator::itemDeletedEverywhere(&item);
    EXPECT_EQ(window->getTarget(itemTargetKey(item)), nullptr);
}
