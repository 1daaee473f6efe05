/*
 * Turns a player's keys or stick into a cursor position around that player's unit. Each update
 * projects the unit to the screen, reads the input, advances the stored angle by it and moves the
 * player's GUI cursor to the resulting point. Only the angle carries over from one frame to the
 * next.
 */
#include "ui/StickAimCursor.h"

#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "platform/engine/IVrell3D.h"
#include "ui/GameUI.h"
#include "units/Unit.h"

namespace ui
{

namespace
{
constexpr int controlSchemeOptions[4] = {
    game::OPTION_1ST_PLAYER_CONTROL_SCHEME, game::OPTION_2ND_PLAYER_CONTROL_SCHEME,
    game::OPTION_3RD_PLAYER_CONTROL_SCHEME, game::OPTION_4TH_PLAYER_CONTROL_SCHEME};

bool held(GameController *controller, const char *control)
{
    return controller->isDown(GameController::getControlIdByName(control));
}
} // namespace

StickAimCursor::StickAimCursor(game::Unit *unit, Wexel *gui, game::Game *game, GameController *controller,
                               int player)
    : controller(controller), unit(unit), game(game), gui(gui), player(player)
{
}

StickAimInput StickAimCursor::readInput() const
{
    StickAimInput input;
    if (controller == nullptr || player < 0 || player > 3)
        return input;
    const int scheme = game::getOptionInt(controlSchemeOptions[player]);
    if (scheme == 12 || scheme == 100)
    {
        // While this control is held the input stays zero, so the camera keys do not turn the aim.
        if (held(controller, "camera_unit_align_lock_toggle"))
            return input;
        if (held(controller, "camera_move_forward"))
            input.y = -1000;
        // The later check wins: with forward and backward both held y ends at 1000, and with left
        // and right both held x ends at 1000.
        if (held(controller, "camera_move_backward"))
            input.y = 1000;
        if (held(controller, "camera_move_left"))
            input.x = -1000;
        if (held(controller, "camera_move_right"))
            input.x = 1000;
    }
    else if (scheme == 13)
    {
        if (held(controller, "camera_move_orbit_right"))
            input.turn = -1, input.x = -1000;
        if (held(controller, "camera_move_orbit_left"))
            input.turn = 1, input.x = 1000;
    }
    else
        controller->getSelectedJoystickAxes(scheme - 105, &input.x, &input.y);
    return input;
}

void StickAimCursor::update(int elapsedMs)
{
    if (unit == nullptr || game == nullptr || game->getGameUI() == nullptr)
        return;
    IVrell3D_Scene *scene = game->getGameUI()->getScene();
    IVrell3D_Camera *camera = scene != nullptr ? scene->getCamera() : nullptr;
    const Vector3 &at = unit->getPosition();
    float u = 0, v = 0;
    // Without a projected position the frame is skipped: the angle and the cursor stay as they
    // were.
    if (camera == nullptr || !camera->projectPoint(at.x, at.y, at.z, u, v))
        return;
    // The projection gives fractions of the screen, scaled here to the 1024 by 768 GUI: u = 0.5
    // and v = 0.5 give (512, 384).
    const int screenX = static_cast<int>(u * 1024.0f);
    const int screenY = static_cast<int>(v * 768.0f);
    float directionX = 0, directionY = 0;
    angle = stickAimStep(angle, readInput(), elapsedMs, directionX, directionY);
    int cursorX = 0, cursorY = 0;
    stickAimCursorPosition(screenX, screenY, directionX, directionY, cursorX, cursorY);
    if (gui != nullptr)
    {
        gui->SetCursorScreenX(player, cursorX);
        gui->SetCursorScreenY(player, cursorY);
    }
}

} // namespace ui
