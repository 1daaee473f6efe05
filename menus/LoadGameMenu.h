// The save slots of the current profile, one row each; a valid slot shows
// its number, description and time and can be selected and loaded.
#pragma once
#include "menus/GameMenuBase.h"

#include <memory>
#include <vector>

namespace menus
{

class MenuCollection;

class LoadGameMenu final : public GameMenuBase
{
  public:
    static constexpr int loadButtonId = 101;

    LoadGameMenu(MenuCollection *collection, const MenuFonts &fonts, Wexel *gui, game::Game *game);
    ~LoadGameMenu() override;

    int getMenuId() override { return MENU_LOAD_GAME; }
    void openMenu(int menuId) override;
    void closeMenu() override;
    void onClose() override;
    void selectButton(int index) override;
    void CursorEvent(WexelButtonEvent *event) override;
    void load();

    WexelButton *getLoadButton() const { return loadButton; }
    // The slot remembered by the last back, shared by every load menu.
    static int getRememberedSlot();
    // Forgets the slot count and the remembered slot (tests).
    static void resetShared();

  private:
    MenuCollection *collection;
    MenuFonts fonts;
    std::vector<std::unique_ptr<CompanionButtons>> companions;
    WexelButton *loadButton = nullptr;
    int lastClickedSlot = -1;
    int lastClickTime = 0;
    bool loadButtonDisabled = true;
    IWexelFont *loadedFonts[4] = {};
};

} // namespace menus
