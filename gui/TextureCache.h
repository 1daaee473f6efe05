// Textures of picture files loaded once by name over the engine, and freed
// with the cache. The GUI driver keeps one for its images.
#pragma once
#include <map>
#include <string>

class IVrell3D;
class IVrell3D_Texture;

class TextureCache
{
  public:
    explicit TextureCache(IVrell3D *engine);
    ~TextureCache();
    TextureCache(const TextureCache &) = delete;
    TextureCache &operator=(const TextureCache &) = delete;

    // The flags passed to the engine for textures loaded from now on.
    void setLoadFlags(int flags) { loadFlags = flags; }
    // Null when the file cannot be loaded; a failure is tried again next time.
    IVrell3D_Texture *getTexture(const char *fileName, int unused);
    // The per-frame step (elapsed ms); the cache keeps everything it loaded.
    void update(int) {}

  private:
    IVrell3D *engine;
    int loadFlags = 0;
    std::map<std::string, IVrell3D_Texture *> textures;
};
