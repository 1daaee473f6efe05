#include "game/Version.h"

#include "core/Logger.h"

const char *getProgramName()
{
    return "VarnVovod";
}

const char *getVersionString()
{
    return "0.7";
}

void logVersionBanner()
{
    Logger *log = Logger::getInstance();
    log->info("---------------------------------");
    log->info(getProgramName());
    log->info((std::string("Version ") + getVersionString()).c_str());
    log->info((std::string("Build ") + getProgramName()).c_str());
    log->info("---------------------------------");
}

std::string game::getBuiltInCreditsText()
{
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "<br>";
    text += "(Varn vovod credits here.)";
    for (int i = 0; i < 3; ++i)
        text += "<br>";
    return text;
}
