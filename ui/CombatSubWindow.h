// The HUD pieces a combat window holds by type name (ammo, health, the
// flashlight, hints, ...), and the process-wide factory that makes them from
// the names mission scripts give.
#pragma once
#include <map>
#include <string>

class Wexel;

namespace game
{
class Game;
} // namespace game

namespace ui
{

class ICombatSubWindow
{
  public:
    virtual ~ICombatSubWindow() = default;
    // fadeMs 0: at once.
    virtual void hide(int fadeMs) = 0;
    virtual void show(int fadeMs) = 0;
    virtual void update() = 0;
    // A second per-frame hook; only the health windows use it.
    virtual void updateAnimation() {}
};

class ICombatSubWindowCreator
{
  public:
    virtual ~ICombatSubWindowCreator() = default;
    // A new subwindow the caller owns, or null. clientNumber is the combat
    // window's client, or the number a script gave.
    virtual ICombatSubWindow *create(Wexel *gui, game::Game *game, int clientNumber) = 0;
};

class CombatSubWindowFactory
{
  public:
    // Made on first use, with every built-in subwindow type registered.
    static CombatSubWindowFactory *getInstance();

    // The first creator of a name wins; a later one is ignored.
    void registerSubWindow(const char *name, ICombatSubWindowCreator *creator);
    // Null for a name without creator.
    ICombatSubWindowCreator *getCreator(const std::string &name) const;
    const std::map<std::string, ICombatSubWindowCreator *> &getCreators() const { return creators; }

  private:
    CombatSubWindowFactory() = default;
    // std::string orders byte-wise.
    std::map<std::string, ICombatSubWindowCreator *> creators;
};

// Creators of one type: the object registers itself when constructed. Each
// subwindow file makes its creators inside a function the factory calls, so
// that a static library's otherwise unreferenced object files still reach
// the game.
template <class Made> class CombatSubWindowCreator final : public ICombatSubWindowCreator
{
  public:
    explicit CombatSubWindowCreator(const char *name)
    {
        CombatSubWindowFactory::getInstance()->registerSubWindow(name, this);
    }
    ICombatSubWindow *create(Wexel *gui, game::Game *game, int clientNumber) override
    {
        return new Made(gui, game, clientNumber);
    }
};

// The subwindow files' registration functions, run once by getInstance.
void registerAmmoWindows();
void registerHealthWindows();
void registerItemWindow();
void registerFlashlightWindow();
void registerElaborateHintMessageWindow();
void registerTargetDisplayWindow();
void registerUnitHealthBarWindow();
void registerUpgradeAvailableWindow();
void registerWeaponWindows();

} // namespace ui
