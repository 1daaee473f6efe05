// Reaching the SDL window behind a win::HWND, for the other platform layers.
#pragma once
#include "platform/win/Window.h"

struct SDL_Window;

namespace win
{
SDL_Window *sdlWindowOf(HWND window);
// Initialises SDL's video once for the process; false without a video driver.
bool initSdlVideo(std::string &error);
} // namespace win
