// The real game program, started in an empty directory under the offscreen
// video driver.
#include "../core/TestHelpers.h"

#include "gui/BitmapFontFile.h"

#include "tests/support/XServer.h"
#include "../support/GameProgram.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// The part and unit lists a data directory must have: their absence is an
// error of the data.
void writeDataLists(const TempDir &dir)
{
    writeWholeFile(dir.file("Data/Parts/partlist.txt"), "// no part directories\n");
    writeWholeFile(dir.file("Data/Units/unitlist.txt"), "// no unit files\n");
    writeWholeFile(dir.file("Data/Units/unitvariables.txt"), "0 = alarm\n");
}

// The mission definitions and the first mission a new game reads; without
// them the game logs errors.
void writeFirstMission(const TempDir &dir)
{
    writeWholeFile(dir.file("Data/Missions/missiondefs.txt"), "firstmission = Data/Missions/menu.txt\n");
    writeWholeFile(dir.file("Data/Missions/menu.txt"), "section before\nsetMissionId menu\n");
    // The script engine's macros, which every game's data carries.
    writeWholeFile(dir.file("Data/Scripts/internal_macros.krh"), "// none\n");
}

} // namespace

TEST(Program, CompileOnlyRunsOnePassAndExits)
{
    TempDir dir;
    pid_t pid = startGame(dir.path().string(), {"-compileonly"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForExit(pid, 30), 0);
}

TEST(Program, StartsAndShutsDownInOrderWithOptionsSaved)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("Config"));
    writeWholeFile(dir.file("Config/main.txt"), "load_screen = Data/none.png\n");
    writeDataLists(dir);
    writeFirstMission(dir);
    pid_t pid = startGame(dir.path().string(),
                          {"-compileonly", "-loglevel=4", "-create_error_log", "-screen_width", "640"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForExit(pid, 30), 0);
    std::string log = readWholeFile(dir.file("log.txt"));
    const char *order[] = {"DEBUG: Logger on debug level.", "INFO: Version 0.7",
                           "DEBUG: Starting exit cleanup...", "DEBUG: Cleanup done, exiting."};
    size_t at = 0;
    for (const char *line : order)
    {
        size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " in order, in:\n" << log;
        at = found == std::string::npos ? at : found;
    }
    EXPECT_NE(readWholeFile(dir.file("Config/options.txt")).find("640"), std::string::npos);
    // The missing load screen is reported before the log options are read:
    // it still reaches the log, and the error log holds it alone.
    EXPECT_NE(log.find("WARNING: Vrell3D::loadTexture - Cannot read file Data/none.png"), std::string::npos)
        << log;
    std::string errors = readWholeFile(dir.file("log_errors.txt"));
    EXPECT_NE(errors.find("Vrell3D::loadTexture - Cannot read file Data/none.png"), std::string::npos);
    EXPECT_EQ(errors.find("INFO"), std::string::npos) << errors;
}

// What start-up reports before it has read "loglevel" reaches "log.txt" when
// that level accepts it: a wrong-typed option of the user's file, the
// command line's notes.
TEST(Program, StartUpReportsReachTheLog)
{
    TempDir dir;
    writeWholeFile(dir.file("Config/options.txt"), "Controllers\n{\nmouse_sensitivity = nan\n}\n");
    pid_t pid = startGame(dir.path().string(), {"-compileonly", "-loglevel=2"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForExit(pid, 30), 0);
    std::string log = readWholeFile(dir.file("log.txt"));
    EXPECT_NE(
        log.find("WARNING: GameOptionManager::load - Value \"nan\" of option mouse_sensitivity is not a "
                 "decimal number (file Config/options.txt)"),
        std::string::npos)
        << log;
    EXPECT_EQ(log.find("INFO: Compileonly command line parameter given."), std::string::npos)
        << "above the level: " << log;
    std::string saved = readWholeFile(dir.file("Config/options.txt"));
    EXPECT_NE(saved.find("mouse_sensitivity = 1"), std::string::npos) << "the default is saved: " << saved;
}

// A size no window can have is held to what one can, and saved so.
TEST(Program, ScreenSizesAreClampedAndSavedSo)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("Config"));
    pid_t pid = startGame(dir.path().string(),
                          {"-compileonly", "-loglevel=2", "-screen_width=2147483647", "-screen_height=-3"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForExit(pid, 30), 0);
    std::string saved = readWholeFile(dir.file("Config/options.txt"));
    EXPECT_NE(saved.find("screen_width = 16384"), std::string::npos) << saved;
    EXPECT_NE(saved.find("screen_height = 32"), std::string::npos) << saved;
    EXPECT_NE(readWholeFile(dir.file("log.txt"))
                  .find("WARNING: Screen size 2147483647 x -3 is out of range; "
                        "using 16384 x 32."),
              std::string::npos);
}

// No renderer: the reason is in the log and the exit status says it failed;
// nothing is saved.
TEST(Program, RendererFailureIsLoggedAndExitsNonZero)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("Config"));
    pid_t pid = startGame(dir.path().string(), {"-windowed", "-loglevel=1"}, {"SDL_VIDEODRIVER=none_such"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForExit(pid, 30), 1) << "ended by itself, as a failure";
    std::string log = readWholeFile(dir.file("log.txt"));
    EXPECT_NE(log.find("ERROR: Failed to initialize renderer"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(dir.file("Config/options.txt")));
}

// The lock is taken by the check itself: of two copies started at once, one
// gives up after its retry and one runs on.
TEST(Program, TwoCopiesStartedTogetherLeaveOne)
{
    TempDir dir;
    pid_t first = startGame(dir.path().string(), {"-windowed"});
    pid_t second = startGame(dir.path().string(), {"-windowed"});
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // The copy that gives up ends after its retry, 3 s on; a loaded machine
    // or the sanitizer build may take longer: it is waited for.
    pid_t ended = -1;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ended < 0 && std::chrono::steady_clock::now() < deadline)
    {
        for (pid_t pid : {first, second})
            if (ended < 0 && waitpid(pid, &status, WNOHANG) == pid)
                ended = pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const pid_t left = ended == first ? second : first;
    EXPECT_GT(ended, 0) << "neither copy gave up";
    if (ended > 0)
    {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy that gives up ends with 0";
        EXPECT_TRUE(stillRunning(left)) << "exactly one copy is left";
    }
    for (pid_t pid : {first, second})
        if (pid != ended && stillRunning(pid))
        {
            kill(pid, SIGTERM);
            EXPECT_EQ(waitForExit(pid, 30), 0);
        }
}

TEST(Program, WindowedRunsUntilTerminated)
{
    TempDir dir;
    pid_t pid = startGame(dir.path().string(), {"-windowed"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitUntilCatchingTermination(pid, 30)) << "ended or never caught SIGTERM";
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(stillRunning(pid)) << "the loop ended by itself";
    kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(pid, 30), 0);
}

// On a real X server: a window manager's close (the window destroyed from
// outside) shuts the game down in order, as its own close does.
TEST(Program, WindowDestroyedFromOutsideShutsDownInOrder)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    XServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    TempDir dir;
    std::filesystem::create_directories(dir.file("Config"));
    std::string oldDriver = getenv("SDL_VIDEODRIVER") != nullptr ? getenv("SDL_VIDEODRIVER") : "";
    setenv("DISPLAY", server.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    pid_t pid = startGame(dir.path().string(), {"-windowed", "-loglevel=4"});
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", oldDriver.c_str(), 1);
    ASSERT_GT(pid, 0);
    // The cursors are the last step of the start-up (a window lost before
    // the renderer is made fails the start-up instead); then it is closed
    // again until it ends.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (readWholeFile(dir.file("log.txt")).find("GUI font") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int status = -1;
    while (std::chrono::steady_clock::now() < deadline)
    {
        server.closeWindowsOf(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid)
        {
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            break;
        }
    }
    if (status == -1)
    {
        EXPECT_EQ(waitForExit(pid, 1), 0) << "still running";
    }
    EXPECT_EQ(status, 0);
    std::string log = readWholeFile(dir.file("log.txt"));
    EXPECT_NE(log.find("DEBUG: Cleanup done, exiting."), std::string::npos) << log;
}

TEST(Program, SecondCopyInTheSameDirectoryGivesUp)
{
    TempDir dir;
    pid_t first = startGame(dir.path().string(), {"-windowed"});
    ASSERT_GT(first, 0);
    ASSERT_TRUE(waitUntilHoldingInstanceLock(first, 30)) << "the first copy never took its lock";
    auto start = std::chrono::steady_clock::now();
    pid_t second = startGame(dir.path().string(), {"-windowed"});
    EXPECT_EQ(waitForExit(second, 30), 0);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(2900)) << "one retry after 3000 ms";
    EXPECT_TRUE(stillRunning(first));
    kill(first, SIGTERM);
    EXPECT_EQ(waitForExit(first, 30), 0);
}

// A data directory with the default GUI font (a bitmap font over a PNG of
// white glyph cells): the toolkit starts with it, runs a pass and shuts down
// with nothing logged as an error; without it the game still starts.
TEST(Program, StartsWithTheGuiAndItsDefaultFont)
{
    TempDir dir;
    BitmapFontFile font;
    font.columns = 10;
    font.rows = 10;
    font.charWidth = font.charHeight = 16;
    font.red = font.green = font.blue = 1.0f;
    for (char c = 32; c < 127; ++c)
    {
        font.characters.push_back(c);
        font.widths.push_back(64);
    }
    font.count = static_cast<int>(font.characters.size());
    font.textureName = "Data/Fonts/default.png";
    std::vector<unsigned char> bytes = writeBitmapFontFile(font);
    writeWholeFile(dir.file("Data/Fonts/default.wxf"), std::string(bytes.begin(), bytes.end()));
    std::vector<unsigned char> white(160 * 160 * 4, 255);
    ASSERT_TRUE(
        stbi_write_png(dir.file("Data/Fonts/default.png").c_str(), 160, 160, 4, white.data(), 160 * 4));

    TempDir empty;
    for (const TempDir *data : {&dir, &empty})
    {
        std::filesystem::create_directories(data->file("Config"));
        writeDataLists(*data);
        writeFirstMission(*data);
        // The animator's id list is part of every game's data.
        writeWholeFile(data->file("Data/Animations/animation_files.txt"), "// no animations\n");
        pid_t pid = startGame(data->path().string(), {"-compileonly", "-loglevel=4", "-create_error_log"});
        ASSERT_GT(pid, 0);
        EXPECT_EQ(waitForExit(pid, 30), 0);
        std::string log = readWholeFile(data->file("log.txt"));
        EXPECT_NE(log.find("DEBUG: Cleanup done, exiting."), std::string::npos) << log;
        // Without locale files the main menu reports its missing keys and
        // what they would have named; nothing else is an error.
        std::istringstream errors(readWholeFile(data->file("log_errors.txt")));
        for (std::string line; std::getline(errors, line);)
        {
            if (line.rfind("ERROR: ", 0) == 0)
            {
                EXPECT_TRUE(line.find("locale") != std::string::npos ||
                            line.find("LOCALIZATION MISSING") != std::string::npos ||
                            line.find("localization missing") != std::string::npos ||
                            line.find("does not fit window") != std::string::npos)
                    << line;
            }
        }
        bool fontMissing = log.find("No default GUI font Data/Fonts/default.wxf") != std::string::npos;
        EXPECT_EQ(fontMissing, data == &empty) << log;
    }
}

// A script sub that calls itself (here the user's autoexec at start-up)
// ends at the stack limit with one line; the game starts, runs on, and
// answers SIGTERM with an orderly shut-down.
TEST(Program, SubCallingItselfEndsWithOneLineAndTheGameStillQuits)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("Config"));
    writeDataLists(dir);
    writeFirstMission(dir);
    writeWholeFile(dir.file("Config/user_autoexec.krs"),
                   "#!krs -nopp\nscript user_autoexec\nsub runbefore\n"
                   "call deeper\nendSub\nsub deeper\ncall deeper\nendSub\n"
                   "endScript\n");
    pid_t pid = startGame(dir.path().string(), {"-windowed", "-loglevel=2"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitUntilCatchingTermination(pid, 60)) << "ended or never caught SIGTERM";
    // SIGTERM once the game has run the sub (its line is in the log).
    for (int wait = 0;
         wait < 600 && stillRunning(pid) &&
         readWholeFile(dir.file("log.txt")).find("Allowed maximum stack size") == std::string::npos;
         ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(stillRunning(pid)) << readWholeFile(dir.file("log.txt")).substr(0, 4000);
    kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(pid, 60), 0);
    const std::string log = readWholeFile(dir.file("log.txt"));
    size_t lines = 0;
    for (size_t at = log.find("Allowed maximum stack size reached"); at != std::string::npos;
         at = log.find("Allowed maximum stack size reached", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log.substr(0, 4000);
    EXPECT_NE(
        log.find("ERROR: ScriptProcess::enterLocalScope - Allowed maximum stack size reached, script process "
                 "ended."),
        std::string::npos);
}
