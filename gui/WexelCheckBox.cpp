// Check boxes: two image sets on one box button, toggled by a press on the
// box or its label.
#include "gui/WexelCheckBox.h"

#include "gui/Wexel.h"
#include "gui/WexelCore.h"
#include "gui/WexelDriver.h"
#include "gui/WexelTextLabel.h"

namespace
{
// A null name and an empty one both count as not given.
const char *orDefault(const char *name, const char *fallback)
{
    return name != nullptr && name[0] != 0 ? name : fallback;
}
} // namespace

WexelCheckBox::WexelCheckBox(WexelWindow *window, Wexel *wexel, int x, int y, int width, int height,
                             const char *unchecked, const char *uncheckedDown,
                             const char *uncheckedHighlighted, const char *checkedName,
                             const char *checkedDown, const char *checkedHighlighted, int tag, bool isChecked,
                             bool enabled)
    : wexel(wexel), window(window), checked(isChecked), enabled(enabled), x(x), y(y), width(width),
      tag(tag)
{
    box = wexel->CreateSimpleImageButton(window, x, y, width, height, nullptr, nullptr, nullptr, nullptr, 0,
                                         nullptr, true);
    // Slots 0 to 2 are the unchecked normal, down and highlighted images, slots 3 to 5 the checked
    // ones. A missing unchecked highlight falls back to the down image, and through it to the
    // normal one; a missing checked highlight goes straight to the checked normal image.
    const char *down = orDefault(uncheckedDown, unchecked);
    images[0] = wexel->LoadWexelImage(unchecked);
    images[1] = wexel->LoadWexelImage(down);
    images[2] = wexel->LoadWexelImage(orDefault(uncheckedHighlighted, down));
    images[3] = wexel->LoadWexelImage(checkedName);
    images[4] = wexel->LoadWexelImage(orDefault(checkedDown, checkedName));
    images[5] = wexel->LoadWexelImage(orDefault(checkedHighlighted, checkedName));
    if (box != nullptr)
    {
        box->AddWatcher(this);
        box->SetListener(this);
        // A button's listener hears clicks alone by default, so without this mask no press would
        // reach CursorEvent.
        box->SetListenerMask(WX_EVENT_PRESS);
    }
    // Called directly because SetChecked would return early for the state already stored; no event
    // is raised for the starting state.
    applyImages();
}

WexelCheckBox::~WexelCheckBox()
{
    // The box draws with the images below without owning them, so it goes first. If the window has
    // already deleted it, ButtonDeleted has set the pointer to null and this does nothing.
    delete box;
    if (label != nullptr)
        label->SetText(nullptr);
    delete label;
    for (IWexelImage *image : images)
        delete image;
}

void WexelCheckBox::ButtonDeleted(WexelButton *button)
{
    if (button == box)
        box = nullptr;
    if (button == label)
        label = nullptr;
}

void WexelCheckBox::applyImages()
{
    if (box == nullptr)
        return;
    // The box never owns these images, so switching sets deletes none and the other set is there
    // for the next toggle.
    IWexelImage **set = checked ? images + 3 : images;
    box->SetImage(set[0]);
    box->SetDownImage(set[1]);
    box->SetHighlightedImage(set[2]);
}

void WexelCheckBox::SetChecked(bool state)
{
    // Setting the present state again raises no event. Otherwise state and images are both up to
    // date before the listener hears, so it may read or change the box from its call.
    if (state == checked)
        return;
    checked = state;
    applyImages();
    if (listener != nullptr)
    {
        auto *event = new WexelCheckBoxEvent;
        event->checkBox = this;
        event->checked = checked;
        listener->CheckBoxEvent(event);
        delete event;
    }
}

void WexelCheckBox::CursorEvent(WexelButtonEvent *event)
{
    // The enabled flag stops presses only; SetChecked still works from code while the box is
    // disabled.
    if (event->type == WX_EVENT_PRESS && enabled)
        SetChecked(!checked);
}

void WexelCheckBox::SetText(const char *text, int side, int labelWidthUnits, IWexelFont *font,
                            int verticalAlign)
{
    delete label;
    label = nullptr;
    labelWidth = labelWidthUnits;
    labelSide = side;
    std::string shown = text != nullptr ? text : "";
    if (font != nullptr)
    {
        int breaks = 0;
        shown = wexelWrapText(shown, font, labelWidth, true, false, &breaks);
        // Two breaks make three lines, so a line height of 14 gives a label 42 high. Without a
        // font nothing is wrapped, and the label is as high as it is wide.
        labelHeight = (breaks + 1) * font->GetLineHeight();
    }
    else
        labelHeight = labelWidth;
    // With x = 100, width = 20 and a label width of 80, side 0 puts the label at 20, ending where
    // the box begins, and any other side puts it at 120.
    int labelX = side == 0 ? x - labelWidth : x + width;
    label = wexel->CreateSimpleTextButton(window, labelX, y, labelWidth, labelHeight, nullptr, nullptr,
                                          nullptr, nullptr, labelId, nullptr, true);
    if (label == nullptr)
        return;
    label->AddWatcher(this);
    label->SetTextHAlign(1);
    label->SetTextVAlign(verticalAlign);
    label->SetLineBreaks(true);
    // The label shares the box's listener and press mask, so a press on the text toggles the box
    // too.
    label->SetListener(this);
    label->SetListenerMask(WX_EVENT_PRESS);
    if (font != nullptr)
        label->SetFont(font);
    label->SetText(shown.c_str());
}
