// GUI core event dispatch: each frame the eight cursors become button
// events, window drags and hotkey clicks. Callbacks may delete the button or
// window they handle; every step re-reads the cursor slots after a callback,
// and the walks that run callbacks go over copies.
#include "gui/WexelCore_local.h"

#include "platform/input/InputDevices.h"

namespace
{
// Turns an event bit into a slot number: kind 8 passes 1, 2 and 4 and uses slot 3. The kind must
// be a single set bit, or the search finds no match. callback_data is global, so a callback has to
// read it before anything raises another event.
void raise(wx_button *button, int kind)
{
    int index = 0;
    while ((1 << index) != kind)
        ++index;
    wx_core.callback_data = button->callback_data[index];
    button->callbacks[index]();
}

// Left and top edges belong to the area, right and bottom do not, so two buttons side by side
// never both contain a point.
bool contains(int x, int y, int left, int top, int width, int height)
{
    return x >= left && x < left + width && y >= top && y < top + height;
}

// Handles a turn in which a button is down or was just released. Sliding from A to B with the
// button held raises OUT on A and PRESS on B; letting go over B then raises CLICK on B.
void runButtons(int c)
{
    wx_cursor_state &cursor = wx_core.cursors[c];
    // A drag takes the whole turn, so no button gets events until it ends. The window keeps its
    // distance to the cursor: with an offset of 30, a cursor at 150 puts it at 120.
    if (wx_window *window = cursor.drag_window)
    {
        int x = cursor.cursor_x - cursor.drag_offset_x, y = cursor.cursor_y - cursor.drag_offset_y;
        if (window->x != x || window->y != y)
            wx_move_window(window, static_cast<int16_t>(x), static_cast<int16_t>(y));
        if (cursor.buttons == 0)
        {
            window->dragging = 0;
            cursor.drag_window = nullptr;
        }
        return;
    }
    // Taken before wx_find_target overwrites hit_button. If nothing was held last frame, the slot
    // is only a leftover from hovering; using null makes a fresh press on that same button raise
    // PRESS.
    wx_button *old = cursor.prev_buttons != 0 ? cursor.hit_button : nullptr;
    wx_find_target(c);
    if (cursor.hit_button != old)
    {
        if (old != nullptr)
        {
            if (old->event_mask != 0)
                old->pressed = 0;
            raise(old, WX_EVENT_OUT);
        }
        // Read from the slot again, since the OUT callback may have removed the button found
        // above.
        if (wx_button *hit = cursor.hit_button)
        {
            // The low bits of event_mask are compared with the mouse button bits. They decide
            // whether the button looks pressed; PRESS itself is raised either way.
            if (hit->event_mask & static_cast<uint32_t>(cursor.buttons))
                hit->pressed = 1;
            raise(hit, WX_EVENT_PRESS);
        }
    }
    if (cursor.buttons == 0)
        if (wx_button *hit = cursor.hit_button)
        {
            if (hit->event_mask != 0)
                hit->pressed = 0;
            raise(hit, WX_EVENT_CLICK);
        }
}

// Runs only while no button is down. LEAVE goes out before OVER, and over_button keeps the last
// hovered button during a press, so hovering resumes without a second OVER if the cursor is still
// there.
void runHover(int c)
{
    wx_cursor_state &cursor = wx_core.cursors[c];
    wx_find_target(c);
    if (cursor.hit_button == cursor.over_button)
        return;
    if (wx_button *over = cursor.over_button)
    {
        // highlight is a count, not a flag: with two cursors over one button it is 2, and the
        // button stays lit when one leaves.
        if ((over->event_mask & WX_MASK_HIGHLIGHT) && over->highlight > 0)
            --over->highlight;
        raise(over, WX_EVENT_LEAVE);
    }
    cursor.over_button = cursor.hit_button;
    if (wx_button *over = cursor.over_button)
    {
        if (over->event_mask & WX_MASK_HIGHLIGHT)
            ++over->highlight;
        raise(over, WX_EVENT_OVER);
    }
}
} // namespace

void wx_find_target(int c)
{
    if (!wx_check_cursor(c, "wx_find_target"))
        return;
    wx_cursor_state &cursor = wx_core.cursors[c];
    // Cleared first, so each later return without a button leaves no old hit behind.
    cursor.hit_button = nullptr;
    int x = cursor.cursor_x, y = cursor.cursor_y;
    // The error window shows nothing and has no buttons: clicks in its area
    // go on to the windows below, or one bad line of data would leave the
    // top of every menu dead.
    wx_window *window = wx_core.window_top;
    // Only the topmost window that reacts to this cursor and contains the point is searched. Its
    // empty areas therefore block the windows below.
    for (; window != nullptr; window = window->next)
        if (window->visible && window != wx_core.error_window && (window->react_mask >> c & 1) &&
            contains(x, y, window->x, window->y, window->width, window->height))
            break;
    if (window == nullptr)
        return;
    // Tested after the search, so a window covering the exclusive one blocks the click instead of
    // passing it through.
    if (wx_core.only_active_window != nullptr && window != wx_core.only_active_window)
        return;
    int rx = x - window->x, ry = y - window->y;
    for (wx_button *button = window->first_button; button != nullptr; button = button->next)
    {
        // A disabled button does not block: an enabled one later in the list at the same spot gets
        // the hit.
        if (!button->enabled || !contains(rx, ry, button->x, button->y, button->width, button->height))
            continue;
        wx_event_context &context = wx_core.context;
        context.cursor = c;
        context.x = static_cast<int16_t>(x);
        context.y = static_cast<int16_t>(y);
        context.button_x = static_cast<int16_t>(rx - button->x);
        context.button_y = static_cast<int16_t>(ry - button->y);
        context.buttons = cursor.buttons;
        context.prev_buttons = cursor.prev_buttons;
        context.button = button;
        cursor.hit_button = button;
        return;
    }
    // No button was hit, so this may start a drag: button 1 alone, newly pressed, in the top 24
    // units of a movable window that no other cursor is dragging.
    if (cursor.buttons == WX_CURSOR_BUTTON_1 && cursor.prev_buttons == 0 && ry < 24 && window->movable &&
        !window->dragging)
    {
        window->dragging = 1;
        cursor.drag_window = window;
        cursor.drag_offset_x = rx;
        cursor.drag_offset_y = ry;
    }
}

// Runs one frame: mice first, then each cursor in turn with its events, then hotkeys. Raising the
// exclusive window first matters because wx_find_target rejects every hit while another window
// lies over the point.
void wx_update()
{
    if (wx_core.only_active_window != nullptr && wx_core.only_active_window != wx_core.window_top)
        wx_raise_window(wx_core.only_active_window);
    wx_read_mice();
    for (int c = 0; c < WX_CURSOR_COUNT; ++c)
    {
        wx_cursor_state &cursor = wx_core.cursors[c];
        wx_update_cursor(c);
        if (cursor.buttons != 0 || cursor.prev_buttons != 0)
            runButtons(c);
        // HOLD starts on the frame after the press, when both button states are equal. The target
        // is looked up again because the callbacks of runButtons may have changed the windows.
        if (cursor.buttons != 0 && cursor.buttons == cursor.prev_buttons && cursor.drag_window == nullptr)
        {
            wx_find_target(c);
            if (cursor.hit_button != nullptr)
                raise(cursor.hit_button, WX_EVENT_HOLD);
        }
        if (cursor.buttons == 0 && cursor.prev_buttons == 0 && cursor.controller != 0 &&
            cursor.drag_window == nullptr)
            runHover(c);
    }
    if (!wx_core.hotkeys_enabled)
        return;
    // Over a copy: a click may delete windows.
    std::vector<wx_window *> &walk = wx_core.window_walk;
    // A callback may lead back into this walk. The inner one appends behind start and cuts back to
    // its own start, so the outer entries survive; indexes are used because the vector can
    // reallocate.
    size_t start = walk.size();
    for (wx_window *window = wx_core.window_bottom; window != nullptr; window = window->prev)
        walk.push_back(window);
    unsigned deletions = wx_core.deletions;
    // The lookup is skipped as long as the counter shows that nothing was deleted.
    for (size_t i = start; i < walk.size(); ++i)
        if (wx_core.deletions == deletions || wx_window_alive(walk[i]))
            wx_process_hotkeys(walk[i]);
    walk.resize(start);
}

void wx_process_hotkeys(wx_window *window)
{
    if (window == nullptr || !window->visible)
        return;
    std::vector<wx_button *> &walk = wx_core.button_walk;
    size_t start = walk.size();
    for (wx_button *button = window->first_button; button != nullptr; button = button->next)
        walk.push_back(button);
    unsigned deletions = wx_core.deletions;
    for (size_t i = start; i < walk.size(); ++i)
    {
        wx_button *button = walk[i];
        if (wx_core.deletions != deletions && !wx_button_alive(window, button))
            continue;
        if (!button->enabled || button->hotkey1 == 0)
            continue;
        // The first key must be newly pressed while the others are held, so a combination clicks
        // when hotkey1 comes last. A second or third key of 0 is not required.
        if (input_was_key_pressed(button->hotkey1) &&
            (button->hotkey2 == 0 || input_is_key_down(button->hotkey2)) &&
            (button->hotkey3 == 0 || input_is_key_down(button->hotkey3)))
            raise(button, WX_EVENT_CLICK);
    }
    walk.resize(start);
}

wx_button *wx_get_hit_button(int cursor)
{
    return wx_check_cursor(cursor, "wx_get_hit_button") ? wx_core.cursors[cursor].hit_button : nullptr;
}

// Not updated while a mouse button is down, unlike the hit button.
wx_button *wx_get_over_button(int cursor)
{
    return wx_check_cursor(cursor, "wx_get_over_button") ? wx_core.cursors[cursor].over_button : nullptr;
}

wx_window *wx_get_drag_window(int cursor)
{
    return wx_check_cursor(cursor, "wx_get_drag_window") ? wx_core.cursors[cursor].drag_window : nullptr;
}
