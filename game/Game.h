// The running game: the single owner of the world's lists and controllers,
// with the 15 ms tick that advances everything in a fixed order. Missions,
// combat and save games are further operations of the same object.
#pragma once
#include "game/GameObject.h"
#include "game/GameTickSteps.h"
#include "game/GameTimedEvent.h"
#include "game/MissionCheckpoint.h"
#include "game/UnifiedHandleResolver.h"
#include "units/IUnitRemovalListener.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VisualEffect;
class FollowableObject;
class IVrell3D_Model;
struct VisualEffectContext;

class ScriptProcess;
class VisualObjectModelStorage;

namespace physics
{
class GameJointBreaks;
class GamePhysics;
class ObjectTracker;
class UnifiedHandleTrackableFactory;
class VarnController;
} // namespace physics

namespace particle
{
class ParticleSpawnerManager;
}

namespace ui
{
class GameUI;
}

namespace game
{

class BuildingList;
class GameMap;
class Terrain;
class GameScene;
class MapLayerManager;
class WaterAreaManager;
class GameProfiles;
class GameRandom;
class GameUnitWorld;
class UnitReferenceForgetter;
class UnitVisibilityUpdater;
class IUnitWorld;
class GameScripting;
class GameStats;
class PartList;
class ProjectileActor;
class ItemList;
class ItemManager;
class Flashlight;
class GameItemHost;
class GameUpgradeHost;
class UpgradeManager;
class IUnitInventoryHost;
class ProjectileList;
class GameProjectileWorld;
class GameProjectileTrackerType;
class GameCombatServices;
class GameUnitControls;
class AlienSpawner;
class GroupOrders;
class UnitSelection;
class PartTypeAvailabilityList;
class UnitList;
class DecorationManager;
class LightEffect;
class GameLightEffectHost;
class GameEnvironmentHost;
class EnvironmentalEffectHost;
class EnvironmentalEffectManager;
class IUnitRemovalListener;
class Unit;
class UnitLevelAI;
class Part;

class Game
{
  public:
    static constexpr int playerCount = 4;
    static constexpr const char *defaultMissionDefinitions = "Data/Missions/missiondefs.txt";
    static constexpr const char *userAutoexecFile = "Config/user_autoexec.krs";

    Game();
    // Cleans up when the owner did not.
    ~Game();
    Game(const Game &) = delete;
    Game &operator=(const Game &) = delete;

    // Frees everything the constructor and the missions made; the owner calls
    // it right before deleting the game.
    void cleanup();
    // Once, before the main loop; tickStep8 lets ticks through in steps of 8.
    void newGame(bool tickStep8);
    // One tick of 15 ms.
    void run();

    // [SECTION] Safe points
    // What leaves the game has told every holder already (the unit list's
    // removal notice) but may still be in use by the script command, sub,
    // tick step or callback that retired it. It is deleted here, once that
    // has returned: at the start and the end of every tick, after the units
    // go at combat end, and at clean-up. Takes the object.
    void deleteAtSafePoint(Unit *unit);
    void deleteAtSafePoint(UnitLevelAI *ai);
    // A part out of its tree and the part list.
    void deleteAtSafePoint(Part *part);
    void deleteRetiredObjects();
    int getRetiredObjectCount() const
    {
        return int(retiredUnits.size() + retiredLevelAIs.size() + retiredParts.size());
    }

    // [SECTION] Timed events
    // Takes the event; events of one tick run in the order they were added.
    void addTimedEvent(std::unique_ptr<GameTimedEvent> event);
    int getTimedEventCount() const { return int(timedEvents.size()); }

    // [SECTION] State
    int getTickCount() const { return tickCount; }
    void setTickCountForTests(int ticks) { tickCount = ticks; }
    int getLastTickTime() const { return lastTickTime; }
    bool isInCombat() const { return inCombat; }
    // Combat start and end set it; tests that need no mission set it
    // directly.
    void setInCombat(bool combat) { inCombat = combat; }
    void setPaused(bool pause);
    bool isPaused() const { return paused; }
    void setUIPaused(bool pause);
    bool isUIPaused() const { return uiPaused; }
    int getTotalPausedTicks() const { return totalPausedTicks; }
    bool isCooperative() const { return cooperative; }
    void setCooperative(bool cooperative);
    bool isDeveloperProfile() const;
    int getEnabledPlayerCount() const;
    bool isOtherPlayer(int player) const { return player != localPlayer; }
    int getLocalPlayer() const { return localPlayer; }
    // The recorder panel's choice of a unit of another player.
    void setLocalPlayer(int player) { localPlayer = player; }
    bool isAutoaimHorizontal() const;
    bool isAutoaimVertical() const;
    int getDamageLevel() const { return damageLevel.getLevel(); }
    float getDamageFactor() const { return damageLevel.getDamageFactor(); }
    MissionCheckpoint &getMissionCheckpoint() { return missionCheckpoint; }
    // The units handed to their actors so far in this tick, counted from 1;
    // actors spread their line-of-fire traces over 32 ticks by it.
    int getUnitActCounter() const { return unitActCounter; }
    // The world's lists, made with the game and freed by cleanup (null after).
    UnitList *getUnitList() const { return unitList.get(); }
    GameMap *getGameMap() const { return gameMap.get(); }
    // The combat's water areas and map layers: made by the combat start
    // (the map layers over the mission's directory), gone at its end; null
    // outside combat.
    void createWaterAndMapLayers(const std::string &missionDirectory);
    void deleteWaterAndMapLayers();
    WaterAreaManager *getWaterAreaManager() const { return waterAreaManager.get(); }
    // Made with the game and again at combat start.
    DecorationManager *getDecorationManager() const { return decorationManager.get(); }
    // The blinking ambient lights of the combat (null outside it).
    LightEffect *getLightEffect(bool outdoor) const { return lightEffects[outdoor ? 1 : 0].get(); }
    // The interface's manager of this generation (not owned; null for none).
    void setEnvironmentalEffectManager(EnvironmentalEffectManager *manager) { environmentalEffects = manager; }
    EnvironmentalEffectManager *getEnvironmentalEffectManager() const { return environmentalEffects; }
    EnvironmentalEffectHost &getEnvironmentHost();
    // The mission's particle spawners: made at combat start, null outside
    // combat.
    void createParticleSpawners();
    void deleteParticleSpawners();
    particle::ParticleSpawnerManager *getParticleSpawnerManager() const { return particleSpawnerManager.get(); }
    MapLayerManager *getMapLayerManager() const { return mapLayerManager.get(); }
    PartList *getPartList() const { return partList.get(); }

    // [SECTION] Unit part visuals (Game_visuals.cpp)
    // The unit type's bone model as the unit's visual object (unless
    // keepBones) with every part's model combined in at its bone or helper.
    void createVisualForParts(Unit *unit, Part *part, bool keepBones);
    void deleteVisualOfParts(Unit *unit, Part *part, bool keepBones);
    // Deleted and made again where the unit's visual object stood.
    void rebuildVisualForParts(Unit *unit, Part *part, bool keepBones);
    // The local player's unflagged parts go back to the part list, the rest
    // are deleted; deletePartTree deletes them all.
    void detachParts(Unit *unit, Part *part);
    void deletePartTree(Unit *unit, Part *part);
    // Detaches every flagged part of the tree (at combat start).
    void detachFlaggedParts(Unit *unit, Part *part);
    // A copy of the unit for the shadow player owner + 2; null for a ghost.
    Unit *createGhostUnit(Unit *unit);
    VisualObjectModelStorage *getModelStorage();
    // The combat's game scene, over the interface's terrain; null outside
    // combat (Game_scene.cpp).
    GameScene *getGameScene() const { return gameScene.get(); }
    BuildingList *getBuildingList() const { return buildingList.get(); }
    // Every building goes (combat end, cleanup).
    void deleteAllBuildings();
    // The scene steps of the combat start, in order: the game scene, the
    // obstacle cache, the water areas and map layers. False (logged)
    // without an interface or a terrain with ground.
    bool createCombatScene(const std::string &missionDirectory);
    // The terrain objects' obstacles (unless the maps came from the cache),
    // the cover map and the saved map caches; after the buildings.
    void paintCombatObstacles();
    // At combat end; the units' footprints go with the grids.
    void deleteGameScene();
    PartTypeAvailabilityList *getPartTypeAvailabilityList() const { return partTypeAvailability.get(); }

    // [SECTION] Players
    // Adds to the player's money and gives the new value.
    int addMoney(int player, int amount);
    int getMoney(int player) const;
    void setSpawnCell(int player, int x, int y);
    int getSpawnCellX(int player) const;
    int getSpawnCellY(int player) const;
    bool isHostile(int player, int other) const;
    // Players outside 0..3 are ignored.
    void setHostile(int player, int other, bool value);

    // [SECTION] Mission state: null when unset; a null or empty text clears.
    const char *getMissionFile() const { return text(missionFile); }
    const char *getSuccessMission() const { return text(successMission); }
    const char *getFailureMission() const { return text(failureMission); }
    const char *getMissionScript() const { return text(missionScript); }
    const char *getMissionId() const { return text(missionId); }
    const char *getBuildingsScript() const { return text(buildingsScript); }
    const char *getSectionScript() const { return text(sectionScript); }
    const char *getMapConfig() const { return text(mapConfig); }
    void setMissionFile(const char *value) { assign(missionFile, value); }
    void setSuccessMission(const char *value) { assign(successMission, value); }
    void setFailureMission(const char *value) { assign(failureMission, value); }
    void setMissionScript(const char *value) { assign(missionScript, value); }
    void setMissionId(const char *value) { assign(missionId, value); }
    void setBuildingsScript(const char *value) { assign(buildingsScript, value); }
    void setSectionScript(const char *value) { assign(sectionScript, value); }
    void setMapConfig(const char *value) { assign(mapConfig, value); }
    int getSuccessCountdown() const { return successCountdown; }
    int getFailureCountdown() const { return failureCountdown; }
    // In ticks; a negative countdown means the result is reached.
    void setSuccessCountdown(int ticks) { successCountdown = ticks; }
    void setFailureCountdown(int ticks) { failureCountdown = ticks; }
    // The failure is an abort.
    bool isMissionAborted() const { return missionAborted; }
    void setMissionAborted(bool value) { missionAborted = value; }
    int getCombatStartTick() const { return combatStartTick; }
    // Outside combat nothing happens.
    void requestEndCombat()
    {
        if (inCombat)
            endCombatRequested = true;
    }
    bool isEndCombatRequested() const { return endCombatRequested; }
    void setEndImmediately(bool value) { endImmediately = value; }

    // [SECTION] Missions and combat (Game_combat.cpp)
    // The main loop's automatic start check: a requested start becomes phase
    // 2, which the next tick outside combat carries out.
    void checkMissionStartRequest();
    bool isMissionStartPhase2() const { return missionStartPhase2; }
    void startCombat();
    void endCombat();
    // Either outcome message has been shown.
    bool isMissionEnding() const;
    void setPendingLoad(const char *value);
    // The mission of a save loaded in combat: it becomes the next mission
    // when that combat ends for the load.
    void setPendingLoadMission(const char *value) { assign(pendingLoadMission, value); }
    const char *getPendingLoadMission() const { return text(pendingLoadMission); }
    // While startCombat runs.
    static bool isStartingCombat();
    // The last mission ended with success; endCombat reads and clears it.
    static bool isMissionCompleted();
    // The characters between the last '/' or '_' before the last '.' and
    // that '.': "a/b_c.x" gives "c"; empty without '.'.
    static std::string missionShortName(const char *mission);
    // "force_physics_cache_recreate", or "auto_physics_cache_recreate" with
    // a cache older than its scene: the combat start settles the objects
    // anew instead of reading the cache.
    static bool isPhysicsCacheRecreated(const std::string &cache, const std::string &scene);
    // The mission a new game starts with, from a mission definitions file:
    // its last "firstmission"; none (with a line naming the file) when the
    // file cannot be read or names none.
    static std::optional<std::string> readFirstMission(const char *fileName);
    // Sub "play_cinematic" of the script; refused (logged) while one exists.
    void setCinematicScriptProcess(const char *scriptName);
    bool isCinematicScriptRunning() const { return cinematicProcess != nullptr; }
    void skipCinematic();
    bool isCinematicSkipped() const { return cinematicSkipped; }
    int getCinematicScriptProcessId() const;
    // Sub "main" of the script for the unit (none: a non-unit script), the
    // parameters pushed in order; the process id, 0 when it did not start.
    int startCustomScriptProcessForUnit(const char *scriptName, Unit *unit, const std::vector<int> *parameters);
    int startCustomScriptProcess(const char *scriptName, UnifiedHandle handle, const std::vector<int> *parameters);
    int getCustomScriptProcessAmount() const { return int(customScriptProcesses.size()); }
    bool isCustomScriptProcessRunning(const char *scriptName, const Unit *unit) const;
    void stopCustomScriptProcessById(int id);
    void stopAllCustomScriptProcesses();

    // [SECTION] Scripts
    // Loads a script file (messages name relativeTo as the including file).
    void loadScripts(const char *fileName, const char *relativeTo);
    // Runs a sub of a loaded script to its end; a null script does nothing.
    void runMissionScript(const char *scriptName, const char *subName);
    // The script bridge: the game command dispatcher; null after cleanup.
    GameScripting *getGameScripting() const { return gameScripting.get(); }
    // Combat end resets it.
    AlienSpawner *getAlienSpawner() const { return alienSpawner.get(); }
    GroupOrders *getGroupOrders() const { return groupOrders.get(); }
    // Players 0..3; null outside.
    UnitSelection *getUnitSelection(int player) const;

    // [SECTION] Save games (Game_save.cpp)
    // The save text of the current state, id and type as given.
    bool saveVariablesToMemory(std::string &text, const char *id, const char *type);
    // False when overwriting is off and the file exists, or when the file
    // could not be written whole (the old one is then kept).
    bool writeSaveGameFile(const char *path, const char *id, const char *type);
    // Saves under the current profile of player 0; false for an invalid name
    // and when the file was not written.
    bool saveGame(const char *name);
    void saveTemporary();
    void applyTemporarySave();
    bool loadGame(const char *name);
    // Called by combat start: restores the variables of the pending load.
    void applyPendingLoad();
    // Runs the save's "get_info" sub; false for a missing save or another type.
    bool getInfoForSavegame(const char *name, const char *type);
    // Compiles the text as "memory/savegame" and runs the sub of the save's
    // script (named after the save name). A text that does not compile
    // cleanly, makes another script or calls a command the save writer never
    // writes is refused whole (false), with one line naming source.
    bool runSaveGameText(const std::string &text, const char *name, const char *subName,
                         const std::string &source = "memory/savegame");
    // A file other than the new game script must start with the generated
    // header; anything else is refused with a log line.
    bool runSaveGameFile(const std::string &path, const char *name, const char *subName);
    const std::string &getLastSaveName() const { return lastSaveName; }
    const char *getPendingLoad() const { return text(pendingLoad); }
    bool isMissionStartRequested() const { return missionStartRequested; }
    // The save path of a name: itself when it holds '/', else under player
    // 0's profile; empty for a name that would leave the game folder.
    std::string getSaveGamePath(const char *name) const;

    // [SECTION] Physics and tracking: made with the game, null after cleanup.
    physics::GamePhysics *getGamePhysics() const { return gamePhysics.get(); }
    physics::ObjectTracker *getObjectTracker() const { return objectTracker.get(); }
    // The tracker's unified-handle trackables: the units, and the
    // interface's terrain while one is loaded.
    physics::UnifiedHandleTrackableFactory *getTrackableFactory() const { return trackableFactory.get(); }
    // The grab arm, made with the game (also published process-wide).
    physics::VarnController *getVarnController() const { return varnController.get(); }
    // Null after cleanup.
    ProjectileList *getProjectileList() const { return projectileList.get(); }
    ProjectileActor *getProjectileActor() const { return projectileActor.get(); }
    GameProjectileTrackerType *getProjectileTrackerType() const { return projectileTrackerType.get(); }
    ItemManager *getItemManager() const { return itemManager.get(); }
    ItemList *getItemList() const { return itemList.get(); }
    UpgradeManager *getUpgradeManager() const { return upgradeManager.get(); }
    // Item ids by name and the item use sub for the units' inventories.
    IUnitInventoryHost *getInventoryHost() const;

    // [SECTION] Profiles and statistics
    GameProfiles *getGameProfiles() { return gameProfiles.get(); }
    // Null outside 0..3.
    GameStats *getGameStats(int player);

    // [SECTION] Services
    // The interface, not owned; null until the start-up hands it over.
    void setGameUI(ui::GameUI *ui) { gameUI = ui; }
    ui::GameUI *getGameUI() const { return gameUI; }
    // What a visual effect needs of the game as it starts (the decal
    // placement only in combat).
    VisualEffectContext makeVisualEffectContext();
    // Combat start and end: decorations anew, the two light effects made
    // and deleted.
    void createDecorationsAndLightEffects();
    void deleteDecorationsAndLightEffects();
    // An effect of the interface's manager; null without one or for an
    // unknown type. A caller that keeps it takes a reference.
    VisualEffect *createVisualEffect(int typeId, FollowableObject *followObject, FollowableObject *originObject,
                                     const Vector3 &position, const Vector3 &endPosition, const Vector3 &rotation,
                                     const Vector3 &velocity, int barrel = 1, IVrell3D_Model *spawnModel = nullptr);
    GameRandom &getGameRandom() { return *gameRandom; }
    // What the unit actors reach of this game.
    IUnitWorld *getUnitWorld() const;
    UnitVisibilityUpdater *getVisibilityUpdater() const { return visibilityUpdater.get(); }
    const UnifiedHandleResolver &getHandleResolver() const { return *handleResolver; }
    // Null after cleanup.
    const UnifiedHandleResolver *getHandleResolverOrNull() const { return handleResolver.get(); }
    const UnifiedHandleResolver &getProjectileHandleResolver() const { return *projectileHandleResolver; }
    GameObjectList &getGameObjectRegistry() { return *gameObjectLists[1]; }
    // The type texts of the registered objects, one a line, cut with
    // "--continues--\n" before 60000 characters.
    std::string getSceneGraphDump() const;
    // Deletes every shared model; the interface calls it for each new
    // interface generation.
    void clearModelStorage();

    // Tests watch the tick's steps and the calls that found no subsystem to
    // make them (null: none).
    void setTestHook(IGameTestHook *hook) { testHook = hook; }
    // A call that found no subsystem to make it, for the test hook.
    void reportMissingCall(std::string_view call, std::string_view argument = {})
    {
        missingCall(call, argument);
    }

  private:
    void sendGhostAfter(Unit &ghost, Unit &unit);
    static const char *text(const std::optional<std::string> &value)
    {
        return value ? value->c_str() : nullptr;
    }
    static void assign(std::optional<std::string> &target, const char *value);
    void resetPlayers();
    void readMissionDefinitions();
    void missingCall(std::string_view call, std::string_view argument = {});
    void record(GameTickStep step);
    int readDamageAmountLevel();

    // [SECTION] Tick steps (Game_tick.cpp), in the order run calls them.
    void runTimedEvents();
    bool passTickGate();
    void runMissionStartPhase2();
    void runLoadingWindowCountdown();
    void updateReplacedTerrainObstacles();
    void bindVarnController();
    void runPhysicsAndTracker();
    void writeRouteSearchHints();
    void spreadFire();
    void handCameraHeightToPhysics();
    void deleteAllUnits();
    void detachOrDeleteParts(Unit *unit, Part *part, bool deleteAll);
    void runUnitVisibility();
    void runUnits();
    // The light follows the unit and sways more while it walks.
    void updateFlashlight(Unit &unit, Flashlight &flashlight);
    void runProjectiles();
    void runAmbientSoundAndEffects();
    void runOverheadContactDamage();
    void runAlienSpawner();
    void runMissionCheckSub();
    void runScriptProcesses();
    void runMissionEndCountdowns();
    void runDecorationsAndAnimation();
    void runParticleSpawners();
    void runCameraSystem();
    void runAnimationRecorderWindow();
    void runGameStatistics();
    void runMissionEndChecks();
    void runUnitVisualSteps();
    void advanceTickCount();

    // [SECTION] Combat steps (Game_combat.cpp); the first four are the
    // places of the game scene, terrain objects and their physics.
    void startCombatScene(Terrain *terrain);
    bool startCombatPhysicsCache();
    void startCombatPhysics(bool combat);
    void endCombatPhysics();
    void openLoadingWindowForSuccessMission();
    bool stepOutcomeCountdown(int &countdown, const char *messageKey);
    void runUserAndSectionSub(const char *sub);
    void loadUserAutoexec();
    void resetScripting();
    void deleteCinematicProcess();
    void runCinematicProcess();
    void runCustomScriptProcesses();

    // Members in the order of the design.
    ui::GameUI *gameUI = nullptr;
    int localPlayer = 0;
    std::unique_ptr<GameObjectList> gameObjectLists[2];
    std::unique_ptr<UnitList> unitList;
    std::unique_ptr<UnitReferenceForgetter> unitForgetter;
    // The animation manager (made again at every combat end) stops and drops
    // the Anis of a unit that goes.
    std::unique_ptr<IUnitRemovalListener> aniForgetter;
    // Visual effects let go of a unit that goes.
    struct EffectUnitForgetter final : IUnitRemovalListener
    {
        explicit EffectUnitForgetter(Game &game) : game(game) {}
        void onUnitRemoved(Unit &unit) override;
        Game &game;
    };
    EffectUnitForgetter effectForgetter{*this};
    std::unique_ptr<PartList> partList;
    std::unique_ptr<UnifiedHandleResolver> handleResolver;
    std::unique_ptr<ProjectileList> projectileList;
    std::unique_ptr<GameProjectileWorld> projectileWorld;
    std::unique_ptr<GameProjectileTrackerType> projectileTrackerType;
    std::unique_ptr<ProjectileActor> projectileActor;
    std::unique_ptr<GameCombatServices> combatServices;
    std::unique_ptr<GameUnitControls> unitControls;
    std::unique_ptr<ItemList> itemList;
    std::unique_ptr<GameItemHost> itemHost;
    std::unique_ptr<ItemManager> itemManager;
    std::unique_ptr<GameUpgradeHost> upgradeHost;
    std::unique_ptr<UpgradeManager> upgradeManager;
    std::unique_ptr<BuildingList> buildingList;
    std::unique_ptr<VisualObjectModelStorage> modelStorage;
    int money[playerCount] = {};
    int spawnCellX[playerCount] = {};
    int spawnCellY[playerCount] = {};
    bool hostile[playerCount][playerCount] = {};
    std::unique_ptr<PartTypeAvailabilityList> partTypeAvailability;
    std::deque<std::unique_ptr<GameTimedEvent>> timedEvents;
    std::unique_ptr<GameMap> gameMap;
    std::unique_ptr<GameRandom> gameRandom;
    std::unique_ptr<GameUnitWorld> unitWorld;
    std::unique_ptr<UnitVisibilityUpdater> visibilityUpdater;
    std::unique_ptr<GameScene> gameScene;
    std::unique_ptr<GroupOrders> groupOrders;
    std::unique_ptr<UnitSelection> unitSelections[4];
    std::unique_ptr<DecorationManager> decorationManager;
    std::unique_ptr<GameLightEffectHost> lightEffectHost;
    std::unique_ptr<LightEffect> lightEffects[2]; // indoor, outdoor
    std::unique_ptr<particle::ParticleSpawnerManager> particleSpawnerManager;
    std::unique_ptr<WaterAreaManager> waterAreaManager;
    std::unique_ptr<MapLayerManager> mapLayerManager;
    std::unique_ptr<AlienSpawner> alienSpawner;
    std::unique_ptr<UnifiedHandleResolver> projectileHandleResolver;
    std::unique_ptr<physics::ObjectTracker> objectTracker;
    // The tracker's source of burnable trackables: the unit list first.
    std::unique_ptr<physics::UnifiedHandleTrackableFactory> trackableFactory;
    bool tickLimitMode = false;
    bool newGameFlag = false;
    bool cooperative = false;
    std::optional<std::string> missionFile, successMission, failureMission, missionScript, missionId,
        pendingLoad, pendingLoadMission, buildingsScript, sectionScript;
    std::unique_ptr<GameProfiles> gameProfiles;
    std::unique_ptr<GameStats> gameStats[playerCount];
    bool missionStartRequested = false;
    bool missionStartPhase2 = false;
    std::optional<std::string> temporarySave;
    ScriptProcess *cinematicProcess = nullptr;
    bool cinematicSkipped = false;
    bool endCombatRequested = false;
    bool savedAimUpward = false;
    bool paused = false;
    bool uiPaused = false;
    DamageAmountCache damageLevel{[this] { return readDamageAmountLevel(); }};
    MissionCheckpoint missionCheckpoint;
    EnvironmentalEffectManager *environmentalEffects = nullptr;
    std::unique_ptr<GameEnvironmentHost> environmentHost;
    struct CustomScriptProcess
    {
        ScriptProcess *process;
        std::string script;
    };
    std::vector<CustomScriptProcess> customScriptProcesses;
    // Awaiting the next safe point.
    std::vector<Unit *> retiredUnits;
    std::vector<UnitLevelAI *> retiredLevelAIs;
    std::vector<Part *> retiredParts;
    // The custom process running now, and whether it asked to be stopped.
    ScriptProcess *runningCustomProcess = nullptr;
    bool runningCustomProcessStopped = false;
    // Outlives the physics that tells it of broken joints.
    std::unique_ptr<physics::GameJointBreaks> jointBreaks;
    std::unique_ptr<physics::GamePhysics> gamePhysics;
    bool inCombat = false;
    int tickCount = 0;
    std::optional<std::string> mapConfig;
    int tickLimit = 0;
    int tickLimitStep = 1;
    std::string lastSaveName;
    // Recreated at every mission end.
    std::unique_ptr<GameScripting> gameScripting;
    int successCountdown = 0;
    int failureCountdown = 0;
    int combatStartTick = 0;
    bool missionAborted = false;
    bool endImmediately = false;
    int pauseStartTick = 0;
    int totalPausedTicks = 0;
    int lastTickTime = 0;
    std::unique_ptr<physics::VarnController> varnController;

    int unitActCounter = 0;
    bool cleanedUp = false;
    IGameTestHook *testHook = nullptr;
};

// The game made last, null before and after it; other subsystems reach it here.
Game *getCurrentGame();

} // namespace game
