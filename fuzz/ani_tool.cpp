// The ani editing tool over any text: selections from the first bytes,
// then every edit the recorder makes.
#include "ani/AniTool.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    int start = data[0] % 40 - 2, end = data[1] % 80 - 2, operation = data[2];
    std::string text(reinterpret_cast<const char *>(data + 3), size - 3);
    game::AniTool tool;
    tool.setText(text);
    tool.setStartTick(start);
    tool.setEndTick(end);
    int amount = 1 + (operation >> 3) % 5;
    switch (operation % 4)
    {
    case 0:
        tool.smoothPosition(amount);
        break;
    case 1:
        tool.smoothRotation(amount);
        break;
    case 2:
        tool.smoothAim(amount);
        break;
    default:
        tool.deleteSelection();
        break;
    }
    // A second edit over the rewritten text.
    tool.setStartTick(start);
    tool.setEndTick(end);
    tool.smoothPosition(2);
    return 0;
}
