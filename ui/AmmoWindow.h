// The ammo HUD: a clip fill bar and the rounds in the clip and in reserve of
// the weapon the client's first-person unit holds, laid out by "gui_ammo_"
// keys ("gui_ammo_coop<i>_" for each player of the cooperative form).
#pragma once
#include "gui/WexelWindow.h"
#include "ui/CombatSubWindow.h"

#include <string>
#include <vector>

class WexelButton;
class WexelTextLabel;

namespace ui
{

class AmmoWindow : public ICombatSubWindow, public IWexelWindowListener
{
  public:
    // What the counters show of one weapon slot.
    struct Shown
    {
        int clip = 0;
        int clipSize = 1;
        int total = 0;
    };
    // The rounds of a slot: the clip never above the ammo, the reserve the
    // rest; a cartridge being loaded singly is not shown yet.
    static Shown computeShown(bool hasWeapon, int clipAmount, int clipSize, int ammoAmount,
                              bool loadingSingly);

    AmmoWindow(Wexel *gui, game::Game *game, int clientNumber, bool coop = false);
    ~AmmoWindow() override;
    AmmoWindow(const AmmoWindow &) = delete;
    AmmoWindow &operator=(const AmmoWindow &) = delete;

    void hide(int fadeMs) override;
    void show(int fadeMs) override;
    void update() override;
    void EffectEvent(WexelWindowEvent *event) override;

    // Steps the counters to these values (weapon -1: none); false when
    // nothing changed.
    bool showValues(int weapon, const Shown &shown);

    WexelWindow *getWindow() const { return window; }
    WexelButton *getClipFillupButton() const { return clipFillupButton; }
    WexelTextLabel *getClipLabel() const { return clipLabel; }
    WexelTextLabel *getTotalLabel() const { return totalLabel; }

  private:
    Wexel *gui;
    game::Game *game;
    int clientNumber;
    WexelWindow *window = nullptr;
    IWexelFont *clipFont = nullptr;
    IWexelFont *totalFont = nullptr;
    IWexelImage *clipFillupImage = nullptr;
    IWexelImage *clipImage = nullptr;
    IWexelImage *totalImage = nullptr;
    WexelButton *clipFillupButton = nullptr;
    WexelButton *clipButton = nullptr;
    WexelButton *totalButton = nullptr;
    WexelTextLabel *clipLabel = nullptr;
    WexelTextLabel *totalLabel = nullptr;
    int lastClip = -1;
    int lastWeapon = -1;
    int lastTotal = -1;
};

// One ammo window per cooperative player; every call goes to each in turn.
class AmmoWindowCoop : public ICombatSubWindow, public IWexelWindowListener
{
  public:
    AmmoWindowCoop(Wexel *gui, game::Game *game, int count);
    ~AmmoWindowCoop() override;
    AmmoWindowCoop(const AmmoWindowCoop &) = delete;
    AmmoWindowCoop &operator=(const AmmoWindowCoop &) = delete;

    void hide(int fadeMs) override;
    void show(int fadeMs) override;
    void update() override;
    void EffectEvent(WexelWindowEvent *event) override;
    const std::vector<AmmoWindow *> &getWindows() const { return windows; }

  private:
    std::vector<AmmoWindow *> windows;
};

} // namespace ui
