// Collecting the lamps of building models and rescaling them together.
#include "visual/lights/LightColorModifierSet.h"

#include "platform/engine/IVrell3D_Model.h"
#include "visual/lights/LightManager.h"

namespace game
{

void LightColorModifierSet::collectLightsFromModel(IVrell3D_Model *model)
{
    if (model == nullptr)
        return;
    for (int o = 0; o < model->getObjectCount(); ++o)
    {
        IVrell3D_Object *object = model->getObject(o);
        if (object == nullptr)
            continue;
        for (int l = 0; l < object->getModelLightCount(); ++l)
        {
            IVrell3D_Light *light = object->getModelLight(l);
            float r = 0, g = 0, b = 0;
            light->getColor(r, g, b);
            if (r < 0.01f && g < 0.01f && b < 0.01f)
                continue;
            // The first reading stays. A light met again after apply already has a tinted colour,
            // and storing that would make the tints pile up.
            entries.try_emplace(light, Entry{model, r, g, b, light->getIntensity()});
        }
    }
}

void LightColorModifierSet::apply(const LightColor &colour)
{
    // Results come from the stored initial values, so repeated calls don't compound. Colour (0.6,
    // 0.9, 0.3) has mean 0.6 and turns intensity 2 into 1.2.
    const float mean = (colour.r + colour.g + colour.b) / 3;
    for (auto &[light, entry] : entries)
    {
        light->setColor(colour.r * entry.red, colour.g * entry.green, colour.b * entry.blue);
        light->setIntensity(entry.intensity * mean);
    }
}

// Must run before the model's lights are destroyed, because apply calls through the stored light
// pointers.
void LightColorModifierSet::forgetModel(IVrell3D_Model *model)
{
    std::erase_if(entries, [model](const auto &item) { return item.second.model == model; });
}

} // namespace game
