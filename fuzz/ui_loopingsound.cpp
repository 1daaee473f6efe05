// Fuzzes the looping sound definitions of units, weapons and ambient
// sounds: the input as a definition text, parsed, and its fields put back
// together and parsed again to the same times and files.
#include "ui/LoopingSoundDefinition.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    ui::LoopingSoundDefinition parsed;
    if (!ui::parseLoopingSoundDefinition(text.c_str(), parsed))
        return 0;
    // Times print as they read (stringToInt gives 0 for what is no number);
    // a rebuilt text of a valid one is valid again.
    std::string rebuilt = '!' + std::to_string(parsed.times[0]) + '*' + parsed.files[0];
    for (int phase = 1; phase < 3; ++phase)
        rebuilt += ',' + std::to_string(parsed.times[phase]) + '*' + parsed.files[phase];
    ui::LoopingSoundDefinition again;
    if (rebuilt.size() >= 256)
        return 0;
    if (!ui::parseLoopingSoundDefinition(rebuilt.c_str(), again))
        __builtin_trap();
    for (int phase = 0; phase < 3; ++phase)
        if (again.times[phase] != parsed.times[phase] || again.files[phase] != parsed.files[phase])
            __builtin_trap();
    return 0;
}
