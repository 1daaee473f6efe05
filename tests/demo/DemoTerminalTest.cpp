// The crossing's relay terminal used as a player uses it: walked to, read
// with space page by page, closed, and its note found again in the log.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

// Last: they bring in Xlib, whose macros would break the headers above.
#include "DemoWalkerPlayer.h"

namespace
{
// The player's script: four times a second the walker's place and the
// relay note's state in the log (0 none, 1 unread, 2 read); a round ends
// with "relay done".
std::string relayWatch()
{
    return walkerWatchScript("relay", "permanentGlobal int,log_entry_state_relay_note\n",
                             "setString \"relay note\"\nprintStringValue\n"
                             "getVariable log_entry_state_relay_note\nprintValue\n");
}

// The terminal's panel as its layout lays it out (the screen's middle).
DemoWindow::Region terminalPart(const std::string &part)
{
    const std::string key = "gui_screen_style_terminal_";
    return {demoLayoutValue("terminal_layout.txt", key + "background_x") +
                demoLayoutValue("terminal_layout.txt", key + part + "_x"),
            demoLayoutValue("terminal_layout.txt", key + "background_y") +
                demoLayoutValue("terminal_layout.txt", key + part + "_y"),
            demoLayoutValue("terminal_layout.txt", key + part + "_w"),
            demoLayoutValue("terminal_layout.txt", key + part + "_h")};
}

// The panel's flat dark grey between its text and its buttons, where neither
// the text nor the scan bars nor the crossing's green and brown ground show.
bool showsTerminal(const DemoWindow &demo)
{
    const DemoWindow::Region text = terminalPart("textarea");
    const int y = text.y + text.h + 4;
    for (int x = text.x; x < text.x + text.w; x += 4)
    {
        const uint32_t p = demo.screen.pixels[size_t(y) * demo.screen.width + x];
        const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
        if (std::abs(r - g) > 6 || b < g || b > g + 14 || g < 15 || g > 60)
            return false;
    }
    return true;
}

// The letters of a page: the bright pixels of the text area.
int letters(const DemoWindow &demo)
{
    const DemoWindow::Region text = terminalPart("textarea");
    return pixelsIn(demo.screen, text.x, text.y, text.w, text.h,
                    [](int r, int g, int b) { return r + g + b > 450; });
}
} // namespace

// Under Xvfb, as a player: "New game", the crossing. The relay terminal
// stands a few steps from the walker's start (south-west of it, by the
// log's place); the player walks onto it and presses space. Its panel opens
// over the paused play with the note's first page; the next page's arrow
// shows other lines, the previous page's arrow the first again, and "Close"
// shuts it. The note is then in the log, unread; the log's key ("l") lists
// it first, and a click on it shows its text and marks it read.
TEST(DemoTerminal, TheRelayNoteIsReadPageByPageAndKeptInTheLog)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", "startScriptProcess relay_watch") + relayWatch();
    WalkerPlayer player(demo, "relay");
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 240)) << demo.log();
    ASSERT_TRUE(waitForTheOpeningFade(demo)) << "the crossing did not come out of its fade";
    ASSERT_TRUE(player.nextRound()) << player.tail();
    EXPECT_EQ(player.value("note"), 0) << "the note was in the log before the terminal was read";

    // The terminal stands at (-4, -27): up the screen is +x, left is +z.
    bool there = false;
    for (Patience patience(240); patience && !there;)
    {
        ASSERT_TRUE(player.nextRound()) << player.tail();
        const double dx = -4 - player.value("walker x") / 1000.0,
                     dz = -27 - player.value("walker z") / 1000.0;
        there = std::hypot(dx, dz) < 0.8;
        if (!there)
            player.walkTowards(512 - dz * 25, 384 - dx * 25,
                               std::clamp(int(std::hypot(dx, dz) * 150), 80, 400));
    }
    ASSERT_TRUE(there) << "the walker never reached the terminal\n" << player.tail();
    ASSERT_FALSE(showsTerminal(demo)) << "a panel before space";

    const bool opened = holdKeyUntil(
        demo, "space", [&] { return demo.screen.grab(demo.server.display) && showsTerminal(demo); }, 60);
    ASSERT_TRUE(opened) << "space by the terminal opened no panel\n" << player.tail();
    // The text types in line by line: at rest once alike for a while.
    ASSERT_TRUE(grabUntilStill(demo, {terminalPart("textarea")}));
    const int first = letters(demo);
    demo.screen.save("demo_crossing_terminal.png");
    EXPECT_GT(first, 300) << "no text on the first page";

    const auto pageTurns = [&](int from)
    {
        return demo.grabUntil([&] { return std::abs(letters(demo) - from) > from / 5; }) &&
               grabUntilStill(demo, {terminalPart("textarea")});
    };
    clickOn(demo, terminalPart("next"));
    ASSERT_TRUE(pageTurns(first)) << "the next page's arrow left the first page";
    const int second = letters(demo);
    demo.screen.save("demo_crossing_terminal_page_2.png");
    EXPECT_GT(second, 100) << "no text on the second page";
    clickOn(demo, terminalPart("prev"));
    ASSERT_TRUE(pageTurns(second)) << "the previous page's arrow left the second page";
    const int again = letters(demo);
    EXPECT_LT(std::abs(again - first), std::abs(again - second) / 2)
        << "not the first page again: " << first << ", " << second << ", " << again;

    clickOn(demo, terminalPart("close"));
    ASSERT_TRUE(demo.grabUntil([&] { return !showsTerminal(demo); })) << "Close left the panel";
    ASSERT_TRUE(player.nextRound()) << "the play stayed paused after Close\n" << player.tail();
    ASSERT_TRUE(player.nextRound()) << player.tail();
    EXPECT_EQ(player.value("note"), 1) << "the note is not in the log, unread\n" << player.tail();

    // The log: its list at the left, the newest entry first; the text of the
    // chosen one at the right.
    const DemoWindow::Region firstEntry{42, 74, 260, 32}, entryText{380, 76, 600, 580};
    const auto textShown = [&]
    {
        return pixelsIn(demo.screen, entryText.x, entryText.y, entryText.w, entryText.h,
                        [](int r, int g, int b) { return r + g + b > 450; });
    };
    demo.keys("l");
    ASSERT_TRUE(demo.grabUntil(
        [&] {
            return demo.brightness(firstEntry) > demo.brightness({42, 600, 260, 32}) + 10;
        }))
        << "no log screen with an entry";
    ASSERT_TRUE(grabUntilStill(demo, {firstEntry, entryText}));
    const int before = textShown();
    clickOn(demo, firstEntry);
    ASSERT_TRUE(demo.grabUntil([&] { return textShown() > before + 300; })) << "the entry showed no text";
    demo.screen.save("demo_crossing_terminal_log.png");
    demo.keys("Escape");
    bool read = false;
    for (PlayedRounds rounds(demo.dir, "INFO: relay done", 8); rounds && !read;)
        read = player.nextRound() && player.value("note") == 2;
    EXPECT_TRUE(read) << "the note was not marked read\n" << player.tail();

    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
