// Contact effects and sounds from the sound materials of the bodies.
#include "physics/PhysicsContactEffects.h"
#include "core/Logger.h"
#include "game/Game.h"
#include "game/GameRandom.h"
#include "physics/ActorBase.h"
#include "physics/PhysicsObject.h"
#include "sound/SoundMaterialParser.h"
#include "ui/GameUI.h"
#include "visual/effects/VisualEffectManager.h"

#include <algorithm>
#include <cstdint>

namespace physics
{

namespace
{
constexpr int effectLifetimeTicks = 33;
constexpr int soundRateTicks = 13;

class GameContactOutput final : public IContactEffectOutput
{
  public:
    // A null game is accepted: the tick and the random number then read 0, there are no effects,
    // and sounds are dropped.
    explicit GameContactOutput(game::Game *game) : game(game) {}
    int getGameTick() const override { return game != nullptr ? game->getTickCount() : 0; }
    int nextRandom() override { return game != nullptr ? game->getGameRandom().nextInt() : 0; }
    bool hasEffects() const override { return effects() != nullptr; }
    // Ask hasEffects() first. The game and the effect manager are used here without a test, and
    // only a true answer there shows that both exist.
    EffectResult createEffect(const std::string &name, const Vector3 &position) override
    {
        const int id = VisualEffectManager::getVisualEffectIdByName(name);
        if (id < 0)
            return EffectUnknown;
        const VisualEffectContext context = game->makeVisualEffectContext();
        VisualEffect *made = effects()->createNewManagedVisualEffect(
            id, effectLifetimeTicks, nullptr, nullptr, position, position, Vector3(), Vector3(), context, 0, nullptr);
        return made != nullptr ? EffectMade : EffectFailed;
    }
    void playSound(const std::string &name, const Vector3 &position) override
    {
        if (ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr)
            gameUI->playSoundEffect(name.c_str(), position.x, position.y, position.z, false, 100, 40.0f, 10, false);
    }

  private:
    VisualEffectManager *effects() const
    {
        ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
        return gameUI != nullptr ? gameUI->getVisualEffectManager() : nullptr;
    }
    game::Game *game;
};

// Compares squares, which spares a square root. The limit is inclusive: for a required 3, the
// vector (2, 2, 1) has squared length 9 and passes. A required 0 lets everything through, even a
// body without acceleration.
bool exceeds(const Vector3 &value, float required)
{
    return value.getLengthSquared() >= required * required;
}
} // namespace

// A given output is borrowed and must outlive the listener. Only the default one is owned, through
// gameOutput, while output points at whichever is in use.
PhysicsContactMaterialListener::PhysicsContactMaterialListener(game::Game *game, IContactEffectOutput *given)
    : materials(std::make_unique<sfx::SoundMaterialParser>()), output(given)
{
    if (output == nullptr)
    {
        gameOutput = std::make_unique<GameContactOutput>(game);
        output = gameOutput.get();
    }
}

PhysicsContactMaterialListener::~PhysicsContactMaterialListener() = default;

void PhysicsContactMaterialListener::reloadSoundMaterials()
{
    materials = std::make_unique<sfx::SoundMaterialParser>();
}

void PhysicsContactMaterialListener::setSoundMaterials(const std::string &text)
{
    materials = std::make_unique<sfx::SoundMaterialParser>(text);
}

const sfx::SoundMaterial *PhysicsContactMaterialListener::material(int index) const
{
    if (index <= 0 || size_t(index) >= materials->materials.size())
        return nullptr;
    return &materials->materials[size_t(index)];
}

// The actor's owner pointer is read as a plain number here, the index into the sound material
// table, and is not followed. A null actor counts as material 0.
int PhysicsContactMaterialListener::materialOf(const ActorBase *actor)
{
    return actor != nullptr ? int(reinterpret_cast<intptr_t>(actor->getOwner())) : 0;
}

// [SECTION] Effects

PhysicsContactEffectManager::PhysicsContactEffectManager(game::Game *game, IContactEffectOutput *output)
    : PhysicsContactMaterialListener(game, output)
{
}

int PhysicsContactEffectManager::effectIndex(const sfx::SoundMaterial &m, float force)
{
    const int n = int(m.effects.size());
    float t = 1.0f;
    // With 5 effects and a required force of 10, force 15 gives t = 0.5 and index int(4 x 0.5) =
    // 2, and force 20 gives index 4. Without a required force t stays 1, so the last effect is
    // chosen. The clamp catches forces below the required one and an empty list, for which the
    // result is 0.
    if (m.requiredEffectForce > 0.0f)
        t = std::min(force / m.requiredEffectForce - 1.0f, 1.0f);
    return std::clamp(int(float(n - 1) * t), 0, std::max(n - 1, 0));
}

void PhysicsContactEffectManager::physicsContact(const PhysicsContact &contact)
{
    const int indices[2] = {materialOf(contact.actorA), materialOf(contact.actorB)};
    // Both bodies need a material. If either has none, the other side shows nothing either.
    if (indices[0] == 0 || indices[1] == 0)
        return;
    IPhysicsObject *objects[2] = {contact.objectA, contact.objectB};
    const float force = contact.force;
    for (int side = 0; side < 2; side++)
    {
        const sfx::SoundMaterial *m = material(indices[side]);
        if (m == nullptr || m->requiredEffectForce > force)
            continue;
        // The acceleration test and the rate limit need an object to ask and to keep the tick. A
        // side without one, having only an actor, is held back by the force alone.
        if (IPhysicsObject *o = objects[side])
        {
            // Either acceleration is enough; the side is skipped only when both stay below their
            // limits.
            if (!exceeds(o->getAcceleration(), m->requiredEffectAcceleration) &&
                !exceeds(o->getAngularAcceleration(), m->requiredEffectAngularAcceleration))
                continue;
            const int tick = output->getGameTick();
            // A rate of 150 means 10 ticks: after an effect at tick 100, the next may come at tick
            // 110.
            if (o->getLastEffectTick() + m->effectMaxRate / 15 > tick)
                continue;
            // The tick is noted before the effect is made, so the interval also starts when the
            // material has no effects or the creation fails.
            o->setLastEffectTick(tick);
        }
        if (m->effects.empty() || !output->hasEffects())
            continue;
        const std::string &name = m->effects[size_t(effectIndex(*m, force))];
        const IContactEffectOutput::EffectResult made = output->createEffect(name, contact.position);
        Logger *log = Logger::getInstance();
        if (made == IContactEffectOutput::EffectUnknown)
        {
            log->error("PhysicsContactEffectManager::physicsContact - Given visual effect name not found.");
            log->debug(name.c_str());
        }
        else if (made == IContactEffectOutput::EffectFailed)
        {
            log->error("PhysicsContactEffectManager::physicsContact - Failed to create visual effect.");
            log->debug(name.c_str());
        }
    }
}

// [SECTION] Sounds

PhysicsContactSoundManager::PhysicsContactSoundManager(game::Game *game, IContactEffectOutput *output)
    : PhysicsContactMaterialListener(game, output)
{
}

int PhysicsContactSoundManager::soundIndex(const sfx::SoundMaterial &m, float force, int random)
{
    const int n = int(m.sounds.size());
    if (n <= 0)
        return 0;
    // Without a required force there is no scale to place the force on, so every sound is equally
    // open to the draw.
    if (m.requiredForce <= 0.0f)
        return random % n;
    // The scale ends at five times the required force. With 5 sounds and a required 10, force 25
    // gives t = 0.5 and middle index 2, and the draw then picks 1, 2 or 3. At force 50 the draws
    // give 3, 4 and 5, and the clamp turns 5 into 4, so the loudest step comes up twice as often
    // as its neighbour.
    const float t = std::min(force / (m.requiredForce * 5.0f), 1.0f);
    const int index = int(float(n - 1) * t + 0.5f) - 1 + random % 3;
    return std::clamp(index, 0, n - 1);
}

void PhysicsContactSoundManager::physicsContact(const PhysicsContact &contact)
{
    const int indices[2] = {materialOf(contact.actorA), materialOf(contact.actorB)};
    if (indices[0] == 0 || indices[1] == 0)
        return;
    IPhysicsObject *objects[2] = {contact.objectA, contact.objectB};
    const ActorBase *actors[2] = {contact.actorA, contact.actorB};
    const float force = contact.force;
    for (int side = 0; side < 2; side++)
    {
        const sfx::SoundMaterial *m = material(indices[side]);
        if (m == nullptr || m->requiredForce > force)
            continue;
        Vector3 position = contact.position;
        if (IPhysicsObject *o = objects[side])
        {
            if (!exceeds(o->getAcceleration(), m->requiredAcceleration) &&
                !exceeds(o->getAngularAcceleration(), m->requiredAngularAcceleration))
                continue;
            const int tick = output->getGameTick();
            // The difference must exceed 13, so one object sounds at most every 14th tick.
            if (tick - o->getLastSoundTick() <= soundRateTicks)
                continue;
            o->setLastSoundTick(tick);
            // The sound comes from the object's own position, or from the actor's when there is no
            // object, and not from the contact point.
            position = o->getPosition();
        }
        else if (actors[side] != nullptr)
            position = actors[side]->getPosition();
        if (m->sounds.empty())
            continue;
        // Clearing the sign bit keeps the remainders in soundIndex() from turning negative, which
        // would give a bad index when no force is required.
        const int random = output->nextRandom() & 0x7fffffff;
        output->playSound(m->sounds[size_t(soundIndex(*m, force, random))], position);
    }
}

} // namespace physics
