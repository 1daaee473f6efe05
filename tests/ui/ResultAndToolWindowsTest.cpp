// The score screen of a survival run, the item pictures of the combat
// screen and the animation recorder's panel.
#include "tests/ui/CombatTestSupport.h"
#include "tests/core/TestHelpers.h"

#include "ani/Ani.h"
#include "ani/AniRecorder.h"
#include "ani/AniRecorderWindow.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/GameStats.h"
#include "gui/WexelButton.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelSelectList.h"
#include "gui/WexelWindow.h"
#include "script/Script.h"
#include "scripting/GameScripting.h"
#include "ui/CombatSubWindow.h"
#include "ui/ItemWindow.h"
#include "ui/ScoreWindow.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Hands the event straight to the window's listener, so no cursor position or hit test of the GUI
// is involved. In the tests below type 1 acts as a click, 2 and 4 start and end a drag of the
// slider, and 8 and 16 bring up and clear a button's hint.
void clickButton(IWexelButtonListener *listener, WexelButton *button, int type = 1)
{
    WexelButtonEvent event;
    event.type = type;
    event.button = button;
    listener->CursorEvent(&event);
}

// Sends a list event the same way as clickButton, without touching the list's own selection. The
// list has to be alive, as the value of the chosen item is read from it.
void choose(IWexelSelectListListener *listener, WexelSelectList *list, int kind, int index)
{
    WexelSelectListEvent event;
    event.kind = kind;
    event.list = list;
    event.itemIndex = index;
    // Scrolling concerns no single item: it is sent with index -1, and the value is then null
    // instead of a read before the first item.
    event.itemValue = index >= 0 ? list->GetItemValue(index) : nullptr;
    listener->SelectListEvent(&event);
}

// The scores are written under the working directory: a fresh one per test.
class ResultWindowsTest : public CombatTest
{
  protected:
    // The base fixture goes first because it makes the game that the rest asks for. Script globals
    // are not part of the game object, so they are cleared both here and in TearDown, or one
    // test's counters would be seen by the next.
    void SetUp() override
    {
        CombatTest::SetUp();
        Script::deleteAllGlobalVariables();
        // Locations are given in screen coordinates: keys_x 110 in a window at 100 becomes 10
        // inside it. The list names keys twice on purpose, and each picture put there moves the
        // next one by keys_add_x, 20 pixels.
        setLocale("gui_close = Close\ngui_scorewindow_closebutton_text = Next player\n"
                  "gui_scorewindow_textarea_text = ($name) lasted ($time) with ($kills) kills, ($totalscore)p\n"
                  "gui_item_windows = keys,keys,tools\ngui_item_window_x = 100\ngui_item_window_y = 50\n"
                  "gui_item_window_w = 400\ngui_item_window_h = 100\n"
                  "keys_x = 110\nkeys_y = 60\nkeys_add_x = 20\n"
                  "tools_x = 300\ntools_y = 60\ntools_add_y = 30\n"
                  "item_key = Data/GUI/key.tga\nitem_key_w = 16\nitem_key_h = 16\n");
        // With the name input off, openScoreWindow shows the scores at once. The name test turns
        // it on, which is why TearDown sets it back.
        options()->setBooleanOptionValue(game::OPTION_SCOREWINDOW_NAME_INPUT, false);
        // Kept so that storeScores and storedScores work on the very file the game's first player
        // statistics name.
        scoreFile = game->getGameStats(0)->getScoreFileName();
    }
    void TearDown() override
    {
        options()->setBooleanOptionValue(game::OPTION_SCOREWINDOW_NAME_INPUT, false);
        Script::deleteAllGlobalVariables();
        CombatTest::TearDown();
    }
    // Writes count records named P0, P1 and so on, in the order given and without sorting. The
    // scores repeat when count is larger: 20 records from {100, 0} alternate between 100 and 0.
    // The score list must not be empty, as its size is the divisor.
    void storeScores(int count, const std::vector<int> &scores)
    {
        std::vector<game::ScoreRecord> records;
        for (int i = 0; i < count; ++i)
            records.push_back({'P' + std::to_string(i), "00:10", std::to_string(scores[size_t(i) % scores.size()])});
        std::filesystem::create_directories(std::filesystem::path(scoreFile).parent_path());
        // A failed assertion leaves this helper but not the test that called it, so the checks
        // after it would still run.
        ASSERT_TRUE(game::GameStats::saveScores(scoreFile.c_str(), records));
    }
    // Reads the file back from disk, so a test sees what was really written and not what the
    // window holds in memory. The result of the load is not checked here; the tests look at the
    // size of the list.
    std::vector<game::ScoreRecord> storedScores()
    {
        std::vector<game::ScoreRecord> records;
        game::GameStats::loadScores(scoreFile.c_str(), records);
        return records;
    }
    void setGlobal(const char *name, int value)
    {
        // Type 0 stands for a name not yet defined, so the variable is made on first use and only
        // its value changes later. The false makes it an ordinary global, unlike save_requested in
        // the mission test, which has to outlast a script reset.
        if (Script::getGlobalVariableType(name) == 0)
            Script::newGlobalIntVariable(name, false);
        game->getGameScripting()->setGlobalIntVariableValue(name, value);
    }
    // Being a member, it is set up before SetUp runs and goes after TearDown, so the relative
    // score path lies in the fresh directory for the whole test.
    LoggedWorkingDir dir;
    std::string scoreFile;
    // The interface gets a plain pointer to this unit. The test that lends it takes it back with a
    // null before the fixture ends.
    game::ArmorUnit unit{0};
};

} // namespace

TEST(ScoreTexts, TemplateAndStars)
{
    // Both places of the name are filled. The three score values are left out of the call and come
    // out as 0, whatever the number of kills.
    EXPECT_EQ(ui::fillScoreTemplate("($name) ($time) ($kills) ($totalscore)/($scoretime)/($scorekills) ($name)", "Ann",
                                    "01:02", 7),
              "Ann 01:02 7 0/0/0 Ann");
    // Markup of the template stays, while angle brackets in the name turn into square ones and its
    // line break into a space. A player's name can therefore not change the layout.
    EXPECT_EQ(ui::fillScoreTemplate("<b>($name)</b>", "<h1>A<br>\n", "", 0), "<b>[h1]A[br] </b>");
    // A name holding a placeholder is shown as written.
    EXPECT_EQ(ui::fillScoreTemplate("($name): ($kills)", "($kills)($time)", "01:02", 7), "($kills)($time): 7");
    struct Case
    {
        int score, star;
    };
    // Both limits have to be passed, not just reached: 30000 earns no star yet, and 50000 still
    // counts as the lower one.
    for (const Case &c : {Case{30000, 0}, Case{40000, 1}, Case{50000, 1}, Case{50001, 2}})
        EXPECT_EQ(ui::scoreStar(c.score, 30000, 50000), c.star) << c.score;
}

TEST_F(ResultWindowsTest, ScoresShowAtOnceAndTheRunIsStoredBeforeItsTie)
{
    // The run scores 0: it goes before the stored 0.
    storeScores(3, {100, 0, -5});
    gameUI->openScoreWindow(0);
    ui::ScoreWindow *window = gameUI->getScoreWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(game->isPaused());
    EXPECT_FALSE(gameUI->isScoreFinished());
    EXPECT_TRUE(gameUI->isAnyScreenOpen());
    EXPECT_FALSE(window->isReadingName());
    // Without the run's own entry, the ranks as in the whole list.
    ASSERT_EQ(window->getShownEntries().size(), 3u);
    // The run takes rank 2 with its 0, ahead of the stored 0. That one moves to 3 and the -5 to 4,
    // and the gap in the numbers is the run's own place.
    EXPECT_EQ(window->getRanksText(),
              "   <b>1.</b><br><br><br><br>   <b>3.</b><br><br><br><br>   <b>4.</b><br><br><br><br>");
    // Searching backwards from position 0 can match at the very start only, so this tests for a
    // prefix.
    EXPECT_EQ(window->getNamesText().rfind("<b>P0</b><br>00:10 (100p)<br><br><br>", 0), 0u);
    EXPECT_NE(window->getScoreText().find("lasted 00:00:00 with 0 kills, 0p"), std::string::npos);
    // Single player: close and restart.
    ASSERT_NE(window->getGoOnButton(), nullptr);
    EXPECT_STREQ(window->getGoOnButton()->GetText(), "Close");
    EXPECT_NE(window->getRestartButton(), nullptr);

    // Going on without a first-person unit stores nothing.
    clickButton(window, window->getRestartButton());
    EXPECT_TRUE(gameUI->isScoreFinished());
    EXPECT_EQ(storedScores().size(), 3u);
    // Closing lets the game run again, but the finished state and the block on saving and loading
    // stay until the mission change is through.
    gameUI->closeScoreWindowAfterMission();
    EXPECT_FALSE(game->isPaused());
    EXPECT_TRUE(gameUI->isSaveLoadBlocked());
    EXPECT_TRUE(gameUI->isScoreFinished());

    // With one, the run is stored before the tie; 21 entries keep 20.
    storeScores(20, {100, 0});
    // The unit has to be set before the button is clicked, since the run is stored when the player
    // goes on.
    gameUI->setFirstPersonUnit(0, &unit);
    gameUI->openScoreWindow(0);
    clickButton(gameUI->getScoreWindow(), gameUI->getScoreWindow()->getGoOnButton());
    const std::vector<game::ScoreRecord> stored = storedScores();
    ASSERT_EQ(stored.size(), 20u);
    EXPECT_EQ(stored[0].score, "100");
    EXPECT_EQ(stored[1].score, "0");
    EXPECT_NE(stored[1].playerName, "P1") << "the run, before the stored 0";
    EXPECT_EQ(stored[2].playerName, "P1");
    gameUI->closeScoreWindowAfterMission();
    gameUI->setFirstPersonUnit(0, nullptr);
}

TEST_F(ResultWindowsTest, StarsAndTheNextPlayerOfACooperativeGame)
{
    storeScores(4, {50001, 40000, 50000, 100});
    game->setMissionId("surv_forest");
    game->setCooperative(true);
    options()->setBooleanOptionValue(game::OPTION_2ND_PLAYER_ENABLED, true);
    gameUI->openScoreWindow(0);
    ui::ScoreWindow *window = gameUI->getScoreWindow();
    // 50001 passes the upper limit and gets kind 2, 40000 and 50000 get kind 1, and the 100 adds
    // no star to the list.
    EXPECT_EQ(window->getStarKinds(), (std::vector<int>{2, 1, 1}));
    // While another player's scores are still to come there is nothing to restart, so the go-on
    // button changes its text and the restart button is not made at all.
    EXPECT_STREQ(window->getGoOnButton()->GetText(), "Next player");
    EXPECT_EQ(window->getRestartButton(), nullptr);
    gameUI->closeScoreWindowAfterMission();
    options()->setBooleanOptionValue(game::OPTION_2ND_PLAYER_ENABLED, false);
    game->setCooperative(false);
}

TEST_F(ResultWindowsTest, TheNameIsTypedFirstWhenAsked)
{
    options()->setBooleanOptionValue(game::OPTION_SCOREWINDOW_NAME_INPUT, true);
    gameUI->openScoreWindow(0);
    ui::ScoreWindow *window = gameUI->getScoreWindow();
    ASSERT_TRUE(window->isReadingName()) << "the reader starts with the scores";
    // The buttons come with the score list, so they do not exist while the name is being typed.
    EXPECT_EQ(window->getGoOnButton(), nullptr);
    // Control keys carry no character and are told by their key code: 28 finishes the name and 14
    // deletes the last letter. On an empty name neither has any effect.
    window->readKey(0, 28, "enter");
    EXPECT_TRUE(window->isReadingName()) << "an empty name does not finish";
    window->readKey(0, 14, "backspace");
    EXPECT_EQ(window->getName(), "");
    // Types the 21 letters a to u. The name holds 20, so the u is dropped and the t stays last.
    // The input line adds a prompt and a cursor mark that are not part of the name.
    for (int i = 0; i < 21; ++i)
        window->readKey(char('a' + i), 30, "a");
    EXPECT_EQ(window->getName(), "abcdefghijklmnopqrst");
    EXPECT_STREQ(window->getNameInput()->GetText(), ">abcdefghijklmnopqrst_");
    window->readKey(0, 14, "backspace");
    EXPECT_EQ(window->getName().size(), 19u);
    // A typed "<b>" is shown, not taken as markup.
    for (int i = 0; i < 3; ++i)
        window->readKey(0, 14, "backspace");
    window->readKey('<', 51, ",");
    window->readKey('b', 48, "b");
    window->readKey('>', 52, ".");
    window->readKey(0, 28, "enter");
    EXPECT_FALSE(window->isReadingName());
    ASSERT_NE(window->getGoOnButton(), nullptr);
    // The player's own entry is set in h1 by the window itself; the brackets typed by the player
    // arrive as square ones, as in fillScoreTemplate.
    EXPECT_NE(window->getNamesText().find("<h1>abcdefghijklmnop[b]</h1>"), std::string::npos)
        << window->getNamesText();
    gameUI->closeScoreWindowAfterMission();
}

TEST_F(ResultWindowsTest, ItemPicturesFollowTheirGlobals)
{
    // An entry may lack its image and its watched variable and still counts as one.
    EXPECT_EQ(ui::readItemVisualization("a\n{\nimage = item_key\nlocation = keys\nwatch_variable = key_count\n}\n"
                                        "b\n{\nlocation = tools\n}\n")
                  .size(),
              2u);
    // The text and the two globals are in place before the window is created. Key and card share
    // one picture and one location, which matters when one of them is removed. The third entry
    // names a location that does not exist: it still gets its watch, but has no place for a
    // picture.
    engine->files.put("Data/Items/item_visualization.txt",
                      "key\n{\nimage = item_key\nlocation = keys\nwatch_variable = key_count\n}\n"
                      "card\n{\nimage = item_key\nlocation = keys\nwatch_variable = card_count\n}\n"
                      "lost\n{\nimage = item_key\nlocation = nowhere\nwatch_variable = card_count\n}\n");
    setGlobal("key_count", 0);
    setGlobal("card_count", 0);
    ui::ICombatSubWindowCreator *creator = ui::CombatSubWindowFactory::getInstance()->getCreator("ItemWindow");
    ASSERT_NE(creator, nullptr);
    // The creator hands over a raw pointer that the test now owns. The updator below is the same
    // object seen as its real type, so it must not be deleted separately.
    std::unique_ptr<ui::ICombatSubWindow> made(creator->create(wexel.get(), game.get(), 0));
    auto *updator = dynamic_cast<ui::ItemWindowUpdator *>(made.get());
    ASSERT_NE(updator, nullptr);
    ASSERT_EQ(updator->getWatches().size(), 3u);
    ui::ItemWindow *window = updator->getItemWindow();
    // Points into the window, so the checks after each step see the current pictures without
    // asking again.
    const ui::ItemLocation *keys = window->getLocation("keys");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->startX, 10) << "relative to the window";
    EXPECT_EQ(window->getLocation("nowhere"), nullptr);

    // Plays one frame of a script: the counters change first, then update compares them with what
    // it saw before and adds or removes pictures.
    const auto step = [&](int key, int card)
    {
        game->getGameScripting()->setGlobalIntVariableValue("key_count", key);
        game->getGameScripting()->setGlobalIntVariableValue("card_count", card);
        updator->update();
    };
    step(1, 0);
    ASSERT_EQ(keys->pictures.size(), 1u);
    EXPECT_EQ(keys->pictures[0].image, "Data/GUI/key.tga");
    EXPECT_EQ(keys->pictures[0].width, 16);
    step(2, 0);
    EXPECT_EQ(keys->pictures.size(), 2u) << "1 to 2 adds a second copy";
    // Two pictures have moved the next free place from 10 by 20 each, to 50. The step is
    // keys_add_x alone; the picture's width of 16 does not count.
    EXPECT_EQ(keys->currentX, 50);
    step(0, 0);
    EXPECT_EQ(keys->pictures.size(), 0u) << "0 removes both";
    EXPECT_EQ(keys->currentX, 10);
    // A card after a key; the key goes and the card moves to the start.
    step(1, 1);
    ASSERT_EQ(keys->pictures.size(), 2u);
    // Pictures are removed by image, so the key's removal takes the card's picture too. The card's
    // counter stays at 1, and a counter that does not change adds nothing, so the location ends
    // empty.
    step(0, 1);
    ASSERT_EQ(keys->pictures.size(), 0u) << "same picture: both copies go";
    // hide at once, and with a fade that ends hidden.
    updator->hide(0);
    EXPECT_FALSE(window->getWindow()->IsVisible());
    updator->show(0);
    EXPECT_TRUE(window->getWindow()->IsVisible());
    // A fade keeps the window visible until its 500 milliseconds are over; the 600 passed to the
    // effects go beyond that end.
    updator->hide(500);
    EXPECT_TRUE(window->getWindow()->IsVisible());
    wexel->UpdateEffects(600);
    EXPECT_FALSE(window->getWindow()->IsVisible());
}

namespace
{

class RecorderWindowTest : public CombatTest
{
  protected:
    // The folder is made before the record path points to it, and the game counts as in combat
    // before the combat interface starts, since the panel is opened on top of that interface.
    void SetUp() override
    {
        CombatTest::SetUp();
        std::filesystem::create_directories(dir.dir().path() / "rec");
        game::Ani::setRecordPath("rec");
        game->setInCombat(true);
        gameUI->startCombatUI();
    }
    // The panel holds pointers to units, so it goes before the clean-up that frees them. The
    // record path is shared by every Ani and is reset for the tests that follow.
    void TearDown() override
    {
        gameUI->closeAniRecorderWindow();
        gameUI->endCombatUI();
        game->setInCombat(false);
        // The units the tests added go with the game's clean-up.
        game->cleanup();
        game::Ani::setRecordPath(nullptr);
        CombatTest::TearDown();
    }
    // Adding the unit to the list hands it to the game, which frees it in cleanup. A test that
    // takes a unit out of the list has to delete it itself.
    game::Unit *addUnit(const char *id)
    {
        auto *unit = new game::ArmorUnit(0);
        unit->setIdString(id);
        game->getUnitList()->addUnit(unit);
        return unit;
    }
    LoggedWorkingDir dir;
};

} // namespace

TEST(RecorderTimeLine, TimeTextAndMarker)
{
    // A second has 67 ticks, and hundredths are cut, not rounded: 100 ticks are 1.4925 seconds and
    // show as 01.49.
    EXPECT_EQ(game::aniRecorderTimeText(134), "00:02.00");
    EXPECT_EQ(game::aniRecorderTimeText(100), "00:01.49");
    EXPECT_EQ(game::aniRecorderTimeText(67 * 61), "01:01.00");
    // The time line is 400 pixels long, so half of the 268 ticks puts the marker at 200. A length
    // of 0 has to be caught before the division.
    EXPECT_EQ(game::aniRecorderMarkerX(134, 268) + 4, 204);
    EXPECT_EQ(game::aniRecorderMarkerX(50, 0), 0) << "a set of no length";
}

TEST_F(RecorderWindowTest, PanelButtonsListsAndTheRecordCountdown)
{
    gameUI->openAniRecorderWindow();
    game::AniRecorderWindow *window = gameUI->getAniRecorderWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getTitleText(), "Ani recorder - no_id");
    EXPECT_EQ(window->getStatusText(), "Anirecorder opened");
    EXPECT_FALSE(window->getButton(3)->IsDisabled());
    // These need a chosen unit or something recorded, and a freshly opened panel has neither.
    for (int id : {4, 5, 6, 27, 8, 9, 19, 18})
        EXPECT_TRUE(window->getButton(id)->IsDisabled()) << id;
    EXPECT_FALSE(window->getButton(10)->IsDisabled());
    EXPECT_EQ(window->getTickList()->GetItemCount(), 14);
    EXPECT_STREQ(window->getTickList()->GetItemText(0), "5t");

    // Hints over buttons, none after leaving.
    clickButton(window, window->getButton(1), 8);
    EXPECT_EQ(window->getStatusText(), "Close anirecorder");
    clickButton(window, window->getButton(1), 16);
    EXPECT_EQ(window->getStatusText(), "");
    // Edits without a unit warn.
    clickButton(window, window->getButton(28));
    EXPECT_NE(dir.log().find("AniRecorderWindow::CursorEvent - Cannot \"delete position\" as no unit selected."),
              std::string::npos);

    // A unit in the set, chosen in the list: the edit buttons wake with a
    // tick count; scrolling the tick list drops it.
    game::Unit *unit = addUnit("walker");
    window->getRecorder()->addAniRecord(unit);
    // Minimizing drops the lists and restoring builds them anew, which is how the added unit gets
    // into the list. The list has to be fetched again afterwards, as the earlier pointer is no
    // longer valid.
    clickButton(window, window->getButton(17));
    clickButton(window, window->getButton(17));
    ASSERT_EQ(window->getUnitList()->GetItemCount(), 1);
    EXPECT_STREQ(window->getUnitList()->GetItemText(0), "walker");
    choose(window, window->getUnitList(), WEXEL_LIST_SELECTED, 0);
    EXPECT_EQ(window->getSelectedUnit(), unit);
    EXPECT_TRUE(unit->isSelected());
    // The record button needs just a chosen unit, while the edit button 22 needs a tick count as
    // well.
    EXPECT_FALSE(window->getButton(9)->IsDisabled());
    EXPECT_TRUE(window->getButton(22)->IsDisabled());
    choose(window, window->getTickList(), WEXEL_LIST_SELECTED, 1);
    EXPECT_EQ(window->getTickCount(), 10);
    EXPECT_FALSE(window->getButton(22)->IsDisabled());
    choose(window, window->getTickList(), WEXEL_LIST_SCROLLED, -1);
    EXPECT_EQ(window->getTickCount(), 0);
    EXPECT_TRUE(window->getButton(22)->IsDisabled());

    // Record: the game pauses; recording starts at the first tick and the
    // game resumes 268 ticks after the press.
    clickButton(window, window->getButton(9));
    // At 67 ticks a second, 268 ticks give four seconds between the press and the moment the game
    // goes on.
    EXPECT_EQ(window->getRecordCountdown(), 268);
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(window->getButton(9)->IsDisabled());
    window->update();
    EXPECT_TRUE(window->getRecorder()->isRecording());
    // With the update above these make 267, which leaves the countdown at 1 and the game still
    // paused. The next update brings it to 0.
    for (int i = 1; i < 267; ++i)
        window->update();
    EXPECT_TRUE(game->isPaused());
    window->update();
    EXPECT_EQ(window->getRecordCountdown(), 0);
    EXPECT_FALSE(game->isPaused());
    clickButton(window, window->getButton(11));
    EXPECT_FALSE(window->getRecorder()->isRecording());

    // Clicking the chosen unit again unchooses it.
    choose(window, window->getUnitList(), WEXEL_LIST_RESELECTED, 0);
    EXPECT_EQ(window->getSelectedUnit(), nullptr);
}

TEST_F(RecorderWindowTest, MinimizingAndTheCloseButton)
{
    gameUI->openAniRecorderWindow();
    game::AniRecorderWindow *window = gameUI->getAniRecorderWindow();
    ASSERT_NE(window->getAnimationList(), nullptr);
    // Saved as a number because the list itself does not survive minimizing; the window has to
    // carry the offset over to the new list.
    const int scrolled = window->getAnimationList()->GetScrollOffset();
    clickButton(window, window->getButton(17));
    EXPECT_TRUE(window->isMinimized());
    // Without the lists the remaining row of controls moves up, and the slider button has to move
    // with it.
    EXPECT_EQ(window->getRowY(), 76);
    EXPECT_EQ(window->getUnitList(), nullptr);
    EXPECT_EQ(window->getButton(25), nullptr);
    EXPECT_EQ(window->getButton(14)->GetY(), 76);
    clickButton(window, window->getButton(17));
    EXPECT_FALSE(window->isMinimized());
    ASSERT_NE(window->getAnimationList(), nullptr);
    EXPECT_EQ(window->getAnimationList()->GetScrollOffset(), scrolled);
    EXPECT_NE(window->getButton(25), nullptr);

    // The close button: gone from the interface at once, deleted next frame.
    clickButton(window, window->getButton(1));
    EXPECT_EQ(gameUI->getAniRecorderWindow(), nullptr);
    gameUI->runUI(16);
    gameUI->openAniRecorderWindow();
    EXPECT_NE(gameUI->getAniRecorderWindow(), nullptr);
}

TEST_F(RecorderWindowTest, LongIdsSmallDragsUndoTextAndTheOpenQuestion)
{
    gameUI->openAniRecorderWindow();
    game::AniRecorderWindow *window = gameUI->getAniRecorderWindow();
    // A 64-character id is listed as too long and can still be chosen.
    const std::string id(64, 'x');
    game::Unit *unit = addUnit(id.c_str());
    window->getRecorder()->addAniRecord(unit);
    clickButton(window, window->getButton(17));
    clickButton(window, window->getButton(17));
    ASSERT_EQ(window->getUnitList()->GetItemCount(), 1);
    EXPECT_STREQ(window->getUnitList()->GetItemText(0), "(id too long)");
    choose(window, window->getUnitList(), WEXEL_LIST_SELECTED, 0);
    EXPECT_EQ(window->getSelectedUnit(), unit);

    // Dragging the slider less than two ticks from the current tick does
    // not move the set; further it does.
    const int length = window->getRecorder()->getLength();
    // The pixel sums below divide by the length and aim at tick 10, so the set must be long enough
    // for that tick to lie well inside.
    ASSERT_GT(length, 20);
    clickButton(window, window->getButton(14), 2);
    // The line starts at x 12 and spans 400 pixels, so this is about one tick to the right. The
    // cursor alone moves nothing; the set follows in update.
    wexel->SetCursorScreenX(0, 12 + 400 / length);
    window->update();
    EXPECT_EQ(window->getRecorder()->getCurrentTick(), 0);
    // The extra pixel makes up for the cut in the division. With a length of 268, say, 14 pixels
    // would be tick 9.38 and 15 are tick 10.05.
    wexel->SetCursorScreenX(0, 12 + 400 * 10 / length + 1);
    window->update();
    EXPECT_EQ(window->getRecorder()->getCurrentTick(), 10);
    clickButton(window, window->getButton(14), 4);
    wexel->SetCursorScreenX(0, 300);
    window->update();
    EXPECT_EQ(window->getRecorder()->getCurrentTick(), 10) << "the drag ended";

    // With nothing to undo the undo click leaves the status empty.
    clickButton(window, window->getButton(25));
    EXPECT_EQ(window->getStatusText(), "");

    // The delete question open when the panel goes: deleted with it.
    clickButton(window, window->getButton(6));
    // The box belongs to the panel, and the frame run after closing is where both are really
    // freed.
    EXPECT_NE(window->getQuestionBox(), nullptr);
    gameUI->closeAniRecorderWindow();
    gameUI->runUI(16);
    EXPECT_EQ(gameUI->getAniRecorderWindow(), nullptr);
}

// The chosen unit leaving the game: the panel lets go of it (the next choice
// would otherwise clear the target of a freed unit) and lists the set
// without it at its next update.
TEST_F(RecorderWindowTest, TheChosenUnitLeavingTheGameIsChosenNoMore)
{
    gameUI->openAniRecorderWindow();
    game::AniRecorderWindow *window = gameUI->getAniRecorderWindow();
    game::Unit *walker = addUnit("walker");
    game::Unit *runner = addUnit("runner");
    window->getRecorder()->addAniRecord(walker);
    window->getRecorder()->addAniRecord(runner);
    clickButton(window, window->getButton(17));
    clickButton(window, window->getButton(17));
    ASSERT_EQ(window->getUnitList()->GetItemCount(), 2);
    choose(window, window->getUnitList(), WEXEL_LIST_SELECTED, 0);
    ASSERT_EQ(window->getSelectedUnit(), walker);

    // Removal gives the unit back to the test, which then frees it. The choice has to be gone
    // before the next update, since any click in between would use it.
    game->getUnitList()->removeUnit(walker);
    delete walker;
    EXPECT_EQ(window->getSelectedUnit(), nullptr);
    // The list still shows the old set until this update rebuilds it; after that the runner has
    // moved from index 1 to 0.
    window->update();
    ASSERT_EQ(window->getUnitList()->GetItemCount(), 1);
    EXPECT_STREQ(window->getUnitList()->GetItemText(0), "runner");
    choose(window, window->getUnitList(), WEXEL_LIST_SELECTED, 0);
    EXPECT_EQ(window->getSelectedUnit(), runner);
    EXPECT_TRUE(window->getButton(9)->IsDisabled() == false);
}

// A success waits for the mission end window; once it is done the window
// closes before the loading window opens and the save is asked for, and the
// mission ends.
TEST_F(ResultWindowsTest, TheMissionEndWindowHoldsTheSuccessAndClosesFirst)
{
    // A new game runs newgame.krs, whose apply_mission picks t_m1. That mission names t_m2 as its
    // successor, which the success at the end asks for.
    engine->files.put("Data/Missions/missiondefs.txt", "firstmission = Data/Missions/t_menu.txt\n");
    engine->files.put("Data/Missions/t_menu.txt", "section before\nsetMissionId menu\n");
    engine->files.put("Data/Missions/t_m1.txt", "section combat\nsetMissionId t_m1\n"
                                                "setSuccessMission Data/Missions/t_m2.txt\n");
    engine->files.put("Data/Missions/newgame.krs",
                      "script newgame\nsub apply_mission\nsetLoadMissionFile \"Data/Missions/t_m1.txt\"\n"
                      "setMissionId \"t_m1\"\nendSub\nsub apply_variables\nendSub\nendScript\n");
    game->newGame(false);
    ASSERT_TRUE(game->loadGame("new"));
    game->checkMissionStartRequest();
    game->run();
    ASSERT_TRUE(game->isInCombat());
    // Closed here so that a loading window seen later can only come from the end of the mission.
    gameUI->closeLoadingWindow();
    // Kept through the script reset at the end.
    Script::newGlobalIntVariable("save_requested", true);
    game->getGameScripting()->setGlobalIntVariableValue("save_requested", 0);

    // The countdown would end the mission after one tick. Opening the score window pauses the
    // game, so the pause is lifted by hand; otherwise the 400 runs would prove nothing about the
    // window holding the success.
    game->setSuccessCountdown(1);
    gameUI->openScoreWindow(0);
    game->setPaused(false);
    for (int i = 0; i < 400; ++i)
        game->run();
    EXPECT_TRUE(game->isInCombat()) << "held by the open window";
    EXPECT_TRUE(gameUI->isScoreWindowOpen());
    EXPECT_FALSE(gameUI->isLoadingWindowOpen());
    EXPECT_EQ(game->getGameScripting()->getGlobalIntVariableValue("save_requested"), 0);

    // Either button finishes the window. It stays open until the game's next run sees that it is
    // done, and that single run then does the whole change of mission.
    clickButton(gameUI->getScoreWindow(), gameUI->getScoreWindow()->getRestartButton());
    ASSERT_TRUE(gameUI->isMissionEndWindowDone());
    game->setPaused(false);
    game->run();
    EXPECT_FALSE(gameUI->isScoreWindowOpen());
    EXPECT_TRUE(gameUI->isLoadingWindowOpen());
    EXPECT_FALSE(game->isInCombat());
    EXPECT_TRUE(game->isMissionStartRequested());
    EXPECT_EQ(game->getGameScripting()->getGlobalIntVariableValue("save_requested"), 1);
    EXPECT_FALSE(gameUI->isSaveLoadBlocked()) << "the next mission may save";
    gameUI->closeLoadingWindow();
}
