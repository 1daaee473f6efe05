// The demo mission's combat view as the OpenGL renderer draws it (Mesa's
// software rasteriser where there is no GPU), standing still after the
// opening: the whole game runs in this process, and the frame is held
// against a reference picture, so that work on the renderer's speed cannot
// change what a player sees. The frame (and its half-size copy that is
// compared) is kept beside the test binary for a look; a new reference is
// that copy.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include "game/Game.h"
#include "game/Screenshot.h"
#include "game/Shell.h"
#include "ui/GameUI.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
// Half the size, each pixel the mean of four: a grain of difference in the
// rasteriser's rounding counts for little, a changed light for much.
std::vector<unsigned char> halved(const unsigned char *rgb, int width, int height)
{
    std::vector<unsigned char> half(size_t(width / 2) * size_t(height / 2) * 3);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x)
            for (int c = 0; c < 3; ++c)
            {
                int sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += rgb[(size_t(2 * y + k / 2) * size_t(width) + size_t(2 * x + k % 2)) * 3 + size_t(c)];
                half[(size_t(y) * size_t(width / 2) + size_t(x)) * 3 + size_t(c)] = (unsigned char)((sum + 2) / 4);
            }
    return half;
}

struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool load(const std::string &file)
    {
        int channels = 0;
        unsigned char *pixels = stbi_load(file.c_str(), &width, &height, &channels, 3);
        if (pixels == nullptr)
            return false;
        rgb.assign(pixels, pixels + size_t(width) * size_t(height) * 3);
        stbi_image_free(pixels);
        return true;
    }
};

// Ten seconds of game time into the mission: its opening camera and
// conversation are over and the walker stands at its start.
constexpr int standingTicks = 670;

// Plays a new game of the demo mission in a copy of the demo; `step` gets
// each frame in combat, with the frames since combat began, until it
// returns false. The game's exit status.
int playNewGame(const TempDir &dir, const std::function<bool(game::Game &, ui::GameUI &, int)> &step)
{
    setenv("VARN_RENDERER", "gl", 1);
    copyDemo(dir);
    writeWholeFile(dir.file("Config/user_autoexec.krs"), userAutoexec("loadGame \"new\"", ""));
    const fs::path old = fs::current_path();
    fs::current_path(dir.path());
    int combatTick = -1;
    shell::frameHook = [&](game::Game &game, ui::GameUI &gameUI)
    {
        if (combatTick < 0 && (!game.isInCombat() || gameUI.isLoadingWindowOpen()))
        {
            gameUI.continueLoadingWindow();
            return shell::mainLoopTickCount < 100000;
        }
        if (combatTick < 0)
            combatTick = shell::mainLoopTickCount;
        return step(game, gameUI, shell::mainLoopTickCount - combatTick);
    };
    const int status = shell::runGame({"-windowed"});
    shell::frameHook = nullptr;
    fs::current_path(old);
    return status;
}

TEST(DemoCombatPicture, StandingStillLooksAsItsReference)
{
    TempDir dir;
    bool saved = false;
    const int status = playNewGame(dir,
                                   [&](game::Game &, ui::GameUI &gameUI, int frames)
                                   {
                                       if (frames < standingTicks)
                                           return true;
                                       saved = saveScreenshotAs(gameUI.getEngine(), "combat.png");
                                       return false;
                                   });
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(saved) << "no frame in combat; see " << dir.file("log.txt");
    Picture frame, reference;
    ASSERT_TRUE(frame.load(dir.file("combat.png")));
    fs::copy_file(dir.file("combat.png"), "demo_combat_standing.png", fs::copy_options::overwrite_existing);
    ASSERT_EQ(frame.width, 1024);
    ASSERT_EQ(frame.height, 768);
    const std::vector<unsigned char> half = halved(frame.rgb.data(), frame.width, frame.height);
    stbi_write_png("demo_combat_standing_half.png", frame.width / 2, frame.height / 2, 3, half.data(),
                   frame.width / 2 * 3);
    ASSERT_TRUE(reference.load(std::string(VARN_SOURCE_DIR) + "/tests/demo/reference/combat_standing_half.png"));
    ASSERT_EQ(reference.rgb.size(), half.size());
    // Alike on the whole, and in all but a few spots (smoke that drifts, the
    // health's pulse).
    double total = 0;
    size_t apart = 0;
    std::vector<unsigned char> marked(half.size());
    for (size_t i = 0; i < half.size(); i += 3)
    {
        int most = 0;
        for (size_t c = 0; c < 3; ++c)
        {
            const int d = std::abs(int(half[i + c]) - int(reference.rgb[i + c]));
            total += d;
            most = std::max(most, d);
        }
        apart += most > 24;
        for (size_t c = 0; c < 3; ++c)
            marked[i + c] = most > 24 ? 255 : (unsigned char)(half[i + c] / 3);
    }
    // Where they part, in white.
    stbi_write_png("demo_combat_standing_apart.png", frame.width / 2, frame.height / 2, 3, marked.data(),
                   frame.width / 2 * 3);
    const double pixels = double(half.size() / 3);
    std::printf("mean difference %.3f, pixels apart %.2f %%\n", total / (pixels * 3), 100 * double(apart) / pixels);
    EXPECT_LT(total / (pixels * 3), 1.5) << "mean difference per channel";
    EXPECT_LT(double(apart) / pixels, 0.02) << "share of pixels clearly apart";
}

// The widest spread of a channel about its mean over a rectangle.
int spreadOf(const Picture &picture, int x0, int y0, int w, int h)
{
    double mean[3] = {};
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            for (int c = 0; c < 3; ++c)
                mean[c] += picture.rgb[(size_t(y) * size_t(picture.width) + size_t(x)) * 3 + size_t(c)];
    for (double &m : mean)
        m /= double(w) * double(h);
    int spread = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            for (int c = 0; c < 3; ++c)
                spread = std::max(spread, int(std::lround(std::fabs(
                                              picture.rgb[(size_t(y) * size_t(picture.width) + size_t(x)) * 3 +
                                                          size_t(c)] -
                                              mean[c]))));
    return spread;
}

// The result screen covers the combat view with its half see-through
// panel: under it nothing of the world is drawn (the ground is not, and
// models hanging over a cleared ground would show through). Left of the
// score texts, where crates and a raider stand in the combat view, the
// panel is one even colour.
TEST(DemoCombatPicture, TheResultScreenShowsNothingOfTheWorldThroughItsPanel)
{
    TempDir dir;
    bool before = false, after = false;
    // The interface's own time since the window opened: each frame gives
    // its fades at most 200 ms, however long a loaded machine's frame.
    Clock::time_point last;
    Clock::duration faded{};
    const int status = playNewGame(dir,
                                   [&](game::Game &, ui::GameUI &gameUI, int frames)
                                   {
                                       if (frames < standingTicks)
                                           return true;
                                       if (!gameUI.isScoreWindowOpen())
                                       {
                                           before = saveScreenshotAs(gameUI.getEngine(), "combat.png");
                                           gameUI.openScoreWindow(0);
                                           last = Clock::now();
                                           return true;
                                       }
                                       // Past the window's fade in.
                                       const Clock::time_point now = Clock::now();
                                       faded += std::min<Clock::duration>(now - last, std::chrono::milliseconds(200));
                                       last = now;
                                       if (faded < std::chrono::seconds(2))
                                           return true;
                                       after = saveScreenshotAs(gameUI.getEngine(), "result.png");
                                       return false;
                                   });
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(before && after) << "no frames; see " << dir.file("log.txt");
    fs::copy_file(dir.file("result.png"), "demo_result_screen.png", fs::copy_options::overwrite_existing);
    Picture combat, result;
    ASSERT_TRUE(combat.load(dir.file("combat.png")));
    ASSERT_TRUE(result.load(dir.file("result.png")));
    ASSERT_EQ(result.width, 1024);
    ASSERT_EQ(result.height, 768);
    const int x = 30, y = 220, w = 260, h = 440;
    ASSERT_GT(spreadOf(combat, x, y, w, h), 60) << "the combat view shows crates there";
    EXPECT_LT(spreadOf(result, x, y, w, h), 8) << "the world shows through the panel; see demo_result_screen.png";
}
} // namespace
