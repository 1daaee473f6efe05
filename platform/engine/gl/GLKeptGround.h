// The ground kept between frames. The ground covers the whole picture, and
// a software rasteriser shades every one of its pixels again each frame;
// while the camera and everything the ground's draws are made of stand as
// they were, a frame starts instead from a copy of the ground the frame
// before drew (its colours and depths), and those draws are left out.
#pragma once
#include "platform/engine/World.h"

#include <GL/glcorearb.h>

#include <memory>
#include <vector>

namespace vrell
{

struct GLFunctions;

class GLKeptGround
{
  public:
    // Calls through the renderer's table, which outlives it.
    explicit GLKeptGround(const GLFunctions &gl);
    ~GLKeptGround();
    GLKeptGround(const GLKeptGround &) = delete;
    GLKeptGround &operator=(const GLKeptGround &) = delete;

    // The frame's leading draws that are ground: opaque pictures that carry
    // their own light, lit by nothing else.
    static size_t groundDraws(const SceneData &scene);
    // With the frame's framebuffer bound and before it is cleared: true when
    // it now holds the ground of those draws as the frame before left it
    // (the clear and those draws are then not needed).
    bool restore(const SceneData &scene, size_t draws, int width, int height, GLuint framebuffer);
    // Right after the ground's draws: whether they are to be kept.
    bool keepPending() const;
    void keep(GLuint framebuffer);
    // Nothing kept any more (uploads freed, a device reset).
    void forget();
    // The copy goes (with the context still current).
    void release();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace vrell
