/*
 * Holds the program name and version as fixed strings and writes them to the log as a framed
 * banner. Locale credits and built-in credits both pass through creditsBetweenBreaks, so their
 * padding is the same. The built-in text needs no locale manager and serves as the fallback.
 */
#include "game/Version.h"

#include "core/LocaleManager.h"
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

namespace
{
std::string creditsBetweenBreaks(const char *lines)
{
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "<br>";
    text += lines;
    for (int i = 0; i < 3; ++i)
        text += "<br>";
    return text;
}
} // namespace

std::string game::getBuiltInCreditsText()
{
    return creditsBetweenBreaks("(Varn vovod credits here.)");
}

std::string game::getCreditsText()
{
    const char *own = nullptr;
    KRLocaleManager *locales = KRLocaleManager::getInstance();
    // The tests run left to right, so own is looked at after a successful lookup; an empty locale
    // text counts as none.
    if (locales != nullptr && locales->tryGetString(KRLocaleManager::BANK_GUI, "gui_credits_text", &own) &&
        own != nullptr && own[0] != '\0')
        return creditsBetweenBreaks(own);
    return getBuiltInCreditsText();
}
