// The heads-up display of one client during a mission: a full-screen window
// with the invisible event buttons that take the mouse in the game view, the
// message windows of the client's channels, the radar and pointers, and the
// HUD subwindows that mission scripts open and close by type name. It turns
// the player's keys and clicks into unit commands (CombatControls.cpp).
#pragma once
#include "gui/WexelButton.h"
#include "units/UnitSelection.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class HighlightMarkers;
class Wexel;
class WexelWindow;

namespace game
{
class Game;
class Unit;
class UnitActor;
} // namespace game

namespace ui
{

class CombatRadar;
class CombatSelectionRectangle;
class GamePointers;
class OffscreenUnitPointers;

class GameUI;
class GUIImageHolder;
class ICombatSubWindow;
class CombatSubWindowFactory;
class CombatMessageWindow;
class CombatMessageListWindow;

class CombatWindow : public IWexelButtonListener, public game::IUnitSelectionListener
{
  public:
    static constexpr int eventButtonCount = 14;
    static constexpr int fullScreenButtonId = 1;
    static constexpr int tacticalLabelId = 15;
    static constexpr const char *radarName = "CombatRadar";

    // Starts hidden; activate shows it.
    CombatWindow(Wexel *gui, game::Game *game, int clientNumber);
    ~CombatWindow() override;
    CombatWindow(const CombatWindow &) = delete;
    CombatWindow &operator=(const CombatWindow &) = delete;

    // [SECTION] Life and display modes
    void activate();
    bool isActivated() const { return activated; }
    bool isVisible() const { return visible; }
    bool isHidden() const { return hidden; }
    void hide(int fadeMs);
    void show(int fadeMs);
    void setVisible(bool visible);
    void toggleRadarMode();
    void toggleUnitsPosition();
    void setRadarDisabled(bool disabled);
    int getRadarMode() const { return radarMode; }
    int getUnitsPosition() const { return unitsPosition; }
    bool hasRadar() const { return radar != nullptr; }
    CombatRadar *getRadar() const { return radar.get(); }
    bool isRadarDisabled() const { return radarDisabled; }

    // [SECTION] Message channels
    void showConverseMessage(const char *text, GUIImageHolder *face, bool secondFace);
    void clearConverseMessages();
    void showCenterMessage(const char *text);
    void clearCenterMessage();
    void showHintMessage(const char *text);
    void clearHintMessages();
    void showExecuteTipMessage(const char *text);
    void clearExecuteTipMessage();

    // [SECTION] Per frame
    void updateSubWindows();
    void updateHealthWindowAnimation();
    void updateTargetDisplay();
    void updateMessageEffects(int elapsedMs);
    // face 0 or 1; percent / 100 is the noise amount.
    void setConversationNoise(int face, int percent);
    void raiseMessageWindows();
    void updateUnitPointers();
    void updateCursorStates();
    void setTacticalModeLabel(bool on);
    void updateHighlights();
    void updateOffscreenPointers();
    void addOffscreenPointerUnit(game::Unit *unit);
    void removeOffscreenPointerUnit(game::Unit *unit);
    void updateRadar(float x, float z);
    void setRadarAngle(float degrees);
    void updateSelectionCount();
    void updateGamePointerPositions();
    void prepareGamePointers();
    // The drag rectangle (null without a GUI) and the offscreen unit list.
    CombatSelectionRectangle *getSelectionRectangle() const { return selectionRectangle.get(); }
    const OffscreenUnitPointers *getOffscreenPointers() const { return offscreenPointers.get(); }
    // The combat window keeps no aim marker.
    void moveAimMarker(int, int, float) {}
    void deleteAimMarker(bool) {}
    // The client's unit selection tells its listener through this.
    void selectionChanged(game::Unit *unit = nullptr) override;
    GamePointers *getGamePointers() const { return gamePointers.get(); }
    HighlightMarkers *getHighlightMarkers() const { return highlightMarkers.get(); }

    // [SECTION] Subwindows by type name
    ICombatSubWindow *getSubWindow(const std::string &name) const;
    void openSubWindow(const std::string &name, int clientNumber);
    void closeSubWindow(const std::string &name);
    void openUnitHealthBar(game::Unit *unit);
    void closeUnitHealthBar();
    void setUnitHealthBarValue(int amount);
    void openFlashlightWindow();
    void closeFlashlightWindow();
    const std::map<std::string, ICombatSubWindow *> &getSubWindows() const { return subWindows; }
    ICombatSubWindow *getHealthWindow() const { return healthWindow; }
    ICombatSubWindow *getTargetDisplayWindow() const { return targetDisplayWindow; }

    // [SECTION] Controls (CombatControls.cpp)
    void doCombatControls(int elapsedMs);
    void CursorEvent(WexelButtonEvent *event) override;
    void selectAllToggle();
    void selectOnly(game::Unit *unit);
    void clickOnUnit(game::Unit *unit);

    // [SECTION] Parts
    WexelWindow *getWindow() const { return window; }
    WexelButton *getEventButton(int id) const
    {
        return id >= 0 && id < eventButtonCount ? eventButtons[id] : nullptr;
    }
    WexelButton *getTacticalModeLabel() const { return tacticalModeLabel; }
    CombatMessageWindow *getFace1Window() const { return face1Window; }
    CombatMessageWindow *getFace2Window() const { return face2Window; }
    CombatMessageWindow *getCenterWindow() const { return centerWindow; }
    CombatMessageListWindow *getHintWindow() const { return hintWindow; }
    CombatMessageWindow *getExecuteTipWindow() const { return executeTipWindow; }
    CombatMessageWindow *getTimerWindow() const { return timerWindow; }
    int getClientNumber() const { return clientNumber; }
    int getPressX() const { return pressX; }
    int getPressY() const { return pressY; }

    // The aim cursor's image state: 29 while reloading, else by the spread.
    static int aimCursorState(bool reloading, float spread);
    // The move order mode of a left click on the ground: 2 for a special
    // move, 1 for a fast move (the option on, the same point clicked again
    // within 400 ms), else 0.
    static int moveOrderMode(bool specialMove, bool doubleClickOption, int sinceLastOrderMs,
                             float squaredDistanceToLast);
    // A press and release this far apart (in x or y) are a rectangle drag.
    static bool isDrag(int pressX, int pressY, int x, int y);

  private:
    GameUI *gameUI() const;
    void createRadar();
    void deleteRadar();
    void showMessageWindows(int fadeMs);
    void hideMessageWindows(int fadeMs);
    void forgetSubWindow(ICombatSubWindow *subWindow);
    // Another in-game window or menu takes the cursor.
    bool isCursorTakenByWindow() const;
    // Attack orders of the selected units on a point or a unit.
    void orderSelected(float x, float y, float z, game::Unit *target);
    // The client's owned units that are active and selected, in list order.
    std::vector<game::Unit *> activeSelectedUnits() const;
    bool hasSelectedUnits() const;
    static game::UnitActor *groupActor(const std::vector<game::Unit *> &units);
    void runFirstPersonControls(int client, game::Unit *unit, int elapsedMs);
    void changeWeapon(int client, game::Unit *unit);

    Wexel *gui;
    game::Game *game;
    int clientNumber;
    WexelWindow *window = nullptr;
    int pressX = 0, pressY = 0;
    int pressTime = 0;
    int lastMoveOrderTime = 0;
    float lastMoveOrderTarget[3] = {0, 0, 0};
    bool activated = false;
    int radarMode = 2;
    int unitsPosition = 2;
    bool visible = true;
    bool hidden = false;
    bool radarSuppressedByConversation = false;
    bool radarDisabled = false;
    WexelButton *eventButtons[eventButtonCount] = {};
    CombatMessageWindow *face1Window = nullptr;
    CombatMessageWindow *face2Window = nullptr;
    CombatMessageWindow *centerWindow = nullptr;
    CombatMessageListWindow *hintWindow = nullptr;
    CombatMessageWindow *executeTipWindow = nullptr;
    CombatMessageWindow *timerWindow = nullptr;
    WexelButton *tacticalModeLabel = nullptr;
    std::unique_ptr<CombatRadar> radar;
    std::unique_ptr<OffscreenUnitPointers> offscreenPointers;
    std::unique_ptr<CombatSelectionRectangle> selectionRectangle;
    std::map<std::string, ICombatSubWindow *> subWindows;
    ICombatSubWindow *healthWindow = nullptr;
    ICombatSubWindow *targetDisplayWindow = nullptr;
    ICombatSubWindow *unitHealthBarWindow = nullptr;
    std::unique_ptr<HighlightMarkers> highlightMarkers;
    std::unique_ptr<GamePointers> gamePointers;
    CombatSubWindowFactory *factory = nullptr;
};

} // namespace ui

namespace ui
{

// How the weapon keys see the player weaponry's 16 slots and the unit's
// weapons: parts are part type ids, -1 for none.
struct WeaponCycleView
{
    // The weaponry slot 0..15 of a part, -1 when it has none.
    std::function<int(int part)> slotOfPart;
    // The part at a weaponry slot, -1 for an empty slot.
    std::function<int(int slot)> partAtSlot;
    // The unit can take the part: an operable weapon slot that has ammo, or
    // holds no weapon, or whose weapon uses no ammo.
    std::function<bool(int part)> usable;
};

// The part that "change_next_weapon" (+1) or "change_prev_weapon" (-1)
// walks to from currentPart, -1 for no change. failed is set when the walk
// gave up after 17 steps (a current part outside the weaponry).
int cycleWeapon(const WeaponCycleView &view, int currentPart, int direction, bool &failed);
// The candidate after the pressed "weapon_1".."weapon_16" keys, in slot
// order: each pressed key's part, or none when it cannot be taken.
int weaponKeyChoice(const WeaponCycleView &view, int candidate, const bool pressed[16]);

// What a frame does with a candidate part: select it now, or keep it as the
// pending part for a frame on which the unit can switch.
struct WeaponSwitch
{
    bool selectNow = false;
    int pending = -1;
};
WeaponSwitch decideWeaponSwitch(int candidate, int currentPart, bool canSwitchNow, int pending);
// Not jumping and the selected weapon idle (or reloading).
bool canSwitchWeaponNow(const game::Unit *unit);

} // namespace ui
