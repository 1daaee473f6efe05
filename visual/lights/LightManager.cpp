// The light manager's point lights: slots, handles, flicker, attachments,
// the lighting queries and the building lights.
//
// [SECTION] Construction and options
// [SECTION] Point lights
// [SECTION] Handles
// [SECTION] Lighting queries
// [SECTION] Building lights
// [SECTION] Per frame
#include "visual/lights/LightManagerLocal.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Matrix.h"
#include "game/UnifiedHandleResolver.h"
#include "platform/engine/IVrell3D.h"
#include "terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace game
{

namespace
{
// Shadow lights a shadow caster point may use, with the shadows level.
int shadowLightsPerPoint = 4;

// Point lights added in one of these colours are marked as fire and flicker in update.
constexpr LightColor fireColours[3] = {{0.639f, 0.427f, 0.122f}, {0.4f, 0.357f, 0.11f}, {0.69f, 0.333f, 0.067f}};

// All three components must lie within 0.01 of the same entry: (0.645, 0.43, 0.12) matches the
// first. The tolerance lets colours that went through float arithmetic still match.
bool isFireColour(const LightColor &c)
{
    for (const LightColor &fire : fireColours)
        if (std::fabs(c.r - fire.r) < 0.01f && std::fabs(c.g - fire.g) < 0.01f && std::fabs(c.b - fire.b) < 0.01f)
            return true;
    return false;
}

Vrell3D_Color engineColour(const LightColor &c)
{
    return Vrell3D_Color{c.r, c.g, c.b};
}

// A light's strength is judged by its brightest channel, so a pure red light ranks as high as a
// white one of the same red.
float maxComponent(const LightColor &c)
{
    return std::max(c.r, std::max(c.g, c.b));
}

// Keeps the best `count` candidates by score, lowest first; equal scores
// keep the earlier candidate in front.
struct TopList
{
    // At most 5, the size of the arrays below; setMaxPointLights lets nothing else through.
    int count;
    // Entries fill from the front and -1 marks an empty one, so a reader can stop at the first -1.
    int indices[5] = {-1, -1, -1, -1, -1};
    float scores[5] = {};

    // With count 2, offering light 7 at 0.5, light 2 at 0.3 and light 9 at 0.4 leaves 2 and 9:
    // light 2 pushes 7 back, then 9 takes its place. A score no better than those in a full list
    // is dropped.
    void offer(int index, float score)
    {
        for (int i = 0; i < count; ++i)
        {
            if (indices[i] < 0)
            {
                indices[i] = index;
                scores[i] = score;
                return;
            }
            if (score < scores[i])
            {
                // Moves the entries from the back so none is overwritten before it is copied; the
                // last one falls out.
                for (int k = count - 1; k > i; --k)
                {
                    indices[k] = indices[k - 1];
                    scores[k] = scores[k - 1];
                }
                indices[i] = index;
                scores[i] = score;
                return;
            }
        }
    }
};

// An oriented box: centre, axes (unit, as rows) and half extents.
struct OrientedBox
{
    Vector3 centre;
    Vector3 axes[3];
    // Half extents along the matching axes, measured from the centre.
    float half[3];
};

float component(const Vector3 &v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// The separating-axis test of an axis-aligned box against an oriented one:
// the three axes of each and their nine cross products. The small term on
// the absolute rotations keeps near-parallel edges from false separations.
bool boxesIntersect(const Vector3 &aMin, const Vector3 &aMax, const OrientedBox &b)
{
    const Vector3 aCentre = (aMin + aMax) * 0.5f;
    const float a[3] = {(aMax.x - aMin.x) * 0.5f, (aMax.y - aMin.y) * 0.5f, (aMax.z - aMin.z) * 0.5f};
    // Box A is aligned to the world axes, so the world components of this offset are already its
    // components along A's axes.
    const Vector3 d = b.centre - aCentre;
    const float t[3] = {d.x, d.y, d.z};
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            r[i][j] = component(b.axes[j], i); // A's axis i against B's axis j
            absR[i][j] = std::fabs(r[i][j]) + 0.0001f;
        }
    // A's own axes: the boxes are apart when the centre offset along the axis exceeds A's half
    // extent plus B's extent projected on it. One separating axis is enough to return false.
    for (int i = 0; i < 3; ++i)
    {
        const float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
        if (std::fabs(t[i]) > a[i] + rb)
            return false;
    }
    // B's axes, the other way round: A's extents and the centre offset are projected on each of
    // them.
    for (int j = 0; j < 3; ++j)
    {
        const float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        const float tb = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tb) > ra + b.half[j])
            return false;
    }
    // Cross products of one edge from each box catch boxes that pass each other edge to edge,
    // which the six face axes miss. On axis A[i] x B[j] the extents along i and j themselves
    // contribute nothing, so only the other two of each box appear.
    for (int i = 0; i < 3; ++i)
    {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j)
        {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
            const float tl = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (tl > ra + rb)
                return false;
        }
    }
    // None of the fifteen axes separates them, so they overlap.
    return true;
}

// The merged model-space box of the model's drawn objects; false when none.
bool modelObjectBox(IVrell3D_Model *model, Vector3 &minimum, Vector3 &maximum)
{
    bool any = false;
    for (int i = 0; i < model->getObjectCount(); ++i)
    {
        IVrell3D_Object *object = model->getObject(i);
        Vector3 low, high;
        // Objects with "EditorOnly" in the name and objects that give no box are left out, so they
        // can't enlarge the result.
        if (object == nullptr || std::strstr(object->getName(), "EditorOnly") != nullptr ||
            !object->getLocalBoundingBox(low, high))
            continue;
        // The first box found seeds the result. Both outputs stay unwritten when the function
        // returns false, so callers must test the result before reading them.
        if (!any)
            minimum = low, maximum = high;
        minimum = Vector3(std::min(minimum.x, low.x), std::min(minimum.y, low.y), std::min(minimum.z, low.z));
        maximum = Vector3(std::max(maximum.x, high.x), std::max(maximum.y, high.y), std::max(maximum.z, high.z));
        any = true;
    }
    return any;
}
} // namespace

// A random starting phase from 0 to 9999 ms keeps fires added together from flickering in step.
PointLight::PointLight() : flickerTime(std::rand() % 10000) {}

// [SECTION] Construction and options

LightManagerImpl::LightManagerImpl(IVrell3D *engine, IVrell3D_Scene *scene, IVrell3D_Terrain *engineTerrain,
                                   BrightnessMap *brightnessMap, Terrain *terrain)
    : engine(engine), scene(scene), engineTerrain(engineTerrain), brightnessMap(brightnessMap), terrain(terrain)
{
    camera = scene != nullptr ? scene->getCamera() : nullptr;
    enabledGroups.push_back(0);
    // Without an engine terrain or its renderer, the spot and the shadow lights are simply not
    // created and their pointers stay empty.
    IVrell3D_TerrainRenderer *renderer = engineTerrain != nullptr ? engineTerrain->getRenderer() : nullptr;
    if (renderer != nullptr)
    {
        lightingSpot = renderer->createSpot();
        lightingSpot->setType(1);
        lightingSpot->setFeature(0, true);
        lightingSpot->setFeature(3, false);
        lightingSpot->setColor(1, 1, 1);
        // The spot and the shadow lights start switched off; creating them here lights nothing
        // yet.
        lightingSpot->setEnabled(false);
        for (auto &shadowLight : shadowLights)
        {
            shadowLight = renderer->createShadowLight();
            shadowLight->setEnabled(false);
        }
    }
}

LightManagerImpl::~LightManagerImpl()
{
    // The spot and the shadow lights are let go first, by hand, ahead of the members that are
    // destroyed after this body.
    lightingSpot.reset();
    for (auto &shadowLight : shadowLights)
        shadowLight.reset();
    // A script light may have no model; each one present is released here.
    for (auto &light : scriptLights)
        if (light->model != nullptr)
            light->model->release();
}

LightManager::LightManager(IVrell3D *engine, IVrell3D_Scene *scene, IVrell3D_Terrain *engineTerrain,
                           BrightnessMap *brightnessMap, Terrain *terrain)
    : impl(std::make_unique<LightManagerImpl>(engine, scene, engineTerrain, brightnessMap, terrain))
{
    // The option goes through the setter, so a stored value outside 1 to 5 leaves the built-in
    // default in place.
    setMaxPointLights(getOptionInt(OPTION_RENDER_MAX_POINTLIGHTS));
}

LightManager::~LightManager() = default;

void LightManager::setShadowsLevel(int level)
{
    impl->shadowsLevel = level;
    // Levels from 100 up give 4 lights, 50 to 99 give 3 and lower ones none. The number is kept
    // once for the process, not per manager, and is 4 until a level is set.
    shadowLightsPerPoint = level >= 100 ? 4 : (level >= 50 ? 3 : 0);
}

void LightManager::setLightingLevel(int level)
{
    impl->lightingLevel = level;
}

int LightManager::getShadowsLevel() const
{
    return impl->shadowsLevel;
}

int LightManager::getLightingLevel() const
{
    return impl->lightingLevel;
}

int LightManager::getShadowLightsPerPoint()
{
    return shadowLightsPerPoint;
}

void LightManager::setMaxPointLights(int count)
{
    // A count out of range is ignored, not clamped. The limit of 5 matches the arrays of TopList
    // and of the lighting result, which are indexed by this count.
    if (count >= 1 && count <= 5)
        impl->maxPointLights = count;
}

int LightManager::getMaxPointLights() const
{
    return impl->maxPointLights;
}

void LightManager::setColormapBrightness(const LightColor &colour)
{
    impl->colormapBrightness = colour;
}

LightColor LightManager::getColormapBrightness() const
{
    return impl->colormapBrightness;
}

LightColorModifierSet &LightManager::getLightColorModifiers()
{
    return impl->lightColorModifiers;
}

// [SECTION] Point lights

void LightManagerImpl::relightRegion(const PointLight &light)
{
    if (terrain == nullptr)
        return;
    // One sphere round the light both at its position and at its reference position, with the
    // larger of the two ranges and a margin of 2. Positions 10 apart with range 5 give radius 5 +
    // 5 + 2 = 12 about the midpoint.
    const Vector3 centre = (light.position + light.referencePosition) * 0.5f;
    const float radius =
        light.position.getDistanceTo(light.referencePosition) * 0.5f + std::max(light.referenceRange, light.range) + 2;
    terrain->updateLighting(centre, radius);
}

// Copies a slot's rectangle into the flat arrays that getLighting scans. It must follow each
// change of a rectangle or of inUse, or queries go on using the old values.
void LightManagerImpl::syncRectangle(int index)
{
    const size_t i = size_t(index);
    if (rectMinX.size() < pointLights.size())
    {
        rectMinX.resize(pointLights.size());
        rectMinZ.resize(pointLights.size());
        rectMaxX.resize(pointLights.size());
        rectMaxZ.resize(pointLights.size());
    }
    const PointLight &light = pointLights[i];
    const bool used = light.inUse != 0;
    // A free slot gets an inverted, infinite rectangle that no finite point lies in, so the scan
    // needs no separate inUse test.
    constexpr float none = std::numeric_limits<float>::infinity();
    rectMinX[i] = used ? light.minX : none;
    rectMinZ[i] = used ? light.minZ : none;
    rectMaxX[i] = used ? light.maxX : -none;
    rectMaxZ[i] = used ? light.maxZ : -none;
}

void LightManagerImpl::setEngineColor(int engineLight, const LightColor &colour)
{
    // Does nothing without an engine terrain or for a light that has no engine light (-1).
    if (engineTerrain != nullptr && engineLight >= 0)
        engineTerrain->setLightColor(engineLight, engineColour(colour));
}

int LightManager::addPointLight(const PointLight &light)
{
    auto &lights = impl->pointLights;
    // The first free slot is reused before the list grows. Indices and handles therefore stay
    // small, but a handle kept after its light was removed may name a newer light.
    int index = 0;
    while (index < int(lights.size()) && lights[size_t(index)].inUse != 0)
        ++index;
    if (index == int(lights.size()))
        lights.emplace_back();
    PointLight &slot = lights[size_t(index)];
    const int engineLight = slot.engineLight;
    // A reused slot starts clean: only its engine light is kept.
    slot = PointLight();
    slot.engineLight = engineLight;
    // Only these fields come from the caller. The flicker phase, the attachment flag and the
    // reference values start fresh.
    slot.position = light.position;
    slot.range = light.range;
    slot.colour = light.colour;
    slot.minX = light.minX;
    slot.minZ = light.minZ;
    slot.maxX = light.maxX;
    slot.maxZ = light.maxZ;
    slot.callerByte = light.callerByte;
    // The reference values start equal to the real ones, so the relighting below covers just this
    // light's own reach.
    slot.referencePosition = light.position;
    slot.referenceRange = light.range;
    slot.inUse = 1;
    const UnifiedHandle handle = handleBase + index;
    // Attachments belong to the handle, not to the light. One left from an earlier user of the
    // slot would drag the new light along with a foreign object.
    std::erase_if(impl->attachments, [handle](const LightAttachment &a) { return a.light == handle; });

    if (IVrell3D_Terrain *terrain = impl->engineTerrain)
    {
        // Engine lights left over from removeAllPointLights are used up before the engine terrain
        // is asked for another.
        if (slot.engineLight < 0 && !impl->spareEngineLights.empty())
        {
            slot.engineLight = impl->spareEngineLights.back();
            impl->spareEngineLights.pop_back();
        }
        if (slot.engineLight < 0)
            slot.engineLight = terrain->addLight(slot.position, slot.range, engineColour(slot.colour));
        else
        {
            // A reused engine light still has its last position and range, and a black colour, so
            // all three are set.
            terrain->setLightPosition(slot.engineLight, slot.position);
            terrain->setLightColor(slot.engineLight, engineColour(slot.colour));
            terrain->setLightRange(slot.engineLight, slot.range);
        }
    }
    // Decided once, from the colour at adding; setPointLightColor leaves the mark as it is.
    slot.fire = isFireColour(slot.colour) ? 1 : 0;
    impl->syncRectangle(index);
    impl->relightRegion(slot);
    return index;
}

void LightManager::setPointLightPosition(int index, const Vector3 &position)
{
    if (!impl->validIndex(index))
        return;
    PointLight &light = impl->pointLights[size_t(index)];
    light.position = position;
    // The rectangle moves only when the light is more than 0.1 from its reference position.
    // Distance is measured from that reference and not from the last call, so small steps add up:
    // after three steps of 0.04 the offset is 0.12 and the rectangle follows.
    const Vector3 moved = position - light.referencePosition;
    if (moved.getLengthSquared() > 0.010000001f)
    {
        light.minX += moved.x;
        light.maxX += moved.x;
        light.minZ += moved.z;
        light.maxZ += moved.z;
        light.referencePosition = position;
        impl->syncRectangle(index);
        impl->relightRegion(light);
    }
    // The engine light follows each call, however small the step.
    if (impl->engineTerrain != nullptr && light.engineLight >= 0)
        impl->engineTerrain->setLightPosition(light.engineLight, position);
}

void LightManager::setPointLightRange(int index, float range)
{
    if (!impl->validIndex(index))
        return;
    PointLight &light = impl->pointLights[size_t(index)];
    light.range = range;
    // The rectangle follows the range about the reference point, both ways;
    // a range of 0 keeps it (there is nothing to scale by).
    if (range > 0)
    {
        const Vector3 &ref = light.referencePosition;
        if (light.referenceRange > 0)
        {
            // Each side keeps its own proportion, so a lopsided rectangle stays lopsided. With the
            // reference at x = 10, sides at 6 and 12 and the range going from 4 to 8, k is 2 and
            // the sides become 2 and 14.
            const float k = range / light.referenceRange;
            light.minX = ref.x - (ref.x - light.minX) * k;
            light.minZ = ref.z - (ref.z - light.minZ) * k;
            light.maxX = ref.x + (light.maxX - ref.x) * k;
            light.maxZ = ref.z + (light.maxZ - ref.z) * k;
        }
        else
        {
            // With no earlier range to scale from, the rectangle becomes a square about the
            // reference point.
            light.minX = ref.x - range;
            light.minZ = ref.z - range;
            light.maxX = ref.x + range;
            light.maxZ = ref.z + range;
        }
        impl->syncRectangle(index);
        impl->relightRegion(light);
        // Set after the relighting, which takes the larger of the old and new range. Set before
        // it, a shrinking light would leave its outer ring unrefreshed.
        light.referenceRange = range;
    }
    if (impl->engineTerrain != nullptr && light.engineLight >= 0)
        impl->engineTerrain->setLightRange(light.engineLight, range);
}

void LightManager::setPointLightColor(int index, const LightColor &colour)
{
    if (!impl->validIndex(index))
        return;
    PointLight &light = impl->pointLights[size_t(index)];
    light.colour = colour;
    // A colour change touches neither the rectangle nor the terrain's lighting, so it is cheap
    // enough to make each frame.
    impl->setEngineColor(light.engineLight, colour);
}

void LightManager::removePointLight(int index)
{
    if (!impl->validIndex(index))
        return;
    PointLight &light = impl->pointLights[size_t(index)];
    // Remembered because the slot is marked free before the relighting; a second removal of the
    // same index then relights nothing.
    const bool used = light.inUse != 0;
    light.inUse = 0;
    impl->syncRectangle(index);
    // The engine light is not given back. It turns black and stays with the slot, where
    // addPointLight finds it again.
    impl->setEngineColor(light.engineLight, LightColor());
    // Relit once the light is out of use: relit before, the objects it
    // dimmed would stay dimmed after it went.
    if (used)
        impl->relightRegion(light);
    const UnifiedHandle handle = handleBase + index;
    std::erase_if(impl->attachments, [handle](const LightAttachment &a) { return a.light == handle; });
}

void LightManager::removeAllPointLights()
{
    // The engine terrain's lights stay (the building lights are among
    // them); those of the point lights go black and serve new slots.
    for (const PointLight &light : impl->pointLights)
        if (light.engineLight >= 0)
        {
            impl->setEngineColor(light.engineLight, LightColor());
            impl->spareEngineLights.push_back(light.engineLight);
        }
    // The spares are taken from the back, so the reversal hands them out in slot order. With no
    // older spares, engine lights 3, 4, 5 become 5, 4, 3 and the new slot 0 gets 3 again.
    std::reverse(impl->spareEngineLights.begin(), impl->spareEngineLights.end());
    impl->pointLights.clear();
    // The flat arrays are emptied together with the slots, since both are read by the same index.
    impl->rectMinX.clear();
    impl->rectMinZ.clear();
    impl->rectMaxX.clear();
    impl->rectMaxZ.clear();
    impl->attachments.clear();
}

int LightManager::getPointLightCount() const
{
    // Counts slots, freed ones included, so it bounds an index loop but is not the number of
    // burning lights.
    return int(impl->pointLights.size());
}

// The pointer is into the slot list: adding a light may move the list, and removeAllPointLights
// empties it.
const PointLight *LightManager::getPointLight(int index) const
{
    return impl->validIndex(index) ? &impl->pointLights[size_t(index)] : nullptr;
}

// [SECTION] Handles

bool LightManager::doesLightExist(UnifiedHandle handle) const
{
    // The kind is tested as well as the slot, because handles of other kinds can carry the same
    // index bits.
    return isUnifiedHandleLight(handle) && impl->usedIndex(getLightIndexFromHandle(handle));
}

Vector3 LightManager::getLightPosition(UnifiedHandle handle) const
{
    const int index = getLightIndexFromHandle(handle);
    return isUnifiedHandleLight(handle) && impl->validIndex(index) ? impl->pointLights[size_t(index)].position
                                                                    : Vector3();
}

void LightManager::setLightPosition(UnifiedHandle handle, const Vector3 &position)
{
    if (isUnifiedHandleLight(handle))
        setPointLightPosition(getLightIndexFromHandle(handle), position);
}

// Starts a walk over the lights in use; 0 means there is none. Slot 0 is tested here because
// getNextLightHandle looks only past the handle it is given.
UnifiedHandle LightManager::getFirstLightHandle() const
{
    if (impl->usedIndex(0))
        return handleBase;
    return getNextLightHandle(handleBase);
}

UnifiedHandle LightManager::getNextLightHandle(UnifiedHandle handle) const
{
    // Computed in signed 64 bits, so a handle below the base gives a negative start and ends the
    // walk instead of wrapping to a huge index. The given light itself need not exist any more, so
    // a caller may remove lights while walking.
    const int64_t from = int64_t(handle) - int64_t(handleBase) + 1;
    if (from < 0)
        return 0;
    for (int64_t i = from; i < int64_t(impl->pointLights.size()); ++i)
        if (impl->pointLights[size_t(i)].inUse != 0)
            return handleBase + UnifiedHandle(i);
    return 0;
}

UnifiedHandle LightManagerImpl::findClosest(const Vector3 &position, bool detachedOnly) const
{
    UnifiedHandle best = 0;
    // Distances are compared squared, to save the root. This starting value is 99999 squared, so
    // lights farther away than that are not found and the result is 0. Of equally near lights the
    // lowest slot wins.
    float bestDistance = 9.9998e9f;
    for (size_t i = 0; i < pointLights.size(); ++i)
    {
        const PointLight &light = pointLights[i];
        if (light.inUse == 0 || (detachedOnly && light.attached != 0))
            continue;
        const float distance = (light.position - position).getLengthSquared();
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = LightManager::handleBase + UnifiedHandle(i);
        }
    }
    return best;
}

UnifiedHandle LightManager::findClosestLight(const Vector3 &position) const
{
    return impl->findClosest(position, false);
}

UnifiedHandle LightManager::findClosestDetachedLight(const Vector3 &position) const
{
    return impl->findClosest(position, true);
}

void LightManager::attachLightToObject(UnifiedHandle light, UnifiedHandle object)
{
    if (!doesLightExist(light))
        return;
    impl->pointLights[size_t(getLightIndexFromHandle(light))].attached = 1;
    // The object is not checked here; updateAttachments looks it up each time. Attaching a light
    // again adds a second entry, and the later entry then has the last word on its position.
    impl->attachments.push_back({light, object});
}

// [SECTION] Lighting queries

const LightingResult &LightManager::getLighting(const Vector3 &position, LightingResult &result, float extraRange,
                                                bool, bool, IVrell3D_Model *model) const
{
    // The two arrays run in parallel, and -1 marks the places that stay unfilled.
    for (int i = 0; i < 5; ++i)
        result.engineLights[i] = result.lightIndices[i] = -1;

    Vector3 point = position;
    OrientedBox box;
    float modelRadius = 0;
    bool withModel = false;
    if (model != nullptr)
    {
        Vector3 worldMin, worldMax, low, high;
        // Both boxes are needed. If either is missing, the query falls back to the plain position
        // given by the caller.
        if (model->getBoundingBox(worldMin, worldMax) && modelObjectBox(model, low, high))
        {
            withModel = true;
            const Vector3 diagonal = worldMax - worldMin;
            // Half the diagonal of the world box bounds the model from its middle, for the quick
            // distance test below.
            modelRadius = diagonal.getLength() * 0.5f;
            const Quaternion rotation = model->getRotation();
            // The query point becomes the middle of the drawn objects, which may lie well away
            // from the model's origin.
            point = rotation.getRotated((low + high) * 0.5f) + model->getPosition();
            box.centre = point;
            box.axes[0] = rotation.getRotated(Vector3(1, 0, 0));
            box.axes[1] = rotation.getRotated(Vector3(0, 1, 0));
            box.axes[2] = rotation.getRotated(Vector3(0, 0, 1));
            box.half[0] = (high.x - low.x) * 0.5f;
            box.half[1] = (high.y - low.y) * 0.5f;
            box.half[2] = (high.z - low.z) * 0.5f;
        }
    }

    TopList kept{impl->maxPointLights};
    const auto &lights = impl->pointLights;
    // Strength falls off linearly to 0 at the reach, and the score is 1 minus it, because TopList
    // keeps the lowest. Brightest channel 0.8 at distance 5 of reach 10 gives strength 0.4 and
    // score 0.6. A light out of reach scores 1 and can still fill an empty place.
    const auto consider = [&](size_t i) {
        const PointLight &light = lights[i];
        const float reach = light.range + extraRange;
        const float distance = light.position.getDistanceTo(point);
        // The test for a reach of 0 or less also keeps the division from having a zero divisor.
        const float strength =
            distance > reach || reach <= 0 ? 0.0f : maxComponent(light.colour) * (1 - distance / reach);
        kept.offer(int(i), 1 - strength);
    };
    if (!withModel)
    {
        // The rectangles first, a block at a time without branches (most
        // lights are far), then the few inside.
        constexpr size_t block = 64;
        const float *minX = impl->rectMinX.data(), *minZ = impl->rectMinZ.data();
        const float *maxX = impl->rectMaxX.data(), *maxZ = impl->rectMaxZ.data();
        // The query point widened, not every rectangle.
        const float lowX = point.x - extraRange, highX = point.x + extraRange;
        const float lowZ = point.z - extraRange, highZ = point.z + extraRange;
        for (size_t first = 0; first < lights.size(); first += block)
        {
            // The last block may be short: 150 lights are scanned as 64, 64 and 22.
            const size_t count = std::min(block, lights.size() - first);
            int32_t inside[block];
            for (size_t j = 0; j < count; ++j)
            {
                const size_t i = first + j;
                // Single & instead of &&: all four comparisons are made each time, so the loop has
                // no jumps and the compiler can work on several lights at once.
                inside[j] = int32_t(minX[i] <= highX) & int32_t(lowX <= maxX[i]) & int32_t(minZ[i] <= highZ) &
                            int32_t(lowZ <= maxZ[i]);
            }
            for (size_t j = 0; j < count; ++j)
                if (inside[j] != 0)
                    consider(first + j);
        }
    }
    else
    {
        for (size_t i = 0; i < lights.size(); ++i)
        {
            const PointLight &light = lights[i];
            // This path reads the slots themselves and not the flat arrays, so free ones have to
            // be skipped by hand.
            if (light.inUse == 0)
                continue;
            // The cheap sphere test comes first; the fifteen-axis box test runs only for lights
            // that pass it.
            const float reach = light.range + modelRadius;
            if ((light.position - point).getLengthSquared() > reach * reach)
                continue;
            // A light's rectangle covers only x and z, so the height of its box comes from the
            // range.
            const Vector3 low(light.minX, light.position.y - light.range, light.minZ);
            const Vector3 high(light.maxX, light.position.y + light.range, light.maxZ);
            if (boxesIntersect(low, high, box))
                consider(i);
        }
    }
    for (int i = 0; i < kept.count; ++i)
    {
        const int index = kept.indices[i];
        if (index < 0)
            break;
        result.lightIndices[i] = int16_t(index);
        result.engineLights[i] = int16_t(lights[size_t(index)].engineLight);
    }
    // The caller's (colour map) colour gives way to a strong light.
    if (kept.indices[0] >= 0)
        result.colour = result.colour * std::min(kept.scores[0], 0.8f);
    return result;
}

LightColor LightManager::getLightingColor(const Vector3 &position, const LightingResult &result) const
{
    LightColor sum;
    for (int16_t index : result.lightIndices)
    {
        // The result may be older than the light list, so each index is tested again before use.
        if (index < 0 || !impl->validIndex(index))
            continue;
        const PointLight &light = impl->pointLights[size_t(index)];
        const float d = light.position.getDistanceTo(position);
        // The extra unit lets the light fade out just past its range and keeps the divisor above 0
        // for a range of 0. Range 9 at distance 5 gives 1 - 5 / 10 = 0.5.
        const float g = light.range + 1;
        if (d > g)
            continue;
        const float f = 1 - d / g;
        if (f >= 0.001f && f <= 1)
        {
            sum.r += f * light.colour.r;
            sum.g += f * light.colour.g;
            sum.b += f * light.colour.b;
        }
    }
    // With no light in reach the answer is 0.01 in each channel, not black, and many lights
    // together stop at 0.99.
    return LightColor(std::clamp(sum.r, 0.01f, 0.99f), std::clamp(sum.g, 0.01f, 0.99f),
                      std::clamp(sum.b, 0.01f, 0.99f));
}

float getModelLightingRadius(IVrell3D_Model *model)
{
    Vector3 low, high;
    if (model == nullptr || !model->getBoundingBox(low, high))
        return 0;
    // Height is left out, so this is the radius of the footprint: a box 6 by 8 on the ground gives
    // 5, however tall it is.
    const float dx = low.x - high.x, dz = low.z - high.z;
    return std::sqrt(dx * dx + dz * dz) / 2;
}

// [SECTION] Building lights

void LightManager::addBuildingLight(const Vector3 &position, const LightColor &colour, float range)
{
    // The engine light stays -1 without an engine terrain. The light is still recorded, so
    // counting and assigning go on working.
    BuildingLight light{position, colour, range, -1};
    if (impl->engineTerrain != nullptr)
        light.engineLight = impl->engineTerrain->addLight(position, range, engineColour(colour));
    impl->buildingLights.push_back(light);
}

int LightManager::getBuildingLightCount() const
{
    return int(impl->buildingLights.size());
}

// Chooses engine lights for a building's walls and roof from the lights recorded so far. Building
// lights added later reach the model only through another call.
void LightManager::assignBuildingLights(IVrell3D_Model *building)
{
    if (building == nullptr)
        return;
    const Matrix transform = [&] {
        // The matrix holds only rotation and position, so the scale is applied to the centre
        // separately, before the transform.
        Matrix m;
        m.createRotationMatrix(building->getRotation());
        const Vector3 p = building->getPosition();
        m.m[12] = p.x, m.m[13] = p.y, m.m[14] = p.z;
        return m;
    }();
    const Vector3 scale = building->getScale();
    for (int o = 0; o < building->getObjectCount(); ++o)
    {
        IVrell3D_Object *object = building->getObject(o);
        // Only objects with "OuterWall" or "BuildingRoof" in the name are assigned lights; the
        // others keep what they have.
        if (object == nullptr ||
            (std::strstr(object->getName(), "OuterWall") == nullptr &&
             std::strstr(object->getName(), "BuildingRoof") == nullptr))
            continue;
        Vector3 low, high;
        if (!object->getLocalBoundingBox(low, high))
            continue;
        Vector3 centre = (low + high) * 0.5f;
        const float radius = (high - low).getLength() * 0.5f;
        centre = Vector3(centre.x * scale.x, centre.y * scale.y, centre.z * scale.z);
        transform.transformVector(centre);
        TopList nearest{impl->maxPointLights};
        for (size_t i = 0; i < impl->buildingLights.size(); ++i)
        {
            const BuildingLight &light = impl->buildingLights[i];
            const float distance = light.position.getDistanceTo(centre);
            // A light counts when its range touches the sphere round the object: distance 12 with
            // radius 4 and range 8 just qualifies. The order is by distance alone; brightness
            // plays no part.
            if (distance - radius <= light.range)
                nearest.offer(int(i), distance);
        }
        // All five slots are written even when fewer lights are allowed, so that -1 clears lights
        // left from an earlier assignment.
        for (int slot = 0; slot < 5; ++slot)
        {
            const int index = slot < nearest.count ? nearest.indices[slot] : -1;
            object->setLight(slot, index >= 0 ? impl->buildingLights[size_t(index)].engineLight : -1);
        }
    }
}

// To be called while the model still exists, because the modifier set keeps plain pointers to its
// lights.
void LightManager::forgetBuildingModel(IVrell3D_Model *building)
{
    impl->lightColorModifiers.forgetModel(building);
}

// [SECTION] Per frame

void LightManager::update(const Vector3 &viewPosition, int frameMilliseconds, const UnifiedHandleResolver *resolver)
{
    updateLightingSpot(viewPosition, frameMilliseconds);
    updateShadowCasters();

    for (PointLight &light : impl->pointLights)
    {
        if (light.inUse == 0 || light.fire == 0 || light.engineLight < 0)
            continue;
        light.flickerTime += frameMilliseconds;
        // At 2000 ms c is 1, s1 is about 0.997 and s2 about 0.84, so the light burns at 0.984 of
        // its colour. The factor stays between 0.8 and 1.
        const float c = float(light.flickerTime) * 0.01f * 0.05f;
        const float s1 = std::sin(c * 1.5f);
        const float s2 = std::sin(s1 * c);
        // Only the engine light gets the dimmed colour. The stored one stays whole, or the flicker
        // would darken the light a little more each frame.
        impl->setEngineColor(light.engineLight, light.colour * (s2 * 0.1f + 0.9f));
    }

    // Runs after the flicker, so a light whose object is gone ends the frame black. Without a
    // resolver no object can be found, and the attached lights go dark too.
    updateAttachments([resolver](UnifiedHandle object, Vector3 &position) {
        if (resolver == nullptr || !resolver->doesObjectExist(object))
            return false;
        position = resolver->getObjectPosition(object);
        return true;
    });
}

void LightManager::updateAttachments(const std::function<bool(UnifiedHandle, Vector3 &)> &locate)
{
    if (impl->attachments.empty())
        return;
    // A copy: moving a light may not change the list, but a caller's
    // locator could reach back into the manager.
    const std::vector<LightAttachment> attachments = impl->attachments;
    for (const LightAttachment &attachment : attachments)
    {
        const int index = getLightIndexFromHandle(attachment.light);
        // An earlier step of this loop may have led to the light's removal, and the copied list
        // would still name it.
        if (!impl->usedIndex(index))
            continue;
        Vector3 position;
        // The light hangs 1.5 above the object's position. When the object can't be found, the
        // light goes black but keeps its slot and its attachment; its old colour is overwritten
        // and does not return by itself.
        if (locate(attachment.object, position))
            setPointLightPosition(index, position + Vector3(0, 1.5f, 0));
        else
            setPointLightColor(index, LightColor());
    }
}

} // namespace game
