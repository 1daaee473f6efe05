// Start-up to the first frame of the main menu at 1024 x 768, against a bare
// SDL2 + OpenGL program that opens the same window and shows one full-window
// picture (bench/idle/BareWindow.cpp), both on the same OpenGL (Mesa's
// software rasteriser where there is no GPU). Each is a program of its own,
// started fresh: the game as varn_first_frame (the game's start-up and main
// loop, linked as the game is, ended after its first frame) on a copy of the
// demo. Starts of the two alternate; each pair gives the ratio of their
// processor time (all threads, from the program's start to its first frame
// drawn to the end) and of their wall time to it. Goal: the median at most
// 1.2.
//   bench_game_first_frame [--benchmark_...]; VARN_FIRST_FRAME_PAIRS changes
//   the pairs (default 7).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Start
{
    double processor = 0, wall = 0;
    bool shown = false;
};

// Starts a program in a directory; it reports its first frame on the write
// end of a pipe, whose number is its first word (the game) or its last.
Start start(const std::string &program, const std::vector<std::string> &words, const fs::path &directory,
            bool pipeFirst)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const double begun = monotonicSeconds();
    const pid_t child = fork();
    if (child == 0)
    {
        close(ends[0]);
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        std::vector<std::string> all{program};
        if (pipeFirst)
            all.push_back(std::to_string(ends[1]));
        all.insert(all.end(), words.begin(), words.end());
        if (!pipeFirst)
            all.push_back(std::to_string(ends[1]));
        std::vector<char *> argv;
        for (std::string &word : all)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(ends[1]);
    Start result;
    char line[128] = {};
    size_t got = 0;
    ssize_t n;
    while (got + 1 < sizeof line && (n = read(ends[0], line + got, sizeof line - 1 - got)) > 0)
        got += size_t(n);
    close(ends[0]);
    double shownAt = 0;
    if (child > 0 && std::sscanf(line, "%lf %lf", &result.processor, &shownAt) == 2)
    {
        result.wall = shownAt - begun;
        result.shown = true;
    }
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return result;
}

void clearLeftovers(const fs::path &demo)
{
    for (const char *left : {"log.txt", "log_errors.txt", "Config/options.txt"})
        fs::remove(demo / left);
}

struct Spread
{
    double median = 0, low = 0, high = 0;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

void firstMenuFrame(benchmark::State &state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VARN_RENDERER", "gl", 1);
    const fs::path demo = fs::temp_directory_path() / ("varn_bench_first_frame_" + std::to_string(getpid()));
    fs::remove_all(demo);
    fs::copy(fs::path(VARN_SOURCE_DIR) / "demo", demo, fs::copy_options::recursive);
    if (!fs::exists(demo / "Data/Fonts/default.wxf"))
    {
        fs::remove_all(demo);
        state.SkipWithError("the demo's made data is missing: build the varn_demo_data target");
        return;
    }
    const char *pairsText = getenv("VARN_FIRST_FRAME_PAIRS");
    const int pairs = pairsText != nullptr && atoi(pairsText) > 0 ? atoi(pairsText) : 7;
    // The demo plays its logo videos before the menu; a player may skip them,
    // and their seconds are the videos', not the start-up's.
    const std::vector<std::string> gameWords{"-windowed", "-screen_width", "1024", "-screen_height", "768",
                                             "-video_enabled=0"};
    std::vector<double> processorRatios, wallRatios, gameMs, bareMs, gameWallMs, bareWallMs;
    std::string failure;
    for (auto _ : state)
    {
        // One start of each beforehand, so that both find their files in
        // the page cache alike.
        clearLeftovers(demo);
        start(VARN_GAME_FIRST_FRAME, gameWords, demo, true);
        start(VARN_BARE_WINDOW, {"--first-frame"}, demo, false);
        for (int pair = 0; pair < pairs && failure.empty(); ++pair)
        {
            clearLeftovers(demo);
            const Start game = start(VARN_GAME_FIRST_FRAME, gameWords, demo, true);
            const Start bare = start(VARN_BARE_WINDOW, {"--first-frame"}, demo, false);
            if (!game.shown || !bare.shown)
            {
                failure = game.shown ? "the bare window showed no frame" : "the game showed no menu frame";
                break;
            }
            processorRatios.push_back(game.processor / bare.processor);
            wallRatios.push_back(game.wall / bare.wall);
            gameMs.push_back(game.processor * 1000);
            bareMs.push_back(bare.processor * 1000);
            gameWallMs.push_back(game.wall * 1000);
            bareWallMs.push_back(bare.wall * 1000);
        }
    }
    fs::remove_all(demo);
    if (!failure.empty() || processorRatios.empty())
    {
        state.SkipWithError(failure.empty() ? "no starts were measured" : failure.c_str());
        return;
    }
    const Spread processor = spreadOf(processorRatios), wall = spreadOf(wallRatios);
    state.counters["ratio"] = processor.median;
    state.counters["ratio_min"] = processor.low;
    state.counters["ratio_max"] = processor.high;
    state.counters["wall_ratio"] = wall.median;
    state.counters["wall_min"] = wall.low;
    state.counters["wall_max"] = wall.high;
    state.counters["game_ms"] = spreadOf(gameMs).median;
    state.counters["bare_ms"] = spreadOf(bareMs).median;
    state.counters["game_wall_ms"] = spreadOf(gameWallMs).median;
    state.counters["bare_wall_ms"] = spreadOf(bareWallMs).median;
    state.counters["pairs"] = double(processorRatios.size());
}

} // namespace

BENCHMARK(firstMenuFrame)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
