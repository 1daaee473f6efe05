// The engine calls this hook for every message of its window.
#pragma once
#include "platform/win/Window.h"

// Tracks activation in applicationInactive; always returns 0 so the engine
// goes on with its own handling.
win::LRESULT windowMessageHook(win::HWND window, unsigned int message, win::WPARAM wParam,
                               win::LPARAM lParam);
