/*
 * Fills a character from a text definition file in a single pass and loads its pictures only when
 * they are asked for. The constructor hands the file to read, which cuts the bytes into lines,
 * strips line endings and a closing quote, and matches the start of each line against the known
 * keys. Problems are logged and never thrown, so fields without a usable line keep their defaults.
 * The image getters later turn the stored file names into holders that the character owns.
 */
#include "game/Character.h"

#include "core/Conversion.h"
#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "core/TextUtils.h"
#include "ui/SmallWindows.h"

#include <cstring>
#include <vector>

namespace game
{

namespace
{

// The order must match the Skill enum, since the position of a key here is the index written in
// skills.
const char *const skillKeys[Character::skillCount] = {
    "aiming", "stealth", "speed", "technical", "medical", "strength", "stamina", "motivation", "leadership"};

// On a match, rest receives what follows the prefix; otherwise it is left untouched. A line
// shorter than the prefix simply fails to match.
bool startsWith(const std::string &line, const char *prefix, std::string &rest)
{
    size_t length = strlen(prefix);
    if (line.compare(0, length, prefix) != 0)
        return false;
    rest = line.substr(length);
    return true;
}

std::string where(const char *fileName, int line)
{
    return std::string(" (file ") + fileName + ", line " + std::to_string(line) + ")";
}

} // namespace

Character::Character(const char *fileName)
{
    if (fileName != nullptr)
        read(fileName);
}

// Defined here and not in the header, where GUIImageHolder is only declared and the unique_ptr
// members could not delete it.
Character::~Character() = default;

namespace
{
// Loaded at first use and kept; null without a file name.
ui::GUIImageHolder *lazyImage(std::unique_ptr<ui::GUIImageHolder> &image, const std::string &file)
{
    // A holder is made once and then reused, even if its picture did not load, so a failed file is
    // not tried again.
    if (!image && !file.empty())
        image = std::make_unique<ui::GUIImageHolder>(file.c_str());
    return image.get();
}
} // namespace

ui::GUIImageHolder *Character::getMessageImage() { return lazyImage(messageImage, messageImageFile); }

ui::GUIImageHolder *Character::getImage() { return lazyImage(image, imageFile); }

ui::GUIImageHolder *Character::getIconImage() { return lazyImage(iconImage, iconImageFile); }

void Character::read(const char *fileName)
{
    std::vector<unsigned char> bytes;
    if (!norquell::filesystem::FilePackageManager::getInstance().readFile(fileName, bytes,
                                                                          norquell::filesystem::maxTextFileBytes))
    {
        Logger::getInstance()->error(std::string("Character - Could not open file: ") + (fileName ? fileName : "(null)"));
        return;
    }
    // A leading byte order mark belongs to no line.
    size_t position = utf8BomLength(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    int lineNumber = 0;
    while (position < bytes.size())
    {
        // A last line without LF ends at the end of the data; position then passes the size and
        // the loop stops.
        size_t end = position;
        while (end < bytes.size() && bytes[end] != '\n')
            ++end;
        std::string line(reinterpret_cast<const char *>(bytes.data() + position), end - position);
        position = end + 1;
        // Counted before blank and comment lines are skipped, so that the number in a warning
        // matches the one in a text editor.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The empty test must come after the CR is removed and before line.back() below, which
        // needs at least one character.
        if (line.empty() || line.compare(0, 2, "//") == 0)
            continue;
        // Only one quote goes, so name="Ann" becomes name="Ann and the prefix name=" then leaves
        // Ann. Quotes inside the text survive.
        if (line.back() == '"')
            line.pop_back();

        std::string rest;
        // Prefixes are matched from the start of the line and include the equals sign, so "image"
        // cannot catch "messageimage", nor "bio" catch "bio+".
        if (startsWith(line, "name=\"", rest))
            name = rest;
        else if (startsWith(line, "fullname=\"", rest))
            fullName = rest;
        else if (startsWith(line, "bio=\"", rest))
            bio = rest;
        else if (startsWith(line, "bio+=\"", rest))
            bio += rest;
        else if (startsWith(line, "script=\"", rest))
            script = rest;
        else if (startsWith(line, "lipsyncid=\"", rest))
            lipsyncId = rest;
        else if (startsWith(line, "image=\"", rest))
            imageFile = rest;
        else if (startsWith(line, "messageimage=\"", rest))
            messageImageFile = rest;
        else if (startsWith(line, "iconimage=\"", rest))
            iconImageFile = rest;
        else if (startsWith(line, "gender=", rest))
        {
            // The comparison is exact, and any other word leaves the gender as it was, without a
            // warning.
            if (rest == "female")
                gender = GenderFemale;
            else if (rest == "male")
                gender = GenderMale;
            else if (rest == "none")
                gender = GenderNone;
        }
        else
        {
            bool known = false;
            for (int i = 0; i < skillCount && !known; ++i)
            {
                // For "speed=12" the third key matches at i = 2, rest becomes "12" and skills[2]
                // is set to 12.
                std::string key = std::string(skillKeys[i]) + "=";
                if (startsWith(line, key.c_str(), rest))
                {
                    skills[i] = stringToInt(rest.c_str());
                    known = true;
                }
            }
            if (!known)
                Logger::getInstance()->warning("Character - Unknown data key." + where(fileName, lineNumber));
        }
    }
    // Reached only when the file could be read. Either name missing is logged as an error, but the
    // character keeps everything read so far.
    if (name.empty() || fullName.empty())
        Logger::getInstance()->error(std::string("Character - No name or fullname defined. (file ") +
                                     fileName + ")");
}

} // namespace game
