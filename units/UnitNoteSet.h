// A set of units, most often of a few: up to six sit in place, in one cache
// line, and a set that grows past them moves to a hash set. Adding, finding
// and taking out cost the same at any size.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

namespace game
{

class Unit;

class UnitNoteSet
{
  public:
    UnitNoteSet() = default;
    UnitNoteSet(const UnitNoteSet &) = delete;
    UnitNoteSet &operator=(const UnitNoteSet &) = delete;

    // False when the unit is in the set already.
    bool insert(Unit *unit)
    {
        if (many)
            return many->insert(unit).second;
        for (int k = 0; k < fewCount; k++)
            if (few[k] == unit)
                return false;
        if (fewCount < FEW)
        {
            few[fewCount++] = unit;
            return true;
        }
        many = std::make_unique<std::unordered_set<Unit *>>(few, few + FEW);
        fewCount = 0;
        return many->insert(unit).second;
    }
    void erase(Unit *unit)
    {
        if (many)
        {
            many->erase(unit);
            return;
        }
        for (int k = 0; k < fewCount; k++)
            if (few[k] == unit)
            {
                few[k] = few[--fewCount];
                return;
            }
    }
    size_t size() const { return many ? many->size() : size_t(fewCount); }
    bool empty() const { return size() == 0; }
    // A copy, for a walk that changes the set.
    std::vector<Unit *> toVector() const
    {
        return many ? std::vector<Unit *>(many->begin(), many->end()) : std::vector<Unit *>(few, few + fewCount);
    }
    template <typename Visit> void forEach(Visit visit) const
    {
        if (many)
            for (Unit *unit : *many)
                visit(unit);
        else
            for (int k = 0; k < fewCount; k++)
                visit(few[k]);
    }

  private:
    static constexpr int FEW = 6;
    Unit *few[FEW] = {};
    int fewCount = 0;
    std::unique_ptr<std::unordered_set<Unit *>> many;
};

} // namespace game
