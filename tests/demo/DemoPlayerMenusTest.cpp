// What a player does in the main menu's screens before a mission, played
// under Xvfb by what the screen shows and judged by the files the game
// writes: a controller type picked from its list in the options, and a
// profile made and deleted again.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoPlayerScreens.h"

namespace
{
constexpr int optionsY = 476;

// "key = value" of a file the game wrote, or empty.
std::string valueIn(const std::string &text, const std::string &key)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + " = ", 0) == 0)
        {
            std::string value = line.substr(key.size() + 3);
            while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
                value.pop_back();
            return value;
        }
    return "";
}
} // namespace

// Under Xvfb, as a player: in the options the controller type's button
// ("Mouse 1") opens its list over the rows below it; its first row,
// "Keyboard", is picked and the list closes. The main menu's "Quit", and
// the profile's bindings keep the keyboard (type 100, the mouse's 101).
TEST(DemoPlayerMenus, AControllerTypePickedFromItsListIsKept)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    ASSERT_TRUE(demo.start()) << demo.failure;
    const std::string bindings = "Profiles/Default/Config/keybinds.txt";
    ASSERT_EQ(valueIn(readWholeFile(demo.dir.file(bindings)), "controller_type"), "101");
    const int x = demoLayoutValue("menu_layout.txt", "gui_optionsmenu_controllertype_x"),
              y = demoLayoutValue("menu_layout.txt", "gui_optionsmenu_controllertype_y"),
              w = demoLayoutValue("menu_layout.txt", "gui_optionsmenu_controllertype_w"),
              h = demoLayoutValue("menu_layout.txt", "gui_optionsmenu_controllertype_h");
    // The list's rows lie over the key rows below its button; its arrow
    // for scrolling up stands right of it, where the dusk is dark.
    const DemoWindow::Region keyColumn{x + w - 130, y + h + 4, 120, h - 8}, upArrow{x + w + 4, y + 4, 16, h - 8};

    demo.clickAt(columnX, optionsY);
    // The options menu is up once its music slider shows its fill.
    const DemoWindow::Region musicFill{939, 86, 4, 8};
    const double fillBefore = demo.brightness(musicFill);
    ASSERT_TRUE(grabLongUntil(demo, [&] { return demo.brightness(musicFill) > fillBefore + 20; }))
        << "no options menu";
    ASSERT_TRUE(grabUntilStill(demo, {{x, y, w, h}, keyColumn, upArrow}));
    const double noArrow = demo.brightness(upArrow);
    demo.clickAt(x + w / 2, y + h / 2);
    const bool listShown = grabLongUntil(demo, [&] { return demo.brightness(upArrow) > noArrow + 30; });
    demo.screen.save("demo_options_controller_list.png");
    ASSERT_TRUE(listShown) << "no list of controller types";

    demo.clickAt(x + w / 2, y + h / 2); // "Keyboard"
    EXPECT_TRUE(grabLongUntil(demo, [&] { return std::abs(demo.brightness(upArrow) - noArrow) < 6; }))
        << "the list did not close";
    demo.clickAt(columnX, quitY);
    EXPECT_EQ(waitForExit(demo.pid, 60), 0) << "Quit did not end the game";
    demo.pid = -1;
    EXPECT_EQ(valueIn(readWholeFile(demo.dir.file(bindings)), "controller_type"), "100")
        << readWholeFile(demo.dir.file(bindings));
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

// Under Xvfb, as a player: in the profiles menu "New" makes a profile named
// from the keyboard, which is then the one chosen; "Delete" deletes it, its
// folder with it, and the default profile is the one chosen again. Its row
// in the list is empty once more.
TEST(DemoPlayerMenus, AProfileMadeInTheMenuIsDeletedWithItsFolder)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    ASSERT_TRUE(demo.start()) << demo.failure;
    const int rowX = demoLayoutValue("menu_layout.txt", "gui_profilesmenu_button_x"),
              rowY = demoLayoutValue("menu_layout.txt", "gui_profilesmenu_button_y"),
              rowW = demoLayoutValue("menu_layout.txt", "gui_profilesmenu_button_w"),
              rowH = demoLayoutValue("menu_layout.txt", "gui_profilesmenu_button_h");
    const DemoWindow::Region secondRow{rowX + 8, rowY + rowH + 6, rowW - 16, rowH - 12};

    demo.clickAt(columnX, profilesY);
    ASSERT_TRUE(grabUntilStill(demo, {secondRow}));
    const double emptyRow = demo.brightness(secondRow);
    demo.clickAt(600, 714); // "New"
    demo.keys("BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    demo.type("Tester");
    demo.keys("Return");
    ASSERT_TRUE(demo.grabUntil([&] { return fs::is_directory(demo.dir.path() / "Profiles/Tester"); }))
        << "no new profile\n"
        << demo.log();
    ASSERT_TRUE(grabUntilStill(demo, {secondRow}));
    const double namedRow = demo.brightness(secondRow);
    EXPECT_GT(std::abs(namedRow - emptyRow), 1.0) << "the new profile's row looks as an empty one";
    demo.screen.save("demo_profiles_made.png");

    demo.clickAt(736, 714); // "Delete"
    EXPECT_TRUE(demo.grabUntil([&] { return !fs::exists(demo.dir.path() / "Profiles/Tester"); }))
        << "the profile's folder stays";
    EXPECT_TRUE(grabLongUntil(demo, [&] { return std::abs(demo.brightness(secondRow) - emptyRow) < 0.5; }))
        << "the deleted profile's row is not empty again";
    demo.screen.save("demo_profiles_deleted.png");
    EXPECT_NE(readWholeFile(demo.dir.file("Profiles/current_profile.txt")).find("current_profile=Default"),
              std::string::npos)
        << readWholeFile(demo.dir.file("Profiles/current_profile.txt"));
    EXPECT_TRUE(fs::is_directory(demo.dir.path() / "Profiles/Default"));
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
