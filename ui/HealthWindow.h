// The health HUD of the client's first-person unit: a fill bar, the number
// and a heart-beat curve that runs faster as health falls, with "low"
// pictures below 30 percent and a "dead" curve at 0. Laid out by
// "gui_health_" keys ("gui_health_coop<i>_" for each cooperative player).
#pragma once
#include "gui/WexelWindow.h"
#include "ui/CombatSubWindow.h"

#include <vector>

class WexelButton;
class WexelTextLabel;

namespace ui
{

class HealthWindow : public ICombatSubWindow, public IWexelWindowListener
{
  public:
    static constexpr float defaultHealthFactor = 0.5f;

    // ceil(value x factor), 0 when that is not above 0.
    static int scaledValue(int value, float factor);
    // ceil(shown x 100 / shownMax) within 0..100; 0 for a maximum of 0.
    static int fillPercent(int shown, int shownMax);
    // Ticks per curve frame at unscaled hp of maxHp: 3, 2.5 below half, 2
    // below 30 percent.
    static float curveDivisor(int hp, int maxHp);

    HealthWindow(Wexel *gui, game::Game *game, int clientNumber, bool coop = false);
    ~HealthWindow() override;
    HealthWindow(const HealthWindow &) = delete;
    HealthWindow &operator=(const HealthWindow &) = delete;

    void hide(int fadeMs) override;
    void show(int fadeMs) override;
    void update() override;
    void updateAnimation() override;
    void EffectEvent(WexelWindowEvent *event) override;

    // Steps the display to these scaled values; false when nothing changed.
    bool showValues(int shown, int shownMax);
    // The curve frame for a tick count at unscaled hp of maxHp.
    void showCurveFrame(int tickCount, int hp, int maxHp);

    WexelWindow *getWindow() const { return window; }
    WexelButton *getBackgroundButton() const { return backgroundButton; }
    WexelButton *getFillupButton() const { return fillupButton; }
    WexelButton *getCurveButton() const { return curveButton; }
    WexelTextLabel *getValueLabel() const { return valueLabel; }
    IWexelImage *getImage(int which) const;

  private:
    Wexel *gui;
    game::Game *game;
    int clientNumber;
    WexelWindow *window = nullptr;
    IWexelFont *font = nullptr;
    IWexelImage *fillupImage = nullptr;
    IWexelImage *fillupLowImage = nullptr;
    WexelButton *fillupButton = nullptr;
    IWexelImage *image = nullptr;
    IWexelImage *lowImage = nullptr;
    WexelButton *backgroundButton = nullptr;
    IWexelImage *currentCurveImage = nullptr;
    IWexelImage *curveImage = nullptr;
    IWexelImage *curveImageDead = nullptr;
    WexelButton *curveButton = nullptr;
    int curveFrames = 0;
    WexelTextLabel *valueLabel = nullptr;
    int lastHealth = -1;
    int lastMaxHealth = -1;
    float healthFactor = defaultHealthFactor;
};

class HealthWindowCoop : public ICombatSubWindow, public IWexelWindowListener
{
  public:
    HealthWindowCoop(Wexel *gui, game::Game *game, int count);
    ~HealthWindowCoop() override;
    HealthWindowCoop(const HealthWindowCoop &) = delete;
    HealthWindowCoop &operator=(const HealthWindowCoop &) = delete;

    void hide(int fadeMs) override;
    void show(int fadeMs) override;
    void update() override;
    void updateAnimation() override;
    void EffectEvent(WexelWindowEvent *event) override;
    const std::vector<HealthWindow *> &getWindows() const { return windows; }

  private:
    std::vector<HealthWindow *> windows;
};

} // namespace ui
