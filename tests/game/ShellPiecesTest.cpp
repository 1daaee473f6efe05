// Command line, window hook, screenshots and the error log.
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "game/CommandLine.h"
#include "game/Screenshot.h"
#include "game/Shell.h"
#include "game/Version.h"
#include "game/WindowHook.h"
#include "platform/engine/IVrell3D.h"
#include "platform/win/Process.h"

#include "../core/LogCapture.h"
#include "../core/TestHelpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <stb_image.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Both flags start false and parseCommandLine sets them by reference, so a true in a row can come
// from nowhere but that row's line. A switch has to match whole and carry its dash: "-windowedx"
// and "windowed" set nothing.
TEST(CommandLine, Switches)
{
    struct Case
    {
        const char *line;
        bool windowed, compileOnly;
    };
    // "-compileonly" turns windowed on as well, hence its two trues. The two -mod rows cover both
    // ways of giving a value, after "=" and after a space: the switch inside the quotes belongs to
    // the value, while the "-windowed" behind the closing quote still counts.
    const Case cases[] = {
        {"-windowed", true, false},
        {"-compileonly", true, true},
        {"-windowedx", false, false},
        {"windowed", false, false},
        {"-mod=\"a -windowed\"", false, false}, // a value is never walked as a switch
        {"-mod \"b -compileonly\" -windowed", true, false},
        {"", false, false},
    };
    for (const Case &c : cases)
    {
        // Declared inside the loop on purpose: "-windowedx" follows two rows that set windowed,
        // and a flag carried over from them would fail it.
        bool windowed = false, compileOnly = false;
        parseCommandLine(win::splitCommandLine(c.line), windowed, compileOnly);
        EXPECT_EQ(windowed, c.windowed) << c.line;
        EXPECT_EQ(compileOnly, c.compileOnly) << c.line;
    }
}

// The rows share the one option manager and each leaves its value behind for the next, so their
// order matters. "-screen_width=" expects the 1280 of the row before it, and "-loglevel -1"
// expects the 4 set just above.
TEST(CommandLine, OptionValues)
{
    game::GameOptionManager::getInstance()->load();
    struct Case
    {
        const char *line;
        int option;
        int expected; // bools as 0 and 1
    };
    // "-show_fps=abc" expects 0 because the row before left 0 there and the text is refused, not
    // because "abc" reads as 0.
    const Case cases[] = {
        {"-show_fps", game::OPTION_SHOW_FPS, 1},
        {"-show_fps=0", game::OPTION_SHOW_FPS, 0},
        {"-show_fps=abc", game::OPTION_SHOW_FPS, 0},
        {"-show_fps -windowed", game::OPTION_SHOW_FPS, 1}, // the next switch is no value
        {"-screen_width=1024", game::OPTION_SCREEN_WIDTH, 1024},
        {"-screen_width 1280 -windowed", game::OPTION_SCREEN_WIDTH, 1280},
        {"-screen_width=", game::OPTION_SCREEN_WIDTH, 1280}, // no number: refused
        {"-render_max_fps=60 -loglevel 4", game::OPTION_LOGLEVEL, 4},
        {"-loglevel -1", game::OPTION_LOGLEVEL, 4}, // read as the value, and refused: outside 0..4
    };
    for (const Case &c : cases)
    {
        bool windowed = false, compileOnly = false;
        parseCommandLine(win::splitCommandLine(c.line), windowed, compileOnly);
        game::GameOptionManager *options = game::GameOptionManager::getInstance();
        // Options of type 1 are read as bools, which widen to 0 or 1 for the comparison; the rest
        // of the table is whole numbers. A row with a float or string option would need a getter
        // of its own.
        int value = options->getOptionType(c.option) == 1 ? options->getBooleanOptionValue(c.option)
                                                          : options->getIntOptionValue(c.option);
        EXPECT_EQ(value, c.expected) << c.line;
    }
    bool windowed = false, compileOnly = false;
    // The argument list is given ready split here, so the whole text is one argument. All that
    // follows the first "=" is the value of -mod, the space and the inner "-screen_width=7"
    // included, and the width stays at the 1280 left by the table.
    parseCommandLine({"-mod=x -screen_width=7"}, windowed, compileOnly);
    EXPECT_EQ(game::getOptionInt(game::OPTION_SCREEN_WIDTH), 1280) << "a value holding a switch sets nothing";
    EXPECT_STREQ(game::GameOptionManager::getInstance()->getStringOptionValue(game::OPTION_MOD),
                 "x -screen_width=7");
    parseCommandLine({"-camera_time_factor=1.5"}, windowed, compileOnly);
    EXPECT_FLOAT_EQ(game::getOptionFloat(game::OPTION_CAMERA_TIME_FACTOR), 1.5f);
    // Not a number, or no finite one: the option keeps its value.
    for (const char *text : {"nan", "inf", "-infinity", "1e999"})
    {
        // "1e999" is well formed but too large for a float or a double, so it has to be refused
        // like the infinities that are spelled out. No row of this test sets the sensitivity, so
        // 1.0 is what it held after load().
        parseCommandLine({std::string("-mouse_sensitivity=") + text}, windowed, compileOnly);
        EXPECT_FLOAT_EQ(game::getOptionFloat(game::OPTION_MOUSE_SENSITIVITY), 1.0f) << text;
    }
}

// WM_ACTIVATE carries the activation state in the low word of wParam and the minimised flag in the
// high word. The hook has to fold both into shell::applicationInactive and return 0, which lets
// the engine go on with its own handling.
TEST(WindowHook, ActivationAndMinimise)
{
    struct Case
    {
        win::WPARAM wParam;
        bool inactive;
    };
    // 0x10000 sets the lowest bit of the high word, so the third row reads as active in its low
    // word and as minimised above it.
    const Case cases[] = {
        {win::WA_ACTIVE, false},
        {win::WA_INACTIVE, true},
        {win::WA_ACTIVE | 0x10000, true}, // minimised says inactive whatever the low word
        {2 /* click-active */, false},
    };
    for (const Case &c : cases)
    {
        // The flag starts as the opposite of what is expected, so a hook that leaves it alone
        // fails in each row.
        shell::applicationInactive = !c.inactive;
        EXPECT_EQ(windowMessageHook(nullptr, win::WM_ACTIVATE, c.wParam, 0), 0);
        EXPECT_EQ(shell::applicationInactive, c.inactive) << c.wParam;
    }
    // Keys and characters before the game interface exists reach nothing:
    // the engine goes on with its own handling, and none of the shell's
    // state (activity, requests) changes, whichever it was.
    for (bool inactive : {false, true})
    {
        for (auto [message, wParam] : {std::pair{win::WM_KEYDOWN, win::WPARAM(win::VK_LEFT)},
                                       std::pair{win::WM_KEYDOWN, win::WPARAM(win::VK_DELETE)},
                                       std::pair{win::WM_CHAR, win::WPARAM('a')}})
        {
            // All three values are set again before each message, so a change made by one message
            // is not carried into the checks of the next.
            shell::applicationInactive = inactive;
            shell::interfaceGenerationRequested = false;
            shell::gameOptionsApplyRequested = false;
            EXPECT_EQ(windowMessageHook(nullptr, message, wParam, 0), 0);
            EXPECT_EQ(shell::applicationInactive, inactive) << message << " " << wParam;
            EXPECT_FALSE(shell::interfaceGenerationRequested);
            EXPECT_FALSE(shell::gameOptionsApplyRequested);
        }
    }
    // The flag is global to the process: left at true by the last round, it would reach the tests
    // that run later.
    shell::applicationInactive = false;
}

// The expected banner is searched as one unbroken text, which fixes the order of the five lines,
// the INFO level on each and the "\r\n" endings. Another log line between them would fail the
// test.
TEST(Version, BannerLines)
{
    EXPECT_STREQ(getProgramName(), "VarnVovod");
    EXPECT_STREQ(getVersionString(), "0.7");
    // This has to exist before the banner is logged, as its log() is what the check below
    // searches.
    LoggedWorkingDir workingDir;
    logVersionBanner();
    EXPECT_NE(workingDir.log().find(
                  "INFO: ---------------------------------\r\nINFO: VarnVovod\r\nINFO: Version 0.7\r\n"
                  "INFO: Build VarnVovod\r\nINFO: ---------------------------------\r\n"),
              std::string::npos);
}

// A WARNING or ERROR line switches copying on and a line of another level switches it off; a line
// without a level follows the current state. So "continued line" is copied behind its warning, and
// "not copied" is dropped behind the INFO line.
TEST(ErrorLog, CopiesErrorsWarningsAndTheirContinuations)
{
    TempDir dir;
    writeWholeFile(dir.file("log.txt"), "5.3.2008 [9:07]\r\n"
                                        "INFO: starting\r\n"
                                        "WARNING: first\r\n"
                                        "continued line\r\n"
                                        "INFO: stop copying\r\n"
                                        "not copied\r\n"
                                        "ERROR: Undefined sub (file a.krps, line 12)\r\n"
                                        "ERROR: Bad value (file Data/b.krs, line x)\r\n"
                                        "DEBUG: end\r\n");
    EXPECT_TRUE(shell::extractErrorLog(dir.file("log.txt").c_str(), dir.file("log_errors.txt").c_str()));
    // The header calls the log just "log.txt" although the call passed a full path. The level
    // prefix is cut from each copied line, and a space stands before each line end.
    EXPECT_EQ(readWholeFile(dir.file("log_errors.txt")),
              "\r\n*** Errors/warnings found - See \"log.txt\" for details. ***\r\n\r\n"
              "first \r\n"
              "continued line \r\n"
              "a.krs:12: Undefined sub \r\n"
              "Data/b.krs:1: Bad value \r\n");
}

namespace
{
// Runs the writer in a child process whose files cannot grow past the limit
// (as on a full disk); true when it reported success.
bool writesWithFileSizeLimit(rlim_t limit, const std::function<bool()> &write)
{
    // The fork confines the limit and the ignored signal to the child, so the test itself can go
    // on writing files. The child works on a copy of the memory: what the callback assigns is lost
    // to the caller, and the exit code is the one result besides the files.
    pid_t child = fork();
    if (child == 0)
    {
        // By default a write past the limit raises SIGXFSZ, which ends the process. With the
        // signal ignored the write fails with an error instead, and the writer's own failure
        // handling gets to run.
        signal(SIGXFSZ, SIG_IGN);
        rlimit size = {limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        // _exit leaves without running exit handlers or flushing stdio, so output buffered in the
        // parent before the fork is not written a second time by the child.
        _exit(write() ? 0 : 1);
    }
    int status = 0;
    // Waiting for the child's end makes its files final before the caller looks at them.
    waitpid(child, &status, 0);
    // A child that was ended by a signal has no exit code and counts as false too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

// "log_errors.txt" is written whole or not at all: a write that fails
// leaves the previous one.
TEST(ErrorLog, FailedWriteKeepsThePreviousErrorLog)
{
    TempDir dir;
    std::string log = "5.3.2008 [9:07]\r\n";
    // With "ERROR: " cut off, each of the 50 lines still has 30 characters or more, so the output
    // comes to over 1500 bytes. That is far past the limit of 256 used below, and the write has to
    // fail part way.
    for (int i = 0; i < 50; ++i)
        log += "ERROR: something went wrong, number " + std::to_string(i) + "\r\n";
    writeWholeFile(dir.file("log.txt"), log);
    writeWholeFile(dir.file("log_errors.txt"), "previous run");
    EXPECT_FALSE(writesWithFileSizeLimit(
        256, [&] { return shell::extractErrorLog(dir.file("log.txt").c_str(), dir.file("log_errors.txt").c_str()); }));
    EXPECT_EQ(readWholeFile(dir.file("log_errors.txt")), "previous run");
    // The two entries are log.txt and log_errors.txt; a temporary file left behind would be a
    // third.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
              2)
        << "no temporary file is left";
    // The same call without the limit succeeds, which shows that the limit alone made the first
    // one fail. Finding number 49, the last line, shows that the text was written to its end.
    EXPECT_TRUE(shell::extractErrorLog(dir.file("log.txt").c_str(), dir.file("log_errors.txt").c_str()));
    EXPECT_NE(readWholeFile(dir.file("log_errors.txt")).find("something went wrong, number 49"), std::string::npos);
}

// Three inputs give nothing to extract: no log at all, a log without errors or warnings, and a
// pipe in its place. Each has to return false and leave no output file.
TEST(ErrorLog, NothingFoundOrNoLogWritesNothing)
{
    TempDir dir;
    EXPECT_FALSE(shell::extractErrorLog(dir.file("log.txt").c_str(), dir.file("log_errors.txt").c_str()));
    // The date line and the INFO line hold nothing to copy, so not even the header may be written.
    writeWholeFile(dir.file("log.txt"), "5.3.2008 [9:07]\r\nINFO: fine\r\n");
    EXPECT_FALSE(shell::extractErrorLog(dir.file("log.txt").c_str(), dir.file("log_errors.txt").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("log_errors.txt")));
    // A pipe where the log should be (a mod's folder may hold one) is no log.
    std::filesystem::remove(dir.file("log.txt"));
    // Opening a pipe for reading normally blocks until a writer opens it, and none does here, so
    // an extractor that just opened the path would hang the test. The ASSERT matters because
    // without the pipe the next check would merely repeat the missing-log case.
    ASSERT_EQ(mkfifo(dir.file("log.txt").c_str(), 0600), 0);
    EXPECT_FALSE(shell::extractErrorLog(dir.file("log.txt").c_str(), dir.file("log_errors.txt").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("log_errors.txt")));
}

namespace
{
// Screenshot names and "log.txt" are relative paths, so these tests need a working directory of
// their own. GoogleTest builds a new fixture for each test, and so the letters start again at A.
class ScreenshotInDir : public ::testing::Test
{
  protected:
    LoggedWorkingDir workingDir;
};

// 9:05:07 on 3 April 2009.
struct tm exampleTime()
{
    struct tm time = {};
    // struct tm counts years from 1900 and months from 0 but days from 1: 2009 is stored as 109,
    // April as 3, and the third day as 3.
    time.tm_year = 2009 - 1900;
    time.tm_mon = 3;
    time.tm_mday = 3;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 7;
    return time;
}
} // namespace

// The letter depends on which files exist: the first free one from A to Y is taken, and once all
// are taken Y is used again with a warning.
TEST_F(ScreenshotInDir, LettersWithinOneSecondAndOverwriteAfterY)
{
    // Without an engine only the names are chosen; the test marks them taken.
    const struct tm time = exampleTime();
    takeScreenshotAt(nullptr, time);
    EXPECT_EQ(getLastScreenshotName(), "Screenshots/shot_2009_04_03__9_05_07_A.bmp");
    // Creating the file is what makes A taken; with no engine nothing is saved, and the next call
    // for the same second would find A free again.
    writeWholeFile(getLastScreenshotName(), "x");
    takeScreenshotAt(nullptr, time);
    EXPECT_EQ(getLastScreenshotName(), "Screenshots/shot_2009_04_03__9_05_07_B.bmp");
    // The variant takes no time and chooses no letter: it puts its suffix before the extension of
    // the last name, so B becomes B_GUI and both pictures stay together.
    takeScreenshotVariant(nullptr, "_GUI");
    EXPECT_EQ(getLastScreenshotName(), "Screenshots/shot_2009_04_03__9_05_07_B_GUI.bmp");

    for (char letter = 'A'; letter <= 'Y'; ++letter)
        writeWholeFile(screenshotFileName(time, letter), "x");
    // Checked before the last call, so that the warning found afterwards can only come from that
    // call.
    EXPECT_EQ(readWholeFile("log.txt").find("Overwriting"), std::string::npos);
    takeScreenshotAt(nullptr, time);
    EXPECT_EQ(getLastScreenshotName(), "Screenshots/shot_2009_04_03__9_05_07_Y.bmp");
    EXPECT_NE(readWholeFile("log.txt").find("WARNING: Overwriting last screenshot."), std::string::npos);
}

TEST_F(ScreenshotInDir, EngineFrameSavedAsBmp)
{
    // This test reads pixels back, so it asks for the "gl" renderer, where the tests that need no
    // picture ask for "null".
    setenv("VARN_RENDERER", "gl", 1);
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, nullptr, nullptr);
    engine->setWindowClassName("VarnVovodShot");
    engine->setWindowTitle("VarnVovodShot");
    ASSERT_TRUE(engine->createWindowedRenderer(40, 30, false)) << engine->getErrorString();
    IVrell3D_Material *white = engine->createMaterial("White");
    engine->getScene()->drawPicture(white, 20, 0, 40, 15);
    engine->getScene()->render(true);
    takeScreenshot(engine);
    // Copied before the variant is taken, because that call changes the last name to the one
    // ending in "_GUI.bmp".
    std::string name = getLastScreenshotName();
    takeScreenshotVariant(engine, "_GUI");
    // The material goes before the engine that made it, and both go before the ASSERT below, which
    // leaves the test early when it fails.
    white->release();
    engine->release();
    unsetenv("VARN_RENDERER");

    int w = 0, h = 0, channels = 0;
    // The last argument asks for three bytes a pixel whatever the file holds; channels receives
    // the file's own count.
    unsigned char *shot = stbi_load(name.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(shot, nullptr) << name;
    EXPECT_EQ(w, 40);
    // The red byte of the pixel at x 30, y 5: (5 * 40 + 30) * 3 = 690. The picture was drawn from
    // x 20 and y 0, so a shot saved upside down or mirrored would fail here.
    EXPECT_EQ(shot[(5 * w + 30) * 3], 255) << "the picture, top right";
    EXPECT_EQ(shot[(20 * w + 5) * 3], 0) << "black elsewhere";
    stbi_image_free(shot);
    // Cutting four characters takes off ".bmp", so the suffix lands where the variant puts it.
    EXPECT_TRUE(std::filesystem::exists(name.substr(0, name.size() - 4) + "_GUI.bmp"));
}

// A screenshot is written whole or not at all: one that cannot be written
// leaves the file of that name as it was.
TEST_F(ScreenshotInDir, FailedShotLeavesTheOldFile)
{
    const struct tm time = exampleTime();
    // With A to Y all taken the next shot has to reuse Y, which makes takeScreenshotAt aim at a
    // file that already exists.
    for (char letter = 'A'; letter <= 'Y'; ++letter)
        writeWholeFile(screenshotFileName(time, letter), "old shot");
    // The frame has 64 * 64 = 4096 pixels, so even at one byte a pixel the bitmap passes the limit
    // of 1000 bytes.
    EXPECT_FALSE(writesWithFileSizeLimit(1000,
                                         [&]
                                         {
                                             // Set in the child's own environment, so the parent
                                             // has nothing to undo afterwards.
                                             setenv("VARN_RENDERER", "null", 1);
                                             IVrell3D *engine =
                                                 IVrell3D::Create_Vrell3D_Interface(true, nullptr, nullptr);
                                             engine->setWindowClassName("VarnVovodFullShot");
                                             engine->setWindowTitle("VarnVovodFullShot");
                                             // True makes the EXPECT_FALSE around it fail, so a
                                             // renderer that could not start is not taken for a
                                             // save that was refused.
                                             if (!engine->createWindowedRenderer(64, 64, false))
                                                 return true; // reported as a failure of the test below
                                             engine->getScene()->render(true);
                                             takeScreenshotAt(engine, time);
                                             // A second save under the same name supplies the
                                             // result that the child reports; it meets the same
                                             // limit as the one before it.
                                             bool saved = engine->saveScreenshot(getLastScreenshotName().c_str());
                                             engine->release();
                                             return saved;
                                         }));
    EXPECT_EQ(readWholeFile(screenshotFileName(time, 'Y')), "old shot");
    size_t files = 0;
    // The 25 files are the letters A to Y; a temporary file left over would make 26.
    for (const auto &entry : std::filesystem::directory_iterator("Screenshots"))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 25u) << "no temporary file is left";
}

// A command-line value that does not read whole as its option's type, or
// lies outside the option's range, is refused with a line on stderr and in
// the log: the option keeps its value, and so the saved file never has it.
// The refusal line is our own text.
TEST(CommandLine, ValuesTheOptionCannotTakeAreRefusedAndNeverSaved)
{
    LoggedWorkingDir dir;
    game::GameOptionManager *options = game::GameOptionManager::getInstance();
    options->load();
    // Each option under test starts at a valid value other than zero, so a refused text that was
    // stored as 0 would show in the checks after the loop.
    options->setIntOptionValue(game::OPTION_LOGLEVEL, 3);
    options->setIntOptionValue(game::OPTION_MENU_LANGUAGE, 1);
    options->setIntOptionValue(game::OPTION_SCREEN_WIDTH, 800);
    options->setFloatOptionValue(game::OPTION_GAMMA, 1.0f);
    options->setBooleanOptionValue(game::OPTION_SHOW_FPS, true);
    struct Case
    {
        const char *line;
        const char *refusal;
    };
    // There are two grounds for refusal: the text does not read whole as a number, or the number
    // lies outside the range. 2147483647 still fits a 32-bit int and so fails on the range, while
    // 99999999999 does not fit and is reported as no whole number.
    const Case cases[] = {
        {"-loglevel=nan", "Value \"nan\" of option loglevel refused: it is not a whole number."},
        {"-loglevel 4x", "Value \"4x\" of option loglevel refused: it is not a whole number."},
        {"-loglevel -1", "Value \"-1\" of option loglevel refused: it lies outside 0..4."},
        {"-menu_language=2147483647",
         "Value \"2147483647\" of option menu_language refused: it lies outside 0..4."},
        {"-screen_width=", "Value \"\" of option screen_width refused: it is not a whole number."},
        {"-screen_width=99999999999",
         "Value \"99999999999\" of option screen_width refused: it is not a whole"},
        {"-gamma=2.5", "Value \"2.5\" of option gamma refused: it lies outside 0..2."},
        {"-gamma=nan", "Value \"nan\" of option gamma refused: it is not a finite decimal number."},
        {"-show_fps=abc", "Value \"abc\" of option show_fps refused: it is not a whole number."},
    };
    for (const Case &c : cases)
    {
        // Both captures are made anew for each row, so a refusal logged for an earlier row cannot
        // satisfy this one.
        LogCapture log;
        testing::internal::CaptureStderr();
        bool windowed = false, compileOnly = false;
        parseCommandLine(win::splitCommandLine(c.line), windowed, compileOnly);
        // This call also ends the capture, which has to happen before the next round starts
        // another.
        const std::string stderrText = testing::internal::GetCapturedStderr();
        EXPECT_NE(stderrText.find(std::string("parseCommandLine - ") + c.refusal), std::string::npos)
            << c.line;
        EXPECT_TRUE(log.contains(std::string("parseCommandLine - ") + c.refusal, 2)) << c.line;
    }
    EXPECT_EQ(game::getOptionInt(game::OPTION_LOGLEVEL), 3);
    EXPECT_EQ(game::getOptionInt(game::OPTION_MENU_LANGUAGE), 1);
    EXPECT_EQ(game::getOptionInt(game::OPTION_SCREEN_WIDTH), 800);
    EXPECT_FLOAT_EQ(game::getOptionFloat(game::OPTION_GAMMA), 1.0f);
    EXPECT_TRUE(game::getOptionBool(game::OPTION_SHOW_FPS));
    // save() writes Config/options.txt under the current directory, which is the test's own, so
    // the folder is made there first.
    std::filesystem::create_directories("Config");
    options->save();
    const std::string saved = readWholeFile("Config/options.txt");
    // The line breaks on both sides are part of the search, so neither "loglevel = 30" nor an
    // option with a longer name could match.
    EXPECT_NE(saved.find("\n   loglevel = 3\n"), std::string::npos);
    EXPECT_NE(saved.find("\n   menu_language = 1\n"), std::string::npos);

    // Values in range are taken, the edges and a default above the table's
    // maximum included.
    bool windowed = false, compileOnly = false;
    // 0 and 4 are the ends of the range 0..4, and 2.0 is the upper end of 0..2, so this shows that
    // the limits themselves are accepted.
    parseCommandLine(win::splitCommandLine("-loglevel=0 -menu_language=4 -gamma=2.0 -gui_units_position=2"),
                     windowed, compileOnly);
    EXPECT_EQ(game::getOptionInt(game::OPTION_LOGLEVEL), 0);
    EXPECT_EQ(game::getOptionInt(game::OPTION_MENU_LANGUAGE), 4);
    EXPECT_FLOAT_EQ(game::getOptionFloat(game::OPTION_GAMMA), 2.0f);
    EXPECT_EQ(options->getIntOptionValue(options->getOptionByName("gui_units_position")->getId()), 2);
}
