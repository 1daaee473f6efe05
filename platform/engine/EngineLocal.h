// The engine's private classes shared by its source files: textures,
// materials, and the model world (meshes, objects, helpers, bones, animation
// state). Nothing outside platform/engine includes it.
#pragma once
#include "platform/engine/ModelFile.h"
#include "platform/engine/World.h"

#include <memory>
#include <string>
#include <vector>

class IFileSource;

namespace vrell
{

// [SECTION] Textures and materials

class TextureImpl final : public IVrell3D_Texture
{
  public:
    explicit TextureImpl(std::shared_ptr<TextureData> data, bool engineOwned = false)
        : data(std::move(data)), engineOwned(engineOwned)
    {
    }
    int getWidth() const override { return data->image.width; }
    int getHeight() const override { return data->image.height; }
    int getFlags() const override { return data->flags; }
    bool isRenderTarget() const override { return data->renderTarget; }
    bool uploadRGBA(const unsigned char *rgba, int width, int height) override
    {
        if (rgba == nullptr || width <= 0 || height <= 0)
            return false;
        data->encoded.clear();
        data->image.width = width;
        data->image.height = height;
        data->image.rgba.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
        ++data->revision;
        return true;
    }
    void addUse() override { ++data->useCount; }
    void removeUse() override
    {
        if (data->useCount > 0)
            --data->useCount;
    }
    int getUseCount() const override { return data->useCount; }
    int getMipLevelCount() const override { return data->mipLevels; }
    bool saveToFile(const char *fileName) override
    {
        return fileName != nullptr && writeImage(fileName, decodedImage(*data));
    }
    void release() override
    {
        if (!engineOwned)
            delete this;
    }
    std::shared_ptr<TextureData> data;
    bool engineOwned;
};

inline std::shared_ptr<TextureData> textureDataOf(IVrell3D_Texture *texture)
{
    return texture ? static_cast<TextureImpl *>(texture)->data : nullptr;
}

struct MaterialState
{
    std::shared_ptr<TextureData> base, second;
    Vrell3D_Color color{1, 1, 1};
    Vrell3D_Color selfIllumination{0, 0, 0};
    int blendMode = 2;
    int alphaType = 0;
    float transparency = 0;
    float glow = 0;
    float scrollU = 0, scrollV = 0;
    bool scrolling = false;
};

class MaterialImpl final : public IVrell3D_Material
{
  public:
    explicit MaterialImpl(const char *name, bool ownedByMesh = false)
        : name(name ? name : ""), ownedByMesh(ownedByMesh)
    {
    }
    // A copy for another mesh: same state, same loaded values.
    MaterialImpl(const MaterialImpl &other)
        : IVrell3D_Material(), name(other.name), state(other.state), loaded(other.loaded), ownedByMesh(true)
    {
        setHandle();
    }
    const char *getName() const override { return name.c_str(); }
    void setBaseTexture(IVrell3D_Texture *texture) override
    {
        state.base = textureDataOf(texture);
        setHandle();
        given = texture;
    }
    // The handle the caller gave, else the material's own.
    IVrell3D_Texture *getBaseTexture() const override { return given ? given : handle.get(); }
    void setColor(const Vrell3D_Color &newColor) override { state.color = newColor; }
    void setSecondTexture(IVrell3D_Texture *texture) override
    {
        state.second = textureDataOf(texture);
        setHandle();
    }
    IVrell3D_Texture *getSecondTexture() const override { return secondHandle.get(); }
    Vrell3D_Color getColor() const override { return state.color; }
    void setBlendMode(int mode) override { state.blendMode = mode; }
    int getBlendMode() const override { return state.blendMode; }
    void setTransparency(float value) override { state.transparency = value; }
    float getTransparency() const override { return state.transparency; }
    void setAlphaType(int type) override { state.alphaType = type; }
    int getAlphaType() const override { return state.alphaType; }
    void setSelfIllumination(const Vrell3D_Color &color) override { state.selfIllumination = color; }
    Vrell3D_Color getSelfIllumination() const override { return state.selfIllumination; }
    void setGlow(float value) override { state.glow = value; }
    float getGlow() const override { return state.glow; }
    void setScrollSpeed(float u, float v) override
    {
        state.scrollU = u;
        state.scrollV = v;
    }
    void getScrollSpeed(float &u, float &v) const override
    {
        u = state.scrollU;
        v = state.scrollV;
    }
    void setScrolling(bool value) override { state.scrolling = value; }
    bool isScrolling() const override { return state.scrolling; }
    void resetToLoaded() override
    {
        state = loaded;
        setHandle();
    }
    void release() override
    {
        if (!ownedByMesh)
            delete this;
    }
    // The material's own handle onto its base texture, so getBaseTexture
    // works for textures a model file named.
    void setHandle()
    {
        given = nullptr;
        if (state.base)
            handle = std::make_unique<TextureImpl>(state.base, true);
        else
            handle.reset();
        if (state.second)
            secondHandle = std::make_unique<TextureImpl>(state.second, true);
        else
            secondHandle.reset();
    }

    std::string name;
    MaterialState state;
    MaterialState loaded;
    bool ownedByMesh;
    std::unique_ptr<TextureImpl> handle, secondHandle;
    IVrell3D_Texture *given = nullptr;
};

// [SECTION] Model world

class MeshImpl final : public IVrell3D_Mesh, public std::enable_shared_from_this<MeshImpl>
{
  public:
    MeshImpl(std::shared_ptr<const Geometry> geometry, std::shared_ptr<MaterialImpl> material)
        : geometry(std::move(geometry)), material(std::move(material))
    {
    }
    IVrell3D_Material *getMaterial() override { return material.get(); }
    int getVertexCount() const override { return static_cast<int>(geometry->positions.size()); }
    const Vector3 *getPositions() const override { return geometry->positions.data(); }
    const Vector3 *getNormals() const override { return geometry->normals.data(); }
    int getTriangleCount() const override { return static_cast<int>(geometry->indices.size() / 3); }
    const uint32_t *getIndices() const override { return geometry->indices.data(); }

    std::shared_ptr<const Geometry> geometry;
    std::shared_ptr<MaterialImpl> material;
};

class ModelImpl;

class BoneImpl final : public IVrell3D_Bone
{
  public:
    BoneImpl(ModelImpl &model, std::string name) : model(model), name(std::move(name)) {}
    const char *getName() const override { return name.c_str(); }
    IVrell3D_Bone *getParent() override { return parent; }
    Matrix getWorldTransform() override;

    ModelImpl &model;
    std::string name;
    BoneImpl *parent = nullptr;
    Vector3 restPosition;
    Quaternion restRotation;
    // The manual rotation and its easing weight (from -> to over time).
    bool manual = false;
    Quaternion manualRotation;
    float manualWeight = 0, manualFrom = 0, manualTo = 0;
    int manualBlend = 0, manualElapsed = 0;
    // A model-space pose that replaces the animated one.
    bool modelPoseSet = false;
    Matrix modelPose;
    // Posed each time the model is posed.
    Vector3 posePosition;
    Quaternion poseRotation;
    Matrix world;
};

class HelperImpl final : public IVrell3D_Helper
{
  public:
    HelperImpl(ModelImpl &model, std::string name) : model(model), name(std::move(name)) {}
    const char *getName() const override { return name.c_str(); }
    IVrell3D_Bone *getParentBone() override { return bone; }
    void setParentBone(IVrell3D_Bone *newBone) override;
    void setTransform(const Matrix &newTransform) override;
    Matrix getTransform() const override { return transform; }
    Vector3 getWorldPosition() override;
    Matrix getWorldTransform() override;

    ModelImpl &model;
    std::string name;
    BoneImpl *bone = nullptr;
    Matrix transform;
};

class ModelLightImpl final : public IVrell3D_Light
{
  public:
    ModelLightImpl(float r, float g, float b, float intensity) : colour{r, g, b}, intensity(intensity) {}
    ~ModelLightImpl() override = default;
    void getColor(float &r, float &g, float &b) const override
    {
        r = colour[0], g = colour[1], b = colour[2];
    }
    void setColor(float r, float g, float b) override { colour[0] = r, colour[1] = g, colour[2] = b; }
    float getIntensity() const override { return intensity; }
    void setIntensity(float value) override { intensity = value; }
    float colour[3];
    float intensity;
};

class ObjectImpl final : public IVrell3D_Object
{
  public:
    ObjectImpl(ModelImpl &model, std::string name) : model(model), name(std::move(name)) {}
    const char *getName() const override { return name.c_str(); }
    IVrell3D_Mesh *getMesh() override { return mesh.get(); }
    void setMesh(IVrell3D_Mesh *newMesh) override;
    void separateMesh() override;
    void copySettings(const IVrell3D_Object &source) override;
    IVrell3D_Bone *getParentBone() override { return bone; }
    void setParentBone(IVrell3D_Bone *newBone) override;
    void setPosition(const Vector3 &value) override;
    Vector3 getPosition() const override { return position; }
    void setRotation(const Quaternion &value) override;
    Quaternion getRotation() const override { return rotation; }
    void setScale(const Vector3 &value) override;
    Vector3 getScale() const override { return scale; }
    void setNoRender(bool value) override;
    bool isNoRender() const override { return hidden; }
    void setNoCollision(bool value) override { noCollision = value; }
    bool isNoCollision() const override { return noCollision; }
    void setTransparency(float value) override { transparency = value; }
    float getTransparency() const override { return transparency; }
    void setFlag(bool value) override { flag = value; }
    bool getFlag() const override { return flag; }
    void setForcedLightVisibility(bool forced, float value) override
    {
        lightForced = forced;
        lightValue = value;
    }
    void setProperty(int value) override { property = value; }
    int getProperty() const override { return property; }
    bool isParticleSkipped() const override { return !mesh || mesh->getVertexCount() == 0 || hidden; }
    void setParticleValue(float value) override { particleValue = value; }
    float getParticleValue() const override { return particleValue; }
    bool getLocalBoundingBox(Vector3 &minimum, Vector3 &maximum) const override;
    void setLight(int slot, int light) override
    {
        if (slot >= 0 && slot < 5)
            lights[slot] = light;
    }
    int getLight(int slot) const override { return slot >= 0 && slot < 5 ? lights[slot] : -1; }
    IVrell3D_Light *addModelLight(float r, float g, float b, float intensity) override
    {
        modelLights.push_back(std::make_unique<ModelLightImpl>(r, g, b, intensity));
        return modelLights.back().get();
    }
    int getModelLightCount() const override { return static_cast<int>(modelLights.size()); }
    IVrell3D_Light *getModelLight(int index) override
    {
        return index >= 0 && index < getModelLightCount() ? modelLights[size_t(index)].get() : nullptr;
    }

    ModelImpl &model;
    std::string name;
    std::shared_ptr<MeshImpl> mesh;
    BoneImpl *bone = nullptr;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    bool hidden = false, noCollision = false, flag = false, lightForced = false;
    float transparency = 0, lightValue = 0, particleValue = 0;
    int property = 0;
    int lights[5] = {-1, -1, -1, -1, -1};
    std::vector<std::unique_ptr<ModelLightImpl>> modelLights;
    Matrix world, worldInverse;
};

struct AnimationData final : IVrell3D_Animation
{
    const char *getName() const override { return name.c_str(); }
    int getLength() const override { return file.length; }
    std::string name;
    AnimationFile file;
};

// One animation playing on a model: the main one, one fading out behind it,
// or a blended layer.
struct AnimationPlay
{
    const AnimationData *transition = nullptr;
    const AnimationData *animation = nullptr;
    float time = 0; // ms into the transition while it plays, else into the animation
    bool inTransition = false;
    bool loop = false;
    float weight = 1, fadeFrom = 1, fadeTo = 1;
    float fadeTime = 0, fadeElapsed = 0;
};

// What models need of the engine around them.
class ModelHost
{
  public:
    virtual ~ModelHost() = default;
    virtual IFileSource *files() = 0;
    virtual void logWarning(const std::string &text) = 0;
    virtual std::shared_ptr<TextureData> modelTexture(const std::string &fileName) = 0;
    virtual void forgetModel(IVrell3D_Model *model) = 0;
    // Counts the changes of any of its models' poses (the scene's ray index
    // is good while it stands still).
    uint64_t poseChanges = 0;
};

// Poses a track at time ms: the bone's local position and rotation.
void sampleTrack(const AnimationTrack &track, float time, Vector3 &position, Quaternion &rotation);
Quaternion slerp(const Quaternion &a, const Quaternion &b, float t);
// Scale, then rotation, then translation, for row vectors.
Matrix composeTransform(const Vector3 &scale, const Quaternion &rotation, const Vector3 &position);
Matrix multiply(const Matrix &a, const Matrix &b);
// The exact ray against a triangle; the distance along the (unit) ray.
bool rayTriangle(const Vector3 &origin, const Vector3 &direction, const Vector3 &a, const Vector3 &b,
                 const Vector3 &c, float &distance);
// The point of the triangle nearest p.
Vector3 closestPointOnTriangle(const Vector3 &p, const Vector3 &a, const Vector3 &b, const Vector3 &c);

// The ray (origin + t * direction) against a box: narrows enter and leave
// to the part inside; false when it misses.
bool rayBox(const Vector3 &origin, const Vector3 &direction, const Vector3 &minimum, const Vector3 &maximum,
            float &enter, float &leave);
// The posed world box a ray must meet to hit the model; false for a model
// without meshes.
bool modelRayBounds(IVrell3D_Model *model, Vector3 &minimum, Vector3 &maximum);

IVrell3D_Model *createModelImpl(ModelHost &host);
// Appends the drawn meshes of a model to the frame and returns its record.
// With secondLayer, only the objects whose material has a second texture
// layer, drawn in that layer's picture.
Vrell3D_ModelDraw collectModelDraw(IVrell3D_Model *model, std::vector<MeshDraw> &meshes, bool secondLayer = false);

} // namespace vrell
