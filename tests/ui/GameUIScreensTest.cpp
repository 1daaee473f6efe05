// The interface's menus, loading window and message box answers.
#include "tests/support/WaveFiles.h"
#include "tests/ui/UiTestSupport.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixer.h"

#include "game/Game.h"
#include "menus/MenuCollection.h"
#include "platform/engine/IVrell3D.h"
#include "ui/GameUI.h"
#include "ui/LoadingWindow.h"
#include "ui/MessageBoxWindow.h"

#include <memory>

using ui::GameUI;
using ui::MessageBoxWindow;

// Runs the interface without a sound mixer, so menus, the loading window and message boxes can be
// driven by direct calls. SetUp links a Game and a GameUI to each other through raw pointers, and
// each test then changes the interface's state and reads it back through getters. TearDown has to
// undo that link before either object goes.
class GameUIScreensTest : public UiTest
{
  protected:
    void SetUp() override
    {
        UiTest::SetUp();
        game = std::make_unique<game::Game>();
        gameUI = std::make_unique<GameUI>(wexel.get(), game.get(), engine->engine, engine->engine->getScene(),
                                          nullptr);
        gameUI->setGuiDriver(engine->driver);
        game->setGameUI(gameUI.get());
        // Drops whatever construction logged, so a later log check sees messages from the test
        // body alone.
        log.clear();
    }
    void TearDown() override
    {
        // The game holds a raw pointer to the interface, so it is cleared before the interface is
        // destroyed. The base TearDown comes last because the interface was built on the base's
        // wexel and engine.
        game->setGameUI(nullptr);
        gameUI.reset();
        game.reset();
        UiTest::TearDown();
    }
    // Returns a bare pointer that the caller hands to messageBoxClosed. The kind given here must
    // match the kind passed to setMessageBox and messageBoxClosed.
    MessageBoxWindow *box(int kind)
    {
        static const char *const captions[] = {"Yes", "No"};
        return new MessageBoxWindow(wexel.get(), "Sure?", 2, captions, nullptr, 256, 92, 96, 27, nullptr, kind,
                                    nullptr);
    }
    std::unique_ptr<game::Game> game;
    std::unique_ptr<GameUI> gameUI;
};

TEST_F(GameUIScreensTest, MenusOpenOncePerClientAndClose)
{
    gameUI->openMenu(0);
    menus::MenuCollection *first = gameUI->getMenuCollection(0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->getCurrentMenu(), nullptr);
    gameUI->openMenu(0);
    EXPECT_EQ(gameUI->getMenuCollection(0), first);
    EXPECT_EQ(gameUI->getMenuCollection(1), nullptr);
    // Client numbers outside the range, above or below, must be ignored without creating a
    // collection.
    gameUI->openMenu(4);
    gameUI->openMenu(-1);
    EXPECT_EQ(gameUI->getMenuCollection(4), nullptr);
    gameUI->runUI(20);
    gameUI->closeMenu(0);
    EXPECT_EQ(gameUI->getMenuCollection(0), nullptr);
    // Closing a client that has no menu must do nothing.
    gameUI->closeMenu(0);
    // A menu left open goes with the interface.
    gameUI->openMenu(2);
}

TEST_F(GameUIScreensTest, InGameMenuPausesOnceAndResumes)
{
    gameUI->openInGameMenu(0);
    ASSERT_NE(gameUI->getMenuCollection(0), nullptr);
    EXPECT_TRUE(game->isPaused());
    menus::MenuCollection *menu = gameUI->getMenuCollection(0);
    // A second open keeps the same collection and must not add a second pause: the single
    // resumeFromMenu below has to clear it.
    gameUI->openInGameMenu(0);
    EXPECT_EQ(gameUI->getMenuCollection(0), menu);
    gameUI->resumeFromMenu();
    EXPECT_EQ(gameUI->getMenuCollection(0), nullptr);
    EXPECT_FALSE(game->isPaused());
    // Resuming without a menu leaves the pause alone.
    game->setPaused(true);
    gameUI->resumeFromMenu();
    EXPECT_TRUE(game->isPaused());
}

// Once the player has confirmed the mission's end, saves are neither loaded
// nor listed.
TEST_F(GameUIScreensTest, ConfirmedMissionEndRefusesLoading)
{
    // The script is in place before the blocked attempt, so the refusal cannot come from a missing
    // file. The same call succeeds once the block is lifted and takes the mission id "first" from
    // this script.
    engine->files.put("Data/Missions/newgame.krs",
                      "script newgame\nsub apply_mission\nsetMissionId \"first\"\nendSub\nendScript\n");
    gameUI->setSaveLoadBlocked(true);
    EXPECT_FALSE(game->loadGame("new"));
    // A refused load must not stay queued for later.
    EXPECT_EQ(game->getPendingLoad(), nullptr);
    EXPECT_FALSE(game->getInfoForSavegame("slot1", "savegame"));
    gameUI->setSaveLoadBlocked(false);
    EXPECT_TRUE(game->loadGame("new"));
    EXPECT_STREQ(game->getMissionId(), "first");
    gameUI->closeLoadingWindow();
}

TEST_F(GameUIScreensTest, LoadingWindowOpensOnceAndCloses)
{
    EXPECT_FALSE(gameUI->isLoadingWindowOpen());
    // Finishing with no window open must be harmless.
    gameUI->finishLoadingWindow();
    gameUI->openLoadingWindow(0);
    ui::LoadingWindow *window = gameUI->getLoadingWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(gameUI->isLoadingWindowOpen());
    gameUI->openLoadingWindow(0);
    EXPECT_EQ(gameUI->getLoadingWindow(), window);
    gameUI->restartLoadingWindow(0);
    gameUI->finishLoadingWindow();
    gameUI->runUI(20);
    // The window's own close ends the open state; closeLoadingWindow is what then clears the
    // interface's pointer.
    window->close();
    EXPECT_FALSE(gameUI->isLoadingWindowOpen());
    gameUI->closeLoadingWindow();
    EXPECT_EQ(gameUI->getLoadingWindow(), nullptr);
}

TEST_F(GameUIScreensTest, MessageBoxAnswers)
{
    // An unknown box of kind 1 is reported and still deleted.
    gameUI->setMessageBoxShown(true);
    // This box was never registered through setMessageBox, which is what makes it unknown.
    gameUI->messageBoxClosed(box(1), 1, 0);
    EXPECT_TRUE(log.contains("GameUI::messageBoxClosed - Called from unknown message box."));
    // Kind 2 answered yes over a menu starts loading and hides the menu.
    gameUI->openMenu(0);
    MessageBoxWindow *load = box(2);
    gameUI->setMessageBox(0, 2, load);
    gameUI->messageBoxClosed(load, 2, 1);
    EXPECT_NE(gameUI->getLoadingWindow(), nullptr);
    // The menu is hidden rather than destroyed, so its collection is still there.
    EXPECT_NE(gameUI->getMenuCollection(0), nullptr);
    // Kind 3: 0 only closes, 1 blocks saving and loading, 2 quits.
    MessageBoxWindow *save = box(3);
    gameUI->setMessageBox(1, 3, save);
    gameUI->messageBoxClosed(save, 3, 0);
    EXPECT_FALSE(gameUI->isSaveLoadBlocked());
    EXPECT_FALSE(gameUI->isQuitRequested());
    // Each answer uses up its box, so the next case creates and registers a new one.
    save = box(3);
    gameUI->setMessageBox(1, 3, save);
    gameUI->messageBoxClosed(save, 3, 1);
    EXPECT_TRUE(gameUI->isSaveLoadBlocked());
    EXPECT_FALSE(gameUI->isQuitRequested());
    save = box(4);
    gameUI->setMessageBox(1, 4, save);
    // Answer 0 depends on the kind: it merely closed the kind 3 box, but requests quitting for
    // kind 4.
    gameUI->messageBoxClosed(save, 4, 0);
    EXPECT_TRUE(gameUI->isQuitRequested());
}

TEST_F(GameUIScreensTest, GuiSoundsNeedAMixerAndAFile)
{
    EXPECT_EQ(gameUI->playGUISound("Data/Sounds/click.wav", 100), -1);
    game->setGameUI(nullptr);
    gameUI.reset();
    const std::string wav = silentWav(2000);
    engine->files.files["Data/Sounds/click.wav"] = std::vector<unsigned char>(wav.begin(), wav.end());
    sfx::SoundLib soundLib;
    ASSERT_TRUE(soundLib.init(nullptr));
    {
        // The inner block fixes the order of destruction: interface, then mixer, then the
        // library's close. Each holds a raw pointer to the next, so gameUI is reset before the
        // block ends.
        sfx::SoundMixer mixer(&soundLib);
        gameUI = std::make_unique<GameUI>(wexel.get(), game.get(), engine->engine, engine->engine->getScene(),
                                          &mixer);
        EXPECT_EQ(gameUI->playGUISound("Data/Sounds/missing.wav", 100), -1);
        EXPECT_EQ(gameUI->playGUISound(nullptr, 100), -1);
        // A volume above 100 is still played, not rejected.
        EXPECT_NE(gameUI->playGUISound("Data/Sounds/click.wav", 150), -1);
        gameUI.reset();
    }
    soundLib.close();
}
