// The OpenGL renderer's textures on the GPU: uploaded once per image,
// filtered for the scene's anisotropy.
#include "platform/engine/gl/GLRendererInternal.h"

namespace vrell
{
namespace glparts
{

// Uploads images as GL textures and keeps them by an id written into each TextureData. uploadedOf
// returns the kept texture while its revision matches, filtering it again if the renderer's
// anisotropy has changed, and replaces it when the revision moves on. It also notes whether the
// alpha is all full or all zero, which drawContent uses to skip or unblend pictures.
GLuint GLRenderer::uploadTexture(int width, int height, const uint8_t *rgba)
{
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The default minifying filter expects mipmaps, and a texture without them would sample as
    // black.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

const GLRenderer::Uploaded &GLRenderer::uploadedOf(TextureData &texture)
{
    auto found = textures.find(texture.rendererId);
    if (found != textures.end())
    {
        if (found->second.revision == texture.revision)
        {
            Uploaded &kept = found->second;
            // Render targets keep their plain filtering whatever the anisotropy.
            if (kept.anisotropy != anisotropy && !texture.renderTarget)
            {
                anisotropic.filter(kept.name, anisotropy, kept.mipmapped);
                kept.anisotropy = anisotropy;
            }
            return kept;
        }
        gl.glDeleteTextures(1, &found->second.name);
        textures.erase(found);
    }
    decodedImage(texture);
    // Nothing is stored for an empty image, so the next call tries it again.
    if (texture.image.width <= 0 || texture.image.height <= 0)
        return whiteUploaded;
    Uploaded made{uploadTexture(texture.image.width, texture.image.height, texture.image.rgba.data()),
                  texture.revision, true, true};
    const std::vector<uint8_t> &rgba = texture.image.rgba;
    // Steps through the alpha bytes and stops once neither can hold: alphas of 255 then 0 settle
    // it at the second pixel.
    for (size_t i = 3; i < rgba.size() && (made.opaque || made.clear); i += 4)
    {
        made.opaque = made.opaque && rgba[i] == 255;
        made.clear = made.clear && rgba[i] == 0;
    }
    if (anisotropy > 1 && !texture.renderTarget)
    {
        anisotropic.filter(made.name, anisotropy, made.mipmapped);
        made.anisotropy = anisotropy;
    }
    // Every upload takes a fresh id, a replaced texture's included, so an old id can't find a
    // newer entry.
    texture.rendererId = nextTextureId++;
    return textures[texture.rendererId] = made;
}

} // namespace glparts
} // namespace vrell
