// An item's owned visual, progress and physics body go with it.
#include "items/Item.h"
#include "items/ItemProgress.h"
#include "physics/PhysicsObject.h"
#include "visual/lights/Spotlight.h"
#include "visual/models/VisualObject.h"

namespace game
{

Item::Item(int typeId) : typeId(typeId)
{
}

// Visual and halo are raw owning pointers and need deleting by hand; the spawn entry is not owned
// and is left alone.
Item::~Item()
{
    delete visual;
    delete halo;
}

void Item::setPhysicsObject(std::unique_ptr<physics::AbstractPhysicsObject> body)
{
    physicsObject = std::move(body);
}

void Item::setPosition(const Vector3 &value)
{
    // Only the visual is shifted: a weapon at (10, 2, 5) has its model at (9.7, 2.1, 5), while the
    // stored position and halo keep the plain value. Changing the offset flag moves nothing until
    // this runs again.
    position = value;
    if (halo != nullptr)
        halo->setPosition(value);
    if (visual == nullptr)
        return;
    // A weapon lies on its side, its middle at the item's place.
    if (weaponOffset)
        visual->setPosition(Vector3(value.x - 0.3f, value.y + 0.1f, value.z));
    else
        visual->setPosition(value);
}

void Item::setRotation(const Vector3 &value)
{
    rotation = value;
    if (visual != nullptr)
        visual->setRotation(value.x, value.y, value.z);
}

void Item::setVisible(bool value)
{
    visible = value;
    if (visual != nullptr)
        visual->setVisible(value);
}

void Item::setVisual(VisualObject *value)
{
    // Setting the current visual again must not delete it.
    if (visual == value)
        return;
    delete visual;
    visual = value;
    if (visual == nullptr)
        return;
    visual->setRotation(rotation.x, rotation.y, rotation.z);
    // Going through setPosition applies the weapon offset to the new visual too.
    setPosition(position);
}

void Item::setHalo(Spotlight *value)
{
    if (halo == value)
        return;
    delete halo;
    halo = value;
    if (halo != nullptr)
        halo->setPosition(position);
}

ItemProgress *Item::getOrCreateProgress()
{
    if (!progress)
        progress = std::make_unique<ItemProgress>();
    // The pointer stays valid until deleteProgress or the item's end.
    return progress.get();
}

void Item::deleteProgress()
{
    progress.reset();
}

} // namespace game
