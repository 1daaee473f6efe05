// Models of the world: objects, helpers and bones, their posing with bone
// animations and manual rotations, and the exact ray, sphere and box queries
// on the posed geometry.
//
// [SECTION] Math
// [SECTION] Model
// [SECTION] Posing and animation
// [SECTION] Queries
// [SECTION] Drawing
#include "core/FileSource.h"
#include "core/MatrixHelpers.h"
#include "platform/engine/EngineLocal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace vrell
{

// [SECTION] Math

Matrix multiply(const Matrix &a, const Matrix &b)
{
    Matrix r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * row + k] * b.m[4 * k + column];
            r.m[4 * row + column] = sum;
        }
    return r;
}

Matrix composeTransform(const Vector3 &scale, const Quaternion &rotation, const Vector3 &position)
{
    Matrix r;
    r.createRotationMatrix(rotation);
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            r.m[4 * row + column] *= s[row];
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

Quaternion slerp(const Quaternion &a, const Quaternion &b, float t)
{
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = 1;
    if (dot < 0)
    {
        dot = -dot;
        sign = -1;
    }
    float wa, wb;
    if (dot > 0.9995f)
    {
        wa = 1 - t;
        wb = t;
    }
    else
    {
        float angle = std::acos(dot);
        float s = std::sin(angle);
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    wb *= sign;
    Quaternion q(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb);
    q.normalize();
    return q;
}

void sampleTrack(const AnimationTrack &track, float time, Vector3 &position, Quaternion &rotation)
{
    const std::vector<AnimationKey> &keys = track.keys;
    if (keys.empty())
        return;
    // A play time that is not a number samples the first key.
    if (!(time > static_cast<float>(keys.front().time)))
    {
        position = keys.front().position;
        rotation = keys.front().rotation;
        return;
    }
    if (time >= static_cast<float>(keys.back().time))
    {
        position = keys.back().position;
        rotation = keys.back().rotation;
        return;
    }
    auto next =
        std::upper_bound(keys.begin(), keys.end(), time,
                         [](float t, const AnimationKey &key) { return t < static_cast<float>(key.time); });
    const AnimationKey &b = *next;
    const AnimationKey &a = *(next - 1);
    float f = (time - static_cast<float>(a.time)) / static_cast<float>(b.time - a.time);
    position = a.position + Vector3((b.position.x - a.position.x) * f, (b.position.y - a.position.y) * f,
                                    (b.position.z - a.position.z) * f);
    rotation = slerp(a.rotation, b.rotation, f);
}

namespace
{
Vector3 transformPoint(const Matrix &m, const Vector3 &p)
{
    Vector3 r = p;
    m.transformVector(r);
    return r;
}

Vector3 transformDirection(const Matrix &m, const Vector3 &d)
{
    return Vector3(d.x * m.m[0] + d.y * m.m[4] + d.z * m.m[8], d.x * m.m[1] + d.y * m.m[5] + d.z * m.m[9],
                   d.x * m.m[2] + d.y * m.m[6] + d.z * m.m[10]);
}

Vector3 lerp(const Vector3 &a, const Vector3 &b, float t)
{
    return Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

} // namespace

bool rayBox(const Vector3 &origin, const Vector3 &direction, const Vector3 &minimum, const Vector3 &maximum,
            float &enter, float &leave)
{
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {minimum.x, minimum.y, minimum.z};
    const float hi[3] = {maximum.x, maximum.y, maximum.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(d[axis]) < 1e-12f)
        {
            if (o[axis] < lo[axis] || o[axis] > hi[axis])
                return false;
            continue;
        }
        float t1 = (lo[axis] - o[axis]) / d[axis], t2 = (hi[axis] - o[axis]) / d[axis];
        if (t1 > t2)
            std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        if (enter > leave)
            return false;
    }
    return true;
}
bool rayTriangle(const Vector3 &origin, const Vector3 &direction, const Vector3 &a, const Vector3 &b,
                 const Vector3 &c, float &distance)
{
    // Both faces count: models are hit from inside as from outside.
    Vector3 e1 = b - a, e2 = c - a;
    Vector3 p = direction.getCrossWith(e2);
    float det = e1.getDotWith(p);
    if (std::fabs(det) < 1e-12f)
        return false;
    float inverse = 1.0f / det;
    Vector3 s = origin - a;
    float u = s.getDotWith(p) * inverse;
    if (u < 0 || u > 1)
        return false;
    Vector3 q = s.getCrossWith(e1);
    float v = direction.getDotWith(q) * inverse;
    if (v < 0 || u + v > 1)
        return false;
    float t = e2.getDotWith(q) * inverse;
    if (t < 0)
        return false;
    distance = t;
    return true;
}

Vector3 closestPointOnTriangle(const Vector3 &p, const Vector3 &a, const Vector3 &b, const Vector3 &c)
{
    // By the Voronoi regions of the triangle's corners, edges and face.
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = ab.getDotWith(ap), d2 = ac.getDotWith(ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    Vector3 bp = p - b;
    float d3 = ab.getDotWith(bp), d4 = ac.getDotWith(bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + Vector3(ab.x * (d1 / (d1 - d3)), ab.y * (d1 / (d1 - d3)), ab.z * (d1 / (d1 - d3)));
    Vector3 cp = p - c;
    float d5 = ab.getDotWith(cp), d6 = ac.getDotWith(cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
    {
        float w = d2 / (d2 - d6);
        return a + Vector3(ac.x * w, ac.y * w, ac.z * w);
    }
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    {
        float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return b + Vector3((c.x - b.x) * w, (c.y - b.y) * w, (c.z - b.z) * w);
    }
    float denominator = 1.0f / (va + vb + vc);
    float v = vb * denominator, w = vc * denominator;
    return a + Vector3(ab.x * v + ac.x * w, ab.y * v + ac.y * w, ab.z * v + ac.z * w);
}

// [SECTION] Model

class ModelImpl final : public IVrell3D_Model
{
  public:
    explicit ModelImpl(ModelHost &host) : host(host) {}

    int getObjectCount() const override { return static_cast<int>(objects.size()); }
    IVrell3D_Object *getObject(int index) override
    {
        return index >= 0 && index < getObjectCount() ? objects[index].get() : nullptr;
    }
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
    IVrell3D_Bone *createBone(const char *name, IVrell3D_Bone *parent, const Vector3 &position,
                              const Quaternion &rotation) override
    {
        auto bone = std::make_unique<BoneImpl>(*this, name ? name : "");
        bone->parent = owns(parent) ? static_cast<BoneImpl *>(parent) : nullptr;
        bone->restPosition = position;
        bone->restRotation = rotation;
        // Parents come before their children, so posing runs in list order.
        bones.push_back(std::move(bone));
        bonesChanged();
        return bones.back().get();
    }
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
        eraseOne(bones, target);
        bonesChanged();
    }

    bool loadFile(const char *fileName) override { return load(fileName, false); }
    bool loadBones(const char *fileName) override { return load(fileName, true); }

    IVrell3D_Model *clone() override
    {
        auto *copy = new ModelImpl(host);
        std::vector<BoneImpl *> mapped;
        for (auto &bone : bones)
        {
            auto fresh = std::make_unique<BoneImpl>(*copy, bone->name);
            fresh->restPosition = bone->restPosition;
            fresh->restRotation = bone->restRotation;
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
    void setLight(int slot, int light) override
    {
        if (slot >= 0 && slot < 5)
            lights[slot] = light;
    }
    int getLight(int slot) const override { return slot >= 0 && slot < 5 ? lights[slot] : -1; }

    bool rayTest(const Vector3 &origin, const Vector3 &direction, float range, Vrell3D_RayHit &hit) override;
    bool sphereTest(const Vector3 &centre, float radius, Vrell3D_RayHit &hit) override;

    void rotateBone(IVrell3D_Bone *target, const Quaternion &value, int blendTime) override
    {
        if (!owns(target))
            return;
        auto *bone = static_cast<BoneImpl *>(target);
        bone->manual = true;
        bone->manualRotation = value;
        startManualFade(*bone, 1, blendTime);
    }
    void releaseBone(IVrell3D_Bone *target, int blendTime) override
    {
        if (!owns(target))
            return;
        auto *bone = static_cast<BoneImpl *>(target);
        if (bone->manual)
            startManualFade(*bone, 0, blendTime);
    }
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
        if (main.empty())
            return playAnimation(transition, animation, loop);
        AnimationPlay play = newPlay(transition, animation, loop);
        fade(play, 0, 1, blendTime);
        // Older plays only matter under a fade still going; keep a few.
        if (main.size() >= 4)
            main.erase(main.begin());
        main.push_back(play);
        touch();
    }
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
    void blendOutAnimation(IVrell3D_Animation *animation, int blendTime) override
    {
        for (AnimationPlay &layer : layers)
            if (layer.animation == animation)
                fade(layer, layer.weight, 0, blendTime);
    }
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
        host.forgetModel(this);
        delete this;
    }

    // Posed state, brought up to date on demand.
    void pose();
    void touch()
    {
        ++host.poseChanges;
        posed = false;
        boxValid = false;
    }
    bool owns(IVrell3D_Bone *bone) const
    {
        for (auto &own : bones)
            if (own.get() == bone)
                return bone != nullptr;
        return false;
    }
    const Matrix &modelMatrix()
    {
        pose();
        return modelWorld;
    }
    int indexOf(const BoneImpl *bone) const
    {
        for (size_t i = 0; i < bones.size(); ++i)
            if (bones[i].get() == bone)
                return static_cast<int>(i);
        return -1;
    }

    ModelHost &host;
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
    template <typename List, typename Item> static void eraseOne(List &list, Item *item)
    {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == item)
            {
                list.erase(it);
                return;
            }
    }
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
        play.inTransition = play.transition != nullptr;
        play.loop = loop;
        return play;
    }
    static void fade(AnimationPlay &play, float from, float to, int time)
    {
        play.weight = play.fadeFrom = from;
        play.fadeTo = to;
        play.fadeTime = static_cast<float>(std::max(time, 1));
        play.fadeElapsed = 0;
    }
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
        std::vector<int> map(bones.size(), -1);
        for (size_t b = 0; b < bones.size(); ++b)
            for (size_t t = 0; t < animation->file.tracks.size(); ++t)
                if (animation->file.tracks[t].bone == bones[b]->name)
                {
                    map[b] = static_cast<int>(t);
                    break;
                }
        tracks.emplace_back(animation, std::move(map));
        return tracks.back().second;
    }
    // The pose of bone b in a play; false when the play has no track for it.
    bool samplePlay(const AnimationPlay &play, size_t b, Vector3 &p, Quaternion &r)
    {
        const AnimationData *animation = play.inTransition ? play.transition : play.animation;
        int track = tracksOf(animation)[b];
        if (track < 0)
            return false;
        sampleTrack(animation->file.tracks[track], play.time, p, r);
        return true;
    }
    float speedOf(const AnimationData *animation) const
    {
        for (auto &entry : speedFactors)
            if (entry.first == animation)
                return entry.second;
        return 1.0f;
    }
    void advancePlay(AnimationPlay &play, float milliseconds);
    bool load(const char *fileName, bool bonesOnly);

    std::vector<AnimationPlay> main, layers;
    std::vector<std::pair<const AnimationData *, float>> speedFactors;
    std::vector<std::pair<const AnimationData *, std::vector<int>>> tracks;
    bool posed = false, boxValid = false, boxEmpty = true;
    Matrix modelWorld;
    Vector3 boxMin, boxMax;
    Vector3 coarseMin, coarseMax;
};

bool ModelImpl::load(const char *fileName, bool bonesOnly)
{
    std::vector<unsigned char> bytes;
    ModelFile file;
    std::string error = "cannot read the file";
    if (fileName == nullptr || host.files() == nullptr || !host.files()->readFile(fileName, bytes) ||
        !readModelFile(bytes, file, error))
    {
        host.logWarning(std::string(bonesOnly ? "Vrell3D::loadBones - " : "Vrell3D::loadModel - ") + error +
                        ": " + (fileName ? fileName : "(null)"));
        return false;
    }
    const size_t firstBone = bones.size();
    for (const ModelFileBone &b : file.bones)
    {
        auto bone = std::make_unique<BoneImpl>(*this, b.name);
        bone->parent = b.parent >= 0 ? bones[firstBone + b.parent].get() : nullptr;
        bone->restPosition = b.position;
        bone->restRotation = b.rotation;
        bones.push_back(std::move(bone));
    }
    bonesChanged();
    auto boneAt = [&](int index) { return index >= 0 ? bones[firstBone + index].get() : nullptr; };
    if (bonesOnly)
    {
        // The helpers that hang on the bones come along: weapons and other
        // parts attach at them.
        for (const ModelFileHelper &h : file.helpers)
            if (h.parentBone >= 0)
            {
                auto helper = std::make_unique<HelperImpl>(*this, h.name);
                helper->bone = boneAt(h.parentBone);
                helper->transform = h.transform;
                helpers.push_back(std::move(helper));
            }
        touch();
        return true;
    }
    std::vector<std::shared_ptr<MaterialImpl>> materials;
    for (const ModelFileMaterial &m : file.materials)
    {
        auto material = std::make_shared<MaterialImpl>(m.name.c_str(), true);
        if (!m.texture.empty())
            material->state.base = host.modelTexture(m.texture);
        material->state.color = {m.color[0], m.color[1], m.color[2]};
        material->state.selfIllumination = {m.selfIllumination[0], m.selfIllumination[1],
                                            m.selfIllumination[2]};
        material->state.alphaType = m.alphaType;
        material->state.transparency = m.transparency;
        material->state.glow = m.glow;
        material->loaded = material->state;
        material->setHandle();
        materials.push_back(material);
    }
    for (const ModelFileObject &o : file.objects)
    {
        auto object = std::make_unique<ObjectImpl>(*this, o.name);
        object->bone = boneAt(o.parentBone);
        object->position = o.position;
        object->rotation = o.rotation;
        object->scale = o.scale;
        if (!o.vertices.empty())
        {
            auto geometry = std::make_shared<Geometry>();
            geometry->boundsMin = Vector3(FLT_MAX, FLT_MAX, FLT_MAX);
            geometry->boundsMax = Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
            for (const ModelFileVertex &v : o.vertices)
            {
                geometry->positions.push_back(v.position);
                geometry->normals.push_back(v.normal);
                geometry->uvs.push_back(v.u);
                geometry->uvs.push_back(v.v);
                geometry->boundsMin = Vector3(std::min(geometry->boundsMin.x, v.position.x),
                                              std::min(geometry->boundsMin.y, v.position.y),
                                              std::min(geometry->boundsMin.z, v.position.z));
                geometry->boundsMax = Vector3(std::max(geometry->boundsMax.x, v.position.x),
                                              std::max(geometry->boundsMax.y, v.position.y),
                                              std::max(geometry->boundsMax.z, v.position.z));
            }
            geometry->indices = o.indices;
            auto material =
                o.material >= 0 ? materials[o.material] : std::make_shared<MaterialImpl>("default", true);
            object->mesh = std::make_shared<MeshImpl>(geometry, material);
        }
        objects.push_back(std::move(object));
    }
    for (const ModelFileHelper &h : file.helpers)
    {
        auto helper = std::make_unique<HelperImpl>(*this, h.name);
        helper->bone = boneAt(h.parentBone);
        helper->transform = h.transform;
        helpers.push_back(std::move(helper));
    }
    touch();
    return true;
}

// [SECTION] Posing and animation

void ModelImpl::advancePlay(AnimationPlay &play, float milliseconds)
{
    const AnimationData *current = play.inTransition ? play.transition : play.animation;
    play.time += milliseconds * speedOf(current);
    if (play.inTransition && play.time >= static_cast<float>(play.transition->file.length))
    {
        play.time -= static_cast<float>(play.transition->file.length);
        play.inTransition = false;
        play.time *= speedOf(play.animation) / std::max(speedOf(play.transition), 1e-6f);
    }
    if (!play.inTransition)
    {
        float length = static_cast<float>(play.animation->file.length);
        if (play.loop)
            play.time = std::fmod(play.time, length);
        else
            play.time = std::min(play.time, length);
        // A factor too large for the clock runs it off to infinity: start over.
        if (!(play.time >= 0))
            play.time = 0;
    }
    play.fadeElapsed += milliseconds;
    float f = std::min(1.0f, play.fadeElapsed / std::max(play.fadeTime, 1.0f));
    play.weight = play.fadeFrom + (play.fadeTo - play.fadeFrom) * f;
}

void ModelImpl::advanceAnimation(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    float ms = static_cast<float>(milliseconds);
    clock += ms;
    for (AnimationPlay &play : main)
        advancePlay(play, ms);
    // Once the newest main play has faded fully in, the older ones are hidden.
    if (!main.empty() && main.back().weight >= 1.0f)
        main.erase(main.begin(), main.end() - 1);
    for (AnimationPlay &play : layers)
        advancePlay(play, ms);
    layers.erase(std::remove_if(layers.begin(), layers.end(),
                                [](const AnimationPlay &play)
                                { return play.fadeTo <= 0 && play.fadeElapsed >= play.fadeTime; }),
                 layers.end());
    for (auto &bone : bones)
    {
        if (!bone->manual)
            continue;
        bone->manualElapsed += milliseconds;
        float f = bone->manualBlend > 0 ? std::min(1.0f, static_cast<float>(bone->manualElapsed) /
                                                             static_cast<float>(bone->manualBlend))
                                        : 1.0f;
        bone->manualWeight = bone->manualFrom + (bone->manualTo - bone->manualFrom) * f;
        if (bone->manualTo <= 0 && f >= 1.0f)
            bone->manual = false;
    }
    touch();
}

void ModelImpl::pose()
{
    if (posed)
        return;
    posed = true;
    modelWorld = composeTransform(scale, rotation, position);
    for (size_t b = 0; b < bones.size(); ++b)
    {
        BoneImpl &bone = *bones[b];
        Vector3 p = bone.restPosition;
        Quaternion r = bone.restRotation;
        bool first = true;
        for (const AnimationPlay &play : main)
        {
            Vector3 sp = bone.restPosition;
            Quaternion sr = bone.restRotation;
            samplePlay(play, b, sp, sr);
            if (first)
                p = sp, r = sr, first = false;
            else
                p = lerp(p, sp, play.weight), r = slerp(r, sr, play.weight);
        }
        for (const AnimationPlay &play : layers)
        {
            Vector3 sp;
            Quaternion sr;
            if (play.weight > 0 && samplePlay(play, b, sp, sr))
                p = lerp(p, sp, play.weight), r = slerp(r, sr, play.weight);
        }
        if (bone.manual && bone.manualWeight > 0)
            r = slerp(r, bone.manualRotation, bone.manualWeight);
        bone.posePosition = p;
        bone.poseRotation = r;
        Matrix local = composeTransform(Vector3(1, 1, 1), r, p);
        bone.world = bone.modelPoseSet ? multiply(bone.modelPose, modelWorld)
                                       : multiply(local, bone.parent ? bone.parent->world : modelWorld);
    }
    // A box round every object's own box, for rays that miss the model.
    coarseMin = Vector3(FLT_MAX, FLT_MAX, FLT_MAX);
    coarseMax = Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (auto &object : objects)
    {
        Matrix local = composeTransform(object->scale, object->rotation, object->position);
        object->world = multiply(local, object->bone ? object->bone->world : modelWorld);
        if (!matrixInverse(object->world, object->worldInverse))
            object->worldInverse = Matrix();
        if (!object->mesh)
            continue;
        const Geometry &g = *object->mesh->geometry;
        for (int corner = 0; corner < 8; ++corner)
        {
            Vector3 p = transformPoint(object->world, Vector3(corner & 1 ? g.boundsMax.x : g.boundsMin.x,
                                                              corner & 2 ? g.boundsMax.y : g.boundsMin.y,
                                                              corner & 4 ? g.boundsMax.z : g.boundsMin.z));
            coarseMin =
                Vector3(std::min(coarseMin.x, p.x), std::min(coarseMin.y, p.y), std::min(coarseMin.z, p.z));
            coarseMax =
                Vector3(std::max(coarseMax.x, p.x), std::max(coarseMax.y, p.y), std::max(coarseMax.z, p.z));
        }
    }
}

Matrix BoneImpl::getWorldTransform()
{
    model.pose();
    return world;
}

void HelperImpl::setParentBone(IVrell3D_Bone *newBone)
{
    bone = model.owns(newBone) ? static_cast<BoneImpl *>(newBone) : nullptr;
}

void HelperImpl::setTransform(const Matrix &newTransform)
{
    transform = newTransform;
}

Vector3 HelperImpl::getWorldPosition()
{
    const Matrix &parent = bone ? (model.pose(), bone->world) : model.modelMatrix();
    return transformPoint(parent, Vector3(transform.m[12], transform.m[13], transform.m[14]));
}

Matrix HelperImpl::getWorldTransform()
{
    const Matrix &parent = bone ? (model.pose(), bone->world) : model.modelMatrix();
    return multiply(transform, parent);
}

void ObjectImpl::setMesh(IVrell3D_Mesh *newMesh)
{
    if (newMesh == nullptr)
    {
        mesh.reset();
        model.touch();
        return;
    }
    // Find the holder of that mesh among this model's objects, else keep a
    // copy sharing geometry and material.
    auto *impl = static_cast<MeshImpl *>(newMesh);
    for (int i = 0; i < model.getObjectCount(); ++i)
    {
        auto *other = static_cast<ObjectImpl *>(model.getObject(i));
        if (other->mesh.get() == impl)
        {
            mesh = other->mesh;
            model.touch();
            return;
        }
    }
    mesh = std::make_shared<MeshImpl>(impl->geometry, impl->material);
    model.touch();
}

void ObjectImpl::separateMesh()
{
    if (mesh)
        mesh = std::make_shared<MeshImpl>(mesh->geometry, std::make_shared<MaterialImpl>(*mesh->material));
}

void ObjectImpl::copySettings(const IVrell3D_Object &source)
{
    const auto &other = static_cast<const ObjectImpl &>(source);
    hidden = other.hidden;
    noCollision = other.noCollision;
    flag = other.flag;
    transparency = other.transparency;
    lightForced = other.lightForced;
    lightValue = other.lightValue;
    property = other.property;
}

void ObjectImpl::setNoRender(bool value)
{
    hidden = value;
    model.touch();
}

void ObjectImpl::setParentBone(IVrell3D_Bone *newBone)
{
    bone = model.owns(newBone) ? static_cast<BoneImpl *>(newBone) : nullptr;
    model.touch();
}

void ObjectImpl::setPosition(const Vector3 &value)
{
    position = value;
    model.touch();
}

void ObjectImpl::setRotation(const Quaternion &value)
{
    rotation = value;
    model.touch();
}

void ObjectImpl::setScale(const Vector3 &value)
{
    scale = value;
    model.touch();
}

bool ObjectImpl::getLocalBoundingBox(Vector3 &minimum, Vector3 &maximum) const
{
    if (!mesh || mesh->geometry->positions.empty())
        return false;
    const Matrix local = composeTransform(scale, rotation, position);
    const Vector3 &low = mesh->geometry->boundsMin, &high = mesh->geometry->boundsMax;
    for (int corner = 0; corner < 8; ++corner)
    {
        Vector3 p((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z);
        local.transformVector(p);
        if (corner == 0)
            minimum = maximum = p;
        minimum = Vector3(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
        maximum = Vector3(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
    }
    return true;
}

// [SECTION] Queries

bool ModelImpl::getBoundingBox(Vector3 &minimum, Vector3 &maximum)
{
    pose();
    if (!boxValid)
    {
        boxValid = true;
        boxEmpty = true;
        boxMin = Vector3(FLT_MAX, FLT_MAX, FLT_MAX);
        boxMax = Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (auto &object : objects)
        {
            if (!object->mesh || object->hidden)
                continue;
            for (const Vector3 &local : object->mesh->geometry->positions)
            {
                Vector3 p = transformPoint(object->world, local);
                boxMin = Vector3(std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z));
                boxMax = Vector3(std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z));
                boxEmpty = false;
            }
        }
    }
    if (boxEmpty)
        return false;
    minimum = boxMin;
    maximum = boxMax;
    return true;
}

bool ModelImpl::rayTest(const Vector3 &origin, const Vector3 &direction, float range, Vrell3D_RayHit &hit)
{
    Vector3 d = direction.getNormalized();
    if (noCollision || d.getLengthSquared() == 0 || range <= 0)
        return false;
    pose();
    float enterModel = 0, leaveModel = range;
    if (!rayBox(origin, d, coarseMin, coarseMax, enterModel, leaveModel))
        return false;
    bool found = false;
    float best = range;
    for (auto &object : objects)
    {
        if (!object->mesh || object->hidden || object->noCollision)
            continue;
        const Geometry &g = *object->mesh->geometry;
        // In the object's own space the ray keeps its parameter t.
        Vector3 lo = transformPoint(object->worldInverse, origin);
        Vector3 ld = transformDirection(object->worldInverse, d);
        float enter = 0, leave = best;
        if (!rayBox(lo, ld, g.boundsMin, g.boundsMax, enter, leave))
            continue;
        for (size_t i = 0; i + 2 < g.indices.size(); i += 3)
        {
            const Vector3 &a = g.positions[g.indices[i]], &b = g.positions[g.indices[i + 1]],
                          &c = g.positions[g.indices[i + 2]];
            float t = 0;
            if (rayTriangle(lo, ld, a, b, c, t) && t <= best)
            {
                best = t;
                found = true;
                Vector3 n = (b - a).getCrossWith(c - a);
                // Normals go through the inverse transpose.
                const float *inv = object->worldInverse.m;
                Vector3 wn(n.x * inv[0] + n.y * inv[1] + n.z * inv[2],
                           n.x * inv[4] + n.y * inv[5] + n.z * inv[6],
                           n.x * inv[8] + n.y * inv[9] + n.z * inv[10]);
                wn.normalize();
                if (wn.getDotWith(d) > 0)
                    wn.scale(-1);
                hit.normal = wn;
                hit.object = object.get();
                hit.bone = object->bone;
            }
        }
    }
    if (!found)
        return false;
    hit.distance = best;
    hit.position = origin + Vector3(d.x * best, d.y * best, d.z * best);
    hit.model = this;
    return true;
}

bool ModelImpl::sphereTest(const Vector3 &centre, float radius, Vrell3D_RayHit &hit)
{
    if (noCollision || radius < 0)
        return false;
    Vector3 minimum, maximum;
    if (!getBoundingBox(minimum, maximum))
        return false;
    if (centre.x + radius < minimum.x || centre.x - radius > maximum.x || centre.y + radius < minimum.y ||
        centre.y - radius > maximum.y || centre.z + radius < minimum.z || centre.z - radius > maximum.z)
        return false;
    bool found = false;
    float best = radius;
    for (auto &object : objects)
    {
        if (!object->mesh || object->hidden || object->noCollision)
            continue;
        const Geometry &g = *object->mesh->geometry;
        for (size_t i = 0; i + 2 < g.indices.size(); i += 3)
        {
            Vector3 a = transformPoint(object->world, g.positions[g.indices[i]]);
            Vector3 b = transformPoint(object->world, g.positions[g.indices[i + 1]]);
            Vector3 c = transformPoint(object->world, g.positions[g.indices[i + 2]]);
            Vector3 p = closestPointOnTriangle(centre, a, b, c);
            float distance = p.getDistanceTo(centre);
            if (distance <= best)
            {
                best = distance;
                found = true;
                hit.position = p;
                hit.normal = (b - a).getCrossWith(c - a).getNormalized();
                hit.object = object.get();
                hit.bone = object->bone;
            }
        }
    }
    if (!found)
        return false;
    hit.distance = best;
    hit.model = this;
    return true;
}

// [SECTION] Drawing

bool modelRayBounds(IVrell3D_Model *model, Vector3 &minimum, Vector3 &maximum)
{
    auto *impl = static_cast<ModelImpl *>(model);
    impl->pose();
    if (!(impl->coarseMin.x <= impl->coarseMax.x))
        return false;
    minimum = impl->coarseMin;
    maximum = impl->coarseMax;
    return true;
}

IVrell3D_Model *createModelImpl(ModelHost &host)
{
    return new ModelImpl(host);
}

Vrell3D_ModelDraw collectModelDraw(IVrell3D_Model *handle, std::vector<MeshDraw> &meshes, bool secondLayer)
{
    auto *model = static_cast<ModelImpl *>(handle);
    Vrell3D_ModelDraw record;
    record.model = model;
    model->pose();
    model->getBoundingBox(record.boundsMin, record.boundsMax);
    for (int i = 0; i < model->getObjectCount(); ++i)
    {
        auto *object = static_cast<ObjectImpl *>(model->getObject(i));
        if (!object->mesh || object->hidden)
            continue;
        const MaterialState &m = object->mesh->material->state;
        if (secondLayer && !m.second)
            continue;
        MeshDraw draw;
        draw.world = object->world;
        draw.geometry = object->mesh->geometry;
        draw.texture = secondLayer ? m.second : m.base;
        draw.color[0] = m.color.r, draw.color[1] = m.color.g, draw.color[2] = m.color.b;
        draw.color[3] = (1.0f - std::clamp(m.transparency, 0.0f, 1.0f)) *
                        (1.0f - std::clamp(object->transparency, 0.0f, 1.0f));
        float r = 0, g = 0, b = 0;
        model->getSelfIllumination(r, g, b);
        draw.selfIllumination[0] = m.selfIllumination.r + r;
        draw.selfIllumination[1] = m.selfIllumination.g + g;
        draw.selfIllumination[2] = m.selfIllumination.b + b;
        draw.alphaType = m.alphaType;
        if (!secondLayer && !model->noShadow && !model->sky)
            draw.shadowCaster = MeshDraw::CastsAsModel;
        if (model->sunSet)
        {
            draw.ownSunlight = true;
            draw.sunDirection[0] = model->sunDirection.x;
            draw.sunDirection[1] = model->sunDirection.y;
            draw.sunDirection[2] = model->sunDirection.z;
            draw.sunStrength = model->sunStrength * model->sunFactor;
        }
        bool ownLights = false;
        for (int slot = 0; slot < 5; ++slot)
            ownLights |= object->lights[slot] >= 0;
        for (int slot = 0; slot < 5; ++slot)
            draw.lightSlots[slot] = ownLights ? object->lights[slot] : model->getLight(slot);
        if (m.scrolling)
        {
            draw.uvOffset[0] = std::fmod(m.scrollU * model->clock / 1000.0f, 1.0f);
            draw.uvOffset[1] = std::fmod(m.scrollV * model->clock / 1000.0f, 1.0f);
        }
        meshes.push_back(draw);
        ++record.objectsDrawn;
        record.triangles += object->mesh->getTriangleCount();
    }
    return record;
}

Matrix cameraViewProjection(const CameraData &camera, float aspect)
{
    const bool ownAspect = camera.aspect > 0;
    aspect = ownAspect ? camera.aspect : aspect;
    Vector3 eye(camera.position[0], camera.position[1], camera.position[2]);
    Vector3 target(camera.target[0], camera.target[1], camera.target[2]);
    Vector3 up(camera.up[0], camera.up[1], camera.up[2]);
    Matrix view = matrixLookAtLH(eye, target, up);
    const float farZ = camera.range > 0.2f ? camera.range : 1000.0f;
    // A plane at or behind the eye, or beyond the far one, has no depth range.
    const float nearZ = camera.nearClip > 0 && camera.nearClip < farZ ? camera.nearClip : defaultNearClip;
    // A tile's target has the tile's aspect; the projection is the whole
    // picture's.
    const float *w = camera.window;
    const float windowWidth = w[2] - w[0], windowHeight = w[3] - w[1];
    const bool windowed = windowWidth > 0 && windowHeight > 0 &&
                          (w[0] != 0.0f || w[1] != 0.0f || w[2] != 1.0f || w[3] != 1.0f);
    if (windowed && !ownAspect)
        aspect *= windowHeight / windowWidth;
    Matrix projection =
        matrixPerspectiveFovLH(cameraViewAngle(camera), aspect > 0 ? aspect : 1.0f, nearZ, farZ);
    float left = 0, right = 0, bottom = 0, top = 0;
    if (camera.orthographic && orthographicViewRect(camera, left, right, bottom, top))
    {
        // The view rectangle fills the picture; depth 0 on the near plane,
        // 1 on the far one.
        for (float &element : projection.m)
            element = 0.0f;
        projection.m[0] = 2.0f / (right - left);
        projection.m[5] = 2.0f / (top - bottom);
        projection.m[10] = 1.0f / (farZ - nearZ);
        projection.m[12] = (left + right) / (left - right);
        projection.m[13] = (top + bottom) / (bottom - top);
        projection.m[14] = nearZ / (nearZ - farZ);
        projection.m[15] = 1.0f;
    }
    if (windowed)
    {
        // The window's part of the clip square stretched over the whole
        // of it (picture y runs down, clip y up).
        Matrix crop;
        for (float &element : crop.m)
            element = 0.0f;
        const float sx = 1.0f / windowWidth, sy = 1.0f / windowHeight;
        crop.m[0] = sx;
        crop.m[5] = sy;
        crop.m[10] = 1.0f;
        crop.m[12] = (1.0f - w[0] - w[2]) * sx;
        crop.m[13] = (w[1] + w[3] - 1.0f) * sy;
        crop.m[15] = 1.0f;
        projection = multiply(projection, crop);
    }
    return multiply(view, projection);
}

} // namespace vrell
