// The flashlight HUD: an icon for the light's state (on, run out, off) and
// its energy bar, laid out by the fixed "gui_flashlight_" keys. It shows the
// flashlight of client 0's first-person unit whatever its own client.
#pragma once
#include "gui/WexelWindow.h"
#include "ui/CombatSubWindow.h"

class WexelButton;

namespace ui
{

class FlashlightWindow : public ICombatSubWindow, public IWexelWindowListener
{
  public:
    FlashlightWindow(Wexel *gui, game::Game *game, int clientNumber);
    ~FlashlightWindow() override;
    FlashlightWindow(const FlashlightWindow &) = delete;
    FlashlightWindow &operator=(const FlashlightWindow &) = delete;

    void hide(int fadeMs) override;
    void show(int fadeMs) override;
    void update() override;
    void EffectEvent(WexelWindowEvent *event) override;

    // energy is a percent (any value; the bar keeps it within 0..100);
    // exhausted: the energy ran out and has not recharged yet.
    void showState(float energy, bool on, bool exhausted);

    WexelWindow *getWindow() const { return window; }
    WexelButton *getIconButton() const { return iconButton; }
    WexelButton *getFillupButton() const { return fillupButton; }
    // 0 on, 1 low, 2 off, 3 fillup, 4 fillup low.
    IWexelImage *getImage(int which) const;

  private:
    Wexel *gui;
    game::Game *game;
    int clientNumber;
    WexelWindow *window = nullptr;
    IWexelImage *fillupImage = nullptr;
    IWexelImage *fillupLowImage = nullptr;
    IWexelImage *onImage = nullptr;
    IWexelImage *lowImage = nullptr;
    IWexelImage *offImage = nullptr;
    WexelButton *fillupButton = nullptr;
    WexelButton *iconButton = nullptr;
};

} // namespace ui
