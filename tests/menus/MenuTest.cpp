// The menu framework and collection: builders and their positions, select
// buttons under a scripted mouse, typed text, Escape, and the collection's
// menu stack and history.
#include "menus/GameMenuBase.h"
#include "menus/MenuCollection.h"
#include "tests/menus/MenuTestSupport.h"

#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/GameConfigs.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/StandardPackage.h"
#include "core/Timer.h"
#include "gui/WexelWindow.h"
#include "tests/core/TestHelpers.h"
#include "tests/support/WexelTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace menus;

namespace
{

// A menu of the framework alone, in a window of its own.
class TestMenu final : public GameMenuBase
{
  public:
    // Passes no game to the base class, so only framework behaviour is under test. The builders
    // place buttons from x and y, which is why the tests count from 100. The window stays hidden
    // until the menu is shown.
    TestMenu(Wexel *gui, int id, MenuCollection *collection, std::vector<std::string> *closed)
        : GameMenuBase(nullptr, gui), id(id), collection(collection), closed(closed)
    {
        window = gui->CreateSimpleWindow(0, 0, 1024, 768, nullptr, 0);
        window->Hide();
        x = 100;
        y = 100;
    }
    ~TestMenu() override
    {
        // The menu frees the buttons it built before the window they stand in. Fonts and companion
        // buttons belong to the test.
        for (WexelButton *button : buttons)
            delete button;
        for (auto &entry : selectButtons)
            delete entry.second;
        delete window;
    }
    int getMenuId() override { return id; }
    void openMenu(int menuId) override { collection->openMenu(menuId); }
    void closeMenu() override
    {
        // With a collection, going back changes its menu stack; without one, the call is only
        // counted, so a test can see that Escape asked to close.
        if (collection != nullptr)
            collection->closeMenu();
        else
            ++closeCalls;
    }
    void onClose() override
    {
        // The ids arrive in closing order, which the collection test compares; a test that does
        // not care passes null.
        if (closed != nullptr)
            closed->push_back(std::to_string(id));
    }
    void setSelectStyle(IWexelFont *normal, IWexelFont *high, IWexelFont *companionNormal,
                        IWexelFont *companionHigh)
    {
        // The fonts are borrowed: the destructor leaves them alone, so the caller keeps them for
        // as long as the menu uses them and frees them itself.
        selectFont = normal;
        selectFontHigh = high;
        companionFont = companionNormal;
        companionFontHigh = companionHigh;
    }
    int id;
    MenuCollection *collection;
    std::vector<std::string> *closed;
    int closeCalls = 0;
};

class MenuTest : public WexelTest
{
  protected:
    void SetUp() override
    {
        // The locale files must be in place before the base class sets up the GUI; TearDown undoes
        // the two in reverse order.
        locale = std::make_unique<MenuLocale>();
        WexelTest::SetUp();
    }
    void TearDown() override
    {
        WexelTest::TearDown();
        locale.reset();
    }
    std::unique_ptr<MenuLocale> locale;
};

} // namespace

TEST_F(MenuTest, BuildersPlaceButtonsOneUnderAnother)
{
    TestMenu menu(wexel.get(), 0, nullptr, nullptr);
    WexelButton *first = menu.addButton("Start", 10, nullptr, nullptr, nullptr, nullptr, 1);
    WexelButton *second = menu.addButton("Load", 11, nullptr, nullptr, nullptr, nullptr, 1);
    menu.addSeparator();
    WexelButton *third = menu.addButton("Quit", 12, nullptr, nullptr, nullptr, nullptr, 1);
    // One step is 28, the locale's button height of 24 plus 4. Across the separator it is 63, so
    // the separator itself adds 35.
    EXPECT_EQ(second->GetY() - first->GetY(), 28);
    EXPECT_EQ(third->GetY() - second->GetY(), 63);
    // A full-size button gets a space in front of its text; the small button below shows its text
    // unchanged.
    EXPECT_STREQ(first->GetText(), " Start");

    // The first small button after them starts at the running position plus
    // its offsets; the next follows by the small step.
    WexelButton *small1 = menu.addSmallButton("a", 20, nullptr, nullptr, nullptr, nullptr);
    WexelButton *small2 = menu.addSmallButton("b", 21, nullptr, nullptr, nullptr, nullptr);
    // The offsets 210 and 2 come from the locale's smallbutton_startadd values and apply once: the
    // first small button stands at x 310, the second 60 further at 370.
    EXPECT_EQ(small1->GetX(), 100 + 210);
    EXPECT_EQ(small1->GetY(), third->GetY() + 28 + 2);
    EXPECT_EQ(small2->GetX(), small1->GetX() + 60);
    EXPECT_STREQ(small1->GetText(), "a");
}

TEST_F(MenuTest, SelectButtonsFollowTheScriptedMouse)
{
    TestMenu menu(wexel.get(), 0, nullptr, nullptr);
    IWexelFont *normal = font;
    // A second font object, since the checks below tell a highlighted row from a normal one by
    // comparing font pointers.
    IWexelFont *high = wexel->LoadFont("data/fonts/test.wxf");
    ASSERT_NE(high, nullptr);
    menu.setSelectStyle(normal, high, normal, high);
    // Nothing registered yet: nothing happens.
    menu.selectButton(0);
    menu.highlightButton(0);
    EXPECT_EQ(menu.getSelectedIndex(), -1);

    // Placed at x 900, away from the rows, so that the mouse positions used below do not touch the
    // companion button.
    WexelWindow *side = wexel->CreateSimpleWindow(900, 0, 10, 10, nullptr, 0);
    WexelButton *companionA =
        wexel->CreateSimpleTextButton(side, 0, 0, 1, 1, nullptr, nullptr, nullptr, "", 99);
    // Only row 5 gets companions, and the second of the pair is null, so highlighting has to cope
    // with a missing companion.
    CompanionButtons companions{companionA, nullptr};
    for (int index = 0; index <= 5; ++index)
        menu.addSelectButton(("slot " + std::to_string(index)).c_str(), index, normal,
                             index == 5 ? &companions : nullptr);
    menu.show();
    // The middle of a row: rows are 28 apart and 24 high, so row 2 is hit at 100 + 56 + 12 = 168.
    auto rowY = [](int index) { return 100 + index * 28 + 12; };

    click(150, rowY(2));
    EXPECT_EQ(menu.getSelectedIndex(), 2);
    EXPECT_EQ(menu.getSelectButton(2)->GetFont(), high);
    click(150, rowY(5));
    EXPECT_EQ(menu.getSelectedIndex(), 5);
    // Selecting row 5 must give row 2 its normal font back, or two rows would look selected.
    EXPECT_EQ(menu.getSelectButton(2)->GetFont(), normal);
    EXPECT_EQ(menu.getSelectButton(5)->GetFont(), high);
    EXPECT_EQ(companionA->GetFont(), high);

    // Passing over another row highlights it only while the mouse is there;
    // the selected one stays highlighted when the mouse leaves it.
    frame(150, rowY(3));
    EXPECT_EQ(menu.getSelectButton(3)->GetFont(), high);
    frame(600, 600);
    EXPECT_EQ(menu.getSelectButton(3)->GetFont(), normal);
    EXPECT_EQ(menu.getSelectButton(5)->GetFont(), high);
    // No button has index 9, so the call leaves the selection on row 5.
    menu.selectButton(9);
    EXPECT_EQ(menu.getSelectedIndex(), 5);
    delete side;
    delete high;
}

TEST_F(MenuTest, TypedTextAndEscape)
{
    // Without a collection, each request to go back shows up in closeCalls.
    TestMenu menu(wexel.get(), 4, nullptr, nullptr);
    WexelButton *name = menu.addButton("", 1, nullptr, nullptr, nullptr, nullptr, 1);
    WexelButton *other = menu.addButton("", 2, nullptr, nullptr, nullptr, nullptr, 1);
    menu.beginTextEdit(name, "", "Name: ");
    EXPECT_STREQ(name->GetText(), "Name: ");
    menu.readKey('a', 30, "A");
    menu.readKey('b', 48, "B");
    // Backspace removes the b just typed, so a, b, backspace, c leaves "ac" behind the fixed
    // prefix, which is not part of the edited text.
    menu.readKey(8, MENU_KEY_BACKSPACE, "BACKSPACE");
    menu.readKey('c', 46, "C");
    EXPECT_STREQ(name->GetText(), "Name: ac");
    menu.readKey(13, MENU_KEY_ENTER, "RETURN");
    EXPECT_FALSE(menu.isEditing());
    EXPECT_STREQ(name->GetText(), "Name: ac");

    // Escape while editing ends the edit and does not go back.
    menu.beginTextEdit(name, "x", "Name: ");
    menu.readKey(27, MENU_KEY_ESCAPE, "ESCAPE");
    EXPECT_STREQ(name->GetText(), "Name: ");
    EXPECT_EQ(menu.closeCalls, 0);

    // A second edit finishes the first with its typed text.
    menu.beginTextEdit(name, "first", "A: ");
    menu.beginTextEdit(other, "", "B: ");
    EXPECT_STREQ(name->GetText(), "A: first");
    // Ends the second edit as well; otherwise the next Escape would be spent on ending it instead
    // of going back.
    menu.endTextEdit("");

    menu.readKey(27, MENU_KEY_ESCAPE, "ESCAPE");
    EXPECT_EQ(menu.closeCalls, 1);
    // While Escape is not allowed, neither road works: not the key read by the menu, nor the call
    // to onEscape after key reading is switched off. The count therefore stays at 1 until it is
    // allowed again.
    menu.setEscapeAllowed(false);
    menu.readKey(27, MENU_KEY_ESCAPE, "ESCAPE");
    menu.setReadsKeysItself(false);
    menu.onEscape();
    EXPECT_EQ(menu.closeCalls, 1);
    menu.setEscapeAllowed(true);
    menu.onEscape();
    EXPECT_EQ(menu.closeCalls, 2);
}

TEST_F(MenuTest, CollectionStackAndHistory)
{
    // Declared outside the inner block, because the collection still reports closed menus while it
    // is being destroyed.
    std::vector<std::string> closed;
    auto factory = [&](MenuCollection &collection, const MenuFonts &, int id) -> IGameMenu *
    {
        // These ids stand for menus that do not exist; the collection has to live with a null from
        // its factory.
        if (id == 2 || id == 3 || id < 0 || id > 7)
            return nullptr;
        return new TestMenu(wexel.get(), id, &collection, &closed);
    };
    {
        MenuCollection collection(wexel.get(), nullptr, 0, false, 0, factory);
        collection.showAll();
        EXPECT_EQ(collection.getHistory(), std::vector<int>{0});
        EXPECT_EQ(collection.getSetAsideCount(), 0);
        EXPECT_TRUE(collection.getCurrentMenu()->isVisible());
        // The common locale names no background alternatives, so no image button is made for them.
        EXPECT_EQ(collection.getAlternativeBack(), nullptr);
        EXPECT_FALSE(collection.run());

        collection.openMenu(MENU_OPTIONS);
        collection.openMenu(MENU_LOAD_GAME);
        // History lists the ids from the first menu to the current one: options is 5 and load game
        // is 1. The two menus below the current one are set aside, not destroyed.
        EXPECT_EQ(collection.getHistory(), (std::vector<int>{0, 5, 1}));
        EXPECT_EQ(collection.getSetAsideCount(), 2);
        collection.openMenu(2); // no such menu
        EXPECT_EQ(collection.getHistory().size(), 3u);

        collection.closeMenu();
        EXPECT_EQ(collection.getCurrentMenu()->getMenuId(), 5);
        IGameMenu *options = collection.getCurrentMenu();
        // Replaces the current menu by a new one of the same id: history keeps its length, but the
        // object differs.
        collection.changeMenu(MENU_OPTIONS);
        EXPECT_EQ(collection.getHistory(), (std::vector<int>{0, 5}));
        EXPECT_NE(collection.getCurrentMenu(), options);
        // Escape in combat goes back through the menu that reads no keys.
        static_cast<TestMenu *>(collection.getCurrentMenu())->setReadsKeysItself(false);
        collection.onEscape();
        EXPECT_EQ(collection.getCurrentMenu()->getMenuId(), 0);
        // 5 is listed once, although one options menu was replaced by changeMenu and another was
        // left by Escape.
        EXPECT_EQ(closed, (std::vector<std::string>{"1", "5"}));

        collection.openMenu(MENU_PROFILES);
        collection.openMenu(MENU_CREDITS);
        // Forgets the closings so far, so that the last check sees just those caused by destroying
        // the collection.
        closed.clear();
        collection.setBackgroundImage("");
        EXPECT_EQ(collection.getOverrideButton()->GetDisabledImage(), nullptr);
    }
    // The destructor closes the menus still on the stack, newest first: credits, profiles, then
    // the start menu.
    EXPECT_EQ(closed, (std::vector<std::string>{"6", "4", "0"}));
}

TEST_F(MenuTest, BackgroundAlternativesCrossFade)
{
    writeWholeFile("Data/Locales/menu.txt", std::string(menuLocale) +
                                                "gui_menu_background_alternatives = 2\n"
                                                "gui_menu_background_alternatives_w = 100\n"
                                                "gui_menu_background_alternatives_h = 100\n"
                                                "gui_menu_background_alt0_img = Data/red.png\n"
                                                "gui_menu_background_alt0_time = 5000\n"
                                                "gui_menu_background_alt0_fade = 1000\n"
                                                "gui_menu_background_alt1_img = Data/green.png\n"
                                                "gui_menu_background_alt1_time = 600000\n"
                                                "gui_menu_background_alt1_fade = 1000\n");
    // The locale manager and the directory cache may still hold the state from before the file was
    // rewritten; both are dropped so that the collection finds the new text.
    game::KRLocaleManager::cleanInstance();
    norquell::filesystem::DirectoryCache::getInstance().clear();
    auto factory = [&](MenuCollection &collection, const MenuFonts &, int id) -> IGameMenu *
    { return new TestMenu(wexel.get(), id, &collection, nullptr); };
    // Brings the timer up to date before the collection starts to count the first image's display
    // time.
    Timer::update();
    MenuCollection collection(wexel.get(), nullptr, 0, false, 0, factory);
    ASSERT_NE(collection.getAlternativeBack(), nullptr);
    IWexelImage *first = collection.getAlternativeBack()->GetDisabledImage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(collection.getAlternativeFront()->GetDisabledImage(), nullptr);

    // Game time 200 times faster: 40 ms are 8 s, past the first display time.
    Timer::setTimeFactor(200.0f);
    usleep(40000);
    Timer::update();
    collection.run();
    // The new image goes to the back at once, while the old one moves to the front to fade out
    // over it.
    EXPECT_NE(collection.getAlternativeBack()->GetDisabledImage(), first);
    EXPECT_EQ(collection.getAlternativeFront()->GetDisabledImage(), first);
    // A frame past the end of the fade removes the replaced image.
    usleep(10000);
    // 10 ms at factor 200 are 2 s of game time, past the 1 s fade. The second image lasts 600 s,
    // or 3 s of real time, so a slow run does not reach the next change.
    Timer::update();
    collection.run();
    EXPECT_EQ(collection.getAlternativeFront()->GetDisabledImage(), nullptr);
    // The time factor is shared by the whole process; left at 200 it would speed up later tests.
    Timer::resetForTests();
}
