/*
 * Edits, remembers and runs the console's input line. The input is kept in two halves, the text
 * before the cursor and the text after it, and the editing methods pass both to the window through
 * refresh. Enter joins the halves, stores them in a history ring and runs them: a leading slash
 * sets a game option, anything else runs as a small script. Completion rewrites the first half
 * from option names and then from script commands. The history is loaded on construction and saved
 * on destruction when its option is on.
 */
#include "ui/GameConsole.h"

#include "core/AtomicFile.h"
#include "core/Conversion.h"
#include "core/FilePackageManager.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "core/SimpleParser.h"
#include "game/Shell.h"
#include "script/ScriptManager.h"
#include "scripting/GameScripting.h"
#include "ui/GameConsoleWindow.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ui
{

namespace
{
// The halves hold at most 256 and 255 characters, so the joined entry fits the 511 of entryLimit.
constexpr size_t lineLimit = 256;
constexpr size_t restLimit = 255;
constexpr size_t entryLimit = 511;

// Type 1 is boolean, 2 integer, 3 float, and the rest are read as strings, with null shown as
// empty text. Floats get six decimals, so 0.5 becomes "0.500000".
std::string optionValueText(game::GameOptionManager *options, int id)
{
    switch (options->getOptionType(id))
    {
    case 1:
        return options->getBooleanOptionValue(id) ? "1" : "0";
    case 2:
        return std::to_string(options->getIntOptionValue(id));
    case 3:
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(options->getFloatOptionValue(id)));
        return text;
    }
    default:
    {
        const char *value = options->getStringOptionValue(id);
        return value != nullptr ? value : "";
    }
    }
}
} // namespace

GameConsole::GameConsole(GameConsoleWindow *window, game::GameScripting *scripting)
    : window(window), scripting(scripting)
{
    if (game::getOptionBool(game::OPTION_CONSOLE_HISTORY_SAVE))
        loadHistory(historyFile);
}

GameConsole::~GameConsole()
{
    // The option is read again here, so its value at this moment decides, not the one at
    // construction.
    if (game::getOptionBool(game::OPTION_CONSOLE_HISTORY_SAVE))
        saveHistory(historyFile);
}

void GameConsole::refresh()
{
    if (window != nullptr)
        window->setInputLine(line.c_str(), rest.c_str());
}

void GameConsole::insertChar(char c)
{
    if (line.size() < lineLimit)
        line += c;
    refresh();
}

void GameConsole::backspace()
{
    if (!line.empty())
        line.pop_back();
    refresh();
}

void GameConsole::deleteChar()
{
    if (!rest.empty())
        rest.erase(0, 1);
    refresh();
}

// The cursor is the border between the halves, so moving it shifts one character across: "ab" and
// "cd" become "abc" and "d". If the receiving half is full the cursor stays, and no text is lost.
void GameConsole::cursorRight()
{
    if (!rest.empty() && line.size() < restLimit)
    {
        line += rest[0];
        rest.erase(0, 1);
    }
    refresh();
}

void GameConsole::cursorLeft()
{
    if (!line.empty() && rest.size() < restLimit)
    {
        rest.insert(rest.begin(), line.back());
        line.pop_back();
    }
    refresh();
}

void GameConsole::historyBack()
{
    // Both indexes count entries since the start and are not wrapped; the oldest one still held is
    // writeIndex - historySize. With a ring of 4 and writeIndex 6, entries 2 to 5 remain and
    // browsing stops at 2.
    if (browseIndex > writeIndex - historySize && browseIndex >= 1)
    {
        --browseIndex;
        // A joined entry can be longer than the first half may be, so a recalled entry of 300
        // characters keeps its first 256.
        line = getHistoryEntry(browseIndex).substr(0, lineLimit);
        rest.clear();
    }
    refresh();
}

void GameConsole::historyForward()
{
    if (browseIndex < writeIndex)
    {
        ++browseIndex;
        // One step past the newest entry there is nothing to recall, and the line becomes empty.
        if (browseIndex == writeIndex)
            line.clear();
        else
            line = getHistoryEntry(browseIndex).substr(0, lineLimit);
        rest.clear();
    }
    refresh();
}

void GameConsole::endMiniQuery()
{
    if (!miniQuery)
        return;
    miniQuery = false;
    if (window != nullptr)
        window->setMiniQuery(false);
}

void GameConsole::clearLine()
{
    line.clear();
    rest.clear();
    if (window != nullptr)
        window->setInputLine(nullptr, nullptr);
    endMiniQuery();
}

void GameConsole::open()
{
    line.clear();
    rest.clear();
    refresh();
    if (window != nullptr)
    {
        window->raise();
        window->open();
    }
}

bool GameConsole::isOpen()
{
    return window != nullptr && window->isOpen();
}

void GameConsole::close()
{
    line.clear();
    rest.clear();
    // Remembered first, because endMiniQuery clears the flag that chooses how the window closes.
    const bool wasMiniQuery = miniQuery;
    endMiniQuery();
    if (window == nullptr)
        return;
    if (wasMiniQuery)
        window->EffectEvent(nullptr); // hides at once
    else
        window->close();
}

void GameConsole::startMiniQuery()
{
    if (window != nullptr)
    {
        window->clearLines();
        window->setMiniQuery(true);
    }
    miniQuery = true;
}

void GameConsole::setInputLine(const char *text)
{
    // A text of more than 254 characters is ignored as a whole, not shortened. The half after the
    // cursor is left as it is.
    if (text == nullptr || std::char_traits<char>::length(text) > 254)
        return;
    line = text;
    refresh();
}

void GameConsole::runOptionCommand(const std::string &entry)
{
    Logger *log = Logger::getInstance();
    log->debug("GameConsole::enter - Executing console option command...");
    const size_t blank = entry.find(' ');
    // For "/name 5" the blank is at 5, so the name is the 4 characters from 1 and the value is
    // "5". The value is all that follows the first blank, so it may contain blanks itself.
    const std::string name = entry.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
    const std::string value = blank == std::string::npos ? "" : entry.substr(blank + 1);
    game::GameOptionManager *options = game::GameOptionManager::getInstance();
    game::GameOption *option = options->getOptionByName(name.c_str());
    if (option == nullptr)
    {
        log->warning("GameConsole::enter - Option with given name does not exist.");
        return;
    }
    const int id = option->getId();
    const int type = options->getOptionType(id);
    // A name alone changes nothing. A blank with nothing after it is accepted for type 4 only,
    // where it sets an empty string.
    if (blank == std::string::npos || (value.empty() && type != 4))
    {
        log->debug("GameConsole::enter - No new value for option given, so nothing done.");
        return;
    }
    switch (type)
    {
    case 1:
        options->setBooleanOptionValue(id, stringToInt(value.c_str()) != 0);
        break;
    case 2:
        options->setIntOptionValue(id, stringToInt(value.c_str()));
        break;
    case 3:
        options->setFloatOptionValue(id, static_cast<float>(std::strtod(value.c_str(), nullptr)));
        break;
    default:
        options->setStringOptionValue(id, value.c_str());
        break;
    }
    // The new value is already stored; this only asks for the options to be applied.
    if (options->doesOptionNeedApply(id))
        shell::gameOptionsApplyRequested = true;
    log->info("GameConsole::enter - Option value changed.");
}

void GameConsole::enter()
{
    if (!line.empty() || !rest.empty())
    {
        const std::string entry = (line + rest).substr(0, entryLimit);
        // A repeat of the last entry is stored once; it is compared before
        // the write so that it cannot overwrite the oldest entry of a full ring.
        if (writeIndex == 0 || getHistoryEntry(writeIndex - 1) != entry)
        {
            // The index wraps only here, so a full ring loses its oldest entry.
            history[writeIndex % historySize] = entry;
            ++writeIndex;
        }
        // Browsing restarts just past the newest entry, so the first step back recalls what was
        // just entered.
        browseIndex = writeIndex;
        if (entry[0] == '/')
        {
            runOptionCommand(entry);
        }
        else
        {
            Logger::getInstance()->debug("GameConsole::enter - Executing console command...");
            if (scripting != nullptr)
            {
                Logger *log = Logger::getInstance();
                const bool raise = game::getOptionBool(game::OPTION_DEBUG_CONSOLE_COMMANDS);
                // The level is kept so that the raised one lasts only for this command.
                const int level = log->getLogLevel();
                if (raise)
                    log->setLogLevel(4);
                // The entry is pasted unchanged into the body of a sub, so semicolons in it
                // separate several commands.
                const std::string text =
                    "script _console_command;sub _exec;" + entry + ";endSub;endScript\r\n";
                scripting->loadMemoryScripts("memory/console", text.c_str(), static_cast<int>(text.size()));
                scripting->runMissionScript("_console_command", "_exec");
                if (raise)
                    log->setLogLevel(level);
            }
        }
    }
    // Cleared after the command has run, so input text set by the command itself is wiped too.
    line.clear();
    rest.clear();
    refresh();
    // A mini query takes one Enter, even on an empty line, and then closes the console.
    if (miniQuery)
    {
        endMiniQuery();
        if (window != nullptr)
            window->clearLines();
        if (window != nullptr)
            window->close();
    }
}

// The line must not be empty, as its first character is read; complete checks this. Without a
// slash at least two characters are needed, while a lone slash matches every named option among
// the ids tried. Returns true when something matched, even if the line was not changed.
bool GameConsole::completeOption()
{
    if (line[0] != '/' && line.size() < 2)
        return false;
    const bool slash = line[0] == '/';
    const std::string typed = slash ? line.substr(1) : line;
    game::GameOptionManager *options = game::GameOptionManager::getInstance();
    std::vector<int> matches;
    for (int id = 0; id < 380; ++id)
    {
        const char *name = options->getOptionNameForId(id);
        if (name != nullptr && name[0] != 0 && std::string(name).compare(0, typed.size(), typed) == 0)
            matches.push_back(id);
    }
    if (matches.empty())
        return false;
    if (window != nullptr)
    {
        window->logLine("", 3);
        for (int id : matches)
        {
            const std::string text =
                std::string(options->getOptionNameForId(id)) + " (" + optionValueText(options, id) + ")";
            window->logLine(text.c_str(), 3);
        }
    }
    std::string common = options->getOptionNameForId(matches[0]);
    // Cuts the first name down to what all matches share: "soundon" and "soundoff" leave "soundo".
    for (int id : matches)
    {
        const std::string name = options->getOptionNameForId(id);
        size_t n = 0;
        while (n < common.size() && n < name.size() && common[n] == name[n])
            ++n;
        common.resize(n);
    }
    if (common.size() >= 254)
        return true;
    // The slash is added even if it was not typed, so that Enter takes the line as an option. A
    // single match also gets a blank, ready for the value.
    line = "/" + common;
    if (matches.size() == 1)
        line += " ";
    return true;
}

void GameConsole::complete()
{
    if (line.empty())
        return;
    // The order matters: completeScript works on the line as completeOption left it.
    completeOption();
    completeScript();
    refresh();
}

void GameConsole::completeScript()
{
    if (scripting == nullptr || line.empty())
        return;
    // Completion needs a process of this script. Before the first command has been entered there
    // may be none, so an empty one is loaded under the same name.
    if (ScriptManager::getInstance()->getScript("_console_command") == nullptr)
    {
        const char *empty = "script _console_command;sub _exec;endSub;endScript\r\n";
        scripting->loadMemoryScripts("memory/console", empty,
                                     static_cast<int>(std::char_traits<char>::length(empty)));
    }
    ScriptProcess *process = scripting->startNonUnitScript("_console_command", "_exec");
    if (process == nullptr)
        return;
    // Only the last command is completed. In "foo;  ba" the semicolon is at 3, the blanks are
    // skipped and start becomes 6, the position of "ba"; the text before it is kept.
    size_t start = line.rfind(';');
    start = start == std::string::npos ? 0 : start + 1;
    while (start < line.size() && line[start] == ' ')
        ++start;
    int count = 0;
    int length = 0;
    const std::string text = scripting->completeCommand(process, &count, line.c_str() + start, &length);
    if (count > 1 && window != nullptr)
    {
        window->logLine("", 3);
        window->logLine(text.c_str(), 3);
    }
    // The length comes from the call, so it is checked against the text before cutting, and the
    // new line must stay below 256 characters.
    if (count >= 1 && length >= 0 && static_cast<size_t>(length) <= text.size() && start + length < 256)
        line = line.substr(0, start) + text.substr(0, static_cast<size_t>(length));
    // The process was started just for this completion, so a return added after the null check
    // above must delete it too.
    game::GameScripting::deleteScriptProcess(process);
}

void GameConsole::loadHistory(const char *path)
{
    // Opened once only to tell a missing file, normal on a first run, from one that cannot be
    // parsed, which earns a warning.
    NqFile *file = nq_fopen(path, "rb");
    if (file == nullptr)
    {
        Logger::getInstance()->debug(
            "GameConsole::loadHistory - Console history file open failed (assuming no "
            "previous history saved).");
        return;
    }
    nq_fclose(file);
    SimpleParser parser;
    if (!parser.loadFile(path))
    {
        Logger::getInstance()->warning(
            std::string("GameConsole::loadHistory - Error loading history file even though it existed: ") + path);
        return;
    }
    int taken = 0, dropped = 0;
    while (taken < historySize && parser.next(true))
    {
        const char *text = parser.getLine();
        if (text == nullptr || text[0] == 0)
            break;
        // A command line is short text: a long or binary line is not one.
        bool plain = std::char_traits<char>::length(text) < 254;
        // Control characters other than tab reject the line. The cast matters where char is
        // signed: bytes from 0x80 up would be negative and be rejected as well.
        for (const char *c = text; plain && *c != 0; ++c)
            plain = static_cast<unsigned char>(*c) >= 0x20 || *c == '\t';
        // A rejected line still takes a slot, as an empty entry that saveHistory skips.
        history[taken] = plain ? text : "";
        dropped += plain ? 0 : 1;
        ++taken;
    }
    if (dropped > 0)
        Logger::getInstance()->warning("GameConsole::loadHistory - " + std::to_string(dropped) + " line" +
                                       (dropped == 1 ? " " : "s ") + "of " + path +
                                       " too long or not text, left out; the file is written again at quit.");
    // After a full load this equals historySize, so the next entry goes to slot 0, over the oldest
    // line.
    writeIndex = taken;
    browseIndex = taken;
}

void GameConsole::saveHistory(const char *path)
{
    AtomicFileWriter writer(path);
    if (!writer.isOpen())
    {
        Logger::getInstance()->warning(
            std::string("GameConsole::saveHistory - Failed to open console history file for writing: ") + path);
        return;
    }
    for (int i = 0; i < historySize; ++i)
    {
        // Writes from oldest to newest, the order loadHistory expects. With a ring of 4 and
        // writeIndex 6 the slots are 2, 3, 0, 1. In a ring not yet full the walk meets the unused
        // slots first.
        const std::string &entry = history[(writeIndex + i) % historySize];
        // Empty entries must be left out, because loadHistory stops at the first empty line and
        // would lose all that follow.
        if (entry.empty())
            continue;
        const std::string text = entry + "\r\n";
        writer.write(text.data(), text.size());
    }
    writer.commit();
}

} // namespace ui
