#include "game/WindowHook.h"

#include "control/GameController.h"
#include "game/Shell.h"
#include "ui/GameUI.h"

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
    {
        // Arrow keys, delete and characters go to the interface's first
        // controller, which hands them to its key reader.
        ui::GameUI *gameUI = ui::getActiveGameUI();
        ui::GameController *controller = gameUI != nullptr ? gameUI->getController(0) : nullptr;
        if (controller == nullptr)
            break;
        if (message == win::WM_CHAR)
        {
            controller->addReadKey(static_cast<char>(wParam), 0);
            break;
        }
        static const unsigned int keys[5] = {win::VK_LEFT, win::VK_RIGHT, win::VK_UP, win::VK_DOWN,
                                             win::VK_DELETE};
        static const int scanCodes[5] = {203, 205, 200, 208, 211};
        for (int i = 0; i < 5; ++i)
            if (wParam == keys[i])
                controller->addReadKey(0, scanCodes[i]);
        break;
    }
    default:
        break;
    }
    return 0;
}
