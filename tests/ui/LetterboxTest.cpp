// The letterbox bars: where they lie and that raising keeps them on top.
#include "ui/Letterbox.h"

#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelWindow.h"
#include "tests/support/WexelTestSupport.h"

#include <gtest/gtest.h>

TEST_F(WexelTest, LetterboxBarsCoverTheTopAndBottomRows)
{
    ui::Letterbox letterbox(wexel.get());
    WexelWindow *top = letterbox.getTop()->getWindow();
    WexelWindow *bottom = letterbox.getBottom()->getWindow();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(top->GetPositionY(), 0);
    EXPECT_EQ(top->GetSizeY(), 128);
    EXPECT_EQ(bottom->GetPositionY(), 640);
    EXPECT_EQ(bottom->GetPositionY() + bottom->GetSizeY(), 768);

    // A window raised before the bars ends up below them: a click on a bar
    // reaches no button of it.
    WexelWindow *game = wexel->CreateSimpleWindow(0, 0, 1024, 768, nullptr, 0);
    WexelButton *button =
        wexel->CreateSimpleTextButton(game, 0, 0, 1024, 768, nullptr, nullptr, nullptr, "", 5);
    struct Count final : IWexelButtonListener
    {
        int clicks = 0;
        void CursorEvent(WexelButtonEvent *event) override { clicks += event->type == 1; }
    } counter;
    button->SetListener(&counter);
    game->Raise();
    letterbox.raise();
    click(500, 50);
    click(500, 700);
    EXPECT_EQ(counter.clicks, 0);
    click(500, 400);
    EXPECT_EQ(counter.clicks, 1);
    delete game;
}
