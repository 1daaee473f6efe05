/*
 * Shows the messages of one combat channel, laid out by locale keys built from the channel and
 * face names. The window, images and noise overlay are made once or on demand and kept, while
 * showText rebuilds the label and buttons for each message and clear deletes them. The owner
 * drives the face noise by calling update with the elapsed time. The list variant shares the
 * window and layout but keeps its own line labels, which move up with each new text and fade only
 * when fadeLines is called.
 */
#include "ui/CombatMessageWindow.h"

#include "core/FilePackageManager.h"
#include "core/LocaleManager.h"
#include "core/Timer.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelTextLabel.h"
#include "ui/DefaultGuiResources.h"
#include "ui/HudSupport.h"
#include "ui/SmallWindows.h"
#include "ui/WindowEffectLayers.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>

namespace ui
{

namespace
{
int key(const std::string &name, int defaultValue = 0)
{
    return getLocaleGuiInt(name.c_str(), defaultValue);
}
} // namespace

CombatMessageWindow::CombatMessageWindow(Wexel *gui, game::Game *game, int clientNumber, const char *channel,
                                         const char *face)
    : gui(gui), game(game), clientNumber(clientNumber), channelName(channel != nullptr ? channel : ""),
      faceName(face != nullptr ? face : "")
{
    // The channel name becomes part of the key: a channel "hint" reads
    // "gui_message_hint_textarea_position_x" and its siblings.
    const std::string text = "gui_message_" + channelName + "_textarea_";
    textX = key(text + "position_x");
    textY = key(text + "position_y");
    textW = key(text + "size_x");
    textH = key(text + "size_y");
    // Without a face name the face rectangles stay all zero, and the noise overlay below is
    // created with that empty rectangle.
    if (!faceName.empty())
    {
        const std::string f = "gui_message_" + faceName + "_";
        faceX = key(f + "position_x");
        faceY = key(f + "position_y");
        faceW = key(f + "size_x");
        faceH = key(f + "size_y");
        faceBoxX = key(f + "box_position_x");
        faceBoxY = key(f + "box_position_y");
        faceBoxW = key(f + "box_size_x");
        faceBoxH = key(f + "box_size_y");
    }
    // The text, face and box positions are relative to this 1024 by 768 window. Without a gui it
    // stays null, and showText then returns before it creates anything.
    window = gui != nullptr ? gui->CreateSimpleWindow(0, 0, 1024, 768, nullptr, 0) : nullptr;
    if (window != nullptr)
    {
        window->SetReactMask(0);
        window->SetEffectListener(this);
    }
    font = defaultGuiResources().ingameFont;
    faceBoxImage = loadHudImage(gui, "Data/GUI/Buttons/face1_bg.tga");
    const int position[2] = {faceX, faceY};
    const int size[2] = {faceW, faceH};
    noiseEffect = new WindowEffectLayers(gui, getLocaleGuiString("gui_message_window_effect_layer1_image"),
                                         nullptr, getLocaleGuiString("gui_message_window_effect_layer3_image"),
                                         position, size);
    // The overlay stays hidden until showText gets a face; clear hides it again.
    noiseEffect->hide();
    readNoiseFile();
}

CombatMessageWindow::~CombatMessageWindow()
{
    // The derived part is already gone here, so this runs the base clear even for the hint list,
    // whose own override does nothing. It removes the label and buttons before the window and
    // images they use.
    clear();
    delete noiseEffect;
    delete window;
    delete faceBoxImage;
    delete textBoxImage;
}

void CombatMessageWindow::readNoiseFile()
{
    auto stream = norquell::filesystem::FilePackageManager::getInstance().getFile(noiseFile);
    const int size = stream.getSize();
    // With nothing to read, the period stays 0 and the samples stay empty, which
    // noiseTransparencies answers with 100 for both layers.
    if (size <= 0)
        return;
    std::string content(static_cast<size_t>(size), '\0');
    stream.read(content.data(), size);
    parseNoise(content, noisePeriod, noiseSamples);
}

// Takes the content by value because the carriage returns are erased in place. "4000", "0.5", an
// empty line and "1" give a period of 4000 and the samples 0.5 and 1. Empty lines after the first
// are skipped, but a line that holds no number still adds a 0, and an empty first line gives a
// period of 0.
void CombatMessageWindow::parseNoise(std::string content, int &period, std::vector<float> &samples)
{
    period = 0;
    samples.clear();
    content.erase(std::remove(content.begin(), content.end(), '\r'), content.end());
    size_t start = 0;
    bool first = true;
    // The end position itself is allowed, so empty content still passes once and a last line
    // without a line break is read. After that, start lies past the end and the loop stops.
    while (start <= content.size())
    {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string line = content.substr(start, end - start);
        if (first)
        {
            // A number past the int range is kept at its end.
            const long value = std::strtol(line.c_str(), nullptr, 10);
            period = static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
        }
        else if (!line.empty())
            samples.push_back(std::strtof(line.c_str(), nullptr));
        first = false;
        start = end + 1;
    }
}

void CombatMessageWindow::EffectEvent(WexelWindowEvent *event)
{
    hideAfterFadeOut(event);
}

// A null text gives an empty string.
std::string CombatMessageWindow::breakLines(const char *text)
{
    std::string result = text != nullptr ? text : "";
    std::replace(result.begin(), result.end(), '\\', '\n');
    return result;
}

void CombatMessageWindow::showText(const char *text, GUIImageHolder *face)
{
    if (label != nullptr)
        clear();
    if (text == nullptr || window == nullptr)
        return;
    const std::string shown = breakLines(text);
    if (face != nullptr)
    {
        faceBoxButton = hudImageButton(gui, window, faceBoxX, faceBoxY, faceBoxW, faceBoxH, faceBoxImage);
        faceButton = hudImageButton(gui, window, faceX, faceY, faceW, faceH, face->getImage());
        // Raised after the face button has been created, so that the noise lies over the face and
        // not under it.
        noiseEffect->raise();
        noiseEffect->show();
    }
    if (textBoxOn)
        textBoxButton = hudImageButton(gui, window, textBoxX, textBoxY, textBoxW, textBoxH, textBoxImage);
    // The label starts empty and gets its text last, once line breaks, alignment and font are set.
    label = gui->CreateTextLabel(window, textX, textY, textW, textH, "");
    if (label == nullptr)
        return;
    if (!centred)
        label->SetLineBreaks(true);
    // Right alignment wins when both flags are set, although the label then still goes without
    // line breaks, since that test looks at centred alone.
    label->SetTextHAlign(rightAligned ? 3 : centred ? 2 : 1);
    label->SetTextVAlign(1);
    if (font != nullptr)
        label->SetFont(font);
    label->SetText(shown.c_str());
}

// Each pointer is nulled after its delete, so a repeated call is harmless and the getters return
// null between messages. The window, the images and the overlay stay for the next message.
void CombatMessageWindow::clear()
{
    delete textBoxButton;
    textBoxButton = nullptr;
    delete faceBoxButton;
    faceBoxButton = nullptr;
    delete faceButton;
    faceButton = nullptr;
    delete label;
    label = nullptr;
    if (noiseEffect != nullptr)
        noiseEffect->hide();
}

// The label itself stays, so the next showText still sees a shown message and clears its face and
// boxes.
void CombatMessageWindow::emptyText()
{
    if (label != nullptr)
        label->SetText("");
}

void CombatMessageWindow::hide(int fadeMs)
{
    hideHudWindow(window, fadeMs);
}

void CombatMessageWindow::show(int fadeMs)
{
    showHudWindow(window, fadeMs);
}

// The window goes first and the overlay second; the other way round the window would end up above
// the noise.
void CombatMessageWindow::raise()
{
    if (window != nullptr)
        window->Raise();
    if (noiseEffect != nullptr)
        noiseEffect->raise();
}

// Opacity is the amount plus a slow wave of up to a tenth of it and a sample weighted with 0.6 of
// it. At time 0 the first wave is 0, so an amount of 0.5 with a sample of 0.5 gives 0.5 + 0.15 =
// 0.65, and the first transparency is 100 - 65 = 35.
void CombatMessageWindow::noiseTransparencies(int time, float amount, const std::vector<float> &samples,
                                              int period, int &first, int &second)
{
    // Without samples or a period there is no noise to show.
    if (samples.empty() || period <= 0)
    {
        first = second = 100;
        return;
    }
    const long long n = static_cast<long long>(samples.size());
    auto layer = [&](double wave, long long t)
    {
        // The samples are spread evenly over the period. With a period of 1000 and 4 samples, time
        // 2300 has phase 300 and reads index 1. The remainder of a negative time is negative, so
        // -100 is lifted to 900 and reads index 3.
        long long phase = t % period;
        if (phase < 0)
            phase += period;
        const size_t index = static_cast<size_t>(phase * n / period);
        const double q = amount + 0.1 * amount * wave + 0.6 * amount * samples[index];
        // Kept in range before the conversion: a sample may be huge or not a
        // number at all.
        const double percent = q * 100;
        // Written as a negation because every comparison with a NaN is false, which sends it here
        // too.
        if (!(percent > 0))
            return 100;
        return percent >= 100 ? 0 : 100 - static_cast<int>(percent);
    };
    first = layer(std::sin(0.0015 * time), time);
    // Half a period ahead and on a slower wave, so the two layers do not flicker alike. The sum is
    // made in long long because it could pass the int range.
    second = layer(std::sin(0.0011 * time + 1), static_cast<long long>(time) + period / 2);
}

// The overlay's own clock runs ten times as fast as noiseTime. Neither showText nor clear resets
// noiseTime, so the noise goes on from where it was with the next face.
void CombatMessageWindow::update(int elapsedMs)
{
    if (noiseEffect == nullptr)
        return;
    noiseEffect->advance(10 * elapsedMs);
    noiseTime += elapsedMs;
    int first = 100, second = 100;
    noiseTransparencies(noiseTime, noiseAmount, noiseSamples, noisePeriod, first, second);
    noiseEffect->setTransparencies(first, second);
}

// Turning the box on only prepares its rectangle and image; the button appears with the next
// showText. Turning it off removes a shown box at once.
void CombatMessageWindow::setTextBox(bool on)
{
    textBoxOn = on;
    if (on)
    {
        const std::string box = "gui_message_" + channelName + "_box_";
        textBoxX = key(box + "position_x");
        textBoxY = key(box + "position_y");
        textBoxW = key(box + "size_x");
        textBoxH = key(box + "size_y");
        if (textBoxImage == nullptr)
            textBoxImage = loadHudImage(gui, "Data/GUI/Buttons/textbox.tga");
    }
    else
    {
        // The button goes before the image it was created with.
        delete textBoxButton;
        textBoxButton = nullptr;
        delete textBoxImage;
        textBoxImage = nullptr;
    }
}

// Applies from the next showText on; a label already shown keeps its style. The font is not owned
// and must outlive its use here.
void CombatMessageWindow::setTextStyle(IWexelFont *textFont, bool isCentred, bool isRightAligned)
{
    font = textFont;
    centred = isCentred;
    rightAligned = isRightAligned;
}

void CombatMessageWindow::getFaceRect(int rect[4]) const
{
    rect[0] = faceX;
    rect[1] = faceY;
    rect[2] = faceW;
    rect[3] = faceH;
}

// [SECTION] The hint list

CombatMessageListWindow::CombatMessageListWindow(Wexel *gui, const char *channel, const char *face)
    : CombatMessageWindow(gui, nullptr, 0, channel, face)
{
    const std::string prefix = "gui_message_" + channelName + "_";
    // Far more lines than any screen shows would only take memory.
    constexpr int mostLines = 1000;
    const std::string countKey = prefix + "number_of_elements";
    // At least one slot must exist, because showText reads lines[0] without looking at the size.
    const int count = std::max(1, cappedAmount(countKey, key(countKey, 1), mostLines));
    textHeight = key(prefix + "text_height", 20);
    // Both values are ages counted from the moment a line was added, not clock times.
    fadeStartTime = key(prefix + "fade_start_time", 5000);
    fadeEndTime = key(prefix + "fade_end_time", 6000);
    lines.assign(static_cast<size_t>(count), nullptr);
}

// The line labels belong to this class and must go here, before the base destructor deletes the
// window they were created in.
CombatMessageListWindow::~CombatMessageListWindow()
{
    for (MessageLine *&line : lines)
    {
        if (line != nullptr)
            delete line->label;
        delete line;
        line = nullptr;
    }
}

// Unlike the base version, a null text does not clear anything: it adds an empty line and moves
// the others up.
void CombatMessageListWindow::showText(const char *text, GUIImageHolder *)
{
    if (window == nullptr)
        return;
    const int count = static_cast<int>(lines.size());
    if (lines[0] != nullptr)
    {
        // The oldest line is kept aside before the loop overwrites its slot. With a single slot
        // the loop does not run and this is the previous line itself.
        MessageLine *out = lines[count - 1];
        for (int i = count - 1; i >= 1; --i)
        {
            lines[i] = lines[i - 1];
            // Slot 0 is the bottom row. With 4 slots, a height of 20 and textY 100, the line moved
            // to slot 1 goes to y 140, above the new one at 160, and slot 3 is at 100.
            if (lines[i] != nullptr && lines[i]->label != nullptr)
                lines[i]->label->Move(textX, textY + (count - i - 1) * textHeight);
        }
        lines[0] = nullptr;
        if (out != nullptr)
            delete out->label;
        delete out;
    }
    auto *line = new MessageLine();
    line->label = gui->CreateTextLabel(window, textX, textY + (count - 1) * textHeight, textW, textHeight,
                                       text != nullptr ? text : "");
    if (line->label != nullptr && font != nullptr)
        line->label->SetFont(font);
    line->time = Timer::getTime();
    lines[0] = line;
}

// With a fade from 5000 to 6000, age 5250 gives 25, age 4000 gives -100 and age 7000 gives 200.
int CombatMessageListWindow::fadePercent(int age, int start, int end)
{
    // A fade of no length switches at its start.
    if (end == start)
        return age < start ? 0 : 100;
    return static_cast<int>(static_cast<float>(age - start) / static_cast<float>(end - start) * 100.0f);
}

// Has to be called regularly, since nothing else changes a line's transparency. A fully faded line
// keeps its slot until newer lines push it out.
void CombatMessageListWindow::fadeLines()
{
    const int now = Timer::getTime();
    for (MessageLine *line : lines)
        if (line != nullptr && line->label != nullptr)
            line->label->SetTransparency(fadePercent(now - line->time, fadeStartTime, fadeEndTime));
}

WexelTextLabel *CombatMessageListWindow::getLineLabel(int index) const
{
    if (index < 0 || index >= static_cast<int>(lines.size()) || lines[index] == nullptr)
        return nullptr;
    return lines[index]->label;
}

} // namespace ui
