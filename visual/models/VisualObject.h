// A model instance shown in the scene: the game-side owner of one engine
// model cloned from a shared prototype, with its own transform (smoothed over
// game ticks when interpolation is on), merged models at helpers, manual bone
// turns, and the effect flags and layers drawn over the body.
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"
#include "platform/engine/IVrell3D_Model.h"

class IVrell3D;
class IVrell3D_Scene;
class IVrell3D_Animation;
class TextureCache;
class VisualObjectModel;

class VisualObject final : public IVrell3D_CustomData
{
  public:
    // Effect flags; the layer programs are in VisualObject_effects.cpp.
    enum Effect : unsigned int
    {
        EffectAdditive = 0x1,
        EffectBlendType1 = 0x2,
        EffectTransparency80 = 0x4,
        EffectTransparency50 = 0x8,
        EffectTransparency30 = 0x10,
        EffectDarken = 0x20,
        EffectBlendType4 = 0x40,
        EffectElectric = 0x80,
        EffectBurning = 0x100,
        EffectSlime = 0x200,
        EffectCloak = 0x400,
        EffectCloakHit = 0x800,
        EffectBurned = 0x1000,
        EffectProtectiveSkin = 0x2000,
        EffectRedCloak = 0x4000
    };

    // Made by VisualObjectModel::getNewObjectInstance; takes the model.
    VisualObject(IVrell3D_Model *model, IVrell3D_Scene *scene, IVrell3D *engine,
                 VisualObjectModel *ownerModel);
    ~VisualObject() override;
    VisualObject(const VisualObject &) = delete;
    VisualObject &operator=(const VisualObject &) = delete;

    const void *getTypeId() const override;
    static int getLiveCount();

    // What the object shows: a static token telling the owner's class (a
    // unit's, a building's) and the owner itself; none until set.
    void setOwner(const void *token, void *object)
    {
        ownerToken = token;
        owner = object;
    }
    const void *getOwnerToken() const { return ownerToken; }
    void *getOwner() const { return owner; }

    IVrell3D_Model *getVisualObjectModel() { return model; }
    VisualObjectModel *getOwnerModel() { return ownerModel; }
    // The owner model is going first (storage cleared at a new interface
    // generation); the instance keeps its own engine model.
    void detachOwnerModel() { ownerModel = nullptr; }

    void setInScene(bool inScene);
    bool isInScene() const { return inScene; }
    // Objects named "...Collision" stay hidden whatever the argument.
    void setVisible(bool visible);
    bool isVisible() const { return visible; }
    void setObjectFlag(bool flag);
    // Off skips the model in ray tests; a locked check stays off.
    void setCollisionCheck(bool check);
    bool getCollisionCheck() const { return collisionCheck; }
    void setCollisionCheckLocked(bool locked) { collisionCheckLocked = locked; }

    void setPosition(const Vector3 &position);
    const Vector3 &getPosition() const { return position; }
    // Degrees; y is the heading.
    void setRotation(float x, float y, float z);
    const Vector3 &getRotation() const { return rotation; }
    // Used by the next prepareForRender only.
    void setRotationQuaternion(const Quaternion &quaternion);
    void setScale(const Vector3 &scale);
    void setSelfIllumination(float r, float g, float b);
    // The glow factor of every object of the model that has a material.
    void setGlowFactor(float glow);
    void setNoShadow(bool noShadow);
    void setSideways(bool sideways) { this->sideways = sideways; }
    void setYawOffset(float degrees) { yawOffset = degrees; }
    void setDisplayInterpolation(bool on) { displayInterpolation = on; }

    void setPositionInterpolationAmount(int amount);
    void setPositionInterpolationThreshold(float threshold);
    void setRotationInterpolationAmount(int amount);
    void setRotationInterpolationThreshold(float degrees);
    int getPositionInterpolationAmount() const { return positionInterpolationAmount; }
    float getPositionInterpolationThreshold() const { return positionInterpolationThreshold; }
    int getRotationInterpolationAmount() const { return rotationInterpolationAmount; }
    float getRotationInterpolationThreshold() const { return rotationInterpolationThreshold; }

    void setVisibilityFactor(float factor);
    float getVisibilityFactor() const { return visibilityFactor; }
    void setSecondaryVisibilityFactor(float factor, bool forced);
    float getEffectFactor() const { return effectFactor; }

    void forceUpdate();
    void makeSkyModel();

    void removeObject(const char *name);
    void clearObjects();
    void separateMeshes();
    void resetMaterialEffects();
    void combine(VisualObject *other, const char *objectName, const char *helperName = nullptr);

    void rotateBone(const char *boneName, float heading, float pitch);
    void releaseRotatedBone(const char *boneName);

    // Once per game tick.
    void advanceInterpolation();
    // Once per frame, with the fraction of the current tick.
    void prepareForRender(float tickFraction);

    // Effects (VisualObject_effects.cpp).
    void setEffect(unsigned int flags);
    void clearEffects() { effectFlags = 0; }
    unsigned int getEffects() const { return effectFlags; }
    void setEffectTime(int milliseconds) { effectTime = milliseconds; }
    int getEffectTime() const { return effectTime; }
    void setBurnedAmount(int percent) { burnedAmount = percent; }
    void createEffectLayer();
    void createSecondEffectLayer();
    static void setTextureCache(TextureCache *cache);

    // The bone animation last set on the model (the animator keeps it).
    IVrell3D_Animation *getBoneAnimation() const { return boneAnimation; }
    void setBoneAnimation(IVrell3D_Animation *animation) { boneAnimation = animation; }

    const Vector3 &getDisplayedPosition() const { return displayedPosition; }

  private:
    void applyEffects();
    void animateEffects();
    void createLayer(const char *layerName, const char *skippedName);
    Quaternion boneRotation(float heading, float pitch) const;

    Vector3 position{-999999, -999999, -999999};
    Vector3 rotation;
    bool rotationChanged = false, positionChanged = false;
    IVrell3D_Model *model;
    IVrell3D_Scene *scene;
    IVrell3D *engine;
    bool inScene = false, collisionCheck = true, objectFlag = false, visible = true,
         displayInterpolation = false;
    Vector3 previousPosition{-999999, -999999, -999999};
    Vector3 displayedPosition{-999999, -999999, -999999};
    bool sideways = false, collisionCheckLocked = false;
    int positionInterpolationAmount = 0;
    float positionInterpolationThreshold = 0;
    int rotationInterpolationAmount = 0;
    float rotationInterpolationThreshold = 0;
    Vector3 positionRing[8];
    int positionRingIndex = 0;
    float headingRing[8] = {};
    int headingRingIndex = 0;
    IVrell3D_Bone *rotatedBone = nullptr;
    float boneHeading = 0, bonePitch = 0;
    float visibilityFactor = 1, secondaryVisibilityFactor = 1, effectFactor = 1;
    unsigned int effectFlags = 0;
    int effectTime = 0, burnedAmount = 0;
    float yawOffset = 0;
    VisualObjectModel *ownerModel;
    const void *ownerToken = nullptr;
    void *owner = nullptr;
    bool quaternionPending = false;
    Quaternion quaternion;
    bool skyModel = false;
    IVrell3D_Animation *boneAnimation = nullptr;
};

// The world position of a helper of the model as last posed; false, with out
// untouched, for a null model or name or a missing helper. Logs nothing.
bool getModelHelperPosition(IVrell3D_Model *model, const char *helperName, Vector3 &out);
