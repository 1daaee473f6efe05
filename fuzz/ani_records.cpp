// The record set readers over any text: the id file and the batch file.
#include "ani/AniRecordSet.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    game::readAniIdString(text.data(), int(text.size()));
    game::readAniBatchUnits(text);
    if (size > 0)
        game::removeAniBatchBlock(text, data[0] % 32);
    return 0;
}
