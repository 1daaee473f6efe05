// The texture cache: one engine texture per picture file name.
#include "gui/TextureCache.h"

#include "platform/engine/IVrell3D.h"

TextureCache::TextureCache(IVrell3D *engine) : engine(engine) {}

TextureCache::~TextureCache()
{
    for (auto &entry : textures)
        entry.second->release();
}

IVrell3D_Texture *TextureCache::getTexture(const char *fileName, int)
{
    if (fileName == nullptr || engine == nullptr)
        return nullptr;
    // Names are compared exactly as given, so two spellings of one file are loaded separately. A
    // texture already held is returned as first loaded, even if setLoadFlags has changed the flags
    // since.
    auto found = textures.find(fileName);
    if (found != textures.end())
        return found->second;
    IVrell3D_Texture *texture = engine->loadTexture(fileName, loadFlags);
    if (texture != nullptr)
        textures[fileName] = texture;
    return texture;
}
