// The option table at run time: one GameOption per row, values taken at
// start-up from the locked file, the user's "Config/options.txt", the default
// file and the table, kept in GameConfigs, and the saved ones written back.
#pragma once
#include "core/GameOptionIds.h"
#include "core/GameOptionTable.h"
#include "core/IScriptVariable.h"

#include <string>
#include <vector>

namespace game
{
class GameConfigs;
class GameOptionManager;

// One row of the option table; every operation forwards to the manager.
class GameOption : public IScriptVariable
{
  public:
    GameOption(GameOptionManager *manager, int id);

    int getVariableType() override;
    // The setters refuse read-only options with a warning.
    void setIntValue(int value) override;
    void setBooleanValue(bool value) override;
    void setFloatValue(float value) override;
    void setStringValue(const char *value) override;
    int getIntValue() override;
    bool getBooleanValue() override;
    float getFloatValue() override;
    const char *getStringValue() override;
    bool isReadOnly() const { return readOnly; }
    bool isToggleable();
    void toggleValue();
    void resetValue();
    // True when a change must be pushed into the running game (the option
    // applier); the manager applies nothing itself.
    bool doesNeedApply();
    // Set by the load for options of the locked file; nothing clears it.
    void setReadOnly() { readOnly = true; }
    int getId() const { return id; }

  private:
    GameOptionManager *manager;
    int id;
    bool readOnly = false;
};

class GameOptionManager
{
  public:
    static constexpr const char *userFile = "Config/options.txt";
    static constexpr const char *defaultFile = "Data/Misc/default_game_options.txt";
    static constexpr const char *lockedFile = "Data/Misc/locked_game_options.txt";

    static GameOptionManager *getInstance();
    // Saves, then destroys the options and the manager. GameConfigs stays.
    static void cleanInstance();

    // Creates the options and takes their values; once at start-up, before
    // the command line is applied and before any option is read.
    void load();
    // Writes the options whose type code ends with "+" to "Config/options.txt",
    // whole or not at all; a failure is logged. Before a load it writes nothing.
    void save();

    // Null before the load, and (with a warning) for an id outside 0..379.
    GameOption *getOptionById(int id);
    // Exact, case-sensitive; null for a name that is not in the table.
    GameOption *getOptionByName(const char *name);
    // The empty text for an id outside the table.
    const char *getOptionNameForId(int id);
    // 1 bool, 2 int, 3 float, 4 string; 0 for an id outside the table.
    int getOptionType(int id);
    bool isOptionToggleable(int id);
    // Bool: negated. Int and float: plus the step, back to 0 past the maximum.
    void toggleOptionValue(int id);
    // Back to the table default (unless that is "-").
    void resetOptionValue(int id);
    bool doesOptionNeedApply(int id);

    int getIntOptionValue(int id);
    bool getBooleanOptionValue(int id);
    float getFloatOptionValue(int id);
    const char *getStringOptionValue(int id);
    // Refused with the warning "Cannot change a read-only option value." for
    // read-only options, and with a warning for the program options once
    // they are locked. A float that is not finite is refused with a warning.
    void setIntOptionValue(int id, int value);
    void setBooleanOptionValue(int id, bool value);
    void setFloatOptionValue(int id, float value);
    void setStringOptionValue(int id, const char *value);
    // A value written as text (the command line): set when it reads whole as
    // the option's type (a bool also from no text at all) and lies in the
    // option's range; otherwise nothing is set and problem says why.
    bool setOptionValueFromText(int id, const std::string &text, std::string &problem);
    // The values a number option takes: 0 up to its table maximum (or its
    // default, where that is higher); false for an option without a maximum.
    bool getOptionRange(int id, double &lowest, double &highest);

    // Every GameOption in id order; none before the load.
    const std::vector<GameOption> &getOptions() const { return optionStore; }

    // Options naming a program the game runs: taken only from the user's
    // own file and the command line, never from the default or locked file.
    static bool isProgramOption(int id);
    // Called once the user's file and the command line are applied: from
    // then on every change of a program option (set, toggle, reset, by any
    // caller) is refused with a warning, so that nothing the game reads
    // later (scripts, the console, a save) chooses what it executes.
    void lockProgramOptions() { programOptionsLocked = true; }

  private:
    GameOptionManager();
    ~GameOptionManager();
    GameOptionManager(const GameOptionManager &) = delete;
    GameOptionManager &operator=(const GameOptionManager &) = delete;

    bool isValidId(const char *operation, int id);
    bool refuseReadOnly(int id);

    GameConfigs *configs;
    // The options, made at the first load, all at once and in id order.
    std::vector<GameOption> optionStore;
    GameOption *optionsById[gameOptionCount] = {};
    bool programOptionsLocked = false;
};

// The shorthand used throughout the game; false, 0 or 0.0 before the load
// and (with a warning) for an id outside the table.
bool getOptionBool(int id);
int getOptionInt(int id);
float getOptionFloat(int id);
} // namespace game
