// The facade object of one core window: it owns its buttons (and usually
// its background image), makes every WexelButton, and runs six timed
// effects (fades, moves, typing, rows) that report to a listener.
#pragma once
#include <vector>

class Wexel;
class WexelWindow;
class WexelButton;
class IWexelImage;
class IWexelFont;
struct wx_window;

// Effect kinds of StartEffect, also the event values.
constexpr int WEXEL_EFFECT_FADE_OUT = 1;
constexpr int WEXEL_EFFECT_FADE_IN = 2;
constexpr int WEXEL_EFFECT_MOVE_OUT = 4;
constexpr int WEXEL_EFFECT_MOVE_IN = 8;
constexpr int WEXEL_EFFECT_TYPING = 16;
constexpr int WEXEL_EFFECT_ROWS = 32;

// Made for one listener call and deleted after it.
struct WexelWindowEvent
{
    int type = 0;
    WexelWindow *window = nullptr;
};

class IWexelWindowListener
{
  public:
    virtual ~IWexelWindowListener() = default;
    // May delete the window.
    virtual void EffectEvent(WexelWindowEvent *event) = 0;
};

class WexelWindow
{
  public:
    // Owns the background.
    WexelWindow(Wexel *owner, int x, int y, int width, int height, IWexelImage *background, int id);
    // Deletes the buttons (newest first), the core window and an owned
    // background, and leaves the facade.
    ~WexelWindow();
    WexelWindow(const WexelWindow &) = delete;
    WexelWindow &operator=(const WexelWindow &) = delete;

    void Show();
    void Hide();
    bool IsVisible();
    void Raise();
    // Clamped by the off-screen mode; the result becomes the home position.
    void MoveTo(int x, int y);
    int GetPositionX() const;
    int GetPositionY() const;
    int GetSizeX() const;
    int GetSizeY() const;
    void Resize(int width, int height);
    // Bit n: cursor n can hit the window.
    void SetReactMask(int mask);
    void SetUnmovable();
    // 0 clamp to the screen, 1 keep a unit on it, other values free.
    void SetOffScreenMode(int mode);
    void SetTransparency(int percent);
    void SetOnlyActive();
    void RestoreAllActive();
    IWexelImage *GetBackgroundImage() const { return background; }
    // Not owned; none clears it.
    void SetBackgroundImage(IWexelImage *image);
    void SetBackgroundScroll(float u, float v);
    void SetBackgroundRepeat(float uSpan, float vSpan);
    void RestoreBackground();
    int GetId() const { return id; }

    void SetEffectListener(IWexelWindowListener *listener) { this->listener = listener; }
    // A started effect replaces a running one of the same kind.
    void StartEffect(int type, int milliseconds);
    // Opaque again, at home, without an event.
    void EndAllEffects();
    // One frame of every running effect; false when a listener deleted the window.
    bool UpdateEffects(int elapsedMs);

    // The button factory: a text button (with the font's measures) when
    // isText, else an image button. The caller decides what it owns.
    WexelButton *CreateButton(int x, int y, int width, int height, IWexelImage *normal, IWexelImage *down,
                              IWexelImage *highlighted, IWexelImage *disabled, bool isText, const char *text,
                              int id, void *argument, IWexelFont *font, bool clamp);
    void RemoveButton(WexelButton *button);
    const std::vector<WexelButton *> &GetButtons() const { return buttonList; }
    wx_window *GetCore() const { return core; }

  private:
    // False when the listener deleted the window.
    bool report(int type);

    Wexel *owner;
    IWexelImage *background;
    bool ownsBackground = true;
    bool setOnlyActive = false;
    bool visible = true;
    int id;
    int fadeLeft = 0, fadeDuration = 0;
    int moveLeft = 0, moveDuration = 0;
    int typingLeft = 0, typingDuration = 0;
    int rowsLeft = 0, rowsDuration = 0;
    bool fadingIn = false, fadingOut = false, movingIn = false, movingOut = false;
    int homeX = 0, homeY = 0;
    IWexelWindowListener *listener = nullptr;
    std::vector<WexelButton *> buttonList;
    wx_window *core;
    bool *deletedFlag = nullptr; // set while a listener runs
};
