// Fuzz target: any bytes stepped through the simple line parser in both
// modes, with every getter on every line.
#include "core/SimpleParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (bool raw : {false, true})
    {
        SimpleParser parser;
        parser.loadMemoryFile(reinterpret_cast<const char *>(data), static_cast<int>(size));
        while (parser.next(raw))
        {
            parser.getLine();
            parser.getKey();
            parser.getValue();
        }
    }
    return 0;
}
