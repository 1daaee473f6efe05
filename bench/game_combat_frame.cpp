// The CPU a frame of combat costs at the start of the demo's first mission,
// standing still and then walking and firing, against a bare program
// drawing one window-sized picture (bench/idle/BarePicture.h), both
// 1024 x 768 on the same OpenGL (Mesa's software rasteriser where there is
// no GPU). The whole game runs in this process with its main loop, its
// devices played by the benchmark; once the mission stands still, runs of
// frames of the game and of the bare picture alternate, and each pair gives
// the ratio of their processor time (all threads) per frame. Then the
// walker walks up and down the screen (its camera with it) with the fire
// button held, and the pairs are taken again. Goal: the median at most 1.2
// while walking and firing, at 60 frames a second.
//   bench_game_combat_frame [--benchmark_...]; VARN_COMBAT_PAIRS, VARN_COMBAT_FRAMES
//   change the pairs (default 7) and the frames of each run (default 20);
//   VARN_COMBAT_SHOT names a picture file for the first frame measured.
#include "game/Game.h"
#include "game/Screenshot.h"
#include "game/Shell.h"
#include "platform/input/InputDevices.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "ui/GameUI.h"

#include "BarePicture.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The demo as a player starts it, in a directory of the benchmark's own,
// with a player script that starts the first mission at once.
fs::path prepareDemo()
{
    const fs::path dir = fs::temp_directory_path() / ("varn_bench_combat_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(fs::path(VARN_SOURCE_DIR) / "demo", dir, fs::copy_options::recursive);
    for (const char *left : {"log.txt", "log_errors.txt", "Config/options.txt"})
        fs::remove(dir / left);
    std::ofstream(dir / "Config/user_autoexec.krs")
        << "#!krs -nopp\nscript user_autoexec\nsub runbefore\nloadGame \"new\"\nendSub\nsub runcombat\nendSub\n"
           "sub runcombat2\nendSub\nsub runafter\nendSub\nendScript\n";
    return dir;
}

double wallSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

int fromEnvironment(const char *name, int fallback)
{
    const char *value = getenv(name);
    const int read = value != nullptr ? atoi(value) : 0;
    return read > 0 ? read : fallback;
}

// Steers the game from its main loop: closes the loading window, waits for
// the opening to settle, then alternates runs of game frames with runs of
// bare frames drawn in a window of their own.
struct Measure
{
    // The ratios and times of one way of playing.
    struct Phase
    {
        std::vector<double> ratios;
        double gameSeconds = 0, bareSeconds = 0, gameWallSeconds = 0;
    };
    int pairs = 7, frames = 20;
    int settleFrames = 0;
    int combatSince = -1; // the tick combat began at
    int movingSince = -1; // the tick the walker set out at
    int framesInRun = 0;
    double runStart = 0, runWallStart = 0;
    Phase standing, moving;
    bool walking = false;
    input::ScriptedInput devices;
    SDL_Window *bareWindow = nullptr;
    SDL_GLContext bareContext = nullptr;
    bare::Picture picture;
    std::string failure;

    // One pass of the main loop done; false ends the game.
    bool frame(game::Game &game, ui::GameUI &gameUI)
    {
        if (!game.isInCombat() || gameUI.isLoadingWindowOpen())
        {
            gameUI.continueLoadingWindow();
            combatSince = -1;
            if (++settleFrames > 20000)
            {
                failure = "the mission did not start";
                return false;
            }
            return true;
        }
        // Ten seconds of game time in: the opening camera and conversation
        // are over and the walker stands at its start.
        if (combatSince < 0)
            combatSince = shell::mainLoopTickCount;
        if (shell::mainLoopTickCount - combatSince < 670)
            return true;
        if (walking)
        {
            steerWalker();
            // Under way, the view following, the gun firing.
            if (shell::mainLoopTickCount - movingSince < 100)
                return true;
        }
        Phase &phase = walking ? moving : standing;
        if (framesInRun == 0)
        {
            if (!walking && standing.ratios.empty() && getenv("VARN_COMBAT_SHOT") != nullptr)
                saveScreenshotAs(gameUI.getEngine(), getenv("VARN_COMBAT_SHOT"));
            runStart = processSeconds();
            runWallStart = wallSeconds();
            ++framesInRun;
            return true;
        }
        if (++framesInRun <= frames)
            return true;
        finishGameFrames();
        const double spent = processSeconds() - runStart;
        phase.gameWallSeconds += wallSeconds() - runWallStart;
        if (!drawBareFrames())
            return false;
        framesInRun = 0;
        phase.gameSeconds += spent;
        phase.bareSeconds += lastBare;
        phase.ratios.push_back(spent / lastBare);
        if (int(phase.ratios.size()) < pairs)
            return true;
        if (!walking)
        {
            walking = true;
            movingSince = shell::mainLoopTickCount;
            steerWalker();
            return true;
        }
        // Gone before the game ends its video.
        SDL_GL_DeleteContext(bareContext);
        SDL_DestroyWindow(bareWindow);
        bareContext = nullptr;
        bareWindow = nullptr;
        return false;
    }

    // The player's hands: forward for three seconds, back for three, the
    // fire button held and the pointer swaying, so that the view moves over
    // the ground all the time and shots fly.
    void steerWalker()
    {
        const int ticks = shell::mainLoopTickCount - movingSince;
        input::ScriptedInput::Frame held;
        held.keys = {(ticks / 200) % 2 == 0 ? DIK_W : DIK_S};
        held.mouseButtons = 1;
        held.dx = (ticks / 50) % 2 == 0 ? 3 : -3;
        devices.setFrame(held);
    }

    // The frames the game asked for, drawn to the end.
    static void finishGameFrames()
    {
        auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        if (finish != nullptr && SDL_GL_GetCurrentContext() != nullptr)
            finish();
    }

    double lastBare = 0;
    bool drawBareFrames()
    {
        SDL_Window *gameWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext gameContext = SDL_GL_GetCurrentContext();
        int width = 1024, height = 768;
        if (gameWindow != nullptr)
            SDL_GL_GetDrawableSize(gameWindow, &width, &height);
        if (bareWindow == nullptr)
        {
            bareWindow = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_OPENGL);
            bareContext = bareWindow ? SDL_GL_CreateContext(bareWindow) : nullptr;
            if (bareContext == nullptr || !picture.create(width, height))
            {
                failure = std::string("the bare window has no OpenGL: ") + SDL_GetError();
                return false;
            }
            SDL_GL_SetSwapInterval(0);
            // Its first frame builds the program.
            picture.draw(bareWindow);
            picture.finish();
        }
        SDL_GL_MakeCurrent(bareWindow, bareContext);
        const double start = processSeconds();
        for (int i = 0; i < frames; ++i)
            picture.draw(bareWindow);
        picture.finish();
        lastBare = processSeconds() - start;
        SDL_GL_MakeCurrent(gameWindow, gameContext);
        return true;
    }
};

void combatFrame(benchmark::State &state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VARN_RENDERER", "gl", 1);
    const fs::path old = fs::current_path();
    const fs::path dir = prepareDemo();
    if (!fs::exists(dir / "Data/Fonts/default.wxf"))
    {
        fs::remove_all(dir);
        state.SkipWithError("the demo's made data is missing: build the varn_demo_data target");
        return;
    }
    Measure measure;
    measure.pairs = fromEnvironment("VARN_COMBAT_PAIRS", measure.pairs);
    measure.frames = fromEnvironment("VARN_COMBAT_FRAMES", measure.frames);
    fs::current_path(dir);
    input_use_backend(&measure.devices);
    measure.devices.setScreenSize(1024, 768);
    measure.devices.setWindowRect({0, 0, 1024, 768});
    for (auto _ : state)
    {
        shell::frameHook = [&measure](game::Game &game, ui::GameUI &gameUI) { return measure.frame(game, gameUI); };
        shell::runGame({"-windowed"});
        shell::frameHook = nullptr;
    }
    input_use_backend(nullptr);
    fs::current_path(old);
    fs::remove_all(dir);
    if (measure.standing.ratios.empty() || measure.moving.ratios.empty())
    {
        state.SkipWithError(measure.failure.empty() ? "no frames were measured" : measure.failure.c_str());
        return;
    }
    const auto report = [&](const Measure::Phase &phase, const std::string &prefix)
    {
        std::vector<double> sorted = phase.ratios;
        std::sort(sorted.begin(), sorted.end());
        const double frames = double(measure.frames) * double(sorted.size());
        state.counters[prefix + "ratio"] = sorted[sorted.size() / 2];
        state.counters[prefix + "ratio_min"] = sorted.front();
        state.counters[prefix + "ratio_max"] = sorted.back();
        // Processor milliseconds a frame, and the game's frames a second.
        state.counters[prefix + "game_ms"] = phase.gameSeconds * 1000 / frames;
        state.counters[prefix + "bare_ms"] = phase.bareSeconds * 1000 / frames;
        state.counters[prefix + "fps"] = frames / phase.gameWallSeconds;
    };
    report(measure.standing, "");
    report(measure.moving, "moving_");
    state.counters["pairs"] = double(measure.standing.ratios.size());
}

} // namespace

BENCHMARK(combatFrame)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
