// The player's weapons on the combat screen: the selected weapon's icon, ten
// slots marking usable and selected weapons, the weapon's name fading after
// a change, and a player label. "WeaponWindow" shows its client's player,
// "WeaponWindowCoop" one window per cooperative player.
#pragma once
#include "gui/WexelWindow.h"
#include "ui/CombatSubWindow.h"

#include <memory>
#include <string>
#include <vector>

class WexelButton;
class WexelTextLabel;
class IWexelFont;

namespace ui
{

class WeaponWindow : public ICombatSubWindow, public IWexelWindowListener
{
  public:
    static constexpr int slotCount = 10;

    // The "WeaponWindow" type: the client's player, no coop prefix.
    WeaponWindow(Wexel *gui, game::Game *game, int clientNumber);
    // player: the client (the coop player index when coop).
    WeaponWindow(Wexel *gui, game::Game *game, int player, bool coop, const std::string &layout);
    ~WeaponWindow() override;
    WeaponWindow(const WeaponWindow &) = delete;
    WeaponWindow &operator=(const WeaponWindow &) = delete;

    void hide(int fadeMs) override;
    void show(int fadeMs) override;
    void update() override;
    void EffectEvent(WexelWindowEvent *event) override;

    // The weapon text t ms after it was set: its transparency, and whether
    // it is cleared. delay 0: it never fades.
    struct TextFade
    {
        int transparency = 0;
        bool cleared = false;
    };
    static TextFade textFade(int t, int delay, int length);

    WexelButton *getIconButton() const { return iconButton; }
    WexelButton *getSlotButton(int i) const { return slotButtons[i]; }
    WexelTextLabel *getTextLabel() const { return textLabel; }
    IWexelImage *getWeaponImage(int i) const { return weaponImages[i]; }
    IWexelImage *getListImage(int which) const;

  protected:
    // The coop holder: no windows of its own.
    struct Empty
    {
    };
    WeaponWindow(Empty, Wexel *gui, game::Game *game, int player);

  private:
    void build(const std::string &prefix);

    Wexel *gui;
    game::Game *game;
    int player;
    bool coop = false;
    std::string prefix;
    WexelWindow *iconWindow = nullptr;
    WexelWindow *listWindow = nullptr;
    WexelButton *iconButton = nullptr;
    WexelTextLabel *textLabel = nullptr;
    WexelButton *playerLabel = nullptr;
    WexelButton *slotButtons[slotCount] = {};
    IWexelImage *weaponImages[slotCount] = {};
    std::string weaponTexts[slotCount];
    IWexelImage *listImage = nullptr;
    IWexelImage *listSelectedImage = nullptr;
    IWexelImage *listDisabledImage = nullptr;
    IWexelFont *textFont = nullptr;
    IWexelFont *playerNameFont = nullptr;
    int fadeDelay = 0;
    int fadeLength = 0;
    int textTime = 0;
    int lastSelected = -1;
    int lastCount = -1;
};

class WeaponWindowCoop final : public WeaponWindow
{
  public:
    // players: how many cooperative players get a window.
    WeaponWindowCoop(Wexel *gui, game::Game *game, int players);
    ~WeaponWindowCoop() override;

    void hide(int fadeMs) override;
    void show(int fadeMs) override;
    void update() override;
    void EffectEvent(WexelWindowEvent *event) override;
    const std::vector<std::unique_ptr<WeaponWindow>> &getWindows() const { return windows; }

  private:
    std::vector<std::unique_ptr<WeaponWindow>> windows;
};

} // namespace ui
