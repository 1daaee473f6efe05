// Bodies of water placed by mission scripts: rectangles on the ground with
// a water level, sized by the water decoration that shows them.
#pragma once
#include "core/Vector.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game
{

// What a water area asks of its decoration.
class WaterDecoration
{
  public:
    virtual ~WaterDecoration() = default;
    virtual float getWaterSizeX() const = 0;
    virtual float getWaterSizeZ() const = 0;
    virtual void setWaterPosition(const Vector3 &position) = 0;
    virtual void setWaterHeight(float height) = 0;
};

class WaterArea
{
  public:
    // Bounds from the decoration's size around the position; nothing
    // without a decoration.
    void update();
    void setDecoration(WaterDecoration *decoration);
    void setHeight(float height);
    // x and z only.
    void setPosition(const Vector3 &position);
    void setName(const char *name);

    const char *getName() const { return name ? name->c_str() : nullptr; }
    float getHeight() const { return height; }
    const Vector3 &getPosition() const { return position; }
    WaterDecoration *getDecoration() const { return decoration; }
    bool contains(float x, float z) const { return minX < x && x < maxX && minZ < z && z < maxZ; }

  private:
    float minZ = 0, maxZ = 0, minX = 0, maxX = 0;
    float height = 0;
    std::optional<std::string> name;
    Vector3 position;
    WaterDecoration *decoration = nullptr;
};

class WaterAreaManager
{
  public:
    WaterAreaManager() = default;
    virtual ~WaterAreaManager() = default;
    WaterAreaManager(const WaterAreaManager &) = delete;
    WaterAreaManager &operator=(const WaterAreaManager &) = delete;

    WaterArea *createWater();
    // The first area of exactly that name; null for none.
    WaterArea *getWaterByName(const char *name) const;
    // The highest level of all areas (kept when there are none).
    void updateMaxHeight();
    float getMaxHeight() const { return maxHeight; }
    // The depth under the first area that holds the position; 0 above the
    // highest level or outside every area.
    float getWaterDepthAt(const Vector3 &position) const;
    // A decoration being deleted: the areas that show it forget it.
    void decorationDeleted(WaterDecoration *decoration);
    int getWaterCount() const { return int(areas.size()); }

  private:
    std::vector<std::unique_ptr<WaterArea>> areas;
    float maxHeight = 0;
};

} // namespace game
