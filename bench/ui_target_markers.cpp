// A frame of 100 target markers: taken from their style's pool, placed and
// given back, against the naive frame that builds every marker's widgets and
// deletes them again. The pooled frame should cost at most half.
#include "gui/Wexel.h"
#include "gui/WexelCore.h"
#include "gui/WexelWindow.h"
#include "ui/TargetMarkers.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int markersPerFrame = 100;

const char *styleText = "corners\n{\nid = 0\ntopleft = a\ntopright = b\nbottomright = c\nbottomleft = d\n"
                        "width = 16\nheight = 16\ninitanimsize = 0\n}\n";

void frames(benchmark::State &state, bool pooled)
{
    wx_set_engine(nullptr);
    wx_set_renderer(nullptr);
    wx_init();
    {
        Wexel wexel;
        WexelWindow *window = wexel.CreateSimpleWindow(0, 0, 1024, 768, nullptr, 0);
        // The bank's widgets go before their window.
        auto bank = std::make_unique<ui::TargetRectStyleBank>(&wexel, window);
        bank->readStyles(styleText, "bench.txt");
        ui::TargetRectStyleBank::setCurrent(bank.get());
        for (auto _ : state)
            for (int i = 0; i < markersPerFrame; ++i)
            {
                ui::TargetDisplay marker(0);
                marker.place(100 + i * 8, 200, 40, 60, 0.3f);
                benchmark::DoNotOptimize(marker.getRect());
                // The naive frame lets the marker take its widgets along.
                if (pooled)
                    marker.release();
            }
        bank.reset();
        delete window;
    }
    wx_shutdown();
}

void BM_PooledMarkers(benchmark::State &state)
{
    frames(state, true);
}
void BM_RebuiltMarkers(benchmark::State &state)
{
    frames(state, false);
}
} // namespace

BENCHMARK(BM_PooledMarkers);
BENCHMARK(BM_RebuiltMarkers);
BENCHMARK_MAIN();
