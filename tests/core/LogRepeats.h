// The listener gets a line that came again at once as the line and then
// "(the line above came N more times)", as "log.txt" has it. Captures that
// count lines take such a count as N more of the line above.
#pragma once
#include <cstdlib>
#include <cstring>

// N of a count line, 0 for any other line.
inline size_t repeatsOfLogLine(const char *text)
{
    static const char lead[] = "(the line above came ";
    if (text == nullptr || std::strncmp(text, lead, sizeof lead - 1) != 0)
        return 0;
    return std::strtoul(text + sizeof lead - 1, nullptr, 10);
}
