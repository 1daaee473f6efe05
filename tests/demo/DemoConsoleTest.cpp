// The console as a player opens it in the crossing, played under Xvfb by
// what the screen, the log and the files the game writes show.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoPlayerScreens.h"

namespace
{
// Whether the console's panel lies over the top of the view: the gold rim
// along its bottom edge stands out of the green and brown of the ground as
// a row redder than it is green. (Its inside, a dark glass, shows what
// lies behind it, which changes as messages come and go.)
bool showsConsole(const ScreenGrab &screen)
{
    for (int y = 262; y < 292; ++y)
    {
        const std::array<double, 3> m = screen.mean(100, y, 800, 1);
        if (m[0] > m[1] + 20 && m[0] > 90)
            return true;
    }
    return false;
}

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
// line back and Enter runs it again. The key hides the panel, and F12
// keeps a screenshot of the view. At the end the game writes both lines to
// its history file.
TEST(DemoConsole, ThePlayerTypesAnOptionAndAScriptLineAndTheGameKeepsThem)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 240)) << demo.log();
    ASSERT_TRUE(waitForTheOpeningFade(demo)) << "the crossing did not come out of its fade";
    ASSERT_FALSE(showsConsole(demo.screen));
    const auto panelShown = [&] { return showsConsole(demo.screen); };

    ASSERT_TRUE(holdKeyUntil(
        demo, "grave", [&] { return demo.screen.grab(demo.server.display) && panelShown(); }, 60))
        << "no console";
    demo.screen.save("demo_console_open.png");
    // The key, held until the panel showed, may have repeated into the
    // input line: the player clears it first.
    demo.keys("BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");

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

    // The screenshot key keeps the view as a picture of the window's size.
    const auto shots = [&]
    {
        std::vector<fs::path> found;
        std::error_code error;
        for (const fs::directory_entry &entry : fs::directory_iterator(demo.dir.path() / "Screenshots", error))
            if (entry.path().extension() == ".bmp")
                found.push_back(entry.path());
        return found;
    };
    ASSERT_TRUE(holdKeyUntil(demo, "F12", [&] { return !shots().empty(); }, 60)) << "no screenshot\n" << demo.log();
    // Read once the game has written it whole: as long as its header says.
    std::string picture;
    const auto field = [&](size_t at)
    {
        return int32_t(uint32_t(uint8_t(picture[at])) | uint32_t(uint8_t(picture[at + 1])) << 8 |
                       uint32_t(uint8_t(picture[at + 2])) << 16 | uint32_t(uint8_t(picture[at + 3])) << 24);
    };
    for (Patience patience(30); patience; std::this_thread::sleep_for(std::chrono::milliseconds(200)))
    {
        picture = readWholeFile(shots().front().string());
        if (picture.size() >= 54 && size_t(field(2)) == picture.size())
            break;
    }
    ASSERT_GE(picture.size(), 54u);
    EXPECT_EQ(picture.substr(0, 2), "BM");
    EXPECT_EQ(field(18), 1024);
    EXPECT_EQ(std::abs(field(22)), 768);

    EXPECT_EQ(demo.stop(), 0);
    const std::string history = readWholeFile(demo.dir.file("Config/console_history.txt"));
    EXPECT_NE(history.find("/console_history_save 1\r\n"), std::string::npos) << history;
    EXPECT_NE(history.find("setHealthPercentageToValue;healthPercentage;printValue\r\n"), std::string::npos)
        << history;
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
