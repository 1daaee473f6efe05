/*
 * Merges effect models into the visual object of the thing they follow and finds them again by the
 * name they were merged under. The owner's visual object is looked up afresh in each operation and
 * nothing is kept here, so an owner without one ends the work early, with at most a warning. A
 * muzzle flash uses one fixed name for merging and removal; other effects bring their own name and
 * are merged on first placement, then only moved.
 */
#include "ui/Muzzleflasher.h"

#include "core/Logger.h"
#include "platform/engine/IVrell3D_Model.h"
#include "units/Unit.h"
#include "visual/models/IAnimatable.h"
#include "visual/models/VisualObject.h"

namespace ui
{

namespace
{
const char *const muzzleflashName = "muzzleflash";

VisualObject *visualOf(IAnimatable *owner)
{
    return owner != nullptr ? owner->getVisualObject() : nullptr;
}

IVrell3D_Object *findObject(IAnimatable *owner, const char *name)
{
    VisualObject *visual = visualOf(owner);
    IVrell3D_Model *model = visual != nullptr ? visual->getVisualObjectModel() : nullptr;
    return model != nullptr && name != nullptr ? model->findObject(name) : nullptr;
}
} // namespace

std::string Muzzleflasher::getBarrelHelperName(int barrel)
{
    std::string name = std::string("HELPER_MODEL_") + "WeaponBarrel";
    // Barrel 1, 0 and negative numbers give the bare name; barrel 3 gives
    // "HELPER_MODEL_WeaponBarrel3".
    if (barrel >= 2)
        name += std::to_string(barrel);
    return name;
}

void Muzzleflasher::createMuzzleflash(IAnimatable *owner, VisualObject *effectModel, int barrel)
{
    combineAtHelper(owner, effectModel, muzzleflashName, getBarrelHelperName(barrel).c_str());
}

void Muzzleflasher::deleteMuzzleflash(IAnimatable *owner, const char *name)
{
    VisualObject *visual = visualOf(owner);
    if (visual == nullptr)
    {
        Logger::getInstance()->warning(std::string("Muzzleflasher::deleteMuzzleflash - no object found with name: ") +
                                       (name != nullptr ? name : ""));
        return;
    }
    visual->removeObject(name);
}

void Muzzleflasher::removeMuzzleflash(game::Unit *owner)
{
    if (owner == nullptr)
        return;
    // Must be the name createMuzzleflash merged under, or the flash would stay in the model.
    deleteMuzzleflash(owner, muzzleflashName);
    owner->setMuzzleflashVisualEffect(nullptr, 0);
}

void Muzzleflasher::combineAtHelper(IAnimatable *owner, VisualObject *model, const char *name, const char *helper)
{
    VisualObject *visual = visualOf(owner);
    if (visual != nullptr && model != nullptr)
        visual->combine(model, name, helper);
}

bool Muzzleflasher::getObjectTransform(IAnimatable *owner, const char *name, Vector3 &position, Vector3 &scale,
                                       Quaternion &rotation)
{
    IVrell3D_Object *object = findObject(owner, name);
    if (object == nullptr)
        return false;
    position = object->getPosition();
    scale = object->getScale();
    rotation = object->getRotation();
    return true;
}

void Muzzleflasher::placeAtHelper(IAnimatable *owner, VisualObject *model, const char *name, const char *helper,
                                  const Vector3 &position, const Quaternion &rotation)
{
    VisualObject *visual = visualOf(owner);
    // Without a model the lookup below could never succeed, and each call would merge again.
    if (visual == nullptr || visual->getVisualObjectModel() == nullptr)
        return;
    IVrell3D_Object *object = findObject(owner, name);
    if (object == nullptr)
    {
        combineAtHelper(owner, model, name, helper);
        // Merging returns no object, so it is looked up again; it is still null when there was no
        // effect model to merge.
        object = findObject(owner, name);
    }
    if (object != nullptr)
    {
        object->setPosition(position);
        object->setRotation(rotation);
    }
}

} // namespace ui
