// The system mouse's movement between two reads, summed from the pointer
// positions of SDL's motion events. SDL's own relative state forgets the
// first motion after every warp, and the game warps the cursor every frame
// (held mice, a cursor pinned to the Varn's arm): a pointer that moves by
// one event a frame (a slow hand, a remote desktop, xdotool) would never be
// seen moving. A warp's own motion, when the server sends one, is no
// movement of the player's.
#pragma once

namespace input
{

class PointerMotionSDL
{
  public:
    // A motion event's pointer position.
    void moved(int x, int y);
    // The game put the pointer there.
    void warped(int x, int y);
    // The movement since the last take (or clear), then forgets it.
    void take(int &dx, int &dy);
    void clear();

  private:
    bool seen = false;
    int lastX = 0, lastY = 0;
    bool warpPending = false;
    int warpX = 0, warpY = 0;
    int sumX = 0, sumY = 0;
};

} // namespace input
