// The texts of the combat window's message channels: a full-screen,
// input-free window per channel with a text area, an optional speaker face
// with its background and noise overlay, and an optional text box. The hint
// channel is a list of lines that fade out on their own.
#pragma once
#include "gui/WexelWindow.h"

#include <string>
#include <vector>

class Wexel;
class WexelButton;
class WexelTextLabel;
class IWexelFont;
class IWexelImage;

namespace game
{
class Game;
} // namespace game

namespace ui
{

class GUIImageHolder;
class WindowEffectLayers;

class CombatMessageWindow : public IWexelWindowListener
{
  public:
    static constexpr const char *noiseFile = "Data/Effects/conversation_noise.txt";

    CombatMessageWindow(Wexel *gui, game::Game *game, int clientNumber, const char *channelName,
                        const char *faceName);
    ~CombatMessageWindow() override;
    CombatMessageWindow(const CombatMessageWindow &) = delete;
    CombatMessageWindow &operator=(const CombatMessageWindow &) = delete;

    void EffectEvent(WexelWindowEvent *event) override;
    // A null text only clears; the face (not owned) may be null. "\" breaks
    // the line.
    virtual void showText(const char *text, GUIImageHolder *face);
    virtual void clear();
    virtual void hide(int fadeMs);
    virtual void show(int fadeMs);
    virtual void raise();
    // The face's noise.
    virtual void update(int elapsedMs);

    void setTextBox(bool on);
    void setTextStyle(IWexelFont *font, bool centred, bool rightAligned);
    void setNoiseAmount(float amount) { noiseAmount = amount; }
    float getNoiseAmount() const { return noiseAmount; }
    // Empties the shown text; the face and boxes stay.
    void emptyText();

    WexelWindow *getWindow() const { return window; }
    WexelTextLabel *getLabel() const { return label; }
    WexelButton *getFaceButton() const { return faceButton; }
    WexelButton *getFaceBoxButton() const { return faceBoxButton; }
    WexelButton *getTextBoxButton() const { return textBoxButton; }
    WindowEffectLayers *getNoiseEffect() const { return noiseEffect; }
    const std::vector<float> &getNoiseSamples() const { return noiseSamples; }
    int getNoisePeriod() const { return noisePeriod; }
    // The face rectangle: x, y, w, h.
    void getFaceRect(int rect[4]) const;

    // A copy with every backslash turned into a line break.
    static std::string breakLines(const char *text);
    // The noise file: the period (ms) on the first line, a sample a line.
    static void parseNoise(std::string content, int &period, std::vector<float> &samples);
    // The two layer transparencies at a noise time, 100 with no samples or
    // no period.
    static void noiseTransparencies(int time, float amount, const std::vector<float> &samples, int period,
                                    int &first, int &second);

  protected:
    Wexel *gui;
    game::Game *game;
    int clientNumber;
    int textX = 0, textY = 0, textW = 0, textH = 0;
    int faceX = 0, faceY = 0, faceW = 0, faceH = 0;
    int faceBoxX = 0, faceBoxY = 0, faceBoxW = 0, faceBoxH = 0;
    int textBoxX = 0, textBoxY = 0, textBoxW = 0, textBoxH = 0;
    IWexelFont *font = nullptr;
    bool centred = false;
    bool rightAligned = false;
    bool textBoxOn = false;
    std::string channelName;
    std::string faceName;
    WexelTextLabel *label = nullptr;
    WexelButton *faceButton = nullptr;
    WexelButton *faceBoxButton = nullptr;
    WexelButton *textBoxButton = nullptr;
    IWexelImage *faceBoxImage = nullptr;
    IWexelImage *textBoxImage = nullptr;
    WindowEffectLayers *noiseEffect = nullptr;
    WexelWindow *window = nullptr;
    int noiseTime = 0;
    float noiseAmount = 0;
    std::vector<float> noiseSamples;
    int noisePeriod = 0;

  private:
    void readNoiseFile();
};

// The hint lines: the newest at the bottom of the text area, older ones
// moving up until they scroll out. Lines fade by age and are never removed
// by time.
class CombatMessageListWindow : public CombatMessageWindow
{
  public:
    CombatMessageListWindow(Wexel *gui, const char *channelName, const char *faceName);
    ~CombatMessageListWindow() override;

    // Adds a line; the face is not used.
    void showText(const char *text, GUIImageHolder *face) override;
    // The lines stay: they fade by themselves.
    void clear() override {}
    void fadeLines();

    int getLineCount() const { return static_cast<int>(lines.size()); }
    // Null for an empty line; 0 is the newest.
    WexelTextLabel *getLineLabel(int index) const;
    // The transparency percent of a line of the given age, unclamped.
    static int fadePercent(int age, int fadeStartTime, int fadeEndTime);

  private:
    struct MessageLine
    {
        WexelTextLabel *label = nullptr;
        int time = 0;
    };
    std::vector<MessageLine *> lines;
    int textHeight = 20;
    int fadeStartTime = 5000;
    int fadeEndTime = 6000;
};

} // namespace ui
