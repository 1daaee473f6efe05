// Key and mouse button presses seen in SDL's event stream between two reads.
// The devices are read as states once per update, so a tap that goes down
// and up again in between (a touchpad tap, a quick key press) would never be
// seen, and two quick clicks in one slow frame would read as one; the latch
// keeps each press down for one read and puts a read of it up between two
// presses, the reads after the frame catching up with the events.
#pragma once
#include <cstdint>

union SDL_Event;

namespace input
{

class PressLatchSDL
{
  public:
    // Notes a key (when keys is set) or a mouse button (when buttons is set)
    // that went down or up; other events, and a held key's repeats, are
    // ignored.
    void note(const SDL_Event &event, bool keys, bool buttons);
    // Sets the keys (input codes 0..255, down in bit 7) whose presses are
    // still to be read, and clears those a press in between must show up.
    void applyKeys(uint8_t keys[256]);
    // The same for the eight mouse buttons in the game's order.
    void applyButtons(uint8_t buttons[8]);
    void clearKeys();
    void clearButtons();

  private:
    // The reads still owed to one key or button: `owed` alternating states,
    // the first of them `nextDown`; the last owed read is always down.
    struct Owed
    {
        uint8_t owed = 0;
        bool nextDown = false;
        // What the last read gave.
        bool lastDown = false;
        // Let go since its last press.
        bool released = false;
    };
    // At most this many reads are owed: a burst of presses in one frame is
    // played back as a few clicks, not one per event.
    static constexpr uint8_t MAX_OWED = 7;
    static void press(Owed &owed);
    static void apply(Owed *owed, uint8_t *states, int count);
    static void clear(Owed *owed, int count);

    Owed keys[256];
    Owed buttons[8];
};

} // namespace input
