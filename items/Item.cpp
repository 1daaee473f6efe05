// An item's owned physics body goes with it.
#include "items/Item.h"
#include "physics/PhysicsObject.h"

namespace game
{

Item::Item(int typeId) : typeId(typeId)
{
}

Item::~Item() = default;

void Item::setPhysicsObject(std::unique_ptr<physics::AbstractPhysicsObject> body)
{
    physicsObject = std::move(body);
}

} // namespace game
