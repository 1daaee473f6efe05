// The renderer behind the engine instance: draws the world model into the
// engine's window. Backends: OpenGL, and a null one that draws nothing.
#pragma once
#include "platform/engine/World.h"

#include <memory>
#include <string>

namespace vrell
{

// One tile of a larger picture: the picture's size in pixels, and where
// the tile lies in it and how large it is.
struct TileView
{
    int pictureWidth = 0, pictureHeight = 0;
    int left = 0, top = 0, width = 0, height = 0;
};

class Renderer
{
  public:
    virtual ~Renderer() = default;
    virtual const char *getName() const = 0;
    // The window flags the backend needs (for example WindowOpenGL).
    virtual unsigned int windowFlags() const = 0;
    // Attaches to the created window; false with the reason on failure.
    virtual bool create(win::HWND window, const Vrell3D_Settings &settings, std::string &error) = 0;
    // Draws one frame of the scene and returns the polygons drawn.
    virtual int render(SceneData &scene, bool present) = 0;
    // The last frame drawn, rows top-down.
    virtual bool readFrame(Image &frame) = 0;
    // Draws the scene's models, terrain and particles (no pictures) as the
    // tile of the picture that the camera's window names, off the screen,
    // and reads its pixels back, rows top-down. The window's frame is left
    // as it was.
    virtual bool renderTile(SceneData &scene, const TileView &tile, Image &pixels) = 0;
    // Draws one frame of the scene into a render target's texture (cleared
    // to the ambient colour first unless keep is set) and returns the
    // polygons drawn.
    virtual int renderToTexture(SceneData &scene, TextureData &target, bool keep) = 0;
    // The texture's pixels as the renderer holds them, rows top-down; false
    // when it holds none (the caller falls back to the world model's).
    virtual bool readTexture(TextureData &texture, Image &pixels) = 0;
    // Forgets the renderer's copy of a texture that is going away.
    virtual void releaseTexture(TextureData &texture) = 0;
    // A new device: every texture and mesh copy is dropped and made again
    // from the world model when next drawn.
    virtual void resetDevice() = 0;
};

std::unique_ptr<Renderer> createGLRenderer();
std::unique_ptr<Renderer> createNullRenderer();

// The backend named by VARN_RENDERER ("gl" or "null"); OpenGL otherwise.
std::unique_ptr<Renderer> createRenderer();

// A maker of backends that createRenderer uses in place of the named one
// (tests put in backends of their own); null returns to the named one.
using RendererMaker = std::unique_ptr<Renderer> (*)();
void setRendererMaker(RendererMaker maker);

} // namespace vrell
