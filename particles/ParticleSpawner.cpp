// Particle spawners and their manager.
#include "particles/ParticleSpawner.h"

#include "core/Logger.h"
#include "items/Bullet.h"
#include "items/Projectile.h"
#include "items/Weapon.h"
#include "platform/engine/IVrell3D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace particle
{

// [spawner]

int ParticleSpawner::wait(IParticleSpawnerWorld &world, int time, int vary)
{
    // A vary outside a percentage would wait longer than the time, or less
    // than nothing.
    vary = std::clamp(vary, 0, 100);
    // Clearing the sign bit keeps the remainder at 0 or above. With time 200 and vary 25 the
    // factor runs from 75 to 100 percent, so the wait is 150 to 200 ticks: vary shortens a wait
    // and cannot lengthen it.
    const int g = world.nextRandom() & 0x7fffffff;
    // In 64 bits: the longest wait a weapon file can give is 143 million
    // ticks, and a hundred times that overflowed into firing every tick.
    return int(int64_t(g % (vary + 1) - vary + 100) * time / 100);
}

void ParticleSpawner::setWeapon(game::Weapon *value)
{
    // The pointer is borrowed, so the weapon must outlive its use here. Without a fire wait, the
    // count left from before stays as it is.
    weapon = value;
    if (weapon != nullptr && weapon->getFireWaitTime() > 0)
        waitTicks = wait(world, weapon->getFireWaitTime(), weapon->getValues().fireWaitVary);
}

void ParticleSpawner::disable()
{
    enabled = false;
    // Looked up by id, because the projectile may have ended since the shot. Values of 1 or less
    // are left alone, so this can shorten a life but not extend it.
    if (game::Projectile *last = world.findProjectile(lastProjectileId))
    {
        if (last->getAfterLifeTime() > 1)
            last->setAfterLifeTime(1);
        if (last->getLifeTime() > 1)
            last->setLifeTime(1);
    }
}

// The manager's run copies the object's position while the object exists; after that the spawner
// stays at the last place it was given.
void ParticleSpawner::attachTo(game::UnifiedHandle handle)
{
    attached = true;
    attachedHandle = handle;
}

void ParticleSpawner::tick()
{
    if (!enabled || weapon == nullptr)
        return;
    // A count of 3 lets three ticks pass and fires on the fourth. While the spawner is disabled or
    // has no weapon, the count stands still.
    if (waitTicks >= 1)
    {
        --waitTicks;
        return;
    }
    const game::Weapon::Values &values = weapon->getValues();
    if (outOfView)
    {
        // A weapon without a wait looks again next tick.
        if (weapon->getFireWaitTime() >= 1)
            waitTicks = wait(world, weapon->getFireWaitTime(), values.fireWaitVary);
        return;
    }
    // Set before the shot and whatever its result, so a shot that yields no projectile waits out
    // the reload too.
    waitTicks = wait(world, values.fireReloadTime, values.fireReloadVary);
    game::Projectile *projectile = run(world, weapon, position, direction, std::sqrt(viewerDistanceSquared),
                                       attached ? attachedHandle : game::UNIFIED_HANDLE_NONE);
    lastProjectileId = projectile ? projectile->getId() : 0;
}

// Each return after the projectile is added hands it back, so a missing, distant or failed sound
// does not cost the shot.
game::Projectile *ParticleSpawner::run(IParticleSpawnerWorld &world, game::Weapon *weapon, const Vector3 &position,
                                       const Vector3 &direction, float viewerDistance, game::UnifiedHandle attach)
{
    game::Bullet *bullet = weapon ? weapon->getBulletType() : nullptr;
    if (bullet == nullptr)
        return nullptr;
    game::Projectile *projectile = world.addProjectile(bullet);
    if (projectile == nullptr)
        return nullptr;
    if (attach != game::UNIFIED_HANDLE_NONE)
        projectile->setFollowHandle(attach);
    // A range of 0 would put the end of the path on its start and lose the direction.
    float range = weapon->getRange();
    if (range == 0)
        range = 0.01f;
    projectile->setPath(position, position + direction * range, bullet->getVelocity());
    world.doHitEffects(projectile);

    const char *sound = game::partTextOrNull(weapon->getValues().fireSound);
    if (sound == nullptr)
        return projectile;
    // With a sound range of 20 and priority 10, a viewer at 8 gets 10 - 2 = 8, one at 21 gets 5,
    // and from 22 on no sound is started.
    const float soundRange = bullet->getHitSoundRange(0);
    int priority = bullet->getHitSoundPriority(0);
    if (soundRange != 0 && viewerDistance >= soundRange + 2)
        return projectile;
    // Farther away, a lower priority.
    if (viewerDistance >= soundRange)
        priority -= 5;
    else if (soundRange > 0)
        priority += int(-5.0f * viewerDistance / soundRange);
    priority = std::clamp(priority, 1, 25);
    bool looping = false;
    const int handle = world.playSound(sound, position, soundRange, priority, looping);
    if (handle == -1 && world.areSoundEffectsEnabled())
    {
        // Too far and no mixer are ordinary reasons for silence and are not logged. The error is
        // read right after the play, before another play can replace it.
        const int reason = world.getInterfaceSoundError();
        if (reason != 1 && reason != 2)
        {
            Logger *log = Logger::getInstance();
            if (world.getMixerSoundError() == 1)
                log->debug("ParticleSpawner::run - Sound sample simultaneous playing count exceeded.");
            else
                log->warning(std::string("ParticleSpawner::run - Failed to create firesound: ") + sound);
        }
    }
    if (looping)
        Logger::getInstance()->warning(
            "ParticleSpawner::run - Firesound definition was a looping sound, not properly supported.");
    return projectile;
}

// [manager]

ParticleSpawnerManager::ParticleSpawnerManager(std::unique_ptr<IParticleSpawnerWorld> world) : world(std::move(world))
{
}

// Members are destroyed in reverse order of declaration, so the spawners, which hold references to
// the world, go before it.
ParticleSpawnerManager::~ParticleSpawnerManager() = default;

ParticleSpawner *ParticleSpawnerManager::createSpawner()
{
    // Each spawner has its own allocation, so pointers handed out stay valid when the vector
    // grows.
    spawners.push_back(std::make_unique<ParticleSpawner>(*world));
    return spawners.back().get();
}

void ParticleSpawnerManager::deleteAllSpawners()
{
    // Pointers from createSpawner dangle after this, and an old handle names whatever spawner
    // later takes its index.
    spawners.clear();
}

void ParticleSpawnerManager::disableAllSpawners()
{
    for (const std::unique_ptr<ParticleSpawner> &spawner : spawners)
        spawner->disable();
}

ParticleSpawner *ParticleSpawnerManager::findSpawnerByName(const std::string &name) const
{
    for (const std::unique_ptr<ParticleSpawner> &spawner : spawners)
        if (!spawner->name.empty() && spawner->name == name)
            return spawner.get();
    return nullptr;
}

void ParticleSpawnerManager::run()
{
    IVrell3D_Scene *view = world->getViewScene();
    const int level = world->getParticleEffectsLevel();
    for (const std::unique_ptr<ParticleSpawner> &owned : spawners)
    {
        ParticleSpawner &spawner = *owned;
        // Refreshed before distance and view are tested, so this tick's shot also leaves from the
        // new place.
        if (spawner.attached && world->doesObjectExist(spawner.attachedHandle))
            spawner.position = world->getObjectPosition(spawner.attachedHandle);
        // Height is left out: a spawner straight above the viewer has distance 0, for the range
        // test and for the fire sound. The limits below are squares too: 400 is 20 units, 10000 is
        // 100 units.
        const float dx = spawner.position.x - viewerPosition.x, dz = spawner.position.z - viewerPosition.z;
        const float squared = dx * dx + dz * dz;
        spawner.viewerDistanceSquared = squared;
        // Below the top effect level only the distance counts.
        if (view == nullptr || level < 100)
            spawner.outOfView = squared >= 400.0f;
        else
        {
            // The view meets spheres as spheres; a spawner behind the eye
            // still counts as out of view, however near.
            float sx = 0, sy = 0;
            const bool ahead = view->getCamera() == nullptr ||
                               view->getCamera()->projectPoint(spawner.position.x, spawner.position.y,
                                                               spawner.position.z, sx, sy);
            spawner.outOfView = !(ahead && view->isSphereVisible(spawner.position, 10.0f) && squared <= 10000.0f);
        }
        spawner.tick();
    }
}

game::UnifiedHandle ParticleSpawnerManager::getHandleOfSpawner(const ParticleSpawner *spawner) const
{
    // The handle encodes the place in the list: the third spawner gets 0x28000002.
    for (size_t i = 0; i < spawners.size(); ++i)
        if (spawners[i].get() == spawner)
            return game::UnifiedHandle(handleBase + uint32_t(i));
    return game::UNIFIED_HANDLE_NONE;
}

ParticleSpawner *ParticleSpawnerManager::getSpawnerByHandle(game::UnifiedHandle handle) const
{
    // The top byte must match the base, so handles of other kinds give null; the low 24 bits are
    // the index.
    if ((uint32_t(handle) & 0xff000000u) != handleBase)
        return nullptr;
    const uint32_t index = uint32_t(handle) & 0x00ffffffu;
    return index < spawners.size() ? spawners[index].get() : nullptr;
}

bool ParticleSpawnerManager::doesSpawnerExist(game::UnifiedHandle handle) const
{
    return handle != game::UNIFIED_HANDLE_NONE && getSpawnerByHandle(handle) != nullptr;
}

Vector3 ParticleSpawnerManager::getSpawnerPosition(game::UnifiedHandle handle) const
{
    const ParticleSpawner *spawner = getSpawnerByHandle(handle);
    return spawner ? spawner->position : Vector3();
}

void ParticleSpawnerManager::setSpawnerPosition(game::UnifiedHandle handle, const Vector3 &position)
{
    // An unknown handle is ignored. On an attached spawner the next run overwrites this position
    // while the object exists.
    if (ParticleSpawner *spawner = getSpawnerByHandle(handle))
        spawner->position = position;
}

void ParticleSpawnerManager::attachSpawnerToObject(game::UnifiedHandle handle, game::UnifiedHandle object)
{
    if (ParticleSpawner *spawner = getSpawnerByHandle(handle))
        spawner->attachTo(object);
}

} // namespace particle
