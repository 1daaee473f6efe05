// The light manager's scripted lights: lighting lights share one engine
// spot, given each frame to the nearest one around the view; shadow casters
// share four shadow lights, given to the casters whose areas the camera
// sees most.
#include "visual/lights/LightManagerLocal.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Matrix.h"
#include "game/GameScene.h"
#include "platform/engine/IVrell3D.h"
#include "terrain/ColorMap.h"

#include <algorithm>
#include <cmath>

namespace game
{

namespace
{
// Kept squared so the nearest-light search can compare squared distances without a root; 900 is a
// range of 30. Both variables here are shared by every LightManager in the process.
float spotCullRangeSquared = 900;
float spotFadeoutRange = 20;

// Returns an empty pointer without an engine, for an empty name and when the load fails, so
// callers test the pointer and need no error path.
SharedTexture loadTexture(IVrell3D *engine, const std::string &name)
{
    if (engine == nullptr || name.empty())
        return nullptr;
    IVrell3D_Texture *texture = engine->loadTexture(name.c_str());
    if (texture == nullptr)
        return nullptr;
    // The custom deleter calls release() because the texture belongs to the engine; the default
    // deleter would run delete on it.
    return SharedTexture(texture, [](IVrell3D_Texture *t) { t->release(); });
}

// Height is left out, so a lamp high above the view counts as being as near as one at ground
// level.
float groundDistanceSquared(const Vector3 &a, const Vector3 &b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}
} // namespace

// [SECTION] Curves

float getScriptLightBlinkFactor(const LightProperties &p, int timer)
{
    const int h = p.blinkTime;
    if (!p.blink || h == 0 || timer >= h)
        return 1;
    // With blinkTime 800 the light is dark for 0..99, lit for 100..499, dark for 500..599, lit for
    // 600..700 and dark again up to 799. The divisions are integer ones, so a period under 8 has
    // no dark start.
    if (timer < h / 8)
        return 0;
    if (timer <= 7 * h / 8)
        return timer >= 5 * h / 8 && timer < 6 * h / 8 ? 0.0f : 1.0f;
    return 0;
}

float getScriptLightFadeFactor(const LightProperties &p, int timer)
{
    // Below 2 ms half a period is 0: no fade to divide by.
    if (!p.fade || p.fadeTime < 2)
        return 1;
    const int half = p.fadeTime / 2;
    // t runs from 1 down to 0 in the first half of the period and back up to 1 in the second, so
    // the curve meets itself when the timer wraps.
    const float t = timer < half ? 1 - float(timer) / float(half) : float(timer - half) / float(half);
    // The cosine turns t into a smooth factor from 0.25 to 1, so a fading light never goes fully
    // dark. With fadeTime 1000 it is 0.25 at 0, about 0.625 at 250, 1 at 500 and 0.25 again at
    // 1000.
    return ((std::cos(t * 3.14f) + 1) * 0.5f) * 3 * 0.25f + 0.25f;
}

float getScriptLightRotation(const LightProperties &p, float angleY, int timer)
{
    if (!p.rotate || p.rotateTime == 0)
        return angleY;
    // The part of the period that has passed. Without a rotateRange it is used directly as turns,
    // giving one full turn per rotateTime.
    float c = float(timer) / float(p.rotateTime);
    if (p.rotateRange > 0.01f)
    {
        // w climbs from -1 to 1 in the first half and falls back in the second, so the light
        // swings to and fro instead of circling. A rotateRange of 0.25 swings between +0.125 and
        // -0.125 turns, 45 degrees to either side of angleY.
        const float w = c < 0.5f ? 4 * c - 1 : 1 - 4 * (c - 0.5f);
        c = p.rotateRange * 0.5f * std::cos((w + 1) * 0.5f * 3.14f);
    }
    float angle = c * 2 * 3.1415927f + angleY;
    // Corrects by one turn at most, which is enough while angleY itself lies within a turn. A
    // light that does not rotate returned its angleY unchanged above.
    if (angle < 0)
        angle += 6.2831855f;
    else if (angle > 6.2831855f)
        angle -= 6.2831855f;
    return angle;
}

Vector3 LightManagerImpl::direction(const ScriptLight &light) const
{
    // Turns the forward vector (0, 0, 1) by the tilt and the current rotation. The result depends
    // on rotateTimer, so for a rotating light it holds only for the present timer value.
    Quaternion q;
    q.makeFromAngles(light.properties.angleX, getScriptLightRotation(light.properties, light.angleY, light.rotateTimer),
                     0);
    Matrix m;
    m.createRotationMatrix(q);
    Vector3 d(0, 0, 1);
    m.transformVector(d);
    return d;
}

// [SECTION] Adding and groups

void LightManagerImpl::registerLight(ScriptLight &light, bool add)
{
    const LightProperties &p = light.properties;
    // The footprint is a fixed spot in the map, so lights that rotate or fade get none, nor do
    // those with a tilt below 45 degrees (0.785 radians). The registered test stops a light from
    // being brightened twice or darkened without having been brightened.
    if (brightnessMap == nullptr || light.registered == add || p.rotate || p.fade || p.angleX < 0.7853981f)
        return;
    const Vector3 d = direction(light);
    if (std::fabs(d.y) < 1e-6f)
        return;
    // Follows the beam from the lamp down by its height to the ground. With height 4 and a
    // direction of (0, -0.8, 0.6), s is 5 and the centre lies 3 along z. The test above keeps a
    // level beam from dividing by zero.
    const float s = -p.height / d.y;
    const int col = brightnessMap->scaledToMapX(light.position.x + d.x * s);
    const int row = brightnessMap->scaledToMapY(light.position.z + d.z * s);
    // The radius of the cone straight below the lamp; the tilt does not stretch it. A fov of 90
    // degrees at height 4 gives 4.
    const int radius = brightnessMap->scaledToMapLength(std::fabs(std::tan(p.fov / 2)) * p.height);
    const float amount = (p.colour.r + p.colour.g + p.colour.b) / 3;
    // Darkening recomputes the same centre, radius and amount from the light's stored values, so
    // it matches the earlier brightening only while position and properties stay unchanged after
    // adding.
    if (add)
        brightnessMap->brighten(col, row, radius, amount);
    else
        brightnessMap->darken(col, row, radius, amount);
    light.registered = add;
}

void LightManagerImpl::rebuildActiveLists()
{
    // The lists are rebuilt in the order the groups were enabled. lightingSpotLight and
    // shadowCasters hold indices into them, so after a rebuild those indices are out of date until
    // the next update.
    activeLightingLights.clear();
    activeShadowCasters.clear();
    for (int group : enabledGroups)
    {
        if (auto it = lightingLightsByGroup.find(group); it != lightingLightsByGroup.end())
            activeLightingLights.insert(activeLightingLights.end(), it->second.begin(), it->second.end());
        if (auto it = shadowCastersByGroup.find(group); it != shadowCastersByGroup.end())
            activeShadowCasters.insert(activeShadowCasters.end(), it->second.begin(), it->second.end());
    }
}

void LightManager::addScriptLight(const Vector3 &position, float angleY, const LightProperties &properties)
{
    // Each light has its own heap object because the group and active lists keep raw pointers to
    // it; growing scriptLights moves the owners, not the lights.
    auto owned = std::make_unique<ScriptLight>();
    ScriptLight &light = *owned;
    light.position = Vector3(position.x, position.y + properties.height, position.z);
    light.angleY = angleY;
    light.properties = properties;
    const bool enabled = isLightGroupEnabled(properties.group);
    impl->scriptLights.push_back(std::move(owned));
    if (properties.type == LightProperties::ShadowCaster)
    {
        light.position.y += 0.1f;
        light.baseFade = properties.strength;
        impl->shadowCastersByGroup[properties.group].push_back(&light);
        if (enabled)
            impl->rebuildActiveLists();
        // Casters stop here: they get no textures, no model and no footprint in the brightness
        // map.
        return;
    }
    light.texture = loadTexture(impl->engine, properties.texture);
    light.coneTexture = loadTexture(impl->engine, properties.coneTexture);
    if (!properties.model.empty() && impl->engine != nullptr)
    {
        IVrell3D_Model *model = impl->engine->createModel();
        // A model that fails to load is released at once and light.model stays null, which
        // updateLightingSpot accepts as a light without a model.
        if (model->loadFile(properties.model.c_str()))
        {
            light.model = model;
            if (impl->scene != nullptr)
                impl->scene->addModel(model);
        }
        else
            model->release();
    }
    impl->lightingLightsByGroup[properties.group].push_back(&light);
    if (enabled)
    {
        impl->rebuildActiveLists();
        // In a disabled group the footprint waits until setLightGroupEnabled turns the group on.
        impl->registerLight(light, true);
    }
}

bool LightManager::isLightGroupEnabled(int group) const
{
    return std::find(impl->enabledGroups.begin(), impl->enabledGroups.end(), group) != impl->enabledGroups.end();
}

void LightManager::setLightGroupEnabled(int group, bool enabled)
{
    const bool was = isLightGroupEnabled(group);
    // Leaving early when nothing changes keeps a group in enabledGroups at most once; a second
    // entry would put its lights into the active lists twice.
    if (enabled == was)
    {
        if (!enabled)
            impl->rebuildActiveLists();
        return;
    }
    if (enabled)
        impl->enabledGroups.push_back(group);
    else
        std::erase(impl->enabledGroups, group);
    // Only lighting lights have footprints, so shadow casters need nothing here beyond the rebuild
    // below.
    if (auto it = impl->lightingLightsByGroup.find(group); it != impl->lightingLightsByGroup.end())
        for (ScriptLight *light : it->second)
            impl->registerLight(*light, enabled);
    impl->rebuildActiveLists();
}

void LightManager::setLightingSpotCullRange(float range)
{
    spotCullRangeSquared = range * range;
}

void LightManager::setLightingSpotFadeoutRange(float range)
{
    spotFadeoutRange = range;
}

float LightManager::getLightingSpotCullRange()
{
    // The root of the square, so a range set as -5 reads back as 5.
    return std::sqrt(spotCullRangeSquared);
}

float LightManager::getLightingSpotFadeoutRange()
{
    return spotFadeoutRange;
}

int LightManager::getActiveLightingLightCount() const
{
    return int(impl->activeLightingLights.size());
}

int LightManager::getActiveShadowCasterCount() const
{
    return int(impl->activeShadowCasters.size());
}

int LightManager::getLightingSpotLight() const
{
    return impl->lightingSpotLight;
}

int LightManager::getShadowLightCaster(int shadowLight) const
{
    return shadowLight >= 0 && shadowLight < 4 ? impl->shadowCasters[shadowLight] : -1;
}

IVrell3D_Spot *LightManager::getLightingSpot() const
{
    return impl->lightingSpot.get();
}

IVrell3D_Spot *LightManager::getShadowLight(int index) const
{
    return index >= 0 && index < 4 ? impl->shadowLights[index].get() : nullptr;
}

// [SECTION] The lighting spot

void LightManager::updateLightingSpot(const Vector3 &view, int frameMilliseconds)
{
    // Wraps by subtracting the period, which keeps the remainder: 990 plus a 20 ms frame in a
    // period of 1000 becomes 10. Only one period is taken off per call, so a frame longer than the
    // period can leave the timer above it.
    auto advance = [frameMilliseconds](int &timer, int period) {
        timer += frameMilliseconds;
        if (period > 0 && timer > period)
            timer -= period;
    };
    const bool lowQuality = impl->lightingLevel <= 25;
    int chosen = -1;
    float chosenDistance = 0;
    for (size_t i = 0; i < impl->activeLightingLights.size(); ++i)
    {
        ScriptLight &light = *impl->activeLightingLights[i];
        // The timers run before the priority and distance tests, so lights that are not chosen
        // keep their phase and do not restart when the spot comes to them.
        advance(light.blinkTimer, light.properties.blinkTime);
        advance(light.rotateTimer, light.properties.rotateTime);
        advance(light.fadeTimer, light.properties.fadeTime);
        if (lowQuality && light.properties.priority >= 2)
            continue;
        const float distance = groundDistanceSquared(light.position, view);
        // The comparison is strict, so of two equally distant lights the earlier in the list keeps
        // the spot.
        if (distance <= spotCullRangeSquared && (chosen < 0 || distance < chosenDistance))
        {
            chosen = int(i);
            chosenDistance = distance;
        }
    }
    // Stored before the spot is tested, so getLightingSpotLight also answers when there is no
    // engine spot.
    impl->lightingSpotLight = chosen;
    IVrell3D_Spot *spot = impl->lightingSpot.get();
    if (spot == nullptr)
        return;
    if (chosen < 0)
    {
        spot->setEnabled(false);
        return;
    }
    const ScriptLight &light = *impl->activeLightingLights[size_t(chosen)];
    const LightProperties &p = light.properties;
    spot->setEnabled(true);
    spot->setPosition(light.position);
    spot->setDirection(impl->direction(light));
    // Properties hold radians and the spot is given degrees: 1.5708 becomes 90.
    spot->setFov(p.fov / 3.1415927f * 180);
    spot->setRange(p.range);
    if (light.texture)
        spot->setTexture(light.texture.get());
    spot->setConeTexture(light.coneTexture.get());
    const float d = std::sqrt(chosenDistance), r = spotFadeoutRange;
    // Full strength up to half the fade-out range, then linear to 0 at the full range. With 20, a
    // distance of 10 gives 1, 15 gives 0.5 and 20 gives 0. At the starting cull range of 30, a
    // light between 20 and 30 away still holds the spot but is black.
    const float distanceFactor = r > 0 ? 1 - std::min(2 * std::max(d - r / 2, 0.0f), r) / r : 1.0f;
    const float f = getScriptLightFadeFactor(p, light.fadeTimer) * getScriptLightBlinkFactor(p, light.blinkTimer) *
                    distanceFactor;
    spot->setColor(p.colour.r * f, p.colour.g * f, p.colour.b * f);
    spot->setFeature(1, p.cone > 0.001f);
    if (p.cone > 0.001f)
        spot->setConeMultiplier(p.cone);
    spot->setSpotValue(p.spotValue);
    spot->setFeature(2, p.shadows);
    if (light.model != nullptr)
    {
        light.model->setPosition(light.position);
        // Uses the spot's own orientation, so it has to come after setDirection above.
        light.model->setRotation(spot->getOrientation());
    }
    spot->setModel(light.model);
    spot->setType(p.lightingModelType);
    spot->setFeature(0, p.lightingModelFade);
}

// [SECTION] Shadow casters

void LightManagerImpl::casterRectangle(const ScriptLight &caster, float &minX, float &minZ, float &maxX,
                                       float &maxZ) const
{
    const LightProperties &p = caster.properties;
    // The planes are fractions of the range, and the Y pair applies to z. At x 5 with range 10,
    // minPlaneX 0.5 and maxPlaneX 1, the area runs from 0 to 15. The light's angles do not turn
    // it.
    minX = caster.position.x - p.range * p.minPlaneX;
    minZ = caster.position.z - p.range * p.minPlaneY;
    maxX = caster.position.x + p.range * p.maxPlaneX;
    maxZ = caster.position.z + p.range * p.maxPlaneY;
}

float LightManagerImpl::visibleArea(const ScriptLight &caster, float brightness) const
{
    // The result is 1 minus the projected area, so lower means more visible. Without a camera, or
    // with the area wholly out of view, it is 1, the least visible value.
    if (camera == nullptr)
        return 1;
    float minX, minZ, maxX, maxZ;
    casterRectangle(caster, minX, minZ, maxX, maxZ);
    const float y = caster.position.y - caster.properties.height;
    std::vector<Vector3> polygon = {Vector3(minX, y, minZ), Vector3(maxX, y, minZ), Vector3(maxX, y, maxZ),
                                    Vector3(minX, y, maxZ)};

    // The frustum of the camera moved 2.5 back along its ground direction,
    // so areas just under the camera still count.
    Vector3 position, target;
    camera->getPosition(position.x, position.y, position.z);
    camera->getTarget(target.x, target.y, target.z);
    Vector3 back(position.x - target.x, 0, position.z - target.z);
    back.normalize();
    const Vector3 moved = position + back * 2.5f;
    camera->setPosition(moved.x, moved.y, moved.z);
    Vector3 normals[4];
    float distances[4];
    camera->getSidePlanes(normals, distances);
    // The camera must be back in its place before projectPoint below, and for whoever uses it
    // next; only the side planes come from the moved position.
    camera->setPosition(position.x, position.y, position.z);

    for (int plane = 0; plane < 4 && !polygon.empty(); ++plane)
    {
        std::vector<Vector3> clipped;
        // Positive on the inner side of the plane. Each pass keeps the corners inside one plane
        // and hands the cut outline to the next.
        const auto side = [&](const Vector3 &p) { return normals[plane].getDotWith(p) - distances[plane]; };
        for (size_t i = 0; i < polygon.size(); ++i)
        {
            const Vector3 &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
            const float sa = side(a), sb = side(b);
            if (sa > 0)
                clipped.push_back(a);
            if ((sa > 0) != (sb > 0))
            {
                // The point where the edge meets the plane: sides 3 and -1 give t = 0.75. The two
                // values lie on different sides of zero, so the divisor is not 0.
                const float t = std::clamp(sa / (sa - sb), 0.0f, 1.0f);
                clipped.push_back(a + (b - a) * t);
            }
        }
        polygon.swap(clipped);
    }
    if (polygon.empty())
        return 1;
    std::vector<Vector3> screen;
    for (const Vector3 &p : polygon)
    {
        float sx = 0, sy = 0;
        if (camera->projectPoint(p.x, p.y, p.z, sx, sy))
            screen.push_back(Vector3(sx, sy, 0));
    }
    float area = 0;
    // Sums a fan of triangles from the first corner, which covers the outline because cutting a
    // rectangle by planes leaves it convex. Fewer than three projected points give area 0.
    for (size_t i = 2; i < screen.size(); ++i)
        area += (screen[i - 1] - screen[0]).getCrossWith(screen[i] - screen[0]).getLength() * 0.5f;
    if (getOptionBool(OPTION_DEBUG_VISUALIZE_POINTLIGHT_SHADOW_AREAS))
    {
        // The clipped outline lifted by 0.1, grey by its area or by the
        // caster's rank.
        if (game::GameScene *scene = game::GameScene::getCurrent())
        {
            // A brightness of -1 means that no rank is given and the area sets the grey.
            const float b = std::clamp(brightness != -1 ? brightness : std::min(area, 1.0f), 0.0f, 1.0f);
            const uint32_t grey = uint32_t(std::lround(b * 255));
            const uint32_t colour = 0xFF000000u | grey << 16 | grey << 8 | grey;
            const Vector3 lift(0, 0.1f, 0);
            for (size_t i = 0; i < polygon.size(); ++i)
                scene->addDebugLine(polygon[i] + lift, polygon[(i + 1) % polygon.size()] + lift, colour, 0.05f);
        }
    }
    return 1 - area;
}

void LightManager::updateShadowCasters()
{
    // Everything is switched off first, so lights that find no caster this time stay dark and
    // report -1, also when shadows are off altogether.
    for (int i = 0; i < 4; ++i)
    {
        if (impl->shadowLights[i])
            impl->shadowLights[i]->setEnabled(false);
        impl->shadowCasters[i] = -1;
    }
    const int n = getShadowLightsPerPoint();
    if (n == 0)
        return;
    // The n + 1 most visible casters, lowest value first.
    int kept[5] = {-1, -1, -1, -1, -1};
    float values[5] = {};
    // One caster more than there are lights is kept, because the last place is weighted against
    // the first one left out. The arrays of five therefore allow n up to 4.
    const int keep = n + 1;
    for (size_t c = 0; c < impl->activeShadowCasters.size(); ++c)
    {
        const ScriptLight &caster = *impl->activeShadowCasters[c];
        // At level 25 or below no caster qualifies; up to 50, those of priority 2 and above are
        // passed over.
        if (impl->shadowsLevel <= 25 || (impl->shadowsLevel <= 50 && caster.properties.priority >= 2))
            continue;
        const float value = impl->visibleArea(caster, -1);
        for (int i = 0; i < keep; ++i)
        {
            // Sorted insertion: 0.3 arriving at 0.2, 0.5 gives 0.2, 0.3, 0.5, and what falls off
            // the end is dropped. Equal values keep their list order.
            if (kept[i] < 0 || value < values[i])
            {
                for (int k = keep - 1; k > i; --k)
                {
                    kept[k] = kept[k - 1];
                    values[k] = values[k - 1];
                }
                kept[i] = int(c);
                values[i] = value;
                break;
            }
        }
    }
    if (getOptionBool(OPTION_DEBUG_VISUALIZE_POINTLIGHT_SHADOW_AREAS))
        for (int i = 0; i < keep && kept[i] >= 0; ++i)
            impl->visibleArea(*impl->activeShadowCasters[size_t(kept[i])], 1 - float(i) / float(n));

    for (int i = 0; i < n; ++i)
    {
        if (kept[i] < 0)
            break;
        ScriptLight &caster = *impl->activeShadowCasters[size_t(kept[i])];
        caster.shadowFade = caster.baseFade;
        if (i == n - 1)
        {
            // The last place fades between its neighbours, so a caster
            // entering or leaving the chosen set changes gradually.
            const float a = values[i];
            const float p = i >= 1 ? values[i - 1] : 0.0f;
            const float q = kept[i + 1] >= 0 ? values[i + 1] : 1.0f;
            // The values are sorted, so this is the place of a between p and q: 0.5 between 0.4
            // and 0.8 gives 0.25. With a baseFade of 0.2 the fade becomes 0.2 + 0.8 * 0.25 = 0.4.
            // Equal neighbours would divide by zero, so p is taken instead.
            float weight = q != p ? (a - p) / (q - p) : p;
            if (q < 0.00001f)
                weight = 0;
            caster.shadowWeight = weight;
            caster.shadowFade = caster.baseFade + (1 - caster.baseFade) * weight;
        }
    }
    for (int i = 0; i < n; ++i)
    {
        IVrell3D_Spot *shadow = impl->shadowLights[i].get();
        if (kept[i] < 0 || shadow == nullptr)
            continue;
        const ScriptLight &caster = *impl->activeShadowCasters[size_t(kept[i])];
        const LightProperties &p = caster.properties;
        // Recorded only when an engine light exists, so getShadowAmount counts just the casters
        // that really hold one.
        impl->shadowCasters[i] = kept[i];
        shadow->setEnabled(true);
        shadow->setPosition(caster.position);
        shadow->setDirection(impl->direction(caster));
        shadow->setFov(p.fov / 3.1415927f * 180);
        shadow->setRange(p.range);
        shadow->setFade(caster.shadowFade, caster.shadowFade, caster.shadowFade, 1 - caster.baseFade);
        // The same area as casterRectangle, but relative to the light's position; the two must be
        // changed together.
        shadow->setShadowRectangle(-p.range * p.minPlaneX, -p.range * p.minPlaneY, p.range * p.maxPlaneX,
                                   p.range * p.maxPlaneY, p.height);
        shadow->setRenderObjects(!p.disableObjectRendering);
    }
}

float LightManager::getShadowAmount(const Vector3 &position) const
{
    float sum = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int index = impl->shadowCasters[i];
        // The active list may have been rebuilt shorter since the last updateShadowCasters, which
        // would leave an index past its end.
        if (index < 0 || index >= int(impl->activeShadowCasters.size()))
            continue;
        const ScriptLight &caster = *impl->activeShadowCasters[size_t(index)];
        float minX, minZ, maxX, maxZ;
        impl->casterRectangle(caster, minX, minZ, maxX, maxZ);
        if (position.x < minX || position.x > maxX || position.z < minZ || position.z > maxZ)
            continue;
        const float cx = (minX + maxX) / 2, cz = (minZ + maxZ) / 2;
        // A side of no width has no inside to measure.
        if (maxX - cx <= 0 || maxZ - cz <= 0)
            continue;
        const float f = std::min(std::fabs(position.x - cx) / (maxX - cx), std::fabs(position.z - cz) / (maxZ - cz));
        sum += f * caster.shadowWeight * 1.5f;
    }
    // Overlapping areas add up and each share may reach 1.5, so the sum is capped at 1.
    return std::min(sum, 1.0f);
}

} // namespace game
