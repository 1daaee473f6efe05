// Models of the world: loading a model file into objects, helpers and bones,
// and posing them with bone animations and manual rotations. The model's
// math, queries and drawing are in Model_math.cpp, Model_queries.cpp and
// Model_draw.cpp.
#include "platform/engine/ModelInternal.h"

namespace vrell
{

// Turns a parsed model file into bones, materials, objects and helpers, then poses them as
// animation time passes. Loading appends to what the model holds, and boneless objects and helpers
// hang on the model itself. advanceAnimation moves the clocks and fade weights, and pose() turns
// those into world matrices when someone asks for them, so bone and helper queries call it before
// they read a bone's matrix. Bones must stand after their parents in the list, because pose()
// walks it once and reads the parent's finished matrix.
bool ModelImpl::load(const char *fileName, bool bonesOnly)
{
    std::vector<unsigned char> bytes;
    ModelFile file;
    // This text stands for a null name, a missing file system or a failed read; readModelFile is
    // handed the string for its own reason. The file is parsed before anything is added, so a
    // failed load leaves the bones, objects and helpers as they were.
    std::string error = "cannot read the file";
    if (fileName == nullptr || host.files() == nullptr || !host.files()->readFile(fileName, bytes) ||
        !readModelFile(bytes, file, error))
    {
        host.logWarning(std::string(bonesOnly ? "Vrell3D::loadBones - " : "Vrell3D::loadModel - ") + error +
                        ": " + (fileName ? fileName : "(null)"));
        return false;
    }
    // Bone numbers in the file count from its own first bone. With 30 bones already in the model,
    // the file's parent 2 is bones[32].
    const size_t firstBone = bones.size();
    for (const ModelFileBone &b : file.bones)
    {
        auto bone = std::make_unique<BoneImpl>(*this, b.name);
        // The parent has to be in the list already. The plain pointer stays good while the vector
        // grows, since each bone is its own heap object.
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
    // Kept in file order, as objects name their material by index; objects with the same index
    // share one MaterialImpl.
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
        // Taken once every field above is set, so it holds the complete state the file gave.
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
        // An object without vertices gets no mesh; it still has a place and a world matrix, but
        // adds nothing to the model's coarse box.
        if (!o.vertices.empty())
        {
            auto geometry = std::make_shared<Geometry>();
            // The box starts inside out, so the first vertex sets both of its ends.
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
            // A negative index gives the object a default material of its own, shared with no
            // other object of the file.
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
    // A play runs its transition first, if it has one, and then the animation; the clock runs at
    // the speed of whichever is current.
    const AnimationData *current = play.inTransition ? play.transition : play.animation;
    play.time += milliseconds * speedOf(current);
    if (play.inTransition && play.time >= static_cast<float>(play.transition->file.length))
    {
        play.time -= static_cast<float>(play.transition->file.length);
        play.inTransition = false;
        // The time left over was counted at the transition's speed, so it is converted to the
        // animation's. With a transition of length 100 at speed 2 and an animation at speed 1, a
        // clock of 104 leaves 4, which becomes 2. The lower bound keeps a speed of 0 from dividing
        // by zero.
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
    // Fades run in real milliseconds, whatever the animation's speed. From 0 to 1 over 200 ms, the
    // weight is 0.25 after 50 ms.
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
    // A layer goes only when its fade towards 0 has run out. One that has merely reached its last
    // frame stays and holds it.
    layers.erase(std::remove_if(layers.begin(), layers.end(),
                                [](const AnimationPlay &play)
                                { return play.fadeTo <= 0 && play.fadeElapsed >= play.fadeTime; }),
                 layers.end());
    for (auto &bone : bones)
    {
        if (!bone->manual)
            continue;
        bone->manualElapsed += milliseconds;
        // A blend time of 0 or less reaches the target weight in this same step.
        float f = bone->manualBlend > 0 ? std::min(1.0f, static_cast<float>(bone->manualElapsed) /
                                                             static_cast<float>(bone->manualBlend))
                                        : 1.0f;
        bone->manualWeight = bone->manualFrom + (bone->manualTo - bone->manualFrom) * f;
        // Once faded out, the bone is left to the animations alone, and later steps skip it.
        if (bone->manualTo <= 0 && f >= 1.0f)
            bone->manual = false;
    }
    touch();
}

// Computes all world matrices in one go, and returns at once while posed is set, so repeated
// queries cost nothing more.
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
            // Starting from the rest pose means a bone that the play does not write stands at
            // rest, not at a stray value.
            Vector3 sp = bone.restPosition;
            Quaternion sr = bone.restRotation;
            samplePlay(play, b, sp, sr);
            // The oldest main play counts in full whatever its weight, as there is nothing beneath
            // it to blend with. A second one at weight 0.25 then moves the bone a quarter of the
            // way from the first pose to its own.
            if (first)
                p = sp, r = sr, first = false;
            else
                p = lerp(p, sp, play.weight), r = slerp(r, sr, play.weight);
        }
        for (const AnimationPlay &play : layers)
        {
            Vector3 sp;
            Quaternion sr;
            // Unlike a main play, a layer without a sample for this bone is skipped, so the pose
            // beneath shows through unchanged.
            if (play.weight > 0 && samplePlay(play, b, sp, sr))
                p = lerp(p, sp, play.weight), r = slerp(r, sr, play.weight);
        }
        // Applied last, over animations and layers, and to the rotation only; the position stays
        // the animated one.
        if (bone.manual && bone.manualWeight > 0)
            r = slerp(r, bone.manualRotation, bone.manualWeight);
        bone.posePosition = p;
        bone.poseRotation = r;
        Matrix local = composeTransform(Vector3(1, 1, 1), r, p);
        // A pose set in model space replaces the animated one and passes over the parent. The
        // bone's children still follow it, as they read its world matrix.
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
        // A matrix that cannot be inverted, as with a scale of 0 on an axis, gets a default one in
        // place of a failed result.
        if (!matrixInverse(object->world, object->worldInverse))
            object->worldInverse = Matrix();
        if (!object->mesh)
            continue;
        const Geometry &g = *object->mesh->geometry;
        // The bits of the number choose the corner: 5 is binary 101, so maximum x, minimum y and
        // maximum z. All eight are needed, since a rotation can make any of them the outermost.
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
    // Ownership is checked before the cast, so a bone of another model is not taken and the helper
    // hangs on the model instead. No touch() is needed: pose() does not read helpers, and their
    // places are worked out at each query.
    bone = model.owns(newBone) ? static_cast<BoneImpl *>(newBone) : nullptr;
}

void HelperImpl::setTransform(const Matrix &newTransform)
{
    transform = newTransform;
}

Vector3 HelperImpl::getWorldPosition()
{
    // The comma operator poses the model before the bone's matrix is read; without a bone, the
    // model's own matrix is enough.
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
    // The mesh itself is shared, whichever model holds it: geometry and
    // material would be shared by a copy all the same, and finding a holder
    // would cost a walk over the objects for each object given a mesh.
    auto *impl = static_cast<MeshImpl *>(newMesh);
    // The lock succeeds only for a mesh that some shared pointer holds. Otherwise a new mesh is
    // made round the same geometry and material.
    if (std::shared_ptr<MeshImpl> held = impl->weak_from_this().lock())
        mesh = std::move(held);
    else
        mesh = std::make_shared<MeshImpl>(impl->geometry, impl->material);
    model.touch();
}

// Gives the object its own copy of the material, so later changes to it do not show on objects
// that shared the mesh. The geometry stays shared.
void ObjectImpl::separateMesh()
{
    if (mesh)
        mesh = std::make_shared<MeshImpl>(mesh->geometry, std::make_shared<MaterialImpl>(*mesh->material));
}

// Mesh, parent bone, position, rotation and scale are not copied. The source must be an
// ObjectImpl, as the cast does not check.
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

// The box is in the space of the object's parent: the bone and the model's own placement are left
// out, so no posing is needed. When false is returned, the arguments are untouched.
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
        // The first corner overwrites both ends, so whatever the caller passed in does not widen
        // the box.
        if (corner == 0)
            minimum = maximum = p;
        minimum = Vector3(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
        maximum = Vector3(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
    }
    return true;
}

// The model is handed out as a plain pointer; nothing here keeps or deletes it.
IVrell3D_Model *createModelImpl(ModelHost &host)
{
    return new ModelImpl(host);
}

} // namespace vrell
