// Dynamic point lights: typed instances, each over one point light of the
// light manager.
#include "visual/lights/DynamicLightManager.h"

#include "core/Logger.h"

namespace game
{

// Adding order fixes the numbers: the fire light becomes type 0 and "el_fire" type 1, and those
// numbers go into the light ids. The empty names in the two initialisers are placeholders, since
// addType writes its own name argument over them.
DynamicLightManager::DynamicLightManager(LightManager *lightManager) : lightManager(lightManager)
{
    // The first is also the first fire colour, so these lights flicker.
    addType("dynamic_light_fire_medium", DynamicLightType{LightColor(0.639f, 0.427f, 0.122f), 5, ""});
    addType("el_fire", DynamicLightType{LightColor(0.7f, 0.5f, 0.1f), 4, ""});
}

// Returns the new type's index. Types are only appended, so an index stays good for the manager's
// life. A repeated name is not refused, but findTypeByName then keeps finding the earlier entry.
int DynamicLightManager::addType(const std::string &name, const DynamicLightType &type)
{
    Type added;
    added.type = type;
    added.type.name = name;
    types.push_back(std::move(added));
    return int(types.size()) - 1;
}

int DynamicLightManager::findTypeByName(const std::string &name) const
{
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].type.name == name)
            return int(i);
    return -1;
}

// Checks both numbers against the tables, as they may come straight out of an id. A freed slot
// still counts as present, so callers that need a live instance test inUse themselves. The pointer
// lasts only until addInstance grows that type's list.
DynamicLightManager::Instance *DynamicLightManager::instanceAt(int type, int instance)
{
    if (type < 0 || type >= int(types.size()) || instance < 0 || instance >= int(types[size_t(type)].instances.size()))
        return nullptr;
    return &types[size_t(type)].instances[size_t(instance)];
}

const DynamicLightManager::Instance *DynamicLightManager::instanceAt(int type, int instance) const
{
    return const_cast<DynamicLightManager *>(this)->instanceAt(type, instance);
}

int DynamicLightManager::addInstance(int type, const Vector3 &position, float rangeFactor, float intensity)
{
    if (type < 0 || type >= int(types.size()))
        return -1;
    Type &entry = types[size_t(type)];
    // The id carries 12 bits of instance: one more would name instance 0.
    if (entry.live >= maxInstances)
    {
        Logger::getInstance()->error(("DynamicLightManager::addInstance - Too many dynamic lights of type " +
                                      entry.type.name + ".")
                                         .c_str());
        return -1;
    }
    Instance instance;
    instance.position = position;
    instance.rangeFactor = rangeFactor;
    instance.intensity = intensity;
    instance.inUse = true;

    PointLight light;
    // The type's range and colour are scaled here once: range 4 at factor 1.5 gives 6, so a light
    // at x = 10 gets a rectangle from 4 to 16. Intensity also decides the flicker, because the
    // light manager compares the scaled colour: red 0.639 at 0.9 is 0.575, no longer a fire
    // colour.
    light.position = position;
    light.range = entry.type.range * rangeFactor;
    light.colour = entry.type.colour * intensity;
    light.minX = position.x - light.range;
    light.minZ = position.z - light.range;
    light.maxX = position.x + light.range;
    light.maxZ = position.z + light.range;
    light.callerByte = 1;
    instance.pointLight = lightManager != nullptr ? lightManager->addPointLight(light) : -1;

    // The lowest free number is taken, so a freed instance's id comes to name the next light of
    // that type. With fewer than maxInstances live, a number from 0 to 4095 is free, which the id
    // can hold.
    int number = 0;
    while (number < int(entry.instances.size()) && entry.instances[size_t(number)].inUse)
        ++number;
    if (number == int(entry.instances.size()))
        entry.instances.push_back(instance);
    else
        entry.instances[size_t(number)] = instance;
    ++entry.live;
    return number;
}

void DynamicLightManager::setInstancePosition(int type, int instance, const Vector3 &position)
{
    Instance *found = instanceAt(type, instance);
    if (found == nullptr)
        return;
    found->position = position;
    if (lightManager != nullptr)
        lightManager->setPointLightPosition(found->pointLight, position);
}

void DynamicLightManager::removeInstance(int type, int instance)
{
    // A freed instance's point light may already serve another light.
    Instance *found = instanceAt(type, instance);
    if (found == nullptr || !found->inUse)
        return;
    // The count drops only past the inUse test, so removing an instance twice neither counts it
    // twice nor frees the point light twice.
    --types[size_t(type)].live;
    found->inUse = false;
    if (lightManager != nullptr)
        lightManager->removePointLight(found->pointLight);
}

int DynamicLightManager::getInstancePointLight(int type, int instance) const
{
    const Instance *found = instanceAt(type, instance);
    return found != nullptr ? found->pointLight : -1;
}

bool DynamicLightManager::doesLightExist(UnifiedHandle id) const
{
    // The id is taken apart again: type 1, instance 3 is 0x4001801, whose low 10 bits give 1 and
    // whose bits from 11 up give 0x8003, masked to 3.
    const Instance *found = instanceAt(lightIdType(id), lightIdInstance(id));
    return found != nullptr && found->inUse;
}

Vector3 DynamicLightManager::getLightPosition(UnifiedHandle id) const
{
    const Instance *found = instanceAt(lightIdType(id), lightIdInstance(id));
    return found != nullptr ? found->position : Vector3();
}

void DynamicLightManager::setLightPosition(UnifiedHandle id, const Vector3 &position)
{
    setInstancePosition(lightIdType(id), lightIdInstance(id), position);
}

} // namespace game
