// Fuzz target: any text as a log entry's text: its header sections cut and
// its terminal pages split. Cutting never grows the text, and a text
// without "<header>" stays as it was; no page starts with a line end.
#include "ui/LogEntries.h"
#include "ui/PagedTextWindow.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::string cut = ui::cutHeaderSections(text);
    if (cut.size() > text.size() || (text.find("<header>") == std::string::npos && cut != text))
        __builtin_trap();
    for (const std::string &page : ui::PagedTextWindow::splitPages(text))
        if (!page.empty() && (page[0] == '\n' || page[0] == '\r'))
            __builtin_trap();
    return 0;
}
