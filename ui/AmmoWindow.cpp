/*
 * Shows a client's selected weapon on the HUD as a clip count, a reserve count and a fill bar.
 * Each update reads the first-person unit, reduces its ammunition to a few display numbers, and
 * touches the widgets only when those numbers or the weapon differ from the last ones drawn.
 * Position, size, images and fonts come from HUD settings under a prefix built from the client
 * number and the cooperative flag. The cooperative form owns one such window per client and
 * forwards its calls to them.
 */
#include "ui/AmmoWindow.h"

#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelTextLabel.h"
#include "items/Weapon.h"
#include "ui/DefaultGuiResources.h"
#include "ui/GameUI.h"
#include "ui/HudSupport.h"
#include "units/Unit.h"

#include <algorithm>

namespace ui
{

// Splits the ammunition into clip and reserve; ammoAmount includes the rounds in the clip. With 30
// in the clip and 100 in all it gives 30 and 70.
AmmoWindow::Shown AmmoWindow::computeShown(bool hasWeapon, int clipAmount, int clipSize, int ammoAmount,
                                           bool loadingSingly)
{
    Shown shown;
    if (!hasWeapon)
        return shown;
    // The clip can't show more than the unit owns: a clip of 30 with 12 rounds left gives 12 and a
    // reserve of 0.
    shown.clip = std::min(clipAmount, ammoAmount);
    shown.clipSize = clipSize;
    shown.total = std::max(ammoAmount - shown.clip, 0);
    // The round being loaded is not counted yet. This comes after the total is taken, so that the
    // round doesn't reappear in the reserve: clip 5 of 20 shows 4 and 15, not 4 and 16.
    if (loadingSingly)
        shown.clip = std::max(shown.clip - 1, 0);
    return shown;
}

AmmoWindow::AmmoWindow(Wexel *gui, game::Game *game, int clientNumber, bool coop)
    : gui(gui), game(game), clientNumber(clientNumber)
{
    const std::string p = hudPrefix("ammo", clientNumber, coop);
    window = gui != nullptr ? gui->CreateSimpleWindow(hudInt(p + "position_x"), hudInt(p + "position_y"),
                                                      hudInt(p + "size_x"), hudInt(p + "size_y"), nullptr, 0)
                            : nullptr;
    // Without a window no widgets are made, which is why later code tests each label and button
    // for null.
    if (window == nullptr)
        return;
    window->SetUnmovable();
    clipImage = loadHudImage(gui, hudString(p + "clip_image"));
    totalImage = loadHudImage(gui, hudString(p + "total_image"));
    clipFillupImage = loadHudImage(gui, hudString(p + "clip_fillup_image"));
    auto rect = [&](const std::string &element, int out[4])
    {
        out[0] = hudInt(p + element + "_offset_x");
        out[1] = hudInt(p + element + "_offset_y");
        out[2] = hudInt(p + element + "_size_x");
        out[3] = hudInt(p + element + "_size_y");
    };
    int clip[4], total[4], fillup[4];
    rect("clip", clip);
    rect("total", total);
    rect("clip_fillup", fillup);
    clipButton = hudImageButton(gui, window, clip[0], clip[1], clip[2], clip[3], clipImage);
    totalButton = hudImageButton(gui, window, total[0], total[1], total[2], total[3], totalImage);
    clipFillupButton = hudImageButton(gui, window, fillup[0], fillup[1], fillup[2], fillup[3], clipFillupImage);
    clipFont = gui->LoadFont(hudString(p + "font_clip").c_str());
    clipLabel = gui->CreateTextLabel(window, clip[0], clip[1], clip[2], clip[3], "");
    // The shared default font goes straight to the label and is not kept in clipFont, because the
    // destructor deletes clipFont.
    if (clipLabel != nullptr)
        clipLabel->SetFont(clipFont != nullptr ? clipFont : defaultGuiResources().numbersBoldFont);
    totalFont = gui->LoadFont(hudString(p + "font_total").c_str());
    totalLabel = gui->CreateTextLabel(window, total[0], total[1], total[2], total[3], "");
    if (totalLabel != nullptr)
        totalLabel->SetFont(totalFont != nullptr ? totalFont : defaultGuiResources().numbersBoldSmallFont);
    window->SetEffectListener(this);
}

// Labels and buttons go before the window that holds them, and the images and fonts after the
// widgets that use them.
AmmoWindow::~AmmoWindow()
{
    delete clipLabel;
    delete totalLabel;
    delete clipFillupButton;
    delete clipButton;
    delete totalButton;
    delete window;
    delete clipFillupImage;
    delete clipImage;
    delete totalImage;
    delete clipFont;
    delete totalFont;
}

void AmmoWindow::hide(int fadeMs)
{
    hideHudWindow(window, fadeMs);
}

void AmmoWindow::show(int fadeMs)
{
    showHudWindow(window, fadeMs);
}

void AmmoWindow::EffectEvent(WexelWindowEvent *event)
{
    hideAfterFadeOut(event);
}

// Without a unit the last values stay on display.
void AmmoWindow::update()
{
    GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    game::Unit *unit = ui != nullptr ? ui->getFirstPersonUnit(clientNumber) : nullptr;
    if (unit == nullptr)
        return;
    const int weapon = unit->getSelectedWeapon();
    game::Weapon *type = weapon >= 0 ? unit->getWeaponType(weapon) : nullptr;
    // The null test comes first, so a negative weapon index never reaches the reload query.
    const bool loadingSingly = type != nullptr && unit->getWeaponReloadDelay(weapon) > 0 &&
                               unit->isReloading() && type->isSingleReloading();
    const Shown shown =
        type != nullptr ? computeShown(true, unit->getWeaponClip(weapon), type->getClipSize(),
                                       unit->getWeaponAmmoAmount(weapon), loadingSingly)
                        : Shown();
    showValues(weapon, shown);
}

// Returns true if the widgets were rewritten, false if nothing changed.
bool AmmoWindow::showValues(int weapon, const Shown &shown)
{
    // Whole percent, rounded down: 7 of 30 gives 23, so the bar is clipped from 77 to 100. A clip
    // size of 0 gives an empty bar instead of a division by zero.
    const int percent = shown.clipSize > 0 ? shown.clip * 100 / shown.clipSize : 0;
    if (shown.clip == lastClip && weapon == lastWeapon && shown.total == lastTotal)
        return false;
    lastClip = shown.clip;
    lastWeapon = weapon;
    lastTotal = shown.total;
    auto setText = [](WexelTextLabel *label, const std::string &text)
    {
        if (label != nullptr)
            label->SetText(text.c_str());
    };
    // No weapon selected: empty bar and no numbers.
    if (weapon == -1)
    {
        if (clipFillupButton != nullptr)
            clipFillupButton->SetClip(100, 0, 100, 100);
        setText(clipLabel, "");
        setText(totalLabel, "");
        return true;
    }
    // The bar shows its right-hand percent part.
    const int fill = std::clamp(percent, 0, 100);
    if (clipFillupButton != nullptr)
        clipFillupButton->SetClip(static_cast<float>(100 - fill), 0, 100, 100);
    // Reserves above 9999 are left blank.
    const std::string total = shown.total > 9999 ? "" : std::to_string(shown.total);
    // A weapon without a clip has a single number, drawn in the larger clip label.
    if (shown.clipSize == 0)
    {
        setText(totalLabel, "");
        setText(clipLabel, total);
    }
    else
    {
        setText(clipLabel, std::to_string(shown.clip));
        setText(totalLabel, total);
    }
    return true;
}

// [SECTION] The cooperative form

AmmoWindowCoop::AmmoWindowCoop(Wexel *gui, game::Game *game, int count)
{
    // The loop index serves as the client number, so the windows cover clients 0 to count - 1.
    for (int i = 0; i < count; ++i)
        windows.push_back(new AmmoWindow(gui, game, i, true));
}

AmmoWindowCoop::~AmmoWindowCoop()
{
    for (AmmoWindow *window : windows)
        delete window;
}

void AmmoWindowCoop::hide(int fadeMs)
{
    for (AmmoWindow *window : windows)
        window->hide(fadeMs);
}

void AmmoWindowCoop::show(int fadeMs)
{
    for (AmmoWindow *window : windows)
        window->show(fadeMs);
}

void AmmoWindowCoop::update()
{
    for (AmmoWindow *window : windows)
        window->update();
}

void AmmoWindowCoop::EffectEvent(WexelWindowEvent *event)
{
    // Every window gets the event, whichever one it came from.
    for (AmmoWindow *window : windows)
        window->EffectEvent(event);
}

void registerAmmoWindows()
{
    // Function statics: built on the first call only, and kept until the program ends.
    static CombatSubWindowCreator<AmmoWindow> ammo("AmmoWindow");
    static CombatSubWindowCreator<AmmoWindowCoop> coop("AmmoWindowCoop");
}

} // namespace ui
