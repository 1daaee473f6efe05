// Models as the game calls them: objects with meshes and materials, helpers
// and bones, their transforms, bone animations, and exact ray and sphere
// queries against what is drawn. Part of the engine interface (IVrell3D.h).
#pragma once
#include "core/Matrix.h"
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <cstdint>

class IVrell3D_Material;

// What the game hangs on a model (its visual object); the model only keeps
// the pointer.
class IVrell3D_CustomData
{
  public:
    virtual ~IVrell3D_CustomData() = default;
    virtual const void *getTypeId() const = 0;
};

// Geometry shared between clones, with a material of its own.
class IVrell3D_Mesh
{
  public:
    virtual IVrell3D_Material *getMaterial() = 0;
    virtual int getVertexCount() const = 0;
    // Vertex arrays in the object's own space; position, then normal.
    virtual const Vector3 *getPositions() const = 0;
    virtual const Vector3 *getNormals() const = 0;
    virtual int getTriangleCount() const = 0;
    // Three vertex numbers a triangle.
    virtual const uint32_t *getIndices() const = 0;

  protected:
    virtual ~IVrell3D_Mesh() = default;
};

class IVrell3D_Bone
{
  public:
    virtual const char *getName() const = 0;
    // Null for a root bone.
    virtual IVrell3D_Bone *getParent() = 0;
    // The bone's transform in world space as last drawn (animation, manual
    // rotation and the model's transform included).
    virtual Matrix getWorldTransform() = 0;

  protected:
    virtual ~IVrell3D_Bone() = default;
};

class IVrell3D_Helper
{
  public:
    virtual const char *getName() const = 0;
    virtual IVrell3D_Bone *getParentBone() = 0;
    virtual void setParentBone(IVrell3D_Bone *bone) = 0;
    // Relative to the parent bone (or the model when there is none).
    virtual void setTransform(const Matrix &transform) = 0;
    virtual Matrix getTransform() const = 0;
    // World position as last drawn.
    virtual Vector3 getWorldPosition() = 0;
    // Its transform in world space as last drawn (parent bone included).
    virtual Matrix getWorldTransform() = 0;

  protected:
    virtual ~IVrell3D_Helper() = default;
};

// A lamp modelled into an object (a building's lights): its colour and
// intensity multiplier. It belongs to its object.
class IVrell3D_Light
{
  public:
    virtual void getColor(float &r, float &g, float &b) const = 0;
    virtual void setColor(float r, float g, float b) = 0;
    virtual float getIntensity() const = 0;
    virtual void setIntensity(float intensity) = 0;

  protected:
    virtual ~IVrell3D_Light() = default;
};

class IVrell3D_Object
{
  public:
    virtual const char *getName() const = 0;
    // Null for an object without geometry.
    virtual IVrell3D_Mesh *getMesh() = 0;
    // Shares the mesh (geometry and material) of another object.
    virtual void setMesh(IVrell3D_Mesh *mesh) = 0;
    // Gives the object its own copy of its mesh's material (the geometry
    // stays shared), so material changes touch this object only.
    virtual void separateMesh() = 0;
    // Settings without the mesh: hidden, collision, flag, transparency,
    // light visibility, property.
    virtual void copySettings(const IVrell3D_Object &source) = 0;
    virtual IVrell3D_Bone *getParentBone() = 0;
    virtual void setParentBone(IVrell3D_Bone *bone) = 0;
    // Relative to the parent bone (or the model).
    virtual void setPosition(const Vector3 &position) = 0;
    virtual Vector3 getPosition() const = 0;
    virtual void setRotation(const Quaternion &rotation) = 0;
    virtual Quaternion getRotation() const = 0;
    virtual void setScale(const Vector3 &scale) = 0;
    virtual Vector3 getScale() const = 0;
    virtual void setNoRender(bool hidden) = 0;
    virtual bool isNoRender() const = 0;
    virtual void setNoCollision(bool excluded) = 0;
    virtual bool isNoCollision() const = 0;
    // 0 opaque .. 1 invisible, on top of the material's own.
    virtual void setTransparency(float transparency) = 0;
    virtual float getTransparency() const = 0;
    // A per-object flag the renderer may use (the game's object flag).
    virtual void setFlag(bool flag) = 0;
    virtual bool getFlag() const = 0;
    // The light level forced on the object while forced is set.
    virtual void setForcedLightVisibility(bool forced, float value) = 0;
    // Objects that model particle systems pass over when they take a
    // model's pieces: those without geometry or hidden in the model.
    virtual bool isParticleSkipped() const = 0;
    // A value model particles set on their objects (0.25); kept, not drawn
    // with.
    virtual void setParticleValue(float value) = 0;
    virtual float getParticleValue() const = 0;
    // One free value the game copies between objects.
    virtual void setProperty(int value) = 0;
    virtual int getProperty() const = 0;
    // The box of the object's mesh in model space (its own position,
    // rotation and scale applied, not its bone's); false without a mesh.
    virtual bool getLocalBoundingBox(Vector3 &minimum, Vector3 &maximum) const = 0;
    // The five point-light slots (terrain light numbers, -1 none) the
    // object is lit by; slots outside 0..4 are ignored.
    virtual void setLight(int slot, int light) = 0;
    virtual int getLight(int slot) const = 0;
    // Lamps modelled into the object.
    virtual IVrell3D_Light *addModelLight(float r, float g, float b, float intensity) = 0;
    virtual int getModelLightCount() const = 0;
    virtual IVrell3D_Light *getModelLight(int index) = 0;

  protected:
    virtual ~IVrell3D_Object() = default;
};

// A bone animation of the engine; the engine keeps it until it is released.
class IVrell3D_Animation
{
  public:
    virtual const char *getName() const = 0;
    virtual int getLength() const = 0;

  protected:
    virtual ~IVrell3D_Animation() = default;
};

struct Vrell3D_RayHit
{
    float distance = 0;
    Vector3 position;
    Vector3 normal;
    class IVrell3D_Model *model = nullptr;
    IVrell3D_Object *object = nullptr;
    IVrell3D_Bone *bone = nullptr; // the object's bone, or null
    // An object instance of a terrain: its model and instance number (-1:
    // not a terrain object).
    int terrainModel = -1, terrainInstance = -1;
};

class IVrell3D_Model
{
  public:
    // [objects, helpers, bones]
    virtual int getObjectCount() const = 0;
    virtual IVrell3D_Object *getObject(int index) = 0;
    // The first object of that exact name, or null.
    virtual IVrell3D_Object *findObject(const char *name) = 0;
    virtual IVrell3D_Object *createObject(const char *name) = 0;
    virtual void deleteObject(IVrell3D_Object *object) = 0;
    virtual int getHelperCount() const = 0;
    virtual IVrell3D_Helper *getHelper(int index) = 0;
    virtual IVrell3D_Helper *findHelper(const char *name) = 0;
    virtual IVrell3D_Helper *createHelper(const char *name) = 0;
    virtual void deleteHelper(IVrell3D_Helper *helper) = 0;
    virtual int getBoneCount() const = 0;
    virtual IVrell3D_Bone *getBone(int index) = 0;
    virtual IVrell3D_Bone *findBone(const char *name) = 0;
    // A bone at rest at position and rotation relative to its parent.
    virtual IVrell3D_Bone *createBone(const char *name, IVrell3D_Bone *parent, const Vector3 &position,
                                      const Quaternion &rotation) = 0;
    virtual void deleteBone(IVrell3D_Bone *bone) = 0;

    // [files] False (logged) when the file cannot be read; what was read
    // before stays.
    virtual bool loadFile(const char *fileName) = 0;
    // The bones of a model file, without its objects and helpers.
    virtual bool loadBones(const char *fileName) = 0;
    // A new model with this one's objects, helpers and bones; objects share
    // their meshes with this one.
    virtual IVrell3D_Model *clone() = 0;

    // [transform]
    virtual void setPosition(const Vector3 &position) = 0;
    virtual Vector3 getPosition() const = 0;
    virtual void setRotation(const Quaternion &rotation) = 0;
    virtual Quaternion getRotation() const = 0;
    virtual void setScale(const Vector3 &scale) = 0;
    virtual Vector3 getScale() const = 0;
    // World box of every drawn vertex as posed now; false for a model
    // without geometry.
    virtual bool getBoundingBox(Vector3 &minimum, Vector3 &maximum) = 0;

    // [switches]
    virtual void setNoCollision(bool excluded) = 0;
    virtual bool isNoCollision() const = 0;
    virtual void setNoShadow(bool noShadow) = 0;
    virtual bool isNoShadow() const = 0;
    virtual void setSkyModel(bool sky) = 0;
    virtual bool isSkyModel() const = 0;
    virtual void setSelfIllumination(float r, float g, float b) = 0;
    virtual void getSelfIllumination(float &r, float &g, float &b) const = 0;
    virtual void setCustomData(IVrell3D_CustomData *data) = 0;
    // The five point-light slots (terrain light numbers, -1 none) that
    // light the whole model; slots outside 0..4 are ignored.
    virtual void setLight(int slot, int light) = 0;
    virtual int getLight(int slot) const = 0;
    // The sunlight of the whole model: the direction the light travels and
    // its strength (0 none). A model never given one takes the scene's
    // fixed light. The factor scales the sunlight's share of the model's
    // light (1, the default, keeps it whole).
    virtual void setSunlight(const Vector3 &direction, float strength) = 0;
    virtual bool getSunlight(Vector3 &direction, float &strength) const = 0;
    virtual void setSunlightFactor(float factor) = 0;
    virtual float getSunlightFactor() const = 0;
    // A static model is one that never moves (terrain pieces that no
    // physics moves); clones keep the mark.
    virtual void setStatic(bool isStatic) = 0;
    virtual bool isStatic() const = 0;
    // The conversation face slot (0 or 1) the model is drawn in; -1 for
    // none.
    virtual void setFaceSlot(int slot) = 0;
    virtual int getFaceSlot() const = 0;
    virtual IVrell3D_CustomData *getCustomData() = 0;

    // [queries] Objects marked no-render or no-collision are skipped, as is
    // the whole model when it is excluded from collision.
    virtual bool rayTest(const Vector3 &origin, const Vector3 &direction, float range,
                         Vrell3D_RayHit &hit) = 0;
    // The drawn triangle nearest the centre within radius; hit.distance is
    // its distance from the centre.
    virtual bool sphereTest(const Vector3 &centre, float radius, Vrell3D_RayHit &hit) = 0;

    // [bones by hand] The rotation replaces the animated one, eased in over
    // blend milliseconds; release eases back to the animation.
    virtual void rotateBone(IVrell3D_Bone *bone, const Quaternion &rotation, int blendTime) = 0;
    virtual void releaseBone(IVrell3D_Bone *bone, int blendTime) = 0;
    // The bone's whole pose in model space, over its animation, until it is
    // cleared (null); its children follow it. For bones driven by physics.
    virtual void setBoneModelTransform(IVrell3D_Bone *bone, const Matrix *modelSpace) = 0;

    // [animation] The transition, when given, plays once before the
    // animation.
    virtual void playAnimation(IVrell3D_Animation *transition, IVrell3D_Animation *animation, bool loop) = 0;
    // The current main animation fades out while this one fades in.
    virtual void blendToAnimation(IVrell3D_Animation *transition, IVrell3D_Animation *animation,
                                  int blendTime, bool loop) = 0;
    // A layer over the main animation, faded in to weight.
    virtual void blendInAnimation(IVrell3D_Animation *transition, IVrell3D_Animation *animation,
                                  int blendTime, bool loop, float weight) = 0;
    virtual void blendOutAnimation(IVrell3D_Animation *animation, int blendTime) = 0;
    virtual void setAnimationSpeedFactor(IVrell3D_Animation *animation, float factor) = 0;
    // Milliseconds the animation has played on this model (a looped one
    // wraps); -1 when it does not play.
    virtual int getAnimationTime(IVrell3D_Animation *animation) = 0;
    // Moves every playing animation on by that many milliseconds (times its
    // speed factor). The scene does it for its models at each render.
    virtual void advanceAnimation(int milliseconds) = 0;

    virtual void release() = 0;

  protected:
    virtual ~IVrell3D_Model() = default;
};
