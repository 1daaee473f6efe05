/*
 * Splits a looping sound's text into a time and a file for each phase, first checking the form
 * character by character and then converting the fields.
 */
#include "ui/LoopingSoundDefinition.h"

#include "core/Conversion.h"

#include <cstring>

namespace ui
{

// "!" then fields split at ",": the time runs to the field's "*", the file
// from the "*" to the field's end.
bool parseLoopingSoundDefinition(const char *text, LoopingSoundDefinition &out)
{
    // Filled only after every check has passed, so a false result leaves zero times and empty
    // files.
    out = LoopingSoundDefinition();
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length < 2 || length >= 256)
        return false;
    std::string fields[3];
    bool starred[3] = {false, false, false};
    int field = 0;
    for (size_t i = 1; i < length; ++i)
    {
        const char c = text[i];
        if (c == '*')
        {
            if (starred[field])
                return false;
            starred[field] = true;
        }
        else if (c == ',')
        {
            if (!starred[field] || field == 2)
                return false;
            ++field;
            continue;
        }
        // The "*" is stored too, since the split below looks for it.
        fields[field] += c;
    }
    if (!starred[0])
        return false;
    // The text's order is loop, start, end: "!500*a.wav,200" gives Loop 500 with "a.wav", Start
    // 200 without a file, and End 0.
    static const int phaseOfField[3] = {LoopingSoundDefinition::Loop, LoopingSoundDefinition::Start,
                                        LoopingSoundDefinition::End};
    for (int f = 0; f <= field; ++f)
    {
        const size_t star = fields[f].find('*');
        const int phase = phaseOfField[f];
        out.times[phase] = stringToInt(fields[f].substr(0, star).c_str());
        if (star != std::string::npos)
            out.files[phase] = fields[f].substr(star + 1);
    }
    return true;
}

} // namespace ui
