// The interface's terminal screen: a log entry's text shown while the game
// waits.
#include "game/Game.h"
#include "gui/Wexel.h"
#include "ui/GameUI.h"
#include "ui/LogEntries.h"

namespace ui
{

void GameUI::openTerminalWindow(const char *entryName)
{
    if (!logTerminal)
        return;
    logTerminal->open(entryName);
    if (!logTerminal->isOpen())
        return;
    if (game != nullptr)
        game->setPaused(true);
    // place 1: in combat the engine terrain's first render flag goes off
    // (and on again at the close) once the engine terrain has it.
    if (gui != nullptr)
        gui->SetCursorImageState(0, 1);
}

void GameUI::closeTerminalWindow()
{
    if (game != nullptr)
        game->setPaused(false);
    if (logTerminal)
        logTerminal->close();
}

bool GameUI::isTerminalWindowOpen() const
{
    return logTerminal && logTerminal->isOpen();
}

} // namespace ui
