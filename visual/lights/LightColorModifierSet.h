// The lamps modelled into building models, with the colour and intensity
// each had when collected, so the level's ambient brightness can tint and
// dim them all together.
#pragma once
#include <map>

class IVrell3D_Light;
class IVrell3D_Model;

namespace game
{

struct LightColor;

class LightColorModifierSet
{
  public:
    // A light is entered once; lights darker than 0.01 in every component
    // are left out. Null does nothing.
    void collectLightsFromModel(IVrell3D_Model *model);
    // Sets every collected light to its initial colour times (r, g, b) and
    // its initial intensity times their mean.
    void apply(const LightColor &colour);
    // The model's lights leave the set (the model is going).
    void forgetModel(IVrell3D_Model *model);
    int getLightCount() const { return int(entries.size()); }

  private:
    struct Entry
    {
        IVrell3D_Model *model;
        float red, green, blue, intensity;
    };
    std::map<IVrell3D_Light *, Entry> entries;
};

} // namespace game
