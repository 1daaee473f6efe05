// Game mode, difficulty and, in cooperative play, each player's profile;
// the start button writes them and asks the collection for a new game.
#pragma once
#include "menus/GameMenuBase.h"
#include "menus/MenuButtonStyles.h"
#include "gui/WexelSelectList.h"

#include <map>
#include <string>
#include <vector>

class WexelTextLabel;

namespace menus
{

class MenuCollection;

class NewGameMenu final : public GameMenuBase, public IWexelSelectListListener
{
  public:
    // The four profile buttons take consecutive ids, so player p, counted from 0, sits at
    // FIRST_PROFILE + p: player 3 is 4 + 2 = 6. A new id has to stay clear of 4 to 7 and of the
    // difficulty ids 8 to 12.
    enum ButtonId
    {
        START = 1,
        SINGLE_PLAYER = 2,
        COOPERATIVE = 3,
        FIRST_PROFILE = 4, // 4..7: players 1 to 4
        EASY = 8,
        NORMAL = 9,
        HARD = 10,
        VERY_HARD = 11,
        EXTREMELY_HARD = 12,
    };

    NewGameMenu(MenuCollection *collection, const MenuFonts &fonts, Wexel *gui, game::Game *game);
    ~NewGameMenu() override;

    int getMenuId() override { return MENU_NEW_GAME; }
    void openMenu(int menuId) override;
    void closeMenu() override;
    void onClose() override;
    void CursorEvent(WexelButtonEvent *event) override;
    void SelectListEvent(WexelSelectListEvent *event) override;
    // The profile list under a cooperative player's button (4..7).
    void openProfileList(int buttonId);
    void closeProfileList();
    // The pointer starts out null, so a caller has to test it before use.
    WexelSelectList *getProfileList() const { return profileList; }

    void selectDifficulty(int id);
    void selectGameMode(int id);
    void setCoopProfile(int buttonId, const std::string &name);
    void startGame();

    int getSelectedDifficulty() const { return selectedDifficulty; }
    int getSelectedGameMode() const { return selectedMode; }
    // Looks the id up with count, which adds no entry, where operator[] would insert a null button
    // for an id that has none.
    bool hasDifficultyButton(int id) const { return difficultyButtons.count(id) != 0; }
    // Hands out a reference, so a caller that needs the name after a later change or after the
    // menu is gone has to copy it.
    const std::string &getCoopProfile(int buttonId);
    // Static, so it can be called while no menu of this type exists.
    static void resetShared();
    // The value the difficulty globals get for a difficulty id (25 for none).
    static int difficultyValue(int id);

  private:
    void buildCoopSection();
    void removeCoopSection();

    MenuCollection *collection;
    MenuFonts fonts;
    std::string noneText;
    std::map<int, WexelButton *> modeButtons;
    std::map<int, WexelButton *> difficultyButtons;
    int selectedMode = -1;
    // Both selections start at -1, a value that matches no ButtonId.
    int selectedDifficulty = -1;
    IWexelImage *difficultyImageHigh = nullptr;
    IWexelImage *difficultyImageNormal = nullptr;
    WexelTextLabel *tooltip = nullptr;
    IWexelFont *tooltipFont = nullptr;
    std::map<int, std::string> tooltips;
    WexelButton *startButton = nullptr;
    WexelTextLabel *modeLabel = nullptr;
    WexelTextLabel *difficultyLabel = nullptr;
    WexelTextLabel *coopLabel = nullptr;
    // The slots start null, so deleting one that was never loaded does nothing.
    IWexelFont *loadedFonts[4] = {};
    WexelButton *listCatcher = nullptr;
    WexelButton *listFrame = nullptr;
    WexelSelectList *profileList = nullptr;
    int listButtonId = -1;
    WexelSelectListStyle *listStyle = nullptr;
    MenuButtonStyles rowStyles;
};

} // namespace menus
