// The new game menu.
#include "menus/NewGameMenu.h"

#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "game/Game.h"
#include "game/GameProfiles.h"
#include "gui/Wexel.h"
#include "gui/WexelTextLabel.h"
#include "gui/WexelWindow.h"
#include "menus/MenuCollection.h"
#include "script/Script.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace menus
{

using namespace game;

namespace
{
// Choices kept between instances of the menu: onClose() stores the selected difficulty and mode,
// and the next constructor selects them again. -1 means that no menu has been closed since the
// start or since resetShared().
int lastDifficulty = -1;
int lastGameMode = -1;
// Profile name per co-op button id, starting at FIRST_PROFILE for the first player. A player
// without a profile holds the menu's none text, not an empty string, so comparisons go against
// noneText. The constructor refills the four entries from the current profiles.
std::map<int, std::string> coopChoices;

// Indexed by player number, 0 to 3. startGame() switches these on for the players that take part.
const int enabledOptions[4] = {OPTION_1ST_PLAYER_ENABLED, OPTION_2ND_PLAYER_ENABLED,
                               OPTION_3RD_PLAYER_ENABLED, OPTION_4TH_PLAYER_ENABLED};
// Script globals that all receive the same value from difficultyValue() when a game starts. The
// constructor reads back just the first one to preselect a button.
const char *const difficultyGlobals[] = {"general_difficulty_level", "damage_amount_level",
                                         "item_amount_level", "hostile_amount_level"};

// Takes a std::string so that callers can build keys by appending suffixes such as "_x" or "_w" to
// a common stem.
int guiInt(const std::string &key, int defaultValue)
{
    return getLocaleGuiInt(key.c_str(), defaultValue);
}

const char *guiText(const std::string &key)
{
    return getLocaleGuiString(key.c_str());
}

// Locale strings for images may be empty; this turns an empty name into null, the value used here
// for a button without that image.
const char *imageOrNull(const char *name)
{
    return name != nullptr && name[0] != '\0' ? name : nullptr;
}
} // namespace

// Forgets the remembered choices, so the next menu takes its difficulty from the script global, or
// easy, and starts in single player mode.
void NewGameMenu::resetShared()
{
    lastDifficulty = -1;
    lastGameMode = -1;
    coopChoices.clear();
}

// Steps of 25 from easy (25) to extremely hard (125). The default branch covers EASY as well as an
// id that is no difficulty, such as -1. The constructor's thresholds are the inverse, so a change
// here needs the same change there.
int NewGameMenu::difficultyValue(int id)
{
    switch (id)
    {
    case NORMAL:
        return 50;
    case HARD:
        return 75;
    case VERY_HARD:
        return 100;
    case EXTREMELY_HARD:
        return 125;
    default:
        return 25;
    }
}

NewGameMenu::NewGameMenu(MenuCollection *collection, const MenuFonts &fonts, Wexel *gui, game::Game *game)
    : GameMenuBase(nullptr, gui), collection(collection), fonts(fonts), rowStyles(gui)
{
    // Read before anything else because the co-op choices, the profile buttons and the first row
    // of the profile list are all compared with or filled from this text.
    noneText = guiText("gui_newgame_text_none");
    this->game = game;
    buttonPrefix.clear();
    window = gui->CreateSimpleWindow(
        guiInt("gui_newgamemenu_window_x", 0), guiInt("gui_newgamemenu_window_y", 0),
        guiInt("gui_newgamemenu_window_w", 1024), guiInt("gui_newgamemenu_window_h", 768), nullptr, 0);
    window->Hide();
    window->SetUnmovable();
    loadSelectFonts(loadedFonts);
    if (!buttonImage.empty())
        selectImage = gui->LoadWexelImage(buttonImage.c_str());
    if (!buttonImageHigh.empty())
        selectImageHigh = gui->LoadWexelImage(buttonImageHigh.c_str());
    collection->setBackgroundImage(guiText("gui_newgamemenu_background_image"));

    // Builds a label from one key stem: position and size come from the stem plus "_x", "_y", "_w"
    // and "_h", the text from the stem itself.
    auto label = [&](const std::string &key)
    {
        WexelTextLabel *made =
            gui->CreateTextLabel(window, guiInt(key + "_x", 0), guiInt(key + "_y", 0), guiInt(key + "_w", 0),
                                 guiInt(key + "_h", 0), guiText(key));
        if (fonts.big != nullptr)
            made->SetFont(fonts.big);
        made->SetTextHAlign(1);
        return made;
    };
    modeLabel = label("gui_newgamemenu_text_gamemode");
    difficultyLabel = label("gui_newgamemenu_text_difficultylevel");

    // Game mode.
    int mx = guiInt("gui_newgamemenu_gamemode_button_x", 0),
        my = guiInt("gui_newgamemenu_gamemode_button_y", 0);
    int mw = guiInt("gui_newgamemenu_gamemode_button_w", 0),
        mh = guiInt("gui_newgamemenu_gamemode_button_h", 0);
    int mdx = guiInt("gui_newgamemenu_gamemode_button_add_x", 0),
        mdy = guiInt("gui_newgamemenu_gamemode_button_add_y", 0);
    const char *modeKeys[2] = {"gui_newgamemenu_gamemode_singleplayer",
                               "gui_newgamemenu_gamemode_cooperative"};
    // The button ids are SINGLE_PLAYER + i, so COOPERATIVE has to follow SINGLE_PLAYER directly,
    // in the order of modeKeys. The second button is moved by one add_x/add_y step from the first.
    for (int i = 0; i < 2; ++i)
    {
        WexelButton *button =
            gui->CreateSimpleTextButton(window, mx + i * mdx, my + i * mdy, mw, mh, nullptr, nullptr, nullptr,
                                        guiText(modeKeys[i]), SINGLE_PLAYER + i);
        button->SetTextHAlign(1);
        if (fonts.medium != nullptr)
            button->SetFont(fonts.medium);
        if (fonts.mediumHigh != nullptr)
            button->SetHighlightedFont(fonts.mediumHigh);
        takeButton(button, 25);
        // The map serves lookup by id, while the buttons vector is the list the destructor deletes
        // from. A button must stand in that vector once, or it would be leaked or deleted twice.
        modeButtons[SINGLE_PLAYER + i] = button;
        buttons.push_back(button);
    }
    // A starting value, so that selectedMode is valid before a remembered mode may replace it
    // further down.
    selectGameMode(SINGLE_PLAYER);

    // Difficulty.
    const char *normalImage = guiText("gui_optionsmenu_difficult_image_normal");
    const char *downImage = guiText("gui_optionsmenu_difficult_image_down");
    const char *highImage = guiText("gui_optionsmenu_difficult_image_high");
    // Kept as separate images so that selectDifficulty() can swap a button between its plain and
    // lit look. Either may be null, and then the button keeps the image it has.
    difficultyImageNormal = imageOrNull(normalImage) ? gui->LoadWexelImage(normalImage) : nullptr;
    difficultyImageHigh = imageOrNull(highImage) ? gui->LoadWexelImage(highImage) : nullptr;
    const char *difficultyTexts[5] = {"gui_optionsmenu_text_easy", "gui_optionsmenu_text_normal",
                                      "gui_optionsmenu_text_hard", "gui_optionsmenu_text_very_hard",
                                      "gui_optionsmenu_text_extremely_hard"};
    // Indexes difficultyTexts with id - EASY, so the five difficulty ids must be consecutive, from
    // EASY to EXTREMELY_HARD, and in the order of the texts.
    auto addDifficulty = [&](int id, int bx, int by, int bw, int bh)
    {
        WexelButton *button = gui->CreateSimpleTextButton(window, bx, by, bw, bh, imageOrNull(normalImage),
                                                          imageOrNull(downImage), imageOrNull(highImage),
                                                          guiText(difficultyTexts[id - EASY]), id);
        if (fonts.medium != nullptr)
            button->SetFont(fonts.medium);
        if (fonts.mediumHigh != nullptr)
            button->SetHighlightedFont(fonts.mediumHigh);
        takeButton(button, 25);
        difficultyButtons[id] = button;
        buttons.push_back(button);
    };
    int dx = guiInt("gui_newgamemenu_difficult_button_x", 0),
        dy = guiInt("gui_newgamemenu_difficult_button_y", 0);
    int dw = guiInt("gui_optionsmenu_difficult_button_w", 0),
        dh = guiInt("gui_optionsmenu_difficult_button_h", 0);
    int ddx = guiInt("gui_optionsmenu_difficult_button_add_x", 0),
        ddy = guiInt("gui_optionsmenu_difficult_button_add_y", 0);
    // Easy, normal and hard are offered without a condition, each one step further along. With dx
    // = 100 and ddx = 150 they stand at x = 100, 250 and 400.
    for (int i = 0; i < 3; ++i)
        addDifficulty(EASY + i, dx + i * ddx, dy + i * ddy, dw, dh);
    if (game::getOptionBool(OPTION_GAME_VERY_HARD_AVAILABLE))
    {
        // Very hard has its own position on a second line, and extremely hard is placed relative
        // to it. Extremely hard is checked inside this block, so it appears only when very hard is
        // available too.
        int lx = guiInt("gui_newgamemenu_difficult_line2_button_x", 0);
        int ly = guiInt("gui_newgamemenu_difficult_line2_button_y", 0);
        int lw = guiInt("gui_optionsmenu_difficult_line2_button_w", 0);
        int lh = guiInt("gui_optionsmenu_difficult_line2_button_h", 0);
        addDifficulty(VERY_HARD, lx, ly, lw, lh);
        if (game::getOptionBool(OPTION_GAME_EXTREMELY_HARD_AVAILABLE))
            addDifficulty(EXTREMELY_HARD, lx + guiInt("gui_optionsmenu_difficult_line2_button_add_x", 0),
                          ly + guiInt("gui_optionsmenu_difficult_line2_button_add_y", 0), lw, lh);
    }
    // The selection is settled in three stages: the script global, then the difficulty remembered
    // from the last menu, then easy if nothing is selected. A later stage overrides an earlier
    // one.
    int level = 0;
    if (Script::getGlobalIntVariableValue("general_difficulty_level", &level))
    {
        // Maps any level to the step at or below it, with everything under 50 as easy. A stored 75
        // is not below 75 but is below 100, so it gives HARD, the same id that difficultyValue()
        // turns into 75. A value between steps, such as 60, gives NORMAL.
        int initial = level < 50    ? EASY
                      : level < 75  ? NORMAL
                      : level < 100 ? HARD
                      : level < 125 ? VERY_HARD
                                    : EXTREMELY_HARD;
        // The level may belong to a difficulty that is not available at the moment and so has no
        // button; the selection is then left to the stages below.
        if (hasDifficultyButton(initial))
            selectDifficulty(initial);
    }

    // Tooltips.
    if (game::KRLocaleManager::getInstance()->hasString(game::KRLocaleManager::BANK_GUI,
                                                        "gui_newgamemenu_text_tooltip_easy"))
    {
        // The presence of the easy text decides for all five tooltips. The suffixes follow the
        // order of the difficulty ids, since each text is stored under EASY + i and looked up by
        // button id in CursorEvent().
        const char *suffixes[5] = {"easy", "normal", "hard", "very_hard", "extremely_hard"};
        for (int i = 0; i < 5; ++i)
            tooltips[EASY + i] = guiText(std::string("gui_newgamemenu_text_tooltip_") + suffixes[i]);
        const std::string key = "gui_newgamemenu_text_difficultytooltip";
        tooltip = gui->CreateTextArea(window, guiInt(key + "_x", 0), guiInt(key + "_y", 0),
                                      guiInt(key + "_w", 0), guiInt(key + "_h", 0), "");
        const char *fontFile = guiText(key + "_font");
        tooltipFont = imageOrNull(fontFile) ? gui->LoadFont(fontFile) : nullptr;
        if (tooltipFont != nullptr)
            tooltip->SetFont(tooltipFont);
        tooltip->SetTextHAlign(2);
    }

    // A remembered difficulty whose button does not exist in this menu is ignored by
    // selectDifficulty(), so the earlier selection stands.
    if (lastDifficulty != -1)
        selectDifficulty(lastDifficulty);
    // Without a choice "Start game" plays easy: shown lit, so the player
    // sees what the start uses.
    if (selectedDifficulty == -1)
        selectDifficulty(EASY);
    // This only marks the mode button. The profile buttons of the co-op mode follow below, once
    // coopChoices has been filled with the names they show.
    if (lastGameMode != -1)
        selectGameMode(lastGameMode);
    game::GameProfiles *profiles = game != nullptr ? game->getGameProfiles() : nullptr;
    for (int player = 0; player < 4; ++player)
    {
        const char *current = profiles != nullptr ? profiles->getCurrentProfile(player) : "";
        // Overwrites what an earlier menu left in coopChoices, so the current profiles decide what
        // is shown. A null or empty name becomes the none text.
        coopChoices[FIRST_PROFILE + player] = current != nullptr && current[0] != '\0' ? current : noneText;
    }
    if (lastGameMode == COOPERATIVE)
        buildCoopSection();

    const std::string start = "gui_newgamemenu_startgame";
    // One image serves both the pressed and the highlighted state of the start button.
    const char *startHigh = guiText(start + "_high");
    startButton = gui->CreateSimpleTextButton(
        window, guiInt(start + "_x", 0), guiInt(start + "_y", 0), guiInt(start + "_w", 0),
        guiInt(start + "_h", 0), imageOrNull(guiText(start + "_norm")), imageOrNull(startHigh),
        imageOrNull(startHigh), guiText("gui_newgame_startgame_text"), START);
    // In the font and alignment of the menus' other buttons: the big font,
    // flush left, stood alone among them.
    setButtonFonts(startButton, fonts.medium, fonts.mediumHigh, nullptr, nullptr);
    startButton->SetTextHAlign(2);
    takeButton(startButton, 25);
    buttons.push_back(startButton);

    // The menu registers its own key reader when there is no game or the game is not in combat;
    // otherwise it leaves the keys alone.
    readsKeysItself = game == nullptr || !game->isInCombat();
    if (readsKeysItself)
        registerKeyreader("NewGameMenu::NewGameMenu()");
}

NewGameMenu::~NewGameMenu()
{
    // Widgets go before the things they were given: the profile list before listStyle, the buttons
    // before their images and fonts, and the window that they were created in last.
    releaseKeyreader("NewGameMenu::~NewGameMenu()");
    closeProfileList();
    removeCoopSection();
    delete listStyle;
    delete tooltip;
    delete modeLabel;
    delete difficultyLabel;
    // Covers the mode, difficulty and start buttons. The profile buttons live in selectButtons
    // instead and were deleted by removeCoopSection() above.
    for (WexelButton *button : buttons)
        delete button;
    delete difficultyImageHigh;
    delete difficultyImageNormal;
    delete tooltipFont;
    delete selectImage;
    delete selectImageHigh;
    for (IWexelFont *font : loadedFonts)
        delete font;
    delete window;
}

void NewGameMenu::openMenu(int menuId)
{
    collection->openMenu(menuId);
}

void NewGameMenu::closeMenu()
{
    collection->closeMenu();
}

// Returns a reference into the shared map, adding the none text for an id that has no entry yet.
// Later changes to the entry show through the reference, so copy the string before altering it or
// keeping it.
const std::string &NewGameMenu::getCoopProfile(int buttonId)
{
    auto found = coopChoices.find(buttonId);
    if (found == coopChoices.end())
        found = coopChoices.emplace(buttonId, noneText).first;
    return found->second;
}

void NewGameMenu::selectDifficulty(int id)
{
    // An id without a button changes nothing, so selectedDifficulty stays -1 or names a button
    // that exists.
    auto found = difficultyButtons.find(id);
    if (found == difficultyButtons.end())
        return;
    // The old button is reset before the new one is lit. When the same id is selected again both
    // are one button, and this order leaves it lit.
    auto previous = difficultyButtons.find(selectedDifficulty);
    if (previous != difficultyButtons.end())
    {
        if (difficultyImageNormal != nullptr)
            previous->second->SetImage(difficultyImageNormal);
        if (selectFont != nullptr)
            previous->second->SetFont(selectFont);
    }
    if (difficultyImageHigh != nullptr)
        found->second->SetImage(difficultyImageHigh);
    if (selectFontHigh != nullptr)
        found->second->SetFont(selectFontHigh);
    selectedDifficulty = id;
}

void NewGameMenu::selectGameMode(int id)
{
    auto found = modeButtons.find(id);
    if (found == modeButtons.end())
        return;
    // As in selectDifficulty(), the old button is reset first so that selecting the current mode
    // again keeps it highlighted. Building or removing the profile buttons is left to the caller.
    auto previous = modeButtons.find(selectedMode);
    if (previous != modeButtons.end() && selectFont != nullptr)
        previous->second->SetFont(selectFont);
    if (selectFontHigh != nullptr)
        found->second->SetFont(selectFontHigh);
    selectedMode = id;
}

void NewGameMenu::buildCoopSection()
{
    // The label doubles as the sign that the section exists; a second call would otherwise create
    // a second label and lose the first.
    if (coopLabel != nullptr)
        return;
    const std::string key = "gui_newgamemenu_text_coopprofile";
    coopLabel = gui->CreateTextLabel(window, guiInt(key + "_x", 0), guiInt(key + "_y", 0),
                                     guiInt(key + "_w", 0), guiInt(key + "_h", 0), guiText(key));
    if (fonts.big != nullptr)
        coopLabel->SetFont(fonts.big);
    coopLabel->SetTextHAlign(1);
    x = guiInt("gui_newgamemenu_coopprofile_x", 0);
    y = guiInt("gui_newgamemenu_coopprofile_y", 0);
    // The size falls back to the common menu button size when the co-op keys are not set.
    // openProfileList() uses buttonHeight and buttonWidth to place and size the list.
    buttonWidth = guiInt("gui_newgamemenu_coopprofile_w", getLocaleGuiInt("gui_menu_common_button_w", 0));
    buttonHeight = guiInt("gui_newgamemenu_coopprofile_h", getLocaleGuiInt("gui_menu_common_button_h", 0));
    for (int id = FIRST_PROFILE; id < FIRST_PROFILE + 4; ++id)
        addSelectButton(getCoopProfile(id).c_str(), id, fonts.medium, nullptr);
}

void NewGameMenu::removeCoopSection()
{
    // An open list hangs under one of the buttons deleted below, so it is closed first. Calling
    // this without a section is harmless: the pointers are null and the map is empty. The names in
    // coopChoices survive, so switching back to co-op shows them again.
    closeProfileList();
    delete coopLabel;
    coopLabel = nullptr;
    for (auto &entry : selectButtons)
        delete entry.second;
    selectButtons.clear();
    selectedIndex = -1;
}

void NewGameMenu::setCoopProfile(int buttonId, const std::string &name)
{
    // A profile plays for one player: another button that showed it shows
    // the none text now.
    for (auto &entry : coopChoices)
        if (entry.first != buttonId && entry.second == name)
        {
            // If the first player has profile A and the second picks A, the first player's entry
            // and button change to the none text. When the none text itself is picked, the
            // matching entries already hold it and nothing changes.
            entry.second = noneText;
            if (WexelButton *other = getSelectButton(entry.first))
                other->SetText(noneText.c_str());
        }
    if (WexelButton *button = getSelectButton(buttonId))
        button->SetText(name.c_str());
    auto found = coopChoices.find(buttonId);
    if (found != coopChoices.end())
        found->second = name;
}

void NewGameMenu::onClose()
{
    // Stored before the early return, so the choices are remembered even without a game or
    // profiles.
    lastDifficulty = selectedDifficulty;
    lastGameMode = selectedMode;
    game::GameProfiles *profiles = game != nullptr ? game->getGameProfiles() : nullptr;
    if (profiles == nullptr)
        return;
    for (int player = 0; player < 4; ++player)
    {
        // A copy, because clearing the name for the profile call must not empty the entry in
        // coopChoices.
        std::string name = getCoopProfile(FIRST_PROFILE + player);
        if (name == noneText)
            name.clear();
        // Players without a choice are passed an empty name. The profile is set first because the
        // controller configuration below is loaded for whatever getCurrentProfile() then returns.
        profiles->setCurrentProfile(name.c_str(), player, true);
        ui::GameController *controller = getPlayerController(player);
        if (lastGameMode == COOPERATIVE && !name.empty() && controller != nullptr)
            controller->loadProfileConfiguration(profiles->getCurrentProfile(player));
    }
}

void NewGameMenu::startGame()
{
    game::GameProfiles *profiles = game != nullptr ? game->getGameProfiles() : nullptr;
    // Starting needs an existing current profile for the first player; without one the menu stays
    // open and no option is changed.
    if (profiles == nullptr || !profiles->isCurrentProfileExisting(0))
        return;
    game::GameOptionManager *options = game::GameOptionManager::getInstance();
    // Begins from the single player state, with only the first player enabled. The co-op branch
    // below enables the other chosen players again.
    options->setBooleanOptionValue(OPTION_1ST_PLAYER_ENABLED, true);
    for (int player = 1; player < 4; ++player)
        options->setBooleanOptionValue(enabledOptions[player], false);
    applyControllerOptions(0);
    for (int player = 1; player < 4; ++player)
        if (ui::GameController *controller = getPlayerController(player))
            controller->reset();
    std::vector<std::string> chosen;
    if (selectedMode == COOPERATIVE)
    {
        // Moves the chosen profiles together so that players are numbered without gaps. With none,
        // A, none, B the list becomes A, B, and A then plays as player 0 and B as player 1. Each
        // entry is read before it is overwritten with the none text.
        for (int id = FIRST_PROFILE; id < FIRST_PROFILE + 4; ++id)
        {
            if (getCoopProfile(id) != noneText)
                chosen.push_back(getCoopProfile(id));
            coopChoices[id] = noneText;
        }
        for (size_t i = 0; i < chosen.size(); ++i)
            coopChoices[FIRST_PROFILE + int(i)] = chosen[i];
        // Co-op needs at least two chosen profiles. With fewer the menu stays open and no game
        // starts.
        if (chosen.size() < 2)
            return;
    }
    // Has to come after the packing above: it writes coopChoices to the current profiles, and the
    // loop below counts on chosen[i] belonging to player i.
    onClose();
    if (selectedMode == COOPERATIVE)
    {
        game->setCooperative(true);
        for (size_t i = 0; i < chosen.size(); ++i)
        {
            options->setBooleanOptionValue(enabledOptions[i], true);
            if (ui::GameController *controller = getPlayerController(int(i)))
                controller->reloadConfiguration();
            applyControllerOptions(int(i));
        }
    }
    else
        game->setCooperative(false);
    // Hard, for example, puts 75 into all four globals. They are written before newGame() is
    // called, so the values are in place by then.
    int value = difficultyValue(selectedDifficulty);
    for (const char *name : difficultyGlobals)
    {
        Script::newGlobalIntVariable(name, true);
        Script::setGlobalIntVariableValue(name, value);
    }
    collection->newGame();
}

void NewGameMenu::CursorEvent(WexelButtonEvent *event)
{
    if (event == nullptr || event->button == nullptr)
        return;
    int id = event->button->GetId();
    // The catcher is recognised by its pointer because it was created with id 0, not with one of
    // the menu's ids. The return follows at once, as closeProfileList() has just deleted the
    // button.
    if (event->type == 1 && event->button == listCatcher)
    {
        closeProfileList();
        return;
    }
    if (event->type == 1)
    {
        switch (id)
        {
        case START:
            startGame();
            break;
        case SINGLE_PLAYER:
            // The old mode has to be tested before selectGameMode() overwrites selectedMode,
            // otherwise the profile buttons would never be removed.
            if (selectedMode == COOPERATIVE)
                removeCoopSection();
            selectGameMode(SINGLE_PLAYER);
            break;
        case COOPERATIVE:
            // The section is built only when coming from single player; pressing the co-op button
            // again keeps the existing buttons and an open list.
            if (selectedMode == SINGLE_PLAYER)
                buildCoopSection();
            selectGameMode(COOPERATIVE);
            break;
        case FIRST_PROFILE:
        case FIRST_PROFILE + 1:
        case FIRST_PROFILE + 2:
        case FIRST_PROFILE + 3:
            openProfileList(id);
            break;
        default:
            if (id >= EASY && id <= EXTREMELY_HARD)
                selectDifficulty(id);
            break;
        }
        // Events of type 1 are handled completely here and do not reach GameMenuBase; the other
        // types pass on to it after the tooltip update.
        return;
    }
    // Type 8 shows the text of the difficulty under the event and type 16 clears it. The tooltip
    // area exists only when the locale has the texts.
    if (tooltip != nullptr && id >= EASY && id <= EXTREMELY_HARD)
    {
        if (event->type == 8)
            tooltip->SetText(tooltips[id].c_str());
        else if (event->type == 16)
            tooltip->SetText("");
    }
    GameMenuBase::CursorEvent(event);
}

// [SECTION] Profile list

void NewGameMenu::openProfileList(int buttonId)
{
    if (buttonId < FIRST_PROFILE || buttonId >= FIRST_PROFILE + 4)
        return;
    // At most one list is open: a list of another player is removed before its pointers are
    // overwritten below.
    closeProfileList();
    const int player = buttonId - FIRST_PROFILE;
    // 1. A click anywhere else closes the list.
    listCatcher = gui->CreateSimpleImageButton(window, 0, 0, guiInt("gui_newgamemenu_window_w", 1024),
                                               guiInt("gui_newgamemenu_window_h", 768), nullptr, nullptr,
                                               nullptr, 0, nullptr);
    listCatcher->SetListener(this);
    // 2. The row style, built once.
    if (listStyle == nullptr)
    {
        // Kept until the destructor and used again for each list. The list is as high as one
        // unselected row times the number of visible items, so 24 and 5 give 120. A negative item
        // count is treated as 0. The arrow column is as wide as the wider of the two arrows.
        WexelButtonStyle *unselected = rowStyles.load("gui_newgamemenu_unselected_item");
        WexelButtonStyle *selectedRow = rowStyles.load("gui_newgamemenu_selected_item");
        WexelButtonStyle *up = rowStyles.load("gui_newgamemenu_arrow_up");
        WexelButtonStyle *down = rowStyles.load("gui_newgamemenu_arrow_down");
        listStyle = new WexelSelectListStyle(unselected, selectedRow, up, down, unselected->sizeX,
                                             unselected->sizeY * std::max(0, guiInt("gui_newgamemenu_number_of_items", 0)),
                                             std::max(up->sizeX, down->sizeX), up->sizeY);
    }
    // 3. Under the player's button.
    const int listX = guiInt("gui_newgamemenu_coopprofile_x", 0) + player * buttonStepX;
    // One button height below the player's own button. With a base of 200, a step of 40 and a
    // height of 30, player 2 gets 200 + 80 + 30 = 310.
    const int listY = guiInt("gui_newgamemenu_coopprofile_y", 0) + player * buttonStepY + buttonHeight;
    const int arrowWidth = std::max(listStyle->upButtonStyle->sizeX, listStyle->downButtonStyle->sizeX);
    // Wide enough for the button and the arrow column beside it.
    listFrame = gui->CreateSimpleImageButton(window, listX, listY, buttonWidth + arrowWidth,
                                             std::max(0, guiInt("gui_newgamemenu_number_of_items", 0)) * buttonStepY,
                                             nullptr, nullptr, nullptr, 0, nullptr);
    // 4. The none row, then every existing profile.
    std::vector<std::string> names{noneText};
    game::GameProfiles *profiles = game != nullptr ? game->getGameProfiles() : nullptr;
    if (profiles != nullptr)
    {
        std::unique_ptr<game::ProfileList> list = profiles->getProfileList();
        while (list != nullptr && list->hasNext())
            names.push_back(list->next());
    }
    // These pointers borrow from names, so they are collected only after the last push_back, which
    // could move the strings. names must not change until the list has been created.
    std::vector<const char *> texts;
    for (const std::string &name : names)
        texts.push_back(name.c_str());
    const std::string &current = getCoopProfile(buttonId);
    // The search starts at 1 to skip the none row. A player without a profile, or with one that is
    // no longer in the list, gets -1, no preselected row.
    int selected = -1;
    for (size_t i = 1; i < names.size() && selected < 0; ++i)
        if (names[i] == current)
            selected = static_cast<int>(i);
    profileList = gui->CreateSelectList(window, listX, listY, listStyle, static_cast<int>(texts.size()),
                                        texts.data(), texts.data(), false, selected);
    profileList->SetListener(this);
    // Remembers whose list this is, since the selection event is answered by setting the profile
    // of this button.
    listButtonId = buttonId;
}

// Can be called with no list open: deleting null does nothing, and the pointers are reset so a
// second call finds nothing to delete. The reset of listButtonId makes SelectListEvent() ignore
// events until a list is opened again.
void NewGameMenu::closeProfileList()
{
    delete profileList;
    profileList = nullptr;
    delete listFrame;
    listFrame = nullptr;
    delete listCatcher;
    listCatcher = nullptr;
    listButtonId = -1;
}

void NewGameMenu::SelectListEvent(WexelSelectListEvent *event)
{
    if (event == nullptr || event->kind != WEXEL_LIST_SELECTED || listButtonId < 0)
        return;
    // Copied into a string because the event's text may belong to the list, which is deleted
    // below. The profile is set before closing because closeProfileList() resets listButtonId.
    // Picking the none row passes the none text through the same path.
    const std::string value = event->itemValue != nullptr ? event->itemValue : "";
    setCoopProfile(listButtonId, value);
    closeProfileList();
}

} // namespace menus
