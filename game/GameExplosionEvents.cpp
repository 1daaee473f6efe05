// Explosion events of broken terrain objects.
#include "game/GameExplosionEvents.h"
#include "core/Logger.h"
#include "game/Game.h"
#include "items/Bullet.h"
#include "items/BulletLookup.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "scripting/GameScripting.h"
#include "terrain/Terrain.h"
#include "terrain/objects/TerrainObjectRecords.h"
#include "ui/GameUI.h"
#include "visual/effects/VisualEffect.h"
#include "visual/effects/VisualEffectManager.h"

#include <string>

namespace game
{

namespace
{
// Carries out what each explosion event asks for, in a fixed order: a projectile, a visual effect,
// a script call and a sound, each only when its text field is not empty. A bullet or effect name
// that cannot be resolved is logged under the caller's reporter name and ends that part alone, so
// the event's remaining parts still run. Contact effects also share a last-effect tick kept in the
// terrain per object, which limits their rate across calls.
constexpr int effectLimitTicks = 13;

void error(const ExplosionEventRules &rules, const char *message)
{
    Logger::getInstance()->error((std::string(rules.reporter) + " - " + message).c_str());
}

void fireBullet(Game &game, const TerrainObjectExplosionEvent &event, const ExplosionEventRules &rules)
{
    BulletLookup found = BulletLookup::Found;
    Bullet *bullet = findBulletByIdText(event.explosionProjectile, found);
    if (bullet == nullptr)
    {
        // The lookup result tells a malformed id from one that is not loaded; what remains is a
        // part of another type.
        error(rules, found == BulletLookup::BadIdText ? "Explosion event projectile name is not a valid part type id."
                     : found == BulletLookup::Unloaded
                         ? "Explosion event projectile, no part type found with given name."
                         : "Explosion event projectile is not of bullet type.");
        return;
    }
    // Checked before the projectile is allocated, since without a list nothing would take it over.
    ProjectileList *list = game.getProjectileList();
    if (list == nullptr)
        return;
    auto *projectile = new Projectile(nullptr, bullet);
    // Start and end are the same point: the projectile sits where the event happened, and has no
    // shooter.
    projectile->setPath(event.position, event.position, bullet->getVelocity());
    list->addProjectile(projectile);
    if (ProjectileActor *actor = game.getProjectileActor())
        actor->createVisualEffect(projectile, false, nullptr);
}

void showEffect(Game &game, const TerrainObjectExplosionEvent &event, const ExplosionEventRules &rules)
{
    ui::GameUI *gameUI = game.getGameUI();
    Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr;
    // The hit that broke the object skips the limit and leaves the stored tick as it was.
    if (rules.contactEffects && !rules.brokeNow && terrain != nullptr && rules.terrainModel >= 0)
    {
        const int tick = game.getTickCount();
        // With the last effect at tick 100, tick 112 is refused and tick 113 passes.
        if (tick < terrain->getLastObjectEffectTime(rules.terrainModel, rules.terrainInstance) + effectLimitTicks)
            return;
        // Stored before the name is looked up, so an unknown effect name is also logged at most
        // once per interval.
        terrain->setLastObjectEffectTime(rules.terrainModel, rules.terrainInstance, tick);
    }
    const int id = VisualEffectManager::getVisualEffectIdByName(event.explosionEffect);
    if (id < 0)
    {
        error(rules, "No visual effect with given name found.");
        Logger::getInstance()->debug(event.explosionEffect.c_str());
        return;
    }
    VisualEffectManager *effects = gameUI != nullptr ? gameUI->getVisualEffectManager() : nullptr;
    if (effects == nullptr)
        return;
    const VisualEffectContext context = game.makeVisualEffectContext();
    VisualEffect *effect = nullptr;
    if (rules.contactEffects)
    {
        // rfind from position 0 is a prefix test: "LONG_FIRE" gets 670, "FIRE_LONG_" gets 33.
        const int lifetime = event.explosionEffect.rfind("LONG_", 0) == 0 ? 670 : 33;
        effect = effects->createNewManagedVisualEffect(id, lifetime, nullptr, nullptr, event.position, event.position,
                                                       event.angles, rules.velocity * (1.0f / 67.0f), context, 0, nullptr);
    }
    else
        effect = effects->createNewVisualEffect(id, nullptr, nullptr, event.position, event.position, event.angles,
                                                event.unused, context, 0, nullptr);
    if (effect != nullptr)
        effect->setParticleExplosion(event.hitPosition, event.keepDirection);
}

} // namespace

void processExplosionEvents(Game &game, const std::vector<TerrainObjectExplosionEvent> &events,
                            const ExplosionEventRules &rules)
{
    for (const TerrainObjectExplosionEvent &event : events)
    {
        if (!event.explosionProjectile.empty())
            fireBullet(game, event, rules);
        if (!event.explosionEffect.empty())
            showEffect(game, event, rules);
        // The script receives the broken object's handle and the event position; without a
        // scripting host the event goes on to its sound.
        if (!event.explosionScript.empty())
            if (GameScripting *scripting = game.getGameScripting())
                scripting->runOtherScriptForUnifiedHandle(event.explosionScript.c_str(), "spawn",
                                                          UnifiedHandle(event.object), event.position);
        if (!event.explosionSound.empty())
            if (ui::GameUI *gameUI = game.getGameUI())
                gameUI->playSoundEffect(event.explosionSound.c_str(), event.position.x, event.position.y,
                                        event.position.z, false, 100, 40.0f, 10, false);
    }
}

} // namespace game
