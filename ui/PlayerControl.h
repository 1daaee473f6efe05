// The arithmetic of first-person control: turning and pitching the unit by
// the mouse, turning the camera when the cursor nears the screen's side, and
// the camera's scroll offset toward the unit's aim.
#pragma once
#include "core/Vector.h"

namespace ui
{

// facing + dx / 5, wrapped into 0..360.
float firstPersonHeading(float facing, float dx);
// Where the heading starts from: the unit's facing, or, for a type that
// turns with the camera (in the aim-upward mode), 270 minus the camera angle.
float firstPersonBaseHeading(float facing, float cameraAngle, bool turnsWithCamera);
// The first-person eye height: 1.7, bobbing by 0.05 with the game tick while
// the unit walks and its type bobs.
float firstPersonEyeHeightAt(bool bobbing, int tick);

// The aim pitch p (degrees, 0..360, above 180 the other way) moved by
// change degrees, never past 85 either way and never flipping over.
float firstPersonAimPitch(float p, float change);

// The view pitch of the first-person camera: current + dy x 0.4 within
// -50..10.
float firstPersonViewPitch(float current, float dy);

// The smoothed motion toward the unit's velocity: slower to grow than to
// settle.
Vector3 smoothFirstPersonMotion(const Vector3 &motion, const Vector3 &velocity);

struct CameraTurnSettings
{
    float safe = 300;        // "camera_rotation_safe", pixels from the centre
    float strength = 0.6f;   // "camera_rotation_strength"
    float spring = 1.0f;     // "camera_rotation_spring"
    float fadeStart = 768;   // "camera_rotation_fade_start"
    float fadeEnd = 769;     // "camera_rotation_fade_end"
};

struct CameraTurn
{
    float angle = 0;
    // The cursor's pull back toward the centre, pixels in x.
    int cursorMove = 0;
    bool moveCursor = false;
};

// The camera angle after a frame with cursor 0 at (x, y) on the 1024 x 768
// screen: beyond the safe band it turns, and the spring pulls the cursor
// back.
CameraTurn turnCameraByCursor(float angle, int x, int y, const CameraTurnSettings &settings, int elapsed);

// The aim offset the camera scrolls toward: the aim point's offset from the
// unit, kept within the camera distance / 1.6, scaled by amount percent.
Vector3 cameraScrollGoal(const Vector3 &aimOffset, float cameraDistance, int amountPercent);

// One frame of a scroll offset coordinate toward its goal at speed percent:
// speed / 100 x (|current - goal| / 20 + 0.02), only when more than 0.5
// away.
float scrollOffsetStep(float current, float goal, int speedPercent);

} // namespace ui
