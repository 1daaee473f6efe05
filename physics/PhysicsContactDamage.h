// Hard contacts turned into damage: contact projectiles at units, damage to
// terrain objects, and signals to the trackers of touched terrain objects.
#pragma once
#include "physics/PhysicsContact.h"

#include <memory>

namespace physics
{

class ObjectDurabilityParser;

// What one contact does, side 0 (objectA) and side 1 (objectB).
struct ContactDamageOutcome
{
    bool damaged[2] = {false, false};
    // (F / required - 1) x 0.75 + 0.25, at most 1; 1 without a required force.
    float factor[2] = {1.0f, 1.0f};
    bool big[2] = {false, false};
    ContactOwner owner[2];
    int unitSide = -1;
    int thrownUnitSide = -1;
    // Force after resting contacts were zeroed.
    float force = 0.0f;
    // Damage a terrain object on that side takes: (int)(factor x 15).
    int terrainDamage(int side) const { return int(factor[side] * 15.0f); }
};

class PhysicsContactDamageManager final : public PhysicsContactListener
{
  public:
    explicit PhysicsContactDamageManager(game::Game *game);
    ~PhysicsContactDamageManager() override;
    void physicsContact(const PhysicsContact &contact) override;
    void reloadDurabilities();

    // The decision, with thrown spreading applied to the objects; false when
    // the contact does nothing.
    bool evaluate(const PhysicsContact &contact, ContactDamageOutcome &outcome);

  private:
    void damageUnit(const PhysicsContact &contact, const ContactDamageOutcome &outcome, int side);
    // The push of a unit struck by something at rest: against its own
    // motion, or along it when the other body lies on the ground.
    Vector3 fallbackPush(const PhysicsContact &contact, game::Unit *unit);
    // The terrain object of the side takes its damage; true when it broke.
    bool damageTerrainObject(const PhysicsContact &contact, const ContactDamageOutcome &outcome, int side);

    std::unique_ptr<ObjectDurabilityParser> durabilities;
    game::Game *game;
};

} // namespace physics
