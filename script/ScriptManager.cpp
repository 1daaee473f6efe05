// The script manager: ownership of scripts, the game command table, file reads
// and the compile reports with file and line.
#include "script/ScriptManager.h"

#include "core/FilePackageManager.h"
#include "core/FileTime.h"
#include "core/Logger.h"
#include "core/TextUtils.h"
#include "script/ScriptLoadState.h"

ScriptManager *ScriptManager::getInstance()
{
    // The first call makes the manager and reads the macros, so they are in place before any
    // script text is expanded. After cleanInstance the next call does both again.
    if (!instance)
    {
        instance = new ScriptManager();
        instance->loadInternalPreprocessorMacros(internalMacrosFile);
    }
    return instance;
}

void ScriptManager::cleanInstance()
{
    // The globals belong to Script and not to the manager, so deleting the manager would not reset
    // them. Calling this with no manager present is harmless, as deleting null does nothing.
    Script::resetNonPermanentGlobalVariables();
    delete instance;
    instance = nullptr;
}

// Starts with an empty command table instead of null, because setDirectCommands reads externals
// without a check.
ScriptManager::ScriptManager()
    : externals(std::make_shared<ScriptCommandTable>(std::vector<std::string>(), std::vector<int>()))
{
}

ScriptManager::~ScriptManager()
{
    // The scripts go with the manager, so the generation changes to tell holders of cached script
    // pointers that these are no longer good.
    changeScripts();
    if (instance == this)
        instance = nullptr;
}

void ScriptManager::setProcessor(IScriptProcessor *commandProcessor)
{
    processor = commandProcessor;
    // Each script was given the processor when it was made, so changing the manager's own pointer
    // would not reach it.
    for (const std::unique_ptr<Script> &script : scripts)
        script->setProcessor(commandProcessor);
}

namespace
{
// The last tables made: the game registers the same table whenever it makes
// its scripting anew (every mission), and a table of some thousand commands
// is costly to index. Tables never change once made, so they are shared.
std::shared_ptr<const ScriptCommandTable> lastKeywordTable;
// Holding the base table alive is what makes the pointer comparison in setDirectCommands sound: a
// new table cannot turn up at the address of a freed one.
std::shared_ptr<const ScriptCommandTable> lastDirectBase;
std::shared_ptr<const ScriptCommandTable> lastDirectTable;
} // namespace

void ScriptManager::setKeywords(int count, const char *const *names, const int *types)
{
    // Compares contents, reading a null name as empty and null types as None, just as the code
    // that builds the table does. If the two differed, equal input would never match.
    auto sameAsLast = [&]
    {
        if (!lastKeywordTable || lastKeywordTable->count() != count)
            return false;
        for (int i = 0; i < count; ++i)
            if (lastKeywordTable->names[static_cast<size_t>(i)] != (names[i] ? names[i] : "") ||
                lastKeywordTable->types[static_cast<size_t>(i)] != (types ? types[i] : ScriptDataType::None))
                return false;
        return true;
    };
    if (sameAsLast())
    {
        // The shared table has no direct forms, so setDirectCommands has to be called after this
        // function and not before it.
        externals = lastKeywordTable;
        return;
    }
    std::vector<std::string> commandNames;
    std::vector<int> commandTypes;
    for (int i = 0; i < count; ++i)
    {
        commandNames.emplace_back(names[i] ? names[i] : "");
        commandTypes.push_back(types ? types[i] : ScriptDataType::None);
    }
    lastKeywordTable = std::make_shared<ScriptCommandTable>(std::move(commandNames), std::move(commandTypes));
    externals = lastKeywordTable;
}

void ScriptManager::setDirectCommands(int count, const ScriptDirectCommand *commands,
                                      const ScriptValueOperation *operations)
{
    // Both lists are as long as the command table and start out empty: commands past count get no
    // direct form, and entries past the table are not read. With 3 commands and a count of 5, only
    // 3 are used.
    std::vector<ScriptDirectCommand> direct(static_cast<size_t>(externals->count()), nullptr);
    std::vector<ScriptValueOperation> inlined(direct.size(), ScriptValueOperation::None);
    for (int i = 0; i < count && i < externals->count(); ++i)
    {
        direct[static_cast<size_t>(i)] = commands ? commands[i] : nullptr;
        // An operation only stands for a command with a direct form.
        if (operations && direct[static_cast<size_t>(i)])
            inlined[static_cast<size_t>(i)] = operations[i];
    }
    if (lastDirectTable && lastDirectBase == externals && lastDirectTable->direct == direct &&
        lastDirectTable->operations == inlined)
    {
        externals = lastDirectTable;
        return;
    }
    // The base is stored before externals is replaced, so that the next call, coming after
    // setKeywords has put the same table back, recognizes it.
    lastDirectBase = externals;
    lastDirectTable = std::make_shared<ScriptCommandTable>(externals->names, externals->types, std::move(direct),
                                                           std::move(inlined));
    externals = lastDirectTable;
}

void ScriptManager::setFileSource(IFileSource *source)
{
    fileSource = source;
}

Script *ScriptManager::getScript(std::string_view scriptName) const
{
    // Only the hash is looked up and the name is not compared; beginScript checks the full name
    // where the difference matters.
    auto it = scriptTable.find(nameHash(scriptName));
    return it == scriptTable.end() ? nullptr : it->second;
}

bool ScriptManager::isFileLoaded(std::string_view fileName) const
{
    return loadedFiles.count(nameHash(fileName)) != 0;
}

void ScriptManager::reportAtLine(const char *text, int line, bool isError)
{
    ScriptLoadState &state = scriptLoadState();
    if (state.limits != nullptr)
    {
        // Under limits nothing reaches the log. Every report raises the count, but text is built
        // for the first one only.
        if (state.limitProblems++ == 0)
            state.firstLimitProblem = std::string(text) + " (file " + state.currentFileName + ", line " +
                                      std::to_string(line) + ")";
        return;
    }
    // Compiling a large script file may warn on every line: nothing is built
    // for a log that would drop it.
    if (!Logger::getInstance()->accepts(isError ? 1 : 2))
        return;
    std::string message = std::string(text) + " (file " + scriptLoadState().currentFileName + ", line " +
                          std::to_string(line) + ")";
    if (isError)
        Logger::getInstance()->error(message);
    else
        Logger::getInstance()->warning(message);
}

void ScriptManager::report(const char *text, bool isError)
{
    reportAtLine(text, scriptLoadState().currentLine, isError);
}

bool ScriptManager::readScriptFile(const std::string &fileName, std::string &text)
{
    std::vector<unsigned char> data;
    // Scripts are text files: bounded as such when read from the packages.
    bool read = fileSource ? fileSource->readFile(fileName, data)
                           : norquell::filesystem::FilePackageManager::getInstance().readFile(
                                 fileName, data, norquell::filesystem::maxTextFileBytes);
    // On failure text is left as it was, so callers must go by the result.
    if (!read)
        return false;
    // A UTF-8 byte order mark would otherwise become part of the first word of the text.
    size_t bom = utf8BomLength(reinterpret_cast<const char *>(data.data()), data.size());
    text.assign(data.begin() + std::ptrdiff_t(bom), data.end());
    return true;
}

void ScriptManager::registerFile(const std::string &fileName)
{
    // Makes the entry or overwrites it, so registering a file again refreshes its time.
    ScriptLoadedFile &file = loadedFiles[nameHash(fileName)];
    file.name = fileName;
    file.modificationTime = norquell::filesystem::getFileTime(fileName);
}

void ScriptManager::deleteScript(Script *script)
{
    changeScripts();
    // The table holds plain pointers, so its entries go before the owner frees the script. The
    // search is by pointer and covers the whole table, whatever name the script was entered under.
    for (auto it = scriptTable.begin(); it != scriptTable.end();)
        it = (it->second == script) ? scriptTable.erase(it) : std::next(it);
    for (auto it = scripts.begin(); it != scripts.end(); ++it)
        if (it->get() == script)
        {
            // This frees the script, so the caller's pointer is dead from here on. The loop must
            // stop, since erasing invalidates the iterator.
            scripts.erase(it);
            break;
        }
}
