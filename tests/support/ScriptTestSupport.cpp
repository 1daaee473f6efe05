// Shared pieces of the script tests.
#include "tests/support/ScriptTestSupport.h"

#include "script/ScriptLoadState.h"
#include "tests/core/LogRepeats.h"

namespace scripttest
{
LogCapture::LogCapture()
{
    Logger::getInstance()->setLogLevel(4);
    Logger::getInstance()->setListenerLogLevel(4);
    Logger::getInstance()->setListener(this);
    // Drops what was delivered while attaching, so a capture starts empty.
    collected.clear();
}

LogCapture::~LogCapture()
{
    // Pending lines are delivered while this object still exists; only then is it detached.
    Logger::getInstance()->syncListener();
    Logger::getInstance()->setListener(nullptr);
    Logger::getInstance()->setLogLevel(0);
}

void LogCapture::logMessage(const char *text, int level)
{
    // A repeat notice is expanded into that many copies of the last line, prefix included, so
    // count sees each occurrence. The copy is made first because the insertion may move the
    // vector's elements.
    if (size_t repeats = repeatsOfLogLine(text); repeats > 0 && !collected.empty())
    {
        collected.insert(collected.end(), repeats, std::string(collected.back()));
        return;
    }
    static const char *prefixes[] = {"?: ", "E: ", "W: ", "I: ", "D: "};
    // The level picks the prefix: 2 gives "W: ", and anything outside 1 to 4 gives "?: ".
    collected.push_back(std::string(prefixes[(level >= 1 && level <= 4) ? level : 0]) + text);
}

const std::vector<std::string> &LogCapture::lines()
{
    Logger::getInstance()->syncListener();
    return collected;
}

std::vector<std::string> LogCapture::problems()
{
    std::vector<std::string> result;
    // Reading line[0] needs no check for empty lines, since logMessage puts a prefix before each
    // text.
    for (const std::string &line : lines())
        if (line[0] == 'E' || line[0] == 'W')
            result.push_back(line);
    return result;
}

bool LogCapture::contains(const std::string &text)
{
    return count(text) > 0;
}

// Compares whole lines with their prefix: "E: bad" matches, "bad" does not.
int LogCapture::count(const std::string &text)
{
    int n = 0;
    for (const std::string &line : lines())
        if (line == text)
            ++n;
    return n;
}

void LogCapture::clear()
{
    // Syncs first, so that pending lines are dropped as well.
    lines();
    collected.clear();
}
} // namespace scripttest

namespace
{
// Parallel to commandTypes: the position is the command's slot in both, so an entry must be added
// to or removed from both.
const char *const commandNames[] = {"waitTicks", "print",    "setSpeed", "stop", "__reserved_no_command",
                                    "setValue",  "SetVolume"};
const int commandTypes[] = {1, 2, 3, 0, 0, 1, 3};
} // namespace

void registerTestCommands(ScriptManager *manager)
{
    // 7 is the length of both arrays and must change with them; testCommandTable takes its length
    // from the arrays.
    manager->setKeywords(7, commandNames, commandTypes);
}

std::shared_ptr<const ScriptCommandTable> testCommandTable()
{
    return std::make_shared<ScriptCommandTable>(
        std::vector<std::string>(std::begin(commandNames), std::end(commandNames)),
        std::vector<int>(std::begin(commandTypes), std::end(commandTypes)));
}

std::string dumpCommands(const Script &script, int from)
{
    std::string out;
    for (int p = from; p < script.getSize(); ++p)
    {
        if (!out.empty())
            out += "; ";
        out += script.getCommandName(script.getCommandId(p));
        // Zero is left out, so a waitTicks with 0 shows as plain "waitTicks". With 5 and a stop
        // after it, the result is "waitTicks=5; stop".
        if (script.getIntData(p) != 0)
            out += '=' + std::to_string(script.getIntData(p));
        if (const char *text = script.getStringData(p))
            out += std::string(" '") + text + "'";
    }
    return out;
}

ManagerScope::ManagerScope()
{
    // Drops the manager an earlier test may have left, so its scripts and commands do not mix with
    // these.
    ScriptManager::cleanInstance();
    manager = ScriptManager::getInstance();
    registerTestCommands(manager);
}

ManagerScope::~ManagerScope()
{
    ScriptManager::cleanInstance();
}

Script *ManagerScope::load(const std::string &text, const std::string &scriptName, const char *fileName)
{
    // One text may hold several scripts; scriptName picks the one returned, whatever the file is
    // called.
    manager->loadScripts(fileName, text.data(), static_cast<int>(text.size()), false);
    return manager->getScript(scriptName);
}

std::unique_ptr<Script>
compileStatements(const std::vector<std::pair<const char *, const char *>> &statements, const char *name)
{
    auto script = std::make_unique<Script>();
    script->setName(name);
    script->setExternals(testCommandTable(), nullptr);
    // The load state is shared and not part of the script, so file and line are set here, as no
    // parser does it.
    scriptLoadState().setFileName("t.krs");
    int line = 1;
    for (const auto &[word, data] : statements)
    {
        scriptLoadState().currentLine = line++;
        script->addCommand(word, data);
    }
    return script;
}
