/*
 * Reads a mission file whole into memory, then walks it line by line, splitting each line into a
 * command word and an optional parameter. A section command switches the running section, and the
 * setter commands reach the game only while that section equals the one asked for; script includes
 * skip that test. The parser keeps nothing between calls: each call reads the file again, and what
 * lasts lives in the game. Problems in a line are logged and passed over, while a null name or an
 * unreadable file ends the call early.
 */
#include "game/MissionParser.h"

#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "core/TextUtils.h"
#include "game/Game.h"

#include <cstring>
#include <string>
#include <vector>

namespace game
{

namespace
{

void report(bool isError, const char *message, const char *file, int line)
{
    std::string text = std::string(message) + " (file " + file + ", line " + std::to_string(line) + ")";
    if (isError)
        Logger::getInstance()->error(text);
    else
        Logger::getInstance()->warning(text);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The text between the first and the last double quote, when there are two.
std::string unquote(const std::string &value)
{
    // A lone quote makes both searches meet at one position, so the value comes back unchanged. A
    // pair with nothing between gives an empty text, and anything outside the outer quotes is
    // dropped.
    size_t first = value.find('"');
    size_t last = value.rfind('"');
    if (first == std::string::npos || last == first)
        return value;
    return value.substr(first + 1, last - first - 1);
}

} // namespace

void MissionParser::parseMission(Game &game, const char *missionFile, int section)
{
    if (missionFile == nullptr)
        return;
    const std::string fileName = missionFile;
    // Only the first section clears the id. A later section keeps what an earlier call set;
    // otherwise the check at the end would report a missing id whenever that section does not set
    // it again.
    if (section == sectionBefore)
        game.setMissionId(nullptr);
    std::vector<unsigned char> bytes;
    if (!norquell::filesystem::FilePackageManager::getInstance().readFile(fileName, bytes,
                                                                          norquell::filesystem::maxTextFileBytes))
    {
        report(true, "Could not open mission file.", fileName.c_str(), 0);
        return;
    }

    int currentSection = 0;
    // Lines are numbered by the LFs reached so far, plus one: a line ended by
    // CR LF keeps its own number, one ended by a lone LF takes the next.
    int lineFeeds = 0;
    // A leading byte order mark belongs to no line.
    size_t position = utf8BomLength(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    const size_t size = bytes.size();
    while (position < size)
    {
        while (position < size &&
               (bytes[position] == '\r' || bytes[position] == '\n' || isBlank(char(bytes[position]))))
        {
            if (bytes[position] == '\n')
                ++lineFeeds;
            ++position;
        }
        if (position >= size)
            break;
        size_t end = position;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        std::string line(reinterpret_cast<const char *>(&bytes[position]), end - position);
        // A lone LF is counted before the line is reported.
        if (end < size && bytes[end] == '\n')
            ++lineFeeds;
        // After a CR the position stays on it. The skipping loop then takes the CR and an LF
        // behind it, and counts that LF there.
        position = end < size && bytes[end] == '\n' ? end + 1 : end;
        const int lineNumber = lineFeeds + 1;
        // Trimming first means that a blank found further down has text behind it, so
        // "setMissionId" followed only by blanks counts as having no parameter.
        while (!line.empty() && isBlank(line.back()))
            line.pop_back();
        if (line.empty() || line.compare(0, 2, "//") == 0)
            continue;

        size_t blank = line.find_first_of(" \t");
        std::string command = line.substr(0, blank);
        bool hasParameter = false;
        std::string parameter;
        if (blank != std::string::npos)
        {
            size_t start = blank;
            while (start < line.size() && isBlank(line[start]))
                ++start;
            parameter = line.substr(start);
            hasParameter = !parameter.empty();
        }
        // Points into parameter, so it holds only until the end of this pass of the loop.
        const char *value = hasParameter ? parameter.c_str() : nullptr;
        const bool requested = currentSection == section;

        if (command == "section")
        {
            // A name that matches none of the three leaves the running section as it was.
            if (parameter == "before")
                currentSection = sectionBefore;
            else if (parameter == "combat")
                currentSection = sectionCombat;
            else if (parameter == "after")
                currentSection = sectionAfter;
        }
        else if (command == "includeScript")
        {
            if (!hasParameter)
                report(true, "Missing script filename.", fileName.c_str(), lineNumber);
            else
                game.loadScripts(unquote(parameter).c_str(), fileName.c_str());
        }
        else if (!requested)
        {
            // Unknown commands of other sections leave here too, so they are reported only when
            // their own section is requested.
            continue;
        }
        else if (command == "setMapConfig")
        {
            if (!hasParameter)
                report(true, "setMapConfig parameter expected.", fileName.c_str(), lineNumber);
            // The message above does not stop the command: the null value still goes to the game.
            game.setMapConfig(value);
        }
        else if (command == "setMissionScript")
            game.setMissionScript(value);
        else if (command == "setMissionId")
            game.setMissionId(value);
        else if (command == "setSectionScript")
            game.setSectionScript(value);
        else if (command == "setBuildingsScript")
            game.setBuildingsScript(value);
        else if (command == "setFailureMission")
            game.setFailureMission(value);
        else if (command == "setSuccessMission")
            game.setSuccessMission(value);
        else
            report(false, "Unknown command.", fileName.c_str(), lineNumber);
    }
    if (game.getMissionId() == nullptr)
        Logger::getInstance()->error(
            "MissionParser::parseMission - Mission id missing from mission file. (file " + fileName + ")");
}

} // namespace game
