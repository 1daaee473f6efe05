// Fuzz target: any bytes as the conversation noise file, then stepped
// through the noise of a face at many times; and as a hint text, with its
// speech tags taken out and its backslashes broken into lines.
#include "ui/CombatMessageWindow.h"
#include "ui/ElaborateHintMessageWindow.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    int period = 0;
    std::vector<float> samples;
    ui::CombatMessageWindow::parseNoise(text, period, samples);
    int first = 0, second = 0;
    for (int time : {0, 1, 999, 123456, -5, 2147483000})
        for (float amount : {0.0f, 0.5f, 1.0f})
        {
            ui::CombatMessageWindow::noiseTransparencies(time, amount, samples, period, first, second);
            if (first < 0 || first > 100 || second < 0 || second > 100)
                __builtin_trap();
        }
    size_t played = 0;
    const std::string shown = ui::takeSpeechTags(text, [&](bool, const std::string &) { ++played; });
    if (shown.size() > text.size())
        __builtin_trap();
    (void)ui::CombatMessageWindow::breakLines(text.c_str());
    return 0;
}
