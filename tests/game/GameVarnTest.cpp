// The game's grab arm: made and published with the game, run by its
// physics; it takes a unit's body, leaves unconscious units alone, and lets
// go of a unit that leaves the game.
#include "core/GameOptionManager.h"
#include "game/Game.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsLib.h"
#include "physics/PhysicsObjects.h"
#include "physics/VarnController.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "tests/core/TestFiles.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace game;

namespace
{

// Runs the arm against real physics steps, with a fresh game and physics world for each test. The
// set-up order matters: settings, options and collision groups come first, then the engine and
// game, then the physics, and only then is the arm placed. A test adds a unit with a body, steps
// the world until the arm holds it or time runs out, and then changes the unit's state or takes it
// from the game. The arm belongs to the game, so the fixture's pointer to it is good only until
// clean-up.
class GameVarnTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Has to be in place before the game is made, as the arm is made with it. The box_amount
        // of 8 matches the 8 segments expected below.
        testFiles().files["Data/varn_settings.txt"] =
            "Varn\n{\nlength = 4\nbox_amount = 8\nvelocity_scale_factor = 10\n}\n"
            "MassResponse\n{\n0 = all\nall\n{\nlift_speed = 0.1\n}\n}\n";
        GameOptionManager::getInstance()->load();
        GameOptionManager::getInstance()->setFloatOptionValue(OPTION_PHYSICS_GROUND_PLANE_HEIGHT, 0.0f);
        physics::PhysicsLib::clearGroupTables();
        // Lets these groups collide in both orders, except where both are 11 or 12: (5, 11) is on,
        // while (11, 11) and (11, 12) are off.
        for (int a : {0, 5, 11, 12})
            for (int b : {0, 5, 11, 12})
                physics::PhysicsLib::setCollisionGroupFlag(a, b, !(a >= 11 && b >= 11));
        setenv("VARN_RENDERER", "null", 1);
        engine = IVrell3D::Create_Vrell3D_Interface(true, nullptr, nullptr);
        model = engine->createModel();
        game = std::make_unique<Game>();
        varn = game->getVarnController();
        game->getGamePhysics()->createPhysics(nullptr);
        varn->setUnitPosition(Vector3(0, 1, 0));
        run(3);
        varn->setModel(model);
        // Sends the arm to z = 3, just above the spot where addUnit() lays the body.
        varn->setToPosition(Vector3(0, 0.2f, 3));
    }
    void TearDown() override
    {
        // The body was made in the game's physics and the game's arm uses the model, so the order
        // is body, game, model, engine.
        body.reset();
        game.reset();
        model->release();
        engine->release();
        unsetenv("VARN_RENDERER");
        physics::PhysicsLib::clearGroupTables();
        testFiles().files.erase("Data/varn_settings.txt");
    }
    // Gives the arm an idle control before each physics step, so it moves only by the target and
    // requests already set.
    void run(int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            varn->setControl(Vector2(), 0);
            game->getGamePhysics()->run(nullptr, nullptr);
        }
    }
    // A unit of player 1 whose body lies under the tail end.
    Unit *addUnit()
    {
        Unit *unit = new ArmorUnit(1);
        unit->setPosition(Vector3(0, 0, 3));
        game->getUnitList()->addUnit(unit);
        body = std::make_unique<physics::BoxPhysicsObject>(game->getGamePhysics(), Vector3(0.3f, 0.3f, 0.3f), 5,
                                                           5, Vector3(0, 0, 3));
        // The unit's handle on the body is the link from what the arm touches to the unit it
        // belongs to.
        body->setOwnerId(unit->getIdNumber());
        run(40);
        return unit;
    }
    // Asks once, then steps until something is held, for at most 66 steps. A false result
    // therefore means the whole wait went by without a catch.
    bool grab()
    {
        varn->requestGrab();
        for (int i = 0; i < 66 && !varn->hasObject(); ++i)
            run(1);
        return varn->hasObject();
    }

    IVrell3D *engine = nullptr;
    IVrell3D_Model *model = nullptr;
    std::unique_ptr<Game> game;
    physics::VarnController *varn = nullptr;
    std::unique_ptr<physics::BoxPhysicsObject> body;
};

} // namespace

TEST_F(GameVarnTest, PublishedWithTheGameAndGivenItsPhysics)
{
    EXPECT_EQ(physics::getVarnController(), varn);
    EXPECT_EQ(varn->getSegmentCount(), 8);
    // Only the game is cleaned up here, so the fixture's own pointer is stale afterwards and the
    // game is asked instead.
    game->cleanup();
    EXPECT_EQ(physics::getVarnController(), nullptr);
    EXPECT_EQ(game->getVarnController(), nullptr);
}

TEST_F(GameVarnTest, HeldUnitIsLetGoWhenItLeavesTheGame)
{
    Unit *unit = addUnit();
    ASSERT_TRUE(grab());
    EXPECT_TRUE(unit->isHeldByVarn());
    // Removal alone has to free the unit, which is why both sides of the hold are checked before
    // the delete.
    game->getUnitList()->removeUnit(unit);
    EXPECT_FALSE(varn->hasObject());
    EXPECT_FALSE(unit->isHeldByVarn());
    delete unit;
    // The body is still in the world with the handle of a deleted unit, and the physics must step
    // on without that unit.
    run(2);
}

TEST_F(GameVarnTest, UnconsciousUnitIsNeverTaken)
{
    Unit *unit = addUnit();
    unit->setMoveState(UNIT_MOVE_STATE_UNCONSCIOUS);
    // The same unit in the same place is taken once it is back to normal, so the refusal comes
    // from its state and not from the arm's reach.
    EXPECT_FALSE(grab());
    unit->setMoveState(UNIT_MOVE_STATE_NORMAL);
    EXPECT_TRUE(grab());
}
