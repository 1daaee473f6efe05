// Fuzz target: any text as "Data/Items/item_visualization.txt": one watch
// per top group, never more watches than the text has opening braces.
#include "core/Logger.h"
#include "ui/ItemWindow.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = []
    {
        Logger::getInstance()->setLogLevel(0);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char *>(data), size);
    const size_t watches = ui::readItemVisualization(text).size();
    if (watches > size_t(std::count(text.begin(), text.end(), '{')))
        __builtin_trap();
    return 0;
}
