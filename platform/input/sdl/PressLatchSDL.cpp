// The press latch of the SDL device layer.
#include "platform/input/sdl/PressLatchSDL.h"

#include "platform/input/sdl/KeyMapSDL.h"

#include <SDL.h>


namespace input
{
namespace
{
int gameButtonOfSdlButton(int sdlButton)
{
    // The game's order: left, right, middle, then the side buttons.
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return sdlButton >= SDL_BUTTON_X1 && sdlButton <= 8 ? sdlButton - 1 : -1;
    }
}
} // namespace

void PressLatchSDL::note(const SDL_Event &event, bool acceptKeys, bool acceptButtons)
{
    if (acceptKeys && (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.repeat == 0)
    {
        int scancode = event.key.keysym.scancode;
        int keyCode = scancode >= 0 && scancode < SCANCODE_LIMIT ? keyCodeOfScancode(scancode) : 0;
        if (keyCode <= 0 || keyCode >= 256)
            return;
        if (event.type == SDL_KEYDOWN)
            press(keys[keyCode]);
        else
            keys[keyCode].released = true;
    }
    else if (acceptButtons && (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP))
    {
        int button = gameButtonOfSdlButton(event.button.button);
        if (button < 0)
            return;
        if (event.type == SDL_MOUSEBUTTONDOWN)
            press(buttons[button]);
        else
            buttons[button].released = true;
    }
}

void PressLatchSDL::press(Owed &owed)
{
    // A second press with no release between (a pointer that sends its
    // button again) is still the one press.
    const bool again = owed.owed > 0 || owed.lastDown;
    if (again && !owed.released)
        return;
    owed.released = false;
    if (owed.owed == 0)
    {
        // Down at the last read and let go since: one read shows it up
        // before the press.
        owed.nextDown = !owed.lastDown;
        owed.owed = owed.lastDown ? 2 : 1;
    }
    else if (owed.owed + 2 <= MAX_OWED)
    {
        owed.owed += 2;
    }
}

void PressLatchSDL::apply(Owed *owed, uint8_t *states, int count)
{
    for (int i = 0; i < count; ++i)
    {
        Owed &o = owed[i];
        if (o.owed > 0)
        {
            states[i] = o.nextDown ? 0x80 : 0;
            o.nextDown = !o.nextDown;
            --o.owed;
        }
        o.lastDown = states[i] != 0;
    }
}

void PressLatchSDL::clear(Owed *owed, int count)
{
    for (int i = 0; i < count; ++i)
        owed[i] = Owed();
}

void PressLatchSDL::applyKeys(uint8_t states[256])
{
    apply(keys, states, 256);
}

void PressLatchSDL::applyButtons(uint8_t states[8])
{
    apply(buttons, states, 8);
}

void PressLatchSDL::clearKeys()
{
    clear(keys, 256);
}

void PressLatchSDL::clearButtons()
{
    clear(buttons, 8);
}

} // namespace input
