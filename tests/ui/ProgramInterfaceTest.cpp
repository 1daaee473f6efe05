// The game program with its interface: it builds the GameUI after the cursor
// images, runs its pass, keeps the console's history and shuts down in order.
#include "../core/TestHelpers.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char **environ;

namespace
{
int runGame(const std::string &dir, std::vector<std::string> args)
{
    args.insert(args.begin(), VARN_GAME_BINARY);
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = -1;
    const int started = posix_spawn(&pid, VARN_GAME_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(ProgramInterface, BuildsTheInterfaceInItsPlaceAndShutsDown)
{
    TempDir dir;
    writeWholeFile(dir.file("Data/Missions/missiondefs.txt"), "firstmission = Data/Missions/menu.txt\n");
    writeWholeFile(dir.file("Data/Missions/menu.txt"), "section before\nsetMissionId menu\n");
    writeWholeFile(dir.file("Config/console_history.txt"), "/loglevel 4\r\n");
    ASSERT_EQ(runGame(dir.path().string(), {"-compileonly", "-loglevel=4", "-console_history_save=1"}), 0);
    const std::string log = readWholeFile(dir.file("log.txt"));
    const size_t cursors =
        log.find("Interface file missing, shown without it: Data/Cursors/cursor_arrow.tga");
    const size_t fade = log.find("Interface file missing, shown without it: Data/GUI/Windows/faded.dds");
    const size_t exit = log.find("DEBUG: Starting exit cleanup...");
    const size_t done = log.find("DEBUG: Cleanup done, exiting.");
    ASSERT_NE(cursors, std::string::npos) << log;
    ASSERT_NE(fade, std::string::npos) << log;
    ASSERT_NE(done, std::string::npos) << log;
    EXPECT_LT(cursors, fade) << "the cursor images come before the interface";
    EXPECT_LT(fade, exit);
    EXPECT_EQ(
        log.find("Interface file missing, shown without it: Data/Cursors/cursor_arrow.tga", cursors + 1),
        std::string::npos)
        << "a missing file is named once";
    // The history was read at construction and written whole at the end.
    EXPECT_EQ(readWholeFile(dir.file("Config/console_history.txt")), "/loglevel 4\r\n");
}
