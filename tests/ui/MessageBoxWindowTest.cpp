// The modal question box: its layout, answers at once or after the fade-out,
// modality, and a box without listener.
#include "ui/MessageBoxWindow.h"

#include "gui/WexelTextLabel.h"
#include "tests/support/WexelTestSupport.h"

#include <gtest/gtest.h>

using namespace ui;

namespace
{
// Opens question boxes, clicks at screen positions and records the answers the listener receives.
// The listener decides how long a box lives: by default it deletes the box inside the callback, so
// a test must not touch the box after its answer arrives. The layout test turns that off to click
// twice on one box and deletes it itself.
struct Answers final : IMessageBoxListener
{
    std::vector<int> answers;
    bool deleteOnAnswer = true;
    void messageBoxClosed(MessageBoxWindow *box, int id, int answer) override
    {
        EXPECT_EQ(id, 7);
        answers.push_back(answer);
        if (deleteOnAnswer)
            delete box;
    }
};

const char *const captions[] = {"Yes", "No"};
} // namespace

TEST_F(WexelTest, MessageBoxLayoutAndImmediateAnswer)
{
    Answers listener;
    listener.deleteOnAnswer = false;
    // A window beside the box takes no clicks while the box exists.
    WexelWindow *other = wexel->CreateSimpleWindow(0, 0, 200, 200, nullptr, 3);
    int otherClicks = 0;
    struct Count final : IWexelButtonListener
    {
        int *count;
        void CursorEvent(WexelButtonEvent *event) override { *count += event->type == 1; }
    } counter;
    counter.count = &otherClicks;
    WexelButton *otherButton =
        wexel->CreateSimpleTextButton(other, 10, 10, 100, 40, nullptr, nullptr, nullptr, "x", 9);
    otherButton->SetListener(&counter);

    auto *box = new MessageBoxWindow(wexel.get(), "Really?", 2, captions, nullptr, 256, 92, 96, 27, nullptr,
                                     7, &listener);
    EXPECT_EQ(box->getWindow()->GetPositionX(), 384);
    EXPECT_EQ(box->getWindow()->GetPositionY(), 338);
    WexelButton *area = box->getTextArea()->GetButton();
    EXPECT_EQ(area->GetX(), 16);
    EXPECT_EQ(area->GetY(), 5);
    EXPECT_EQ(area->GetSizeX(), 224);
    EXPECT_EQ(area->GetSizeY(), 80);
    ASSERT_EQ(box->getButtons().size(), 2u);
    // Two buttons of 96 fill 192 of the box's 256; half of the remaining 64 puts the first at 32
    // and the second at 32 + 96 = 128.
    EXPECT_EQ(box->getButtons()[0]->GetX(), 32);
    EXPECT_EQ(box->getButtons()[1]->GetX(), 128);
    EXPECT_EQ(box->getButtons()[1]->GetY(), 54);

    click(20, 20);
    EXPECT_EQ(otherClicks, 0);
    // Box position plus button position plus 10 lands inside the second button. An answer is the
    // button's index, hence 1 and then 0.
    click(384 + 128 + 10, 338 + 54 + 10);
    click(384 + 32 + 10, 338 + 54 + 10);
    EXPECT_EQ(listener.answers, (std::vector<int>{1, 0}));
    delete box;
    click(20, 20);
    EXPECT_EQ(otherClicks, 1);
    delete other;
}

TEST_F(WexelTest, MessageBoxFadeReportsTheFirstAnswerOnce)
{
    Answers listener;
    auto *box = new MessageBoxWindow(wexel.get(), "Quit?", 2, captions, nullptr, 256, 92, 96, 27, nullptr, 7,
                                     &listener);
    box->setCloseFadeTime(200);
    click(384 + 128 + 10, 338 + 54 + 10);
    // Comes while the box is fading, so it must not replace or follow the first answer.
    click(384 + 32 + 10, 338 + 54 + 10);
    EXPECT_TRUE(listener.answers.empty());
    // 20 frames of 16 make 320, enough to pass the fade time of 200. The loop ends at the answer,
    // when the listener has already deleted the box.
    for (int i = 0; i < 20 && listener.answers.empty(); ++i)
        frame(0, 0, 0, {}, 0, 16);
    EXPECT_EQ(listener.answers, (std::vector<int>{1}));
}

TEST_F(WexelTest, MessageBoxWithoutListenerDeletesItself)
{
    new MessageBoxWindow(wexel.get(), "Note", 1, captions, nullptr, 256, 92, 96, 27, nullptr, 7, nullptr);
    // A single button is centred at (256 - 96) / 2 = 80.
    click(384 + 80 + 10, 338 + 54 + 10);
    EXPECT_TRUE(log.contains("MessageBoxWindow::CursorEvent - No listener, deleting self!"));
}
