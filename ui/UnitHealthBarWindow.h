// The health bar of one unit a mission script picks (a boss, an escort),
// with a second bar blinking over the span between the unit's hit points
// and a level the script gives. Opened as "UnitHealthBarWindow".
#pragma once
#include "gui/WexelWindow.h"
#include "ui/CombatSubWindow.h"
#include "units/IUnitRemovalListener.h"

#include <memory>

namespace game
{
class Unit;
class UnitList;
} // namespace game

namespace ui
{

class ElaborateBarWindow;

// A unit that leaves the game leaves the bar empty: the bar listens to the
// unit list's removal notice.
class UnitHealthBarWindow final : public ICombatSubWindow,
                                  public IWexelWindowListener,
                                  public game::IUnitRemovalListener
{
  public:
    UnitHealthBarWindow(Wexel *gui, game::Game *game, int clientNumber);
    ~UnitHealthBarWindow() override;
    UnitHealthBarWindow(const UnitHealthBarWindow &) = delete;
    UnitHealthBarWindow &operator=(const UnitHealthBarWindow &) = delete;

    void setUnit(game::Unit *unit);
    // hitPoints <= 0 stops the blinking; a positive value needs a unit.
    void setFlashingToValue(int hitPoints);
    void hide(int fadeMs) override;
    void show(int fadeMs) override;
    void update() override;
    void EffectEvent(WexelWindowEvent *event) override;
    void onUnitRemoved(game::Unit &gone) override;
    game::Unit *getUnit() const { return unit; }

    // HP / max HP, 0 without a unit or maximum.
    static float healthFraction(const game::Unit *unit);
    ElaborateBarWindow *getBar() const { return bar.get(); }
    ElaborateBarWindow *getFlashBar() const { return flashBar.get(); }
    bool isFlashing() const { return flashing; }
    float getFlashingValue() const { return flashingValue; }

  private:
    game::Game *game;
    game::UnitList *watchedUnits = nullptr;
    std::unique_ptr<ElaborateBarWindow> bar;
    std::unique_ptr<ElaborateBarWindow> flashBar;
    float flashingValue = 0;
    bool flashing = false;
    int flashingStartTime = 0;
    game::Unit *unit = nullptr;
};

} // namespace ui
