// The interface's screens over the play screen: the terminal, the upgrade
// and log screens with their tab strip, the score screen and the recorder
// panel. Each pauses the game while it covers it.
#include "ani/AniRecorderWindow.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "ui/CombatWindow.h"
#include "ui/GameUI.h"
#include "ui/LogEntries.h"
#include "ui/LogWindow.h"
#include "ui/MapWindow.h"
#include "ui/ScoreWindow.h"
#include "platform/engine/IVrell3D.h"
#include "terrain/Terrain.h"
#include "gui/WexelWindow.h"
#include "ui/TabButtons.h"
#include "ui/UpgradeWindow.h"

namespace ui
{

// [SECTION] Shared rules

void GameUI::setTerrainRenderFlag(bool on)
{
    // The ground is not drawn while a screen covers the game.
    if (terrain != nullptr && terrain->getEngineTerrain() != nullptr)
        terrain->getEngineTerrain()->setRenderOption(0, on);
}

// Does nothing when there is no game, or when the local player has no combat window, so the
// screens can call it without checking first. showLocalCombatWindow is its counterpart and passes
// the same 500.
void GameUI::hideLocalCombatWindow()
{
    if (CombatWindow *window = game != nullptr ? getCombatWindow(game->getLocalPlayer()) : nullptr)
        window->hide(500);
}

void GameUI::showLocalCombatWindow()
{
    if (CombatWindow *window = game != nullptr ? getCombatWindow(game->getLocalPlayer()) : nullptr)
        window->show(500);
}

// [SECTION] Terminal

void GameUI::openTerminalWindow(const char *entryName)
{
    // Without a terminal object nothing is paused and the cursor stays as it was.
    if (!logTerminal)
        return;
    logTerminal->open(entryName);
    // The terminal is asked again after open. If it did not open, the method leaves before the
    // pause, so the game is not left stopped with no screen over it.
    if (!logTerminal->isOpen())
        return;
    if (game != nullptr)
        game->setPaused(true);
    // Unlike the other screens, the terminal switches the ground off only in combat.
    // closeTerminalWindow makes the same test before switching it back on, so change the two
    // together.
    if (game != nullptr && game->isInCombat())
        setTerrainRenderFlag(false);
    if (gui != nullptr)
        gui->SetCursorImageState(0, 1);
}

void GameUI::closeTerminalWindow()
{
    // The pause and the ground are restored before the terminal is looked at, so this part runs
    // even when there is no terminal object to close.
    if (game != nullptr)
        game->setPaused(false);
    if (game != nullptr && game->isInCombat())
        setTerrainRenderFlag(true);
    if (logTerminal)
        logTerminal->close();
}

bool GameUI::isTerminalWindowOpen() const
{
    return logTerminal && logTerminal->isOpen();
}

// [SECTION] Log and tabs

// [SECTION] Upgrades

bool GameUI::isUpgradeOpen() const
{
    // Looks at the state, not just the pointer: a window that exists but has left stateOpen no
    // longer counts. The log and the tab strip rely on this, while openUpgradeWindow refuses for
    // as long as the pointer is set.
    return upgradeWindow != nullptr && upgradeWindow->getState() == UpgradeWindow::stateOpen;
}

// Returns true only when a new window was built. A refused call leaves the pause, the ground and
// the combat window alone, but the cursor state has already been set by then.
bool GameUI::openUpgradeWindow(game::Unit *unit)
{
    // 1.
    if (gui != nullptr)
        gui->SetCursorImageState(0, 1);
    // 2.
    if (upgradeWindow != nullptr || (mapWindow != nullptr && mapWindow->isActive()) || isLogOpen() ||
        isTerminalWindowOpen())
        return false;
    // 3.
    if (game != nullptr)
        game->setPaused(true);
    setTerrainRenderFlag(false);
    // The window has to exist before the combat window is hidden, because the length of that fade
    // is read from it.
    upgradeWindow = new UpgradeWindow(gui, game, unit);
    // 4.
    CombatWindow *window = game != nullptr ? getCombatWindow(game->getLocalPlayer()) : nullptr;
    // A combat window that is already hidden is left alone. Otherwise it fades over the upgrade
    // window's own fade time instead of the fixed 500 used elsewhere.
    if (window != nullptr && !window->isHidden())
        window->hide(upgradeWindow->getFadeTime());
    return true;
}

// Brings back the play view but keeps the window object. Releasing it is the job of
// deleteUpgradeWindow, and the pause taken on opening is not touched here.
void GameUI::onUpgradeWindowClosed()
{
    if (upgradeWindow != nullptr)
    {
        showLocalCombatWindow();
        setTerrainRenderFlag(true);
    }
    updateTabWindow();
}

void GameUI::deleteUpgradeWindow(game::Unit *)
{
    if (upgradeWindow != nullptr)
    {
        // Deletion is put off: the window is parked and destroyed at the start of a later
        // runScreenWindows, so a call still running inside it keeps its object. One slot is enough
        // because a window parked earlier is destroyed first.
        delete retiredUpgradeWindow;
        retiredUpgradeWindow = upgradeWindow;
        upgradeWindow = nullptr;
    }
    // Runs after the pointer is cleared, so the upgrade screen no longer counts and the strip goes
    // unless the map or the log is up.
    updateTabWindow();
}

// [SECTION] Log

bool GameUI::isLogOpen() const
{
    return logWindow != nullptr && logWindow->isOpen();
}

// An upgrade window that has left its open state does not block the log, but a LogWindow still
// held does, even one that is no longer open. The next log therefore has to wait for
// deleteLogWindow.
bool GameUI::openLogWindow()
{
    // 1.
    if (logWindow != nullptr || isUpgradeOpen() || (mapWindow != nullptr && mapWindow->isActive()) ||
        isTerminalWindowOpen())
        return false;
    // 2.
    if (game != nullptr)
        game->setPaused(true);
    if (gui != nullptr)
        gui->SetCursorImageState(0, 1);
    hideLocalCombatWindow();
    setTerrainRenderFlag(false);
    // The entries are passed as a raw pointer and stay owned by the interface, so they must
    // outlive the window.
    logWindow = new LogWindow(game, gui, logEntries.get());
    logWindow->open();
    return true;
}

void GameUI::onLogWindowClosed()
{
    // With no log window a stray call must not bring the combat window and the ground back under
    // another screen.
    if (logWindow == nullptr)
        return;
    showLocalCombatWindow();
    setTerrainRenderFlag(true);
}

void GameUI::deleteLogWindow()
{
    if (logWindow == nullptr)
        return;
    // Parked for later deletion in the same way as the upgrade window.
    delete retiredLogWindow;
    retiredLogWindow = logWindow;
    logWindow = nullptr;
}

void GameUI::updateTabWindow()
{
    if (tabButtons == nullptr)
        return;
    // The strip belongs to the map, upgrade and log screens; the terminal and the score screen do
    // not ask for it.
    const bool wanted = (mapWindow != nullptr && mapWindow->isActive()) || isUpgradeOpen() || isLogOpen();
    // Acts only on a change. Going from the map to the log with no gap keeps the result true, so
    // the strip is not shown a second time.
    if (wanted == tabButtons->isShown())
        return;
    if (wanted)
        tabButtons->show();
    else
        tabButtons->hide();
}

// [SECTION] Frame step and clean-up

void GameUI::runScreenWindows(int elapsed)
{
    // Parked windows are destroyed before anything is updated, so one that is retired later in
    // this frame lives until the next call.
    delete retiredRecorderWindow;
    retiredRecorderWindow = nullptr;
    delete retiredLogWindow;
    retiredLogWindow = nullptr;
    delete retiredUpgradeWindow;
    retiredUpgradeWindow = nullptr;
    // 36.
    if (upgradeWindow != nullptr)
    {
        upgradeWindow->update(elapsed);
        upgradeWindow->raise();
    }
    // 37.
    if (logWindow != nullptr)
        logWindow->update(elapsed);
    // 40.
    if (tabButtons != nullptr && tabButtons->isShown())
        tabButtons->raise();
}

void GameUI::deleteScreenWindows()
{
    // Clean-up deletes at once instead of parking. Each pointer is cleared after its delete, so a
    // second call finds only nulls, and deleting null does nothing.
    delete retiredRecorderWindow;
    retiredRecorderWindow = nullptr;
    delete scoreWindow;
    scoreWindow = nullptr;
    delete retiredUpgradeWindow;
    retiredUpgradeWindow = nullptr;
    delete upgradeWindow;
    upgradeWindow = nullptr;
    delete retiredLogWindow;
    retiredLogWindow = nullptr;
    delete logWindow;
    logWindow = nullptr;
    delete tabButtons;
    tabButtons = nullptr;
}

// [SECTION] Score screen

void GameUI::openScoreWindow(int player)
{
    // A score window left from an earlier call is replaced, so there is at most one.
    delete scoreWindow;
    scoreWindow = new ScoreWindow(gui, game, player);
    if (CombatWindow *window = game != nullptr ? getCombatWindow(game->getLocalPlayer()) : nullptr)
    {
        window->clearConverseMessages();
        window->clearCenterMessage();
        window->clearExecuteTipMessage();
        window->clearHintMessages();
        // The result screen covers the play: the HUD goes, as under the
        // other screens, and the cursor is the pointer its buttons take.
        window->hide(500);
    }
    if (gui != nullptr)
        gui->SetCursorImageState(0, 1);
    pauseForScreen();
}

void GameUI::pauseForScreen()
{
    // The order matters: the gui step and the rendered frame come before the pause and before the
    // ground is switched off, so that frame is drawn with the ground flag as it was.
    if (gui != nullptr)
        gui->Run(15);
    if (scene != nullptr)
        scene->render(true);
    if (game != nullptr)
        game->setPaused(true);
    setTerrainRenderFlag(false);
}

bool GameUI::isScoreFinished() const
{
    // No window counts as finished, so a caller that waits on this is not held up when no score
    // screen was opened.
    return scoreWindow == nullptr || scoreWindow->isDone();
}

void GameUI::closeScoreWindowAfterMission()
{
    if (game != nullptr)
        game->setPaused(false);
    setTerrainRenderFlag(true);
    saveLoadBlocked = true;
    delete scoreWindow;
    scoreWindow = nullptr;
}

// [SECTION] Recorder panel

void GameUI::openAniRecorderWindow()
{
    if (gui != nullptr)
        gui->SetCursorImageState(0, 1);
    // A second request keeps the panel that is already there.
    if (aniRecorderWindow == nullptr && gui != nullptr)
        aniRecorderWindow = new game::AniRecorderWindow(gui, game);
}

void GameUI::closeAniRecorderWindow()
{
    if (aniRecorderWindow == nullptr)
        return;
    // Its own close button asks for this: hidden now, gone next frame.
    if (aniRecorderWindow->getWindow() != nullptr)
        aniRecorderWindow->getWindow()->Hide();
    delete retiredRecorderWindow;
    retiredRecorderWindow = aniRecorderWindow;
    aniRecorderWindow = nullptr;
}

} // namespace ui
