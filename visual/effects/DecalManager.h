// Decals: flat marks visual effects leave on the ground and walls. The decal
// effects of "Data/Effects/decals.txt" name textures and the rules of a
// decal's life (waiting, fading in, visible, fading out); the manager spawns
// decals into the engine terrain's decal system and runs them through it.
// One manager per mission terrain.
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"
#include "platform/engine/IVrell3D_Terrain.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IVrell3D;
class IVrell3D_Texture;
namespace norquell::editor
{
class Parser;
}

struct DecalTexture
{
    int type = 1;
    int waitTime = 0;
    int fadeTime = 100;
    int fadeType = 0;
    int fadeOutWaitTime = 0;
    bool forceSpawn = false;
    int materialId = -1;
    float size[2] = {1, 1};
    float aspect = 1;
    IVrell3D_Texture *texture = nullptr; // the manager's handle
};

struct DecalEffect
{
    std::string name;
    int type = 1; // 0 static, 1 dynamic
    int waitTime = 0;
    int fadeType = 0; // 0 blend, 1 scale
    int fadeTime = 100;
    int fadeOutWaitTime = 0; // 0: never by itself
    float sizeMin = 0.1f, sizeMax = 0.2f;
    bool randomRotation = true;
    bool forceSpawn = false;
    std::vector<std::shared_ptr<DecalTexture>> textures;
};

// The static (0) and dynamic (1) decal lists, four queues each, oldest
// first.
class DecalSystem
{
  public:
    struct Record
    {
        bool scaleFade = false;
        Vrell3D_DecalHandle handle;
        int fadeOutWaitTime = 0;
        int visibleTime = 0;
        float size[2] = {0, 0};
        Quaternion rotation;
        Vector3 colour;
    };
    struct Timed
    {
        Record record;
        int duration = 0, elapsed = 0;
        int waitTime = 0, waitElapsed = 0; // the waiting queue's
    };
    struct List
    {
        std::deque<Timed> waiting, fadingIn, fadingOut;
        std::deque<Record> visible;
    };

    explicit DecalSystem(IVrell3D_DecalSystem *engineDecals) : engineDecals(engineDecals) {}
    IVrell3D_DecalSystem *getEngineDecals() const { return engineDecals; }
    List &getList(int index) { return lists[index]; }
    const List &getList(int index) const { return lists[index]; }
    void tick(int milliseconds, int fadeOutTime, int dynamicLimit);
    // Drops the handle's own record wherever it is queued; true when found.
    bool forget(const Vrell3D_DecalHandle &handle);

  private:
    void tickList(List &list, int dt, int fadeOutTime);
    IVrell3D_DecalSystem *engineDecals;
    List lists[2];
};

class DecalManager
{
  public:
    // Reads "Data/Effects/decals.txt"; the engine decal system may be null
    // (then no decal is ever spawned).
    DecalManager(IVrell3D *engine, IVrell3D_DecalSystem *engineDecals);
    // The same from a text (tests, fuzzing).
    DecalManager(IVrell3D *engine, IVrell3D_DecalSystem *engineDecals, std::string_view text,
                 const std::string &fileName);
    ~DecalManager();
    DecalManager(const DecalManager &) = delete;
    DecalManager &operator=(const DecalManager &) = delete;

    int getDecalEffectId(const char *name) const;
    int getDecalEffectCount() const { return int(effects.size()); }
    const DecalEffect &getDecalEffect(int id) const { return effects[size_t(id)]; }
    // An invalid handle when nothing was spawned.
    Vrell3D_DecalHandle spawnDecal(int id, const Vector3 &position, const Quaternion &rotation,
                                   const Vector3 &colour, bool indoor);
    // Fades the decal out over 11 seconds, then the engine removes it.
    void removeDecal(const Vrell3D_DecalHandle &handle);
    void tick(int milliseconds);
    const DecalSystem &getDecalSystem() const { return decals; }

    // Process-wide: the fade-out time (ms >= 0) and the dynamic decal limit.
    static void setFadeTime(int milliseconds);
    static void setMaxAmount(int amount);
    static int getFadeTime();
    static int getMaxAmount();

  private:
    void load(const norquell::editor::Parser &parser, const std::string &fileName);
    void loadTexture(DecalEffect &effect, const std::string &fileName);
    IVrell3D_Texture *loadMissingTexture();

    // Missing textures of one load: the first few are named, the rest
    // counted in one line at the end.
    static constexpr int namedMissingTextures = 10;
    int missingTextures = 0;
    // The wait and fade of the last spawn, for a texture with a negative
    // time; before any spawn, none and 200 ms.
    int spawnWaitTime = 0, spawnFadeTime = 200;
    int missingFallback = -1; // "missing.dds": -1 not looked for, 0 absent, 1 there
    IVrell3D *engine;
    DecalSystem decals;
    std::vector<DecalEffect> effects;
};
