// The grid of terrain object instances.
#include "platform/engine/TerrainObjectIndex.h"

#include <algorithm>
#include <cmath>

namespace vrell
{

namespace
{
constexpr float cellSize = 8.0f;
// Cells past this reach, and places that are no number, share one list
// that every query takes.
constexpr float farthest = 1.0e8f;
// The key of a cell no finite place within farthest has.
constexpr uint64_t nowhere = 0x8000000080000000ull;

// Both numbers fit 32 bits, as places within farthest give cells of about 12,500,000 at most
// either way. The inner uint32_t keeps a negative z from spreading its sign over the x half: x -1,
// z 2 packs to 0xFFFFFFFF00000002.
uint64_t packCell(int64_t x, int64_t z)
{
    return (uint64_t(uint32_t(int32_t(x))) << 32) | uint32_t(int32_t(z));
}

int64_t cellOf(float v)
{
    // Rounds down, not towards zero, so -0.5 falls in cell -1 and doesn't share cell 0 with 0.5.
    return int64_t(std::floor(v / cellSize));
}
} // namespace

uint64_t TerrainObjectIndex::keyFor(const Vector3 &position)
{
    // The tests are negated because a comparison with NaN is false, which sends NaN to nowhere as
    // well. Height plays no part.
    if (!(std::fabs(position.x) < farthest) || !(std::fabs(position.z) < farthest))
        return nowhere;
    return packCell(cellOf(position.x), cellOf(position.z));
}

void TerrainObjectIndex::insert(int model, int instance, uint64_t key)
{
    cells[key].emplace_back(model, instance);
    // Needs a slot that add has already sized. refresh later reads this key to know which list to
    // take the entry out of.
    filedUnder[size_t(model)][size_t(instance)] = key;
}

void TerrainObjectIndex::erase(int model, int instance, uint64_t key)
{
    auto cell = cells.find(key);
    if (cell == cells.end())
        return;
    std::vector<Entry> &list = cell->second;
    auto it = std::find(list.begin(), list.end(), Entry(model, instance));
    // The last entry fills the gap, so nothing is shifted, but the list's order changes.
    if (it != list.end())
    {
        *it = list.back();
        list.pop_back();
    }
    // Dropping empty lists keeps cells.size() the number of filled cells, which collect weighs a
    // box against.
    if (list.empty())
        cells.erase(cell);
}

void TerrainObjectIndex::add(int model, int instance, const Vector3 &position)
{
    if (model < 0 || instance < 0)
        return;
    if (filedUnder.size() <= size_t(model))
    {
        filedUnder.resize(size_t(model) + 1);
        touchedFlags.resize(size_t(model) + 1);
    }
    if (filedUnder[size_t(model)].size() <= size_t(instance))
    {
        // Both tables grow together, so the bounds test in touch, made on the flags alone, holds
        // for filedUnder too.
        filedUnder[size_t(model)].resize(size_t(instance) + 1, nowhere);
        touchedFlags[size_t(model)].resize(size_t(instance) + 1, 0);
    }
    insert(model, instance, keyFor(position));
}

void TerrainObjectIndex::touch(int model, int instance)
{
    if (model < 0 || size_t(model) >= touchedFlags.size() || instance < 0 ||
        size_t(instance) >= touchedFlags[size_t(model)].size())
        return;
    uint8_t &flag = touchedFlags[size_t(model)][size_t(instance)];
    // The flag keeps an instance in the touched list once, however often its record is handed out
    // between two queries.
    if (flag == 0)
    {
        flag = 1;
        touched.emplace_back(model, instance);
    }
}

void TerrainObjectIndex::refresh(const PositionOf &positionOf)
{
    for (const auto &[model, instance] : touched)
    {
        touchedFlags[size_t(model)][size_t(instance)] = 0;
        const uint64_t was = filedUnder[size_t(model)][size_t(instance)];
        const uint64_t now = keyFor(positionOf(model, instance));
        if (now != was)
        {
            erase(model, instance, was);
            insert(model, instance, now);
        }
    }
    touched.clear();
}

void TerrainObjectIndex::collect(float minX, float minZ, float maxX, float maxZ, std::vector<Entry> &found) const
{
    if (auto far = cells.find(nowhere); far != cells.end())
        found.insert(found.end(), far->second.begin(), far->second.end());
    minX = std::max(minX, -farthest), minZ = std::max(minZ, -farthest);
    maxX = std::min(maxX, farthest), maxZ = std::min(maxZ, farthest);
    // A box with a NaN side, or wholly past farthest, ends here with just the nowhere list.
    if (!(minX <= maxX) || !(minZ <= maxZ))
        return;
    const int64_t x0 = cellOf(minX), x1 = cellOf(maxX), z0 = cellOf(minZ), z1 = cellOf(maxZ);
    const double span = double(x1 - x0 + 1) * double(z1 - z0 + 1);
    if (span > double(cells.size()))
    {
        // A box wider than the filled cells: walk those instead.
        for (const auto &[key, list] : cells)
        {
            if (key == nowhere)
                continue;
            // Going back through int32_t restores the sign: 0xFFFFFFFF becomes -1 again.
            const int64_t x = int32_t(uint32_t(key >> 32)), z = int32_t(uint32_t(key));
            if (x >= x0 && x <= x1 && z >= z0 && z <= z1)
                found.insert(found.end(), list.begin(), list.end());
        }
        return;
    }
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t z = z0; z <= z1; ++z)
            if (auto cell = cells.find(packCell(x, z)); cell != cells.end())
                found.insert(found.end(), cell->second.begin(), cell->second.end());
}

} // namespace vrell
