// A unit's look from its part tree: the bone model with the parts' models
// combined in at bones and helpers, taken off again, and the parts a
// player keeps when his unit goes.
#include "tests/support/ScriptLines.h"
#include "../core/LogCapture.h"
#include "../support/EngineTestSupport.h"
#include "../core/TestFiles.h"

#include "core/FilePackageManager.h"
#include "core/LinkedList.h"
#include "game/Game.h"
#include "items/Flashlight.h"
#include "items/Part.h"
#include "items/PartType.h"
#include "items/PartTypeParser.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/Animator.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Gives the model as the bytes of a model file, in a string because the test file table holds its
// contents as strings. A failed write is recorded by the EXPECT, but the set-up goes on with
// whatever bytes there are.
std::string bytesOf(const vrell::ModelFile &model)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(vrell::writeModelFile(model, bytes));
    return std::string(bytes.begin(), bytes.end());
}

// Sets up an engine with the "null" renderer, model files held in memory, a few part types and a
// boned unit type. A test builds a unit's part tree with makeWalker and then asks the game for its
// look, which makeWalker does not create. What the tests examine is the resulting model: its
// objects, helpers and materials.
class UnitVisuals : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        setenv("VARN_RENDERER", "null", 1);
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        // The part list is empty because the part types used here are loaded from text further
        // down.
        testFiles().files["Data/Parts/partlist.txt"] = "";
        vrell::ModelFile bones = vrell::makeRiggedFigure();
        // The figure's first helper serves as a pattern and is added three more times under new
        // names. The weapon and shoulder lamp copies keep its bone and place; the right arm's copy
        // gets a place of its own.
        vrell::ModelFileHelper weapon = bones.helpers[0];
        weapon.name = "HELPER_BONE_Weapon";
        bones.helpers.push_back(weapon);
        weapon.name = "HELPER_BONE_ShoulderLamp";
        bones.helpers.push_back(weapon);
        weapon.name = "HELPER_BONE_WeaponArmRight";
        // Elements 12 to 14 are the translation. The mirrored-arm test recognises the gun by this
        // x of 0.3 and z of 0.2, so a change here has to be made there too.
        weapon.transform.m[12] = 0.3f, weapon.transform.m[13] = -0.7f, weapon.transform.m[14] = 0.2f;
        bones.helpers.push_back(weapon);
        testFiles().files["Data/Models/walker.b3d"] = bytesOf(bones);
        vrell::ModelFile box;
        box.materials.push_back(vrell::ModelFileMaterial());
        box.objects.push_back(vrell::makeBoxObject("Box", Vector3(0.2f, 0.2f, 0.2f), 0));
        testFiles().files["Data/Models/box.v3d"] = bytesOf(box);
        // The three files hold the same box under different object names, so a test can tell with
        // findObject which file a part's model came from.
        box.objects[0].name = "Plate";
        testFiles().files["Data/Models/plate.v3d"] = bytesOf(box);
        box.objects[0].name = "Mirrored";
        testFiles().files["Data/Models/mirrored.v3d"] = bytesOf(box);

        engine = IVrell3D::Create_Vrell3D_Interface(true, &norquell::filesystem::FilePackageManager::getInstance(),
                                                    &engineLog);
        // VisualObjectModel keeps the engine and scene for the whole class, so they are handed
        // over before any look is built and taken back in TearDown.
        VisualObjectModel::setEngine(engine, engine->getScene());
        game::createPartTypes();
        // T_Body has its weapon slot first and its head slot second, and makeWalker fills slots 0
        // and 1 in that order. None of these types has a mirrored model.
        const std::string parts = "part : Tors\n{\ntype = Tors\nid = T_Body\nmodel = Data/Models/box.v3d\nslots = 2\n"
                                  "slot\n{\nposition = Weapon\n}\nslot\n{\nposition = Head\n}\n}\n"
                                  "part : Weap\n{\ntype = Weap\nid = W_Gun\nmodel = Data/Models/box.v3d\n}\n"
                                  "part : Head\n{\ntype = Head\nid = H_Head\nmodel = Data/Models/box.v3d\n}\n";
        game::PartTypeParser().loadPartTypesFromMemory("parts.krp", parts.data(), parts.size());
        walker.setData("name", "Walker");
        walker.setData("bones", "Data/Models/walker.b3d");
        game = std::make_unique<game::Game>();
    }
    // The order runs from user to used: the game with its units goes first, then the scripts, then
    // the part types the parts came from, and the engine last. The engine is withdrawn from
    // VisualObjectModel before it is released, so no pointer to it stays behind for the next test.
    void TearDown() override
    {
        game->cleanup();
        game.reset();
        ScriptManager::cleanInstance();
        game::deletePartTypes();
        VisualObjectModel::setEngine(nullptr, nullptr);
        engine->release();
        unsetenv("VARN_RENDERER");
    }

    // Goes from the text id to the type id, from there to the type, and lets the type create the
    // part. The id has to name a loaded type, since the result is used without a check.
    static game::Part *part(const char *id, int owner)
    {
        game::Part *made = game::getPartTypeById(game::partTypeIdFromString(id))->createPart();
        made->setOwner(owner);
        return made;
    }
    // A walker of the owner with a body, a gun in its weapon slot and a head.
    game::Unit *makeWalker(int owner)
    {
        game::Unit *unit = walker.newUnitInstance(owner);
        unit->setUnitType(&walker);
        game::Part *body = part("T_Body", owner);
        body->setSubPart(0, part("W_Gun", owner));
        body->setSubPart(1, part("H_Head", owner));
        // The tree is complete before it is given to the unit, and the unit joins the game's list
        // last. Calling createVisualForParts is left to the test.
        unit->setRootPart(body);
        game->getUnitList()->addUnit(unit);
        return unit;
    }
    // Runs the script lines with the unit as the current unit.
    void run(const std::string &body, game::Unit *unit) { runScriptLinesFor(*game, unit, body); }
    // The result is null both when the object is missing and when it has no mesh, so a test
    // asserts it before following the pointer.
    static IVrell3D_Material *materialOf(VisualObject *visual, const char *object)
    {
        IVrell3D_Object *found = visual->getVisualObjectModel()->findObject(object);
        return found != nullptr && found->getMesh() != nullptr ? found->getMesh()->getMaterial() : nullptr;
    }
    // Counts the bone model's own objects together with those combined in from parts. The unit
    // must already have its look.
    static int objectCount(game::Unit *unit)
    {
        return unit->getVisualObject()->getVisualObjectModel()->getObjectCount();
    }

    // As the first member the log capture is in place before the others and outlasts them. The
    // engine is given the address of engineLog, which therefore has to live until TearDown has
    // released the engine.
    LogCapture log;
    QuietEngineLogger engineLog;
    IVrell3D *engine = nullptr;
    // Units point to their type, so the types are members of the fixture: they are still there
    // when TearDown cleans up the game and its units.
    game::ArmorUnitType walker;
    game::ArmorUnitType crates[2];
    std::unique_ptr<game::Game> game;
};
} // namespace

TEST_F(UnitVisuals, PartsAreCombinedIntoTheBoneModelAndTakenOffAgain)
{
    // The live count is shared by the whole class, so the test compares differences from this
    // start instead of fixed numbers.
    const int liveBefore = VisualObject::getLiveCount();
    game::Unit *unit = makeWalker(0);
    game::Part *body = unit->getRootPart();
    game->createVisualForParts(unit, body, false);
    ASSERT_NE(unit->getVisualObject(), nullptr);
    EXPECT_EQ(unit->getVisualObject()->getOwner(), unit) << "the ray trace finds the unit by its model";
    IVrell3D_Model *model = unit->getVisualObject()->getVisualObjectModel();
    EXPECT_NE(model->findObject("Torso"), nullptr);
    EXPECT_NE(model->findObject("Head"), nullptr);
    EXPECT_NE(body->getSubPart(0)->getVisual(), nullptr);
    const int withAll = objectCount(unit);
    // The four are the unit's own visual object and one each for the body, the gun and the head.
    EXPECT_EQ(VisualObject::getLiveCount(), liveBefore + 4) << "the unit's and three parts'";

    // Bones kept: the combined objects go, the visual object stays.
    game->deleteVisualOfParts(unit, body, true);
    ASSERT_NE(unit->getVisualObject(), nullptr);
    // The model pointer taken earlier may still be used, because keeping the bones keeps the
    // unit's visual object and its model.
    EXPECT_EQ(model->findObject("Torso"), nullptr);
    // With true the parts go back into the model that was kept. An equal object count shows that
    // none was left over from before and none was added twice.
    game->createVisualForParts(unit, body, true);
    EXPECT_EQ(objectCount(unit), withAll);

    // With false the unit's own visual object goes too, and the live count has to return to its
    // start, or an instance has leaked.
    game->deleteVisualOfParts(unit, body, false);
    EXPECT_EQ(unit->getVisualObject(), nullptr);
    EXPECT_EQ(body->getSubPart(1)->getVisual(), nullptr);
    EXPECT_EQ(VisualObject::getLiveCount(), liveBefore);
}

// A new interface generation drops the shared models; the units' objects
// made from them stay and the next look loads the models again.
TEST_F(UnitVisuals, ClearingTheModelStorageLeavesTheInstances)
{
    game::Unit *unit = makeWalker(0);
    game->createVisualForParts(unit, unit->getRootPart(), false);
    ASSERT_NE(unit->getVisualObject(), nullptr);
    // Taken after the first look, this is the number of shared models one walker needs; the second
    // look has to bring the storage back to it.
    const int models = game->getModelStorage()->getModelCount();
    EXPECT_GT(models, 0);
    EXPECT_NE(unit->getVisualObject()->getOwnerModel(), nullptr);
    game->clearModelStorage();
    EXPECT_EQ(game->getModelStorage()->getModelCount(), 0);
    // The unit's object outlives the shared model it was made from, so its pointer to that model
    // has to be null by now and not lead to deleted memory.
    EXPECT_EQ(unit->getVisualObject()->getOwnerModel(), nullptr);
    // Taking the look off has to work without the shared model as well.
    game->deleteVisualOfParts(unit, unit->getRootPart(), false);
    game->createVisualForParts(unit, unit->getRootPart(), false);
    EXPECT_EQ(game->getModelStorage()->getModelCount(), models);
    game->deleteVisualOfParts(unit, unit->getRootPart(), false);
}

// In the tick a unit's flashlight shines from its model's shoulder helper.
TEST_F(UnitVisuals, TheFlashlightSitsOnTheShoulder)
{
    game->newGame(false);
    game::Unit *unit = makeWalker(0);
    game->createVisualForParts(unit, unit->getRootPart(), false);
    ASSERT_NE(unit->getVisualObject(), nullptr);
    // A place far from the unit, so the checks fail if the callback is not called at all.
    Vector3 litAt(-100, 0, -100);
    // The first callback receives the light's x and z. The comma expression stores them in litAt
    // and then returns 0.0f, which lets the test see where the light was put.
    unit->setFlashlight(std::make_unique<game::Flashlight>(
        unit, [&](float x, float z) { return litAt = Vector3(x, 0, z), 0.0f; }, [] { return 0; }, [] { return 0; }));
    // The light is placed from within Game::run, so the unit is made active and the game is put
    // into combat for the two ticks.
    unit->setActive(true);
    game->setInCombat(true);
    for (int i = 0; i < 2; ++i)
        game->run();
    game->setInCombat(false);
    Vector3 shoulder;
    ASSERT_TRUE(getModelHelperPosition(unit->getVisualObject()->getVisualObjectModel(), "HELPER_BONE_ShoulderLamp",
                                       shoulder));
    // The helper has to lie off the unit's own position, or the two checks below would also pass
    // for a light at the unit's middle.
    EXPECT_NE(shoulder.x, unit->getPosition().x);
    EXPECT_FLOAT_EQ(litAt.x, shoulder.x);
    EXPECT_FLOAT_EQ(litAt.z, shoulder.z);
    game->deleteVisualOfParts(unit, unit->getRootPart(), false);
}

TEST_F(UnitVisuals, AWeaponShowsOnlyAsTheSelectedVisibleWeapon)
{
    game::Unit *unit = makeWalker(0);
    game->createVisualForParts(unit, unit->getRootPart(), false);
    const int withGun = objectCount(unit);
    // The message would mean that the gun found no place to hang. It is absent because SetUp added
    // HELPER_BONE_Weapon, which matches the slot position Weapon.
    EXPECT_FALSE(log.contains("VisualObject::combine - Failed to find helper to attach to.")) << "the bone helper";
    // Another slot selected (with no weapon in it): the gun part is not shown.
    unit->setSelectedWeapon(5);
    // The gun remains in the part tree and just loses its place in the look, so the rebuilt model
    // has fewer objects than before.
    game->rebuildVisualForParts(unit, unit->getRootPart(), false);
    EXPECT_LT(objectCount(unit), withGun);
}

TEST_F(UnitVisuals, WithoutARootPartTheUnitIsDeactivated)
{
    game::Unit *unit = walker.newUnitInstance(1);
    unit->setUnitType(&walker);
    game->getUnitList()->addUnit(unit);
    // Switched on first, so that the check below sees the game switch it off.
    unit->setActive(true);
    game->createVisualForParts(unit, nullptr, false);
    EXPECT_FALSE(unit->isActive());
    EXPECT_TRUE(log.contains("Game::createVisualForParts - Root part of unit is null."));
    // The failed call above made no visual object, so there are no bones to keep and this call
    // reports a different error.
    game->createVisualForParts(unit, nullptr, true);
    EXPECT_TRUE(log.contains("Game::createVisualForParts - Unit has null visual object when keepBones parameter given."));
}

TEST_F(UnitVisuals, DetachedPartsOfTheLocalPlayerGoToStorageOthersAreDeleted)
{
    game::Unit *mine = makeWalker(game->getLocalPlayer());
    game::Unit *theirs = makeWalker(1);
    game::Part *flagged = mine->getRootPart()->getSubPart(1);
    // The flag outweighs ownership: this head belongs to the local player and is still deleted
    // instead of stored.
    flagged->setDeleteOnDetach(true);
    LinkedList *stored = game->getPartList()->getOwnedParts(game->getLocalPlayer());
    // The walk uses the list's own iteration state, so it has to be reset first, and two walks
    // over the same list must not be nested.
    const auto count = [stored]
    {
        int n = 0;
        for (stored->resetIteration(); stored->hasNextItem(); stored->nextItem())
            ++n;
        return n;
    };
    const int before = count();

    game->detachParts(mine, mine->getRootPart());
    game->detachParts(theirs, theirs->getRootPart());
    EXPECT_EQ(mine->getRootPart(), nullptr);
    EXPECT_EQ(theirs->getRootPart(), nullptr);
    // The local player's unit had three parts; without the flagged head, two are left for his
    // storage.
    EXPECT_EQ(count() - before, 2) << "the body and the gun; the flagged head is deleted";
}

TEST_F(UnitVisuals, ScriptsSwapTheTorsoModelAndKeepItThroughARebuild)
{
    game::Unit *unit = makeWalker(0);
    game::Part *body = unit->getRootPart();
    game->createVisualForParts(unit, body, false);
    IVrell3D_Model *model = unit->getVisualObject()->getVisualObjectModel();
    const int before = objectCount(unit);
    // Counted once the look is complete, so that a swap which replaces one instance by another
    // leaves the number unchanged.
    const int liveBefore = VisualObject::getLiveCount();

    // A bad name leaves the torso as it was.
    run("changeUnitRootPartModel \"\"", unit);
    EXPECT_TRUE(log.contains("UnitScripting::process - Attempt to changeUnitRootPartModel with invalid model name."));
    EXPECT_EQ(objectCount(unit), before);

    // Kept for comparison alone: the swap deletes this object, so the pointer must not be followed
    // afterwards.
    VisualObject *oldTorso = body->getVisual();
    run("changeUnitRootPartModel Data/Models/plate.v3d", unit);
    ASSERT_NE(body->getVisual(), nullptr);
    EXPECT_NE(body->getVisual(), oldTorso);
    // The part's own instance keeps the object name from its file, "Plate", while the object
    // combined into the unit's model goes by "Torso". That is why the two lookups use different
    // names.
    EXPECT_NE(body->getVisual()->getVisualObjectModel()->findObject("Plate"), nullptr);
    EXPECT_EQ(objectCount(unit), before) << "one torso object in place of the other";
    EXPECT_NE(model->findObject("Torso"), nullptr);
    EXPECT_EQ(VisualObject::getLiveCount(), liveBefore) << "the old torso instance is deleted";
    EXPECT_EQ(unit->getRootPartModelName(), "Data/Models/plate.v3d");

    // The part tree built again takes the script's model for the root part.
    game->rebuildVisualForParts(unit, body, false);
    // Without the name kept on the unit, the rebuild would take the part type's own model and find
    // "Box" here.
    EXPECT_NE(body->getVisual()->getVisualObjectModel()->findObject("Plate"), nullptr);
}

// Shots find a unit by its model's collision check: on for a new unit,
// off for a "nocollision" type and while "setUnitNoHit 1" holds, however
// often a decal pass switches every model off and on again, and through a
// rebuild of the look.
TEST_F(UnitVisuals, AUnitIsHittableAsItsTypeAndScriptsSay)
{
    // The type and the script each can make a unit unhittable, and it is hittable when neither
    // does. So "setUnitNoHit 0" takes back an earlier 1, as in the fourth row, but does not
    // overrule the type in the last one.
    struct Case
    {
        bool noCollisionType;
        const char *script;
        bool hittable;
    } cases[] = {
        {false, nullptr, true},
        {true, nullptr, false},
        {false, "setUnitNoHit 1", false},
        {false, "setUnitNoHit 1\nsetUnitNoHit 0", true},
        {true, "setUnitNoHit 0", false},
    };
    for (const Case &c : cases)
    {
        // All rows share the fixture's one unit type, so the value is written each time, "0"
        // included, and before the unit is made.
        walker.setData("nocollision", c.noCollisionType ? "1" : "0");
        game::Unit *unit = makeWalker(0);
        game->createVisualForParts(unit, unit->getRootPart(), false);
        if (c.script != nullptr)
            run(c.script, unit);
        const std::string what = std::string(c.noCollisionType ? "nocollision type" : "plain type") + ", " +
                                 (c.script != nullptr ? c.script : "no script");
        EXPECT_EQ(unit->getVisualObject()->getCollisionCheck(), c.hittable) << what;
        // Decal placement: every unit's model off, then on again.
        unit->getVisualObject()->setCollisionCheck(false);
        unit->getVisualObject()->setCollisionCheck(true);
        // Switching the check on again must not forget why it was off: a unit that its type or a
        // script made unhittable still reads false after setCollisionCheck(true).
        EXPECT_EQ(unit->getVisualObject()->getCollisionCheck(), c.hittable) << what << ", after decals";
        game->rebuildVisualForParts(unit, unit->getRootPart(), false);
        EXPECT_EQ(unit->getVisualObject()->getCollisionCheck(), c.hittable) << what << ", after a rebuild";
    }
}

// Nearby-unit searches reach a rigid unit by its model's size: a crate of
// 8 x 2 x 8 reaches its corners, a boned walker only 2 round it.
TEST_F(UnitVisuals, ARigidUnitsTreeRadiusIsItsModelsReach)
{
    vrell::ModelFile crate;
    crate.materials.push_back(vrell::ModelFileMaterial());
    crate.objects.push_back(vrell::makeBoxObject("Crate", Vector3(8.0f, 2.0f, 8.0f), 0));
    testFiles().files["Data/Models/crate.v3d"] = bytesOf(crate);
    const std::string parts = "part : Tors\n{\ntype = Tors\nid = T_Crate\nmodel = Data/Models/crate.v3d\n}\n";
    game::PartTypeParser().loadPartTypesFromMemory("crate.krp", parts.data(), parts.size());
    // Created before any unit is added, so that both units of this test are added with the tree in
    // place.
    game->getUnitList()->createSpatialTree(64.0f, 64.0f);
    struct Case
    {
        const char *bones;
        // The crate's half sizes are 4, 1 and 4, so its corner lies sqrt(16 + 16 + 1), about 5.74,
        // from the middle. With bones the same crate part counts for 2.
        float expected;
    } cases[] = {{nullptr, std::sqrt(4.0f * 4.0f * 2.0f + 1.0f)}, {"Data/Models/walker.b3d", 2.0f}};
    for (int i = 0; i < 2; i++)
    {
        const Case &c = cases[i];
        // Each round has its own type object, because the first unit still points to its type
        // while the second round sets bones on another.
        game::ArmorUnitType &type = crates[i];
        type.setData("name", "Crate");
        if (c.bones != nullptr)
            type.setData("bones", c.bones);
        game::Unit *unit = type.newUnitInstance(0);
        unit->setUnitType(&type);
        unit->setRootPart(part("T_Crate", 0));
        game->getUnitList()->addUnit(unit);
        game->createVisualForParts(unit, unit->getRootPart(), false);
        // Read after the look is made, since the rigid unit's radius comes from its model.
        EXPECT_NEAR(unit->getTreeRadius(), c.expected, 0.05f) << (c.bones != nullptr ? "boned" : "rigid");
    }
}

// Arms and what they hold: the right arm and a gun in its hand take their
// types' mirrored models, the gun at the right arm's weapon helper; an arm
// type without a mirrored model leaves the right arm bare.
TEST_F(UnitVisuals, TheRightArmAndItsWeaponAreMirrored)
{
    // A_Both has a mirrored model and a weapon slot, A_Left has neither. The plain models contain
    // "Plate" and the mirrored ones "Mirrored", which tells below which of the two a part took.
    const std::string parts = "part : Tors\n{\ntype = Tors\nid = T_Arms\nmodel = Data/Models/box.v3d\nslots = 2\n"
                              "slot\n{\nposition = LeftArm\n}\nslot\n{\nposition = RightArm\n}\n}\n"
                              "part : Arm\n{\ntype = Arm\nid = A_Both\nmodel = Data/Models/plate.v3d\n"
                              "mirrormodel = Data/Models/mirrored.v3d\nslots = 1\nslot\n{\nposition = Weapon\n}\n}\n"
                              "part : Arm\n{\ntype = Arm\nid = A_Left\nmodel = Data/Models/plate.v3d\n}\n"
                              "part : Weap\n{\ntype = Weap\nid = W_Hand\nmodel = Data/Models/plate.v3d\n"
                              "mirrormodel = Data/Models/mirrored.v3d\n}\n";
    game::PartTypeParser().loadPartTypesFromMemory("arms.krp", parts.data(), parts.size());
    struct Case
    {
        const char *arm;
        bool rightArmShown;
    } cases[] = {{"A_Both", true}, {"A_Left", false}};
    for (const Case &c : cases)
    {
        game::Unit *unit = walker.newUnitInstance(0);
        unit->setUnitType(&walker);
        game::Part *body = part("T_Arms", 0);
        // Both slots get the same type, so a difference between the two arms can only come from
        // the slot they sit in.
        game::Part *left = part(c.arm, 0), *right = part(c.arm, 0);
        body->setSubPart(0, left);
        body->setSubPart(1, right);
        // A_Left has no slot to hold a gun. The pointer then stays null, and that row leaves the
        // loop body before the gun is looked at.
        game::Part *gun = right->getType()->getSlotAmount() > 0 ? part("W_Hand", 0) : nullptr;
        if (gun != nullptr)
            right->setSubPart(0, gun);
        unit->setRootPart(body);
        game->getUnitList()->addUnit(unit);
        game->createVisualForParts(unit, body, false);
        IVrell3D_Model *model = unit->getVisualObject()->getVisualObjectModel();
        ASSERT_NE(left->getVisual(), nullptr) << c.arm;
        EXPECT_NE(left->getVisual()->getVisualObjectModel()->findObject("Plate"), nullptr) << c.arm;
        EXPECT_NE(model->findObject("LeftArm"), nullptr) << c.arm;
        // The bare right arm has to be missing from the unit's model as well, not just lack a
        // visual object of its own.
        EXPECT_EQ(model->findObject("RightArm") != nullptr, c.rightArmShown) << c.arm;
        if (!c.rightArmShown)
        {
            EXPECT_EQ(right->getVisual(), nullptr) << c.arm;
            continue;
        }
        ASSERT_NE(right->getVisual(), nullptr);
        EXPECT_NE(right->getVisual()->getVisualObjectModel()->findObject("Mirrored"), nullptr);
        ASSERT_NE(gun->getVisual(), nullptr);
        // The gun sits in a plain Weapon slot, so it is the arm above it in the tree that makes it
        // take the mirrored model.
        IVrell3D_Object *gunObject = gun->getVisual()->getVisualObjectModel()->findObject("Mirrored");
        ASSERT_NE(gunObject, nullptr) << "the gun in the right hand is mirrored";
        IVrell3D_Helper *hand = model->findHelper("HELPER_BONE_WeaponArmRight");
        ASSERT_NE(hand, nullptr);
        bool atHand = false;
        for (int i = 0; i < model->getObjectCount(); i++)
        {
            IVrell3D_Object *object = model->getObject(i);
            // The gun is recognised by the helper's bone and place, not by name. The floats can be
            // compared exactly because SetUp put the same two constants into the helper.
            if (object->getParentBone() == hand->getParentBone() &&
                object->getPosition().x == 0.3f && object->getPosition().z == 0.2f)
                atHand = true;
        }
        EXPECT_TRUE(atHand) << "the gun hangs at the right arm's weapon helper";
    }
}

// A type of scale 1 with a random part of 0.2 makes units from 0.8 to 1.2
// tall, spread over the whole range.
TEST_F(UnitVisuals, UnitScalesVaryWithinTheTypesRandomScale)
{
    walker.setData("scale", "1.0");
    walker.setData("randomscale", "0.2");
    // Both start outside the possible range of 0.8 to 1.2, so the first unit replaces them.
    float low = 2.0f, high = 0.0f;
    // With an even spread a quarter of the units would be below 0.9 and a quarter above 1.1. The
    // chance that 60 units all miss one given end is 0.75 to the power of 60, about 3 in 100
    // million.
    for (int i = 0; i < 60; i++)
    {
        game::Unit *unit = makeWalker(0);
        game->createVisualForParts(unit, unit->getRootPart(), false);
        const Vector3 scale = unit->getVisualObject()->getVisualObjectModel()->getScale();
        // One factor has to apply to all three axes, or the unit would be distorted and not just
        // taller or shorter.
        EXPECT_FLOAT_EQ(scale.x, scale.y);
        EXPECT_FLOAT_EQ(scale.x, scale.z);
        low = std::min(low, scale.x);
        high = std::max(high, scale.x);
    }
    // The small margin allows for float rounding at the ends of the range.
    EXPECT_GE(low, 0.8f - 1e-5f);
    EXPECT_LE(high, 1.2f + 1e-5f);
    EXPECT_LT(low, 0.9f);
    EXPECT_GT(high, 1.1f);
}

// Both units are built from the same model files, so a glow set on a material they share would
// light up the second unit too.
TEST_F(UnitVisuals, GlowFactorReachesOnlyThisUnitsMaterials)
{
    game::Unit *unit = makeWalker(0);
    game::Unit *other = makeWalker(0);
    game->createVisualForParts(unit, unit->getRootPart(), false);
    game->createVisualForParts(other, other->getRootPart(), false);
    ASSERT_NE(materialOf(unit->getVisualObject(), "Torso"), nullptr);

    // The factor has to reach the material of each combined part, so the torso and the head are
    // both checked.
    run("setGlowFactor 0.5", unit);
    EXPECT_FLOAT_EQ(materialOf(unit->getVisualObject(), "Torso")->getGlow(), 0.5f);
    EXPECT_FLOAT_EQ(materialOf(unit->getVisualObject(), "Head")->getGlow(), 0.5f);
    EXPECT_FLOAT_EQ(materialOf(other->getVisualObject(), "Torso")->getGlow(), 0.0f) << "a shared material";

    // The second command replaces the 0.5 on the materials and also sets the self-illumination
    // colour of the unit's model.
    run("setUnitObjectSelfIllumination 0.25", unit);
    EXPECT_FLOAT_EQ(materialOf(unit->getVisualObject(), "Torso")->getGlow(), 0.25f);
    float r = 0, g = 0, b = 0;
    unit->getVisualObject()->getVisualObjectModel()->getSelfIllumination(r, g, b);
    EXPECT_FLOAT_EQ(g, 0.25f);
    EXPECT_FALSE(log.contains("is not built yet"));
}

TEST_F(UnitVisuals, ADestroyedUnitPlaysItsDeathThroughTheAnimator)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(vrell::writeAnimationFile(vrell::makeArmSwingAnimation(500, 45), bytes));
    // The links are followed by number: "die = 3" in the unit's set leads to entry 3 of
    // animation_files.txt, and that to this file. All of them are in place before Animator::init
    // and the AnimationSet below.
    testFiles().files["Data/Animations/fall.v3a"] = std::string(bytes.begin(), bytes.end());
    testFiles().files["Data/Animations/animation_files.txt"] = "3 = Data/Animations/fall.v3a\n";
    // Neither death of the two standing kinds: the plain "die" plays.
    testFiles().files["Data/Animations/walker.txt"] = "die = 3\n";
    Animator::init(engine);
    // The set is local to the test while the unit lives until TearDown, so the unit's pointer to
    // it has to be cleared before the test ends.
    AnimationSet set("walker", "Data/Animations/walker.txt");
    game::Unit *unit = makeWalker(1);
    unit->setAnimationSet(&set);
    game->createVisualForParts(unit, unit->getRootPart(), false);

    run("destroyUnit", unit);
    EXPECT_TRUE(unit->isDestroyed());
    EXPECT_EQ(unit->getAnimation(), 3);
    // The unit's number alone would not prove that anything plays: the visual object has to hold
    // the very animation that the Animator loaded under 3.
    EXPECT_EQ(unit->getVisualObject()->getBoneAnimation(), Animator::getLoadedAnimation(3));
    EXPECT_FALSE(log.contains("is not built yet"));
    unit->setAnimationSet(nullptr);
    // The Animator was given the engine, so it is shut down before TearDown releases that engine.
    Animator::uninit();
}
