// A value from 0 to 1 shown as a bar over a background: two image buttons of
// one rectangle, the bar clipped to the value. The interactive form is set
// by pressing and dragging or by the wheel; the display-only form takes no
// input. Horizontal bars fill from the left, vertical ones from the bottom.
#pragma once
#include "gui/WexelButton.h"

class Wexel;
class WexelWindow;
class WexelSlider;

// Kinds of WexelSliderEvent.
constexpr int WEXEL_SLIDER_PRESSED = 0; // value: the one under the cursor, not applied
constexpr int WEXEL_SLIDER_RELEASED = 1;
constexpr int WEXEL_SLIDER_CHANGED = 2;

// Made for one listener call and deleted after it.
struct WexelSliderEvent
{
    WexelSlider *slider = nullptr;
    float value = 0;
    int kind = 0;
};

class IWexelSliderListener
{
  public:
    virtual ~IWexelSliderListener() = default;
    virtual void SliderEvent(WexelSliderEvent *event) = 0;
};

class WexelSlider : public IWexelButtonListener, public IWexelButtonWatcher
{
  public:
    struct DisplayOnly
    {
    };
    // Empty or null image names are none.
    WexelSlider(WexelWindow *window, Wexel *wexel, int x, int y, int width, int height,
                const char *background, const char *backgroundDown, const char *backgroundHighlighted,
                const char *bar, const char *barDown, const char *barHighlighted, int id, float value);
    // The display-only form: no listener on its buttons, both enabled.
    WexelSlider(DisplayOnly, WexelWindow *window, Wexel *wexel, int x, int y, int width, int height,
                const char *background, const char *backgroundDown, const char *backgroundHighlighted,
                const char *bar, const char *barDown, const char *barHighlighted, int id, float value);
    ~WexelSlider() override;
    WexelSlider(const WexelSlider &) = delete;
    WexelSlider &operator=(const WexelSlider &) = delete;

    // Limited to 0..1; reports kind 2 when it changes. The listener may
    // delete the slider.
    void SetValue(float value);
    float GetValue() const { return value; }
    int GetId() const { return id; }
    void SetListener(IWexelSliderListener *listener) { this->listener = listener; }
    // The bar inside the background; y stays the slider's own.
    void SetBarRect(int x, int y, int width, int height);
    void Move(int x, int y);
    void Resize(int width, int height);
    void SetTransparency(int percent);
    void SetBackgroundImages(IWexelImage *normal, IWexelImage *down, IWexelImage *highlighted);
    void SetBarImages(IWexelImage *normal, IWexelImage *down, IWexelImage *highlighted);
    // Owned images, shown as the disabled images of the two buttons.
    void SetImagesByName(const char *background, const char *bar);
    // The interactive form switches the background only.
    virtual void SetDisabled(bool disabled);
    // Fills from the bottom and takes the cursor's height.
    void SetVertical(bool vertical);
    bool IsVertical() const { return vertical; }
    WexelButton *GetBackground() const { return background; }
    WexelButton *GetBar() const { return bar; }

    void CursorEvent(WexelButtonEvent *event) override;
    void ButtonDeleted(WexelButton *button) override;

  private:
    void build(const char *backgroundNames[3], const char *barNames[3], float startValue);
    void showValue();
    float cursorValue(const WexelButtonEvent *event) const;
    // False when the listener deleted the slider.
    bool report(int kind, float reported);
    bool setValue(float value);

    static const int backgroundId = 1;
    static const int barId = 2;
    Wexel *wexel;
    WexelWindow *window;
    WexelButton *background = nullptr;
    WexelButton *bar = nullptr;
    int x, width, y, height;
    int id;
    float value = 0;
    int barOffsetX = 0, barOffsetY = 0;
    IWexelSliderListener *listener = nullptr;
    IWexelImage *backgroundImage = nullptr;
    IWexelImage *barImage = nullptr;
    bool displayOnly = false;
    bool vertical = false;
    bool *deletedFlag = nullptr; // set while a listener runs
};
