// The in-game command line: a line starting with "/" sets an option by name,
// any other line runs as a one-sub script. An editable input with a cursor,
// a 32-entry history (saved to "Config/console_history.txt" when
// "console_history_save" is on), name completion and a one-line mini query.
#pragma once
#include <string>

namespace game
{
class GameScripting;
}

namespace ui
{

class GameConsoleWindow;

class GameConsole
{
  public:
    static constexpr int historySize = 32;
    static constexpr const char *historyFile = "Config/console_history.txt";

    // Without the game's script interpreter script lines are not run.
    explicit GameConsole(GameConsoleWindow *window, game::GameScripting *scripting = nullptr);
    // The on-screen log under the prompt (the interface's error window).
    GameConsoleWindow *getWindow() const { return window; }
    ~GameConsole();
    GameConsole(const GameConsole &) = delete;
    GameConsole &operator=(const GameConsole &) = delete;
    // The game makes its interpreter anew at every mission's end.
    void setScripting(game::GameScripting *value) { scripting = value; }

    void insertChar(char c);
    void backspace();
    void deleteChar();
    void cursorRight();
    void cursorLeft();
    void historyBack();
    void historyForward();
    void clearLine();
    void open();
    bool isOpen();
    void close();
    void startMiniQuery();
    void setInputLine(const char *text);
    void enter();
    void complete();
    void loadHistory(const char *path);
    void saveHistory(const char *path);

    const std::string &getLine() const { return line; }
    const std::string &getRest() const { return rest; }
    int getWriteIndex() const { return writeIndex; }
    const std::string &getHistoryEntry(int index) const
    {
        return history[((index % historySize) + historySize) % historySize];
    }
    bool isMiniQuery() const { return miniQuery; }

  private:
    void refresh();
    void endMiniQuery();
    void runOptionCommand(const std::string &entry);
    bool completeOption();

    void completeScript();

    GameConsoleWindow *window;
    game::GameScripting *scripting;
    std::string line;
    std::string rest;
    std::string history[historySize];
    int writeIndex = 0;
    int browseIndex = 0;
    bool miniQuery = false;
};

} // namespace ui
