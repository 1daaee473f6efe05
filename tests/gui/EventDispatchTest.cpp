// Event dispatch with a scripted mouse and keyboard: press, hold, click,
// out, over, leave, drags, hotkeys, and callbacks that delete what they
// handle.
#include "tests/support/GuiTestSupport.h"

#include "platform/input/KeyCodes.h"

namespace
{
// One recorded callback: the name of the button and the WX_EVENT_ bit that fired.
struct Event
{
    std::string button;
    int kind;
    // Lets whole event lists be compared with EXPECT_EQ, so order and count are checked along with
    // content.
    bool operator==(const Event &other) const { return button == other.button && kind == other.kind; }
};

// GoogleTest finds this operator through the type's namespace and uses it to print readable lists
// when a comparison fails.
std::ostream &operator<<(std::ostream &out, const Event &event)
{
    static const char *names[] = {"click", "press", "out", "over", "leave", "hold"};
    int index = 0;
    // Turns the single bit into its position: kind 4 fails at 1 and 2, then matches at index 2,
    // "out". The limit of 5 keeps the index inside the table, so the last name needs no match.
    while (index < 5 && (1 << index) != event.kind)
        ++index;
    return out << event.button << ":" << names[index];
}

// The callbacks are plain functions without access to the fixture, so they reach its list through
// this pointer. It is set from SetUp to TearDown and must not be null when a listener fires.
std::vector<Event> *recorded = nullptr;

// Each button's user data is its name; each kind has its own callback.
template <int Kind> void record()
{
    // The callback data is whatever pointer was registered with the callback that is running, here
    // the name given to listen().
    recorded->push_back({static_cast<const char *>(wx_get_callback_data()), Kind});
}

// Registers a recorder for all six kinds. The cast is needed because user data is not const; the
// recorders only read it. The names passed in are string literals, so the pointers stay valid for
// the whole run.
void listen(wx_button *button, const char *name)
{
    wx_set_button_callback(button, WX_EVENT_CLICK, record<WX_EVENT_CLICK>, const_cast<char *>(name));
    wx_set_button_callback(button, WX_EVENT_PRESS, record<WX_EVENT_PRESS>, const_cast<char *>(name));
    wx_set_button_callback(button, WX_EVENT_OUT, record<WX_EVENT_OUT>, const_cast<char *>(name));
    wx_set_button_callback(button, WX_EVENT_OVER, record<WX_EVENT_OVER>, const_cast<char *>(name));
    wx_set_button_callback(button, WX_EVENT_LEAVE, record<WX_EVENT_LEAVE>, const_cast<char *>(name));
    wx_set_button_callback(button, WX_EVENT_HOLD, record<WX_EVENT_HOLD>, const_cast<char *>(name));
}

class EventDispatch : public GuiCoreTest
{
  protected:
    void SetUp() override
    {
        GuiCoreTest::SetUp();
        // Must be set before the first frame, since record() does not check it.
        recorded = &events;
        // A movable window at (100, 100), 300 x 200, with A at (10, 30) and
        // B at (150, 30), both 100 x 50.
        window = wx_create_window(100, 100, 300, 200, nullptr);
        wx_set_window_movable(window, true);
        a = wx_create_button(window, WX_IMAGE_BUTTON, 10, 30, 100, 50, true);
        b = wx_create_button(window, WX_IMAGE_BUTTON, 150, 30, 100, 50, true);
        listen(a, "A");
        listen(b, "B");
    }
    void TearDown() override
    {
        // The list belongs to this fixture object, which is about to be destroyed, so the global
        // must not keep pointing at it.
        recorded = nullptr;
        GuiCoreTest::TearDown();
    }
    // Returns the events since the last call and empties the list, so each check covers just the
    // frames run in between.
    std::vector<Event> take()
    {
        std::vector<Event> taken;
        taken.swap(events);
        return taken;
    }
    std::vector<Event> events;
    wx_window *window = nullptr;
    wx_button *a = nullptr, *b = nullptr;
};

// Screen points of the layout above.
constexpr int AX = 150, AY = 150, BX = 300, BY = 150, EMPTY_X = 200, EMPTY_Y = 250;
} // namespace

TEST_F(EventDispatch, ClickGivesPressThenHoldsThenClick)
{
    // Hovering first separates the over event from the press that follows.
    frame(AX, AY);
    EXPECT_EQ(take(), (std::vector<Event>{{"A", WX_EVENT_OVER}}));
    frame(AX, AY, 1);
    EXPECT_EQ(take(), (std::vector<Event>{{"A", WX_EVENT_PRESS}}));
    EXPECT_TRUE(a->pressed);
    // The press frame itself gives no hold; each later frame with the button still down gives one.
    frame(AX, AY, 1);
    frame(AX, AY, 1);
    EXPECT_EQ(take(), (std::vector<Event>{{"A", WX_EVENT_HOLD}, {"A", WX_EVENT_HOLD}}));
    frame(AX, AY, 0);
    EXPECT_EQ(take(), (std::vector<Event>{{"A", WX_EVENT_CLICK}}));
    EXPECT_FALSE(a->pressed);
    EXPECT_EQ(wx_get_event_context().button, a);
    // Positions in the context are relative to the button: 150 - 100 for the window - 10 for the
    // button = 40.
    EXPECT_EQ(wx_get_event_context().button_x, 40);
}

TEST_F(EventDispatch, PressOnOneButtonAndReleaseOnAnother)
{
    frame(AX, AY);
    take();
    frame(AX, AY, 1);
    // Sliding onto B with the button down sends out to A and a press to B, although the mouse
    // button went down elsewhere. Over and leave wait until nothing is held.
    frame(BX, BY, 1);
    frame(BX, BY, 0);
    // The buttons held are the same as the frame before, so B also holds.
    EXPECT_EQ(take(), (std::vector<Event>{{"A", WX_EVENT_PRESS},
                                          {"A", WX_EVENT_OUT},
                                          {"B", WX_EVENT_PRESS},
                                          {"B", WX_EVENT_HOLD},
                                          {"B", WX_EVENT_CLICK}}));
    frame(BX, BY, 0);
    EXPECT_EQ(take(), (std::vector<Event>{{"A", WX_EVENT_LEAVE}, {"B", WX_EVENT_OVER}}))
        << "hover is followed again once nothing is held";
}

TEST_F(EventDispatch, PressInEmptySpaceThenMoveOntoAButton)
{
    frame(EMPTY_X, EMPTY_Y);
    // The window is movable, but this point is below the title bar, so no drag starts and the
    // later frames can reach A.
    frame(EMPTY_X, EMPTY_Y, 1);
    frame(AX, AY, 1);
    frame(AX, AY, 0);
    EXPECT_EQ(take(),
              (std::vector<Event>{{"A", WX_EVENT_PRESS}, {"A", WX_EVENT_HOLD}, {"A", WX_EVENT_CLICK}}));
}

TEST_F(EventDispatch, TitleBarDragMovesTheWindowOnlyWithButtonOneAlone)
{
    // y 110 is 10 pixels below the window's top edge and above the buttons, which begin at y 130.
    frame(EMPTY_X, 110);
    frame(EMPTY_X, 110, 1 | 2);
    EXPECT_EQ(wx_get_drag_window(0), nullptr) << "two buttons do not start a drag";
    // Everything is released first, so that button one goes down on its own in the next frame.
    frame(EMPTY_X, 110, 0);
    frame(EMPTY_X, 110, 1);
    EXPECT_EQ(wx_get_drag_window(0), window);
    frame(EMPTY_X + 50, 110 + 20, 1);
    // The window keeps its offset from the grab point: the cursor is now 300 right and 40 below
    // it, so the window goes from (100, 100) to (400, 140).
    frame(BX + 200, BY, 1); // the cursor passes over buttons: no events while dragging
    EXPECT_EQ(window->x, 400);
    EXPECT_EQ(window->y, 140);
    // The cursor is 50 left of the grab point, which puts the window at x 50.
    frame(AX, AY, 0);
    EXPECT_EQ(wx_get_drag_window(0), nullptr);
    EXPECT_FALSE(window->dragging);
    EXPECT_EQ(window->x, 150 - 100) << "the release frame still moves the window";
    EXPECT_TRUE(take().empty());
}

TEST_F(EventDispatch, DeletingADraggedWindowClearsTheDragSlot)
{
    frame(EMPTY_X, 110);
    frame(EMPTY_X, 110, 1);
    ASSERT_EQ(wx_get_drag_window(0), window);
    wx_delete_window(window);
    EXPECT_EQ(wx_get_drag_window(0), nullptr);
    // The mouse button is still down from the grab. These two frames, a move and a release, must
    // run without using the deleted window.
    frame(EMPTY_X + 10, 110, 1);
    frame(EMPTY_X + 10, 110, 0);
}

TEST_F(EventDispatch, DeletingAButtonClearsTheCursorSlots)
{
    frame(AX, AY);
    frame(AX, AY, 1);
    // A press fills both slots for cursor 0, so the deletion has two pointers to clear.
    ASSERT_EQ(wx_get_hit_button(0), a);
    ASSERT_EQ(wx_get_over_button(0), a);
    wx_delete_button(a);
    EXPECT_EQ(wx_get_hit_button(0), nullptr);
    EXPECT_EQ(wx_get_over_button(0), nullptr);
    // Drops the events from before the release, so the last check sees that frame alone.
    take();
    frame(AX, AY, 0);
    EXPECT_TRUE(take().empty()) << "no event reaches the deleted button";
}

namespace
{
int deletions = 0;
// Expects the button itself as callback data and frees it while its own event is being dispatched.
void deleteSelf()
{
    ++deletions;
    wx_delete_button(static_cast<wx_button *>(wx_get_callback_data()));
}
// The callback data already carries the button, so the window to delete is passed through this
// global.
wx_window *windowToDelete = nullptr;
void deleteWindow()
{
    ++deletions;
    wx_delete_window(windowToDelete);
    windowToDelete = nullptr;
}
} // namespace

TEST_F(EventDispatch, ListenersMayDeleteTheirOwnButtonOrWindow)
{
    struct Case
    {
        const char *name;
        int kind;
        bool wholeWindow;
    };
    const Case cases[] = {
        {"button deleted on press", WX_EVENT_PRESS, false},
        {"button deleted on click", WX_EVENT_CLICK, false},
        {"button deleted on over", WX_EVENT_OVER, false},
        {"window deleted on press", WX_EVENT_PRESS, true},
        {"window deleted on click", WX_EVENT_CLICK, true},
    };
    for (const Case &c : cases)
    {
        // The button fills its window, so (600, 500) is the middle of both, while (10, 10) is
        // outside every window here.
        wx_window *owner = wx_create_window(500, 400, 200, 200, nullptr);
        wx_button *button = wx_create_button(owner, WX_IMAGE_BUTTON, 0, 0, 200, 200, true);
        deletions = 0;
        windowToDelete = owner;
        wx_set_button_callback(button, c.kind, c.wholeWindow ? deleteWindow : deleteSelf, button);
        // The hotkey goes down in the same frame as the mouse release, giving one frame two
        // reasons to click. A count of one shows that neither reaches a button already deleted by
        // the other or by an earlier event.
        button->hotkey1 = DIK_F;
        // Parks the cursor outside, so that the next frame enters the button anew and the over
        // case can fire.
        frame(10, 10);
        frame(600, 500);
        frame(600, 500, 1);
        frame(600, 500, 1);
        frame(600, 500, 0, {DIK_F});
        frame(10, 10);
        EXPECT_EQ(deletions, 1) << c.name;
        // When the listener deleted the window, owner is dangling and must not be read. Otherwise
        // the window remains with an empty button list, and is deleted here before the next case.
        if (!c.wholeWindow)
        {
            EXPECT_EQ(owner->first_button, nullptr) << c.name;
            wx_delete_window(owner);
        }
    }
}

TEST_F(EventDispatch, HotkeysFireOnAFreshPressWithTheirModifiersHeld)
{
    a->hotkey1 = DIK_S;
    // The second hotkey acts as a modifier: it has to be down already or go down together with the
    // first, but it does not trigger by itself.
    a->hotkey2 = DIK_LCONTROL;
    b->hotkey1 = DIK_B;
    // The cursor stays away from the window throughout, so the clicks below come from the keys
    // alone.
    frame(10, 10, 0, {DIK_S});
    frame(10, 10, 0, {DIK_S, DIK_LCONTROL});
    EXPECT_TRUE(take().empty()) << "S was held before the modifier";
    // S is released while the modifier stays down, which makes its next press a fresh one.
    frame(10, 10, 0, {DIK_LCONTROL});
    frame(10, 10, 0, {DIK_S, DIK_LCONTROL});
    EXPECT_EQ(take(), (std::vector<Event>{{"A", WX_EVENT_CLICK}}));

    // A key held while the window was hidden fires only when pressed again.
    wx_hide_window(window);
    frame(10, 10, 0, {DIK_B});
    wx_show_window(window);
    // The key is still down from the hidden frame, so showing the window does not turn it into a
    // new press.
    frame(10, 10, 0, {DIK_B});
    EXPECT_TRUE(take().empty());
    frame(10, 10);
    frame(10, 10, 0, {DIK_B});
    EXPECT_EQ(take(), (std::vector<Event>{{"B", WX_EVENT_CLICK}}));

    wx_set_hotkeys_enabled(false);
    frame(10, 10);
    // A fresh press, as in the step that worked before, now gives nothing because hotkeys are
    // switched off.
    frame(10, 10, 0, {DIK_B});
    EXPECT_TRUE(take().empty());
}

TEST_F(EventDispatch, MaskZeroNeverPressesAndHighlightCountsCursors)
{
    // The mask governs the button's own pressed and highlight state, not the callbacks, which
    // still arrive.
    wx_set_button_event_mask(a, 0);
    frame(AX, AY);
    frame(AX, AY, 1);
    EXPECT_FALSE(a->pressed);
    frame(AX, AY, 0);
    EXPECT_EQ(take().size(), 3u) << "over, press and click still arrive";
    EXPECT_EQ(a->highlight, 0) << "no hover highlighting without bit 128";

    // A second cursor is placed on B and stays there, as no arrow key is held. B keeps its default
    // mask, so it does highlight.
    wx_set_cursor_controller(1, WX_CONTROL_ARROW_KEYS);
    wx_set_cursor_x(1, BX);
    wx_set_cursor_y(1, BY);
    frame(BX, BY);
    EXPECT_EQ(b->highlight, 2) << "two cursors over one button";
    // The highlight is a count, so when the mouse leaves, cursor 1 still holds it at 1.
    frame(EMPTY_X, EMPTY_Y);
    EXPECT_EQ(b->highlight, 1);
}

TEST_F(EventDispatch, OnlyActiveWindowTakesTheCursorAndIsRaised)
{
    wx_window *dialog = wx_create_window(600, 500, 100, 100, nullptr);
    wx_button *ok = wx_create_button(dialog, WX_IMAGE_BUTTON, 0, 0, 100, 100, true);
    listen(ok, "OK");
    wx_set_only_active_window(dialog);
    // Raising another window must not cover the dialog; by the end of the next frame the dialog is
    // on top again.
    wx_raise_window(window);
    frame(AX, AY);
    EXPECT_EQ(wx_get_window_top(), dialog);
    // The cursor is over A, but A's window is shut out while the dialog is the only active one.
    EXPECT_TRUE(take().empty());
    frame(650, 550);
    EXPECT_EQ(take(), (std::vector<Event>{{"OK", WX_EVENT_OVER}}));
    // Deletion also lifts the restriction, and the frame at the end runs the dispatch without the
    // dialog.
    wx_delete_window(dialog);
    EXPECT_EQ(wx_get_only_active_window(), nullptr);
    frame(AX, AY);
}

TEST_F(EventDispatch, ReactMaskAndHiddenWindowsLetTheCursorThrough)
{
    // Lies exactly over the fixture's window and was created later, so its button hides A from the
    // cursor.
    wx_window *cover = wx_create_window(100, 100, 300, 200, nullptr);
    wx_button *top = wx_create_button(cover, WX_IMAGE_BUTTON, 0, 0, 300, 200, true);
    listen(top, "top");
    frame(AX, AY);
    EXPECT_EQ(take(), (std::vector<Event>{{"top", WX_EVENT_OVER}}));
    // 0xfe clears the lowest bit, and cursor 0 then passes through the window although it is still
    // visible.
    wx_set_window_react_mask(cover, 0xfe);
    frame(AX + 1, AY);
    // The old button gets its leave before the new one gets its over, both in one frame.
    EXPECT_EQ(take(), (std::vector<Event>{{"top", WX_EVENT_LEAVE}, {"A", WX_EVENT_OVER}}));
}

TEST_F(EventDispatch, ErrorWindowLetsClicksThroughToTheWindowsBelow)
{
    wx_window *menu = wx_create_window(0, 0, 1024, 100, nullptr);
    wx_button *top = wx_create_button(menu, WX_IMAGE_BUTTON, 20, 20, 100, 50, true);
    listen(top, "top");
    wx_error("a bad line of mod data");
    wx_window *error = wx_get_error_window();
    ASSERT_TRUE(error->visible);
    ASSERT_EQ(wx_get_window_top(), error) << "it keeps its place on top";
    // The point is inside the menu's button, which covers x 20 to 120 and y 20 to 70.
    frame(50, 40);
    frame(50, 40, 1);
    frame(50, 40);
    EXPECT_EQ(take(),
              (std::vector<Event>{{"top", WX_EVENT_OVER}, {"top", WX_EVENT_PRESS}, {"top", WX_EVENT_CLICK}}));
    // The press went to the button, so it must not have started a window drag as well.
    EXPECT_EQ(wx_get_drag_window(0), nullptr);
}
