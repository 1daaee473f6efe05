// Owners of contacts and the per-step contact force sums.
#include "physics/PhysicsContact.h"

#include "game/Game.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsObject.h"
#include "units/UnitList.h"

namespace physics
{

namespace
{
// Not owned: the constructor sets it and the destructor clears it, so a later collector replaces
// an earlier one.
PhysicsContactForceCollector *currentCollector = nullptr;
}

ContactOwner resolveContactOwner(game::Game *game, const IPhysicsObject *object)
{
    ContactOwner owner;
    if (object == nullptr)
        return owner;
    const int id = object->getOwnerId();
    if (id < 0)
    {
        // Undoes encodeTerrainOwnerId. Model 3, instance 5 is stored as 0x80030005; shifting and
        // masking gives 3, and the low half gives 5. The mask drops the sign bits that the shift
        // brings in.
        owner.terrainModel = (id >> 16) & 0x7fff;
        owner.terrainInstance = id & 0xffff;
    }
    else if (id > 0 && game != nullptr && game->getUnitList() != nullptr)
    {
        owner.unit = game->getUnitList()->getUnitById(game::UnifiedHandle(id & 0x7fffffff));
    }
    return owner;
}

PhysicsContactForceCollector::PhysicsContactForceCollector(game::Game *game) : game(game)
{
    currentCollector = this;
}

PhysicsContactForceCollector::~PhysicsContactForceCollector()
{
    // An older collector that goes after a newer one was made must not clear the newer one's
    // entry.
    if (currentCollector == this)
        currentCollector = nullptr;
}

PhysicsContactForceCollector *PhysicsContactForceCollector::getInstance()
{
    return currentCollector;
}

void PhysicsContactForceCollector::physicsContact(const PhysicsContact &contact)
{
    for (IPhysicsObject *object : {contact.objectA, contact.objectB})
    {
        if (object == nullptr || !object->getCollectContactForce())
            continue;
        // Handles are kept, not pointers, because an object may be gone by the time of reset. One
        // with several contacts is listed repeatedly, which only zeroes it again.
        touched.push_back(object->getHandle());
        Vector3 push = contact.normal;
        push.scale(contact.force);
        object->setContactForce(object->getContactForce() + push);
    }
}

void PhysicsContactForceCollector::reset(const GamePhysics &physics)
{
    for (int handle : touched)
    {
        if (IPhysicsObject *object = physics.getInterfaceObjectForHandle(handle))
        {
            object->setContactForce(Vector3());
            object->setContactVector2(Vector3());
            object->setContactVector3(Vector3());
        }
    }
    touched.clear();
}

} // namespace physics
