// Fuzzes the target marker style file: the input as a style file text. Every
// style read has its corner size and start size, and reading the same text
// again gives the same styles.
#include "ui/TargetMarkers.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const auto styles = ui::parseTargetRectStyles(text, "fuzz.txt");
    const auto again = ui::parseTargetRectStyles(text, "fuzz.txt");
    if (styles.size() != again.size())
        __builtin_trap();
    for (size_t i = 0; i < styles.size(); ++i)
    {
        const ui::TargetRectStyle &a = styles[i].second;
        const ui::TargetRectStyle &b = again[i].second;
        if (styles[i].first != again[i].first || a.width != b.width || a.height != b.height ||
            a.corners[0] != b.corners[0] || a.sliderLowLimit != b.sliderLowLimit || a.font != nullptr)
            __builtin_trap();
        // The same float from the same text (NaN excepted).
        if (a.initAnimSize == a.initAnimSize && a.initAnimSize != b.initAnimSize)
            __builtin_trap();
    }
    return 0;
}
