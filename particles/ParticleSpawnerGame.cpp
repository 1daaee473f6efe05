// The game's side of the particle spawners: its scene's view, options,
// random sequence, handle resolver, projectile list and interface sounds.
#include "core/GameOptionManager.h"
#include "game/Game.h"
#include "game/GameRandom.h"
#include "game/GameScene.h"
#include "game/UnifiedHandleResolver.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "particles/ParticleSpawner.h"
#include "sound/SoundMixer.h"
#include "ui/GameUI.h"

namespace particle
{

namespace
{
// Adapter that asks the game anew for its scene, resolver, projectile list, actor and interface on
// each call, since any of them can be null at that moment; a neutral answer stands in then. It
// holds a plain reference, so the game must outlive it.
class GameSpawnerWorld final : public IParticleSpawnerWorld
{
  public:
    explicit GameSpawnerWorld(game::Game &game) : game(game) {}
    IVrell3D_Scene *getViewScene() override
    {
        return game.getGameScene() ? game.getGameScene()->getEngineScene() : nullptr;
    }
    int getParticleEffectsLevel() override { return game::getOptionInt(game::OPTION_PARTICLE_EFFECTS_LEVEL); }
    // Each wait takes one number from the game's sequence, so adding or dropping a call shifts the
    // later draws.
    int nextRandom() override { return game.getGameRandom().nextInt(); }
    bool doesObjectExist(game::UnifiedHandle handle) override
    {
        const game::UnifiedHandleResolver *resolver = game.getHandleResolverOrNull();
        return resolver && resolver->doesObjectExist(handle);
    }
    Vector3 getObjectPosition(game::UnifiedHandle handle) override
    {
        const game::UnifiedHandleResolver *resolver = game.getHandleResolverOrNull();
        return resolver ? resolver->getObjectPosition(handle) : Vector3();
    }
    game::Projectile *addProjectile(game::Bullet *bullet) override
    {
        game::ProjectileList *list = game.getProjectileList();
        // Tested before the allocation, so no projectile is made without a list to take it.
        if (list == nullptr)
            return nullptr;
        auto *projectile = new game::Projectile(nullptr, bullet);
        list->addProjectile(projectile);
        return projectile;
    }
    game::Projectile *findProjectile(int id) override
    {
        game::ProjectileList *list = game.getProjectileList();
        // Id 0 is the spawner's mark for "no projectile" and is not looked up.
        return list && id != 0 ? list->getProjectileById(id) : nullptr;
    }
    void doHitEffects(game::Projectile *projectile) override
    {
        if (projectile != nullptr && game.getProjectileActor() != nullptr)
            game.getProjectileActor()->doHitEffects(projectile);
    }
    int playSound(const char *definition, const Vector3 &position, float range, int priority, bool &looping) override
    {
        ui::GameUI *gameUI = game.getGameUI();
        if (gameUI == nullptr)
        {
            // Records "no mixer" for this failure. Otherwise ParticleSpawner::run would read the
            // reason of some earlier play and might log a warning.
            ui::GameUI::lastSoundError = 2;
            return -1;
        }
        // Both are filled in by the call and dropped here, so a fire sound is not followed or
        // stopped later.
        int slot = -1, key = -1;
        return gameUI->parseSoundFromDefinitionString(definition, position.x, position.y, position.z, &looping, &slot,
                                                      &key, false, range, priority, 0, false);
    }
    bool areSoundEffectsEnabled() override
    {
        return game::getOptionBool(game::OPTION_SOUNDS_ENABLED) && game::getOptionBool(game::OPTION_FX_ENABLED);
    }
    int getInterfaceSoundError() override { return ui::GameUI::lastSoundError; }
    int getMixerSoundError() override { return sfx::SoundMixer::lastPlayError; }

  private:
    game::Game &game;
};
} // namespace

// The class stays private to this file; callers hold it through the interface and own it.
std::unique_ptr<IParticleSpawnerWorld> makeGameSpawnerWorld(game::Game &game)
{
    return std::make_unique<GameSpawnerWorld>(game);
}

} // namespace particle
