#include "visual/TerrainMaterial.h"

#include "terrain/AreaMap.h"
#include "terrain/GameMap.h"

namespace
{
constexpr int paletteSize = 16;

struct Palette
{
    int slots[paletteSize];
    Palette() { reset(); }
    void reset()
    {
        for (int i = 0; i < paletteSize; ++i)
            slots[i] = i;
    }
};

Palette &palette()
{
    static Palette instance;
    return instance;
}
} // namespace

int getTerrainMaterialForPaletteSlot(int slot)
{
    return slot >= 0 && slot < paletteSize ? palette().slots[slot] : 0;
}

void setTerrainMaterialForPaletteSlot(int slot, int material)
{
    if (slot >= 0 && slot < paletteSize)
        palette().slots[slot] = material;
}

void resetTerrainMaterialPalette()
{
    palette().reset();
}

int getTerrainMaterialAt(const game::GameMap *map, const Vector3 &position)
{
    if (map == nullptr || map->getAreaMap() == nullptr)
        return 0;
    const int col = map->scaledToObstacleX(position.x);
    const int row = map->scaledToObstacleY(position.z);
    return getTerrainMaterialForPaletteSlot(map->getAreaMap()->getMaskedValue(col, row, 15));
}

bool isTerrainMaterialAt(const game::GameMap *map, const Vector3 &position, int material)
{
    return getTerrainMaterialAt(map, position) == material;
}
