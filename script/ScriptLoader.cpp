// Script text into compiled scripts: internal macros, statements and comments,
// the file-level words (import, script, endScript) and the block checks that
// nest if blocks and convert returns from nested ifs.
#include "core/Logger.h"
#include "core/TextUtils.h"
#include "script/ScriptLoadState.h"
#include "script/ScriptManager.h"

#include "core/SimpleParser.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace
{
using namespace ScriptKeyword;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
// The cast keeps std::isalnum defined for bytes above 127, which are negative where char is
// signed.
bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The bit of an if level; levels past 31 have none.
uint32_t depthBitFor(int depth)
{
    // Depth 3 gives 8. Shifting a 32-bit value by 32 or more is undefined, so deeper levels get 0,
    // and a mask test with 0 fails.
    return (depth >= 0 && depth < 32) ? (1u << depth) : 0u;
}

std::string trimmedBlanks(std::string_view text)
{
    return trimString(std::string(text));
}

// "# N ..." written by a preprocessor: the next line is line N of the source.
int lineMarker(const char *text, size_t length, size_t at)
{
    // "# 12 x" gives 12; "#12" and "# x" are plain comments and give -1.
    if (at + 2 < length && text[at] == '#' && text[at + 1] == ' ' &&
        std::isdigit(static_cast<unsigned char>(text[at + 2])))
    {
        long value = 0;
        // The bound is tested before each digit is added, so the largest result is 999999999,
        // which fits an int however long the digit run is.
        for (size_t i = at + 2;
             i < length && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000000; ++i)
            value = value * 10 + (text[i] - '0');
        return static_cast<int>(value);
    }
    return -1;
}
} // namespace

// [SECTION] text form

void ScriptManager::loadScripts(const char *fileName, const char *text, int length, bool reload)
{
    Logger *log = Logger::getInstance();
    ScriptLoadState &state = scriptLoadState();
    std::string name = fileName ? fileName : "";
    // Set before anything is reported, because reports take the file name from the shared load
    // state and not from a parameter.
    state.setFileName(name);
    int hash = nameHash(name);
    if (loadedFiles.count(hash))
    {
        if (!reload)
        {
            log->debug("ScriptManager::loadScripts - Script file already loaded, skipping...");
            log->debug(name);
            // importDepth can pass the size of the stack, and importFile stores no name beyond it,
            // so only the stored entries are searched. Finding this file among them means it is
            // still being parsed further up the import chain.
            int saved = std::min(state.importDepth, ScriptLoadState::importStackSize);
            for (int i = 0; i < saved; ++i)
                if (state.importStack[i] == name)
                {
                    log->warning("ScriptManager::loadScripts - Cyclic script import chain: " +
                                 state.importStack[saved - 1]);
                    log->debug(name);
                    break;
                }
            return;
        }
        log->debug("ScriptManager::loadScripts - Reloading script file...");
        log->debug(name);
        // The entry goes before the parse and registerFile makes it anew, so the stored
        // modification time is that of this load.
        loadedFiles.erase(hash);
    }
    // Null text or a negative length becomes an empty text: the file is still registered as
    // loaded, but nothing is compiled.
    if (!text || length < 0)
        length = 0;
    std::string expanded = expandInternalMacros(text, length);
    // Registered before parsing, so that a file which comes back to itself through imports finds
    // its own entry above and returns instead of parsing without end.
    registerFile(name);
    log->debug("ScriptManager::loadScripts - Parsing data...");
    log->debug(name);

    const char *src = expanded.data();
    const size_t end = expanded.size();
    int line = 1;
    int nextLine = -1; // set by a line marker
    bool quote = false;
    bool comment = false;
    Script *current = nullptr;
    // One block state serves the whole text. The counts for subs are zeroed at endScript and those
    // for ifs, loops and selects at endSub, but ifDepth runs on and is checked at the end of the
    // file.
    ScriptBlockState block;
    // A statement's word and data, their storage kept from one to the next.
    std::string word, dataText;

    // Skips blanks and tabs; a statement opening with "//" or '#' is a comment.
    auto beginStatement = [&](size_t at)
    {
        while (at < end && isBlank(src[at]))
            ++at;
        // This only ever turns the comment flag on; the main loop turns it off at a line end. A
        // comment opened after a ';' therefore runs to the end of its line, whatever semicolons it
        // holds.
        if (at < end && (src[at] == '#' || (src[at] == '/' && at + 1 < end && src[at + 1] == '/')))
        {
            comment = true;
            // The marker gives the number of the line after it, so it is held in nextLine until
            // the '\n' is met. After "# 40" the following line is reported as 40.
            int marker = lineMarker(src, end, at);
            if (marker >= 0)
                nextLine = marker;
        }
        return at;
    };

    // The characters that can end a statement, open a comment or a quote.
    static const auto special = []
    {
        std::array<bool, 256> table{};
        for (unsigned char c : {'"', '/', '\n', '\r', ';'})
            table[c] = true;
        return table;
    }();
    size_t start = beginStatement(0);
    for (size_t i = start; i < end; ++i)
    {
        // Characters that cannot change the state are skipped by table lookup. The cast keeps the
        // index within 0 to 255 for bytes above 127.
        while (i < end && !special[static_cast<unsigned char>(src[i])])
            ++i;
        if (i == end)
            break;
        char c = src[i];
        bool inlineComment = false;
        if (c == '"')
        {
            quote = !quote;
            continue;
        }
        // Inside quotes "//" and ';' are data, and inside a comment they mean nothing. A line end
        // gets through in every state, so an open quote or comment cannot swallow the next line.
        if (c == '/' && !quote && !comment && i + 1 < end && src[i + 1] == '/')
            inlineComment = true;
        else if (!(c == '\n' || c == '\r' || (c == ';' && !quote && !comment)))
            continue;

        if (!comment)
        {
            // The statement runs from start up to, but not including, the character that ended it.
            // Leading blanks were already skipped by beginStatement, so two separators in a row
            // give an empty view and compile nothing.
            std::string_view statement(src + start, i - start);
            while (!statement.empty() && statement.back() == ' ')
                statement.remove_suffix(1);
            if (!statement.empty())
            {
                // The first space ends the word and further blanks before the data are dropped:
                // "foo  bar baz" gives the word "foo" and the data "bar baz". With no space, data
                // stays null, which tells a missing argument from an empty one.
                size_t blank = statement.find(' ');
                word.assign(statement.substr(0, blank));
                const char *data = nullptr;
                if (blank != std::string_view::npos)
                {
                    size_t at = blank + 1;
                    while (at < statement.size() && isBlank(statement[at]))
                        ++at;
                    dataText.assign(statement.substr(at));
                    data = dataText.c_str();
                }
                // current is passed by address because script and endScript statements change
                // which script the following statements compile into.
                if (!loadMemoryScripts(name.c_str(), word.c_str(), data, reload, &current, line, block))
                {
                    // False means that the word was not accepted as a command. It is logged as a
                    // warning and parsing goes on with the next statement, so one load can report
                    // several bad words.
                    reportAtLine("Unknown command.", line, false);
                    reportAtLine(word.c_str(), line, false);
                }
                // An import parses another file under its own name.
                state.setFileName(name);
            }
        }
        // The statement in front of the "//" has just been compiled. What remains up to the line
        // end is skipped as a comment, and the extra step passes the second slash.
        if (inlineComment)
        {
            comment = true;
            start = i;
            ++i;
            continue;
        }
        if (c == '\n' || c == '\r')
        {
            comment = false;
            if (quote)
            {
                reportAtLine("ScriptManager::loadScripts - Line missing ending quote.", line, false);
                quote = false;
            }
            // Both '\r' and '\n' end a statement, but only '\n' counts a line, so a "\r\n" pair
            // moves the number on by one.
            if (c == '\n')
            {
                line = (nextLine >= 0) ? nextLine : line + 1;
                nextLine = -1;
            }
        }
        // When blanks were skipped, i is set one short of the statement's first character, since
        // the loop's own increment then lands on it.
        start = beginStatement(i + 1);
        if (start > i + 1)
            i = start - 1;
    }

    state.currentLine = line;
    // These checks run once the whole text is read, as only then is it certain that no endScript
    // or endif follows.
    if (current)
        reportAtLine("Expected endScript, script block not properly ended before end of file.", line, true);
    if (block.ifDepth != 0)
        reportAtLine("Error processing if clauses, if depth not zero at end of file.", line, true);
    // manualPushCount only goes up, so it tells how many manual pushes were compiled, paired or
    // not. The warning is left out when a loop stood inside a manually nested level, where such
    // pushes may be needed.
    if (block.manualPushCount != 0 && !block.loopInManualNest)
    {
        reportAtLine("Manually nested blocks (_externCallPush/Pop) found, they should be removed.", line,
                     false);
        log->debug("Manually nested blocks, amount follows.");
        log->debug(std::to_string(block.manualPushCount));
    }
}

bool ScriptManager::loadLimitedScripts(const char *fileName, const char *text, int length,
                                       const ScriptTextLimits &limits, std::string &problem)
{
    ScriptLoadState &state = scriptLoadState();
    // The limits and the problem count sit in the one shared load state, so a second limited load
    // would overwrite those of the first. It is refused before any of that state is touched.
    if (state.limits != nullptr)
    {
        problem = "a limited text cannot be compiled inside another";
        return false;
    }
    // The state keeps a plain pointer to the caller's object. While it is set, reportAtLine counts
    // problems instead of logging them, and import and script statements are restricted. It is
    // cleared right after the load, before the limits object can go out of scope.
    state.limits = &limits;
    state.limitProblems = 0;
    state.firstLimitProblem.clear();
    state.limitScriptMade = false;
    // Reload is forced, because a file name that was loaded before would otherwise return early
    // and compile nothing.
    loadScripts(fileName, text, length, true);
    state.limits = nullptr;
    const int problems = state.limitProblems;
    problem = std::move(state.firstLimitProblem);
    // With three reports, problem reads as the first one followed by " and 2 more". A text that
    // reported nothing but never made its script fails as well, with a message of its own.
    if (problems == 0 && !state.limitScriptMade)
        problem = "no script " + limits.scriptName + " in " + (fileName ? fileName : "");
    else if (problems > 1)
        problem += " and " + std::to_string(problems - 1) + " more";
    if (problems == 0 && state.limitScriptMade)
        return true;
    // A failed text may have left a partly compiled script in the table. Removal goes by name, so
    // an earlier script of that name does not survive a failed load either.
    if (Script *made = getScript(limits.scriptName))
        deleteScript(made);
    return false;
}

std::string ScriptManager::expandInternalMacros(const char *text, int length) const
{
    if (!text || length <= 0)
        return std::string();
    const size_t end = static_cast<size_t>(length);
    if (macros.empty())
        return std::string(text, end);
    std::string out;
    // One eighth of extra room makes regrowth rare when macro values are longer than their names;
    // it is no limit.
    out.reserve(end + end / 8);
    // A macro name counts at the start of a statement only: the text up to
    // each line end or ';' and the blanks after it go across whole.
    for (size_t i = 0; i < end;)
    {
        // Each round copies at least one character, the separator if nothing else, so the loop
        // ends. After a macro has been replaced, the next round copies the rest of its statement.
        size_t next = i;
        while (next < end && text[next] != '\n' && text[next] != '\r' && text[next] != ';')
            ++next;
        if (next < end)
            ++next;
        while (next < end && isBlank(text[next]))
            ++next;
        out.append(text + i, next - i);
        i = next;
        if (i >= end)
            break;
        for (const ScriptMacro &macro : macros)
        {
            size_t n = macro.name.size();
            // The character after the name must not continue it: a macro "ab" changes "ab 1" but
            // not "abc 1". The first match in load order wins. The value goes straight to the
            // output and is not searched again, so macros do not expand inside macros.
            if (n <= end - i && std::memcmp(text + i, macro.name.data(), n) == 0 &&
                (i + n == end || !isNameChar(text[i + n])))
            {
                out += macro.value;
                i += n;
                break;
            }
        }
    }
    return out;
}

void ScriptManager::loadInternalPreprocessorMacros(const char *fileName)
{
    auto started = std::chrono::steady_clock::now();
    Logger *log = Logger::getInstance();
    std::string text;
    // A missing macro file is only a warning: the manager works on with the macros it already has.
    if (!fileName || !readScriptFile(fileName, text))
    {
        log->warning(
            "ScriptManager::loadInternalPreprocessorMacros - Failed to open internal preprocessor macros "
            "file.");
        log->debug(fileName ? fileName : "");
        return;
    }
    SimpleParser parser;
    parser.loadMemoryFile(text.data(), static_cast<int>(text.size()));
    // The parser's report form, naming the macro file.
    auto lineError = [&](const char *message)
    {
        log->error(std::string(message) + " (file " + fileName + ", line " +
                   std::to_string(parser.getLineNumber()) + ")");
    };
    while (parser.next())
    {
        // A null line becomes an empty view, which the next test reports and skips. Each faulty
        // line is passed over by itself and the definitions after it still load.
        std::string_view lineText = parser.getLine() ? parser.getLine() : "";
        if (lineText.empty() || lineText[0] != '%')
        {
            lineError(
                "ScriptManager::loadInternalPreprocessorMacros - Invalid non-preprocessor line encountered.");
            continue;
        }
        if (lineText.substr(0, 8) != "%define ")
        {
            lineError("ScriptManager::loadInternalPreprocessorMacros - Invalid non-define line encountered.");
            continue;
        }
        // "%define " is 8 characters long. From "%define foo bar baz" the rest is "foo bar baz",
        // which is split at its first space into the name "foo" and the value "bar baz".
        std::string_view rest = lineText.substr(8);
        if (!rest.empty() && isBlank(rest[0]))
        {
            lineError(
                "ScriptManager::loadInternalPreprocessorMacros - Assuming single whitespace seperators, but "
                "encountered multiple whitespaces.");
            continue;
        }
        size_t blank = rest.find(' ');
        std::string_view macroName = rest.substr(0, blank);
        if (macroName.size() < 2)
        {
            lineError("ScriptManager::loadInternalPreprocessorMacros - Macro names less than 2 chars not "
                      "accepted.");
            continue;
        }
        if (blank == std::string_view::npos)
        {
            lineError("ScriptManager::loadInternalPreprocessorMacros - Invalid macro definition, "
                      "parameter expected "
                      "(macros expanding to empty string not allowed).");
            continue;
        }
        // Definitions are added to those already present. With the same name defined twice, the
        // earlier one stays in force, because expandInternalMacros takes the first match.
        macros.push_back({std::string(macroName), std::string(rest.substr(blank + 1))});
    }
    auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    log->debug("internal preprocessor macros load time");
    log->debug(std::to_string(elapsed));
    log->debug("total number of macros loaded so far:");
    log->debug(std::to_string(macros.size()));
}

// [SECTION] block parser

// keywordId: the word's keyword id when already found, -2 when not looked up.
bool ScriptManager::compileChecked(Script *script, const char *word, const char *data, int line, int keywordId)
{
    // report() takes its line from the shared state, so the line is stored before the command is
    // compiled.
    scriptLoadState().currentLine = line;
    return keywordId == -2 ? script->addCommand(word, data) : script->addCommand(word, data, keywordId);
}

void ScriptManager::importFile(const char *data)
{
    ScriptLoadState &state = scriptLoadState();
    // A copy is needed, because loading the imported file overwrites currentFileName.
    std::string importing = state.currentFileName;
    bool saved = false;
    // Past the end of the stack the import may still go on. Its importer is then known only by the
    // local copy and takes no part in the search for cyclic imports.
    if (state.importDepth > ScriptLoadState::importStackSize - 1)
    {
        Logger::getInstance()->error(
            "ScriptManager::loadMemoryScripts - Script import depth over maximum limit.");
    }
    else
    {
        state.importStack[state.importDepth] = importing;
        saved = true;
    }
    if (state.importDepth >= maxImportDepth)
        return;
    std::string fileName = data ? data : "";
    // The data arrives with its quotes, as import is handled before loadMemoryScripts strips them.
    // "a.krs" in quotes has its last quote at index 6, so five characters from index 1 are kept. A
    // single opening quote gives an empty name.
    if (!fileName.empty() && fileName[0] == '"')
    {
        size_t last = fileName.rfind('"');
        fileName = (last > 0) ? fileName.substr(1, last - 1) : std::string();
    }
    // The depth is raised only around the load, so an import inside that file sees itself one
    // level deeper. The two steps must stay paired, since the value also picks the stack entry
    // that restores the file name.
    ++state.importDepth;
    loadScripts(fileName.c_str(), importing.c_str(), false);
    --state.importDepth;
    state.currentFileName = saved ? state.importStack[state.importDepth] : importing;
}

bool ScriptManager::beginScript(const char *data, bool reload, Script **currentScript,
                                ScriptBlockState &state)
{
    if (*currentScript)
        report("Expected endScript, script block not properly ended before next script block.", true);
    if (!data)
    {
        report("Invalid script name.", true);
        return true;
    }
    // "foo extends bar" makes the script "foo" with the base "bar". Any other text after the name
    // is reported, but the script is still made under its first word, so that the statements after
    // it have somewhere to compile.
    std::string_view text(data);
    size_t nameEnd = text.find_first_of(" \t");
    std::string scriptName(text.substr(0, nameEnd));
    std::string baseName;
    if (nameEnd != std::string_view::npos)
    {
        std::string rest = trimmedBlanks(text.substr(nameEnd));
        if (rest.rfind("extends ", 0) == 0 && !trimmedBlanks(std::string_view(rest).substr(8)).empty())
            baseName = trimmedBlanks(std::string_view(rest).substr(8));
        else if (!rest.empty())
            report("Invalid script name.", true);
    }

    // A text of data makes its one script and no other: it may not replace
    // a script of the game, nor take code from one.
    if (const ScriptTextLimits *limits = scriptLoadState().limits)
    {
        // With the current script cleared, the statements of a refused block are reported as
        // standing outside a script and compile into nothing.
        if (scriptName != limits->scriptName || !baseName.empty() || scriptLoadState().limitScriptMade)
        {
            report(("Script block not allowed in this file: " + std::string(text)).c_str(), true);
            *currentScript = nullptr;
            return true;
        }
        scriptLoadState().limitScriptMade = true;
    }

    Script *existing = getScript(scriptName);
    if (existing && reload)
    {
        // deleteScript frees the object, so both pointers that may still refer to it are dropped
        // first.
        if (state.baseScript == existing)
            state.baseScript = nullptr;
        if (*currentScript == existing)
            *currentScript = nullptr;
        deleteScript(existing);
        existing = nullptr;
    }
    else if (existing && existing->getName() != scriptName)
    {
        // The table is keyed by hash alone, so two names with one hash would share an entry.
        // Comparing the full names tells this case from a true redefinition.
        report("Script name hashcode calculation error, same hashcode for different script names.", true);
        Logger::getInstance()->debug(existing->getName());
        Logger::getInstance()->debug(scriptName);
    }
    else if (existing)
    {
        report("Redefinition of script.", true);
    }

    auto script = std::make_unique<Script>();
    changeScripts();
    script->setName(scriptName);
    script->setSourceFile(scriptLoadState().currentFileName);
    script->setExternals(externals, processor);
    // After a redefinition or a hash clash the table keeps the first script. The new one is still
    // compiled and owned, but getScript does not find it.
    if (!existing)
        scriptTable[nameHash(scriptName)] = script.get();
    *currentScript = script.get();
    // The plain pointers taken above stay valid: growing the vector moves the owning pointers, not
    // the scripts.
    scripts.push_back(std::move(script));

    state.baseScript = nullptr;
    if (!baseName.empty())
    {
        // Looked up after the new script has entered the table, so a script that extends its own
        // name can find itself here. endScript tests for that and then inherits nothing.
        state.baseScript = getScript(baseName);
        if (!state.baseScript)
            report("Script extends another script that is not loaded.", true);
    }
    return true;
}

void ScriptManager::endScript(const char *fileName, bool reload, Script **currentScript, int line,
                              ScriptBlockState &state)
{
    Script *script = *currentScript;
    // Inheritance happens at the end, when the script's own subs are known: a sub it defines wins
    // over that of the base.
    if (state.baseScript && script && state.baseScript != script)
    {
        Script *base = state.baseScript;
        state.baseScript = nullptr;
        const std::vector<std::pair<std::string, int>> baseSubs = base->getSubs();
        for (const auto &[subName, position] : baseSubs)
        {
            if (script->hasSub(subName))
                continue;
            // A base sub whose first command is a NoOperation is an interface: there is no body to
            // take over, so a missing implementation is an error.
            if (position + 1 < base->getSize() && base->getCommandId(position + 1) == NoOperation)
            {
                std::string text = "Script does not implement \"" + subName +
                                   "\" sub, which is defined as interface in the script being extended.";
                report(text.c_str(), true);
                continue;
            }
            // The enter code of a typed sub keeps its parameter lines as written.
            ScopedFlag declaring(scriptLoadState().parameterDeclaration,
                                 subName.rfind("_call_enter_", 0) == 0);
            // A sub "init" of the base "common" is added as if the text held "sub init",
            // "externInclude common:init" and "endSub". Going through loadMemoryScripts keeps the
            // block counts in step with these added statements.
            std::string include = base->getName() + ":" + subName;
            loadMemoryScripts(fileName, "sub", subName.c_str(), reload, currentScript, line, state);
            loadMemoryScripts(fileName, "externInclude", include.c_str(), reload, currentScript, line, state);
            loadMemoryScripts(fileName, "endSub", nullptr, reload, currentScript, line, state);
        }
    }
    state.baseScript = nullptr;
    scriptLoadState().currentLine = line;
    // Runs after the inherited subs have been added, so that they are covered too.
    if (script)
        script->optimizeJumps();
    else
        report("Unexpected endScript, no script block started before end.", true);
    *currentScript = nullptr;
    if (state.subCount != state.endSubCount)
        report("Script parse error, invalid sub block encountered.", true);
    state.subCount = 0;
    state.endSubCount = 0;
}

void ScriptManager::checkEndSub(ScriptBlockState &state)
{
    if (!state.inSub)
        report("endSub encountered without sub (sub expected before endSub).", true);
    ++state.endSubCount;
    state.inSub = false;
    // The missing then is looked for only when if and endif balance, so one broken block does not
    // give two reports. Two ifs with one endif count 2 against 1 and are reported as a missing
    // endif.
    if (state.ifCount < state.endifCount)
        report("Script parse error, invalid if block encountered (missing if before endif).", true);
    else if (state.ifCount > state.endifCount)
        report("Script parse error, invalid if block encountered (missing endif after if).", true);
    else if (state.ifCount != state.thenCount)
        report("Script parse error, invalid if block encountered. (missing then inside if block)", true);
    if (state.loopCount != state.endLoopCount)
        report("Script parse error, invalid loop block encountered.", true);
    // The depth catches what the counts miss: an endSelect followed by a select counts 1 and 1,
    // yet leaves the depth at 1.
    if (state.selectCount != state.endSelectCount || state.selectDepth != 0)
        report("Script parse error, invalid select block encountered.", true);
    // Zeroed even after an error, so that a faulty sub does not make the next one fail.
    state.ifCount = state.endifCount = state.thenCount = 0;
    state.loopCount = state.endLoopCount = 0;
    state.selectCount = state.endSelectCount = 0;
    state.selectDepth = 0;
}

bool ScriptManager::loadMemoryScripts(const char *fileName, const char *word, const char *data, bool reload,
                                      Script **currentScript, int line, ScriptBlockState &state)
{
    ScriptLoadState &load = scriptLoadState();
    load.currentLine = line;
    std::string_view w(word ? word : "");
    if (w == "import")
    {
        if (load.limits != nullptr)
        {
            report("Import not allowed in this file.", true);
            return true;
        }
        importFile(data);
        return true;
    }
    if (w == "script")
        return beginScript(data, reload, currentScript, state);
    if (w == "endScript")
    {
        endScript(fileName, reload, currentScript, line, state);
        return true;
    }
    Script *script = *currentScript;
    // True is returned because the problem has been reported; false would make loadScripts add an
    // unknown command warning.
    if (!script)
    {
        report("Command outside script block.", true);
        return true;
    }

    if (data && data[0] == '"')
    {
        size_t length = std::strlen(data);
        if (isBlank(data[length - 1]))
            report("Whitespaces after likely string data, probably unintended?", false);
        // Two characters are the least that can hold both quotes; a lone quote goes on as ordinary
        // data. Data in full quotes is compiled without them and returns here, past all the block
        // checks below.
        if (length >= 2 && data[length - 1] == '"')
        {
            std::string inner(data + 1, length - 2);
            ScopedFlag plain(load.blockParser, false);
            return compileChecked(script, word, inner.c_str(), line);
        }
    }

    int id = Script::findInternalKeyword(w);
    if (id == Return)
    {
        if (state.ifDepth > 15)
        {
            report("Nesting depth too great for nested return (if depth greater than 16).", true);
        }
        else if (state.ifDepth > 1)
        {
            // The depth goes into the top four bits, hence the limit of 15: depth 2 gives
            // 536870912. The shift is done unsigned because from depth 8 on it reaches the sign
            // bit. This command is compiled ahead of the return itself.
            int encoded = static_cast<int>(static_cast<uint32_t>(state.ifDepth) << 28);
            if (!compileChecked(script, "_returnMultiple", std::to_string(encoded).c_str(), line))
                report("Internal error while trying to convert nested return (bug).", true);
        }
    }
    else if (id == Loop)
    {
        ++state.loopCount;
        state.inLoop = true;
        // The bit one above the current level is the one _externCallPush sets, so this finds a
        // loop that stands inside a manual push made at the same if depth.
        if (state.manualNestMask & (state.depthBit << 1))
            state.loopInManualNest = true;
        state.manualPushInLoop = false;
    }
    else if (id == EndLoop)
    {
        ++state.endLoopCount;
        state.inLoop = false;
        state.manualPushInLoop = false;
        state.breakInNestedIf = false;
    }
    else if (id == If)
    {
        ++state.ifCount;
        ++state.ifDepth;
        state.depthBit = depthBitFor(state.ifDepth);
        if (state.ifDepth > 7)
            report("If nesting depth over maximum allowed limit.", true);
        // From the second level on, a push is compiled before the if and a pop after its endif.
        // Levels already marked as nested by hand are left alone, or they would be pushed twice.
        if (state.ifDepth > 1 && !(state.manualNestMask & state.depthBit))
            if (!compileChecked(script, "_externCallPush", nullptr, line))
                report("Internal error while trying to autonest if blocks, at _externCallPush (bug).", true);
    }

    bool result;
    {
        // The flag covers only the statement as written; the push, pop and return commands added
        // around it are compiled outside this scope.
        ScopedFlag parsed(load.blockParser, true);
        result = compileChecked(script, word, data, line, word ? id : -2);
    }

    switch (id)
    {
    case Endif:
        ++state.endifCount;
        // The depth and its bit still describe the block being closed, so the choice made at its
        // if is repeated here. They may be lowered only after the pop has been decided.
        if (state.ifDepth < 2)
        {
            state.breakInNestedIf = false;
        }
        else if (!(state.manualNestMask & state.depthBit))
        {
            if (state.breakInNestedIf)
            {
                report("Bad automatically nested if block because of breakLoop (need to nest manually).",
                       true);
                state.breakInNestedIf = false;
            }
            if (!compileChecked(script, "_externCallPop", nullptr, line))
                report("Internal error while trying to autonest if blocks, at _externCallPop (bug).", true);
        }
        --state.ifDepth;
        // An endif without an if takes the depth to -1. It is reported and set back to 0, so that
        // the following blocks are counted from a valid level.
        if (state.ifDepth < 0)
        {
            report("Internal error while trying to autonest if blocks, if depth below zero.", true);
            state.ifDepth = 0;
        }
        state.depthBit = depthBitFor(state.ifDepth);
        break;
    case BreakLoop:
        state.breakInNestedIf = true;
        if (state.manualPushInLoop)
            report("Possibly an erronous use of manual _externCallPush/Pop nesting inside loop.", false);
        break;
    case ExternCallPush:
        ++state.manualPushCount;
        // Marks the next level as nested by hand. At depth 1 the bit is 2, so 4 is set, and an if
        // that opens depth 2 finds it and adds no push of its own.
        state.manualNestMask |= state.depthBit << 1;
        if (state.inLoop)
            state.manualPushInLoop = true;
        break;
    case ExternCallPop:
        state.manualNestMask &= ~(state.depthBit << 1);
        state.manualPushInLoop = false;
        break;
    case Then:
        ++state.thenCount;
        if (state.ifDepth == 0)
            report("then encountered outside if block (if expected before then).", true);
        break;
    case Local:
        // The counts start again at each endSub, so this refuses a local after any select, loop or
        // if of the same sub, even one already closed.
        if (state.selectDepth != 0 || state.loopCount != 0 || state.ifCount != 0)
            report("Local variables must be declared in the beginning of the sub.", true);
        state.inSub = true;
        break;
    case Sub:
        ++state.subCount;
        if (state.inSub)
            report("sub encountered while inside sub (endSub expected after sub).", true);
        state.inSub = true;
        break;
    case EndSub:
        checkEndSub(state);
        break;
    case Select:
        ++state.selectCount;
        ++state.selectDepth;
        break;
    case EndSelect:
        if (state.selectDepth == 0)
            report("endSelect encountered without select (select expected before endSelect).", true);
        // Counted even without a select, so that checkEndSub sees the mismatch, while the depth is
        // kept from going below zero.
        ++state.endSelectCount;
        if (state.selectDepth > 0)
            --state.selectDepth;
        break;
    default:
        break;
    }
    // The result is that of the written statement alone; a failure of an added command is reported
    // but does not change it.
    return result;
}
