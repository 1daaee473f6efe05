// The window-free rules of cinematic screens: text queues, typing, video
// bars and fades.
#include "ui/CinematicTimeline.h"

#include "core/Logger.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace ui
{
namespace
{

// Parses the text queue of a cinematic into timed entries and sounds, works out how much of a
// typed text shows at a given moment, and computes the numbers for video bars and fades. Each
// queue line runs through splitFields, and its fields from the third on through splitParameter; a
// bad field is logged and skipped while the rest of the line still counts. Typing keeps its state
// in CinematicTyping: begin sets it, and step reads it against the clock. The bar, fade and
// movement functions keep no state and depend on their arguments alone.
std::string trimBlanks(const std::string &text)
{
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return "";
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Leading integer as atoi reads it, without overflow.
int leadingInt(const std::string &text)
{
    long value = std::strtol(text.c_str(), nullptr, 10);
    // strtol reads into a long, which may be wider than int, so the value is clamped before the
    // cast. "12abc" gives 12 and a text without a leading number gives 0.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Fields of one line: split at commas outside double quotes (a quote toggles),
// trimmed, one pair of enclosing quotes removed. unterminated tells whether the
// line ended inside quotes.
std::vector<std::string> splitFields(const std::string &line, bool &unterminated)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : line)
    {
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted)
        {
            fields.push_back(field);
            field.clear();
            continue;
        }
        // Quotes are kept in the field here, so that the pass below can see whether they enclose
        // it. A comma inside them does not split: 5,"a, b" gives two fields.
        field += c;
    }
    fields.push_back(field);
    unterminated = quoted;
    for (std::string &f : fields)
    {
        // Trimming comes first, since blanks outside the quotes would hide them from the test
        // below. Blanks inside the quotes survive.
        f = trimBlanks(f);
        if (f.size() >= 2 && f.front() == '"' && f.back() == '"')
            f = f.substr(1, f.size() - 2);
    }
    return fields;
}

// "name:value" split at every colon: exactly two parts, each trimmed.
bool splitParameter(const std::string &field, std::string &name, std::string &value)
{
    size_t colon = field.find(':');
    // A second colon makes the field invalid, so a value can't contain one. name and value stay
    // untouched on failure.
    if (colon == std::string::npos || field.find(':', colon + 1) != std::string::npos)
        return false;
    name = trimBlanks(field.substr(0, colon));
    value = trimBlanks(field.substr(colon + 1));
    return true;
}

} // namespace

// Line rule: time "," text { "," name ":" value }, one entry per line.
void parseCinematicTextQueue(const std::string &value, int textArea, const std::string &key,
                             const CinematicTextServices &services, std::vector<CinematicQueuedText> &entries,
                             std::vector<CinematicSound> &sounds)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < value.size())
    {
        // Empty lines in the middle are kept, so the logged line numbers match the text. A newline
        // at the very end adds no line: "a\nb\n" gives two.
        size_t end = value.find('\n', begin);
        if (end == std::string::npos)
            end = value.size();
        std::string line = value.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        begin = end + 1;
    }

    Logger *log = Logger::getInstance();
    int lastTime = -1;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string place = "locale " + key + " line " + std::to_string(i + 1);
        // The entry is added before any check, so a faulty line still gives one, with time 0 and
        // no text if it has fewer than two fields. The reference below stays valid because nothing
        // else is added to entries in this pass.
        entries.push_back(CinematicQueuedText{});
        CinematicQueuedText &entry = entries.back();
        entry.textArea = textArea;

        bool unterminated = false;
        std::vector<std::string> fields = splitFields(lines[i], unterminated);
        if (unterminated)
            log->error("CinematicScreen - Missing terminating quote in " + place);
        if (fields.size() < 2)
        {
            log->error("CinematicScreen - Expecting 2 or more parameters in " + place);
            continue;
        }
        entry.time = leadingInt(fields[0]);
        entry.text = services.expandSubtitle ? services.expandSubtitle(fields[1]) : fields[1];
        // A time out of order is only logged; the entry keeps it. lastTime stays at the highest
        // time so far, so times 5, 3, 4 log two errors.
        if (entry.time <= lastTime)
            log->error("CinematicScreen - Expecting a time value larger than previous in " + place);
        else
            lastTime = entry.time;

        for (size_t f = 2; f < fields.size(); ++f)
        {
            const std::string number = std::to_string(f + 1);
            std::string name, parameter;
            if (!splitParameter(fields[f], name, parameter))
            {
                log->error("CinematicScreen - Error parsing parameter " + number + " in " + place);
                continue;
            }
            if (name == "typingdelay")
            {
                entry.typingDelay = leadingInt(parameter);
                continue;
            }
            if (name != "audiofile" && name != "audiofilestream" && name != "speechfile")
            {
                log->error("CinematicScreen - Unknown parameter " + number + " in " + place);
                continue;
            }
            std::string file = parameter;
            for (char &c : file)
                if (c == ' ')
                    c = '_';
            CinematicSound sound;
            sound.file = services.localizeSpeech ? services.localizeSpeech(file) : file;
            sound.time = entry.time;
            sound.streamed = name == "audiofilestream";
            sound.speech = name == "speechfile";
            sounds.push_back(sound);
        }
    }
}

// [SECTION] Typing

std::optional<std::string> CinematicTyping::step(int now)
{
    if (!active || delay <= 0)
        return std::nullopt;
    // Whole delays since the start. With start 1000 and delay 50, now 1120 gives 2, and the text
    // changes again at 1150.
    const int n = (now - start) / delay;
    if (n <= shown)
        return std::nullopt;
    shown = n;
    int budget = n;
    bool inTag = false;
    size_t stop = std::string::npos;
    // The text is walked from its beginning at each change, so no position has to be kept between
    // calls. Tags are skipped without using budget but stay in the returned text.
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inTag)
        {
            if (c == '>')
                inTag = false;
            continue;
        }
        if (c == '<')
        {
            inTag = true;
            static const std::string waitTag = "<wait:";
            if (text.compare(i, waitTag.size(), waitTag) == 0)
            {
                const char *digits = text.c_str() + i + waitTag.size();
                char *end = nullptr;
                // Base 0 also accepts hexadecimal, and reads a leading zero as octal.
                long long wait = std::strtoll(digits, &end, 0);
                // A wait beyond the clock's range is as long as the clock goes.
                wait = std::clamp<long long>(wait, INT_MIN, INT_MAX);
                if (end != digits)
                {
                    // The moment the typing reached this tag.
                    const long long reached =
                        start + (static_cast<long long>(n) - budget) * static_cast<long long>(delay);
                    // n - budget is the number of delays used up before this tag. For
                    // "ab<wait:200>c" with delay 50 that is 2, so the tag is reached at start +
                    // 100 and holds until start + 300.
                    if (static_cast<long long>(now) < reached + wait)
                        return std::nullopt;
                    // The wait is paid for in whole delays, so the characters after it go on at
                    // the usual pace instead of appearing at once.
                    long long left = budget - wait / delay;
                    budget = static_cast<int>(left < INT_MIN ? INT_MIN : left > INT_MAX ? INT_MAX : left);
                }
            }
            continue;
        }
        if (--budget <= 0)
        {
            stop = i;
            break;
        }
    }
    // The walk ran out of text with budget left over, so everything is shown and typing ends.
    if (stop == std::string::npos)
    {
        active = false;
        return text;
    }
    return text.substr(0, stop + 1);
}

// [SECTION] Video bars and fades

CinematicVideoBars computeCinematicVideoBars(int windowWidth, int windowHeight, int scaleX, int scaleY,
                                             float videoAspect)
{
    CinematicVideoBars bars;
    const double across = static_cast<double>(windowWidth) * scaleX;
    const double down = static_cast<double>(windowHeight) * scaleY;
    const double windowAspect = across > 0 && down > 0 ? across / down : 1.0;
    const double r = videoAspect / windowAspect;
    bars.ratio = static_cast<float>(r);
    // Written as a negation so that a NaN ratio also leaves without bars. ratio is already set by
    // then.
    if (!(r > 1))
        return bars;
    bars.needed = true;
    bars.spanV = static_cast<float>(r);
    bars.offsetV = static_cast<float>((1 - r) / 2);
    // A 1600 x 1200 window with equal scales and a 16:9 video gives r = 1.333: bars of 150, a
    // video of 900 between them, and lowerY 1050.
    bars.height = static_cast<int>(windowHeight * (1 - 1 / r) / 2 + 0.5);
    bars.lowerY = bars.height + static_cast<int>(windowHeight / r + 0.5);
    return bars;
}

float cinematicFadeFactor(int elapsed, int duration)
{
    if (duration <= 0)
        return 0;
    // Starts at 1 and reaches 0 at duration. It isn't clamped, so it goes below 0 after that.
    return 1.0f - static_cast<float>(elapsed) / static_cast<float>(duration);
}

float cinematicMoveShare(int elapsed, int duration)
{
    if (duration <= 0)
        return 1;
    float share = static_cast<float>(elapsed) / static_cast<float>(duration);
    return share > 1 ? 1 : share;
}

} // namespace ui
