// The demo's textures as the game ships them, in "data1.nqz" beside the loose
// files: a player who starts a new game sees the crossing's grass drawn from
// the archive, and the log names no packed file as missing. The screen is
// kept beside the test binary for a look (and the docs' picture).
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include "core/ZipPackage.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <sstream>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoWindowSupport.h"

namespace
{
// Pixels of a box where grass shows: clearly green, and not all of one
// shade (the texture's mottling; ground without its texture is flat).
struct Grass
{
    int green = 0, shades = 0;
};
Grass grassIn(const ScreenGrab &screen, int x0, int y0, int x1, int y1)
{
    Grass grass;
    bool seen[64] = {};
    for (int y = std::max(0, y0); y < std::min(screen.height, y1); y += 2)
        for (int x = std::max(0, x0); x < std::min(screen.width, x1); x += 2)
        {
            const uint32_t p = screen.pixels[size_t(y) * screen.width + x];
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            if (g > r + 15 && g > b + 25)
            {
                ++grass.green;
                seen[std::min(63, g / 4)] = true;
            }
        }
    for (bool shade : seen)
        grass.shades += shade;
    return grass;
}

// The walker's health in the HUD's bottom left corner: its number, in white,
// once the loading window has gone.
bool healthShown(const ScreenGrab &screen)
{
    int white = 0;
    for (int y = 695; y < 725 && y < screen.height; ++y)
        for (int x = 100; x < 150 && x < screen.width; ++x)
        {
            const uint32_t p = screen.pixels[size_t(y) * screen.width + x];
            white += ((p >> 16) & 255) > 180 && ((p >> 8) & 255) > 180 && (p & 255) > 160;
        }
    return white > 40;
}

// The log's lines that name a file of the archive.
std::vector<std::string> linesNaming(const std::string &log, const std::vector<std::string> &members)
{
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
    {
        std::string lower = line;
        std::replace(lower.begin(), lower.end(), '\\', '/');
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const std::string &member : members)
            if (lower.find(member) != std::string::npos)
                found.push_back(line);
    }
    return found;
}

// Under Xvfb, on a copy of the demo whose textures are only in its archive:
// "New game", "Start game", the loading window's "Start"; the ground round
// the walker shows mottled grass.
TEST(DemoPackage, TheCrossingsGrassComesFromTheArchive)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(fs::exists(demo.dir.file("data1.nqz"))) << "build the varn_demo_data target";
    EXPECT_FALSE(fs::exists(demo.dir.file("Data/Textures"))) << "the textures are packed, not loose";
    const std::vector<std::string> members =
        norquell::filesystem::ZipPackage(demo.dir.file("data1.nqz")).getMemberNames();
    EXPECT_NE(std::find(members.begin(), members.end(), "data/textures/terrain/grass.dds"), members.end());

    ASSERT_TRUE(enterNewGame(demo, 90)) << demo.log();
    // The ground right of the walker and above the HUD.
    Grass grass;
    EXPECT_TRUE(demo.grabUntil([&] {
        grass = grassIn(demo.screen, 600, 80, 1000, 360);
        return grass.green > 20000 && grass.shades >= 8 && healthShown(demo.screen);
    })) << grass.green << " green pixels in " << grass.shades << " shades";
    demo.screen.save("demo_packed_textures.png");
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(linesNaming(demo.log(), members), std::vector<std::string>{}) << demo.log();
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
} // namespace
