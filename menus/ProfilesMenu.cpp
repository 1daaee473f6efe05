// The profiles menu.
#include "menus/ProfilesMenu.h"

#include "control/GameController.h"
#include "core/LocaleManager.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "game/GameProfiles.h"
#include "gui/Wexel.h"
#include "gui/WexelTextLabel.h"
#include "gui/WexelWindow.h"
#include "menus/MenuCollection.h"

#include <algorithm>

namespace menus
{

namespace
{
// Two clicks on a slot 499 ms apart count as a double click, 500 ms apart they do not.
constexpr int doubleClickMs = 500;
}

ProfilesMenu::ProfilesMenu(MenuCollection *collection, const MenuFonts &fonts, Wexel *gui, game::Game *game)
    : GameMenuBase(nullptr, gui), collection(collection), fonts(fonts)
{
    this->game = game;
    profiles = game != nullptr ? game->getGameProfiles() : nullptr;
    window = gui->CreateSimpleWindow(getLocaleGuiInt("gui_profilesmenu_window_x", 0),
                                     getLocaleGuiInt("gui_profilesmenu_window_y", 0),
                                     getLocaleGuiInt("gui_profilesmenu_window_w", 1024),
                                     getLocaleGuiInt("gui_profilesmenu_window_h", 768), nullptr, 0);
    window->Hide();
    window->SetUnmovable();
    collection->setBackgroundImage(getLocaleGuiString("gui_profilesmenu_background_image"));
    if (!buttonImage.empty())
        selectImage = gui->LoadWexelImage(buttonImage.c_str());
    if (!buttonImageHigh.empty())
        selectImageHigh = gui->LoadWexelImage(buttonImageHigh.c_str());
    buttonWidth = getLocaleGuiInt("gui_profilesmenu_button_w", buttonWidth);
    buttonHeight = getLocaleGuiInt("gui_profilesmenu_button_h", buttonHeight);

    emptyText = getLocaleGuiString("gui_pm_empty");
    playerText = getLocaleGuiString("gui_pm_player");
    if (profiles != nullptr)
    {
        auto list = profiles->getProfileList();
        while (list->hasNext())
            slots.push_back(list->next());
    }
    // The first profileCount slots hold real profiles, and the rest are filled with the empty text
    // up to slotCount. The other methods rely on this split.
    profileCount = int(slots.size());
    while (int(slots.size()) < slotCount)
        slots.push_back(emptyText);
    currentSlot = 0;
    // There may be more profiles than slots, so the search stops at the smaller number. If player
    // 0's profile is not among them, the first slot stays current.
    if (profiles != nullptr)
        for (int i = 0; i < std::min(profileCount, slotCount); ++i)
            if (slots[size_t(i)] == profiles->getCurrentProfile(0))
                currentSlot = i;

    loadSelectFonts(loadedFonts);
    rebuildSlots();

    addSmallButton(getLocaleGuiString("gui_pm_select"), selectId, fonts.medium, fonts.mediumHigh, nullptr,
                   nullptr);
    addSmallButton(getLocaleGuiString("gui_pm_new"), newId, fonts.medium, fonts.mediumHigh, nullptr, nullptr);
    addSmallButton(getLocaleGuiString("gui_pm_delete"), deleteId, fonts.medium, fonts.mediumHigh, nullptr,
                   nullptr);
    headerX = getLocaleGuiInt("gui_profilesmenu_header_x", headerX);
    headerY = getLocaleGuiInt("gui_profilesmenu_header_y", headerY);
    setHeader(getLocaleGuiString("gui_pm_header"), fonts.big);
    readsKeysItself = true;
    registerKeyreader("ProfilesMenu::ProfilesMenu()");
    // Read once here: a fight that starts or ends while the menu exists does not change how back
    // and readKey behave.
    builtInCombat = game != nullptr && game->isInCombat();
}

ProfilesMenu::~ProfilesMenu()
{
    // Released first, so that no key reaches a menu whose buttons are already gone. The window
    // goes last, after the buttons created for it.
    releaseKeyreader("ProfilesMenu::~ProfilesMenu()");
    delete header;
    for (auto &entry : selectButtons)
        delete entry.second;
    for (WexelButton *button : buttons)
        delete button;
    delete selectImage;
    delete selectImageHigh;
    for (IWexelFont *font : loadedFonts)
        delete font;
    delete window;
}

void ProfilesMenu::openMenu(int menuId)
{
    collection->openMenu(menuId);
}

void ProfilesMenu::closeMenu()
{
    collection->closeMenu();
}

// Deletes and recreates all slot buttons, so pointers to them do not survive this call. Without a
// profile nothing is selected and selectedIndex stays -1, which removeSlot and makeCurrentProfile
// test for.
void ProfilesMenu::rebuildSlots()
{
    for (auto &entry : selectButtons)
        delete entry.second;
    selectButtons.clear();
    selectedIndex = -1;
    highestIndex = 0;
    x = getLocaleGuiInt("gui_profilesmenu_button_x", 0);
    y = getLocaleGuiInt("gui_profilesmenu_button_y", 0);
    for (int slot = 0; slot < slotCount; ++slot)
        addSelectButton(slots[size_t(slot)].c_str(), slot, fonts.medium, nullptr);
    // Limits the highest index to the real profiles: with 3 of them it is 2, however many empty
    // slots are shown.
    highestIndex = profileCount - 1;
    if (profileCount > 0)
        selectButton(currentSlot);
}

void ProfilesMenu::newProfile()
{
    if (profileCount >= slotCount)
        return;
    // The slot is counted before it has a name. With 2 profiles the count becomes 3, slot 2 is
    // edited and the proposed name ends in 3. A refused name takes the slot back through
    // commitName.
    ++profileCount;
    currentSlot = profileCount - 1;
    rebuildSlots();
    std::string proposal = playerText + " " + std::to_string(currentSlot + 1);
    beginTextEdit(getSelectButton(currentSlot), proposal.c_str(), buttonPrefix.c_str());
}

bool ProfilesMenu::commitName(const std::string &text)
{
    bool acceptable = profiles != nullptr && game::GameProfiles::isValidProfileName(text.c_str());
    // The new slot is compared too and still holds the empty text, so that text cannot become a
    // name either.
    for (int i = 0; acceptable && i < profileCount; ++i)
        acceptable = slots[size_t(i)] != text;
    if (acceptable)
    {
        slots[size_t(currentSlot)] = text;
        profiles->createNewProfile(text.c_str());
        profiles->setCurrentProfile(text.c_str(), 0, true);
    }
    GameMenuBase::endTextEdit(slots[size_t(currentSlot)].c_str());
    // Comes after the edit has ended, because removing the slot rebuilds the buttons and deletes
    // the one being edited.
    if (!acceptable)
        removeSlot(false);
    return acceptable;
}

void ProfilesMenu::endTextEdit(const char *text)
{
    // commitName ends the edit itself, so the committing flag makes a call during a commit go
    // straight to the base class instead of starting a second commit.
    if (!isEditing() || committing)
    {
        GameMenuBase::endTextEdit(text);
        return;
    }
    committing = true;
    commitName(text != nullptr ? text : "");
    committing = false;
}

void ProfilesMenu::removeSlot(bool deleteFiles)
{
    // Deleting files needs at least two profiles, so one is left over. Withdrawing a slot whose
    // name was refused works even if it is the only one.
    if (selectedIndex < 0 || (deleteFiles && profileCount < 2) || profileCount < 1)
        return;
    currentSlot = selectedIndex;
    --profileCount;
    if (deleteFiles && profiles != nullptr)
        profiles->deleteProfile(slots[size_t(currentSlot)].c_str());
    slots.erase(slots.begin() + currentSlot);
    slots.push_back(emptyText);
    // Deleting slot 2 of 3 leaves a count of 2 and selects slot 1; deleting slot 0 keeps slot 0,
    // now holding the next profile.
    if (currentSlot > profileCount - 1)
        currentSlot = std::max(0, profileCount - 1);
    rebuildSlots();
    if (profiles != nullptr && selectedIndex >= 0)
        profiles->setCurrentProfile(slots[size_t(selectedIndex)].c_str(), 0, true);
}

void ProfilesMenu::makeCurrentProfile()
{
    if (profiles == nullptr || selectedIndex < 0)
        return;
    const std::string &chosen = slots[size_t(selectedIndex)];
    std::string previous = profiles->getCurrentProfile(0);
    // Two players must not share a profile, so they swap. If player 0 has A and player 2 has B,
    // choosing B gives A to player 2 and B to player 0.
    for (int player = 1; player < 4; ++player)
        if (chosen == profiles->getCurrentProfile(player))
        {
            profiles->setCurrentProfile(previous.c_str(), player, true);
            break;
        }
    profiles->setCurrentProfile(chosen.c_str(), 0, true);
}

void ProfilesMenu::onClose()
{
    makeCurrentProfile();
    ui::GameController *controller = getPlayerController(0);
    if (controller == nullptr || profiles == nullptr)
        return;
    // Uses the profile that makeCurrentProfile has just set; the options are applied only after
    // its configuration is loaded.
    controller->loadProfileConfiguration(profiles->getCurrentProfile(0));
    applyControllerOptions(0);
}

// Unlike back, this also works in a menu built during combat.
void ProfilesMenu::selectProfile()
{
    if (selectedIndex < 0)
        return;
    onClose();
    closeMenu();
}

void ProfilesMenu::back()
{
    if (builtInCombat)
        return;
    onClose();
    closeMenu();
}

void ProfilesMenu::onEscape()
{
    // While a name is edited, Escape only ends the edit: the empty name passes through the same
    // check as a typed one, and if refused the new slot goes.
    if (isEditing())
        endTextEdit("");
    else
        closeMenu();
}

void ProfilesMenu::readKey(char ascii, int keycode, const char *keycodeName)
{
    if (!builtInCombat)
    {
        if (typedText.size() > size_t(maxNameLength))
            typedText.resize(size_t(maxNameLength));
        GameMenuBase::readKey(ascii, keycode, keycodeName);
        return;
    }
    if (!isEditing())
        return;
    if (keycode == MENU_KEY_BACKSPACE)
    {
        if (!typedText.empty())
            typedText.pop_back();
    }
    else if (keycode == MENU_KEY_ENTER)
    {
        // A copy, because ending the edit may change typedText while the passed pointer is still
        // in use.
        std::string finished = typedText;
        endTextEdit(finished.c_str());
        return;
    }
    else if (ascii != 0)
        typedText += ascii;
    showEditCaption();
}

void ProfilesMenu::CursorEvent(WexelButtonEvent *event)
{
    GameMenuBase::CursorEvent(event);
    if (event == nullptr || event->button == nullptr || event->type != 1 || (event->buttons & 0x300) != 0)
        return;
    // Read before a commit, since a refused name rebuilds the slots and may delete the clicked
    // button.
    int id = event->button->GetId();
    if (isEditing())
    {
        std::string finished = typedText;
        committing = true;
        bool accepted = commitName(finished);
        committing = false;
        // The click that ended a refused edit does nothing more; after an accepted name it acts as
        // usual.
        if (!accepted)
            return;
    }
    switch (id)
    {
    case selectId:
        selectProfile();
        return;
    case newId:
        newProfile();
        return;
    case deleteId:
        removeSlot(true);
        return;
    default:
        break;
    }
    int now = Timer::getTime();
    // Only slot buttons get here. Clicks at 1000 and 1400 on the same slot are 400 ms apart and
    // select the profile.
    if (id == lastClickedSlot && now - lastClickTime < doubleClickMs)
    {
        selectProfile();
        return;
    }
    lastClickedSlot = selectedIndex;
    lastClickTime = now;
}

} // namespace menus
