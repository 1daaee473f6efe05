// Sliders: the bar clipped to the value, presses, drags and the wheel, and
// the one slider of the process that a cursor holds.
#include "gui/WexelSlider.h"

#include "gui/Wexel.h"
#include "gui/WexelCore.h"
#include "gui/WexelWindow.h"

#include <algorithm>

namespace
{
// Only one slider at a time can be pressed in the whole program.
WexelSlider *pressedSlider = nullptr;
// Kept apart from pressedSlider because WX_EVENT_OUT ends the press but not the drag: hold events
// that still arrive go on setting the value after the release was reported.
WexelSlider *draggedSlider = nullptr;

// Keeps a value within 0 to 1, so 1.05 becomes 1 and -0.1 becomes 0.
float limit(float value)
{
    return std::max(0.0f, std::min(1.0f, value));
}

// Turns an empty name into null, so that the button creation sees one form of "no image".
const char *orNone(const char *name)
{
    return name != nullptr && name[0] != 0 ? name : nullptr;
}
} // namespace

WexelSlider::WexelSlider(WexelWindow *window, Wexel *wexel, int x, int y, int width, int height,
                         const char *backgroundName, const char *backgroundDown,
                         const char *backgroundHighlighted, const char *barName, const char *barDown,
                         const char *barHighlighted, int id, float value)
    : wexel(wexel), window(window), x(x), width(width), y(y), height(height), id(id)
{
    const char *backgroundNames[3] = {backgroundName, backgroundDown, backgroundHighlighted};
    const char *barNames[3] = {barName, barDown, barHighlighted};
    build(backgroundNames, barNames, value);
}

// Builds the interactive form first and then undoes its input side. The watcher from build stays,
// so ButtonDeleted still works.
WexelSlider::WexelSlider(DisplayOnly, WexelWindow *window, Wexel *wexel, int x, int y, int width, int height,
                         const char *backgroundName, const char *backgroundDown,
                         const char *backgroundHighlighted, const char *barName, const char *barDown,
                         const char *barHighlighted, int id, float value)
    : WexelSlider(window, wexel, x, y, width, height, backgroundName, backgroundDown, backgroundHighlighted,
                  barName, barDown, barHighlighted, id, value)
{
    displayOnly = true;
    for (WexelButton *button : {background, bar})
        if (button != nullptr)
        {
            // Without a listener the buttons no longer reach CursorEvent. The bar, disabled by
            // build, is enabled again, and SetDisabled can later switch both because displayOnly
            // is set.
            button->SetListener(nullptr);
            button->SetDisabled(false);
            button->SetDisabledImage(nullptr);
        }
}

void WexelSlider::build(const char *backgroundNames[3], const char *barNames[3], float startValue)
{
    background = wexel->CreateSimpleImageButton(window, x, y, width, height, orNone(backgroundNames[0]),
                                                orNone(backgroundNames[1]), orNone(backgroundNames[2]),
                                                backgroundId, nullptr);
    bar =
        wexel->CreateSimpleImageButton(window, x, y, width, height, orNone(barNames[0]), orNone(barNames[1]),
                                       orNone(barNames[2]), orNone(barNames[0]), barId, nullptr, true);
    // Stored directly and not through setValue, so the starting value is limited but not reported.
    value = limit(startValue);
    showValue();
    if (bar != nullptr)
        bar->SetDisabled(true);
    for (WexelButton *button : {background, bar})
        if (button != nullptr)
        {
            button->AddWatcher(this);
            button->SetListener(this);
            // The mask names exactly the event types that CursorEvent handles in its switch; a new
            // case there needs its bit here.
            button->SetListenerMask(WX_EVENT_CLICK | WX_EVENT_PRESS | WX_EVENT_OUT | WX_EVENT_HOLD);
        }
}

WexelSlider::~WexelSlider()
{
    // Tells a report call still running further up the stack that the slider is gone. It must
    // write through the pointer now, while the member still exists.
    if (deletedFlag != nullptr)
        *deletedFlag = true;
    // A pointer left in pressedSlider would block every other slider, since a press is taken only
    // while it is null.
    if (pressedSlider == this)
        pressedSlider = nullptr;
    if (draggedSlider == this)
        draggedSlider = nullptr;
    // The buttons show these images: they go first.
    delete background;
    delete bar;
    delete backgroundImage;
    delete barImage;
}

void WexelSlider::ButtonDeleted(WexelButton *button)
{
    if (button == background)
        background = nullptr;
    if (button == bar)
        bar = nullptr;
}

// The clip is given in percent of the bar. At value 0.25 a horizontal bar is clipped to 0, 0, 25,
// 100 and a vertical one to 0, 75, 100, 100, which keeps its lowest quarter.
void WexelSlider::showValue()
{
    if (bar == nullptr)
        return;
    if (vertical)
        bar->SetClip(0, 100 - value * 100, 100, 100);
    else
        bar->SetClip(0, 0, value * 100, 100);
}

bool WexelSlider::report(int kind, float reported)
{
    if (listener == nullptr)
        return true;
    // The destructor sets the flag, so a listener that deletes the slider is
    // noticed without touching the freed object.
    bool deleted = false;
    // Reports can nest, because a listener may call SetValue. The outer call's flag is saved here
    // and either restored afterwards or set as well, so each level learns of a deletion.
    bool *outer = deletedFlag;
    deletedFlag = &deleted;
    auto *event = new WexelSliderEvent;
    event->slider = this;
    event->value = reported;
    event->kind = kind;
    listener->SliderEvent(event);
    // The event is reached through a local pointer, so it can be freed even when the slider no
    // longer exists. No member may be touched until deleted has been checked.
    delete event;
    if (deleted)
    {
        if (outer != nullptr)
            *outer = true;
        return false;
    }
    deletedFlag = outer;
    return true;
}

void WexelSlider::SetValue(float newValue)
{
    setValue(newValue);
}

bool WexelSlider::setValue(float newValue)
{
    if (newValue == value)
        return true;
    // The value is stored before the report, so GetValue inside the listener returns the new one.
    // The bar is redrawn afterwards from the member, and thus also shows a value the listener has
    // set in turn.
    value = limit(newValue);
    if (!report(WEXEL_SLIDER_CHANGED, value))
        return false; // the listener deleted the slider
    showValue();
    return true;
}

void WexelSlider::SetBarRect(int barX, int barY, int barWidth, int barHeight)
{
    if (bar != nullptr)
    {
        bar->Resize(barWidth, barHeight);
        bar->Move(barX, barY);
    }
    // From here on cursorValue measures across the bar instead of the background: with barX 20 and
    // barWidth 100, a cursor 70 to the right of the window's edge gives 0.5.
    x = barX;
    width = barWidth;
    height = barHeight;
    barOffsetX = 0;
    // The bar's distance below the slider's y, which Move adds again: a bar at 14 in a slider at
    // 10 stays 4 lower.
    barOffsetY = barY - y;
}

void WexelSlider::Move(int newX, int newY)
{
    if (background != nullptr)
        background->Move(newX, newY);
    if (bar != nullptr)
        bar->Move(newX + barOffsetX, newY + barOffsetY);
}

void WexelSlider::Resize(int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
    // Both buttons get the same size, which replaces a bar size given by SetBarRect; a separate
    // bar rectangle has to be set again after this.
    for (WexelButton *button : {background, bar})
        if (button != nullptr)
            button->Resize(newWidth, newHeight);
}

void WexelSlider::SetTransparency(int percent)
{
    for (WexelButton *button : {background, bar})
        if (button != nullptr)
            button->SetTransparency(percent);
}

void WexelSlider::SetBackgroundImages(IWexelImage *normal, IWexelImage *down, IWexelImage *highlighted)
{
    if (background == nullptr)
        return;
    // The slider keeps no pointer to these images and does not delete them, unlike those loaded by
    // SetImagesByName.
    background->SetImage(normal);
    background->SetDownImage(down);
    background->SetHighlightedImage(highlighted);
}

void WexelSlider::SetBarImages(IWexelImage *normal, IWexelImage *down, IWexelImage *highlighted)
{
    if (bar == nullptr)
        return;
    bar->SetImage(normal);
    bar->SetDownImage(down);
    bar->SetHighlightedImage(highlighted);
}

void WexelSlider::SetImagesByName(const char *backgroundName, const char *barName)
{
    // The buttons let go of the old images before they are deleted.
    IWexelImage *newBackground = wexel->LoadWexelImage(backgroundName);
    IWexelImage *newBar = wexel->LoadWexelImage(barName);
    if (background != nullptr)
        background->SetDisabledImage(newBackground);
    if (bar != nullptr)
        bar->SetDisabledImage(newBar);
    delete backgroundImage;
    delete barImage;
    // Stored even when a button is gone, so the destructor still frees both images.
    backgroundImage = newBackground;
    barImage = newBar;
}

void WexelSlider::SetDisabled(bool disabled)
{
    if (background != nullptr)
        background->SetDisabled(disabled);
    // In the interactive form the bar stays disabled, as build left it, even when the slider is
    // enabled again.
    if (displayOnly && bar != nullptr)
        bar->SetDisabled(disabled);
}

void WexelSlider::SetVertical(bool state)
{
    vertical = state;
    // The clip depends on the direction, so the bar is redrawn at once for the same value.
    showValue();
}

float WexelSlider::cursorValue(const WexelButtonEvent *event) const
{
    // The cursor is on the screen, the slider's rectangle in its window.
    int windowX = window != nullptr ? window->GetPositionX() : 0;
    int windowY = window != nullptr ? window->GetPositionY() : 0;
    if (vertical)
    {
        // A slider without height, or without width below, yields 0 instead of dividing by zero.
        if (height == 0)
            return 0;
        // Measured upwards from the lower edge. With the window at 50, y 30 and height 100 that
        // edge is at 180, so a cursor at 105 gives 0.75.
        return limit(static_cast<float>(windowY + y + height - event->y) / static_cast<float>(height));
    }
    if (width == 0)
        return 0;
    // With the window at 100, x 20 and width 200, a cursor at 170 gives 50 / 200 = 0.25. Positions
    // beyond either end are limited to 0 or 1.
    return limit(static_cast<float>(event->x - (windowX + x)) / static_cast<float>(width));
}

void WexelSlider::CursorEvent(WexelButtonEvent *event)
{
    int wheel = event->buttons | event->prevButtons;
    if (wheel & (WX_CURSOR_WHEEL_UP | WX_CURSOR_WHEEL_DOWN))
    {
        // Each direction moves the value by a tenth, and with both bits set up is applied before
        // down. When the listener deletes the slider during the first step, the second must not
        // read value any more.
        if ((wheel & WX_CURSOR_WHEEL_UP) && !setValue(value + 0.1f))
            return;
        if (wheel & WX_CURSOR_WHEEL_DOWN)
            setValue(value - 0.1f);
        return;
    }
    switch (event->type)
    {
    case WX_EVENT_PRESS:
        if (pressedSlider == nullptr)
        {
            // Taken only while no slider is pressed. The press reports the value under the cursor
            // but leaves the slider's own unchanged until a hold event arrives.
            pressedSlider = draggedSlider = this;
            report(WEXEL_SLIDER_PRESSED, cursorValue(event));
        }
        break;
    case WX_EVENT_OUT:
        if (pressedSlider == this)
        {
            pressedSlider = nullptr;
            report(WEXEL_SLIDER_RELEASED, value);
        }
        break;
    case WX_EVENT_CLICK:
        if (pressedSlider == this)
        {
            // Ends both press and drag. After WX_EVENT_OUT this slider is no longer the pressed
            // one, so the release is not reported a second time.
            pressedSlider = draggedSlider = nullptr;
            report(WEXEL_SLIDER_RELEASED, value);
        }
        break;
    case WX_EVENT_HOLD:
        if (draggedSlider == this)
            setValue(cursorValue(event));
        break;
    default:
        break;
    }
}
