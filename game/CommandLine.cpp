#include "game/CommandLine.h"

#include "core/Logger.h"

namespace
{
// A word that starts a switch: a dash and then anything but a digit, so that
// "-loglevel -1" still reads -1 as the value.
bool isSwitch(const std::string &word)
{
    return word.size() >= 2 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9') && word[1] != '.';
}
} // namespace

void parseCommandLine(const std::vector<std::string> &words, bool &windowed, bool &compileOnly)
{
    for (size_t i = 0; i < words.size(); ++i)
    {
        const std::string &word = words[i];
        if (word.size() < 2 || word[0] != '-')
            continue;
        std::string name = word.substr(1);
        std::string value;
        size_t equals = name.find('=');
        if (equals != std::string::npos)
        {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        else if (i + 1 < words.size() && !isSwitch(words[i + 1]))
        {
            value = words[i + 1];
        }

        if (name == "windowed")
        {
            Logger::getInstance()->info("Windowed mode command line parameter given.");
            windowed = true;
        }
        else if (name == "compileonly")
        {
            Logger::getInstance()->info("Compileonly command line parameter given.");
            windowed = true;
            compileOnly = true;
        }
        // Option values ("-render_max_fps=60") are set here once the option
        // table exists; until then other names are ignored.
        (void)value;
    }
}
