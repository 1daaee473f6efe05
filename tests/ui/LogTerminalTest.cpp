// Terminals that land in the log: the entries found in the script globals,
// their order, the terminal's record, and the paged text it shows.
#include "tests/ui/CombatTestSupport.h"

#include "gui/WexelButton.h"
#include "script/Script.h"
#include "scripting/GameScripting.h"
#include "ui/LogEntries.h"
#include "ui/PagedTextWindow.h"

#include <string>
#include <vector>

using ui::LogEntry;
using ui::LogEntryRegistry;
using ui::PagedTextWindow;

namespace
{
// Fixture for the log tests: the combat game supplies the UI, the locale texts and the script
// globals, and the helpers read the outcome back from the globals instead of from window state.
class LogTerminalTest : public CombatTest
{
  protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        // Script globals are static and outlive a fixture, so any left by an earlier test would
        // show up as extra entries or shift the recorded times.
        Script::deleteAllGlobalVariables();
        // Two terminals of one style, and a name with no texts.
        setLocale("log_entry_text_A = First<nextpage>\nsecond\n"
                  "log_entry_style_A = term\nlog_entry_desc_A = Entry A\n"
                  "log_entry_text_B = Only page\nlog_entry_style_B = term\n");
    }
    void TearDown() override
    {
        CombatTest::TearDown();
        // Cleared after the base teardown, so a global written during it cannot reach the next
        // test.
        Script::deleteAllGlobalVariables();
    }
    int global(const std::string &name) { return game->getGameScripting()->getGlobalIntVariableValue(name.c_str()); }
    // Builds a fresh registry on each call, so the names and their order come only from the
    // globals as they stand now.
    std::vector<std::string> activeNames()
    {
        LogEntryRegistry registry;
        registry.refresh(*game);
        std::vector<std::string> names;
        for (const LogEntry &entry : registry.getActiveEntries())
            names.push_back(entry.name);
        return names;
    }
    // Hands the event straight to the window, with no cursor position or hit test involved; type 1
    // is the click.
    static void click(PagedTextWindow *window, WexelButton *button)
    {
        WexelButtonEvent event;
        event.type = 1;
        event.button = button;
        window->CursorEvent(&event);
    }
};
} // namespace

TEST_F(LogTerminalTest, TerminalsRecordTheirEntriesNewestFirst)
{
    // The counter starts at 0 and each opening takes its value and moves it on: A gets 0, B gets
    // 1, then A again gets 2.
    Script::newGlobalIntVariable("next_log_entry_time", true);
    for (const char *name : {"A", "B", "A"})
    {
        gameUI->openTerminalWindow(name);
        EXPECT_TRUE(gameUI->isTerminalWindowOpen());
        EXPECT_TRUE(game->isPaused());
        gameUI->closeTerminalWindow();
        EXPECT_FALSE(game->isPaused());
    }
    // Reopening A replaced its time 0 with 2 and added no second entry, which puts A ahead of B.
    EXPECT_EQ(global("log_entry_time_A"), 2);
    EXPECT_EQ(global("log_entry_time_B"), 1);
    EXPECT_EQ(global("log_entry_state_A"), 1);
    EXPECT_EQ(global("next_log_entry_time"), 3);
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"A", "B"}));

    // An entry without its texts opens nothing and records nothing.
    gameUI->openTerminalWindow("C");
    EXPECT_FALSE(gameUI->isTerminalWindowOpen());
    // Type 0 means that no such global exists, so the refused opening did not even create one.
    EXPECT_EQ(Script::getGlobalVariableType("log_entry_state_C"), 0);
}

TEST_F(LogTerminalTest, EntriesFromTheGlobalsInTimeThenNameOrder)
{
    auto make = [](const std::string &name, int value)
    {
        Script::newGlobalIntVariable(name, true);
        Script::setGlobalIntVariableValue(name, value);
    };
    make("log_entry_state_B", 1);
    make("log_entry_time_B", 7);
    make("log_entry_state_A", 2);
    make("log_entry_time_A", 3);
    make("log_entry_state_D", 1);
    make("log_entry_time_D", 3);
    // Only a time: the entry exists but is not active.
    make("log_entry_time_E", 9);
    // Neither prefix: no entry; the empty name is one (time 0: last).
    make("log_entry_x", 1);
    make("log_entry_state_", 2);
    // B leads with time 7, A and D tie at 3 and fall back to name order, and the empty name comes
    // last.
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"B", "A", "D", ""}));
    LogEntryRegistry registry;
    registry.refresh(*game);
    // B, A, D, E and the empty name: E counts here although it is missing from the active ones.
    EXPECT_EQ(registry.size(), 5);

    // Read entries write their state once.
    std::vector<LogEntry> entries = registry.getActiveEntries();
    // The list is a copy, yet marking B read goes through the game to its global, raising the
    // state from 1 to 2.
    entries[0].setRead(true, game.get());
    EXPECT_EQ(global("log_entry_state_B"), 2);
    EXPECT_EQ(LogEntry("A").description, "Entry A");
}

TEST_F(LogTerminalTest, PagedTextPagesCounterAndClamps)
{
    const std::vector<std::string> pages = PagedTextWindow::splitPages("A<nextpage>\nB<nextpage>C");
    // The line break after the first tag turns into a space, hence the blank before B.
    EXPECT_EQ(pages, (std::vector<std::string>{"A", " B", "C"}));
    EXPECT_EQ(PagedTextWindow::splitPages("  only \t").size(), 1u);
    EXPECT_TRUE(PagedTextWindow::splitPages("").empty());

    PagedTextWindow window(wexel.get(), game.get(), "term");
    window.setText("A<nextpage>\nB<nextpage>C");
    // The counter shows the zero-based page index plus one, so index 2 reads 3 / 3.
    EXPECT_STREQ(window.getPageNumberButton()->GetText(), "1 / 3");
    EXPECT_TRUE(window.getPreviousButton()->IsDisabled());
    EXPECT_FALSE(window.getNextButton()->IsDisabled());
    click(&window, window.getNextButton());
    click(&window, window.getNextButton());
    EXPECT_STREQ(window.getPageNumberButton()->GetText(), "3 / 3");
    EXPECT_TRUE(window.getNextButton()->IsDisabled());
    // Out-of-range pages clamp to the nearest end: -4 gives 0 and 7 gives 2.
    window.showPage(-4);
    EXPECT_EQ(window.getCurrentPage(), 0);
    window.showPage(7);
    EXPECT_EQ(window.getCurrentPage(), 2);
    // A text without pages shows none.
    PagedTextWindow empty(wexel.get(), game.get(), "term");
    empty.setText("");
    // With no pages the index is -1, which keeps the plus-one rule and shows 0 / 0.
    EXPECT_EQ(empty.getCurrentPage(), -1);
    EXPECT_STREQ(empty.getPageNumberButton()->GetText(), "0 / 0");
}

TEST_F(LogTerminalTest, ItsOwnCloseButtonDeletesTheWindowAfterTheClick)
{
    gameUI->openTerminalWindow("B");
    PagedTextWindow *window = gameUI->getLogTerminal()->getWindow();
    ASSERT_NE(window, nullptr);
    // The click runs inside the window's own CursorEvent, so the terminal must already count as
    // closed, and the game run again, before update is called. Don't use the window pointer after
    // this.
    click(window, window->getCloseButton());
    EXPECT_FALSE(gameUI->isTerminalWindowOpen());
    EXPECT_FALSE(game->isPaused());
    gameUI->getLogTerminal()->update();
}

TEST(LogText, HeaderCuttingAsTableOfCases)
{
    // Each pair is input and expected text. The first header section stays whole, while later
    // complete ones go together with their tags and the text between sections remains.
    const std::pair<const char *, const char *> cases[] = {
        {"<header>A</header>x<header>B</header>y", "<header>A</header>xy"},
        {"plain text", "plain text"},
        {"<header>A</header>x<header>B</header>y<header>C</header>z", "<header>A</header>xyz"},
        // Before the first section ends nothing is cut.
        {"<header>A<header>B</header>x", "<header>A<header>B</header>x"},
        // No close after an open: the cutting stops there.
        {"<header>A</header>x<header>B", "<header>A</header>x<header>B"},
        {"<header>A</header>x<header>B</header>y<header>C", "<header>A</header>xy<header>C"},
        // A stray close before the next open stays.
        {"<header>A</header>x</header>y<header>B</header>z", "<header>A</header>x</header>yz"},
        {"x<header>", "x<header>"},
        {"</header><header>", "</header><header>"},
        {"", ""},
    };
    for (const auto &[text, shown] : cases)
        EXPECT_EQ(ui::cutHeaderSections(text), shown) << text;
}
