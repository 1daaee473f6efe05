// Key and mouse button presses seen in SDL's event stream between two reads.
// The devices are read as states once per update, so a tap that goes down
// and up again in between (a touchpad tap, a quick key press) would never be
// seen; the latch keeps each press down for the next read.
#pragma once
#include <cstdint>

union SDL_Event;

namespace input
{

class PressLatchSDL
{
  public:
    // Notes a key (when keys is set) or a mouse button (when buttons is set)
    // that went down; other events are ignored.
    void note(const SDL_Event &event, bool keys, bool buttons);
    // Sets every latched key (input codes 0..255, down in bit 7), then forgets them.
    void applyKeys(uint8_t keys[256]);
    // The same for the eight mouse buttons in the game's order.
    void applyButtons(uint8_t buttons[8]);
    void clearKeys();
    void clearButtons();

  private:
    bool keyDown[256] = {};
    bool buttonDown[8] = {};
};

} // namespace input
