// Effects merged into the model of the object they follow: a muzzle flash at
// the barrel helper of a unit's weapon, and other effect models at a named
// helper, found again by name to place and turn them. No state of its own.
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <string>

class IAnimatable;
class VisualObject;

namespace game
{
class Unit;
} // namespace game

namespace ui
{

class Muzzleflasher
{
  public:
    // "HELPER_MODEL_WeaponBarrel", with the number from barrel 2 on.
    static std::string getBarrelHelperName(int barrel);
    static void createMuzzleflash(IAnimatable *owner, VisualObject *effectModel, int barrel);
    // Warns when the owner has no model; silent when nothing has the name.
    static void deleteMuzzleflash(IAnimatable *owner, const char *name);
    // The flash out of the model, and the unit's muzzle flash effect cleared.
    static void removeMuzzleflash(game::Unit *owner);
    static void combineAtHelper(IAnimatable *owner, VisualObject *model, const char *name, const char *helper);
    // The merged object's position, scale and rotation; false without it.
    static bool getObjectTransform(IAnimatable *owner, const char *name, Vector3 &position, Vector3 &scale,
                                   Quaternion &rotation);
    // Merges the model once, then moves and turns the object of that name.
    static void placeAtHelper(IAnimatable *owner, VisualObject *model, const char *name, const char *helper,
                              const Vector3 &position, const Quaternion &rotation);
};

} // namespace ui
