/*
 * Asks the driver once for its anisotropy limit, then sets each texture's filters from the
 * requested amount and that limit. The caller keeps the mipmapped flag for each texture, so start
 * runs once and filter can run often at little cost.
 */
#include "platform/engine/gl/GLAnisotropy.h"
#include "platform/engine/gl/GLFunctions.h"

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

void GLAnisotropy::start()
{
    largest = 1;
    if (SDL_GL_ExtensionSupported("GL_EXT_texture_filter_anisotropic") ||
        SDL_GL_ExtensionSupported("GL_ARB_texture_filter_anisotropic"))
    {
        gl.glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &largest);
        largest = std::max(largest, 1.0f);
    }
}

void GLAnisotropy::filter(GLuint texture, int anisotropy, bool &mipmapped)
{
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    if (anisotropy > 1)
    {
        if (!mipmapped)
        {
            gl.glGenerateMipmap(GL_TEXTURE_2D);
            mipmapped = true;
        }
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
    else
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Also written for 0 or 1, to undo a higher setting. With a limit of 8, 16 becomes 8 and 0
    // becomes 1.
    if (largest > 1)
        gl.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY,
                           std::clamp(float(anisotropy), 1.0f, largest));
}

} // namespace vrell
