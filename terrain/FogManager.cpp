/*
 * Each update moves the five current values, start, end and colour, to the active fog's targets
 * and hands them to the scene. It stores the camera height first, because targetsOf adds it to
 * camera-relative distances.
 */
#include "terrain/FogManager.h"

#include "platform/engine/IVrell3D.h"

#include <cmath>

namespace game
{

void FogManager::targetsOf(const FogParameters &fog, float target[5]) const
{
    const float offset = fog.cameraRelative ? lastCameraHeight - 40 : 0.0f;
    target[0] = fog.start + offset;
    target[1] = fog.end + offset;
    target[2] = fog.red;
    target[3] = fog.green;
    target[4] = fog.blue;
}

void FogManager::setFogId(const std::string &id)
{
    const FogParameters &fog = fogs[id];
    // With no fog active before, the new one applies whole instead of fading in from zeros.
    if (activeId.empty())
        targetsOf(fog, current);
    activeId = id;
}

void FogManager::update(float cameraHeight, float seconds)
{
    lastCameraHeight = cameraHeight;
    if (scene == nullptr)
        return;
    auto found = activeId.empty() ? fogs.end() : fogs.find(activeId);
    if (found == fogs.end() || !found->second.enabled)
    {
        scene->setFog(false, Vrell3D_Color{0, 0, 0}, 0, 1);
        return;
    }
    float target[5];
    targetsOf(found->second, target);
    for (int k = 0; k < 5; ++k)
    {
        if (!interpolate)
        {
            current[k] = target[k];
            continue;
        }
        const float difference = target[k] - current[k];
        // A tick of 0.1 s moves a gap of 50 by 5. Above one second the step would overshoot, so it
        // is cut to the gap.
        float step = seconds * difference;
        if (std::fabs(step) > std::fabs(difference))
            step = difference;
        current[k] += step;
    }
    scene->setFog(true, Vrell3D_Color{current[2], current[3], current[4]}, current[0], current[1]);
}

} // namespace game
