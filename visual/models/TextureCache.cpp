// The texture cache and the texture switcher.
#include "visual/models/TextureCache.h"

#include "core/Logger.h"
#include "platform/engine/IVrell3D.h"

#include <cctype>

// Keeps engine textures by lower-case name in a permanent and a temporary map, and swaps the
// pictures of two of them on request. A request looks in both maps, loads on a miss and looks
// again. Temporary textures also get a timed pin that marks them in use until update has counted
// it down. The switcher takes its textures from the cache but holds handles of its own, so it does
// not depend on the cache keeping them.
void toLowerCase(std::string &text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void toLowerCase(char *text)
{
    for (; text != nullptr && *text != 0; ++text)
        *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
}

void TextureDeleter::operator()(IVrell3D_Texture *texture) const
{
    if (texture != nullptr)
        texture->release();
}

// [SECTION] Pins

TextureCache::PinnedTexture::PinnedTexture(SharedTexture shared) : texture(std::move(shared))
{
    // Each pin adds one use and its destructor removes one; the copy constructor must add its own
    // as well, or the count would fall too far.
    texture->addUse();
}

TextureCache::PinnedTexture::PinnedTexture(const PinnedTexture &other)
    : texture(other.texture), timeLeft(other.timeLeft)
{
    texture->addUse();
}

TextureCache::PinnedTexture::~PinnedTexture()
{
    // The handle is a member and is destroyed after this body, so the texture still exists here.
    texture->removeUse();
}

// [SECTION] Cache

TextureCache::TextureCache(IVrell3D *engine) : engine(engine) {}

TextureCache::~TextureCache()
{
    pinned.clear();
    permanent.clear();
    temporaryTextures.clear();
}

void TextureCache::loadTexture(const char *rawName, bool temporary)
{
    if (rawName == nullptr || engine == nullptr)
        return;
    std::string name = rawName;
    toLowerCase(name);
    IVrell3D_Texture *texture = engine->loadTexture(name.c_str(), loadFlags);
    if (texture == nullptr)
    {
        Logger::getInstance()->warning("TextureCache::loadTexture - Can't find texture: " + name);
        return;
    }
    SharedTexture shared(texture, TextureDeleter());
    if (temporary)
    {
        // The pin holds a handle of its own beside the one in the map. In both maps emplace keeps
        // an entry that already has this name.
        pinned.emplace_back(shared);
        temporaryTextures.emplace(name, shared);
    }
    else
        permanent.emplace(name, shared);
}

SharedTexture TextureCache::findShared(const char *rawName) const
{
    if (rawName == nullptr)
        return nullptr;
    std::string name = rawName;
    toLowerCase(name);
    auto found = permanent.find(name);
    if (found != permanent.end())
        return found->second;
    found = temporaryTextures.find(name);
    if (found != temporaryTextures.end())
        return found->second;
    return nullptr;
}

IVrell3D_Texture *TextureCache::findTexture(const char *name)
{
    return findShared(name).get();
}

SharedTexture TextureCache::getSharedTexture(const char *name, bool temporary)
{
    if (SharedTexture texture = findShared(name))
        return texture;
    loadTexture(name, temporary);
    return findShared(name);
}

IVrell3D_Texture *TextureCache::getTexture(const char *name, bool temporary)
{
    return getSharedTexture(name, temporary).get();
}

void TextureCache::update(int milliseconds)
{
    for (auto it = pinned.begin(); it != pinned.end();)
    {
        // With frames of 16 ms a pin of 20000 goes at the 1250th update. That ends the use mark,
        // but the texture stays in the temporary map until clearTemporary.
        it->timeLeft -= milliseconds;
        if (it->timeLeft <= 0)
            it = pinned.erase(it);
        else
            ++it;
    }
}

void TextureCache::clearTemporary()
{
    temporaryTextures.clear();
    pinned.clear();
}

// [SECTION] Switcher

TextureSwitcher::TextureSwitcher(TextureCache &cache) : cache(cache) {}

TextureSwitcher::~TextureSwitcher()
{
    textures.clear();
}

int TextureSwitcher::swap(const char *name1, const char *name2)
{
    if (name1 == nullptr || name2 == nullptr)
        return 0;
    // A handle is asked for the first time a name is seen and taken from this map afterwards. The
    // key is the name as given, with its case.
    for (const char *name : {name1, name2})
        if (textures.find(name) == textures.end())
            textures[name] = cache.getSharedTexture(name, true);
    SharedTexture &first = textures[name1];
    SharedTexture &second = textures[name2];
    if (first != nullptr && second != nullptr && cache.getEngine() != nullptr)
    {
        // Say name1 holds A and name2 holds B. After the engine swap the picture of name1 is in B,
        // so the handles change places too, and the next swap of the same names passes B and A.
        int result = cache.getEngine()->swapTextures(first.get(), second.get());
        // Each name keeps pointing at its own picture.
        std::swap(first, second);
        return result;
    }
    Logger::getInstance()->warning(std::string("TextureSwitcher: Can't swap ") + name1 + " and " + name2);
    return 0;
}
