// Decoding a 1024 x 1024 DXT5 texture with its eleven mip levels, as the
// engine loads one (the largest level only, on the calling thread), and with
// every level decoded. CPU time is the measure: all of it is this thread's.
#include "platform/engine/DdsFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
const std::vector<unsigned char> &texture()
{
    static const std::vector<unsigned char> bytes = []
    {
        vrell::Image image;
        image.width = image.height = 1024;
        image.rgba.resize(1024u * 1024u * 4u);
        for (size_t i = 0; i < image.rgba.size(); ++i)
            image.rgba[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
        std::vector<unsigned char> made;
        vrell::encodeDds(image, vrell::DdsFormat::Dxt5, 11, made);
        return made;
    }();
    return bytes;
}

void decode(benchmark::State &state, int keptLevels)
{
    const std::vector<unsigned char> &bytes = texture();
    std::vector<vrell::Image> levels;
    std::string error;
    for (auto _ : state)
    {
        if (!vrell::decodeDds(bytes, levels, error, keptLevels))
        {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(levels.data());
    }
}
} // namespace

static void BM_Dxt5LargestLevelOf1024(benchmark::State &state)
{
    decode(state, 1);
}
BENCHMARK(BM_Dxt5LargestLevelOf1024)->Unit(benchmark::kMillisecond);

static void BM_Dxt5EveryLevelOf1024(benchmark::State &state)
{
    decode(state, 16);
}
BENCHMARK(BM_Dxt5EveryLevelOf1024)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
