// Lays out formatted text of dense font tags ("<b>x</>" over and over) and
// plain text of the same length, left and centred. The tagged text should
// cost a constant factor of the plain one at every size: the layout stays
// linear in the length of the text.
#include "gui/Wexel.h"
#include "gui/WexelCore.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelWindow.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace
{
// Every character 8 units wide, lines 16 high.
class FixedFont final : public IWexelFont
{
  public:
    int GetWideTextWidth(const char16_t *text) override
    {
        int n = 0;
        while (text[n] != 0)
            ++n;
        return n * 8;
    }
    int GetTextWidth(const char *text) override { return static_cast<int>(std::strlen(text)) * 8; }
    int GetTextHeight(const char *) override { return 16; }
    int GetCharWidth() override { return 8; }
    int GetLineHeight() override { return 16; }
};

std::string repeated(const char *piece, int64_t count)
{
    std::string text;
    for (int64_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

void layout(benchmark::State &state, const char *piece, int align)
{
    wx_set_engine(nullptr);
    wx_set_renderer(nullptr);
    wx_init();
    {
        Wexel wexel;
        FixedFont plain, bold;
        WexelWindow *window = wexel.CreateSimpleWindow(0, 0, 1024, 768, nullptr, 0);
        std::string text = repeated(piece, state.range(0));
        for (auto _ : state)
        {
            WexelFormattedText formatted(window, &wexel, 0, 0, 1000, 760, 0);
            formatted.SetDefaultFont(&plain);
            formatted.RegisterFont("b", &bold);
            formatted.SetTextHAlign(align);
            formatted.SetText(text);
            benchmark::DoNotOptimize(formatted.GetHeight());
        }
        state.SetComplexityN(state.range(0));
        delete window;
    }
    wx_shutdown();
}

void BM_DenseTags(benchmark::State &state)
{
    layout(state, "<b>x</>", 1);
}

void BM_DenseTagsCentred(benchmark::State &state)
{
    layout(state, "<b>x</>", 2);
}

// The same length as the tagged text, with a word break in every piece.
void BM_PlainText(benchmark::State &state)
{
    layout(state, "xxxxxx ", 1);
}

void BM_PlainTextCentred(benchmark::State &state)
{
    layout(state, "xxxxxx ", 2);
}
} // namespace

BENCHMARK(BM_DenseTags)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_DenseTagsCentred)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_PlainText)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_PlainTextCentred)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
