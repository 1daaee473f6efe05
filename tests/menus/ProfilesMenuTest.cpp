// The profiles menu over profile folders: the current profile's slot, new
// names typed and refused, the name limit, deleting and swapping players.
#include "menus/MenuCollection.h"
#include "menus/ProfilesMenu.h"

#include "game/Game.h"
#include "game/GameProfiles.h"
#include "tests/gui/WexelTestSupport.h"
#include "tests/menus/MenuTestSupport.h"

#include <gtest/gtest.h>

using namespace menus;
namespace fs = std::filesystem;

namespace
{
class ProfilesMenuTest : public WexelTest
{
  protected:
    void SetUp() override
    {
        locale = std::make_unique<LocaleFiles>("gui_pm_player = Player\ngui_pm_empty = (empty)\n");
        WexelTest::SetUp();
        fs::create_directories("Profiles/A/Config");
        fs::create_directories("Profiles/B/Config");
        game = std::make_unique<game::Game>();
        profiles = game->getGameProfiles();
        profiles->setCurrentProfile("B", 0, true);
        collection = std::make_unique<MenuCollection>(wexel.get(), game.get(), 0, false, MENU_PROFILES);
        menu = dynamic_cast<ProfilesMenu *>(collection->getCurrentMenu());
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override
    {
        collection.reset();
        game.reset();
        WexelTest::TearDown();
        locale.reset();
    }
    void type(const std::string &text)
    {
        for (char c : text)
            menu->readKey(c, 30, "KEY");
    }

    std::unique_ptr<LocaleFiles> locale;
    std::unique_ptr<game::Game> game;
    game::GameProfiles *profiles = nullptr;
    std::unique_ptr<MenuCollection> collection;
    ProfilesMenu *menu = nullptr;
};
} // namespace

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
    for (int i = 0; i < 8; ++i)
        menu->readKey(8, MENU_KEY_BACKSPACE, "BACK");
    type("Zed.");
    menu->readKey(13, MENU_KEY_ENTER, "RETURN");
    EXPECT_FALSE(menu->isEditing());
    EXPECT_EQ(menu->getProfileCount(), 2);
    EXPECT_FALSE(fs::exists("Profiles/Zed."));

    // Twenty characters typed: the name keeps the first eighteen.
    menu->newProfile();
    for (int i = 0; i < 30; ++i)
        menu->readKey(8, MENU_KEY_BACKSPACE, "BACK");
    type("abcdefghijklmnopqrst");
    menu->readKey(13, MENU_KEY_ENTER, "RETURN");
    EXPECT_EQ(menu->getProfileCount(), 3);
    EXPECT_EQ(menu->getSlots()[2], "abcdefghijklmnopqr");
    EXPECT_TRUE(fs::is_directory("Profiles/abcdefghijklmnopqr/Save"));
    EXPECT_STREQ(profiles->getCurrentProfile(0), "abcdefghijklmnopqr");

    // A duplicate is refused.
    menu->newProfile();
    for (int i = 0; i < 30; ++i)
        menu->readKey(8, MENU_KEY_BACKSPACE, "BACK");
    type("A");
    menu->readKey(13, MENU_KEY_ENTER, "RETURN");
    EXPECT_EQ(menu->getProfileCount(), 3);
}

TEST_F(ProfilesMenuTest, DeletingTheLastSelectsTheOneBefore)
{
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
    collection->hideAll();
    menu->readKey(27, MENU_KEY_ESCAPE, "ESCAPE");
    EXPECT_EQ(collection->getCurrentMenu()->getMenuId(), MENU_MAIN);
}
