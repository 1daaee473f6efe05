// The "projectile" tracker type: a tracker added by a script fires a
// projectile of the tracker bullet that the tracker moves; the slot goes
// when the projectile is done.
#include "tests/support/GameParts.h"
#include "../core/LogCapture.h"
#include "../core/TestFiles.h"

#include "game/Game.h"
#include "items/PartType.h"
#include "items/PartTypeParser.h"
#include "game/GameProjectileTracker.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "physics/ObjectTracker.h"
#include "script/ScriptManager.h"
#include "scripting/GameScripting.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Runs trackers of the "projectile" type inside a real game object and follows one projectile from
// firing to removal. The part types are built before the game, and the tracker type is looked up
// by name once the game exists. The tests choose the bullet through a script command and then add
// a tracker, which fires at once. A tracker's slot and its projectile end separately: the actor
// removes the projectile, and a later release call frees the slot.
class ProjectileTrackers : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The script manager is one instance for the whole process, so it is dropped before and
        // after the test to keep scripts and registers from leaking between tests.
        ScriptManager::cleanInstance();
        const std::string parts = "part : Bull\n{\ntype = Bull\nid = B_Seek\nvelocity = 0.5\n}\n"
                                  "part : Weap\n{\ntype = Weap\nid = W_Gun\n}\n";
        partTypes = std::make_unique<GameParts>(parts);
        game = std::make_unique<game::Game>();
        tracker = game->getObjectTracker();
        type = tracker->getTrackerTypeNumberByName("projectile");
    }
    void TearDown() override
    {
        // Teardown runs backwards through the setup: the game goes first, and the part types
        // outlive it.
        game->cleanup();
        game.reset();
        ScriptManager::cleanInstance();
        partTypes.reset();
    }
    void setBullet(const char *id)
    {
        int value = 0, secondary = 0;
        game->getGameScripting()->runSingleSimpleStringCommand("setTrackerProjectileBullet", id, &value, &secondary);
    }

    LogCapture log;
    std::unique_ptr<GameParts> partTypes;
    std::unique_ptr<game::Game> game;
    physics::ObjectTracker *tracker = nullptr;
    int type = -1;
};
} // namespace

TEST_F(ProjectileTrackers, ATrackerFiresAndMovesItsProjectileUntilItIsDone)
{
    ASSERT_GE(type, 0);
    physics::ITrackerObjectType *kind = tracker->getTrackerType(type);
    EXPECT_FALSE(kind->deletesTrackers());
    EXPECT_EQ(kind->getTickInterval(), 1000);

    setBullet("B_Seek");
    const game::UnifiedHandle handle = tracker->addTracker(type);
    ASSERT_NE(handle, 0);
    // This is a reference to the live list, so the later size checks see projectiles come and go.
    const auto &projectiles = game->getProjectileList()->getProjectiles();
    ASSERT_EQ(projectiles.size(), 1u);
    physics::ITrackerObject *object = tracker->getTrackerByUnifiedHandle(handle);
    ASSERT_NE(object, nullptr);
    object->setPosition(Vector3(2, 3, 4));
    EXPECT_FLOAT_EQ(projectiles[0]->getPosition().y, 3.0f);
    EXPECT_FLOAT_EQ(object->getPosition().z, 4.0f);

    // Lost: it goes off, and its slot goes with it.
    projectiles[0]->setLifeTime(50);
    // Losing the target cuts the remaining lifetime from 50 to 1. The projectile is not deleted
    // here but ends through its own next steps.
    object->lostTracked();
    EXPECT_EQ(projectiles[0]->getLifeTime(), 1);
    for (int tick = 0; tick < 200 && !projectiles.empty(); ++tick)
        game->getProjectileActor()->act(projectiles[0]);
    EXPECT_TRUE(projectiles.empty());
    // The handle still resolves after the projectile has gone, since this type does not delete
    // trackers itself; releaseFinished frees the slot.
    EXPECT_NE(tracker->getTrackerByUnifiedHandle(handle), nullptr);
    game->getProjectileTrackerType()->releaseFinished(*tracker);
    EXPECT_EQ(tracker->getTrackerByUnifiedHandle(handle), nullptr);
    EXPECT_FALSE(log.contains("not found in list"));
}


// The shooter named by the last attaching tracker outlives no unit: once it
// left the game, the next projectile tracker fires for nobody.
TEST_F(ProjectileTrackers, AShooterThatLeftTheGameFiresNoLaterTracker)
{
    ASSERT_GE(type, 0);
    setBullet("B_Seek");
    auto *shooter = new game::ArmorUnit(0);
    game->getUnitList()->addUnit(shooter);
    // The unit's id goes in through the int register, while the string names the tracker type.
    int value = int(shooter->getIdNumber()), secondary = 0;
    game->getGameScripting()->runSingleSimpleStringCommand("createTrackerAttachingToTrackableByValue", "projectile",
                                                           &value, &secondary);
    const auto &projectiles = game->getProjectileList()->getProjectiles();
    ASSERT_EQ(projectiles.size(), 1u);
    EXPECT_EQ(projectiles[0]->getShooter(), shooter);

    game->getUnitList()->removeUnit(shooter);
    delete shooter;
    ASSERT_NE(tracker->addTracker(type), 0);
    ASSERT_EQ(projectiles.size(), 2u);
    // The first projectile is still listed, so index 1 is the one fired after the unit was
    // deleted.
    EXPECT_EQ(projectiles[1]->getShooter(), nullptr);
}
