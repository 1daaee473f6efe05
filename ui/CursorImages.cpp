/*
 * Maps cursor image states to files and hot spots, loads or clears them on one GUI cursor, and
 * turns stick input into an aim angle. The functions keep no state: the caller passes the last
 * angle to stickAimStep, stores the returned one, and hands the direction to
 * stickAimCursorPosition for the screen position.
 */
#include "ui/CursorImages.h"

#include "core/MathUtils.h"
#include "gui/Wexel.h"
#include "ui/DefaultGuiResources.h"

#include <cmath>
#include <string>

namespace ui
{

namespace
{
// Entry i belongs to state i + 1, so the order is fixed by the state numbers. States 16 to 19
// reuse the forward and backward images of states 8 and 9.
const char *const cursorFiles[cursorImageStateCount] = {
    "Data/Cursors/cursor_arrow.tga",          "Data/Cursors/cursor_aim.tga",
    "Data/Cursors/cursor_repair.tga",         "Data/Cursors/cursor_buy.tga",
    "Data/Cursors/cursor_sell.tga",           "Data/Cursors/cursor_move_to.tga",
    "Data/Cursors/cursor_invalid_target.tga", "Data/Cursors/cursor_forward.tga",
    "Data/Cursors/cursor_backward.tga",       "Data/Cursors/cursor_left.tga",
    "Data/Cursors/cursor_right.tga",          "Data/Cursors/cursor_rotate_left.tga",
    "Data/Cursors/cursor_rotate_right.tga",   "Data/Cursors/cursor_orbit_left.tga",
    "Data/Cursors/cursor_orbit_right.tga",    "Data/Cursors/cursor_forward.tga",
    "Data/Cursors/cursor_forward.tga",        "Data/Cursors/cursor_backward.tga",
    "Data/Cursors/cursor_backward.tga",       "Data/Cursors/cursor_aim_heavy.tga",
    "Data/Cursors/cursor_aim_all.tga",        "Data/Cursors/cursor_sneak_to.tga",
    "Data/Cursors/cursor_sprint_to.tga",      "Data/Cursors/cursor_aim_spread1.tga",
    "Data/Cursors/cursor_aim_spread2.tga",    "Data/Cursors/cursor_aim_spread3.tga",
    "Data/Cursors/cursor_aim_spread4.tga",    "Data/Cursors/cursor_aim_spread5.tga",
    "Data/Cursors/cursor_aim_reloading.tga",  "Data/Cursors/cursor_aim_player2.tga",
    "Data/Cursors/cursor_aim_player3.tga",    "Data/Cursors/cursor_aim_player4.tga",
};
constexpr float degreesToRadians = 0.01745329238f;
} // namespace

const char *getCursorImageFile(int state)
{
    if (state < 1 || state > cursorImageStateCount)
        return nullptr;
    return cursorFiles[state - 1];
}

bool isCursorImageCentred(int state)
{
    return state == 2 || (state >= 6 && state <= cursorImageStateCount);
}

void setCursorImages(Wexel *gui, int cursor)
{
    if (gui == nullptr)
        return;
    for (int state = 1; state <= cursorImageStateCount; ++state)
        gui->LoadCursorImage(cursor, presentGuiFile(getCursorImageFile(state)), state);
    for (int state = 1; state <= cursorImageStateCount; ++state)
        if (isCursorImageCentred(state))
            gui->SetCursorImageOffset(cursor, -16, -16, state);
}

void clearCursorImages(Wexel *gui, int cursor)
{
    if (gui == nullptr)
        return;
    // Starts at state 0, which setCursorImages does not load.
    for (int state = 0; state <= cursorImageStateCount; ++state)
        gui->LoadCursorImage(cursor, nullptr, state);
}

float stickAimStep(float angle, const StickAimInput &input, int elapsedMs, float &directionX,
                   float &directionY)
{
    const float x = static_cast<float>(input.x);
    const float y = static_cast<float>(input.y);
    const float length = std::sqrt(x * x + y * y);
    if (length > 5.0f)
    {
        // k is 1 for a 20 ms frame. The limits 0.1 and 5 match 2 ms and 100 ms, so one very long
        // frame cannot swing the aim far.
        float k = static_cast<float>(elapsedMs) * 0.05f;
        if (k < 0.1f)
            k = 0.1f;
        if (k > 5.0f)
            k = 5.0f;
        const float nx = x / length;
        const float ny = y / length;
        const float target = calculateYawBetweenPositions(Vector3(0, 0, 0), Vector3(nx, 0, ny));
        // A twentieth of the remaining turn plus a direction term, so the aim moves fast when far
        // off and slows near the target. A step of zero counts as arrived and returns the exact
        // target angle.
        float step = getRotationDelta(angle, target, 20.0f) * 3.0f / 60.0f +
                     static_cast<float>(getRotationDirection(angle, target, k * 0.55f));
        if (input.turn != 0)
            step = static_cast<float>(input.turn * 5);
        if (step != 0.0f)
        {
            angle += step * k;
            while (angle >= 360.0f)
                angle -= 360.0f;
            while (angle < 0.0f)
                angle += 360.0f;
        }
        else
        {
            directionX = nx;
            directionY = ny;
            return target;
        }
    }
    // Reached inside the dead zone too, where the angle stays as it was. Angle 0 gives (0, -1), up
    // the screen, and 90 gives (-1, 0), left.
    directionX = -std::sin(angle * degreesToRadians);
    directionY = -std::cos(angle * degreesToRadians);
    return angle;
}

void stickAimCursorPosition(int unitX, int unitY, float directionX, float directionY, int &cursorX,
                            int &cursorY)
{
    // The radii keep the 4:3 shape: direction (0.6, -0.8) moves the cursor 153 right and 153 up,
    // fractions cut off.
    cursorX = unitX + static_cast<int>(directionX * 256.0f);
    cursorY = unitY + static_cast<int>(directionY * 192.0f);
}

} // namespace ui
