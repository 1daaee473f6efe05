// A small picture that pulses while the player's unit can buy a weapon
// upgrade. Opened as "UpgradeAvailableWindow".
#pragma once
#include "gui/WexelWindow.h"
#include "ui/CombatSubWindow.h"

class WexelButton;

namespace ui
{

class UpgradeAvailableWindow final : public ICombatSubWindow, public IWexelWindowListener
{
  public:
    UpgradeAvailableWindow(Wexel *gui, game::Game *game, int clientNumber);
    ~UpgradeAvailableWindow() override;
    UpgradeAvailableWindow(const UpgradeAvailableWindow &) = delete;
    UpgradeAvailableWindow &operator=(const UpgradeAvailableWindow &) = delete;

    void hide(int fadeMs) override;
    void show(int fadeMs) override;
    // Availability is asked again only when the unit's upgrade part count
    // changes; while available the picture pulses over 2000 ms.
    void update() override;
    void EffectEvent(WexelWindowEvent *event) override;

    // Transparency percent of the pulse at nowMs: 70 at 500, 0 at 1500.
    static int pulseTransparency(int nowMs);
    bool isAvailable() const { return available; }
    WexelButton *getButton() const { return button; }
    IWexelImage *getImage() const { return image; }

  private:
    game::Game *game;
    WexelWindow *window = nullptr;
    WexelButton *button = nullptr;
    IWexelImage *image = nullptr;
    int lastPartCount = -1;
    bool available = false;
};

} // namespace ui
