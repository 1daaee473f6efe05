// The terrain's baked lighting as game logic reads it: the colour map from
// "color.bin" (RGB565 texels), the brightness per obstacle cell made from
// it, and the light amount at a position (the brightness, or the light of
// the flashlights' cones where that is more).
#pragma once
#include "core/Vector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IVrell3D_Terrain;

namespace game
{

class GameMap;
class Unit;

class ColorMap
{
  public:
    // Reads "color.bin" when a path is given; without readable data every
    // colour is black.
    ColorMap(const GameMap *map, const char *path, float scaledSizeX, float scaledSizeY);

    // Map-relative u, v (0 at the low edge, 1 at the high edge).
    Vector3 getRawColorAt(float u, float v) const;
    // Times the multiplier of the cell's area: indoor where the area map
    // marks a building, outdoor elsewhere.
    Vector3 getColorAt(float u, float v) const;
    Vector3 getColorAtScaled(float x, float z) const
    {
        return getColorAt(x / scaledSizeX + 0.5f, z / scaledSizeY + 0.5f);
    }
    Vector3 getRawColorAtScaled(float x, float z) const
    {
        return getRawColorAt(x / scaledSizeX + 0.5f, z / scaledSizeY + 0.5f);
    }

    enum Selector
    {
        Indoor = 0,
        Outdoor = 1
    };
    void setMultiplier(int selector, const Vector3 &value);
    void setMultiplierValue(int selector, float value) { setMultiplier(selector, Vector3(value, value, value)); }
    Vector3 getMultiplier(int selector) const { return selector == Indoor ? indoor : outdoor; }

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool hasData() const { return !texels.empty(); }
    // RGB565 of a texel; 0 without data or outside.
    uint16_t getTexel(int x, int y) const;

    // The 565 form of a texel as "color.bin" stores it.
    static uint16_t packTexel(int red, int green, int blue)
    {
        return uint16_t((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
    }

  private:
    const GameMap *map;
    int width = 2048, height = 2048;
    Vector3 indoor{1, 1, 1}, outdoor{1, 1, 1};
    float scaledSizeX, scaledSizeY;
    std::vector<uint16_t> texels;
};

class BrightnessMap
{
  public:
    // One byte per cell of a width x height grid over the map.
    BrightnessMap(const ColorMap *colorMap, int width, int height, float scaledSizeX, float scaledSizeY);

    // 0 outside.
    int getBrightness(int col, int row) const
    {
        return col >= 0 && row >= 0 && col < width && row < height
                   ? cells[size_t(col) + size_t(row) * size_t(width)]
                   : 0;
    }
    int scaledToMapX(float x) const { return int((x / scaledSizeX + 0.5f) * float(width)); }
    int scaledToMapY(float z) const { return int((z / scaledSizeY + 0.5f) * float(height)); }
    int scaledToMapLength(float length) const { return int(length / scaledSizeX * float(width)); }
    // A light's round footprint, fading to the rim; one that leaves the map
    // is dropped whole.
    void brighten(int col, int row, int radius, float amount) { footprint(col, row, radius, amount, 1); }
    void darken(int col, int row, int radius, float amount) { footprint(col, row, radius, amount, -1); }

    int getWidth() const { return width; }
    int getHeight() const { return height; }

  private:
    void footprint(int col, int row, int radius, float amount, int sign);
    int width, height;
    float scaledSizeX, scaledSizeY;
    std::vector<uint8_t> cells;
};

// A light whose amount at a position the model adds up (the flashlights'
// cones).
class LightAmountSource
{
  public:
    virtual ~LightAmountSource() = default;
    virtual float getLightAmount(const Vector3 &position, IVrell3D_Terrain *terrain, float height) = 0;
    virtual Unit *getLightOwner() = 0;
};

class LightAmountModel
{
  public:
    static LightAmountModel *getInstance();
    static void deleteInstance();

    void setMap(const GameMap *map, IVrell3D_Terrain *terrain);
    // Held weakly: a source that is gone drops out at the next query.
    void addLightSource(const std::shared_ptr<LightAmountSource> &source);

    // The brightness under the position, 0 to 1; 0 off the map.
    float getStaticLightAmount(const Vector3 &position, float height) const;
    // The sum of the sources' amounts; owner: the last source that lit it.
    float getDynamicLightAmount(const Vector3 &position, Unit *&owner, float height);
    float getLightAmount(const Vector3 &position, float height);

    int getSourceCount() const { return int(sources.size()); }

  private:
    const GameMap *map = nullptr;
    IVrell3D_Terrain *terrain = nullptr;
    std::vector<std::weak_ptr<LightAmountSource>> sources;
};

// Whether p lies within distance of the segment a-b (the terrain material
// lookup's jump line test).
bool isPointNearSegment(const Vector3 &p, const Vector3 &a, const Vector3 &b, float distance);

} // namespace game
