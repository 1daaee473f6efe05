// The GameUI's message channels and the hand-off to the clients' combat
// windows.
#include "ui/GameUI.h"

#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "game/Game.h"
#include "ui/CombatWindow.h"
#include "ui/MessageBoxWindow.h"

#include <algorithm>
#include <string>

namespace ui
{

namespace
{
// Script numbers reach these calls unchecked: a bad one is a log line.
bool inRange(int value, int count, const char *what)
{
    // Valid values run from 0 to count - 1. The text passed in begins the log line, so it should
    // name the calling method and the argument.
    if (value >= 0 && value < count)
        return true;
    Logger::getInstance()->warning(std::string(what) + " out of range: " + std::to_string(value));
    return false;
}
} // namespace

// [SECTION] Message channels

void GameUI::showMessage(const char *text, GUIImageHolder *face, int priority, int durationMs, int channel)
{
    // Channels 0, 1 and 2 share timer slot 0, because they all end up as converse messages. A new
    // one on any of the three therefore restarts the time of the one before.
    if (!inRange(channel, messageChannelCount, "GameUI::showMessage - Channel number"))
        return;
    // 1.
    const int slot = channel == 1 || channel == 2 ? 0 : channel;
    // 2. Execute tips below the player's tip level are dropped.
    if (channel == 5)
    {
        // A lower level lets fewer tips through: at level 2 priority 1 is shown and 0 is dropped,
        // at level 1 it takes priority 2, at level 0 priority 3. A dropped tip returns before the
        // timer is set, so it cannot prolong the tip already on screen.
        const int level = std::min(game::getOptionInt(game::OPTION_GUI_TIP_MESSAGE_LEVEL), 2);
        if (2 - priority >= level)
            return;
    }
    // 3.
    messageTimers[slot] = durationMs;
    // 4.
    CombatWindow *window = game != nullptr ? getCombatWindow(game->getLocalPlayer()) : nullptr;
    // The timer is already running by now. Without a window it simply runs out in
    // runMessageTimers.
    if (window == nullptr)
        return;
    switch (channel)
    {
    case 0:
    case 1:
        window->showConverseMessage(text, face, false);
        break;
    case 2:
        window->showConverseMessage(text, face, true);
        break;
    case 3:
        window->showCenterMessage(text);
        break;
    case 4:
        window->showHintMessage(text);
        break;
    // Channel 5 lands here, the one the tip level above applies to.
    default:
        window->showExecuteTipMessage(text);
        break;
    }
}

// Converse texts are removed at once when there is a window; the other kinds are left to
// runMessageTimers.
void GameUI::clearMessage(int slot)
{
    if (!inRange(slot, messageChannelCount, "GameUI::clearMessage - Slot number"))
        return;
    // One millisecond remains, so the next timer step of at least 1 ms ends the message through
    // the normal path. A stopped timer is left at 0.
    if (messageTimers[slot] > 0)
        messageTimers[slot] = 1;
    CombatWindow *window = game != nullptr ? getCombatWindow(game->getLocalPlayer()) : nullptr;
    // The centre, hint and tip texts go at the next timer step.
    if (window != nullptr && slot <= 2)
    {
        // At zero the slot is skipped by runMessageTimers, so the window is not asked to clear the
        // same texts twice.
        messageTimers[slot] = 0;
        window->clearConverseMessages();
    }
}

// Unlike clearMessage this never touches the window, so converse texts too wait for the next timer
// step.
void GameUI::expireMessage(int slot)
{
    if (!inRange(slot, messageChannelCount, "GameUI::expireMessage - Slot number"))
        return;
    if (messageTimers[slot] > 0)
        messageTimers[slot] = 1;
}

// Counts the running slots down and removes the text of each one that ends. The slot numbers match
// those showMessage writes.
void GameUI::runMessageTimers(int elapsedMs)
{
    CombatWindow *window = game != nullptr ? getCombatWindow(game->getLocalPlayer()) : nullptr;
    for (int slot = 0; slot < messageChannelCount; ++slot)
    {
        // Zero means stopped. A message shown with a duration of 0 or less is therefore not taken
        // down by this loop.
        if (messageTimers[slot] <= 0)
            continue;
        // A step may be longer than the time left: 50 left and 60 elapsed gives -10, which is set
        // to 0 below so the slot counts as stopped.
        messageTimers[slot] -= elapsedMs;
        if (messageTimers[slot] > 0)
            continue;
        messageTimers[slot] = 0;
        // The slot is stopped even without a window, so a window opened later is not cleared for
        // an old message.
        if (window == nullptr)
            continue;
        switch (slot)
        {
        case 0:
        case 1:
        case 2:
            window->clearConverseMessages();
            break;
        case 3:
            window->clearCenterMessage();
            break;
        case 4:
            window->clearHintMessages();
            break;
        default:
            window->clearExecuteTipMessage();
            break;
        }
    }
}

// [SECTION] Combat windows

void GameUI::openCombatWindow(int client, bool hideAtOnce)
{
    // Removes the client's message boxes first, then creates the combat window or reuses the one
    // it has.
    if (!inRange(client, playerCount, "GameUI::openCombatWindow - Client number"))
        return;
    // 1-2.
    if (messageBoxes34[client] != nullptr)
    {
        // The flag goes with the box: left set, it would make hasInGameCursor keep reporting a
        // cursor.
        delete messageBoxes34[client];
        messageBoxes34[client] = nullptr;
        messageBoxShown = false;
    }
    // Deleting a null pointer does nothing, so no test is needed. The null stored afterwards
    // prevents a second delete on the next call.
    delete messageBoxes12[client];
    messageBoxes12[client] = nullptr;
    // 3-5.
    if (combatWindows[client] == nullptr)
        combatWindows[client] = new CombatWindow(gui, game, client);
    // A reused window is activated again as well. Hiding has to follow, since it acts on the
    // window just activated.
    combatWindows[client]->activate();
    if (hideAtOnce)
        combatWindows[client]->hide(0);
}

void GameUI::closeCombatWindow(int client)
{
    if (!inRange(client, playerCount, "GameUI::closeCombatWindow - Client number"))
        return;
    // The window belongs to this object. Once the entry is null, getCombatWindow reports none and
    // openCombatWindow builds a new one.
    delete combatWindows[client];
    combatWindows[client] = nullptr;
}

CombatWindow *GameUI::getCombatWindow(int client) const
{
    // An invalid client gives null without a log line, so callers need just the one null test for
    // both a bad number and a closed window.
    return client >= 0 && client < playerCount ? combatWindows[client] : nullptr;
}

CombatSelectionRectangle *GameUI::getSelectionRectangle() const
{
    CombatWindow *window = game != nullptr ? getCombatWindow(game->getLocalPlayer()) : nullptr;
    return window != nullptr ? window->getSelectionRectangle() : nullptr;
}

void GameUI::updateTargetDisplay()
{
    if (game == nullptr || !game->isInCombat())
        return;
    if (CombatWindow *window = getCombatWindow(game->getLocalPlayer()))
        window->updateTargetDisplay();
}

void GameUI::notifyUnitSpotted(int player, game::Unit *unit)
{
    if (player < 0 || player >= playerCount)
        return;
    // Spotting and losing a unit both add to this count, so it tells how many changes there were,
    // not how many units are in sight. It grows even when the client has no window.
    unitSightNotices[player]++;
    addOffscreenPointerUnit(player, unit);
}

void GameUI::notifyUnitLost(int player, game::Unit *unit)
{
    if (player < 0 || player >= playerCount)
        return;
    unitSightNotices[player]++;
    removeOffscreenPointerUnit(player, unit);
}

void GameUI::addOffscreenPointerUnit(int client, game::Unit *unit)
{
    if (CombatWindow *window = getCombatWindow(client))
        window->addOffscreenPointerUnit(unit);
}

void GameUI::removeOffscreenPointerUnit(int client, game::Unit *unit)
{
    if (CombatWindow *window = getCombatWindow(client))
        window->removeOffscreenPointerUnit(unit);
}

void GameUI::clickOnUnit(int client, game::Unit *unit)
{
    if (CombatWindow *window = getCombatWindow(client))
        window->clickOnUnit(unit);
}

void GameUI::setConversationNoise(int faceWindow, int percent)
{
    if (game == nullptr)
        return;
    if (CombatWindow *window = getCombatWindow(game->getLocalPlayer()))
        window->setConversationNoise(faceWindow, percent);
}

void GameUI::requestCombatWindowUpdate(int player)
{
    // Just a flag is raised, so several requests before it is handled merge into one. Requests for
    // players other than the local one are ignored.
    if (game != nullptr && player == game->getLocalPlayer())
        updateCombatWindowRequested = true;
}

void GameUI::requestSelectionUpdate(int player)
{
    if (game != nullptr && player == game->getLocalPlayer())
        updateSelectionRequested = true;
}

void GameUI::requestUnitHealthUpdate(int player)
{
    if (game != nullptr && player == game->getLocalPlayer())
        updateHealthRequested = true;
}

void GameUI::setPlayScreenVisible(int client, bool visible)
{
    if (CombatWindow *window = getCombatWindow(client))
        window->setVisible(visible);
    // The window is one client's, but the controls of all controllers are switched with it.
    for (GameController *controller : controllers)
        if (controller != nullptr)
            controller->setControlsEnabled(visible);
}

// The client number is not used: the setting applies to every controller present.
void GameUI::setControlsEnabled(int, bool enabled)
{
    for (GameController *controller : controllers)
        if (controller != nullptr)
            controller->setControlsEnabled(enabled);
}

// [SECTION] Cursor queries

bool GameUI::hasInGameCursor(int client) const
{
    // The order of these tests decides the answer: the forced cursor beats everything, and a
    // hidden window beats the reasons for a cursor that follow.
    if (cursorForcedVisible)
        return true;
    // Without a game, client 0 counts as the local one.
    const int local = game != nullptr ? game->getLocalPlayer() : 0;
    CombatWindow *window = getCombatWindow(local);
    // A missing window does not rule the cursor out; a hidden one does, unless developerAim is
    // set.
    if (window != nullptr && !window->isVisible() && !developerAim)
        return false;
    // Any one of these is enough: another client than the local one, no first-person unit in slot
    // 0, an open message box or a paused interface.
    if (client != local || firstPersonUnits[0] == nullptr || messageBoxShown ||
        (game != nullptr && game->isUIPaused()))
        return true;
    // What remains is normal play in first person, where the cursor needs both the option and the
    // current top-down state.
    return game::getOptionBool(game::OPTION_GAME_MODE_TOPDOWN_SHOOTER) && topdownShooter;
}

bool GameUI::isTopdownView(int client) const
{
    // Without a game the answer is no, whatever the top-down state says.
    return game != nullptr && client == game->getLocalPlayer() && topdownShooter;
}

bool GameUI::isAimCursorMode(int client) const
{
    return game != nullptr && client == game->getLocalPlayer() && controlMode;
}

} // namespace ui
