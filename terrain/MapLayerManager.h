// The map window's pictures of the level: each layer a square region of
// the world with a before and an after picture (1024 x 1024 RGB, raw), and a
// grid of visited 3-unit cells through which the two are blended.
#pragma once
#include "core/Vector.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IVrell3D_Texture;

namespace game
{

class Game;

class MapLayerImage
{
  public:
    static constexpr int side = 1024;
    static constexpr size_t bytes = size_t(side) * side * 3;
    explicit MapLayerImage(const std::string &path) : path(path) {}
    // Fills the pixels (RGB triples) from the file; a missing or empty file
    // leaves them as they are, a short one black beyond its end.
    void load(std::vector<uint8_t> &pixels);

  private:
    std::string path;
    // How far the last load filled the pixels; unknown at first.
    size_t filled = bytes;
};

struct MapLayer
{
    float startX = 0, startZ = 0, endX = 0, endZ = 0;
    float minX = 0, minZ = 0, sideX = 0, sideZ = 0;
    float maxX = 0, maxZ = 0;
    int visitWidth = 0, visitHeight = 0;
    std::vector<uint8_t> visited;
    bool revealAll = false;
    std::string beforePath, afterPath;
    std::unique_ptr<MapLayerImage> beforeImage, afterImage;
    std::vector<uint8_t> beforePixels, afterPixels;

    bool isVisited(int x, int y) const { return visited[size_t(x) + size_t(y) * size_t(visitWidth)] != 0; }
};

class MapLayerManager
{
  public:
    explicit MapLayerManager(Game *) {}

    void setMissionPath(const std::string &path) { missionPath = path; }
    const std::string &getMissionPath() const { return missionPath; }

    void addLayer(const std::string &name);
    void setLayerStart(const std::string &name, float x, float z);
    void setLayerEnd(const std::string &name, float x, float z);
    void setActiveLayer(const std::string &name);
    void addAndActivate(const std::string &name);
    // Each frame with the shown player's position: one visit per 100 ms.
    void update(const Vector3 &position, int milliseconds);
    // Draws the active layer into the texture.
    void render(IVrell3D_Texture *texture);
    // The active layer's picture, ARGB with alpha 0xAA, rows flipped, at the
    // given size (what render hands over).
    std::vector<uint32_t> renderPicture(int width, int height);
    // Picture coordinates on the active layer; outputs untouched off it.
    void getMapPosition(const Vector3 &position, float angle, float &u, float &v, float &outAngle);
    void getActiveLayerBounds(Vector3 &min, Vector3 &max) const;
    void revealAll();

    const MapLayer *getLayer(const std::string &name) const;
    const std::string &getActiveLayerName() const { return activeName; }

  private:
    void initialize();
    MapLayer &layerOf(const std::string &name);
    MapLayer *activeLayer();
    void ensureActive();

    std::string missionPath;
    std::string activeName;
    std::map<std::string, std::shared_ptr<MapLayer>> layers;
    bool initialized = false;
    int accumulated = 0;
};

} // namespace game
