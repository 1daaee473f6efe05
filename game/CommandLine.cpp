#include "game/CommandLine.h"

#include "core/Conversion.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"

#include <cstdlib>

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
    switch (options->getOptionType(option->getId()))
    {
    case 1:
        option->setBooleanValue(value.empty() || stringToInt(value.c_str()) != 0);
        break;
    case 2:
        option->setIntValue(stringToInt(value.c_str()));
        break;
    case 3:
        option->setFloatValue(static_cast<float>(atof(value.c_str())));
        break;
    case 4:
        option->setStringValue(value.c_str());
        break;
    default:
        break;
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
