// Engine textures loaded once per lower-case file name and kept, for the game
// and for the GUI driver; temporary ones stay pinned for 20 seconds after
// loading and go together when the temporary cache is cleaned. The texture
// switcher swaps the pictures of two named textures everywhere they show.
#pragma once
#include <list>
#include <map>
#include <memory>
#include <string>

class IVrell3D;
class IVrell3D_Texture;

// Converts the text in place, character by character, to lower case.
void toLowerCase(std::string &text);
void toLowerCase(char *text);

// Releases the engine texture when the last shared handle goes.
struct TextureDeleter
{
    void operator()(IVrell3D_Texture *texture) const;
};
using SharedTexture = std::shared_ptr<IVrell3D_Texture>;

class TextureCache
{
  public:
    explicit TextureCache(IVrell3D *engine);
    ~TextureCache();
    TextureCache(const TextureCache &) = delete;
    TextureCache &operator=(const TextureCache &) = delete;

    // Passed to the engine with every texture created from now on.
    void setLoadFlags(int flags) { loadFlags = flags; }
    // Logs a warning when the engine has no such texture; nothing is cached
    // then, so every request tries again.
    void loadTexture(const char *name, bool temporary);
    void preloadTexture(const std::string &name, bool temporary) { loadTexture(name.c_str(), temporary); }
    // The permanent textures first, then the temporary ones; null on a miss.
    IVrell3D_Texture *findTexture(const char *name);
    // findTexture, and on a miss loadTexture and findTexture again.
    IVrell3D_Texture *getTexture(const char *name, bool temporary);
    // getTexture's handle: the texture lives while it is held, cleaned or not.
    SharedTexture getSharedTexture(const char *name, bool temporary);
    // Ages the pins; each frame with the elapsed milliseconds.
    void update(int milliseconds);
    void clearTemporary();

    IVrell3D *getEngine() const { return engine; }
    // Pinned entries left (for tests and the debug overlay).
    int getPinnedCount() const { return static_cast<int>(pinned.size()); }

  private:
    SharedTexture findShared(const char *name) const;
    // Marks the texture in use while it lives (copies included).
    class PinnedTexture
    {
      public:
        explicit PinnedTexture(SharedTexture texture);
        PinnedTexture(const PinnedTexture &other);
        PinnedTexture &operator=(const PinnedTexture &) = delete;
        ~PinnedTexture();
        SharedTexture texture;
        int timeLeft = 20000;
    };

    IVrell3D *engine;
    std::map<std::string, SharedTexture> permanent;
    std::map<std::string, SharedTexture> temporaryTextures;
    std::list<PinnedTexture> pinned;
    int loadFlags = 0;
};

class TextureSwitcher
{
  public:
    explicit TextureSwitcher(TextureCache &cache);
    ~TextureSwitcher();
    TextureSwitcher(const TextureSwitcher &) = delete;
    TextureSwitcher &operator=(const TextureSwitcher &) = delete;

    // The engine's result of the swap, or 0 (logged) when either texture is
    // missing.
    int swap(const char *name1, const char *name2);

  private:
    TextureCache &cache;
    // Shared handles: cleaning the temporary cache must not free a texture
    // the next swap hands to the engine.
    std::map<std::string, SharedTexture> textures;
};
