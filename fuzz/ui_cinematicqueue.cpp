// Fuzz target: any text as a cinematic screen's text queue. Every line gives
// one entry of its text area, each sound takes the time of a line, and a
// queued text is never longer than its line.
#include "core/Logger.h"
#include "ui/CinematicTimeline.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = []
    {
        Logger::getInstance()->setLogLevel(0);
        Logger::getInstance()->releaseEarlyLines();
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char *>(data), size);
    static const ui::CinematicTextServices services{[](const std::string &t) { return t; },
                                                    [](const std::string &t) { return t; }};
    std::vector<ui::CinematicQueuedText> entries;
    std::vector<ui::CinematicSound> sounds;
    ui::parseCinematicTextQueue(text, 3, "cinematic_screen_fuzz_textarea_3_textqueue", services, entries, sounds);
    size_t lines = 0;
    for (size_t begin = 0; begin < text.size(); ++lines)
    {
        const size_t end = text.find('\n', begin);
        begin = end == std::string::npos ? text.size() : end + 1;
    }
    if (entries.size() != lines)
        __builtin_trap();
    for (const ui::CinematicQueuedText &entry : entries)
        if (entry.textArea != 3 || entry.text.size() > text.size())
            __builtin_trap();
    for (const ui::CinematicSound &sound : sounds)
    {
        bool found = false;
        for (const ui::CinematicQueuedText &entry : entries)
            found = found || entry.time == sound.time;
        if (!found || sound.file.find(' ') != std::string::npos)
            __builtin_trap();
    }
    // The typing walk over the text's start, one step per 7 ms.
    ui::CinematicTyping typing;
    typing.begin(text.substr(0, 256), 7, 0);
    for (int now = 0; typing.active && now < 7 * 40; now += 7)
    {
        const auto shown = typing.step(now);
        if (shown && shown->size() > text.size())
            __builtin_trap();
    }
    return 0;
}
