// The on-screen console: the last log lines and, at the bottom, the prompt
// and the input line of the game console. Made once at start-up and the
// logger's listener from then on; lines at or above "raise_console_loglevel"
// make it pop up.
#pragma once
#include "core/Logger.h"
#include "gui/WexelButton.h"
#include "gui/WexelWindow.h"

class Wexel;
class WexelTextLabel;

namespace ui
{

class GameConsoleWindow : public ILoggerListener, public IWexelButtonListener, public IWexelWindowListener
{
  public:
    static constexpr int lineSlots = 16;

    explicit GameConsoleWindow(Wexel *gui);
    ~GameConsoleWindow() override;
    GameConsoleWindow(const GameConsoleWindow &) = delete;
    GameConsoleWindow &operator=(const GameConsoleWindow &) = delete;

    // The logger's lines.
    void logMessage(const char *text, int level) override { logLine(text, level); }
    void logLine(const char *text, int level);
    void clearLines();
    void setMiniQuery(bool on);
    void close();
    void open();
    bool isOpen();
    void raise();
    // Null input: both labels emptied.
    void setInputLine(const char *input, const char *afterCursor);

    void CursorEvent(WexelButtonEvent *event) override;
    void EffectEvent(WexelWindowEvent *event) override;

    // What tests read: the label of slot i (or null), the input text shown.
    WexelTextLabel *getLine(int slot) const { return lines[slot]; }
    int getLineCount() const { return lineCount; }
    const std::string &getShownInput() const { return shownInput; }
    const std::string &getShownPrompt() const { return shownPrompt; }
    WexelWindow *getWindow() const { return window; }
    WexelButton *getCloseButton() const { return closeButton; }

  private:
    void addLine(const char *text);

    Wexel *gui;
    WexelWindow *window = nullptr;
    WexelButton *closeButton = nullptr;
    WexelTextLabel *lines[lineSlots] = {};
    WexelTextLabel *inputLabel = nullptr;
    WexelTextLabel *promptLabel = nullptr;
    int lineCount = 0;
    bool miniQuery = false;
    bool closing = false;
    std::string shownInput;
    std::string shownPrompt;
};

} // namespace ui
