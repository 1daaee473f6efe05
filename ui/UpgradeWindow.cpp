// The upgrade screen.
#include "ui/UpgradeWindow.h"

#include "core/Logger.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelDriver.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelTextLabel.h"
#include "items/PartType.h"
#include "items/PlayerWeaponry.h"
#include "items/UpgradeManager.h"
#include "ui/DefaultGuiResources.h"
#include "ui/GameUI.h"
#include "ui/ScreenLayout.h"
#include "ui/WindowEffectLayers.h"
#include "units/Unit.h"

#include <algorithm>

namespace ui
{

using namespace layout;

namespace
{
// Holds weapon_<slot>.tga and weapon_<slot>_info.tga for the weapons, and one picture per upgrade
// named after its script.
constexpr const char *pictureDirectory = "Data/GUI/Buttons/Upgrade/";
// Hover, leave and click.
constexpr int listenedEvents = 25;
} // namespace

// Slots fill columns of five from top to bottom: slot 7 lands in column 1, row 2, at startX +
// offsetX and startY + 2 * offsetY.
void upgradeSlotPosition(int slot, int startX, int startY, int offsetX, int offsetY, int &x, int &y)
{
    x = startX + offsetX * (slot / 5);
    y = startY + offsetY * (slot % 5);
}

// A manager passed in wins over the game's own. Both may be missing; the window then still opens,
// shows 0 parts and refuses each upgrade.
UpgradeWindow::UpgradeWindow(Wexel *gui, game::Game *game, game::Unit *unit, game::UpgradeManager *manager)
    : gui(gui), game(game), unit(unit),
      manager(manager != nullptr ? manager : game != nullptr ? game->getUpgradeManager() : nullptr)
{
    if (gui == nullptr)
        return;
    // 2.
    const int position[2] = {0, 0}, size[2] = {1024, 768};
    layers = std::make_unique<WindowEffectLayers>(gui, orNull(guiFile("gui_upgrades_window_effect_layer1_image")),
                                                  orNull(guiFile("gui_upgrades_window_effect_layer2_image")),
                                                  orNull(guiFile("gui_upgrades_window_effect_layer3_image")),
                                                  position, size);
    window = gui->CreateSimpleWindow(guiInt("gui_upgrades_window_position_x"), guiInt("gui_upgrades_window_position_y"),
                                     guiInt("gui_upgrades_window_size_x", 1024),
                                     guiInt("gui_upgrades_window_size_y", 768), nullptr, 0);
    // Leaving here keeps the widgets unbuilt; refresh() also tests the window first, so it does
    // nothing in that state.
    if (window == nullptr)
        return;
    window->StartEffect(WEXEL_EFFECT_FADE_IN, getFadeTime());
    // EffectEvent() needs this registration to learn that the closing fade has ended and to have
    // the window deleted.
    window->SetEffectListener(this);
    layers->fadeIn(getFadeTime());
    IWexelFont *ingame = defaultGuiResources().ingameFont;
    // 3.
    const std::string titleImage = guiText("gui_upgrades_title_image");
    title = gui->CreateSimpleTextButton(
        window, guiInt("gui_upgrades_title_position_x"), guiInt("gui_upgrades_title_position_y"),
        guiInt("gui_upgrades_title_size_x"), guiInt("gui_upgrades_title_size_y"), orNull(titleImage),
        orNull(titleImage), orNull(titleImage), guiText("gui_upgrades_title").c_str(), 0);
    if (title != nullptr)
    {
        title->SetEventMask(0);
        if (ingame != nullptr)
            title->SetFont(ingame);
    }
    partsIcon = gui->CreateSimpleImageButton(
        window, guiInt("gui_upgrades_parts_icon_position_x"), guiInt("gui_upgrades_parts_icon_position_y"),
        guiInt("gui_upgrades_parts_icon_size_x"), guiInt("gui_upgrades_parts_icon_size_y"), nullptr, nullptr, nullptr,
        orNull(guiFile("gui_upgrades_parts_icon_image")), 0, nullptr, true);
    if (partsIcon != nullptr)
        partsIcon->SetDisabled(true);
    partsLabel = gui->CreateTextLabel(
        window, guiInt("gui_upgrades_parts_text_position_x"), guiInt("gui_upgrades_parts_text_position_y"),
        guiInt("gui_upgrades_parts_text_size_x"), guiInt("gui_upgrades_parts_text_size_y"), "");
    if (partsLabel != nullptr && ingame != nullptr)
        partsLabel->SetFont(ingame);
    // 4.
    slotImage = gui->LoadWexelImage(orNull(guiFile("gui_upgrades_slot_background_image")));
    slotDisabledImage = gui->LoadWexelImage(orNull(guiFile("gui_upgrades_slot_background_disabled_image")));
    weaponHighlightImage = gui->LoadWexelImage(orNull(guiFile("gui_upgrades_weapon_highlight_image")));
    upgradeHighlightImage = gui->LoadWexelImage(orNull(guiFile("gui_upgrades_upgrade_highlight_image")));
    upgradeSelectedImage = gui->LoadWexelImage(orNull(guiFile("gui_upgrades_upgrade_selected_image")));
    // 5.
    slotX = guiInt("gui_upgrades_slot_position_x");
    // The slot geometry has to be read before the loop below: buildSlot() takes its positions and
    // sizes from these members, and refresh() uses the offsets again to place the highlights.
    slotY = guiInt("gui_upgrades_slot_position_y");
    slotOffsetX = guiInt("gui_upgrades_slot_offset_x");
    slotOffsetY = guiInt("gui_upgrades_slot_offset_y");
    slotW = guiInt("gui_upgrades_slot_size_x");
    slotH = guiInt("gui_upgrades_slot_size_y");
    weaponOffsetX = guiInt("gui_upgrades_slot_weapon_offset_x");
    weaponW = guiInt("gui_upgrades_slot_weapon_size_x");
    weaponH = guiInt("gui_upgrades_slot_weapon_size_y");
    upgradeStartX = guiInt("gui_upgrades_slot_upgrade_start_offset_x");
    upgradeOffsetX = guiInt("gui_upgrades_slot_upgrade_offset_x");
    upgradeW = guiInt("gui_upgrades_slot_upgrade_size_x");
    upgradeH = guiInt("gui_upgrades_slot_upgrade_size_y");
    for (int i = 0; i < slotCount; ++i)
        buildSlot(i);
    // 6.
    const int boxX = guiInt("gui_upgrades_info_position_x"), boxY = guiInt("gui_upgrades_info_position_y");
    infoBackground = gui->CreateSimpleImageButton(window, boxX, boxY, guiInt("gui_upgrades_info_size_x"),
                                                  guiInt("gui_upgrades_info_size_y"), nullptr, nullptr, nullptr,
                                                  orNull(guiFile("gui_upgrades_info_background_image")), 0, nullptr,
                                                  true);
    if (infoBackground != nullptr)
        infoBackground->SetDisabled(true);
    // Created without an image; refresh() supplies the info picture of the highlighted slot.
    infoPicture = gui->CreateSimpleImageButton(
        window, boxX + guiInt("gui_upgrades_info_picture_offset_x"), boxY + guiInt("gui_upgrades_info_picture_offset_y"),
        guiInt("gui_upgrades_info_picture_size_x"), guiInt("gui_upgrades_info_picture_size_y"), nullptr, nullptr,
        nullptr, nullptr, 0, nullptr, true);
    if (infoPicture != nullptr)
        infoPicture->SetDisabled(true);
    infoArea = new WexelFormattedText(window, gui, boxX + guiInt("gui_upgrades_info_textarea_offset_x"),
                                      boxY + guiInt("gui_upgrades_info_textarea_offset_y"),
                                      guiInt("gui_upgrades_info_textarea_size_x"),
                                      guiInt("gui_upgrades_info_textarea_size_y"), 0);
    // Loads one of the info text's fonts and records it in fonts, from where the destructor frees
    // it. A font that fails to load is not recorded, and null is passed on.
    auto font = [&](const char *suffix)
    {
        IWexelFont *loaded = gui->LoadFont(orNull(guiFile(std::string("gui_upgrades_info_textarea") + suffix)));
        if (loaded != nullptr)
            fonts.push_back(loaded);
        return loaded;
    };
    infoArea->SetDefaultFont(font("_font_default"));
    infoArea->RegisterFont("b", font("_font_bold"));
    infoArea->RegisterFont("i", font("_font_italic"));
    infoArea->RegisterFont("u", font("_font_underline"));
    infoArea->RegisterFont("h1", font("_font_h1"));
    font("_font_page");
    // 7.
    undoButton = gui->CreateSimpleTextButton(
        window, guiInt("gui_upgrades_undo_position_x"), guiInt("gui_upgrades_undo_position_y"),
        guiInt("gui_upgrades_undo_size_x"), guiInt("gui_upgrades_undo_size_y"), orNull(guiFile("gui_upgrades_undo_image")),
        orNull(guiFile("gui_upgrades_undo_down_image")), orNull(guiFile("gui_upgrades_undo_highlight_image")), "",
        undoId);
    closeButton = gui->CreateSimpleTextButton(
        window, guiInt("gui_upgrades_close_position_x"), guiInt("gui_upgrades_close_position_y"),
        guiInt("gui_upgrades_close_size_x"), guiInt("gui_upgrades_close_size_y"),
        orNull(guiFile("gui_upgrades_close_image")), orNull(guiFile("gui_upgrades_close_down_image")),
        orNull(guiFile("gui_upgrades_close_highlight_image")), guiText("gui_upgrades_close").c_str(), closeId);
    for (WexelButton *button : {undoButton, closeButton})
        if (button != nullptr)
        {
            button->SetListener(this);
            if (ingame != nullptr)
                button->SetFont(ingame);
        }
    // 8.
    upgradeMarker = gui->CreateSimpleTextButton(window, 0, 0, upgradeW, upgradeH, nullptr, nullptr, nullptr, "", 0);
    weaponMarker = gui->CreateSimpleTextButton(window, 0, 0, weaponW, weaponH, nullptr, nullptr, nullptr, "", 0);
    for (WexelButton *marker : {upgradeMarker, weaponMarker})
        if (marker != nullptr)
            marker->SetDisabled(true);
    // 9.
    refresh();
}

// Builds one row: the background, the weapon button and its upgrade buttons. It relies on the
// window, the shared images and the geometry members being set already.
void UpgradeWindow::buildSlot(int i)
{
    Slot &slot = slots[i];
    upgradeSlotPosition(i, slotX, slotY, slotOffsetX, slotOffsetY, slot.x, slot.y);
    game::PartType *type = game::PlayerWeaponry::getUnitWeaponAtSlot(unit, i);
    // Gives -1 if the slot has no weapon type or there is no unit. A value of 0 or more therefore
    // means that type and unit are both non-null, which the code after the early return depends
    // on.
    const int weaponSlot = type != nullptr && unit != nullptr ? unit->getWeaponByWeaponType(type->getPartTypeId()) : -1;
    slot.background = gui->CreateSimpleImageButton(window, slot.x, slot.y, slotW, slotH, nullptr, nullptr, nullptr,
                                                   nullptr, 0, nullptr, true);
    if (slot.background != nullptr)
    {
        slot.background->SetEventMask(0);
        slot.background->SetDisabled(true);
        slot.background->SetDisabledImage(weaponSlot < 0 ? slotDisabledImage : slotImage);
    }
    // A weapon the unit does not carry gets the disabled background and nothing to click.
    if (weaponSlot < 0)
        return;
    // The pictures are numbered by slot, not by weapon type, so changing which weapon sits in a
    // slot calls for changing its files as well.
    const std::string base = std::string(pictureDirectory) + "weapon_" + std::to_string(i);
    slot.picture = gui->LoadWexelImage((base + ".tga").c_str());
    slot.infoPicture = gui->LoadWexelImage((base + "_info.tga").c_str());
    const int weaponX = slot.x + weaponOffsetX;
    slot.weapon = gui->CreateSimpleImageButton(window, weaponX, slot.y, weaponW, weaponH, nullptr, nullptr, nullptr,
                                               nullptr, weaponIdBase + i, type, true);
    if (slot.weapon != nullptr)
    {
        slot.weapon->SetImage(slot.picture);
        slot.weapon->SetDownImage(slot.picture);
        slot.weapon->SetHighlightedImage(slot.picture);
        slot.weapon->SetListener(this);
        slot.weapon->SetListenerMask(listenedEvents);
    }
    std::vector<int> ids;
    game::UpgradeManager::findUpgradesByPart(type->getPartTypeIdString().c_str(), ids);
    if (ids.size() > upgradesPerSlot)
    {
        Logger::getInstance()->error("UpgradeWindow - Weapon has too many upgrades.");
        Logger::getInstance()->debug(type->getPartTypeIdString());
    }
    // Upgrades beyond the limit are logged above and then left out. Button ids leave room for
    // three upgrades per slot, so a limit above 3 would make the ids of neighbouring slots
    // collide.
    slot.upgradeCount = std::min(int(ids.size()), upgradesPerSlot);
    for (int k = 0; k < slot.upgradeCount; ++k)
    {
        const int id = ids[size_t(k)];
        slot.upgradeIds[k] = id;
        const game::UpgradeType *upgrade = game::UpgradeManager::getUpgradeTypeById(id);
        const std::string script = upgrade != nullptr && upgrade->script ? *upgrade->script : "";
        // A name this long is left out of the path.
        const std::string file = std::string(pictureDirectory) + (script.size() < 64 ? script : "") + ".tga";
        slot.upgradePictures[k] = gui->LoadWexelImage(file.c_str());
        const int x = upgradeX(slot, k);
        // The marker shares the upgrade button's rectangle and shows the selected image once the
        // upgrade is owned or pending. Its event mask is cleared because it is there only for
        // display.
        slot.markers[k] = gui->CreateSimpleImageButton(window, x, slot.y, upgradeW, upgradeH, nullptr, nullptr,
                                                       nullptr, nullptr, 0, nullptr, true);
        if (slot.markers[k] != nullptr)
        {
            slot.markers[k]->SetEventMask(0);
            slot.markers[k]->SetDisabled(true);
        }
        // The id encodes the place and the argument carries the upgrade type id. Slot 4, upgrade 2
        // gets upgradeIdBase + 14, which CursorEvent() turns back into 14 / 3 = 4 and 14 % 3 = 2;
        // keep both sides in step.
        slot.upgrades[k] = gui->CreateSimpleImageButton(window, x, slot.y, upgradeW, upgradeH, nullptr, nullptr,
                                                        nullptr, nullptr, upgradeIdBase + 3 * i + k,
                                                        reinterpret_cast<void *>(intptr_t(id)), true);
        if (WexelButton *button = slot.upgrades[k])
        {
            button->SetImage(slot.upgradePictures[k]);
            button->SetDownImage(slot.upgradePictures[k]);
            button->SetHighlightedImage(slot.upgradePictures[k]);
            button->SetListener(this);
            button->SetListenerMask(listenedEvents);
        }
    }
}

int UpgradeWindow::upgradeX(const Slot &slot, int k) const
{
    return slot.x + weaponOffsetX + upgradeStartX + upgradeOffsetX * k;
}

UpgradeWindow::~UpgradeWindow()
{
    // Upgrades still pending are dropped here without being applied; only the close button applies
    // them.
    pending.clear();
    layers.reset();
    delete infoArea;
    delete partsLabel;
    // The buttons go with the window, before the images they show.
    delete window;
    for (Slot &slot : slots)
    {
        delete slot.picture;
        delete slot.infoPicture;
        for (IWexelImage *picture : slot.upgradePictures)
            delete picture;
    }
    for (IWexelImage *image :
         {slotImage, slotDisabledImage, weaponHighlightImage, upgradeHighlightImage, upgradeSelectedImage})
        delete image;
    // Fonts are freed after the text area, the label and the window's buttons that may still refer
    // to them.
    for (IWexelFont *font : fonts)
        delete font;
}

bool UpgradeWindow::isPending(int id) const
{
    return std::find(pending.begin(), pending.end(), id) != pending.end();
}

// Brings the widgets into line with the pending list and the highlight fields. It changes no
// upgrade state, so it can be called after any event, and must be called after a change that
// should be seen.
void UpgradeWindow::refresh()
{
    if (window == nullptr)
        return;
    // 1.
    for (Slot &slot : slots)
        for (int k = 0; k < slot.upgradeCount; ++k)
            if (slot.markers[k] != nullptr)
            {
                const int id = slot.upgradeIds[k];
                // A pending upgrade looks the same as one the unit already has, although the
                // manager does not know of it yet.
                const bool owned = isPending(id) || (manager != nullptr && manager->isUpgraded(unit, id));
                slot.markers[k]->SetDisabledImage(owned ? upgradeSelectedImage : nullptr);
            }
    // 2.
    if (undoButton != nullptr)
    {
        // With no parts reserved there is nothing to take back, so the button is disabled and its
        // caption removed.
        undoButton->SetDisabled(pendingCost < 1);
        undoButton->SetText(pendingCost < 1 ? "" : guiText("gui_upgrades_undo").c_str());
    }
    // Guards the slots array, as highlightSlot may lie outside it while nothing has been pointed
    // at.
    const bool slotSet = highlightSlot >= 0 && highlightSlot < slotCount;
    // 3.
    if (weaponMarker != nullptr)
    {
        // A highlightUpgrade of -1 means the weapon itself is pointed at, 0 or more one of its
        // upgrades, so at most one of the two markers is visible.
        const bool on = highlightActive && slotSet && highlightUpgrade == -1;
        if (on)
            weaponMarker->Move(slots[highlightSlot].x + weaponOffsetX, slots[highlightSlot].y);
        weaponMarker->SetDisabledImage(on ? weaponHighlightImage : nullptr);
    }
    // 4.
    if (upgradeMarker != nullptr)
    {
        const bool on = highlightActive && slotSet && highlightUpgrade >= 0;
        if (on)
            upgradeMarker->Move(upgradeX(slots[highlightSlot], highlightUpgrade), slots[highlightSlot].y);
        upgradeMarker->SetDisabledImage(on ? upgradeHighlightImage : nullptr);
    }
    // 5.
    if (slotSet)
    {
        // The info box depends on slotSet but not on highlightActive: when the cursor leaves a
        // button the marker goes, while the last description stays readable.
        if (infoPicture != nullptr)
            infoPicture->SetDisabledImage(slots[highlightSlot].infoPicture);
        if (highlightUpgrade < 0)
            infoText = guiText("upgrade_weapon_desc_weapon_" + std::to_string(highlightSlot));
        else
        {
            const game::UpgradeType *upgrade = game::UpgradeManager::getUpgradeTypeById(highlightUpgradeId);
            infoText = guiText("upgrade_desc_" + (upgrade != nullptr && upgrade->script ? *upgrade->script : ""));
        }
        if (infoArea != nullptr)
            infoArea->SetText(infoText);
    }
    // 6.
    const int parts = manager != nullptr ? manager->getUpgradePartAmount(unit) : 0;
    // Shows what is left after the reservations: 10 parts held and 3 reserved read as 7, though
    // the manager still counts 10 until the upgrades are applied.
    partsText = std::to_string(parts - pendingCost);
    if (partsLabel != nullptr)
        partsLabel->SetText(partsText.c_str());
}

void UpgradeWindow::playSound(const char *key)
{
    // Without a game UI or a configured file the sound is simply skipped.
    GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    const std::string file = guiFile(key);
    if (ui != nullptr && !file.empty())
        ui->playGUISound(file.c_str(), 100);
}

// Handles the events as type 8 for hover, 16 for leave and 1 for click, which add up to the
// listener mask of 25. Once closing has begun events are ignored, so a second click during the
// fade cannot apply or close again.
void UpgradeWindow::CursorEvent(WexelButtonEvent *event)
{
    if (event == nullptr || event->button == nullptr || state != stateOpen)
        return;
    const int id = event->button->GetId();
    const bool weapon = id >= weaponIdBase && id < weaponIdBase + slotCount;
    const bool upgrade = id >= upgradeIdBase && id < upgradeIdBase + 3 * slotCount;
    // Leaving clears only the active flag; slot and upgrade are kept for the info box.
    if (event->type == 16 && (weapon || upgrade))
        highlightActive = false;
    else if (event->type == 8 && weapon)
    {
        highlightSlot = id - weaponIdBase;
        highlightUpgrade = -1;
        highlightActive = true;
    }
    else if (event->type == 8 && upgrade)
    {
        highlightSlot = (id - upgradeIdBase) / 3;
        highlightUpgrade = (id - upgradeIdBase) % 3;
        // The upgrade's type id comes from the button's argument, since the button id tells only
        // its position.
        highlightUpgradeId = int(reinterpret_cast<intptr_t>(event->button->GetArgument()));
        highlightActive = true;
    }
    else if (event->type == 1)
    {
        if (id == closeId)
        {
            playSound("gui_upgrades_sound_close");
            // Pending upgrades are turned into real ones before the game resumes and the fade
            // starts; close() by itself would leave them unapplied.
            applyUpgrades();
            if (game != nullptr)
                game->setPaused(false);
            close();
            return;
        }
        // Weapon buttons arrive here as well and are turned away by the id range check in
        // clicked().
        clicked(id, event->button->GetArgument());
    }
    refresh();
}

// Clicking an upgrade toggles its reservation. Nothing is applied to the unit here: only pending
// and pendingCost change, and they have to change together, because the cost stands for the listed
// upgrades.
void UpgradeWindow::clicked(int id, void *argument)
{
    if (id == undoId)
    {
        playSound("gui_upgrades_sound_undo");
        undoAll();
        return;
    }
    if (id < upgradeIdBase || id >= upgradeIdBase + 3 * slotCount)
        return;
    const int upgrade = int(reinterpret_cast<intptr_t>(argument));
    if (isPending(upgrade))
    {
        // Gives back this upgrade's share: with 5 reserved and a cost of 2, 3 remain. The cost
        // must be the same amount that canUpgrade() added when the upgrade was picked.
        pendingCost -= game::UpgradeManager::getUpgradeCost(upgrade);
        pending.erase(std::remove(pending.begin(), pending.end(), upgrade), pending.end());
        playSound("gui_upgrades_sound_upgrade_failed");
        return;
    }
    // canUpgrade() takes the parts already reserved and raises the number by the new cost. It
    // works on a copy, so that a refused upgrade leaves pendingCost as it was.
    int reserved = pendingCost;
    if (manager != nullptr && manager->canUpgrade(unit, upgrade, reserved))
    {
        pending.push_back(upgrade);
        pendingCost = reserved;
        playSound("gui_upgrades_sound_upgrade_done");
    }
    else
        playSound("gui_upgrades_sound_upgrade_failed");
}

// Takes the list from the back, so the upgrade picked last is applied first. Each pass removes its
// entry before trying it, so a refused upgrade is logged and dropped and the loop still ends.
void UpgradeWindow::applyUpgrades()
{
    while (!pending.empty())
    {
        const int id = pending.back();
        pending.pop_back();
        // Each check starts from 0 and not from pendingCost, which already contains this upgrade's
        // cost and would count it twice.
        int reserved = 0;
        if (manager != nullptr && manager->canUpgrade(unit, id, reserved))
            manager->applyUpgrade(unit, id);
        else
            Logger::getInstance()->warning(
                "UpgradeWindow::applyUpgrades - Pending upgrade cannot be applied, internal error.");
    }
    pendingCost = 0;
}

// Forgetting the reservations is enough, as nothing has been applied to the unit yet. Upgrades it
// already has are not touched.
void UpgradeWindow::undoAll()
{
    pending.clear();
    pendingCost = 0;
}

void UpgradeWindow::update(int elapsedMs)
{
    if (layers)
        layers->advance(elapsedMs);
}

void UpgradeWindow::raise()
{
    // The layers are raised first so that the window ends up in front of its own background
    // effects.
    if (layers)
        layers->raise();
    if (window != nullptr)
        window->Raise();
}

// Starts the fade and tells the UI at once; the deletion follows in EffectEvent() when the fade
// has ended. The state check makes repeated calls harmless, so the UI is notified once.
void UpgradeWindow::close()
{
    if (state == stateClosing)
        return;
    state = stateClosing;
    if (window != nullptr)
        window->StartEffect(WEXEL_EFFECT_FADE_OUT, getFadeTime());
    if (layers)
        layers->fadeOut(getFadeTime());
    if (GameUI *ui = game != nullptr ? game->getGameUI() : nullptr)
        ui->onUpgradeWindowClosed();
}

void UpgradeWindow::EffectEvent(WexelWindowEvent *event)
{
    // The opening fade reports here too and must not close anything, so only the end of a fade-out
    // passes.
    if (event == nullptr || event->type != WEXEL_EFFECT_FADE_OUT)
        return;
    if (window != nullptr)
        window->Hide();
    if (layers)
        layers->hide();
    // Has to stay the last step, because it asks the UI to delete this very window; no member may
    // be used after it.
    if (GameUI *ui = game != nullptr ? game->getGameUI() : nullptr)
        ui->deleteUpgradeWindow(unit);
}

} // namespace ui
