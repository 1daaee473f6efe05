/*
 * Shows a button-sized picture that pulses while first-person unit 0 has an upgrade within reach.
 * update() compares the unit's part count with the last one seen and asks the upgrade manager only
 * when it differs, then sets or clears the picture and drives its transparency from the clock.
 * Without a window no button is made, and update() does nothing.
 */
#include "ui/UpgradeAvailableWindow.h"

#include "core/Timer.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "items/UpgradeManager.h"
#include "ui/GameUI.h"
#include "ui/HudSupport.h"

#include <cmath>

namespace ui
{

UpgradeAvailableWindow::UpgradeAvailableWindow(Wexel *gui, game::Game *game, int) : game(game)
{
    const std::string p = "gui_upgrade_available_";
    const int width = hudInt(p + "size_x");
    const int height = hudInt(p + "size_y");
    window = gui != nullptr ? gui->CreateSimpleWindow(hudInt(p + "position_x"), hudInt(p + "position_y"), width,
                                                      height, nullptr, 0)
                            : nullptr;
    if (window == nullptr)
        return;
    window->SetReactMask(0);
    image = loadHudImage(gui, hudString(p + "image"));
    button = hudImageButton(gui, window, 0, 0, width, height, image);
    window->SetEffectListener(this);
}

UpgradeAvailableWindow::~UpgradeAvailableWindow()
{
    // The image goes last, after the button that shows it.
    delete button;
    delete window;
    delete image;
}

void UpgradeAvailableWindow::hide(int fadeMs)
{
    hideHudWindow(window, fadeMs);
}

void UpgradeAvailableWindow::show(int fadeMs)
{
    showHudWindow(window, fadeMs);
}

void UpgradeAvailableWindow::EffectEvent(WexelWindowEvent *event)
{
    hideAfterFadeOut(event);
}

int UpgradeAvailableWindow::pulseTransparency(int nowMs)
{
    // The phase moves one step per 10 ms and wraps after 200 steps. At 250 ms k is 25, the sine
    // about 0.707, and the result 35 + 24 = 59.
    const int k = (nowMs / 10) % 200;
    const float a = static_cast<float>(k) / 200.0f * 6.283f;
    const float s = std::sin(a);
    return 35 + static_cast<int>(35.0f * s);
}

void UpgradeAvailableWindow::update()
{
    GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    game::Unit *unit = ui != nullptr ? ui->getFirstPersonUnit(0) : nullptr;
    if (unit == nullptr || button == nullptr)
        return;
    game::UpgradeManager *upgrades = game->getUpgradeManager();
    const int parts = upgrades != nullptr ? upgrades->getUpgradePartAmount(unit) : 0;
    if (parts != lastPartCount)
    {
        // The starting count of -1 marks the first pass, which sets the button's image even if
        // availability still equals its initial false.
        const bool first = lastPartCount == -1;
        lastPartCount = parts;
        const bool now = upgrades != nullptr && upgrades->hasAnyUpgradeAvailable(unit);
        if (now != available || first)
        {
            available = now;
            button->SetDisabledImage(available ? image : nullptr);
        }
    }
    if (available)
        button->SetTransparency(pulseTransparency(Timer::getTime()));
}

void registerUpgradeAvailableWindow()
{
    static CombatSubWindowCreator<UpgradeAvailableWindow> upgradeAvailable("UpgradeAvailableWindow");
}

} // namespace ui
