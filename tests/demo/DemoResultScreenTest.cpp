// What a player meets around the crossing's result screen and in the
// menus, played under Xvfb by what the screen and the log show: the
// medikit its key promises, a quicksave refused once the round is over, a
// save loaded from the in-game menu opened over the result screen, the
// difficulty the new game menu starts with, and the credits.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoPlayerScreens.h"

namespace
{
// The player's script: every second of game time the raiders alive and the
// walker's health; "round done" ends a round. F6 ends the fight.
const std::string roundWatch = std::string(R"(
script round_watch
sub main
loop
setString "round raiders"
printStringValue
countAliveHostileUnits
printValue
setPlayer 0
setUnitByIdString walker
setString "round health"
printStringValue
healthPercentage
printValue
setString "round done"
printStringValue
wait 1
endLoop
endSub
endScript
)") + raidersFallOnF6;

// The main menu's "Credits", below "Options".
constexpr int creditsY = 547;

std::optional<int> lastRound(const std::string &log, const std::string &label)
{
    return lastLoggedValue(log, "round " + label);
}

// Escape, pressed again until the menus' column shows (a loaded machine
// may take a press and its release in one frame).
bool openInGameMenu(DemoWindow &demo)
{
    for (int tries = 0; tries < 3; ++tries)
    {
        demo.keys("Escape");
        if (grabLongUntil(demo, [&] { return showsInGameMenu(demo); }))
            return true;
        demo.screen.save("demo_no_in_game_menu.png");
    }
    return false;
}

// Clicks the loading window's "Start" (once the mission loaded) until the
// player's watch counts a round in play.
bool startFromLoadingWindow(DemoWindow &demo)
{
    for (int tries = 0; tries < 10; ++tries)
    {
        const size_t rounds = countOf(demo.log(), "INFO: round done");
        demo.clickAt(768, 648);
        if (waitForLog(demo.dir, "INFO: round done", rounds + 1, 10))
            return true;
    }
    return false;
}
} // namespace

// Under Xvfb, as a player: a new game with the walker hurt by the player's
// script; "h" uses a medikit and the health comes back. F5 quicksaves; the
// raiders fall (F6) and the result screen comes. There F5 writes nothing
// (the round is over) and says so; Escape opens the in-game menu over the
// result screen, and its "Load game" loads the quicksave as it would from the
// main menu: the crossing begins again at the save, three raiders up.
TEST(DemoResultScreen, MedikitThenQuicksaveRefusedAndLoadFromTheResultScreen)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", "setPlayer 0\nsetUnitByIdString walker\nsetValue 40\nsetHealthPercentageToValue\n"
                         "startScriptProcess round_watch") +
        roundWatch;
    demo.replacedFiles["Profiles/Default/Config/keybinds.txt"] = bindingsWithF6();
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 90)) << demo.log();
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: round done", 2, 60)) << demo.log();

    // The medikit: half the health back (the raiders may hit meanwhile).
    const int hurt = lastRound(demo.log(), "health").value_or(0);
    ASSERT_GT(hurt, 0) << demo.log();
    ASSERT_LE(hurt, 40) << demo.log();
    EXPECT_TRUE(holdKeyUntil(
        demo, "h", [&] { return lastRound(demo.log(), "health").value_or(0) >= hurt + 30; }, 60))
        << "the medikit did not heal\n"
        << demo.log();
    EXPECT_EQ(demo.log().find("No item type"), std::string::npos) << demo.log();

    const std::string quicksave = demo.dir.file("Profiles/Default/Save/save_11.krs");
    ASSERT_TRUE(holdKeyUntil(demo, "F5", [&] { return fs::exists(quicksave); }, 60)) << demo.log();
    // Written whole into place: what the file holds now is the save.
    const std::string saved = readWholeFile(quicksave);

    ASSERT_TRUE(holdKeyUntil(
        demo, "F6", [&] { return lastRound(demo.log(), "raiders") == 0; }, 60))
        << demo.log();
    ASSERT_TRUE(grabLongUntil(demo, [&] { return showsResultScreen(demo); })) << "no result screen\n" << demo.log();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.screen.grab(demo.server.display);
    demo.screen.save("demo_result_screen.png");

    // The round is over: the quicksave is refused and the slot kept.
    EXPECT_TRUE(holdKeyUntil(
        demo, "F5", [&] { return demo.log().find("Quicksave refused") != std::string::npos; }, 60))
        << demo.log();
    EXPECT_EQ(readWholeFile(quicksave), saved) << "the quicksave was written on the result screen";

    // The in-game menu over the result screen, its "Load game", slot 11 and
    // "Load".
    ASSERT_TRUE(openInGameMenu(demo)) << "no in-game menu over the result screen\n" << demo.log();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.screen.grab(demo.server.display);
    demo.screen.save("demo_menu_over_result_screen.png");
    demo.clickAt(columnX, loadGameY);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.clickAt(528, 617); // slot 11
    demo.clickAt(463, 683); // "Load"
    ASSERT_TRUE(waitForLog(demo.dir, "Game::startCombat - Start done", 2, 120))
        << "the save did not load from the result screen\n"
        << demo.log();
    ASSERT_TRUE(startFromLoadingWindow(demo)) << demo.log();
    EXPECT_EQ(lastRound(demo.log(), "raiders"), 3) << demo.log();
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

// Under Xvfb, as a player: the new game menu shows the difficulty "Start
// game" plays lit (easy, the first time); a click on "Hard" lights it
// instead. The credits rise with the demo's own lines, not one placeholder.
TEST(DemoResultScreen, NewGameShowsItsDifficultyAndTheCreditsTheirLines)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    ASSERT_TRUE(demo.start()) << demo.failure;
    const int bx = demoLayoutValue("menu_layout.txt", "gui_newgamemenu_difficult_button_x"),
              by = demoLayoutValue("menu_layout.txt", "gui_newgamemenu_difficult_button_y"),
              bw = demoLayoutValue("menu_layout.txt", "gui_optionsmenu_difficult_button_w"),
              bh = demoLayoutValue("menu_layout.txt", "gui_optionsmenu_difficult_button_h"),
              step = demoLayoutValue("menu_layout.txt", "gui_optionsmenu_difficult_button_add_x");
    auto button = [&](int k) { return DemoWindow::Region{bx + k * step + 4, by + 4, bw - 8, bh - 8}; };
    // One lit among like ones: it stands out of the two others, which look
    // alike.
    auto lit = [&](int k)
    {
        const int a = (k + 1) % 3, b = (k + 2) % 3;
        return std::abs(demo.brightness(button(a)) - demo.brightness(button(b))) < 4 &&
               std::abs(demo.brightness(button(k)) - demo.brightness(button(a))) > 10;
    };
    demo.clickAt(columnX, newGameY);
    EXPECT_TRUE(grabLongUntil(demo, [&] { return lit(0); })) << "easy is not lit";
    demo.screen.save("demo_new_game_difficulty.png");
    demo.clickAt(bx + 2 * step + bw / 2, by + bh / 2);
    // Away from the buttons, so that none is lit by the pointer over it.
    demo.server.xdotool("mousemove --window " + demo.window + " 900 100");
    EXPECT_TRUE(grabLongUntil(demo, [&] { return lit(2); })) << "hard is not lit after its click";

    // The credits, from the main menu's column, which stays in view.
    demo.clickAt(columnX, creditsY);
    // Their lines: bands of bright rows with dark rows between, over the
    // middle of the screen right of the menu column.
    auto lines = [&]
    {
        int bands = 0;
        bool inText = false;
        for (int y = 0; y < demo.screen.height; ++y)
        {
            int bright = 0;
            for (int x = 360; x < 1000; ++x)
            {
                const uint32_t p = demo.screen.pixels[size_t(y) * demo.screen.width + x];
                bright += ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3 > 170;
            }
            const bool text = bright >= 2;
            bands += text && !inText;
            inText = text;
        }
        return bands;
    };
    EXPECT_TRUE(grabLongUntil(demo, [&] { return lines() >= 6; })) << lines() << " lines of credits";
    demo.screen.save("demo_credits.png");
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

namespace
{
// Where the combat window's HUD lies on the 1024 x 768 screen: the health
// box, the weapon box and the ammunition boxes, the radar, the message box
// and the pilot's portrait.
const DemoWindow::Region hudHealth{30, 686, 188, 52}, hudWeapon{804, 606, 88, 42}, hudAmmo{812, 686, 176, 30},
    hudRadar{860, 10, 150, 150}, hudMessage{140, 24, 490, 80}, hudPortrait{10, 10, 120, 120};
const std::vector<DemoWindow::Region> hudRegions{hudHealth, hudWeapon, hudAmmo, hudRadar, hudMessage, hudPortrait};
} // namespace

// Under Xvfb, as a player: the in-game menu, the upgrades screen and the
// result screen each cover the play behind them: where the HUD (health,
// weapon and ammunition boxes, the radar, the message box and the
// portrait) lies they show what the main menu shows there, or their own
// panel; the in-game menu opened over the result screen covers its title.
TEST(DemoResultScreen, ScreensCoverWhatIsBehindThem)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Config/user_autoexec.krs"] = userAutoexec("", "startScriptProcess round_watch") + roundWatch;
    demo.replacedFiles["Profiles/Default/Config/keybinds.txt"] = bindingsWithF6();
    ASSERT_TRUE(demo.start()) << demo.failure;
    // The main menu as it stands once its fade ended: what the menus show
    // where the HUD lies in play.
    ASSERT_TRUE(grabUntilStill(demo, hudRegions));
    const ScreenGrab mainMenu = demo.screen;
    ASSERT_TRUE(enterNewGame(demo, 90)) << demo.log();
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: round done", 3, 60)) << demo.log();
    // The HUD is up: it differs from the menu there.
    const auto hudShown = [&]
    {
        const DemoWindow::Region &r = hudHealth;
        return std::abs(demo.brightness(r) - mainMenu.brightness(r.x, r.y, r.w, r.h)) > 3;
    };
    ASSERT_TRUE(grabLongUntil(demo, hudShown)) << "no HUD to cover";
    demo.screen.save("demo_play_hud.png");
    const auto likeTheMainMenu = [&](const DemoWindow::Region &r)
    { return std::abs(demo.brightness(r) - mainMenu.brightness(r.x, r.y, r.w, r.h)) < 4; };

    // The in-game menu.
    ASSERT_TRUE(openInGameMenu(demo)) << "no in-game menu\n" << demo.log();
    ASSERT_TRUE(grabUntilStill(demo, hudRegions));
    demo.screen.save("demo_in_game_menu.png");
    for (const DemoWindow::Region &r : hudRegions)
        EXPECT_TRUE(likeTheMainMenu(r)) << "the in-game menu shows the play at " << r.x << "," << r.y;
    demo.clickAt(columnX, 269); // "Resume"
    ASSERT_TRUE(grabLongUntil(demo, [&] { return !showsInGameMenu(demo); })) << "no resume";

    // The upgrades screen: its title over the top of the screen, where the
    // message box and the portrait lie in play.
    // Held until its slots show: grey boxes where the ground is green.
    const DemoWindow::Region slot{60, 210, 400, 40};
    const std::vector<DemoWindow::Region> upgradeSlots{
        slot, {540, 120, 420, 45}, {540, 210, 420, 45}, {540, 385, 420, 45}};
    const auto upgradesShown = [&]
    {
        const std::array<double, 3> m = demo.screen.mean(slot.x, slot.y, slot.w, slot.h);
        return m[1] < m[0] + 10 && demo.brightness(slot) < 90;
    };
    ASSERT_TRUE(holdKeyUntil(
        demo, "u", [&] { return demo.screen.grab(demo.server.display) && upgradesShown(); }, 60))
        << "no upgrades screen";
    // Its own slots at rest: its fade has ended. Elsewhere it shows its dusk
    // backdrop, which flickers and drifts as long as it is open.
    ASSERT_TRUE(grabUntilStill(demo, upgradeSlots)) << "the upgrades screen never came to rest";
    demo.screen.save("demo_upgrades_screen.png");
    ASSERT_TRUE(holdKeyUntil(
        demo, "u", [&] { return demo.screen.grab(demo.server.display) && !upgradesShown(); }, 60))
        << "the upgrades screen did not close";

    // Won: the result screen over the whole play.
    ASSERT_TRUE(holdKeyUntil(
        demo, "F6", [&] { return lastRound(demo.log(), "raiders") == 0; }, 60))
        << demo.log();
    ASSERT_TRUE(grabLongUntil(demo, [&] { return showsResultScreen(demo); })) << "no result screen\n" << demo.log();
    ASSERT_TRUE(grabUntilStill(demo, hudRegions));
    demo.screen.save("demo_result_screen_covers.png");
    // Where the health, weapon and ammunition boxes were the panel shows,
    // as it does just above them.
    for (const DemoWindow::Region &r : {hudHealth, hudWeapon, hudAmmo})
        EXPECT_LT(std::abs(demo.brightness(r) - demo.screen.brightness(r.x, r.y - 120, r.w, r.h)), 4)
            << "the HUD shows over the result screen at " << r.x << "," << r.y;

    // The in-game menu over the result screen.
    ASSERT_TRUE(openInGameMenu(demo)) << "no in-game menu over the result screen\n" << demo.log();
    const DemoWindow::Region title{412, 160, 200, 35};
    ASSERT_TRUE(grabUntilStill(demo, {title, hudHealth}));
    demo.screen.save("demo_in_game_menu_over_result.png");
    EXPECT_TRUE(likeTheMainMenu(title)) << "the result screen's title shows through the in-game menu";
    for (const DemoWindow::Region &r : hudRegions)
        EXPECT_TRUE(likeTheMainMenu(r)) << "the in-game menu shows the play at " << r.x << "," << r.y;
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

// Under Xvfb, as a player: the window made smaller (640 x 480) in the middle
// of the play keeps its HUD, laid over the smaller window where it stood on
// the larger one; made large again, the HUD is back in its old place.
TEST(DemoResultScreen, TheHudFollowsAResizedWindow)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Config/user_autoexec.krs"] = userAutoexec("", "startScriptProcess round_watch") + roundWatch;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 90)) << demo.log();
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: round done", 3, 60)) << demo.log();
    // The health box stands out of the ground beside it (its own size
    // further right), at the window's scale.
    const auto healthShown = [&](double scale)
    {
        const DemoWindow::Region box{int(hudHealth.x * scale), int(hudHealth.y * scale), int(hudHealth.w * scale),
                                     int(hudHealth.h * scale)};
        return std::abs(demo.brightness(box) - demo.screen.brightness(box.x + 2 * box.w, box.y, box.w, box.h)) >
               12;
    };
    ASSERT_TRUE(grabLongUntil(demo, [&] { return healthShown(1.0); })) << "no HUD at the start";
    ASSERT_TRUE(demo.server.xdotool("windowsize --sync " + demo.window + " 640 480"));
    EXPECT_TRUE(grabLongUntil(demo, [&] { return healthShown(0.625); }))
        << "no HUD in the smaller window\n"
        << demo.log();
    // The window alone, at the screen's top left.
    ScreenGrab window;
    window.width = std::min(640, demo.screen.width);
    window.height = std::min(480, demo.screen.height);
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x)
            window.pixels.push_back(demo.screen.pixels[size_t(y) * demo.screen.width + x]);
    window.save("demo_hud_after_resize.png");
    ASSERT_TRUE(demo.server.xdotool("windowsize --sync " + demo.window + " 1024 768"));
    EXPECT_TRUE(grabLongUntil(demo, [&] { return healthShown(1.0); })) << "no HUD once large again";
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
