/*
 * Builds an icon window and a list window from layout keys that share a prefix, then polls the
 * player's unit on each update. Pictures are repainted only when the selected weapon or the number
 * of usable weapons changes, and that repaint also restarts the weapon name's fade. The pictures
 * are set as the buttons' disabled images. The cooperative variant builds no windows of its own
 * and passes each call on to one ordinary window per player.
 */
#include "ui/WeaponWindow.h"

#include "core/Timer.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelTextLabel.h"
#include "items/PlayerWeaponry.h"
#include "items/Weapon.h"
#include "ui/DefaultGuiResources.h"
#include "ui/GameUI.h"
#include "ui/HudSupport.h"
#include "units/Unit.h"

#include <algorithm>

namespace ui
{

namespace
{
// Keys are joined from prefix, name and axis: "gui_weapon_" with "icon_position" reads
// "gui_weapon_icon_position_x" and "_y". Returns null without a GUI, which build takes as the sign
// to stop.
WexelWindow *layoutWindow(Wexel *gui, const std::string &p, const char *position, const char *size)
{
    if (gui == nullptr)
        return nullptr;
    WexelWindow *window = gui->CreateSimpleWindow(hudInt(p + position + "_x"), hudInt(p + position + "_y"),
                                                  hudInt(p + size + "_x"), hudInt(p + size + "_y"), nullptr, 0);
    if (window != nullptr)
        window->SetReactMask(0);
    return window;
}

// Selectable: it holds a weapon with ammo (or needing none) and works.
bool usableSlot(const game::Unit &unit, int slot)
{
    // The null test comes first because the values are read through the pointer. An empty weapon
    // still counts if it is selectable without ammo, but an inoperable one never does.
    const game::Weapon *weapon = unit.getWeaponType(slot);
    return weapon != nullptr && (weapon->getValues().selectableWithoutAmmo || unit.getWeaponAmmoAmount(slot) > 0) &&
           unit.isWeaponOperable(slot);
}
} // namespace

WeaponWindow::WeaponWindow(Wexel *gui, game::Game *game, int clientNumber)
    : WeaponWindow(gui, game, clientNumber, false, "")
{
}

WeaponWindow::WeaponWindow(Wexel *gui, game::Game *game, int player, bool coop, const std::string &layout)
    : gui(gui), game(game), player(player), coop(coop)
{
    // Cooperative player 1 with an empty layout reads keys starting "gui_weapon_coop1__", with
    // both underscores; otherwise the layout name follows "gui_weapon_" directly, with nothing
    // added after it.
    build(coop ? "gui_weapon_coop" + std::to_string(player) + "_" + layout : "gui_weapon_" + layout);
}

// Leaves every window, button and image pointer null, so the destructor has nothing to free for
// the cooperative holder.
WeaponWindow::WeaponWindow(Empty, Wexel *gui, game::Game *game, int player) : gui(gui), game(game), player(player)
{
}

void WeaponWindow::build(const std::string &p)
{
    prefix = p;
    iconWindow = layoutWindow(gui, p, "icon_position", "icon_window_size");
    listWindow = layoutWindow(gui, p, "list_position", "list_size");
    if (iconWindow == nullptr || listWindow == nullptr)
        return;
    // Picture and name share the list slot's index; update picks both by the slot of the selected
    // weapon.
    for (int i = 0; i < slotCount; ++i)
    {
        weaponImages[i] = loadHudImage(gui, hudString(p + "image_" + std::to_string(i)));
        weaponTexts[i] = hudString(p + "select_text_" + std::to_string(i));
    }
    // Starts without a picture; the first repaint in update supplies one.
    iconButton = hudImageButton(gui, iconWindow, hudInt(p + "icon_pos_x"), hudInt(p + "icon_pos_y"),
                                hudInt(p + "icon_size_x"), hudInt(p + "icon_size_y"), nullptr);
    listImage = loadHudImage(gui, hudString(p + "list_image"));
    listSelectedImage = loadHudImage(gui, hudString(p + "list_selected_image"));
    listDisabledImage = loadHudImage(gui, hudString(p + "list_disabled_image"));
    const int stepX = hudInt(p + "list_slot_offset_x"), stepY = hudInt(p + "list_slot_offset_y");
    // Slots lie on a line from the window's corner: with a step of (0, 20), slot 3 sits at (0,
    // 60). All start as disabled until the first repaint.
    for (int k = 0; k < slotCount; ++k)
        slotButtons[k] = hudImageButton(gui, listWindow, k * stepX, k * stepY, hudInt(p + "list_slot_size_x"),
                                        hudInt(p + "list_slot_size_y"), listDisabledImage);
    const std::string textFontName = hudString(p + "text_font");
    const std::string nameFontName = hudString(p + "player_name_font");
    textFont = textFontName.empty() ? nullptr : gui->LoadFont(textFontName.c_str());
    playerNameFont = nameFontName.empty() ? nullptr : gui->LoadFont(nameFontName.c_str());
    if (hudInt(p + "use_text") != 0)
    {
        textLabel = gui->CreateTextLabel(iconWindow, hudInt(p + "text_offset_x"), hudInt(p + "text_offset_y"),
                                         hudInt(p + "text_size_x"), hudInt(p + "text_size_y"), "");
        if (textLabel != nullptr)
        {
            // The text font is preferred and the player name font stands in for it; with neither,
            // the label keeps the font it was created with.
            IWexelFont *font = textFont != nullptr ? textFont : playerNameFont;
            if (font != nullptr)
                textLabel->SetFont(font);
            textLabel->SetTextHAlign(coop ? 1 : 3);
        }
    }
    if (hudInt(p + "use_label") != 0)
    {
        playerLabel = gui->CreateSimpleTextButton(iconWindow, hudInt(p + "label_offset_x"),
                                                  hudInt(p + "label_offset_y"), hudInt(p + "label_size_x"),
                                                  hudInt(p + "label_size_y"), nullptr, nullptr, nullptr,
                                                  hudString(p + "label_text").c_str(), 0, nullptr, false);
        if (playerLabel != nullptr)
        {
            // The fallback font belongs to the shared GUI resources, so it is kept out of
            // playerNameFont, which the destructor deletes.
            IWexelFont *font = playerNameFont != nullptr ? playerNameFont : defaultGuiResources().ingameSmallFont;
            if (font != nullptr)
            {
                // The label is disabled below, so the disabled font has to be set as well as the
                // normal one.
                playerLabel->SetFont(font);
                playerLabel->SetDisabledFont(font);
            }
            playerLabel->SetTextHAlign(1);
            playerLabel->SetEventMask(0);
            playerLabel->SetDisabled(true);
        }
    }
    fadeDelay = hudInt(p + "time_to_start_fading_weapon_text");
    fadeLength = hudInt(p + "fade_length");
    iconWindow->SetEffectListener(this);
}

// Labels go before the fonts they use, buttons before their windows, and the shared pictures last,
// once no button shows them. Deleting null is harmless, so a partly built window can be destroyed
// too.
WeaponWindow::~WeaponWindow()
{
    delete textLabel;
    delete playerLabel;
    delete textFont;
    delete playerNameFont;
    delete iconButton;
    for (WexelButton *slot : slotButtons)
        delete slot;
    delete iconWindow;
    delete listWindow;
    for (IWexelImage *image : weaponImages)
        delete image;
    delete listImage;
    delete listSelectedImage;
    delete listDisabledImage;
}

// 0 is the normal picture, 1 the selected one, and any other value gives the disabled one.
IWexelImage *WeaponWindow::getListImage(int which) const
{
    return which == 0 ? listImage : which == 1 ? listSelectedImage : listDisabledImage;
}

void WeaponWindow::hide(int fadeMs)
{
    hideHudWindow(iconWindow, fadeMs);
    hideHudWindow(listWindow, fadeMs);
}

void WeaponWindow::show(int fadeMs)
{
    showHudWindow(iconWindow, fadeMs);
    showHudWindow(listWindow, fadeMs);
}

// Hiding the icon window once it has faded out also stops update, which returns early while that
// window is invisible. The window is compared because the cooperative holder offers each event to
// all its windows.
void WeaponWindow::EffectEvent(WexelWindowEvent *event)
{
    if (event != nullptr && event->type == WEXEL_EFFECT_FADE_OUT && event->window == iconWindow)
        iconWindow->Hide();
}

// With delay 2000 and length 500, t = 2000 is still opaque, t = 2250 gives e = 250 and
// transparency 50, and t = 2500 gives 100 and cleared. A length of 0 clears right after the delay
// and never reaches the division.
WeaponWindow::TextFade WeaponWindow::textFade(int t, int delay, int length)
{
    TextFade fade;
    if (delay == 0 || t <= delay)
        return fade;
    const int e = t - delay;
    if (e < length)
    {
        const float part = std::clamp(static_cast<float>(e) / static_cast<float>(length), 0.0f, 1.0f);
        fade.transparency = static_cast<int>(100 * part);
        return fade;
    }
    fade.transparency = 100;
    fade.cleared = true;
    return fade;
}

void WeaponWindow::update()
{
    GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    // Changes made while the window is hidden are not lost: the last values stay as they were, so
    // the next visible update sees the difference.
    if (iconWindow == nullptr || !iconWindow->IsVisible() || ui == nullptr || player < 0 || player > 3)
        return;
    game::Unit *unit = ui->getFirstPersonUnit(player);
    if (unit == nullptr)
        return;
    const int selected = unit->getSelectedWeapon();
    int count = 0;
    for (int j = 0; j < game::UNIT_MAX_WEAPONS; ++j)
        count += usableSlot(*unit, j) ? 1 : 0;
    // Both last values start at -1 and a count is never negative, so the first update that gets
    // here always paints.
    if (selected != lastSelected || count != lastCount)
    {
        lastCount = count;
        for (int i = 0; i < slotCount; ++i)
        {
            // List slots and the unit's weapon indices are numbered separately: slot i gives a
            // part type, and the type gives the unit's index b, or a negative value when there is
            // no such weapon.
            const game::PartType *type = game::PlayerWeaponry::getUnitWeaponAtSlot(unit, i);
            int b = type != nullptr ? unit->getWeaponByWeaponType(type->getPartTypeId()) : -1;
            if (b >= 0 && !unit->isWeaponOperable(b))
                b = -1;
            const game::Weapon *weapon = b >= 0 ? unit->getWeaponType(b) : nullptr;
            const bool empty =
                b < 0 || weapon == nullptr ||
                (!weapon->getValues().selectableWithoutAmmo && unit->getWeaponAmmoAmount(b) == 0);
            slotButtons[i]->SetDisabledImage(empty ? listDisabledImage : listImage);
        }
        lastSelected = selected;
        // This test must precede the lookup below, which uses selected as a weapon index.
        if (count == 0 || selected < 0 || selected >= game::UNIT_MAX_WEAPONS)
            iconButton->SetDisabledImage(nullptr);
        else
        {
            // The way back from the unit's index to the list slot. A result outside 0..9 leaves
            // the icon and the name as they were.
            const int c = game::PlayerWeaponry::getUnitWeaponSlot(unit, unit->getWeaponType(selected));
            if (c >= 0 && c < slotCount)
            {
                const std::string disabledKey = prefix + "image_" + std::to_string(c) + "_disabled";
                if (!unit->isWeaponOperable(selected) && hasHudKey(disabledKey))
                {
                    // The icon owns the inoperable picture.
                    iconButton->SetDisabledImage(loadHudImage(gui, hudString(disabledKey)));
                    iconButton->SetImagesOwned(false, false, true, false);
                }
                else
                    iconButton->SetDisabledImage(weaponImages[c]);
                // Has to follow the loop above, which has just given this slot the normal or
                // disabled picture.
                slotButtons[c]->SetDisabledImage(listSelectedImage);
                if (textLabel != nullptr)
                {
                    // Runs on a change of the usable count too, so the name reappears when a
                    // weapon runs dry. The transparency is reset because an earlier fade may have
                    // left it at 100.
                    textTime = Timer::getTime();
                    textLabel->SetTransparency(0);
                    textLabel->SetText(weaponTexts[c].c_str());
                }
            }
        }
    }
    if (textLabel == nullptr || fadeDelay == 0)
        return;
    const TextFade fade = textFade(Timer::getTime() - textTime, fadeDelay, fadeLength);
    // Until the delay has passed the label keeps the transparency 0 set with its text.
    if (Timer::getTime() - textTime <= fadeDelay)
        return;
    textLabel->SetTransparency(fade.transparency);
    if (fade.cleared)
        textLabel->SetText("");
}

// Windows are made for players 0 to players - 1, each with its own cooperative prefix. The base
// receives the count as its player number, but the overridden update never uses it.
WeaponWindowCoop::WeaponWindowCoop(Wexel *gui, game::Game *game, int players)
    : WeaponWindow(Empty{}, gui, game, players)
{
    for (int i = 0; i < players; ++i)
        windows.push_back(std::make_unique<WeaponWindow>(gui, game, i, true, ""));
}

WeaponWindowCoop::~WeaponWindowCoop()
{
    windows.clear();
}

void WeaponWindowCoop::hide(int fadeMs)
{
    for (auto &window : windows)
        window->hide(fadeMs);
}

void WeaponWindowCoop::show(int fadeMs)
{
    for (auto &window : windows)
        window->show(fadeMs);
}

void WeaponWindowCoop::update()
{
    for (auto &window : windows)
        window->update();
}

void WeaponWindowCoop::EffectEvent(WexelWindowEvent *event)
{
    for (auto &window : windows)
        window->EffectEvent(event);
}

// The creators are function-local statics: they are built on the first call, later calls add
// nothing, and they last until the program ends.
void registerWeaponWindows()
{
    static CombatSubWindowCreator<WeaponWindow> single("WeaponWindow");
    static CombatSubWindowCreator<WeaponWindowCoop> coop("WeaponWindowCoop");
}

} // namespace ui
