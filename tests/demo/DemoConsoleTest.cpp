// The console as a player opens it in the crossing, played under Xvfb by
// what the screen, the log and the files the game writes show.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoPlayerScreens.h"

namespace
{
// The console's panel over the top of the view.
const DemoWindow::Region consolePanel{24, 24, 976, 200};

// Typed as a player types it: a word's letters, its blanks as the space key.
void typeLine(DemoWindow &demo, const std::string &text)
{
    demo.type("'" + text + "'");
}
} // namespace

// Under Xvfb, as a player: in the crossing the console's key ("tilde", the
// key left of 1) lays its panel over the top of the view. A part of an
// option's name is completed with Tab, and the option line typed after it
// turns the console's history on; a script line runs; Up brings the option
// line back and Enter runs it again. The key hides the panel. At the end
// the game writes both lines to its history file.
TEST(DemoConsole, ThePlayerTypesAnOptionAndAScriptLineAndTheGameKeepsThem)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 240)) << demo.log();
    ASSERT_TRUE(waitForTheOpeningFade(demo)) << "the crossing did not come out of its fade";
    const double viewBefore = demo.brightness(consolePanel);
    const auto panelShown = [&] { return std::abs(demo.brightness(consolePanel) - viewBefore) > 8; };

    ASSERT_TRUE(holdKeyUntil(
        demo, "grave", [&] { return demo.screen.grab(demo.server.display) && panelShown(); }, 60))
        << "no console";
    demo.screen.save("demo_console_open.png");

    const std::string changed = "GameConsole::enter - Option value changed.";
    typeLine(demo, "/console_history_sa");
    demo.keys("Tab");
    typeLine(demo, "1");
    demo.keys("Return");
    ASSERT_TRUE(waitForLog(demo.dir, changed, 1, 60)) << "the completed option line did not run\n" << demo.log();

    typeLine(demo, "setPlayer 0;setUnitByIdString walker;setValue 55;setHealthPercentageToValue;healthPercentage;"
                   "printValue");
    demo.keys("Return");
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: 55", 1, 60)) << "the script line did not run\n" << demo.log();
    demo.screen.grab(demo.server.display);
    demo.screen.save("demo_console_typed.png");

    demo.keys("Up Up Return");
    EXPECT_TRUE(waitForLog(demo.dir, changed, 2, 60)) << "Up did not bring the option line back\n" << demo.log();

    EXPECT_TRUE(holdKeyUntil(
        demo, "grave", [&] { return demo.screen.grab(demo.server.display) && !panelShown(); }, 60))
        << "the console did not close";
    demo.screen.save("demo_console_closed.png");

    EXPECT_EQ(demo.stop(), 0);
    const std::string history = readWholeFile(demo.dir.file("Config/console_history.txt"));
    EXPECT_NE(history.find("/console_history_save 1\r\n"), std::string::npos) << history;
    EXPECT_NE(history.find("setHealthPercentageToValue;healthPercentage;printValue\r\n"), std::string::npos)
        << history;
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
