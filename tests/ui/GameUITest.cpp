// The GameUI: construction and destruction, its frame, the UI state stack,
// the console hand-off and the smaller services.
#include "tests/ui/UiTestSupport.h"

#include "control/GameCamera.h"
#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "game/Game.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsObjects.h"
#include "platform/physics/recording/RecordingSdk.h"
#include "platform/engine/IVrell3D.h"
#include "sound/AmbientAreaManager.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixer.h"
#include "ui/GameConsole.h"
#include "ui/GameConsoleWindow.h"
#include "ui/GameUI.h"
#include "items/Weapon.h"
#include "ui/UIEffects.h"
#include "terrain/GameMap.h"
#include "units/Unit.h"

#include <memory>

using ui::GameConsoleWindow;
using ui::GameUI;

// Drives a GameUI built on the engine and wexel of UiTest and on a fresh Game. A test sets state
// through the interface's methods, steps frames with runUI, whose argument is the current time and
// not a step length, and reads the outcome from getters, the cursor or the captured log. The
// interface starts without a sound mixer; the mixer test builds its own. GameUI is given raw
// pointers, so the order in which objects go matters: the interface goes before the game, and
// before a console window or mixer that lives inside a test.
class GameUITest : public UiTest
{
  protected:
    // The base goes first because wexel and engine are used to build the interface. The log is
    // cleared last, so lines written during construction can't count in tests that look at the
    // captured lines.
    void SetUp() override
    {
        UiTest::SetUp();
        game = std::make_unique<game::Game>();
        gameUI = std::make_unique<GameUI>(wexel.get(), game.get(), engine->engine, engine->engine->getScene(),
                                          nullptr);
        gameUI->setGuiDriver(engine->driver);
        log.clear();
    }
    // The interface holds a raw pointer to the game, so it is destroyed first and the base's
    // objects last. Tests may already have reset gameUI; a second reset of an empty unique_ptr
    // does nothing.
    void TearDown() override
    {
        gameUI.reset();
        game.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<game::Game> game;
    std::unique_ptr<GameUI> gameUI;
};

// A new interface starts with a fade of 500 msec. The frame at 100 leaves 500 - 100 = 400; the
// frame at 600 adds another 500 msec, more than the 400 left, so the fade ends and its window is
// gone.
TEST_F(GameUITest, ConstructionWithoutMixerFadesInAndStepsFrames)
{
    EXPECT_EQ(gameUI->getSoundMixer(), nullptr);
    ASSERT_NE(gameUI->getEffects(), nullptr);
    EXPECT_NE(gameUI->getEffects()->getFadeWindow(), nullptr);
    EXPECT_EQ(gameUI->getEffects()->getFadeTimeLeft(), 500);
    EXPECT_FLOAT_EQ(gameUI->getCameraTimeFactor(), 0.0f);
    EXPECT_FLOAT_EQ(gameUI->getTimeFactor(), 1.0f);
    // The first frame's elapsed time is now itself.
    gameUI->runUI(100);
    EXPECT_EQ(gameUI->getEffects()->getFadeTimeLeft(), 400);
    EXPECT_EQ(gameUI->getPreviousNow(), 100);
    gameUI->runUI(600);
    EXPECT_EQ(gameUI->getEffects()->getFadeWindow(), nullptr);
}

// While combat is paused the fade stands still, but the previous frame time still moves on to 200.
// The frame at 300 therefore counts 100 msec and leaves 400; had the paused frame not stored its
// time, the fade would lose 300 at once.
TEST_F(GameUITest, PausedCombatFreezesTheScreenEffects)
{
    game->setInCombat(true);
    game->setPaused(true);
    gameUI->runUI(200);
    EXPECT_EQ(gameUI->getEffects()->getFadeTimeLeft(), 500);
    EXPECT_EQ(gameUI->getPreviousNow(), 200);
    game->setPaused(false);
    gameUI->runUI(300);
    EXPECT_EQ(gameUI->getEffects()->getFadeTimeLeft(), 400);
    game->setInCombat(false);
}

// A push answers true when the stack was empty, and a pop answers true when it took the last
// state. Here ID 0 holds the factor 0.5 and ID 1 holds 0.25, while 2.0 is not stored and is lost
// with the first pop.
TEST_F(GameUITest, StateStackReportsNesting)
{
    gameUI->setCameraTimeFactor(0.5f);
    EXPECT_TRUE(gameUI->pushUIState());
    gameUI->setCameraTimeFactor(0.25f);
    EXPECT_FALSE(gameUI->pushUIState());
    EXPECT_TRUE(log.contains(
        "GameUI::pushUIState - State stack is not empty (multiple states stored), storing as ID 1"));
    gameUI->setCameraTimeFactor(2.0f);
    // Moves the cursor away from where the pop should put it, so a pop that left the cursor alone
    // would fail the check for 512.
    wexel->SetCursorScreenX(0, 10);
    EXPECT_FALSE(gameUI->popUIState());
    EXPECT_TRUE(
        log.contains("GameUI::popUIState - State stack has multiple states stored, popped state ID 1"));
    EXPECT_FLOAT_EQ(gameUI->getCameraTimeFactor(), 0.25f);
    EXPECT_EQ(wexel->GetCursorScreenX(0), 512);
    EXPECT_EQ(wexel->GetCursorScreenY(0), 307);
    EXPECT_TRUE(gameUI->popUIState());
    EXPECT_FLOAT_EQ(gameUI->getCameraTimeFactor(), 0.5f);

    // An empty pop answers false, just as a pop that leaves states behind does. The log line and
    // the cursor still at 10 tell the two cases apart.
    wexel->SetCursorScreenX(0, 10);
    EXPECT_FALSE(gameUI->popUIState());
    EXPECT_TRUE(log.contains("GameUI::popUIState - State stack is empty."));
    EXPECT_EQ(wexel->GetCursorScreenX(0), 10) << "an empty pop moves no cursor";
}

TEST_F(GameUITest, StatesLeftAtCombatEndAreReportedNewestFirst)
{
    gameUI->pushUIState();
    gameUI->pushUIState();
    // The second push logs a line of its own about nesting. Without this clear the exact count of
    // two lines below would not hold.
    log.clear();
    gameUI->endCombatUI();
    const auto &lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "UIState with ID 1 left unpopped");
    EXPECT_EQ(lines[1], "UIState with ID 0 left unpopped");
    EXPECT_EQ(gameUI->getUIStateCount(), 0);
    // The stack is empty again, so the new state gets ID 0. Destroying the interface reports it in
    // the same way as the end of combat did.
    gameUI->pushUIState();
    log.clear();
    gameUI.reset();
    EXPECT_TRUE(log.contains("UIState with ID 0 left unpopped"));
}

TEST_F(GameUITest, ConsoleKeysFollowTheNameTable)
{
    // The interface gets the address of this local window, so it has to be destroyed inside the
    // test. TearDown would come too late, as the window is gone by then.
    GameConsoleWindow window(wexel.get());
    gameUI->createConsole(&window);
    ui::GameConsole *console = gameUI->getConsole();
    ASSERT_NE(console, nullptr);
    // The call works as a toggle: it opens a closed console and closes an open one, as the two
    // calls after "esc" show.
    gameUI->runConsoleKeys(true);
    EXPECT_TRUE(console->isOpen());
    for (char c : std::string("ab"))
        gameUI->readKey(c, 0, "x");
    // The key's name goes before its character: no "q" arrives, and "left" takes the last
    // character off, so "ab" becomes "a".
    gameUI->readKey('q', 0, "left");
    EXPECT_EQ(console->getLine(), "a");
    gameUI->readKey('E', 0, "Enter"); // no console key: only inserts
    EXPECT_EQ(console->getLine(), "aE");
    // A character of 0 with a name the console doesn't act on leaves the line as it was.
    gameUI->readKey(0, 0, "F1");
    EXPECT_EQ(console->getLine(), "aE");
    gameUI->readKey('u', 0, "up"); // nothing stored yet: only the history step
    EXPECT_EQ(console->getLine(), "aE");
    // "esc" does two things, emptying the line and closing the console, and both are checked.
    gameUI->readKey(0, 0, "esc");
    EXPECT_EQ(console->getLine(), "");
    EXPECT_FALSE(console->isOpen());
    gameUI->runConsoleKeys(true);
    EXPECT_TRUE(console->isOpen());
    gameUI->runConsoleKeys(true);
    EXPECT_FALSE(console->isOpen());
    gameUI.reset(); // the console goes with the interface, before its window
}

// The flags depend on more than the scheme: 101 gives 1, but 256 once multiple devices are on.
// With apply off, 102 gives 129, which is 128 and 1 together. The unknown scheme 12 gives 0. A
// failing row prints its scheme.
TEST(CursorControllerFlags, SchemesGiveTheirDevices)
{
    struct Case
    {
        int scheme;
        bool multiple, apply;
        int flags;
    };
    const Case cases[] = {{101, false, true, 1},    {101, true, true, 256}, {103, true, true, 1024},
                          {102, false, false, 129}, {100, false, true, 2},  {105, false, true, 8},
                          {108, false, true, 64},   {12, false, true, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(ui::cursorControllerFlags(c.scheme, c.multiple, c.apply), c.flags) << c.scheme;
}

// Scheme 105 alone stands for flag 8, as in the table of the test above. Since that gives the
// player no cursor of his own, cursor 0 also gets flag 1, hence 8 | 1 = 9. With scheme 101 and
// multiple devices the player has a cursor, and 256 stands without the added 1.
TEST_F(GameUITest, CursorZeroGetsTheMouseWithoutJoystickCursors)
{
    options()->setBooleanOptionValue(game::OPTION_1ST_PLAYER_ENABLED, true);
    options()->setIntOptionValue(game::OPTION_1ST_PLAYER_CONTROL_SCHEME, 105);
    options()->setBooleanOptionValue(game::OPTION_2ND_PLAYER_ENABLED, false);
    gameUI->updateCursorControllers(true);
    EXPECT_EQ(wexel->GetCursorController(0), 8 | 1);
    EXPECT_EQ(wexel->GetCursorController(1), 0);
    EXPECT_FALSE(options()->getBooleanOptionValue(game::OPTION_1ST_PLAYER_HAS_CURSOR));

    options()->setIntOptionValue(game::OPTION_1ST_PLAYER_CONTROL_SCHEME, 101);
    options()->setBooleanOptionValue(game::OPTION_MULTIPLE_INPUT_DEVICES_ENABLED, true);
    gameUI->updateCursorControllers(true);
    EXPECT_EQ(wexel->GetCursorController(0), 256);
    EXPECT_TRUE(options()->getBooleanOptionValue(game::OPTION_1ST_PLAYER_HAS_CURSOR));
}

// The camera range is kept within 20 to 2500, so 10 becomes 20 and 3000 becomes 2500. A reset
// takes the range from the option, here 400.
TEST_F(GameUITest, SmallServices)
{
    gameUI->setCameraRange(10);
    EXPECT_FLOAT_EQ(gameUI->getCameraRange(), 20);
    gameUI->setCameraRange(3000);
    EXPECT_FLOAT_EQ(gameUI->getCameraRange(), 2500);
    options()->setIntOptionValue(game::OPTION_CAMERA_RANGE, 400);
    gameUI->resetCameraRange();
    EXPECT_FLOAT_EQ(gameUI->getCameraRange(), 400);

    // With the option off, a request to scroll is refused. The option has to be on before
    // setCameraScroll(true) takes effect.
    options()->setBooleanOptionValue(game::OPTION_CAMERA_SCROLLY_ENABLED, false);
    gameUI->setCameraScroll(true);
    EXPECT_FALSE(gameUI->isCameraScrollEnabled());
    options()->setBooleanOptionValue(game::OPTION_CAMERA_SCROLLY_ENABLED, true);
    gameUI->setCameraScroll(true);
    // Parking switches the scroll off for a while. Ending it brings the scroll back without
    // another call of setCameraScroll.
    EXPECT_FALSE(gameUI->parkCameraScroll(true));
    EXPECT_FALSE(gameUI->isCameraScrollEnabled());
    gameUI->parkCameraScroll(false);
    EXPECT_TRUE(gameUI->isCameraScrollEnabled());

    EXPECT_FALSE(gameUI->isQuitRequested());
    gameUI->requestQuit();
    EXPECT_TRUE(gameUI->isQuitRequested());
}

// A new generation raises the engine's device generation by one and leaves the interface with a
// texture cache, a texture switcher and the engine's current scene. The time used is logged as a
// line of its own right after the "done" line.
TEST_F(GameUITest, InterfaceGenerationLogsItsTime)
{
    TextureCache *oldCache = gameUI->getTextureCache();
    ASSERT_NE(oldCache, nullptr);
    const int generation = engine->engine->getDeviceGeneration();
    gameUI->nextInterfaceGeneration();
    EXPECT_EQ(engine->engine->getDeviceGeneration(), generation + 1);
    EXPECT_NE(gameUI->getTextureCache(), nullptr);
    EXPECT_NE(gameUI->getTextureSwitcher(), nullptr);
    const auto &lines = log.lines();
    // Starting at the size of the list marks "not found": at + 1 is then past the end and the
    // assertion stops the test before lines[at + 1] is read.
    size_t at = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] ==
            "GameUI::nextInterfaceGeneration - Interface recreate done, time used (msec) follows:")
            at = i;
    ASSERT_LT(at + 1, lines.size());
    // The line after the message must hold nothing but digits and a minus sign, since the time
    // itself differs from run to run.
    EXPECT_EQ(lines[at + 1].find_first_not_of("-0123456789"), std::string::npos);
    EXPECT_EQ(gameUI->getScene(), engine->engine->getScene());
}

// With sound on: a mixer on OpenAL Soft's null output, stepped by the frames
// and given the game time factor, outlives the interface built on it.
TEST_F(GameUITest, ConstructionWithMixerOnTheNullOutput)
{
    // The fixture's interface goes first. Assigning the new one directly would build it while the
    // old one still lives, so two interfaces would exist at once.
    gameUI.reset();
    sfx::SoundLib soundLib;
    ASSERT_TRUE(soundLib.init(nullptr));
    {
        // The inner block sets the order of destruction: the interface is reset at its end, the
        // mixer goes as the block closes, and the sound library is closed after both.
        sfx::SoundMixer mixer(&soundLib);
        gameUI = std::make_unique<GameUI>(wexel.get(), game.get(), engine->engine, engine->engine->getScene(),
                                          &mixer);
        EXPECT_EQ(gameUI->getSoundMixer(), &mixer);
        ASSERT_NE(gameUI->getMusicPlaylist(), nullptr);
        ASSERT_NE(gameUI->getSoundLooper(), nullptr);
        // Ten frames, at 16, 32 and so on up to 160.
        for (int now = 16; now <= 160; now += 16)
            gameUI->runUI(now);
        // The factor has to reach both the static Timer and the engine. It is put back to 1
        // afterwards because Timer's factor belongs to the class and would outlast this interface.
        gameUI->setTimeFactor(0.5f);
        EXPECT_FLOAT_EQ(Timer::getTimeFactor(), 0.5f);
        EXPECT_FLOAT_EQ(engine->engine->getTimeFactor(), 0.5f);
        gameUI->setTimeFactor(1.0f);
        gameUI.reset();
    }
    soundLib.close();
}

// A font whose texture is gone after the device reset is logged; the
// generation still completes.
TEST_F(GameUITest, FontTextureLostInAGenerationIsLogged)
{
    // The font was loaded when the interface was built. Taking its picture out of the engine's
    // files makes the loading fail when the next generation reads it again.
    engine->files.files.erase("data/fonts/glyphs.png");
    gameUI->nextInterfaceGeneration();
    bool reported = false;
    // Counts a line that begins with the method's name and is not the "done" line, which has the
    // same beginning. The wording of the error is left open.
    for (const std::string &line : log.lines())
        reported |= line.rfind("GameUI::nextInterfaceGeneration - ", 0) == 0 &&
                    line.find("Interface recreate done") == std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_TRUE(
        log.contains("GameUI::nextInterfaceGeneration - Interface recreate done, time used (msec) follows:"));
}

// A stored state includes the current camera's number and its field of view. Camera 2 is pushed
// with 70, then camera 1 is selected and camera 2 is set to 30. The pop must select camera 2 and
// also write 70 back; selecting alone would leave 30.
TEST_F(GameUITest, StateStackRestoresTheCameraAndItsFieldOfView)
{
    EXPECT_EQ(gameUI->getCameraNumber(), 0);
    EXPECT_EQ(gameUI->getGameCamera()->getCameraMode(), 3);
    gameUI->selectCamera(2);
    gameUI->getGameCamera()->setFOV(70);
    gameUI->pushUIState();
    gameUI->selectCamera(1);
    gameUI->getCamera(2)->setFOV(30);
    EXPECT_TRUE(gameUI->popUIState());
    EXPECT_EQ(gameUI->getCameraNumber(), 2);
    EXPECT_FLOAT_EQ(gameUI->getGameCamera()->getFOV(), 70);
    // A new generation makes the cameras again, camera 0 current.
    gameUI->nextInterfaceGeneration();
    EXPECT_EQ(gameUI->getCameraNumber(), 0);
    EXPECT_EQ(gameUI->getGameCamera()->getCameraMode(), 3);
}

// A key reader ID of -1 means that the console is not registered with a controller. Showing the
// console registers it and hiding it takes the registration away.
TEST_F(GameUITest, ConsoleRegistersWithTheFirstController)
{
    GameConsoleWindow window(wexel.get());
    gameUI->createConsole(&window);
    gameUI->showConsole();
    EXPECT_NE(gameUI->getKeyreaderId(), -1);
    // The key is queued first and is delivered to the registered reader when the controller runs.
    gameUI->getController(0)->addReadKey('z', 0);
    gameUI->getController(0)->run();
    EXPECT_EQ(gameUI->getConsole()->getLine(), "z") << "typed keys reach the console";
    gameUI->hideConsole();
    EXPECT_EQ(gameUI->getKeyreaderId(), -1);
    // Closed by other means: the next frame drops the registration.
    gameUI->showConsole();
    gameUI->getConsole()->close();
    gameUI->runUI(16);
    EXPECT_EQ(gameUI->getKeyreaderId(), -1);
    gameUI.reset();
}

// Walks through what lets a held control steer a unit: the unit must be some player's first-person
// unit, and no message box or weapon selection may be in the way. Controls are set on controller 1
// because the unit belongs to player 1.
TEST_F(GameUITest, DirectControlOfTheFirstPersonUnit)
{
    game::ArmorUnit unit(0), other(0);
    gameUI->setFirstPersonUnit(1, &unit);
    ui::GameController *c = gameUI->getController(1);
    auto id = [](const char *name) { return ui::GameController::getControlIdByName(name); };
    EXPECT_FALSE(gameUI->isDirectControl(1, &other)) << "no player steers it";
    c->setControlOn(id("camera_move_forward"));
    c->setControlOn(id("camera_move_backward"));
    EXPECT_TRUE(gameUI->isDirectControl(1, &unit));
    EXPECT_FALSE(gameUI->isDirectControl(2, &unit)) << "backward gives way to forward";
    c->setControlOff(id("camera_move_forward"));
    EXPECT_TRUE(gameUI->isDirectControl(2, &unit));
    c->setControlOn(id("attack"));
    EXPECT_TRUE(gameUI->isDirectControl(5, &unit));
    gameUI->setMessageBoxShown(true);
    EXPECT_FALSE(gameUI->isDirectControl(5, &unit));
    gameUI->setMessageBoxShown(false);
    // The weapon selection takes the attack control for itself while it is held, so control 5 is
    // refused although "attack" is still on.
    c->setControlOn(id("weapon_select_mode"));
    EXPECT_FALSE(gameUI->isDirectControl(5, &unit));
    c->setControlOff(id("weapon_select_mode"));
    // A fire-by-click weapon fires only on a new press: the attack held since
    // the last frame does not fire it; a held attack of a requested reload
    // neither.
    game::Weapon clicked;
    clicked.setData("firebyclick", "1");
    unit.setWeaponType(0, &clicked);
    unit.setSelectedWeapon(0);
    EXPECT_FALSE(gameUI->isDirectControl(5, &unit)) << "the weapon changed while attack was down";
    c->setControlOff(id("attack"));
    EXPECT_FALSE(gameUI->isDirectControl(5, &unit));
    // Stores whether attack is down now, as the end of a frame would. Stored as up and then
    // pressed, it counts as a new press; stored again while down, it counts as held and doesn't
    // fire.
    gameUI->setFiresPreviously(&unit);
    c->setControlOn(id("attack"));
    EXPECT_TRUE(gameUI->isDirectControl(5, &unit)) << "a new press";
    gameUI->setFiresPreviously(&unit);
    EXPECT_FALSE(gameUI->isDirectControl(5, &unit)) << "held";
    c->setControlOff(id("attack"));
    gameUI->setFiresPreviously(&unit);
    c->setControlOn(id("attack"));
    unit.setReloadRequested(true);
    EXPECT_FALSE(gameUI->isDirectControl(5, &unit)) << "a reload asked for: only a press of this frame fires";
    // Nothing has been stored since the press, so once the reload request is withdrawn the same
    // press still counts as new.
    unit.setReloadRequested(false);
    EXPECT_TRUE(gameUI->isDirectControl(5, &unit));
    // The weapon was declared after the unit and is destroyed before it, so the unit must let go
    // of the pointer first.
    unit.setWeaponType(0, nullptr);
    unit.setSelectedWeapon(-1);
    log.clear();
    EXPECT_FALSE(gameUI->isDirectControl(11, &unit));
    EXPECT_TRUE(log.contains("GameUI::isDirectControl - Unknown control."));
    // This unit is no player's first-person unit, so there is no place to store its attack state
    // and the call logs that instead.
    gameUI->setFiresPreviously(&other);
    EXPECT_TRUE(log.contains("GameUI::setFiresPreviously - Unit has no client number."));
}

// A console line runs as a script through the game's script interpreter.
TEST_F(GameUITest, ConsoleLinesRunAsScripts)
{
    ASSERT_NE(game->getGameScripting(), nullptr);
    GameConsoleWindow window(wexel.get());
    gameUI->createConsole(&window);
    ui::GameConsole *console = gameUI->getConsole();
    for (char c : std::string("printOptionValue no_such_option"))
        console->insertChar(c);
    // Cleared just before the line runs, so both messages below must come from enter(). The second
    // one comes from the option scripting, which shows that the line was really interpreted.
    log.clear();
    console->enter();
    EXPECT_TRUE(log.contains("GameConsole::enter - Executing console command..."));
    EXPECT_TRUE(log.contains("OptionScripting::process - printOptionValue, no option with given name."));
    for (char c : std::string("printOptionV"))
        console->insertChar(c);
    console->complete();
    // A prefix test: "printOptionV" must have grown to at least "printOptionValue", and whatever
    // the completion puts after it is allowed.
    EXPECT_EQ(console->getLine().rfind("printOptionValue", 0), 0u) << console->getLine();
    gameUI.reset();
}

// The interface owns the collector through which contact forces reach the objects. An object gets
// forces only if it asked for them, and the sum covers a single step.
TEST_F(GameUITest, ContactForcesAreSummedForTheStepWhileTheInterfaceLives)
{
    psdk::RecordingSdkFactory factory;
    physics::GamePhysics &world = *game->getGamePhysics();
    world.setBackend(&factory);
    world.createPhysics(nullptr);
    physics::BoxPhysicsObject a(&world, Vector3(1, 1, 1), 1, 1, Vector3());
    physics::BoxPhysicsObject b(&world, Vector3(1, 1, 1), 1, 1, Vector3(0, 2, 0));
    a.setCollectContactForce(true);
    world.run(nullptr, nullptr);
    // Queues one contact between a and b with a single point of force 10 along y. It is delivered
    // by the next run, so each check needs a touch and then a run.
    auto touch = [&]
    {
        psdk::ContactPair pair;
        pair.actors[0] = world.getEngineActor(&a);
        pair.actors[1] = world.getEngineActor(&b);
        pair.points = {{Vector3(0, 1, 0), Vector3(0, 1, 0), 10.0f, true}};
        factory.last->getScene()->queueContact(pair, 0x8a);
    };
    touch();
    world.run(nullptr, nullptr);
    EXPECT_EQ(a.getContactForce().y, 10.0f);
    EXPECT_EQ(b.getContactForce().y, 0.0f) << "b does not collect";
    world.run(nullptr, nullptr); // the next collected step starts from zero
    EXPECT_EQ(a.getContactForce().y, 0.0f);
    // Without the interface no collector is called.
    gameUI.reset();
    EXPECT_EQ(physics::PhysicsContactForceCollector::getInstance(), nullptr);
    touch();
    world.run(nullptr, nullptr);
    EXPECT_EQ(a.getContactForce().y, 0.0f);
    // The world belongs to the game and outlives this test, while the factory is local. The
    // physics made through the factory is therefore deleted while the factory still exists.
    world.deletePhysics();
}

// Player 0's first-person unit inside a building (value 16 of area mask 16)
// makes the ambience indoor; elsewhere, or off the map, outdoor.
TEST_F(GameUITest, AmbientAreaTypeFollowsTheFirstPersonUnit)
{
    std::vector<uint16_t> heights(16 * 16, 0), floors(16 * 16 * 16, 0);
    game::GameMap *map = game->getGameMap();
    map->setData(heights.data(), floors.data(), 16, 16, 160.0f, 160.0f, 100.0f, nullptr);
    // The building covers one obstacle cell, found with the same conversion the map offers for
    // world positions. The map's second coordinate is the unit's z, so -35 appears in both places.
    map->getAreaMap()->setMaskedValue(map->scaledToObstacleX(25.0f), map->scaledToObstacleY(-35.0f), 16, 16);
    game::ArmorUnit unit(0);
    unit.setPosition(Vector3(25.0f, 0.0f, -35.0f));
    game->setInCombat(true);
    gameUI->setFirstPersonUnit(0, &unit);
    sfx::AmbientAreaManager *ambience = gameUI->getAmbientAreaManager();
    ASSERT_NE(ambience, nullptr);
    // The area type is worked out during a frame, so every move of the unit needs a run before the
    // check.
    gameUI->runUI(16);
    EXPECT_EQ(ambience->getAreaType(), sfx::AmbientAreaTypeIndoor);
    unit.setPosition(Vector3(-25.0f, 0.0f, -35.0f));
    gameUI->runUI(32);
    EXPECT_EQ(ambience->getAreaType(), sfx::AmbientAreaTypeOutdoor);
    // Far off the map the unit counts at the map's edge.
    unit.setPosition(Vector3(25.0f, 0.0f, -9000.0f));
    gameUI->runUI(48);
    EXPECT_EQ(ambience->getAreaType(), sfx::AmbientAreaTypeOutdoor);
    // The unit is local but the interface lives until TearDown, so its pointer is taken back here.
    gameUI->setFirstPersonUnit(0, nullptr);
    game->setInCombat(false);
}
