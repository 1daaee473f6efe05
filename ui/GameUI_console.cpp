// The developer console: opened and closed by its key, it takes the first
// player's keys while open.
#include "ui/GameUI.h"

#include "control/GameController.h"
#include "game/Game.h"
#include "ui/GameConsole.h"

#include <string>

namespace ui
{

// Keeps one console object and its key reader in step: opening registers this object with the
// first controller and stores the id in keyreaderId, and closing removes it, with -1 meaning none
// is registered. Registered keys arrive in readKey, which turns named keys into edits and history
// steps and inserts other characters. runConsoleKeys handles the toggle and also cleans up after a
// console that closed itself.
void GameUI::createConsole(GameConsoleWindow *window)
{
    delete console;
    console = new GameConsole(window, game != nullptr ? game->getGameScripting() : nullptr);
}

void GameUI::showConsole()
{
    if (console == nullptr)
        return;
    console->open();
    if (keyreaderId == -1)
        keyreaderId = controllers[0]->addKeyreader(this);
}

void GameUI::hideConsole()
{
    if (console == nullptr)
        return;
    console->close();
    if (keyreaderId != -1)
    {
        controllers[0]->removeKeyreader(keyreaderId);
        keyreaderId = -1;
    }
}

void GameUI::readKey(char character, int, const char *keyName)
{
    if (console == nullptr)
        return;
    const std::string name = keyName != nullptr ? keyName : "";
    if (name == "esc")
    {
        console->clearLine();
        console->close();
    }
    else if (name == "tab")
        console->complete();
    else if (name == "left")
        console->cursorLeft();
    else if (name == "right")
        console->cursorRight();
    else if (name == "backspace")
        console->backspace();
    else if (name == "delete")
        console->deleteChar();
    else if (name == "enter")
        console->enter();
    else if (name == "up")
        console->historyBack();
    else if (name == "down")
        console->historyForward();
    else if (character != 0)
        console->insertChar(character);
}

void GameUI::runConsoleKeys(bool toggled)
{
    // Esc in readKey closes the console but leaves the reader registered, so it is released here.
    // This runs before the toggle test: a toggle in the same call then finds -1 and registers
    // afresh. Without it the first controller would go on feeding keys to a closed console.
    if (keyreaderId != -1 && (console == nullptr || !console->isOpen()))
    {
        if (console != nullptr)
            console->clearLine();
        controllers[0]->removeKeyreader(keyreaderId);
        keyreaderId = -1;
    }
    if (!toggled || console == nullptr)
        return;
    if (console->isOpen())
    {
        console->close();
        if (keyreaderId != -1)
            controllers[0]->removeKeyreader(keyreaderId);
        keyreaderId = -1;
    }
    else
    {
        console->open();
        if (keyreaderId == -1)
            keyreaderId = controllers[0]->addKeyreader(this);
    }
}

} // namespace ui
