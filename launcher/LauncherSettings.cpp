// Launcher settings: reading "config/launcher.txt", matching and applying
// choices through the option manager.
#include "launcher/LauncherSettings.h"

#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "core/InputStream.h"
#include "core/Logger.h"
#include "core/TextUtils.h"
#include "core/ModManager.h"
#include "core/Parser.h"

#include <charconv>
#include <cmath>

namespace norquell::launcher
{

using game::GameOption;
using game::GameOptionManager;

namespace
{
// Turns the settings file into named choices and carries them to and from the game options. load
// parses the file into settings, each with its choices, and each choice with a list of option
// names and value texts. A page asks for the choice names and the current choice, which is found
// by comparing every listed value with the options, and hands back a choice name to have its
// values applied. Texts are converted only when compared or applied, by the type the option itself
// reports, so a bad value shows up then and not while loading.
enum VariableType
{
    // These numbers have to equal what getVariableType returns, as apply and matchesCurrentValues
    // switch on it.
    TypeBool = 1,
    TypeInt = 2,
    TypeFloat = 3,
    TypeString = 4
};

// Slots beyond this would only grow the table from a typing error.
constexpr int maxChoicePosition = 255;

void logBadValue(const std::string &option, const std::string &value)
{
    Logger::getInstance()->warning(std::string("LauncherSettings - Value \"") + printableText(value) +
                                   "\" of option \"" + printableText(option) +
                                   "\" in " + LauncherSettings::settingsFile + " does not convert; skipped.");
}
} // namespace

// Takes "0" and "1" alone; "true" fails and leaves the value untouched. The "true" and "false" of
// the check boxes are names of choices, not option values.
bool parseLauncherBool(const std::string &text, bool &value)
{
    if (text == "0" || text == "1")
    {
        value = text == "1";
        return true;
    }
    return false;
}

// The whole text has to be a number: "+5" gives 5, while an empty text, "12x" and a number too
// large for int fail. The plus is skipped by hand because from_chars does not take one. A failed
// call may still have changed the value: "12x" leaves 12 in it.
bool parseLauncherInt(const std::string &text, int &value)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    auto [ptr, error] = std::from_chars(begin, end, value);
    return error == std::errc() && ptr == end && begin != end;
}

// The fixed format takes no exponent, so "1e3" stops at the e and fails. from_chars accepts "inf"
// and "nan", which the last test turns away. The decimal sign is a point whatever the system's
// locale.
bool parseLauncherFloat(const std::string &text, float &value)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    auto [ptr, error] = std::from_chars(begin, end, value, std::chars_format::fixed);
    return error == std::errc() && ptr == end && begin != end && std::isfinite(value);
}

// A bad value is logged and skipped while the rest of the list still applies. An option the
// manager does not know is passed over without a log line.
void OptionValueList::apply() const
{
    GameOptionManager *options = GameOptionManager::getInstance();
    for (const auto &[name, text] : pairs)
    {
        GameOption *option = options->getOptionByName(name.c_str());
        if (option == nullptr)
            continue;
        switch (option->getVariableType())
        {
        case TypeBool:
        {
            bool value;
            if (parseLauncherBool(text, value))
                option->setBooleanValue(value);
            else
                logBadValue(name, text);
            break;
        }
        case TypeInt:
        {
            int value;
            if (parseLauncherInt(text, value))
                option->setIntValue(value);
            else
                logBadValue(name, text);
            break;
        }
        case TypeFloat:
        {
            float value;
            if (parseLauncherFloat(text, value))
                option->setFloatValue(value);
            else
                logBadValue(name, text);
            break;
        }
        case TypeString:
            option->setStringValue(text.c_str());
            break;
        default:
            break;
        }
    }
}

// Stricter than apply: an unknown option or a value that does not convert makes the whole choice a
// mismatch. An empty list matches whatever the options hold.
bool OptionValueList::matchesCurrentValues() const
{
    GameOptionManager *options = GameOptionManager::getInstance();
    for (const auto &[name, text] : pairs)
    {
        GameOption *option = options->getOptionByName(name.c_str());
        if (option == nullptr)
            return false;
        switch (option->getVariableType())
        {
        case TypeBool:
        {
            bool value;
            if (!parseLauncherBool(text, value) || value != option->getBooleanValue())
                return false;
            break;
        }
        case TypeInt:
        {
            int value;
            if (!parseLauncherInt(text, value) || value != option->getIntValue())
                return false;
            break;
        }
        case TypeFloat:
        {
            float value;
            // Floats match within 0.00001, as a stored value need not equal the parsed text
            // exactly: 0.500004 matches "0.5", 0.50002 does not. Written as a negated "less than",
            // the test also counts a NaN as a mismatch.
            if (!parseLauncherFloat(text, value) || !(std::fabs(float(option->getFloatValue() - value)) < 0.00001f))
                return false;
            break;
        }
        case TypeString:
            if (text != option->getStringValue())
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

// Keeps names and values the same length, so that one index serves both. Position 3 in an empty
// setting makes four slots, of which 0 to 2 stay as gaps with empty names; a choice appended next
// goes to slot 4 and not into a gap. A position already taken is overwritten.
void LauncherSetting::addChoice(const std::string &name, const OptionValueList &list, int position)
{
    if (position < 0)
    {
        names.push_back(name);
        values.push_back(list);
        return;
    }
    if (size_t(position) >= names.size())
    {
        names.resize(size_t(position) + 1);
        values.resize(size_t(position) + 1);
    }
    names[size_t(position)] = name;
    values[size_t(position)] = list;
}

std::vector<std::string> LauncherSetting::getChoiceNames() const
{
    std::vector<std::string> result;
    for (const std::string &name : names)
        if (!name.empty())
            result.push_back(name);
    return result;
}

// The first match in slot order wins, so where two choices fit the same options, the earlier one
// is shown. Gaps are skipped, as their empty lists would match anything.
std::string LauncherSetting::getCurrentChoice() const
{
    for (size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty() && values[i].matchesCurrentValues())
            return names[i];
    return std::string();
}

// An empty name, as a list without a selection gives, meets the gaps, whose lists are empty, and
// so changes nothing there. Where several slots share the name, each is applied in slot order.
void LauncherSetting::applyChoice(const std::string &name) const
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            values[i].apply();
}

void LauncherSettings::load()
{
    // With a mod active the working directory is "Mods/<mod>" under the
    // start directory, where the settings file lives.
    std::string path = settingsFile;
    if (mods != nullptr && mods->getActiveModIndex() >= 0)
        path = std::string("..\\..\\") + settingsFile;

    // The launcher's own path: it may climb out of the mod's folder.
    filesystem::InputStream stream =
        filesystem::FilePackageManager::getInstance().getFile(path, filesystem::PathOrigin::program);
    editor::Parser parser(false, false);
    parser.readStream(stream, path);
    const editor::ParserGroup &root = parser.getRootGroup();
    for (int s = 0; s < root.getSubGroupCount(); ++s)
    {
        const std::string &settingName = root.getSubGroupName(s);
        const editor::ParserGroup &settingGroup = root.getSubGroupByIndex(s);
        LauncherSetting setting;
        for (int c = 0; c < settingGroup.getSubGroupCount(); ++c)
        {
            const std::string &choiceName = settingGroup.getSubGroupName(c);
            const editor::ParserGroup &choiceGroup = settingGroup.getSubGroupByIndex(c);
            OptionValueList list;
            // Stays -1 when the choice names no position, which makes addChoice append it.
            int position = -1;
            for (int k = 0; k < choiceGroup.getValueCount(); ++k)
            {
                const std::string &key = choiceGroup.getValueKey(k);
                const std::string &value = choiceGroup.getValue(key);
                // This key places the choice within its setting; every other key is taken as an
                // option name, without a check that the option exists.
                if (key == positionKey)
                {
                    if (!parseLauncherInt(value, position) || position < 0 || position > maxChoicePosition)
                    {
                        Logger::getInstance()->warning(std::string("LauncherSettings::load - Bad ") + positionKey +
                                                       " \"" + printableText(value) + "\" of choice \"" +
                                                       printableText(choiceName) + "\" in " +
                                                       path + "; the choice is appended.");
                        // Needed because the parser may have stored a number already: "300"
                        // converts, yet lies beyond the last slot allowed.
                        position = -1;
                    }
                }
                else
                {
                    list.add(key, value);
                }
            }
            setting.addChoice(choiceName, list, position);
        }
        settings.emplace(settingName, std::move(setting));
    }
}

// A setting missing from the file gives no names here and an empty current choice below, so its
// list gets no entries and its check box stays unchecked.
std::vector<std::string> LauncherSettings::getChoiceNames(const std::string &setting) const
{
    auto it = settings.find(setting);
    return it == settings.end() ? std::vector<std::string>() : it->second.getChoiceNames();
}

std::string LauncherSettings::getCurrentChoice(const std::string &setting) const
{
    auto it = settings.find(setting);
    return it == settings.end() ? std::string() : it->second.getCurrentChoice();
}

// An unknown setting is ignored, so a control without an entry in the file leaves the options as
// they are.
void LauncherSettings::applyChoice(const std::string &setting, const std::string &choice) const
{
    auto it = settings.find(setting);
    if (it != settings.end())
        it->second.applyChoice(choice);
}

} // namespace norquell::launcher
