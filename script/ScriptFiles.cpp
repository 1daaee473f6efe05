// Script files: the file form of loading with the stale check of ".krps"
// files, nopp-flagged sources, the external preprocessor, reload of changed
// files and the status text.
#include "core/AtomicFile.h"
#include "core/DataPath.h"
#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/FileTime.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "core/RegularFile.h"
#include "core/TextUtils.h"
#include "script/Preprocessor.h"
#include "script/ScriptLoadState.h"
#include "script/ScriptManager.h"

#include <cctype>
#include <chrono>

namespace
{
using norquell::filesystem::DirectoryCache;

// The flag counts only at the very start of the source. It is 11 characters long, as is the
// comment that takes its place, so text after it keeps its byte offset in the copy.
constexpr std::string_view noppFlag = "#!krs -nopp";
// Replaces the flag line's first characters, keeping its length.
constexpr std::string_view noppComment = "// NO PP!!!";
static_assert(noppFlag.size() == noppComment.size());
// The comparison is strict: a load of 99 ms stays quiet and one of 100 ms gets its times logged.
constexpr int significantLoadMilliseconds = 99;

bool endsWith(const std::string &text, std::string_view suffix)
{
    // The size test must come first: with a text shorter than the suffix, the unsigned subtraction
    // would wrap round to a huge position. Letter case counts.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

long long millisecondsSince(std::chrono::steady_clock::time_point start)
{
    // The steady clock does not jump when the system time is set, and the cast drops fractions, so
    // 99.9 ms gives 99.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

const char *stringOption(int id)
{
    // An option without a value becomes an empty string, so callers can pass the result on without
    // a null test.
    const char *value = game::GameOptionManager::getInstance()->getStringOptionValue(id);
    return value ? value : "";
}

// The source read from disk (any letter case), or false.
bool readDiskFile(const std::string &name, std::string &text)
{
    std::string real = DirectoryCache::getInstance().resolve(name);
    // An empty result means that no file on disk matches the name in any letter case.
    if (real.empty())
        return false;
    using namespace norquell::filesystem;
    if (readRegularFile(real, text, size_t(maxTextFileBytes), "ScriptManager::loadScripts") != ReadResult::ok)
        return false;
    // The byte order mark has to go before the caller looks for the flag at position 0, where the
    // mark would hide it.
    text.erase(0, utf8BomLength(text.data(), text.size()));
    return true;
}

// A source beginning with the nopp flag is copied as its preprocessed file,
// the flag turned into a comment. True when the copy was written.
bool copyNoppScript(const std::string &source, const std::string &preprocessed)
{
    Logger *log = Logger::getInstance();
    log->debug("Checking for a nopp-flagged script...");
    std::string text;
    if (!readDiskFile(source, text))
    {
        log->warning("ScriptManager::loadScripts - Failed to read a file with preprocess off flag.");
        return false;
    }
    // At least 13 characters are needed, two more than the flag. A source holding just the flag
    // gives false here and goes to the preprocessor like an unflagged one.
    if (text.size() <= 12 || text.compare(0, noppFlag.size(), noppFlag) != 0)
        return false;
    log->debug("About to copy a nopp-flagged script...");
    AtomicFileWriter writer(DirectoryCache::getInstance().resolveForWrite(preprocessed));
    if (!writer.isOpen())
    {
        log->warning(
            "ScriptManager::loadScripts - Failed to open nopp-flagged preprocessed script file for writing.");
        return false;
    }
    // The short circuit keeps the order: comment, the source from offset 11 on, then commit, which
    // is reached only when both writes worked. "#!krs -nopp" plus a line end and code becomes "//
    // NO PP!!!" plus the same line end and code.
    if (!writer.write(noppComment.data(), noppComment.size()) ||
        !writer.write(text.data() + noppFlag.size(), text.size() - noppFlag.size()) || !writer.commit())
    {
        log->warning("ScriptManager::loadScripts - Failed to write nopp-flagged preprocessed script file.");
        return false;
    }
    return true;
}
} // namespace

// Works out the ".krps" name, remakes that file if it is stale, then reads it and hands its text
// to the overload that compiles text. A null fileName does nothing.
void ScriptManager::loadScripts(const char *fileName, const char *relativeTo, bool reload)
{
    if (!fileName)
        return;
    Logger *log = Logger::getInstance();
    std::string name(fileName);
    // Lowering comes before the "data/" test, so "Data/x.krs" counts as a full path too. The cast
    // is needed because tolower is undefined for negative char values.
    for (char &c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // An import that does not start with "data/" is taken from the importing file's folder:
    // "sub/a.krs" relative to "data/scripts/main.krs" becomes "data/scripts/sub/a.krs". If
    // relativeTo has no slash, the name stays as it is.
    if (relativeTo && name.rfind("data/", 0) != 0)
    {
        std::string base(relativeTo);
        size_t slash = base.rfind('/');
        name = ((slash == std::string::npos) ? std::string() : base.substr(0, slash + 1)) + name;
    }
    // An import names its file from data: it stays inside the game folder.
    if (relativeTo && !norquell::filesystem::checkDataPath(name, "ScriptManager::loadScripts"))
        return;
    log->debug("About to load script files:");
    log->debug(name);
    auto started = std::chrono::steady_clock::now();

    // "a.krs" gives "a.krps", while another extension is kept: "x.2da" gives "x.2da.krps".
    // reload() turns these names back into source names, so the two must change together.
    std::string preprocessed = (name.size() > 4 && endsWith(name, ".krs"))
                                   ? name.substr(0, name.size() - 4) + ".krps"
                                   : name + ".krps";
    // Made on disk where the source is: the game folder's for a script the
    // active mod does not hold. Read back through the packages, which look
    // in the mod first.
    std::string sourceOnDisk = name, preprocessedOnDisk = preprocessed;
    // Both names move to the game folder together, and only when neither file resolves as named,
    // so source and preprocessed file stay side by side.
    if (!gameFolder.empty() && DirectoryCache::getInstance().resolve(name).empty() &&
        DirectoryCache::getInstance().resolve(preprocessed).empty())
    {
        sourceOnDisk = gameFolder + "/" + name;
        preprocessedOnDisk = gameFolder + "/" + preprocessed;
    }
    bool stale = !norquell::filesystem::isFileNewer(preprocessedOnDisk, sourceOnDisk);
    bool staleKept = false;
    if (stale && !game::getOptionBool(game::OPTION_AUTO_SCRIPT_PREPROCESS))
    {
        stale = false;
        staleKept = true;
    }
    // Tested after the auto preprocess option so that it wins: with auto off and force on, the
    // file is remade and the "not up to date" warning below is dropped.
    if (game::getOptionBool(game::OPTION_FORCE_SCRIPT_PREPROCESS))
    {
        log->warning("ScriptManager::loadScripts - Preprocessed script is recreated (force preprocess on): " + name);
        stale = true;
        staleKept = false;
    }
    // The copy is tried first and replaces the external preprocessor when it succeeds. An
    // unflagged source or a failed copy leaves this false, and the preprocessor runs instead.
    bool copied = stale && copyNoppScript(sourceOnDisk, preprocessedOnDisk);
    if (staleKept)
    {
        log->warning("ScriptManager::loadScripts - Preprocessed script is not up to date, but it will not be "
                     "recreated (auto preprocess off): " +
                     name);
    }
    if (stale && !copied)
    {
        std::string source = DirectoryCache::getInstance().resolve(sourceOnDisk);
        // No result is taken from this call; if it leaves no readable ".krps" file, the read below
        // reports that. The string source must outlive the call, which may be given a pointer into
        // it.
        Preprocessor::preprocess(stringOption(game::OPTION_SCRIPT_PREPROCESSOR_CHECK),
                                 stringOption(game::OPTION_SCRIPT_PREPROCESSOR),
                                 source.empty() ? sourceOnDisk.c_str() : source.c_str(),
                                 preprocessedOnDisk.c_str());
    }
    long long preprocessTime = millisecondsSince(started);

    ScriptLoadState &state = scriptLoadState();
    // A name of 256 characters or more is not stored, and the load state then keeps the file name
    // it had.
    if (preprocessed.size() < 256)
        state.setFileName(preprocessed);
    std::string text;
    if (!readScriptFile(preprocessed, text))
    {
        reportAtLine(copied ? "Could not open script file."
                            : "Could not open script file or preprocess failed.",
                     0, true);
        return;
    }
    auto compileStarted = std::chrono::steady_clock::now();
    loadScripts(preprocessed.c_str(), text.data(), static_cast<int>(text.size()), reload);
    long long compileTime = millisecondsSince(compileStarted);
    log->debug("Script files load done for:");
    log->debug(name);
    if (preprocessTime > significantLoadMilliseconds || compileTime > significantLoadMilliseconds)
    {
        log->debug("Script files took significant time to load, time stats follow...");
        log->debug("preprocess time");
        log->debug(std::to_string(preprocessTime));
        log->debug("compile time");
        log->debug(std::to_string(compileTime));
    }
}

int ScriptManager::reload()
{
    // Copies are walked, not loadedFiles itself, so the loop does not depend on that container
    // while loadScripts runs.
    std::vector<ScriptLoadedFile> snapshot;
    for (const auto &entry : loadedFiles)
        snapshot.push_back(entry.second);
    int count = 0;
    for (const ScriptLoadedFile &file : snapshot)
    {
        if (!endsWith(file.name, ".krps"))
            continue;
        // Five is the length of ".krps": "a.krps" leads back to "a.krs", and "x.2da.krps" to
        // "x.2da".
        std::string base = file.name.substr(0, file.name.size() - 5);
        // Data-table scripts keep their own extension: x.2da.krps is made from x.2da.
        std::string source = endsWith(file.name, ".2da.krps") ? base : base + ".krs";
        if (norquell::filesystem::getFileTime(source) > file.modificationTime)
        {
            // The stored name already has its folder, so relativeTo is null. loadScripts returns
            // nothing, so the count is of reloads started, including one that fails to open its
            // file.
            loadScripts(source.c_str(), nullptr, true);
            ++count;
        }
    }
    return count;
}

std::string ScriptManager::getStatusInfo() const
{
    std::string out = "ScriptManager status info:\r\nList of scripts loaded:\r\n";
    long long commands = 0;
    for (const auto &script : scripts)
    {
        out += script->getName() + "\r\n";
        commands += script->getSize();
    }
    out += "List of script files loaded:\r\n";
    for (const auto &entry : loadedFiles)
        out += entry.second.name + "\r\n";
    int count = static_cast<int>(scripts.size());
    out += "Scripts amount:" + std::to_string(count) + "\r\n";
    // Whole-number division: 10 commands in 3 scripts give 3. With no scripts the average is 0
    // instead of a division by zero.
    out += "Average command count:" + std::to_string(count ? commands / count : 0) + "\r\n";
    return out;
}
