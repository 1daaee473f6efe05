// The loading window: its buttons through loading, closing once and the
// video file choice.
#include "ui/LoadingWindow.h"

#include "core/LocaleManager.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "gui/WexelButton.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

using namespace ui;

TEST(LoadingWindowVideo, HighQualityChoiceOnlyForTheChainVideo)
{
    const std::string chain = "Data/Videos/chain-anim_640x360.wmv";
    EXPECT_EQ(LoadingWindow::chooseVideoFile(chain, true, 1280, 720), "Data/Videos/chain-anim_720p.wmv");
    EXPECT_EQ(LoadingWindow::chooseVideoFile(chain, true, 1279, 720), chain);
    EXPECT_EQ(LoadingWindow::chooseVideoFile(chain, false, 1920, 1080), chain);
    EXPECT_EQ(LoadingWindow::chooseVideoFile("Data/Videos/other.wmv", true, 1920, 1080),
              "Data/Videos/other.wmv");
}

TEST_F(UiTest, LoadingWindowButtonsAndClosingOnce)
{
    // The settling step reads the game clock: earlier tests leave it running.
    Timer::resetForTests();
    LoadingWindow window(wexel.get(), nullptr, 0);
    ASSERT_NE(window.getCloseButton(), nullptr);
    EXPECT_TRUE(window.getCloseButton()->IsDisabled());
    // Without a disabled font the close button hides its caption while loading.
    EXPECT_STREQ(window.getCloseButton()->GetText(), "");
    window.update();
    EXPECT_FALSE(window.isSettled());

    window.loadingFinished();
    EXPECT_FALSE(window.getCloseButton()->IsDisabled());
    EXPECT_TRUE(window.getLoadingButton()->IsDisabled());
    window.update();
    EXPECT_TRUE(window.isSettled());
    EXPECT_TRUE(window.isVideoStarted());

    WexelButtonEvent click;
    click.type = 1;
    click.button = window.getLoadingButton();
    window.CursorEvent(&click);
    EXPECT_FALSE(window.isClosing());
    click.button = window.getCloseButton();
    window.CursorEvent(&click);
    EXPECT_TRUE(window.isClosing());
    window.close();
    EXPECT_TRUE(window.isClosing());

    // A rebuild keeps the progress: the video is not started again.
    window.rebuild();
    EXPECT_TRUE(window.isVideoStarted());
    EXPECT_TRUE(window.isClosing());
}

// "gui_loadingwindow_loadingbutton_ready_text" is a key of our own: where the
// data gives it, the loading button shows it once loading is over.
TEST_F(UiTest, LoadingWindowShowsTheReadyTextTheDataGives)
{
    Timer::resetForTests();
    game::KRLocaleManager::cleanInstance();
    engine->files.put("Data/Locales/locales.txt", "Ids\n{\n0 = en\n}\n");
    engine->files.put("Data/Locales/configuration.txt", "Gui\n{\nData/Locales/gui.txt\n}\n");
    engine->files.put("Data/Locales/gui.txt", "gui_loadingwindow_loadingbutton_ready_text = Ready\n");
    {
        LoadingWindow window(wexel.get(), nullptr, 0);
        EXPECT_STRNE(window.getLoadingButton()->GetText(), "Ready");
        window.loadingFinished();
        EXPECT_STREQ(window.getLoadingButton()->GetText(), "Ready");
    }
    game::KRLocaleManager::cleanInstance();
}
