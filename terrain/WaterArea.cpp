/*
 * Keeps named rectangles of water and answers how deep a point lies in them. An area takes its
 * size from its decoration, and each setter for place, height or decoration runs update, which
 * pushes the values to the decoration and recomputes the bounds. The manager owns the areas; its
 * maxHeight must be refreshed through updateMaxHeight after heights change, as setHeight does not
 * do it.
 */
#include "terrain/WaterArea.h"

#include <algorithm>
#include <cstring>

namespace game
{

void WaterArea::update()
{
    // Without a decoration there is no size, so the old bounds stay.
    if (decoration == nullptr)
        return;
    const float sizeX = decoration->getWaterSizeX(), sizeZ = decoration->getWaterSizeZ();
    decoration->setWaterPosition(position);
    decoration->setWaterHeight(height);
    minZ = position.z - sizeZ * 0.5f;
    maxZ = position.z + sizeZ * 0.5f;
    minX = position.x - sizeX * 0.5f;
    maxX = position.x + sizeX * 0.5f;
}

void WaterArea::setDecoration(WaterDecoration *newDecoration)
{
    decoration = newDecoration;
    update();
}

void WaterArea::setHeight(float newHeight)
{
    height = newHeight;
    update();
}

void WaterArea::setPosition(const Vector3 &newPosition)
{
    // The y of the new position is ignored; the surface is set by setHeight.
    position.x = newPosition.x;
    position.z = newPosition.z;
    update();
}

void WaterArea::setName(const char *newName)
{
    if (newName != nullptr)
        name = newName;
    else
        name.reset();
}

WaterArea *WaterAreaManager::createWater()
{
    areas.push_back(std::make_unique<WaterArea>());
    return areas.back().get();
}

WaterArea *WaterAreaManager::getWaterByName(const char *name) const
{
    if (name == nullptr)
        return nullptr;
    for (const std::unique_ptr<WaterArea> &area : areas)
        if (area->getName() != nullptr && std::strcmp(area->getName(), name) == 0)
            return area.get();
    return nullptr;
}

void WaterAreaManager::updateMaxHeight()
{
    if (areas.empty())
        return;
    maxHeight = areas.front()->getHeight();
    for (const std::unique_ptr<WaterArea> &area : areas)
        maxHeight = std::max(maxHeight, area->getHeight());
}

float WaterAreaManager::getWaterDepthAt(const Vector3 &p) const
{
    // A quick way out that relies on maxHeight being current.
    if (p.y > maxHeight)
        return 0;
    // The first area containing the point decides, even where areas overlap. Height 5 and y 3 give
    // depth 2.
    for (const std::unique_ptr<WaterArea> &area : areas)
        if (area->contains(p.x, p.z))
            return area->getHeight() > p.y ? area->getHeight() - p.y : 0.0f;
    return 0;
}

void WaterAreaManager::decorationDeleted(WaterDecoration *decoration)
{
    for (const std::unique_ptr<WaterArea> &area : areas)
        if (decoration != nullptr && area->getDecoration() == decoration)
            area->setDecoration(nullptr);
}

} // namespace game
