/*
 * Runs one client's combat HUD: named subwindows, message windows, radar, game pointers and cursor
 * images. The constructor builds the fixed parts; subwindows are opened and closed by name, with
 * the factory supplying their creators. What is on screen follows from shared state: visible,
 * hidden, unitsPosition, and for the radar radarMode with its two suppression flags. The radar is
 * created and destroyed as these change instead of being hidden. Game pointers are rebuilt from
 * the unit lists on each updateUnitPointers call, which a selection change also triggers through
 * the listener set here.
 */
#include "ui/CombatWindow.h"

#include "ani/AniRecorderWindow.h"
#include "ui/CombatRadar.h"
#include "ui/GamePointers.h"
#include "ui/CombatSelectionRectangle.h"

#include "core/GameOptionIds.h"
#include "core/LinkedList.h"
#include "core/GameOptionManager.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelWindow.h"
#include "ui/CombatMessageWindow.h"
#include "ui/CombatSubWindow.h"
#include "ui/DefaultGuiResources.h"
#include "ui/GameUI.h"
#include "ui/MapWindow.h"
#include "ui/UnitHealthBarWindow.h"
#include "items/Weapon.h"
#include "terrain/GameMap.h"
#include "terrain/Path.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/models/HighlightMarkers.h"

#include <algorithm>

namespace ui
{

namespace
{
// One invisible button along the screen's border, in GUI units. The id is also its index in
// eventButtons. The long strips stop 8 units short of each end (8 + 1008 = 1016) so that they do
// not overlap the 8 x 8 corners.
struct EdgeStrip
{
    int id, x, y, width, height;
};
// Top, bottom, left, right, then the corners.
const EdgeStrip edgeStrips[8] = {
    {2, 8, 0, 1008, 8},   {3, 8, 760, 1008, 8}, {4, 0, 8, 8, 752}, {5, 1016, 8, 8, 752},
    {12, 0, 760, 8, 8},   {13, 1016, 760, 8, 8}, {10, 0, 0, 8, 8},  {11, 1016, 0, 8, 8},
};
} // namespace

// Builds the parts in an order that later steps rely on: the window comes before the buttons and
// the radar placed in it, and the message windows come before the mode toggles at the end, which
// show or hide them. A null gui or game is tolerated by skipping the parts that need it.
CombatWindow::CombatWindow(Wexel *gui, game::Game *game, int clientNumber)
    : gui(gui), game(game), clientNumber(clientNumber)
{
    // 1.
    factory = CombatSubWindowFactory::getInstance();
    // 2.
    window = gui != nullptr ? gui->CreateSimpleWindow(0, 0, 1024, 768, nullptr, 0) : nullptr;
    // Stays hidden until activate or setVisible(true) shows it.
    if (window != nullptr)
        window->Hide();
    // 3. The flags and press values start at their initialisers.
    // 4. The full-screen button: click, press, out, over and leave.
    if (gui != nullptr && window != nullptr)
    {
        WexelButton *button = gui->CreateSimpleImageButton(window, 0, 0, 1024, 768, nullptr, nullptr, nullptr,
                                                           fullScreenButtonId, nullptr);
        if (button != nullptr)
        {
            button->SetListener(this);
            button->SetListenerMask(31);
        }
        // Stored even when null, since the destructor deletes the slots and deleting null does
        // nothing.
        eventButtons[fullScreenButtonId] = button;
    }
    // 5. The radar, since neither suppression flag is set.
    createRadar();
    // 6.
    offscreenPointers = std::make_unique<OffscreenUnitPointers>();
    // 7. The edge strips: click, over and leave; disabled.
    if (gui != nullptr && window != nullptr)
        for (const EdgeStrip &strip : edgeStrips)
        {
            WexelButton *button = gui->CreateSimpleImageButton(window, strip.x, strip.y, strip.width,
                                                               strip.height, nullptr, nullptr, nullptr, strip.id,
                                                               nullptr);
            if (button != nullptr)
            {
                button->SetListener(this);
                // 25 is 16 + 8 + 1, so compared with the full-screen button's 31 the bits 2 and 4
                // are missing: these strips do not report press and out.
                button->SetListenerMask(25);
                button->SetDisabled(true);
            }
            eventButtons[strip.id] = button;
        }
    // 8. The message windows.
    const DefaultGuiResources &fonts = defaultGuiResources();
    // The other methods use these six windows without a null check, so they have to exist from
    // here until the destructor.
    face1Window = new CombatMessageWindow(gui, game, clientNumber, "converse", "face1");
    face1Window->setTextBox(true);
    timerWindow = new CombatMessageWindow(gui, game, clientNumber, "timer", "");
    timerWindow->setTextBox(true);
    face2Window = new CombatMessageWindow(gui, game, clientNumber, "converse", "face2");
    centerWindow = new CombatMessageWindow(gui, game, clientNumber, "center", "");
    centerWindow->setTextStyle(fonts.ingameBigFont, true, false);
    hintWindow = new CombatMessageListWindow(gui, "hint", "");
    hintWindow->setTextStyle(fonts.ingameFont, true, false);
    executeTipWindow = new CombatMessageWindow(gui, game, clientNumber, "executetip", "");
    executeTipWindow->setTextStyle(fonts.ingameFont, true, false);
    // 9. Game pointers on the game's map and the models' scene.
    gamePointers = std::make_unique<GamePointers>(game != nullptr ? game->getGameMap() : nullptr);
    // 10.
    if (game::UnitSelection *selection = game != nullptr ? game->getUnitSelection(clientNumber) : nullptr)
        selection->setListener(this);
    // 11.
    if (gui != nullptr)
    {
        GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
        selectionRectangle = std::make_unique<CombatSelectionRectangle>(
            game, ui != nullptr ? ui->getEngine() : nullptr, ui != nullptr ? ui->getScene() : nullptr,
            clientNumber, gui->GetScaleX(), gui->GetScaleY());
    }
    // 12. The rotating markers of a highlighted unit and a terrain spot.
    highlightMarkers = std::make_unique<HighlightMarkers>(clientNumber, 0);
    // 13. The display modes from their options.
    const int units = game::getOptionInt(game::OPTION_GUI_UNITS_POSITION);
    // The mode is reached by stepping, so that each step also applies its effect. Counted from
    // mode 2, one toggle gives 3 and two give 1 (2 to 3 to 1); any other option value makes no
    // toggle.
    for (int i = 0; i < (units == 3 ? 1 : units == 1 ? 2 : 0); ++i)
        toggleUnitsPosition();
    const int radarOption = game::getOptionInt(game::OPTION_GUI_RADAR_MODE);
    // Same counting as for the units position. The radar made in step 5 is deleted by the first
    // toggle and comes back only if the mode lands on 2.
    for (int i = 0; i < (radarOption == 3 ? 1 : radarOption == 1 ? 2 : 0); ++i)
        toggleRadarMode();
}

// Takes the window apart from the outside in: first the hooks by which others reach it, then the
// pieces placed in the window, and the window itself after them.
CombatWindow::~CombatWindow()
{
    // The outline material is shared by the whole process, so it is released only when this object
    // made a rectangle, which the constructor does only with a gui.
    if (selectionRectangle)
        CombatSelectionRectangle::releaseMaterial();
    selectionRectangle.reset();
    // The selection may outlive this window; without this it would go on calling selectionChanged
    // on a deleted object.
    if (game::UnitSelection *selection = game != nullptr ? game->getUnitSelection(clientNumber) : nullptr)
        selection->setListener(nullptr);
    for (auto &entry : subWindows)
        delete entry.second;
    subWindows.clear();
    // These three point at objects the map owned and has just deleted, so they are cleared, not
    // deleted a second time.
    healthWindow = targetDisplayWindow = unitHealthBarWindow = nullptr;
    for (WexelButton *&button : eventButtons)
    {
        delete button;
        button = nullptr;
    }
    delete tacticalModeLabel;
    tacticalModeLabel = nullptr;
    delete face1Window;
    delete face2Window;
    delete timerWindow;
    delete centerWindow;
    delete hintWindow;
    delete executeTipWindow;
    offscreenPointers.reset();
    // The radar was created with the window as its parent, so it goes before the window does.
    deleteRadar();
    delete window;
    window = nullptr;
    highlightMarkers.reset();
    gamePointers.reset();
}

GameUI *CombatWindow::gameUI() const
{
    return game != nullptr ? game->getGameUI() : nullptr;
}

// [SECTION] Life and display modes

void CombatWindow::activate()
{
    activated = true;
    if (window != nullptr)
    {
        window->Show();
        window->SetReactMask(255);
    }
}

void CombatWindow::createRadar()
{
    radar = std::make_unique<CombatRadar>(gui, game, clientNumber, window);
}

void CombatWindow::deleteRadar()
{
    radar.reset();
}

// The timer switches at once whatever the fade. The two conversation boxes and the centre text are
// left out on purpose of the caller: hide, show and setVisible handle them separately.
void CombatWindow::showMessageWindows(int fadeMs)
{
    hintWindow->show(fadeMs);
    executeTipWindow->show(fadeMs);
    timerWindow->show(0);
}

void CombatWindow::hideMessageWindows(int fadeMs)
{
    hintWindow->hide(fadeMs);
    executeTipWindow->hide(fadeMs);
    timerWindow->hide(0);
}

// Steps 1, 2, 3 and back to 1 (3 % 3 + 1 = 1). The old radar is dropped on every step, and a new
// one is made only in mode 2 and when neither a conversation nor setRadarDisabled keeps it away.
void CombatWindow::toggleRadarMode()
{
    radarMode = radarMode % 3 + 1;
    deleteRadar();
    if (radarMode == 2 && !radarSuppressedByConversation && !radarDisabled)
        createRadar();
}

// Steps through 1, 2, 3 and round again. In mode 1 the subwindows, hints, execute tips and timer
// are put away; in 2 and 3 they show, provided the HUD is visible. While it is not visible the
// mode still advances and everything stays hidden until show or setVisible reads it.
void CombatWindow::toggleUnitsPosition()
{
    unitsPosition = unitsPosition % 3 + 1;
    if (visible && unitsPosition != 1)
    {
        for (auto &entry : subWindows)
            entry.second->show(0);
        showMessageWindows(0);
    }
    else
    {
        for (auto &entry : subWindows)
            entry.second->hide(0);
        hideMessageWindows(0);
    }
}

// Puts the HUD's content away without touching visible or the window itself, so that show can tell
// what to bring back. The flag also makes openSubWindow hide a piece created in the meantime.
void CombatWindow::hide(int fadeMs)
{
    hidden = true;
    for (auto &entry : subWindows)
        entry.second->hide(fadeMs);
    hideMessageWindows(fadeMs);
    // The conversation boxes with the portrait and the centre text go too:
    // a screen opened over the play covers all of the HUD, and a message
    // shown meanwhile would land on top of it.
    face1Window->hide(fadeMs);
    face2Window->hide(fadeMs);
    centerWindow->hide(fadeMs);
    deleteRadar();
}

// Counterpart of hide. Clearing the flag is not enough to show anything: the pieces also need
// visible to be set.
void CombatWindow::show(int fadeMs)
{
    hidden = false;
    if (visible && unitsPosition != 1)
    {
        for (auto &entry : subWindows)
            entry.second->show(fadeMs);
        showMessageWindows(fadeMs);
    }
    // The conversation boxes and the centre text do not depend on the units position, so they
    // return in mode 1 as well.
    if (visible)
    {
        face1Window->show(fadeMs);
        face2Window->show(fadeMs);
        centerWindow->show(fadeMs);
    }
    // hide deleted the radar, so it is made anew here. The check for an existing one keeps a show
    // without a preceding hide from rebuilding it.
    if (radarMode == 2 && !radar && !radarSuppressedByConversation && !radarDisabled)
        createRadar();
}

void CombatWindow::setVisible(bool on)
{
    visible = on;
    if (on)
    {
        if (window != nullptr)
            window->Show();
        if (unitsPosition != 1)
        {
            for (auto &entry : subWindows)
                entry.second->show(0);
            showMessageWindows(0);
            // No longer hidden: what hide put away comes back, the
            // conversation boxes and the centre text too (the combat start
            // hides them all at once, and only this brings them back).
            face1Window->show(0);
            face2Window->show(0);
            centerWindow->show(0);
            hidden = false;
        }
    }
    else
    {
        if (window != nullptr)
            window->Hide();
        for (auto &entry : subWindows)
            entry.second->hide(0);
        hideMessageWindows(0);
    }
}

// Also reached by script through openSubWindow and closeSubWindow with the radar's name. When the
// radar is enabled during a conversation that took its corner, creation is left to
// clearConverseMessages.
void CombatWindow::setRadarDisabled(bool disabled)
{
    radarDisabled = disabled;
    if (disabled)
        deleteRadar();
    else if (!radar && !radarSuppressedByConversation)
        createRadar();
}

// [SECTION] Message channels

void CombatWindow::showConverseMessage(const char *text, GUIImageHolder *face, bool secondFace)
{
    if (secondFace)
    {
        // The other box is emptied first, so one face speaks at a time.
        face1Window->emptyText();
        face2Window->showText(text, face);
        // The second face takes the radar's corner.
        if (radar)
        {
            deleteRadar();
            // Set only if a radar was really removed. With the radar already absent, say in mode
            // 3, the flag stays false and clearConverseMessages does not create one the player had
            // switched off.
            radarSuppressedByConversation = true;
        }
    }
    else
    {
        face2Window->emptyText();
        face1Window->showText(text, face);
    }
}

void CombatWindow::clearConverseMessages()
{
    face1Window->clear();
    face2Window->clear();
    // Switching back to the first face does not return the radar; it comes back here, once both
    // boxes are cleared.
    if (radarSuppressedByConversation)
    {
        radarSuppressedByConversation = false;
        if (!radar)
            createRadar();
    }
}

void CombatWindow::showCenterMessage(const char *text)
{
    centerWindow->showText(text, nullptr);
}

void CombatWindow::clearCenterMessage()
{
    centerWindow->clear();
}

void CombatWindow::showHintMessage(const char *text)
{
    hintWindow->showText(text, nullptr);
}

void CombatWindow::clearHintMessages()
{
    hintWindow->clear();
}

void CombatWindow::showExecuteTipMessage(const char *text)
{
    executeTipWindow->showText(text, nullptr);
}

void CombatWindow::clearExecuteTipMessage()
{
    executeTipWindow->clear();
}

// [SECTION] Per frame

void CombatWindow::updateSubWindows()
{
    // A subwindow's update may not open or close others, so the walk is safe.
    for (auto &entry : subWindows)
        entry.second->update();
    hintWindow->fadeLines();
}

// A null pointer means no health window is open, which is a normal state.
void CombatWindow::updateHealthWindowAnimation()
{
    if (healthWindow != nullptr)
        healthWindow->updateAnimation();
}

// Refreshes just the target display, in addition to its turn in updateSubWindows: the pointer
// refers to an entry of the same map.
void CombatWindow::updateTargetDisplay()
{
    if (targetDisplayWindow != nullptr)
        targetDisplayWindow->update();
}

void CombatWindow::updateMessageEffects(int elapsedMs)
{
    face1Window->update(elapsedMs);
    face2Window->update(elapsedMs);
    timerWindow->update(elapsedMs);
}

void CombatWindow::setConversationNoise(int face, int percent)
{
    // Face 0 is the first box and 1 the second; any other number is ignored. The percentage
    // becomes a fraction, so 50 is passed on as 0.5.
    CombatMessageWindow *target = face == 0 ? face1Window : face == 1 ? face2Window : nullptr;
    if (target != nullptr)
        target->setNoiseAmount(static_cast<float>(percent) / 100.0f);
}

void CombatWindow::raiseMessageWindows()
{
    face1Window->raise();
    face2Window->raise();
    hintWindow->raise();
    executeTipWindow->raise();
    centerWindow->raise();
}

// Rebuilds all unit markers from the current state. The first pass covers the local player's
// units, or all units if the option asks for it; the second runs only while paused and adds units
// of other clients that this client has seen.
void CombatWindow::updateUnitPointers()
{
    if (!gamePointers)
        return;
    // Cleared before the early returns below, so that no stale marker remains when a cinematic
    // starts or the view changes.
    gamePointers->clearPointers();
    GameUI *ui = gameUI();
    if (game == nullptr || ui == nullptr || game->isCinematicScriptRunning())
        return;
    const bool paused = game->isUIPaused();
    // With a unit in first-person slot 0 and isFirstPersonView false, markers are drawn only while
    // paused.
    if (ui->getFirstPersonUnit(0) != nullptr && !ui->isFirstPersonView(game->getLocalPlayer()) && !paused)
        return;
    game::UnitList *units = game->getUnitList();
    LinkedList *list = game::getOptionBool(game::OPTION_SHOW_ENEMY_TACTICAL)
                           ? units->getAllUnits()
                           : units->getOwnedUnits(game->getLocalPlayer());
    const game::GameMap *map = game->getGameMap();
    // A unit held in any of the four first-person slots gets no markers in the first pass.
    const auto isFirstPersonUnit = [ui](const game::Unit *unit)
    {
        for (int client = 0; client < 4; ++client)
            if (ui->getFirstPersonUnit(client) == unit)
                return true;
        return false;
    };
    for (LinkedListIterator it(list); list != nullptr && it.hasNext();)
    {
        auto *unit = static_cast<game::Unit *>(it.next());
        if (!unit->isActive() || unit->isDestroyed() || isFirstPersonUnit(unit))
            continue;
        const bool selected = unit->isSelected();
        // Handed to the aim and destination markers as their unit while paused, and null during
        // play.
        const game::Unit *carried = paused ? unit : nullptr;
        // 1. The selection ring.
        if (selected || paused)
            gamePointers->addPointer(unit->getPosition(), selected ? 5 : 6, unit, nullptr, 0);
        // 2. The aim pointer; a target the unit chose itself gets none.
        const game::UnitTargeting &targeting = unit->getTargeting();
        if (targeting.hasTarget() && !targeting.isAutomaticTarget())
        {
            // The reach shown is the longest among the active weapons of both slots: ranges 20 and
            // 35 give 35. One heavy weapon is enough to make the whole marker heavy. With no
            // active weapon the range stays 0.
            float range = 0;
            bool heavy = false;
            for (int slot = 0; slot < 2; ++slot)
                if (const game::Weapon *weapon = unit->isWeaponActive(slot) ? unit->getWeaponType(slot) : nullptr)
                {
                    range = std::max(range, weapon->getRange());
                    heavy |= weapon->isHeavyWeapon();
                }
            const game::Unit *target = targeting.getTargetUnit();
            Vector3 at = targeting.getTargetPosition();
            // Only a target spot without a unit is lowered, and only for weapons that are not
            // heavy; a heavy weapon's marker keeps the exact target height.
            if (target == nullptr && !heavy)
                at.y -= 2.0f;
            const int type = heavy ? (selected ? 4 : 10) : (selected ? 3 : 9);
            gamePointers->addPointer(at, type, target, carried, range);
        }
        // 3. The destination marker, unless the unit stands on it.
        const Vector3 &destination = unit->getDestination();
        // Height is ignored and the comparison is exact, so a unit just short of its destination
        // still has a marker. The continue also skips the path points below.
        if (unit->getPosition().x == destination.x && unit->getPosition().z == destination.z)
            continue;
        const int speed = unit->getSpeed();
        // The speed picks the pair of marker types and the selection picks within it: 13 or 12 for
        // speed 2, 16 or 15 for speed 4, 2 or 11 for every other speed.
        const int type = speed == 2 ? (selected ? 13 : 12) : speed == 4 ? (selected ? 16 : 15) : selected ? 2 : 11;
        gamePointers->addPointer(destination, type, nullptr, carried, 0);
        // 4. The remaining path points while paused.
        const game::Path *path = unit->getPath();
        if (game::getOptionBool(game::OPTION_SHOW_PATHS) && paused && path != nullptr && !unit->isAtPathEnd() &&
            map != nullptr)
            for (int i = unit->getPathIndex(); i < path->getSize(); ++i)
            {
                // Path points are stored in obstacle cells; they are converted to scaled map
                // coordinates first, because the ground height is looked up at the scaled
                // position.
                const float x = map->obstacleToScaledX(path->getPointX(i));
                const float z = map->obstacleToScaledY(path->getPointY(i));
                gamePointers->addPointer(Vector3(x, map->getScaledHeightAt(x, z), z), 1, nullptr, nullptr, 0);
            }
    }
    // The seen units of other clients while paused.
    if (!paused)
        return;
    for (LinkedListIterator it(units->getAllUnits()); it.hasNext();)
    {
        auto *unit = static_cast<game::Unit *>(it.next());
        const game::UnitType *type = unit->getUnitType();
        // A unit without a type counts as size 0 and so drops out of the size test below. Both
        // limits are exclusive: 0.2 and 3.0 themselves get no marker.
        const float size = type != nullptr ? type->getValues().size : 0.0f;
        if (!unit->isActive() || unit->isDestroyed() || unit->getOwner() == clientNumber ||
            !unit->getVisibility().isSeenByPlayer(clientNumber) || !(size > 0.2f && size < 3.0f))
            continue;
        gamePointers->addPointer(unit->getPosition(), game->isHostile(clientNumber, unit->getOwner()) ? 7 : 8,
                                 unit, nullptr, 0);
    }
}

void CombatWindow::selectionChanged(game::Unit *)
{
    // The animation recorder panel is told first.
    if (GameUI *ui = game != nullptr ? game->getGameUI() : nullptr)
        if (game::AniRecorderWindow *recorder = ui->getAniRecorderWindow())
            recorder->syncSelectedUnit();
    // The unit passed in is not needed, because the rebuild asks each unit whether it is selected.
    updateUnitPointers();
}

// Reloading overrides the spread. Otherwise the limits lie one apart and each belongs to the wider
// image: 1.4 gives 24, 1.5 gives 25, and 4.5 or more gives 28.
int CombatWindow::aimCursorState(bool reloading, float spread)
{
    if (reloading)
        return 29;
    if (spread < 1.5f)
        return 24;
    if (spread < 2.5f)
        return 25;
    if (spread < 3.5f)
        return 26;
    if (spread < 4.5f)
        return 27;
    return 28;
}

// True while any screen that needs an ordinary pointer is open. The map window may exist without
// being open, so it counts only when active. A non-null ui implies a non-null game, which is why
// game is used here without a check.
bool CombatWindow::isCursorTakenByWindow() const
{
    GameUI *ui = gameUI();
    if (ui == nullptr)
        return false;
    return ui->getMenuCollection(game->getLocalPlayer()) != nullptr || ui->isLoadingWindowOpen() ||
           ui->isTerminalWindowOpen() || (ui->getMapWindow() != nullptr && ui->getMapWindow()->isActive()) ||
           ui->getUpgradeWindow() != nullptr || ui->getLogWindow() != nullptr || ui->isScoreWindowOpen();
}

void CombatWindow::updateCursorStates()
{
    GameUI *ui = gameUI();
    if (ui == nullptr || gui == nullptr)
        return;
    const int local = game->getLocalPlayer();
    // 1.
    if (!ui->hasInGameCursor(local))
    {
        for (int cursor = 0; cursor < 4; ++cursor)
            gui->SetCursorImageState(cursor, 0);
        return;
    }
    // 2. The mouse aims only in the first-person view with the aim cursor.
    game::Unit *unit = ui->getFirstPersonUnit(0);
    // Returning here leaves the cursor images as they were last set; nothing is reset.
    if (unit == nullptr || !ui->isTopdownView(local) || !ui->isAimCursorMode(local))
        return;
    // 3-4.
    for (int cursor = 1; cursor < 4; ++cursor)
        gui->SetCursorImageState(cursor, 29 + cursor);
    if (isCursorTakenByWindow())
        gui->SetCursorImageState(0, 1);
    else
        gui->SetCursorImageState(0, aimCursorState(unit->isReloading(), unit->getSpread()));
}

// May be called repeatedly with the same value: switching on keeps an existing label, and
// switching off without one deletes null, which does nothing.
void CombatWindow::setTacticalModeLabel(bool on)
{
    if (!on)
    {
        delete tacticalModeLabel;
        tacticalModeLabel = nullptr;
        return;
    }
    if (tacticalModeLabel != nullptr || gui == nullptr || window == nullptr)
        return;
    tacticalModeLabel = gui->CreateSimpleTextButton(window, 4, 658, 64, 16, nullptr, nullptr, nullptr,
                                                    "TACTICAL MODE", tacticalLabelId);
    if (tacticalModeLabel == nullptr)
        return;
    if (defaultGuiResources().ingameFont != nullptr)
        tacticalModeLabel->SetFont(defaultGuiResources().ingameFont);
    tacticalModeLabel->SetLineBreaks(true);
    tacticalModeLabel->SetTextHAlign(1);
    tacticalModeLabel->SetListener(this);
}

void CombatWindow::updateHighlights()
{
    if (highlightMarkers)
        highlightMarkers->update();
}

void CombatWindow::updateOffscreenPointers()
{
    offscreenPointers->update();
}

void CombatWindow::addOffscreenPointerUnit(game::Unit *unit)
{
    offscreenPointers->addUnit(unit);
}

void CombatWindow::removeOffscreenPointerUnit(game::Unit *unit)
{
    offscreenPointers->removeUnit(unit);
}

// Without a radar the position is dropped, not remembered, so a radar created later gets its
// centre from the next call. The centre is set first so that the update works with the new
// position.
void CombatWindow::updateRadar(float x, float z)
{
    if (radar == nullptr)
        return;
    radar->setCentre(x, z);
    radar->update();
}

void CombatWindow::setRadarAngle(float degrees)
{
    if (radar != nullptr)
        radar->setFacing(degrees);
}

void CombatWindow::updateSelectionCount()
{
    if (game::UnitSelection *selection = game != nullptr ? game->getUnitSelection(clientNumber) : nullptr)
        selection->updateSelectionCount();
}

void CombatWindow::updateGamePointerPositions()
{
    if (gamePointers)
        gamePointers->updatePositions();
}

void CombatWindow::prepareGamePointers()
{
    if (gamePointers)
        gamePointers->prepareForRender();
}

// [SECTION] Subwindows by type name

ICombatSubWindow *CombatWindow::getSubWindow(const std::string &name) const
{
    auto found = subWindows.find(name);
    return found != subWindows.end() ? found->second : nullptr;
}

// Does nothing if the name is already open, even with a different number. The radar has no creator
// but can be opened by name like a subwindow, which clears its disabled flag instead.
void CombatWindow::openSubWindow(const std::string &name, int number)
{
    if (subWindows.count(name) != 0)
        return;
    ICombatSubWindowCreator *creator = factory->getCreator(name);
    if (creator == nullptr)
    {
        if (name == radarName)
            setRadarDisabled(false);
        return;
    }
    ICombatSubWindow *created = creator->create(gui, game, number);
    if (created == nullptr)
        return;
    // From here the map owns the piece; closeSubWindow or the destructor deletes it.
    subWindows[name] = created;
    // A piece opened while the HUD is away must not appear over whatever covers it; show or
    // setVisible reveals it later.
    if (hidden || !visible)
        created->hide(0);
    // These shortcuts spare the per-frame calls a lookup by name. Both kinds of health window
    // share one pointer, so the one opened last receives the animation updates.
    if (name == "HealthWindow" || name == "HealthWindowCoop")
        healthWindow = created;
    else if (name == "TargetDisplayWindow")
        targetDisplayWindow = created;
    else if (name == "UnitHealthBarWindow")
        unitHealthBarWindow = created;
}

// Has to run for every subwindow that is deleted on its own, or the per-frame methods would call
// through a dangling shortcut.
void CombatWindow::forgetSubWindow(ICombatSubWindow *subWindow)
{
    if (healthWindow == subWindow)
        healthWindow = nullptr;
    if (targetDisplayWindow == subWindow)
        targetDisplayWindow = nullptr;
    if (unitHealthBarWindow == subWindow)
        unitHealthBarWindow = nullptr;
}

void CombatWindow::closeSubWindow(const std::string &name)
{
    auto found = subWindows.find(name);
    if (found == subWindows.end())
    {
        if (name == radarName)
            setRadarDisabled(true);
        return;
    }
    ICombatSubWindow *closed = found->second;
    // The entry and the shortcuts go before the object, so nothing in this window still refers to
    // it while its destructor runs.
    subWindows.erase(found);
    forgetSubWindow(closed);
    delete closed;
}

// An open bar is reused and just given the new unit. If opening fails the pointer stays null, the
// cast yields null too, and the call has no effect.
void CombatWindow::openUnitHealthBar(game::Unit *unit)
{
    if (unitHealthBarWindow == nullptr)
        openSubWindow("UnitHealthBarWindow", clientNumber);
    if (auto *bar = dynamic_cast<UnitHealthBarWindow *>(unitHealthBarWindow))
        bar->setUnit(unit);
}

void CombatWindow::closeUnitHealthBar()
{
    closeSubWindow("UnitHealthBarWindow");
    unitHealthBarWindow = nullptr;
}

void CombatWindow::setUnitHealthBarValue(int amount)
{
    // With no bar open the cast gives null and the amount is dropped; it is not kept for a bar
    // opened later.
    if (auto *bar = dynamic_cast<UnitHealthBarWindow *>(unitHealthBarWindow))
        bar->setFlashingToValue(amount);
}

void CombatWindow::openFlashlightWindow()
{
    openSubWindow("FlashlightWindow", clientNumber);
}

void CombatWindow::closeFlashlightWindow()
{
    closeSubWindow("FlashlightWindow");
}

} // namespace ui
