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
#include "ui/LogWindow.h"
#include "ui/TabButtons.h"
#include "ui/UpgradeWindow.h"

#include <algorithm>
#include <memory>

namespace ui
{

namespace
{
// The bounds check for the arrays kept per client; it must pass before one of them is indexed.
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
    // A waiting box of this client is dropped without an answer: messageBoxClosed does not run for
    // it, so the shown flag is cleared here by hand.
    delete messageBoxes34[client];
    messageBoxes34[client] = nullptr;
    messageBoxShown = false;
    // An existing menu is kept and shown again, so opening twice creates one collection.
    if (menuCollections[client] == nullptr)
        menuCollections[client] = new menus::MenuCollection(gui, game, client, false, 0);
    menuCollections[client]->showAll();
}

// Leaves the game's pause as it is, unlike resumeFromMenu.
void GameUI::closeMenu(int client)
{
    if (!validClient(client) || menuCollections[client] == nullptr)
        return;
    delete menuCollections[client];
    menuCollections[client] = nullptr;
    setTerrainRenderFlag(true);
}

void GameUI::startMenuBackground(int client)
{
    if (validClient(client) && menuCollections[client] != nullptr)
        menuCollections[client]->startBackground();
}

// Works on client 0. The menuId counts when the collection is created; if one exists already, it
// is shown again and the id is ignored.
void GameUI::openInGameMenu(int menuId)
{
    if (menuCollections[0] == nullptr)
    {
        // The pause, the sound fade and the hidden terrain belong to the creation, and
        // resumeFromMenu undoes them.
        if (game != nullptr)
            game->setPaused(true);
        ambientAreaManager->fadeOutAreaSounds(500);
        menuCollections[0] = new menus::MenuCollection(gui, game, 0, true, menuId);
        setTerrainRenderFlag(false);
        // The menu covers the play: the HUD, the radar and the message
        // windows go away while it is up, as they do under the game's own
        // screens.
        hideLocalCombatWindow();
    }
    menuCollections[0]->showAll();
}

void GameUI::openMissionSelectionWindow()
{
    if (game != nullptr)
        game->setPaused(true);
    setTerrainRenderFlag(false);
}

// Does nothing without a menu, so a stray call cannot unpause a game that something else paused.
void GameUI::resumeFromMenu()
{
    if (menuCollections[0] == nullptr)
        return;
    delete menuCollections[0];
    menuCollections[0] = nullptr;
    setTerrainRenderFlag(true);
    if (game != nullptr)
        game->setPaused(false);
    ambientAreaManager->playAreaSounds();
    // Back to the play, unless the result screen still covers it.
    if (scoreWindow == nullptr)
        showLocalCombatWindow();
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
    // A window that is already open stays, even if it was created for another client.
    if (loadingWindow == nullptr)
        loadingWindow = new LoadingWindow(gui, game, client);
    // Runs the gui and renders once right here, so the window is on the screen before the caller
    // goes on. The play screen is hidden after that.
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

// The cursor comes back even without a loading window. The window itself is told that loading has
// finished but is not deleted here.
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

// A window that is closing no longer counts as open, though its pointer is still set; code that
// tests the pointer, such as runQuitAndEscape, still sees it.
bool GameUI::isLoadingWindowOpen() const
{
    return loadingWindow != nullptr && !loadingWindow->isClosing();
}

// [SECTION] Message boxes

void GameUI::setMessageBox(int client, int kind, MessageBoxWindow *box)
{
    // Ownership passes to this call in each case, so a box for an invalid client is deleted
    // instead of leaking.
    if (!validClient(client) || box == nullptr)
    {
        delete box;
        return;
    }
    // Kinds 1 and 2 share one slot per client, and other kinds use the second. A kind 2 box
    // therefore replaces a kind 1 box of the same client, and the old one is deleted without an
    // answer.
    MessageBoxWindow *&slot = (kind == 1 || kind == 2) ? messageBoxes12[client] : messageBoxes34[client];
    if (slot != box)
        delete slot;
    slot = box;
    messageBoxShown = true;
}

// Clears the slot, acts on the answer, then deletes the box, so the caller must not use it
// afterwards.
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
        // Quitting is answer 2 for kind 3 but answer 0 for kind 4; the same number means different
        // things by kind.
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
            // The loading window opens before the menu hides, so the menu still covers the play
            // until the other window is up.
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
    // Refuses while another of these screens is open. The caller relies on the false result to
    // leave the tabs alone.
    if (mapWindow == nullptr || isUpgradeOpen() || mapWindow->isActive() || isLogOpen() || isTerminalWindowOpen())
        return false;
    hideLocalCombatWindow();
    if (game != nullptr)
        game->setPaused(true);
    setTerrainRenderFlag(false);
    if (gui != nullptr)
        gui->SetCursorImageState(0, 1);
    mapWindow->show();
    return true;
}

void GameUI::closeMapWindow()
{
    // Undoes what openMapWindow did. With the map inactive nothing is unpaused, and the tabs alone
    // are refreshed.
    if (mapWindow != nullptr && mapWindow->isActive())
    {
        showLocalCombatWindow();
        if (game != nullptr)
            game->setPaused(false);
        setTerrainRenderFlag(true);
        mapWindow->hide();
    }
    updateTabWindow();
}

// The type is both the screen and its tab: 0 map, 1 upgrade, 2 log. A score window blocks them
// all.
void GameUI::openGameScreen(int type, int player)
{
    // 1.
    if (scoreWindow != nullptr)
        return;
    // 2.
    updateTabWindow();
    // 3.
    game::Unit *unit = validClient(player) ? firstPersonUnits[player] : nullptr;
    if (game != nullptr && game->isInCombat() && unit != nullptr && menuCollections[player] == nullptr)
    {
        bool opened = false;
        if (type == 0 && mapWindow != nullptr && !mapWindow->isActive())
            opened = openMapWindow();
        else if (type == 1 && upgradeWindow == nullptr)
            opened = openUpgradeWindow(unit);
        else if (type == 2 && logWindow == nullptr)
            opened = openLogWindow();
        if (opened && tabButtons != nullptr)
            tabButtons->select(type);
    }
    // 4.
    updateTabWindow();
}

// The counterpart of openGameScreen with the same types. The apply flag matters for type 1 alone:
// false closes the upgrade window without applying the choices.
void GameUI::closeGameScreen(int type, bool apply, int player)
{
    if (game != nullptr && game->isInCombat() && validClient(player) && firstPersonUnits[player] != nullptr &&
        menuCollections[player] == nullptr)
    {
        if (type == 0 && mapWindow != nullptr && mapWindow->isActive())
            closeMapWindow();
        else if (type == 1 && upgradeWindow != nullptr && upgradeWindow->getState() != 2)
        {
            // game is not null here, as the outer condition has tested it.
            game->setPaused(false);
            if (apply)
                upgradeWindow->applyUpgrades();
            upgradeWindow->close();
        }
        else if (type == 2 && logWindow != nullptr)
        {
            game->setPaused(false);
            logWindow->close();
        }
    }
    updateTabWindow();
}

} // namespace ui
