// Short-lived point lights of a few named kinds for visual effects. Each
// instance owns one point light of the light manager; its id, type |
// (instance | 0x8000) << 11, is also a unified handle of kind 0x04.
#pragma once
#include "core/Vector.h"
#include "game/UnifiedHandle.h"
#include "visual/lights/LightManager.h"

#include <string>
#include <vector>

namespace game
{

struct DynamicLightType
{
    LightColor colour; // at intensity 1
    float range = 0;   // at range factor 1
    std::string name;
};

class DynamicLightManager
{
  public:
    // The most live instances one type can have: the id carries 12 bits.
    static constexpr int maxInstances = 4096;

    // Adds "dynamic_light_fire_medium" (0) and "el_fire" (1).
    explicit DynamicLightManager(LightManager *lightManager);

    int addType(const std::string &name, const DynamicLightType &type);
    int getTypeCount() const { return int(types.size()); }
    // Exact name; -1 when none.
    int findTypeByName(const std::string &name) const;
    // The instance number, or -1 for a bad type (and, with an error line,
    // when the type already has maxInstances live ones).
    int addInstance(int type, const Vector3 &position, float rangeFactor, float intensity);
    static UnifiedHandle makeLightId(int type, int instance)
    {
        return UnifiedHandle((uint32_t(type) & 0x3ff) | ((uint32_t(instance) | 0x8000) << 11));
    }
    static int lightIdType(UnifiedHandle id) { return int(uint32_t(id) & 0x3ff); }
    static int lightIdInstance(UnifiedHandle id) { return int((uint32_t(id) >> 11) & 0xfff); }
    void setInstancePosition(int type, int instance, const Vector3 &position);
    void removeInstance(int type, int instance);
    // The light manager slot of an instance, -1 for none.
    int getInstancePointLight(int type, int instance) const;

    // The id forms, for the unified handle resolver.
    bool doesLightExist(UnifiedHandle id) const;
    // A freed instance keeps its last position; (0, 0, 0) for no slot.
    Vector3 getLightPosition(UnifiedHandle id) const;
    void setLightPosition(UnifiedHandle id, const Vector3 &position);

  private:
    struct Instance
    {
        Vector3 position;
        float rangeFactor = 1;
        float intensity = 1;
        int pointLight = -1;
        bool inUse = false;
    };
    struct Type
    {
        DynamicLightType type;
        std::vector<Instance> instances;
        int live = 0;
    };
    Instance *instanceAt(int type, int instance);
    const Instance *instanceAt(int type, int instance) const;

    LightManager *lightManager;
    std::vector<Type> types;
};

} // namespace game
