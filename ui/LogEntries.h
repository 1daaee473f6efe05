// The player's log: entries N that the scripts' permanent globals
// "log_entry_state_" + N (0 none, 1 unread, 2 read) and "log_entry_time_" + N
// (arrival number) record, their texts in the GUI locale bank; and the
// terminal that shows an entry's text and records its arrival.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

class Wexel;

namespace game
{
class Game;
}

namespace ui
{

class PagedTextWindow;

// An entry's text as the log shows it: the header sections after the first
// one cut, tags included. A "<header>" without a "</header>" after it ends
// the cutting and stays, as does a stray "</header>".
std::string cutHeaderSections(std::string text);

struct LogEntry
{
    LogEntry() = default;
    // The GUI texts of the name; state and time 0.
    explicit LogEntry(const std::string &name);
    // State and time from the globals (a missing one reads 0, reported).
    void readState(game::Game &game);
    // Read (2) or unread (1); the global is written only on a change and
    // only with a game.
    void setRead(bool read, game::Game *game);
    bool isActive() const { return state != 0; }
    bool isRead() const { return state == 2; }

    std::string name, text, description;
    int state = 0;
    int time = 0;
    int type = 0;
};

class LogEntryRegistry
{
  public:
    // The entry name a global's name defines, false for none.
    static bool entryNameOfGlobal(const std::string &global, std::string &entry);
    // Finds new entries in the permanent globals, then reads every state.
    void refresh(game::Game &game);
    // Copies of the active entries, newest first; equal times in name order.
    std::vector<LogEntry> getActiveEntries() const;
    void clear() { entries.clear(); }
    int size() const { return int(entries.size()); }

  private:
    // Byte-wise name order.
    std::map<std::string, LogEntry> entries;
};

class LogTerminal
{
  public:
    LogTerminal(Wexel *gui, game::Game *game);
    ~LogTerminal();
    LogTerminal(const LogTerminal &) = delete;
    LogTerminal &operator=(const LogTerminal &) = delete;

    // Shows the entry's text in its style and records the entry as newest
    // and unread; an entry without text or style opens and records nothing.
    void open(const char *entryName);
    bool isOpen() const;
    // Each frame: the scan bars, and a closed window deleted.
    void update();
    void close();
    PagedTextWindow *getWindow() const { return window.get(); }

  private:
    Wexel *gui;
    game::Game *game;
    std::unique_ptr<PagedTextWindow> window;
    // A window closed by its own button waits here for the next update.
    std::unique_ptr<PagedTextWindow> closing;
    int lastNextTime = 0;
};

} // namespace ui
