// Texture filtering of the models' pictures in OpenGL: plain linear, or with
// an anisotropy above 1 from mipmaps made once per upload, sampled along the
// slant up to that many times where the driver can.
#pragma once
#include <GL/glcorearb.h>

#include <string>

namespace vrell
{

class GLAnisotropy
{
  public:
    // The GL entry points, once a context is current; false names the first
    // one missing.
    bool load(std::string &missing);
    // Filters the texture (bound on the active unit) for that anisotropy;
    // its mipmaps are made the first time they are needed.
    void filter(GLuint texture, int anisotropy, bool &mipmapped);

  private:
    PFNGLBINDTEXTUREPROC glBindTexture = nullptr;
    PFNGLTEXPARAMETERIPROC glTexParameteri = nullptr;
    PFNGLTEXPARAMETERFPROC glTexParameterf = nullptr;
    PFNGLGENERATEMIPMAPPROC glGenerateMipmap = nullptr;
    PFNGLGETFLOATVPROC glGetFloatv = nullptr;
    float largest = 1; // the driver's most, 1 without the extension
};

} // namespace vrell
