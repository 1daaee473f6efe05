// Particle spawners: points in the level that keep firing one weapon's
// bullets as scenery (sparks from a cable, drips, steam, an unmanned turret)
// while the viewer is near. Mission scripts place them; the manager of the
// running combat decides each tick, per spawner, whether the viewer is close
// enough, counts its wait down and fires. Handles are 0x28000000 + index.
#pragma once
#include "core/Vector.h"
#include "game/UnifiedHandle.h"

#include <memory>
#include <string>
#include <vector>

class IVrell3D_Scene;

namespace game
{
class Bullet;
class Game;
class Projectile;
class Weapon;
} // namespace game

namespace particle
{

// What spawners need of the game around them.
class IParticleSpawnerWorld
{
  public:
    virtual ~IParticleSpawnerWorld() = default;
    // The engine scene whose view tester decides; null without a scene view.
    virtual IVrell3D_Scene *getViewScene() = 0;
    virtual int getParticleEffectsLevel() = 0;
    // The game's own random sequence.
    virtual int nextRandom() = 0;
    virtual bool doesObjectExist(game::UnifiedHandle handle) = 0;
    virtual Vector3 getObjectPosition(game::UnifiedHandle handle) = 0;
    // A new projectile of the bullet without shooter, added to the projectile
    // list; null without one.
    virtual game::Projectile *addProjectile(game::Bullet *bullet) = 0;
    virtual game::Projectile *findProjectile(int id) = 0;
    virtual void doHitEffects(game::Projectile *projectile) = 0;
    // The interface's sound definition player: the handle, -1 when nothing
    // played; looping tells a looping definition.
    virtual int playSound(const char *definition, const Vector3 &position, float range, int priority,
                          bool &looping) = 0;
    // "sounds_enabled" and "fx_enabled" both on.
    virtual bool areSoundEffectsEnabled() = 0;
    // Why the last interface play failed: 1 too far, 2 no mixer, 3 no sample.
    virtual int getInterfaceSoundError() = 0;
    // Why the mixer failed: 1 the sample's playing count was exceeded.
    virtual int getMixerSoundError() = 0;
};

// The game's side of that interface.
std::unique_ptr<IParticleSpawnerWorld> makeGameSpawnerWorld(game::Game &game);

class ParticleSpawner
{
  public:
    explicit ParticleSpawner(IParticleSpawnerWorld &world) : world(world) {}
    ~ParticleSpawner() = default;
    ParticleSpawner(const ParticleSpawner &) = delete;
    ParticleSpawner &operator=(const ParticleSpawner &) = delete;

    void setPosition(const Vector3 &value) { position = value; }
    const Vector3 &getPosition() const { return position; }
    void setDirection(const Vector3 &value) { direction = value; }
    void setName(const std::string &value) { name = value; }
    const std::string &getName() const { return name; }
    // With a fire wait above 0 the first wait starts now.
    void setWeapon(game::Weapon *weapon);
    void enable() { enabled = true; }
    // Cuts the last projectile short (at most one tick of life and of
    // after-life left).
    void disable();
    bool isEnabled() const { return enabled; }
    void tick();
    void attachTo(game::UnifiedHandle handle);

    int getWaitTicks() const { return waitTicks; }
    int getLastProjectileId() const { return lastProjectileId; }

    // One shot of the weapon's bullet from position along direction, the
    // fire sound quieter with the viewer's distance; the projectile or null.
    static game::Projectile *run(IParticleSpawnerWorld &world, game::Weapon *weapon, const Vector3 &position,
                                 const Vector3 &direction, float viewerDistance, game::UnifiedHandle attach);
    // (g mod (vary + 1) - vary + 100) x time / 100: up to vary percent off.
    static int wait(IParticleSpawnerWorld &world, int time, int vary);

  private:
    friend class ParticleSpawnerManager;
    IParticleSpawnerWorld &world;
    std::string name;
    Vector3 position;
    Vector3 direction;
    game::Weapon *weapon = nullptr;
    bool enabled = true;
    int waitTicks = 0;
    bool outOfView = false;
    float viewerDistanceSquared = 0;
    int lastProjectileId = 0;
    bool attached = false;
    game::UnifiedHandle attachedHandle = game::UNIFIED_HANDLE_NONE;
};

class ParticleSpawnerManager
{
  public:
    static constexpr uint32_t handleBase = 0x28000000;

    explicit ParticleSpawnerManager(std::unique_ptr<IParticleSpawnerWorld> world);
    ~ParticleSpawnerManager();

    ParticleSpawner *createSpawner();
    void deleteAllSpawners();
    void disableAllSpawners();
    int getSpawnerCount() const { return int(spawners.size()); }
    // The first of that exact name; unnamed ones are skipped.
    ParticleSpawner *findSpawnerByName(const std::string &name) const;
    void setViewerPosition(const Vector3 &position) { viewerPosition = position; }
    const Vector3 &getViewerPosition() const { return viewerPosition; }
    // Once a tick, after the viewer position was set.
    void run();

    // 0 for a spawner that is not listed.
    game::UnifiedHandle getHandleOfSpawner(const ParticleSpawner *spawner) const;
    ParticleSpawner *getSpawnerByHandle(game::UnifiedHandle handle) const;
    bool doesSpawnerExist(game::UnifiedHandle handle) const;
    Vector3 getSpawnerPosition(game::UnifiedHandle handle) const;
    void setSpawnerPosition(game::UnifiedHandle handle, const Vector3 &position);
    void attachSpawnerToObject(game::UnifiedHandle handle, game::UnifiedHandle object);

    IParticleSpawnerWorld &getWorld() { return *world; }

  private:
    std::unique_ptr<IParticleSpawnerWorld> world;
    std::vector<std::unique_ptr<ParticleSpawner>> spawners;
    Vector3 viewerPosition;
};

} // namespace particle
