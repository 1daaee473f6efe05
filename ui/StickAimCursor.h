// The aim cursor of a player who plays without a mouse: each frame it puts
// that player's GUI cursor on an ellipse around the player's unit on screen,
// turned towards the direction the player's keys or stick give, so that the
// aiming that reads cursor positions works for that player too.
#pragma once
#include "ui/CursorImages.h"

class Wexel;

namespace game
{
class Game;
class Unit;
} // namespace game

namespace ui
{

class GameController;

class StickAimCursor
{
  public:
    // None of them is owned; the player (0..3) is also the cursor it moves.
    StickAimCursor(game::Unit *unit, Wexel *gui, game::Game *game, GameController *controller, int player);

    void update(int elapsedMs);

    float getAngle() const { return angle; }
    game::Unit *getUnit() const { return unit; }
    // The aim input of this frame by the player's control scheme.
    StickAimInput readInput() const;

  private:
    float angle = 0;
    GameController *controller;
    game::Unit *unit;
    game::Game *game;
    Wexel *gui;
    int player;
};

} // namespace ui
