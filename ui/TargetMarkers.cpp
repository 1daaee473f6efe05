/*
 * Turns a style text into corner frames, labels and sliders and moves them around objects on
 * screen. The bank holds the styles, their fonts and a pool of released rects per style; a marker
 * takes its rect from the current bank when created and hands it back in release, so widgets are
 * reused. Repeated place calls drive what is seen: they shrink the zooming frame by the time
 * passed, and show or disable the widgets by screen position. A style must be added before its
 * first marker is created, since an unknown id gives a rect without widgets, and a new rect has no
 * label until setText.
 */
#include "ui/TargetMarkers.h"

#include "core/FilePackageManager.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "core/Parser.h"
#include "core/Timer.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelSlider.h"

#include <algorithm>
#include <sstream>

// [SECTION] Style file
// [SECTION] Rects and the bank
// [SECTION] Markers

namespace ui
{

// Not owning. Markers look it up anew at creation, in setText and in release, so a rect goes back
// to whichever bank is current at that moment.
TargetRectStyleBank *TargetRectStyleBank::current = nullptr;

// [SECTION] Style file

namespace
{
// Stream extraction; a value that does not convert leaves the old one.
template <class T> bool extract(const std::string &text, T &value)
{
    // Reads into a temporary because a failed >> can overwrite its target, with 0 for a number.
    // Trailing characters are ignored, so "12px" gives 12. A bool accepts 0 or 1 but not the word
    // "true".
    std::istringstream stream(text);
    T read{};
    if (!(stream >> read))
        return false;
    value = read;
    return true;
}
} // namespace

std::vector<std::pair<int, TargetRectStyle>> parseTargetRectStyles(const std::string &text,
                                                                   const std::string &fileName)
{
    norquell::editor::Parser parser(false, false);
    parser.readText(text, fileName);
    const norquell::editor::ParserGroup &root = parser.getRootGroup();
    std::vector<std::pair<int, TargetRectStyle>> styles;
    for (int i = 0; i < root.getSubGroupCount(); ++i)
    {
        const norquell::editor::ParserGroup &group = root.getSubGroupByIndex(i);
        // The fallback covers a missing key. A key whose value does not convert leaves the
        // member's initial value, which is the same as the fallback given here, so both cases end
        // alike.
        auto withDefault = [&](const char *key, const char *fallback)
        { return group.getValueWithDefault(key, std::string(fallback)); };
        int id = 0;
        // Groups without a readable id all become style 0, and addStyle then keeps just the first
        // of them.
        extract(withDefault("id", "0"), id);
        TargetRectStyle style;
        const char *cornerKeys[4] = {"topleft", "topright", "bottomright", "bottomleft"};
        for (int c = 0; c < 4; ++c)
            style.corners[c] = group.getValue(cornerKeys[c]);
        style.fontName = group.getValue("font");
        // Without a corner size and a start size a marker has no frame.
        if (!extract(group.getValue("width"), style.width) || !extract(group.getValue("height"), style.height) ||
            !extract(group.getValue("initanimsize"), style.initAnimSize))
        {
            Logger::getInstance()->warning("TargetRectStyleBank - " + fileName + ": style " + std::to_string(id) +
                                           " (" + root.getSubGroupName(i) +
                                           ") lacks width, height or initanimsize; left out.");
            continue;
        }
        extract(withDefault("text_offset_x", "0"), style.textOffsetX);
        extract(withDefault("text_offset_y", "0"), style.textOffsetY);
        extract(withDefault("text_center", "1"), style.textCentered);
        extract(withDefault("has_slider", "0"), style.hasSlider);
        style.sliderBackground = group.getValue("slider_background");
        style.sliderForeground = group.getValue("slider_foreground");
        style.sliderBackgroundLow = group.getValue("slider_background_low");
        style.sliderForegroundLow = group.getValue("slider_foreground_low");
        style.sliderBackgroundHigh = group.getValue("slider_background_high");
        style.sliderForegroundHigh = group.getValue("slider_foreground_high");
        extract(withDefault("slider_low_limit", "30"), style.sliderLowLimit);
        extract(withDefault("slider_high_limit", "70"), style.sliderHighLimit);
        extract(withDefault("slider_width", "0"), style.sliderWidth);
        extract(withDefault("slider_height", "0"), style.sliderHeight);
        extract(withDefault("rect_style", "0"), style.rectStyle);
        styles.emplace_back(id, std::move(style));
    }
    return styles;
}

// The two branches meet at the limit: just under 0.9 the result is 49, at 0.9 it is 50.
// TargetDisplay::place relies on this and takes p >= 50 to mean "far". Above f = 1 the result
// passes 100 (f = 1.5 gives 290), so callers must clamp it.
int transparencyForDistance(float f)
{
    if (f < 0.9f)
        return static_cast<int>(55.0f * f);
    // Each step rounded to float, so 0.95 gives 70 and not 69.
    const volatile float difference = f - 0.9f;
    const volatile float d = difference * 10.0f;
    return 50 + static_cast<int>(40.0f * d);
}

// [SECTION] Rects and the bank

TargetRect::~TargetRect()
{
    // The rect owns its widgets and slider pictures, but not its font, which belongs to the bank.
    // The slider goes before the pictures it was given.
    for (WexelButton *corner : corners)
        delete corner;
    delete label;
    delete slider;
    for (IWexelImage *image : sliderImages)
        delete image;
}

// Empties the label's shown text but keeps the text member, from which placeText fills the label
// again.
void TargetRect::hide()
{
    for (WexelButton *corner : corners)
        corner->SetDisabled(true);
    if (label != nullptr)
    {
        label->SetDisabled(true);
        label->SetText("");
    }
    if (slider != nullptr)
        slider->SetDisabled(true);
}

TargetRectStyleBank::TargetRectStyleBank(Wexel *gui, WexelWindow *window) : gui(gui), window(window) {}

TargetRectStyleBank::~TargetRectStyleBank()
{
    // Cleared by hand because members are destroyed after this body, and the pooled labels would
    // then outlive the fonts deleted below. Rects still held by markers are not reached from here
    // and keep a plain pointer to their font, so they must be gone first.
    pool.clear();
    for (IWexelFont *font : fonts)
        delete font;
    if (current == this)
        current = nullptr;
}

void TargetRectStyleBank::readStyleFile(const std::string &fileName)
{
    auto stream = norquell::filesystem::FilePackageManager::getInstance().getFile(fileName);
    const int size = stream.getSize();
    // An empty file is treated like one that cannot be read: a warning, and the styles stay as
    // they were.
    if (size <= 0)
    {
        Logger::getInstance()->warning("TargetRectStyleBank - Could not read " + fileName + ".");
        return;
    }
    std::string text(static_cast<size_t>(size), '\0');
    stream.read(text.data(), size);
    readStyles(text, fileName);
}

void TargetRectStyleBank::readStyles(const std::string &text, const std::string &fileName)
{
    for (auto &[id, style] : parseTargetRectStyles(text, fileName))
        addStyle(id, style);
}

void TargetRectStyleBank::addStyle(int id, const TargetRectStyle &style)
{
    // For a repeated id emplace changes nothing, and returning here also avoids loading a second
    // font. A style without a font, or one whose font fails to load, is still kept with a null
    // font.
    auto [it, added] = styles.emplace(id, style);
    if (!added || gui == nullptr || style.fontName.empty())
        return;
    it->second.font = gui->LoadFont(style.fontName.c_str());
    if (it->second.font != nullptr)
        fonts.push_back(it->second.font);
}

// The pointer stays valid while more styles are added, because a std::map does not move its
// elements and the bank does not erase styles.
const TargetRectStyle *TargetRectStyleBank::getStyle(int id) const
{
    auto found = styles.find(id);
    return found != styles.end() ? &found->second : nullptr;
}

std::unique_ptr<TargetRect> TargetRectStyleBank::buildRect(int styleId)
{
    auto rect = std::make_unique<TargetRect>();
    const TargetRectStyle *style = getStyle(styleId);
    // The rect keeps styleId -1 and has no widgets, so place returns at once. Callers still get a
    // rect that is not null.
    if (style == nullptr)
        return rect;
    // Without a GUI or window the rect still gets its sizes and text settings, but hasWidgets
    // stays false.
    if (gui != nullptr && window != nullptr)
        for (const std::string &corner : style->corners)
        {
            // A corner has only a normal picture: disabled, it draws nothing.
            WexelButton *button =
                gui->CreateSimpleImageButton(window, 0, 0, style->width, style->height,
                                             corner.empty() ? nullptr : corner.c_str(), nullptr, nullptr, nullptr,
                                             0, nullptr, false);
            if (button == nullptr)
                continue;
            button->SetEventMask(0);
            button->SetDisabled(true);
            rect->corners.push_back(button);
        }
    rect->styleId = styleId;
    rect->font = style->font;
    rect->cornerWidth = style->width;
    rect->cornerHeight = style->height;
    rect->initAnimSize = style->initAnimSize;
    rect->textOffsetX = style->textOffsetX;
    rect->textOffsetY = style->textOffsetY;
    rect->textCentered = style->textCentered;
    if (!style->hasSlider || gui == nullptr || window == nullptr)
        return rect;
    // The order must match sliderImages: setSliderValue finds the pair of a state at state * 2 and
    // state * 2 + 1.
    const std::string *names[6] = {&style->sliderBackground,     &style->sliderForeground,
                                   &style->sliderBackgroundLow,  &style->sliderForegroundLow,
                                   &style->sliderBackgroundHigh, &style->sliderForegroundHigh};
    for (int i = 0; i < 6; ++i)
        rect->sliderImages[i] = names[i]->empty() ? nullptr : gui->LoadWexelImage(names[i]->c_str());
    rect->slider = new WexelSlider(WexelSlider::DisplayOnly{}, window, gui, 0, 0, style->sliderWidth,
                                   style->sliderHeight, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    // Pictures 0 and 1 are the normal pair and agree with the initial sliderImageState of 0.
    rect->slider->SetBackgroundImages(rect->sliderImages[0], rect->sliderImages[0], rect->sliderImages[0]);
    rect->slider->SetBarImages(rect->sliderImages[1], rect->sliderImages[1], rect->sliderImages[1]);
    rect->slider->SetDisabled(true);
    rect->sliderWidth = style->sliderWidth;
    rect->sliderHeight = style->sliderHeight;
    // The style gives percent, the slider value is a fraction: 30 becomes 0.3.
    rect->lowLimit = static_cast<float>(style->sliderLowLimit) * 0.01f;
    rect->highLimit = static_cast<float>(style->sliderHighLimit) * 0.01f;
    return rect;
}

std::unique_ptr<TargetRect> TargetRectStyleBank::acquireRect(int styleId)
{
    std::deque<std::unique_ptr<TargetRect>> &queue = pool[styleId];
    if (queue.empty())
        return buildRect(styleId);
    // A reused rect comes back with its old text, label and slider pictures. sliderImageState
    // travels with it, so it still tells which pictures the slider shows; a marker with text has
    // to call setText again.
    std::unique_ptr<TargetRect> rect = std::move(queue.back());
    queue.pop_back();
    return rect;
}

void TargetRectStyleBank::releaseRect(std::unique_ptr<TargetRect> rect)
{
    if (rect == nullptr)
        return;
    if (rect->label != nullptr)
        rect->label->SetText("");
    // The rect's own style id picks the pool, so its sizes and pictures fit the next marker that
    // asks for that style.
    const int styleId = rect->styleId;
    pool[styleId].push_back(std::move(rect));
}

int TargetRectStyleBank::pooledCount(int styleId) const
{
    // Uses find, as the [] operator would add an empty pool for the asked id.
    auto found = pool.find(styleId);
    return found != pool.end() ? static_cast<int>(found->second.size()) : 0;
}

void TargetRectStyleBank::setRectText(TargetRect &rect, const std::string &textKey)
{
    // The result may be null, which counts as an empty text. It is copied into the rect because
    // placeText needs it again after each time the label was emptied.
    const char *looked = getLocaleGuiString(textKey.c_str());
    rect.text = looked != nullptr ? looked : "";
    // Without a font of its own the text is measured in the GUI's default font. The width has to
    // be known first, as it becomes the width of the new label and later centres it.
    IWexelFont *font = rect.font != nullptr ? rect.font : gui != nullptr ? gui->GetDefaultFont() : nullptr;
    rect.textWidth = font != nullptr ? font->GetTextWidth(rect.text.c_str()) : 0;
    // The label is made anew for each text, since its width is set at creation. It starts disabled
    // and appears with the next place call that puts it on screen.
    delete rect.label;
    rect.label = nullptr;
    if (gui == nullptr || window == nullptr)
        return;
    rect.label = gui->CreateSimpleTextButton(window, 0, 0, rect.textWidth, 20, nullptr, nullptr, nullptr, "", 0,
                                             nullptr, false);
    if (rect.label == nullptr)
        return;
    rect.label->SetEventMask(0);
    rect.label->SetTextHAlign(1);
    if (rect.font != nullptr)
    {
        rect.label->SetFont(rect.font);
        rect.label->SetDisabledFont(rect.font);
    }
    rect.label->SetDisabled(true);
}

// [SECTION] Markers

TargetDisplay::TargetDisplay(int styleId)
    : styleId(styleId), lastPlaceTime(Timer::getTime()), creationTime(Timer::getTime())
{
    TargetRectStyleBank *bank = TargetRectStyleBank::getCurrent();
    // Without a bank the marker gets an empty rect, so the other methods can use rect without a
    // null check.
    rect = bank != nullptr ? bank->acquireRect(styleId) : std::make_unique<TargetRect>();
    initAnimSize = animSize = rect->initAnimSize;
    cornerWidth = rect->cornerWidth;
    cornerHeight = rect->cornerHeight;
}

TargetDisplay::~TargetDisplay() = default;

int TargetDisplay::getAge() const
{
    return Timer::getTime() - creationTime;
}

void TargetDisplay::place(int x, int y, int w, int h, float f)
{
    if (!rect->hasWidgets())
        return;
    const int W = cornerWidth, H = cornerHeight;
    // The frame is drawn mi pixels wider on each side while zooming in. With x = 100, w = 50 and W
    // = 16, left is 92 and right is 142 once mi is 0, so the corner pictures are centred on the
    // frame's corners; with mi = 20 they are at 72 and 162.
    const int mi = static_cast<int>(animSize);
    const int left = x - W / 2 - mi;
    const int top = y - H / 2 - mi;
    const int right = x + w + mi - W / 2;
    const int bottom = y + h + mi - H / 2;
    int p = transparencyForDistance(f);
    if (rect->label != nullptr)
    {
        // Tests the size from before this call's shrinking, so label and slider appear one call
        // after the zoom has ended.
        if (animSize < 1)
            placeText(left, bottom, right + W, p);
        else
        {
            rect->label->SetDisabled(true);
            rect->label->SetText("");
        }
    }
    if (rect->slider != nullptr)
    {
        if (animSize < 1)
            placeSlider(left, top, right + W, p);
        else
            rect->slider->SetDisabled(true);
    }
    const int now = Timer::getTime();
    if (animSize > 1)
    {
        // A far object waits with its corners clear until it comes closer.
        if (p >= 50)
            p = 100;
        else
            animSize *= 1.0f - static_cast<float>(now - lastPlaceTime) / 60.0f;
    }
    // Shrinking by a factor would approach 0 without reaching it, so the rest is cut off.
    // isAnimationDone and the label and slider tests above depend on this.
    if (animSize <= 1)
        animSize = 0;
    // Also updated while a far marker waits, so the waiting time does not count as one big step
    // when the object comes closer.
    lastPlaceTime = now;
    // Same order as the style's corners: top-left, top-right, bottom-right, bottom-left.
    const int points[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (size_t i = 0; i < rect->corners.size() && i < 4; ++i)
    {
        WexelButton *corner = rect->corners[i];
        const int px = points[i][0], py = points[i][1];
        // Corners are tested one by one, so a frame partly off screen keeps the ones that fit.
        // With W = 16 a corner at px = 15 is disabled and one at 16 is shown.
        if (px >= W && px < 1024 && py >= H && py < 768)
        {
            corner->Move(px, py);
            corner->SetTransparency(std::clamp(p, 0, 100));
            corner->SetDisabled(false);
        }
        else
            corner->SetDisabled(true);
    }
}

void TargetDisplay::placeText(int left, int bottom, int rightPlusW, int transparency)
{
    WexelButton *label = rect->label;
    if (label == nullptr)
        return;
    if (left < cornerWidth || left >= 1024 || bottom < cornerHeight || bottom >= 768)
    {
        label->SetDisabled(true);
        label->SetText("");
        return;
    }
    // Centred on the frame's outer width: left = 92, rightPlusW = 158 and a text 40 wide give 33 -
    // 20 = 13, so the label starts at 105. A text wider than the frame gives a negative offset and
    // sticks out on both sides. textOffsetX counts only when not centred, textOffsetY in both
    // cases.
    const int tx = rect->textCentered ? (rightPlusW - left) / 2 - rect->textWidth / 2 : rect->textOffsetX;
    label->Move(left + tx, bottom + rect->textOffsetY);
    label->SetTransparency(std::clamp(transparency, 0, 100));
    label->SetDisabled(false);
    label->SetText(rect->text.c_str());
}

void TargetDisplay::placeSlider(int left, int top, int rightPlusW, int transparency)
{
    // The caller has checked that there is a slider.
    WexelSlider *slider = rect->slider;
    if (left < cornerWidth || left >= 1024 || top < cornerHeight || top >= 768)
    {
        slider->SetDisabled(true);
        return;
    }
    // Its lower edge touches the top of the frame.
    slider->Move(left + (rightPlusW - left) / 2 - rect->sliderWidth / 2, top - rect->sliderHeight);
    slider->SetTransparency(std::clamp(transparency, 0, 100));
    slider->SetDisabled(false);
}

void TargetDisplay::setText(const std::string &textKey)
{
    TargetRectStyleBank *bank = TargetRectStyleBank::getCurrent();
    if (bank != nullptr)
        bank->setRectText(*rect, textKey);
}

void TargetDisplay::setSliderValue(float value, float widthScale)
{
    WexelSlider *slider = rect->slider;
    if (slider == nullptr)
        return;
    IWexelImage **images = rect->sliderImages;
    // The low and high looks need both of these pictures.
    const bool hasOtherLooks = images[3] != nullptr && images[4] != nullptr;
    // Pictures are exchanged only when the state changes, not on each new value.
    auto use = [&](int state)
    {
        slider->SetBackgroundImages(images[state * 2], images[state * 2], images[state * 2]);
        slider->SetBarImages(images[state * 2 + 1], images[state * 2 + 1], images[state * 2 + 1]);
        rect->sliderImageState = state;
    };
    // The limits themselves count as normal: with 0.3 and 0.7, a value of 0.25 is low, 0.3 and 0.7
    // are normal and 0.9 is high.
    if (value < rect->lowLimit)
    {
        if (rect->sliderImageState != 1 && hasOtherLooks)
            use(1);
    }
    else if (value > rect->highLimit)
    {
        if (rect->sliderImageState != 2 && hasOtherLooks)
            use(2);
    }
    else if (rect->sliderImageState != 0)
        use(0);
    // Scales from the style's width kept in the rect, not from the slider's present size, so
    // repeated calls do not add up.
    slider->Resize(static_cast<int>(static_cast<float>(rect->sliderWidth) * widthScale), rect->sliderHeight);
    slider->SetValue(value);
}

void TargetDisplay::hide()
{
    rect->hide();
}

void TargetDisplay::release()
{
    // Must come before the rect is given away, as pooled widgets are kept alive and would
    // otherwise stay visible.
    hide();
    restartAnimation();
    TargetRectStyleBank *bank = TargetRectStyleBank::getCurrent();
    if (bank != nullptr)
        bank->releaseRect(std::move(rect));
    // Keeps rect from being null, since place and hide use it unchecked. Without a bank this
    // assignment deletes the old rect with its widgets.
    rect = std::make_unique<TargetRect>();
}

// Does not call the base version, so corners and slider stay disabled and there is no zoom; the
// distance is ignored.
void RisingTargetDisplay::place(int x, int y, int w, int h, float)
{
    // Stored before the early return, so refresh has a position even if there were no widgets yet.
    lastX = x;
    lastY = y;
    lastW = w;
    lastH = h;
    if (!rect->hasWidgets())
        return;
    const unsigned elapsed = static_cast<unsigned>(Timer::getTime() - creationTime);
    const float s = static_cast<float>(elapsed) / 2000.0f;
    const int W = cornerWidth, H = cornerHeight;
    // Starts at the middle of the object's height and rises with time since creation, not per
    // call. With y = 300, H = 16 and h = 40 the start is 312; after 1000 ms s is 0.5 and the text
    // is 75 px higher, at 237.
    placeText(x - W / 2, static_cast<int>(static_cast<float>(y - H / 2 + h / 2) - 150.0f * s + 0.5f), x - W / 2 + w + W,
              static_cast<int>(255.0f * s + 0.5f));
    if (s > 1)
        finished = true;
}

void RisingTargetDisplay::refresh()
{
    // Repeats the last known frame, so the text goes on rising when its unit no longer supplies a
    // position.
    place(lastX, lastY, lastW, lastH, 0);
}

} // namespace ui
