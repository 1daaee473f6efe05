// The game console, its window and the interface's key hand-off.
#include "tests/ui/UiTestSupport.h"

#include "../core/TestHelpers.h"
#include "core/FilePackageManager.h"
#include "core/GameOptionIds.h"
#include "core/StandardPackage.h"
#include "game/Shell.h"
#include "gui/WexelButton.h"
#include "gui/WexelTextLabel.h"
#include "ui/GameConsole.h"
#include "ui/GameConsoleWindow.h"

#include <memory>

using ui::GameConsole;
using ui::GameConsoleWindow;

// Drives a GameConsole attached to a GameConsoleWindow and checks what comes out: option values,
// log messages, history, completion and the lines the window shows. Text goes in through type(),
// which only inserts characters, so a test calls enter(), complete() or a cursor method itself to
// act on the line. The console is given a raw pointer to the window and the window one to the
// fixture's wexel, so they are built in that order and released in reverse. Log checks search what
// has been collected so far, which is why tests clear the log between cases.
class ConsoleTest : public UiTest
{
  protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = std::make_unique<GameConsoleWindow>(wexel.get());
        console = std::make_unique<GameConsole>(window.get());
    }
    void TearDown() override
    {
        // The fixture's members are destroyed only after TearDown returns, so without these resets
        // both would outlive what UiTest::TearDown takes down.
        console.reset();
        window.reset();
        UiTest::TearDown();
    }
    void type(const std::string &text)
    {
        for (char c : text)
            console->insertChar(c);
    }
    // Goes over the slots and adds 1 for each that holds a line; an empty slot gives null and adds
    // 0.
    int shownLines() const
    {
        int shown = 0;
        for (int i = 0; i < GameConsoleWindow::lineSlots; ++i)
            shown += window->getLine(i) != nullptr;
        return shown;
    }
    std::unique_ptr<GameConsoleWindow> window;
    std::unique_ptr<GameConsole> console;
};

TEST_F(ConsoleTest, OptionCommandsSetByType)
{
    type("/loglevel 4");
    console->enter();
    EXPECT_EQ(options()->getIntOptionValue(game::OPTION_LOGLEVEL), 4);
    EXPECT_TRUE(log.contains("GameConsole::enter - Option value changed."));
    EXPECT_EQ(console->getLine(), "");

    for (const char *line : {"/loglevel", "/loglevel "})
    {
        log.clear();
        type(line);
        console->enter();
        EXPECT_TRUE(log.contains("GameConsole::enter - No new value for option given, so nothing done."))
            << line;
    }
    log.clear();
    type("/no_such_option 1");
    console->enter();
    EXPECT_TRUE(log.contains("GameConsole::enter - Option with given name does not exist."));

    // A string option takes an empty value.
    const char *name = options()->getOptionNameForId(game::OPTION_1ST_PLAYER_KEYBINDS);
    // The trailing space ends the name and leaves "" as the value, the same form that was refused
    // for the number option above.
    type(std::string("/") + name + " ");
    console->enter();
    EXPECT_STREQ(options()->getStringOptionValue(game::OPTION_1ST_PLAYER_KEYBINDS), "");
}

TEST_F(ConsoleTest, HistoryKeepsRepeatsOnceAndTheLast32)
{
    // The second "a" directly follows an equal entry and is not stored, while the last one follows
    // "b" and is. The ring then holds a, b, a, which puts the write index at 3.
    for (const char *line : {"a", "a", "b", "a"})
    {
        type(line);
        console->enter();
    }
    EXPECT_EQ(console->getWriteIndex(), 3);
    console->historyBack();
    EXPECT_EQ(console->getLine(), "a");
    console->historyBack();
    EXPECT_EQ(console->getLine(), "b");
    // From "b" the first step forward returns to the newest "a" and the second goes past it to an
    // empty line.
    console->historyForward();
    console->historyForward();
    EXPECT_EQ(console->getLine(), "") << "back at the newest the line empties";

    // With the three entries above, 43 are stored in all. The ring keeps 32, so c0 to c7 are
    // overwritten and c8 becomes the oldest.
    for (int i = 0; i < 40; ++i)
    {
        type('c' + std::to_string(i));
        console->enter();
    }
    // A repeat of the newest entry on a full ring leaves the oldest alone.
    type("c39");
    console->enter();
    std::string oldest;
    // Forty steps back are more than the 32 entries kept, so the walk has to stop at the oldest
    // instead of wrapping round. Had the repeated c39 been stored, it would end on c9.
    for (int i = 0; i < 40; ++i)
    {
        console->historyBack();
        oldest = console->getLine();
    }
    EXPECT_EQ(oldest, "c8");
}

TEST_F(ConsoleTest, EditingMovesTheCursorWithinLimits)
{
    type("abc");
    console->cursorLeft();
    console->cursorLeft();
    EXPECT_EQ(console->getLine(), "a");
    EXPECT_EQ(console->getRest(), "bc");
    // With the cursor between "a" and "bc", deleteChar takes the "b" after it and backspace the
    // "a" before it.
    console->deleteChar();
    console->backspace();
    EXPECT_EQ(console->getLine(), "");
    EXPECT_EQ(console->getRest(), "c");
    console->clearLine();
    // Characters typed beyond the 256th are dropped.
    type(std::string(300, 'x'));
    EXPECT_EQ(console->getLine().size(), 256u);
    // One character over the limit makes the whole call do nothing; the text is not cut to fit.
    console->setInputLine(std::string(255, 'y').c_str());
    EXPECT_EQ(console->getLine()[0], 'x') << "over 254 characters is ignored";
}

TEST_F(ConsoleTest, CompletionListsOptionsAndExtendsTheLine)
{
    // A single match is completed to the full name plus a space, ready for the value.
    type("/camera_scrolly_ena");
    console->complete();
    EXPECT_EQ(console->getLine(), "/camera_scrolly_enabled ");
    const int before = window->getLineCount();
    console->clearLine();
    // Several names share this prefix, so the line cannot grow and the matches are listed in the
    // window instead. More than 3 new lines means the empty one and at least three matches.
    type("/camera_scrolly_");
    console->complete();
    EXPECT_EQ(console->getLine(), "/camera_scrolly_");
    EXPECT_GT(window->getLineCount() - before, 3) << "an empty line and one line per match";
    console->clearLine();
    // Completion also works without the leading slash and puts it in.
    type("camera_scrolly_am");
    console->complete();
    EXPECT_EQ(console->getLine(), "/camera_scrolly_amount ");
}

TEST_F(ConsoleTest, HistoryFileIsWrittenWholeAndReadBack)
{
    norquell::filesystem::FilePackageManager::getInstance().addPackage(
        std::make_shared<norquell::filesystem::StandardPackage>(), 999);
    TempDir dir;
    std::filesystem::create_directories(dir.file("Config"));
    const std::filesystem::path old = std::filesystem::current_path();
    // The history path is relative, so the temporary directory, with its own Config directory, has
    // to be the current one while the file is used.
    std::filesystem::current_path(dir.path());
    const std::string path = GameConsole::historyFile;
    for (const char *line : {"first", "second"})
    {
        type(line);
        console->enter();
    }
    console->saveHistory(path.c_str());
    // Entries are written oldest first, each ended by CR LF.
    EXPECT_EQ(readWholeFile(path), "first\r\nsecond\r\n");

    // Loading and walking the history works without a window.
    GameConsole other(nullptr);
    other.loadHistory(path.c_str());
    EXPECT_EQ(other.getWriteIndex(), 2);
    other.historyBack();
    EXPECT_EQ(other.getLine(), "second");

    log.clear();
    GameConsole none(nullptr);
    none.loadHistory("Config/missing.txt");
    EXPECT_TRUE(log.contains(
        "GameConsole::loadHistory - Console history file open failed (assuming no previous history saved)."));
    EXPECT_EQ(none.getWriteIndex(), 0);

    console->saveHistory("no_dir/console_history.txt");
    EXPECT_TRUE(log.contains(
        "GameConsole::saveHistory - Failed to open console history file for writing: no_dir/console_history.txt"));

    // Lines no command could be are left out, and the log says so.
    writeWholeFile(path, "ok\r\n" + std::string(300, 'x') + "\r\nbin\x01\x02ary\r\nlast\r\n");
    log.clear();
    GameConsole broken(nullptr);
    broken.loadHistory(path.c_str());
    EXPECT_TRUE(log.contains("GameConsole::loadHistory - 2 lines of Config/console_history.txt too long or not "
                             "text, left out; the file is written again at quit."));
    broken.historyBack();
    EXPECT_EQ(broken.getLine(), "last");
    // The current directory belongs to the whole process, so it is put back for later tests and
    // before the temporary directory is destroyed. A failed EXPECT does not return, so this line
    // is still reached.
    std::filesystem::current_path(old);
}

TEST_F(ConsoleTest, WindowSplitsLinesAndKeepsFifteen)
{
    // The empty piece between the two newlines is not logged, so the count is 2.
    window->logLine("one\n\ntwo", 3);
    EXPECT_EQ(window->getLineCount(), 2);
    for (int i = 0; i < 18; ++i)
        window->logLine(("line " + std::to_string(i)).c_str(), 3);
    EXPECT_EQ(shownLines(), 15);
    // The line count keeps running past the slots: 2 + 18 = 20 lines were logged, so the newest is
    // in slot 19 % lineSlots.
    const int newest = (window->getLineCount() - 1) % GameConsoleWindow::lineSlots;
    EXPECT_EQ(window->getLine(newest)->GetButton()->GetY(), 232);
}

TEST_F(ConsoleTest, WindowRaisesAtTheThreshold)
{
    // A lower level is more severe: with the threshold at 1, level 2 leaves the window closed and
    // level 1 opens it.
    options()->setIntOptionValue(game::OPTION_RAISE_CONSOLE_LOGLEVEL, 1);
    window->logLine("warning", 2);
    EXPECT_FALSE(window->isOpen());
    window->logLine("error", 1);
    EXPECT_TRUE(window->isOpen());
    // isOpen() turns false at once, while the window itself is given 20 frames to go out of sight.
    window->close();
    EXPECT_FALSE(window->isOpen()) << "closing counts as closed";
    for (int i = 0; i < 20; ++i)
        frame(0, 0);
    EXPECT_FALSE(window->getWindow()->IsVisible());
}

TEST_F(ConsoleTest, InputLineShowsTheCursorMark)
{
    window->setInputLine("ab", "cd");
    EXPECT_EQ(window->getShownPrompt(), ">");
    EXPECT_EQ(window->getShownInput(), "ab|cd");
    // With 300 characters in all, the text after the cursor is left out and the mark ends the
    // line.
    window->setInputLine(std::string(200, 'a').c_str(), std::string(100, 'b').c_str());
    EXPECT_EQ(window->getShownInput(), std::string(200, 'a') + "|");
    window->setInputLine(nullptr, nullptr);
    EXPECT_EQ(window->getShownInput(), "");
    EXPECT_EQ(window->getShownPrompt(), "");
}

TEST_F(ConsoleTest, MiniQueryLineRunsAndCloses)
{
    console->open();
    // The query shrinks the window to its input line. One enter() then runs the command, restores
    // the full height and closes the console.
    console->startMiniQuery();
    EXPECT_EQ(window->getWindow()->GetSizeY(), 32);
    type("/loglevel 3");
    console->enter();
    EXPECT_FALSE(console->isMiniQuery());
    EXPECT_EQ(window->getWindow()->GetSizeY(), 272);
    EXPECT_FALSE(console->isOpen());
    EXPECT_EQ(options()->getIntOptionValue(game::OPTION_LOGLEVEL), 3);
}
