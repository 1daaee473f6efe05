// The speech tags of hint texts, kept apart from the hint windows so that
// readers of texts can use them without the interface.
#include "ui/ElaborateHintMessageWindow.h"

#include "core/TextUtils.h"

namespace ui
{

std::string takeSpeechTags(const std::string &source, const std::function<void(bool, const std::string &)> &play)
{
    static const std::string fileTag = "audiofile:";
    static const std::string streamTag = "audiofilestream:";
    std::string text = source;
    size_t position = 0;
    while (position < text.size())
    {
        const size_t open = text.find('<', position);
        if (open == std::string::npos)
            break;
        const size_t close = text.find('>', open + 1);
        // A tag that never closes ends the scan; the text stays as it is.
        if (close == std::string::npos)
            break;
        const std::string content = trimString(text.substr(open + 1, close - open - 1));
        const bool file = content.compare(0, fileTag.size(), fileTag) == 0;
        const bool stream = !file && content.compare(0, streamTag.size(), streamTag) == 0;
        if (!file && !stream)
        {
            position = close + 1;
            continue;
        }
        if (play)
            play(stream, content.substr(stream ? streamTag.size() : fileTag.size()));
        text.erase(open, close - open + 1);
        // Scanning goes on one character past where the tag began, so a tag
        // right after a removed one stays.
        position = open + 1;
    }
    return text;
}

} // namespace ui
