#include "game/CommandLine.h"

#include "core/GameOptionManager.h"
#include "core/Logger.h"

#include <cstdio>

namespace
{
// A word that starts a switch: a dash and then anything but a digit, so that
// "-loglevel -1" still reads -1 as the value.
bool isSwitch(const std::string &word)
{
    return word.size() >= 2 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9') && word[1] != '.';
}

// The option's own setter is used, so a read-only option keeps its value.
void setOptionFromCommandLine(const std::string &name, const std::string &value)
{
    game::GameOptionManager *options = game::GameOptionManager::getInstance();
    game::GameOption *option = options->getOptionByName(name.c_str());
    if (option == nullptr)
        return;
    Logger *log = Logger::getInstance();
    log->debug("Option value given at command line.");
    log->debug(name.c_str());
    log->debug(value.c_str());
    // A value the option cannot take is never set, so it is never saved
    // for the starts after this one either.
    std::string problem;
    if (!options->setOptionValueFromText(option->getId(), value, problem))
    {
        const std::string line =
            "parseCommandLine - Value \"" + value + "\" of option " + name + " refused: " + problem + ".";
        log->warning(line);
        std::fprintf(stderr, "%s\n", line.c_str());
    }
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
        setOptionFromCommandLine(name, value);
    }
}
