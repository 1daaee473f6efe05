// Button objects: per-state images and fonts, owned images, the full text
// measured with the state's font, and the core events handed to a listener.
#include "gui/WexelButton.h"

#include "core/Logger.h"
#include "gui/Wexel.h"
#include "gui/WexelCore.h"
#include "gui/WexelVrellDriver.h"
#include "gui/WexelWindow.h"

#include <algorithm>

// [SECTION] Fonts of the driver

IVrell3D_Font *wexelEngineFont(IWexelFont *font)
{
    // The cast gives null both for no font and for a font of another kind, so one test covers the
    // two and callers may pass a state font that was not set.
    auto *driverFont = dynamic_cast<WexelVrellFont *>(font);
    return driverFont != nullptr ? driverFont->GetEngineFont() : nullptr;
}

wx_colour wexelFontColour(IWexelFont *font)
{
    auto *driverFont = dynamic_cast<WexelVrellFont *>(font);
    if (driverFont == nullptr)
        return {};
    return {driverFont->GetColourR(), driverFont->GetColourG(), driverFont->GetColourB()};
}

// False for no font or one of another kind, otherwise the driver font's own systemFont flag.
bool wexelIsWideFont(IWexelFont *font)
{
    auto *driverFont = dynamic_cast<WexelVrellFont *>(font);
    return driverFont != nullptr && driverFont->systemFont;
}

namespace
{
IVrell3D_Material *engineImage(IWexelImage *image)
{
    // A state without an image is passed on as null, so applyImages needs no test of its own for
    // each state.
    return image != nullptr ? image->GetEngineImage() : nullptr;
}

// The six core callbacks, one per event value.
template <int Type> void onCoreEvent()
{
    // A core callback takes no arguments, so the event value is fixed by the template and the
    // button comes from the data registered with the callback. That data has to be a WexelButton
    // pointer, since a cast from void * checks nothing.
    static_cast<WexelButton *>(wx_get_callback_data())->HandleEvent(Type);
}
} // namespace

// [SECTION] Life

WexelButton::WexelButton(Wexel *owner, WexelWindow *window, wx_button *core, int id, void *argument,
                         IWexelImage *image, IWexelImage *downImage, IWexelImage *disabledImage,
                         IWexelImage *highlightedImage, IWexelFont *font)
    : owner(owner), id(id), argument(argument), window(window), image(image), downImage(downImage),
      disabledImage(disabledImage), highlightedImage(highlightedImage), font(font), core(core)
{
    // The core keeps this object's address as callback data, which is one reason why a button
    // can't be copied. The images and the font are only stored here: nothing in this constructor
    // hands them to the core, and no image is owned until SetImagesOwned says so.
    wx_set_button_callback(core, WX_EVENT_CLICK, onCoreEvent<WX_EVENT_CLICK>, this);
    wx_set_button_callback(core, WX_EVENT_PRESS, onCoreEvent<WX_EVENT_PRESS>, this);
    wx_set_button_callback(core, WX_EVENT_OUT, onCoreEvent<WX_EVENT_OUT>, this);
    wx_set_button_callback(core, WX_EVENT_OVER, onCoreEvent<WX_EVENT_OVER>, this);
    wx_set_button_callback(core, WX_EVENT_LEAVE, onCoreEvent<WX_EVENT_LEAVE>, this);
    wx_set_button_callback(core, WX_EVENT_HOLD, onCoreEvent<WX_EVENT_HOLD>, this);
}

WexelButton::~WexelButton()
{
    // Over a copy: a watcher may stop watching while it hears.
    std::vector<IWexelButtonWatcher *> told;
    // With the member list emptied first, a RemoveWatcher call made from ButtonDeleted finds
    // nothing to erase and can't disturb the loop.
    told.swap(watchers);
    for (IWexelButtonWatcher *watcher : told)
        watcher->ButtonDeleted(this);
    // Puts the normal pair back into image and highlightedImage, so that the owned flags below
    // match the images they describe. It still calls into the core, so it has to come before the
    // core button is deleted.
    SetSelected(false);
    if (window != nullptr)
        window->RemoveButton(this);
    // The core button goes before the images, so it never holds an engine image whose facade image
    // is already deleted here.
    wx_delete_button(core);
    IWexelImage *states[4] = {image, downImage, disabledImage, highlightedImage};
    bool owned[4] = {ownsImage, ownsDownImage, ownsDisabledImage, ownsHighlightedImage};
    for (int i = 0; i < 4; ++i)
    {
        // With the same image owned as normal and highlighted, the pass for i = 0 clears owned[3]
        // and deletes it; the pass for i = 3 then skips it.
        if (!owned[i] || states[i] == nullptr)
            continue;
        // One image owned for two states is deleted once.
        for (int j = i + 1; j < 4; ++j)
            if (states[j] == states[i])
                owned[j] = false;
        delete states[i];
    }
    // The selected pair has no flags, because the button owns it in every case. A missing image is
    // null, and deleting null does nothing.
    delete selectedImage;
    delete selectedHighlightedImage;
    if (owner != nullptr)
        owner->RemoveButton(this);
}

// Null and a watcher already in the list are ignored, so each watcher is told once of the
// deletion.
void WexelButton::AddWatcher(IWexelButtonWatcher *watcher)
{
    if (watcher != nullptr && std::find(watchers.begin(), watchers.end(), watcher) == watchers.end())
        watchers.push_back(watcher);
}

void WexelButton::RemoveWatcher(IWexelButtonWatcher *watcher)
{
    auto found = std::find(watchers.begin(), watchers.end(), watcher);
    if (found != watchers.end())
        watchers.erase(found);
}

// [SECTION] Geometry and state

void WexelButton::Move(int x, int y)
{
    // The core works in 16-bit units: a position outside -32768 to 32767 does not keep its value
    // through the cast. MoveBy and Resize have the same limit.
    wx_move_button(core, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void WexelButton::MoveBy(int dx, int dy)
{
    wx_move_button_by(core, static_cast<int16_t>(dx), static_cast<int16_t>(dy));
}

void WexelButton::Resize(int width, int height)
{
    wx_resize_button(core, static_cast<int16_t>(width), static_cast<int16_t>(height));
}

int WexelButton::GetX() const
{
    // Geometry is not cached in the facade. The getters read the core button, so they also show
    // what the core itself has changed.
    return core->x;
}

int WexelButton::GetY() const
{
    return core->y;
}

int WexelButton::GetSizeX() const
{
    return core->width;
}

int WexelButton::GetSizeY() const
{
    return core->height;
}

void WexelButton::SetClampToWindow(bool clamp)
{
    core->clamp_to_window = clamp ? 1 : 0;
}

void WexelButton::SetDisabled(bool disabled)
{
    if (disabled)
        wx_disable_button(core);
    else
        wx_enable_button(core);
}

bool WexelButton::IsDisabled() const
{
    return core->enabled == 0;
}

void WexelButton::SetEventMask(int mask)
{
    wx_set_button_event_mask(core, static_cast<uint32_t>(mask));
}

void WexelButton::SetLineBreaks(bool lineBreaks)
{
    wx_set_button_multiline(core, lineBreaks);
}

bool WexelButton::HasLineBreaks() const
{
    return core->multiline != 0;
}

void WexelButton::SetTextHAlign(int align)
{
    wx_set_button_text_halign(core, static_cast<uint8_t>(align == 1 || align == 2 ? align : 3));
}

void WexelButton::SetTextVAlign(int align)
{
    wx_set_button_text_valign(core, static_cast<uint8_t>(align == 1 || align == 2 ? align : 3));
}

void WexelButton::SetRotation(float angle)
{
    wx_set_button_angle(core, angle);
}

void WexelButton::SetTransparency(int percent)
{
    wx_set_button_transparency(core, static_cast<float>(percent));
}

void WexelButton::SetClip(float left, float top, float right, float bottom)
{
    core->clip_left = left;
    core->clip_top = top;
    core->clip_right = right;
    core->clip_bottom = bottom;
}

void WexelButton::SetTextureOffset(float u, float v)
{
    // The core call sets offset and span together, so the present span is read back and passed
    // again to leave it as it is. SetTextureSpan does the same with the offset.
    wx_set_button_texture_coords(core, u, v, core->u_span, core->v_span);
}

void WexelButton::SetTextureSpan(float uSpan, float vSpan)
{
    wx_set_button_texture_coords(core, core->tex_u, core->tex_v, uSpan, vSpan);
}

void WexelButton::SetHotkey(int key1, int key2, int key3)
{
    core->hotkey1 = static_cast<uint16_t>(key1);
    core->hotkey2 = static_cast<uint16_t>(key2);
    core->hotkey3 = static_cast<uint16_t>(key3);
}

void WexelButton::MoveCursorHere(int cursor)
{
    wx_move_cursor_to_button(cursor, core);
}

// [SECTION] Images

void WexelButton::applyImages()
{
    // The core holds its own four engine images, so this has to follow every change of the image
    // fields. It asks each facade image for its engine image anew, which is why RestoreImages can
    // use it after the engine objects were rebuilt.
    wx_set_button_images(core, engineImage(image), engineImage(downImage), engineImage(disabledImage),
                         engineImage(highlightedImage));
}

// The slot is a reference to one of the image fields, and owned is the flag that goes with it.
// Passing the image already in the slot deletes nothing but still clears the flag, so from then on
// the caller has to delete it.
void WexelButton::replaceImage(IWexelImage *&slot, bool &owned, IWexelImage *newImage)
{
    if (owned && slot != newImage)
        delete slot;
    slot = newImage;
    owned = false;
    applyImages();
}

// While selected the normal pair waits in the selected fields; the owned
// flags always describe the normal pair.
void WexelButton::SetImage(IWexelImage *newImage)
{
    // While selected, the new image goes to the waiting field and applyImages hands the core the
    // unchanged selected image. The new one shows only after SetSelected(false).
    replaceImage(selected ? selectedImage : image, ownsImage, newImage);
}

void WexelButton::SetDownImage(IWexelImage *newImage)
{
    replaceImage(downImage, ownsDownImage, newImage);
}

void WexelButton::SetDisabledImage(IWexelImage *newImage)
{
    replaceImage(disabledImage, ownsDisabledImage, newImage);
}

void WexelButton::SetHighlightedImage(IWexelImage *newImage)
{
    replaceImage(selected ? selectedHighlightedImage : highlightedImage, ownsHighlightedImage, newImage);
}

void WexelButton::GetImagesOwned(bool *normal, bool *down, bool *disabled, bool *highlighted) const
{
    if (normal != nullptr)
        *normal = ownsImage;
    if (down != nullptr)
        *down = ownsDownImage;
    if (disabled != nullptr)
        *disabled = ownsDisabledImage;
    if (highlighted != nullptr)
        *highlighted = ownsHighlightedImage;
}

void WexelButton::SetImagesOwned(bool normal, bool down, bool disabled, bool highlighted)
{
    // All four flags are overwritten. To change one of them, read the others with GetImagesOwned
    // first and pass them back.
    ownsImage = normal;
    ownsDownImage = down;
    ownsDisabledImage = disabled;
    ownsHighlightedImage = highlighted;
}

void WexelButton::SetSelectedImages(IWexelImage *selected, IWexelImage *selectedHighlighted)
{
    // While selected the stored pair is the normal images: swap back first
    // so that the replaced pair is the one deleted.
    bool wasSelected = this->selected;
    SetSelected(false);
    // An image passed in again is kept, not deleted and then stored. After the swap back above,
    // the core no longer draws with the pair deleted here.
    if (selectedImage != selected)
        delete selectedImage;
    if (selectedHighlightedImage != selectedHighlighted)
        delete selectedHighlightedImage;
    selectedImage = selected;
    selectedHighlightedImage = selectedHighlighted;
    // Swaps the new pair in when the button was selected before, and does nothing otherwise.
    SetSelected(wasSelected);
}

void WexelButton::SetSelected(bool state)
{
    // The swap below is its own reverse, so running it twice for the same state would bring the
    // wrong pair back. Down and disabled images take no part in it.
    if (state == selected)
        return;
    std::swap(image, selectedImage);
    std::swap(highlightedImage, selectedHighlightedImage);
    // Ownership follows the image, not the slot: the swapped-in pair is the
    // button's own, the normal pair keeps its flags.
    applyImages();
    selected = state;
}

// [SECTION] Fonts and text

void WexelButton::applyFonts()
{
    wx_set_button_fonts(core, wexelEngineFont(font), wexelFontColour(font), wexelEngineFont(downFont),
                        wexelFontColour(downFont), wexelEngineFont(disabledFont),
                        wexelFontColour(disabledFont), wexelEngineFont(highlightedFont),
                        wexelFontColour(highlightedFont));
    // SetText returns early for a text already shown, so the text is cleared in the core and set
    // again to have it measured with the new font. With "Hel" shown out of "Hello", SetText gets
    // "Hel", a prefix, and the full text stays "Hello".
    std::string shown = core->text;
    wx_set_button_text(core, nullptr, 0, 0, 0, 0);
    if (!shown.empty())
        SetText(shown.c_str());
}

bool WexelButton::UsesFont(const IWexelFont *used) const
{
    return used != nullptr &&
           (font == used || downFont == used || disabledFont == used || highlightedFont == used);
}

void WexelButton::SetFont(IWexelFont *newFont)
{
    font = newFont;
    applyFonts();
}

void WexelButton::SetDownFont(IWexelFont *newFont)
{
    downFont = newFont;
    applyFonts();
}

void WexelButton::SetDisabledFont(IWexelFont *newFont)
{
    disabledFont = newFont;
    applyFonts();
}

void WexelButton::SetHighlightedFont(IWexelFont *newFont)
{
    highlightedFont = newFont;
    applyFonts();
}

bool WexelButton::SetText(const char *text)
{
    std::string newText = text != nullptr ? text : "";
    // No text and an empty one are the same: typing a text from nothing
    // changes nothing until its first character.
    if (core->text == newText)
        return false;
    // With "Hello" held, "Hel" matches its first three characters and keeps it, while "Help" or
    // the longer "Hello you" replaces it. An empty text clears what is shown but keeps the full
    // text.
    if (!newText.empty() && fullText.compare(0, newText.size(), newText) != 0)
        fullText = newText;
    IWexelFont *measure = nullptr;
    // Disabled wins over pressed, and pressed over highlighted. A state without a font of its own
    // falls back to the normal font. The size is taken for the state at the time of this call.
    if (core->enabled == 0)
        measure = disabledFont;
    else if (core->pressed)
        measure = downFont;
    else if (core->highlight > 0)
        measure = highlightedFont;
    if (measure == nullptr)
        measure = font;
    int width = 0, height = 0, charWidth = 0, lineHeight = 0;
    if (measure != nullptr && !newText.empty())
    {
        width = measure->GetTextWidth(newText.c_str());
        height = measure->GetTextHeight(newText.c_str());
        charWidth = measure->GetCharWidth();
        lineHeight = measure->GetLineHeight();
    }
    wx_set_button_text(core, newText.empty() ? nullptr : newText.c_str(), width, height, charWidth,
                       lineHeight);
    return true;
}

const char *WexelButton::GetText() const
{
    return core->text.c_str();
}

void WexelButton::ApplyStyle(const WexelButtonStyle *style)
{
    if (style == nullptr)
        return;
    Resize(style->sizeX, style->sizeY);
    // The setters delete the images the button owned and leave the style's images unowned, so
    // these have to outlive their use by the button. A null image or state font in the style
    // clears that state's entry.
    SetImage(style->image);
    SetDownImage(style->downImage);
    SetDisabledImage(style->disabledImage);
    SetHighlightedImage(style->highlightedImage);
    SetFont(style->font);
    SetDownFont(style->downFont);
    SetHighlightedFont(style->highlightedFont);
    SetDisabledFont(style->disabledFont);
}

void WexelButton::RestoreImages()
{
    applyImages();
    // Also sets the shown text again, so its size is measured anew with the restored fonts.
    applyFonts();
}

// [SECTION] Events

void WexelButton::HandleEvent(int type)
{
    if (listener == nullptr)
    {
        Logger::getInstance()->debug("wexel_button_event_handler - Button has no listener.");
        return;
    }
    // Event values are single bits, so a mask of 3 passes click (1) and press (2) and drops over
    // (8 & 3 = 0). The default mask of 1 passes clicks alone.
    if ((listenerMask & type) == 0)
        return;
    const wx_event_context &context = wx_get_event_context();
    auto *event = new WexelButtonEvent;
    event->type = type;
    event->cursor = context.cursor;
    event->x = context.x;
    event->y = context.y;
    event->relX = context.button_x;
    event->relY = context.button_y;
    event->buttons = context.buttons;
    event->prevButtons = context.prev_buttons;
    event->button = this;
    event->window = window;
    event->argument = argument;
    // The event is a copy of the core's context, so it stays as it is whatever the listener sets
    // off. After this call no member of the button is read, an order to keep because a listener
    // may delete the button.
    listener->CursorEvent(event);
    delete event;
}
