// Unit variables: 64 numbered ints per unit, named by one shared table from
// "Data/Units/unitvariables.txt", and named custom ints made on first use.
#pragma once
#include <map>
#include <memory>
#include <string>

namespace game
{

inline constexpr int UNIT_VARIABLES = 64;

class UnitVariables
{
  public:
    // Reads the shared name table; called by the game.
    static void init();
    static void uninit();
    // 0..63, or -1 (with a warning) for an unknown name.
    static int getVariableNumberByName(const char *name);
    // The same without the warning (developer views ask every frame).
    static int findVariableNumberByName(const char *name);

    int getCount() const { return UNIT_VARIABLES; }
    // The caller checks the number.
    int getValue(int number) const { return values[number]; }
    void setValue(int number, int value) { values[number] = value; }
    void setCustom(const std::string &name, int value);
    int getCustom(const std::string &name);
    bool hasCustomMap() const { return custom != nullptr; }
    void reset();

  private:
    int values[UNIT_VARIABLES] = {};
    std::unique_ptr<std::map<std::string, int>> custom;
};

} // namespace game
