// The GUI facade: set-up and the per-frame run, the checked cursor calls
// with their image table, the widget factories, and image and font loading
// through the driver.
#include "gui/Wexel.h"

#include "core/Logger.h"
#include "gui/WexelButton.h"
#include "gui/WexelCore.h"
#include "gui/WexelSelectList.h"
#include "gui/WexelTextLabel.h"
#include "gui/WexelWindow.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace
{
// The three "No default font set." warnings share one budget per process.
int defaultFontWarnings = 0;

// The text must not be null; both callers test that first. The cast to unsigned char is needed
// because tolower is undefined for negative values, which bytes above 127 can become as plain
// char.
std::string lowerCase(const char *text)
{
    std::string result = text;
    for (char &c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}
} // namespace

// [SECTION] Set-up and frame

Wexel::Wexel() = default;

// Tears down in order of use: windows and buttons, then cursor images, then fonts, so nothing is
// freed while a widget that may point to it still exists.
Wexel::~Wexel()
{
    // Buttons first: they may still show the fonts and images.
    while (!windowList.empty())
        delete windowList.back();
    // Neither this loop nor the one above erases an entry itself. They end because deleting a
    // widget takes it out of its list, so the widget destructors must keep unregistering
    // themselves.
    while (!buttonList.empty())
        delete buttonList.back();
    for (int c = 0; c < CURSOR_COUNT; ++c)
    {
        // The engine's cursor lets go of its picture before the slots that own the images are
        // emptied.
        wx_set_cursor_image(c, nullptr);
        for (CursorSlot &slot : cursorImages[c])
        {
            delete slot.image;
            slot.image = nullptr;
        }
    }
    delete defaultFont;
    defaultFont = nullptr;
    // Fonts replaced by LoadDefaultFont were kept until now because widgets made earlier could
    // still be using them.
    for (IWexelFont *font : replacedFonts)
        delete font;
    replacedFonts.clear();
}

void Wexel::SetScale(int scaleX, int scaleY)
{
    wx_set_scale(scaleX, scaleY);
}

bool Wexel::FitScreen(int width, int height)
{
    return wx_fit_screen(width, height);
}

int Wexel::GetScaleX() const
{
    return wx_get_scale_x();
}

int Wexel::GetScaleY() const
{
    return wx_get_scale_y();
}

int Wexel::GetScreenWidth() const
{
    return wx_get_screen_width();
}

int Wexel::GetScreenHeight() const
{
    return wx_get_screen_height();
}

void Wexel::SetMouseSensitivity(float x, float y)
{
    wx_set_mouse_sensitivity(x, y);
}

void Wexel::UpdateMice()
{
    wx_read_mice();
}

// One frame: effects and videos advance first, then the GUI core updates, and drawing comes last
// so that it shows the results of all three. The elapsed time goes to the effects alone.
void Wexel::Run(int elapsedMs)
{
    UpdateEffects(elapsedMs);
    if (driver != nullptr)
        driver->UpdateVideos();
    wx_update();
    wx_render();
}

void Wexel::UpdateEffects(int elapsedMs)
{
    // Over a copy: a listener may delete windows, and then the frame's
    // effects end here.
    std::vector<WexelWindow *> windows = windowList;
    // HasWindow compares pointers without following them, so a window deleted earlier in this loop
    // is skipped untouched. Windows created during the loop are not in the copy and wait for the
    // next frame.
    for (WexelWindow *window : windows)
        if (HasWindow(window) && !window->UpdateEffects(elapsedMs))
            return;
}

void Wexel::SetHotkeysEnabled(bool enabled)
{
    wx_set_hotkeys_enabled(enabled);
}

void Wexel::SetJoystickNavigation(bool enabled)
{
    wx_set_joystick_navigation(enabled);
}

void Wexel::SetDebugDraw(bool enabled)
{
    wx_set_debug_draw(enabled);
}

bool Wexel::GetDebugDraw() const
{
    return wx_get_debug_draw();
}

void Wexel::RestoreAfterDeviceReset()
{
    for (WexelWindow *window : windowList)
        window->RestoreBackground();
    for (WexelButton *button : buttonList)
        button->RestoreImages();
    for (int c = 0; c < CURSOR_COUNT; ++c)
        applyCursorState(c, 0);
}

// [SECTION] Cursors

bool Wexel::checkCursor(int cursor, const char *entry) const
{
    // Valid cursors are 0 to CURSOR_COUNT - 1. The callers that index cursorImages depend on this
    // test, and entry puts the name of the call into the warning.
    if (cursor >= 0 && cursor < CURSOR_COUNT)
        return true;
    Logger::getInstance()->warning(std::string(entry) + " - Cursor number out of bounds.");
    return false;
}

bool Wexel::checkCursorState(int cursor, int state, const char *entry) const
{
    // The cursor is tested first, so a call with both numbers wrong logs one warning, not two.
    if (!checkCursor(cursor, entry))
        return false;
    if (state >= 0 && state < CURSOR_STATES)
        return true;
    Logger::getInstance()->warning(std::string(entry) + " - Cursor state number is out of supported range.");
    return false;
}

// Copies one slot of the table to the engine's cursor. The numbers are not tested here, so callers
// pass checked ones. An empty slot clears the picture but still sets its offsets; the slot keeps
// ownership of the image.
void Wexel::applyCursorState(int cursor, int state)
{
    const CursorSlot &slot = cursorImages[cursor][state];
    wx_set_cursor_image(cursor, slot.image != nullptr ? slot.image->GetEngineImage() : nullptr);
    wx_set_cursor_hotspot(cursor, slot.offsetX, slot.offsetY);
}

void Wexel::SetCursorController(int cursor, int flags)
{
    if (checkCursor(cursor, "Wexel::SetCursorController"))
        wx_set_cursor_controller(cursor, static_cast<uint32_t>(flags));
}

int Wexel::GetCursorController(int cursor)
{
    // A cursor out of bounds is logged and answered with 0.
    if (!checkCursor(cursor, "Wexel::SetCursorController"))
        return 0;
    return static_cast<int>(wx_get_cursor_controller(cursor));
}

void Wexel::SetCursorControllerKeys(int cursor, int left, int right, int up, int down, int button1,
                                    int button2)
{
    if (checkCursor(cursor, "Wexel::SetCursorController"))
        wx_set_cursor_keys(cursor, left, right, up, down, button1, button2);
}

// Replaces the image of one cursor state. A null or empty name, or a missing driver, just empties
// the slot. The slot's offsets are kept, and a state that is not showing changes in the table
// alone until SetCursorImageState selects it.
void Wexel::LoadCursorImage(int cursor, const char *fileName, int state)
{
    if (!checkCursorState(cursor, state, "Wexel::LoadCursorImage"))
        return;
    CursorSlot &slot = cursorImages[cursor][state];
    bool shown = wx_get_cursor_image_state(cursor) == state;
    // The engine must drop the old picture before the delete below, or it would be left pointing
    // to a freed image. applyCursorState then hands it the new one.
    if (shown)
        wx_set_cursor_image(cursor, nullptr);
    delete slot.image;
    slot.image = nullptr;
    if (fileName != nullptr && fileName[0] != 0 && driver != nullptr)
        slot.image = driver->LoadWexelImage(fileName);
    if (shown)
        applyCursorState(cursor, state);
}

void Wexel::SetCursorImageState(int cursor, int state)
{
    if (!checkCursorState(cursor, state, "Wexel::SetCursorImageState"))
        return;
    // The engine's state number is what LoadCursorImage and SetCursorImageOffset later compare
    // with, so it is set together with the picture and hotspot.
    wx_set_cursor_image_state(cursor, state);
    applyCursorState(cursor, state);
}

void Wexel::SetCursorImageOffset(int cursor, int x, int y, int state)
{
    if (!checkCursorState(cursor, state, "Wexel::SetCursorImageOffset"))
        return;
    cursorImages[cursor][state].offsetX = x;
    cursorImages[cursor][state].offsetY = y;
    // The table keeps the offsets for every state, but the engine has one hotspot per cursor.
    // Offsets of a state that is not showing are applied when the cursor switches to it.
    if (wx_get_cursor_image_state(cursor) == state)
        wx_set_cursor_hotspot(cursor, x, y);
}

int Wexel::GetCursorScreenX(int cursor, bool raw)
{
    return wx_get_cursor_x(cursor, raw);
}

int Wexel::GetCursorScreenY(int cursor, bool raw)
{
    return wx_get_cursor_y(cursor, raw);
}

void Wexel::SetCursorScreenX(int cursor, int value)
{
    wx_set_cursor_x(cursor, value);
}

void Wexel::SetCursorScreenY(int cursor, int value)
{
    wx_set_cursor_y(cursor, value);
}

void Wexel::SetCursorMoveX(int cursor, int units)
{
    wx_set_cursor_move_x(cursor, units);
}

void Wexel::SetCursorMoveY(int cursor, int units)
{
    wx_set_cursor_move_y(cursor, units);
}

void Wexel::HoldMice()
{
    wx_hold_mice();
}

// [SECTION] Factories

bool Wexel::warnNoDefaultFont(const char *message)
{
    // True means that no default font is set, whether or not a warning was still logged. The
    // factories ignore the answer and go on to make the widget with a null font.
    if (defaultFont != nullptr)
        return false;
    if (defaultFontWarnings < 100)
    {
        ++defaultFontWarnings;
        Logger::getInstance()->warning(message);
    }
    return true;
}

WexelWindow *Wexel::CreateSimpleWindow(int x, int y, int width, int height, const char *background, int id)
{
    // Without a driver or a background name the image is null, and the window is made all the
    // same.
    IWexelImage *image = LoadWexelImage(background);
    auto *window = new WexelWindow(this, x, y, width, height, image, id);
    // From here on the window belongs to this object: it takes part in UpdateEffects and is
    // deleted by the destructor if it still exists then.
    windowList.push_back(window);
    return window;
}

WexelButton *Wexel::CreateSimpleImageButton(WexelWindow *window, int x, int y, int width, int height,
                                            const char *normal, const char *down, const char *highlighted,
                                            const char *disabled, int id, void *argument, bool clamp)
{
    // The window is tested before any image is loaded, so this early return has nothing to free.
    if (window == nullptr)
        return nullptr;
    IWexelImage *images[4] = {LoadWexelImage(normal), LoadWexelImage(down), LoadWexelImage(highlighted),
                              LoadWexelImage(disabled)};
    WexelButton *button = window->CreateButton(x, y, width, height, images[0], images[1], images[2],
                                               images[3], false, nullptr, id, argument, nullptr, clamp);
    // Until a button exists, the loaded images belong to this call, so a refused button means
    // deleting them here. Deleting the null ones does nothing.
    if (button == nullptr)
    {
        for (IWexelImage *image : images)
            delete image;
        return nullptr;
    }
    // Hands all four images to the button, which frees this call from deleting them.
    button->SetImagesOwned(true, true, true, true);
    AddButton(button);
    return button;
}

WexelButton *Wexel::CreateSimpleImageButton(WexelWindow *window, int x, int y, int width, int height,
                                            const char *normal, const char *down, const char *highlighted,
                                            int id, void *argument)
{
    // The short form has no disabled picture and passes true for clamp.
    return CreateSimpleImageButton(window, x, y, width, height, normal, down, highlighted, nullptr, id,
                                   argument, true);
}

WexelButton *Wexel::CreateSimpleTextButton(WexelWindow *window, int x, int y, int width, int height,
                                           const char *normal, const char *down, const char *highlighted,
                                           const char *text, int id, void *argument, bool clamp)
{
    if (window == nullptr)
        return nullptr;
    // This warns but does not stop: without a default font the button is still created, with a
    // null font.
    warnNoDefaultFont("Wexel::CreateSimpleTextButton - No default font set.");
    IWexelImage *images[3] = {LoadWexelImage(normal), LoadWexelImage(down), LoadWexelImage(highlighted)};
    WexelButton *button = window->CreateButton(x, y, width, height, images[0], images[1], images[2], nullptr,
                                               true, text, id, argument, defaultFont, clamp);
    if (button == nullptr)
    {
        for (IWexelImage *image : images)
            delete image;
        return nullptr;
    }
    button->SetImagesOwned(true, true, false, true);
    AddButton(button);
    return button;
}

// A label is a text button without images, switched to disabled. The button joins buttonList,
// while the label object around it is not recorded here and goes to the caller.
WexelTextLabel *Wexel::CreateTextLabel(WexelWindow *window, int x, int y, int width, int height,
                                       const char *text)
{
    if (window == nullptr)
        return nullptr;
    warnNoDefaultFont("Wexel::CreateTextLabel - No default font set.");
    WexelButton *button = window->CreateButton(x, y, width, height, nullptr, nullptr, nullptr, nullptr, true,
                                               text, 0, nullptr, defaultFont, true);
    if (button == nullptr)
        return nullptr;
    button->SetDisabled(true);
    AddButton(button);
    return new WexelTextLabel(button);
}

WexelTextLabel *Wexel::CreateTextArea(WexelWindow *window, int x, int y, int width, int height,
                                      const char *text)
{
    if (window == nullptr)
        return nullptr;
    warnNoDefaultFont("Wexel::CreateTextArea - No default font set.");
    // The button starts with an empty text. The real text is set through the label at the end,
    // once line breaks and alignment are in place.
    WexelButton *button = window->CreateButton(x, y, width, height, nullptr, nullptr, nullptr, nullptr, true,
                                               "", 0, nullptr, defaultFont, true);
    if (button == nullptr)
        return nullptr;
    AddButton(button);
    auto *label = new WexelTextLabel(button);
    button->SetLineBreaks(true);
    button->SetDisabled(true);
    button->SetTextHAlign(1);
    button->SetTextVAlign(1);
    label->SetText(text);
    return label;
}

// Builds the list from plain buttons: a column of rows, with the two scroll buttons to the right
// of it at top and bottom. The number of rows depends on the style's height and not on itemCount,
// so rows are places to show items, not the items themselves.
WexelSelectList *Wexel::CreateSelectList(WexelWindow *window, int x, int y, WexelSelectListStyle *style,
                                         int itemCount, const char *const *values, const char *const *texts,
                                         bool multiSelect, int selectedIndex, int extra1, int extra2)
{
    if (window == nullptr || style == nullptr)
        return nullptr;
    int rowWidth = style->rowStyle != nullptr ? style->rowStyle->sizeX : 0;
    int rowHeight = style->rowStyle != nullptr ? style->rowStyle->sizeY : 0;
    // Just whole rows are made: a height of 100 with rows of 30 gives 3 rows at y, y + 30 and y +
    // 60, and the last 10 units stay free. A missing row style or a zero row height gives no rows
    // and avoids dividing by zero.
    int rowCount = rowHeight > 0 ? style->height / rowHeight : 0;
    std::vector<WexelButton *> rows;
    for (int i = 0; i < rowCount; ++i)
    {
        WexelButton *row = window->CreateButton(x, y + i * rowHeight, rowWidth, rowHeight, nullptr, nullptr,
                                                nullptr, nullptr, true, nullptr, i, nullptr, nullptr, true);
        // A refused row is left out of the list, but the others keep their loop index as id, so
        // after a gap a row's id and its place in rows differ.
        if (row == nullptr)
            continue;
        row->SetTextHAlign(1);
        row->SetListenerMask(WX_EVENT_CLICK | WX_EVENT_PRESS | WX_EVENT_OUT | WX_EVENT_OVER | WX_EVENT_LEAVE);
        AddButton(row);
        rows.push_back(row);
    }
    WexelButton *up =
        window->CreateButton(x + rowWidth, y, style->scrollButtonWidth, style->scrollButtonHeight, nullptr,
                             nullptr, nullptr, nullptr, false, nullptr, 0, nullptr, nullptr, true);
    // Placed so that its lower edge meets the end of the list: with height 100 and a button height
    // of 16 it starts at y + 84.
    WexelButton *down =
        window->CreateButton(x + rowWidth, y + style->height - style->scrollButtonHeight,
                             style->scrollButtonWidth, style->scrollButtonHeight, nullptr, nullptr, nullptr,
                             nullptr, false, nullptr, 0, nullptr, nullptr, true);
    // Either scroll button may be null. It is skipped here, and the null is passed on to the
    // select list. Unlike the rows, scroll buttons also listen for the hold event.
    for (WexelButton *scroll : {up, down})
        if (scroll != nullptr)
        {
            scroll->SetListenerMask(WX_EVENT_CLICK | WX_EVENT_PRESS | WX_EVENT_HOLD);
            AddButton(scroll);
        }
    return new WexelSelectList(window, rows, up, down, style, itemCount, values, texts, multiSelect,
                               selectedIndex, extra1, extra2);
}

// [SECTION] Images and fonts

IWexelImage *Wexel::LoadWexelImage(const char *fileName)
{
    // A null or empty name means no picture, which lets the factories pass optional names straight
    // through. The driver is not asked, and nothing is logged here.
    if (driver == nullptr || fileName == nullptr || fileName[0] == 0)
        return nullptr;
    return driver->LoadWexelImage(fileName);
}

IWexelImage *Wexel::CreateImage(int width, int height)
{
    // Like the three calls that follow, this gives null when no driver is set.
    return driver != nullptr ? driver->CreateImage(width, height) : nullptr;
}

IWexelImage *Wexel::GetRenderTargetImage(int renderTarget)
{
    return driver != nullptr ? driver->GetWexelRenderTarget(renderTarget) : nullptr;
}

IWexelImage *Wexel::ConvertVideoToImage(const char *videoFileName, IVrell3D_StreamBuilder *builder)
{
    return driver != nullptr ? driver->ConvertVideoToImage(videoFileName, builder) : nullptr;
}

IWexelImage *Wexel::ConvertVideoObjectToImage(IVrell3D_Video *video, IVrell3D_StreamBuilder *builder)
{
    return driver != nullptr ? driver->ConvertVideoToImage(video, builder) : nullptr;
}

IWexelFont *Wexel::LoadFont(const char *fileName)
{
    if (driver == nullptr || fileName == nullptr || fileName[0] == 0)
        return nullptr;
    // Font names reach the driver in lower case, so "Main.wxf" and "main.wxf" ask for the same
    // font. Image names are passed on unchanged.
    return driver->LoadFont(lowerCase(fileName).c_str());
}

void Wexel::LoadDefaultFont(const char *fileName)
{
    if (driver == nullptr)
    {
        Logger::getInstance()->warning("Wexel::LoadDefaultFont - No driver set.");
        return;
    }
    // The old font is set aside, not deleted, because buttons made with it were given its pointer.
    // This happens before loading, so the old font is retired whatever the load returns.
    if (defaultFont != nullptr)
        replacedFonts.push_back(defaultFont);
    // A null name leaves no default font, and the text factories warn again from then on.
    defaultFont = fileName != nullptr ? driver->LoadFont(lowerCase(fileName).c_str()) : nullptr;
}

// [SECTION] Registration

void Wexel::AddButton(WexelButton *button)
{
    // A button is listed once at most. RemoveButton erases a single entry, so a second one would
    // outlive the button and make the destructor delete it twice.
    if (button != nullptr && std::find(buttonList.begin(), buttonList.end(), button) == buttonList.end())
        buttonList.push_back(button);
}

void Wexel::RemoveWindow(WexelWindow *window)
{
    // Takes the window out of the list without deleting it. A window that is not listed is
    // ignored, so a second call does no harm.
    auto found = std::find(windowList.begin(), windowList.end(), window);
    if (found != windowList.end())
        windowList.erase(found);
}

void Wexel::RemoveButton(WexelButton *button)
{
    auto found = std::find(buttonList.begin(), buttonList.end(), button);
    if (found != buttonList.end())
        buttonList.erase(found);
}

bool Wexel::HasWindow(const WexelWindow *window) const
{
    // Compares addresses alone, so the pointer may belong to a window already deleted. If a new
    // window was since created at the same address, the answer is true for that one.
    return std::find(windowList.begin(), windowList.end(), window) != windowList.end();
}
