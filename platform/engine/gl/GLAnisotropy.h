// Texture filtering of the models' pictures in OpenGL: plain linear, or with
// an anisotropy above 1 from mipmaps made once per upload, sampled along the
// slant up to that many times where the driver can.
#pragma once
#include <GL/glcorearb.h>

namespace vrell
{

struct GLFunctions;

class GLAnisotropy
{
  public:
    // Calls through the renderer's table, which outlives it.
    explicit GLAnisotropy(const GLFunctions &gl) : gl(gl) {}

    // Once the table is loaded: the driver's most anisotropy.
    void start();
    // Filters the texture (bound on the active unit) for that anisotropy;
    // its mipmaps are made the first time they are needed.
    void filter(GLuint texture, int anisotropy, bool &mipmapped);

  private:
    const GLFunctions &gl;
    float largest = 1; // the driver's most, 1 without the extension
};

} // namespace vrell
