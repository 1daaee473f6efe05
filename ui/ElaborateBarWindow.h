// A bar display built from GUI keys under one name: a display-only slider
// that fills between two pixel positions, decorations, a stand-in picture
// while the bar has faded for inactivity, and hint messages in styles of the
// combat window's "ElaborateHintMessageWindow" when it shows and fades.
#pragma once
#include "gui/WexelWindow.h"
#include "ui/CombatSubWindow.h"

#include <string>
#include <vector>

class WexelButton;
class WexelSlider;
class IWexelFont;

namespace ui
{

class IBarValueSource
{
  public:
    virtual ~IBarValueSource() = default;
    virtual float getValue() = 0;
};

class ElaborateBarWindow : public ICombatSubWindow, public IWexelWindowListener
{
  public:
    ElaborateBarWindow(Wexel *gui, game::Game *game, int clientNumber);
    ~ElaborateBarWindow() override;
    ElaborateBarWindow(const ElaborateBarWindow &) = delete;
    ElaborateBarWindow &operator=(const ElaborateBarWindow &) = delete;

    void configure(const std::string &name);
    // Owned; replaces (and deletes) the previous one, then updates.
    void setValueSource(IBarValueSource *source);
    void setValue(float value);
    float getValue() const { return value; }
    void moveTo(int x, int y);
    void resize(int w, int h);
    void getRect(int &x, int &y, int &w, int &h) const;

    void hide(int fadeMs) override;
    void show(int fadeMs) override;
    void update() override;
    void EffectEvent(WexelWindowEvent *event) override;

    bool isFaded() const { return faded; }
    // Set by hide, cleared by show.
    bool isHidden() const { return hiddenByHud; }
    int getFadeAfter() const { return fadeAfter; }
    int getFadeOutTime() const { return fadeOutTime; }
    int getFadeInTime() const { return fadeInTime; }
    float getBarOffset() const { return barOffset; }
    float getBarScale() const { return barScale; }
    WexelSlider *getBar() const { return bar; }
    WexelWindow *getWindow() const { return window; }
    WexelWindow *getHiddenWindow() const { return hiddenWindow; }
    const std::vector<WexelButton *> &getDecorations() const { return decorations; }

  private:
    void fadeAway(int ms);
    void fadeBack(int ms);
    // The hint of a style through the client's combat window, its text
    // moved next to the bar.
    void showHint(const std::string &style, const std::string &message, int offsetX, int offsetY);

    Wexel *gui;
    game::Game *game;
    int clientNumber;
    WexelWindow *window = nullptr;
    WexelWindow *hiddenWindow = nullptr;
    WexelSlider *bar = nullptr;
    IBarValueSource *valueSource = nullptr;
    std::vector<WexelButton *> decorations;
    std::vector<IWexelFont *> decorationFonts;
    bool fading = false;
    float value = 1;
    int lastChangeTime = 0;
    bool faded = false;
    bool hiddenByHud = false;
    std::string hideMessage, hideStyle, showMessage, showStyle;
    int fadeAfter = 5000;
    int fadeOutTime = 1000;
    int fadeInTime = 1000;
    float barOffset = 0;
    float barScale = 1;
    int showTextOffsetX = 0, showTextOffsetY = 0;
    int hideTextOffsetX = 0, hideTextOffsetY = 0;
};

// The slider position of a bar value: offset + value x scale, where the fill
// runs from start to end pixels of a bar of length pixels (no length: the
// whole bar).
void barMapping(int start, int end, int length, float &offset, float &scale);

} // namespace ui
