// X protocol errors of a window destroyed from outside the game (a window
// manager or a tool killing it): Xlib's default handler would end the
// process on the spot, with no shut-down at all.
#pragma once

struct SDL_Window;

namespace win
{
// Before SDL's video starts, so that SDL's own handler hands errors on to it.
void installX11ErrorHandler();
// A window of the game, whose errors (also those of GL drawing into it)
// mean that it is gone; nothing for windows of other video drivers.
void watchX11Window(SDL_Window *window);
// True once an error said that a window of the game is gone.
bool x11WindowLost();
} // namespace win
