// A unit's 64 numbered stored paths: whole paths with their ends, or start
// and end markers. Slot 0 is the working slot of the path commands.
#pragma once
#include "core/Vector.h"

#include <memory>
#include <optional>
#include <string>

namespace game
{

class Path;

inline constexpr int UNIT_STORED_PATHS = 64;

class UnitStoredPaths
{
  public:
    struct Slot
    {
        bool used = false;
        std::unique_ptr<Path> path;
        std::optional<std::string> name;
        bool isStart = false;
        bool isEnd = false;
        Vector3 startPosition;
        Vector3 endPosition;
    };

    UnitStoredPaths();
    ~UnitStoredPaths();
    UnitStoredPaths(const UnitStoredPaths &) = delete;
    UnitStoredPaths &operator=(const UnitStoredPaths &) = delete;

    int getCurrentPathNumber() const { return currentPathNumber; }
    void setCurrentPathNumber(int number) { currentPathNumber = number; }
    int getSlotCount() const { return UNIT_STORED_PATHS; }
    // Frees every path and name; the current path number stays.
    void reset();

    // The caller checks the slot number. The slots are made at the first
    // write: most units never store a path, and a unit made or deleted
    // then touches none of them.
    Slot &getSlot(int slot);
    const Slot &getSlot(int slot) const { return slots ? slots[slot] : unusedSlot; }

  private:
    static const Slot unusedSlot;
    int currentPathNumber = 0;
    std::unique_ptr<Slot[]> slots;
};

} // namespace game
