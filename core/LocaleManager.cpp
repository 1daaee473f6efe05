// Locale banks: language declarations, bank configuration, locale files, and
// the lookups the rest of the game uses.
#include "core/LocaleManager.h"

#include "core/Conversion.h"
#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "core/Parser.h"
#include "core/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

using norquell::editor::Parser;
using norquell::editor::ParserGroup;
using norquell::filesystem::FilePackageManager;
using norquell::filesystem::InputStream;

namespace util
{
namespace
{
// Looks up localized texts by bank and key after loading them in the language chosen for the bank.
// initLocales fills the language table, setBankLocale ties a bank to a language index, and
// loadBanks reads the configuration and passes the listed files to loadFile, which fills the
// bank's LocaleResource; getInstance runs these steps in the order they need. Lookups go from bank
// to language to resource, and a missing link yields a fallback such as null or the placeholder
// text. The free functions at the end serve the game's banks through one instance built on first
// use.
const char *const missingText = "(LOCALIZATION MISSING)";

// Reads a file through the packages; false when the stream is empty.
bool readLocaleFile(Parser &parser, const char *fileName)
{
    InputStream stream = FilePackageManager::getInstance().getFile(fileName);
    // A missing file's stream is at its end from the start, but an existing empty plain file is
    // not until something is read, so the size is tested as well.
    if (stream.isEof() || stream.getSize() == 0)
        return false;
    parser.readStream(stream, fileName);
    return true;
}

// Joins the free lines of a text group: a line feed between lines, and
// underscores outside double quotes become spaces (the reader trims lines,
// so an underscore keeps a leading or trailing space).
std::string joinTextGroup(const ParserGroup &group, const char *code)
{
    std::string text;
    for (int i = 0; i < group.getLineCount(); ++i)
    {
        if (i > 0)
            text += '\n';
        text += replaceLocaleCode(group.getLine(i), code);
    }
    // The quote state runs on across line feeds, so a quoted passage may span several lines. The
    // quotes themselves stay in the text: a_b "c_d" becomes a b "c_d".
    bool quoted = false;
    for (char &c : text)
    {
        if (c == '"')
            quoted = !quoted;
        else if (c == '_' && !quoted)
            c = ' ';
    }
    return text;
}
} // namespace

std::string replaceLocaleCode(const std::string &text, const char *code)
{
    std::string result = text;
    // Two characters are read from code below, so a shorter one leaves the text as it is.
    if (code == nullptr || strlen(code) < 2)
        return result;
    // Written as i + 1 < size because size() - 1 would wrap around for an empty text.
    for (size_t i = 0; i + 1 < result.size(); ++i)
    {
        if (result[i] == '$' && result[i + 1] == '$')
        {
            result[i] = code[0];
            result[i + 1] = code[1];
            // Steps over the second replaced character, so pairs do not overlap: with code "en",
            // "$$$" becomes "en$" and "$$$$" becomes "enen".
            ++i;
        }
    }
    return result;
}

// [SECTION] LocaleResource

void LocaleResource::setString(const char *key, const char *value, const std::string &file)
{
    if (key == nullptr || value == nullptr)
        return;
    // A later value for the same key replaces the earlier one, so the order in which files are
    // loaded decides which text wins.
    strings[key] = value;
    if (file.empty())
    {
        // The new value has no known origin, so the file of the value it replaced must not be
        // reported for it.
        fileOfKey.erase(key);
        return;
    }
    // A bank is read from a few files: each name is kept once.
    const size_t index = size_t(std::find(files.begin(), files.end(), file) - files.begin());
    // find returned the end, so index is already the position the new name gets. Names are never
    // taken out of files, which keeps the stored indexes valid.
    if (index == files.size())
        files.push_back(file);
    fileOfKey[key] = index;
}

std::string LocaleResource::getSourceFile(const char *key) const
{
    if (key == nullptr)
        return "";
    auto found = fileOfKey.find(key);
    return found == fileOfKey.end() ? std::string() : files[found->second];
}

// The pointer leads into the stored string: it holds until the key is set again or the resource is
// destroyed. An empty text is a found value, not a missing one.
const char *LocaleResource::getString(const char *key) const
{
    if (key == nullptr)
        return nullptr;
    auto found = strings.find(key);
    return found == strings.end() ? nullptr : found->second.c_str();
}

const char *LocaleResource::expandString(const char *text) const
{
    if (text == nullptr)
        return nullptr;
    // Too short for a reference. The caller's own pointer comes back here, not the static buffer.
    if (strlen(text) < 3)
        return text;
    // A copy, since the text may be an earlier result held in the buffer.
    const std::string source(text);
    text = source.c_str();
    size_t length = source.size();
    // Shared by all resources, so a call for one bank overwrites the result of a call for another.
    static std::string result;
    result.clear();
    size_t i = 0;
    // A reference is at least "$(" + one character + ")".
    while (i + 4 <= length)
    {
        if (text[i] != '$' || text[i + 1] != '(')
        {
            result += text[i++];
            continue;
        }
        const char *close = strchr(text + i + 2, ')');
        // An unclosed reference ends the scan, and the append after the loop copies the rest
        // unchanged.
        if (close == nullptr)
            break;
        std::string key(text + i + 2, close);
        // Index just past the bracket. In "a$(key)b" the reference starts at 1 and the bracket is
        // at 6, so end is 7 and the scan resumes at "b".
        size_t end = static_cast<size_t>(close - text) + 1;
        if (const char *value = getString(key.c_str()))
        {
            result += value;
        }
        else
        {
            if (FILE *missing = norquell::filesystem::openRegularFileForWriting("missing_locales.txt", "ab", "LocaleResource::expandString"))
            {
                fprintf(missing, "%s\n", key.c_str());
                fclose(missing);
            }
            Logger::getInstance()->error("Locale does not define key " + key + " (" + text + ")");
            // Keeps the reference as written, "$(" and ")" included, so the gap is visible in the
            // text.
            result.append(text + i, end - i);
        }
        i = end;
    }
    // Copies what the loop left: the last characters too few for a reference, or everything from
    // an unclosed one.
    result.append(text + i);
    return result.c_str();
}

// [SECTION] LocaleManager

LocaleManager::LocaleManager() = default;
LocaleManager::~LocaleManager() = default;

void LocaleManager::initLocales(const char *fileName)
{
    Parser parser(true, true);
    if (fileName == nullptr || !readLocaleFile(parser, fileName))
        Logger::getInstance()->error(std::string("Failed to load locale init file ") +
                                     (fileName ? fileName : ""));
    const ParserGroup &root = parser.getRootGroup();
    const ParserGroup &ids = root.getSubGroup("Ids");
    const ParserGroup &englishNames = root.getSubGroup("EnglishNames");
    const ParserGroup &nativeNames = root.getSubGroup("NativeNames");
    // Keys in text order, so "10" comes before "2".
    for (int i = 0; i < ids.getValueCount(); ++i)
    {
        const std::string &key = ids.getValueKey(i);
        // Strict: digits, or "-" and digits; the lax conversion's 0 for "" and
        // a lone "-" is no index.
        int index = stringToInt(key.c_str());
        // The error state belongs to the conversion just made, so it is asked for before anything
        // else is converted. A key that is no number ends the reading without a log line;
        // languages entered before it stay.
        if (getStringToIntError() || key.empty() || key == "-")
            return;
        if (index < 0 || index >= maxLocales)
        {
            Logger::getInstance()->error(std::string("Invalid locale index: ") + fileName);
            return;
        }
        const std::string &code = ids.getValue(key);
        // The code array has room for two characters and the terminator, and replaceLocaleCode
        // writes exactly two.
        if (code.size() != 2)
        {
            Logger::getInstance()->error(std::string("Invalid locale id: ") + fileName);
            return;
        }
        LocaleInfo &info = locales[index];
        info.code[0] = code[0];
        info.code[1] = code[1];
        // Ids maps an index to a code, while the two name groups are keyed by that code.
        info.englishName = englishNames.getValue(code);
        info.nativeName = nativeNames.getValue(code);
    }
}

void LocaleManager::setBankLocale(int bank, int localeIndex, const char *bankName)
{
    if (bank < 0)
        return;
    if (static_cast<size_t>(bank) >= bankLocales.size())
    {
        // Banks skipped over get language 0 and an empty name until they are set. getInstance sets
        // bank 2 before bank 1, so bank 1 exists this way for a moment.
        bankLocales.resize(static_cast<size_t>(bank) + 1, 0);
        bankNames.resize(static_cast<size_t>(bank) + 1);
    }
    // Stored unchecked; getBankLocale turns an index outside 0..15 into -1 at each lookup.
    bankLocales[static_cast<size_t>(bank)] = localeIndex;
    bankNames[static_cast<size_t>(bank)] = bankName ? bankName : "";
}

int LocaleManager::getBankLocale(int bank) const
{
    if (bank < 0 || static_cast<size_t>(bank) >= bankLocales.size())
        return -1;
    int locale = bankLocales[static_cast<size_t>(bank)];
    return locale >= 0 && locale < maxLocales ? locale : -1;
}

LocaleResource *LocaleManager::getResource(int bank) const
{
    int locale = getBankLocale(bank);
    if (locale < 0)
        return nullptr;
    const auto &resources = locales[locale].resources;
    // loadBank grows this vector just for the language it loads, so it can be shorter than the
    // bank number.
    if (static_cast<size_t>(bank) >= resources.size())
        return nullptr;
    // The language table keeps ownership; callers get a plain pointer that must not be deleted.
    return resources[static_cast<size_t>(bank)].get();
}

void LocaleManager::loadBanks()
{
    for (size_t bank = 0; bank < bankLocales.size(); ++bank)
    {
        int locale = getBankLocale(static_cast<int>(bank));
        // A bank without a language gets no texts.
        if (locale < 0)
            continue;
        loadBank(locales[locale].code, bankNames[bank].c_str());
    }
}

// localeCode only fills in the "$$" of file names and texts. The language the texts are stored
// under comes from the bank's own setting, so the two should agree, as they do when called from
// loadBanks.
void LocaleManager::loadBank(const char *localeCode, const char *bankName)
{
    Parser parser(true, true);
    if (!readLocaleFile(parser, configurationFile))
        Logger::getInstance()->error(std::string("Failed to load locale main file ") + configurationFile);
    if (bankName == nullptr)
        return;
    const ParserGroup &root = parser.getRootGroup();
    for (int i = 0; i < root.getSubGroupCount(); ++i)
    {
        if (root.getSubGroupName(i) != bankName)
            continue;
        // An unknown name gives bank -1, for which getBankLocale answers -1 too; the test below
        // thus also keeps a negative bank out of the size_t casts.
        int bank = getBankIndex(bankName);
        int locale = getBankLocale(bank);
        if (locale < 0)
            continue;
        auto &resources = locales[locale].resources;
        if (resources.size() <= static_cast<size_t>(bank))
            resources.resize(static_cast<size_t>(bank) + 1);
        // Must exist before loadFile runs, which drops the texts when getResource finds nothing.
        // An existing resource is kept, so loading again adds to it.
        if (!resources[static_cast<size_t>(bank)])
            resources[static_cast<size_t>(bank)] = std::make_shared<LocaleResource>();
        const ParserGroup &group = root.getSubGroupByIndex(i);
        // The temporary file name lives until loadFile returns. With code "en" a line "gui_$$.txt"
        // is loaded as "gui_en.txt".
        for (int line = 0; line < group.getLineCount(); ++line)
            loadFile(bank, replaceLocaleCode(group.getLine(line), localeCode).c_str(), localeCode);
    }
}

void LocaleManager::loadFile(int bank, const char *fileName, const char *localeCode)
{
    if (fileName == nullptr)
        return;
    Parser parser(true, true);
    if (!readLocaleFile(parser, fileName))
        Logger::getInstance()->error(std::string("Failed to load locale file ") + fileName);
    LocaleResource *resource = getResource(bank);
    if (resource == nullptr)
        return;
    const ParserGroup &root = parser.getRootGroup();
    for (int i = 0; i < root.getValueCount(); ++i)
    {
        const std::string &key = root.getValueKey(i);
        resource->setString(key.c_str(), replaceLocaleCode(root.getValue(key), localeCode).c_str(), fileName);
    }
    // Groups are stored after the plain values, so a group named like a value's key replaces that
    // value.
    for (int i = 0; i < root.getSubGroupCount(); ++i)
    {
        const ParserGroup &group = root.getSubGroupByIndex(i);
        resource->setString(root.getSubGroupName(i).c_str(), joinTextGroup(group, localeCode).c_str(), fileName);
    }
}

bool LocaleManager::hasString(int bank, const char *key) const
{
    LocaleResource *resource = getResource(bank);
    return resource != nullptr && resource->getString(key) != nullptr;
}

size_t LocaleManager::getStringCount(int bank) const
{
    LocaleResource *resource = getResource(bank);
    return resource != nullptr ? resource->getStringCount() : 0;
}

std::string LocaleManager::getSourceFile(int bank, const char *key) const
{
    LocaleResource *resource = getResource(bank);
    return resource != nullptr ? resource->getSourceFile(key) : std::string();
}

// On failure result is left untouched, so callers set their own default first. A null result just
// tests for the key.
bool LocaleManager::tryGetString(int bank, const char *key, const char **result) const
{
    LocaleResource *resource = getResource(bank);
    const char *value = resource ? resource->getString(key) : nullptr;
    if (value == nullptr)
        return false;
    if (result != nullptr)
        *result = value;
    return true;
}

// Never returns null: the placeholder is a constant, so the result can be used without a check.
const char *LocaleManager::getString(int bank, const char *key) const
{
    const char *value = nullptr;
    if (tryGetString(bank, key, &value))
        return value;
    Logger::getInstance()->error(std::string("Couldn't find locale key: ") + (key ? key : "(null)"));
    return missingText;
}

const char *LocaleManager::expandString(int bank, const char *text) const
{
    LocaleResource *resource = getResource(bank);
    return resource ? resource->expandString(text) : nullptr;
}

const char *LocaleManager::localizeFileName(int bank, const char *text) const
{
    // Needs just the bank's language, not its texts, so it also works for a bank whose files did
    // not load.
    int locale = getBankLocale(bank);
    if (text == nullptr || locale < 0)
        return nullptr;
    static std::string result;
    // The new string is complete before it is assigned, so text may point into the previous
    // result.
    result = replaceLocaleCode(text, locales[locale].code);
    return result.c_str();
}

const char *LocaleManager::getLocaleCode(int localeIndex) const
{
    static char code[3];
    code[0] = '\0';
    if (localeIndex >= 0 && localeIndex < maxLocales)
    {
        // An index in range that was never declared still has the default code "aa".
        code[0] = locales[localeIndex].code[0];
        code[1] = locales[localeIndex].code[1];
        code[2] = '\0';
    }
    return code;
}
} // namespace util

// [SECTION] The game's banks

namespace game
{
namespace
{
KRLocaleManager *localeInstance = nullptr;
} // namespace

KRLocaleManager *KRLocaleManager::getInstance()
{
    if (localeInstance != nullptr)
        return localeInstance;
    // Loading follows construction because loadBank calls getBankIndex, which is pure virtual in
    // the base class and so cannot be reached from the base constructor.
    localeInstance = new KRLocaleManager();
    localeInstance->initLocales(localesFile);
    localeInstance->setBankLocale(BANK_GUI, getOptionInt(OPTION_MENU_LANGUAGE), "Gui");
    localeInstance->setBankLocale(BANK_SUBTITLES, getOptionInt(OPTION_SUBTITLE_LANGUAGE), "Subtitles");
    localeInstance->setBankLocale(BANK_SPEECH, getOptionInt(OPTION_SPEECH_LANGUAGE), "Speech");
    // Needs both earlier steps: the codes from initLocales and the bank names and languages from
    // setBankLocale.
    localeInstance->loadBanks();
    if (localeInstance->getResource(BANK_GUI) == nullptr)
        Logger::getInstance()->error("Failed to load locale resource BANK_GUI");
    if (localeInstance->getResource(BANK_SPEECH) == nullptr)
        Logger::getInstance()->error("Failed to load locale resource BANK_SPEECH");
    if (localeInstance->getResource(BANK_SUBTITLES) == nullptr)
        Logger::getInstance()->error("Failed to load locale resource BANK_SUBTITLES");
    return localeInstance;
}

void KRLocaleManager::cleanInstance()
{
    // Texts obtained from getString point into the instance and end with it, except for the
    // placeholder. Deleting null does nothing, so a call without an instance is harmless.
    delete localeInstance;
    localeInstance = nullptr;
}

// The match is exact, including case. The names must equal those given to setBankLocale in
// getInstance and the group names in the configuration file, or loadBank skips the bank.
int KRLocaleManager::getBankIndex(const char *bankName) const
{
    if (bankName == nullptr)
        return -1;
    if (strcmp(bankName, "Gui") == 0)
        return BANK_GUI;
    if (strcmp(bankName, "Speech") == 0)
        return BANK_SPEECH;
    if (strcmp(bankName, "Subtitles") == 0)
        return BANK_SUBTITLES;
    return -1;
}
} // namespace game

using game::KRLocaleManager;

const char *getLocaleGuiString(const char *key)
{
    return KRLocaleManager::getInstance()->getString(KRLocaleManager::BANK_GUI, key);
}

const char *getLocaleSubtitleString(const char *key)
{
    return KRLocaleManager::getInstance()->getString(KRLocaleManager::BANK_SUBTITLES, key);
}

const char *expandLocaleGuiString(const char *text)
{
    return KRLocaleManager::getInstance()->expandString(KRLocaleManager::BANK_GUI, text);
}

const char *expandLocaleSubtitleString(const char *text)
{
    return KRLocaleManager::getInstance()->expandString(KRLocaleManager::BANK_SUBTITLES, text);
}

const char *localizeSpeechString(const char *text)
{
    return KRLocaleManager::getInstance()->localizeFileName(KRLocaleManager::BANK_SPEECH, text);
}

int getLocaleGuiInt(const char *key, int defaultValue)
{
    const char *value = nullptr;
    if (!KRLocaleManager::getInstance()->tryGetString(KRLocaleManager::BANK_GUI, key, &value))
        return defaultValue;
    // strtoll sets errno only on failure. A leftover ERANGE would make a plain "12" fail the range
    // test below and come back as 100000.
    errno = 0;
    char *end = nullptr;
    const long long number = strtoll(value, &end, 10);
    // No digits were read, as in "abc". "12px" passes and gives 12.
    if (end == value)
        return defaultValue;
    if (number >= -maxLocaleGuiInt && number <= maxLocaleGuiInt && errno != ERANGE)
        return int(number);
    // "250000" becomes 100000 and "-250000" becomes -100000. Values too big for long long arrive
    // as its limits with their sign kept, so they are held the same way.
    const int held = number < 0 ? -maxLocaleGuiInt : maxLocaleGuiInt;
    static std::set<std::string> reported;
    // insert reports true for a new key only, so repeated layout calls do not flood the log. key
    // is not null here, since tryGetString fails for a null key.
    if (reported.insert(key).second)
    {
        const std::string file = KRLocaleManager::getInstance()->getSourceFile(KRLocaleManager::BANK_GUI, key);
        Logger::getInstance()->warning(std::string("getLocaleGuiInt - ") + key + " = " + value + " in " +
                                       (file.empty() ? std::string("the Gui bank") : file) + " is outside " +
                                       std::to_string(-maxLocaleGuiInt) + " .. " + std::to_string(maxLocaleGuiInt) +
                                       ", taken as " + std::to_string(held) + ".");
    }
    return held;
}
