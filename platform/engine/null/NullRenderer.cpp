// A renderer that draws nothing: frames are the ambient colour, tiles their
// pixels' coordinates. For tests and for machines without OpenGL.
#include "platform/engine/Renderer.h"

#include <algorithm>
#include <cstring>

namespace vrell
{
namespace
{
class NullRenderer final : public Renderer
{
  public:
    const char *getName() const override { return "null"; }
    unsigned int windowFlags() const override { return 0; }
    bool create(win::HWND newWindow, const Vrell3D_Settings &, std::string &) override
    {
        window = newWindow;
        return true;
    }
    int render(SceneData &scene, bool) override
    {
        int width = 0, height = 0;
        win::GetClientSize(window, width, height);
        // One pixel worked out, then copied: an idle game draws 60 frames a
        // second, and should not keep a processor busy doing it.
        const uint8_t pixel[4] = {channel(scene.ambient.r), channel(scene.ambient.g),
                                  channel(scene.ambient.b), 255};
        // Filled again only when its size or colour changed.
        if (width != frame.width || height != frame.height || std::memcmp(pixel, filled, 4) != 0 ||
            frame.rgba.size() != static_cast<size_t>(width) * height * 4)
        {
            frame.rgba.resize(static_cast<size_t>(width) * height * 4);
            for (size_t i = 0; i < frame.rgba.size(); i += 4)
                std::memcpy(&frame.rgba[i], pixel, 4);
            std::memcpy(filled, pixel, 4);
        }
        frame.width = width;
        frame.height = height;
        return static_cast<int>(scene.pictures.size()) * 2;
    }
    bool readFrame(Image &out) override
    {
        out = frame;
        return frame.width > 0;
    }
    // A target takes the ambient colour, as frames do; what the scene would
    // have drawn into it stays in the scene's frame records.
    int renderToTexture(SceneData &scene, TextureData &target, bool keep) override
    {
        if (!keep)
        {
            const uint8_t pixel[4] = {channel(scene.ambient.r), channel(scene.ambient.g),
                                      channel(scene.ambient.b), 255};
            std::vector<uint8_t> &rgba = target.image.rgba;
            rgba.resize(static_cast<size_t>(std::max(target.image.width, 0)) *
                        std::max(target.image.height, 0) * 4);
            bool changed = false;
            for (size_t i = 0; i < rgba.size(); i += 4)
                if (std::memcmp(&rgba[i], pixel, 4) != 0)
                {
                    std::memcpy(&rgba[i], pixel, 4);
                    changed = true;
                }
            if (changed)
                ++target.revision;
        }
        return static_cast<int>(scene.pictures.size()) * 2;
    }
    bool readTexture(TextureData &, Image &) override { return false; }
    // Each pixel holds its place in the whole picture, so that tests see
    // where a tile went: red the low byte of x, green that of y, blue
    // their high nibbles (x low, y high).
    bool renderTile(SceneData &, const TileView &tile, Image &out) override
    {
        if (tile.width <= 0 || tile.height <= 0)
            return false;
        out.width = tile.width;
        out.height = tile.height;
        out.rgba.resize(static_cast<size_t>(tile.width) * tile.height * 4);
        uint8_t *p = out.rgba.data();
        for (int y = 0; y < tile.height; ++y)
            for (int x = 0; x < tile.width; ++x, p += 4)
            {
                const int px = tile.left + x, py = tile.top + y;
                p[0] = static_cast<uint8_t>(px & 0xFF);
                p[1] = static_cast<uint8_t>(py & 0xFF);
                p[2] = static_cast<uint8_t>(((px >> 8) & 0x0F) | (((py >> 8) & 0x0F) << 4));
                p[3] = 255;
            }
        return true;
    }
    void releaseTexture(TextureData &) override {}
    void resetDevice() override {}

  private:
    static uint8_t channel(float v)
    {
        return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    win::HWND window = nullptr;
    Image frame;
    uint8_t filled[4] = {0, 0, 0, 0}; // the colour the frame holds
};
} // namespace

std::unique_ptr<Renderer> createNullRenderer()
{
    return std::make_unique<NullRenderer>();
}

} // namespace vrell
