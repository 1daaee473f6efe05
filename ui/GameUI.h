// The player-side interface of the game: it owns the screen effects, the
// console, the UI state stack and (as their subsystems arrive) the cameras,
// controllers, sound helpers, windows and per-mission managers, and it steps
// them once per frame in a fixed order. Exactly one exists, made after the
// Game and deleted before it.
#pragma once
#include "control/IKeyreader.h"
#include "ui/EscapeChain.h"
#include "ui/MessageBoxWindow.h"
#include "core/LinkedList.h"
#include "core/Vector.h"
#include "sound/AmbientSoundManager.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <memory>

class Wexel;
class WexelWindow;
class WexelVrellDriver;
class IVrell3D;
class IVrell3D_Scene;
class IVrell3D_Terrain;
class TextureCache;
class TextureSwitcher;

namespace game
{
class BuildingRoofManager;
class Game;
class DynamicLightManager;
class GameMap;
class GridOcclusionCuller;
class LightManager;
class Terrain;
class TerrainCreator;
class ScenePicker;
class Unit;
class AniRecorderWindow;
} // namespace game
namespace sfx
{
class SoundMixer;
class SoundSample;
class MusicPlaylist;
class SoundLooper;
class AmbientAreaManager;
class LipsyncManager;
} // namespace sfx
namespace menus
{
class MenuCollection;
} // namespace menus
namespace physics
{
class PhysicsContactForceCollector;
class PhysicsContactDamageManager;
class PhysicsContactEffectManager;
class PhysicsContactSoundManager;
} // namespace physics

class VisualEffect;
class VisualEffectManager;
namespace game
{
class EnvironmentalEffectManager;
}

namespace ui
{

class CinematicScreen;
class LoadingWindow;
class LogEntryRegistry;
class LogWindow;
class ScoreWindow;
class TabButtons;
class UpgradeWindow;
class LogTerminal;
class CombatWindow;
class GUIImageHolder;
class IVarnControl;
class CombatSelectionRectangle;
class MapWindow;
class VarnControllerControl;

class UIEffects;
class CameraSystemMixer;
class StickAimCursor;
class OwnedUnitsCameraViewLimiter;
class GameCamera;
class GameController;
class GameConsole;
class GameConsoleWindow;

// One saved interface state of the cinematic start and end.
struct UIState
{
    bool combatWindowVisible = true;
    int cameraNumber = 0;
    float cameraTimeFactor = 0;
    float fov = 0;
    // The camera's look distance, which scripts set (80 by default).
    float lookDistance = 80;
    int id = 0;
};

// The point under a player's cursor, rebuilt every frame.
struct CursorTarget
{
    bool valid = false;
    float x = 0;
    float z = 0;
    // The unit whose model lies under the cursor, or null.
    game::Unit *unit = nullptr;
};

class GameUI : public IMessageBoxListener, public IKeyreader, public sfx::ISoundDefinitionPlayer
{
  public:
    static constexpr int playerCount = 4;
    static constexpr int messageChannelCount = 6;

    // soundMixer is null when sound is off; every sound step tests it.
    GameUI(Wexel *gui, game::Game *game, IVrell3D *engine, IVrell3D_Scene *scene,
           sfx::SoundMixer *soundMixer);
    ~GameUI();
    GameUI(const GameUI &) = delete;
    GameUI &operator=(const GameUI &) = delete;

    void setGuiDriver(WexelVrellDriver *driver) { guiDriver = driver; }

    // One frame; now is the milliseconds since the main loop began.
    void runUI(int now);

    // Combat start and end, called by the Game.
    void startCombatUI();
    void releaseCombatEffects();
    void endCombatUI();

    void createCameras();
    void updateOcclusionArea();
    void deleteCameras();
    void updateCursorControllers(bool apply);

    // Replaces the terrain of the last mission and the services over it with
    // the mission's (none for a null map). A mission without ground asks the
    // program to end (isFatalStop).
    void loadTerrain(game::GameMap *gameMap, const char *missionPath);
    game::Terrain *getTerrain() const { return terrain.get(); }
    // The engine terrain's alpha test pass (its render option 35); nothing
    // without a terrain.
    void setAlphaTestPassEnabled(bool on);
    // The mission could not be played: the shell ends with a failure.
    bool isFatalStop() const { return fatalStop; }
    void nextInterfaceGeneration();

    // UI state stack of cinematics.
    bool pushUIState();
    bool popUIState();
    int getUIStateCount() const;

    // Console.
    void createConsole(GameConsoleWindow *window);
    void showConsole();
    void hideConsole();
    // The key handler of controller 0's key reader.
    void readKey(char character, int keycode, const char *keyName) override;
    GameConsole *getConsole() const { return console; }
    int getKeyreaderId() const { return keyreaderId; }
    // The per-frame console step; toggled is whether any controller's
    // "console_toggle" was pressed in this frame.
    void runConsoleKeys(bool toggled);

    // Menus, one collection per client 0..3.
    void openMenu(int client);
    void closeMenu(int client);
    void startMenuBackground(int client);
    void openInGameMenu(int menuId);
    // The menus of client 0 opened at that menu, the game paused behind them.
    void openMainMenuWindow(int menuId) { openInGameMenu(menuId); }
    // The game has no mission selection window: the game pauses and the
    // terrain stops drawing as for one, and none is ever open for buttons.
    void openMissionSelectionWindow();
    void resumeFromMenu();
    menus::MenuCollection *getMenuCollection(int client) const;

    // Terminals: the log entry's text in its paged text window; open, the
    // game pauses until the terminal closes.
    void openTerminalWindow(const char *entryName);
    void closeTerminalWindow();
    bool isTerminalWindowOpen() const;
    LogTerminal *getLogTerminal() const { return logTerminal.get(); }
    LogEntryRegistry *getLogEntries() const { return logEntries.get(); }

    // The loading window of a mission.
    void openLoadingWindow(int client);
    void restartLoadingWindow(int client);
    void finishLoadingWindow();
    void closeLoadingWindow();
    bool isLoadingWindowOpen() const;
    LoadingWindow *getLoadingWindow() const { return loadingWindow; }
    // A client's closable full-screen overlay; the interface owns the one
    // given (a previous one is deleted) and Escape closes it.
    void setOverlayWindow(int client, WexelWindow *window);
    WexelWindow *getOverlayWindow(int client) const;

    // Cinematic screens (GameUI_cinematic.cpp): opening one closes the last.
    void openCinematicScreen(const char *name);
    void closeCinematicScreen();
    // One exists and no close was asked for it.
    bool isCinematicScreenRunning() const;
    bool isCinematicScreenOpen() const { return cinematicScreen != nullptr; }
    CinematicScreen *getCinematicScreen() const { return cinematicScreen.get(); }

    // Message boxes of a client: kinds 1 and 2 in one slot, 3 and 4 in the
    // other. The interface owns a box once it is stored.
    void setMessageBox(int client, int kind, MessageBoxWindow *box);
    void messageBoxClosed(MessageBoxWindow *box, int kind, int answer) override;

    // [SECTION] Sound helpers
    // Why the last playSoundEffect gave what it gave: 0 played (the handle
    // may still be -1), 1 more than 100 units from the camera, 2 no mixer,
    // 3 no sample.
    static int lastSoundError;
    // The Timer time 200 ms before the latest speech reached the mixer; the
    // lip-sync of that speech starts from it.
    static int speechStartTime;
    // A sound in the world; the mixer handle or -1. Looping ones are kept to
    // pause and resume with the game.
    int playSoundEffect(const char *file, float x, float y, float z, bool loop, int volume, float range,
                        int priority, bool ambient);
    // A sound of the interface at the camera, volume clamped to 0..100;
    // the channel or -1.
    int playGUISound(const char *file, int volume);
    // A plain file as an effect, or a looping definition on the looper
    // (slot and key in and out); continueExisting keeps a started one
    // going and loads nothing. A mixer handle, a looper slot or -1.
    int parseSoundFromDefinitionString(const char *definition, float x, float y, float z, bool *isLooping,
                                       int *slot, int *key, bool continueExisting, float range, int priority,
                                       int unused, bool ambient) override;
    std::shared_ptr<sfx::SoundSample> preloadSound(const char *file, bool temporary);
    void cleanSoundCache(bool temporaryOnly);
    void stopSound(int handle);
    void playStreamedSound(const char *file);
    void stopAllStreamedSounds();
    // The looping sounds and looper with the game's pause.
    void setPaused(bool paused);
    // Speech, framed by the radio effect the GUI locale bank names for the
    // file's base name, if any; the speech's handle or -1. The last flag is
    // not read.
    int playSpeech(const char *file, float x, float y, float z, bool loop, int volume, bool flag);
    int playGUISpeech(const char *file, int volume);
    sfx::AmbientAreaManager *getAmbientAreaManager() const { return ambientAreaManager; }
    sfx::AmbientSoundManager *getAmbientSoundManager() const { return ambientSoundManager; }
    // Null between missions.
    sfx::LipsyncManager *getLipsyncManager() const { return lipsyncManager; }
    const std::vector<int> &getLoopingSoundHandles() const { return loopingSoundHandles; }

    // Smaller services.
    UIEffects *getEffects() const { return effects; }
    sfx::SoundMixer *getSoundMixer() const { return soundMixer; }
    // client is not used: one playlist serves all.
    sfx::MusicPlaylist *getMusicPlaylist(int client = 0) const
    {
        (void)client;
        return musicPlaylist;
    }
    sfx::SoundLooper *getSoundLooper() const { return soundLooper; }
    TextureCache *getTextureCache() const { return textureCache; }
    TextureSwitcher *getTextureSwitcher() const { return textureSwitcher; }
    Wexel *getGUI() const { return gui; }
    IVrell3D_Scene *getScene() const { return scene; }
    IVrell3D *getEngine() const { return engine; }
    // The map services of a newly loaded terrain (the last step of loading
    // it): the occlusion grid over the game map (one cell per 4 x 4
    // heightmap cells) and the screen picker.
    void createMapServices(IVrell3D_Terrain *engineTerrain);
    game::GameMap *getGameMap() const { return gameMap; }
    game::ScenePicker *getScenePicker() const { return scenePicker.get(); }
    game::GridOcclusionCuller *getOcclusionCuller() const { return occlusionCuller.get(); }
    // The mission's lights; null between missions.
    game::LightManager *getLightManager() const { return lightManager.get(); }
    game::DynamicLightManager *getDynamicLightManager() const { return dynamicLightManager.get(); }
    // The buildings' roofs: hidden while a local unit is inside one.
    game::BuildingRoofManager *getBuildingRoofManager() const { return roofs.get(); }
    void forceBuildingRoofHide();
    void forceBuildingRoofShow();
    void endForcedBuildingRoof();
    // Combat end: every roof shows and the models are forgotten.
    void resetBuildingRoofs();
    // The roof round: roofs hide while a unit of the local client stands
    // inside a building.
    void runRoofRound();
    // The camera area last applied to the terrain objects (-1: none yet).
    int getAppliedOcclusionArea() const { return appliedOcclusionArea; }
    GameCamera *getGameCamera() const { return currentCamera; }
    // The visual effects of this interface generation.
    VisualEffectManager *getVisualEffectManager() const { return visualEffectManager.get(); }
    game::EnvironmentalEffectManager *getEnvironmentalEffectManager() const { return environmentalEffects.get(); }
    GameCamera *getCamera(int n) const { return cameras[n]; }
    // n 0..3; the caller keeps it in range.
    void selectCamera(int n) { currentCamera = cameras[n]; }
    // 0..3, -1 when the current camera is none of the four.
    int getCameraNumber() const;
    void getCameraPosition(Vector3 *out) const;
    GameController *getController(int player) const { return controllers[player]; }
    int getCursorScreenX(int cursor) const;
    int getCursorScreenY(int cursor) const;
    void requestQuit() { quitRequested = true; }
    bool isQuitRequested() const { return quitRequested; }
    bool isSaveLoadBlocked() const { return saveLoadBlocked; }
    void setSaveLoadBlocked(bool blocked) { saveLoadBlocked = blocked; }
    void setDeveloperAim(bool on) { developerAim = on; }
    bool isDeveloperAim() const { return developerAim; }
    void setPlayerLightingFloor(bool on) { playerLightingFloor = on; }
    bool getPlayerLightingFloor() const { return playerLightingFloor; }
    float getCameraRange() const { return cameraRange; }
    void setCameraRange(float range);
    void resetCameraRange();
    float getCameraTimeFactor() const { return cameraTimeFactor; }
    void setCameraTimeFactor(float factor) { cameraTimeFactor = factor; }
    float getTimeFactor() const { return gameTimeFactor; }
    void setTimeFactor(float factor);
    void setCameraScroll(bool on);
    // A lightning bolt beside player 0's unit, towards the point, and the
    // screen's flash; nothing with weather effects off or a bolt still shown.
    void setEnvironmentLightning(const Vector3 &towards);
    bool isLightningShown() const { return lightningEffect != nullptr; }
    bool parkCameraScroll(bool park);
    bool isCameraScrollEnabled() const { return cameraScrollEnabled; }
    // The unit a player steers in first person; null for none.
    game::Unit *getFirstPersonUnit(int player) const { return firstPersonUnits[player]; }
    // The unit a client steers: the previous one leaves direct control, the
    // new one takes it (type 2) unless in tactical pause, and camera 0 turns
    // to direct control. Clients outside 0..3 are refused with a log line.
    void setFirstPersonUnit(int client, game::Unit *unit);
    // The client 0..3 steering the unit, -1 for none.
    int getFirstPersonClient(const game::Unit *unit) const;
    // The steered unit's eye height of the last frame (first-person control).
    float getFirstPersonEyeHeight() const { return firstPersonEyeHeight; }
    // The player looks through its first-person unit's eyes (not the
    // overhead camera).
    // On while the player steers a first-person unit.
    bool isFirstPersonView(int player) const
    {
        return player >= 0 && player < playerCount && firstPersonView[player];
    }
    void setFirstPersonView(int player, bool value) { firstPersonView[player] = value; }
    // On unless switched off: the steered unit's fire controls fire.
    bool isFireMode(int player) const { return player >= 0 && player < playerCount && fireMode[player]; }
    void setFireMode(int player, bool value)
    {
        if (player >= 0 && player < playerCount)
            fireMode[player] = value;
    }
    // A unit came into or went out of the player's sight: it joins or leaves
    // the player's offscreen pointer list; the notices are counted.
    void notifyUnitSpotted(int player, game::Unit *unit);
    void notifyUnitLost(int player, game::Unit *unit);
    int getUnitSightNotices(int player) const { return unitSightNotices[player]; }
    // Indoors (the unit's cell and its four neighbours on a building floor)
    // the current camera is kept out of the walls; outdoors it is free.
    void updateCameraObstacleMode(const game::Unit *unit);
    // The stick aim cursor of a player who has no GUI cursor; null for none.
    StickAimCursor *getAimCursor(int player) const
    {
        return player >= 0 && player < playerCount ? aimCursors[player].get() : nullptr;
    }
    // Direct control of a first-person unit: actions 1 forward, 2 backward,
    // 3 left, 4 right, 5 primary fire, 6 and 7 turning, 8 secondary fire,
    // 9 special move, 10 grenade.
    bool isDirectControl(int action, game::Unit *unit);
    void setFiresPreviously(game::Unit *unit);
    void setMessageBoxShown(bool shown) { messageBoxShown = shown; }
    bool isCharacterSelectionOpen() const { return false; }
    // Whether the player's units light themselves up (cinematics switch it).
    void setPlayerSelfIllumination(bool on) { playerSelfIllumination = on; }
    bool isPlayerSelfIllumination() const { return playerSelfIllumination; }
    bool isScoreScreenPending() const { return false; }
    bool isPendingScreenOpen() const { return false; }
    const CursorTarget &getCursorTarget(int player) const { return cursorTargets[player]; }
    // The player's pick until the next frame picks anew.
    void setCursorTarget(int player, const CursorTarget &target) { cursorTargets[player] = target; }
    // What lies under the player's cursor (through units unless
    // "gui_cursor_raytrace_hits_units"); invalid without a screen picker or
    // for a player who is not enabled.
    CursorTarget pickCursorTarget(int player);
    // x above 255, x below 769, y above 127, y below 705.
    bool getScreenBound(int player, int which) const { return screenBounds[player][which]; }
    const Vector3 &getListenerPosition() const { return listenerPosition; }
    bool isTopdownShooter() const { return topdownShooter; }
    int getPreviousNow() const { return previousNow; }
    int getMessageChannelTime(int channel) const { return messageTimers[channel]; }

    // [SECTION] Message channels and combat windows (GameUI_combat.cpp)
    // Channels 0..5: conversation (0 and 1 the first face, 2 the second),
    // centre, hint, execute tip; 1 and 2 share slot 0. The face is the
    // caller's; priority only filters execute tips.
    void showMessage(const char *text, GUIImageHolder *face, int priority, int durationMs, int channel);
    void clearMessage(int slot);
    void expireMessage(int slot);
    // The per-frame channel timer step.
    void runMessageTimers(int elapsedMs);
    void openCombatWindow(int client, bool hideAtOnce);
    void closeCombatWindow(int client);
    CombatWindow *getCombatWindow(int client) const;
    // The mission map, from combat start to its end (null outside).
    MapWindow *getMapWindow() const { return mapWindow.get(); }
    // Refused without a map window or while it is open; pauses, hides the
    // combat window and shows the map.
    bool openMapWindow();
    void closeMapWindow();
    // The screens of a mission: 0 the map, 1 the upgrades, 2 the log; only
    // in combat, for a player with a first-person unit and no menu.
    void openGameScreen(int type, int player);
    void closeGameScreen(int type, bool apply, int player);

    // [SECTION] Game screens (GameUI_screens.cpp)
    // Refused while another screen or a terminal is up; pauses the game and
    // hides the combat window.
    bool openUpgradeWindow(game::Unit *unit);
    // The upgrade window starts closing: the combat window comes back.
    void onUpgradeWindowClosed();
    // Its fade-out ended (or combat ended); unit is not used. A window is
    // deleted after the event that asked for it.
    void deleteUpgradeWindow(game::Unit *unit);
    bool openLogWindow();
    void onLogWindowClosed();
    void deleteLogWindow();
    // The tab strip shows while the map, upgrade or log screen is open.
    void updateTabWindow();
    UpgradeWindow *getUpgradeWindow() const { return upgradeWindow; }
    LogWindow *getLogWindow() const { return logWindow; }
    TabButtons *getTabButtons() const { return tabButtons; }
    bool isUpgradeOpen() const;
    bool isLogOpen() const;
    // The survival result screen of a player; the game waits for it to be
    // done, then closes it.
    void openScoreWindow(int player);
    void pauseForScreen();
    bool isScoreWindowOpen() const { return scoreWindow != nullptr; }
    bool isScoreFinished() const;
    void closeScoreWindowAfterMission();
    ScoreWindow *getScoreWindow() const { return scoreWindow; }
    // The score screen is the mission end window: an ending mission waits
    // for it, and closing it unpauses and confirms the end.
    bool usesMissionEndWindow() const { return scoreWindow != nullptr; }
    bool hasMissionEndWindow() const { return scoreWindow != nullptr; }
    bool isMissionEndWindowDone() const { return isScoreFinished(); }
    void closeMissionEndWindow(int) { closeScoreWindowAfterMission(); }
    bool hasEndWaitWindow() const { return scoreWindow != nullptr; }
    // The developer's animation recorder panel (at most one).
    void openAniRecorderWindow();
    void closeAniRecorderWindow();
    game::AniRecorderWindow *getAniRecorderWindow() const { return aniRecorderWindow; }
    // Steps 36, 37 and 40 of a frame, and the windows whose own events asked
    // for their deletion.
    void runScreenWindows(int elapsed);
    // The local client's drag rectangle, drawn by the main loop; null
    // without its combat window.
    CombatSelectionRectangle *getSelectionRectangle() const;
    void updateTargetDisplay();
    void addOffscreenPointerUnit(int client, game::Unit *unit);
    void removeOffscreenPointerUnit(int client, game::Unit *unit);
    void clickOnUnit(int client, game::Unit *unit);
    void setConversationNoise(int faceWindow, int percent);
    // Each only for the local client.
    void requestCombatWindowUpdate(int player);
    void requestSelectionUpdate(int player);
    void requestUnitHealthUpdate(int player);
    // The contact listeners (null before construction ends).
    physics::PhysicsContactDamageManager *getContactDamageManager() const { return contactDamage.get(); }
    physics::PhysicsContactSoundManager *getContactSoundManager() const { return contactSounds.get(); }
    physics::PhysicsContactEffectManager *getContactEffectManager() const { return contactEffects.get(); }
    bool isCombatWindowUpdateRequested() const { return updateCombatWindowRequested; }
    bool isSelectionUpdateRequested() const { return updateSelectionRequested; }
    bool isUnitHealthUpdateRequested() const { return updateHealthRequested; }
    void setPlayScreenVisible(int client, bool visible);
    // client is not used: all four controllers.
    void setControlsEnabled(int client, bool enabled);
    // The pause keys of a frame in combat: "pause", "tactical_mode" and
    // "control_mode_switch" of any controller.
    void runPauseKeys();
    void applyPauseKeys(bool pause, bool tacticalMode, bool controlModeSwitch);
    // The cursor queries.
    bool hasInGameCursor(int client) const;
    // Scripts show the in-game cursor whatever the view (a cutscene's
    // choice, a tutorial pointing at the screen) until they let it go.
    void forceCursorVisibility(bool visible) { cursorForcedVisible = visible; }
    bool isCursorVisibilityForced() const { return cursorForcedVisible; }
    bool isTopdownView(int client) const;
    bool isAimCursorMode(int client) const;

    // [SECTION] Per-frame keys (GameUI_keys.cpp)
    // The player keys of every controller (each one runs first).
    void runPlayerKeys();
    // "quit", the cooperative "open_menu" and the menu's escape request.
    void runQuitAndEscape();
    // The first matching action of the escape chain for the client; None
    // when nothing answered.
    EscapeAction runEscapeActions(int client);
    // "screenshot": one shot, or with "magic_screenshot" a shot without the
    // HUD and, the frame after, one with it (suffix "_GUI").
    void runScreenshotKeys();
    // A game screen covers the play screen (loading, map, upgrade, log,
    // terminal, score window, or the menu of client 0).
    bool isAnyScreenOpen() const;
    // No controller pressed "quit" in the last frame and no cinematic screen
    // took the press.
    bool isQuitFree() const { return quitFree; }
    bool isScreenshotPending() const { return screenshotPending; }
    // The loading window's continue: it closes once its close button is
    // offered.
    void continueLoadingWindow();

    // [SECTION] Unit appearance (GameUI_appearance.cpp)
    // Every unit with a visual object: shadow, lighting, fades, flashlight.
    void runUnitAppearance(int elapsed);
    // Each unit's sunlight: none inside buildings, the muzzle flash's pull.
    void runUnitSunlight(int elapsed);
    // The next frames light the units anew (all, or those within 50 of
    // player 0's first-person unit).
    void invalidateUnitLighting(bool nearPlayerOnly);

    // [SECTION] Player control (GameUI_control.cpp)
    // Cursor targets, aim cursors and the combat window's services (step 16).
    void runCursorTargets(int now, int elapsed);
    // The unit mode toggle, first-person control, aiming, unit lock and the
    // camera's placement (step 22).
    void runPlayerControl(int now, int elapsed);
    float getFirstPersonPitch() const { return firstPersonPitch; }
    const Vector3 &getFirstPersonMotion() const { return firstPersonMotion; }
    bool isCameraSystemUsed() const { return cameraSystemUsed; }
    // The script-made camera areas and the grab arm's close-up; camera 0
    // takes its view while "camera_system_enabled" is on.
    CameraSystemMixer *getCameraSystem() const { return cameraSystem.get(); }
    const OwnedUnitsCameraViewLimiter *getViewLimiter() const { return viewLimiter.get(); }

    // [SECTION] Varn grab control (GameUI_varn.cpp)
    // The grabbing arm the interface steers in place of the game's Varn
    // controller; not owned, null for the game's own.
    void setVarnControl(IVarnControl *control) { varnControl = control; }
    IVarnControl *getVarnControl() const { return varnControl; }
    // Player 0's controller and first-person unit steer the arm (step 44).
    void runVarnGrabControl(int now);
    bool isVarnGrabLatched() const { return varnGrabLatch; }

  private:
    void leaveDirectControl(game::Unit *unit, bool keepAimMarker);
    // The terrain's objects among the game's trackables, or out of them.
    void setTerrainTrackable(bool tracked);
    // The lightning bolt destroyed and let go; its time counted down.
    void releaseLightning();
    void runLightning(int elapsed);
    // The engine terrain's first render flag while a screen covers the game.
    void setTerrainRenderFlag(bool on);
    // Every screen window deleted (combat end, destruction).
    void deleteScreenWindows();
    void hideLocalCombatWindow();
    void showLocalCombatWindow();
    Vector3 getCameraActualPosition() const;
    // Within 100 units of the camera's actual position.
    bool isNearCamera(float x, float y, float z) const;

    WexelVrellDriver *guiDriver = nullptr;
    Wexel *gui;
    game::Game *game;
    // The contact listener that sums contact forces; added to the game's
    // physics for this interface's life.
    std::unique_ptr<physics::PhysicsContactForceCollector> forceCollector;
    std::unique_ptr<physics::PhysicsContactDamageManager> contactDamage;
    std::unique_ptr<physics::PhysicsContactSoundManager> contactSounds;
    std::unique_ptr<physics::PhysicsContactEffectManager> contactEffects;
    IVrell3D *engine;
    IVrell3D_Scene *scene;
    game::GameMap *gameMap = nullptr;
    GameCamera *currentCamera = nullptr;
    GameCamera *cameras[playerCount] = {};
    std::unique_ptr<game::Terrain> terrain;
    bool fatalStop = false;
    sfx::SoundMixer *soundMixer;
    std::unique_ptr<game::ScenePicker> scenePicker;
    sfx::MusicPlaylist *musicPlaylist = nullptr;
    sfx::AmbientAreaManager *ambientAreaManager = nullptr;
    sfx::SoundLooper *soundLooper = nullptr;
    bool quitRequested = false;
    bool messageBoxShown = false;
    menus::MenuCollection *menuCollections[playerCount] = {};
    WexelWindow *overlayWindows[playerCount] = {};
    MessageBoxWindow *messageBoxes12[playerCount] = {};
    MessageBoxWindow *messageBoxes34[playerCount] = {};
    LoadingWindow *loadingWindow = nullptr;
    std::unique_ptr<CinematicScreen> cinematicScreen;
    bool developerAim = false;
    bool cursorForcedVisible = false;
    float firstPersonPitch = 0;
    float previousFirstPersonPitch = 0;
    float firstPersonEyeHeight = 1.7f;
    Vector3 firstPersonMotion;
    std::unique_ptr<game::TerrainCreator> terrainCreator;
    std::unique_ptr<LogEntryRegistry> logEntries;
    std::unique_ptr<LogTerminal> logTerminal;
    TabButtons *tabButtons = nullptr;
    UpgradeWindow *upgradeWindow = nullptr;
    LogWindow *logWindow = nullptr;
    ScoreWindow *scoreWindow = nullptr;
    game::AniRecorderWindow *aniRecorderWindow = nullptr;
    // Asked for their deletion from their own events; gone next frame.
    UpgradeWindow *retiredUpgradeWindow = nullptr;
    LogWindow *retiredLogWindow = nullptr;
    game::AniRecorderWindow *retiredRecorderWindow = nullptr;
    CursorTarget cursorTargets[playerCount];
    CombatWindow *combatWindows[playerCount] = {};
    // Below: menu collections and message boxes (kinds 1 and 2, 3 and 4)
    // per client; loading, recorder, terminal, cinematic, map, log, upgrade,
    // tab and score windows.
    bool saveLoadBlocked = false;
    UIEffects *effects = nullptr;
    std::unique_ptr<VisualEffectManager> visualEffectManager;
    // Made after the visual effect manager and deleted before it.
    std::unique_ptr<game::EnvironmentalEffectManager> environmentalEffects;
    void createEnvironmentalEffects();
    void deleteEnvironmentalEffects();
    GameController *controllers[playerCount] = {};
    std::unique_ptr<game::BuildingRoofManager> roofs;
    bool updateCombatWindowRequested = false;
    bool updateSelectionRequested = false;
    bool updateHealthRequested = false;
    int lastSubwindowRefresh = 0;
    int lastHealthStep = 0;
    int lastRoofCheck = 0;
    int previousNow = 0;
    int messageTimers[messageChannelCount] = {};
    game::Unit *firstPersonUnits[playerCount] = {};
    bool firstPersonView[playerCount] = {};
    bool fireMode[playerCount] = {true, true, true, true};
    int unitSightNotices[playerCount] = {};
    bool topdownShooter = false;
    float cameraRange = 0;
    LinkedList *uiStates = nullptr;
    float cameraTimeFactor = 0.0f;
    float gameTimeFactor = 1.0f;
    int keyreaderId = -1;
    GameConsole *console = nullptr;
    sfx::AmbientSoundManager *ambientSoundManager = nullptr;
    bool controlMode = false;
    // The stick aim cursors of players without a GUI cursor.
    std::unique_ptr<StickAimCursor> aimCursors[playerCount];
    // x above 255, x below 769, y above 127, y below 705.
    bool screenBounds[playerCount][4];
    int lastPrimaryWeapon[playerCount];
    int lastSecondaryWeapon[playerCount];
    bool previousPrimaryFire[playerCount] = {};
    bool previousSecondaryFire[playerCount] = {};
    float firstPersonScreenX[playerCount];
    float firstPersonScreenY[playerCount];
    // The environment's lightning bolt (a reference held) and its time left.
    VisualEffect *lightningEffect = nullptr;
    int lightningTimeLeft = 0;
    bool cameraScrollEnabled = false;
    bool scrollSaved = false;
    bool playerLightingFloor = true;
    TextureCache *textureCache = nullptr;
    TextureSwitcher *textureSwitcher = nullptr;
    // The mission's light managers, made over its terrain by loadTerrain.
    std::unique_ptr<game::LightManager> lightManager;
    std::unique_ptr<game::DynamicLightManager> dynamicLightManager;
    // The lip-sync manager of the mission, made by loadTerrain on the
    // level's engine terrain.
    sfx::LipsyncManager *lipsyncManager = nullptr;
    Vector3 listenerPosition;
    std::vector<int> loopingSoundHandles;
    std::unique_ptr<game::GridOcclusionCuller> occlusionCuller;
    int appliedOcclusionArea = -1;
    std::unique_ptr<CameraSystemMixer> cameraSystem;
    std::unique_ptr<MapWindow> mapWindow;
    // Keeps camera 0 near client 0's units.
    std::unique_ptr<OwnedUnitsCameraViewLimiter> viewLimiter;
    // Per-frame key state.
    bool quitFree = false;
    bool screenshotPending = false;
    bool screenshotWasPaused = false;
    bool screenshotHudVisible = false;
    bool playerSelfIllumination = true;
    // The camera system placed camera 0 last frame; its saved view.
    bool cameraSystemUsed = false;
    float cameraSystemAngle = 0, cameraSystemBetaAngle = 0, cameraSystemZoom = 0;
    // The grabbing arm's control state.
    IVarnControl *varnControl = nullptr;
    // The game's own arm, when no other control was given.
    std::unique_ptr<VarnControllerControl> gameVarnControl;
    bool varnGrabLatch = false;
    float varnFrameTime = 0;
    int varnLastStamp = 0;
    bool varnStampSeen = false;
    float varnSpin = 0;
};

// The GUI cursor device flags of a player's control scheme: joysticks 1 to 4
// (101..104) one device each, or the mouse (1) when several devices are
// off, with 128 while not applying; the keyboard (100) 2; controller
// schemes 105..108 8, 16, 32, 64; 0 for anything else.
int cursorControllerFlags(int scheme, bool multipleInputDevices, bool apply);

// A speech file's name for its radio effect key: the text after the last
// "\" or "/", up to its last ".".
std::string speechBaseName(const char *file);

// The process-wide interface, set by the start-up once it is made.
GameUI *getActiveGameUI();
void setActiveGameUI(GameUI *gameUI);

} // namespace ui
