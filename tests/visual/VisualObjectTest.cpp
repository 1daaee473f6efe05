// Model instances: the file name forms, interpolation rings, visibility,
// merging at helpers and the per-frame transform.
#include "VisualTestSupport.h"

#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <limits>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// A gun of five objects chosen for their names: two share the name "Barrel", so cutting the model
// down to that name must keep both, and two end in "Collision", one of them being that word alone.
// The helper marks a point 1 ahead of the origin.
vrell::ModelFile gunModel()
{
    vrell::ModelFile gun;
    gun.materials.push_back(vrell::ModelFileMaterial());
    gun.objects.push_back(vrell::makeBoxObject("Barrel", Vector3(0.1f, 0.1f, 1), 0));
    gun.objects.push_back(vrell::makeBoxObject("Barrel", Vector3(0.2f, 0.2f, 0.2f), 0));
    gun.objects.push_back(vrell::makeBoxObject("Stock", Vector3(0.2f, 0.2f, 0.5f), 0));
    gun.objects.push_back(vrell::makeBoxObject("GunCollision", Vector3(0.3f, 0.3f, 1), 0));
    gun.objects.push_back(vrell::makeBoxObject("Collision", Vector3(0.3f, 0.3f, 1), 0));
    vrell::ModelFileHelper muzzle;
    muzzle.name = "HELPER_MODEL_Muzzle";
    // Element 14 is the z part of the matrix's translation, which puts the muzzle at (0, 0, 1) in
    // the gun's own space.
    muzzle.transform.m[14] = 1.0f;
    gun.helpers.push_back(muzzle);
    return gun;
}

// Adds a second barrel helper to the rigged figure by copying helper 0, so the new one has the
// same bone and offset and differs in name alone.
vrell::ModelFile figureWithSecondBarrel()
{
    vrell::ModelFile figure = vrell::makeRiggedFigure();
    vrell::ModelFileHelper second = figure.helpers[0];
    second.name = "HELPER_BONE_WeaponBarrel2";
    figure.helpers.push_back(second);
    return figure;
}

using Instance = std::unique_ptr<VisualObject>;

class VisualObjectTest : public VisualTest
{
  protected:
    void SetUp() override
    {
        VisualTest::SetUp();
        put("Data/Models/gun.v3d", modelBytes(gunModel()));
        // Stored under a name that begins with a colon. Such a name has no file part to split off,
        // so the loader is asked for the whole string.
        put(":Barrel", modelBytes(gunModel()));
        put("Data/Models/figure.v3d", modelBytes(figureWithSecondBarrel()));
        // Two names that differ in the case of the extension alone: the lower-case one is read as
        // bones, the upper-case one as a model.
        put("Data/Models/figure.b3d", modelBytes(vrell::makeRiggedFigure()));
        put("Data/Models/figure.B3D", modelBytes(vrell::makeRiggedFigure()));
    }
    // getNewObjectInstance returns a plain pointer that the caller owns; wrapping it here deletes
    // it at the end of the test. A refused request gives an empty Instance.
    Instance make(VisualObjectModel &model) { return Instance(model.getNewObjectInstance()); }
    // The object must exist, because the result of findObject is used without a check.
    static float objectTransparency(VisualObject &object, const char *name)
    {
        return object.getVisualObjectModel()->findObject(name)->getTransparency();
    }
};

// A file name with the number of objects and bones its instance should have. A failed load is
// expected to give 0 and 0, not a null instance.
struct NameForm
{
    const char *fileName;
    int objects;
    int bones;
    const char *logged; // "" for nothing special
};
} // namespace

// "Failed to load model: NAME" names the file: our own ending.
TEST_F(VisualObjectTest, FileNameFormsLoadWholeModelsOneObjectOrBones)
{
    const NameForm forms[] = {
        {"Data/Models/gun.v3d", 5, 0, ""},
        {"Data/Models/gun.v3d:Barrel", 2, 0, ""},
        {"Data/Models/gun.v3d:Missing", 0, 0, "Model did not contain requested object."},
        {":Barrel", 2, 0, ""}, // handed to the loader whole, then cut to Barrel
        {"Data/Models/figure.b3d", 0, 3, ""},
        {"Data/Models/figure.B3D", 3, 3, ""}, // upper case is a model file
        {"Data/Models/none.v3d", 0, 0, "VisualObjectModel::getNewObjectInstance - Failed to load model: Data/Models/none.v3d"},
    };
    for (const NameForm &form : forms)
    {
        SCOPED_TRACE(form.fileName);
        log.clear();
        VisualObjectModel model(form.fileName);
        // The instance is declared after its model and so is destroyed before it. An unknown
        // object or a missing file still yields an instance, an empty one, and it is counted like
        // the others.
        Instance instance = make(model);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->getVisualObjectModel()->getObjectCount(), form.objects);
        EXPECT_EQ(instance->getVisualObjectModel()->getBoneCount(), form.bones);
        if (form.logged[0] != 0)
        {
            EXPECT_TRUE(log.contains(form.logged));
        }
        EXPECT_EQ(model.getInstanceCount(), 1);
    }

    // Bone files cannot be cut down to one object, so a colon in such a name is refused outright.
    // This is a case where null comes back, and the instance count stays at 0.
    VisualObjectModel bones("Data/Models/odd:figure.b3d");
    EXPECT_EQ(bones.getNewObjectInstance(), nullptr);
    EXPECT_TRUE(
        log.contains("VisualObjectModel::getNewObjectInstance - Bonefilename cannot specify object.", 1));
    EXPECT_EQ(bones.getInstanceCount(), 0);

    // A null name is a valid request for an empty model and not an error.
    VisualObjectModel empty(nullptr);
    Instance nothing = make(empty);
    EXPECT_EQ(nothing->getVisualObjectModel()->getObjectCount(), 0);
    EXPECT_TRUE(log.contains("Created empty visual object."));
}

TEST_F(VisualObjectTest, SharedModelIsMadeOnceAndCountsItsInstances)
{
    VisualObjectModelStorage storage;
    // The storage keeps one model per exact name, so asking twice gives the same pointer. A null
    // name has a shared entry as well.
    VisualObjectModel *model = storage.getVisualObjectModel("Data/Models/gun.v3d");
    EXPECT_EQ(storage.getVisualObjectModel("Data/Models/gun.v3d"), model);
    EXPECT_NE(storage.getVisualObjectModel("data/models/gun.v3d"), model) << "names compare exactly";
    EXPECT_EQ(storage.getVisualObjectModel(nullptr), storage.getVisualObjectModel(nullptr));
    log.clear();
    // The file is loaded when the first instance is asked for, not when the storage hands out the
    // model. The second instance reuses it, so the message count stays at 1.
    Instance first = make(*model);
    EXPECT_EQ(log.count("Creating a shared model."), 1);
    Instance second = make(*model);
    EXPECT_EQ(log.count("Creating a shared model."), 1);
    EXPECT_EQ(model->getInstanceCount(), 2);
    second.reset();
    EXPECT_EQ(model->getInstanceCount(), 1);
    // Taken before the storage is cleared, so an equal count afterwards shows that clearing
    // deletes models but not the instances made from them.
    int live = VisualObject::getLiveCount();
    storage.clear();
    EXPECT_EQ(storage.getModelCount(), 0);
    EXPECT_EQ(VisualObject::getLiveCount(), live) << "instances keep their own clones";
    EXPECT_EQ(first->getVisualObjectModel()->getObjectCount(), 5);
    // The owner pointer is reset when the model goes, so destroying the instance later does not
    // reach back into a freed model.
    EXPECT_EQ(first->getOwnerModel(), nullptr) << "the instance outlives its model safely";
}

// Values out of range are pulled to the nearest limit rather than refused: an amount of 20 becomes
// 8, a rotation threshold of -5 becomes 0 and one of 200 becomes 180, and a negative position
// threshold becomes 0.
TEST_F(VisualObjectTest, InterpolationSettingsAreClamped)
{
    VisualObjectModel model("Data/Models/gun.v3d");
    Instance object = make(model);
    object->setPositionInterpolationAmount(20);
    EXPECT_EQ(object->getPositionInterpolationAmount(), 8);
    object->setRotationInterpolationThreshold(-5);
    EXPECT_EQ(object->getRotationInterpolationThreshold(), 0.0f);
    object->setRotationInterpolationThreshold(200);
    EXPECT_EQ(object->getRotationInterpolationThreshold(), 180.0f);
    object->setPositionInterpolationThreshold(-1);
    EXPECT_EQ(object->getPositionInterpolationThreshold(), 0.0f);
}

TEST_F(VisualObjectTest, PositionRingAveragesOnlyCloseSamples)
{
    VisualObjectModel model("Data/Models/gun.v3d");
    Instance object = make(model);
    object->setPositionInterpolationAmount(3);
    object->setPositionInterpolationThreshold(0.2f);
    // setPosition supplies the sample and advanceInterpolation closes the tick by averaging back
    // from the newest one. After the second tick the result is (0.1 + 0) / 2 = 0.05. The third
    // slot of the ring has not been filled and does not count.
    object->setPosition(Vector3(0, 0, 0));
    object->advanceInterpolation();
    EXPECT_FLOAT_EQ(object->getPosition().x, 0.0f);
    object->setPosition(Vector3(0.1f, 0, 0));
    object->advanceInterpolation();
    EXPECT_FLOAT_EQ(object->getPosition().x, 0.05f) << "both samples are within 0.2";
    // The new sample is 4.9 away from the one before, well past 0.2. It is averaged with nothing,
    // so the object jumps and does not glide across the gap.
    object->setPosition(Vector3(5, 0, 0));
    object->advanceInterpolation();
    EXPECT_FLOAT_EQ(object->getPosition().x, 5.0f) << "the walk stops at the far sample";
    // A tick without a new sample repeats the newest.
    object->advanceInterpolation();
    EXPECT_FLOAT_EQ(object->getPosition().x, 5.0f);
    // The interpolated position reaches the engine's model in this call, not in setPosition or
    // advanceInterpolation.
    object->prepareForRender(1.0f);
    EXPECT_FLOAT_EQ(object->getVisualObjectModel()->getPosition().x, 5.0f);
}

TEST_F(VisualObjectTest, HeadingRingWorksAcrossTheSeamAndTreatsTinyDifferencesAsEqual)
{
    VisualObjectModel model("Data/Models/gun.v3d");
    Instance seam = make(model);
    seam->setRotationInterpolationAmount(2);
    seam->setRotationInterpolationThreshold(95);
    // The average is taken over differences from the newest heading. From 1 back to 359 is -2 the
    // short way round, so the result is 1 + (0 - 2) / 2 = 0. A plain mean of the two headings
    // would give 180.
    seam->setRotation(0, 359, 0);
    seam->advanceInterpolation();
    seam->setRotation(0, 1, 0);
    seam->advanceInterpolation();
    EXPECT_NEAR(seam->getRotation().y, 0.0f, 1e-4f) << "2 degrees apart, averaged to the seam";

    Instance close = make(model);
    close->setRotationInterpolationAmount(3);
    close->setRotationInterpolationThreshold(95);
    // Fed oldest first, so 10 is the newest heading, the one the differences are measured from. If
    // the 0.05 were counted, the result would be 10.683 and not 10.667, which the tolerance below
    // would catch.
    for (float heading : {12.0f, 10.05f, 10.0f})
    {
        close->setRotation(0, heading, 0);
        close->advanceInterpolation();
    }
    // Deltas 0 (10.05 counts as equal) and +2, over three samples.
    EXPECT_NEAR(close->getRotation().y, 10.0f + 2.0f / 3.0f, 1e-4f);
}

TEST_F(VisualObjectTest, VisibilityFactorSnapsAndSparesEffectLayersUnlessCloaked)
{
    VisualObjectModel model("Data/Models/gun.v3d:Stock");
    // Cut down to one object, so the model holds just "Stock" and the effect layer added next.
    Instance object = make(model);
    object->createEffectLayer();
    // Factors within a small distance of 0 or 1 snap to the limit, so 0.00005 reads back as
    // exactly 0 and 0.99995 as exactly 1.
    object->setVisibilityFactor(0.00005f);
    EXPECT_EQ(object->getVisibilityFactor(), 0.0f);
    object->setVisibilityFactor(0.99995f);
    EXPECT_EQ(object->getVisibilityFactor(), 1.0f);
    object->setVisibilityFactor(0.25f);
    object->setVisibilityFactor(std::numeric_limits<float>::quiet_NaN()); // refused
    EXPECT_EQ(object->getVisibilityFactor(), 0.25f);
    // Transparency is one minus the visibility factor, 1 - 0.25 = 0.75. The effect layer keeps 0
    // because the object is not cloaked.
    EXPECT_FLOAT_EQ(objectTransparency(*object, "Stock"), 0.75f);
    EXPECT_FLOAT_EQ(objectTransparency(*object, "effect_layer"), 0.0f);
    // Once the cloak effect is set, the next factor reaches the layer too: 1 - 0.5 = 0.5.
    object->setEffect(VisualObject::EffectCloak);
    object->setVisibilityFactor(0.5f);
    EXPECT_FLOAT_EQ(objectTransparency(*object, "effect_layer"), 0.5f);
}

TEST_F(VisualObjectTest, CollisionObjectsStayHidden)
{
    VisualObjectModel model("Data/Models/gun.v3d");
    Instance object = make(model);
    // Hiding and showing again is the point of the test: a plain pass over the objects would bring
    // the collision shapes into view.
    object->setVisible(false);
    object->setVisible(true);
    IVrell3D_Model *engineModel = object->getVisualObjectModel();
    EXPECT_TRUE(engineModel->findObject("GunCollision")->isNoRender());
    EXPECT_TRUE(engineModel->findObject("Collision")->isNoRender()) << "exactly 9 characters";
    EXPECT_FALSE(engineModel->findObject("Stock")->isNoRender());
    // The lock freezes the current state, so the check must be switched off before locking. The
    // later request to switch it on is then ignored, both in the object and in the engine's model.
    object->setCollisionCheck(false);
    object->setCollisionCheckLocked(true);
    object->setCollisionCheck(true);
    EXPECT_FALSE(object->getCollisionCheck());
    EXPECT_TRUE(engineModel->isNoCollision());
}

TEST_F(VisualObjectTest, CombineAttachesAtHelpersWithBarrelFallbacks)
{
    VisualObjectModel figureModel("Data/Models/figure.v3d");
    VisualObjectModel gunModel("Data/Models/gun.v3d:Stock");
    Instance figure = make(figureModel);
    Instance gun = make(gunModel);
    // The name asks for a model helper, and the figure supplies the bone helper of the same barrel
    // instead. The gun has been cut to one object, which takes the given name "Weapon".
    figure->combine(gun.get(), "Weapon", "HELPER_MODEL_WeaponBarrel2");
    IVrell3D_Model *model = figure->getVisualObjectModel();
    IVrell3D_Object *weapon = model->findObject("Weapon");
    ASSERT_NE(weapon, nullptr) << "attached at HELPER_BONE_WeaponBarrel2";
    EXPECT_STREQ(weapon->getParentBone()->getName(), "Bone_ArmRight");
    // The gun's muzzle, 1 ahead of its origin, comes along: the right arm's
    // bone is at (0.5, 1.4, 0), the barrel helper (0.1, -1, 0) below it.
    Vector3 muzzle(-1, -1, -1);
    ASSERT_TRUE(getModelHelperPosition(model, "HELPER_MODEL_Muzzle", muzzle));
    // Arm, helper and muzzle offsets add up: x = 0.5 + 0.1, y = 1.4 - 1, z = 0 + 1.
    EXPECT_NEAR(muzzle.x, 0.6f, 1e-4f);
    EXPECT_NEAR(muzzle.y, 0.4f, 1e-4f);
    EXPECT_NEAR(muzzle.z, 1.0f, 1e-4f);

    // Counted after the first merge, since the two refused ones below must leave the number
    // unchanged.
    int objects = model->getObjectCount();
    // The name is already taken by the first merge, so this one is refused even though its helper
    // can be found.
    figure->combine(gun.get(), "Weapon", "HELPER_MODEL_WeaponBarrel");
    EXPECT_TRUE(log.contains("VisualObject::combine - Object with given name already exists.", 2));
    figure->combine(gun.get(), "Other", "HELPER_MODEL_Nope");
    EXPECT_TRUE(log.contains("VisualObject::combine - Failed to find helper to attach to.", 1));
    EXPECT_EQ(model->getObjectCount(), objects);

    // Merged in place: collision objects keep their names and stay hidden.
    VisualObjectModel wholeGun("Data/Models/gun.v3d");
    Instance other = make(wholeGun);
    // Without a helper name the gun is merged where it stands, and its five objects are added to
    // the figure's.
    figure->combine(other.get(), "Extra");
    EXPECT_EQ(model->getObjectCount(), objects + 5);
    EXPECT_TRUE(model->findObject("GunCollision")->isNoRender());
    figure->removeObject("Extra");
    EXPECT_EQ(model->findObject("Extra"), nullptr);
    // Clearing takes the objects and the model's head helper but leaves the bone helper, so
    // something can still be attached at the barrel afterwards.
    figure->clearObjects();
    EXPECT_EQ(model->getObjectCount(), 0);
    EXPECT_EQ(model->findHelper("HELPER_MODEL_Head"), nullptr);
    EXPECT_NE(model->findHelper("HELPER_BONE_WeaponBarrel"), nullptr);
}

TEST_F(VisualObjectTest, SidewaysQuaternionAndHelperLookups)
{
    VisualObjectModel model("Data/Models/figure.v3d");
    Instance object = make(model);
    IVrell3D_Model *engineModel = object->getVisualObjectModel();
    // Lying sideways changes the drawn transform and not the stored one. With a heading of 90 the
    // model is drawn 2 higher, 2 + 2 = 4, and moved by -0.5 in z, 3 - 0.5 = 2.5.
    object->setSideways(true);
    object->setPosition(Vector3(1, 2, 3));
    object->setRotation(0, 90, 0);
    object->prepareForRender(1.0f);
    Vector3 drawn = engineModel->getPosition();
    EXPECT_FLOAT_EQ(drawn.y, 4.0f);
    EXPECT_FLOAT_EQ(drawn.z, 2.5f);
    // The drawn rotation is 90 degrees in the first angle and 270 in the third. The second angle,
    // where the heading of an upright object goes, is 0.
    Quaternion lying(3.14159265f / 2, 0, 3 * 3.14159265f / 2);
    EXPECT_NEAR(engineModel->getRotation().w, lying.w, 1e-5f);
    EXPECT_NEAR(engineModel->getRotation().x, lying.x, 1e-5f);

    object->setSideways(false);
    // A unit quaternion, as 0.09 + 0.91 = 1. While it is set it replaces the angles, until the
    // next setRotation brings them back.
    Quaternion turn(0.3f, 0, 0, 0.9539392f);
    object->setRotationQuaternion(turn);
    object->prepareForRender(1.0f);
    EXPECT_FLOAT_EQ(engineModel->getRotation().x, 0.3f);
    object->setRotation(0, 45, 0);
    object->prepareForRender(1.0f);
    Quaternion angles(0, 45 * 3.14159265f / 180, 0);
    EXPECT_NEAR(engineModel->getRotation().y, angles.y, 1e-5f) << "the angles rule again";

    // The two lookups fail for different reasons, an unknown helper and a null model. Both must
    // return false and leave the caller's vector as it was, so a default can be filled in
    // beforehand.
    Vector3 fallback(7, 7, 7);
    EXPECT_FALSE(getModelHelperPosition(engineModel, "HELPER_MODEL_Nope", fallback));
    EXPECT_FALSE(getModelHelperPosition(nullptr, "HELPER_MODEL_Head", fallback));
    EXPECT_EQ(fallback.x, 7.0f);
    object->rotateBone("Bone_Nope", 10, 0);
    EXPECT_TRUE(log.contains("VisualObject::rotateBone - Requested bone not found.", 2));
}

TEST_F(VisualObjectTest, BonesTurnByHandAndDeletedInstancesLeaveTheScene)
{
    VisualObjectModel model("Data/Models/figure.v3d");
    Instance object = make(model);
    IVrell3D_Model *engineModel = object->getVisualObjectModel();
    object->setInScene(true);
    EXPECT_EQ(engine->getScene()->getModelCount(), 1);
    // The hand's height is read from the barrel helper on the right arm, so it follows that bone
    // alone. The lambda uses engineModel, which goes with the object, so it must not be called
    // after the reset at the end.
    auto handY = [&]
    {
        Vector3 hand;
        EXPECT_TRUE(getModelHelperPosition(engineModel, "HELPER_BONE_WeaponBarrel", hand));
        return hand.y;
    };
    // A pitch of 90 degrees lifts the hanging arm level with its shoulder
    // (1.4), eased in over 200 ms.
    object->rotateBone("Bone_ArmRight", 0, 90);
    // Half of the 200 ms ease, so the hand must have left 0.4 without having reached 1.4. The
    // second 100 ms completes the turn.
    engineModel->advanceAnimation(100);
    EXPECT_GT(handY(), 0.45f);
    EXPECT_LT(handY(), 1.35f);
    engineModel->advanceAnimation(100);
    EXPECT_NEAR(handY(), 1.4f, 1e-4f);
    // Releasing the bone gives it back to its rest pose, and the hand comes down to 0.4 again.
    object->releaseRotatedBone("Bone_ArmRight");
    engineModel->advanceAnimation(500);
    EXPECT_NEAR(handY(), 0.4f, 1e-4f);

    // With rotation interpolation the turn waits for the next tick.
    object->setRotationInterpolationAmount(2);
    // With interpolation on there is room for one waiting turn. The call for the left arm takes
    // the place of the right arm's and is logged.
    object->rotateBone("Bone_ArmRight", 0, 90);
    object->rotateBone("Bone_ArmLeft", 0, 90);
    EXPECT_TRUE(log.contains("Multiple manual bone rotatations not supported", 2));
    engineModel->advanceAnimation(200);
    EXPECT_NEAR(handY(), 0.4f, 1e-4f);
    // The tick hands the waiting turn to the left arm, so the right hand stays at 0.4 even after
    // the full 200 ms.
    object->advanceInterpolation();
    engineModel->advanceAnimation(200);
    EXPECT_NEAR(handY(), 0.4f, 1e-4f) << "the left arm took the pending turn";

    // Deleting the instance takes its model out of the scene, with no call to setInScene(false)
    // needed.
    object.reset();
    EXPECT_EQ(engine->getScene()->getModelCount(), 0);
}
