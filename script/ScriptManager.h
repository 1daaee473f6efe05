// The process-wide owner of loaded scripts: the game command table and
// processor, internal macros, scripts by name and loaded files; loads script
// text with its block checks and reports compile errors with file and line.
#pragma once
#include "script/Script.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IFileSource;
class IScriptProcessor;

struct ScriptMacro
{
    std::string name;
    std::string value;
};

// Block structure of one parsed text.
struct ScriptBlockState
{
    int manualPushCount = 0;
    uint32_t depthBit = 1; // 1 shifted left by the if depth
    uint32_t manualNestMask = 0;
    bool loopInManualNest = false;
    bool inLoop = false;
    bool manualPushInLoop = false;
    bool breakInNestedIf = false;
    int ifCount = 0;
    int endifCount = 0;
    int thenCount = 0;
    int subCount = 0;
    int endSubCount = 0;
    int loopCount = 0;
    int endLoopCount = 0;
    int selectCount = 0;
    int endSelectCount = 0;
    bool inSub = false;
    int selectDepth = 0;
    int ifDepth = 0;
    Script *baseScript = nullptr;
};

// What a text that should hold data only (a save game) may compile to: the
// one script named here, without a base script, no import, and only the game
// commands the filter lets through (with their data as written; null: any).
struct ScriptTextLimits
{
    std::string scriptName;
    bool (*allowCommand)(std::string_view command, const char *data) = nullptr;
};

struct ScriptLoadedFile
{
    std::string name;
    int64_t modificationTime = -1; // seconds, -1 when not read from disk
};

class ScriptManager
{
  public:
    static constexpr const char *internalMacrosFile = "Data/Scripts/internal_macros.krh";
    // Nested imports past this are refused: names that differ only in their
    // path (a/../a/x.krs) would otherwise import one file without end.
    static constexpr int maxImportDepth = 64;

    static ScriptManager *getInstance();
    // Null when none exists; never makes one.
    static ScriptManager *getExistingInstance() { return instance; }
    // Resets the non-permanent globals and deletes the manager with its scripts.
    static void cleanInstance();

    ScriptManager(const ScriptManager &) = delete;
    ScriptManager &operator=(const ScriptManager &) = delete;
    ~ScriptManager();

    // Replaces the game command table; scripts created afterwards use it.
    void setKeywords(int count, const char *const *names, const int *types);
    // Direct forms of game commands (count entries, null for none), kept with
    // the current table; scripts created afterwards call them from their loop.
    // operations (count entries, or null) names those the loop may run itself.
    void setDirectCommands(int count, const ScriptDirectCommand *commands,
                           const ScriptValueOperation *operations = nullptr);
    // Every loaded script dispatches to the new processor (or to none) from
    // now on, as do scripts loaded later: the old one may be deleted.
    void setProcessor(IScriptProcessor *commandProcessor);
    std::shared_ptr<const ScriptCommandTable> getKeywords() const { return externals; }
    // Where script files are read from (null: plain files).
    void setFileSource(IFileSource *source);

    Script *getScript(std::string_view scriptName) const;
    int getScriptCount() const { return static_cast<int>(scripts.size()); }
    // Changes whenever a script is made or deleted (or a manager goes), so
    // that cached script pointers can tell they are still good; never 0.
    static unsigned getScriptGeneration() { return scriptGeneration; }
    const std::vector<ScriptMacro> &getMacros() const { return macros; }
    bool isFileLoaded(std::string_view fileName) const;

    // [SECTION] loading (ScriptLoader.cpp)
    // Parses text as the contents of the named file.
    void loadScripts(const char *fileName, const char *text, int length, bool reload);
    // Compiles text (reloading) under the limits, logging none of its
    // reports. True when nothing was reported and the text made its script;
    // otherwise the script of that name is removed and problem holds the
    // first report (with file and line) and how many there were.
    bool loadLimitedScripts(const char *fileName, const char *text, int length,
                            const ScriptTextLimits &limits, std::string &problem);
    // [SECTION] files (ScriptFiles.cpp)
    // Loads a file by name (lower-cased), relative to another file's
    // directory unless it begins with "data/", through its ".krps" file,
    // which is made first when it is older than the source.
    void loadScripts(const char *fileName, const char *relativeTo, bool reload);
    // Under an active mod the working directory is the mod's folder: a
    // script file it does not hold is read (and preprocessed) in the game
    // folder given here. Empty: no such folder.
    static void setGameFolder(const std::string &folder) { gameFolder = folder; }
    // Loads again every file whose source changed since its load; returns
    // their number. Processes of replaced scripts are stopped, with a log line.
    int reload();
    std::string getStatusInfo() const;
    // One statement; false when it is neither a file-level word nor a command.
    bool loadMemoryScripts(const char *fileName, const char *word, const char *data, bool reload,
                           Script **currentScript, int line, ScriptBlockState &state);
    std::string expandInternalMacros(const char *text, int length) const;
    void loadInternalPreprocessorMacros(const char *fileName);

    // Log text + " (file " + current file + ", line " + line + ")".
    static void reportAtLine(const char *text, int line, bool isError);
    static void report(const char *text, bool isError);

  private:
    static void changeScripts() { scriptGeneration = scriptGeneration + 1 == 0 ? 1 : scriptGeneration + 1; }
    static inline unsigned scriptGeneration = 1;
    ScriptManager();

    bool readScriptFile(const std::string &fileName, std::string &text);
    void registerFile(const std::string &fileName);
    void deleteScript(Script *script);
    bool beginScript(const char *data, bool reload, Script **currentScript, ScriptBlockState &state);
    void endScript(const char *fileName, bool reload, Script **currentScript, int line,
                   ScriptBlockState &state);
    void checkEndSub(ScriptBlockState &state);
    bool compileChecked(Script *script, const char *word, const char *data, int line, int keywordId = -2);
    void importFile(const char *data);

    std::unordered_map<int, Script *> scriptTable;
    std::unordered_map<int, ScriptLoadedFile> loadedFiles;
    IScriptProcessor *processor = nullptr;
    std::shared_ptr<const ScriptCommandTable> externals;
    std::vector<ScriptMacro> macros;
    std::vector<std::unique_ptr<Script>> scripts; // owned, in creation order
    IFileSource *fileSource = nullptr;

    static inline ScriptManager *instance = nullptr;
    static inline std::string gameFolder;
};
