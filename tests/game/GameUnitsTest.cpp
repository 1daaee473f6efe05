// The game's unit list and part lists: made with the game, reached by the
// handle resolver, and emptied by clean-up with every unit, its character
// and its parts.
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "game/Character.h"
#include "game/Game.h"
#include "items/Part.h"
#include "items/Projectile.h"
#include "tests/core/TestFiles.h"
#include "tests/support/FlatUnitWorld.h"
#include "terrain/GameMap.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

using namespace game;

namespace
{

// Builds a real Game for each test and hands it units, parts and shots made with plain new, so
// ownership is what these tests turn on. A unit that a test takes out of the unit list is deleted
// by that test; one still listed at clean-up goes with the game. CountedPart makes such deletions
// visible by raising an int that lives in the test, which therefore has to outlive the parts. The
// footprint and option tests also touch process-wide state, the actor slot and the option manager,
// and put it back before they end.
struct CountedPart final : Part
{
    explicit CountedPart(int &deleted) : deleted(deleted) {}
    ~CountedPart() override { deleted++; }
    int &deleted;
};

} // namespace

TEST(GameUnits, ResolverAnswersForListedUnits)
{
    Game game;
    ASSERT_NE(game.getUnitList(), nullptr);
    ASSERT_NE(game.getPartList(), nullptr);
    ASSERT_NE(game.getPartTypeAvailabilityList(), nullptr);
    Unit *unit = new ArmorUnit(0);
    unit->setPosition(Vector3(4, 5, 6));
    game.getUnitList()->addUnit(unit);
    const UnifiedHandleResolver &resolver = game.getHandleResolver();
    const UnifiedHandle id = unit->getIdNumber();
    EXPECT_TRUE(resolver.doesObjectExist(id));
    // Flipping the low 24 bits gives a number that cannot equal the unit's own, while any bits
    // above them stay the same.
    EXPECT_FALSE(resolver.doesObjectExist(id ^ 0x00FFFFFF));
    EXPECT_FLOAT_EQ(resolver.getObjectPosition(id).y, 5.0f);
    resolver.setObjectPosition(id, Vector3(7, 8, 9));
    EXPECT_FLOAT_EQ(unit->getPosition().z, 9.0f);
}

// A unit moved through its handle takes its footprint along.
TEST(GameUnits, AUnitMovedByHandleTakesItsFootprint)
{
    Game game;
    FlatWorld world;
    ArmorUnitActor actor(&world);
    // The slot keeps a pointer to this local actor, so it has to be emptied again before the actor
    // goes out of scope.
    setUnitActorSlot(0, &actor);
    ArmorUnitType type;
    Unit *unit = new ArmorUnit(0);
    unit->setUnitType(&type);
    unit->setPosition(Vector3(1, 0, 1));
    game.getUnitList()->addUnit(unit);
    // Paints the footprint at (1, 0, 1) first, so that the move by handle has an old footprint to
    // take along.
    actor.addUnitObstacle(*unit);
    const GameMap &map = world.map;
    game.getHandleResolver().setObjectPosition(unit->getIdNumber(), Vector3(-6.2f, 0, 3.3f));
    EXPECT_TRUE(unit->isFootprintPainted());
    // The expected cell comes from the same map: world x gives the column and world z, here 3.3,
    // gives the row.
    EXPECT_EQ(unit->getFootprintColumn(), map.scaledToObstacleX(-6.2f));
    EXPECT_EQ(unit->getFootprintRow(), map.scaledToObstacleY(3.3f));
    // The unit points to the local type, which is destroyed before the game is. Taking the unit
    // out and deleting it here keeps the game from holding a unit whose type is gone.
    game.getUnitList()->removeUnit(unit);
    delete unit;
    setUnitActorSlot(0, nullptr);
}

TEST(GameUnits, ShotsInFlightForgetARemovedUnitInEveryRole)
{
    Game game;
    Unit *unit = new ArmorUnit(1);
    game.getUnitList()->addUnit(unit);
    // One unit fills all the roles at once: shooter, hit unit, followed unit and sticky target. A
    // role missed on removal would leave a pointer to a deleted unit.
    auto *shot = new Projectile(unit, nullptr);
    shot->setHitUnit(unit, nullptr);
    shot->setFollowUnit(unit);
    shot->setFollowing(true);
    shot->setStickyTarget(unit);
    game.getProjectileList()->addProjectile(shot);
    // The game's list hears of the removal without being asked.
    game.getUnitList()->removeUnit(unit);
    delete unit;
    EXPECT_EQ(shot->getShooter(), nullptr);
    EXPECT_EQ(shot->getHitUnit(), nullptr);
    EXPECT_EQ(shot->getFollowUnit(), nullptr);
    EXPECT_FALSE(shot->isFollowing());
    EXPECT_EQ(shot->getStickyTarget(), nullptr);
    // The list must give up the shot before it is deleted, or it would keep a dangling pointer.
    game.getProjectileList()->removeProjectile(shot);
    delete shot;
}

TEST(GameUnits, CleanupDeletesUnitsCharactersAndParts)
{
    testFiles().files["Data/Characters/hero.txt"] = "name = Hero\n";
    // Declared before the game, so it is still there if parts are deleted as late as the game's
    // own destruction.
    int deleted = 0;
    auto game = std::make_unique<Game>();
    Unit *unit = new ArmorUnit(1);
    Character *hero = new Character("Data/Characters/hero.txt");
    unit->setCharacter(hero);
    EXPECT_EQ(hero->getUnit(), unit);
    Part *root = new CountedPart(deleted);
    Part *arm = new CountedPart(deleted);
    // The arm hangs in slot 2 of the root and is listed nowhere else, so it can only be reached
    // through its parent.
    root->setSubPart(2, arm);
    unit->setRootPart(root);
    game->getUnitList()->addUnit(unit);
    // A part in storage, listed by the part list only.
    Part *stored = new CountedPart(deleted);
    stored->setOwner(0);
    game->getPartList()->addPart(stored);
    // The node count is shared by all linked lists, so it is compared with its value just before
    // clean-up and not with a fixed number.
    const int nodesBefore = LinkedList::getNodePoolUsed();
    game->cleanup();
    // Root, arm and stored part make three. A part deleted twice or left behind would change the
    // sum.
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(game->getUnitList(), nullptr);
    EXPECT_EQ(game->getPartList(), nullptr);
    EXPECT_LT(LinkedList::getNodePoolUsed(), nodesBefore);
}

// The actors ask on/off options through the same call as number options:
// the top-down shooter mode must read as on when it is on.
TEST(GameUnits, UnitWorldReadsOnOffOptionsAsOneOrZero)
{
    // The manager is a singleton, so values left by an earlier test are dropped here, and this
    // test's own are dropped at the end.
    GameOptionManager::cleanInstance();
    GameOptionManager *options = GameOptionManager::getInstance();
    options->load();
    Game game;
    ASSERT_NE(game.getUnitWorld(), nullptr);
    options->setBooleanOptionValue(OPTION_GAME_MODE_TOPDOWN_SHOOTER, true);
    // A number option beside the on/off one shows that 15 comes through as 15 and is not reduced
    // to 1.
    options->setIntOptionValue(OPTION_CORPSE_DISAPPEAR_TIME, 15);
    EXPECT_EQ(game.getUnitWorld()->getIntOption(OPTION_GAME_MODE_TOPDOWN_SHOOTER), 1);
    EXPECT_EQ(game.getUnitWorld()->getIntOption(OPTION_CORPSE_DISAPPEAR_TIME), 15);
    options->setBooleanOptionValue(OPTION_GAME_MODE_TOPDOWN_SHOOTER, false);
    EXPECT_EQ(game.getUnitWorld()->getIntOption(OPTION_GAME_MODE_TOPDOWN_SHOOTER), 0);
    GameOptionManager::cleanInstance();
}
