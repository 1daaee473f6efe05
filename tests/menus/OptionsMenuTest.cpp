// The options menu on the memory GUI with a game interface: volumes and
// gamma from the sliders, camera settings applied on close, the key rows
// with their capture, the controller type and joystick axes, and the key
// bindings saved into the edited profile.
#include "menus/OptionsMenu.h"
#include "menus/MenuCollection.h"
#include "menus/NewGameMenu.h"

#include "control/GameCamera.h"
#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "game/GameProfiles.h"
#include "game/Shell.h"
#include "gui/WexelWindow.h"
#include "platform/engine/IVrell3D.h"
#include "platform/input/InputDevices.h"
#include "tests/support/WexelTestSupport.h"
#include "tests/menus/MenuTestSupport.h"
#include "ui/GameUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace menus;
using ui::GameController;
namespace fs = std::filesystem;

namespace
{

// Rows from (100, 300), 28 apart; sliders from (500, 160), 30 apart (below
// the main menu's window).
const char *const optionsLayout = "gui_newgame_text_none = (none)\n"
                                  "gui_optionsmenu_button_x = 100\n"
                                  "gui_optionsmenu_button_y = 300\n"
                                  "gui_optionsmenu_button_add_y = 28\n"
                                  "gui_optionsmenu_desc_w = 100\n"
                                  "gui_optionsmenu_desc_h = 24\n"
                                  "gui_optionsmenu_keydesc_add_x = 210\n"
                                  "gui_optionsmenu_slider_button_x = 500\n"
                                  "gui_optionsmenu_slider_button_y = 160\n"
                                  "gui_optionsmenu_slider_button_w = 200\n"
                                  "gui_optionsmenu_slider_button_h = 20\n"
                                  "gui_optionsmenu_slider_button_clip_w = 200\n"
                                  "gui_optionsmenu_slider_button_clip_h = 20\n"
                                  "gui_optionsmenu_slider_button_add_y = 30\n"
                                  "gui_optionsmenu_gammaslider_y = 260\n"
                                  "gui_optionsmenu_camerabox_x = 500\n"
                                  "gui_optionsmenu_camerabox_y = 400\n"
                                  "gui_optionsmenu_camerabox_w = 20\n"
                                  "gui_optionsmenu_camerabox_h = 20\n"
                                  "gui_optionsmenu_cameralock_x = 500\n"
                                  "gui_optionsmenu_cameralock_y = 430\n"
                                  "gui_optionsmenu_cameralock_w = 20\n"
                                  "gui_optionsmenu_cameralock_h = 20\n"
                                  "gui_optionsmenu_camerarotate_x = 500\n"
                                  "gui_optionsmenu_camerarotate_y = 460\n"
                                  "gui_optionsmenu_camerarotate_w = 200\n"
                                  "gui_optionsmenu_camerarotate_h = 20\n"
                                  "gui_optionsmenu_controllertype_x = 100\n"
                                  "gui_optionsmenu_controllertype_y = 500\n"
                                  "gui_optionsmenu_controllertype_unselected_w = 200\n"
                                  "gui_optionsmenu_controllertype_unselected_h = 20\n"
                                  "gui_optionsmenu_controllertype_arrow_up_w = 20\n"
                                  "gui_optionsmenu_controllertype_arrow_up_h = 20\n"
                                  "gui_optionsmenu_controllertype_arrow_down_w = 20\n"
                                  "gui_optionsmenu_controllertype_arrow_down_h = 20\n"
                                  "gui_optionsmenu_controllertype_w = 200\n"
                                  "gui_optionsmenu_controllertype_h = 24\n"
                                  "gui_optionsmenu_controllertype_keyboard = Keys\n"
                                  "gui_optionsmenu_controllertype_mouse = Mouse\n"
                                  "gui_optionsmenu_controllertype_joystick = Pad\n"
                                  "gui_optionsmenu_joystick_button_x = 600\n"
                                  "gui_optionsmenu_joystick_button_y = 600\n"
                                  "gui_optionsmenu_joystick_button_w = 150\n"
                                  "gui_optionsmenu_joystick_button_h = 24\n"
                                  "gui_optionsmenu_joystick_button_add_y = 28\n"
                                  "gui_optionsmenu_joystick_desc_w = 100\n"
                                  "gui_optionsmenu_joystick_desc_h = 24\n"
                                  "gui_optionsmenu_joystick_desc_add_x = 160\n"
                                  "keycode_name_r = R key\n"
                                  "keycode_name_axis_x = Stick X\n";

// Serves both as the default bindings and as the Default profile's own file. A comma separates the
// two alternatives of a control: for camera_move_forward, w is alternative 0 and up is alternative
// 1.
const char *const defaultBinds = "joystick_x_axis = axis_x\n"
                                 "joystick_y_axis = axis_y\n"
                                 "controller_type = 101\n"
                                 "camera_move_forward = w,up\n"
                                 "attack = button-1\n"
                                 "reload = r\n"
                                 "open_menu = esc\n";

// Codes as getBoundKey returns them for the names w, r, t, up and button-1 in the key files.
constexpr int KEY_W = 17, KEY_R = 19, KEY_T = 20, KEY_UP = 200, MOUSE_BUTTON_1 = 262;

class OptionsMenuTest : public WexelTest
{
  protected:
    void SetUp() override
    {
        // The layout has to exist before the GUI and the menus, which take their positions and
        // texts from it.
        locale = std::make_unique<MenuLocale>(optionsLayout);
        WexelTest::SetUp();
        Timer::resetForTests();
        // The menu class keeps state between menus, such as which player is edited; without this a
        // test would start on the player chosen by the one before.
        OptionsMenu::resetShared();
        game::GameOptionManager::getInstance()->load();
        // The key files are written before the interface is created below, because its constructor
        // already loads the controllers' bindings from them.
        writeWholeFile("Data/Misc/keybinds.txt", defaultBinds);
        // A comment, an empty line and an unknown control are mixed in on purpose: of these lines
        // only three become rows, with attack as row 2 and reload as row 3.
        writeWholeFile(OptionsMenu::keyListFile,
                       "// rows\n\ncamera_move_forward\nno_such_control\nattack\nreload\n");
        writeWholeFile("Profiles/Default/Config/keybinds.txt", defaultBinds);
        // Profile B differs from the defaults in controller type and reload key, so a test can
        // tell whose file was loaded. C has a directory but no key file, which is the case for
        // falling back to the defaults.
        writeWholeFile("Profiles/B/Config/keybinds.txt", "controller_type = 100\nreload = t\n");
        fs::create_directories("Profiles/C/Config");
        game = std::make_unique<game::Game>();
        gameUI = std::make_unique<ui::GameUI>(wexel.get(), game.get(), engine->engine,
                                              engine->engine->getScene(), nullptr);
        game->setGameUI(gameUI.get());
        // Drops what setting up has logged, so that logged() counts only lines caused by the test
        // itself.
        log.clear();
    }
    void TearDown() override
    {
        // The collection was given raw pointers to the game and the GUI, and the interface one to
        // the game, so they go in this order, before the base class takes the GUI down.
        collection.reset();
        gameUI.reset();
        game.reset();
        WexelTest::TearDown();
        locale.reset();
    }
    // Opens a collection that starts on the options menu and returns that menu, or null if the
    // current menu is of another type, which is why callers assert on the result. The pointer
    // belongs to the collection; once the menu has been closed, tests only compare it.
    OptionsMenu *open()
    {
        // The new collection is built before the assignment destroys an old one, so a test that
        // needs the old menu gone first resets the collection itself.
        collection = std::make_unique<MenuCollection>(wexel.get(), game.get(), 0, false, MENU_OPTIONS);
        collection->showAll();
        menu = dynamic_cast<OptionsMenu *>(collection->getCurrentMenu());
        return menu;
    }
    // A frame of the GUI, then the menu's own step.
    void step(int x, int y, unsigned buttons = 0, std::vector<int> keys = {})
    {
        // The GUI gets the input first, then the menu's own step sees the same frame; the key
        // capture and the removal of its window are checked after this pair.
        frame(x, y, buttons, std::move(keys));
        collection->run();
    }
    void clickRow(int row)
    {
        // Rows count from 1 and the 12 reaches the middle of a 24-high button: row 3 gives 300 +
        // 56 + 12 = 368, the height that the capture tests also use directly.
        const int ry = 300 + (row - 1) * 28 + 12;
        // Three frames make one click: the pointer arrives, the button goes down, the button comes
        // up.
        step(150, ry);
        step(150, ry, 1);
        step(150, ry);
    }
    GameController *controller() const { return gameUI->getController(0); }
    // Lines of the log holding the text.
    int logged(const std::string &text)
    {
        const auto &lines = log.lines();
        // Counts lines, not occurrences: a line that holds the text twice still counts once.
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string &line)
                                 { return line.find(text) != std::string::npos; }));
    }
    std::string logText()
    {
        std::string all;
        for (const std::string &line : log.lines())
            all += line + "\n";
        return all;
    }
    static game::GameOptionManager *options() { return game::GameOptionManager::getInstance(); }

    std::unique_ptr<MenuLocale> locale;
    std::unique_ptr<game::Game> game;
    std::unique_ptr<ui::GameUI> gameUI;
    std::unique_ptr<MenuCollection> collection;
    OptionsMenu *menu = nullptr;
};

} // namespace

// The interface starts each enabled player on the profile's keys and every
// other player on the defaults; the profiles menu loads the chosen
// profile's keys into player 1's controller, and a profile without a key
// file gets the defaults.
TEST_F(OptionsMenuTest, PlayersReadTheirProfilesKeyBindings)
{
    const int reload = GameController::getControlIdByName("reload");
    // Player numbers count from 0, so this gives B to player 2, who is not enabled yet.
    ASSERT_TRUE(game->getGameProfiles()->setCurrentProfile("B", 1, true));
    {
        ui::GameUI second(wexel.get(), game.get(), engine->engine, engine->engine->getScene(), nullptr);
        EXPECT_EQ(second.getController(0)->getBoundKey(reload, 0), KEY_R);
        EXPECT_EQ(second.getController(1)->getBoundKey(reload, 0), KEY_R) << "player 2 is not enabled";
        // Enabled only after the second interface was checked; the third one, built afterwards, is
        // the first to read B's keys for player 2.
        options()->setBooleanOptionValue(game::OPTION_2ND_PLAYER_ENABLED, true);
    }
    ui::GameUI third(wexel.get(), game.get(), engine->engine, engine->engine->getScene(), nullptr);
    EXPECT_EQ(third.getController(1)->getBoundKey(reload, 0), KEY_T);
    EXPECT_EQ(third.getController(1)->getControllerType(), 100);
    // Closing the profiles menu loads keys into the controllers of the game's current interface,
    // so the one under test has to be set there.
    game->setGameUI(&third);

    struct Case
    {
        const char *profile;
        int key, scheme;
        bool cursor;
    };
    // The order matters: C comes after B, so R instead of T shows that a missing key file really
    // puts the defaults back and does not leave B's keys standing. The keyboard type 100 has no
    // cursor, the mouse type 101 has one.
    for (const Case &c : {Case{"B", KEY_T, 100, false}, Case{"C", KEY_R, 101, true}})
    {
        ASSERT_TRUE(game->getGameProfiles()->setCurrentProfile(c.profile, 0, true));
        collection = std::make_unique<MenuCollection>(wexel.get(), game.get(), 0, false, MENU_PROFILES);
        // Leaving the menu is what loads the keys; nothing is chosen in it, because the profile
        // was set beforehand.
        collection->closeMenu();
        EXPECT_EQ(third.getController(0)->getBoundKey(reload, 0), c.key) << c.profile;
        EXPECT_EQ(game::getOptionInt(game::OPTION_1ST_PLAYER_CONTROL_SCHEME), c.scheme) << c.profile;
        EXPECT_EQ(game::getOptionBool(game::OPTION_1ST_PLAYER_HAS_CURSOR), c.cursor) << c.profile;
        collection.reset();
    }
    // The third interface ends with this test, so the game must point to the fixture's own again
    // before that happens.
    game->setGameUI(gameUI.get());
}

// Leaving the new game menu in cooperative play loads each chosen profile's
// keys into its player's controller.
TEST_F(OptionsMenuTest, CooperativeNewGameChoicesLoadTheProfilesKeys)
{
    // The new game menu also keeps its choices between menus, so they are reset before the test
    // and again after it.
    NewGameMenu::resetShared();
    const int reload = GameController::getControlIdByName("reload");
    collection = std::make_unique<MenuCollection>(wexel.get(), game.get(), 0, false, MENU_NEW_GAME);
    auto *newGame = dynamic_cast<NewGameMenu *>(collection->getCurrentMenu());
    ASSERT_NE(newGame, nullptr);
    newGame->selectGameMode(NewGameMenu::COOPERATIVE);
    // The rows follow the players, so FIRST_PROFILE + 1 is player 2's. His controller was set up
    // with the defaults, so the T found below can only come from B's file.
    newGame->setCoopProfile(NewGameMenu::FIRST_PROFILE + 1, "B");
    collection->closeMenu();
    EXPECT_EQ(gameUI->getController(1)->getBoundKey(reload, 0), KEY_T);
    EXPECT_EQ(gameUI->getController(0)->getBoundKey(reload, 0), KEY_R);
    NewGameMenu::resetShared();
}

TEST_F(OptionsMenuTest, KeyListGivesRowsOfKnownControlsWithLocalizedKeyNames)
{
    ASSERT_NE(open(), nullptr);
    // Four names are listed and one is unknown; it is left out without leaving a gap, so reload is
    // row 3.
    ASSERT_EQ(menu->getKeyRowCount(), 3);
    EXPECT_EQ(menu->getRowControl(1), GameController::getControlIdByName("camera_move_forward"));
    EXPECT_EQ(menu->getRowControl(2), GameController::getControlIdByName("attack"));
    EXPECT_EQ(menu->getRowKeycode(3), KEY_R);
    EXPECT_EQ(
        logged("OptionsMenu - Options menu keybinds configuration file contained an unknown control name."),
        1);
    EXPECT_EQ(logged("no_such_control"), 1);
    // A key with a text shows it; one without shows its name, and the file
    // for translators gets it once however often it is shown.
    EXPECT_STREQ(menu->getValueButton(3)->GetText(), "R key");
    // Only the first alternative is shown: up is bound here too, but appears neither on the button
    // nor in the file of missing names.
    EXPECT_STREQ(menu->getValueButton(1)->GetText(), "w");
    menu->refreshRows();
    menu->refreshRows();
    // Each name without a text is written once, in row order, even after two more refreshes; r is
    // absent because the layout gives it a text.
    EXPECT_EQ(readWholeFile(OptionsMenu::missingKeycodeFile),
              "keycode_name_w = w\nkeycode_name_button-1 = button-1\n");
}

TEST_F(OptionsMenuTest, KeyListOfMoreThanTwentyControlsIsCut)
{
    std::string list;
    // 22 known names, two more than the menu takes, so the last two are cut and reported in a
    // single log line.
    for (int id = 1; id <= 22; ++id)
        list += std::string(GameController::getControlName(id)) + "\n";
    writeWholeFile(OptionsMenu::keyListFile, list);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(menu->getKeyRowCount(), 20);
    EXPECT_EQ(logged(OptionsMenu::keyListFile), 1) << logText();
    // The joystick rows keep ids 21 and 22 to themselves.
    menu->setControllerType(105);
    EXPECT_EQ(menu->getSelectButton(21)->GetId(), 21);
    EXPECT_NE(menu->getValueButton(20), menu->getValueButton(21));
}

TEST_F(OptionsMenuTest, VolumeSlidersSetWholePercentsAndAmbientFollowsEffects)
{
    ASSERT_NE(open(), nullptr);
    WexelSlider *music = menu->getSlider(OptionsMenu::SLIDER_MUSIC);
    ASSERT_NE(music, nullptr);
    // The slider holds a fraction, so the volume of 75 percent read at opening appears as 0.75.
    EXPECT_FLOAT_EQ(music->GetValue(), 0.75f);
    EXPECT_EQ(menu->getSlider(OptionsMenu::SLIDER_AMBIENT), nullptr) << "no ambient text, no ambient slider";
    struct Case
    {
        float value;
        int percent;
    };
    // Values are cut to whole percents, not rounded: 0.999 gives 99 and 0.005 gives 0, while only
    // the full 1.0 gives 100.
    for (const Case &c : {Case{0.999f, 99}, Case{1.0f, 100}, Case{0.005f, 0}})
    {
        menu->onSliderEvent(music, c.value, WEXEL_SLIDER_CHANGED);
        EXPECT_EQ(game::getOptionInt(game::OPTION_MUSIC_VOLUME), c.percent) << c.value;
        menu->onSliderEvent(menu->getSlider(OptionsMenu::SLIDER_FX), c.value, WEXEL_SLIDER_CHANGED);
        EXPECT_EQ(game::getOptionInt(game::OPTION_FX_VOLUME), c.percent) << c.value;
        // With no ambient slider of its own, the ambient volume takes over the value of the
        // effects slider.
        EXPECT_EQ(game::getOptionInt(game::OPTION_AMBIENT_VOLUME), c.percent) << c.value;
    }
    // The pointer held at a quarter of the music slider.
    step(550, 170);
    step(550, 170, 1);
    step(550, 170, 1);
    step(550, 170);
    EXPECT_NEAR(game::getOptionInt(game::OPTION_MUSIC_VOLUME), 25, 1);
}

// A visit that touches no slider keeps every volume (29 stayed 28 once).
TEST_F(OptionsMenuTest, VisitWithoutTouchingSlidersKeepsEveryVolume)
{
    // Goes through the whole range, because a percent turned into a float and cut back can lose
    // one for single values only.
    for (int volume = 0; volume <= 100; ++volume)
    {
        for (int id : {game::OPTION_MUSIC_VOLUME, game::OPTION_FX_VOLUME, game::OPTION_SPEECH_VOLUME})
            options()->setIntOptionValue(id, volume);
        ASSERT_NE(open(), nullptr);
        collection->closeMenu();
        // Destroyed before the options are read, so that a write during destruction would be
        // noticed too, and before the next round opens a new menu.
        collection.reset();
        EXPECT_EQ(game::getOptionInt(game::OPTION_MUSIC_VOLUME), volume);
        EXPECT_EQ(game::getOptionInt(game::OPTION_FX_VOLUME), volume);
        EXPECT_EQ(game::getOptionInt(game::OPTION_SPEECH_VOLUME), volume);
    }
}

TEST_F(OptionsMenuTest, GammaSliderSpansThreeQuartersToTwoAndAQuarter)
{
    options()->setFloatOptionValue(game::OPTION_GAMMA, 1.0f);
    ASSERT_NE(open(), nullptr);
    WexelSlider *gamma = menu->getSlider(OptionsMenu::SLIDER_GAMMA);
    ASSERT_NE(gamma, nullptr);
    // The slider maps 0 to 1 onto 0.75 to 2.25, a span of 1.5. Gamma 1.0 therefore lies at (1.0 -
    // 0.75) / 1.5 = 0.1667.
    EXPECT_NEAR(gamma->GetValue(), 0.1667f, 0.0001f);
    for (auto [value, expected] : {std::pair{0.0f, 0.75f}, std::pair{1.0f, 2.25f}})
    {
        // Cleared in each round, so that the check below proves that this very event asked for the
        // options to be applied.
        shell::gameOptionsApplyRequested = false;
        menu->onSliderEvent(gamma, value, WEXEL_SLIDER_CHANGED);
        EXPECT_FLOAT_EQ(game::getOptionFloat(game::OPTION_GAMMA), expected);
        EXPECT_TRUE(shell::gameOptionsApplyRequested);
    }
    // The flag is global; left set, it would still be there for the next test.
    shell::gameOptionsApplyRequested = false;
}

TEST_F(OptionsMenuTest, CameraSettingsOfASinglePlayerApplyOnClose)
{
    options()->setFloatOptionValue(game::OPTION_CAMERA_ROTATION_STRENGTH, 0.6f);
    options()->setFloatOptionValue(game::OPTION_CAMERA_ROTATION_SPRING, 1.0f);
    // The demo camera box shows the opposite of this option: with aiming upward on, the box starts
    // unchecked.
    options()->setBooleanOptionValue(game::OPTION_GAME_MODE_AIM_UPWARD, true);
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(menu->getDemoCameraBox(), nullptr);
    EXPECT_FALSE(menu->getDemoCameraBox()->IsChecked());
    // The camera sliders exist only while the box is checked, so asking for one now gives null.
    EXPECT_EQ(menu->getSlider(OptionsMenu::SLIDER_ROTATION_STRENGTH), nullptr);

    // Checked: the lock box and both camera sliders; unchecked keeps the lock.
    menu->getDemoCameraBox()->SetChecked(true);
    ASSERT_NE(menu->getCameraLockBox(), nullptr);
    ASSERT_NE(menu->getSlider(OptionsMenu::SLIDER_ROTATION_SPRING), nullptr);
    // The strength slider spans 0 to 3, so 0.6 appears as 0.6 / 3 = 0.2.
    EXPECT_FLOAT_EQ(menu->getSlider(OptionsMenu::SLIDER_ROTATION_STRENGTH)->GetValue(), 0.2f);
    menu->getCameraLockBox()->SetChecked(true);
    menu->onSliderEvent(menu->getSlider(OptionsMenu::SLIDER_ROTATION_STRENGTH), 1.0f, WEXEL_SLIDER_CHANGED);
    menu->onSliderEvent(menu->getSlider(OptionsMenu::SLIDER_ROTATION_SPRING), 1.0f, WEXEL_SLIDER_CHANGED);
    // The menu keeps the camera values to itself until it is closed, unlike the volumes and gamma,
    // which change with each slider event.
    EXPECT_FLOAT_EQ(game::getOptionFloat(game::OPTION_CAMERA_ROTATION_STRENGTH), 0.6f) << "only on close";
    // Unchecking removes the lock box and checking builds a new one, so pointers to the old
    // controls are of no use; the menu remembers the lock and shows it again.
    menu->getDemoCameraBox()->SetChecked(false);
    EXPECT_EQ(menu->getCameraLockBox(), nullptr);
    menu->getDemoCameraBox()->SetChecked(true);
    EXPECT_TRUE(menu->getCameraLockBox()->IsChecked());

    collection->closeMenu();
    // Full sliders mean 3.0 for strength and 2.0 for spring. Both were set before the box was
    // unchecked and checked again, so the values outlive their sliders.
    EXPECT_FLOAT_EQ(game::getOptionFloat(game::OPTION_CAMERA_ROTATION_STRENGTH), 3.0f);
    EXPECT_FLOAT_EQ(game::getOptionFloat(game::OPTION_CAMERA_ROTATION_SPRING), 2.0f);
    EXPECT_FALSE(game::getOptionBool(game::OPTION_GAME_MODE_AIM_UPWARD));
    ASSERT_NE(gameUI->getGameCamera(), nullptr);
    // Closing also passes the lock on to the game camera, which is the object that acts on it.
    EXPECT_TRUE(gameUI->getGameCamera()->isYAxisLocked());
}

TEST_F(OptionsMenuTest, TwoPlayersHaveNoCameraBoxAndCloseWritesTheCameraValuesBack)
{
    // Set before the menu opens, because the second player is the reason why the box is missing.
    options()->setBooleanOptionValue(game::OPTION_2ND_PLAYER_ENABLED, true);
    options()->setBooleanOptionValue(game::OPTION_GAME_MODE_AIM_UPWARD, true);
    options()->setFloatOptionValue(game::OPTION_CAMERA_ROTATION_STRENGTH, 0.6f);
    options()->setFloatOptionValue(game::OPTION_CAMERA_ROTATION_SPRING, 1.5f);
    ASSERT_NE(gameUI->getGameCamera(), nullptr);
    gameUI->getGameCamera()->setYAxisLocked(true);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(menu->getDemoCameraBox(), nullptr);
    // Lock and aiming are both changed behind the open menu. On closing, the lock goes back to
    // what the menu read at opening, while the aiming option keeps the new value because there is
    // no box to decide it.
    gameUI->getGameCamera()->setYAxisLocked(false);
    options()->setBooleanOptionValue(game::OPTION_GAME_MODE_AIM_UPWARD, false);
    collection->closeMenu();
    EXPECT_FALSE(game::getOptionBool(game::OPTION_GAME_MODE_AIM_UPWARD)) << "left as it is";
    EXPECT_TRUE(gameUI->getGameCamera()->isYAxisLocked()) << "the state read at opening";
    // With no sliders on screen, the values read at opening must come back unchanged: 0.6 and 1.5.
    EXPECT_FLOAT_EQ(game::getOptionFloat(game::OPTION_CAMERA_ROTATION_STRENGTH), 0.6f);
    EXPECT_FLOAT_EQ(game::getOptionFloat(game::OPTION_CAMERA_ROTATION_SPRING), 1.5f);
}

TEST_F(OptionsMenuTest, CaptureTakesTheHighestHeldCodeAndSkipsMouseMovement)
{
    struct Case
    {
        std::vector<int> held;
        int taken;
    };
    const Case cases[] = {
        {{30, 42}, 42},        // a letter with shift-l: the higher code
        {{256, 259, 402}, -1}, // mouse movement alone binds nothing
        {{257, 262}, 262},     // a button while the mouse moves
        {{1, 1813}, 1813},     // the top of the table
        {{}, -1},
    };
    for (const Case &c : cases)
    {
        // The search takes a function that tells whether a code is down, so the cases run on plain
        // lists without any device.
        auto isDown = [&](int code) { return std::find(c.held.begin(), c.held.end(), code) != c.held.end(); };
        EXPECT_EQ(OptionsMenu::findHeldKeycode(isDown), c.taken);
    }
    // More than one code counts as Escape, as each keyboard has its own range of codes; from 535
    // on they lie 256 apart, as in 791 + 256 = 1047.
    for (int escape : {1, 535, 791, 1047, 1303, 1559})
        EXPECT_TRUE(OptionsMenu::isEscapeKeycode(escape)) << escape;
    // The code right beside one of them, to show that single codes are compared and not a range.
    EXPECT_FALSE(OptionsMenu::isEscapeKeycode(534));
}

TEST_F(OptionsMenuTest, CapturedKeyBecomesTheRowsOnlyKeyAndLeavesOtherControls)
{
    ASSERT_NE(open(), nullptr);
    // The controls are taken from the rows before anything is bound, so the checks do not depend
    // on fixed control ids.
    const int forward = menu->getRowControl(1), reload = menu->getRowControl(3);
    clickRow(3);
    EXPECT_EQ(menu->getKeyCaptureRow(), 3);
    EXPECT_TRUE(menu->hasCaptureWindow());
    EXPECT_STREQ(menu->getValueButton(3)->GetText(), "");
    // Escape typed during the capture does not close the menu.
    menu->readKey(27, MENU_KEY_ESCAPE, "esc");
    EXPECT_EQ(collection->getCurrentMenu(), menu);

    // The pointer rests on row 3 while W is held; one step is enough to bind the key and end the
    // capture.
    step(150, 368, 0, {KEY_W});
    EXPECT_EQ(menu->getKeyCaptureRow(), -1);
    EXPECT_EQ(controller()->getBoundKey(reload, 0), KEY_W);
    // 0 means no key. The capture clears the second alternative as well, so the row is left with
    // the new key alone.
    EXPECT_EQ(controller()->getBoundKey(reload, 1), 0);
    EXPECT_EQ(controller()->getBoundKey(forward, 0), 0) << "w left camera_move_forward";
    // Only the slot that held w is emptied; up stays alternative 1 and does not move into the free
    // place.
    EXPECT_EQ(controller()->getBoundKey(forward, 1), KEY_UP);
    EXPECT_STREQ(menu->getValueButton(3)->GetText(), "w");
    // The capture window outlasts the capture until a frame in which the key is no longer held.
    step(150, 368);
    EXPECT_FALSE(menu->hasCaptureWindow());

    // Escape of keyboard 3 ends a capture and binds nothing.
    clickRow(3);
    // Ends the capture directly with a code, so no second keyboard is needed; reload keeps the W
    // it had got before.
    menu->endKeyCapture(1047);
    EXPECT_EQ(controller()->getBoundKey(reload, 0), KEY_W);
    EXPECT_EQ(menu->getKeyCaptureRow(), -1);
    EXPECT_EQ(collection->getCurrentMenu(), menu);
    // Lets the capture window go first, so that the Escape after it belongs to the menu again.
    step(150, 368);
    // A following Escape closes the menu.
    menu->readKey(27, MENU_KEY_ESCAPE, "esc");
    // Only the addresses are compared, since the closed menu may be gone by now.
    EXPECT_NE(collection->getCurrentMenu(), menu);
}

TEST_F(OptionsMenuTest, MouseButtonCaptureSwallowsTheNextClick)
{
    ASSERT_NE(open(), nullptr);
    const int attack = menu->getRowControl(2), reload = menu->getRowControl(3);
    // Takes button-1 away from attack first, so that the capture for reload starts with a button
    // no other row here holds.
    controller()->unbindKey(attack, -1);
    clickRow(3);
    ASSERT_EQ(menu->getKeyCaptureRow(), 3);
    // The same button both clicks in the menu and is the input to be captured; in this frame it
    // must count only as the captured one.
    step(150, 368, 1);
    EXPECT_EQ(controller()->getBoundKey(reload, 0), MOUSE_BUTTON_1);
    step(150, 368, 1);
    EXPECT_TRUE(menu->hasCaptureWindow()) << "while the button is held";
    step(150, 368);
    EXPECT_FALSE(menu->hasCaptureWindow());
    // The button just bound could also act as a click on the row under the pointer, so the menu
    // sets a flag that discards one click.
    EXPECT_TRUE(menu->isSwallowingNextClick());
    // The next click on a row does nothing; the one after starts a capture.
    clickRow(2);
    // The discarded click uses up the flag, so the second click on the same row works as usual.
    EXPECT_EQ(menu->getKeyCaptureRow(), -1);
    EXPECT_FALSE(menu->isSwallowingNextClick());
    clickRow(2);
    EXPECT_EQ(menu->getKeyCaptureRow(), 2);
}

TEST_F(OptionsMenuTest, ControllerTypeConvertsEveryRowAndShowsAxisRowsForJoysticks)
{
    ASSERT_NE(open(), nullptr);
    const int attack = menu->getRowControl(2), reload = menu->getRowControl(3);
    // The default key file says 101, the first mouse; the text is the locale's word for the device
    // followed by its number.
    EXPECT_STREQ(menu->getControllerTypeButton()->GetText(), "Mouse 1");
    EXPECT_FALSE(menu->areJoystickAxisRowsShown());
    menu->setControllerType(105);
    controller()->bindKey(attack, 276, 0, true); // joy-but-3
    // The key was bound on the controller directly, so the menu has to read the bindings again
    // before it can convert them.
    menu->refreshBoundKeys();
    menu->setControllerType(106);
    // Changing from the first joystick to the second moves a button code to the same button there:
    // 276 + 20 = 296. Keyboard codes are not touched.
    EXPECT_EQ(controller()->getBoundKey(attack, 0), 296) << "joy2-but-3";
    EXPECT_EQ(controller()->getBoundKey(reload, 0), KEY_R) << "keys stay keys";
    EXPECT_STREQ(menu->getControllerTypeButton()->GetText(), "Pad 2");
    ASSERT_TRUE(menu->areJoystickAxisRowsShown());
    // The X axis has a text in the layout and shows it; the Y axis has none and shows the plain
    // name from the key file.
    EXPECT_STREQ(menu->getValueButton(OptionsMenu::ROW_JOYSTICK_X)->GetText(), "Stick X");
    EXPECT_STREQ(menu->getValueButton(OptionsMenu::ROW_JOYSTICK_Y)->GetText(), "axis_y");

    // Escape during an axis capture ends it and keeps the menu open.
    menu->startAxisCapture(OptionsMenu::ROW_JOYSTICK_X);
    EXPECT_TRUE(menu->hasCaptureWindow());
    EXPECT_STREQ(menu->getValueButton(OptionsMenu::ROW_JOYSTICK_X)->GetText(), "");
    menu->readKey(27, MENU_KEY_ESCAPE, "esc");
    EXPECT_EQ(collection->getCurrentMenu(), menu);
    // -1 means that no row is waiting for an axis. Escape leaves the axis as it was, so its name
    // returns to the button.
    EXPECT_EQ(menu->getAxisCaptureRow(), -1);
    EXPECT_FALSE(menu->hasCaptureWindow());
    EXPECT_STREQ(menu->getValueButton(OptionsMenu::ROW_JOYSTICK_X)->GetText(), "Stick X");

    menu->setControllerType(101);
    EXPECT_FALSE(menu->areJoystickAxisRowsShown());
    // The axis rows are removed when the type is no longer a joystick, so asking for their button
    // gives null.
    EXPECT_EQ(menu->getSelectButton(OptionsMenu::ROW_JOYSTICK_X), nullptr);
    menu->setControllerType(100);
    // The keyboard type carries no number, unlike mice and joysticks.
    EXPECT_STREQ(menu->getControllerTypeButton()->GetText(), "Keys");
    EXPECT_EQ(controller()->getBoundKey(reload, 0), KEY_R);
}

TEST_F(OptionsMenuTest, ControllerTypeListOffersTheDevicesAndClosesOnAChoice)
{
    struct Case
    {
        int mice, joysticks;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {1, 2, {"100", "101", "105", "106"}},
        {3, 2, {"100", "101", "102", "105", "106"}},
        {1, 0, {"100", "101"}},
    };
    for (const Case &c : cases)
    {
        std::vector<std::string> values;
        for (const auto &row : OptionsMenu::controllerTypeRows(c.mice, c.joysticks, "K", "M", "J"))
            values.push_back(row.first);
        EXPECT_EQ(values, c.values) << c.mice << " mice";
    }
    // With three mice and one joystick the rows are 100, 101, 102 and 105, so index 2 is the
    // second mouse.
    EXPECT_EQ(OptionsMenu::controllerTypeRows(3, 1, "K", "M", "J")[2].second, "M 2");

    ASSERT_NE(open(), nullptr);
    auto clickAt = [&](int x, int y)
    {
        step(x, y);
        step(x, y, 1);
        step(x, y);
    };
    // The middle of the type button, which stands at (100, 500) and is 24 high.
    clickAt(150, 512);
    WexelSelectList *list = menu->getControllerTypeList();
    ASSERT_NE(list, nullptr);
    // Keyboard, one mouse and the joysticks found on this machine; the count is asked for, since
    // it differs from one computer to another.
    EXPECT_EQ(list->GetItemCount(), 2 + input_get_joystick_count());
    // A click beside the list closes it; a click on its first row chooses
    // the keyboard and closes it from inside the list's own event.
    clickAt(600, 700);
    EXPECT_EQ(menu->getControllerTypeList(), nullptr);
    clickAt(150, 512);
    ASSERT_NE(menu->getControllerTypeList(), nullptr);
    // The list opens in the button's place with rows 20 high, so y 510 is the middle of its first
    // row.
    clickAt(150, 510);
    EXPECT_EQ(menu->getControllerTypeList(), nullptr);
    EXPECT_EQ(controller()->getControllerType(), 100);
    EXPECT_STREQ(menu->getControllerTypeButton()->GetText(), "Keys");
    // Moves the pointer away, so that the list opened next does not start with the pointer on it.
    step(150, 700);
    // A fifth joystick's row changes nothing, but the list still closes.
    menu->openControllerTypeList();
    // Sent to the handler directly, because a real list would need five joysticks to show this
    // row: 105 is the first, so 109 is the fifth.
    menu->onListEvent(WEXEL_LIST_SELECTED, 0, "109", menu->getControllerTypeList());
    EXPECT_EQ(menu->getControllerTypeList(), nullptr);
    EXPECT_EQ(controller()->getControllerType(), 100);
}

TEST_F(OptionsMenuTest, CloseSavesTheEditedProfileAndTheFileLoadsBackEqual)
{
    ASSERT_NE(open(), nullptr);
    const int reload = menu->getRowControl(3);
    menu->setControllerType(105);
    // Bound on the controller without telling the menu: closing saves what the controller holds,
    // not what the rows show.
    controller()->bindKey(reload, 280, 0, true);
    controller()->setJoystickXAxis(GameController::AXIS_RX);
    collection->closeMenu();
    EXPECT_TRUE(game::getOptionBool(game::OPTION_1ST_PLAYER_HAS_CURSOR) == false);
    // Closing also copies the controller type into the player's control scheme option; a joystick,
    // like the keyboard, leaves the cursor off.
    EXPECT_EQ(game::getOptionInt(game::OPTION_1ST_PLAYER_CONTROL_SCHEME), 105);

    // A fresh controller, so that equal bindings can only come from the saved file.
    GameController loaded(wexel.get());
    loaded.loadConfiguration("Profiles/Default/Config/keybinds.txt");
    // Compares both alternatives of each control, including those with no row in the menu, so a
    // binding lost or renamed on the way through the file shows up with its control's name.
    for (int id = 0; id < GameController::CONTROL_COUNT; ++id)
        for (int alternative : {0, 1})
            EXPECT_EQ(loaded.getBoundKey(id, alternative), controller()->getBoundKey(id, alternative))
                << GameController::getControlName(id);
    EXPECT_EQ(loaded.getControllerType(), 105);
    EXPECT_EQ(loaded.getJoystickXAxis(), GameController::AXIS_RX);
}

TEST_F(OptionsMenuTest, CloseWithoutAProfileSavesNothing)
{
    // The name is the layout's text for no profile; it must not be taken for a directory to save
    // into.
    ASSERT_TRUE(game->getGameProfiles()->setCurrentProfile("(none)", 0, false));
    fs::remove("Profiles/Default/Config/keybinds.txt");
    ASSERT_NE(open(), nullptr);
    collection->closeMenu();
    EXPECT_FALSE(fs::exists("Profiles/(none)/Config/keybinds.txt"));
    // Skipping the save is reported once; the whole log is printed if the count is wrong.
    EXPECT_EQ(logged("OptionsMenu::onClose - No profile"), 1) << logText();
}

TEST_F(OptionsMenuTest, CooperativeProfileRowSavesThePlayerEditedSoFar)
{
    // The profile list belongs to cooperative play, so the second player and the cooperative flag
    // are both set before the menu opens.
    options()->setBooleanOptionValue(game::OPTION_2ND_PLAYER_ENABLED, true);
    game->setCooperative(true);
    ASSERT_TRUE(game->getGameProfiles()->setCurrentProfile("B", 1, true));
    ASSERT_NE(open(), nullptr);
    WexelSelectList *list = menu->getProfileList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_STREQ(list->GetItemValue(1), "B");
    const int reload = menu->getRowControl(3);
    // Changed only in the controller so far; the Default profile's file still has R for reload.
    controller()->bindKey(reload, KEY_W, 0, true);
    // Choosing another row first saves the player edited until now and then turns the menu to the
    // other one; otherwise the W would be lost.
    menu->onListEvent(WEXEL_LIST_SELECTED, 1, "B", list);
    EXPECT_EQ(OptionsMenu::getEditedPlayer(), 1);
    EXPECT_EQ(menu->getEditedController(), gameUI->getController(1));
    // B's file says T, but this controller was loaded with the defaults before B was chosen, and
    // selecting the row does not load the file.
    EXPECT_EQ(menu->getRowKeycode(3), KEY_R) << "player 2's own keys";
    GameController saved(wexel.get());
    saved.loadConfiguration("Profiles/Default/Config/keybinds.txt");
    EXPECT_EQ(saved.getBoundKey(reload, 0), KEY_W);
    collection->closeMenu();
    // The next options menu edits player 2 again.
    ASSERT_NE(open(), nullptr);
    // The edited player outlives the menu in shared state, so the new menu begins with player 2
    // and his profile.
    EXPECT_EQ(menu->getEditedProfile(), "B");
}

// Outside combat the menu reads Escape itself; in combat it reads no keys and
// Escape comes through the collection.
TEST_F(OptionsMenuTest, EscapeReachesTheMenuByItsOwnRoadInAndOutOfCombat)
{
    ASSERT_NE(open(), nullptr);
    // The collection passes Escape on only to a menu that does not read its own keys, so here the
    // call has no effect.
    collection->onEscape();
    EXPECT_EQ(collection->getCurrentMenu(), menu) << "outside combat Escape is a typed key";
    // The first menu is dropped and a new one opened, so that the menu under test is created
    // during combat.
    collection.reset();
    game->setInCombat(true);
    ASSERT_NE(open(), nullptr);
    // The same key that closes the menu outside combat is ignored here; otherwise one press could
    // arrive by both roads and go back twice.
    menu->readKey(27, MENU_KEY_ESCAPE, "esc");
    EXPECT_EQ(collection->getCurrentMenu(), menu);
    collection->onEscape();
    EXPECT_NE(collection->getCurrentMenu(), menu);
    game->setInCombat(false);
}
