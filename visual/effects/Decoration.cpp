// Decorations and their manager: models, the per-tick motions, ids.
#include "visual/effects/Decoration.h"

#include "core/Logger.h"
#include "platform/engine/IVrell3D_Model.h"
#include "terrain/ColorMap.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <cmath>
#include <cstring>

namespace game
{

namespace
{
// Holds placed models and moves them a step per tick. A Decoration keeps its own position and
// rotation, and its setters and run copy these to the model instance through updateModel, so
// values set before a model is loaded are applied when it arrives. Motions are switched on by
// number; this table gives their names in the order of the enum, so a name's index is its motion
// number. The manager owns the decorations, derives their ids from their place in its list, and
// tells the water areas before they are destroyed.
const char *const effectNames[DecorEffectCount] = {
    "_invalid_",        "wave_x",           "wave_y",          "wave_z",
    "shake_x",          "shake_y",          "shake_z",         "move_and_warp_x_positive",
    "move_and_warp_x_negative", "move_and_warp_z_positive", "move_and_warp_z_negative",
    "rotate_x",         "rotate_y",         "rotate_z",        "swing_x",
    "swing_z",          "gear1_y",          "gear2_y",         "gear3_y"};

constexpr float fullTurn = 6.2831855f;

// Into 0 .. 360.
float wrapDegrees(float degrees)
{
    // At most one turn is added or taken, so the input must lie within one turn of the range: 370
    // becomes 10 and -5 becomes 355.
    if (degrees >= 360.0f)
        degrees -= 360.0f;
    if (degrees < 0.0f)
        degrees += 360.0f;
    return degrees;
}
} // namespace

int getDecorationEffectNumber(const char *name)
{
    if (name == nullptr)
        return 0;
    // Starts at 1, so the placeholder name of entry 0 is not matched; it gives 0 all the same.
    for (int i = 1; i < DecorEffectCount; ++i)
        if (std::strcmp(effectNames[i], name) == 0)
            return i;
    return 0;
}

Decoration::Decoration() = default;

Decoration::~Decoration()
{
    // The instance was made by the model, so it has to go first.
    visualObject.reset();
    visualModel.reset();
}

void Decoration::setName(const char *text)
{
    // A null name and an empty one differ: getName returns null for the first, and
    // findDecorationByName then passes the decoration over.
    hasName = text != nullptr;
    name = text != nullptr ? text : "";
}

void Decoration::loadModel(const char *fileName)
{
    // The old instance must be gone before the assignment below destroys the model it came from.
    visualObject.reset();
    visualModel = std::make_unique<VisualObjectModel>(fileName);
    visualObject.reset(visualModel->getNewObjectInstance());
    // Cleared first, so a load without an instance or a bounding box leaves a water size of zero,
    // not that of the previous model.
    halfSizeX = halfSizeZ = 0;
    if (!visualObject)
        return;
    visualObject->setCollisionCheck(false);
    visualObject->setInScene(true);
    visualObject->setVisible(true);
    updateModel();
    Vector3 minimum, maximum;
    if (IVrell3D_Model *model = visualObject->getVisualObjectModel())
        if (model->getBoundingBox(minimum, maximum))
        {
            // A box from -3 to 5 in x gives a half size of 4, and getWaterSizeX then reports 8.
            halfSizeX = (maximum.x - minimum.x) * 0.5f;
            halfSizeZ = (maximum.z - minimum.z) * 0.5f;
        }
}

void Decoration::setPosition(const Vector3 &value)
{
    position.x = value.x;
    position.z = value.z;
    updateModel();
}

void Decoration::setHeight(float y)
{
    position.y = y;
    updateModel();
}

void Decoration::setRotation(const Vector3 &degrees)
{
    initialRotation = degrees;
    rotation = degrees;
    updateModel();
}

void Decoration::setSpeed(float value)
{
    speed = value;
    updateModel();
}

void Decoration::setEndPosition(const Vector3 &value)
{
    endPosition[0] = value.x;
    endPosition[1] = value.z;
    updateModel();
}

void Decoration::setEffectEnabled(int number, bool on)
{
    // Number 0 and numbers outside the enum are ignored, so the result of a failed name lookup can
    // be passed in without harm to the array.
    if (number > 0 && number < DecorEffectCount)
        effectEnabled[number] = on;
}

bool Decoration::isEffectEnabled(int number) const
{
    return number > 0 && number < DecorEffectCount && effectEnabled[number];
}

void Decoration::setNoShadow()
{
    if (visualObject)
        visualObject->setNoShadow(true);
}

void Decoration::updateModel()
{
    // Once stretched, the fields still change and getPosition reports them, but the model keeps
    // the pose it last received.
    if (stretched || !visualObject)
        return;
    visualObject->setPosition(position);
    visualObject->setRotation(rotation.x, rotation.y, rotation.z);
    visualObject->prepareForRender(1.0f);
}

// Applies the enabled motions in number order, each adding to the current position or rotation, so
// several can act on one axis. The model is updated once, after the last.
void Decoration::run()
{
    ++tickCounter;
    bool changed = false;
    const float s = speed;
    // A cycle of 500 ticks for the gears. The counter belongs to the decoration, so gears in
    // different decorations stay in step only if run the same number of times.
    const int window = tickCounter % 500;
    for (int effect = 1; effect < DecorEffectCount; ++effect)
    {
        if (!effectEnabled[effect])
            continue;
        changed = true;
        float &phase = effectPhase[effect];
        switch (effect)
        {
        case DecorWaveX:
        case DecorWaveY:
        case DecorWaveZ:
        {
            static constexpr float steps[3] = {0.001f, 0.0012f, 0.0013f};
            // The step, not the position, follows the sine, so the decoration travels out for half
            // a turn of the phase and back in the other half. At speed 1 in x that takes about
            // 6283 ticks and reaches about 15 units from the start. Doubling the speed halves both
            // the time and the reach.
            const float move = std::sin(phase) / 134.0f;
            if (effect == DecorWaveX)
                position.x += move;
            else if (effect == DecorWaveY)
                position.y += move;
            else
                position.z += move;
            // The three wave numbers are consecutive in the enum, which makes this difference an
            // index from 0 to 2.
            phase += s * steps[effect - DecorWaveX];
            if (phase >= fullTurn)
                phase -= fullTurn;
            break;
        }
        case DecorRotateX:
            // At speed 1 this is about 5.37 degrees a tick, a full turn in 67 ticks.
            rotation.x = wrapDegrees(rotation.x + s * 360.0f / 67.0f);
            break;
        case DecorRotateY:
            rotation.y = wrapDegrees(rotation.y + s * 360.0f / 67.0f);
            break;
        case DecorRotateZ:
            rotation.z = wrapDegrees(rotation.z + s * 360.0f / 67.0f);
            break;
        case DecorGear1Y:
            // Turns during window 0 to 99 and rests for the remainder of the cycle; at speed 1,
            // 100 steps of about 0.54 degrees make roughly 54 degrees.
            if (window < 100)
                rotation.y = wrapDegrees(rotation.y + 36.0f * s / 67.0f);
            break;
        case DecorGear2Y:
            // The opposite direction, for window 101 to 299. Gear 3 starts at 251, so the two
            // overlap for 49 ticks if both are enabled.
            if (window > 100 && window < 300)
                rotation.y = wrapDegrees(rotation.y - 36.0f * s / 67.0f);
            break;
        case DecorGear3Y:
            if (window > 250)
                rotation.y = wrapDegrees(rotation.y + 16.0f * s / 67.0f);
            break;
        default: // named, but they move nothing
            break;
        }
    }
    if (changed)
        updateModel();
}

DecorationManager::~DecorationManager()
{
    // Runs while the decorations still exist, since the list is destroyed after this body. The
    // water area manager must outlive this one.
    if (waterAreas != nullptr)
        for (const std::unique_ptr<Decoration> &decoration : decorations)
            waterAreas->decorationDeleted(decoration.get());
}

Decoration *DecorationManager::createDecoration()
{
    decorations.push_back(std::make_unique<Decoration>());
    // The decoration is held by its own pointer, so the address stays valid while the list grows.
    // Nothing in this class takes one out, so ids stay fixed.
    return decorations.back().get();
}

Decoration *DecorationManager::findDecorationByName(const char *name) const
{
    if (name == nullptr)
        return nullptr;
    for (const std::unique_ptr<Decoration> &decoration : decorations)
        if (decoration->getName() != nullptr && std::strcmp(decoration->getName(), name) == 0)
            return decoration.get();
    return nullptr;
}

int DecorationManager::getIdOfDecoration(const Decoration *decoration) const
{
    for (size_t i = 0; i < decorations.size(); ++i)
        if (decorations[i].get() == decoration)
            return firstId + int(i);
    return 0;
}

Decoration *DecorationManager::getDecorationById(int id) const
{
    // Widened before subtracting, because a very negative id minus 100000 would overflow an int.
    const long long index = (long long)id - firstId;
    if (index >= 0 && index < (long long)decorations.size())
        return decorations[size_t(index)].get();
    Logger::getInstance()->debug("DecorationManager::getDecorationById - Given id did not match any decoration.");
    return nullptr;
}

void DecorationManager::runAll()
{
    for (const std::unique_ptr<Decoration> &decoration : decorations)
        decoration->run();
}

void DecorationManager::applyColorMap(const ColorMap *colorMap)
{
    if (colorMap == nullptr)
        return;
    for (const std::unique_ptr<Decoration> &decoration : decorations)
        if (VisualObject *visual = decoration->getVisualObject())
        {
            const Vector3 &at = decoration->getPosition();
            const Vector3 colour = colorMap->getColorAtScaled(at.x, at.z);
            visual->setSelfIllumination(colour.x, colour.y, colour.z);
        }
}

} // namespace game
