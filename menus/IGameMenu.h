// Every full-screen menu, as the menu collection sees it.
#pragma once

class IWexelFont;

namespace menus
{

// Menu ids of the collection's factory.
enum MenuId : int
{
    MENU_MAIN = 0,
    MENU_LOAD_GAME = 1,
    MENU_PROFILES = 4,
    MENU_OPTIONS = 5,
    MENU_CREDITS = 6,
    MENU_NEW_GAME = 7,
};

class IGameMenu
{
  public:
    virtual ~IGameMenu() = default;
    virtual int getMenuId() = 0;
    virtual void hide() = 0;
    virtual void show() = 0;
    virtual void raise() = 0;
    virtual bool isVisible() = 0;
    // Whether the game interface goes on with its own window handling after
    // running the collection.
    virtual bool allowsGameUI() = 0;
    // Every frame while current.
    virtual void update() = 0;
    virtual void openMenu(int menuId) = 0;
    virtual void closeMenu() = 0;
    // Right before the collection deletes the menu on back.
    virtual void onClose() = 0;
    // The player asked for the menu again during combat.
    virtual void onEscape() = 0;
};

// The five fonts the collection loads once and lends to every menu; the
// other entries are never loaded and stay none.
struct MenuFonts
{
    IWexelFont *big = nullptr;
    IWexelFont *medium = nullptr;
    IWexelFont *mediumHigh = nullptr;
    IWexelFont *little = nullptr;
    IWexelFont *littleHigh = nullptr;
    IWexelFont *unused[5] = {};
};

} // namespace menus
