// Durability types of physics and terrain objects, read from
// "data/misc/object_durabilities.txt": the force, acceleration and angular
// acceleration a hit must exceed before it damages an object.
#pragma once
#include <string>
#include <vector>

namespace physics
{

struct ObjectDurabilityType
{
    std::string name;
    float requiredForce = 100;
    float requiredAcceleration = 0;
    float requiredAngularAcceleration = 0;
};

class ObjectDurabilityParser
{
  public:
    // Never fails: a missing file leaves only "no_durability".
    ObjectDurabilityParser();

    // 0 ("no_durability") with a warning when no type has the exact name.
    int getDurabilityTypeIndexByName(const std::string &name) const;
    float getMinimumRequiredForce() const { return minimumRequiredForce; }
    // Entry 0 is "no_durability"; indices come from the lookup.
    const std::vector<ObjectDurabilityType> &getDurabilityTypes() const { return types; }

  private:
    std::vector<ObjectDurabilityType> types;
    float minimumRequiredForce = 9999999.0f;
};

} // namespace physics
