// The player's log screen: the log entries the player has, newest first,
// unread ones in a "new" look, and the chosen entry's text (its header
// sections after the first cut). Choosing an entry marks it read. It fades
// in above three animated overlay layers; the interface opens and closes it
// and deletes it once its fade-out has ended.
#pragma once
#include "gui/WexelButton.h"
#include "gui/WexelSelectList.h"
#include "gui/WexelWindow.h"
#include "ui/LogEntries.h"

#include <memory>
#include <string>
#include <vector>

class Wexel;
class WexelFormattedText;
class IWexelFont;
class IWexelImage;

namespace game
{
class Game;
}

namespace ui
{

class WindowEffectLayers;

class LogWindow final : public IWexelSelectListListener, public IWexelButtonListener, public IWexelWindowListener
{
  public:
    static constexpr int fadeMs = 500;

    // Built hidden; open() shows it.
    LogWindow(game::Game *game, Wexel *gui, LogEntryRegistry *entries);
    ~LogWindow() override;
    LogWindow(const LogWindow &) = delete;
    LogWindow &operator=(const LogWindow &) = delete;

    void open();
    void close();
    bool isOpen() const { return opened; }
    void update(int elapsedMs);
    // A row of the list; outside the list nothing.
    void select(int row);

    void SelectListEvent(WexelSelectListEvent *event) override;
    void CursorEvent(WexelButtonEvent *event) override;
    void EffectEvent(WexelWindowEvent *event) override;

    // [SECTION] For the interface and tests
    WexelWindow *getWindow() const { return window; }
    WexelSelectList *getList() const { return list; }
    WexelButton *getExitButton() const { return exitButton; }
    WexelFormattedText *getTextArea() const { return textArea; }
    const std::vector<LogEntry> &getListedEntries() const { return listed; }
    // The text the area shows now.
    const std::string &getShownText() const { return shownText; }
    // The entry chosen last in any log window (by name: new entries move
    // the rows); empty for none.
    static const std::string &getLastChosenName();
    static void resetLastChosen();

  private:
    void fillList(int type);
    IWexelImage *image(const std::string &key);
    IWexelFont *font(const std::string &key);
    WexelButtonStyle *style(const std::string &prefix);

    game::Game *game;
    Wexel *gui;
    LogEntryRegistry *entries;
    WexelWindow *window = nullptr;
    std::unique_ptr<WindowEffectLayers> layers;
    WexelButton *textBackground = nullptr, *listBackground = nullptr, *exitButton = nullptr;
    std::vector<IWexelImage *> images;
    std::vector<IWexelFont *> fonts;
    std::vector<std::unique_ptr<WexelButtonStyle>> styles;
    std::unique_ptr<WexelSelectListStyle> listStyle;
    WexelSelectList *list = nullptr;
    WexelFormattedText *textArea = nullptr;
    std::vector<LogEntry> listed;
    std::string shownText;
    bool opened = true;
};

} // namespace ui
