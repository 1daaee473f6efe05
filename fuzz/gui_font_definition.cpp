// Fuzz target of the font definition reader: any text gives a definition,
// never a crash or a hang.
#include "gui/FontDefinition.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<unsigned char> copy(data, data + size);
    FontDefinition definition = readFontDefinition(copy);
    (void)definition;
    return 0;
}
