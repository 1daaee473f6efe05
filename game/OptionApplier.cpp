#include "game/OptionApplier.h"

#include "core/GameOptionManager.h"
#include "core/Logger.h"

#include <algorithm>

void OptionApplier::applyLoggerOptions()
{
    int level = std::clamp(game::getOptionInt(game::OPTION_LOGLEVEL), 0, 4);
    int consoleLevel = std::clamp(game::getOptionInt(game::OPTION_CONSOLE_LOGLEVEL), 0, 4);
    Logger::getInstance()->setLogLevel(level);
    Logger::getInstance()->setListenerLogLevel(consoleLevel);
    // What start-up reported before the thresholds existed now reaches the
    // log, as far as they accept it.
    Logger::getInstance()->releaseEarlyLines();
    if (level == 4)
        Logger::getInstance()->debug("Logger on debug level.");
}
