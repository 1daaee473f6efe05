// Target markers: the corner frames, labels and health sliders the target
// display draws around objects on screen, their numbered styles read from
// the unit pointer style file, and the bank that pools released markers'
// widgets per style. Screen coordinates are the GUI's 1024 x 768.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Wexel;
class WexelWindow;
class WexelButton;
class WexelSlider;
class IWexelFont;
class IWexelImage;

namespace ui
{

constexpr const char *targetRectStyleFile = "Data/GUI/Ingame/Unitpointers/gui_unitpointers.txt";

struct TargetRectStyle
{
    // Top-left, top-right, bottom-right, bottom-left.
    std::string corners[4];
    int width = 0;
    int height = 0;
    float initAnimSize = 0;
    std::string fontName;
    IWexelFont *font = nullptr; // the bank's, loaded when the style is added
    int textOffsetX = 0;
    int textOffsetY = 0;
    bool textCentered = true;
    bool hasSlider = false;
    // Background, foreground; low ones; high ones.
    std::string sliderBackground, sliderForeground;
    std::string sliderBackgroundLow, sliderForegroundLow;
    std::string sliderBackgroundHigh, sliderForegroundHigh;
    int sliderLowLimit = 30;
    int sliderHighLimit = 70;
    int sliderWidth = 0;
    int sliderHeight = 0;
    // 0: the model's projected bounding box, 1: a projected sphere.
    int rectStyle = 0;
};

// The styles of a style file text in the reader's group order (by group
// name; ids may repeat). Every sub-group of the root is one style; one without "width", "height" or
// "initanimsize" is left out with a log line naming fileName.
std::vector<std::pair<int, TargetRectStyle>> parseTargetRectStyles(const std::string &text,
                                                                   const std::string &fileName);

// Percent transparency of a marker at f = squared distance / squared range,
// in single precision: 27 at 0.5, 50 at 0.9, 70 at 0.95, 90 at 1.
int transparencyForDistance(float f);

// The widgets of one marker; pooled by the bank while no marker uses them.
struct TargetRect
{
    ~TargetRect();
    TargetRect() = default;
    TargetRect(const TargetRect &) = delete;
    TargetRect &operator=(const TargetRect &) = delete;

    std::vector<WexelButton *> corners;
    WexelButton *label = nullptr;
    int styleId = -1;
    IWexelFont *font = nullptr;
    int cornerWidth = 0;
    int cornerHeight = 0;
    float initAnimSize = 0;
    std::string text;
    int textOffsetX = 0;
    int textOffsetY = 0;
    bool textCentered = true;
    int textWidth = 0;
    WexelSlider *slider = nullptr;
    // Background, foreground, low background, low foreground, high ones.
    IWexelImage *sliderImages[6] = {};
    int sliderWidth = 0;
    int sliderHeight = 0;
    float lowLimit = 0.3f;
    float highLimit = 0.7f;
    // 0 normal images, 1 low, 2 high.
    int sliderImageState = 0;

    bool hasWidgets() const { return !corners.empty() || label != nullptr || slider != nullptr; }
    void hide();
};

class TargetRectStyleBank
{
  public:
    TargetRectStyleBank(Wexel *gui, WexelWindow *window);
    // Deletes every pooled widget, slider image and font; clears the current
    // bank when it is this one.
    ~TargetRectStyleBank();
    TargetRectStyleBank(const TargetRectStyleBank &) = delete;
    TargetRectStyleBank &operator=(const TargetRectStyleBank &) = delete;

    // The style file through the package layer; a missing file gives no styles.
    void readStyleFile(const std::string &fileName = targetRectStyleFile);
    void readStyles(const std::string &text, const std::string &fileName);
    // An id given twice keeps its first style.
    void addStyle(int id, const TargetRectStyle &style);
    bool hasStyle(int id) const { return styles.count(id) != 0; }
    // Null for an unknown id.
    const TargetRectStyle *getStyle(int id) const;

    // The last released rect of the style, or a new one.
    std::unique_ptr<TargetRect> acquireRect(int styleId);
    // Clears its label text and puts it last in its style's pool.
    void releaseRect(std::unique_ptr<TargetRect> rect);
    void setRectText(TargetRect &rect, const std::string &textKey);
    int pooledCount(int styleId) const;

    // The bank every marker takes its rect from; null while no target
    // display exists.
    static TargetRectStyleBank *getCurrent() { return current; }
    static void setCurrent(TargetRectStyleBank *bank) { current = bank; }

  private:
    std::unique_ptr<TargetRect> buildRect(int styleId);

    Wexel *gui;
    WexelWindow *window;
    std::map<int, TargetRectStyle> styles;
    std::map<int, std::deque<std::unique_ptr<TargetRect>>> pool;
    std::vector<IWexelFont *> fonts;
    static TargetRectStyleBank *current;
};

class TargetDisplay
{
  public:
    // The rect comes from the current bank (none without one).
    explicit TargetDisplay(int styleId);
    // A rect not released goes with the marker.
    virtual ~TargetDisplay();
    TargetDisplay(const TargetDisplay &) = delete;
    TargetDisplay &operator=(const TargetDisplay &) = delete;

    virtual void refresh() {}
    // (x, y, w, h): the object's frame on screen; f as transparencyForDistance.
    virtual void place(int x, int y, int w, int h, float f);
    void setText(const std::string &textKey);
    // value is limited by the slider to 0..1; widthScale sizes the slider.
    void setSliderValue(float value, float widthScale);
    bool hasSlider() const { return rect != nullptr && rect->slider != nullptr; }
    void hide();
    virtual bool isFinished() const { return false; }
    bool isAnimationDone() const { return animSize <= 0; }
    int getAge() const;
    void restartAnimation() { animSize = initAnimSize; }
    // Hides it and gives the rect back to the current bank.
    void release();
    int getStyle() const { return styleId; }

    int frameMark = 0;
    const TargetRect *getRect() const { return rect.get(); }
    float getAnimationSize() const { return animSize; }

  protected:
    void placeText(int left, int bottom, int rightPlusW, int transparency);
    void placeSlider(int left, int top, int rightPlusW, int transparency);

    std::unique_ptr<TargetRect> rect;
    float initAnimSize = 0;
    float animSize = 0;
    int cornerWidth = 0;
    int cornerHeight = 0;
    int styleId;
    int lastPlaceTime;
    int creationTime;
};

// A label only, rising 150 px and fading out over 2000 ms from its creation.
class RisingTargetDisplay final : public TargetDisplay
{
  public:
    explicit RisingTargetDisplay(int styleId) : TargetDisplay(styleId) {}
    void refresh() override;
    void place(int x, int y, int w, int h, float f) override;
    bool isFinished() const override { return finished; }

  private:
    bool finished = false;
    int lastX = 0, lastY = 0, lastW = 0, lastH = 0;
};

} // namespace ui
