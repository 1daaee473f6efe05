// The interface's full-screen windows over the play screen: the menus of the
// four clients, the loading window and the answers of the message boxes.
#include "control/GameCamera.h"
#include "core/Logger.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "menus/MenuCollection.h"
#include "platform/engine/IVrell3D.h"
#include "ui/GameUI.h"
#include "sound/AmbientAreaManager.h"
#include "sound/SoundMixer.h"
#include "ui/LoadingWindow.h"
#include "ui/CombatWindow.h"
#include "ui/MapWindow.h"

#include <algorithm>
#include <memory>

namespace ui
{

namespace
{
bool validClient(int client)
{
    return client >= 0 && client < GameUI::playerCount;
}
} // namespace

// [SECTION] Menus

void GameUI::openMenu(int client)
{
    if (!validClient(client))
        return;
    delete messageBoxes34[client];
    messageBoxes34[client] = nullptr;
    messageBoxShown = false;
    if (menuCollections[client] == nullptr)
        menuCollections[client] = new menus::MenuCollection(gui, game, client, false, 0);
    menuCollections[client]->showAll();
}

void GameUI::closeMenu(int client)
{
    if (!validClient(client) || menuCollections[client] == nullptr)
        return;
    delete menuCollections[client];
    menuCollections[client] = nullptr;
    // Terrain render flag 0 on: joins with terrain.
}

void GameUI::startMenuBackground(int client)
{
    if (validClient(client) && menuCollections[client] != nullptr)
        menuCollections[client]->startBackground();
}

void GameUI::openInGameMenu(int menuId)
{
    if (menuCollections[0] == nullptr)
    {
        if (game != nullptr)
            game->setPaused(true);
        ambientAreaManager->fadeOutAreaSounds(500);
        menuCollections[0] = new menus::MenuCollection(gui, game, 0, true, menuId);
        // Terrain render flag 0 off: joins with terrain.
    }
    menuCollections[0]->showAll();
}

void GameUI::resumeFromMenu()
{
    if (menuCollections[0] == nullptr)
        return;
    delete menuCollections[0];
    menuCollections[0] = nullptr;
    // Terrain render flag 0 on: joins with terrain.
    if (game != nullptr)
        game->setPaused(false);
    ambientAreaManager->playAreaSounds();
}

menus::MenuCollection *GameUI::getMenuCollection(int client) const
{
    return validClient(client) ? menuCollections[client] : nullptr;
}

// [SECTION] Loading window

void GameUI::openLoadingWindow(int client)
{
    if (gui != nullptr)
        for (int cursor = 0; cursor < playerCount; ++cursor)
            gui->SetCursorImageState(cursor, 0);
    if (loadingWindow == nullptr)
        loadingWindow = new LoadingWindow(gui, game, client);
    if (gui != nullptr)
        gui->Run(15);
    if (scene != nullptr)
        scene->render(true);
    setPlayScreenVisible(game != nullptr ? game->getLocalPlayer() : 0, false);
}

void GameUI::restartLoadingWindow(int client)
{
    (void)client;
    if (loadingWindow == nullptr)
        return;
    loadingWindow->rebuild();
    if (gui != nullptr)
        gui->Run(15);
    if (scene != nullptr)
        scene->render(true);
    setPlayScreenVisible(game != nullptr ? game->getLocalPlayer() : 0, false);
}

void GameUI::finishLoadingWindow()
{
    if (gui != nullptr)
        gui->SetCursorImageState(0, 1);
    if (loadingWindow == nullptr)
        return;
    updateCursorControllers(true);
    loadingWindow->loadingFinished();
}

void GameUI::closeLoadingWindow()
{
    delete loadingWindow;
    loadingWindow = nullptr;
}

bool GameUI::isLoadingWindowOpen() const
{
    return loadingWindow != nullptr && !loadingWindow->isClosing();
}

// [SECTION] Message boxes

void GameUI::setMessageBox(int client, int kind, MessageBoxWindow *box)
{
    if (!validClient(client) || box == nullptr)
    {
        delete box;
        return;
    }
    MessageBoxWindow *&slot = (kind == 1 || kind == 2) ? messageBoxes12[client] : messageBoxes34[client];
    if (slot != box)
        delete slot;
    slot = box;
    messageBoxShown = true;
}

void GameUI::messageBoxClosed(MessageBoxWindow *box, int kind, int answer)
{
    // 1. Kinds 3 and 4.
    if (kind == 3 || kind == 4)
    {
        for (MessageBoxWindow *&slot : messageBoxes34)
            if (slot == box)
                slot = nullptr;
        if (kind == 3 && answer == 1)
            saveLoadBlocked = true;
        if ((kind == 3 && answer == 2) || (kind == 4 && answer == 0))
            quitRequested = true;
    }
    // 2. Kinds 1 and 2.
    else if (kind == 1 || kind == 2)
    {
        int found = -1;
        for (int c = 0; c < playerCount && found < 0; ++c)
            if (messageBoxes12[c] == box)
                found = c;
        if (found < 0)
            Logger::getInstance()->warning("GameUI::messageBoxClosed - Called from unknown message box.");
        else
        {
            messageBoxes12[found] = nullptr;
            if (kind == 2 && answer == 1 && menuCollections[found] != nullptr)
            {
                openLoadingWindow(game != nullptr ? game->getLocalPlayer() : 0);
                menuCollections[found]->hideAll();
            }
        }
    }
    // 3. Any kind.
    messageBoxShown = false;
    delete box;
}

// [SECTION] Game screens

bool GameUI::openMapWindow()
{
    // Places 42.2 to 42.5: refused too while an upgrade, log or terminal
    // window is open.
    if (mapWindow == nullptr || mapWindow->isActive())
        return false;
    if (CombatWindow *window = game != nullptr ? getCombatWindow(game->getLocalPlayer()) : nullptr)
        window->hide(500);
    if (game != nullptr)
        game->setPaused(true);
    if (gui != nullptr)
        gui->SetCursorImageState(0, 1);
    mapWindow->show();
    return true;
}

void GameUI::closeMapWindow()
{
    if (mapWindow != nullptr && mapWindow->isActive())
    {
        if (CombatWindow *window = game != nullptr ? getCombatWindow(game->getLocalPlayer()) : nullptr)
            window->show(500);
        if (game != nullptr)
            game->setPaused(false);
        mapWindow->hide();
    }
    // GameUI::updateTabWindow joins with the tab window.
}

void GameUI::openGameScreen(int type, int player)
{
    if (game == nullptr || !game->isInCombat() || !validClient(player) || firstPersonUnits[player] == nullptr ||
        menuCollections[player] != nullptr)
        return;
    if (type == 0)
    {
        if (mapWindow != nullptr && !mapWindow->isActive())
            openMapWindow();
    }
    else
        game->reportMissingCall(type == 1 ? "GameUI::openUpgradeWindow" : "GameUI::openLogWindow", "openGameScreen");
}

void GameUI::closeGameScreen(int type, bool, int player)
{
    if (game == nullptr || !game->isInCombat() || !validClient(player) || firstPersonUnits[player] == nullptr ||
        menuCollections[player] != nullptr)
        return;
    if (type == 0)
        closeMapWindow();
}

} // namespace ui
