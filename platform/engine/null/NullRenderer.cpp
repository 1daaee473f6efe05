// A renderer that draws nothing: frames are the ambient colour. For tests
// and for machines without OpenGL.
#include "platform/engine/Renderer.h"

#include <algorithm>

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
        frame.width = width;
        frame.height = height;
        auto channel = [](float v)
        { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        frame.rgba.resize(static_cast<size_t>(width) * height * 4);
        for (size_t i = 0; i < frame.rgba.size(); i += 4)
        {
            frame.rgba[i] = channel(scene.ambient.r);
            frame.rgba[i + 1] = channel(scene.ambient.g);
            frame.rgba[i + 2] = channel(scene.ambient.b);
            frame.rgba[i + 3] = 255;
        }
        return static_cast<int>(scene.pictures.size()) * 2;
    }
    bool readFrame(Image &out) override
    {
        out = frame;
        return frame.width > 0;
    }
    void releaseTexture(TextureData &) override {}
    void resetDevice() override {}

  private:
    win::HWND window = nullptr;
    Image frame;
};
} // namespace

std::unique_ptr<Renderer> createNullRenderer()
{
    return std::make_unique<NullRenderer>();
}

} // namespace vrell
