// The launcher's settings: each a few named choices read from
// "config/launcher.txt", each choice a set of option values. The dialogs ask
// which choice matches the current options and apply the one picked.
//
// File form (text definition file): a top-level group per setting, a group
// per choice inside it, and in each choice "option = value" lines plus an
// optional "_POSITION = n", the choice's slot in the display order.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace norquell
{
class ModManager;
}

namespace norquell::launcher
{

// Option name and value text pairs of one choice, in the file's key order.
class OptionValueList
{
  public:
    void add(const std::string &option, const std::string &value) { pairs.emplace_back(option, value); }
    bool empty() const { return pairs.empty(); }
    // Sets each known option from its value text; unknown options and texts
    // that do not convert are skipped.
    void apply() const;
    // True when every pair equals the option's value (floats within 1e-5);
    // an unknown option never matches, an empty list always does.
    bool matchesCurrentValues() const;

  private:
    std::vector<std::pair<std::string, std::string>> pairs;
};

class LauncherSetting
{
  public:
    // A negative position appends; otherwise the slot at position is set,
    // growing the table with empty slots as needed.
    void addChoice(const std::string &name, const OptionValueList &values, int position);
    // Non-empty names in slot order.
    std::vector<std::string> getChoiceNames() const;
    // The first non-empty slot matching the options, or the empty text.
    std::string getCurrentChoice() const;
    // Applies every slot of that exact name, in slot order.
    void applyChoice(const std::string &name) const;

  private:
    std::vector<std::string> names;
    std::vector<OptionValueList> values;
};

class LauncherSettings
{
  public:
    static constexpr const char *settingsFile = "config/launcher.txt";
    static constexpr const char *positionKey = "_POSITION";

    // mods: tells whether a mod is active (the file then lies two levels up).
    explicit LauncherSettings(const ModManager *mods) : mods(mods) {}

    // Adds the settings of the file not held yet; a setting already held
    // stays as it was. A missing file adds nothing.
    void load();
    std::vector<std::string> getChoiceNames(const std::string &setting) const;
    std::string getCurrentChoice(const std::string &setting) const;
    void applyChoice(const std::string &setting, const std::string &choice) const;

  private:
    const ModManager *mods;
    std::map<std::string, LauncherSetting> settings;
};

// Whole-text conversions of value texts: no leading or trailing characters.
// Booleans are "0" or "1" only.
bool parseLauncherBool(const std::string &text, bool &value);
bool parseLauncherInt(const std::string &text, int &value);
bool parseLauncherFloat(const std::string &text, float &value);

} // namespace norquell::launcher
