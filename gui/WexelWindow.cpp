// Window objects: show, hide, move and transparency over the core window,
// the button factory, and the six timed effects advanced once per frame.
#include "gui/WexelWindow.h"

#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelCore.h"

#include <algorithm>

namespace
{
// Wraps one core window: placement and look calls go on to the wx_ functions, while the home
// position, the background image, the button list and the effect timers are kept here. StartEffect
// only loads a timer, and UpdateEffects then spends the elapsed time on typing, rows, fade and
// move, in that order. Results reach the listener through report(). A listener may delete the
// window, so a false from report() has to leave UpdateEffects at once, with no member touched on
// the way.
IVrell3D_Material *engineImage(IWexelImage *image)
{
    return image != nullptr ? image->GetEngineImage() : nullptr;
}

// One step of a timer: what is left after elapsed ms, and the share of the
// duration that is left, in percent.
int stepTimer(int &left, int duration, int elapsedMs)
{
    // Stopping at zero is what ends an effect: callers step a timer only while it is 1 or more and
    // test for exactly 0 afterwards.
    left = std::max(0, left - elapsedMs);
    // 250 ms left of 1000 gives 25; the division drops any fraction.
    return duration > 0 ? left * 100 / duration : 0;
}

// The first count * (1 - left / duration) of count things, in integers so
// that a share that is reached exactly is never lost to rounding.
size_t shareDone(size_t count, int left, int duration)
{
    // Also keeps the division below from dividing by zero.
    if (duration <= 0)
        return count;
    // Ten things with 300 of 1000 ms left give 10 * 700 / 1000 = 7. left must lie between 0 and
    // duration, or the cast to size_t would wrap.
    return count * static_cast<size_t>(duration - left) / static_cast<size_t>(duration);
}
} // namespace

// [SECTION] Life

WexelWindow::WexelWindow(Wexel *owner, int x, int y, int width, int height, IWexelImage *background, int id)
    : owner(owner), background(background), id(id)
{
    core = wx_create_window(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
                            static_cast<int16_t>(height), engineImage(background));
    wx_set_window_movable(core, true);
    // Home is read back from the core, because the coordinates were narrowed to 16 bits on the way
    // in.
    homeX = core->x;
    homeY = core->y;
}

WexelWindow::~WexelWindow()
{
    // Tells a report() call that is still on the stack that its window is gone.
    if (deletedFlag != nullptr)
        *deletedFlag = true;
    while (!buttonList.empty())
        delete buttonList.back(); // the button leaves the list itself
    // Has to run before the core window is deleted, as it compares core with the window that is
    // active alone.
    RestoreAllActive();
    wx_delete_window(core);
    if (ownsBackground)
        delete background;
    if (owner != nullptr)
        owner->RemoveWindow(this);
}

// [SECTION] Placement and look

void WexelWindow::Show()
{
    visible = true;
    wx_show_window(core);
}

void WexelWindow::Hide()
{
    visible = false;
    wx_hide_window(core);
}

// Refreshes the cached flag from the core, so the core's state wins over the last Show or Hide.
bool WexelWindow::IsVisible()
{
    visible = core->visible != 0;
    return visible;
}

void WexelWindow::Raise()
{
    wx_raise_window(core);
}

// During a move effect the next frame is computed from the new home, so the slide carries on
// relative to it.
void WexelWindow::MoveTo(int x, int y)
{
    wx_move_window(core, static_cast<int16_t>(x), static_cast<int16_t>(y));
    homeX = core->x;
    homeY = core->y;
}

int WexelWindow::GetPositionX() const
{
    return core->x;
}

int WexelWindow::GetPositionY() const
{
    return core->y;
}

int WexelWindow::GetSizeX() const
{
    return core->width;
}

int WexelWindow::GetSizeY() const
{
    return core->height;
}

void WexelWindow::Resize(int width, int height)
{
    wx_resize_window(core, static_cast<int16_t>(width), static_cast<int16_t>(height));
}

// The mask is cut to eight bits, so only bits 0 to 7 count.
void WexelWindow::SetReactMask(int mask)
{
    wx_set_window_react_mask(core, static_cast<uint8_t>(mask));
}

void WexelWindow::SetUnmovable()
{
    wx_set_window_movable(core, false);
}

void WexelWindow::SetOffScreenMode(int mode)
{
    core->off_screen_mode = static_cast<uint8_t>(mode);
}

// 0 is opaque; a finished fade-out arrives at 100.
void WexelWindow::SetTransparency(int percent)
{
    wx_set_window_transparency(core, static_cast<float>(percent));
}

void WexelWindow::SetOnlyActive()
{
    wx_set_only_active_window(core);
    setOnlyActive = true;
}

// Gives the role up only if this window took it and still holds it; a window that has taken it
// since keeps it.
void WexelWindow::RestoreAllActive()
{
    if (!setOnlyActive)
        return;
    if (wx_get_only_active_window() == core)
        wx_set_only_active_window(nullptr);
    setOnlyActive = false;
}

// Deletes the old image only if it is owned and differs from the new one. Passing the current
// background again keeps the object but ends the window's ownership of it.
void WexelWindow::SetBackgroundImage(IWexelImage *image)
{
    if (ownsBackground && background != image)
        delete background;
    background = image;
    ownsBackground = false;
    wx_set_window_background(core, engineImage(image));
}

// The core call takes offset and span together, so the current span is passed back unchanged;
// SetBackgroundRepeat does the same with the offset.
void WexelWindow::SetBackgroundScroll(float u, float v)
{
    wx_set_window_texture_coords(core, u, v, core->u_span, core->v_span);
}

void WexelWindow::SetBackgroundRepeat(float uSpan, float vSpan)
{
    wx_set_window_texture_coords(core, core->tex_u, core->tex_v, uSpan, vSpan);
}

void WexelWindow::RestoreBackground()
{
    wx_set_window_background(core, engineImage(background));
}

// [SECTION] Buttons

WexelButton *WexelWindow::CreateButton(int x, int y, int width, int height, IWexelImage *normal,
                                       IWexelImage *down, IWexelImage *highlighted, IWexelImage *disabled,
                                       bool isText, const char *text, int id, void *argument,
                                       IWexelFont *font, bool clamp)
{
    wx_button *button = wx_create_button(core, isText ? WX_TEXT_BUTTON : WX_IMAGE_BUTTON,
                                         static_cast<int16_t>(x), static_cast<int16_t>(y),
                                         static_cast<int16_t>(width), static_cast<int16_t>(height), clamp);
    if (button == nullptr)
        return nullptr;
    if (isText)
    {
        // The text and its measures follow through WexelButton::SetText,
        // which also keeps it as the full text.
        wx_set_button_text_style(button, wexelEngineFont(font), wexelFontColour(font), 2, 2, nullptr, 0, 0, 0,
                                 0);
    }
    // Disabled comes before highlighted here and in the WexelButton constructor, the reverse of
    // this method's own parameters.
    wx_set_button_images(button, engineImage(normal), engineImage(down), engineImage(disabled),
                         engineImage(highlighted));
    auto *object =
        new WexelButton(owner, this, button, id, argument, normal, down, disabled, highlighted, font);
    if (isText && text != nullptr)
        object->SetText(text);
    buttonList.push_back(object);
    return object;
}

// Unlinks without deleting, and ignores a button that is not listed. The destructor's loop ends
// only because deleted buttons leave the list.
void WexelWindow::RemoveButton(WexelButton *button)
{
    auto found = std::find(buttonList.begin(), buttonList.end(), button);
    if (found != buttonList.end())
        buttonList.erase(found);
}

// [SECTION] Effects

void WexelWindow::StartEffect(int type, int milliseconds)
{
    // Only timers and direction flags change for a fade, typing or rows; the core follows at the
    // next UpdateEffects. A time of zero or less never passes the tests there, so it brings
    // neither a step nor an event.
    switch (type)
    {
    case WEXEL_EFFECT_FADE_OUT:
    case WEXEL_EFFECT_FADE_IN:
        // Both directions share one timer, so a fade-in replaces a running fade-out and the
        // reverse.
        fadingOut = type == WEXEL_EFFECT_FADE_OUT;
        fadingIn = !fadingOut;
        fadeLeft = fadeDuration = milliseconds;
        break;
    case WEXEL_EFFECT_MOVE_OUT:
    case WEXEL_EFFECT_MOVE_IN:
        movingOut = type == WEXEL_EFFECT_MOVE_OUT;
        movingIn = !movingOut;
        if (moveLeft == 0)
        {
            homeX = core->x;
            homeY = core->y;
        }
        moveLeft = moveDuration = milliseconds;
        break;
    case WEXEL_EFFECT_TYPING:
        typingLeft = typingDuration = milliseconds;
        break;
    case WEXEL_EFFECT_ROWS:
        rowsLeft = rowsDuration = milliseconds;
        break;
    default:
        break;
    }
}

void WexelWindow::EndAllEffects()
{
    fadeLeft = fadeDuration = moveLeft = moveDuration = 0;
    typingLeft = typingDuration = rowsLeft = rowsDuration = 0;
    fadingIn = fadingOut = movingIn = movingOut = false;
    SetTransparency(0);
    wx_move_window(core, static_cast<int16_t>(homeX), static_cast<int16_t>(homeY));
}

bool WexelWindow::report(int type)
{
    if (listener == nullptr)
        return true;
    // The destructor sets the flag, so a listener that deletes the window is
    // noticed without touching the freed object.
    bool deleted = false;
    // Reports can nest if a listener causes another one. The destructor sees only the innermost
    // flag, so the outer one is kept here and set by hand below.
    bool *outer = deletedFlag;
    deletedFlag = &deleted;
    auto *event = new WexelWindowEvent;
    event->type = type;
    event->window = this;
    listener->EffectEvent(event);
    delete event;
    if (deleted)
    {
        if (outer != nullptr)
            *outer = true;
        // Returns before deletedFlag is restored, since that member went with the window.
        return false;
    }
    deletedFlag = outer;
    return true;
}

bool WexelWindow::UpdateEffects(int elapsedMs)
{
    if (typingLeft >= 1)
    {
        stepTimer(typingLeft, typingDuration, elapsedMs);
        bool changed = false;
        for (WexelButton *button : buttonList)
        {
            std::string full = button->GetFullText();
            // The |= evaluates SetText for every button, where a short-circuit || would stop at
            // the first change. Eight characters with half the time left show four.
            changed |=
                button->SetText(full.substr(0, shareDone(full.size(), typingLeft, typingDuration)).c_str());
        }
        // Typing reports only on frames that changed a text, while rows report on each frame they
        // run.
        if (changed && !report(WEXEL_EFFECT_TYPING))
            return false;
    }
    if (rowsLeft >= 1)
    {
        stepTimer(rowsLeft, rowsDuration, elapsedMs);
        // A copy is sorted, so buttonList keeps its creation order; the stable sort keeps that
        // order among buttons of equal height too.
        std::vector<WexelButton *> rows = buttonList;
        std::stable_sort(rows.begin(), rows.end(),
                         [](WexelButton *a, WexelButton *b) { return a->GetY() < b->GetY(); });
        // Counts buttons, not distinct heights: 4 buttons with 250 of 1000 ms left show 3.
        size_t shown = shareDone(rows.size(), rowsLeft, rowsDuration);
        for (size_t i = 0; i < rows.size(); ++i)
        {
            std::string full = rows[i]->GetFullText();
            rows[i]->SetText(i < shown ? full.c_str() : "");
        }
        if (!report(WEXEL_EFFECT_ROWS))
            return false;
    }
    if (fadeLeft >= 1)
    {
        // The share left is the transparency of a fade-in, running from 100 down to 0; a fade-out
        // mirrors it. At 250 of 1000 ms left they stand at 25 and 75.
        int percent = stepTimer(fadeLeft, fadeDuration, elapsedMs);
        if (fadingOut)
            percent = 100 - percent;
        SetTransparency(percent);
        if (fadeLeft == 0)
        {
            // The type is taken and the flags are cleared before the report, so a listener can
            // start the next fade from inside the event without losing its flags.
            int type = fadingIn ? WEXEL_EFFECT_FADE_IN : WEXEL_EFFECT_FADE_OUT;
            fadingIn = fadingOut = false;
            if (!report(type))
                return false;
        }
    }
    if (moveLeft >= 1)
    {
        int percent = stepTimer(moveLeft, moveDuration, elapsedMs);
        if (movingOut)
            percent = 100 - percent;
        // Slides between home at 0 percent and just above the top edge at 100. With homeY 100 and
        // height 200, 50 percent gives 100 - 150 = -50 and 100 percent gives -200.
        int y = homeY - (core->height + homeY) * percent / 100;
        wx_set_window_position(core, static_cast<int16_t>(homeX), static_cast<int16_t>(y));
        if (moveLeft == 0)
        {
            int type = movingIn ? WEXEL_EFFECT_MOVE_IN : WEXEL_EFFECT_MOVE_OUT;
            movingIn = movingOut = false;
            if (!report(type))
                return false;
        }
    }
    return true;
}
