// What the model's files share: the model itself (objects, helpers and bones,
// the animations playing on it) and the small vector helpers its posing and
// queries use.
#pragma once
#include "core/FileSource.h"
#include "core/MatrixHelpers.h"
#include "platform/engine/EngineLocal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace vrell
{

// Holds a model's objects, helpers and bones in owning lists and turns animation requests into
// weighted plays that samplePlay() reads bone by bone. Calls that place the model, change its
// bones or start an animation go through touch(), which marks the cached pose and box stale;
// modelMatrix() then runs pose() before handing out its result. The animation playing on the model
// and the ones fading under it sit in one list, the blended-in ones in another. Bones must stay
// listed parents first, since clone() and posing walk them in that order.
inline Vector3 transformPoint(const Matrix &m, const Vector3 &p)
{
    // transformVector() works in place, so it gets a copy and the caller's point stays as it was.
    Vector3 r = p;
    m.transformVector(r);
    return r;
}

inline Vector3 transformDirection(const Matrix &m, const Vector3 &d)
{
    // Points are row vectors here, so each result component is the dot product with a column of
    // the upper 3x3 part. Elements 12 to 14, the translation, are left out: a direction has no
    // place to move from. The length is not restored, so a scaled matrix gives a scaled direction.
    return Vector3(d.x * m.m[0] + d.y * m.m[4] + d.z * m.m[8], d.x * m.m[1] + d.y * m.m[5] + d.z * m.m[9],
                   d.x * m.m[2] + d.y * m.m[6] + d.z * m.m[10]);
}

// t is not clamped, so values outside 0 to 1 run past the ends. With a.x = 2, b.x = 6 and t =
// 0.25, x becomes 2 + 4 * 0.25 = 3.
inline Vector3 lerp(const Vector3 &a, const Vector3 &b, float t)
{
    return Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

// Lives on the heap, because release() ends it with delete this. The host is held by reference and
// must outlive the model.
class ModelImpl final : public IVrell3D_Model
{
  public:
    explicit ModelImpl(ModelHost &host) : host(host) {}

    int getObjectCount() const override { return static_cast<int>(objects.size()); }
    IVrell3D_Object *getObject(int index) override
    {
        return index >= 0 && index < getObjectCount() ? objects[index].get() : nullptr;
    }
    // A null name matches nothing, not even an object created without a name. Names need not be
    // unique; the first match in creation order wins.
    IVrell3D_Object *findObject(const char *name) override
    {
        for (auto &object : objects)
            if (name != nullptr && object->name == name)
                return object.get();
        return nullptr;
    }
    IVrell3D_Object *createObject(const char *name) override
    {
        objects.push_back(std::make_unique<ObjectImpl>(*this, name ? name : ""));
        touch();
        return objects.back().get();
    }
    // An object that is not in the list, null included, erases nothing. A match is destroyed with
    // its list entry, so the pointer is dead afterwards.
    void deleteObject(IVrell3D_Object *object) override
    {
        eraseOne(objects, object);
        touch();
    }
    int getHelperCount() const override { return static_cast<int>(helpers.size()); }
    IVrell3D_Helper *getHelper(int index) override
    {
        return index >= 0 && index < getHelperCount() ? helpers[index].get() : nullptr;
    }
    IVrell3D_Helper *findHelper(const char *name) override
    {
        for (auto &helper : helpers)
            if (name != nullptr && helper->name == name)
                return helper.get();
        return nullptr;
    }
    IVrell3D_Helper *createHelper(const char *name) override
    {
        helpers.push_back(std::make_unique<HelperImpl>(*this, name ? name : ""));
        return helpers.back().get();
    }
    void deleteHelper(IVrell3D_Helper *helper) override { eraseOne(helpers, helper); }
    int getBoneCount() const override { return static_cast<int>(bones.size()); }
    IVrell3D_Bone *getBone(int index) override
    {
        return index >= 0 && index < getBoneCount() ? bones[index].get() : nullptr;
    }
    IVrell3D_Bone *findBone(const char *name) override
    {
        for (auto &bone : bones)
            if (name != nullptr && bone->name == name)
                return bone.get();
        return nullptr;
    }
    // A parent that is null or belongs to another model gives a root bone. An accepted parent is
    // already in the list, so appending the new bone keeps parents ahead of children.
    IVrell3D_Bone *createBone(const char *name, IVrell3D_Bone *parent, const Vector3 &position,
                              const Quaternion &rotation) override
    {
        auto bone = std::make_unique<BoneImpl>(*this, name ? name : "");
        // The cast to BoneImpl is made only after owns() has found the pointer in this model's
        // list.
        bone->parent = owns(parent) ? static_cast<BoneImpl *>(parent) : nullptr;
        bone->restPosition = position;
        bone->restRotation = rotation;
        // Parents come before their children, so posing runs in list order.
        bones.push_back(std::move(bone));
        // The cached track maps hold one entry per bone, so they are too short once a bone has
        // been added.
        bonesChanged();
        return bones.back().get();
    }
    // Everything hanging on the bone moves to its parent before it goes. In a chain root, arm,
    // hand, deleting arm leaves hand under root; deleting root leaves arm without a parent. The
    // new parent stood earlier in the list than the deleted bone, so the parents-first order
    // holds.
    void deleteBone(IVrell3D_Bone *target) override
    {
        if (!owns(target))
            return;
        auto *bone = static_cast<BoneImpl *>(target);
        for (auto &other : bones)
            if (other->parent == bone)
                other->parent = bone->parent;
        for (auto &object : objects)
            if (object->bone == bone)
                object->bone = bone->parent;
        for (auto &helper : helpers)
            if (helper->bone == bone)
                helper->bone = bone->parent;
        // Erasing frees the bone, so this has to follow the three loops: they compare against it
        // and read its parent.
        eraseOne(bones, target);
        bonesChanged();
    }

    bool loadFile(const char *fileName) override { return load(fileName, false); }
    bool loadBones(const char *fileName) override { return load(fileName, true); }

    // Builds a separate model on the same host and returns it as a raw pointer that the caller
    // ends with release(). Bones come first, as objects and helpers need their new bone pointers.
    // Plays and speed factors are not carried over, so the copy starts with no animation.
    IVrell3D_Model *clone() override
    {
        auto *copy = new ModelImpl(host);
        // Entry i is the copy of bones[i], which turns an old bone's index into its new pointer.
        std::vector<BoneImpl *> mapped;
        for (auto &bone : bones)
        {
            auto fresh = std::make_unique<BoneImpl>(*copy, bone->name);
            fresh->restPosition = bone->restPosition;
            fresh->restRotation = bone->restRotation;
            // Works only because parents precede children: the parent's copy is already in mapped
            // when its child is reached. A child listed first would index past the end.
            fresh->parent = bone->parent ? mapped[indexOf(bone->parent)] : nullptr;
            mapped.push_back(fresh.get());
            copy->bones.push_back(std::move(fresh));
        }
        auto map = [&](BoneImpl *bone) { return bone ? mapped[indexOf(bone)] : nullptr; };
        for (auto &object : objects)
        {
            auto fresh = std::make_unique<ObjectImpl>(*copy, object->name);
            fresh->copySettings(*object);
            fresh->mesh = object->mesh;
            fresh->bone = map(object->bone);
            fresh->position = object->position;
            fresh->rotation = object->rotation;
            fresh->scale = object->scale;
            // Each light is copied into an object of its own, so the two models never share one.
            for (auto &light : object->modelLights)
                fresh->modelLights.push_back(std::make_unique<ModelLightImpl>(*light));
            copy->objects.push_back(std::move(fresh));
        }
        for (auto &helper : helpers)
        {
            auto fresh = std::make_unique<HelperImpl>(*copy, helper->name);
            fresh->bone = map(helper->bone);
            fresh->transform = helper->transform;
            copy->helpers.push_back(std::move(fresh));
        }
        copy->position = position;
        copy->rotation = rotation;
        copy->scale = scale;
        copy->noCollision = noCollision;
        copy->noShadow = noShadow;
        copy->sky = sky;
        std::copy(std::begin(selfIllumination), std::end(selfIllumination), copy->selfIllumination);
        copy->sunSet = sunSet;
        copy->sunDirection = sunDirection;
        copy->sunStrength = sunStrength;
        copy->sunFactor = sunFactor;
        copy->staticModel = staticModel;
        return copy;
    }

    void setPosition(const Vector3 &value) override
    {
        position = value;
        touch();
    }
    Vector3 getPosition() const override { return position; }
    void setRotation(const Quaternion &value) override
    {
        rotation = value;
        touch();
    }
    Quaternion getRotation() const override { return rotation; }
    void setScale(const Vector3 &value) override
    {
        scale = value;
        touch();
    }
    Vector3 getScale() const override { return scale; }
    bool getBoundingBox(Vector3 &minimum, Vector3 &maximum) override;

    void setNoCollision(bool value) override { noCollision = value; }
    bool isNoCollision() const override { return noCollision; }
    void setNoShadow(bool value) override { noShadow = value; }
    bool isNoShadow() const override { return noShadow; }
    void setSkyModel(bool value) override { sky = value; }
    bool isSkyModel() const override { return sky; }
    // No touch() is needed, as collectModelDraw() reads these values afresh each time it gathers
    // draws.
    void setSelfIllumination(float r, float g, float b) override
    {
        selfIllumination[0] = r, selfIllumination[1] = g, selfIllumination[2] = b;
    }
    void getSelfIllumination(float &r, float &g, float &b) const override
    {
        r = selfIllumination[0], g = selfIllumination[1], b = selfIllumination[2];
    }
    void setSunlight(const Vector3 &direction, float strength) override
    {
        sunSet = true;
        sunDirection = direction;
        sunStrength = strength;
    }
    // Fills both outputs even when no sunlight was set; only the return value tells whether they
    // apply. The strength comes without the sunlight factor, which collectModelDraw() multiplies
    // in.
    bool getSunlight(Vector3 &direction, float &strength) const override
    {
        direction = sunDirection;
        strength = sunStrength;
        return sunSet;
    }
    void setSunlightFactor(float factor) override { sunFactor = factor; }
    float getSunlightFactor() const override { return sunFactor; }
    void setStatic(bool value) override { staticModel = value; }
    bool isStatic() const override { return staticModel; }
    void setCustomData(IVrell3D_CustomData *data) override { customData = data; }
    void setFaceSlot(int slot) override { faceSlot = slot; }
    int getFaceSlot() const override { return faceSlot; }
    IVrell3D_CustomData *getCustomData() override { return customData; }
    // Slots run from 0 to 4, and a slot outside them is ignored. A negative light marks the slot
    // as empty, which is also what getLight() answers for a bad slot.
    void setLight(int slot, int light) override
    {
        if (slot >= 0 && slot < 5)
            lights[slot] = light;
    }
    int getLight(int slot) const override { return slot >= 0 && slot < 5 ? lights[slot] : -1; }

    bool rayTest(const Vector3 &origin, const Vector3 &direction, float range, Vrell3D_RayHit &hit) override;
    bool sphereTest(const Vector3 &centre, float radius, Vrell3D_RayHit &hit) override;

    // Replaces the bone's manual rotation at once but fades its weight to 1 from wherever it
    // stands. A second call in the middle of a fade thus carries on from the current weight.
    void rotateBone(IVrell3D_Bone *target, const Quaternion &value, int blendTime) override
    {
        if (!owns(target))
            return;
        auto *bone = static_cast<BoneImpl *>(target);
        bone->manual = true;
        bone->manualRotation = value;
        startManualFade(*bone, 1, blendTime);
    }
    // Fades the manual weight to 0 and leaves the manual flag and rotation in place, since the
    // fade still needs them. A bone that was never rotated by hand is left alone.
    void releaseBone(IVrell3D_Bone *target, int blendTime) override
    {
        if (!owns(target))
            return;
        auto *bone = static_cast<BoneImpl *>(target);
        if (bone->manual)
            startManualFade(*bone, 0, blendTime);
    }
    // Copies the matrix, so the caller's may go away after the call. Null lifts the override,
    // while the old matrix stays behind unused.
    void setBoneModelTransform(IVrell3D_Bone *target, const Matrix *modelSpace) override
    {
        if (!owns(target))
            return;
        auto *bone = static_cast<BoneImpl *>(target);
        bone->modelPoseSet = modelSpace != nullptr;
        if (modelSpace != nullptr)
            bone->modelPose = *modelSpace;
        touch();
    }

    // Cuts straight to the new animation by dropping every main play; the layers carry on. A null
    // animation changes nothing and does not stop what is playing.
    void playAnimation(IVrell3D_Animation *transition, IVrell3D_Animation *animation, bool loop) override
    {
        if (animation == nullptr)
            return;
        main.clear();
        main.push_back(newPlay(transition, animation, loop));
        touch();
    }
    void blendToAnimation(IVrell3D_Animation *transition, IVrell3D_Animation *animation, int blendTime,
                          bool loop) override
    {
        if (animation == nullptr)
            return;
        // With nothing to blend from, the animation starts at once and blendTime is not used.
        if (main.empty())
            return playAnimation(transition, animation, loop);
        AnimationPlay play = newPlay(transition, animation, loop);
        // The new play rises from 0 to 1 over the older ones, which keep their own weights. Once
        // four plays are held, the oldest makes room, so this path leaves at most four in the
        // list.
        fade(play, 0, 1, blendTime);
        // Older plays only matter under a fade still going; keep a few.
        if (main.size() >= 4)
            main.erase(main.begin());
        main.push_back(play);
        touch();
    }
    // An animation has at most one layer. Asking again for one already there only fades its weight
    // to the new target; transition and loop are then ignored and its time runs on.
    void blendInAnimation(IVrell3D_Animation *transition, IVrell3D_Animation *animation, int blendTime,
                          bool loop, float weight) override
    {
        if (animation == nullptr)
            return;
        for (AnimationPlay &layer : layers)
            if (layer.animation == animation)
            {
                fade(layer, layer.weight, weight, blendTime);
                return;
            }
        AnimationPlay play = newPlay(transition, animation, loop);
        fade(play, 0, weight, blendTime);
        layers.push_back(play);
        touch();
    }
    // Starts from the layer's current weight, so fading out during a fade in does not jump. The
    // layer itself stays in the list here.
    void blendOutAnimation(IVrell3D_Animation *animation, int blendTime) override
    {
        for (AnimationPlay &layer : layers)
            if (layer.animation == animation)
                fade(layer, layer.weight, 0, blendTime);
    }
    // The factor belongs to the animation on this model, whether or not it is playing, and a later
    // call overwrites it. Zero and negative values are accepted; infinities and NaN are refused
    // with a warning, keeping the earlier factor.
    void setAnimationSpeedFactor(IVrell3D_Animation *animation, float factor) override
    {
        if (!std::isfinite(factor))
        {
            host.logWarning("Vrell3D::setAnimationSpeedFactor - speed factor is not finite, ignored");
            return;
        }
        for (auto &entry : speedFactors)
            if (entry.first == animation)
            {
                entry.second = factor;
                return;
            }
        speedFactors.emplace_back(static_cast<const AnimationData *>(animation), factor);
    }
    // Reports 0 while the transition still runs, as play.time then counts within the transition.
    // Main plays are searched before layers, oldest first, and -1 means the animation is in
    // neither list.
    int getAnimationTime(IVrell3D_Animation *animation) override
    {
        for (auto *list : {&main, &layers})
            for (const AnimationPlay &play : *list)
                if (play.animation == animation && animation != nullptr)
                    return play.inTransition ? 0 : static_cast<int>(play.time);
        return -1;
    }
    void advanceAnimation(int milliseconds) override;

    void release() override
    {
        // The host drops its record while the model still exists; after the delete nothing of this
        // object may be used.
        host.forgetModel(this);
        delete this;
    }

    // Posed state, brought up to date on demand.
    void pose();
    // Must follow each change that can move something. Besides marking pose and box stale, it
    // raises a counter on the host that all its models share, so a change can be noticed without
    // looking at each model.
    void touch()
    {
        ++host.poseChanges;
        posed = false;
        boxValid = false;
    }
    // Compares addresses only and never reads through the pointer. Null is in no list and gives
    // false.
    bool owns(IVrell3D_Bone *bone) const
    {
        for (auto &own : bones)
            if (own.get() == bone)
                return bone != nullptr;
        return false;
    }
    // The reference shows the pose as of this call; a later change shows in it only after pose()
    // has run again.
    const Matrix &modelMatrix()
    {
        pose();
        return modelWorld;
    }
    // Gives -1 for a bone not in the list. clone() indexes with the result unchecked, so bone
    // pointers kept in this model must point to its own bones or be null.
    int indexOf(const BoneImpl *bone) const
    {
        for (size_t i = 0; i < bones.size(); ++i)
            if (bones[i].get() == bone)
                return static_cast<int>(i);
        return -1;
    }

    ModelHost &host;
    // The lists hold unique_ptr, so a pointer handed out stays valid while its list grows, until
    // that item is deleted.
    std::vector<std::unique_ptr<ObjectImpl>> objects;
    std::vector<std::unique_ptr<HelperImpl>> helpers;
    std::vector<std::unique_ptr<BoneImpl>> bones;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    bool noCollision = false, noShadow = false, sky = false;
    float selfIllumination[3] = {0, 0, 0};
    bool sunSet = false;
    Vector3 sunDirection{0, -1, 0};
    float sunStrength = 1, sunFactor = 1;
    bool staticModel = false;
    IVrell3D_CustomData *customData = nullptr;
    int faceSlot = -1;
    int lights[5] = {-1, -1, -1, -1, -1};
    float clock = 0; // ms of animation time, for texture scrolling

  private:
    friend bool modelRayBounds(IVrell3D_Model *model, Vector3 &minimum, Vector3 &maximum);
    // Removes at most one entry and keeps the order of the rest, which the bone list depends on.
    template <typename List, typename Item> static void eraseOne(List &list, Item *item)
    {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == item)
            {
                list.erase(it);
                return;
            }
    }
    // To be called after each change to the bone list: the track maps are indexed by bone position
    // and would otherwise pair bones with the wrong tracks.
    void bonesChanged()
    {
        tracks.clear();
        touch();
    }
    AnimationPlay newPlay(IVrell3D_Animation *transition, IVrell3D_Animation *animation, bool loop)
    {
        AnimationPlay play;
        play.transition = static_cast<const AnimationData *>(transition);
        play.animation = static_cast<const AnimationData *>(animation);
        // With a transition the play starts there; without one it goes straight to the animation.
        play.inTransition = play.transition != nullptr;
        play.loop = loop;
        return play;
    }
    static void fade(AnimationPlay &play, float from, float to, int time)
    {
        play.weight = play.fadeFrom = from;
        play.fadeTo = to;
        // At least 1 ms, so a time of 0 or less becomes a very short fade and fadeTime stays
        // positive.
        play.fadeTime = static_cast<float>(std::max(time, 1));
        play.fadeElapsed = 0;
    }
    // Starts from the present weight. Releasing a bone at weight 0.4 over 200 ms fades it from 0.4
    // to 0 rather than from 1. A time of 0 or less sets the target weight immediately.
    void startManualFade(BoneImpl &bone, float to, int time)
    {
        bone.manualFrom = bone.manualWeight;
        bone.manualTo = to;
        bone.manualBlend = std::max(time, 0);
        bone.manualElapsed = 0;
        if (bone.manualBlend == 0)
            bone.manualWeight = to;
        touch();
    }
    // The track of each bone in an animation, -1 for none.
    const std::vector<int> &tracksOf(const AnimationData *animation)
    {
        for (auto &entry : tracks)
            if (entry.first == animation)
                return entry.second;
        // Matches tracks to bones by exact name, once per animation, as this compares each bone
        // with the tracks in turn. If two tracks name the same bone, the first is used.
        std::vector<int> map(bones.size(), -1);
        for (size_t b = 0; b < bones.size(); ++b)
            for (size_t t = 0; t < animation->file.tracks.size(); ++t)
                if (animation->file.tracks[t].bone == bones[b]->name)
                {
                    map[b] = static_cast<int>(t);
                    break;
                }
        // The returned reference points into this vector, and adding a further animation may move
        // it, so it should be used before the next tracksOf() call.
        tracks.emplace_back(animation, std::move(map));
        return tracks.back().second;
    }
    // The pose of bone b in a play; false when the play has no track for it.
    bool samplePlay(const AnimationPlay &play, size_t b, Vector3 &p, Quaternion &r)
    {
        // The time belongs to whichever of the two is running, so the track must come from the
        // same one.
        const AnimationData *animation = play.inTransition ? play.transition : play.animation;
        // b indexes the bone list and must be below its size, which is the length of the map.
        int track = tracksOf(animation)[b];
        if (track < 0)
            return false;
        sampleTrack(animation->file.tracks[track], play.time, p, r);
        return true;
    }
    // An animation without an entry runs at normal speed.
    float speedOf(const AnimationData *animation) const
    {
        for (auto &entry : speedFactors)
            if (entry.first == animation)
                return entry.second;
        return 1.0f;
    }
    void advancePlay(AnimationPlay &play, float milliseconds);
    bool load(const char *fileName, bool bonesOnly);

    // main runs from oldest to newest; layers holds the animations blended in beside it.
    std::vector<AnimationPlay> main, layers;
    std::vector<std::pair<const AnimationData *, float>> speedFactors;
    std::vector<std::pair<const AnimationData *, std::vector<int>>> tracks;
    bool posed = false, boxValid = false, boxEmpty = true;
    Matrix modelWorld;
    Vector3 boxMin, boxMax;
    Vector3 coarseMin, coarseMax;
};

} // namespace vrell
