// A developer picture over the game: 512 x 512 map cells around the player
// (heights, obstacles, area flags, cover, light, occlusion cells), the units
// and their routes, the shared list node pool and scrolling performance
// graphs, with keys that edit the occlusion cells. One per process; the main
// loop runs it each frame while the "Debug" options ask for it.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

class IVrell3D_Material;
class IVrell3D_Texture;

namespace game
{
class Game;
} // namespace game

namespace ui
{

class DebugDataView
{
  public:
    static constexpr int size = 512;
    static constexpr int areaCount = 30;
    // Layer bits of "debug_data_view_type_mask".
    enum Layer
    {
        LAYER_OBSTACLES = 1,
        LAYER_OBSTACLE_HEIGHTS = 2,
        LAYER_TERRAIN_HEIGHTS = 4,
        LAYER_UNITS = 8,
        LAYER_LIGHT = 16,
        LAYER_AREA_FLAG_16 = 32,
        LAYER_COVER = 128,
        LAYER_AREA_MATERIAL = 256,
        LAYER_NODE_POOL = 512,
        LAYER_PERFORMANCE = 1024,
        LAYER_OCCLUSION = 2048
    };
    enum Ring
    {
        FRAME_MS,
        PERIOD_MS,
        TICKS,
        ROUTE_SEARCHES,
        FAILED_ROUTE_SEARCHES,
        UNITS_UPDATED,
        UNITS_RESTED,
        UNITS_SKIPPED,
        UNIT_COUNT,
        RAY_TRACES_PLAIN,
        RAY_TRACES_FLAGGED,
        RING_COUNT
    };

    static DebugDataView *getInstance(game::Game *game);
    static void cleanInstance();

    void run();
    // Material, texture and pixels go; they are made again when next shown.
    void releaseTexture();

    // The graphs' scale for a sample rate: 10 / (rate / 100), at least 1;
    // 10 below 100 ms.
    static int graphScale(int rateMs);
    // Every pixel's alpha for the opacity option (percent).
    static int pixelAlpha(int percent) { return percent * 255 / 100; }

    const std::vector<uint8_t> &getPixels() const { return pixels; }
    IVrell3D_Material *getMaterial() const { return material; }
    int getSelectedArea() const { return selectedArea; }
    int getEditCellX() const { return cellX; }
    int getEditCellY() const { return cellY; }
    int getSample(int ring, int index) const { return samples[ring][index]; }
    int getWriteIndex() const { return writeIndex; }

  private:
    explicit DebugDataView(game::Game *game);
    ~DebugDataView();
    void sample(int now);
    void editOcclusion();
    void redraw(int now);
    void drawGraphs(int mask);
    void setPixel(int x, int y, uint8_t c0, uint8_t c1, uint8_t c2);

    game::Game *game;
    IVrell3D_Texture *texture = nullptr;
    IVrell3D_Material *material = nullptr;
    std::vector<uint8_t> pixels;
    int lastRedraw, creationTime, lastSample;
    std::array<std::array<int, size>, RING_COUNT> samples{};
    int writeIndex = 0;
    int selectedArea = 0;
    int cellX = 0, cellY = 0, cellX2 = 0, cellY2 = 0;
};

} // namespace ui
