// Contacts of a physics step as the game sees them, the listeners that get
// them, the owners that physics objects name, and the collector that sums
// each step's contact forces for the objects that ask for it.
#pragma once
#include "core/Vector.h"

#include <cstdint>
#include <vector>

namespace game
{
class Game;
class Unit;
} // namespace game

namespace physics
{

class ActorBase;
class GamePhysics;
class IPhysicsObject;

struct PhysicsContact
{
    IPhysicsObject *objectA = nullptr;
    IPhysicsObject *objectB = nullptr;
    ActorBase *actorA = nullptr; // never null
    ActorBase *actorB = nullptr;
    float force = 0;
    // As reported, turned by the game physics when objectB is a unit's or
    // only objectB's actor is dynamic.
    Vector3 normal;
    Vector3 position;
};

class PhysicsContactListener
{
  public:
    virtual ~PhysicsContactListener() = default;
    virtual void physicsContact(const PhysicsContact &contact) = 0;
};

// Terrain objects own physics objects by a negative id: bit 31 set, the
// model (below 0x8000) in bits 16..30, the instance (below 0x10000) below.
inline int encodeTerrainOwnerId(int model, int instance)
{
    return int(uint32_t(instance) + (uint32_t(model + 0x8000) << 16));
}

struct ContactOwner
{
    game::Unit *unit = nullptr;
    int terrainModel = -1;
    int terrainInstance = -1;
};

// Nothing for owner id 0 or a null object; unknown unit ids give no unit.
ContactOwner resolveContactOwner(game::Game *game, const IPhysicsObject *object);

// Sums force * normal into the contact force of each object that collects;
// the game physics resets the sums right after collecting each step.
class PhysicsContactForceCollector final : public PhysicsContactListener
{
  public:
    // Becomes the collector the game physics resets.
    explicit PhysicsContactForceCollector(game::Game *game);
    ~PhysicsContactForceCollector() override;
    void physicsContact(const PhysicsContact &contact) override;
    // Zeroes the three contact vectors of the objects touched since the last
    // reset that still exist.
    void reset(const GamePhysics &physics);

    // The collector made last, null once it went.
    static PhysicsContactForceCollector *getInstance();

  private:
    std::vector<int> touched;
    game::Game *game;
};

} // namespace physics
