// A pointer to a unit kept outside the units (a script register, an item's
// use), noted on the unit while it holds it, so that the unit leaving clears
// the slots that hold it without a walk over every slot there is. A copy is
// a slot of its own, noted on its own.
#pragma once
#include <cstdint>

namespace game
{

class Unit;

class UnitSlot
{
  public:
    // Which holders a removal clears: each listener clears its own.
    enum class Kind : uint8_t
    {
        Script,
        ItemUse
    };
    explicit UnitSlot(Kind kind) : kind(kind) {}
    ~UnitSlot() { set(nullptr); }
    UnitSlot(const UnitSlot &other) : kind(other.kind) { set(other.held); }
    UnitSlot &operator=(const UnitSlot &other)
    {
        set(other.held);
        return *this;
    }
    UnitSlot &operator=(Unit *unit)
    {
        set(unit);
        return *this;
    }
    operator Unit *() const { return held; }
    Unit *operator->() const { return held; }
    Unit *get() const { return held; }
    Kind getKind() const { return kind; }
    void set(Unit *unit)
    {
        if (unit != held)
            change(unit);
    }

  private:
    friend class Unit;
    void change(Unit *unit);
    Unit *held = nullptr;
    const Kind kind;
};

} // namespace game
