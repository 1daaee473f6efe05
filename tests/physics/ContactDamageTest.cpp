// Contact damage: which sides of a contact take damage and how much, and a
// thrown crate that strikes a unit.
#include "tests/support/PhysicsTestSupport.h"
#include "core/GameOptionManager.h"
#include "game/Game.h"
#include "game/GameRandom.h"
#include "items/Bullet.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsContactDamage.h"
#include "physics/PhysicsObjects.h"
#include "tests/core/LogCapture.h"
#include "tests/core/TestFiles.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>
#include <memory>

using namespace physics;

namespace
{

// Follows a contact from the record of two bodies to the hit points a unit loses. The first tests
// call evaluate, which works out the owners, the force and the damaged sides; the later ones call
// physicsContact, which also puts a projectile into the game, and one gets its contact from a real
// scene. Bodies are tied to units or terrain by owner id alone, and the durability index picks the
// required force, with 1 being the crate of the test file. The fixture owns the units, while the
// game's list holds plain pointers to them.
class ContactDamageTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        game::GameOptionManager::getInstance()->load();
        // The files are in place before the game and the manager are made. The one entry gets
        // durability index 1; index 0 means no durability.
        testFiles().files["data/misc/object_durabilities.txt"] = "crate\n{\nrequired_force = 100\n}\n";
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/first.txt\n";
        game = std::make_unique<game::Game>();
        manager = std::make_unique<PhysicsContactDamageManager>(game.get());
    }
    void TearDown() override
    {
        // The manager was given a pointer to the game, so it goes first. The units are taken out
        // of the list before the cleanup because the fixture destroys them itself.
        manager.reset();
        for (auto &unit : units)
            game->getUnitList()->removeUnit(unit.get());
        game->cleanup();
        game.reset();
        testFiles().files.erase("data/misc/object_durabilities.txt");
    }
    std::unique_ptr<BoxPhysicsObject> box(int durability, int ownerId, bool thrown = false)
    {
        // Made without a physics world, so it is never simulated. It just carries the values a
        // contact is judged by, such as owner, velocity and the thrown flag.
        auto b = std::make_unique<BoxPhysicsObject>(nullptr, Vector3(0.5f, 0.5f, 0.5f), 1.0f, 1, Vector3());
        b->setDurabilityType(durability);
        b->setOwnerId(ownerId);
        b->setThrown(thrown);
        return b;
    }
    game::Unit *addUnit()
    {
        auto *unit = new game::ArmorUnit(1);
        unit->setUnitType(&unitType);
        unit->setMaxHP(100);
        unit->setHP(100);
        unit->setActive(true);
        unit->setMoveState(0);
        game->getUnitList()->addUnit(unit);
        // Takes ownership. The unit also stays in the game's list until TearDown removes it.
        units.emplace_back(unit);
        return unit;
    }

    LogCapture logs;
    std::unique_ptr<game::Game> game;
    std::unique_ptr<PhysicsContactDamageManager> manager;
    // Declared before the units, so it is destroyed after them: they keep a pointer to it.
    game::ArmorUnitType unitType;
    std::vector<std::unique_ptr<game::Unit>> units;
};

} // namespace

TEST_F(ContactDamageTest, SidesAndFactorsAsTableOfCases)
{
    // One number holds both terrain indices, and evaluate splits it again, so 3 and 7 have to come
    // back in the owner of side 0.
    const int terrain = encodeTerrainOwnerId(3, 7);
    struct Case
    {
        const char *what;
        int durabilityA, durabilityB;
        float force;
        bool acts;
        bool damagedA;
        float factorA;
        // Full terrain damage is 15. A force at the required 100 gives a factor of 0.25, and 15 *
        // 0.25 = 3.75 is cut to 3; at 200 the factor has reached 1. With 99 the contact is
        // dropped.
        int terrainDamageA;
    } cases[] = {
        {"index 0 on both sides", 0, 0, 500.0f, false, false, 1.0f, 15},
        {"twice the required force", 1, 0, 200.0f, true, true, 1.0f, 15},
        {"just the required force", 1, 0, 100.0f, true, true, 0.25f, 3},
        {"below the minimum", 1, 0, 99.0f, false, false, 1.0f, 15},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        auto a = box(c.durabilityA, terrain);
        auto b = box(c.durabilityB, 0);
        PhysicsContact contact;
        contact.objectA = a.get();
        contact.objectB = b.get();
        contact.force = c.force;
        ContactDamageOutcome out;
        EXPECT_EQ(manager->evaluate(contact, out), c.acts);
        // For a contact that does not act, the table's remaining columns are not checked.
        if (!c.acts)
            continue;
        EXPECT_EQ(out.damaged[0], c.damagedA);
        // Side B has durability index 0, so it takes no damage even when side A does.
        EXPECT_FALSE(out.damaged[1]);
        EXPECT_FLOAT_EQ(out.factor[0], c.factorA);
        EXPECT_EQ(out.terrainDamage(0), c.terrainDamageA);
        EXPECT_EQ(out.owner[0].terrainModel, 3);
        EXPECT_EQ(out.owner[0].terrainInstance, 7);
    }
}

TEST_F(ContactDamageTest, RestingUnitTakesNothingAndThrowsSpread)
{
    game::Unit *unit = addUnit();
    const int id = int(game->getUnitList()->getIdForUnit(unit));
    auto capsule = box(1, id);
    auto crate = box(1, 0);
    PhysicsContact contact;
    contact.objectA = capsule.get();
    contact.objectB = crate.get();
    contact.force = 1000.0f;
    ContactDamageOutcome out;
    ASSERT_TRUE(manager->evaluate(contact, out));
    // The contact still counts and the unit's side is known, but the strong force of 1000 is set
    // to 0, because neither body was thrown.
    EXPECT_EQ(out.unitSide, 0);
    EXPECT_FLOAT_EQ(out.force, 0.0f);
    EXPECT_FALSE(out.damaged[0] || out.damaged[1]);

    // The thrown crate makes the capsule thrown as well.
    crate->setThrown(true);
    // A fresh outcome, so nothing is left over from the first call. Evaluate also writes to the
    // bodies: it passes the thrown flag on from the crate to the capsule.
    ContactDamageOutcome thrown;
    manager->evaluate(contact, thrown);
    EXPECT_TRUE(capsule->isThrown());
    EXPECT_EQ(thrown.thrownUnitSide, 0);
}

TEST_F(ContactDamageTest, ThrownCrateTakesTheUnitsHitPoints)
{
    // The crate's speed of 3 has to lie above this limit for the strike to count.
    game::GameOptionManager::getInstance()->setFloatOptionValue(
        game::OPTION_GAME_CONTACT_DAMAGE_REQUIRED_UNIT_DAMAGE_VELOCITY, 1.0f);
    game::Bullet crash;
    crash.setData("id", "B_Crash");
    crash.setData("pathtype", "direct");
    crash.setData("velocity", "67");
    // The keys that follow belong to the hit block until setSub is called with null, so hp is the
    // damage of a hit and not a value of the bullet itself.
    crash.setSub("hit");
    crash.setData("hp", "40");
    crash.setSub(nullptr);
    // The unit type belongs to the fixture and outlives this local bullet, so the pointer is
    // cleared at the end of the test.
    unitType.getValues().physicscontactdamagebullet = &crash;
    game::Unit *unit = addUnit();
    unit->setPosition(Vector3(0.0f, 0.0f, 0.0f));
    auto capsule = box(1, int(game->getUnitList()->getIdForUnit(unit)));
    auto crate = box(1, 0, true);
    crate->setVelocity(Vector3(3.0f, 0.0f, 0.0f));
    PhysicsContact contact;
    // The crate is side A here and the unit side B, the other way round from the test before: the
    // order of the bodies must not matter.
    contact.objectA = crate.get();
    contact.objectB = capsule.get();
    contact.force = 300.0f;
    contact.position = Vector3(0.0f, 1.0f, 0.0f);
    manager->physicsContact(contact);

    // The contact takes no hit points itself. It adds a projectile that already knows the unit it
    // hits, and the damage comes when that projectile acts.
    ASSERT_EQ(game->getProjectileList()->getProjectiles().size(), 1u);
    game::Projectile *shot = game->getProjectileList()->getProjectiles().front();
    EXPECT_EQ(shot->getHitUnit(), unit);
    EXPECT_FLOAT_EQ(crash.getPush(), 0.03f); // "push" 3: the crate's speed
    // The list is checked before each use of front, which must not be called on an empty list. The
    // limit of 20 ends the loop if the projectile never runs out.
    for (int tick = 0; tick < 20 && !game->getProjectileList()->getProjectiles().empty(); tick++)
        game->getProjectileActor()->act(game->getProjectileList()->getProjectiles().front());
    EXPECT_TRUE(game->getProjectileList()->getProjectiles().empty());
    EXPECT_LT(unit->getHP(), 100);
    unitType.getValues().physicscontactdamagebullet = nullptr;
}

TEST_F(ContactDamageTest, OnBulletAThrownCrateStrikingAUnitsCapsuleTakesItsHitPoints)
{
    auto *options = game::GameOptionManager::getInstance();
    // Puts the ground far below, so the crate meets the capsule and not the floor. It is set
    // before createPhysics.
    options->setFloatOptionValue(game::OPTION_PHYSICS_GROUND_PLANE_HEIGHT, -50.0f);
    options->setFloatOptionValue(game::OPTION_GAME_CONTACT_DAMAGE_REQUIRED_UNIT_DAMAGE_VELOCITY, 1.0f);
    game::Bullet crash;
    crash.setData("id", "B_Crash");
    crash.setData("pathtype", "direct");
    crash.setData("velocity", "67");
    crash.setSub("hit");
    crash.setData("hp", "40");
    crash.setSub(nullptr);
    unitType.getValues().physicscontactdamagebullet = &crash;
    // Bodies of group 5 collide and report their contacts.
    const bool collided = PhysicsLib::getCollisionGroupFlag(5, 5);
    const int reported = PhysicsLib::getContactGroupFlag(5, 5);
    PhysicsLib::setCollisionGroupFlag(5, 5, true);
    PhysicsLib::setContactGroupFlag(5, 5, 1);
    physics::GamePhysics *physics = game->getGamePhysics();
    physics->createPhysics(nullptr);
    // From here the scene delivers the contacts to the manager; this test never calls
    // physicsContact itself.
    physics->addContactListener(manager.get());

    game::Unit *unit = addUnit();
    unit->setPosition(Vector3(0.0f, 1.0f, 0.0f));
    auto capsule = std::make_unique<CapsulePhysicsObject>(physics, 1.8f, 0.4f, 80.0f, 5, Vector3(0, 1, 0));
    capsule->setOwnerId(int(game->getUnitList()->getIdForUnit(unit)));
    capsule->setDurabilityType(1);
    auto crate = std::make_unique<BoxPhysicsObject>(physics, Vector3(0.3f, 0.3f, 0.3f), 20.0f, 5,
                                                    Vector3(-3.0f, 1.2f, 0.0f));
    crate->setDurabilityType(1);
    physics->run(nullptr, nullptr); // the bodies come into the scene
    // Set after the first run, when the body is in the scene. The crate starts 3 units to the side
    // and flies along x at the capsule's height.
    crate->setVelocity(Vector3(20.0f, 0.0f, 0.0f));
    physics->run(nullptr, nullptr);
    // Thrown once it flies: a body at rest has landed.
    crate->setThrown(true);
    // Runs until the strike has made a projectile, at most 30 times, so a miss ends in the assert
    // below and not in an endless loop.
    for (int tick = 0; tick < 30 && game->getProjectileList()->getProjectiles().empty(); tick++)
        physics->run(nullptr, nullptr);
    ASSERT_FALSE(game->getProjectileList()->getProjectiles().empty()) << "the scene reports the strike";
    EXPECT_EQ(game->getProjectileList()->getProjectiles().front()->getHitUnit(), unit);
    for (int tick = 0; tick < 20 && !game->getProjectileList()->getProjectiles().empty(); tick++)
        game->getProjectileActor()->act(game->getProjectileList()->getProjectiles().front());
    EXPECT_LT(unit->getHP(), 100);

    // TearDown destroys the manager before the game, so the physics must not keep a pointer to it.
    physics->removeContactListener(manager.get());
    // Both bodies were given the physics pointer, so they go while the game that owns the physics
    // is still there.
    crate.reset();
    capsule.reset();
    unitType.getValues().physicscontactdamagebullet = nullptr;
    PhysicsLib::setCollisionGroupFlag(5, 5, collided);
    PhysicsLib::setContactGroupFlag(5, 5, reported);
}

TEST_F(ContactDamageTest, StruckByAStillBodyTheUnitStandsUpAlongItsMotion)
{
    // With the limit at 0 even the crate, which has no velocity at all, counts as a strike.
    game::GameOptionManager::getInstance()->setFloatOptionValue(
        game::OPTION_GAME_CONTACT_DAMAGE_REQUIRED_UNIT_DAMAGE_VELOCITY, 0.0f);
    game::Bullet crash;
    crash.setData("id", "B_Crash");
    crash.setData("pathtype", "direct");
    unitType.getValues().physicscontactdamagebullet = &crash;
    game::Unit *unit = addUnit();
    // Both tilt angles differ from zero, so the checks at the end can tell that they were kept
    // while the heading changed.
    unit->setRotation(5.0f, 0.0f, 7.0f);
    // The unit takes over the body, and the raw pointer fetched next is good as long as the unit
    // keeps it.
    unit->setPhysicsObject(box(1, int(game->getUnitList()->getIdForUnit(unit))));
    physics::AbstractPhysicsObject *body = unit->getPhysicsObject();
    // At a height of 3 the body is off the ground, which is the case where its own motion is used.
    body->setPosition(Vector3(0.0f, 3.0f, 0.0f));
    body->setVelocity(Vector3(4.0f, 0.0f, 0.0f));
    // A thrown crate that has come to rest: no velocity to push with.
    auto crate = box(1, 0, true);
    PhysicsContact contact;
    contact.objectA = crate.get();
    contact.objectB = body;
    contact.force = 300.0f;
    manager->physicsContact(contact);
    ASSERT_EQ(game->getProjectileList()->getProjectiles().size(), 1u);
    // Off the ground: a quarter of its speed, turned along it, upright.
    EXPECT_FLOAT_EQ(body->getVelocity().x, 1.0f);
    // A speed of 4 along x becomes 1, and motion along +x is a heading of 90 degrees.
    EXPECT_NEAR(unit->getRotation().y, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(unit->getRotation().x, 5.0f);
    EXPECT_FLOAT_EQ(unit->getRotation().z, 7.0f);
    unitType.getValues().physicscontactdamagebullet = nullptr;
}
