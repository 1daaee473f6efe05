// Contact effects and sounds: each hard enough contact shows the visual
// effects and plays the sounds of the two bodies' sound materials, at most
// once per rate interval for one object.
#pragma once
#include "physics/PhysicsContact.h"

#include <memory>
#include <string>

namespace sfx
{
class SoundMaterialParser;
struct SoundMaterial;
} // namespace sfx

namespace physics
{

// Where the effects and sounds go; the default reaches the running game's
// interface.
class IContactEffectOutput
{
  public:
    virtual ~IContactEffectOutput() = default;
    virtual int getGameTick() const = 0;
    virtual int nextRandom() = 0;
    // False with the error logged by the caller when no effect of the name
    // exists (-1) or it could not be made (0); true when made.
    enum EffectResult
    {
        EffectUnknown,
        EffectFailed,
        EffectMade
    };
    // No effect system at all: the effect is skipped without a message.
    virtual bool hasEffects() const = 0;
    virtual EffectResult createEffect(const std::string &name, const Vector3 &position) = 0;
    virtual void playSound(const std::string &name, const Vector3 &position) = 0;
};

// Shared by the two listeners: the sound material table and the output.
class PhysicsContactMaterialListener : public PhysicsContactListener
{
  public:
    // A null output reaches the game's interface.
    PhysicsContactMaterialListener(game::Game *game, IContactEffectOutput *output);
    ~PhysicsContactMaterialListener() override;
    // The table read again from its file.
    void reloadSoundMaterials();
    // The table from a text (tests).
    void setSoundMaterials(const std::string &text);

  protected:
    // Null for material 0 or one past the table.
    const sfx::SoundMaterial *material(int index) const;
    static int materialOf(const ActorBase *actor);

    std::unique_ptr<sfx::SoundMaterialParser> materials;
    std::unique_ptr<IContactEffectOutput> gameOutput;
    IContactEffectOutput *output;
};

class PhysicsContactEffectManager final : public PhysicsContactMaterialListener
{
  public:
    explicit PhysicsContactEffectManager(game::Game *game, IContactEffectOutput *output = nullptr);
    void physicsContact(const PhysicsContact &contact) override;
    // The effect of n shown for the force: the last at twice the required
    // force or more (truncated).
    static int effectIndex(const sfx::SoundMaterial &material, float force);
};

class PhysicsContactSoundManager final : public PhysicsContactMaterialListener
{
  public:
    explicit PhysicsContactSoundManager(game::Game *game, IContactEffectOutput *output = nullptr);
    void physicsContact(const PhysicsContact &contact) override;
    // The sound of n played for the force and a random draw (rounded, then
    // stepped by -1, 0 or +1).
    static int soundIndex(const sfx::SoundMaterial &material, float force, int random);
};

} // namespace physics
