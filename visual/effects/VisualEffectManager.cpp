// The visual effect manager: creation, the tick, the frame, the lifetimes.
#include "visual/effects/VisualEffectManager.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/InputStream.h"
#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "core/Timer.h"
#include "core/Parser.h"
#include "particles/ParticleAreaTester.h"
#include "particles/ParticleEffect.h"
#include "physics/PhysicsLib.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "terrain/AreaMap.h"
#include "terrain/ColorMap.h"
#include "terrain/GameMap.h"
#include "visual/effects/DecalManager.h"
#include "visual/effects/VisualEffect.h"
#include "visual/lights/LightManager.h"
#include "visual/models/FollowableObject.h"
#include "visual/models/VisualObject.h"
#include "visual/effects/VisualEffectType.h"
#include "visual/lights/DynamicLightManager.h"
#include "visual/lights/Spotlight.h"

#include <cmath>

namespace
{
bool option(int id)
{
    return game::getOptionBool(id);
}

// One effect file into the particle effect manager; -1 (with the messages
// of the kind of effect) when it is missing or refused.
int loadEffectFile(particle::ParticleEffectManager &manager, const std::string &name, bool reporting,
                   const char *missingText, const char *failedText)
{
    using namespace norquell::filesystem;
    // An empty file is at its end at once and so counts as missing.
    InputStream stream = FilePackageManager::getInstance().getFile(name);
    if (stream.isEof())
    {
        Logger::getInstance()->warning(missingText);
        Logger::getInstance()->debug(name);
        return -1;
    }
    norquell::editor::Parser parser(reporting, reporting);
    parser.readStream(stream, name);
    const int id = manager.loadParticleEffect(parser, name);
    if (id == -1)
    {
        Logger::getInstance()->warning(failedText);
        Logger::getInstance()->debug(name);
    }
    return id;
}

// The area bit of building floors: what lies there is indoors.
bool isIndoor(const game::GameMap *map, const Vector3 &position)
{
    const game::AreaMap *area = map != nullptr ? map->getAreaMap() : nullptr;
    // The map's second axis is the world's z, so height plays no part.
    return area != nullptr &&
           area->isAnySet(map->scaledToObstacleX(position.x), map->scaledToObstacleY(position.z), 0x10);
}

// The lights at a position inside the map (none outside it).
game::LightingResult lightingAt(const game::GameMap *map, const game::LightManager *lights, const Vector3 &position,
                                bool indoorBit)
{
    // Outside the map, or without a map or light manager, the result keeps its default values, and
    // callers still use it.
    game::LightingResult result;
    if (map != nullptr && lights != nullptr && map->isInsideInnerBounds(position.x, position.z))
        lights->getLighting(position, result, 1.0f, true, indoorBit && isIndoor(map, position), nullptr);
    return result;
}

Vector3 colourOf(const game::LightManager *lights, const Vector3 &position, const game::LightingResult &result)
{
    // Middle grey stands in when there is no light manager, so particles and decals are not drawn
    // black.
    if (lights == nullptr)
        return Vector3(0.5f, 0.5f, 0.5f);
    const game::LightColor c = lights->getLightingColor(position, result);
    return Vector3(c.r, c.g, c.b);
}
} // namespace

// The type table lives outside the manager and is loaded only if none is there yet; the destructor
// deletes it.
VisualEffectManager::VisualEffectManager(IVrell3D *engine, IVrell3D_Scene *scene)
    : engine(engine), scene(scene),
      particleEffectManager(std::make_unique<particle::ParticleEffectManager>(engine, scene))
{
    if (option(game::OPTION_PHYSICS_ENABLED))
        particleEffectManager->setPhysicsEnabled(true);
    if (!visual_effect_types::hasTable())
        visual_effect_types::loadVisualEffectTypes();
}

// Effects end first, because that needs the decal manager, the particle manager and the type
// table. A record that someone still holds afterwards has no model left, so freeing it later does
// not read its type.
VisualEffectManager::~VisualEffectManager()
{
    endAllEffects();
    decalManager.reset();
    particleEffectManager.reset();
    visual_effect_types::deleteTable();
    groundCollider.reset();
    openCollider.reset();
    areaTester.reset();
}

// Without a tester the call does nothing and is not remembered, so it has to come after
// setParticleHelpers.
void VisualEffectManager::setParticleAreaTesterEnabled(bool enabled)
{
    if (areaTester)
        areaTester->setEnabled(enabled);
}

// The helpers are handed over when an effect is created, so a change here reaches only effects
// made afterwards.
void VisualEffectManager::setParticleHelpers(std::shared_ptr<particle::ParticleCollider> ground,
                                             std::shared_ptr<particle::ParticleCollider> open,
                                             std::shared_ptr<particle::ParticleAreaTester> tester)
{
    groundCollider = std::move(ground);
    openCollider = std::move(open);
    areaTester = std::move(tester);
}

int VisualEffectManager::getVisualEffectIdByName(const std::string &name)
{
    return visual_effect_types::getVisualEffectIdByName(name);
}

// The fluid and rigid options are read once here. If one is off, its files are not loaded, and
// turning it on later has no effect on the types until this runs again.
void VisualEffectManager::loadParticleEffects()
{
    const bool fluids = option(game::OPTION_PHYSICS_FLUIDS_ENABLED);
    const bool rigid = option(game::OPTION_PHYSICS_PARTICLES);
    for (int i = 0; i < visual_effect_types::tableSize; ++i)
    {
        VisualEffectType *type = visual_effect_types::getVisualEffectType(i);
        if (type == nullptr)
            continue;
        // Clearing the three ids first means that a missing file, a refused file or an option that
        // is off leaves -1, which createNewVisualEffect reads as "no such particles".
        type->setParticleEffectId(-1);
        type->setHardwareFluidEffectId(-1);
        type->setHardwareRigidEffectId(-1);
        if (!type->getParticleEffectName().empty())
            type->setParticleEffectId(loadEffectFile(
                *particleEffectManager, type->getParticleEffectName(), false,
                "VisualEffectManager::loadParticleEffects - Particle effect was defined for visual effect, but was not "
                "found.",
                "VisualEffectManager::loadParticleEffects - Particle effect load failed."));
        if (fluids && !type->getHardwareFluidEffectName().empty())
            type->setHardwareFluidEffectId(loadEffectFile(
                *particleEffectManager, type->getHardwareFluidEffectName(), false,
                "VisualEffectManager::loadParticleEffects - Hardware fluid particle effect was defined for visual "
                "effect, but was not found.",
                "VisualEffectManager::loadParticleEffects - Hardware fluid particle effect load failed."));
        if (rigid && !type->getHardwareRigidEffectName().empty())
            type->setHardwareRigidEffectId(loadEffectFile(
                *particleEffectManager, type->getHardwareRigidEffectName(), true,
                "VisualEffectManager::loadParticleEffects - Hardware rigid particle effect was defined for visual "
                "effect, but was not found.",
                "VisualEffectManager::loadParticleEffects - Hardware rigid particle effect load failed."));
    }
}

// Returns null only for an unknown type. A part that cannot be made is left out and the effect
// goes on without it. The returned pointer rests on the list's reference, so a caller that keeps
// it must add its own.
VisualEffect *VisualEffectManager::createNewVisualEffect(int typeId, FollowableObject *followObject,
                                                         FollowableObject *originObject, const Vector3 &position,
                                                         const Vector3 &endPosition, const Vector3 &rotation,
                                                         const Vector3 &velocity, const VisualEffectContext &context,
                                                         int barrel, IVrell3D_Model *spawnModel)
{
    VisualEffectType *type = visual_effect_types::getVisualEffectType(typeId);
    if (type == nullptr)
        return nullptr;
    auto *effect = new VisualEffect(type, followObject, originObject, position, endPosition, rotation, barrel);
    // This is the list's reference, given back in runEffects or endAllEffects.
    effect->addReference();
    effects.push_back(effect);

    // The ordinary particles, the hardware rigid ones, or a fluid while the
    // physics has room for more fluid particles.
    int particleId = type->getParticleEffectId();
    // Later choices override earlier ones. With ordinary id 4, rigid id 7 and fluid id 9 and both
    // options on, 9 is used while there is room for fluid, then 7; with both options off it is 4.
    if (type->getHardwareRigidEffectId() != -1 && option(game::OPTION_PHYSICS_PARTICLES))
        particleId = type->getHardwareRigidEffectId();
    // The comparison is strict, so at exactly the maximum the choice falls back, and a maximum of
    // 0 never gives a fluid.
    if (type->getHardwareFluidEffectId() != -1 && option(game::OPTION_PHYSICS_FLUIDS_ENABLED) &&
        physics::PhysicsLib::getFluidParticleCount() < game::getOptionInt(game::OPTION_PHYSICS_MAX_FLUID_PARTICLES))
        particleId = type->getHardwareFluidEffectId();
    if (particleId != -1)
    {
        // The physics library and the flag are set on the particle manager before it makes the
        // instance below.
        if (option(game::OPTION_PHYSICS_PARTICLES) && context.physicsLibrary != nullptr)
            particleEffectManager->setPhysics(context.physicsLibrary);
        particleEffectManager->setGivePhysicsToInstances(option(game::OPTION_PHYSICS_PARTICLES));
        if (std::shared_ptr<particle::ParticleEffect> particles = particleEffectManager->addEffectInstance(particleId))
        {
            // The effect's own position is used and not the argument, because for a ray it is the
            // midpoint between the ends.
            particles->setPosition(effect->getPosition());
            particles->setVelocity(velocity);
            particles->setRotationDegrees(rotation);
            particles->setClassObject(groundCollider);
            particles->setAreaTester(areaTester);
            if (type->isAttachToSpawnModel())
            {
                // Without a spawn model the particles still run, just not attached; the log names
                // the type.
                if (spawnModel != nullptr)
                    particles->setSpawnModel(spawnModel);
                else
                {
                    Logger::getInstance()->warning("VisualEffectManager::createNewVisualEffect - Effect should be "
                                                   "attached to spawn model, but null spawn model parameter was "
                                                   "given.");
                    Logger::getInstance()->debug(type->getName());
                }
            }
            const game::LightingResult lit =
                lightingAt(context.gameMap, context.lightManager, effect->getPosition(), true);
            particles->setLighting(colourOf(context.lightManager, effect->getPosition(), lit), lit.engineLights);
            effect->setParticleEffect(std::move(particles));
        }
    }
    // The shake starts from the given start position, which for a ray differs from the effect's
    // midpoint.
    if (type->getCameraShakeAmount() > 0 && context.shakeCamera != nullptr)
        context.shakeCamera(context.shakeOwner, type->getCameraShakeAmount(), 500, position);
    // Decals need the manager made by loadDecalEffects, an id it found and a positive amount.
    // Without these nothing is drawn from the random generator either.
    if (decalManager && type->getDecalEffectId() != -1 && type->getDecalAmount() > 0)
        spawnDecals(*effect, *type, position, velocity, context);
    // A spotlight needs the terrain, so types that have one show none until setTerrain has been
    // given a terrain.
    if (!type->getSpotlightTypeName().empty() && engineTerrain != nullptr)
    {
        effect->setSpotlight(
            std::make_unique<game::Spotlight>(engine, engineTerrain, scene, nullptr, type->getSpotlightTypeName()));
        placeSpotlight(*effect, type->getSpotlightTypeName(), position, originObject, rotation);
    }
    // The effect keeps this light manager's pointer to move and remove its light, so the manager
    // must outlive the effect's end.
    if (!type->getPointLightTypeName().empty() && context.dynamicLights != nullptr)
    {
        const int lightType = context.dynamicLights->findTypeByName(type->getPointLightTypeName());
        if (lightType == -1)
        {
            Logger::getInstance()->error(
                "VisualEffectManager::loadVisualEffectTypes - Given dynamic point light type not defined.");
            Logger::getInstance()->debug(type->getPointLightTypeName());
        }
        else
        {
            const int instance = context.dynamicLights->addInstance(lightType, position, 1.0f, 1.0f);
            // A negative instance means that no light was made, and the effect then keeps none.
            // The light starts at the given position and moves to half a unit above the effect in
            // the first updateFrame.
            if (instance >= 0)
                effect->setPointLight(game::DynamicLightManager::makeLightId(lightType, instance), context.dynamicLights);
        }
    }
    return effect;
}

// Pure arithmetic on its arguments. Heading 0 points along +z and 90 along +x. Flash types are
// placed behind the origin and aimed steeply down; other types sit above the effect's position and
// look almost level.
VisualEffectManager::SpotPlacement VisualEffectManager::placeSpot(const std::string &typeName, const Vector3 &position,
                                                                 const Vector3 *origin, float headingDegrees)
{
    const float a = headingDegrees * 3.1415927f / 180.0f;
    struct Flash
    {
        const char *prefix;
        float down, back, fakeBack;
    };
    static const Flash flashes[] = {
        {"electricflash", -6, 12.5f, 12.0f}, {"flamerflash", -9, 25.5f, 25.0f}, {"muzzleflash", -6, 9.5f, 9.0f}};
    SpotPlacement placed;
    // A type matches when its name begins with the prefix, so endings may vary; the first match
    // decides.
    for (const Flash &flash : flashes)
        if (typeName.rfind(flash.prefix, 0) == 0)
        {
            // Without an origin object the flash is measured from the effect's position.
            const Vector3 o = origin ? *origin : position;
            // The steep downward part makes the level part short after normalising. For
            // "electricflash" at heading 0, (0,-6,1) becomes about (0,-0.986,0.164).
            const Vector3 d = Vector3(std::sin(a), flash.down, std::cos(a)).getNormalized();
            const float up = game::Spotlight::carriedHeight;
            // Only the level part of the direction is used to step back, so with z 0.164 the
            // distance 12.5 moves the light about 2.05 units behind the origin, and the fake light
            // with 12.0 about 1.97. The height comes from carriedHeight alone.
            placed.position = Vector3(o.x - flash.back * d.x, o.y + up, o.z - flash.back * d.z);
            placed.fakePosition = Vector3(o.x - flash.fakeBack * d.x, o.y + up, o.z - flash.fakeBack * d.z);
            placed.direction = d;
            placed.hasFake = true;
            return placed;
        }
    // These two kinds shine from near the ground: an effect at height 1 gets its light at 1.8,
    // other types at 3.8.
    const bool low = typeName.rfind("electric_flow", 0) == 0 || typeName.rfind("flamethrower", 0) == 0;
    placed.position = position + Vector3(0, low ? 0.8f : 2.8f, 0);
    placed.direction = Vector3(std::sin(a), -0.05f, std::cos(a)).getNormalized();
    return placed;
}

void VisualEffectManager::placeSpotlight(VisualEffect &effect, const std::string &typeName, const Vector3 &position,
                                         FollowableObject *origin, const Vector3 &rotation)
{
    game::Spotlight *spot = effect.getSpotlight();
    if (spot == nullptr)
        return;
    // A null origin is passed on as null, so placeSpot falls back to the effect's position and not
    // to the zero vector made here. Only the y part of the rotation is used, as the heading.
    const Vector3 originPosition = origin ? origin->getPosition() : Vector3();
    const SpotPlacement placed = placeSpot(typeName, position, origin ? &originPosition : nullptr, rotation.y);
    spot->setPosition(placed.position);
    if (placed.hasFake)
        spot->setFakelightPosition(placed.fakePosition);
    spot->setDirection(placed.direction);
}

VisualEffect *VisualEffectManager::createNewManagedVisualEffect(
    int typeId, int lifetimeTicks, FollowableObject *followObject, FollowableObject *originObject,
    const Vector3 &position, const Vector3 &endPosition, const Vector3 &rotation, const Vector3 &velocity,
    const VisualEffectContext &context, int barrel, IVrell3D_Model *spawnModel)
{
    VisualEffect *effect = createNewVisualEffect(typeId, followObject, originObject, position, endPosition, rotation,
                                                 velocity, context, barrel, spawnModel);
    if (effect == nullptr)
        return nullptr;
    // A second reference, for the managed list. The effect may be destroyed and dropped from the
    // main list earlier, and the pointer must stay valid until its lifetime is over.
    effect->addReference();
    managedEffects.push_back({lifetimeTicks, effect});
    return effect;
}

// Can only lengthen what remains: with 10 ticks left, 30 gives 30 and 5 leaves 10. An effect that
// is not managed, or whose lifetime is over, is ignored.
void VisualEffectManager::extendManagedLifetime(const VisualEffect *effect, int lifetimeTicks)
{
    for (ManagedEffect &managed : managedEffects)
        if (managed.effect == effect)
            managed.lifetimeTicks = std::max(managed.lifetimeTicks, lifetimeTicks);
}

// Managed lifetimes come first, so an effect that expires is cleaned up in the same tick. Removal
// comes before the updates, so these run only on effects still in the list.
void VisualEffectManager::runEffects()
{
    for (auto it = managedEffects.begin(); it != managedEffects.end();)
    {
        // The count drops before the test: a lifetime of 3 ends on the third tick, and 0 or 1 ends
        // on the first.
        if (--it->lifetimeTicks > 0)
        {
            ++it;
            continue;
        }
        // Marked before the reference is freed, because that reference may be the last one and
        // freeing it would delete the effect.
        it->effect->setDestroyed();
        it->effect->freeReference();
        it = managedEffects.erase(it);
    }
    for (auto it = effects.begin(); it != effects.end();)
    {
        VisualEffect *effect = *it;
        if (effect->isDestroyed())
        {
            // The counter rises only in updateEffects, so when several ticks run between two
            // frames the clean-up is repeated; its steps must stay repeatable.
            if (effect->getFramesSinceDestroyed() == 0)
                effect->handleDestroyed(decalManager.get());
            // The wait is counted in frames, not ticks. After five calls of updateEffects the next
            // tick drops the effect; if no frames are drawn, it stays in the list.
            if (effect->getFramesSinceDestroyed() >= 5)
            {
                // The entry leaves the list before the reference is freed, so the list never holds
                // a deleted effect.
                it = effects.erase(it);
                effect->freeReference();
                continue;
            }
        }
        ++it;
    }
    // Effects move first, so the particle systems tick with this tick's positions.
    for (VisualEffect *effect : effects)
        effect->updateTick();
    particleEffectManager->tick();
    if (decalManager)
        decalManager->tick(15);
}

// Positions are refreshed in each call, lighting only when asked for; in between, models and
// particles keep the light they were last given.
void VisualEffectManager::updateEffects(game::GameMap *gameMap, bool updateLighting, game::LightManager *lightManager)
{
    for (VisualEffect *effect : effects)
    {
        effect->updateFrame();
        VisualObject *model = effect->getVisualObject();
        particle::ParticleEffect *particles = effect->getParticleEffect();
        if (updateLighting && (model != nullptr || particles != nullptr))
        {
            const Vector3 &at = effect->getPosition();
            const game::LightingResult lit = lightingAt(gameMap, lightManager, at, true);
            if (model != nullptr)
            {
                // Effect models glow with the ground's colour where they are,
                // so a flash in a dark corner is not drawn black.
                Vector3 glow(1, 1, 1);
                if (gameMap != nullptr && gameMap->getColorMap() != nullptr)
                    glow = gameMap->getColorMap()->getColorAtScaled(at.x, at.z);
                model->setSelfIllumination(glow.x, glow.y, glow.z);
                if (IVrell3D_Model *engineModel = model->getVisualObjectModel())
                    for (int slot = 0; slot < 5; ++slot)
                        engineModel->setLight(slot, lit.engineLights[slot]);
            }
            if (particles != nullptr)
                particles->setLighting(colourOf(lightManager, at, lit), lit.engineLights);
        }
        // Counting starts only after handleDestroyed has run, so an effect marked since the last
        // tick is not aged before its clean-up.
        if (effect->isDestroyHandled())
            effect->countFrameSinceDestroyed();
    }
    particleEffectManager->render();
}

// Effects end while the old terrain is still set, because their spotlights and decals were made
// with it. The decal manager is not renewed here.
void VisualEffectManager::setTerrain(IVrell3D_Terrain *terrain)
{
    endAllEffects();
    engineTerrain = terrain;
}

// Runs in order through the owned, managed and main lists, each giving back its own reference. The
// main list comes last, so effects still in it stay alive until end has been called on them.
void VisualEffectManager::endAllEffects()
{
    releaseOwnedEffects();
    for (ManagedEffect &managed : managedEffects)
        managed.effect->freeReference();
    managedEffects.clear();
    // Every effect, managed and owned ones too, is in the list.
    for (VisualEffect *effect : effects)
    {
        // end must come before the free, which may delete the effect. If someone else holds a
        // reference, the emptied record remains.
        effect->end(decalManager.get());
        effect->freeReference();
    }
    effects.clear();
    particleEffectManager->endAllSystems();
}

// Takes the decal system from the current terrain, so it has to be called after setTerrain and
// again when the terrain changes. Without a terrain the decal manager gets a null system.
void VisualEffectManager::loadDecalEffects()
{
    decalManager = std::make_unique<DecalManager>(engine, engineTerrain ? engineTerrain->getDecalSystem() : nullptr);
    for (int i = 0; i < visual_effect_types::tableSize; ++i)
    {
        VisualEffectType *type = visual_effect_types::getVisualEffectType(i);
        if (type == nullptr)
            continue;
        // Reset first, because ids from an earlier decal manager must not be used with the new
        // one.
        type->setDecalEffectId(-1);
        if (type->getDecalEffectName().empty())
            continue;
        const int id = decalManager->getDecalEffectId(type->getDecalEffectName().c_str());
        type->setDecalEffectId(id);
        if (id == -1)
        {
            Logger::getInstance()->warning(
                "VisualEffectManager::loadDecalEffects - Decal effect was defined for visual effect, but was not found.");
            Logger::getInstance()->debug(type->getDecalEffectName());
        }
    }
}

// From then on new effects place no decals, and running effects forget their handles without
// removing anything, until loadDecalEffects makes a new manager.
void VisualEffectManager::deleteDecalManager()
{
    decalManager.reset();
}

void VisualEffectManager::spawnDecals(VisualEffect &effect, const VisualEffectType &type, const Vector3 &position,
                                      const Vector3 &velocity, const VisualEffectContext &context)
{
    // Both settings are read again for each effect that spawns decals, so a changed option applies
    // without a reload.
    DecalManager::setFadeTime(game::getOptionInt(game::OPTION_DECAL_FADE_TIME));
    DecalManager::setMaxAmount(game::getOptionInt(game::OPTION_DECAL_MAX_AMOUNT));
    const int v = type.getDecalAmountVariation();
    int n = type.getDecalAmount();
    // Spreads the amount evenly around its base: with amount 5 and variation 2, a draw of 0 to 4
    // less 2 gives 3 to 7. If the variation exceeds the amount, the result can be zero or less,
    // and the loop below then places nothing.
    if (v > 0)
        n += Randomizer::getInstance()->nextInt() % (2 * v + 1) - v;
    if (!context.placeDecal)
        return;
    // Unit collision is off while positions are searched and is switched on again below. Nothing
    // between the two may return early, or it would stay off.
    if (context.setUnitCollision)
        context.setUnitCollision(false);
    for (int i = 0; i < n; ++i)
    {
        Vector3 at;
        Quaternion rotation;
        // A failed placement uses up its turn, so fewer decals than the drawn number may appear.
        if (!context.placeDecal(position, velocity, type.getDecalPositioning(), type.getDecalPositionRandom(), at,
                                rotation))
            continue;
        // The indoor state is left out of the lighting here and goes to spawnDecal as a value of
        // its own.
        const game::LightingResult lit = lightingAt(context.gameMap, context.lightManager, at, false);
        // Decals take half the light's colour; without a light manager that is 0.25 in each
        // channel.
        const Vector3 colour = colourOf(context.lightManager, at, lit) * 0.5f;
        const Vrell3D_DecalHandle handle =
            decalManager->spawnDecal(type.getDecalEffectId(), at, rotation, colour, isIndoor(context.gameMap, at));
        // Only decals of types with automatic removal are tied to the effect and go in its
        // clean-up; the others stay with the decal manager.
        if (type.isDecalAutoRemove() && handle.isValid())
            effect.addDecalHandle(handle);
    }
    if (context.setUnitCollision)
        context.setUnitCollision(true);
}

// The effects keep running where they last were. Owned effects keep their owner keys.
void VisualEffectManager::detachAll()
{
    for (VisualEffect *effect : effects)
        effect->detach();
}

// Must be called while the object is still alive, because its model parts are taken out through
// it.
void VisualEffectManager::forgetFollowed(const FollowableObject *object)
{
    for (VisualEffect *effect : effects)
        effect->forgetFollowed(object);
    for (auto it = ownedEffects.begin(); it != ownedEffects.end();)
    {
        // One object can own effects in several slots, so the whole map is searched. No key may
        // keep the address of an object that is gone, since a new object could get the same
        // address and inherit the effect.
        if (it->first.first != object)
        {
            ++it;
            continue;
        }
        it->second->setDestroyed();
        it->second->freeReference();
        it = ownedEffects.erase(it);
    }
}

// The pointer is lent without a new reference and may be to an effect already marked destroyed.
VisualEffect *VisualEffectManager::getOwnedEffect(const FollowableObject *owner, int slot) const
{
    auto found = ownedEffects.find({owner, slot});
    return found != ownedEffects.end() ? found->second : nullptr;
}

void VisualEffectManager::setOwnedEffect(const FollowableObject *owner, int slot, VisualEffect *effect)
{
    auto found = ownedEffects.find({owner, slot});
    if (found != ownedEffects.end())
    {
        // Setting the same effect again must change nothing; otherwise the code below would mark
        // as destroyed the effect the caller wants to keep.
        if (found->second == effect)
            return;
        // The replaced effect stays in the main list and is finished by runEffects, so its
        // particles can still run out.
        found->second->setDestroyed();
        found->second->freeReference();
        ownedEffects.erase(found);
    }
    // A null effect therefore just empties the slot.
    if (effect == nullptr)
        return;
    effect->addReference();
    ownedEffects[{owner, slot}] = effect;
}

// Only gives up ownership and marks the effects; their parts are cleaned up by runEffects, or by
// endAllEffects right after its call of this.
void VisualEffectManager::releaseOwnedEffects()
{
    for (auto &owned : ownedEffects)
    {
        owned.second->setDestroyed();
        owned.second->freeReference();
    }
    ownedEffects.clear();
}
