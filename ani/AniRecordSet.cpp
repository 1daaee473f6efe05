/*
 * Builds and edits the text of two generated scripts, one that starts a batch of recorded anis and
 * one that holds dumped camera positions. The make functions give a file skeleton with a marker
 * line and numbered blocks framed by start and end tags; the insert functions place a block ahead
 * of the marker, and the tags let blocks be found and removed again. Everything works on strings
 * in memory, so reading and saving files is up to the caller.
 */
#include "ani/AniRecordSet.h"

#include "ani/Ani.h"
#include "core/Conversion.h"
#include "core/Logger.h"
#include "core/SimpleParser.h"

#include <cstdio>
#include <cstring>

namespace game
{

namespace
{

// The text after the number closes it off, so a search for block 1 does not hit the tag of block
// 10.
std::string startTag(int n)
{
    return "<--- START-ANI-ID-" + std::to_string(n) + " --->";
}

std::string endTag(int n)
{
    return "<--- END-ANI-ID-" + std::to_string(n) + " --->";
}

size_t lineStartOf(const std::string &text, size_t at)
{
    // Position 0 needs its own case, as at - 1 would wrap round and search the whole text. In
    // "ab\ncd", position 4 finds the line end at 2 and gives 3.
    size_t start = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
    return start == std::string::npos ? 0 : start + 1;
}

// Returns the position after the line end, so an erase up to it takes the line break along. A last
// line without one ends at the text's size.
size_t lineEndOf(const std::string &text, size_t at)
{
    size_t end = text.find('\n', at);
    return end == std::string::npos ? text.size() : end + 1;
}

} // namespace

// Reads the id from the first line the parser yields. Null or empty text, an id of 32 characters
// or more and one that isSafeAniName refuses all give "no_id", which is itself usable in names, so
// callers need no error path.
std::string readAniIdString(const char *text, int length)
{
    Logger *log = Logger::getInstance();
    if (!text)
    {
        log->error("AniRecorder::setRecords - Failed to open aniid.txt file.");
        return "no_id";
    }
    SimpleParser parser;
    parser.loadMemoryFile(text, length);
    if (!parser.next())
    {
        log->error("AniRecorder::setRecords - aniid.txt file did not contain any id string.");
        return "no_id";
    }
    std::string id = parser.getLine() ? parser.getLine() : "";
    if (id.empty() || id.size() >= 32 || !isSafeAniName(id.c_str()))
    {
        log->error("AniRecorder::setRecords - aniid.txt contained an invalid id string.");
        return "no_id";
    }
    return id;
}

// Lists the unit named in each tagged block, for record numbers 0 to 31. Missing numbers are
// skipped, and the result follows the record numbers, not the order of blocks in the text.
std::vector<AniBatchUnit> readAniBatchUnits(const std::string &text)
{
    std::vector<AniBatchUnit> units;
    for (int n = 0; n < 32; ++n)
    {
        size_t start = text.find(startTag(n));
        if (start == std::string::npos)
            continue;
        // Starts at the line's beginning because the tag sits behind "// "; from the tag itself
        // the parser would see it as a command.
        size_t from = lineStartOf(text, start);
        size_t end = text.find(endTag(n), start);
        // A block without its end tag is read to the end of the text.
        size_t to = end == std::string::npos ? text.size() : lineEndOf(text, end);
        SimpleParser parser;
        parser.loadMemoryFile(text.data() + from, int(to - from));
        while (parser.next())
        {
            std::string line = parser.getLine();
            if (line.size() >= 128)
                continue;
            size_t blank = line.find_first_of(" \t");
            std::string word = line.substr(0, blank);
            std::string argument = blank == std::string::npos ? "" : line.substr(blank + 1);
            if (word != "setUnitByIdString")
                continue;
            AniBatchUnit unit;
            unit.recordNumber = n;
            unit.unitNumber = stringToInt(argument.c_str());
            // A result of 0 is taken to mean that the argument is no number, so it is kept as an
            // id string. This mirrors makeAniBatchBlock, which writes the number when the id
            // string is empty: 12 goes out as "setUnitByIdString 12" and comes back as unitNumber
            // 12.
            if (unit.unitNumber == 0)
                unit.unitIdString = argument;
            units.push_back(unit);
        }
    }
    return units;
}

// The marker lies inside the sub play_ani_batch, so blocks inserted ahead of it become part of
// that sub and run in the order they were added.
std::string makeAniBatchFile(const std::string &idString)
{
    return "#!krs -nopp\r\n\r\n// automatically generated file, hand edit at your own risk.\r\n\r\nscript "
           "ani_batch_file_" +
           idString + "\r\n\r\nsub play_ani_batch\r\n// " + aniBatchAddMarker +
           "\r\n// (keep your hands off this one)\r\n\r\nendSub\r\n\r\nendScript\r\n\r\n";
}

// Record 3 with the id "m01" plays the ani "record_3_m01". The id string has to be the one the
// records were named with.
std::string makeAniBatchBlock(int recordNumber, const std::string &unitIdString, int unitNumber,
                              const std::string &idString)
{
    std::string unit = unitIdString.empty() ? std::to_string(unitNumber) : unitIdString;
    return "\r\n// " + startTag(recordNumber) + "\r\nsetUnitByIdString " + unit + "\r\nshowUnit\r\nstartAniPlay record_" +
           std::to_string(recordNumber) + "_" + idString + "\r\nrestoreUnit\r\n// " + endTag(recordNumber) +
           "\r\n\r\n";
}

namespace
{

// The marker stays behind the new block, so the next one lands after it. Without a marker the text
// is left unchanged and false comes back.
bool insertBeforeMarkerLine(std::string &text, const std::string &block, const char *markerText)
{
    size_t marker = text.find(markerText);
    if (marker == std::string::npos)
        return false;
    text.insert(lineStartOf(text, marker), block);
    return true;
}

// From the start of the start tag's line through the end of the end tag's.
bool removeTaggedBlock(std::string &text, const std::string &start, const std::string &end)
{
    size_t from = text.find(start);
    if (from == std::string::npos)
        return false;
    // The end tag is looked for after the start tag, and nothing is erased unless both are there,
    // so a damaged block cannot take the rest of the file with it.
    size_t to = text.find(end, from);
    if (to == std::string::npos)
        return false;
    from = lineStartOf(text, from);
    text.erase(from, lineEndOf(text, to) - from);
    return true;
}

std::string formatFloat(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", double(value));
    return buffer;
}

} // namespace

bool insertAniBatchBlock(std::string &text, const std::string &block)
{
    return insertBeforeMarkerLine(text, block, aniBatchAddMarker);
}


// Looks at the start tag alone, while removal also needs the end tag.
bool hasAniBatchBlock(const std::string &text, int recordNumber)
{
    return text.find(startTag(recordNumber)) != std::string::npos;
}

bool removeAniBatchBlock(std::string &text, int recordNumber)
{
    return removeTaggedBlock(text, startTag(recordNumber), endTag(recordNumber));
}

// Here the marker stands outside any sub, since each dump block brings a sub of its own.
std::string makeAniCameraDumpFile(const std::string &idString)
{
    return "#!krs -nopp\r\n\r\n// automatically generated file, hand edit at your own risk.\r\n\r\nscript "
           "ani_camera_dump_" +
           idString + "\r\n// " + aniCameraDumpAddMarker + "\r\n// (keep your hands off this one)\r\nendScript\r\n\r\n";
}

std::string makeAniCameraDumpBlock(int number, const AniCameraView &view)
{
    std::string n = std::to_string(number);
    // Ground coordinates are elements 0 and 2 and go out together; the height, element 1, has its
    // own command. All of them come before setCameraPosition.
    std::string text = "\r\n// <--- START-CAMERADUMP-" + n + " --->\r\n\r\nsub dumped_camera_position_" + n +
                       "\r\nsetCameraMode camera_centric\r\nsetCameraAngleFloat " + formatFloat(view.angle) +
                       "\r\nsetCameraBetaAngleFloat " + formatFloat(view.betaAngle) + "\r\nsetCameraFloatZoom " +
                       formatFloat(view.zoom) + "\r\nsetPosition s," + formatFloat(view.position[0]) + "," +
                       formatFloat(view.position[2]) + "\r\nsetPositionHeight " + formatFloat(view.position[1]) +
                       "\r\nsetCameraPosition\r\n";
    const char *axes = "XYZ";
    // Each value is set right before the command that uses it, as the next pair overwrites it.
    for (int k = 0; k < 3; ++k)
        text += "setFloatValue " + formatFloat(view.positionOffset[k]) + ";setCameraPositionOffset" + axes[k] +
                "ToFloatValue\r\n";
    for (int k = 0; k < 3; ++k)
        text += "setFloatValue " + formatFloat(view.targetOffset[k]) + ";setCameraTargetOffset" + axes[k] +
                "ToFloatValue\r\n";
    return text + "endSub\r\n\r\n// <--- END-CAMERADUMP-" + n + " --->\r\n\r\n";
}

// The "\r" ends the number, so asking for 1 does not match the sub of dump 10. It also means that
// text with bare line feeds holds no dumps as far as this search goes.
bool hasAniCameraDump(const std::string &text, int number)
{
    return text.find("sub dumped_camera_position_" + std::to_string(number) + "\r") != std::string::npos;
}

namespace
{
// Which dump numbers the text holds (as hasAniCameraDump finds them), in one
// pass over it rather than one for every number.
std::vector<bool> heldAniCameraDumps(const std::string &text)
{
    static const std::string sub = "sub dumped_camera_position_";
    std::vector<bool> held(size_t(aniCameraDumpLimit), false);
    for (size_t at = text.find(sub); at != std::string::npos; at = text.find(sub, at + 1))
    {
        const size_t digits = at + sub.size();
        size_t end = digits;
        // Reads at most three digits. A longer number leaves a digit where "\r" is expected and is
        // passed over, so this agrees with hasAniCameraDump only while aniCameraDumpLimit is at
        // most 1000. One to three digits also keep stoi from throwing.
        while (end < text.size() && end - digits < 3 && text[end] >= '0' && text[end] <= '9')
            ++end;
        // The number as to_string writes it (no leading zero), then "\r".
        if (end == digits || end >= text.size() || text[end] != '\r' || (text[digits] == '0' && end - digits > 1))
            continue;
        const int n = std::stoi(text.substr(digits, end - digits));
        if (n < aniCameraDumpLimit)
            held[size_t(n)] = true;
    }
    return held;
}
} // namespace

// Gives the lowest free number, so gaps left by removed dumps are used again: with 0, 1 and 3 held
// it returns 2. When every number below the limit is taken it returns -1.
int findFreeAniCameraDump(const std::string &text)
{
    const std::vector<bool> held = heldAniCameraDumps(text);
    for (int n = 0; n < aniCameraDumpLimit; ++n)
        if (!held[size_t(n)])
            return n;
    return -1;
}

// Numbers come in rising order whatever their order in the text, and those at or above the limit
// are left out.
std::vector<int> listAniCameraDumps(const std::string &text)
{
    const std::vector<bool> held = heldAniCameraDumps(text);
    std::vector<int> numbers;
    for (int n = 0; n < aniCameraDumpLimit; ++n)
        if (held[size_t(n)])
            numbers.push_back(n);
    return numbers;
}

bool insertAniCameraDumpBlock(std::string &text, const std::string &block)
{
    return insertBeforeMarkerLine(text, block, aniCameraDumpAddMarker);
}

// Finds the block by its tag comments, whereas the has, find and list functions go by the sub
// line, so the tags and the sub must carry the same number.
bool removeAniCameraDumpBlock(std::string &text, int number)
{
    std::string n = std::to_string(number);
    return removeTaggedBlock(text, "<--- START-CAMERADUMP-" + n + " --->", "<--- END-CAMERADUMP-" + n + " --->");
}

} // namespace game
