// The GUI toolkit's top object: the one entry the game uses to make windows,
// buttons, labels and select lists, to load images and fonts through the
// driver, to steer the eight cursors and their images, and to run the GUI
// once per frame.
#pragma once
#include "gui/WexelDriver.h"

#include <vector>

class WexelWindow;
class WexelButton;
class WexelTextLabel;
class WexelSelectList;
class WexelSelectListStyle;
class IVrell3D_Video;
class IPCMStreamBuilder;
using IVrell3D_StreamBuilder = IPCMStreamBuilder;

class Wexel
{
  public:
    static constexpr int CURSOR_COUNT = 8;
    static constexpr int CURSOR_STATES = 40;

    Wexel();
    // Deletes whatever windows and buttons their owners left behind, the
    // cursor images and the default fonts.
    ~Wexel();
    Wexel(const Wexel &) = delete;
    Wexel &operator=(const Wexel &) = delete;

    // [SECTION] Set-up and frame
    void SetDriver(IWexelDriver *driver) { this->driver = driver; }
    IWexelDriver *GetDriver() const { return driver; }
    void SetScale(int scaleX, int scaleY);
    // Lays the GUI's 1024 x 768 units over a drawing area of a new size;
    // whether the size was new.
    bool FitScreen(int width, int height);
    int GetScaleX() const;
    int GetScaleY() const;
    int GetScreenWidth() const;
    int GetScreenHeight() const;
    void SetMouseSensitivity(float x, float y);
    void UpdateMice();
    // Window effects, videos, input and events, then drawing.
    void Run(int elapsedMs);
    // Advances every window's effects; listeners may delete their window.
    void UpdateEffects(int elapsedMs);
    void SetHotkeysEnabled(bool enabled);
    void SetJoystickNavigation(bool enabled);
    void SetDebugDraw(bool enabled);
    bool GetDebugDraw() const;
    // After the driver rebuilt its engine objects for a new generation.
    void RestoreAfterDeviceReset();

    // [SECTION] Cursors (0..7, image states 0..39)
    void SetCursorController(int cursor, int flags);
    int GetCursorController(int cursor);
    void SetCursorControllerKeys(int cursor, int left, int right, int up, int down, int button1, int button2);
    // Null or empty for no image.
    void LoadCursorImage(int cursor, const char *fileName, int state);
    void SetCursorImageState(int cursor, int state);
    void SetCursorImageOffset(int cursor, int x, int y, int state);
    int GetCursorScreenX(int cursor, bool raw = false);
    int GetCursorScreenY(int cursor, bool raw = false);
    void SetCursorScreenX(int cursor, int value);
    void SetCursorScreenY(int cursor, int value);
    void SetCursorMoveX(int cursor, int units);
    void SetCursorMoveY(int cursor, int units);
    void HoldMice();

    // [SECTION] Factories (image arguments are file names, each optional)
    WexelWindow *CreateSimpleWindow(int x, int y, int width, int height, const char *background, int id);
    WexelButton *CreateSimpleImageButton(WexelWindow *window, int x, int y, int width, int height,
                                         const char *normal, const char *down, const char *highlighted,
                                         const char *disabled, int id, void *argument, bool clamp);
    WexelButton *CreateSimpleImageButton(WexelWindow *window, int x, int y, int width, int height,
                                         const char *normal, const char *down, const char *highlighted,
                                         int id, void *argument);
    WexelButton *CreateSimpleTextButton(WexelWindow *window, int x, int y, int width, int height,
                                        const char *normal, const char *down, const char *highlighted,
                                        const char *text, int id, void *argument = nullptr,
                                        bool clamp = true);
    WexelTextLabel *CreateTextLabel(WexelWindow *window, int x, int y, int width, int height,
                                    const char *text);
    // A label with line breaks, left and top aligned, its text wrapped.
    WexelTextLabel *CreateTextArea(WexelWindow *window, int x, int y, int width, int height,
                                   const char *text);
    // values and texts hold itemCount entries (values may be null, or hold
    // nulls). The last two ints are the list's own.
    WexelSelectList *CreateSelectList(WexelWindow *window, int x, int y, WexelSelectListStyle *style,
                                      int itemCount, const char *const *values, const char *const *texts,
                                      bool multiSelect, int selectedIndex, int extra1 = 0, int extra2 = 0);

    // [SECTION] Images and fonts (the caller owns each)
    IWexelImage *LoadWexelImage(const char *fileName);
    IWexelImage *CreateImage(int width, int height);
    IWexelImage *GetRenderTargetImage(int renderTarget);
    IWexelImage *ConvertVideoToImage(const char *videoFileName, IVrell3D_StreamBuilder *builder);
    IWexelImage *ConvertVideoObjectToImage(IVrell3D_Video *video, IVrell3D_StreamBuilder *builder);
    // The name is lower-cased; none for no name.
    IWexelFont *LoadFont(const char *fileName);
    // Replaces (and owns) the default font; none when loading fails. The
    // replaced font lives on until the facade goes, since labels, text
    // buttons and texts may still draw with it.
    void LoadDefaultFont(const char *fileName);
    IWexelFont *GetDefaultFont() const { return defaultFont; }

    // [SECTION] Registration (the window and button destructors call these)
    void AddButton(WexelButton *button);
    void RemoveWindow(WexelWindow *window);
    void RemoveButton(WexelButton *button);
    bool HasWindow(const WexelWindow *window) const;

  private:
    struct CursorSlot
    {
        IWexelImage *image = nullptr;
        int offsetX = 0, offsetY = 0;
    };
    bool checkCursor(int cursor, const char *entry) const;
    bool checkCursorState(int cursor, int state, const char *entry) const;
    void applyCursorState(int cursor, int state);
    bool warnNoDefaultFont(const char *message);

    IWexelDriver *driver = nullptr;
    IWexelFont *defaultFont = nullptr;
    std::vector<IWexelFont *> replacedFonts;
    CursorSlot cursorImages[CURSOR_COUNT][CURSOR_STATES];
    std::vector<WexelButton *> buttonList;
    std::vector<WexelWindow *> windowList;
};
