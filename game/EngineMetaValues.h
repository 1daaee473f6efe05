// Named values that scripts define, set and read across missions and
// processes. Kept as text with a type; only integers are used. The number of
// names is capped, and nothing removes a name.
#pragma once

namespace game
{

class EngineMetaValues
{
  public:
    static constexpr int typeInt = 0;
    // Names added past this many are refused (10001 names at most).
    static constexpr int nameLimit = 10000;

    static bool hasMetaValue(const char *name);
    static bool isMetaValueInt(const char *name);
    // 0 for a missing name.
    static int getMetaValueInt(const char *name);
    // A new name gets the integer type; an existing one keeps its type.
    static void setMetaValueInt(const char *name, int value);
};

} // namespace game
