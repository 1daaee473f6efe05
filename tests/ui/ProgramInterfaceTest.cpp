// The game program with its interface: it builds the GameUI after the cursor
// images, runs its pass, keeps the console's history and shuts down in order.
#include "../core/TestHelpers.h"
#include "../support/GameProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


// "Interface file missing, shown without it" is our own text.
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
