// Reads a text definition file of units (groups of values, a base that the
// others inherit, comments and free lines), beside the least any reader of
// the form does: the same text cut into trimmed lines and key = value pairs,
// kept in a vector. The parser keeps a tree of maps, so it costs more; the
// ratio shows what the tree costs over reading the bytes.
#include "core/Parser.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

using norquell::editor::Parser;

namespace
{
std::string unitsText()
{
    std::string text = "// units of the bench\r\nversion = 3\r\n";
    text += "base_unit\r\n{\r\n";
    for (int i = 0; i < 30; ++i)
        text += "   stat_" + std::to_string(i) + " = " + std::to_string(i * 7) + "  // default\r\n";
    text += "   weapon\r\n   {\r\n      ammo = 20\r\n      reload_time = 1.5\r\n   }\r\n}\r\n";
    for (int unit = 0; unit < 200; ++unit)
    {
        text += "unit_" + std::to_string(unit) + " : base_unit\r\n{\r\n";
        for (int i = 0; i < 12; ++i)
            text += "   stat_" + std::to_string((unit + i * 5) % 40) + " = " + std::to_string(unit * i) + "\r\n";
        text += "   <the unit's own note " + std::to_string(unit) + ">\r\n";
        text += "   name = Unit number " + std::to_string(unit) + "\r\n}\r\n";
    }
    return text;
}

const std::string &fixture()
{
    static const std::string text = unitsText();
    return text;
}

void parserTree(benchmark::State &state)
{
    const std::string &text = fixture();
    for (auto _ : state)
    {
        Parser parser(false, false);
        parser.readText(text, "bench.kru");
        benchmark::DoNotOptimize(parser.getRootGroup().getSubGroupCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void plainLines(benchmark::State &state)
{
    const std::string &text = fixture();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    for (auto _ : state)
    {
        std::vector<std::pair<std::string, std::string>> pairs;
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < text.size())
        {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            std::string_view line(text.data() + at, end - at);
            at = end + 1;
            line = line.substr(0, line.find("//"));
            while (!line.empty() && blank(line.back()))
                line.remove_suffix(1);
            while (!line.empty() && blank(line.front()))
                line.remove_prefix(1);
            if (line.empty())
                continue;
            size_t equals = line.find('=');
            if (equals == std::string_view::npos)
                lines.emplace_back(line);
            else
                pairs.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
        }
        benchmark::DoNotOptimize(pairs.size() + lines.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
} // namespace

BENCHMARK(parserTree);
BENCHMARK(plainLines);
BENCHMARK_MAIN();
