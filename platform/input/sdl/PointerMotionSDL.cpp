#include "platform/input/sdl/PointerMotionSDL.h"

namespace input
{

void PointerMotionSDL::moved(int x, int y)
{
    if (warpPending && x == warpX && y == warpY)
    {
        warpPending = false;
        lastX = x;
        lastY = y;
        seen = true;
        return;
    }
    if (seen)
    {
        sumX += x - lastX;
        sumY += y - lastY;
    }
    lastX = x;
    lastY = y;
    seen = true;
}

void PointerMotionSDL::warped(int x, int y)
{
    // A warp onto the pointer's own spot makes no event to wait for.
    warpPending = !seen || x != lastX || y != lastY;
    warpX = x;
    warpY = y;
}

void PointerMotionSDL::take(int &dx, int &dy)
{
    dx = sumX;
    dy = sumY;
    sumX = sumY = 0;
}

void PointerMotionSDL::clear()
{
    sumX = sumY = 0;
}

} // namespace input
