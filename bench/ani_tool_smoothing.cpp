// Smoothing the positions of a 4020-tick record through the tool, against
// writing the same text once in one linear pass.
#include "ani/AniTool.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace
{

// The text holds as many aniTick lines as asked for: one in the opening block, the rest from the
// loop, which therefore starts at 1. For 4020 that is 1 + 4019.
std::string makeWalk(int ticks)
{
    std::string text = "#!krs -nopp\r\nscript ani_walk\r\n\r\nsub play_ani\r\n\r\naniStart\r\n"
                       "aniWarp s,10,20\r\naniHeight 1\r\naniRots 0,90,0\r\naniTick\r\n";
    for (int i = 1; i < ticks; ++i)
    {
        text += "aniMoveX " + game::formatAniToolNumber(0.05f + 0.01f * std::sin(i * 0.3f)) + "\r\n";
        text += "aniMoveZ " + game::formatAniToolNumber(0.02f * std::cos(i * 0.2f)) + "\r\n";
        text += "aniTick\r\n";
        // Every 67 ticks a comment with the seconds: tick 134 writes 2, and a walk of 4020 ticks
        // ends with 59, at tick 3953.
        if (i % 67 == 0)
            text += "\r\n// " + std::to_string(i / 67) + " secs \r\n";
    }
    return text + "aniWaitUntilAnisEnded\r\naniEnd\r\n\r\nendSub\r\n\r\nendScript\r\n\r\n";
}

const std::string &walk()
{
    static const std::string text = makeWalk(4020);
    return text;
}

void SmoothPositionThroughTool(benchmark::State &state)
{
    walk(); // made before the clock runs
    for (auto _ : state)
    {
        // A new tool for each pass, so smoothing starts from the raw walk and not from its own
        // result.
        game::AniTool tool;
        tool.setText(walk());
        tool.setStartTick(0);
        // The count comes from the text, so setText has to run first.
        tool.setEndTick(tool.getTickCount());
        tool.smoothPosition(4);
        benchmark::DoNotOptimize(tool.getText().size());
    }
}

void WriteTextInOnePass(benchmark::State &state)
{
    // Calls makeWalk and not walk(), whose kept text would leave nothing to time.
    for (auto _ : state)
        benchmark::DoNotOptimize(makeWalk(4020).size());
}

} // namespace

BENCHMARK(SmoothPositionThroughTool)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteTextInOnePass)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
