// The game's tick: its recorded order in and out of combat, the tick gate,
// the timed event queue, pause accounting, unit thinning and the scene graph
// dump.
#include "game/Game.h"
#include "game/GameRandom.h"
#include "game/GameUnitThinning.h"
#include "scripting/GameScripting.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include "core/GameOptionManager.h"
#include "core/LinkedList.h"

#include "../core/LogCapture.h"
#include "../core/LooseFilesTest.h"
#include "../core/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace game;
using Step = GameTickStep;

namespace
{

// Collects what the game reports through its test hook: the steps of a tick in their order, and
// the calls it reports as missing with their argument. The views are copied into strings, so the
// records do not depend on the caller's text staying alive.
struct Recorder final : IGameTestHook
{
    std::vector<Step> steps;
    std::vector<std::string> calls;
    void onTickStep(Step step) override { steps.push_back(step); }
    void onMissingCall(std::string_view call, std::string_view argument) override
    {
        calls.push_back(std::string(call) + "(" + std::string(argument) + ")");
    }
};

// Gives each test its own started game with the recorder attached. The recorder is declared before
// the game and so is destroyed after it, which keeps the hook pointer valid for the game's whole
// life.
struct GameFixture : ::testing::Test
{
    Recorder recorder;
    std::unique_ptr<Game> game;

    void SetUp() override
    {
        // The tick's optional steps follow the options: start from the defaults.
        GameOptionManager::cleanInstance();
        // Must be in place before the Game is made, because the constructor already reads the
        // mission definitions.
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/first.txt\n";
        game = std::make_unique<Game>();
        game->newGame(false);
        // The hook is set after newGame, so nothing that starting a game reports gets into the
        // recordings.
        game->setTestHook(&recorder);
    }
    void TearDown() override
    {
        game->cleanup();
        game.reset();
    }
    // Runs ticks until the counter reaches the tick, without recording.
    void advanceTo(int tick)
    {
        // Does nothing when the counter is already at or past the tick. The loop relies on run()
        // moving the counter, so it needs a game that has been started: before newGame the tick
        // gate would hold the count at 0 for ever.
        game->setTestHook(nullptr);
        while (game->getTickCount() < tick)
            game->run();
        game->setTestHook(&recorder);
    }
    std::vector<Step> tick()
    {
        // Clearing first makes the result the steps of this one tick, however many ran before. The
        // recorder must be attached, or the list stays empty.
        recorder.steps.clear();
        game->run();
        return recorder.steps;
    }
};

// Joins the steps into one text, so that a failed comparison prints step names in their order
// instead of raw enum values.
std::string names(const std::vector<Step> &steps)
{
    std::string text;
    for (Step step : steps)
        text += std::string(getGameTickStepName(step)) + " ";
    return text;
}

} // namespace

TEST_F(GameFixture, OrderOfTicksInAndOutOfCombat)
{
    // Outside combat the tick passes the gate, handles the mission start and the visual steps of
    // units, and still advances the counter.
    const std::vector<Step> outside = {Step::TimedEvents, Step::TickGate, Step::MissionStartPhase2,
                                       Step::UnitVisualSteps, Step::AdvanceTickCount};
    // Tick 1: odd, so no visibility pass; no 16/32/166 step.
    const std::vector<Step> unpausedTick1 = {Step::TimedEvents,
                                             Step::TickGate,
                                             Step::LoadingWindowCountdown,
                                             Step::BindVarnController,
                                             Step::PhysicsAndTracker,
                                             Step::RouteSearchHints,
                                             Step::Units,
                                             Step::Projectiles,
                                             Step::AmbientSoundAndEffects,
                                             Step::OverheadContactDamage,
                                             Step::AlienSpawner,
                                             Step::ScriptProcesses,
                                             Step::MissionEndCountdowns,
                                             Step::DecorationsAndAnimation,
                                             Step::ParticleSpawners,
                                             Step::AnimationRecorderWindow,
                                             Step::GameStatistics,
                                             Step::MissionEndChecks,
                                             Step::UnitVisualSteps,
                                             Step::AdvanceTickCount};
    // A pause takes out the twelve steps from BindVarnController to ParticleSpawners. The loading
    // window, statistics, mission end checks and the tick counter go on.
    const std::vector<Step> paused = {Step::TimedEvents,
                                      Step::TickGate,
                                      Step::LoadingWindowCountdown,
                                      Step::AnimationRecorderWindow,
                                      Step::GameStatistics,
                                      Step::MissionEndChecks,
                                      Step::UnitVisualSteps,
                                      Step::AdvanceTickCount};

    // Uses up tick 0 outside combat, so that the first combat tick is the odd tick 1 that the list
    // above describes.
    EXPECT_EQ(names(tick()), names(outside));
    game->setInCombat(true);
    EXPECT_EQ(game->getTickCount(), 1);
    EXPECT_EQ(names(tick()), names(unpausedTick1));

    game->setPaused(true);
    // Tick 2 is even, yet a paused tick has no visibility pass. The next one, tick 3, is due for
    // fire spreading and camera height, and leaves them out under the UI pause as well.
    EXPECT_EQ(names(tick()), names(paused));
    game->setPaused(false);
    game->setUIPaused(true);
    EXPECT_EQ(names(tick()), names(paused));
    EXPECT_EQ(game->getTickCount(), 4);
}

TEST_F(GameFixture, PeriodicStepsJoinOnTheirTicks)
{
    game->setInCombat(true);
    struct Case
    {
        int tick;
        std::vector<Step> extra;
    };
    // 0: even, and the mission check; 3: fire every 32 and camera height
    // every 16; 19: camera height only; 166: even and the mission check.
    const Case cases[] = {{0, {Step::UnitVisibility, Step::MissionCheckSub}},
                          {3, {Step::FireSpreading, Step::CameraHeightToPhysics}},
                          {19, {Step::CameraHeightToPhysics}},
                          {35, {Step::FireSpreading, Step::CameraHeightToPhysics}},
                          {166, {Step::UnitVisibility, Step::MissionCheckSub}}};
    game->setTestHook(nullptr);
    for (const Case &c : cases)
    {
        // A fresh game counts from 0; the ticks before are run unrecorded.
        ASSERT_LE(game->getTickCount(), c.tick);
        advanceTo(c.tick);
        std::vector<Step> steps = tick();
        std::vector<Step> periodic;
        // Keeps the periodic steps and drops those of a plain combat tick. Their order is still
        // compared, so visibility has to come before the mission check, and fire before camera
        // height.
        for (Step step : steps)
            if (step == Step::FireSpreading || step == Step::CameraHeightToPhysics ||
                step == Step::UnitVisibility || step == Step::MissionCheckSub)
                periodic.push_back(step);
        EXPECT_EQ(names(periodic), names(c.extra)) << "tick " << c.tick;
    }
}

TEST_F(GameFixture, PausedTicksStillCountAndAreAccounted)
{
    game->setInCombat(true);
    advanceTo(10);
    game->setPaused(true);
    for (int i = 0; i < 5; ++i)
        tick();
    // The counter does not stop during a pause, so the paused time has to be accounted for
    // separately: from tick 10 to 15 makes 5, read once the pause has ended.
    EXPECT_EQ(game->getTickCount(), 15);
    game->setPaused(false);
    EXPECT_EQ(game->getTotalPausedTicks(), 5);
}

TEST(GameTickGate, NewGameLetsEveryTickThrough)
{
    // Both values of newGame's argument must leave the gate open: 50 runs give 50 ticks.
    for (bool step8 : {false, true})
    {
        Game game;
        game.newGame(step8);
        for (int i = 0; i < 50; ++i)
            game.run();
        EXPECT_EQ(game.getTickCount(), 50) << step8;
    }
}

TEST(GameTickGate, BeforeNewGameNoTickRuns)
{
    Game game;
    Recorder recorder;
    game.setTestHook(&recorder);
    game.run();
    EXPECT_EQ(game.getTickCount(), 0);
    // The timed events come before the gate, so they are handled even without a started game. The
    // gate then ends the tick before AdvanceTickCount, which is why the counter stays at 0.
    EXPECT_EQ(names(recorder.steps), names({Step::TimedEvents, Step::TickGate}));
}

namespace
{
// Writes its name and the tick it ran at, for example "e@11". Only run() writes, so an event
// dropped unrun leaves no trace in the log. The log is held by reference and must outlive the
// event.
struct LoggedEvent final : GameTimedEvent
{
    LoggedEvent(int tick, std::vector<std::string> &log, std::string name)
        : GameTimedEvent(tick), log(log), name(std::move(name))
    {
    }
    void run(Game &game) override { log.push_back(name + "@" + std::to_string(game.getTickCount())); }
    std::vector<std::string> &log;
    std::string name;
};
} // namespace

TEST_F(GameFixture, PassedTimedEventIsDroppedAndTheRestWait)
{
    std::vector<std::string> log;
    advanceTo(7);
    // Added out of order on purpose: the event of tick 5 comes second and is already past when the
    // queue is next handled at tick 7.
    game->addTimedEvent(std::make_unique<LoggedEvent>(7, log, "b"));
    game->addTimedEvent(std::make_unique<LoggedEvent>(5, log, "a"));
    game->addTimedEvent(std::make_unique<LoggedEvent>(7, log, "c"));
    game->addTimedEvent(std::make_unique<LoggedEvent>(9, log, "d"));
    ASSERT_EQ(game->getTimedEventCount(), 4);
    // Tick 7: "a" (tick 5) is dropped unrun and ends the step; "b" and "c"
    // wait, and at tick 8 they are past as well: "b" is dropped, then "c".
    tick();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(game->getTimedEventCount(), 3);
    tick();
    // At tick 9 "c" is still in front. Dropping it ends the step, so "d" is not run although this
    // is its tick, and at tick 10 it is past.
    tick();
    EXPECT_EQ(game->getTimedEventCount(), 1);
    tick(); // tick 10: "d" of tick 9 is past too
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(game->getTimedEventCount(), 0);

    // The counter is now 11 and nothing past is left in the queue. "f" is added first but is due
    // last, so events run by tick, and those of the same tick in the order they were added.
    // Running an event does not end the step as dropping one does: "e" and "e2" both run in tick
    // 11.
    game->addTimedEvent(std::make_unique<LoggedEvent>(12, log, "f"));
    game->addTimedEvent(std::make_unique<LoggedEvent>(11, log, "e"));
    game->addTimedEvent(std::make_unique<LoggedEvent>(11, log, "e2"));
    tick();
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"e@11", "e2@11", "f@12"}));
}

// In combat every active unit of the list is handled each tick (none sleeps
// or is far without an AI distance): its fades and its weapon timers advance.
TEST_F(GameFixture, UnitsTakeTheirFadesAndTimersEachTick)
{
    // Declared before the units that point to it, so it is still there when they are deleted at
    // the end.
    ArmorUnitType type;
    type.setData("name", "Ticker");
    // The inactive unit keeps its full 10 and 5. The active unit without a type still fades, from
    // 10 to 7, but its muzzle flash timer stands still at 5, since weapon timers need a type.
    struct Case
    {
        bool active;
        bool typed;
        int fadeLeft, muzzleLeft; // after three ticks
    } cases[] = {{true, true, 7, 2}, {false, true, 10, 5}, {true, false, 7, 5}};
    std::vector<Unit *> units;
    for (const Case &c : cases)
    {
        Unit *unit = new ArmorUnit(0);
        unit->setActive(c.active);
        if (c.typed)
            unit->setUnitType(&type);
        // Starts invisible and fades to 1 over 10 ticks, so after three ticks with 7 left the
        // visibility is 1 - 7 / 10 = 0.3.
        unit->setVisibility(0);
        unit->fadeVisibility(1, 10);
        unit->setMuzzleflashVisualEffect(nullptr, 5);
        game->getUnitList()->addUnit(unit);
        units.push_back(unit);
    }
    game->setInCombat(true);
    for (int i = 0; i < 3; ++i)
        tick();
    for (size_t i = 0; i < units.size(); ++i)
    {
        EXPECT_NEAR(units[i]->getCurrentVisibilityFade(), 1 - cases[i].fadeLeft / 10.0f, 1e-5f) << i;
        EXPECT_EQ(units[i]->isMuzzleflashVisible(), cases[i].muzzleLeft > 0) << i;
        EXPECT_EQ(units[i]->isNear(), cases[i].active) << i << ": the sunlight follows near units";
    }
    // Two more ticks make five in all: the timer of the active, typed unit runs out, while the
    // inactive unit still shows its flash.
    for (int i = 0; i < 2; ++i)
        tick();
    EXPECT_FALSE(units[0]->isMuzzleflashVisible()) << "five ticks in";
    EXPECT_TRUE(units[1]->isMuzzleflashVisible());
    EXPECT_EQ(game->getUnitActCounter(), 0) << "no unit actor yet";
    game->setInCombat(false);
    // The test made these units and deletes them itself. Each must leave the list first, or the
    // cleanup in TearDown would find pointers to deleted units.
    for (Unit *unit : units)
    {
        game->getUnitList()->removeUnit(unit);
        delete unit;
    }
}

namespace
{
// A new game over script files on disk, as the script loader reads them.
struct NewGameFixture : LooseFilesTest
{
    Recorder recorder;
    // The options as loaded, so that sources are preprocessed when newer.
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the options are loaded and
        // dropped while its file setup is in place.
        LooseFilesTest::SetUp();
        GameOptionManager::cleanInstance();
        GameOptionManager::getInstance()->load();
    }
    void TearDown() override
    {
        GameOptionManager::cleanInstance();
        LooseFilesTest::TearDown();
    }
};
} // namespace

TEST_F(NewGameFixture, NewGameOpensTheFirstMissionsBeforeSection)
{
    // Each sub "runbefore" adds its weight to one global: both must run once.
    auto script = [](const char *name, int weight)
    {
        // The weights 1 and 10 keep the two scripts apart in one sum: 11 means both ran once,
        // while 10 would show a missing autoexec, and 12 or 21 a script that ran twice.
        return std::string("#!krs -nopp\nscript ") + name +
               "\nglobal int,ranBefore\nsub runbefore\nsetValue " + std::to_string(weight) +
               "\naddValueToVariable ranBefore\nendSub\nendScript\n";
    };
    put(Game::userAutoexecFile, script("user_autoexec", 1));
    // The blank in the file name tests that includeScript takes a quoted name as one argument. The
    // mission file gives the name without its folder.
    put("Data/Missions/a b.krs", script("intro", 10));
    testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/newgame.txt\n";
    testFiles().files["Data/Missions/newgame.txt"] =
        "section before\r\nsetMissionId m1\r\n"
        "setSectionScript intro\r\nincludeScript \"a b.krs\"\r\n";
    Game game;
    // Set before newGame here, unlike in the other fixture, because the calls reported while the
    // game starts are what is compared below.
    game.setTestHook(&recorder);
    game.newGame(false);
    EXPECT_STREQ(game.getMissionId(), "m1");
    // The section script is set by the mission file but no longer set once newGame is done,
    // although its sub has run.
    EXPECT_EQ(game.getSectionScript(), nullptr);
    EXPECT_EQ(game.getGameScripting()->getGlobalIntVariableValue("ranBefore"), 11);
    // Only what has no interface here is reported missing.
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{
                  "GameUI::openMenu()", "MusicPlaylist::loadPlaylist(Data/Music/Playlists/default_menus.txt)",
                  "MusicPlaylist::loadPlaylist(Data/Music/Playlists/default_action.txt)",
                  "MusicPlaylist::loadPlaylist(Data/Music/Playlists/default_calm.txt)",
                  "MusicPlaylist::loadPlaylist(Data/Music/Playlists/default_failure.txt)",
                  "MusicPlaylist::loadPlaylist(Data/Music/Playlists/default_success.txt)",
                  "MusicPlaylist::loadPlaylist(Data/Music/Playlists/default_intro.txt)",
                  "MusicPlaylist::loadPlaylist(Data/Music/Playlists/default_credits.txt)"}));
    // No tick has run, so both subs were run by newGame itself and not by the script step of a
    // later tick.
    EXPECT_EQ(game.getTickCount(), 0);
    game.cleanup();
}

TEST(GameMissionDefinitions, FirstMissionAndBadFiles)
{
    struct Case
    {
        const char *file;
        const char *missionFile;
        const char *message;
    };
    // Each case gives the file's text, the expected first mission and the expected message. A null
    // text means no file, and a null message means that nothing may be logged. An unknown key is
    // reported but does not cost the first mission, while a key without "=" counts as missing.
    const Case cases[] = {
        {"firstmission = Data/Missions/m.txt\n", "Data/Missions/m.txt", nullptr},
        {"firstmission = Data/Missions/m.txt\nsecond = x\n", "Data/Missions/m.txt",
         "Unknown key encountered in mission definitions file."},
        {"// nothing\n", nullptr, "Game - Missing firstmission definition."},
        {"firstmission\n", nullptr, "Game - Missing firstmission definition."},
        {nullptr, nullptr, "Game - Could not open missiondefs file."},
    };
    for (const Case &c : cases)
    {
        if (c.file)
            testFiles().files["Data/Missions/missiondefs.txt"] = c.file;
        else
            testFiles().files.erase("Data/Missions/missiondefs.txt");
        // The other files the constructor reads are supplied, so that their absence adds no
        // message to a case that expects none.
        testFiles().files["Data/Units/unitvariables.txt"] = "0 = alarm\n";
        testFiles().files["Data/Items/upgrades.txt"] = "";
        // Must exist before the Game, whose constructor writes the messages.
        LogCapture log;
        Game game;
        if (c.missionFile)
            EXPECT_STREQ(game.getMissionFile(), c.missionFile);
        else
            EXPECT_EQ(game.getMissionFile(), nullptr);
        if (c.message)
            EXPECT_TRUE(log.contains(c.message, 1)) << c.message;
        else
            EXPECT_EQ(log.count("", 1), 0);
    }
}

TEST(GameLife, ConstructionSetsAndCleanupClearsTheRegistryAndCurrentGame)
{
    // Holds only if the games of earlier tests have cleaned up after themselves, as the registry
    // is shared by the whole process.
    EXPECT_EQ(getGameObjectList(), nullptr);
    {
        Game game;
        EXPECT_EQ(getCurrentGame(), &game);
        EXPECT_EQ(getGameObjectList(), &game.getGameObjectRegistry());
        EXPECT_NE(GameRandom::getTable(), nullptr);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(game.isHostile(i, j), i != j);
        // addMoney returns the new balance, 50 and then 50 - 20 = 30. Player 7 is outside the
        // range and gets 0, with nothing else to see.
        EXPECT_EQ(game.addMoney(2, 50), 50);
        EXPECT_EQ(game.addMoney(2, -20), 30);
        EXPECT_EQ(game.addMoney(7, 5), 0);
        game.newGame(false);
        EXPECT_EQ(game.getMoney(2), 0);
        // Called inside the scope, so the two checks below show the work of cleanup() and not that
        // of the destructor.
        game.cleanup();
        EXPECT_EQ(getGameObjectList(), nullptr);
        EXPECT_EQ(getCurrentGame(), nullptr);
    }
}

TEST(GameLife, ObjectOutlivingTheRegistryLeavesNothingBehind)
{
    struct Kept final : GameObject
    {
        int getGameObjectKind() const override { return 1; }
        const char *getTypeText() const override { return "Kept"; }
    };
    // Made before any registry: it belongs to none and removes nothing.
    auto early = std::make_unique<Kept>();
    // Counted after "early" is made and before the game, so a node left behind by the game or by
    // "kept" would show as a difference.
    const int nodesBefore = LinkedList::getNodePoolUsed();
    auto game = std::make_unique<Game>();
    auto kept = std::make_unique<Kept>();
    game->cleanup();
    game.reset();
    // The object dies after the registry it was entered in. Its destructor must not reach into
    // that registry, and its list node must already have gone back to the pool.
    kept.reset();
    EXPECT_EQ(LinkedList::getNodePoolUsed(), nodesBefore);
    // A registry made afterwards is untouched by the late destruction.
    Game next;
    Kept fresh;
    // Destroyed while another registry is current. The dump below must still hold one "Kept", that
    // of "fresh", as "early" was never entered.
    early.reset();
    EXPECT_EQ(next.getSceneGraphDump(), "Game scene graph dump follows:\nUnitList\r\nPartList\r\nBuildingList\r\n"
                                        "ProjectileList\r\nPartTypeAvailabilityList\r\nGameMap\r\nGameRandom\r\nItemList\r\nKept\r\n");
}

TEST(GameLife, SceneGraphDumpStopsBeforeItsLimit)
{
    struct Named final : GameObject
    {
        int getGameObjectKind() const override { return 1; }
        const char *getTypeText() const override { return "ThirtyCharacterTypeTextForDump"; }
    };
    Game game;
    std::vector<std::unique_ptr<Named>> objects;
    // A line of the dump takes 32 bytes, 30 for the type text and 2 for "\r\n". 3000 of them make
    // 96000, well past the limit of 60000.
    for (int i = 0; i < 3000; ++i)
        objects.push_back(std::make_unique<Named>());
    std::string dump = game.getSceneGraphDump();
    EXPECT_EQ(dump.rfind("Game scene graph dump follows:\nUnitList\r\nPartList\r\nBuildingList\r\nProjectileList\r\n"
                         "PartTypeAvailabilityList\r\nGameMap\r\n"
                         "GameRandom\r\n",
                         0),
              0u);
    // The 14 extra bytes are the closing "--continues--\n", which is added on top of the limit.
    EXPECT_LE(dump.size(), 60000u + 14u);
    EXPECT_GT(dump.size(), 59000u);
    EXPECT_EQ(dump.substr(dump.size() - 14), "--continues--\n");

    // Destroys all but three objects, which leave the registry and so the dump.
    objects.resize(3);
    dump = game.getSceneGraphDump();
    // The heading has 31 characters, and each name adds two for its line end: 138 in all with the
    // game's own objects, and 3 * 32 = 96 more make 234. An exact size also shows that no closing
    // mark is added to a short dump.
    EXPECT_EQ(dump.size(), 31u + 10u + 10u + 14u + 16u + 26u + 9u + 12u + 10u + 3u * 32u);
    objects.clear();
}

TEST(GameUnitThinning, FarUnitActsOnEvenTicksOnly)
{
    // 30 units from the reference point, AI distance 100, unit k = 1.
    UnitThinningState state;
    // The last value is the squared distance, 30 * 30 = 900, to be held against the squared AI
    // distance of 10000.
    UnitThinningInput far{100.0f, true, 900.0f};
    for (int tick = 0; tick < 12; ++tick)
    {
        UnitTickHandling handling = thinUnitForTick(tick, 1, state, far);
        // The sum of tick and unit number has to be even, so unit 1 acts at ticks 1, 3, 5 and so
        // on. A unit with an even number would act on the ticks between.
        EXPECT_EQ(doesUnitActThisTick(handling, tick, 1), (tick + 1) % 2 == 0) << tick;
    }
}

TEST(GameUnitThinning, UnitsBeyondTheirAiDistanceSleep)
{
    UnitThinningState state;
    // The squared distance of 200 exceeds 10 * 10 = 100, so the unit is put to sleep at once and
    // its counter starts at 20.
    UnitThinningInput beyond{10.0f, true, 200.0f};
    EXPECT_EQ(thinUnitForTick(0, 1, state, beyond), UnitTickHandling::Skip);
    EXPECT_EQ(state.sleepCounter, 20);
    UnitThinningInput near{10.0f, true, 4.0f};
    // Starts at 1 because tick 0 was skipped above, and serves as the tick number too. Coming near
    // does not wake the unit early: ticks 1 to 20 use up the counter, 21 + 1 is even, and 22 + 1
    // is odd and wakes it.
    int skipped = 1;
    while (thinUnitForTick(skipped, 1, state, near) == UnitTickHandling::Skip)
        ++skipped;
    // Twenty sleeping ticks, then the next odd (tick + k) wakes it.
    EXPECT_EQ(skipped, 22);
    EXPECT_TRUE(state.awake);
    // Without an AI distance, or not AI-driven, a unit is never thinned.
    UnitThinningState player;
    // An AI distance of 0 switches thinning off: the unit counts as near even 1000 units away.
    UnitThinningInput unthinned{0.0f, true, 1.0e6f};
    EXPECT_EQ(thinUnitForTick(1, 2, player, unthinned), UnitTickHandling::Near);
}

TEST(GameLife, CooperativePlayKeepsTheAimOptionAndLeavesOnePlayer)
{
    GameOptionManager *options = GameOptionManager::getInstance();
    options->load();
    // The options are shared by the whole process, so each one the test depends on is set here.
    // Players 2 and 3 are enabled and player 1 is not, which makes the count 2.
    options->setBooleanOptionValue(OPTION_GAME_MODE_AIM_UPWARD, true);
    options->setBooleanOptionValue(OPTION_1ST_PLAYER_ENABLED, false);
    options->setBooleanOptionValue(OPTION_2ND_PLAYER_ENABLED, true);
    options->setBooleanOptionValue(OPTION_3RD_PLAYER_ENABLED, true);
    options->setBooleanOptionValue(OPTION_4TH_PLAYER_ENABLED, false);
    Game game;
    EXPECT_EQ(game.getEnabledPlayerCount(), 2);
    game.setCooperative(true);
    EXPECT_TRUE(game.isCooperative());
    EXPECT_FALSE(getOptionBool(OPTION_GAME_MODE_AIM_UPWARD));
    // Leaving cooperative play brings back the aim option that entering it had switched off. The
    // player options are not brought back: player 1 was disabled before and is now the one player
    // left enabled.
    game.setCooperative(false);
    EXPECT_TRUE(getOptionBool(OPTION_GAME_MODE_AIM_UPWARD));
    EXPECT_EQ(game.getEnabledPlayerCount(), 1);
    EXPECT_TRUE(getOptionBool(OPTION_1ST_PLAYER_ENABLED));
}
