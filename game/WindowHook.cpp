#include "game/WindowHook.h"

#include "game/Shell.h"

win::LRESULT windowMessageHook(win::HWND, unsigned int message, win::WPARAM wParam, win::LPARAM)
{
    switch (message)
    {
    case win::WM_ACTIVATE:
        // Minimised counts as inactive whatever the low word says.
        shell::applicationInactive = !(win::loWord(wParam) != win::WA_INACTIVE && win::hiWord(wParam) == 0);
        break;
    case win::WM_KEYDOWN:
    case win::WM_CHAR:
        // Arrow keys, delete and characters go to the controller of the
        // game interface; there is none to take them yet.
        break;
    default:
        break;
    }
    return 0;
}
