// Styled hint queues, their speech tags, and the bar window that shows its
// texts through them.
#include "tests/ui/CombatTestSupport.h"

#include "gui/WexelFormattedText.h"
#include "gui/WexelSlider.h"
#include "platform/win/Clock.h"
#include "ui/CombatWindow.h"
#include "ui/ElaborateBarWindow.h"
#include "ui/ElaborateHintMessageWindow.h"

using namespace ui;

// Runs the hint code on a clock set by hand. The tests move the time with at() and then call the
// manager's or window's own update, so a fade or a life time can be checked to the millisecond
// without waiting.
class StyledHintsTest : public CombatTest
{
  protected:
    // The manual time belongs to the process and not to the fixture, so it must be cleared here or
    // later tests would run on a stopped clock.
    void TearDown() override
    {
        win::clearManualTime();
        CombatTest::TearDown();
    }
    // Sets the clock first and updates Timer after it; in the other order Timer would still hold
    // the time before the step.
    void at(int ms)
    {
        win::setManualTime(static_cast<uint32_t>(ms));
        Timer::update();
    }
};

// The callback writes the kind and the file of a tag into one string, so a case checks the text
// left over, the file asked for and whether it was to be streamed.
TEST(SpeechTags, PlayedAndTakenOut)
{
    struct Case
    {
        const char *text, *shown, *played;
    } cases[] = {
        {" <audiofile:Data/Speech/a.wav >Go", " Go", "file Data/Speech/a.wav;"},
        {"Look <b>here</b>", "Look <b>here</b>", ""},
        {"<audiofilestream:s.ogg> on", " on", "stream s.ogg;"},
        // A tag right after a removed one is passed over.
        {"<audiofile:a.wav><audiofile:b.wav>x", "<audiofile:b.wav>x", "file a.wav;"},
        {"open < never closed", "open < never closed", ""},
        {"<audiofile:a.wav", "<audiofile:a.wav", ""},
    };
    for (const Case &c : cases)
    {
        std::string played;
        const std::string shown = takeSpeechTags(c.text, [&](bool stream, const std::string &file)
                                                 { played += (stream ? "stream " : "file ") + file + ";"; });
        EXPECT_EQ(shown, c.shown) << c.text;
        EXPECT_EQ(played, c.played) << c.text;
    }
}

// With 3000 ms between starts, "a" starts at 10000, "b" at 13000 and "c" at 16000. The queue is
// looked at one millisecond before a start and on it, so 12999 still gives 10000.
TEST_F(StyledHintsTest, QueueTimeSpacesTheStarts)
{
    setLocale("gui_elaborate_hint_queued_queue_time = 3000\n");
    at(10000);
    StyledMessageManager manager(wexel.get(), game.get(), 0);
    for (const char *message : {"a", "b", "c"})
        manager.showMessage("queued", message);
    StyledMessageQueue *queue = manager.findQueue("queued");
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->getStartTime(), 10000);
    EXPECT_EQ(queue->getPendingCount(), 2);
    const int starts[] = {12999, 13000, 15999, 16000};
    const int expected[] = {10000, 13000, 13000, 16000};
    for (int i = 0; i < 4; ++i)
    {
        at(starts[i]);
        manager.update();
        EXPECT_EQ(queue->getStartTime(), expected[i]) << starts[i];
    }
    // Five seconds on with none pending: at once.
    at(21000);
    // The last start was at 16000, so the 3000 ms are long over and "d" does not have to wait as
    // pending.
    manager.showMessage("queued", "d");
    EXPECT_EQ(queue->getStartTime(), 21000);
    EXPECT_EQ(queue->getPendingCount(), 0);
}

// The fades take a second each: 50500 is halfway in, 51000 to 59000 is fully shown, and 59500 is
// halfway out.
TEST_F(StyledHintsTest, FadingAndPlainStylesLiveTheirLifeTime)
{
    setLocale("gui_elaborate_hint_faded_fading = 1\n"
              "gui_elaborate_hint_plain_life_time = 2000\n");
    at(50000);
    StyledMessageManager manager(wexel.get(), game.get(), 0);
    manager.showMessage("faded", "x");
    manager.showMessage("plain", "y");
    StyledMessageQueue *faded = manager.findQueue("faded");
    struct Case
    {
        int time;
        float transparency;
    } cases[] = {{50500, 0.5f}, {51000, 0.0f}, {59000, 0.0f}, {59500, 0.5f}};
    for (const Case &c : cases)
    {
        at(c.time);
        manager.update();
        // The queue belongs to the manager, which drops it at the end of its life. The pointer is
        // checked against a new lookup before it is read again.
        ASSERT_EQ(manager.findQueue("faded"), faded);
        EXPECT_NEAR(faded->getTransparency(), c.transparency, 0.01f) << c.time;
    }
    // The plain style started with its message, not at 0.
    EXPECT_EQ(manager.findQueue("plain"), nullptr) << "two seconds of life are over at 59.5 s";
    // A new message while fading out fades in from the transparency reached.
    manager.showMessage("faded", "again");
    EXPECT_EQ(faded->getFadeState(), 1);
    EXPECT_NEAR(faded->getTransparency(), 0.5f, 0.01f);
    at(59750);
    manager.update();
    EXPECT_NEAR(faded->getTransparency(), 0.25f, 0.01f);
    // These times are 10001 and 10501 ms after the second message at 59500. By the second update
    // the manager has dropped the queue, so the pointer must not be used from here on.
    at(69501);
    manager.update();
    at(70001);
    manager.update();
    EXPECT_EQ(manager.findQueue("faded"), nullptr);

    at(80000);
    manager.showMessage("plain", "z");
    // Shown at 80000 with a life of 2000 ms, the message is still there at 81999 and gone at
    // exactly 82000.
    at(81999);
    manager.update();
    EXPECT_NE(manager.findQueue("plain"), nullptr);
    at(82000);
    manager.update();
    EXPECT_EQ(manager.findQueue("plain"), nullptr);
}

TEST_F(StyledHintsTest, SubwindowStylesAndImmortalMessages)
{
    setLocale("gui_elaborate_hint_keep_immortal = 1\n");
    at(1000);
    gameUI->openCombatWindow(0, false);
    CombatWindow *combat = gameUI->getCombatWindow(0);
    combat->openSubWindow("ElaborateHintMessageWindow", 0);
    auto *hints = dynamic_cast<ElaborateHintMessageWindow *>(combat->getSubWindow("ElaborateHintMessageWindow"));
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->getStyle(), "none");
    // The style is set before the message because the message goes into the queue of the style
    // then in force; the lookup below asks for "keep".
    hints->setStyle("keep");
    hints->showMessage("stays");
    // 499 seconds after the message, far beyond the ten or so that the fading style lasts. The
    // update reaches the manager through the combat window's subwindows.
    at(500000);
    combat->updateSubWindows();
    EXPECT_NE(hints->getManager()->findQueue("keep"), nullptr);
}

// The foreground picture fills only part of the bar: start 10 and end 90 of a length of 100 give
// the offset 10 / 100 = 0.1 and the scale (90 - 10) / 100 = 0.8.
TEST_F(StyledHintsTest, BarWindowMapsAndFades)
{
    float offset = 0, scale = 0;
    barMapping(10, 90, 100, offset, scale);
    EXPECT_FLOAT_EQ(offset, 0.1f);
    EXPECT_FLOAT_EQ(scale, 0.8f);
    barMapping(0, 0, 0, offset, scale);
    EXPECT_FLOAT_EQ(scale, 1.0f) << "a bar of no length: no NaN";

    setLocale("bar_x = 100\nbar_y = 50\nbar_w = 100\nbar_h = 20\n"
              "bar_foreground_start = 10\nbar_foreground_end = 90\n"
              "bar_fading = 1\nbar_fade_after = 2000\nbar_img_hidden = Data/red.png\n"
              "bar_decoration_amount = 1\nbar_decoration_0_text = HP\n");
    at(1000);
    ElaborateBarWindow bar(wexel.get(), game.get(), 0);
    bar.configure("bar");
    ASSERT_NE(bar.getBar(), nullptr);
    ASSERT_NE(bar.getHiddenWindow(), nullptr);
    EXPECT_EQ(bar.getDecorations().size(), 1u);
    bar.setValue(0);
    EXPECT_FLOAT_EQ(bar.getBar()->GetValue(), 0.1f);
    // The value is held to 1 before it is mapped, giving 0.1 + 1 * 0.8 = 0.9; unheld, 2 would give
    // 1.7.
    bar.setValue(2);
    EXPECT_FLOAT_EQ(bar.getBar()->GetValue(), 0.9f);
    // No change, no new start of the wait.
    at(2500);
    // The earlier 2 was already held to 1, so this is the same value. The wait runs on from 1000
    // and is over at 3001; started anew at 2500, it would last until 4500.
    bar.setValue(1);
    at(3001);
    bar.update();
    EXPECT_TRUE(bar.isFaded());
    EXPECT_TRUE(bar.getHiddenWindow()->IsVisible());
    // Hidden by the HUD, a change does not bring it back.
    bar.hide(0);
    bar.setValue(0.5f);
    bar.update();
    EXPECT_FALSE(bar.getWindow()->IsVisible());
    bar.show(0);
    EXPECT_TRUE(bar.getWindow()->IsVisible());
    EXPECT_FALSE(bar.isFaded());
}
