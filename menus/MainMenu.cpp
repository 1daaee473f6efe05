// The main menu bar.
#include "menus/MainMenu.h"

#include "core/LocaleManager.h"
#include "game/Game.h"
#include "game/SaveGame.h"
#include "gui/Wexel.h"
#include "gui/WexelWindow.h"
#include "menus/MenuCollection.h"
#include "ui/GameUI.h"

#include <string>

namespace menus
{

namespace
{
// Numbers the buttons for their position keys, across main menus.
int positionCounter = 1;
// Continue looks at slots 1 to 11, whatever number of rows the load menu lists.
constexpr int continueSlots = 11;

// The values are button ids, not menu ids. The submenu buttons must stay between BUTTON_NEW_GAME
// and BUTTON_CREDITS, because CursorEvent recognises them by that range.
enum MainButton
{
    BUTTON_RESUME = 0,
    BUTTON_CONTINUE = 1,
    BUTTON_NEW_GAME = 2,
    BUTTON_LOAD_GAME = 3,
    BUTTON_PROFILES = 6,
    BUTTON_OPTIONS = 7,
    BUTTON_CREDITS = 8,
    BUTTON_QUIT = 9,
};

// Reads one placement value of the n-th button: "x" and 3 give the key
// gui_mainmenu_button_pos_x_3. Without that key the button gets the default passed in.
int positionInt(const char *what, int n, int defaultValue)
{
    return getLocaleGuiInt(("gui_mainmenu_button_pos_" + std::string(what) + "_" + std::to_string(n)).c_str(),
                           defaultValue);
}
} // namespace

// Creates both windows first, since addButton may place a button in either. Then it adds exactly
// buttonsPerMenu buttons, Resume or Continue plus six more, which brings the shared position
// counter back to where it started for the next main menu.
MainMenu::MainMenu(MenuCollection *collection, const MenuFonts &fonts, Wexel *gui, game::Game *game)
    : GameMenuBase(nullptr, gui), collection(collection), fonts(fonts)
{
    this->game = game;
    window = gui->CreateSimpleWindow(getLocaleGuiInt("gui_mainmenu_window_x", 0),
                                     getLocaleGuiInt("gui_mainmenu_window_y", 0),
                                     getLocaleGuiInt("gui_mainmenu_window_w", 1024),
                                     getLocaleGuiInt("gui_mainmenu_window_h", 150), nullptr, 0);
    secondWindow = gui->CreateSimpleWindow(getLocaleGuiInt("gui_mainmenu_window2_x", 0),
                                           getLocaleGuiInt("gui_mainmenu_window2_y", 0),
                                           getLocaleGuiInt("gui_mainmenu_window2_w", 0),
                                           getLocaleGuiInt("gui_mainmenu_window2_h", 0), nullptr, 0);
    // Hidden until the collection shows them; they take clicks but cannot
    // be dragged.
    for (WexelWindow *w : {window, secondWindow})
    {
        w->Hide();
        w->SetUnmovable();
    }
    // Fixed for the life of the menu, unlike back(), which asks the game again.
    inCombat = game != nullptr && game->isInCombat();
    x = getLocaleGuiInt("gui_mainmenu_button_x", 65);
    y = inCombat ? getLocaleGuiInt("gui_mainmenu_button_y_fromgame", 226)
                 : getLocaleGuiInt("gui_mainmenu_button_y", 275);
    buttonStepX = getLocaleGuiInt("gui_mainmenu_button_add_x", buttonStepX);
    buttonStepY = getLocaleGuiInt("gui_mainmenu_button_add_y", buttonStepY);
    buttonWidth = getLocaleGuiInt("gui_mainmenu_button_w", buttonWidth);
    buttonHeight = getLocaleGuiInt("gui_mainmenu_button_h", buttonHeight);

    auto add = [&](const char *key, int id)
    { return addButton(getLocaleGuiString(key), id, fonts.medium, fonts.mediumHigh, nullptr, nullptr, 2); };
    // In combat continueButton stays null, which refreshContinueButton takes as nothing to do.
    if (inCombat)
        add("gui_mm_resume", BUTTON_RESUME);
    else
    {
        continueButton = add("gui_mm_continue", BUTTON_CONTINUE);
        refreshContinueButton();
    }
    addSeparator();
    add("gui_mm_new_game", BUTTON_NEW_GAME);
    add("gui_mm_load_game", BUTTON_LOAD_GAME);
    add("gui_mm_profiles", BUTTON_PROFILES);
    add("gui_mm_options", BUTTON_OPTIONS);
    addSeparator();
    add("gui_mm_credits", BUTTON_CREDITS);
    add("gui_mm_quit", BUTTON_QUIT);
    readsKeysItself = false;
    // inCombat is true only with a game, so the pointer needs no check of its own here.
    if (inCombat && game->isCooperative())
        for (WexelButton *button : buttons)
            if (button->GetId() == BUTTON_PROFILES)
                button->SetDisabled(true);
}

// The buttons go before the two windows that hold them.
MainMenu::~MainMenu()
{
    for (WexelButton *button : buttons)
        delete button;
    delete window;
    delete secondWindow;
}

// Replaces the base builder so that each button can have its own place, size and window from the
// locale keys, with the running x and y as the fallback. The constructor's calls reach this
// version because the class's own override is already in force there.
WexelButton *MainMenu::addButton(const char *text, int id, IWexelFont *font, IWexelFont *highFont,
                                 IWexelFont *downFont, IWexelFont *disabledFont, int hAlign)
{
    int n = positionCounter;
    int bx = positionInt("x", n, x), by = positionInt("y", n, y);
    int bw = positionInt("w", n, buttonWidth), bh = positionInt("h", n, buttonHeight);
    // Only the value 2 selects the second window; a missing key or another number means the first.
    WexelWindow *target = positionInt("window", n, 1) == 2 ? secondWindow : window;
    std::string caption = buttonPrefix + (text != nullptr ? text : "");
    WexelButton *button = gui->CreateSimpleTextButton(
        target, bx, by, bw, bh, buttonImage.empty() ? nullptr : buttonImage.c_str(),
        buttonImageDown.empty() ? nullptr : buttonImageDown.c_str(),
        buttonImageHigh.empty() ? nullptr : buttonImageHigh.c_str(), caption.c_str(), id, nullptr);
    setButtonFonts(button, font, highFont, downFont, disabledFont);
    button->SetTextHAlign(hAlign);
    takeButton(button, 9);
    // The running position advances even when the keys placed this button elsewhere. From y 275
    // with a step of 40, the next button's default is 315 either way.
    x += buttonStepX;
    y += buttonStepY;
    buttons.push_back(button);
    // Runs 1 to 7 and wraps: after 7 the next value would be 8, so it returns to 1.
    positionCounter = positionCounter + 1 > buttonsPerMenu ? 1 : positionCounter + 1;
    return button;
}

void MainMenu::hide()
{
    window->Hide();
    secondWindow->Hide();
}

// The collection also calls this when a submenu above closes. A mark still set then belongs to
// that submenu, so its highlight and background picture are taken away. Continue is checked again
// because the saves may have changed meanwhile.
void MainMenu::show()
{
    if (markedButton != nullptr)
    {
        markedButton->SetFont(fonts.medium);
        collection->setBackgroundImage("");
        markedButton = nullptr;
    }
    refreshContinueButton();
    window->Show();
    secondWindow->Show();
}

void MainMenu::raise()
{
    window->Raise();
    secondWindow->Raise();
}

void MainMenu::openMenu(int menuId)
{
    collection->openMenu(menuId);
}

void MainMenu::closeMenu()
{
    collection->closeMenu();
}

// Replaces the base behaviour so that the bottom menu is not closed by Escape. Resuming deletes
// this menu, so nothing may follow the call.
void MainMenu::back()
{
    // Outside combat Escape does nothing here.
    if (game != nullptr && game->isInCombat() && game->getGameUI() != nullptr)
        game->getGameUI()->resumeFromMenu();
}

// Asks the game about each slot in turn and keeps the one with the greatest time, compared as
// text. On equal times the later slot wins: if slots 2 and 5 tie, the result is 5. Gives -1
// without a game or a valid save.
int MainMenu::findContinueSlot(game::Game *game)
{
    if (game == nullptr)
        return -1;
    int best = -1;
    std::string bestTime;
    for (int slot = 1; slot <= continueSlots; ++slot)
    {
        if (!game->getInfoForSavegame(std::to_string(slot).c_str(), "savegame"))
            continue;
        const std::string &time = game::getSaveGameInfo().time;
        if (best == -1 || time >= bestTime)
        {
            best = slot;
            bestTime = time;
        }
    }
    return best;
}

void MainMenu::refreshContinueButton()
{
    if (continueButton == nullptr)
        return;
    bool any = findContinueSlot(game) != -1;
    continueButton->SetDisabled(!any);
    // The temporary string lives until the end of the whole statement, so the pointer stays valid
    // during SetText.
    continueButton->SetText(any ? (buttonPrefix + getLocaleGuiString("gui_mm_continue")).c_str() : "");
}

void MainMenu::continueGame()
{
    // Searched again at the click instead of kept from the last refresh; with no save left, a new
    // game starts.
    int slot = findContinueSlot(game);
    if (slot != -1)
        collection->loadSlot(slot);
    else
        collection->newGame();
}

void MainMenu::CursorEvent(WexelButtonEvent *event)
{
    GameMenuBase::CursorEvent(event);
    if (event == nullptr || event->button == nullptr || event->type != 1 || (event->buttons & 0x300) != 0)
        return;
    WexelButton *clicked = event->button;
    // The bar can be clicked while a submenu is open. With Load Game open, a click on Options
    // closes it and goes on to open the options, while a second click on Load Game just closes it.
    if (markedButton != nullptr && clicked->GetId() != BUTTON_CONTINUE)
    {
        markedButton->SetFont(fonts.medium);
        // Compared before the mark is cleared, since the test needs the old value.
        bool same = clicked == markedButton;
        markedButton = nullptr;
        collection->closeMenu();
        if (same)
            return;
    }
    // Set before the action runs, because Resume destroys this menu inside the switch.
    markedButton = clicked;
    clicked->SetFont(fonts.mediumHigh);
    switch (clicked->GetId())
    {
    case BUTTON_RESUME:
        // Deletes this menu with its collection: nothing more of it here.
        if (game != nullptr && game->getGameUI() != nullptr)
            game->getGameUI()->resumeFromMenu();
        return;
    case BUTTON_CONTINUE:
        continueGame();
        break;
    case BUTTON_NEW_GAME:
        openMenu(MENU_NEW_GAME);
        break;
    case BUTTON_LOAD_GAME:
        openMenu(MENU_LOAD_GAME);
        break;
    case BUTTON_PROFILES:
        openMenu(MENU_PROFILES);
        break;
    case BUTTON_OPTIONS:
        openMenu(MENU_OPTIONS);
        break;
    case BUTTON_CREDITS:
        openMenu(MENU_CREDITS);
        break;
    case BUTTON_QUIT:
        if (game != nullptr && game->getGameUI() != nullptr)
            game->getGameUI()->requestQuit();
        break;
    default:
        break;
    }
    // A submenu that could not be made leaves nothing to close again.
    if (markedButton == clicked && clicked->GetId() >= BUTTON_NEW_GAME &&
        clicked->GetId() <= BUTTON_CREDITS && collection->getCurrentMenu() == this)
    {
        // When openMenu cannot make a menu it leaves the stack alone, so this menu is still
        // current. Keeping the mark would make the next click call closeMenu on this menu itself.
        clicked->SetFont(fonts.medium);
        markedButton = nullptr;
    }
}

} // namespace menus
