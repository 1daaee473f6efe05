// The main and load game menus over fixture saves: continue and load
// preselection, the remembered slot, loading by button and double click,
// and the main menu's marked submenu button.
#include "menus/LoadGameMenu.h"
#include "menus/MainMenu.h"
#include "menus/MenuCollection.h"

#include "game/Game.h"
#include "game/SaveGame.h"
#include "game/SaveGameCommands.h"
#include "gui/WexelWindow.h"
#include "script/IScriptProcessor.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "tests/support/WexelTestSupport.h"
#include "tests/menus/MenuTestSupport.h"

#include <gtest/gtest.h>

using namespace menus;

namespace
{

// Writes small save scripts into the Default profile, opens the main or load game menu over them,
// and checks which slot the menu picks. Loading is judged by the game's pending load, a slot
// number as text, so no mission has to run. The slot remembered by the load menu is static and is
// therefore reset before each test. Mouse tests click at positions worked out from the row and
// button spacing, so a change of layout breaks them.
class SaveMenusTest : public WexelTest
{
  protected:
    void SetUp() override
    {
        locale = std::make_unique<MenuLocale>("gui_mainmenu_window_h = 768\n");
        WexelTest::SetUp();
        LoadGameMenu::resetShared();
        game = std::make_unique<game::Game>();
    }
    void TearDown() override
    {
        game.reset();
        // The script manager is one shared instance, so it is cleaned once the game is gone and
        // the next test starts without this one's scripts.
        ScriptManager::cleanInstance();
        WexelTest::TearDown();
        locale.reset();
    }
    void writeSave(int slot, const std::string &time, const std::string &type = "savegame")
    {
        // The header line comes first, then get_info with what the menus read, then two empty
        // subs. The time is zero-padded with the year first, so its order as text is also its
        // order in time.
        writeWholeFile("Profiles/Default/Save/save_" + std::to_string(slot) + ".krs",
                       std::string(game::saveGameHeader) + "\nscript savegame_" + std::to_string(slot) +
                           "\nsub get_info\nsavegameVersion \"0.7\"\nsavegameDescription \"Slot " +
                           std::to_string(slot) + "\"\nsavegameTime \"" + time + "\"\nsavegameType \"" +
                           type +
                           "\"\nendSub\nsub apply_mission\nendSub\nsub apply_variables\nendSub\nendScript\n");
    }
    // The centre of slot row i of the load menu (rows from (0, 0), 28 apart).
    static int rowY(int slot) { return (slot - 1) * 28 + 12; }

    std::unique_ptr<MenuLocale> locale;
    std::unique_ptr<game::Game> game;
};

} // namespace

TEST_F(SaveMenusTest, LoadMenuPreselectsTheNewestSaveAndRemembersTheLastChoice)
{
    // Slot 2 wins: slot 5 is earlier the same day, slot 7 is the latest but of type temporary, and
    // slot 8 has neither header nor get_info.
    writeSave(2, "2026/01/02 - 12:00");
    writeSave(5, "2026/01/02 - 09:30");
    writeSave(7, "2026/01/03 - 10:00", "temporary");
    writeWholeFile("Profiles/Default/Save/save_8.krs", "script savegame_8\nendScript\n");
    MenuCollection collection(wexel.get(), game.get(), 0, false, MENU_LOAD_GAME);
    auto *menu = dynamic_cast<LoadGameMenu *>(collection.getCurrentMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getSelectedIndex(), 2);
    EXPECT_FALSE(menu->getLoadButton()->IsDisabled());
    EXPECT_EQ(menu->getSelectButton(5)->GetArgument() != nullptr, true);
    EXPECT_EQ(menu->getSelectButton(7), nullptr);
    EXPECT_EQ(menu->getSelectButton(8), nullptr);

    // Slot 5 is older than slot 2, so finding it selected after reopening proves that the
    // remembered slot goes before the newest save.
    menu->selectButton(5);
    collection.closeMenu();
    EXPECT_EQ(LoadGameMenu::getRememberedSlot(), 5);
    collection.openMenu(MENU_LOAD_GAME);
    menu = dynamic_cast<LoadGameMenu *>(collection.getCurrentMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getSelectedIndex(), 5);

    // The load button loads the selected slot.
    menu->load();
    EXPECT_STREQ(game->getPendingLoad(), "5");
}

TEST_F(SaveMenusTest, LoadMenuWithoutSavesKeepsItsLoadButtonDisabled)
{
    MenuCollection collection(wexel.get(), game.get(), 0, false, MENU_LOAD_GAME);
    auto *menu = dynamic_cast<LoadGameMenu *>(collection.getCurrentMenu());
    ASSERT_NE(menu, nullptr);
    // -1 means no selection, and load() must then leave the pending load null.
    EXPECT_EQ(menu->getSelectedIndex(), -1);
    EXPECT_TRUE(menu->getLoadButton()->IsDisabled());
    menu->load();
    EXPECT_EQ(game->getPendingLoad(), nullptr);
}

TEST_F(SaveMenusTest, DoubleClickOnARowLoadsIt)
{
    writeSave(3, "2026/01/02 - 12:00");
    writeSave(4, "2026/01/02 - 13:00");
    MenuCollection collection(wexel.get(), game.get(), 0, false, MENU_LOAD_GAME);
    // Clicks are delivered by screen position, so the windows have to be shown first.
    collection.showAll();
    auto *menu = dynamic_cast<LoadGameMenu *>(collection.getCurrentMenu());
    ASSERT_NE(menu, nullptr);
    menu->raise();
    // Slot 4 is newer and preselected, so index 3 can only come from this click at y 2 * 28 + 12 =
    // 68. One click selects, and the second at the same spot loads.
    click(100, rowY(3));
    EXPECT_EQ(menu->getSelectedIndex(), 3);
    EXPECT_EQ(game->getPendingLoad(), nullptr);
    click(100, rowY(3));
    EXPECT_STREQ(game->getPendingLoad(), "3");
}

TEST_F(SaveMenusTest, ContinueTakesTheNewestSaveAndTheLaterOfEqualTimes)
{
    // With no saves there is nothing to continue, which is -1 again.
    EXPECT_EQ(MainMenu::findContinueSlot(game.get()), -1);
    writeSave(1, "2026/01/02 - 12:00");
    writeSave(4, "2026/01/02 - 12:00");
    // The highest slot and the latest hour, but a day earlier, so neither may decide. Slots 1 and
    // 4 tie, and 4 is taken.
    writeSave(9, "2026/01/01 - 23:59");
    EXPECT_EQ(MainMenu::findContinueSlot(game.get()), 4);

    MenuCollection collection(wexel.get(), game.get(), 0, false, MENU_MAIN);
    auto *main = dynamic_cast<MainMenu *>(collection.getCurrentMenu());
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->getContinueButton(), nullptr);
    EXPECT_FALSE(main->getContinueButton()->IsDisabled());
    EXPECT_EQ(main->getContinueButton()->GetX(), 65);
    // The click positions in the next test start from this y.
    EXPECT_EQ(main->getContinueButton()->GetY(), 275);
}

TEST_F(SaveMenusTest, MainMenuMarksItsSubmenuButton)
{
    MenuCollection collection(wexel.get(), game.get(), 0, false, MENU_MAIN);
    collection.showAll();
    auto *main = dynamic_cast<MainMenu *>(collection.getCurrentMenu());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->getContinueButton()->IsDisabled());
    EXPECT_STREQ(main->getContinueButton()->GetText(), "");
    // Buttons from y 275, 28 apart, the separator 35: load game is the third.
    int loadY = 275 + 28 + 35 + 28 + 12;
    // 275 + 28 + 35 + 28 + 12 = 378, the middle of the third button. The first click opens the
    // load menu, and the second closes it and clears the mark.
    click(100, loadY);
    EXPECT_EQ(collection.getHistory(), (std::vector<int>{0, 1}));
    ASSERT_NE(main->getMarkedButton(), nullptr);
    // Brings the main menu back to the front so that the second click reaches its button.
    main->raise();
    click(100, loadY);
    EXPECT_EQ(collection.getHistory(), std::vector<int>{0});
    EXPECT_EQ(main->getMarkedButton(), nullptr);
    // The options button opens its menu and marks itself.
    click(100, 275 + 28 + 35 + 3 * 28 + 12);
    // The click was at y 434, two rows below load game.
    EXPECT_EQ(collection.getHistory(), (std::vector<int>{0, 5}));
    EXPECT_NE(main->getMarkedButton(), nullptr);
}
