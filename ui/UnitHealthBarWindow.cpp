/*
 * Shows a unit's health as one bar and blinks a second bar over the stretch between that health
 * and a level set by a script. setUnit() gives the main bar a value source that works out the
 * fraction whenever it is asked, while update() places and sizes the blinking bar afresh from the
 * main bar's rectangle. The unit pointer is only borrowed, so the window listens to the unit list
 * and drops the pointer when that unit is removed.
 */
#include "ui/UnitHealthBarWindow.h"

#include "core/Timer.h"
#include "game/Game.h"
#include "ui/ElaborateBarWindow.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <algorithm>

namespace ui
{

namespace
{
class UnitHealthSource final : public IBarValueSource
{
  public:
    explicit UnitHealthSource(game::Unit *unit) : unit(unit) {}
    float getValue() override { return UnitHealthBarWindow::healthFraction(unit); }

  private:
    game::Unit *unit;
};
} // namespace

// The result is not clamped: 30 of 120 hit points give 0.25, but hit points above the maximum give
// more than 1.
float UnitHealthBarWindow::healthFraction(const game::Unit *unit)
{
    if (unit == nullptr || unit->getMaxHP() == 0)
        return 0;
    return static_cast<float>(static_cast<double>(unit->getHP()) / static_cast<double>(unit->getMaxHP()));
}

UnitHealthBarWindow::UnitHealthBarWindow(Wexel *gui, game::Game *game, int clientNumber)
    : game(game), bar(std::make_unique<ElaborateBarWindow>(gui, game, clientNumber)),
      flashBar(std::make_unique<ElaborateBarWindow>(gui, game, clientNumber))
{
    bar->configure("unit_health_bar");
    flashBar->configure("unit_health_bar_flash");
    flashBar->setValue(0);
    flashBar->hide(0);
    watchedUnits = game != nullptr ? game->getUnitList() : nullptr;
    if (watchedUnits != nullptr)
        watchedUnits->addRemovalListener(this);
}

UnitHealthBarWindow::~UnitHealthBarWindow()
{
    // Unregisters from the list remembered at construction, so that list has to outlive this
    // window.
    if (watchedUnits != nullptr)
        watchedUnits->removeRemovalListener(this);
    flashBar.reset();
    bar.reset();
}

void UnitHealthBarWindow::setUnit(game::Unit *newUnit)
{
    unit = newUnit;
    // A null unit gets a source too; healthFraction() then returns 0 and the bar reads empty.
    bar->setValueSource(new UnitHealthSource(unit));
}

void UnitHealthBarWindow::onUnitRemoved(game::Unit &gone)
{
    if (&gone != unit)
        return;
    setUnit(nullptr);
    flashing = false;
    flashBar->hide(0);
}

void UnitHealthBarWindow::setFlashingToValue(int hitPoints)
{
    if (hitPoints <= 0)
    {
        flashing = false;
        return;
    }
    if (unit == nullptr)
        return;
    flashing = true;
    // The level is stored as a fraction, so a later change of the unit's maximum does not alter
    // it.
    flashingValue = unit->getMaxHP() != 0 ? static_cast<float>(static_cast<double>(hitPoints) /
                                                               static_cast<double>(unit->getMaxHP()))
                                          : 0.0f;
}

void UnitHealthBarWindow::hide(int fadeMs)
{
    bar->hide(fadeMs);
    flashBar->hide(fadeMs);
}

void UnitHealthBarWindow::show(int fadeMs)
{
    bar->show(fadeMs);
    flashBar->show(fadeMs);
}

void UnitHealthBarWindow::EffectEvent(WexelWindowEvent *event)
{
    bar->EffectEvent(event);
}

void UnitHealthBarWindow::update()
{
    bar->update();
    flashBar->update();
    if (!flashing || bar->isHidden() || (game != nullptr && game->isPaused()))
        return;
    const int after = flashBar->getFadeAfter();
    const int out = flashBar->getFadeOutTime();
    // With a fade-after of 500 and a fade-out of 200, the bar stays up to 700 ms, is hidden past
    // that, and past 1200 ms is shown again with the clock restarted.
    const int elapsed = Timer::getTime() - flashingStartTime;
    if (elapsed > out + 2 * after)
    {
        flashBar->show(flashBar->getFadeInTime());
        flashingStartTime = Timer::getTime();
    }
    else if (elapsed > after + out)
        flashBar->hide(out);
    const float r = healthFraction(unit);
    int mx = 0, my = 0, mw = 0, mh = 0, fx = 0, fy = 0, fw = 0, fh = 0;
    bar->getRect(mx, my, mw, mh);
    flashBar->getRect(fx, fy, fw, fh);
    // The flash bar starts where the health ends: at health 0.5, level 0.75 and a 200 pixel bar it
    // moves 100 pixels in and becomes 50 wide. Adding 0.5 rounds to the nearest pixel.
    flashBar->moveTo(mx + static_cast<int>(static_cast<float>(mw) * r + 0.5f), fy);
    // A level below the hit points shows nothing rather than a negative bar.
    const int width = static_cast<int>((flashingValue - r) * static_cast<float>(mw) + 0.5f);
    flashBar->resize(std::max(width, 0), fh);
    flashBar->setValue(0);
    flashBar->setValue(1);
}

void registerUnitHealthBarWindow()
{
    static CombatSubWindowCreator<UnitHealthBarWindow> healthBar("UnitHealthBarWindow");
}

} // namespace ui
