// The bottom menu of every collection: a bar of buttons to resume or
// continue, start a new game, load, edit profiles and options, see the
// credits or quit. A submenu's button stays marked while that menu is open.
#pragma once
#include "menus/GameMenuBase.h"

namespace menus
{

class MenuCollection;

class MainMenu final : public GameMenuBase
{
  public:
    static constexpr int buttonsPerMenu = 7;

    MainMenu(MenuCollection *collection, const MenuFonts &fonts, Wexel *gui, game::Game *game);
    ~MainMenu() override;

    int getMenuId() override { return MENU_MAIN; }
    void hide() override;
    void show() override;
    void raise() override;
    void update() override {}
    void onClose() override {}
    void openMenu(int menuId) override;
    void closeMenu() override;
    void back() override;
    WexelButton *addButton(const char *text, int id, IWexelFont *font, IWexelFont *highFont,
                           IWexelFont *downFont, IWexelFont *disabledFont, int hAlign) override;
    void CursorEvent(WexelButtonEvent *event) override;

    WexelButton *getContinueButton() const { return continueButton; }
    WexelButton *getMarkedButton() const { return markedButton; }
    WexelWindow *getSecondWindow() const { return secondWindow; }
    // The newest valid save slot of 1 to 11, or -1.
    static int findContinueSlot(game::Game *game);

  private:
    void refreshContinueButton();
    void continueGame();

    MenuCollection *collection;
    MenuFonts fonts;
    WexelWindow *secondWindow = nullptr;
    bool inCombat = false;
    WexelButton *continueButton = nullptr;
    WexelButton *markedButton = nullptr;
};

} // namespace menus
