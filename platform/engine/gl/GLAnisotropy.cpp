#include "platform/engine/gl/GLAnisotropy.h"

#include <SDL.h>

#include <algorithm>

#ifndef GL_TEXTURE_MAX_ANISOTROPY
#define GL_TEXTURE_MAX_ANISOTROPY 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY
#define GL_MAX_TEXTURE_MAX_ANISOTROPY 0x84FF
#endif

namespace vrell
{

bool GLAnisotropy::load(std::string &missing)
{
#define VARN_ANISOTROPY_GL_LOAD(name)                                                                        \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress(#name));                                   \
    if (name == nullptr)                                                                                     \
    {                                                                                                        \
        missing = #name;                                                                                     \
        return false;                                                                                        \
    }
    VARN_ANISOTROPY_GL_LOAD(glBindTexture)
    VARN_ANISOTROPY_GL_LOAD(glTexParameteri)
    VARN_ANISOTROPY_GL_LOAD(glTexParameterf)
    VARN_ANISOTROPY_GL_LOAD(glGenerateMipmap)
    VARN_ANISOTROPY_GL_LOAD(glGetFloatv)
#undef VARN_ANISOTROPY_GL_LOAD
    largest = 1;
    if (SDL_GL_ExtensionSupported("GL_EXT_texture_filter_anisotropic") ||
        SDL_GL_ExtensionSupported("GL_ARB_texture_filter_anisotropic"))
    {
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &largest);
        largest = std::max(largest, 1.0f);
    }
    return true;
}

void GLAnisotropy::filter(GLuint texture, int anisotropy, bool &mipmapped)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    if (anisotropy > 1)
    {
        if (!mipmapped)
        {
            glGenerateMipmap(GL_TEXTURE_2D);
            mipmapped = true;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
    else
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    if (largest > 1)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, std::clamp(float(anisotropy), 1.0f, largest));
}

} // namespace vrell
