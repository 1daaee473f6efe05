// Player 1 chooses, creates and deletes player profiles: ten slots as select
// buttons, select / new / delete, and a slot to type a new name into.
#pragma once
#include "menus/GameMenuBase.h"

#include <string>
#include <vector>

namespace game
{
class GameProfiles;
}

namespace menus
{

class MenuCollection;

class ProfilesMenu final : public GameMenuBase
{
  public:
    static constexpr int slotCount = 10;
    static constexpr int maxNameLength = 18;
    static constexpr int selectId = 101;
    static constexpr int newId = 102;
    static constexpr int deleteId = 103;

    ProfilesMenu(MenuCollection *collection, const MenuFonts &fonts, Wexel *gui, game::Game *game);
    ~ProfilesMenu() override;

    int getMenuId() override { return MENU_PROFILES; }
    void openMenu(int menuId) override;
    void closeMenu() override;
    void onClose() override;
    void onEscape() override;
    void back() override;
    void endTextEdit(const char *text) override;
    void CursorEvent(WexelButtonEvent *event) override;
    void readKey(char ascii, int keycode, const char *keycodeName) override;

    void newProfile();
    // deleteFiles: the profile's folder goes too.
    void removeSlot(bool deleteFiles);
    void selectProfile();

    int getProfileCount() const { return profileCount; }
    const std::vector<std::string> &getSlots() const { return slots; }

  private:
    void rebuildSlots();
    // False when the name was refused.
    bool commitName(const std::string &text);
    void makeCurrentProfile();

    MenuCollection *collection;
    MenuFonts fonts;
    game::GameProfiles *profiles = nullptr;
    std::vector<std::string> slots;
    int profileCount = 0;
    int currentSlot = 0;
    std::string emptyText, playerText;
    int lastClickedSlot = -1;
    int lastClickTime = 0;
    bool builtInCombat = false;
    bool committing = false;
    IWexelFont *loadedFonts[4] = {};
};

} // namespace menus
