/*
 * Draws the flashlight state with two image buttons in one window, an icon and an energy bar
 * clipped to the charge. Each update reads the light of the unit and passes its values to
 * showState, which picks the images. The window owns the images and the buttons made from them,
 * and without a window none of them are created.
 */
#include "ui/FlashlightWindow.h"

#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "ui/HudSupport.h"
#include "ui/GameUI.h"
#include "items/Flashlight.h"
#include "units/Unit.h"

#include <algorithm>

namespace ui
{

FlashlightWindow::FlashlightWindow(Wexel *gui, game::Game *game, int clientNumber)
    : gui(gui), game(game), clientNumber(clientNumber)
{
    const std::string p = "gui_flashlight_";
    const int width = hudInt(p + "size_x");
    const int height = hudInt(p + "size_y");
    window = gui != nullptr ? gui->CreateSimpleWindow(hudInt(p + "position_x"), hudInt(p + "position_y"), width,
                                                      height, nullptr, 0)
                            : nullptr;
    // Everything after this stays null; showState checks the buttons for that, and deleting null
    // in the destructor does nothing.
    if (window == nullptr)
        return;
    window->SetUnmovable();
    // The images come first, as the buttons below are made with two of them.
    onImage = loadHudImage(gui, hudString(p + "on_image"));
    lowImage = loadHudImage(gui, hudString(p + "low_image"));
    offImage = loadHudImage(gui, hudString(p + "off_image"));
    fillupImage = loadHudImage(gui, hudString(p + "fillup_image"));
    fillupLowImage = loadHudImage(gui, hudString(p + "fillup_low_image"));
    iconButton = hudImageButton(gui, window, 0, 0, width, height, offImage);
    fillupButton = hudImageButton(gui, window, hudInt(p + "fillup_offset_x"), hudInt(p + "fillup_offset_y"),
                                  hudInt(p + "fillup_size_x"), hudInt(p + "fillup_size_y"), fillupImage);
    window->SetEffectListener(this);
}

FlashlightWindow::~FlashlightWindow()
{
    // Buttons go before the window they were made in, and the images last because the buttons were
    // given them.
    delete iconButton;
    delete fillupButton;
    delete window;
    delete onImage;
    delete lowImage;
    delete offImage;
    delete fillupImage;
    delete fillupLowImage;
}

// An index outside 0 to 4 gives null.
IWexelImage *FlashlightWindow::getImage(int which) const
{
    IWexelImage *images[5] = {onImage, lowImage, offImage, fillupImage, fillupLowImage};
    return which >= 0 && which < 5 ? images[which] : nullptr;
}

void FlashlightWindow::hide(int fadeMs)
{
    hideHudWindow(window, fadeMs);
}

void FlashlightWindow::show(int fadeMs)
{
    showHudWindow(window, fadeMs);
}

void FlashlightWindow::EffectEvent(WexelWindowEvent *event)
{
    hideAfterFadeOut(event);
}

void FlashlightWindow::update()
{
    GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    game::Unit *unit = ui != nullptr ? ui->getFirstPersonUnit(0) : nullptr;
    // Without a unit the last state shown stays on screen; a unit without a flashlight instead
    // gets an empty bar and the off icon.
    if (unit == nullptr)
        return;
    const game::Flashlight *light = unit->getFlashlight();
    if (light == nullptr)
        showState(0, false, false);
    else
        showState(static_cast<float>(light->getFlashlightEnergy()), light->isFlashlightOn(), light->isDepleted());
}

void FlashlightWindow::showState(float energy, bool on, bool exhausted)
{
    // The energy is used as the clip width in percent: 40 shows 40 of 100, and 130 is cut to 100.
    if (fillupButton != nullptr)
        fillupButton->SetClip(0, 0, std::clamp(energy, 0.0f, 100.0f), 100);
    // On wins over exhausted, so the low icon and low bar appear only while the light is off and
    // exhausted.
    IWexelImage *icon = on ? onImage : exhausted ? lowImage : offImage;
    IWexelImage *bar = !on && exhausted ? fillupLowImage : fillupImage;
    if (iconButton != nullptr)
        iconButton->SetDisabledImage(icon);
    if (fillupButton != nullptr)
        fillupButton->SetDisabledImage(bar);
}

void registerFlashlightWindow()
{
    static CombatSubWindowCreator<FlashlightWindow> flashlight("FlashlightWindow");
}

} // namespace ui
