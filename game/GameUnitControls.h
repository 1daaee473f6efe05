// The players' side of direct control: the held controls, the first-person
// view and the camera angle, read through the game interface.
#pragma once
#include "units/UnitControls.h"

namespace game
{

class Game;

class GameUnitControls final : public IUnitControlInput
{
  public:
    explicit GameUnitControls(Game &game) : game(game) {}
    bool isControlHeld(int code, Unit &unit) override;
    void setFiresPreviously(Unit &unit, bool primary, bool secondary) override;
    bool isFirstPersonView(int owner) const override;
    bool isFireMode(int owner) const override;
    float getCameraAngle() const override;
    void showCombatMessage(const char *localeKey) override;
    bool getCameraFrame(Vector3 &position, Vector3 &target) const override;
    Unit *getFirstPersonUnit(int player) const override;
    PointerTarget getPointerTarget(int player) const override;

  private:
    Game &game;
};

} // namespace game
