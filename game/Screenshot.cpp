/*
 * Names screenshots by time, has the engine write them and remembers the last name used. A plain
 * shot takes the first free letter for its second; a variant builds on the remembered name and
 * then replaces it, so it needs an earlier shot. That name is state shared by the whole program,
 * while saveScreenshotAs neither reads nor changes it.
 */
#include "game/Screenshot.h"

#include "core/Logger.h"
#include "platform/engine/IVrell3D.h"

#include <cstdio>
#include <sys/stat.h>

namespace
{
std::string lastScreenshot;

bool fileExists(const std::string &name)
{
    // The status alone: opening a pipe of that name would wait for a writer.
    struct stat info;
    return stat(name.c_str(), &info) == 0;
}
} // namespace

std::string screenshotFileName(const struct tm &time, char letter)
{
    char name[128];
    char minutes[8], seconds[8];
    snprintf(minutes, sizeof(minutes), "%02d", time.tm_min);
    snprintf(seconds, sizeof(seconds), "%02d", time.tm_sec);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. Year 124, month 0, day 5,
    // 9:03:07 and 'A' give "Screenshots/shot_2024_01_05__9_03_07_A.bmp"; the hour is not padded.
    snprintf(name, sizeof(name), "Screenshots/shot_%d_%02d_%02d__%d_%s_%s_%c.bmp", time.tm_year + 1900,
             time.tm_mon + 1, time.tm_mday, time.tm_hour, minutes, seconds, letter);
    return name;
}

const std::string &getLastScreenshotName()
{
    return lastScreenshot;
}

void takeScreenshot(IVrell3D *engine)
{
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    takeScreenshotAt(engine, local);
}

void takeScreenshotAt(IVrell3D *engine, const struct tm &local)
{
    Logger::getInstance()->debug("Taking a screencapture...");
    // The result is ignored because the directory is normally there already, and mkdir then just
    // fails.
    mkdir("Screenshots", 0777);

    std::string name;
    // Twenty-five names are tried for one second; an empty name after the loop means that all of
    // them are taken.
    for (char letter = 'A'; letter <= 'Y'; ++letter)
    {
        std::string candidate = screenshotFileName(local, letter);
        if (!fileExists(candidate))
        {
            name = candidate;
            break;
        }
    }
    if (name.empty())
    {
        Logger::getInstance()->warning("Overwriting last screenshot.");
        name = screenshotFileName(local, 'Y');
    }
    if (engine != nullptr)
        engine->saveScreenshot(name.c_str());
    lastScreenshot = name;
    Logger::getInstance()->debug(name.c_str());
}

bool saveScreenshotAs(IVrell3D *engine, const std::string &fileName)
{
    Logger::getInstance()->debug(("Saving the view to " + fileName).c_str());
    return engine != nullptr && engine->saveScreenshot(fileName.c_str());
}

void takeScreenshotVariant(IVrell3D *engine, const char *suffix)
{
    size_t dot = lastScreenshot.rfind('.');
    if (lastScreenshot.empty() || dot == std::string::npos)
        return;
    // The suffix goes before the last dot: "shot_A.bmp" with "_GUI" becomes "shot_A_GUI.bmp".
    // Since the result is remembered, a second variant adds its suffix after the first.
    std::string name = lastScreenshot.substr(0, dot) + (suffix ? suffix : "") + lastScreenshot.substr(dot);
    if (engine != nullptr)
        engine->saveScreenshot(name.c_str());
    lastScreenshot = name;
    Logger::getInstance()->debug(name.c_str());
}
