// Feeds arbitrary proxy output to the chat reception: whatever it holds, the
// generated script carries only plain message lines between its fixed lines.
#include "scripting/ChatReception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::string script = game::chat::scriptForReceived(text, 100);
    if (script.empty())
        return 0;
    // Lines 5.. up to "loop" are the received ones: each must be safe.
    size_t at = 0;
    int line = 0;
    while (at < script.size())
    {
        const size_t end = script.find('\n', at);
        const std::string current = script.substr(at, end - at);
        ++line;
        if (current == "loop")
            break;
        if (line >= 5 && !game::chat::isSafeCommand(current))
            std::abort();
        at = end + 1;
    }
    return 0;
}
