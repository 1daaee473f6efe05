// Unit and joint commands over a game with its interface: health changes
// ask for a refresh of the owner's display, units switch the scene's
// culling of their model, and joints take the physics objects of terrain
// objects named by handle or by editor id.
#include "tests/support/ScriptLines.h"
#include "tests/ui/CombatTestSupport.h"

#include "core/GameOptionIds.h"
#include "physics/GamePhysics.h"
#include "platform/engine/ModelFile.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "terrain/Terrain.h"
#include "terrain/objects/ObjectFile.h"
#include "terrain/objects/SceneFile.h"
#include "terrain/objects/TerrainObjectRecords.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitSelection.h"
#include "units/UnitType.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Copies by range and not as a C string, so zero bytes inside the binary file are kept.
std::string bytesOf(const std::vector<uint8_t> &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Fixture with one unit for the local player and one for side 1. Both point to the one unit type
// held here as a member, which therefore outlives the game's cleanup in TearDown().
class InterfaceCommands : public CombatTest
{
  protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        soldier.setData("name", "Soldier");
        mine = add(game->getLocalPlayer());
        theirs = add(1);
    }
    void TearDown() override
    {
        // Scripts and their global variables go first, while the game and its units still exist;
        // the base class then takes down what the game was built on.
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        game->cleanup();
        CombatTest::TearDown();
    }
    // The unit is handed to the game's unit list as a raw pointer, and the fixture never deletes
    // it. It starts active with 100 of 100 health, so a test can tell a real change from none.
    game::Unit *add(int owner)
    {
        game::Unit *unit = new game::ArmorUnit(owner);
        unit->setUnitType(&soldier);
        unit->setMaxHP(100);
        unit->setHP(100);
        unit->setActive(true);
        game->getUnitList()->addUnit(unit);
        return unit;
    }
    // A new interface: no refresh asked yet.
    void freshInterface()
    {
        // The new interface is constructed before the assignment destroys the old one. The game is
        // detached first so that it never points to a destroyed interface in between.
        game->setGameUI(nullptr);
        gameUI = std::make_unique<ui::GameUI>(wexel.get(), game.get(), engine->engine, engine->engine->getScene(),
                                              nullptr);
        game->setGameUI(gameUI.get());
    }
    // Runs the lines to their end with the current unit.
    void run(const std::string &body, game::Unit *unit = nullptr) { runScriptLinesFor(*game, unit, body); }
    // Matches the start of a line only, so a test can name the command that reported and leave out
    // the details that follow.
    bool logged(const std::string &start)
    {
        for (const std::string &line : log.lines())
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }

    game::ArmorUnitType soldier;
    game::Unit *mine = nullptr, *theirs = nullptr;
};
} // namespace

TEST_F(InterfaceCommands, HealthChangesAskForTheOwnersDisplay)
{
    struct Case
    {
        const char *body;
        bool mine;
        bool requested;
    };
    const Case cases[] = {
        {"addHealth 5", true, true},   {"setHealth 50", true, true},   {"setHealth -1", true, true},
        {"addHealth 5", false, false}, {"setHealth 50", false, false}, {"addHealth 0", true, false},
    };
    // The rows share the same two units, so health carries over from one to the next. A refresh is
    // asked for only if the unit belongs to the local player and its health really changes: adding
    // 0 asks for none.
    for (const Case &c : cases)
    {
        // A request stays set on the interface, so each row needs a new one; otherwise the first
        // row would make all later ones look requested.
        freshInterface();
        run(c.body, c.mine ? mine : theirs);
        EXPECT_EQ(gameUI->isUnitHealthUpdateRequested(), c.requested) << c.body << (c.mine ? " mine" : " theirs");
    }
    // Health below zero is stored as given and not raised to 0, and the addHealth 0 of the last
    // row leaves it alone.
    EXPECT_EQ(mine->getHP(), -1);
    EXPECT_FALSE(logged("UnitScripting::process - addHealth:"));
}

TEST_F(InterfaceCommands, UnitCullingSwitchesTheScenesCullingOfItsModel)
{
    vrell::ModelFile box;
    box.materials.push_back(vrell::ModelFileMaterial());
    box.objects.push_back(vrell::makeBoxObject("Box", Vector3(1, 1, 1), 0));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(vrell::writeModelFile(box, bytes));
    engine->files.put("Data/Models/box.v3d", bytesOf(bytes));
    VisualObjectModel::setEngine(engine->engine, engine->engine->getScene());
    {
        // The inner block ends the model's life before the engine is taken away from its class
        // below.
        VisualObjectModel model("Data/Models/box.v3d");
        mine->setVisualObject(model.getNewObjectInstance());
        IVrell3D_Model *engineModel = mine->getVisualObject()->getVisualObjectModel();
        IVrell3D_Scene *scene = engine->engine->getScene();
        EXPECT_TRUE(scene->isModelCulling(engineModel)) << "culled by the view until switched off";
        run("setUnitCulling 0", mine);
        EXPECT_FALSE(scene->isModelCulling(engineModel));
        EXPECT_NE(scene->getStatusText().find("Models not culled: 1\r\n"), std::string::npos)
            << "the developer dump counts it";
        run("setUnitCulling 1", mine);
        EXPECT_TRUE(scene->isModelCulling(engineModel));
        // The other unit has no visual object. The command must pass over it without a report.
        run("setUnitCulling 0", theirs);
        EXPECT_FALSE(logged("UnitScripting::process - setUnitCulling:")) << "no model, nothing to cull";
        // The instance is deleted while its model still exists, and the unit's pointer is cleared
        // so that the later cleanup does not meet a dangling one.
        delete mine->getVisualObject();
        mine->setVisualObject(nullptr);
    }
    VisualObjectModel::setEngine(nullptr, nullptr);
}

TEST_F(InterfaceCommands, JointsTakeTerrainObjectsPhysics)
{
    game::SceneFile ground = flatGround();
    ground.cameraRange = 30;
    engine->files.put("m/scene.bin", bytesOf(game::writeSceneFile(ground, 8)));
    vrell::ModelFile crate;
    crate.materials.push_back(vrell::ModelFileMaterial());
    crate.objects.push_back(vrell::makeBoxObject("Box", Vector3(1, 1, 1), 0));
    std::vector<uint8_t> model;
    ASSERT_TRUE(vrell::writeModelFile(crate, model));
    // Both names hold the same model bytes, so only the object records decide which of the two
    // gets a body.
    engine->files.put("crate.v3d", bytesOf(model));
    engine->files.put("post.v3d", bytesOf(model));
    game::ObjectFile objects;
    objects.models.resize(2);
    // A crate with a body of its own, and a post without physics.
    objects.models[0].fileName = "crate.v3d";
    objects.models[0].physicsType = 2;
    objects.models[0].mass = 10;
    objects.models[0].physicsSize[0] = objects.models[0].physicsSize[1] = objects.models[0].physicsSize[2] = 0.5f;
    objects.models[0].instances.resize(1);
    objects.models[0].instances[0].x = 3;
    // Scripts write this id as sixteen hexadecimal digits, so 0xab is 00000000000000ab in the
    // lines below.
    objects.models[0].instances[0].uniqueId = 0x00000000000000abULL;
    objects.models[1].fileName = "post.v3d";
    objects.models[1].instances.resize(1);
    objects.models[1].instances[0].x = -3;
    objects.models[1].instances[0].uniqueId = 0x00000000000000cdULL;
    engine->files.put("m/objects.bin", bytesOf(game::writeObjectFile(objects, 22)));
    gameUI->loadTerrain(game->getGameMap(), "m");
    game::Terrain *terrain = gameUI->getTerrain();
    ASSERT_NE(terrain, nullptr);
    physics::GamePhysics physics;
    physics.createPhysics(nullptr);
    terrain->createPhysics(&physics, nullptr, true, "m");
    // Id (0, 0) is the first instance of the first model, the crate. If it had no body, the rows
    // that expect a silent success would mean nothing.
    ASSERT_NE(terrain->getObjectPhysicsObject(game::packTerrainObjectId(0, 0)), nullptr);

    const std::string noPhysics = "PhysicsScripting::process - invalid object for createJoint (object has no "
                                  "physics?)";
    const std::string neither = "PhysicsScripting::process - invalid objects for createJoint (objects have no "
                                "physics?)";
    struct Case
    {
        std::string body;
        std::string report; // empty: none
    };
    const std::string crateHandle = std::to_string(game::packTerrainObjectId(0, 0));
    // A null side is a deliberate choice and not a failure: crate and null join without a report.
    // Null with the post, or crate with the post, leaves one side without physics and gives the
    // singular message. An unknown id with the post fails on both sides and gives the plural one.
    // The name "crate" is no id, so it finds nothing.
    const Case cases[] = {
        {"setJointObjectA null\nsetJointObjectB 00000000000000ab\ncreateJoint", ""},
        {"setJointObjectA 00000000000000ab\nsetJointObjectB null\ncreateJoint", ""},
        {"setValue " + crateHandle + "\nvalueToUnifiedHandle\nsetJointObjectA null\nsetJointObjectBToUnifiedHandle\n"
         "createJoint", ""},
        {"setJointObjectA null\nsetJointObjectB 00000000000000cd\ncreateJoint", noPhysics},
        {"setJointObjectA 00000000000000ab\nsetJointObjectB 00000000000000cd\ncreateJoint", noPhysics},
        {"setJointObjectA 0000000000000001\nsetJointObjectB 00000000000000cd\ncreateJoint", neither},
        {"setJointObjectA null\nsetJointObjectB crate\ncreateJoint", noPhysics},
    };
    for (const Case &c : cases)
    {
        // The log is emptied for each row, because an earlier report would otherwise satisfy or
        // spoil a later check.
        log.clear();
        run(c.body);
        if (c.report.empty())
            EXPECT_FALSE(logged("PhysicsScripting::process")) << c.body;
        else
            EXPECT_TRUE(logged(c.report)) << c.body;
        EXPECT_FALSE(logged("PhysicsScripting::process - createJoint:")) << c.body;
    }
    // The bodies are released while the local physics object still exists; it is destroyed when
    // the test returns.
    terrain->releaseObjectPhysics();
}

TEST_F(InterfaceCommands, SideSwapShowsTheOtherSidesWindow)
{
    game->setInCombat(true);
    gameUI->openCombatWindow(0, false);
    // The unit is selected before any swap, so that the check after the allowed swap has something
    // to see released.
    game->getUnitSelection(0)->selectUnit(mine, true);
    run("devSideSwap 1");
    EXPECT_EQ(game->getLocalPlayer(), 0) << "side swaps are off by default";
    EXPECT_NE(gameUI->getCombatWindow(0), nullptr);

    options()->setBooleanOptionValue(game::OPTION_ALLOW_SIDE_SWAP, true);
    // The same command now takes effect: the old side's window closes, the other side's opens and
    // the selection is dropped. The way back uses the form that takes the side from the script
    // value.
    run("devSideSwap 1");
    EXPECT_EQ(game->getLocalPlayer(), 1);
    EXPECT_EQ(gameUI->getCombatWindow(0), nullptr);
    EXPECT_NE(gameUI->getCombatWindow(1), nullptr);
    EXPECT_FALSE(mine->isSelected()) << "the left side's units are let go";
    run("setValue 0\ndevSideSwapToValue");
    EXPECT_EQ(game->getLocalPlayer(), 0);
    EXPECT_NE(gameUI->getCombatWindow(0), nullptr);
    EXPECT_FALSE(logged("DevScripting::process - devSideSwap"));
    // Puts the option back to off, the default that the first half of this test relies on.
    options()->setBooleanOptionValue(game::OPTION_ALLOW_SIDE_SWAP, false);
    game->setInCombat(false);
}
