// The animation recorder's editing as a developer works it in the crossing:
// a walk of the walker recorded with the panel's buttons, then smoothed,
// cut and put back over a stretch of its ticks chosen on the time line,
// judged by the record the game writes and by the panel on the screen.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Last: they bring in Xlib, whose macros would break the headers above.
#include "DemoWalkerPlayer.h"

namespace
{
// The recorder's panel at the screen's top left, as its layout places it:
// its buttons (add unit, record, stop, rewind; the tick list's first entry,
// "5t"; smooth position, delete position, undo), the unit list's first
// entry and the time line.
constexpr DemoWindow::Region recorderTitle{0, 0, 512, 6}, addUnitButton{256, 32, 32, 32},
    recordButton{352, 32, 32, 32}, stopButton{432, 32, 32, 32}, rewindButton{472, 32, 32, 32},
    firstUnitEntry{256, 72, 204, 16}, timeLine{12, 176, 400, 16}, fiveTicksEntry{96, 216, 38, 16},
    smoothPositionButton{190, 216, 32, 32}, deletePositionButton{96, 256, 32, 32}, undoButton{8, 256, 32, 32};

std::string recordOf(const DemoWindow &demo)
{
    return readWholeFile(demo.dir.file("Data/Record/ani_record_0_demo.krs"));
}

// Waits for the record to change from what it was (and be whole: its end
// written); the new text, or the old one when it never changed.
std::string recordChangedFrom(const DemoWindow &demo, const std::string &was)
{
    for (Patience patience(60); patience; std::this_thread::sleep_for(std::chrono::milliseconds(200)))
    {
        const std::string now = recordOf(demo);
        if (now != was && now.find("endScript") != std::string::npos)
            return now;
    }
    return was;
}

size_t ticksOf(const std::string &record)
{
    return countOf(record, "aniTick\r\n");
}
} // namespace

// Under Xvfb, as a developer: "New game", the crossing. "t" and "k" select
// the walker, F8 opens the recorder's panel, the pause key leaves the
// pointer to the player. "Add unit" puts the walker into the record set and
// its list; chosen there, "record" counts down and the play goes on: a click
// on the ground sends the walker up and across the screen; the player
// pauses and stops the recording. The record holds the walk, tick by tick.
// "Rewind", then the time line dragged with the right button marks its
// first half; with "5t" chosen, "smooth position" rewrites the moves of
// that half (the ticks stay), "delete position" cuts that half's ticks out,
// and "undo" puts the smoothed record back as it was.
TEST(DemoRecorder, AWalkRecordedInThePanelIsSmoothedCutAndPutBack)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", "startScriptProcess rec_watch") + walkerWatchScript("rec", "", "");
    WalkerPlayer player(demo, "rec");
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 240)) << demo.log();
    ASSERT_TRUE(waitForTheOpeningFade(demo)) << "the crossing did not come out of its fade";
    ASSERT_TRUE(player.nextRound()) << player.tail();

    const auto panelShown = [&] { return rimPixels(demo, recorderTitle) > 300; };
    // The crossing's first words go from the message box, which lies over the
    // panel's upper buttons: the ground shows there again.
    ASSERT_TRUE(grabLongUntil(demo, [&] { return demo.screen.brightness(140, 30, 480, 70) > 50; }))
        << "the message box stayed";
    // The walker selected: "t" lets go of it, "k" selects the player's
    // units. Then the recorder's key.
    demo.keys("t");
    demo.keys("k");
    demo.keys("F8");
    ASSERT_TRUE(grabLongUntil(demo, panelShown)) << "no recorder panel\n" << demo.log();
    demo.keys("p");
    const double emptyList = demo.brightness(firstUnitEntry);
    clickOn(demo, addUnitButton);
    ASSERT_TRUE(demo.grabUntil([&] { return std::abs(demo.brightness(firstUnitEntry) - emptyList) > 8; }))
        << "no unit listed\n"
        << demo.log();
    EXPECT_NE(readWholeFile(demo.dir.file("Data/Record/ani_batch_file_demo.krs")).find("START-ANI-ID-0"),
              std::string::npos);
    // Chosen by a click (the panel opened after the selection, so nothing
    // is chosen yet), its entry takes the chosen look.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.screen.grab(demo.server.display);
    const int unchosen = rimPixels(demo, firstUnitEntry);
    clickOn(demo, firstUnitEntry);
    ASSERT_TRUE(demo.grabUntil([&] { return std::abs(rimPixels(demo, firstUnitEntry) - unchosen) > 30; }))
        << "the walker's entry was not chosen: " << unchosen << " rim pixels";
    // Its record so far: its place when it was added.
    const std::string added = recordOf(demo);
    EXPECT_NE(added.find("aniEnd"), std::string::npos) << added;

    // The count down, then the play goes on: the watch's rounds come again.
    clickOn(demo, recordButton);
    ASSERT_TRUE(player.nextRound()) << "the play did not go on after the count down\n" << player.tail();
    const std::string walked = "INFO: rec done";
    // Sent up and to the right of the screen by a click on the ground there,
    // the walker walks for a while.
    demo.clickAt(760, 200);
    for (PlayedRounds rounds(demo.dir, walked, 8); rounds;)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    demo.keys("p");
    clickOn(demo, stopButton);
    const std::string recorded = recordChangedFrom(demo, added);
    const size_t ticks = ticksOf(recorded);
    ASSERT_GE(ticks, 60u) << "no walk recorded\n" << recorded.substr(0, 2000) << demo.log();
    EXPECT_GE(countOf(recorded, "aniMoveX "), 20u) << recorded.substr(0, 2000);
    EXPECT_GE(countOf(recorded, "aniMoveZ "), 10u) << "the walk did not go across\n"
                                                   << recorded.substr(0, 2000);

    clickOn(demo, rewindButton);
    // The end of the stretch: the time line's middle, dragged to with the
    // right button held, the game given rounds of its panel to follow.
    demo.server.xdotool("mousemove --window " + demo.window + " " + std::to_string(timeLine.x + 4) + " " +
                        std::to_string(timeLine.y + 8));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    demo.server.xdotool("mousedown 3");
    for (int x = timeLine.x + 20; x <= timeLine.x + timeLine.w / 2; x += 20)
    {
        demo.server.xdotool("mousemove --window " + demo.window + " " + std::to_string(x) + " " +
                            std::to_string(timeLine.y + 8));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    demo.server.xdotool("mouseup 3");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    clickOn(demo, fiveTicksEntry);

    clickOn(demo, smoothPositionButton);
    const std::string smoothed = recordChangedFrom(demo, recorded);
    demo.screen.grab(demo.server.display);
    demo.screen.save("demo_crossing_recorder_smoothed.png");
    ASSERT_TRUE(smoothed != recorded) << "smoothing left the record\n" << demo.log();
    EXPECT_EQ(ticksOf(smoothed), ticks) << "smoothing changed the ticks";

    clickOn(demo, deletePositionButton);
    const std::string cut = recordChangedFrom(demo, smoothed);
    EXPECT_LT(ticksOf(cut), ticks * 3 / 4) << "delete did not cut the stretch out\n" << demo.log();
    EXPECT_GT(ticksOf(cut), ticks / 4) << "delete cut more than the stretch";

    clickOn(demo, undoButton);
    EXPECT_TRUE(recordChangedFrom(demo, cut) == smoothed) << "undo did not put the record back";

    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
