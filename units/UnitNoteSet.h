// A set of pointers, most often of a few: up to six sit in place, in one
// cache line, and a set that grows past them moves to a hash set. Adding,
// finding and taking out cost the same at any size.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

namespace game
{

template <typename T> class NoteSet
{
  public:
    NoteSet() = default;
    NoteSet(const NoteSet &) = delete;
    NoteSet &operator=(const NoteSet &) = delete;

    // False when the item is in the set already.
    bool insert(T *item)
    {
        if (many)
            return many->insert(item).second;
        for (int k = 0; k < fewCount; k++)
            if (few[k] == item)
                return false;
        if (fewCount < FEW)
        {
            few[fewCount++] = item;
            return true;
        }
        many = std::make_unique<std::unordered_set<T *>>(few, few + FEW);
        fewCount = 0;
        return many->insert(item).second;
    }
    void erase(T *item)
    {
        if (many)
        {
            many->erase(item);
            return;
        }
        for (int k = 0; k < fewCount; k++)
            if (few[k] == item)
            {
                few[k] = few[--fewCount];
                return;
            }
    }
    void clear()
    {
        many.reset();
        fewCount = 0;
    }
    size_t size() const { return many ? many->size() : size_t(fewCount); }
    bool empty() const { return size() == 0; }
    // A copy, for a walk that changes the set.
    std::vector<T *> toVector() const
    {
        return many ? std::vector<T *>(many->begin(), many->end()) : std::vector<T *>(few, few + fewCount);
    }
    template <typename Visit> void forEach(Visit visit) const
    {
        if (many)
            for (T *item : *many)
                visit(item);
        else
            for (int k = 0; k < fewCount; k++)
                visit(few[k]);
    }

  private:
    static constexpr int FEW = 6;
    T *few[FEW] = {};
    int fewCount = 0;
    std::unique_ptr<std::unordered_set<T *>> many;
};

struct UnitReferences;
class UnitSlot;
// The reference blocks of the units a unit names, or that name it.
using UnitNoteSet = NoteSet<UnitReferences>;
// The slots outside the units that hold a unit.
using UnitSlotSet = NoteSet<UnitSlot>;

} // namespace game
