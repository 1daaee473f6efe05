// The profiles menu over profile folders: the current profile's slot, new
// names typed and refused, the name limit, deleting and swapping players.
#include "menus/ProfilesMenu.h"
#include "menus/MenuCollection.h"
#include "menus/NewGameMenu.h"
#include "script/Script.h"
#include "tests/core/TestFiles.h"

#include "game/Game.h"
#include "game/GameProfiles.h"
#include "gui/Wexel.h"
#include "gui/WexelWindow.h"
#include "tests/support/WexelTestSupport.h"
#include "tests/menus/MenuTestSupport.h"

#include <gtest/gtest.h>

using namespace menus;
namespace fs = std::filesystem;

namespace
{
// Runs the profiles menu over folders on disk, starting from profiles A and B with player 0 on B.
// The set-up builds the locale, the game and a collection opened straight on this menu; the tests
// then call the menu's own methods and key handler. Results are checked in up to three places that
// have to agree: the menu's slots, the folders under Profiles, and the current profiles held by
// the game. The later tests close that menu and open the credits or the new game menu through the
// same collection, fetching a fresh local pointer each time.
class ProfilesMenuTest : public WexelTest
{
  protected:
    void SetUp() override
    {
        // The tests compare against these texts: "Player" becomes the typed default "Player 3",
        // and "(none)" is the entry for a player without a profile.
        locale = std::make_unique<MenuLocale>(
            "gui_pm_player = Player\ngui_pm_empty = (empty)\ngui_newgame_text_none = (none)\n");
        WexelTest::SetUp();
        fs::create_directories("Profiles/A/Config");
        fs::create_directories("Profiles/B/Config");
        game = std::make_unique<game::Game>();
        profiles = game->getGameProfiles();
        // B sits in slot 1, so a menu that simply opened on its first slot would fail the first
        // test.
        profiles->setCurrentProfile("B", 0, true);
        collection = std::make_unique<MenuCollection>(wexel.get(), game.get(), 0, false, MENU_PROFILES);
        menu = dynamic_cast<ProfilesMenu *>(collection->getCurrentMenu());
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of the set-up: the collection was handed raw pointers to
        // the game and the gui, so it has to go before either of them.
        collection.reset();
        game.reset();
        WexelTest::TearDown();
        locale.reset();
    }
    void type(const std::string &text)
    {
        // Each character goes with the same key number, so the text that arrives shows that the
        // menu reads the character.
        for (char c : text)
            menu->readKey(c, 30, "KEY");
    }

    std::unique_ptr<MenuLocale> locale;
    std::unique_ptr<game::Game> game;
    game::GameProfiles *profiles = nullptr;
    std::unique_ptr<MenuCollection> collection;
    // Borrowed from the collection, like profiles from the game. A test that calls closeMenu must
    // not go on using it.
    ProfilesMenu *menu = nullptr;
};
} // namespace

// The steps build on each other: the slot count goes 2, 3, back to 2, then 3, and stays at 3 after
// the duplicate.
TEST_F(ProfilesMenuTest, OpensOnTheCurrentProfileAndTypesNewNames)
{
    EXPECT_EQ(menu->getProfileCount(), 2);
    EXPECT_EQ(menu->getSelectedIndex(), 1);
    // Empty slots can be neither selected nor highlighted.
    menu->selectButton(5);
    EXPECT_EQ(menu->getSelectedIndex(), 1);

    // A name ending in a dot is refused and its slot goes again.
    menu->newProfile();
    EXPECT_EQ(menu->getProfileCount(), 3);
    EXPECT_TRUE(menu->isEditing());
    EXPECT_EQ(menu->getTypedText(), "Player 3");
    // "Player 3" has eight characters, so eight presses just empty the field.
    for (int i = 0; i < 8; ++i)
        menu->readKey(8, MENU_KEY_BACKSPACE, "BACK");
    type("Zed.");
    menu->readKey(13, MENU_KEY_ENTER, "RETURN");
    EXPECT_FALSE(menu->isEditing());
    EXPECT_EQ(menu->getProfileCount(), 2);
    // The refusal must come before anything is written to disk.
    EXPECT_FALSE(fs::exists("Profiles/Zed."));

    // Twenty characters typed: the name keeps the first eighteen.
    menu->newProfile();
    // More presses than there are characters: backspace on an already empty field has to do
    // nothing.
    for (int i = 0; i < 30; ++i)
        menu->readKey(8, MENU_KEY_BACKSPACE, "BACK");
    type("abcdefghijklmnopqrst");
    menu->readKey(13, MENU_KEY_ENTER, "RETURN");
    EXPECT_EQ(menu->getProfileCount(), 3);
    // Slot 2 follows A and B. The letters a to r make eighteen, and s and t are dropped.
    EXPECT_EQ(menu->getSlots()[2], "abcdefghijklmnopqr");
    // Accepting a name also creates its folder with a Save folder inside and makes it player 0's
    // profile.
    EXPECT_TRUE(fs::is_directory("Profiles/abcdefghijklmnopqr/Save"));
    EXPECT_STREQ(profiles->getCurrentProfile(0), "abcdefghijklmnopqr");

    // A duplicate is refused.
    menu->newProfile();
    for (int i = 0; i < 30; ++i)
        menu->readKey(8, MENU_KEY_BACKSPACE, "BACK");
    type("A");
    menu->readKey(13, MENU_KEY_ENTER, "RETURN");
    // Still A, B and the long name: the slot opened for the duplicate has gone again.
    EXPECT_EQ(menu->getProfileCount(), 3);
}

TEST_F(ProfilesMenuTest, DeletingTheLastSelectsTheOneBefore)
{
    // Slot 1 is B, both the last slot and player 0's profile, so its removal has to move the
    // selection and the current profile to A together.
    menu->selectButton(1);
    menu->removeSlot(true);
    EXPECT_EQ(menu->getProfileCount(), 1);
    EXPECT_FALSE(fs::exists("Profiles/B"));
    EXPECT_EQ(menu->getSelectedIndex(), 0);
    EXPECT_STREQ(profiles->getCurrentProfile(0), "A");
    // The last profile stays.
    menu->removeSlot(true);
    EXPECT_EQ(menu->getProfileCount(), 1);
    EXPECT_TRUE(fs::exists("Profiles/A"));
}

TEST_F(ProfilesMenuTest, SelectingPlayerTwosProfileSwapsThem)
{
    // Player 0 has B and player 1 has A. When player 0 takes A, player 1 must receive B, or both
    // would share one profile.
    profiles->setCurrentProfile("A", 1, true);
    menu->selectButton(0);
    menu->selectProfile();
    EXPECT_STREQ(profiles->getCurrentProfile(0), "A");
    EXPECT_STREQ(profiles->getCurrentProfile(1), "B");
    EXPECT_EQ(collection->getCurrentMenu()->getMenuId(), MENU_MAIN);
}

TEST_F(ProfilesMenuTest, CreditsRiseAndEscapeReturnsToTheMainMenu)
{
    collection->closeMenu();
    collection->openMenu(MENU_CREDITS);
    IGameMenu *credits = collection->getCurrentMenu();
    ASSERT_EQ(credits->getMenuId(), MENU_CREDITS);
    auto *menu = static_cast<GameMenuBase *>(credits);
    // A frame with no time passed moves nothing.
    menu->update();
    // Escape has to work on the menu even after hideAll.
    collection->hideAll();
    menu->readKey(27, MENU_KEY_ESCAPE, "ESCAPE");
    EXPECT_EQ(collection->getCurrentMenu()->getMenuId(), MENU_MAIN);
}

TEST_F(ProfilesMenuTest, NewGameDifficultyAndCooperativeStart)
{
    // The menu's choices are shared between its instances, so they are reset to keep another
    // test's choices from showing here.
    NewGameMenu::resetShared();
    game::GameOptionManager::getInstance()->load();
    Script::newGlobalIntVariable("general_difficulty_level", true);
    Script::setGlobalIntVariableValue("general_difficulty_level", 110);
    testFiles().files["Data/Missions/newgame.krs"] = "script newgame\nsub apply_mission\nendSub\nendScript\n";
    collection->closeMenu();
    collection->openMenu(MENU_NEW_GAME);
    auto *menu = dynamic_cast<NewGameMenu *>(collection->getCurrentMenu());
    ASSERT_NE(menu, nullptr);
    // Very hard is not available: 110 has no button of its own, and the
    // menu shows easy lit, the level the start then uses.
    EXPECT_FALSE(menu->hasDifficultyButton(NewGameMenu::VERY_HARD));
    EXPECT_EQ(menu->getSelectedDifficulty(), NewGameMenu::EASY);
    EXPECT_EQ(menu->getSelectedGameMode(), NewGameMenu::SINGLE_PLAYER);
    // The first player's entry is filled in with the current profile before anything is chosen.
    EXPECT_EQ(menu->getCoopProfile(NewGameMenu::FIRST_PROFILE), "B");

    // The same profile for player 2 and then player 3 leaves player 2 with
    // none, on its button too.
    std::unique_ptr<WexelWindow> scratch(wexel->CreateSimpleWindow(0, 0, 1, 1, nullptr, 0));
    // The click is made by hand: the button sits on a scratch window and only its COOPERATIVE
    // number matters to the menu.
    WexelButtonEvent coopClick;
    coopClick.type = 1;
    coopClick.button = wexel->CreateSimpleTextButton(scratch.get(), 0, 0, 1, 1, nullptr, nullptr, nullptr, "",
                                                     NewGameMenu::COOPERATIVE);
    menu->CursorEvent(&coopClick);
    ASSERT_EQ(menu->getSelectedGameMode(), NewGameMenu::COOPERATIVE);
    menu->setCoopProfile(NewGameMenu::FIRST_PROFILE, "(none)");
    menu->setCoopProfile(NewGameMenu::FIRST_PROFILE + 1, "A");
    menu->setCoopProfile(NewGameMenu::FIRST_PROFILE + 2, "A");
    EXPECT_EQ(menu->getCoopProfile(NewGameMenu::FIRST_PROFILE + 1), "(none)");
    ASSERT_NE(menu->getSelectButton(NewGameMenu::FIRST_PROFILE + 1), nullptr);
    EXPECT_STREQ(menu->getSelectButton(NewGameMenu::FIRST_PROFILE + 1)->GetText(), "(none)");
    EXPECT_STREQ(menu->getSelectButton(NewGameMenu::FIRST_PROFILE + 2)->GetText(), "A");
    // The four entries now read none, none, A, B.
    menu->setCoopProfile(NewGameMenu::FIRST_PROFILE + 3, "B");
    menu->startGame();
    // The start closes the gaps: entries three and four become players 0 and 1, and player 2 is
    // left with an empty name.
    EXPECT_STREQ(profiles->getCurrentProfile(0), "A");
    EXPECT_STREQ(profiles->getCurrentProfile(1), "B");
    EXPECT_STREQ(profiles->getCurrentProfile(2), "");
    EXPECT_TRUE(game->isCooperative());
    // Starts at 0, so the 25 below must have been read from the script variable.
    int level = 0;
    Script::getGlobalIntVariableValue("hostile_amount_level", &level);
    EXPECT_EQ(level, 25);
    EXPECT_STREQ(game->getPendingLoad(), "new");
    // Script globals outlive the game object, so they are removed before the next test.
    Script::deleteAllGlobalVariables();
}

TEST_F(ProfilesMenuTest, NewGameProfileListOffersNoneAndEveryProfile)
{
    NewGameMenu::resetShared();
    collection->closeMenu();
    collection->openMenu(MENU_NEW_GAME);
    auto *menu = dynamic_cast<NewGameMenu *>(collection->getCurrentMenu());
    ASSERT_NE(menu, nullptr);
    // A number beyond the players' buttons must open no list at all.
    menu->openProfileList(NewGameMenu::FIRST_PROFILE + 9);
    EXPECT_EQ(menu->getProfileList(), nullptr);
    menu->openProfileList(NewGameMenu::FIRST_PROFILE);
    WexelSelectList *list = menu->getProfileList();
    ASSERT_NE(list, nullptr);
    // One row for "(none)" plus one each for A and B.
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_STREQ(list->GetItemText(0), "(none)");
    EXPECT_FALSE(list->IsSelected(0));
    // Player 1's current profile is B.
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(list->IsSelected(i), std::string(list->GetItemText(i)) == "B");
    // Choosing a row stores it for the button and closes the list.
    WexelSelectListEvent over;
    over.kind = WEXEL_LIST_OVER;
    over.itemValue = "A";
    menu->SelectListEvent(&over);
    EXPECT_EQ(menu->getCoopProfile(NewGameMenu::FIRST_PROFILE), "B");
    WexelSelectListEvent chosen;
    chosen.kind = WEXEL_LIST_SELECTED;
    chosen.itemValue = "A";
    menu->SelectListEvent(&chosen);
    EXPECT_EQ(menu->getProfileList(), nullptr);
    EXPECT_EQ(menu->getCoopProfile(NewGameMenu::FIRST_PROFILE), "A");
    // A list left open goes with the menu.
    menu->openProfileList(NewGameMenu::FIRST_PROFILE + 1);
}
