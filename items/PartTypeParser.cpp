// The part and unit file reader.
#include "items/PartTypeParser.h"

#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "items/Bullet.h"
#include "items/PartType.h"
#include "items/Weapon.h"
#include "units/UnitType.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace game
{

namespace
{

// Shared by every parser, nested ones included, and keyed by the name exactly as spelled, so two
// spellings of one path count as two files.
std::unordered_set<std::string> loadedFiles;

// Imports within imports stop here; deeper chains can only be a loop of
// files that each name a new spelling of the next.
constexpr int IMPORT_DEPTH_LIMIT = 64;
// Shared as well, because each import runs in a parser of its own. It goes up just before the
// nested load and down right after it.
int importDepth = 0;

// A new type of the class a base word names, null for an unknown word.
PartType *newPartTypeForBase(const std::string &base)
{
    // The match is exact: the caller passes everything after "part : ", so "Weapon" or a second
    // space before "Weap" yields null.
    if (base == "Bull")
        return new Bullet();
    if (base == "Tors" || base == "Arm" || base == "Head" || base == "Tool" || base == "Soli")
        return new PartType();
    if (base == "Leg")
        return new Leg();
    if (base == "Weap")
        return new Weapon();
    if (base == "Indi" || base == "Dire")
    {
        Weapon *weapon = new Weapon();
        // The parent is set before any line of the block is applied, so the block's own values
        // come after it. If no "Weap" type is loaded yet, the weapon is returned without a parent.
        if (PartType *weap = getPartTypeById(partTypeIdFromString("Weap")))
            weapon->setParentType(weap);
        return weapon;
    }
    if (base == "Pack")
        return new Pack();
    if (base == "Ammo")
        return new Ammo();
    if (base == "Powe")
        return new PowerPack();
    if (base == "Reac")
        return new Reactor();
    return nullptr;
}

void trimTrailing(std::string &text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
}

bool startsWith(const std::string &text, const char *prefix)
{
    // compare() stops at the end of a shorter text, which then differs from the prefix, so no
    // length test is needed.
    return text.compare(0, strlen(prefix), prefix) == 0;
}

} // namespace

void PartTypeParser::clearLoadedFiles()
{
    // Only the names go. Part and unit types already created stay, and the next load of a file
    // creates its types again.
    loadedFiles.clear();
}

void PartTypeParser::report(const char *message, int line) const
{
    // fileName belongs to this parser alone, so after a nested import the messages name the
    // importing file again.
    Logger::getInstance()->error(std::string(message) + " (file " + fileName + ", line " +
                                 std::to_string(line) + ")");
}

void PartTypeParser::loadPartTypes(const char *name)
{
    Logger *log = Logger::getInstance();
    if (loadedFiles.count(name) != 0)
    {
        log->debug("PartTypeParser::loadPartTypes - Already loaded file, so skipping it.");
        log->debug(name);
        return;
    }
    // Entered before the file is read, so a file that imports itself, directly or through others,
    // meets its own name and stops. A file that fails to open stays listed too and is not tried
    // again until clearLoadedFiles().
    loadedFiles.insert(name);
    log->debug("PartTypeParser::loadPartTypes - About to load part/unit file...");
    log->debug(name);
    fileName = name;
    // Bounded: an archive member may claim far more than it holds.
    std::vector<unsigned char> text;
    if (!norquell::filesystem::FilePackageManager::getInstance().readFile(
            name, text, norquell::filesystem::maxTextFileBytes))
    {
        report("Could not open file.", 0);
        return;
    }
    parse(reinterpret_cast<const char *>(text.data()), text.size());
}

void PartTypeParser::loadPartTypesFromMemory(const char *name, const char *text, size_t length)
{
    // The list is the one loadPartTypes() uses, so a name read from memory also blocks the file of
    // that name.
    if (loadedFiles.count(name) != 0)
    {
        Logger::getInstance()->debug("PartTypeParser::loadPartTypes - Already loaded file, so skipping it.");
        return;
    }
    loadedFiles.insert(name);
    fileName = name;
    parse(text, length);
}

namespace
{
// A number no field can hold: NaN, an infinity, beyond a float, or an
// integer beyond an int. Refused before any field sees it, so the field
// keeps its value. Texts that merely begin with digits are no numbers here.
bool isUnusableNumber(const std::string &value)
{
    if (value.empty())
        return false;
    const char *begin = value.c_str();
    char *end = nullptr;
    errno = 0;
    const double number = std::strtod(begin, &end);
    // Words and mixed texts such as "12abc" or "5 6" leave unread characters behind and go on to
    // the field as text.
    if (end == begin || *end != '\0')
        return false;
    // strtod accepts "inf" and "nan" and turns "1e999" into infinity. "1e39" is finite as a double
    // but still too large for a float.
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX)
        return true;
    // A point, an exponent or a hex prefix exempts the text from the int limit: "3000000000.0"
    // passes, "3000000000" does not.
    if (value.find_first_of(".eEnNxX") != std::string::npos)
        return false;
    errno = 0;
    const long long whole = std::strtoll(begin, &end, 10);
    // 2147483647 passes and 2147483648 is refused. ERANGE catches digits that exceed even a long
    // long.
    return *end == '\0' && (errno == ERANGE || whole > INT_MAX || whole < INT_MIN);
}
} // namespace

// File := { Line } ; lines end at CR, LF or CR LF; leading spaces (not tabs)
// and trailing blanks are not part of a line; "//" lines are comments.
// Top level: "import NAME" | "part : BASE" | "unit : CLASS" | "{" | "}".
// In a block: "{" | "}" | KEY "=" VALUE | SUBLEVELNAME.
void PartTypeParser::parse(const char *text, size_t length)
{
    // At most one of the two pointers is set, and haveType tells whether either is. The lambdas
    // below fall back to unitType without a check, so call them only while haveType is true.
    PartType *partType = nullptr;
    UnitType *unitType = nullptr;
    bool haveType = false;
    int depth = 0;
    // True between a header or sub-level name and its brace.
    bool expectBrace = false;
    int line = 1;
    size_t position = 0;
    std::string current;

    auto setSub = [&](const char *name)
    { return partType != nullptr ? partType->setSub(name) : unitType->setSub(name); };
    auto setData = [&](const char *key, const char *value)
    { return partType != nullptr ? partType->setData(key, value) : unitType->setData(key, value); };

    while (position < length)
    {
        // Kept because line moves past the line end before the text is handled, and reports must
        // name the line they are about.
        const int lineNumber = line;
        size_t end = position;
        while (end < length && text[end] != '\r' && text[end] != '\n')
            end++;
        size_t start = position;
        while (start < end && text[start] == ' ')
            start++;
        current.assign(text + start, end - start);
        // One line end: CR LF counts once; only LFs count lines.
        if (end < length && text[end] == '\r')
            end++;
        if (end < length && text[end] == '\n')
        {
            end++;
            line++;
        }
        position = end;
        trimTrailing(current);
        // Only a "//" at the start counts as a comment. Behind a key or value it stays part of the
        // line.
        if (current.empty() || startsWith(current, "//"))
            continue;

        if (depth == 0)
        {
            if (startsWith(current, "import "))
            {
                std::string name = current.substr(7);
                name.erase(0, name.find_first_not_of(' '));
                if (!name.empty() && name[0] == '"')
                {
                    const size_t close = name.rfind('"');
                    // The last quote closes the name and anything behind it is dropped. With a
                    // single quote, close is 0 and the rest of the line is taken.
                    name = close > 0 ? name.substr(1, close - 1) : name.substr(1);
                }
                // Reached by import "" for example. A bare "import" has lost its blank to the
                // trimming and ends as a syntax error instead.
                if (name.empty())
                {
                    report("Import parameter missing.", lineNumber);
                    continue;
                }
                Logger::getInstance()->debug(
                    "PartTypeParser::loadPartTypes - Importing another part/unit type.");
                Logger::getInstance()->debug(name);
                if (importDepth >= IMPORT_DEPTH_LIMIT)
                {
                    report("Import nesting too deep.", lineNumber);
                    continue;
                }
                importDepth++;
                // The import is read in full before the next line here, so types it defines can
                // serve as parents below. The nested parser has its own name and block state,
                // which leaves this one's untouched.
                PartTypeParser nested;
                nested.loadPartTypes(name.c_str());
                importDepth--;
            }
            else if (startsWith(current, "part : "))
            {
                // A part is complete only when the next header or the end of the file arrives, so
                // its originals are saved there and not at the closing brace.
                if (partType != nullptr)
                    partType->saveOriginals();
                partType = newPartTypeForBase(current.substr(7));
                unitType = nullptr;
                // After an unknown base the block is still walked, with braces counted and keys
                // ignored, so one bad header gives one report and the next block is read normally.
                haveType = partType != nullptr;
                // The parser goes on writing through this pointer after handing it over and does
                // not delete it, so the type has to stay alive until parse() ends.
                if (partType != nullptr)
                    adoptPartType(partType);
                else
                    report("Bad part base type.", lineNumber);
                expectBrace = true;
            }
            else if (startsWith(current, "unit : "))
            {
                if (partType != nullptr)
                    partType->saveOriginals();
                partType = nullptr;
                unitType = getNewUnitTypeForUnitTypeName(current.c_str() + 7);
                haveType = unitType != nullptr;
                if (unitType == nullptr)
                    report("Bad unit base type.", lineNumber);
                expectBrace = true;
            }
            else if (current == "{")
            {
                if (!expectBrace)
                    report("Unexpected { at top level.", lineNumber);
                expectBrace = false;
                // An unexpected brace still opens a block, so that its closing brace finds a
                // partner.
                depth = 1;
            }
            else if (current == "}")
                report("Unexpected } at top level.", lineNumber);
            else
                report("Syntax error.", lineNumber);
            continue;
        }

        if (current == "{")
        {
            if (!expectBrace)
                report("Unexpected { at part or sub level.", lineNumber);
            expectBrace = false;
            depth++;
            continue;
        }
        if (current == "}")
        {
            if (expectBrace)
                report("Unexpected } at part or sub level.", lineNumber);
            expectBrace = false;
            depth--;
            // No stack of sub-level names is kept, only the depth. Each closing brace, the
            // outermost included, passes null to the type, which has to work out the level itself.
            if (haveType)
                setSub(nullptr);
            continue;
        }
        // The first "=" splits the line, so a value may hold more of them. A line without one is
        // taken as a sub-level name.
        const size_t equals = current.find('=');
        if (equals == std::string::npos)
        {
            // Set even when the name is refused, so the braces of the unknown sub-level still
            // balance.
            expectBrace = true;
            if (haveType && !setSub(current.c_str()))
                report("Bad sub level name.", lineNumber);
            continue;
        }
        // The flag stays set, so further key lines are refused too until a brace comes.
        if (expectBrace)
        {
            report("Expected { at part or sub level.", lineNumber);
            report("Syntax error.", lineNumber);
            continue;
        }
        if (!haveType)
            continue;
        std::string key = current.substr(0, equals);
        trimTrailing(key);
        size_t valueStart = equals + 1;
        while (valueStart < current.size() && (current[valueStart] == ' ' || current[valueStart] == '\t'))
            valueStart++;
        std::string value = current.substr(valueStart);
        // One pair of quotes is removed, which lets a value keep blanks at its ends. The size test
        // stops a lone quote from counting as both.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // The number test comes first and short-circuits, so a refused number does not reach
        // setData().
        if (isUnusableNumber(value) || !setData(key.c_str(), value.c_str()))
            report("Bad key or value.", lineNumber);
    }
    if (depth > 0)
        report("Missing } at end of file.", line);
    // The last part has no following header to save it, so it is done here, even when its closing
    // brace is missing.
    if (partType != nullptr)
        partType->saveOriginals();
}

} // namespace game
