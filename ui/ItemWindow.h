// Picked-up items on the combat screen: small pictures at named places of
// one window, driven by script globals. Each watched global that becomes
// non-zero adds its item's picture, and one that drops to zero removes it.
// The combat window makes it by the type name "ItemWindow".
#pragma once
#include "gui/WexelWindow.h"
#include "ui/CombatSubWindow.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Wexel;
class WexelButton;

namespace game
{
class Game;
}

namespace ui
{

struct ItemImage
{
    std::string image;
    int width = 0, height = 0;
    WexelButton *button = nullptr;
};

struct ItemLocation
{
    int startX = 0, startY = 0;
    int currentX = 0, currentY = 0;
    int addX = 0, addY = 0;
    std::vector<ItemImage> pictures;
};

struct ItemWatch
{
    std::string variable;
    std::string image;
    std::string location;
    int lastValue = 0;
};

// The item definitions of "Data/Items/item_visualization.txt": every top
// group, whatever its name, in file order.
std::vector<ItemWatch> readItemVisualization(const std::string &text);

class ItemWindow final : public ICombatSubWindow, public IWexelWindowListener
{
  public:
    // The client number is not used.
    ItemWindow(Wexel *gui, game::Game *game, int clientNumber);
    ~ItemWindow() override;
    ItemWindow(const ItemWindow &) = delete;
    ItemWindow &operator=(const ItemWindow &) = delete;

    void hide(int fadeMs) override;
    void show(int fadeMs) override;
    void update() override {}
    void EffectEvent(WexelWindowEvent *event) override;

    void addItem(const std::string &location, const ItemImage &picture);
    // Every copy of the picture goes; the others are laid out again from
    // the start, so that none overlap.
    void removeItem(const std::string &location, const ItemImage &picture);

    const ItemLocation *getLocation(const std::string &name) const;
    WexelWindow *getWindow() const { return window; }

  private:
    Wexel *gui;
    WexelWindow *window = nullptr;
    int x = 0, y = 0;
    std::map<std::string, ItemLocation> locations;
};

// The subwindow the factory hands out: the watch pass over the globals.
class ItemWindowUpdator final : public ICombatSubWindow
{
  public:
    static constexpr const char *fileName = "Data/Items/item_visualization.txt";

    // Owns the window.
    ItemWindowUpdator(game::Game *game, ItemWindow *window);
    // What the factory makes: the window and the updator over it.
    ItemWindowUpdator(Wexel *gui, game::Game *game, int clientNumber);
    ~ItemWindowUpdator() override;
    ItemWindowUpdator(const ItemWindowUpdator &) = delete;
    ItemWindowUpdator &operator=(const ItemWindowUpdator &) = delete;

    void hide(int fadeMs) override;
    void show(int fadeMs) override;
    void update() override;

    ItemWindow *getItemWindow() const { return window.get(); }
    const std::vector<ItemWatch> &getWatches() const { return watches; }

  private:
    game::Game *game;
    std::unique_ptr<ItemWindow> window;
    std::vector<ItemWatch> watches;
};

} // namespace ui
