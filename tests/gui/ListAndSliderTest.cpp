// Select lists and sliders driven by the scripted mouse: scrolling and its
// held-button repeat on a manual clock, selection kinds, item edits; slider
// presses and drags measured in a window away from the screen's origin, the
// wheel, the vertical form and the one pressed slider of the process.
#include "tests/support/WexelTestSupport.h"

#include "core/Timer.h"
#include "gui/WexelButton.h"
#include "gui/WexelCore.h"
#include "gui/WexelSelectList.h"
#include "gui/WexelSlider.h"
#include "gui/WexelWindow.h"
#include "platform/win/Clock.h"

namespace
{
// Moves a scripted cursor over lists and sliders frame by frame and compares what their listeners
// were told, in order. The list tests run on a clock set by hand: step() moves it on, updates
// Timer and then runs the frame, so a repeat falls on an exact millisecond. The slider tests run
// frames directly, or hand events to CursorEvent() where the order between two sliders or a rare
// mix of buttons matters. A control lives in a window that its fixture creates first and deletes
// last.
struct ListLog final : IWexelSelectListListener
{
    std::vector<std::pair<int, int>> events; // kind, item
    std::vector<int> scrollTimes;
    void SelectListEvent(WexelSelectListEvent *event) override
    {
        events.push_back({event->kind, event->itemIndex});
        if (event->kind == WEXEL_LIST_SCROLLED)
            scrollTimes.push_back(Timer::getTime());
    }
};

// A list at (10, 10) of a window at the origin: rows 120 x 24, four of them,
// scroll buttons 16 x 16 at x 130.
class SelectList : public WexelTest
{
  protected:
    void SetUp() override
    {
        WexelTest::SetUp();
        // The manual clock has to be in place before Timer is reset and started, so that Timer
        // counts from it and not from real time.
        win::setManualTime(10000);
        Timer::resetForTests();
        Timer::init();
        window = wexel->CreateSimpleWindow(0, 0, 600, 400, nullptr, 0);
    }
    void TearDown() override
    {
        // The list goes before its window; it is null when no list was made. The clock and Timer
        // are then put back so that the next test does not inherit the manual time.
        delete list;
        delete window;
        win::clearManualTime();
        Timer::resetForTests();
        WexelTest::TearDown();
    }
    // Overwrites the list pointer, so a test that wants a second list deletes the first one
    // itself. The listener is set after creation and hears only what comes later.
    void make(std::vector<const char *> texts, bool multiSelect = false)
    {
        list = wexel->CreateSelectList(window, 10, 10, &style, static_cast<int>(texts.size()), nullptr,
                                       texts.data(), multiSelect, -1);
        list->SetListener(&listener);
    }
    // A frame ms after the last one.
    void step(int x, int y, unsigned buttons, int ms = 2, int wheel = 0)
    {
        // The clock, then Timer, then the frame: the controls take their time from Timer during
        // the frame, and another order would show them the time of the frame before.
        win::advanceManualTime(static_cast<uint32_t>(ms));
        Timer::update();
        frame(x, y, buttons, {}, wheel);
    }
    // Row 0 covers y 10 to 34, so 22 is its middle and each further row lies 24 lower. The first
    // step brings the cursor over the row with no button down, so the second is seen as a new
    // press and the third as its release.
    void clickRow(int row)
    {
        step(50, 22 + row * 24, 0);
        step(50, 22 + row * 24, 1);
        step(50, 22 + row * 24, 0);
    }

    WexelButtonStyle row{nullptr, nullptr, nullptr, nullptr, nullptr, 120, 24};
    WexelButtonStyle scroller{nullptr, nullptr, nullptr, nullptr, nullptr, 16, 16};
    // Holds pointers to the two button styles above, which must live as long as the list uses it.
    // The height of 96 is room for four rows of 24.
    WexelSelectListStyle style{&row, &row, &scroller, &scroller, 120, 96, 16, 16};
    WexelWindow *window = nullptr;
    WexelSelectList *list = nullptr;
    ListLog listener;
};

// The names are static, so the returned pointers stay valid after the call. The count must not
// exceed the 20 names.
std::vector<const char *> numbered(int count)
{
    static const char *names[] = {"i0", "i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9",
                                  "j0", "j1", "j2", "j3", "j4", "j5", "j6", "j7", "j8", "j9"};
    return std::vector<const char *>(names, names + count);
}
} // namespace

TEST_F(SelectList, ScrollingStaysInsideTheItems)
{
    make(numbered(10));
    // Ten items in four rows can scroll by 10 - 4 = 6 at most, so 8 ends at 6 and the first row
    // shows "i6".
    list->ScrollTo(8);
    EXPECT_EQ(list->GetScrollOffset(), 6);
    EXPECT_STREQ(list->GetRow(0)->GetText(), "i6");
    EXPECT_TRUE(list->GetDownButton()->IsDisabled());
    list->ScrollTo(-3);
    EXPECT_EQ(list->GetScrollOffset(), 0);
    EXPECT_TRUE(list->GetUpButton()->IsDisabled());
    EXPECT_FALSE(list->GetDownButton()->IsDisabled());

    step(50, 30, 0, 2, 120); // the wheel up at the top
    step(50, 30, 0);
    // One event in all: the two ScrollTo() calls reported nothing, while the wheel reports a
    // scroll even where the offset cannot change. A scroll belongs to no item, hence -1.
    EXPECT_EQ(listener.events, (std::vector<std::pair<int, int>>{{WEXEL_LIST_SCROLLED, -1}}));
    EXPECT_EQ(list->GetScrollOffset(), 0);
    step(50, 30, 0, 2, -120);
    step(50, 30, 0);
    EXPECT_EQ(list->GetScrollOffset(), 1) << "the wheel down over a row";

    delete list;
    // Three items fit into four rows, so no offset but 0 is possible and both scroll buttons are
    // disabled.
    make(numbered(3));
    list->ScrollTo(5);
    EXPECT_EQ(list->GetScrollOffset(), 0);
    EXPECT_TRUE(list->GetUpButton()->IsDisabled());
    EXPECT_TRUE(list->GetDownButton()->IsDisabled());
}

TEST_F(SelectList, HoldingTheDownButtonRepeatsFasterAndFaster)
{
    make(numbered(20));
    drawFrames = false; // many short frames: events only
    // The middle of the down button: it is 16 wide from x 130 and ends with the list at y 106.
    step(138, 98, 0);
    step(138, 98, 1);
    int pressed = Timer::getTime();
    // Steps of 2 ms, with the button held, until 900 ms after the press. The release below is one
    // more step, at 902.
    while (Timer::getTime() - pressed < 900)
        step(138, 98, 1);
    step(138, 98, 0);
    std::vector<int> after;
    for (int time : listener.scrollTimes)
        after.push_back(time - pressed);
    // The first repeat waits 500 ms, the next 100, and each pause after that is 2 ms shorter: 98,
    // 96, 94. The following one would come at 980, after the release. Six scrolls in all give the
    // offset of 6.
    EXPECT_EQ(after, (std::vector<int>{500, 600, 698, 794, 888, 902})) << "the release adds one step";
    EXPECT_EQ(list->GetScrollOffset(), 6);
}

TEST_F(SelectList, ClicksSelectAsTheModeSays)
{
    make(numbered(2));
    // With two items, rows 2 and 3 are empty. A click there gives no event at all, not even for
    // the cursor passing over it.
    clickRow(3);
    EXPECT_TRUE(listener.events.empty()) << "a row without an item";
    clickRow(0);
    clickRow(0);
    clickRow(1);
    std::vector<std::pair<int, int>> clicks;
    for (auto event : listener.events)
        if (event.first != WEXEL_LIST_OVER && event.first != WEXEL_LIST_LEAVE)
            clicks.push_back(event);
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{
                          {WEXEL_LIST_SELECTED, 0}, {WEXEL_LIST_RESELECTED, 0}, {WEXEL_LIST_SELECTED, 1}}));
    // Selecting another item in single mode clears the earlier one silently: no deselected event
    // is in the list above.
    EXPECT_FALSE(list->IsSelected(0));
    EXPECT_TRUE(list->IsSelected(1));

    delete list;
    listener.events.clear();
    // In multiple mode items are switched one by one, so the second click on item 0 deselects it
    // where single mode reported a reselection.
    make(numbered(2), true);
    clickRow(0);
    clickRow(1);
    clickRow(0);
    clicks.clear();
    for (auto event : listener.events)
        if (event.first != WEXEL_LIST_OVER && event.first != WEXEL_LIST_LEAVE)
            clicks.push_back(event);
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{
                          {WEXEL_LIST_SELECTED, 0}, {WEXEL_LIST_SELECTED, 1}, {WEXEL_LIST_DESELECTED, 0}}));
}

TEST_F(SelectList, ItemsAreAddedAndRemovedWithTheirFlags)
{
    make({});
    // A list made without items still has one slot. The first item uses it, and the capacity grows
    // only with the second.
    EXPECT_EQ(list->GetCapacity(), 1);
    list->AddItem("v0", "first", false, -1);
    EXPECT_EQ(list->GetCapacity(), 1) << "the slot made at creation";
    EXPECT_STREQ(list->GetRow(0)->GetText(), "first");
    EXPECT_FALSE(list->GetRow(0)->IsDisabled());
    EXPECT_TRUE(list->GetRow(1)->IsDisabled());
    list->AddItem(nullptr, "second", false, 9);
    list->AddItem("v2", "third", false, -1);
    EXPECT_EQ(list->GetCapacity(), 3);
    list->SetMarked(2, true);
    // The items behind the removed one move down by one, along with their values, texts and marks.
    // "second" was added with a null value and is now item 0.
    list->RemoveItem(0);
    EXPECT_TRUE(list->IsMarked(1)) << "the third item, now second, keeps its mark";
    EXPECT_EQ(list->GetItemValue(0), nullptr);
    EXPECT_STREQ(list->GetItemText(1), "third");
    // Two items are left, so 7 is outside and the last, "third", is removed.
    list->RemoveItem(7);
    EXPECT_EQ(list->GetItemCount(), 1) << "outside the items: the last one goes";
    list->RemoveItem(0);
    // The list is already empty here, and the call must change nothing.
    list->RemoveItem(0);
    EXPECT_TRUE(list->IsEmpty());
}

// [SECTION] Sliders

namespace
{
struct SliderLog final : IWexelSliderListener
{
    std::vector<std::pair<int, float>> events; // kind, value
    void SliderEvent(WexelSliderEvent *event) override { events.push_back({event->kind, event->value}); }
};

// A slider at (50, 20), 200 x 20, in a window at (200, 100).
class Slider : public WexelTest
{
  protected:
    // In screen coordinates the slider covers x 250 to 450 and y 120 to 140. A cursor at x
    // therefore means the value (x - 250) / 200.
    void SetUp() override
    {
        WexelTest::SetUp();
        window = wexel->CreateSimpleWindow(200, 100, 400, 300, nullptr, 0);
        slider = new WexelSlider(window, wexel.get(), 50, 20, 200, 20, "Data/blue.png", "", "",
                                 "Data/red.png", "", "", 3, 0);
        slider->SetListener(&listener);
    }
    void TearDown() override
    {
        // The tests may leave a null pointer or another slider here; whatever it holds is deleted
        // before the window.
        delete slider;
        delete window;
        WexelTest::TearDown();
    }
    WexelWindow *window = nullptr;
    WexelSlider *slider = nullptr;
    SliderLog listener;
};
} // namespace

TEST_F(Slider, ValuesAreKeptWithinTheRange)
{
    slider->SetValue(1.5f);
    // 1.5 was already cut to 1, so setting 1 changes nothing and sends no second event.
    slider->SetValue(1);
    EXPECT_EQ(listener.events, (std::vector<std::pair<int, float>>{{WEXEL_SLIDER_CHANGED, 1.0f}}));
    // The bar shows the value through its clip edge, in percent of its width.
    EXPECT_EQ(slider->GetBar()->GetCore()->clip_right, 100);
    slider->SetValue(0.25f);
    EXPECT_EQ(slider->GetBar()->GetCore()->clip_right, 25) << "the bar shows its left quarter";
    EXPECT_TRUE(slider->GetBar()->IsDisabled());
    // Without a listener the value must still be taken over.
    slider->SetListener(nullptr);
    slider->SetValue(0.5f);
    EXPECT_EQ(slider->GetValue(), 0.5f);
}

TEST_F(Slider, PressAndDragMeasureTheCursorInsideItsWindow)
{
    // The slider's middle on the screen: window 200 + slider 50 + 100.
    frame(350, 130);
    frame(350, 130, 1);
    EXPECT_EQ(listener.events, (std::vector<std::pair<int, float>>{{WEXEL_SLIDER_PRESSED, 0.5f}}));
    EXPECT_EQ(slider->GetValue(), 0) << "a press only reports";
    // The cursor has not moved, but a frame with the button held takes over the value that the
    // press only reported.
    frame(350, 130, 1);
    EXPECT_EQ(slider->GetValue(), 0.5f);
    // (300 - 250) / 200 = 0.25. The window's own position has to be subtracted too, or the value
    // would be far beyond the range.
    frame(300, 130, 1);
    EXPECT_EQ(slider->GetValue(), 0.25f);
    frame(300, 130);
    EXPECT_EQ(listener.events, (std::vector<std::pair<int, float>>{{WEXEL_SLIDER_PRESSED, 0.5f},
                                                                   {WEXEL_SLIDER_CHANGED, 0.5f},
                                                                   {WEXEL_SLIDER_CHANGED, 0.25f},
                                                                   {WEXEL_SLIDER_RELEASED, 0.25f}}));

    listener.events.clear();
    // So close to the end that a step of the wheel would pass 1; the value stops there.
    slider->SetValue(0.95f);
    frame(300, 130, 0, {}, 120);
    frame(300, 130);
    EXPECT_EQ(slider->GetValue(), 1.0f) << "the wheel up";

    slider->SetVertical(true);
    slider->SetValue(0);
    // At 0 the clip edge lies at the bottom and hides the whole bar. At 0.25 it rises to 100 - 25
    // = 75.
    EXPECT_EQ(slider->GetBar()->GetCore()->clip_top, 100);
    frame(300, 135, 1); // 5 above the bottom of the 20 high slider
    frame(300, 135, 1);
    frame(300, 135);
    EXPECT_EQ(slider->GetValue(), 0.25f);
    EXPECT_EQ(slider->GetBar()->GetCore()->clip_top, 75) << "a vertical bar fills from the bottom";
}

// The events go straight to both sliders, since a real cursor could not press two at once. The
// first press is held for the whole process, so the second slider stays silent until the first is
// gone.
TEST_F(Slider, OnlyOneSliderIsPressedAtATime)
{
    auto *other = new WexelSlider(window, wexel.get(), 50, 100, 200, 20, "", "", "", "", "", "", 4, 0);
    SliderLog otherLog;
    other->SetListener(&otherLog);
    WexelButtonEvent press;
    press.type = WX_EVENT_PRESS;
    press.x = 350;
    slider->CursorEvent(&press);
    other->CursorEvent(&press);
    EXPECT_TRUE(otherLog.events.empty());
    delete slider; // while pressed
    slider = nullptr;
    other->CursorEvent(&press);
    EXPECT_EQ(otherLog.events.size(), 1u) << "a deleted slider no longer holds the press";
    // Hands the remaining slider to the fixture, whose TearDown() deletes it before the window.
    slider = other;
}

namespace
{
// Deletes the slider when it hears that the value changed.
struct DeletingSliderListener final : IWexelSliderListener
{
    // Points at the fixture's own pointer, so that deleting the slider also sets that pointer to
    // null and TearDown() does not delete it again.
    WexelSlider **slider;
    int heard = 0;
    explicit DeletingSliderListener(WexelSlider **slider) : slider(slider) {}
    // Runs inside a call of the slider it deletes, so the slider must not touch its members once
    // this returns. The event is counted first, and a press alone leaves the slider alive.
    void SliderEvent(WexelSliderEvent *event) override
    {
        ++heard;
        if (event->kind == WEXEL_SLIDER_CHANGED)
        {
            delete *slider;
            *slider = nullptr;
        }
    }
};
} // namespace

TEST_F(Slider, ListenerMayDeleteTheSliderOnAChange)
{
    enum class Way
    {
        Set,
        Wheel,
        Drag
    };
    // Each way reaches the listener along another path: a direct call, a wheel event and a drag
    // through whole frames.
    for (Way way : {Way::Set, Way::Wheel, Way::Drag})
    {
        // The way before has deleted the slider, so a new one is needed; the first way uses the
        // one from SetUp().
        if (slider == nullptr)
            slider = new WexelSlider(window, wexel.get(), 50, 20, 200, 20, "Data/blue.png", "", "",
                                     "Data/red.png", "", "", 3, 0.5f);
        DeletingSliderListener deleting(&slider);
        slider->SetListener(&deleting);
        switch (way)
        {
        case Way::Set:
            slider->SetValue(0.75f);
            break;
        case Way::Wheel:
        {
            // Both wheel bits: the second step must not reach the deleted slider.
            WexelButtonEvent wheel;
            wheel.type = WX_EVENT_CLICK;
            wheel.prevButtons = WX_CURSOR_WHEEL_UP | WX_CURSOR_WHEEL_DOWN;
            slider->CursorEvent(&wheel);
            break;
        }
        case Way::Drag:
            frame(300, 130);
            frame(300, 130, 1);
            // (400 - 250) / 200 = 0.75 changes the value and deletes the slider in the middle of
            // the drag. The frame after it releases the button over a slider that no longer
            // exists.
            frame(400, 130, 1);
            frame(400, 130);
            break;
        }
        EXPECT_EQ(slider, nullptr) << static_cast<int>(way);
        // The drag is heard twice, for the press and for the change. No release follows, as the
        // slider is gone by then.
        EXPECT_EQ(deleting.heard, way == Way::Drag ? 2 : 1) << static_cast<int>(way);
    }
}
