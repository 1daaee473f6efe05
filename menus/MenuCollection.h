// One player's menu screen: background (with optional cross-fading
// alternatives), video, logo and foreground, the five menu fonts, the
// current menu and the menus set aside under it with their history.
#pragma once
#include "menus/IGameMenu.h"

#include <functional>
#include <memory>
#include <vector>

class Wexel;
class WexelButton;

namespace game
{
class Game;
}

namespace menus
{

class MenuCollectionImpl;

class MenuCollection
{
  public:
    // Makes a menu by id; null for an id without a menu.
    using MenuFactory = std::function<IGameMenu *(MenuCollection &, const MenuFonts &, int menuId)>;

    // Opens the main menu, then menuId on top of it when not 0.
    MenuCollection(Wexel *gui, game::Game *game, int client, bool startBackground, int menuId);
    // The same with the menus made by the factory in place of createMenu.
    MenuCollection(Wexel *gui, game::Game *game, int client, bool startBackground, int menuId,
                   MenuFactory factory);
    // Closes every open menu (each gets its onClose), top first.
    ~MenuCollection();
    MenuCollection(const MenuCollection &) = delete;
    MenuCollection &operator=(const MenuCollection &) = delete;

    void showAll();
    void hideAll();
    void startBackground();
    // Every frame: the background alternatives, then the current menu;
    // returns its allowsGameUI (false without one).
    bool run();
    void onEscape();
    // An id without a menu is refused with a log line; the menus stay.
    void openMenu(int menuId);
    void closeMenu();
    void changeMenu(int menuId);
    // An empty name clears the override.
    void setBackgroundImage(const char *imageName);
    void newGame();
    void loadSlot(int slot);
    IGameMenu *createMenu(int menuId);

    // [SECTION] State for the game interface and tests
    IGameMenu *getCurrentMenu() const;
    const std::vector<int> &getHistory() const;
    int getSetAsideCount() const;
    // The back and front alternative buttons; null without alternatives.
    WexelButton *getAlternativeBack() const;
    WexelButton *getAlternativeFront() const;
    WexelButton *getOverrideButton() const;
    const MenuFonts &getFonts() const;

  private:
    std::unique_ptr<MenuCollectionImpl> impl;
};

} // namespace menus
