// The game's life: construction and clean-up in their fixed orders,
// newGame, pause and cooperative play, the scene graph dump.
#include "game/Game.h"
#include "game/Building.h"

#include "visual/models/VisualObjectModel.h"
#include "control/GameController.h"
#include "ui/GameUI.h"

#include "ani/Ani.h"
#include "units/IUnitRemovalListener.h"
#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "core/MathUtils.h"
#include "core/SimpleParser.h"
#include "core/Timer.h"
#include "game/Character.h"
#include "game/GameProfiles.h"
#include "game/GameProjectileWorld.h"
#include "game/GameProjectileTracker.h"
#include "game/GameRandom.h"
#include "game/GameScene.h"
#include "game/GameStats.h"
#include "game/GameCombatServices.h"
#include "game/GameUnitWorld.h"
#include "game/GameUnitControls.h"
#include "units/AlienSpawner.h"
#include "units/GroupOrders.h"
#include "units/UnitSelection.h"
#include "units/UnitReferenceForgetter.h"
#include "units/UnitSpawner.h"
#include "particles/ParticleSpawner.h"
#include "game/MissionParser.h"
#include "items/Part.h"
#include "items/ItemManager.h"
#include "items/UpgradeManager.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "physics/GamePhysics.h"
#include "physics/ObjectTracker.h"
#include "physics/PhysicsJointBreaks.h"
#include "physics/ScriptableTracker.h"
#include "physics/Trackable.h"
#include "physics/VarnController.h"
#include "scripting/GameScripting.h"
#include "sound/MusicPlaylist.h"
#include "terrain/ColorMap.h"
#include "terrain/GameMap.h"
#include "terrain/MapLayerManager.h"
#include "terrain/WaterArea.h"
#include "units/Unit.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitVariables.h"
#include "units/UnitVisibility.h"
#include "game/GameLightEffectHost.h"
#include "visual/effects/Decoration.h"

#include <algorithm>
#include <cstring>

namespace game
{

namespace
{
struct AniUnitForgetter final : IUnitRemovalListener
{
    void onUnitRemoved(Unit &unit) override
    {
        if (AniManager *manager = AniManager::getInstance())
            manager->onUnitRemoved(&unit);
    }
};
} // namespace

namespace
{
Game *currentGame = nullptr;
}

Game *getCurrentGame()
{
    return currentGame;
}

// [SECTION] Construction and clean-up

Game::Game()
{
    // 1. GroupOrders (its world set once the unit world exists, below); the
    //    map layer manager comes with each combat.
    groupOrders = std::make_unique<GroupOrders>(nullptr);
    // 2. The current game.
    currentGame = this;
    // 3. Unit variable names.
    UnitVariables::init();
    // 4. The model storage comes with its first use. The two game-object
    //    lists; the second is the registry of every game object.
    gameObjectLists[0] = std::make_unique<GameObjectList>();
    gameObjectLists[1] = std::make_unique<GameObjectList>();
    setGameObjectList(gameObjectLists[1].get());
    // 5. Unit list, part list, building list; projectile list; part type
    //    availability; the game map, empty until a terrain fills it.
    //    The timed event list is the deque.
    unitList = std::make_unique<UnitList>();
    partList = std::make_unique<PartList>();
    buildingList = std::make_unique<BuildingList>();
    projectileList = std::make_unique<ProjectileList>();
    unitList->addRemovalListener(projectileList.get());
    unitForgetter = std::make_unique<UnitReferenceForgetter>(*unitList, this);
    unitList->addRemovalListener(unitForgetter.get());
    aniForgetter = std::make_unique<AniUnitForgetter>();
    unitList->addRemovalListener(aniForgetter.get());
    unitList->addRemovalListener(&effectForgetter);
    partTypeAvailability = std::make_unique<PartTypeAvailabilityList>();
    gameMap = std::make_unique<GameMap>();
    decorationManager = std::make_unique<DecorationManager>();
    lightEffectHost = std::make_unique<GameLightEffectHost>(*this);
    environmentHost = std::make_unique<GameEnvironmentHost>(*this);
    // 6. GameScripting over the game, and the animation manager over it.
    gameScripting = std::make_unique<GameScripting>(this);
    AniManager::createInstance(gameScripting.get());
    // 7. The random table.
    gameRandom = std::make_unique<GameRandom>();
    unitWorld = std::make_unique<GameUnitWorld>(this);
    groupOrders->setWorld(unitWorld.get());
    projectileWorld = std::make_unique<GameProjectileWorld>(*this);
    projectileActor = std::make_unique<ProjectileActor>(*projectileList, unitList.get(), *gameRandom,
                                                        projectileWorld.get());
    combatServices = std::make_unique<GameCombatServices>(*this, *projectileActor, *projectileList, *projectileWorld);
    setUnitCombatServices(combatServices.get());
    unitControls = std::make_unique<GameUnitControls>(*this);
    setUnitControlInput(unitControls.get());
    itemList = std::make_unique<ItemList>();
    itemHost = std::make_unique<GameItemHost>(*this);
    unitList->addRemovalListener(itemHost.get());
    itemManager = std::make_unique<ItemManager>(*itemList, unitList.get(), itemHost.get());
    // 8. Players: local player 0; per player its UnitSelection, no money, no
    //    spawn cell, hostile to every other player.
    localPlayer = 0;
    for (int player = 0; player < playerCount; ++player)
        unitSelections[player] = std::make_unique<UnitSelection>(unitList.get(), player);
    resetPlayers();
    // 9. The line-of-sight pass.
    visibilityUpdater = std::make_unique<UnitVisibilityUpdater>(unitWorld.get());
    // 10. Mission definitions.
    readMissionDefinitions();
    // 11. The remaining mission strings, the scene and the combat-only objects
    //     start cleared (their members' defaults).
    // 12. Handle resolver; item list and item manager (made at 7), upgrade
    //     manager; the damage level holder; profiles; the alien spawner.
    handleResolver = std::make_unique<UnifiedHandleResolver>(this);
    upgradeHost = std::make_unique<GameUpgradeHost>(*this);
    upgradeManager = std::make_unique<UpgradeManager>(*upgradeHost);
    damageLevel.reset();
    gameProfiles = std::make_unique<GameProfiles>();
    alienSpawner = std::make_unique<AlienSpawner>(this);
    // 13. The four GameStats.
    for (int player = 0; player < playerCount; ++player)
        gameStats[player] = std::make_unique<GameStats>(this, player);
    // 14. The VarnController over the game, published; GamePhysics, which
    //     runs it; the pool of 3173 trackable handle objects; the
    //     ObjectTracker.
    varnController = std::make_unique<physics::VarnController>();
    varnController->setGameScene(this);
    physics::setVarnController(varnController.get());
    gamePhysics = std::make_unique<physics::GamePhysics>();
    gamePhysics->setVarnController(varnController.get());
    jointBreaks = std::make_unique<physics::GameJointBreaks>(this);
    gamePhysics->setJointBreakHandler(jointBreaks.get());
    physics::TrackableUnifiedHandleObject::createPool(this);
    objectTracker = std::make_unique<physics::ObjectTracker>();
    physics::ScriptableTrackerObject::setGameScripting(gameScripting.get());
    // 15. The second handle resolver.
    projectileHandleResolver = std::make_unique<UnifiedHandleResolver>(this);
    // 16. The trackable-object source over the unit list, then the projectile
    //     tracker type after the tracker factory has the game.
    trackableFactory = std::make_unique<physics::UnifiedHandleTrackableFactory>(unitList.get());
    objectTracker->addTrackableFactory(trackableFactory.get());
    projectileTrackerType = std::make_unique<GameProjectileTrackerType>(*this);
    objectTracker->addTrackerType(projectileTrackerType.get());
}

UnitSelection *Game::getUnitSelection(int player) const
{
    return player >= 0 && player < playerCount ? unitSelections[player].get() : nullptr;
}

IUnitWorld *Game::getUnitWorld() const
{
    return unitWorld.get();
}

IUnitInventoryHost *Game::getInventoryHost() const
{
    return itemHost.get();
}

Game::~Game()
{
    cleanup();
}

void Game::createWaterAndMapLayers(const std::string &missionDirectory)
{
    waterAreaManager = std::make_unique<WaterAreaManager>();
    mapLayerManager = std::make_unique<MapLayerManager>(this);
    mapLayerManager->setMissionPath(missionDirectory);
}

void Game::deleteWaterAndMapLayers()
{
    mapLayerManager.reset();
    waterAreaManager.reset();
}

void Game::createParticleSpawners()
{
    particleSpawnerManager = std::make_unique<particle::ParticleSpawnerManager>(particle::makeGameSpawnerWorld(*this));
}

void Game::deleteParticleSpawners()
{
    particleSpawnerManager.reset();
}

void Game::cleanup()
{
    if (cleanedUp)
        return;
    cleanedUp = true;
    // 1. The trackable-object source, the second handle resolver and the
    //    object tracker; the trackable pool; GamePhysics (it lets the units'
    //    and items' physics objects deleted later unregister from nothing) and
    //    the VarnController, which lets go of the tail with the physics.
    trackableFactory.reset();
    projectileHandleResolver.reset();
    objectTracker.reset();
    projectileTrackerType.reset();
    physics::TrackableUnifiedHandleObject::deletePool();
    gamePhysics.reset();
    if (physics::getVarnController() == varnController.get())
        physics::setVarnController(nullptr);
    varnController.reset();
    // 2. The four GameStats, the alien spawner, the profiles.
    for (std::unique_ptr<GameStats> &stats : gameStats)
        stats.reset();
    alienSpawner.reset();
    gameProfiles.reset();
    // 3. Every custom script process stopped and deleted, and the
    //    cinematic one.
    stopAllCustomScriptProcesses();
    deleteCinematicProcess();
    // 4. Every unit retired completely, permanent ones too.
    if (unitList)
    {
        LinkedListSnapshotIterator it(unitList->getAllUnits());
        while (it.hasNext())
            UnitSpawner::retireUnitCompletely(*this, *static_cast<Unit *>(it.next()));
    }
    deleteRetiredObjects();
    gameScene.reset();
    // 5. The animation manager (its Anis run processes of the scripting),
    //    then GameScripting.
    if (AniManager::getInstance())
        AniManager::cleanInstance();
    if (physics::ScriptableTrackerObject::getGameScripting() == gameScripting.get())
        physics::ScriptableTrackerObject::setGameScripting(nullptr);
    gameScripting.reset();
    // 6. The timed events.
    timedEvents.clear();
    // 7. UnitVisibilityUpdater; DecorationManager, the WaterAreaManager
    //    (and the map layers), both light effects and the particle spawners
    //    (the GameScene went with the units above).
    visibilityUpdater.reset();
    deleteDecorationsAndLightEffects();
    decorationManager.reset();
    deleteWaterAndMapLayers();
    deleteParticleSpawners();
    // 8. The mission strings.
    missionFile.reset();
    missionScript.reset();
    missionId.reset();
    pendingLoad.reset();
    pendingLoadMission.reset();
    buildingsScript.reset();
    sectionScript.reset();
    // 9. The four unit selections and the group orders; the game map; the
    //    light amount model.
    for (std::unique_ptr<UnitSelection> &selection : unitSelections)
        selection.reset();
    groupOrders.reset();
    gameMap.reset();
    LightAmountModel::deleteInstance();
    // 10. The random table, and the projectile actor that draws from it.
    if (getUnitCombatServices() == combatServices.get())
        setUnitCombatServices(nullptr);
    if (getUnitControlInput() == unitControls.get())
        setUnitControlInput(nullptr);
    unitControls.reset();
    combatServices.reset();
    projectileActor.reset();
    projectileWorld.reset();
    gameRandom.reset();
    // 11. Per unit: its Character unbound and deleted; its part visuals and
    //     parts; then the unit itself.
    deleteAllUnits();
    deleteRetiredObjects();
    // 12. Parts; the item manager, item list, upgrade manager; part type
    //     availability; buildings and their list; projectiles and their
    //     list; part and unit lists.
    if (partList)
    {
        LinkedList *parts = partList->getAllParts();
        while (!parts->isEmpty())
        {
            Part *part = static_cast<Part *>(parts->peekFirst());
            partList->removePart(part);
            delete part;
        }
    }
    if (itemManager)
        itemManager->deleteAllItems();
    itemManager.reset();
    if (unitList && itemHost)
        unitList->removeRemovalListener(itemHost.get());
    itemHost.reset();
    itemList.reset();
    upgradeManager.reset();
    upgradeHost.reset();
    UpgradeManager::deleteUpgradeTypes();
    partTypeAvailability.reset();
    deleteAllBuildings();
    buildingList.reset();
    if (projectileList)
    {
        projectileList->deleteAllProjectiles();
        if (unitList)
            unitList->removeRemovalListener(projectileList.get());
        projectileList.reset();
    }
    partList.reset();
    if (unitList && unitForgetter)
        unitList->removeRemovalListener(unitForgetter.get());
    if (unitList && aniForgetter)
        unitList->removeRemovalListener(aniForgetter.get());
    unitList.reset();
    unitForgetter.reset();
    modelStorage.reset();
    // 13. The registry cleared, both object lists deleted.
    if (getGameObjectList() == gameObjectLists[1].get())
        setGameObjectList(nullptr);
    gameObjectLists[0].reset();
    gameObjectLists[1].reset();
    // 14. The map configuration; the unit variable names.
    mapConfig.reset();
    UnitVariables::uninit();
    // 15. The handle resolver (the model storage went at 12), the damage
    //     level holder.
    handleResolver.reset();
    damageLevel.reset();
    // 16. The temporary save, the success and failure missions.
    temporarySave.reset();
    successMission.reset();
    failureMission.reset();
    // 17. The map layer manager, when a combat left one (GroupOrders and its
    //     record went at 9).
    mapLayerManager.reset();
    if (currentGame == this)
        currentGame = nullptr;
}

// [SECTION] Safe points

void Game::deleteAtSafePoint(Unit *unit)
{
    if (unit != nullptr)
        retiredUnits.push_back(unit);
}

void Game::deleteAtSafePoint(UnitLevelAI *ai)
{
    if (ai != nullptr)
        retiredLevelAIs.push_back(ai);
}

void Game::deleteAtSafePoint(Part *part)
{
    if (part != nullptr)
        retiredParts.push_back(part);
}

void Game::deleteRetiredObjects()
{
    // The level AIs first: their processes name their units.
    while (!retiredLevelAIs.empty() || !retiredUnits.empty() || !retiredParts.empty())
    {
        std::vector<UnitLevelAI *> ais;
        ais.swap(retiredLevelAIs);
        for (UnitLevelAI *ai : ais)
            delete ai;
        std::vector<Unit *> units;
        units.swap(retiredUnits);
        for (Unit *unit : units)
        {
            Character *character = unit->getCharacter();
            unit->setCharacter(nullptr);
            delete character;
            delete unit;
        }
        std::vector<Part *> parts;
        parts.swap(retiredParts);
        for (Part *part : parts)
            delete part;
    }
}

void Game::deleteAllUnits()
{
    if (!unitList)
        return;
    LinkedList *units = unitList->getAllUnits();
    while (!units->isEmpty())
    {
        Unit *unit = static_cast<Unit *>(units->peekFirst());
        Character *character = unit->getCharacter();
        unit->setCharacter(nullptr);
        delete character;
        // Its visuals, then its parts: at clean-up every one of them goes, in
        // the tree or back in the part list.
        deleteVisualOfParts(unit, unit->getRootPart(), false);
        game::deletePartTree(unit->getRootPart(), partList.get());
        unit->setRootPart(nullptr);
        unitList->removeUnit(unit);
        delete unit;
    }
}

void Game::resetPlayers()
{
    for (int i = 0; i < playerCount; ++i)
    {
        money[i] = 0;
        spawnCellX[i] = 0;
        spawnCellY[i] = 0;
        for (int j = 0; j < playerCount; ++j)
            hostile[i][j] = i != j;
    }
}

// The file of "game_missiondefs": one key, "firstmission", names the mission
// file a new game starts with.
void Game::readMissionDefinitions()
{
    const char *fileName = defaultMissionDefinitions;
    GameOption *option = GameOptionManager::getInstance()->getOptionById(OPTION_GAME_MISSIONDEFS);
    if (option != nullptr && option->getStringValue() != nullptr && option->getStringValue()[0] != '\0')
        fileName = option->getStringValue();
    if (std::optional<std::string> first = readFirstMission(fileName))
        missionFile = std::move(first);
}

std::optional<std::string> Game::readFirstMission(const char *fileName)
{
    SimpleParser parser;
    if (!parser.loadFile(fileName))
    {
        Logger::getInstance()->error("Game - Could not open missiondefs file.");
        return std::nullopt;
    }
    std::optional<std::string> first;
    while (parser.next())
    {
        const char *key = parser.getKey();
        const char *value = parser.getValue();
        if (key != nullptr && strcmp(key, "firstmission") == 0 && value != nullptr && value[0] != '\0')
            first = value;
        else
            parser.error("Unknown key encountered in mission definitions file.");
    }
    if (!first)
        Logger::getInstance()->error(std::string("Game - Missing firstmission definition. (file ") +
                                     fileName + ")");
    return first;
}

// [SECTION] New game

void Game::newGame(bool tickStep8)
{
    // 1. Players as at construction.
    resetPlayers();
    // 2. Tick state; the random table seeded from the fresh time.
    newGameFlag = tickStep8;
    tickLimitMode = true;
    tickCount = 0;
    tickLimitStep = tickStep8 ? 8 : 1;
    tickLimit = 0;
    lastTickTime = Timer::getTime();
    inCombat = false;
    endCombatRequested = false;
    Timer::update();
    gameRandom->seed(Timer::getTime());
    // 3. The user's autoexec script and its sub "runbefore".
    //    The file is the user's own and optional: without it nothing is
    //    loaded or run, and nothing is reported.
    localPlayer = 0;
    if (norquell::filesystem::FilePackageManager::getInstance().getFile(userAutoexecFile).getSize() > 0)
    {
        loadScripts(userAutoexecFile, userAutoexecFile);
        runMissionScript("user_autoexec", "runbefore");
    }
    // 4. The first mission file's "before" section; its section script runs
    //    "runbefore" and is cleared.
    MissionParser::parseMission(*this, getMissionFile(), MissionParser::sectionBefore);
    if (sectionScript)
    {
        std::string script = *sectionScript;
        runMissionScript(script.c_str(), "runbefore");
        sectionScript.reset();
    }
    // 5. The local player's main menu.
    if (gameUI != nullptr)
        gameUI->openMenu(localPlayer);
    else
        missingCall("GameUI::openMenu");
    // 6. The music playlists in this order, then playlist 0 on its next track.
    static const struct
    {
        int playlist;
        const char *file;
    } playlists[] = {
        {0, "Data/Music/Playlists/default_menus.txt"},   {2, "Data/Music/Playlists/default_action.txt"},
        {1, "Data/Music/Playlists/default_calm.txt"},    {3, "Data/Music/Playlists/default_failure.txt"},
        {4, "Data/Music/Playlists/default_success.txt"}, {5, "Data/Music/Playlists/default_intro.txt"},
        {6, "Data/Music/Playlists/default_credits.txt"}};
    sfx::MusicPlaylist *music = gameUI != nullptr ? gameUI->getMusicPlaylist() : nullptr;
    for (const auto &entry : playlists)
        if (music != nullptr)
            music->loadPlaylist(entry.playlist, entry.file);
        else
            missingCall("MusicPlaylist::loadPlaylist", entry.file);
    if (music != nullptr)
    {
        music->setPlaylist(0);
        music->nextTrack();
    }
}

// [SECTION] Scripts

void Game::loadScripts(const char *fileName, const char *relativeTo)
{
    if (gameScripting)
        gameScripting->loadScripts(fileName, relativeTo);
    else
        missingCall("GameScripting::loadScripts", fileName != nullptr ? fileName : "");
}

void Game::runMissionScript(const char *scriptName, const char *subName)
{
    if (scriptName == nullptr)
        return;
    if (gameScripting)
        gameScripting->runMissionScript(scriptName, subName);
    else
        missingCall("GameScripting::runMissionScript",
                    std::string(scriptName) + ":" + (subName ? subName : ""));
}

void Game::missingCall(std::string_view call, std::string_view argument)
{
    if (testHook != nullptr)
        testHook->onMissingCall(call, argument);
}

// [SECTION] Timed events

void Game::addTimedEvent(std::unique_ptr<GameTimedEvent> event)
{
    if (!event)
        return;
    auto later = std::upper_bound(timedEvents.begin(), timedEvents.end(), event->getTick(),
                                  [](int tick, const std::unique_ptr<GameTimedEvent> &queued)
                                  { return tick < queued->getTick(); });
    timedEvents.insert(later, std::move(event));
}

// [SECTION] Pause and players

void Game::setPaused(bool pause)
{
    paused = pause;
    if (gameUI != nullptr)
        gameUI->setPaused(uiPaused || pause);
    if (pause && pauseStartTick == 0)
        pauseStartTick = tickCount;
    if (!pause && pauseStartTick != 0)
    {
        totalPausedTicks += tickCount - pauseStartTick;
        pauseStartTick = 0;
    }
}

void Game::setUIPaused(bool pause)
{
    uiPaused = pause;
    if (gameUI != nullptr)
        gameUI->setPaused(pause || paused);
}

void Game::setCooperative(bool on)
{
    cooperative = on;
    GameOptionManager *options = GameOptionManager::getInstance();
    if (on)
    {
        savedAimUpward = getOptionBool(OPTION_GAME_MODE_AIM_UPWARD);
        if (options->getOptionById(OPTION_GAME_MODE_AIM_UPWARD) != nullptr)
            options->setBooleanOptionValue(OPTION_GAME_MODE_AIM_UPWARD, false);
        if (gameUI != nullptr && gameUI->getController(0) != nullptr)
            gameUI->getController(0)->reset();
        return;
    }
    if (savedAimUpward && options->getOptionById(OPTION_GAME_MODE_AIM_UPWARD) != nullptr)
        options->setBooleanOptionValue(OPTION_GAME_MODE_AIM_UPWARD, true);
    if (options->getOptionById(OPTION_1ST_PLAYER_ENABLED) != nullptr)
    {
        options->setBooleanOptionValue(OPTION_1ST_PLAYER_ENABLED, true);
        options->setBooleanOptionValue(OPTION_2ND_PLAYER_ENABLED, false);
        options->setBooleanOptionValue(OPTION_3RD_PLAYER_ENABLED, false);
        options->setBooleanOptionValue(OPTION_4TH_PLAYER_ENABLED, false);
    }
    if (gameUI == nullptr)
        return;
    if (ui::GameController *first = gameUI->getController(0))
    {
        if (options->getOptionById(OPTION_1ST_PLAYER_HAS_CURSOR) != nullptr)
            options->setBooleanOptionValue(OPTION_1ST_PLAYER_HAS_CURSOR, first->isMouseControllerType());
        if (options->getOptionById(OPTION_1ST_PLAYER_CONTROL_SCHEME) != nullptr)
            options->setIntOptionValue(OPTION_1ST_PLAYER_CONTROL_SCHEME, first->getControllerType());
    }
    for (int player = 1; player < ui::GameUI::playerCount; ++player)
        if (ui::GameController *controller = gameUI->getController(player))
            controller->reset();
}

bool Game::isDeveloperProfile() const
{
    const char *name = gameProfiles ? gameProfiles->getCurrentProfile(0) : nullptr;
    return name != nullptr && std::strcmp(name, "Developer") == 0;
}

int Game::getEnabledPlayerCount() const
{
    return int(getOptionBool(OPTION_1ST_PLAYER_ENABLED)) + int(getOptionBool(OPTION_2ND_PLAYER_ENABLED)) +
           int(getOptionBool(OPTION_3RD_PLAYER_ENABLED)) + int(getOptionBool(OPTION_4TH_PLAYER_ENABLED));
}

bool Game::isAutoaimHorizontal() const
{
    return getOptionBool(OPTION_AUTOAIM_HORIZONTAL);
}

bool Game::isAutoaimVertical() const
{
    return getOptionBool(OPTION_AUTOAIM_VERTICAL);
}

namespace
{
bool isPlayer(int player)
{
    return player >= 0 && player < Game::playerCount;
}
} // namespace

int Game::addMoney(int player, int amount)
{
    if (!isPlayer(player))
        return 0;
    money[player] = saturatedInt(int64_t(money[player]) + amount);
    return money[player];
}

int Game::getMoney(int player) const
{
    return isPlayer(player) ? money[player] : 0;
}

void Game::setSpawnCell(int player, int x, int y)
{
    if (!isPlayer(player))
        return;
    spawnCellX[player] = x;
    spawnCellY[player] = y;
}

int Game::getSpawnCellX(int player) const
{
    return isPlayer(player) ? spawnCellX[player] : 0;
}

int Game::getSpawnCellY(int player) const
{
    return isPlayer(player) ? spawnCellY[player] : 0;
}

bool Game::isHostile(int player, int other) const
{
    return isPlayer(player) && isPlayer(other) && hostile[player][other];
}

void Game::setHostile(int player, int other, bool value)
{
    if (isPlayer(player) && isPlayer(other))
        hostile[player][other] = value;
}

void Game::assign(std::optional<std::string> &target, const char *value)
{
    if (value == nullptr || value[0] == '\0')
        target.reset();
    else
        target = value;
}

// [SECTION] Services

std::string Game::getSceneGraphDump() const
{
    static constexpr size_t limit = 60000;
    std::string dump = "Game scene graph dump follows:\n";
    GameObjectList *registry = gameObjectLists[1].get();
    if (registry == nullptr)
        return dump;
    registry->resetIterate();
    while (registry->iterateAvailable())
    {
        GameObject *object = registry->iterateNext();
        const char *type = object->getTypeText();
        size_t length = (type != nullptr ? strlen(type) : 0) + 2;
        if (dump.size() + length > limit)
        {
            dump += "--continues--\n";
            break;
        }
        if (type != nullptr)
            dump += type;
        dump += "\r\n";
    }
    return dump;
}

void Game::clearModelStorage()
{
    // Instances made from the models outlive them, detached.
    if (modelStorage)
        modelStorage->clear();
}

} // namespace game

namespace game
{

void Game::deleteAllBuildings()
{
    if (!buildingList)
        return;
    while (!buildingList->getBuildings().empty())
    {
        Building *building = buildingList->getBuildings().back();
        buildingList->remove(building);
        delete building;
    }
}

} // namespace game
