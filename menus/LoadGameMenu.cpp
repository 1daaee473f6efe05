// The load game menu.
#include "menus/LoadGameMenu.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "game/SaveGame.h"
#include "gui/Wexel.h"
#include "gui/WexelTextLabel.h"
#include "gui/WexelWindow.h"
#include "menus/MenuCollection.h"

#include <string>

namespace menus
{

namespace
{
// Builds a row for each save slot, keeps one valid row selected and hands the chosen slot to the
// collection for loading. The constructor reads the layout, asks the game about each slot and
// picks a starting selection, which also decides whether the load button starts enabled. A click
// goes through the base handling first, then loads on the load button or on a second quick click
// on the selected row. The slot count, remembered slot and validity flags live outside the class,
// so they outlast a single menu.
int slotCount = 0;
int rememberedSlot = -1;
std::vector<bool> validSlots;
// In the units of Timer::getTime; a gap of exactly 500 no longer counts as a double click.
constexpr int doubleClickMs = 500;
// A larger option value would only list rows past the window.
constexpr int maxSlots = 100;
} // namespace

int LoadGameMenu::getRememberedSlot()
{
    return rememberedSlot;
}

// The count of 0 makes the next constructor read the option again.
void LoadGameMenu::resetShared()
{
    slotCount = 0;
    rememberedSlot = -1;
    validSlots.clear();
}

LoadGameMenu::LoadGameMenu(MenuCollection *collection, const MenuFonts &fonts, Wexel *gui, game::Game *game)
    : GameMenuBase(nullptr, gui), collection(collection), fonts(fonts)
{
    // 0 means the option has not been read yet, so later menus reuse the first count.
    if (slotCount == 0)
    {
        game::GameOption *option =
            game::GameOptionManager::getInstance()->getOptionByName("savegame_slot_amount");
        slotCount = option != nullptr ? option->getIntValue() : 11;
        // Clamps to 0..100: -3 becomes 0 and 250 becomes 100. The upper bound also keeps the row
        // ids, which are slot numbers, below loadButtonId (101).
        if (slotCount < 0 || slotCount > maxSlots)
            slotCount = slotCount < 0 ? 0 : maxSlots;
        Logger::getInstance()->debug("LoadGameMenu - Mission amount " + std::to_string(slotCount));
    }
    this->game = game;
    window = gui->CreateSimpleWindow(getLocaleGuiInt("gui_loadgamemenu_window_x", 0),
                                     getLocaleGuiInt("gui_loadgamemenu_window_y", 0),
                                     getLocaleGuiInt("gui_loadgamemenu_window_w", 1024),
                                     getLocaleGuiInt("gui_loadgamemenu_window_h", 768), nullptr, 0);
    // Hidden until the collection shows it; it takes clicks but cannot be
    // dragged.
    window->Hide();
    window->SetUnmovable();

    if (!buttonImage.empty())
        selectImage = gui->LoadWexelImage(buttonImage.c_str());
    if (!buttonImageDown.empty())
        selectImageHigh = gui->LoadWexelImage(buttonImageDown.c_str());
    loadSelectFonts(loadedFonts);
    collection->setBackgroundImage(getLocaleGuiString("gui_loadgamemenu_background_image"));

    x = getLocaleGuiInt("gui_loadgamemenu_button_x", 0);
    y = getLocaleGuiInt("gui_loadgamemenu_button_y", 0);
    buttonWidth = getLocaleGuiInt("gui_loadgamemenu_button_w", buttonWidth);
    buttonHeight = getLocaleGuiInt("gui_loadgamemenu_button_h", buttonHeight);
    buttonStepX = getLocaleGuiInt("gui_loadgamemenu_button_add_x", buttonStepX);
    buttonStepY = getLocaleGuiInt("gui_loadgamemenu_button_add_y", buttonStepY);
    labelWidth = getLocaleGuiInt("gui_loadgamemenu_desc_w", 0);
    labelHeight = getLocaleGuiInt("gui_loadgamemenu_desc_h", 0);
    int descriptionOffset = getLocaleGuiInt("gui_loadgamemenu_desc_x_add", 0);
    int timeOffset = getLocaleGuiInt("gui_loadgamemenu_time_x_add", 0);

    // One entry more than there are slots, so a slot number indexes directly and entry 0 stays
    // false.
    validSlots.assign(size_t(slotCount) + 1, false);
    std::string bestTime;
    int bestSlot = -1;
    for (int slot = 1; slot <= slotCount; ++slot)
    {
        bool valid = game != nullptr && game->getInfoForSavegame(std::to_string(slot).c_str(), "savegame");
        validSlots[size_t(slot)] = valid;
        if (!valid)
        {
            addButton(getLocaleGuiString("gui_lgm_empty"), slot, fonts.medium, nullptr, nullptr, nullptr, 1);
            continue;
        }
        // getSaveGameInfo takes no slot, so the details are read right after the query for this
        // one.
        game::SaveGameInfo info = game::getSaveGameInfo();
        auto pair = std::make_unique<CompanionButtons>();
        pair->first = addLabel(info.description.c_str(), descriptionOffset, 0, fonts.little);
        pair->second = addLabel(info.time.c_str(), timeOffset, 0, fonts.little);
        addSelectButton((std::to_string(slot) + ".").c_str(), slot, fonts.medium, pair.get());
        // Moving the unique_ptr leaves the pair at its address, so the pointer given to
        // addSelectButton stays good while this vector grows.
        companions.push_back(std::move(pair));
        // Times are compared as text, and the strict comparison lets the lower slot win a tie.
        if (bestTime < info.time)
        {
            bestTime = info.time;
            bestSlot = slot;
        }
    }
    loadButton = addSmallButton(getLocaleGuiString("gui_lgm_load"), loadButtonId, fonts.medium,
                                fonts.mediumHigh, nullptr, nullptr);
    // The remembered slot goes before the newest one. If it is no longer valid, nothing is
    // selected. The load button must already exist here, because selectButton looks it up by its
    // id to enable it.
    int start = rememberedSlot != -1 ? rememberedSlot : bestSlot;
    if (start >= 0 && start < int(validSlots.size()) && validSlots[size_t(start)])
        selectButton(start);
    headerX = getLocaleGuiInt("gui_loadgamemenu_header_x", headerX);
    headerY = getLocaleGuiInt("gui_loadgamemenu_header_y", headerY);
    setHeader(getLocaleGuiString("gui_lgm_header"), fonts.big);
    // Still set only if no starting slot was selected above.
    if (loadButtonDisabled)
        for (WexelButton *button : buttons)
            if (button->GetId() == loadButtonId)
                button->SetDisabled(true);
    if (game == nullptr || !game->isInCombat())
    {
        readsKeysItself = true;
        registerKeyreader("LoadGameMenu::LoadGameMenu()");
    }
    else
        readsKeysItself = false;
}

// Key reading is released before the parts are deleted, and the images, fonts and window go after
// the buttons that use them. Clearing companions frees the pairs, not the buttons they point to.
LoadGameMenu::~LoadGameMenu()
{
    releaseKeyreader("LoadGameMenu::~LoadGameMenu()");
    delete header;
    for (auto &entry : selectButtons)
        delete entry.second;
    for (WexelButton *button : buttons)
        delete button;
    companions.clear();
    delete selectImage;
    delete selectImageHigh;
    for (IWexelFont *font : loadedFonts)
        delete font;
    delete window;
}

void LoadGameMenu::openMenu(int menuId)
{
    collection->openMenu(menuId);
}

// When this menu is the current one, the collection deletes it inside this call, so nothing of it
// may be used afterwards.
void LoadGameMenu::closeMenu()
{
    collection->closeMenu();
}

void LoadGameMenu::onClose()
{
    // May store -1 for no selection, which makes the next load menu start at the newest save.
    rememberedSlot = selectedIndex;
}

void LoadGameMenu::selectButton(int index)
{
    GameMenuBase::selectButton(index);
    // Checked after the base has run, so the load button is enabled only once a slot really is
    // selected. The flag saves the search on later selections.
    if (selectedIndex != -1 && loadButtonDisabled)
    {
        for (WexelButton *button : buttons)
            if (button->GetId() == loadButtonId)
                button->SetDisabled(false);
        loadButtonDisabled = false;
    }
}

void LoadGameMenu::load()
{
    // Slots count from 1 and -1 means no selection.
    if (selectedIndex > 0)
        collection->loadSlot(selectedIndex);
}

void LoadGameMenu::CursorEvent(WexelButtonEvent *event)
{
    GameMenuBase::CursorEvent(event);
    if (event == nullptr || event->button == nullptr || event->type != 1 || (event->buttons & 0x300) != 0)
        return;
    int id = event->button->GetId();
    if (id == loadButtonId)
    {
        load();
        return;
    }
    if (id < loadButtonId)
    {
        int now = Timer::getTime();
        // With row 3 selected by a click at 1000, another click on it at 1400 loads slot 3, while
        // one at 1500 just starts a new pair.
        if (id == lastClickedSlot && now - lastClickTime < doubleClickMs)
        {
            load();
            return;
        }
        // Stores the selected slot, not the clicked id: with slot 3 selected, two quick clicks on
        // empty row 5 compare 5 with 3 and load nothing.
        lastClickedSlot = selectedIndex;
        lastClickTime = now;
    }
}

} // namespace menus
