// A framebuffer of its own colour (RGBA8) and depth-stencil renderbuffers:
// the renderer's off-screen tiles, read back, and the kept ground's copy.
#pragma once
#include <GL/glcorearb.h>

namespace vrell
{

struct GLFunctions;

struct GLTarget
{
    GLuint framebuffer = 0, colour = 0, depth = 0;
    int width = 0, height = 0;

    // Made again only when the size changes, and then left bound; false (and
    // nothing kept) when the driver refuses it.
    bool ensure(const GLFunctions &gl, int newWidth, int newHeight);
    void release(const GLFunctions &gl);
};

} // namespace vrell
