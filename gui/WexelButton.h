// The facade object of one core button: its images and fonts per state, the
// images it owns, its full text, and its six core events turned into
// WexelButtonEvents for one listener. Made only by WexelWindow::CreateButton.
#pragma once
#include <string>
#include <vector>

class Wexel;
class WexelWindow;
class WexelButton;
class IWexelImage;
class IWexelFont;
struct wx_button;

// Made for one listener call and deleted after it: listeners copy what they keep.
struct WexelButtonEvent
{
    int type = 0; // 1 click, 2 press, 4 out, 8 over, 16 leave, 32 hold
    int cursor = 0;
    int x = 0, y = 0;       // cursor position in units
    int relX = 0, relY = 0; // relative to the button
    int buttons = 0, prevButtons = 0;
    WexelButton *button = nullptr;
    WexelWindow *window = nullptr;
    void *argument = nullptr;
};

class IWexelButtonListener
{
  public:
    virtual ~IWexelButtonListener() = default;
    virtual void CursorEvent(WexelButtonEvent *event) = 0;
};

// A widget that keeps a pointer to a button it made hears when the button is
// deleted, also by its window: it forgets the button, so that its own later
// delete of the button does nothing.
class IWexelButtonWatcher
{
  public:
    virtual ~IWexelButtonWatcher() = default;
    virtual void ButtonDeleted(WexelButton *button) = 0;
};

// A button's size, images and fonts at once; the images belong to whoever
// made the style.
class WexelButtonStyle
{
  public:
    WexelButtonStyle(IWexelImage *image, IWexelImage *downImage, IWexelImage *disabledImage,
                     IWexelImage *highlightedImage, IWexelFont *font, int sizeX, int sizeY)
        : image(image), downImage(downImage), disabledImage(disabledImage),
          highlightedImage(highlightedImage), font(font), sizeX(sizeX), sizeY(sizeY)
    {
    }

    IWexelImage *image, *downImage, *disabledImage, *highlightedImage;
    IWexelFont *font;
    IWexelFont *downFont = nullptr, *highlightedFont = nullptr, *disabledFont = nullptr;
    int sizeX, sizeY;
};

class WexelButton
{
  public:
    WexelButton(Wexel *owner, WexelWindow *window, wx_button *core, int id, void *argument,
                IWexelImage *image, IWexelImage *downImage, IWexelImage *disabledImage,
                IWexelImage *highlightedImage, IWexelFont *font);
    // Tells its watchers, leaves its window and the facade, deletes the core
    // button and the images it owns.
    ~WexelButton();
    WexelButton(const WexelButton &) = delete;
    WexelButton &operator=(const WexelButton &) = delete;

    // [SECTION] Geometry and state
    void Move(int x, int y);
    void MoveBy(int dx, int dy);
    void Resize(int width, int height);
    int GetX() const;
    int GetY() const;
    int GetSizeX() const;
    int GetSizeY() const;
    void SetClampToWindow(bool clamp);
    void SetDisabled(bool disabled);
    bool IsDisabled() const;
    // Which cursor buttons press it; bit 128 hover highlight.
    void SetEventMask(int mask);
    // Event values that reach the listener.
    void SetListenerMask(int mask) { listenerMask = mask; }
    void SetListener(IWexelButtonListener *listener) { this->listener = listener; }
    void AddWatcher(IWexelButtonWatcher *watcher);
    void RemoveWatcher(IWexelButtonWatcher *watcher);
    IWexelButtonListener *GetListener() const { return listener; }
    void SetLineBreaks(bool lineBreaks);
    bool HasLineBreaks() const;
    // 1 and 2 are kept, any other value means 3.
    void SetTextHAlign(int align);
    void SetTextVAlign(int align);
    void SetRotation(float angle);
    void SetTransparency(int percent);
    void SetClip(float left, float top, float right, float bottom);
    void SetTextureOffset(float u, float v);
    void SetTextureSpan(float uSpan, float vSpan);
    void SetHotkey(int key1, int key2, int key3);
    void MoveCursorHere(int cursor);

    // [SECTION] Images, fonts and text
    // Each deletes the old image of that state when owned; the new one is not
    // owned. While selected, the normal and highlighted ones replace the
    // images that come back when the button is no longer selected.
    void SetImage(IWexelImage *image);
    void SetDownImage(IWexelImage *image);
    void SetDisabledImage(IWexelImage *image);
    void SetHighlightedImage(IWexelImage *image);
    IWexelImage *GetImage() const { return image; }
    IWexelImage *GetDisabledImage() const { return disabledImage; }
    void GetImagesOwned(bool *normal, bool *down, bool *disabled, bool *highlighted) const;
    void SetImagesOwned(bool normal, bool down, bool disabled, bool highlighted);
    // The button owns both.
    void SetSelectedImages(IWexelImage *selected, IWexelImage *selectedHighlighted);
    void SetSelected(bool selected);
    bool IsSelected() const { return selected; }
    void SetFont(IWexelFont *font);
    void SetDownFont(IWexelFont *font);
    void SetDisabledFont(IWexelFont *font);
    void SetHighlightedFont(IWexelFont *font);
    IWexelFont *GetFont() const { return font; }
    // True when any state draws with the font.
    bool UsesFont(const IWexelFont *font) const;
    // True when the shown text changed. A prefix of the full text (as the
    // typing effect sets) keeps the full text.
    bool SetText(const char *text);
    // What the button shows now, and the whole text it holds.
    const char *GetText() const;
    const std::string &GetFullText() const { return fullText; }
    void ApplyStyle(const WexelButtonStyle *style);
    // After an engine generation change.
    void RestoreImages();

    int GetId() const { return id; }
    void *GetArgument() const { return argument; }
    WexelWindow *GetWindow() const { return window; }
    wx_button *GetCore() const { return core; }

    // The core callbacks' entry: raises the event for the listener.
    void HandleEvent(int type);

  private:
    void applyImages();
    void applyFonts();
    void replaceImage(IWexelImage *&slot, bool &owned, IWexelImage *image);

    Wexel *owner;
    int id;
    int listenerMask = 1;
    void *argument;
    IWexelButtonListener *listener = nullptr;
    WexelWindow *window;
    IWexelImage *image, *downImage, *disabledImage, *highlightedImage;
    IWexelFont *font;
    IWexelFont *downFont = nullptr, *disabledFont = nullptr, *highlightedFont = nullptr;
    bool ownsImage = false, ownsDownImage = false, ownsDisabledImage = false, ownsHighlightedImage = false;
    wx_button *core;
    std::string fullText;
    bool selected = false;
    IWexelImage *selectedImage = nullptr, *selectedHighlightedImage = nullptr;
    std::vector<IWexelButtonWatcher *> watchers;
};

// The engine font and colour the core draws a driver font with; none and
// black for a font of another kind or none.
struct wx_colour;
class IVrell3D_Font;
IVrell3D_Font *wexelEngineFont(IWexelFont *font);
wx_colour wexelFontColour(IWexelFont *font);
bool wexelIsWideFont(IWexelFont *font);
