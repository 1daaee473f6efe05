// The engine terrain's spatial index of object instances: a grid of 8-unit
// cells on the ground plane, so rays and radius searches meet only the
// instances near them whatever the count. The terrain hands out writable
// instance records, so every record handed out is noted and put back in its
// cell before the next query.
#pragma once
#include "core/Vector.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vrell
{

class TerrainObjectIndex
{
  public:
    using Entry = std::pair<int, int>; // model, instance
    using PositionOf = std::function<Vector3(int model, int instance)>;

    void add(int model, int instance, const Vector3 &position);
    // The record may change: its cell is checked at the next query.
    void touch(int model, int instance);
    // Moves the touched instances to the cells their positions are in now.
    void refresh(const PositionOf &positionOf);
    // Every instance whose cell meets the ground box, and those at no finite
    // place, in no particular order.
    void collect(float minX, float minZ, float maxX, float maxZ, std::vector<Entry> &found) const;

  private:
    static uint64_t keyFor(const Vector3 &position);
    void insert(int model, int instance, uint64_t key);
    void erase(int model, int instance, uint64_t key);

    std::unordered_map<uint64_t, std::vector<Entry>> cells;
    // Per model and instance: the cell it is filed under.
    std::vector<std::vector<uint64_t>> filedUnder;
    std::vector<std::vector<uint8_t>> touchedFlags;
    std::vector<Entry> touched;
};

} // namespace vrell
