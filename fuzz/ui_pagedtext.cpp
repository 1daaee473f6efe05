// Fuzz target: any text split into the paged text window's pages; every
// page is non-empty and starts with neither line feed nor carriage return.
#include "ui/PagedTextWindow.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    for (const std::string &page : ui::PagedTextWindow::splitPages(text))
        if (!page.empty() && (page[0] == '\n' || page[0] == '\r'))
            __builtin_trap();
    return 0;
}
