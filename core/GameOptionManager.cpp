// GameOptionManager: loading the three option files, typed access with the
// read-only guard, toggling and resetting, saving the saved options.
#include "core/GameOptionManager.h"

#include "core/AtomicFile.h"
#include "core/Conversion.h"
#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/GameConfigs.h"
#include "core/Logger.h"
#include "core/Parser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <vector>

using norquell::editor::Parser;
using norquell::editor::ParserGroup;

namespace game
{
// [SECTION] GameOption

GameOption::GameOption(GameOptionManager *manager, int id) : manager(manager), id(id) {}

int GameOption::getVariableType()
{
    return manager->getOptionType(id);
}
void GameOption::setIntValue(int value)
{
    manager->setIntOptionValue(id, value);
}
void GameOption::setBooleanValue(bool value)
{
    manager->setBooleanOptionValue(id, value);
}
void GameOption::setFloatValue(float value)
{
    manager->setFloatOptionValue(id, value);
}
void GameOption::setStringValue(const char *value)
{
    manager->setStringOptionValue(id, value);
}
int GameOption::getIntValue()
{
    return manager->getIntOptionValue(id);
}
bool GameOption::getBooleanValue()
{
    return manager->getBooleanOptionValue(id);
}
float GameOption::getFloatValue()
{
    return manager->getFloatOptionValue(id);
}
const char *GameOption::getStringValue()
{
    return manager->getStringOptionValue(id);
}
bool GameOption::isToggleable()
{
    return manager->isOptionToggleable(id);
}
void GameOption::toggleValue()
{
    manager->toggleOptionValue(id);
}
void GameOption::resetValue()
{
    manager->resetOptionValue(id);
}
bool GameOption::doesNeedApply()
{
    return manager->doesOptionNeedApply(id);
}

// [SECTION] Readings of option texts

namespace
{
GameOptionManager *instance = nullptr;

const char *const readOnlyWarning = "Cannot change a read-only option value.";

// Out of line: every accessor checks its id, and almost every id is good.
[[gnu::noinline, gnu::cold]] void refuseId(const char *operation, int id)
{
    Logger::getInstance()->warning(std::string("GameOptionManager::") + operation +
                                   " - Option id out of range.");
    Logger::getInstance()->debug(intToString(id));
}

// Of every row, read from the table once: its type, 1 bool, 2 int, 3 float,
// 4 string, from its type code, and whether it toggles (a bool, or a step).
struct RowKind
{
    unsigned char type;
    bool toggleable;
};
const std::array<RowKind, gameOptionCount> &rowKinds()
{
    static const std::array<RowKind, gameOptionCount> kinds = []
    {
        std::array<RowKind, gameOptionCount> made{};
        for (int id = 0; id < gameOptionCount; ++id)
        {
            const GameOptionRow &row = gameOptionTable[id];
            made[id].type = row.type[0] == 'f' ? 3 : row.type[0] == 'i' ? 2 : row.type[0] == 's' ? 4 : 1;
            made[id].toggleable = row.step[0] != '-' || made[id].type == 1;
        }
        return made;
    }();
    return kinds;
}

int typeOfRow(int id)
{
    return rowKinds()[id].type;
}

// The C library's integer reading (leading blanks, sign, digits, the rest
// ignored), held to the int range.
int readInteger(const char *text)
{
    long value = strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// The C library's decimal reading, which stops at the first character that
// cannot belong to the number ("1.0f" reads 1.0).
float readFloat(const char *text)
{
    return strtof(text, nullptr);
}

// Table defaults, maxima and steps.
int tableInt(const char *text)
{
    return stringToInt(text);
}
bool tableBool(const char *text)
{
    return stringToInt(text) == 1;
}
const char *tableString(const char *text)
{
    return strcmp(text, "-") == 0 ? "" : text;
}

bool isWholeNumber(const char *text)
{
    char *end = nullptr;
    errno = 0;
    strtol(text, &end, 10);
    return end != text && *end == '\0' && errno == 0;
}

// A finite decimal number: "nan", "inf" and values beyond the float range
// are not.
bool isDecimalNumber(const char *text)
{
    char *end = nullptr;
    float value = strtof(text, &end);
    if (end == text || !std::isfinite(value))
        return false;
    if (*end == 'f' || *end == 'F')
        ++end;
    return *end == '\0';
}

// A whole number within the int range, as the command line must give one.
bool readWholeInt(const char *text, int &value)
{
    char *end = nullptr;
    errno = 0;
    long read = strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || read < INT_MIN || read > INT_MAX)
        return false;
    value = static_cast<int>(read);
    return true;
}

// The language options index the locale tables: a value past them loses
// every text of the game.
bool isLanguageOption(int id)
{
    return id == OPTION_SPEECH_LANGUAGE || id == OPTION_MENU_LANGUAGE || id == OPTION_SUBTITLE_LANGUAGE;
}

// Warns about a file value that the reading of its type does not take whole;
// the reading still gives the value.
void checkFileValue(const GameOptionRow &row, const std::string &value, const char *fileName)
{
    const char *problem = nullptr;
    switch (row.type[0])
    {
    case 'i':
        if (!isWholeNumber(value.c_str()))
            problem = "is not a whole number";
        break;
    case 'f':
        if (!isDecimalNumber(value.c_str()))
            problem = "is not a decimal number";
        break;
    case 's':
        break;
    default:
        if (value != "0" && value != "1")
            problem = "is neither 0 nor 1";
        break;
    }
    if (problem != nullptr && Logger::getInstance()->accepts(2))
        Logger::getInstance()->warning(std::string("GameOptionManager::load - Value \"") + value +
                                       "\" of option " + row.name + " " + problem + " (file " + fileName +
                                       ")");
}

// What the load and toggling need of the table, read from it once: its
// categories, each once, and of every row its category, and its default,
// step and maximum as each type reads them.
struct OptionCategories
{
    std::vector<std::string> names;
    // Per category: its options are off unless a file turns them on
    // ("Cheats" and "Reserved").
    std::vector<char> offUnlessGiven;
    std::vector<size_t> ofRow;
    // Per category: its rows in id order; and every row.
    std::vector<std::vector<int>> rowsOf;
    std::vector<int> everyRow;
    struct Default
    {
        int intValue;
        float floatValue;
        bool boolValue;
        const char *stringValue;
    };
    std::vector<Default> defaultOfRow;
    // Per row: its step and maximum as toggling reads them.
    struct Step
    {
        int intStep;
        int intMaximum;
        float floatStep;
        float floatMaximum;
    };
    std::vector<Step> stepOfRow;
};
const OptionCategories &optionCategories()
{
    static const OptionCategories categories = []
    {
        OptionCategories made;
        for (int id = 0; id < gameOptionCount; ++id)
        {
            const GameOptionRow &row = gameOptionTable[id];
            auto found = std::find(made.names.begin(), made.names.end(), row.category);
            made.ofRow.push_back(static_cast<size_t>(found - made.names.begin()));
            if (found == made.names.end())
            {
                made.names.emplace_back(row.category);
                made.offUnlessGiven.push_back(strcmp(row.category, "Cheats") == 0 ||
                                              strcmp(row.category, "Reserved") == 0);
                made.rowsOf.emplace_back();
            }
            made.rowsOf[made.ofRow.back()].push_back(id);
            made.everyRow.push_back(id);
            made.defaultOfRow.push_back({tableInt(row.defaultValue), readFloat(row.defaultValue),
                                         tableBool(row.defaultValue), tableString(row.defaultValue)});
            made.stepOfRow.push_back(
                {tableInt(row.step), tableInt(row.maximum), readFloat(row.step), readFloat(row.maximum)});
        }
        return made;
    }();
    return categories;
}

// A saved row, its type, and the text of the options file before its value:
// the line break ending the row before, the category's group opened (the one
// before closed) at the first of the category, then the blanks, the name and
// " = ".
struct SavedRow
{
    int id;
    int type;
    std::string lead;
};

// The saved rows in the order the options file lists them, as a parser tree
// writes its groups and keys: by category, then by name, each in byte order.
const std::vector<SavedRow> &savedRowsInFileOrder()
{
    static const std::vector<SavedRow> rows = []
    {
        std::vector<int> made;
        for (int id = 0; id < gameOptionCount; ++id)
        {
            const char *type = gameOptionTable[id].type;
            size_t typeLength = strlen(type);
            if (typeLength > 0 && type[typeLength - 1] == '+')
                made.push_back(id);
        }
        std::stable_sort(made.begin(), made.end(),
                         [](int a, int b)
                         {
                             int byCategory = std::string_view(gameOptionTable[a].category)
                                                  .compare(gameOptionTable[b].category);
                             if (byCategory != 0)
                                 return byCategory < 0;
                             return std::string_view(gameOptionTable[a].name) < gameOptionTable[b].name;
                         });
        // A name twice in a category is one key, holding the later row's value.
        std::vector<SavedRow> unique;
        const char *category = nullptr;
        for (size_t i = 0; i < made.size(); ++i)
        {
            const GameOptionRow &row = gameOptionTable[made[i]];
            const GameOptionRow *next = i + 1 < made.size() ? &gameOptionTable[made[i + 1]] : nullptr;
            if (next != nullptr && strcmp(row.category, next->category) == 0 && strcmp(row.name, next->name) == 0)
                continue;
            std::string lead = unique.empty() ? "" : "\n";
            if (category == nullptr || strcmp(category, row.category) != 0)
            {
                if (category != nullptr)
                    lead += "}\n\n";
                category = row.category;
                lead.append(category).append("\n{\n");
            }
            lead.append("   ").append(row.name).append(" = ");
            unique.push_back({made[i], typeOfRow(made[i]), std::move(lead)});
        }
        return unique;
    }();
    return rows;
}

// Every option as a load with none of the three files leaves it in an empty
// store: its entry in id order, its type and its table default (0, false or
// an empty text for those off unless a file turns them on). Made once per
// process; a load into an empty store starts from a copy of it and sets only
// the options of categories a file has.
const GameConfigs &optionsWithoutFiles()
{
    static const GameConfigs made = []
    {
        const OptionCategories &table = optionCategories();
        GameConfigs configs;
        for (int id = 0; id < gameOptionCount; ++id)
        {
            const char *name = gameOptionTable[id].name;
            OptionCategories::Default value = table.defaultOfRow[id];
            if (table.offUnlessGiven[table.ofRow[id]])
                value = {0, 0.0f, false, ""};
            switch (gameOptionTable[id].type[0])
            {
            case 'f':
                configs.addFloat(name, value.floatValue, id);
                break;
            case 'i':
                configs.addInt(name, value.intValue, id);
                break;
            case 's':
                configs.addString(name, value.stringValue, id);
                break;
            default:
                configs.addBoolean(name, value.boolValue, id);
                break;
            }
        }
        return configs;
    }();
    return made;
}

// A user file the game cannot read (NUL bytes, as a crashed file system
// leaves one, or text without a single option group) would be replaced by
// the defaults at the next save: it is kept beside itself first, with a line.
void keepUnreadableUserFile(const std::string &path, const Parser &parser)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char *problem = nullptr;
    if (bytes.find('\0') != std::string::npos)
        problem = "it holds NUL bytes";
    else if (parser.getRootGroup().getSubGroupCount() == 0 &&
             bytes.find_first_not_of(" \t\r\n") != std::string::npos)
        problem = "it holds no option group";
    if (problem == nullptr)
        return;
    const std::string kept = path + ".bad";
    const bool saved = writeFileAtomically(kept, bytes);
    Logger::getInstance()->warning(std::string("GameOptionManager::load - ") + path + " cannot be read (" +
                                   problem + "); " +
                                   (saved ? "kept as " + kept : std::string("it could not be kept")) +
                                   ", and the options it does not give take their defaults.");
}

// A file read through the packages (or, for the user file, from the working
// directory); a missing file reads as empty.
void readOptionFile(Parser &parser, norquell::filesystem::InputStream stream, const char *fileName)
{
    parser.readStream(stream, fileName);
}
} // namespace

// [SECTION] GameOptionManager

GameOptionManager *GameOptionManager::getInstance()
{
    if (instance == nullptr)
        instance = new GameOptionManager();
    return instance;
}

void GameOptionManager::cleanInstance()
{
    if (instance == nullptr)
        return;
    instance->save();
    delete instance;
    instance = nullptr;
}

GameOptionManager::GameOptionManager() : configs(GameConfigs::getInstance()) {}

GameOptionManager::~GameOptionManager() = default;

bool GameOptionManager::isProgramOption(int id)
{
    return id == OPTION_SCRIPT_PREPROCESSOR || id == OPTION_SCRIPT_PREPROCESSOR_CHECK ||
           id == OPTION_AST_PREPROCESSOR || id == OPTION_AST_PREPROCESSOR_CHECK ||
           id == OPTION_EXTERNAL_VIDEO_PLAYER_PROGRAM;
}

// Source of each option: the locked file (read-only), else the user file,
// else the default file, else for "Cheats" and "Reserved" an empty text,
// else the table default.
void GameOptionManager::load()
{
    using norquell::filesystem::FilePackageManager;
    Parser userParser(true, false);
    Parser defaultParser(true, false);
    Parser lockedParser(true, false);
    // The user's own file is the one in the working directory that save()
    // writes (any letter case); archives and mods only supply the default
    // and locked files.
    std::string userPath = norquell::filesystem::DirectoryCache::getInstance().resolve(userFile);
    readOptionFile(userParser,
                   userPath.empty() ? norquell::filesystem::InputStream()
                                    : norquell::filesystem::createInputFileStream(userPath),
                   userFile);
    if (!userPath.empty())
        keepUnreadableUserFile(userPath, userParser);
    readOptionFile(defaultParser, FilePackageManager::getInstance().getFile(defaultFile), defaultFile);
    readOptionFile(lockedParser, FilePackageManager::getInstance().getFile(lockedFile), lockedFile);
    // Each category's group of the three files, looked up once: the rows of a
    // category are not next to each other in the table.
    const OptionCategories &table = optionCategories();
    struct CategoryGroups
    {
        const ParserGroup *locked;
        const ParserGroup *user;
        const ParserGroup *defaults;
        bool inFiles;
    };
    static const ParserGroup noGroup;
    std::vector<CategoryGroups> categories(table.names.size(), {&noGroup, &noGroup, &noGroup, false});
    // A file has a few groups: each is looked for among the categories.
    for (auto [parser, groupOf] : {std::pair{&lockedParser, &CategoryGroups::locked},
                                   std::pair{&userParser, &CategoryGroups::user},
                                   std::pair{&defaultParser, &CategoryGroups::defaults}})
    {
        const ParserGroup &root = parser->getRootGroup();
        for (int index = 0; index < root.getSubGroupCount(); ++index)
        {
            auto found = std::find(table.names.begin(), table.names.end(), root.getSubGroupName(index));
            if (found == table.names.end())
                continue;
            CategoryGroups &groups = categories[size_t(found - table.names.begin())];
            groups.*groupOf = &root.getSubGroupByIndex(index);
            groups.inFiles = groups.inFiles || (groups.*groupOf)->getValueCount() != 0;
        }
    }
    if (optionStore.empty())
    {
        optionStore.reserve(gameOptionCount);
        for (int id = 0; id < gameOptionCount; ++id)
            optionsById[id] = &optionStore.emplace_back(this, id);
    }
    // An empty store starts as the load without files leaves it, so only the
    // options of categories a file has are looked at; a store that has
    // entries gets every option added by name, as ever.
    bool fresh = configs->isEmpty();
    if (fresh)
        *configs = optionsWithoutFiles();
    bool tellMissing = Logger::getInstance()->accepts(4);
    // The rows looked at, in id order: into an empty store only those of the
    // categories a file has, unless the log takes the line naming each
    // option that no file has.
    std::vector<int> someRows;
    if (fresh && !tellMissing)
    {
        for (size_t category = 0; category < categories.size(); ++category)
            if (categories[category].inFiles)
                someRows.insert(someRows.end(), table.rowsOf[category].begin(), table.rowsOf[category].end());
        std::sort(someRows.begin(), someRows.end());
    }
    std::string key;
    static const std::string noValue;
    for (int id : fresh && !tellMissing ? someRows : table.everyRow)
    {
        const GameOptionRow &row = gameOptionTable[id];
        const CategoryGroups *cached = &categories[table.ofRow[id]];
        bool offUnlessGiven = table.offUnlessGiven[table.ofRow[id]];
        if (!cached->inFiles)
        {
            if (tellMissing && !offUnlessGiven)
            {
                Logger::getInstance()->debug("GameOptionManager::load - Property not found.");
                Logger::getInstance()->debug(row.name);
            }
            if (fresh)
                continue;
        }
        else
            key.assign(row.name);
        const std::string &lockedValue = cached->inFiles ? cached->locked->getValue(key) : noValue;
        const std::string &userValue = cached->inFiles ? cached->user->getValue(key) : noValue;
        const std::string &defaultValue = cached->inFiles ? cached->defaults->getValue(key) : noValue;
        bool hasLocked = !lockedValue.empty();
        bool hasDefault = !defaultValue.empty();
        if (isProgramOption(id))
        {
            for (auto [has, file] : {std::pair{&hasLocked, lockedFile}, std::pair{&hasDefault, defaultFile}})
            {
                if (*has)
                    Logger::getInstance()->warning(
                        std::string("GameOptionManager::load - Option ") + row.name +
                        " names a program to run and is taken only from " + userFile +
                        " or the command line; ignored in " + file + ".");
                *has = false;
            }
        }

        const std::string *fileValue = nullptr;
        const char *fileName = nullptr;
        if (hasLocked)
        {
            fileValue = &lockedValue;
            fileName = lockedFile;
        }
        else if (!userValue.empty())
        {
            fileValue = &userValue;
            fileName = userFile;
        }
        else if (hasDefault)
        {
            fileValue = &defaultValue;
            fileName = defaultFile;
        }
        else if (offUnlessGiven)
        {
            // Cheats and reserved options are off unless a file turns them on.
            fileValue = &noValue;
        }
        else if (tellMissing && cached->inFiles)
        {
            Logger::getInstance()->debug("GameOptionManager::load - Property not found.");
            Logger::getInstance()->debug(row.name);
        }

        int type = typeOfRow(id);
        OptionCategories::Default value = table.defaultOfRow[id];
        if (fileValue != nullptr)
        {
            const char *text = fileValue->c_str();
            if (fileName != nullptr)
                checkFileValue(row, *fileValue, fileName);
            if (type == 2)
            {
                value.intValue = readInteger(text);
                double lowest = 0.0, highest = 0.0;
                if (isLanguageOption(id) && getOptionRange(id, lowest, highest) &&
                    (value.intValue < lowest || value.intValue > highest))
                {
                    Logger::getInstance()->warning(
                        std::string("GameOptionManager::load - Language ") + text + " of option " + row.name +
                        " is outside 0.." + std::to_string(int(highest)) + ", language 0 is used (file " +
                        (fileName != nullptr ? fileName : "") + ")");
                    value.intValue = 0;
                }
            }
            else if (type == 3)
            {
                // A value that is not finite takes the table default (the
                // file check above has warned about it).
                float decimal = readFloat(text);
                if (std::isfinite(decimal))
                    value.floatValue = decimal;
            }
            else if (type == 4)
                value.stringValue = strcmp(text, "-") == 0 ? "" : text;
            else
                value.boolValue = readInteger(text) == 1;
        }
        if (fresh)
        {
            if (type == 2)
                configs->setInt(id, value.intValue);
            else if (type == 3)
                configs->setFloat(id, value.floatValue);
            else if (type == 4)
                configs->setString(id, value.stringValue);
            else
                configs->setBoolean(id, value.boolValue);
        }
        else if (type == 2)
            configs->addInt(row.name, value.intValue, id);
        else if (type == 3)
            configs->addFloat(row.name, value.floatValue, id);
        else if (type == 4)
            configs->addString(row.name, value.stringValue, id);
        else
            configs->addBoolean(row.name, value.boolValue, id);
        if (hasLocked)
            optionsById[id]->setReadOnly();
    }
    // The three parsers now report the keys that matched no option.
}

void GameOptionManager::save()
{
    // Without a load there are no values: writing would wipe the user's file.
    if (optionStore.empty())
    {
        Logger::getInstance()->warning(std::string("GameOptionManager::save - Options were never loaded, ") +
                                       userFile + " is left as it is.");
        return;
    }
    // The text a parser tree of the saved options writes, made straight
    // from the rows in the file's order: one group per category, three
    // blanks before each option, an empty line between groups and at the end.
    const std::vector<SavedRow> &rows = savedRowsInFileOrder();
    std::string text;
    text.reserve(8192);
    for (const SavedRow &saved : rows)
    {
        text += saved.lead;
        // Numbers as a stream in the classic locale writes them ("%g" for
        // decimals), whatever the program's locale.
        char number[64];
        switch (saved.type)
        {
        case 2:
            text.append(number, std::to_chars(number, number + sizeof(number), configs->getInt(saved.id)).ptr);
            break;
        case 3:
            text.append(number, std::to_chars(number, number + sizeof(number),
                                              static_cast<double>(configs->getFloat(saved.id)),
                                              std::chars_format::general, 6)
                                    .ptr);
            break;
        case 4:
        {
            const char *value = configs->getString(saved.id);
            std::string_view line = value != nullptr ? value : "";
            // One line per option: a line break would start lines of its own.
            size_t lineBreak = line.find_first_of("\r\n");
            if (lineBreak != std::string_view::npos)
            {
                Logger::getInstance()->warning(std::string("GameOptionManager::save - Value of option ") +
                                               gameOptionTable[saved.id].name + " is cut at its line break.");
                line = line.substr(0, lineBreak);
            }
            text += line;
            break;
        }
        default:
            text += configs->getBoolean(saved.id) ? '1' : '0';
            break;
        }
    }
    text += rows.empty() ? "\n" : "\n}\n\n";
    std::string path = norquell::filesystem::DirectoryCache::getInstance().resolveForWrite(userFile);
    if (!writeFileAtomically(path, text))
        Logger::getInstance()->warning(std::string("GameOptionManager::save - Options not saved to ") +
                                       userFile + ".");
}

bool GameOptionManager::isValidId(const char *operation, int id)
{
    if (id >= 0 && id < gameOptionCount) [[likely]]
        return true;
    refuseId(operation, id);
    return false;
}

GameOption *GameOptionManager::getOptionById(int id)
{
    return isValidId("getOptionById", id) ? optionsById[id] : nullptr;
}

GameOption *GameOptionManager::getOptionByName(const char *name)
{
    if (name == nullptr)
        return nullptr;
    // The first row of each name, by name: menus and the launcher look
    // options up by name many times.
    static const std::unordered_map<std::string_view, int> idsByName = []
    {
        std::unordered_map<std::string_view, int> made;
        for (int id = 0; id < gameOptionCount; ++id)
            made.emplace(gameOptionTable[id].name, id);
        return made;
    }();
    auto found = idsByName.find(name);
    return found == idsByName.end() ? nullptr : optionsById[found->second];
}

const char *GameOptionManager::getOptionNameForId(int id)
{
    return isValidId("getOptionNameForId", id) ? gameOptionTable[id].name : "";
}

int GameOptionManager::getOptionType(int id)
{
    return isValidId("getOptionType", id) ? typeOfRow(id) : 0;
}

bool GameOptionManager::isOptionToggleable(int id)
{
    if (!isValidId("isOptionToggleable", id))
        return false;
    return rowKinds()[id].toggleable;
}

bool GameOptionManager::refuseReadOnly(int id)
{
    if (optionsById[id] != nullptr && optionsById[id]->isReadOnly())
    {
        Logger::getInstance()->warning(readOnlyWarning);
        return true;
    }
    if (programOptionsLocked && isProgramOption(id))
    {
        Logger::getInstance()->warning(std::string("GameOptionManager - Option ") + gameOptionTable[id].name +
                                       " names a program to run and cannot be changed once the game has "
                                       "started.");
        return true;
    }
    return false;
}

void GameOptionManager::toggleOptionValue(int id)
{
    if (!isValidId("toggleOptionValue", id) || refuseReadOnly(id))
        return;
    const GameOptionRow &row = gameOptionTable[id];
    int type = typeOfRow(id);
    if (type == 1)
    {
        configs->setBoolean(id, !configs->getBoolean(id));
        return;
    }
    if (row.step[0] == '-')
        return;
    const OptionCategories::Step &step = optionCategories().stepOfRow[id];
    if (type == 2)
    {
        // Summed wider: a value near the end of the int range is past the
        // maximum as any other.
        long long sum = static_cast<long long>(configs->getInt(id)) + step.intStep;
        configs->setInt(id, step.intMaximum < sum ? 0 : static_cast<int>(sum));
    }
    else if (type == 3)
    {
        float sum = configs->getFloat(id) + step.floatStep;
        configs->setFloat(id, sum > step.floatMaximum ? 0.0f : sum);
    }
}

void GameOptionManager::resetOptionValue(int id)
{
    if (!isValidId("resetOptionValue", id) || refuseReadOnly(id))
        return;
    const GameOptionRow &row = gameOptionTable[id];
    if (strcmp(row.defaultValue, "-") == 0)
        return;
    switch (typeOfRow(id))
    {
    case 2:
        configs->setInt(id, tableInt(row.defaultValue));
        break;
    case 3:
        configs->setFloat(id, readFloat(row.defaultValue));
        break;
    case 4:
        configs->setString(id, tableString(row.defaultValue));
        break;
    default:
        configs->setBoolean(id, tableInt(row.defaultValue) != 0);
        break;
    }
}

bool GameOptionManager::doesOptionNeedApply(int id)
{
    if (!isValidId("doesOptionNeedApply", id))
        return false;
    const char *type = gameOptionTable[id].type;
    return type[0] != '\0' && (type[1] == 'a' || (type[1] != '\0' && type[2] == 'a'));
}

int GameOptionManager::getIntOptionValue(int id)
{
    return configs->getInt(id);
}
bool GameOptionManager::getBooleanOptionValue(int id)
{
    return configs->getBoolean(id);
}
float GameOptionManager::getFloatOptionValue(int id)
{
    return configs->getFloat(id);
}
const char *GameOptionManager::getStringOptionValue(int id)
{
    return configs->getString(id);
}

void GameOptionManager::setIntOptionValue(int id, int value)
{
    if (isValidId("setIntOptionValue", id) && !refuseReadOnly(id))
        configs->setInt(id, value);
}

void GameOptionManager::setBooleanOptionValue(int id, bool value)
{
    if (isValidId("setBooleanOptionValue", id) && !refuseReadOnly(id))
        configs->setBoolean(id, value);
}

void GameOptionManager::setFloatOptionValue(int id, float value)
{
    if (!isValidId("setFloatOptionValue", id) || refuseReadOnly(id))
        return;
    // NaN and infinity would be saved back and reach size and cursor
    // arithmetic.
    if (!std::isfinite(value))
    {
        Logger::getInstance()->warning(std::string("GameOptionManager::setFloatOptionValue - Value of option ") +
                                       gameOptionTable[id].name + " is not a finite number; ignored.");
        return;
    }
    configs->setFloat(id, value);
}

void GameOptionManager::setStringOptionValue(int id, const char *value)
{
    if (isValidId("setStringOptionValue", id) && !refuseReadOnly(id))
        configs->setString(id, value);
}

bool GameOptionManager::getOptionRange(int id, double &lowest, double &highest)
{
    if (!isValidId("getOptionRange", id))
        return false;
    const GameOptionRow &row = gameOptionTable[id];
    int type = typeOfRow(id);
    if ((type != 2 && type != 3) || row.maximum[0] == '-')
        return false;
    lowest = 0.0;
    highest = type == 2 ? double(tableInt(row.maximum)) : double(readFloat(row.maximum));
    if (row.defaultValue[0] != '-')
        highest = std::max(highest, type == 2 ? double(tableInt(row.defaultValue))
                                              : double(readFloat(row.defaultValue)));
    return true;
}

bool GameOptionManager::setOptionValueFromText(int id, const std::string &text, std::string &problem)
{
    if (!isValidId("setOptionValueFromText", id))
    {
        problem = "no such option";
        return false;
    }
    double lowest = 0.0, highest = 0.0;
    const bool ranged = getOptionRange(id, lowest, highest);
    auto outside = [&](double value)
    {
        if (!ranged || (value >= lowest && value <= highest))
            return false;
        char range[64];
        std::snprintf(range, sizeof range, "it lies outside %g..%g", lowest, highest);
        problem = range;
        return true;
    };
    switch (typeOfRow(id))
    {
    case 1:
    {
        int number = 0;
        if (!text.empty() && !readWholeInt(text.c_str(), number))
        {
            problem = "it is not a whole number";
            return false;
        }
        setBooleanOptionValue(id, text.empty() || number != 0);
        return true;
    }
    case 2:
    {
        int number = 0;
        if (!readWholeInt(text.c_str(), number))
        {
            problem = "it is not a whole number";
            return false;
        }
        if (outside(number))
            return false;
        setIntOptionValue(id, number);
        return true;
    }
    case 3:
        if (!isDecimalNumber(text.c_str()))
        {
            problem = "it is not a finite decimal number";
            return false;
        }
        if (outside(readFloat(text.c_str())))
            return false;
        setFloatOptionValue(id, readFloat(text.c_str()));
        return true;
    default:
        setStringOptionValue(id, text.c_str());
        return true;
    }
}

// [SECTION] Shorthand

bool getOptionBool(int id)
{
    GameOption *option = GameOptionManager::getInstance()->getOptionById(id);
    return option ? option->getBooleanValue() : false;
}

int getOptionInt(int id)
{
    GameOption *option = GameOptionManager::getInstance()->getOptionById(id);
    return option ? option->getIntValue() : 0;
}

float getOptionFloat(int id)
{
    GameOption *option = GameOptionManager::getInstance()->getOptionById(id);
    return option ? option->getFloatValue() : 0.0f;
}
} // namespace game
