// The interface's key paths of a frame: the players' script and screen keys,
// the quit and escape chain, pause and tactical pause, and screenshots.
#include "ui/GameUI.h"
#include "ani/AniRecorderWindow.h"
#include "ui/GameUI_local.h"

#include "control/GameCamera.h"
#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "game/Game.h"
#include "game/Screenshot.h"
#include "gui/Wexel.h"
#include "gui/WexelWindow.h"
#include "menus/MenuCollection.h"
#include "platform/engine/IVrell3D.h"
#include "platform/input/InputDevices.h"
#include "scripting/GameScripting.h"
#include "ui/CinematicScreen.h"
#include "ui/CombatWindow.h"
#include "ui/EscapeChain.h"
#include "ui/GameConsole.h"
#include "ui/LoadingWindow.h"
#include "ui/LogWindow.h"
#include "ui/MapWindow.h"
#include "ui/TabButtons.h"
#include "ui/UpgradeWindow.h"
#include "ui/MessageBoxWindow.h"
#include "units/Unit.h"
#include "units/UnitType.h"
#include "visual/models/VisualObject.h"

#include <string>

namespace ui
{

namespace
{
// The move state that awake() rejects. A first-person unit in it opens or closes no upgrade
// window, map or log through the player keys, though the escape actions do not test for it.
constexpr int unconsciousMoveState = 7;
// The keyboard's Escape scan code, read beside the controls in two places.
constexpr int escapeScanCode = 1;

// Accepts null, so a slot of firstPersonUnits can be passed unchecked; an empty slot counts as not
// awake.
bool awake(const game::Unit *unit)
{
    return unit != nullptr && unit->getMoveState() != unconsciousMoveState;
}
} // namespace

// Decides from the snapshot alone and changes nothing; runEscapeActions fills the snapshot and
// carries out the answer. The first test that matches wins, so the order of the tests is the
// priority. With the map active and the log window open, for example, the answer is CloseMap, and
// the log waits for another press.
EscapeAction chooseEscapeAction(const EscapeState &s)
{
    if (s.messageBoxShown)
        return EscapeAction::RaiseMessageBox;
    // The inner dialog goes before the window that owns it, so leaving the recorder from there
    // takes two presses.
    if (s.recorderDialogVisible)
        return s.recorderInnerDialogOpen ? EscapeAction::CloseRecorderInnerDialog : EscapeAction::CloseRecorderDialog;
    if (s.overlayVisible)
        return EscapeAction::CloseOverlay;
    // The answers below need a game in combat. The message box, recorder and overlay above are
    // answered outside it too.
    if (!s.inCombat)
        return EscapeAction::None;
    if (s.upgradeWindow)
        return EscapeAction::CloseUpgradeWindow;
    if (s.mapActive)
        return EscapeAction::CloseMap;
    if (s.logWindow)
        return EscapeAction::CloseLogWindow;
    if (s.terminalOpen)
        return EscapeAction::CloseTerminal;
    // A loading window ends the search here whatever the result, so no in-game menu opens on top
    // of it.
    if (s.loadingWindow)
    {
        if (s.varnEscape)
            return EscapeAction::RequestQuit;
        // quitFree makes a press count once. The first frame with a press continues the loading,
        // then runQuitAndEscape clears the flag; a press in the very next frame gives None, and a
        // frame without one sets the flag again.
        return !s.cinematicScreen && s.quitFree ? EscapeAction::ContinueLoading : EscapeAction::None;
    }
    if (s.menuOfClient0 && s.varnEscape)
        return EscapeAction::RequestQuit;
    // Once quitting has been requested, escape neither opens a menu nor steps back in one.
    if (s.quitRequested)
        return EscapeAction::None;
    return s.menuOfClient0 ? EscapeAction::MenuEscape : EscapeAction::OpenInGameMenu;
}

// [SECTION] Player keys

void GameUI::runPlayerKeys()
{
    // False for a null game, so a condition that starts with combat may use game after it.
    const bool combat = game != nullptr && game->isInCombat();
    for (int i = 0; i < playerCount; ++i)
    {
        // Used unchecked: each of the playerCount slots must hold a controller.
        GameController *c = controllers[i];
        // 1. Every controller runs, enabled or not.
        c->run();
        // 2.
        if (!game::getOptionBool(playerEnabledOptions[i]))
            continue;
        // 3. Script keys, unless the console takes the keys.
        if (console == nullptr || !console->isOpen())
        {
            // Control names count from 1 and option ids from an offset of 0: k = 3 reads
            // "run_script_3" and OPTION_CONTROLLER_SCRIPT_1 + 2. The sixteen script options must
            // therefore keep consecutive ids.
            for (int k = 1; k <= 16; ++k)
            {
                if (!c->wasPressed(controlNamed(("run_script_" + std::to_string(k)).c_str())))
                    continue;
                game::GameScripting *scripting = game != nullptr ? game->getGameScripting() : nullptr;
                if (scripting == nullptr)
                    continue;
                // Set before the script starts, so that its "main" can read whose key was pressed.
                // The number counts from 0: the second player gives 1.
                scripting->setGlobalIntVariableValue("script_runner_client", i);
                const char *script = game::GameOptionManager::getInstance()->getStringOptionValue(
                    game::OPTION_CONTROLLER_SCRIPT_1 + k - 1);
                // An unset or empty option means that no script is bound to the key.
                if (script != nullptr && *script != '\0')
                    scripting->runMissionScript(script, "main");
            }
        }
        // 4. The animation recorder panel: opened, or deleted.
        if (combat && c->wasPressed(controlNamed("open_anirecorder")))
        {
            if (aniRecorderWindow == nullptr)
                openAniRecorderWindow();
            else
                closeAniRecorderWindow();
        }
        // 5. The upgrade window: opened with its tab, or applied and closed,
        //    under a first-person unit of player 0 that is awake and no menu
        //    of client 0.
        auto upgradeKeys = [&]
        { return game->isInCombat() && awake(firstPersonUnits[0]) && menuCollections[0] == nullptr; };
        // upgradeKeys() stands last because it dereferences game. It asks for the state afresh,
        // since combat was read before the loop and a script may have run in the meantime.
        if (combat && c->wasPressed(controlNamed("open_upgrade")) && upgradeKeys())
        {
            if (upgradeWindow == nullptr)
            {
                if (scoreWindow == nullptr)
                {
                    updateTabWindow();
                    // The conditions are tested again because updateTabWindow() has run since. The
                    // tab is selected after a successful open; 1 is also the upgrade window's type
                    // in openGameScreen.
                    if (upgradeKeys() && upgradeWindow == nullptr && openUpgradeWindow(firstPersonUnits[0]) &&
                        tabButtons != nullptr)
                        tabButtons->select(1);
                    updateTabWindow();
                }
            }
            else if (upgradeWindow->getState() != UpgradeWindow::stateClosing)
            {
                // Reached while the window is not yet closing, so a second press during the
                // closing does not apply the upgrades again.
                game->setPaused(false);
                upgradeWindow->applyUpgrades();
                upgradeWindow->close();
                updateTabWindow();
            }
        }
        // 6-7. "open_map" opens or closes the map, "open_log" the log, each
        //    with its tab.
        const bool screenKeys = awake(firstPersonUnits[i]) && combat && firstPersonUnits[0] != nullptr &&
                                menuCollections[0] == nullptr;
        // The pressing player's own unit must be awake, but the map is opened for player 0. With i
        // = 1 the key still leads to openGameScreen(0, 0). Both screen calls refresh the tabs
        // themselves.
        if (screenKeys && mapWindow != nullptr && c->wasPressed(controlNamed("open_map")))
        {
            if (mapWindow->isActive())
                closeGameScreen(0, true, 0);
            else
                openGameScreen(0, 0);
        }
        if (screenKeys && c->wasPressed(controlNamed("open_log")))
        {
            if (logWindow == nullptr)
            {
                if (scoreWindow == nullptr)
                {
                    updateTabWindow();
                    // openLogWindow() must succeed before tab 2 is selected, so a refused open
                    // leaves the selection alone.
                    if (logWindow == nullptr && openLogWindow() && tabButtons != nullptr)
                        tabButtons->select(2);
                }
            }
            else
            {
                game->setPaused(false);
                logWindow->close();
            }
            updateTabWindow();
        }
    }
}

// [SECTION] Quit and escape

void GameUI::runQuitAndEscape()
{
    bool quitPressed = false;
    // The |= form asks every controller, without stopping at the first press.
    for (GameController *c : controllers)
        quitPressed |= c->wasPressed(GameController::CONTROL_QUIT);
    // 1. A quit with a cinematic screen asks it to close and is not free.
    //    2. One during a cinematic script (no loading window) skips the
    //    cinematic.
    const bool cinematicScript = game != nullptr && game->isCinematicScriptRunning();
    if (quitPressed && cinematicScreen)
    {
        cinematicScreen->requestClose();
        // Cleared before runEscapeActions copies it into the state, so the press that closes the
        // cinematic screen cannot also continue the loading.
        quitFree = false;
    }
    if (quitPressed && cinematicScript && loadingWindow == nullptr)
        game->skipCinematic();
    // 3. In a cooperative game the first enabled player pressing "open_menu".
    bool menuRequest = false;
    // The loop stops at the first press found, and the player's number is not kept: the actions
    // below run for the local player.
    if (game != nullptr && game->isCooperative())
        for (int i = 0; i < playerCount && !menuRequest; ++i)
            if (game::getOptionBool(playerEnabledOptions[i]) && controllers[i]->wasPressed(controlNamed("open_menu")))
                menuRequest = true;
    const int local = game != nullptr ? game->getLocalPlayer() : 0;
    // 4-5. The escape actions, or the menu's own escape request.
    const bool escape = quitPressed || menuRequest;
    // cinematicScript was read before skipCinematic(), so it still holds here and the press that
    // skipped the cinematic does not open the menu as well.
    if (escape && !(cinematicScript && loadingWindow == nullptr))
    {
        // The key is heard whenever something answers it.
        if (runEscapeActions(local) != EscapeAction::None)
            playGUISound(getLocaleGuiString("gui_menu_sound_click"), 100);
    }
    else if (menus::MenuCollection *menu = getMenuCollection(local))
    {
        // While the menu is open, it gets its run in frames where the escape chain was not
        // entered. A true result enters the chain without the click sound.
        if (menu->run())
            runEscapeActions(local);
    }
    // 6.
    quitFree = !quitPressed;
}

// Takes ownership of the window, even for a client out of range, where it is deleted at once.
// Passing null closes the current overlay.
void GameUI::setOverlayWindow(int client, WexelWindow *window)
{
    if (client < 0 || client >= playerCount)
    {
        delete window;
        return;
    }
    // Setting the same window again must not delete it, as the slot would then keep a dangling
    // pointer.
    if (overlayWindows[client] != window)
        delete overlayWindows[client];
    overlayWindows[client] = window;
}

WexelWindow *GameUI::getOverlayWindow(int client) const
{
    return client >= 0 && client < playerCount ? overlayWindows[client] : nullptr;
}

// Collects the state, lets chooseEscapeAction pick one action and performs it. The action is
// returned even if a guard in its case held it back, so the caller plays the click sound then too.
EscapeAction GameUI::runEscapeActions(int client)
{
    if (client < 0 || client >= playerCount)
        return EscapeAction::None;
    EscapeState state;
    state.messageBoxShown = messageBoxShown;
    // The animation recorder window is the recorder dialog (one for every
    // client), its question box the inner dialog.
    WexelWindow *recorder = aniRecorderWindow != nullptr ? aniRecorderWindow->getWindow() : nullptr;
    state.recorderDialogVisible = recorder != nullptr && recorder->IsVisible();
    // A visible recorder implies that aniRecorderWindow is not null, which makes the call after it
    // valid.
    state.recorderInnerDialogOpen = state.recorderDialogVisible && aniRecorderWindow->getQuestionBox() != nullptr;
    state.overlayVisible = overlayWindows[client] != nullptr && overlayWindows[client]->IsVisible();
    state.upgradeWindow = upgradeWindow != nullptr;
    state.logWindow = logWindow != nullptr;
    state.terminalOpen = isTerminalWindowOpen();
    state.inCombat = game != nullptr && game->isInCombat();
    state.mapActive = mapWindow != nullptr && mapWindow->isActive();
    state.loadingWindow = loadingWindow != nullptr;
    state.cinematicScreen = cinematicScreen != nullptr;
    state.menuOfClient0 = menuCollections[0] != nullptr;
    // The scan code is read when the option is nonzero; otherwise Escape counts merely through the
    // quit control.
    state.varnEscape =
        game::getOptionInt(game::OPTION_VARN_CONTROL_TYPE) != 0 && input_is_key_down(escapeScanCode);
    state.quitFree = quitFree;
    state.quitRequested = quitRequested;
    const EscapeAction action = chooseEscapeAction(state);
    switch (action)
    {
    case EscapeAction::CloseRecorderInnerDialog:
        // As its second button (keep) would.
        aniRecorderWindow->messageBoxClosed(aniRecorderWindow->getQuestionBox(), game::AniRecorderWindow::questionId,
                                            1);
        break;
    case EscapeAction::CloseRecorderDialog:
        closeAniRecorderWindow();
        openMenu(client);
        if (gui != nullptr)
            gui->SetCursorImageState(0, 1);
        break;
    case EscapeAction::CloseOverlay:
        setOverlayWindow(client, nullptr);
        openMenu(client);
        if (gui != nullptr)
            gui->SetCursorImageState(0, 1);
        break;
    case EscapeAction::RaiseMessageBox:
        // messageBoxShown is one flag for all clients, so this client's slot can be empty while
        // the flag is set.
        if (messageBoxes34[client] != nullptr)
            messageBoxes34[client]->raise();
        break;
    case EscapeAction::CloseUpgradeWindow:
        // The same guard as in closeGameScreen: without a unit for player 0, or with a menu of
        // client 0, the window stays and the tabs alone are refreshed.
        if (firstPersonUnits[0] != nullptr && menuCollections[0] == nullptr &&
            upgradeWindow->getState() != UpgradeWindow::stateClosing)
        {
            game->setPaused(false);
            upgradeWindow->applyUpgrades();
            upgradeWindow->close();
        }
        updateTabWindow();
        break;
    case EscapeAction::CloseLogWindow:
        if (firstPersonUnits[0] != nullptr && menuCollections[0] == nullptr)
        {
            game->setPaused(false);
            logWindow->close();
        }
        updateTabWindow();
        break;
    case EscapeAction::CloseMap:
        closeGameScreen(0, true, 0);
        break;
    case EscapeAction::RequestQuit:
        quitRequested = true;
        break;
    case EscapeAction::CloseTerminal:
        closeTerminalWindow();
        break;
    case EscapeAction::ContinueLoading:
        continueLoadingWindow();
        break;
    case EscapeAction::OpenInGameMenu:
        openInGameMenu(0);
        break;
    case EscapeAction::MenuEscape:
        // The pointer is valid here, since MenuEscape is chosen only when menuOfClient0 is set.
        menuCollections[0]->onEscape();
        break;
    default:
        break;
    }
    return action;
}

// Acts as a click on the window's close button would, so a press has no effect while that button
// is missing or disabled.
void GameUI::continueLoadingWindow()
{
    if (loadingWindow == nullptr || loadingWindow->isClosing())
        return;
    WexelButton *close = loadingWindow->getCloseButton();
    if (close != nullptr && !close->IsDisabled())
        loadingWindow->close();
}

// The map window exists while hidden and is judged by isActive(). The upgrade, log and score
// windows count as long as they exist, so one that is still closing holds back the pause keys.
bool GameUI::isAnyScreenOpen() const
{
    return isLoadingWindowOpen() || menuCollections[0] != nullptr || isTerminalWindowOpen() ||
           (mapWindow != nullptr && mapWindow->isActive()) || upgradeWindow != nullptr || logWindow != nullptr ||
           scoreWindow != nullptr;
}

// [SECTION] Pause keys

void GameUI::runPauseKeys()
{
    // Presses are merged over the controllers first: two players pressing "pause" in the same
    // frame toggle it once instead of twice.
    bool pause = false, tactical = false, controlSwitch = false;
    for (GameController *controller : controllers)
    {
        pause |= controller->wasPressed(controlNamed("pause"));
        tactical |= controller->wasPressed(controlNamed("tactical_mode"));
        controlSwitch |= controller->wasPressed(controlNamed("control_mode_switch"));
    }
    applyPauseKeys(pause, tactical, controlSwitch);
}

// Pause and tactical pause are separate states, and both can change in one call. The control mode
// switch stands outside the guard and works even with a screen open.
void GameUI::applyPauseKeys(bool pause, bool tacticalMode, bool controlModeSwitch)
{
    // Nothing once the mission's outcome is shown.
    if (game != nullptr && !game->isMissionEnding() && (pause || tacticalMode) && !isAnyScreenOpen())
    {
        CombatWindow *window = getCombatWindow(game->getLocalPlayer());
        // 1. Pausing parks the camera scroll, unpausing gives it back.
        if (pause && !game->isPaused())
        {
            parkCameraScroll(true);
            game->setPaused(true);
            showMessage(getLocaleGuiString("gui_paused"), nullptr, 2, 10000, 4);
        }
        else if (pause)
        {
            parkCameraScroll(false);
            game->setPaused(false);
            showMessage("", nullptr, 3, 100, 4);
        }
        // 2. Tactical pause: the first-person unit gives up the player's
        //    control while it lasts.
        if (tacticalMode)
        {
            const bool on = !game->isUIPaused();
            game->setUIPaused(on);
            if (window != nullptr)
                window->setTacticalModeLabel(on);
            requestCombatWindowUpdate(game->getLocalPlayer());
            if (game::Unit *unit = firstPersonUnits[0])
            {
                if (on)
                {
                    // Done in the order of handing over: control is released first, then the
                    // unit's model is shown, because outside topdownShooter it is hidden while the
                    // player controls the unit directly.
                    leaveDirectControl(unit, false);
                    if (unit->getVisualObject() != nullptr)
                        unit->getVisualObject()->setVisible(true);
                }
                else
                {
                    unit->setDirectControl(true);
                    // Type 2 is set here whatever the unit's type says; leaveDirectControl had
                    // lowered it to 1 or 0.
                    unit->setDirectControlType(2);
                    if (window != nullptr)
                        window->deleteAimMarker(true);
                    if (!topdownShooter && unit->getVisualObject() != nullptr)
                        unit->getVisualObject()->setVisible(false);
                }
            }
        }
    }
    // 3.
    if (controlModeSwitch)
        controlMode = !controlMode;
}

// Returns the unit to the control type its unit type asks for: 1 with directcontrol set, 0 without
// it or without a unit type. A null unit is ignored.
void GameUI::leaveDirectControl(game::Unit *unit, bool keepAimMarker)
{
    if (unit == nullptr)
        return;
    unit->setDirectControl(false);
    const game::UnitType *type = unit->getUnitType();
    unit->setDirectControlType(type != nullptr && type->getValues().directcontrol ? 1 : 0);
    if (CombatWindow *window = game != nullptr ? getCombatWindow(game->getLocalPlayer()) : nullptr)
        window->deleteAimMarker(keepAimMarker);
}

// [SECTION] Screenshots

void GameUI::runScreenshotKeys()
{
    bool pressed = false;
    for (GameController *c : controllers)
        pressed |= c->wasPressed(GameController::CONTROL_SCREENSHOT);
    // Without this option, a press takes one picture at once and the frame is left as it is.
    if (!game::getOptionBool(game::OPTION_MAGIC_SCREENSHOT))
    {
        if (pressed)
            takeScreenshot(engine);
        return;
    }
    const int local = game != nullptr ? game->getLocalPlayer() : 0;
    CombatWindow *window = getCombatWindow(local);
    // The pair of pictures takes two calls. The first, on a press, stores the state, pauses and
    // hides the HUD; the next one shoots whether or not the key is pressed.
    if (!screenshotPending)
    {
        if (!pressed)
            return;
        // The first frame hides the HUD; the next one is shot without it.
        screenshotPending = true;
        // Remembered so that a game paused beforehand stays paused afterwards.
        screenshotWasPaused = game != nullptr && game->isPaused();
        screenshotHudVisible = window != nullptr && window->isVisible();
        if (game != nullptr && !screenshotWasPaused)
            game->setPaused(true);
        if (screenshotHudVisible)
        {
            setPlayScreenVisible(local, false);
            window->updateCursorStates();
        }
        return;
    }
    takeScreenshot(engine);
    // The HUD returns, the gui runs and the scene is rendered again before the second picture;
    // without these steps "_GUI" would show the same frame as the first.
    setPlayScreenVisible(local, true);
    if (window != nullptr)
        window->updateCursorStates();
    if (gui != nullptr)
        gui->Run(15);
    if (scene != nullptr)
        scene->render(true);
    takeScreenshotVariant(engine, "_GUI");
    // Puts back a HUD that was hidden before the key was pressed.
    if (!screenshotHudVisible)
        setPlayScreenVisible(local, false);
    if (game != nullptr && !screenshotWasPaused)
        game->setPaused(false);
    screenshotPending = false;
}

} // namespace ui
