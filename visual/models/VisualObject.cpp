// Visual objects: scene membership, visibility, transforms with their
// interpolation rings, merging at helpers and manual bone turns.
//
// [SECTION] Life
// [SECTION] Switches
// [SECTION] Transform
// [SECTION] Objects and merging
// [SECTION] Bones
// [SECTION] Ticks and frames
#include "visual/models/VisualObject.h"

#include "core/Logger.h"
#include "platform/engine/IVrell3D.h"
#include "visual/models/VisualObjectModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Drives one engine model: setters record the wanted state, the tick smooths it and the frame
// sends it on. With interpolation on, setPosition and setRotation write into rings, which
// advanceInterpolation averages into a position and a heading. prepareForRender then passes to the
// engine whatever is marked as changed. Other switches go straight to the model's objects, and
// some are also remembered so that combine can give them to objects merged in later. Methods that
// need the model do nothing when it is null.
int liveVisualObjects = 0;
// Its address is what counts: getTypeId returns it as an id that no other object in the process
// shares.
const char visualObjectTypeToken = 0;
constexpr float degreesToRadians = 3.14159265358979f / 180.0f;

bool isCollisionName(const char *name)
{
    size_t length = name ? strlen(name) : 0;
    // The length test keeps the pointer inside the string: "DoorCollision" has 13 characters and
    // is compared from offset 4. A null name counts as length 0 and does not match.
    return length >= 9 && strcmp(name + length - 9, "Collision") == 0;
}

bool named(IVrell3D_Object *object, const char *name)
{
    return object->getName() != nullptr && strcmp(object->getName(), name) == 0;
}
} // namespace

// [SECTION] Life

VisualObject::VisualObject(IVrell3D_Model *model, IVrell3D_Scene *scene, IVrell3D *engine,
                           VisualObjectModel *ownerModel)
    : model(model), scene(scene), engine(engine), ownerModel(ownerModel)
{
    // A far-off value marks slots not filled yet. It differs from a real position by more than any
    // sensible threshold, so the averaging stops there and does not mix it in.
    for (Vector3 &sample : positionRing)
        sample = Vector3(-999999, -999999, -999999);
    ++liveVisualObjects;
}

VisualObject::~VisualObject()
{
    // The model leaves the scene before its reference is released, so the scene is not left
    // listing a model that may be gone. The owner is told last.
    if (inScene && scene != nullptr && model != nullptr)
        scene->removeModel(model);
    if (model != nullptr)
        model->release();
    if (ownerModel != nullptr)
        ownerModel->freeReference(this);
    --liveVisualObjects;
}

const void *VisualObject::getTypeId() const
{
    return &visualObjectTypeToken;
}

int VisualObject::getLiveCount()
{
    return liveVisualObjects;
}

// [SECTION] Switches

void VisualObject::setInScene(bool value)
{
    if (model == nullptr)
        return;
    if (scene != nullptr)
    {
        if (value)
            scene->addModel(model);
        else
            scene->removeModel(model);
    }
    // Recorded even without a scene; the destructor tests both before it removes the model.
    inScene = value;
}

void VisualObject::setVisible(bool value)
{
    if (model == nullptr)
        return;
    visible = value;
    for (int i = 0; i < model->getObjectCount(); ++i)
    {
        IVrell3D_Object *object = model->getObject(i);
        // Collision geometry stays hidden whatever the value, so showing the object again does not
        // draw it.
        object->setNoRender(isCollisionName(object->getName()) || !value);
    }
}

void VisualObject::setObjectFlag(bool value)
{
    if (model == nullptr)
        return;
    objectFlag = value;
    for (int i = 0; i < model->getObjectCount(); ++i)
        model->getObject(i)->setFlag(value);
}

void VisualObject::setCollisionCheck(bool value)
{
    if (model == nullptr)
        return;
    // A locked object ignores requests to turn the check on. The engine's switch has the opposite
    // sense, hence the negation.
    collisionCheck = collisionCheckLocked ? false : value;
    model->setNoCollision(!collisionCheck);
}

void VisualObject::setScale(const Vector3 &scale)
{
    if (model != nullptr)
        model->setScale(scale);
}

void VisualObject::setSelfIllumination(float r, float g, float b)
{
    if (model != nullptr)
        model->setSelfIllumination(r, g, b);
}

void VisualObject::setGlowFactor(float glow)
{
    if (model == nullptr)
        return;
    // Instances of one model share its materials: this one's own copies
    // take the glow.
    for (int i = 0; i < model->getObjectCount(); ++i)
    {
        IVrell3D_Object *object = model->getObject(i);
        if (object == nullptr || object->getMesh() == nullptr || object->getMesh()->getMaterial() == nullptr)
            continue;
        object->separateMesh();
        object->getMesh()->getMaterial()->setGlow(glow);
    }
}

void VisualObject::setNoShadow(bool noShadow)
{
    if (model != nullptr)
        model->setNoShadow(noShadow);
}

void VisualObject::setPositionInterpolationAmount(int amount)
{
    // An amount of 1 or less turns averaging off, and setPosition then acts at once. The amount is
    // also where the ring index wraps, so the cap keeps the index at 7 or below.
    positionInterpolationAmount = std::min(amount, 8);
}

void VisualObject::setPositionInterpolationThreshold(float threshold)
{
    positionInterpolationThreshold = std::max(threshold, 0.0f);
}

void VisualObject::setRotationInterpolationAmount(int amount)
{
    rotationInterpolationAmount = std::min(amount, 8);
}

void VisualObject::setRotationInterpolationThreshold(float degrees)
{
    // Differences between headings are wrapped to at most half a turn, so a threshold above 180
    // would have no further effect.
    rotationInterpolationThreshold = std::clamp(degrees, 0.0f, 180.0f);
}

void VisualObject::setVisibilityFactor(float factor)
{
    // NaN has to be refused here: it would fail both comparisons below and reach the engine.
    if (model == nullptr || std::isnan(factor))
        return;
    // Snapping to the ends also clamps: -0.5 becomes 0 and 1.5 becomes 1.
    if (factor < 0.0001f)
        factor = 0;
    if (factor > 0.9999f)
        factor = 1;
    visibilityFactor = factor;
    for (int i = 0; i < model->getObjectCount(); ++i)
    {
        IVrell3D_Object *object = model->getObject(i);
        // The effect layer keeps its own transparency unless the cloak effect is on, when it fades
        // with the rest.
        if (named(object, "effect_layer") && (effectFlags & EffectCloak) == 0)
            continue;
        // The engine takes the opposite measure: a factor of 0.25 gives a transparency of 0.75.
        object->setTransparency(1 - factor);
    }
}

void VisualObject::setSecondaryVisibilityFactor(float factor, bool forced)
{
    if (model == nullptr)
        return;
    if (factor < 0.0001f)
        factor = 0;
    if (factor > 0.9999f)
        factor = 1;
    secondaryVisibilityFactor = factor;
    for (int i = 0; i < model->getObjectCount(); ++i)
    {
        IVrell3D_Object *object = model->getObject(i);
        if (named(object, "effect_layer") && (effectFlags & EffectCloak) == 0)
            continue;
        object->setForcedLightVisibility(forced, 1 - factor);
    }
}

void VisualObject::forceUpdate()
{
    // Makes the next prepareForRender send position and rotation again even when neither has
    // changed.
    positionChanged = true;
    rotationChanged = true;
}

void VisualObject::makeSkyModel()
{
    if (model == nullptr)
        return;
    skyModel = true;
    model->setSkyModel(true);
    // Set directly, so combine also sees the check as off and turns collision off on models merged
    // in place.
    collisionCheck = false;
    model->setNoCollision(true);
}

// [SECTION] Transform

void VisualObject::setPosition(const Vector3 &p)
{
    if (model == nullptr)
        return;
    if (positionInterpolationAmount > 1)
    {
        // Overwrites the current slot, so of several calls within one tick the last counts. The
        // position itself does not move until advanceInterpolation.
        positionRing[positionRingIndex] = p;
        return;
    }
    if (p.x == position.x && p.y == position.y && p.z == position.z)
        return;
    position = p;
    positionChanged = true;
    // An x below -99999 means not placed yet. Taking the first position over at once keeps display
    // interpolation from sliding the object in from far away.
    if (displayedPosition.x < -99999)
        displayedPosition = p;
    if (previousPosition.x < -99999)
        previousPosition = p;
}

void VisualObject::setRotation(float x, float y, float z)
{
    if (model == nullptr)
        return;
    if (rotationInterpolationAmount > 1)
    {
        // One turn is added or taken away: -90 becomes 270 and 450 becomes 90. Inputs further out
        // than one extra turn stay out of range.
        if (y < 0)
            y += 360;
        if (y > 360)
            y -= 360;
        headingRing[headingRingIndex] = y;
        // The heading alone is averaged; x and z take effect without waiting for a tick.
        if (x != rotation.x || z != rotation.z)
        {
            rotation.x = x;
            rotation.z = z;
            rotationChanged = true;
        }
        return;
    }
    if (x != rotation.x || y != rotation.y || z != rotation.z)
    {
        rotation = Vector3(x, y, z);
        rotationChanged = true;
    }
}

void VisualObject::setRotationQuaternion(const Quaternion &q)
{
    if (model == nullptr)
        return;
    // Used for one update: prepareForRender applies it in place of the angles and drops the
    // pending mark. The angles in rotation are untouched, so the next change to them takes over
    // again.
    quaternion = q;
    quaternionPending = true;
    rotationChanged = true;
}

// [SECTION] Objects and merging

void VisualObject::removeObject(const char *name)
{
    if (model == nullptr || name == nullptr)
        return;
    bool found = false;
    // Several objects can share a name, so the search repeats until none is left.
    while (IVrell3D_Object *object = model->findObject(name))
    {
        model->deleteObject(object);
        found = true;
    }
    if (!found)
    {
        Logger::getInstance()->debug("VisualObject::removeObject - Object with given name not found.");
        Logger::getInstance()->debug(name);
    }
}

void VisualObject::clearObjects()
{
    if (model == nullptr)
        return;
    // Taking the last object each time leaves the indexes of the others alone.
    while (model->getObjectCount() > 0)
        model->deleteObject(model->getObject(model->getObjectCount() - 1));
    // Collected first and deleted afterwards, because deleting inside the loop would change the
    // list being indexed.
    std::vector<IVrell3D_Helper *> doomed;
    for (int i = 0; i < model->getHelperCount(); ++i)
    {
        IVrell3D_Helper *helper = model->getHelper(i);
        const char *name = helper->getName();
        // A helper stays when it hangs on a bone and its name does not begin with HELPER_MODEL, so
        // "HELPER_BONE_WeaponBarrel2" on a bone survives.
        if (helper->getParentBone() == nullptr || (name != nullptr && strncmp(name, "HELPER_MODEL", 12) == 0))
            doomed.push_back(helper);
    }
    for (IVrell3D_Helper *helper : doomed)
        model->deleteHelper(helper);
}

void VisualObject::separateMeshes()
{
    if (model == nullptr)
        return;
    for (int i = 0; i < model->getObjectCount(); ++i)
        if (model->getObject(i)->getMesh() != nullptr)
            model->getObject(i)->separateMesh();
}

void VisualObject::resetMaterialEffects()
{
    if (model == nullptr)
        return;
    for (int i = 0; i < model->getObjectCount(); ++i)
    {
        IVrell3D_Mesh *mesh = model->getObject(i)->getMesh();
        if (mesh != nullptr && mesh->getMaterial() != nullptr)
            mesh->getMaterial()->resetToLoaded();
    }
}

void VisualObject::combine(VisualObject *other, const char *objectName, const char *helperName)
{
    if (model == nullptr || other == nullptr || other->model == nullptr)
        return;
    Logger *log = Logger::getInstance();
    const char *name = objectName ? objectName : "";
    IVrell3D_Model *source = other->model;
    if (helperName == nullptr)
    {
        // Merged in place.
        if (!collisionCheck)
            source->setNoCollision(true);
        for (int i = 0; i < source->getObjectCount(); ++i)
        {
            IVrell3D_Object *from = source->getObject(i);
            if (from->getMesh() == nullptr)
                continue;
            // Collision objects keep their own name, since setVisible recognises them by it; the
            // others take the name given by the caller.
            bool collision = isCollisionName(from->getName());
            IVrell3D_Object *to = model->createObject(collision ? from->getName() : name);
            to->copySettings(*from);
            to->setProperty(from->getProperty());
            to->setMesh(from->getMesh());
            to->setPosition(from->getPosition());
            to->setRotation(from->getRotation());
            if (objectFlag)
                to->setFlag(true);
            to->setNoRender(!visible || collision);
        }
        return;
    }
    // Tested before anything is created, so a refusal changes nothing. An empty name skips the
    // test, and unnamed parts can be added repeatedly.
    if (name[0] != 0 && model->findObject(name) != nullptr)
    {
        log->warning("VisualObject::combine - Object with given name already exists.");
        log->debug(name);
        return;
    }
    IVrell3D_Helper *helper = model->findHelper(helperName);
    if (helper == nullptr && strncmp(helperName, "HELPER_MODEL_WeaponBarrel", 25) == 0)
    {
        // The prefix is 25 characters long, so what follows is the barrel number.
        // "HELPER_MODEL_WeaponBarrel3" falls back to "HELPER_BONE_WeaponBarrel3"; a suffix of "5"
        // is not accepted and ends in the error below.
        std::string suffix = helperName + 25;
        if (suffix.empty() || suffix == "2" || suffix == "3" || suffix == "4")
            helper = model->findHelper(("HELPER_BONE_WeaponBarrel" + suffix).c_str());
    }
    if (helper == nullptr)
    {
        log->error("VisualObject::combine - Failed to find helper to attach to.");
        return;
    }
    IVrell3D_Bone *bone = helper->getParentBone();
    if (bone == nullptr)
    {
        log->error("VisualObject::combine - Failed to get parent bone.");
        return;
    }
    // The helper's transform places everything attached here; elements 12 to 14 are its
    // translation.
    Matrix attach = helper->getTransform();
    for (int i = 0; i < source->getObjectCount(); ++i)
    {
        IVrell3D_Object *from = source->getObject(i);
        IVrell3D_Object *to = model->createObject(name);
        to->copySettings(*from);
        to->setProperty(from->getProperty());
        to->setMesh(from->getMesh());
        to->setPosition(from->getPosition());
        to->setRotation(from->getRotation());
        to->setPosition(Vector3(attach.m[12], attach.m[13], attach.m[14]));
        to->setRotation(attach.getRotation());
        // Tied to the helper's bone, so the attached part follows that bone's animation.
        to->setParentBone(bone);
        if (visible)
            to->setNoRender(false);
    }
    // The other model's helpers come along, so a later combine can attach to
    // a weapon's barrel.
    for (int i = 0; i < source->getHelperCount(); ++i)
    {
        IVrell3D_Helper *from = source->getHelper(i);
        Matrix transform = from->getTransform();
        Vector3 origin(transform.m[12], transform.m[13], transform.m[14]);
        // Carries the helper's origin from the other model's space into this one, so it lies where
        // the attached part now sits.
        attach.transformVector(origin);
        Matrix placed = transform;
        for (int row = 1; row <= 2; ++row)
        {
            const float *r = &transform.m[4 * row];
            for (int column = 0; column < 3; ++column)
                placed.m[4 * row + column] =
                    r[0] * attach.m[column] + r[1] * attach.m[4 + column] + r[2] * attach.m[8 + column];
        }
        placed.m[12] = origin.x;
        placed.m[13] = origin.y;
        placed.m[14] = origin.z;
        IVrell3D_Helper *to = model->createHelper(from->getName());
        to->setTransform(placed);
        to->setParentBone(bone);
    }
}

// [SECTION] Bones

Quaternion VisualObject::boneRotation(float heading, float pitch) const
{
    if (sideways)
    {
        // The sign follows the drawn heading on both paths.
        float s = rotation.y < 180 ? 1.0f : -1.0f;
        // Heading and pitch trade places compared with the normal path below. With a heading of 30
        // and rotation.y at 270 the sign is negative, giving -30 degrees or about -0.524 radians.
        return Quaternion(s * heading * degreesToRadians, pitch * degreesToRadians, 0);
    }
    return Quaternion(pitch * degreesToRadians, heading * degreesToRadians, 0);
}

void VisualObject::rotateBone(const char *boneName, float heading, float pitch)
{
    if (model == nullptr || boneName == nullptr)
        return;
    Logger *log = Logger::getInstance();
    IVrell3D_Bone *bone = model->findBone(boneName);
    if (bone == nullptr)
    {
        log->warning("VisualObject::rotateBone - Requested bone not found.");
        log->debug(boneName);
        return;
    }
    if (rotationInterpolationAmount > 1)
    {
        if (rotatedBone != nullptr && rotatedBone != bone)
            log->warning("VisualObject::rotateBone - Multiple manual bone rotatations not supported on a "
                         "visualobject with rotation interpolation on.");
        // One bone can be held at a time. The turn is not sent here: advanceInterpolation applies
        // it on the next tick, corrected for how far the drawn heading lags.
        rotatedBone = bone;
        boneHeading = heading;
        bonePitch = pitch;
        return;
    }
    model->rotateBone(bone, boneRotation(heading, pitch), 200);
}

void VisualObject::releaseRotatedBone(const char *boneName)
{
    if (model == nullptr || boneName == nullptr)
        return;
    IVrell3D_Bone *bone = model->findBone(boneName);
    if (bone == nullptr)
    {
        Logger::getInstance()->warning("VisualObject::releaseRotatedBone - Requested bone not found.");
        Logger::getInstance()->debug(boneName);
        return;
    }
    model->releaseBone(bone, 500);
}

// [SECTION] Ticks and frames

void VisualObject::advanceInterpolation()
{
    if (model == nullptr)
        return;
    // Kept as the start of the blend that prepareForRender makes during the coming frames.
    previousPosition = position;
    const int n = positionInterpolationAmount;
    if (n > 1)
    {
        const Vector3 newest = positionRing[positionRingIndex];
        Vector3 sum = newest;
        int count = 1;
        for (int k = 1; k < n; ++k)
        {
            // Walks back from the newest sample; adding n keeps the index from going negative.
            // With n = 4 and the index at 0, k = 1 reads slot 3.
            const Vector3 &sample = positionRing[(positionRingIndex - k + n) % n];
            float t = positionInterpolationThreshold;
            // A jump on any axis ends the walk, so older samples are left out even if they lie
            // close. After a teleport the object therefore appears at its new place without
            // gliding there.
            if (std::fabs(sample.x - newest.x) > t || std::fabs(sample.y - newest.y) > t ||
                std::fabs(sample.z - newest.z) > t)
                break;
            sum += sample;
            ++count;
        }
        // With x samples 10, 8 and 6 inside the threshold the result is 8. The newest always
        // counts, so the divisor is at least 1.
        Vector3 average = sum.getDivided(static_cast<float>(count));
        if (average.x != position.x || average.y != position.y || average.z != position.z)
        {
            position = average;
            positionChanged = true;
            displayedPosition = displayInterpolation ? previousPosition : average;
        }
        positionRingIndex = (positionRingIndex + 1) % n;
        // Fills the next slot in advance: if setPosition is not called before the next tick, the
        // object counts as standing still and the average settles on the newest position.
        positionRing[positionRingIndex] = newest;
    }
    const int m = rotationInterpolationAmount;
    if (m > 1)
    {
        const float newest = headingRing[headingRingIndex];
        float sum = 0;
        int taken = 0;
        for (int k = 1; k < m; ++k)
        {
            // The difference is wrapped to the shorter way round. For newest 10 and sample 350, d
            // goes from -340 to 20, and delta is -20.
            float d = newest - headingRing[(headingRingIndex - k + m) % m];
            if (d < -180)
                d += 360;
            if (d >= 180)
                d -= 360;
            float delta = (d >= -0.1f && d <= 0.1f) ? 0.0f : -d;
            if (std::fabs(delta) > rotationInterpolationThreshold)
                break;
            sum += delta;
            ++taken;
        }
        // The newest heading adds a delta of 0 but counts in the divisor. With one older sample,
        // the -20 above becomes -10 and the heading 0, halfway between 350 and 10.
        float averageDelta = sum / static_cast<float>(1 + taken);
        float heading = newest + averageDelta;
        if (heading != rotation.y)
        {
            rotation.y = heading;
            rotationChanged = true;
        }
        headingRingIndex = (headingRingIndex + 1) % m;
        headingRing[headingRingIndex] = newest;
        if (rotatedBone != nullptr)
        {
            // The body is drawn averageDelta away from its newest heading, and subtracting it
            // keeps the bone on target. With newest 10, averageDelta -10 and a bone heading of 30,
            // the bone turns 40 on a body at 0, which is the 40 wanted.
            model->rotateBone(rotatedBone, boneRotation(boneHeading - averageDelta, bonePitch), 200);
            // Once the body has caught up, the turn just sent is the final one and the slot is
            // freed; another turn needs a new rotateBone.
            if (std::fabs(averageDelta) < 0.01f)
            {
                rotatedBone = nullptr;
                boneHeading = 0;
            }
        }
    }
    if (effectTime > 0)
        effectTime = std::max(effectTime - 15, 0);
}

void VisualObject::prepareForRender(float tickFraction)
{
    if (model == nullptr)
        return;
    if (positionChanged)
    {
        positionChanged = false;
        displayedPosition = position;
        if (sideways)
            model->setPosition(Vector3(position.x, position.y + 2.0f, position.z - 0.5f));
        else if (displayInterpolation)
        {
            // Raised again because the fraction differs from frame to frame: the position has to
            // be sent each frame, even when no new one arrives.
            positionChanged = true;
            // At fraction 0.25, from 10 to 20, the object is drawn at 12.5; at 1 it has reached
            // the current position.
            displayedPosition = Vector3(previousPosition.x * (1 - tickFraction) + position.x * tickFraction,
                                        previousPosition.y * (1 - tickFraction) + position.y * tickFraction,
                                        previousPosition.z * (1 - tickFraction) + position.z * tickFraction);
            model->setPosition(displayedPosition);
        }
        else
            model->setPosition(displayedPosition);
    }
    if (rotationChanged)
    {
        rotationChanged = false;
        Quaternion result;
        // Sideways drawing knows two fixed poses, picked by the half of the circle the heading
        // lies in; x, z and the exact heading have no effect.
        if (sideways)
            result = rotation.y < 180 ? Quaternion(3.14159265f / 2, 0, 3 * 3.14159265f / 2)
                                      : Quaternion(3.14159265f / 2, 0, 3.14159265f / 2);
        else
            result = Quaternion(rotation.x * degreesToRadians, rotation.y * degreesToRadians,
                                rotation.z * degreesToRadians);
        if (yawOffset != 0)
        {
            Quaternion offset(0, yawOffset * degreesToRadians, 0);
            offset.multiply(result, result);
        }
        // Replaces the whole result, the yaw offset included.
        if (quaternionPending)
        {
            result = quaternion;
            quaternionPending = false;
        }
        model->setRotation(result);
    }
    // Runs on every call, whether or not the transform has changed.
    animateEffects();
}

bool getModelHelperPosition(IVrell3D_Model *model, const char *helperName, Vector3 &out)
{
    if (model == nullptr || helperName == nullptr)
        return false;
    IVrell3D_Helper *helper = model->findHelper(helperName);
    if (helper == nullptr)
        return false;
    // Written on success alone; when the result is false, the caller's value is untouched.
    out = helper->getWorldPosition();
    return true;
}
