#include "units/UnitReferences.h"

#include <memory>
#include <new>
#include <vector>

namespace game
{

namespace
{

// Blocks in chunks that never move, a freed block taken again first. Units
// are made and deleted on the game's thread only.
class UnitReferencePool
{
  public:
    UnitReferences *take(Unit *unit)
    {
        if (freeBlocks.empty())
            grow();
        void *place = freeBlocks.back();
        freeBlocks.pop_back();
        return new (place) UnitReferences(unit);
    }
    void give(UnitReferences *block)
    {
        block->~UnitReferences();
        freeBlocks.push_back(block);
    }

  private:
    static constexpr size_t CHUNK = 256;
    union Cell
    {
        Cell() {}
        ~Cell() {}
        UnitReferences block;
    };
    void grow()
    {
        chunks.push_back(std::make_unique<Cell[]>(CHUNK));
        Cell *cells = chunks.back().get();
        // Taken from the back: the first block of the chunk goes first, so
        // units made in a row get neighbouring blocks.
        for (size_t k = CHUNK; k-- > 0;)
            freeBlocks.push_back(&cells[k].block);
    }
    std::vector<std::unique_ptr<Cell[]>> chunks;
    std::vector<void *> freeBlocks;
};

UnitReferencePool &pool()
{
    // Never destroyed: a unit of a static may outlive every other static.
    static UnitReferencePool *const instance = new UnitReferencePool();
    return *instance;
}

} // namespace

UnitReferences *UnitReferences::take(Unit *unit)
{
    return pool().take(unit);
}

void UnitReferences::give(UnitReferences *block)
{
    if (block != nullptr)
        pool().give(block);
}

} // namespace game
