// The 32 image states every player's GUI cursor shares, and the arithmetic
// of the stick aim cursor (StickAimCursor.h) that puts a player's cursor on
// an ellipse around the player's unit for players who play without a mouse.
#pragma once

class Wexel;

namespace ui
{

constexpr int cursorImageStateCount = 32;

// The image file of state 1..32 (null for any other state), and whether
// that state's hot spot is the image centre (-16, -16).
const char *getCursorImageFile(int state);
bool isCursorImageCentred(int state);

void setCursorImages(Wexel *gui, int cursor);
void clearCursorImages(Wexel *gui, int cursor);

// The aim input of one frame: a direction x, y (about -1000..1000) and the
// turn r of the orbit keys (-1, 0 or 1).
struct StickAimInput
{
    int x = 0;
    int y = 0;
    int turn = 0;
};

// The angle (degrees, kept in [0, 360)) after one frame of elapsedMs, and the
// unit direction the cursor then points in, in screen x and y.
float stickAimStep(float angle, const StickAimInput &input, int elapsedMs, float &directionX,
                   float &directionY);
// The cursor position for a unit at screen (unitX, unitY) and a direction.
void stickAimCursorPosition(int unitX, int unitY, float directionX, float directionY, int &cursorX,
                            int &cursorY);

} // namespace ui
