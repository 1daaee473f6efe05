// Unit bodies on Bullet: the warp of a teleported unit, a corpse's body
// going once it lay still, and a unit locked to its body.
#include "units/UnitPhysics.h"
#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "core/StandardPackage.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsLib.h"
#include "physics/PhysicsObject.h"
#include "units/Unit.h"
#include "tests/support/PartTestSupport.h"
#include "units/UnitType.h"
#include "units/UnitVariables.h"

#include <gtest/gtest.h>

using namespace game;

namespace
{

// Drives one unit and its body through hand-made update calls and reads the outcome from the unit,
// the body and the counters in UnitPhysics. Every test starts with the unit at the origin and its
// body already created in a world that has no backend. A test then moves either the unit or the
// body and calls updateUnitPhysicsObject with its own tick number. The counters are shared by all
// units, so they are zeroed before each test, and the body is deleted before its world.
class UnitPhysicsTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        norquell::filesystem::FilePackageManager::getInstance().addPackage(
            std::make_shared<norquell::filesystem::StandardPackage>(), 999);
    }
    void SetUp() override
    {
        physics::PhysicsLib::clearGroupTables();
        GameOptionManager::getInstance()->load();
        // The variable names only while this test runs.
        names = std::make_shared<MemoryPackage>();
        names->files["Data/Units/unitvariables.txt"] = "3 = following\n";
        norquell::filesystem::FilePackageManager::getInstance().addPackage(names, 5000);
        UnitVariables::init();
        world.setBackend(nullptr);
        world.createPhysics(nullptr);
        UnitTypeValues &v = type.getValues();
        v.physicsobject = true;
        unit.setUnitType(&type);
        unit.setPosition(Vector3(0, 0, 0));
        UnitPhysics::resetCounters();
        // A fatal failure here makes gtest skip the test body, so the tests can use
        // getPhysicsObject() without a null check.
        ASSERT_TRUE(UnitPhysics::createUnitPhysicsObject(unit, &world, 7, false, 0));
        world.run(nullptr, nullptr);
    }
    void TearDown() override
    {
        UnitPhysics::deleteUnitPhysicsObject(unit);
        world.deletePhysics();
        physics::PhysicsLib::clearGroupTables();
        // The package is not taken out of the manager, so it is emptied instead; otherwise later
        // tests could still read these definitions through it.
        names->files.clear();
        UnitVariables::uninit();
    }
    std::shared_ptr<MemoryPackage> names;
    physics::GamePhysics world;
    ArmorUnitType type;
    ArmorUnit unit{0};
};

} // namespace

TEST_F(UnitPhysicsTest, TeleportedUnitWarpsItsBodyOnce)
{
    unit.setPosition(Vector3(10, 0, 0));
    UnitPhysics::updateUnitPhysicsObject(unit, nullptr, 1);
    EXPECT_EQ(UnitPhysics::getWarpCount(), 1);
    EXPECT_FLOAT_EQ(unit.getPhysicsObject()->getPosition().x, 10.0f);
    world.run(nullptr, nullptr);
    // The unit has not moved since the first update, so this one counts as acted but adds no warp.
    UnitPhysics::updateUnitPhysicsObject(unit, nullptr, 2);
    EXPECT_EQ(UnitPhysics::getWarpCount(), 1);
    EXPECT_EQ(UnitPhysics::getActedCount(), 2);
    // Both numbers are totals since resetCounters: two updates of the same unit read as 2 acted
    // units.
    EXPECT_EQ(UnitPhysics::getInfoText(), "Unit physics info follows:\r\n2 acted units with physics object\r\n"
                                          "1 units forcibly set physics object position during last tick\r\n");
}

TEST_F(UnitPhysicsTest, TheGlobalVisualOffsetLiftsTheBodyWithTheModel)
{
    Unit::setVisualizationOffset(2.0f);
    unit.setVisualOffsetScale(0.5f);
    unit.setPosition(Vector3(10, 0, 0));
    UnitPhysics::updateUnitPhysicsObject(unit, nullptr, 1);
    // The offset is static, so it goes back to zero before anything is checked and does not reach
    // other tests.
    Unit::setVisualizationOffset(0.0f);
    // The unit stands at y 0, so the lift is the type's height offset plus 2.0 * 0.5 = 1.0.
    EXPECT_FLOAT_EQ(unit.getPhysicsObject()->getPosition().y, type.getValues().physicsobjectheightoffset + 1.0f);
}

TEST_F(UnitPhysicsTest, StillCorpseBodyGoesAfterThirtyUpdates)
{
    unit.setDestroyed(true);
    // Ticks 0 to 30 are 31 updates, after which the body must still exist; the 32nd update removes
    // it.
    for (int i = 0; i < 31; i++)
        UnitPhysics::updateUnitPhysicsObject(unit, nullptr, i);
    ASSERT_NE(unit.getPhysicsObject(), nullptr);
    UnitPhysics::updateUnitPhysicsObject(unit, nullptr, 31);
    EXPECT_EQ(unit.getPhysicsObject(), nullptr);
}

TEST_F(UnitPhysicsTest, LockedUnitFollowsItsBody)
{
    unit.setLockedToPhysicsObject(true);
    unit.setVelocity(Vector3(0.3f, 0, 0));
    // Only the body is moved. The lock reverses the usual direction: the unit and its destination
    // take the body's place, the unit's own velocity is dropped, and no warp is counted.
    unit.getPhysicsObject()->setPosition(Vector3(2, 0.5f, 3));
    UnitPhysics::updateUnitPhysicsObject(unit, nullptr, 1);
    EXPECT_FLOAT_EQ(unit.getPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(unit.getPosition().z, 3.0f);
    EXPECT_FLOAT_EQ(unit.getDestination().x, 2.0f);
    EXPECT_FLOAT_EQ(unit.getVelocity().x, 0.0f);
    EXPECT_EQ(UnitPhysics::getWarpCount(), 0);
}
