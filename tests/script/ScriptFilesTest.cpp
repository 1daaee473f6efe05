// Script files on disk: the ".krps" stale check, nopp-flagged sources, the
// external preprocessor (scripts/krs-preprocess) with its errors and time
// limit, reload of changed files, cleaning the manager and its status text.
#include "../core/TestHelpers.h"
#include "tests/support/ScriptTestSupport.h"
#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "core/StandardPackage.h"
#include "script/IScriptProcessor.h"
#include "script/Preprocessor.h"
#include "script/ScriptProcess.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace
{
namespace fs = std::filesystem;

// setValue (slot 5) sets the last value; the rest is recorded.
class ValueProcessor : public IScriptProcessor
{
  public:
    // Stores the integer data of setValue as the last value, which runMain reads back once the
    // script has run. That makes a script's number visible to a test without any game code.
    bool process(ScriptProcess *, int command, int intData, const char *stringData,
                 CheckedIntValue *last) override
    {
        if (command == 5)
            *last = intData;
        else
            calls += std::to_string(command) + (stringData ? std::string(" ") + stringData : "") + ";";
        return false;
    }
    std::string calls;
};

// Negative seconds put the write time in the past and positive ones in the future: -100 makes a
// file 100 seconds old. Files written right after one another may have nearly the same time, so
// the stale check needs this distance to be decided. The file must exist already.
void setAge(const std::string &path, int secondsFromNow)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(secondsFromNow));
}

// Returns an absolute path, because a shell looks up a bare name such as "pp.sh" on the PATH and
// not in the working directory. owner_all includes the execute right, without which the file could
// not be started.
std::string writeProgram(const std::string &path, const std::string &body)
{
    writeWholeFile(path, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all);
    return fs::absolute(path).string();
}

// Options are loaded afresh for each test and dropped in TearDown, so a preprocessor set by one
// test does not reach the next. TearDown runs before the members are destroyed, while the manager
// still exists.
class ScriptFiles : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The package manager is a singleton that outlives the fixture. The static initialiser
        // runs once per process, so the package is not added again for each test.
        static bool registered = []
        {
            norquell::filesystem::FilePackageManager::getInstance().addPackage(
                std::make_shared<norquell::filesystem::StandardPackage>(), 999);
            return true;
        }();
        (void)registered;
        game::GameOptionManager::getInstance()->load();
        manager->setProcessor(&processor);
        // Drops what the setup has logged, since many tests compare the full list of problems.
        log.clear();
    }
    void TearDown() override { game::GameOptionManager::cleanInstance(); }

    void setOption(int id, const char *value)
    {
        game::GameOptionManager::getInstance()->setStringOptionValue(id, value);
    }
    // Sets both options to the same program. The check option is needed as well: without it
    // preprocessing is refused with a warning.
    void usePreprocessor(const std::string &program)
    {
        setOption(game::OPTION_SCRIPT_PREPROCESSOR, program.c_str());
        setOption(game::OPTION_SCRIPT_PREPROCESSOR_CHECK, program.c_str());
    }
    // The last value after running the script's main sub to its end.
    int runMain(const char *scriptName)
    {
        // Asks for the current instance and not the fixture's manager, because a test may have
        // replaced it through cleanInstance.
        Script *script = ScriptManager::getInstance()->getScript(scriptName);
        // The test scripts set positive numbers, so -1 cannot be mistaken for a result.
        if (!script)
            return -1;
        // The process belongs to the caller. It is released when runMain returns, after its value
        // has been read, so it is not counted as a live process if the script is deleted later.
        std::unique_ptr<ScriptProcess> process(script->createNewProcess("main"));
        script->run(process.get(), false);
        return process->getLastValue()->getStoredValue();
    }

    // Members are built in this order and destroyed in reverse, so the working directory is set up
    // before the manager exists and outlasts it.
    LoggedWorkingDir dir;
    ManagerScope manager;
    ValueProcessor processor;
    LogCapture log;
};

// The two texts differ in one number, so the result of runMain tells which was compiled: 1 for the
// old text, 2 for the new one.
const char *const oldScript = "script m1\nsub main\nsetValue 1\nendSub\nendScript\n";
const char *const newScript = "script m1\nsub main\nsetValue 2\nendSub\nendScript\n";

TEST_F(ScriptFiles, AnUpToDateKrpsIsLoadedUnderItsLowerCaseName)
{
    writeWholeFile("Data/Missions/M1.krs", newScript);
    writeWholeFile("Data/Missions/M1.krps", oldScript);
    // Makes the source older than the .krps, which therefore counts as up to date and is compiled
    // as it is. Its value 1 shows that the source's 2 was not read.
    setAge("Data/Missions/M1.krs", -100);
    manager->loadScripts("Data/Missions/M1.krs", nullptr, false);
    EXPECT_EQ(runMain("m1"), 1) << "the preprocessed file is what is compiled";
    EXPECT_TRUE(manager->isFileLoaded("data/missions/m1.krps"));
    EXPECT_TRUE(log.contains("D: data/missions/m1.krs"));
    // The streamed problems()[0] is evaluated when the check fails, and then the list has an
    // entry; on success the empty vector is not indexed.
    EXPECT_TRUE(log.problems().empty()) << log.problems()[0];
    EXPECT_EQ(manager->reload(), 0) << "nothing changed since the load";
}

TEST_F(ScriptFiles, WithAutoPreprocessOffAStaleKrpsIsUsedWithAWarning)
{
    game::GameOptionManager::getInstance()->setBooleanOptionValue(game::OPTION_AUTO_SCRIPT_PREPROCESS, false);
    writeWholeFile("data/m1.krs", newScript);
    writeWholeFile("data/m1.krps", oldScript);
    // The .krps is now the older file. With the option off it is still compiled, so the result is
    // 1 and the warning is the sole sign that the source has moved on.
    setAge("data/m1.krps", -100);
    manager->loadScripts("data/m1.krs", nullptr, false);
    EXPECT_EQ(runMain("m1"), 1);
    EXPECT_EQ(log.problems(),
              std::vector<std::string>{"W: ScriptManager::loadScripts - Preprocessed script is not up "
                                       "to date, but it will not be recreated (auto preprocess off): data/m1.krs"});
}

TEST_F(ScriptFiles, ANoppFlaggedSourceIsCopiedWithItsFlagLineTurnedIntoAComment)
{
    std::string source = std::string("#!krs -nopp\n") + newScript;
    writeWholeFile("data/m1.krs", source);
    manager->loadScripts("data/m1.krs", nullptr, false);
    std::string copy = readWholeFile("data/m1.krps");
    EXPECT_EQ(copy, "// NO PP!!!\n" + std::string(newScript));
    // "#!krs -nopp" and "// NO PP!!!" are both 11 characters long, so the flag line is replaced in
    // place and the line numbers and offsets of the script stay the same.
    EXPECT_EQ(copy.size(), source.size());
    EXPECT_EQ(runMain("m1"), 2);
    EXPECT_TRUE(log.contains("D: About to copy a nopp-flagged script..."));
    EXPECT_FALSE(log.contains("D: About to execute preprocessor..."));
    EXPECT_TRUE(log.problems().empty()) << log.problems()[0];
}

TEST_F(ScriptFiles, WithoutAPreprocessorAStaleSourceDoesNotLoad)
{
    writeWholeFile("data/m1.krs", newScript);
    manager->loadScripts("data/m1.krs", nullptr, false);
    EXPECT_EQ(manager->getScript("m1"), nullptr);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{
                                  "W: Preprocessor::preprocess - Preprocessing without checking not allowed "
                                  "(check option not specified).",
                                  "E: Could not open script file or preprocess failed. (file data/m1.krps, "
                                  "line 0)"}));
}

TEST_F(ScriptFiles, TheProjectPreprocessorRunsTheWholePath)
{
    usePreprocessor(VARN_KRS_PREPROCESS);
    writeWholeFile("data/defs.krh", "#define START 40\n");
    writeWholeFile("data/m1.krs", "#include \"defs.krh\"\n"
                                  "# a comment line, and a lone ' apostrophe\n"
                                  "script m1\n"
                                  "sub main\n"
                                  "setValue START\n"
                                  "nonsense here\n"
                                  "endSub\n"
                                  "endScript\n");
    writeWholeFile("data/m1.krps", oldScript);
    setAge("data/m1.krps", -100);
    manager->loadScripts("data/m1.krs", nullptr, false);
    // START is replaced by 40 through the included file. The unknown command costs two warnings
    // but does not stop the script from loading.
    EXPECT_EQ(runMain("m1"), 40);
    // The line markers keep the source's line numbers.
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"W: Unknown command. (file data/m1.krps, line 6)",
                                                        "W: nonsense (file data/m1.krps, line 6)"}));
    EXPECT_FALSE(fs::exists("krps.tmp"));
    EXPECT_FALSE(fs::exists("serr.tmp"));
}

TEST_F(ScriptFiles, APreprocessErrorIsLoggedAndKeepsTheOldFile)
{
    usePreprocessor(VARN_KRS_PREPROCESS);
    writeWholeFile("data/m1.krs", "#include \"missing.krh\"\n" + std::string(newScript));
    writeWholeFile("data/m1.krps", oldScript);
    setAge("data/m1.krps", -100);
    manager->loadScripts("data/m1.krs", nullptr, false);
    std::vector<std::string> problems = log.problems();
    // An assertion that ends the test, as the next lines index the first two entries.
    ASSERT_GE(problems.size(), 2u);
    EXPECT_EQ(problems[0], "E: Preprocess error, output follows...");
    // The wording comes from the preprocessor, so the check is limited to the name of the missing
    // file.
    EXPECT_NE(problems[1].find("missing.krh"), std::string::npos) << problems[1];
    EXPECT_EQ(readWholeFile("data/m1.krps"), oldScript);
    EXPECT_FALSE(fs::exists("serr.tmp"));
    EXPECT_FALSE(fs::exists("krps.tmp"));
}

// A false result goes with an unchanged output file, and an empty problem means that nothing may
// be reported.
struct PreprocessCase
{
    const char *name;
    const char *program; // shell body; $1 is krps.tmp, $2 the source
    bool result;
    const char *problem; // first error or warning
};

TEST_F(ScriptFiles, PreprocessorOutcomes)
{
    // The order matters: the second case leaves a freshly written krps.tmp behind its error, and
    // the third writes none. The third fails as expected if that earlier output is not taken for
    // its own.
    const PreprocessCase cases[] = {
        {"writes its output", "cp \"$2\" \"$1\"", true, ""},
        {"errors in serr.tmp", "cp \"$2\" \"$1\"; echo 'line 3: bad' > serr.tmp", false,
         "E: Preprocess error, output follows..."},
        {"no output", "true", false,
         "E: Preprocessor::preprocess - Preprocessor wrote no krps.tmp, the old preprocessed file is kept."},
        {"failing exit", "cp \"$2\" \"$1\"; exit 3", false,
         "E: Preprocessor::preprocess - Preprocessor failed with exit code 3."},
    };
    // The blank in the name checks that the path reaches the program as one argument.
    writeWholeFile("a b.krs", "new");
    for (const PreprocessCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        writeWholeFile("out.krps", "old");
        std::string program = writeProgram("pp.sh", c.program);
        log.clear();
        // The program also serves as its own check. The one that exits with 3 must still get past
        // the check, as its expected error comes from the run.
        EXPECT_EQ(Preprocessor::preprocess(program.c_str(), program.c_str(), "a b.krs", "out.krps"),
                  c.result);
        EXPECT_EQ(readWholeFile("out.krps"), c.result ? "new" : "old");
        std::vector<std::string> problems = log.problems();
        if (*c.problem)
        {
            ASSERT_FALSE(problems.empty()) << c.problem;
        }
        EXPECT_EQ(problems.empty() ? "" : problems[0], c.problem);
        EXPECT_FALSE(fs::exists("serr.tmp"));
    }
    log.clear();
    // "true" would run without trouble, but a failed check must prevent the run, so the warning
    // about the check is the one report.
    EXPECT_FALSE(Preprocessor::preprocess("no-such-check", "true", "a b.krs", "out.krps"));
    EXPECT_EQ(log.problems(),
              std::vector<std::string>{"W: Preprocessor::preprocess - Preprocessor check failed, "
                                       "preprocessor not will not be executed."});
}

// The line saying where the output was cut is ours.
TEST_F(ScriptFiles, AFloodOfPreprocessorErrorsIsLoggedOnlyFromItsStart)
{
    const size_t limit = Preprocessor::errorTextLimit;
    // The text is 16 times the limit and changes from 'e' to 'x' exactly at the limit. One 'x' in
    // the logged text would show a cut that comes too late, one missing 'e' a cut too early.
    writeWholeFile("serr.tmp", std::string(limit, 'e') + std::string(limit * 15, 'x'));
    EXPECT_TRUE(Preprocessor::takeErrors());
    EXPECT_FALSE(fs::exists("serr.tmp"));
    const std::vector<std::string> problems = log.problems();
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[1], "E: " + std::string(limit, 'e'));
    EXPECT_EQ(problems[2], "E: Preprocess error output cut after " + std::to_string(limit) + " bytes of " +
                               std::to_string(limit * 16) + " (serr.tmp).");
}

TEST_F(ScriptFiles, APreprocessorThatOutlivesTheWaitIsNotTakenAsSuccess)
{
    // Writes partial output first, so there is a krps.tmp that could wrongly replace the old file.
    // exec turns the shell into sleep, so there is no separate child process to outlive it. The 30
    // seconds must stay longer than the time limit of the wait.
    std::string program = writeProgram("slow.sh", "echo partial > \"$1\"; exec sleep 30");
    writeWholeFile("a.krs", "new");
    writeWholeFile("out.krps", "old");
    EXPECT_FALSE(Preprocessor::preprocess(program.c_str(), program.c_str(), "a.krs", "out.krps"));
    EXPECT_EQ(readWholeFile("out.krps"), "old");
    EXPECT_TRUE(log.contains("W: hiddencommand - Command did not terminate within time limit"));
    EXPECT_TRUE(log.contains("E: Preprocessor::preprocess - Preprocessor did not finish in time, the old "
                             "preprocessed file is kept."));
}

TEST_F(ScriptFiles, ReloadReplacesTheScriptsOfChangedSources)
{
    writeWholeFile("data/m1.krs", std::string("#!krs -nopp\n") + oldScript);
    manager->loadScripts("data/m1.krs", nullptr, false);
    ASSERT_EQ(runMain("m1"), 1);
    // Kept alive across the reload so that the script is deleted while one of its processes
    // exists. The processes made by runMain are gone by then, hence the count of 1 in the warning.
    std::unique_ptr<ScriptProcess> running(manager->getScript("m1")->createNewProcess("main"));
    EXPECT_EQ(manager->reload(), 0);

    writeWholeFile("data/m1.krs", std::string("#!krs -nopp\n") + newScript);
    // Moves the source into the future, so it is newer than both the first load and the .krps made
    // from it, even if all were written within the same second.
    setAge("data/m1.krs", 100);
    log.clear();
    EXPECT_EQ(manager->reload(), 1);
    EXPECT_EQ(runMain("m1"), 2);
    // Still one script: the new m1 takes the place of the old one and is not added beside it.
    EXPECT_EQ(manager->getScriptCount(), 1);
    EXPECT_TRUE(running->isFinished()) << "a process of the replaced script is stopped";
    EXPECT_TRUE(log.contains(
        "W: Script::~Script - Script deleted while 1 of its processes exist, they are stopped."));
}

TEST_F(ScriptFiles, ANewManagerReadsTheInternalMacrosFile)
{
    writeWholeFile("Data/Scripts/internal_macros.krh", "// macros\n%define bump setValue\n");
    // The macros file is read when a manager is created. The fixture's manager was made before the
    // file existed, so a new one is needed, and it has to be given the commands and the processor
    // again.
    ScriptManager::cleanInstance();
    ScriptManager *fresh = ScriptManager::getInstance();
    registerTestCommands(fresh);
    fresh->setProcessor(&processor);
    ASSERT_EQ(fresh->getMacros().size(), 1u);
    std::string text = "script m\nsub main\nbump 7\nendSub\nendScript\n";
    // The text is passed from memory, so no m.krs is needed on disk; "bump 7" is compiled as
    // "setValue 7".
    fresh->loadScripts("m.krs", text.data(), static_cast<int>(text.size()), false);
    EXPECT_EQ(runMain("m"), 7);
}

TEST_F(ScriptFiles, CleanInstanceResetsNonPermanentGlobalsAndDeletesScripts)
{
    // Loading is enough to declare the two globals, as main is not run before their values are
    // set.
    manager.load(
        "script g\nsub main\nglobal int,cleanPlain\npermanentGlobal int,cleanKept\nendSub\nendScript\n", "g");
    Script::setGlobalIntVariableValue("cleanPlain", 5);
    Script::setGlobalIntVariableValue("cleanKept", 6);
    EXPECT_EQ(manager->getStatusInfo(), "ScriptManager status info:\r\nList of scripts loaded:\r\ng\r\n"
                                        "List of script files loaded:\r\ntest.krs\r\nScripts amount:1\r\n"
                                        "Average command count:5\r\n");
    ScriptManager::cleanInstance();
    // Starts at -1 so that the 0 expected for cleanPlain must come from the variable itself.
    int plain = -1, kept = -1;
    // Both names can still be read after the clean: the plain global is set back to 0 but stays
    // declared, and the permanent one keeps its 6.
    EXPECT_TRUE(Script::getGlobalIntVariableValue("cleanPlain", &plain));
    EXPECT_TRUE(Script::getGlobalIntVariableValue("cleanKept", &kept));
    EXPECT_EQ(plain, 0);
    EXPECT_EQ(kept, 6);
    EXPECT_EQ(ScriptManager::getInstance()->getScriptCount(), 0);
    EXPECT_EQ(ScriptManager::getInstance()->getScript("g"), nullptr);
}
} // namespace
