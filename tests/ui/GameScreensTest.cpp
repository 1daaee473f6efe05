// The screens of a mission behind the tab strip: the tabs themselves, the
// log window over the log entries, and the upgrade window's pending
// upgrades.
#include "tests/ui/CombatTestSupport.h"

#include "core/FilePackageManager.h"
#include "gui/WexelButton.h"
#include "gui/WexelSelectList.h"
#include "gui/WexelWindow.h"
#include "items/Item.h"
#include "items/Part.h"
#include "items/PartType.h"
#include "items/PartTypeParser.h"
#include "items/PlayerWeaponry.h"
#include "items/UpgradeManager.h"
#include "script/Script.h"
#include "scripting/GameScripting.h"
#include "ui/LogWindow.h"
#include "ui/MapWindow.h"
#include "ui/TabButtons.h"
#include "ui/UpgradeWindow.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/GameStats.h"
#include "platform/win/Clock.h"
#include "units/Unit.h"
#include "../core/TestHelpers.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{

void clickButton(IWexelButtonListener *listener, WexelButton *button, int type = 1)
{
    WexelButtonEvent event;
    event.type = type;
    event.button = button;
    listener->CursorEvent(&event);
}

class GameScreensTest : public CombatTest
{
  protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        Script::deleteAllGlobalVariables();
        ui::LogWindow::resetLastChosen();
        setLocale("gui_tabs_window_w = 300\ngui_tabs_window_h = 40\n"
                  "gui_tabs_map_normal_w = 90\ngui_tabs_map_normal_h = 30\ngui_tabs_map_normal_text = Map\n"
                  "gui_tabs_map_down_w = 90\ngui_tabs_map_down_h = 30\ngui_tabs_map_down_text = MAP\n"
                  "gui_tabs_upgrade_normal_x = 100\ngui_tabs_upgrade_normal_text = Upgrades\n"
                  "gui_tabs_log_normal_x = 200\ngui_tabs_log_normal_text = Log\n"
                  "gui_tabs_log_down_x = 200\ngui_tabs_log_down_text = LOG\n"
                  "gui_log_unselected_item_w = 200\ngui_log_unselected_item_h = 20\n"
                  "gui_log_number_of_items = 5\n"
                  "log_entry_text_A = <header>A</header>text of A\nlog_entry_desc_A = Entry A\n"
                  "log_entry_text_B = text of B\nlog_entry_desc_B = Entry B\n"
                  "log_entry_text_C = text of C\nlog_entry_desc_C = Entry C\nlog_entry_type_C = 1\n"
                  "log_entry_text_D = text of D\nlog_entry_desc_D = Entry D\n"
                  "gui_upgrades_slot_position_x = 40\ngui_upgrades_slot_position_y = 100\n"
                  "gui_upgrades_slot_offset_x = 400\ngui_upgrades_slot_offset_y = 60\n"
                  "upgrade_desc_wide = Wider clip\n");
        game->setInCombat(true);
        gameUI->startCombatUI();
        gameUI->setFirstPersonUnit(0, &unit);
    }
    void TearDown() override
    {
        gameUI->setFirstPersonUnit(0, nullptr);
        gameUI->endCombatUI();
        game->setInCombat(false);
        Script::deleteAllGlobalVariables();
        CombatTest::TearDown();
    }
    void entry(const std::string &name, int state, int time)
    {
        for (const char *prefix : {"log_entry_state_", "log_entry_time_"})
            Script::newGlobalIntVariable(prefix + name, true);
        game->getGameScripting()->setGlobalIntVariableValue(("log_entry_state_" + name).c_str(), state);
        game->getGameScripting()->setGlobalIntVariableValue(("log_entry_time_" + name).c_str(), time);
    }
    int global(const std::string &name) { return game->getGameScripting()->getGlobalIntVariableValue(name.c_str()); }
    // Runs the GUI's effects past a fade and one interface frame.
    void passFade()
    {
        wexel->UpdateEffects(600);
        now += 16;
        gameUI->runUI(now);
    }
    std::vector<std::string> listedNames(ui::LogWindow *window)
    {
        std::vector<std::string> names;
        for (const ui::LogEntry &e : window->getListedEntries())
            names.push_back(e.name);
        return names;
    }
    game::ArmorUnit unit{0};
    int now = 0;
};

} // namespace

TEST_F(GameScreensTest, TabsSwitchScreensThroughTheInterface)
{
    ui::TabButtons *tabs = gameUI->getTabButtons();
    ASSERT_NE(tabs, nullptr);
    EXPECT_FALSE(tabs->isShown()) << "hidden at combat start";
    EXPECT_EQ(tabs->getSelected(), -1);
    // show on a shown strip and hide on a hidden one change nothing.
    tabs->hide();
    EXPECT_FALSE(tabs->isShown());

    // With none selected, the upgrade tab only asks the interface; the map
    // tab opens the map, selects itself (id -1) and shows the strip.
    WexelButton *mapTab = tabs->getButton(0);
    ASSERT_NE(mapTab, nullptr);
    clickButton(mapTab->GetListener(), mapTab);
    EXPECT_TRUE(gameUI->getMapWindow()->isActive());
    EXPECT_EQ(tabs->getSelected(), 0);
    EXPECT_EQ(tabs->getButton(0)->GetId(), -1);
    EXPECT_STREQ(tabs->getButton(0)->GetText(), "MAP");
    EXPECT_TRUE(tabs->isShown());
    EXPECT_TRUE(game->isPaused());

    // Clicking the selected tab does nothing.
    clickButton(tabs->getButton(0)->GetListener(), tabs->getButton(0));
    EXPECT_TRUE(gameUI->getMapWindow()->isActive());
    EXPECT_EQ(gameUI->getLogWindow(), nullptr);

    // The log tab over the open map: the map closes first without the strip
    // fading out, the log opens and its tab is selected; the map tab is
    // back in its normal look.
    WexelButton *logTab = tabs->getButton(2);
    clickButton(logTab->GetListener(), logTab);
    EXPECT_FALSE(gameUI->getMapWindow()->isActive());
    ASSERT_NE(gameUI->getLogWindow(), nullptr);
    EXPECT_TRUE(gameUI->getLogWindow()->isOpen());
    EXPECT_EQ(tabs->getSelected(), 2);
    EXPECT_STREQ(tabs->getButton(0)->GetText(), "Map");
    EXPECT_EQ(tabs->getButton(0)->GetId(), 0);
    EXPECT_STREQ(tabs->getButton(2)->GetText(), "LOG");
    EXPECT_TRUE(tabs->isShown());
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(gameUI->isAnyScreenOpen());

    // select(5) restores the selected tab's look and keeps its index.
    tabs->select(5);
    EXPECT_EQ(tabs->getSelected(), 2);
    EXPECT_STREQ(tabs->getButton(2)->GetText(), "Log");
    EXPECT_EQ(tabs->getButton(2)->GetId(), 2);

    // The log's exit closes it through the interface; the strip fades out;
    // the window goes once its fade has ended.
    clickButton(gameUI->getLogWindow(), gameUI->getLogWindow()->getExitButton());
    EXPECT_FALSE(game->isPaused());
    EXPECT_FALSE(tabs->isShown());
    ASSERT_NE(gameUI->getLogWindow(), nullptr);
    passFade();
    EXPECT_EQ(gameUI->getLogWindow(), nullptr);
    EXPECT_FALSE(gameUI->isAnyScreenOpen());

    // Without a first-person unit nothing opens.
    gameUI->setFirstPersonUnit(0, nullptr);
    gameUI->openGameScreen(2, 0);
    EXPECT_EQ(gameUI->getLogWindow(), nullptr);
}

// The strip takes the pointer: a click on the map tab over the open log,
// through the toolkit's own hit test, switches to the map.
TEST_F(GameScreensTest, APointerClickOnATabSwitchesTheScreen)
{
    gameUI->openGameScreen(2, 0);
    ASSERT_TRUE(gameUI->isLogOpen());
    passFade();
    ASSERT_TRUE(gameUI->getTabButtons()->isShown());
    click(45, 15);
    passFade();
    EXPECT_TRUE(gameUI->getMapWindow()->isActive()) << "the click fell through the strip";
    EXPECT_FALSE(gameUI->isLogOpen());
    EXPECT_EQ(gameUI->getTabButtons()->getSelected(), 0);
}

TEST_F(GameScreensTest, LogListsActiveEntriesNewestFirstAndMarksThemRead)
{
    entry("A", 2, 5);
    entry("B", 1, 7);
    entry("C", 1, 9); // type 1: never listed
    game->getGameScripting()->setGlobalIntVariableValue("new_log_entry", 1);
    ASSERT_TRUE(gameUI->openLogWindow());
    ui::LogWindow *window = gameUI->getLogWindow();
    EXPECT_EQ(global("new_log_entry"), 0);
    EXPECT_EQ(listedNames(window), (std::vector<std::string>{"B", "A"}));
    WexelSelectList *list = window->getList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsMarked(0)) << "B unread";
    EXPECT_FALSE(list->IsMarked(1));
    EXPECT_EQ(window->getShownText(), "") << "nothing chosen yet";
    // Refused while it is up, and the map too.
    EXPECT_FALSE(gameUI->openLogWindow());
    EXPECT_FALSE(gameUI->openMapWindow());

    WexelSelectListEvent event;
    event.kind = WEXEL_LIST_SELECTED;
    event.itemIndex = 0;
    window->SelectListEvent(&event);
    EXPECT_EQ(global("log_entry_state_B"), 2);
    EXPECT_FALSE(list->IsMarked(0));
    EXPECT_EQ(window->getShownText(), "text of B");
    window->select(1);
    EXPECT_EQ(window->getShownText(), "<header>A</header>text of A") << "the first section stays";
    window->select(7);
    EXPECT_EQ(window->getShownText(), "<header>A</header>text of A");

    // Closed and opened again after a newer entry: the row chosen last is
    // found by its name.
    gameUI->closeGameScreen(2, true, 0);
    passFade();
    entry("D", 1, 11);
    ASSERT_TRUE(gameUI->openLogWindow());
    window = gameUI->getLogWindow();
    EXPECT_EQ(listedNames(window), (std::vector<std::string>{"D", "B", "A"}));
    EXPECT_EQ(window->getShownText(), "<header>A</header>text of A");
    EXPECT_EQ(ui::LogWindow::getLastChosenName(), "A");
}

namespace
{

const char *const GUNS = "part : Weap\n{\ntype = Weap\nid = W_Rifle\n}\n"
                         "part : Tors\n{\nid = T_Frame\nslots = 1\n}\n";
const char *const UPGRADES = "upgrade\n{\nscript = fast\npart = W_Rifle\ncost = 3\n}\n"
                             "upgrade\n{\nscript = wide\npart = W_Rifle\ncost = 1\n}\n"
                             "upgrade\n{\nscript = long\npart = W_Rifle\ncost = 3\n}\n"
                             "upgrade\n{\nscript = extra\npart = W_Rifle\ncost = 1\n}\n";

// Part items by name and the upgrade subs: every upgrade can be bought;
// "upgrade" is recorded in order.
struct RecordingHost final : game::IUpgradeHost
{
    int getItemIdByName(const char *name) override { return std::strcmp(name, "upgradepart") == 0 ? 1 : -1; }
    int runUpgradeScript(const char *script, const char *sub, game::Unit *) override
    {
        if (std::strcmp(sub, "upgrade") == 0)
            applied.push_back(script);
        return std::strcmp(sub, "can_upgrade") == 0 ? 1 : 0;
    }
    std::vector<std::string> applied;
};

class UpgradeScreenTest : public GameScreensTest
{
  protected:
    void SetUp() override
    {
        GameScreensTest::SetUp();
        auto package = std::make_shared<MemoryPackage>();
        package->files["Data/Parts/partlist.txt"] = "";
        norquell::filesystem::FilePackageManager::getInstance().addPackage(package, 600);
        game::createPartTypes();
        game::PartTypeParser parser;
        parser.loadPartTypesFromMemory("Data/Parts/guns.krp", GUNS, std::strlen(GUNS));
        game::UpgradeManager::loadUpgradeTypesFromMemory(UPGRADES, int(std::strlen(UPGRADES)));
        game::PlayerWeaponry::clearAll();
        frame.reset(type("T_Frame")->createPart());
        rifle.reset(type("W_Rifle")->createPart());
        frame->setSubPart(0, rifle.get());
        unit.setRootPart(frame.get());
        unit.initWeapons();
        game::PlayerWeaponry::setUnitWeaponAtSlot(&unit, 7, type("W_Rifle"));
        auto *parts = new game::Item(1);
        parts->setCount(5);
        unit.addItem(0, parts);
    }
    void TearDown() override
    {
        game::PlayerWeaponry::clearAll();
        game::UpgradeManager::deleteUpgradeTypes();
        GameScreensTest::TearDown();
        unit.setRootPart(nullptr);
        frame->setSubPart(0, nullptr);
        rifle.reset();
        frame.reset();
        game::deletePartTypes();
    }
    static game::PartType *type(const char *id) { return game::getPartTypeById(game::partTypeIdFromString(id)); }
    RecordingHost host;
    game::UpgradeManager manager{host};
    std::unique_ptr<game::Part> frame, rifle;
};

} // namespace

TEST_F(UpgradeScreenTest, PendingUpgradesAreSpokenForAndAppliedInReverse)
{
    ui::UpgradeWindow window(wexel.get(), game.get(), &unit, &manager);
    // Slot 7: second column, third row; only three of four upgrades shown.
    int x = 0, y = 0;
    ui::upgradeSlotPosition(7, 40, 100, 400, 60, x, y);
    EXPECT_EQ(x, 440);
    EXPECT_EQ(y, 220);
    ASSERT_NE(window.getWeaponButton(7), nullptr);
    EXPECT_EQ(window.getSlotBackground(7)->GetX(), 440);
    EXPECT_EQ(window.getSlotBackground(7)->GetY(), 220);
    EXPECT_EQ(window.getWeaponButton(6), nullptr);
    EXPECT_EQ(window.getWeaponButton(7)->GetId(), 107);
    EXPECT_EQ(window.getUpgradeButton(7, 2)->GetId(), 110 + 21 + 2);
    EXPECT_EQ(logCount("UpgradeWindow - Weapon has too many upgrades."), 1);
    EXPECT_EQ(window.getPartsText(), "5");
    EXPECT_TRUE(window.getUndoButton()->IsDisabled());

    // fast (3) pending leaves 2; long (3) then fails; wide (1) fits.
    clickButton(&window, window.getUpgradeButton(7, 0));
    EXPECT_EQ(window.getPartsText(), "2");
    clickButton(&window, window.getUpgradeButton(7, 2));
    EXPECT_EQ(window.getPending(), (std::vector<int>{1}));
    EXPECT_EQ(window.getPartsText(), "2");
    clickButton(&window, window.getUpgradeButton(7, 1));
    EXPECT_EQ(window.getPending(), (std::vector<int>{1, 2}));
    EXPECT_EQ(window.getPartsText(), "1");
    EXPECT_FALSE(window.getUndoButton()->IsDisabled());
    // A pending one clicked again is refunded.
    clickButton(&window, window.getUpgradeButton(7, 0));
    EXPECT_EQ(window.getPending(), (std::vector<int>{2}));
    EXPECT_EQ(window.getPartsText(), "4");
    clickButton(&window, window.getUpgradeButton(7, 2));
    EXPECT_EQ(window.getPending(), (std::vector<int>{2, 3}));

    // Hovering shows the upgrade's description; leaving keeps it.
    clickButton(&window, window.getUpgradeButton(7, 1), 8);
    EXPECT_EQ(window.getInfoText(), "Wider clip");
    clickButton(&window, window.getUpgradeButton(7, 1), 16);
    EXPECT_EQ(window.getInfoText(), "Wider clip");

    // Closing applies the second chosen first, and pays for both.
    clickButton(&window, window.getCloseButton());
    EXPECT_EQ(host.applied, (std::vector<std::string>{"long", "wide"}));
    EXPECT_EQ(window.getPending().size(), 0u);
    EXPECT_EQ(window.getState(), ui::UpgradeWindow::stateClosing);
    EXPECT_EQ(manager.getUpgradePartAmount(&unit), 1);
}

// The statistics sample the player's first-person unit every 15 seconds and
// give its carried player weapons their columns in the mission's sheet.
TEST_F(UpgradeScreenTest, StatisticsSampleTheFirstPersonUnit)
{
    LoggedWorkingDir dir;
    std::filesystem::create_directory("Stats");
    options()->setBooleanOptionValue(game::OPTION_COLLECT_GAME_STATS, true);
    game::GameStats *stats = game->getGameStats(0);
    ASSERT_NE(stats, nullptr);
    stats->startMission("m");
    const game::GameStatsData &d = stats->getData();
    unit.setMaxHP(100);
    struct Case
    {
        int ms, hp;
        bool firstPerson;
        int slice, health;
    } cases[] = {
        {10000, 90, true, 0, 0},  // before the first 15 seconds: nothing
        {15000, 80, true, 1, 80}, // slice 0 from the unit
        {20000, 70, true, 1, 80}, // the next slice waits its 15 seconds
        {30000, 60, false, 2, 0}, // without a unit the health is 0
    };
    for (const Case &c : cases)
    {
        unit.setHP(c.hp);
        gameUI->setFirstPersonUnit(0, c.firstPerson ? &unit : nullptr);
        win::setManualTime(static_cast<uint32_t>(c.ms));
        Timer::update();
        stats->update();
        EXPECT_EQ(d.currentSlice, c.slice) << c.ms;
        EXPECT_EQ(d.health[c.slice - (c.slice > 0 ? 1 : 0)], c.health) << c.ms;
    }
    // The rifle in player slot 7 is the sheet's one weapon column.
    gameUI->setFirstPersonUnit(0, &unit);
    stats->writeMissionStats();
    std::string sheet = readWholeFile("Stats/stats_m_player1.txt");
    EXPECT_NE(sheet.find("boughtupg;" + std::string(type("W_Rifle")->getName() ? type("W_Rifle")->getName() : "") +
                         "; perc;\r\n"),
              std::string::npos)
        << sheet;
    EXPECT_NE(sheet.find("\r\n;;;80;"), std::string::npos) << sheet;
    // A mission name must not lead the sheet out of the game folder.
    std::filesystem::create_directory("Stats/stats_x");
    stats->startMission("x/../../../outside");
    stats->writeMissionStats();
    EXPECT_FALSE(std::filesystem::exists("../outside_player1.txt"));
    EXPECT_NE(dir.log().find("GameStats::writeMissionStats - refusing a path outside the game folder: "
                             "Stats/stats_x/../../../outside_player1.txt"),
              std::string::npos);
    win::clearManualTime();
}

TEST_F(UpgradeScreenTest, TheInterfaceOpensAndClosesItWithTheMapAndLogKeptOut)
{
    ASSERT_TRUE(gameUI->openUpgradeWindow(&unit));
    EXPECT_TRUE(game->isPaused());
    EXPECT_FALSE(gameUI->openUpgradeWindow(&unit));
    EXPECT_FALSE(gameUI->openLogWindow());
    EXPECT_FALSE(gameUI->openMapWindow());
    // Closed without applying; then the log may open while it fades.
    gameUI->closeGameScreen(1, false, 0);
    EXPECT_FALSE(game->isPaused());
    ASSERT_NE(gameUI->getUpgradeWindow(), nullptr);
    EXPECT_EQ(gameUI->getUpgradeWindow()->getState(), 2);
    EXPECT_FALSE(gameUI->openUpgradeWindow(&unit)) << "still there while fading";
    passFade();
    EXPECT_EQ(gameUI->getUpgradeWindow(), nullptr);
    EXPECT_TRUE(gameUI->openLogWindow());
}

namespace
{
// The screen keys of a frame on the scripted keyboard.
class ScreenKeysTest : public KeyFramesTest
{
  protected:
    void SetUp() override
    {
        KeyFramesTest::SetUp();
        Script::deleteAllGlobalVariables();
        game->setInCombat(true);
        gameUI->startCombatUI();
        gameUI->setFirstPersonUnit(0, &unit);
        bind("open_log", 38);
        bind("open_upgrade", 22);
        bind("quit", 1);
        game::GameOptionManager::getInstance()->setIntOptionValue(game::OPTION_VARN_CONTROL_TYPE, 0);
    }
    void TearDown() override
    {
        gameUI->setFirstPersonUnit(0, nullptr);
        gameUI->endCombatUI();
        game->setInCombat(false);
        KeyFramesTest::TearDown();
    }
    game::ArmorUnit unit{0};
};
} // namespace

TEST_F(ScreenKeysTest, LogAndUpgradeKeysOpenAndCloseTheirScreens)
{
    press(38);
    ASSERT_NE(gameUI->getLogWindow(), nullptr);
    EXPECT_TRUE(gameUI->getLogWindow()->isOpen());
    EXPECT_EQ(gameUI->getTabButtons()->getSelected(), 2);
    EXPECT_TRUE(game->isPaused());
    // The upgrade key does nothing over the log; the log key closes it.
    press(22);
    EXPECT_EQ(gameUI->getUpgradeWindow(), nullptr);
    press(38);
    EXPECT_FALSE(gameUI->getLogWindow()->isOpen());
    EXPECT_FALSE(game->isPaused());
    wexel->UpdateEffects(600);
    press(0);
    EXPECT_EQ(gameUI->getLogWindow(), nullptr);
    // The upgrade window by key, closed by Escape.
    press(22);
    ASSERT_NE(gameUI->getUpgradeWindow(), nullptr);
    EXPECT_EQ(gameUI->getTabButtons()->getSelected(), 1);
    press(1);
    EXPECT_EQ(gameUI->getUpgradeWindow()->getState(), ui::UpgradeWindow::stateClosing);
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(gameUI->getMenuCollection(0), nullptr);
}
