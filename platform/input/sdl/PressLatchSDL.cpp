// The press latch of the SDL device layer.
#include "platform/input/sdl/PressLatchSDL.h"

#include "platform/input/sdl/KeyMapSDL.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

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

void PressLatchSDL::note(const SDL_Event &event, bool keys, bool buttons)
{
    if (keys && event.type == SDL_KEYDOWN)
    {
        int scancode = event.key.keysym.scancode;
        int keyCode = scancode >= 0 && scancode < SCANCODE_LIMIT ? keyCodeOfScancode(scancode) : 0;
        if (keyCode > 0 && keyCode < 256)
            keyDown[keyCode] = true;
    }
    else if (buttons && event.type == SDL_MOUSEBUTTONDOWN)
    {
        int button = gameButtonOfSdlButton(event.button.button);
        if (button >= 0)
            buttonDown[button] = true;
    }
}

void PressLatchSDL::applyKeys(uint8_t keys[256])
{
    for (int i = 0; i < 256; ++i)
        if (keyDown[i])
            keys[i] = 0x80;
    clearKeys();
}

void PressLatchSDL::applyButtons(uint8_t buttons[8])
{
    for (int i = 0; i < 8; ++i)
        if (buttonDown[i])
            buttons[i] = 0x80;
    clearButtons();
}

void PressLatchSDL::clearKeys()
{
    std::fill(std::begin(keyDown), std::end(keyDown), false);
}

void PressLatchSDL::clearButtons()
{
    std::fill(std::begin(buttonDown), std::end(buttonDown), false);
}

} // namespace input
