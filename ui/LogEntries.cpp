// Log entries from the script globals and the terminal that records them.
#include "ui/LogEntries.h"

#include "core/LinkedList.h"
#include "core/LocaleManager.h"
#include "game/Game.h"
#include "gui/WexelWindow.h"
#include "script/Script.h"
#include "scripting/GameScripting.h"
#include "ui/PagedTextWindow.h"

#include <algorithm>
#include <memory>

namespace ui
{

namespace
{
// Both prefixes serve to find an entry among the globals, to read it and to write it, so a change
// here must match the names the scripts use.
constexpr const char *statePrefix = "log_entry_state_";
constexpr const char *timePrefix = "log_entry_time_";

bool hasGuiText(const std::string &key)
{
    return game::KRLocaleManager::getInstance()->hasString(game::KRLocaleManager::BANK_GUI, key.c_str());
}
} // namespace

// With "<header>A</header>x<header>B</header>y", the first "</header>" is at 9, so the search
// starts at 10 and finds the second "<header>" at 19. Its end tag is at 28, so 28 + 9 - 19 = 18
// characters go and "<header>A</header>xy" is left.
std::string cutHeaderSections(std::string text)
{
    static const std::string open = "<header>", close = "</header>";
    const size_t firstClose = text.find(close);
    // The first section ends before keep.
    const size_t keep = firstClose == std::string::npos ? 0 : firstClose + 1;
    for (;;)
    {
        const size_t from = text.find(open, keep);
        if (from == std::string::npos)
            break;
        const size_t to = text.find(close, from);
        if (to == std::string::npos)
            break;
        text.erase(from, to + close.size() - from);
    }
    return text;
}

LogEntry::LogEntry(const std::string &entryName)
    : name(entryName), text(getLocaleGuiString(("log_entry_text_" + entryName).c_str())),
      description(getLocaleGuiString(("log_entry_desc_" + entryName).c_str())),
      type(getLocaleGuiInt(("log_entry_type_" + entryName).c_str(), 0))
{
}

// Without scripting the entry keeps the state and time it had.
void LogEntry::readState(game::Game &game)
{
    game::GameScripting *scripting = game.getGameScripting();
    if (scripting == nullptr)
        return;
    state = scripting->getGlobalIntVariableValue((statePrefix + name).c_str());
    time = scripting->getGlobalIntVariableValue((timePrefix + name).c_str());
}

// The log works on copies of the registry's entries, so the global carries the change back: the
// next refresh() reads it from there. Without a game only this copy changes.
void LogEntry::setRead(bool read, game::Game *game)
{
    const int wanted = read ? 2 : 1;
    if (state == wanted)
        return;
    state = wanted;
    if (game != nullptr && game->getGameScripting() != nullptr)
        game->getGameScripting()->setGlobalIntVariableValue((statePrefix + name).c_str(), wanted);
}

// Either prefix is enough: "log_entry_time_alpha" gives "alpha". On false, entry is left as it
// was.
bool LogEntryRegistry::entryNameOfGlobal(const std::string &global, std::string &entry)
{
    for (const char *prefix : {statePrefix, timePrefix})
    {
        const std::string start(prefix);
        if (global.compare(0, start.size(), start) == 0)
        {
            entry = global.substr(start.size());
            return true;
        }
    }
    return false;
}

void LogEntryRegistry::refresh(game::Game &game)
{
    // The list is owned here and must outlive the iterator, which walks it.
    std::unique_ptr<LinkedList> names(Script::getGlobalVariableList(true));
    LinkedListIterator it(names.get());
    while (it.hasNext())
    {
        std::string entry;
        // An entry normally has two globals, state and time. The count check skips the second one
        // and entries known from earlier calls, so their texts are not looked up again.
        if (entryNameOfGlobal(static_cast<const char *>(it.next()), entry) && entries.count(entry) == 0)
            entries.emplace(entry, LogEntry(entry));
    }
    for (auto &[name, entry] : entries)
        entry.readState(game);
}

std::vector<LogEntry> LogEntryRegistry::getActiveEntries() const
{
    std::vector<LogEntry> active;
    for (const auto &[name, entry] : entries)
        if (entry.isActive())
            active.push_back(entry);
    // The map hands the entries over in name order and the stable sort keeps that order for equal
    // times: a, b, c with times 3, 5, 5 come out as b, c, a.
    std::stable_sort(active.begin(), active.end(),
                     [](const LogEntry &a, const LogEntry &b) { return a.time > b.time; });
    return active;
}

LogTerminal::LogTerminal(Wexel *gui, game::Game *game) : gui(gui), game(game)
{
}

// Defined here because deleting the windows needs the full PagedTextWindow, which the header only
// declares.
LogTerminal::~LogTerminal() = default;

void LogTerminal::open(const char *entryName)
{
    close();
    const std::string name = entryName != nullptr ? entryName : "";
    const std::string textKey = "log_entry_text_" + name, styleKey = "log_entry_style_" + name;
    if (!hasGuiText(textKey) || !hasGuiText(styleKey))
        return;
    window = std::make_unique<PagedTextWindow>(gui, game, getLocaleGuiString(styleKey.c_str()));
    window->setText(getLocaleGuiString(textKey.c_str()));
    game::GameScripting *scripting = game != nullptr ? game->getGameScripting() : nullptr;
    if (scripting == nullptr)
        return;
    // Permanent, so that the log finds them and saves keep them.
    Script::newGlobalIntVariable(statePrefix + name, true);
    Script::newGlobalIntVariable(timePrefix + name, true);
    // The counter gives the arrival number and then moves on: at 4 the entry gets time 4 and the
    // counter becomes 5. Opening an old entry again therefore makes it unread and moves it to the
    // top.
    const int next = scripting->getGlobalIntVariableValue("next_log_entry_time");
    scripting->setGlobalIntVariableValue((statePrefix + name).c_str(), 1);
    scripting->setGlobalIntVariableValue((timePrefix + name).c_str(), next);
    scripting->setGlobalIntVariableValue("next_log_entry_time", next + 1);
    lastNextTime = next + 1;
}

bool LogTerminal::isOpen() const
{
    return window != nullptr && window->isOpen();
}

void LogTerminal::update()
{
    // A window set aside by close() is deleted here, once its click handler has returned.
    closing.reset();
    if (window == nullptr)
        return;
    window->animate();
    if (!window->isOpen())
        window.reset();
}

// Deleting a window inside its own event would destroy the object whose code is still running, so
// that case is put off.
void LogTerminal::close()
{
    if (window != nullptr && window->isHandlingEvent())
    {
        // Its own close button: hidden now, deleted after the click.
        window->getWindow()->Hide();
        // The move leaves window empty, so isOpen() is false at once and open() can make a new
        // window in the same event.
        closing = std::move(window);
        return;
    }
    window.reset();
}

} // namespace ui
