// Projectiles: paths, flight, bounces, the fuse, impacts and damage to units.
#include "items/Projectile.h"
#include "core/GameOptionManager.h"
#include "game/GameRandom.h"
#include "items/Bullet.h"
#include "items/Part.h"
#include "items/ProjectileActor.h"
#include "tests/support/PartTestSupport.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/effects/VisualEffectType.h"
#include "visual/models/AnimationSet.h"

#include <memory>

using namespace game;

namespace
{

// A bullet of the given root keys and "hit" keys.
std::unique_ptr<Bullet> makeBullet(const char *id,
                                   std::initializer_list<std::pair<const char *, const char *>> keys,
                                   std::initializer_list<std::pair<const char *, const char *>> hitKeys = {})
{
    // The id goes in unchecked, while the keys in the two lists are expected to be accepted. A
    // misspelt key therefore fails the test at once under its own name, rather than leaving a
    // bullet that quietly behaves like a plainer one.
    auto bullet = std::make_unique<Bullet>();
    bullet->setData("id", id);
    for (const auto &k : keys)
        EXPECT_TRUE(bullet->setData(k.first, k.second)) << k.first;
    if (hitKeys.size() != 0)
    {
        // Keys set between setSub("hit") and setSub(nullptr) go to the bullet's hit block instead
        // of its root. Without hit keys the block is not opened at all. Closing it again lets a
        // caller go on setting root keys on the returned bullet.
        bullet->setSub("hit");
        for (const auto &k : hitKeys)
            EXPECT_TRUE(bullet->setData(k.first, k.second)) << k.first;
        bullet->setSub(nullptr);
    }
    return bullet;
}

// Stands in for the game around the actor. It draws, plays and breaks nothing; it writes down what
// the actor asks for, in the order asked, so that tests can compare whole lists. A test that runs
// several cases against one world has to clear the lists it checks between them.
class TestWorld : public IProjectileWorld
{
  public:
    // The clock the actor sees through getGameTick. It moves only when a test sets it, which makes
    // checks that depend on the tick repeatable.
    int tick = 0;
    std::vector<std::string> sounds;
    std::vector<int> flashes, healthUpdates;
    // Terrain calls as "damage radius amount nearest" and "push radius".
    std::vector<std::string> terrain;
    int getGameTick() const override { return tick; }
    ::VisualEffect *createVisualEffect(int typeId, Unit *, Unit *, const Vector3 &start, const Vector3 &,
                                       const Vector3 &, const Vector3 &velocity) override
    {
        // Keeps only the type, start and velocity; the units and the other vectors are dropped.
        // The null result means that the actor gets no effect object to hold on to in these tests.
        effects.push_back({typeId, start, velocity});
        return nullptr;
    }
    struct Effect
    {
        int type;
        Vector3 start, velocity;
    };
    std::vector<Effect> effects;
    void playSound(const char *file, const Vector3 &, float range, int priority) override
    {
        // One text per sound, as "file range priority". The range is cut to a whole number, so a
        // range of 25 at priority 20 reads "knock.wav 25 20".
        sounds.push_back(std::string(file) + " " + std::to_string(int(range)) + " " + std::to_string(priority));
    }
    void requestUnitHealthUpdate(int owner) override { healthUpdates.push_back(owner); }
    std::vector<Unit *> brokenApart, rebuilt;
    void unitBreaksApart(Unit *unit) override { brokenApart.push_back(unit); }
    void recreateUnitVisual(Unit *unit) override { rebuilt.push_back(unit); }
    void startHitFlash(int kind) override { flashes.push_back(kind); }
    void damageTerrainObjects(const Vector3 &, const Vector3 &, float radius, int damage, bool nearestOnly) override
    {
        char text[64];
        // Radii are rounded to one decimal, which keeps float noise out of the compared texts.
        std::snprintf(text, sizeof text, "damage %.1f %d %d", radius, damage, nearestOnly ? 1 : 0);
        terrain.push_back(text);
    }
    void pushTerrainObjects(const Vector3 &, const Vector3 &, float radius, float) override
    {
        char text[64];
        // The push force is not recorded, so these tests pin down only the radius and the order of
        // the pushes.
        std::snprintf(text, sizeof text, "push %.1f", radius);
        terrain.push_back(text);
    }
};

} // namespace

// A direct path lives for its length divided by its speed: 10 units at speed 1 give 10 ticks, at
// speed 2 they give 5. A padded path instead fits its speed to whole ticks so that it ends on the
// target: 0.5 x 2 = 1 and 10/3 x 3 = 10. Yaw follows the path, 180 along +z and 270 along +x, and
// is set even for a static path that has no speed.
TEST(ProjectilePath, SetPathAsTableOfCases)
{
    auto plain = makeBullet("B_Plain", {{"pathtype", "direct"}});
    auto padded = makeBullet("B_Pad", {{"pathtype", "direct"}, {"endpadtohit", "1"}});
    auto stat = makeBullet("B_Stat", {{"pathtype", "static"}});
    struct Case
    {
        Bullet *bullet;
        Vector3 end;
        float speed;
        // The two longest paths expect half the int range. Dividing 1e30 by 0.01 is far beyond an
        // int, and squaring such a coordinate already overflows a float, so the length has to be
        // limited before it is turned into ticks.
        int lifeTime;
        Vector3 velocity;
        float yaw;
    } cases[] = {
        {plain.get(), Vector3(0, 0, 10), 1.0f, 10, Vector3(0, 0, 1), 180.0f},
        {plain.get(), Vector3(10, 0, 0), 2.0f, 5, Vector3(2, 0, 0), 270.0f},
        {stat.get(), Vector3(0, 0, 10), 0.0f, 1, Vector3(0, 0, 0), 180.0f},
        {padded.get(), Vector3(0, 0, 1), 5.0f, 2, Vector3(0, 0, 0.5f), 180.0f},
        {padded.get(), Vector3(0, 0, 10), 3.0f, 3, Vector3(0, 0, 10.0f / 3.0f), 180.0f},
        // Tiny speeds on direct paths creep at 0.01.
        {plain.get(), Vector3(0, 0, 1), 0.0f, 100, Vector3(0, 0, 0.01f), 180.0f},
        // A path too long for its speed flies for the longest time kept.
        {plain.get(), Vector3(0, 0, 1e30f), 0.0f, std::numeric_limits<int>::max() / 2, Vector3(0, 0, 0.01f), 180.0f},
        {plain.get(), Vector3(0, 0, 3e38f), 1e-30f, std::numeric_limits<int>::max() / 2, Vector3(0, 0, 0.01f),
         180.0f},
    };
    for (const Case &c : cases)
    {
        Projectile p(nullptr, c.bullet);
        p.setPath(Vector3(), c.end, c.speed);
        SCOPED_TRACE(c.bullet->getPartTypeIdString() + " speed " + std::to_string(c.speed));
        // setPath fills both counters. The initial one keeps the full flight time while the other
        // is counted down in flight.
        EXPECT_EQ(p.getLifeTime(), c.lifeTime);
        EXPECT_EQ(p.getInitialLifeTime(), c.lifeTime);
        EXPECT_NEAR(p.getVelocity().x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(p.getVelocity().z, c.velocity.z, 1e-5f);
        EXPECT_NEAR(p.getRotation().y, c.yaw, 1e-3f);
    }
}

TEST(ProjectilePath, RayGotoTargetAndEmptyPaths)
{
    // A ray doesn't travel: it is placed at the middle of its path, (0 + 10) / 2 = 5, with no
    // velocity. Its lifetime comes from the bullet, not from the 10 ticks that length and speed
    // would give.
    auto ray = makeBullet("B_Ray", {{"pathtype", "ray"}, {"lifetimemsec", "150"}});
    Projectile beam(nullptr, ray.get());
    beam.setPath(Vector3(), Vector3(10, 0, 0), 1.0f);
    EXPECT_FLOAT_EQ(beam.getPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(beam.getVelocity().getLength(), 0.0f);
    EXPECT_EQ(beam.getLifeTime(), ray->getLifeTime());

    auto go = makeBullet("B_Go", {{"pathtype", "gototarget"}});
    // This path type puts the projectile at its end at once, and the start point moves there too:
    // its z reads 5, not the 0 that was passed in.
    Projectile jump(nullptr, go.get());
    jump.setPath(Vector3(), Vector3(3, 4, 5), 1.0f);
    EXPECT_FLOAT_EQ(jump.getPosition().y, 4.0f);
    EXPECT_FLOAT_EQ(jump.getStartPoint().z, 5.0f);

    auto plain = makeBullet("B_Plain", {{"pathtype", "direct"}});
    Projectile still(nullptr, plain.get());
    // With start and end equal there is no direction to fly in. The lifetime is 0 and the position
    // stays at the origin instead of moving to (1, 1, 1), so a caller can't rely on setPath having
    // placed the projectile.
    still.setPath(Vector3(1, 1, 1), Vector3(1, 1, 1), 1.0f);
    EXPECT_EQ(still.getLifeTime(), 0);
    EXPECT_FLOAT_EQ(still.getPosition().x, 0.0f);

    Projectile next(nullptr, nullptr);
    // Ids are handed out one after another as projectiles are constructed. The check holds only
    // while no other projectile is built between these two.
    EXPECT_EQ(next.getId(), still.getId() + 1);
}

TEST(ProjectilePath, FollowRotationNearTheVerticalLock)
{
    Projectile p(nullptr, nullptr);
    // The identity turn is the ordinary case, away from the lock, and gives neither pitch nor
    // roll.
    p.followRotation(Quaternion());
    EXPECT_NEAR(p.getRotation().x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.getRotation().z, 0.0f, 1e-4f);
    // A quarter turn about z puts m[1][0] at the lock: z is fixed at -90.
    const float h = std::sqrt(0.5f);
    // The quaternion holds the sine and cosine of half the angle, both h for 45 degrees, so 2 x h
    // x h = 1 puts the matrix entry right at its limit. There the usual angle formulas break down,
    // and x has to come out as 0 rather than as noise.
    p.followRotation(Quaternion(0.0f, 0.0f, -h, h));
    EXPECT_NEAR(p.getRotation().z, -90.0f, 1e-2f);
    EXPECT_NEAR(p.getRotation().x, 0.0f, 1e-4f);
    // The opposite turn reaches the other end of the range, so the sign of z must come from the
    // matrix and not be fixed.
    p.followRotation(Quaternion(0.0f, 0.0f, h, h));
    EXPECT_NEAR(p.getRotation().z, 90.0f, 1e-2f);
}

TEST(ProjectileList, LinksAndRemovedUnits)
{
    ProjectileList list;
    ArmorUnit unit(1);
    // Both projectiles live on the heap and stay the test's own: the list only links them, and
    // each is removed before it is deleted.
    auto *a = new Projectile(&unit, nullptr);
    auto *b = new Projectile(nullptr, nullptr);
    b->setHitUnit(&unit, nullptr);
    b->setFollowUnit(&unit);
    b->setFollowing(true);
    // Setting the parent also fills the child link on the other side, which the next line checks.
    // The two links must stay in step, or one of them would outlive the projectile it points to.
    b->setParentProjectile(a);
    EXPECT_EQ(a->getChildProjectile(), b);
    list.addProjectile(a);
    list.addProjectile(b);
    EXPECT_EQ(list.getProjectileById(b->getId()), b);
    // The list goes through its projectiles and drops the pointers to this unit, as shooter in one
    // and as hit and followed unit in the other. Following stops too, since there is nothing left
    // to follow.
    list.onUnitRemoved(unit);
    EXPECT_EQ(a->getShooter(), nullptr);
    EXPECT_EQ(b->getHitUnit(), nullptr);
    EXPECT_FALSE(b->isFollowing());
    list.removeProjectile(a);
    delete a;
    // Once the parent is gone the child must not point to it any more, though the child itself
    // stays in the list.
    EXPECT_EQ(b->getParentProjectile(), nullptr);
    EXPECT_EQ(list.getProjectileById(a == nullptr ? 0 : b->getId()), b);
    list.removeProjectile(b);
    delete b;
    EXPECT_TRUE(list.getProjectiles().empty());
}

// Sets up an actor with a real projectile list and unit list, a random source and the recording
// world. Tests build a bullet and a projectile, call the actor directly, then look at the unit and
// at what the world wrote down.
class ProjectileActorFixture : public PartTypesFixture
{
  protected:
    void SetUp() override
    {
        PartTypesFixture::SetUp();
        // The armour rating of 4 explains most expected numbers below: a hit of 10 takes 6 and one
        // of 14 takes 10. It counts even when a test passes no hit part.
        load("Data/Parts/skin.krp", "part : Arm\n{\nid = T_Skin\narmorrating = 4\nmaxdamage = 0\n}\n");
        skin.setType(type("T_Skin"));
    }
    Unit *addUnit(int owner, const Vector3 &at, int hp)
    {
        // Units are owned by owner number: 0 is the player's side and 1 an enemy in these tests.
        // The fixture keeps the unit alive until teardown, so the returned pointer is good for the
        // whole test.
        auto *unit = new ArmorUnit(owner);
        unit->setUnitType(&unitType);
        unit->setMaxHP(1000);
        unit->setHP(hp);
        unit->setActive(true);
        unit->setMoveState(0);
        unit->setPosition(at);
        // Units of one test share this part and the unit type. A test that changes the type
        // changes it for units added earlier as well.
        unit->setRootPart(&skin);
        units.addUnit(unit);
        owned.emplace_back(unit);
        return unit;
    }
    void TearDown() override
    {
        // The unit list holds plain pointers, so the units leave it while they are still alive.
        // They are destroyed later, together with the fixture.
        for (auto &unit : owned)
            units.removeUnit(unit.get());
        PartTypesFixture::TearDown();
    }

    // The order of these members matters. The part and the type come before the units that point
    // to them, so they are destroyed after them.
    Part skin;
    ArmorUnitType unitType;
    UnitList units;
    std::vector<std::unique_ptr<Unit>> owned;
    ProjectileList list;
    GameRandom random;
    TestWorld world;
    // Last, because it refers to the list, the units, the random source and the world, which must
    // exist before it and go after it.
    ProjectileActor actor{list, &units, random, &world};
};

// Armour is taken off before the factor is applied: (10 - 4) x 0.5 = 3, where the other order
// would give 1. A hit weaker than the armour still costs one point, 2 - 4 becoming 1. The shooter
// is recorded even with damage switched off, but not for the flare, which differs only in the
// bullet's id and its hit takes the usual 6.
TEST_F(ProjectileActorFixture, DamageUnitAsTableOfCases)
{
    struct Case
    {
        const char *what;
        const char *id;
        const char *hp;
        float factor;
        bool damageEnabled;
        int hpTaken;
        bool recorded;
    } cases[] = {
        {"(10 - 4) x 0.5", "B_Gun", "10", 0.5f, true, 3, true},
        {"below armour still takes one", "B_Gun", "2", 1.0f, true, 1, true},
        {"damage off takes none", "B_Gun", "10", 1.0f, false, 0, true},
        {"flares are never recorded", "B_GFlare", "10", 1.0f, true, 6, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Fresh units for each case keep the hit points and the recorded shooter of one case out
        // of the next.
        Unit *shooter = addUnit(0, Vector3(), 100);
        Unit *target = addUnit(1, Vector3(5, 0, 0), 100);
        auto bullet = makeBullet(c.id, {}, {{"hp", c.hp}, {"push", "100"}});
        Projectile p(shooter, bullet.get());
        p.setDamageEnabled(c.damageEnabled);
        Vector3 push(0.5f, 0.0f, 0.0f);
        actor.damageUnit(&p, target, nullptr, push, c.factor, true);
        EXPECT_EQ(target->getHP(), 100 - c.hpTaken);
        EXPECT_EQ(target->getHitByUnit(), c.recorded ? shooter : nullptr);
        // Owner 1 is pushed whether or not the shot takes hit points.
        EXPECT_GT(target->getVelocity().x, 0.0f);
    }
}

// The shot would take 30 - 4 = 26 of 5 hit points, and the result stops at 0 instead of going to
// -21. The stun is still set on a unit that dies: 30 of electric at 15 to a tick makes 2 ticks.
TEST_F(ProjectileActorFixture, ElectricDamageStunsAndKillsAtMinimum)
{
    Unit *target = addUnit(1, Vector3(), 5);
    auto bullet = makeBullet("B_Zap", {}, {{"hp", "30"}, {"electric", "30"}});
    Projectile p(nullptr, bullet.get());
    Vector3 push;
    actor.damageUnit(&p, target, nullptr, push, 1.0f, true);
    EXPECT_EQ(target->getStunnedTicks(), 2);
    EXPECT_TRUE(target->isDestroyed());
    EXPECT_EQ(target->getHP(), 0);
}

// After armour the shot is worth 14 - 4 = 10, and the back factor makes it 20. Doubling needs a
// direct hit from another side whose flight has a part along the target's heading; (0.6, 0, -0.8)
// counts as the back although it comes in aslant.
TEST_F(ProjectileActorFixture, DirectShotsIntoTheBackHurtByTheBackFactor)
{
    // The target faces -z (heading 0); the type's back damage factor is 2.
    struct Case
    {
        const char *what;
        Vector3 velocity;
        int shooterOwner;
        bool direct;
        int hpTaken;
    } cases[] = {
        {"into the face", Vector3(0, 0, 1), 0, true, 10},
        {"into the back", Vector3(0, 0, -1), 0, true, 20},
        {"into the back, from the side's own", Vector3(0, 0, -1), 1, true, 10},
        {"sideways into the back half", Vector3(0.6f, 0, -0.8f), 0, true, 20},
        {"an explosion behind it", Vector3(0, 0, -1), 0, false, 10},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Unit *shooter = addUnit(c.shooterOwner, Vector3(0, 0, 5), 100);
        Unit *target = addUnit(1, Vector3(), 100);
        auto bullet = makeBullet("B_Gun", {}, {{"hp", "14"}});
        Projectile p(shooter, bullet.get());
        // The side that is hit follows from the direction of flight. The shooter stands at z = 5
        // in each case, so its position can't be what decides.
        p.setVelocity(c.velocity);
        Vector3 push = c.velocity;
        actor.damageUnit(&p, target, nullptr, push, 1.0f, c.direct);
        EXPECT_EQ(target->getHP(), 100 - c.hpTaken);
    }
}

// A shot stopped by front armour takes nothing, not even the single point that a hit below the
// armour rating costs. The slanted shot has only 0.1 of its velocity against the heading and is
// still turned away, so the whole front half is covered. The back keeps its factor: 10 x 2 = 20.
TEST_F(ProjectileActorFixture, FrontArmourTurnsShotsIntoItsFace)
{
    // The target faces -z (heading 0); shots flying +z meet its face.
    struct Case
    {
        const char *what;
        bool frontArmour;
        Vector3 velocity;
        int hpTaken;
    } cases[] = {
        {"armour, into the face", true, Vector3(0, 0, 1), 0},
        {"armour, into the face at a slant", true, Vector3(0.9f, 0, 0.1f), 0},
        {"armour, into the back", true, Vector3(0, 0, -1), 20},
        {"no armour, into the face", false, Vector3(0, 0, 1), 10},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        unitType.getValues().frontarmor = c.frontArmour;
        Unit *shooter = addUnit(0, Vector3(0, 0, 5), 100);
        Unit *target = addUnit(1, Vector3(), 100);
        auto bullet = makeBullet("B_Gun", {}, {{"hp", "14"}});
        Projectile p(shooter, bullet.get());
        p.setVelocity(c.velocity);
        Vector3 push = c.velocity;
        actor.damageUnit(&p, target, nullptr, push, 1.0f, true);
        EXPECT_EQ(target->getHP(), 100 - c.hpTaken);
    }
    unitType.getValues().frontarmor = false;
}

TEST_F(ProjectileActorFixture, WornOutHeadsAndArmourKill)
{
    load("Data/Parts/body.krp", "part : Tors\n{\nid = T_Body\nmaxdamage = 10\nslots = 4\n"
                                "slot\n{\nposition = Head\n}\nslot\n{\nposition = LeftArm\n}\n"
                                "slot\n{\nposition = LeftLeg\n}\nslot\n{\nposition = Back\n}\n}\n"
                                "part : Arm\n{\nid = T_Plate\nmaxdamage = 10\n}\n");
    // The first four values are slot numbers and must follow the order of the slots in the text
    // above. ROOT lies past the end of the parts array and stands for the body itself, so it is
    // tested before the array is indexed.
    enum
    {
        HEAD,
        ARM,
        LEG,
        BACK,
        ROOT
    };
    // The unit has 500 hit points and the shot is worth 5 at most, so a death here can come only
    // from a worn-out part. It must be the part that was hit: a fresh arm beside a broken leg
    // doesn't kill, and a worn-out back plate doesn't either.
    struct Case
    {
        const char *what;
        int hit;
        std::vector<int> wornOut;
        bool dies;
    } cases[] = {
        {"a fresh head", HEAD, {}, false},
        {"a worn-out head", HEAD, {HEAD}, true},
        {"a worn-out body", ROOT, {ROOT}, true},
        {"a worn-out arm", ARM, {ARM}, true},
        {"a fresh arm beside a broken leg", ARM, {LEG}, false},
        {"a worn-out back plate", BACK, {BACK}, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Part body, parts[4];
        body.setType(type("T_Body"));
        for (int slot = 0; slot < 4; ++slot)
        {
            parts[slot].setType(type("T_Plate"));
            body.setSubPart(slot, &parts[slot]);
        }
        // A damage of 10 equals the maxdamage of both part types, which is what makes a part worn
        // out.
        for (int worn : c.wornOut)
            (worn == ROOT ? body : parts[worn]).setDamage(10);
        Unit *target = addUnit(1, Vector3(), 500);
        target->setRootPart(&body);
        auto bullet = makeBullet("B_Gun", {}, {{"hp", "5"}});
        Projectile p(nullptr, bullet.get());
        Vector3 push;
        actor.damageUnit(&p, target, c.hit == ROOT ? &body : &parts[c.hit], push, 1.0f, true);
        EXPECT_EQ(target->isDestroyed(), c.dies);
        // The unit lives on until teardown, but the body and its parts end with this pass of the
        // loop. The shared part goes back in so that the unit isn't left with a dangling root.
        target->setRootPart(&skin);
        // The parts are destroyed before the body, being declared after it, so they are detached
        // first.
        for (int slot = 0; slot < 4; ++slot)
            body.setSubPart(slot, nullptr);
    }
}

// A shot into the face throws the unit on its back, one from behind throws it on its front. The
// killing hit also starts the hit reaction, which takes its strength from the damage factor and
// its direction from the flight.
TEST_F(ProjectileActorFixture, KillingShotsLayTheUnitDownByTheirDirection)
{
    unitType.getValues().hitanimationtime = 300;
    struct Case
    {
        Vector3 velocity;
        bool onBack;
    } cases[] = {{Vector3(0, 0, 1), true}, {Vector3(0, 0, -1), false}};
    for (const Case &c : cases)
    {
        Unit *target = addUnit(1, Vector3(), 3);
        auto bullet = makeBullet("B_Gun", {}, {{"hp", "50"}});
        Projectile p(nullptr, bullet.get());
        p.setVelocity(c.velocity);
        Vector3 push;
        actor.damageUnit(&p, target, nullptr, push, 0.75f, true);
        EXPECT_TRUE(target->isDestroyed());
        EXPECT_EQ(target->getMoveState(), UNIT_MOVE_STATE_UNCONSCIOUS);
        EXPECT_EQ(target->isFallenOnBack(), c.onBack);
        // 300 milliseconds at 15 to a tick are 20 ticks.
        EXPECT_EQ(target->getHitReactionTime(), 20);
        EXPECT_FLOAT_EQ(target->getHitReactionValue(), 0.75f);
        EXPECT_FLOAT_EQ(target->getHitReactionDirection().z, c.velocity.z);
    }

    serveFiles({{"Data/Animations/falls.txt", "die_back = 1\ndie_front = 2\ndie_impact_back = 3\ndie = 4\n"
                                              "die_poison = 5\n"}});
    // The set leaves out a forward impact and a burning death on purpose, so the choices below
    // have to fall back to the plain falls.
    AnimationSet set("falls", "Data/Animations/falls.txt");
    // Poison wins over a strong push. A strong push from behind finds no matching impact and keeps
    // its direction, taking die_front rather than the backward impact that the set does have.
    struct Choice
    {
        bool fromBehind, strongPush, poison, burning;
        const char *animation;
    } choices[] = {
        {false, false, false, false, "die_back"},
        {true, false, false, false, "die_front"},
        {false, true, false, false, "die_impact_back"},
        // The set has no forward impact: the plain fall.
        {true, true, false, false, "die_front"},
        {false, true, true, false, "die_poison"},
        // Nor a burning death.
        {false, false, false, true, "die_back"},
    };
    for (const Choice &c : choices)
    {
        SCOPED_TRACE(c.animation);
        EXPECT_EQ(ProjectileActor::chooseDeathAnimation(set, c.fromBehind, c.strongPush, c.poison, c.burning, false),
                  getAnimNumberByName(c.animation));
    }
    serveFiles({{"Data/Animations/still.txt", "stand = 1\n"}});
    // A set without any death animation gives -1, so a caller must check the number before using
    // it.
    EXPECT_EQ(ProjectileActor::chooseDeathAnimation(AnimationSet("still", "Data/Animations/still.txt"), false, false,
                                                     false, false, false),
              -1);
}

// Both kinds of stun turn into ticks of 15: electric 30 gives 2 and stun 60 gives 4, while
// electric 10 gives none and leaves the state alone. When both are set the longer one decides the
// state and the counter, 15 with 4 instead of 14 with 2.
TEST_F(ProjectileActorFixture, StunsStartTheirMoveStates)
{
    struct Case
    {
        const char *what;
        const char *electric, *stun;
        bool stunnable;
        int stateBefore, state, counter;
    } cases[] = {
        {"electric 30", "30", "0", true, 1, 14, 2},
        {"a longer stun wins", "30", "60", true, 1, 15, 4},
        {"too short to stun", "10", "0", true, 1, 1, 0},
        {"a type that shrugs stuns off", "30", "60", false, 1, 1, 0},
        {"an unconscious unit stays down", "30", "0", true, 7, 7, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        unitType.getValues().reacttostunningweapons = c.stunnable;
        Unit *target = addUnit(1, Vector3(), 500);
        // Replaces the state 0 that addUnit gave. State 7 must survive the hit, or a stun would
        // get an unconscious unit back on its feet.
        target->setMoveState(c.stateBefore);
        auto bullet = makeBullet("B_Zap", {}, {{"hp", "5"}, {"electric", c.electric}, {"stun", c.stun}});
        Projectile p(nullptr, bullet.get());
        Vector3 push;
        actor.damageUnit(&p, target, nullptr, push, 1.0f, true);
        EXPECT_EQ(target->getMoveState(), c.state);
        EXPECT_EQ(target->getMoveStateCounter(), c.counter);
    }
    unitType.getValues().reacttostunningweapons = true;
}

TEST_F(ProjectileActorFixture, NewEffectLayersRebuildTheLookOnce)
{
    // The options are one shared instance. Starting from a new one and dropping it at the end
    // keeps this test's settings and those of other tests apart.
    GameOptionManager::cleanInstance();
    GameOptionManager::getInstance()->load(); // layer effects at 50
    struct Case
    {
        const char *what;
        const char *damageType, *amount;
        bool layers;
        int layer;
        size_t rebuilds;
    } cases[] = {
        // The second hit finds the unit burning longer than its 2 ticks.
        {"heat", "heat", "45", true, 3, 1},
        {"electric, while the layer still runs", "electric", "30", true, 2, 1},
        {"a type without effect layers keeps its own", "heat", "45", false, -1, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        world.rebuilt.clear();
        unitType.getValues().disableeffectlayer = !c.layers;
        Unit *target = addUnit(1, Vector3(), 500);
        // A type without effect layers must keep what it had, so that value is read before the
        // first hit instead of being assumed.
        const int before = target->getEffectLayerType();
        auto bullet = makeBullet("B_Layer", {}, {{"hp", "5"}, {c.damageType, c.amount}});
        // Two hits show that only a newly set layer rebuilds the look. The second finds the same
        // layer still running, so the count stays at 1.
        for (int hit = 0; hit < 2; ++hit)
        {
            Projectile p(nullptr, bullet.get());
            Vector3 push;
            actor.damageUnit(&p, target, nullptr, push, 1.0f, true);
        }
        EXPECT_EQ(target->getEffectLayerType(), c.layer < 0 ? before : c.layer);
        EXPECT_EQ(world.rebuilt.size(), c.rebuilds);
    }
    unitType.getValues().disableeffectlayer = false;
    GameOptionManager::cleanInstance();
}

TEST_F(ProjectileActorFixture, DelayedHitProjectilesWaitOnTheUnit)
{
    // The bullet below names this one by its id, so it has to be among the loaded part types
    // before the hit.
    load("Data/Parts/burn.krp", "part : Bull\n{\ntype = Bull\nid = B_Burn\n}\n");
    // Sparing applies to the player's side only: the enemy in the first case gets the delayed hits
    // although the key is set. An interval of 4 is raised to 15, one tick, while 300 is kept as it
    // is. A spared unit has no bullet, no hits and an interval of 0.
    struct Case
    {
        const char *what;
        int owner;
        const char *interval, *notForPlayer;
        bool handed;
        int interval15;
    } cases[] = {
        {"an enemy", 1, "300", "1", true, 300},
        {"a short interval counts as one tick", 1, "4", "0", true, 15},
        {"the player's side, spared", 0, "300", "1", false, 0},
        {"the player's side", 0, "300", "0", true, 300},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Unit *target = addUnit(c.owner, Vector3(), 500);
        auto bullet = makeBullet("B_Sear", {},
                                 {{"hp", "5"},
                                  {"delayedhitprojectilebullet", "B_Burn"},
                                  {"delayedhitprojectileamount", "3"},
                                  {"delayedhitprojectileinterval", c.interval},
                                  {"nodelayedhitprojectileforplayer", c.notForPlayer}});
        Projectile p(nullptr, bullet.get());
        Vector3 push;
        actor.damageUnit(&p, target, nullptr, push, 1.0f, true);
        EXPECT_EQ(target->getPeriodicDamageBullet(), c.handed ? type("B_Burn") : nullptr);
        EXPECT_EQ(target->getPeriodicDamageHits(), c.handed ? 3 : 0);
        EXPECT_EQ(target->getPeriodicDamageInterval(), c.interval15);
    }
}

TEST_F(ProjectileActorFixture, GoreShowsItsEffectAndBreaksTheUnitApart)
{
    // The effect table comes first because the type's gore keys refer to the effect by name. As
    // the only entry, giblets gets number 1.
    visual_effect_types::loadVisualEffectTypesFromText("visualeffect\n{\nname = giblets\n}\n", "visualeffects.txt");
    EXPECT_TRUE(unitType.setData("gore_explode_1", "giblets"));
    EXPECT_TRUE(unitType.setData("gore_partial_explode_1", "giblets"));
    EXPECT_TRUE(unitType.setData("gore_explode_sound_1", "splat.wav"));
    struct Case
    {
        const char *what;
        const char *gore;
        bool keepModel, happens, moved;
    } cases[] = {
        {"explode takes the model away", "goreprobability_explode", false, true, true},
        {"kept models never explode", "goreprobability_explode", true, false, false},
        {"but may partly explode", "goreprobability_partial_explode", true, true, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        world.effects.clear();
        world.brokenApart.clear();
        world.sounds.clear();
        Unit *target = addUnit(1, Vector3(2, 0, 3), 0);
        // A probability of 100 makes the outcome certain, so the random source has no say in the
        // result. The other gore chances aren't set.
        auto bullet = makeBullet("B_Gib", {}, {{c.gore, "100"}});
        Projectile p(nullptr, bullet.get());
        EXPECT_EQ(actor.doGore(&p, target, c.keepModel, 1.0f, 0), c.happens);
        EXPECT_EQ(world.brokenApart, c.happens ? std::vector<Unit *>{target} : std::vector<Unit *>{});
        ASSERT_EQ(world.effects.size(), c.happens ? 1u : 0u);
        if (c.happens)
        {
            EXPECT_EQ(world.effects[0].type, 1);
            // The effect starts where the unit stood. It has to be made before a full explosion
            // moves the unit away, or it would show at the far-off place.
            EXPECT_FLOAT_EQ(world.effects[0].start.x, 2.0f);
        }
        // This far-off x is how a model is taken out of sight. Only the full explosion does so,
        // and only it plays the sound; a partial one leaves the unit in place and silent.
        EXPECT_EQ(target->getPosition().x == -999123.0f, c.moved);
        EXPECT_EQ(world.sounds, c.moved ? std::vector<std::string>{"splat.wav 40 10"} : std::vector<std::string>{});
    }
    visual_effect_types::deleteTable();
}

TEST_F(ProjectileActorFixture, AreaDamageReachesBelowTheRangeOnly)
{
    // The unit's position is raised by 1 before the distance is taken.
    Unit *near = addUnit(1, Vector3(9.9f, -1.0f, 0.0f), 100);
    // Exactly at the range of 10, which is already outside. The unit at 9.9 is still inside, with
    // a factor of 1 - 9.9 / 10 = 0.01.
    Unit *far = addUnit(1, Vector3(0.0f, -1.0f, 10.0f), 100);
    // At distance 0 there is no direction away from the blast, yet the unit must be hurt all the
    // same.
    Unit *onTop = addUnit(1, Vector3(0.0f, -1.0f, 0.0f), 100);
    auto bullet = makeBullet("B_Boom", {{"pathtype", "static"}}, {{"hp", "504"}, {"damagerange", "10"}});
    auto *p = new Projectile(nullptr, bullet.get());
    p->setAfterLifeTime(3);
    list.addProjectile(p);
    actor.act(p);                      // lifetime 0: the impact
    EXPECT_EQ(near->getHP(), 100 - 5); // (504 - 4) x 0.01
    EXPECT_EQ(far->getHP(), 100);
    EXPECT_LT(onTop->getHP(), 100);
    // Below zero the impact is over, and only the after-lifetime keeps the projectile in the list.
    EXPECT_EQ(p->getLifeTime(), -1);
    const int hpAfter = near->getHP();
    actor.act(p); // after-lifetime only: no second impact
    EXPECT_EQ(near->getHP(), hpAfter);
    actor.act(p);
    // The after-lifetime of 3 is used up by the third act, which takes the projectile off the list
    // itself. The test neither removes nor touches it from here on.
    EXPECT_TRUE(list.getProjectiles().empty());
}

// On the ground the falling speed of 1 comes back as 0.4 upwards, while the speeds along the
// ground keep 0.8 of their value: 1 becomes 0.8 and 0.5 becomes 0.4. The height is set to the
// ground, not left below it.
TEST_F(ProjectileActorFixture, GravityBounceAndFuseRate)
{
    auto lob = makeBullet("B_Lob", {{"pathtype", "gravity"}, {"lifetimemsec", "1500"}});
    auto *p = new Projectile(nullptr, lob.get());
    // Long enough that the flight doesn't end during the bounce. The projectile is therefore still
    // listed afterwards and is removed by hand.
    p->setLifeTime(50);
    p->setPosition(Vector3(0.0f, 0.5f, 0.0f));
    p->setVelocity(Vector3(1.0f, -1.0f, 0.5f));
    list.addProjectile(p);
    actor.act(p);
    EXPECT_FLOAT_EQ(p->getPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(p->getVelocity().y, 0.4f);
    EXPECT_FLOAT_EQ(p->getVelocity().x, 0.8f);
    EXPECT_FLOAT_EQ(p->getVelocity().z, 0.4f);
    list.removeProjectile(p);
    delete p;

    Unit *target = addUnit(1, Vector3(0.0f, 0.0f, 0.5f), 100);
    auto fuse =
        makeBullet("B_Fuse", {{"pathtype", "direct"}, {"proximityrange", "3"}, {"proximitycheckrate", "4"}});
    auto *f = new Projectile(nullptr, fuse.get());
    list.addProjectile(f);
    int firstHitTick = -1;
    // The target is well within the range of 3 from the start, but a check rate of 4 lets ticks 1
    // to 3 pass without a look around. The tick is stored on the hit because the loop counts once
    // more before it ends.
    for (world.tick = 1; world.tick <= 8 && firstHitTick < 0; world.tick++)
    {
        // Refilled on each pass so that only the fuse can bring the lifetime down. On the hit it
        // drops to 1, which leaves the impact to the next act.
        f->setLifeTime(50);
        actor.act(f);
        if (f->getHitUnit() == target)
            firstHitTick = world.tick;
    }
    EXPECT_EQ(firstHitTick, 4);
    EXPECT_EQ(f->getLifeTime(), 1);
    list.removeProjectile(f);
    delete f;
}

TEST_F(ProjectileActorFixture, HitChainMakesTheFollowUpOfAtLeastOneHundredth)
{
    load("Data/Parts/chain.krp",
         "part : Bull\n{\ntype = Bull\nid = B_Spark\n}\n"
         "part : Bull\n{\ntype = Bull\nid = B_Main\nchain\n{\nhittype = terrainobject\n"
         "hitbullet = B_Spark\n}\nchain\n{\nhittype = ground\nhitbullet = B_Spark\n"
         "hitscript = sparks\nhitsound = knock.wav\nhitsoundprobability = 100\nhitsoundrange = 25\n"
         "hitsoundpriority = high\n}\n}\n");
    // The lookup returns a plain part, and the cast relies on the text above having declared the
    // id as a bullet.
    auto *main = static_cast<Bullet *>(type("B_Main"));
    Projectile p(nullptr, main);
    // Wood (7 + 1) falls back to the terrain object chain.
    Projectile *made = actor.doHitChain(&p, Vector3(1, 2, 3), 8, Vector3(0, 0, 1), nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getBulletType(), type("B_Spark"));
    // The end point lies 0.01 beyond the hit point, 3 + 0.01, so that the follow-up has a path
    // with a direction. With start and end equal, setPath would leave it unplaced.
    EXPECT_NEAR(made->getEndPoint().z, 3.01f, 1e-5f);
    // A script wins over the hit bullet.
    EXPECT_EQ(actor.doHitChain(&p, Vector3(), 2, Vector3(0, 0, 1), nullptr), nullptr);
    // A sure hit sound plays with the chain's range and priority.
    EXPECT_EQ(world.sounds, (std::vector<std::string>{"knock.wav 25 20"}));
    // Only the first call made a projectile. The follow-up is in the list already when doHitChain
    // returns it, so it must be removed before it is deleted.
    EXPECT_EQ(list.getProjectiles().size(), 1u);
    list.removeProjectile(made);
    delete made;
}

TEST_F(ProjectileActorFixture, BulletsNameTheirEffectAndTheFollowUpShowsIt)
{
    visual_effect_types::loadVisualEffectTypesFromText("visualeffect\n{\nname = strike\n}\n"
                                                       "visualeffect\n{\nname = glow\n}\n",
                                                       "visualeffects.txt");
    auto unknown = std::make_unique<Bullet>();
    // An unknown effect name is refused and logged, and the effect stays at 0, which means none.
    EXPECT_FALSE(unknown->setData("visualeffect", "nothing"));
    EXPECT_TRUE(log.contains("Bullet::setData - Visualeffect with given name not found."));
    EXPECT_EQ(unknown->getVisualEffect(), 0);
    load("Data/Parts/strike.krp",
         "part : Bull\n{\ntype = Bull\nid = B_Strike\nvisualeffect = glow\nnorotation = 1\n}\n"
         "part : Bull\n{\ntype = Bull\nid = B_Shot\nchain\n{\nhittype = ground\nhitbullet = B_Strike\n}\n}\n");
    // Numbers follow the order in the table from 1 on: strike is 1 and glow is 2.
    EXPECT_EQ(static_cast<Bullet *>(type("B_Strike"))->getVisualEffect(), 2);
    Projectile shot(nullptr, static_cast<Bullet *>(type("B_Shot")));
    // A shot without an effect of its own shows none.
    actor.createVisualEffect(&shot, false, nullptr);
    EXPECT_TRUE(world.effects.empty());
    // The call itself shows the effect of the bullet it makes. The shot that caused it has none of
    // its own, so the single effect recorded must belong to the follow-up.
    Projectile *made = actor.doHitChain(&shot, Vector3(1, 0, 1), 2, Vector3(0, 0, 1), nullptr);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(world.effects.size(), 1u);
    EXPECT_EQ(world.effects[0].type, 2);
    EXPECT_EQ(world.effects[0].start.x, 1.0f);
    // A still, unturned strike sends its particles up a little.
    EXPECT_FLOAT_EQ(world.effects[0].velocity.y, 0.0001f);
    list.removeProjectile(made);
    delete made;
    visual_effect_types::deleteTable();
}

// The kind of flash goes by what is left after armour, 30 - 4 = 26 for the first, and not by the
// bullet's own figure. Poison has its own three kinds, each 3 above the plain one of the same
// step.
TEST_F(ProjectileActorFixture, PlayerHitsFlashByTheDamageTaken)
{
    struct Case
    {
        const char *hp;
        bool poison;
        int flash;
    } cases[] = {
        {"30", false, 9},   // 26 taken
        {"60", false, 10},  // 56
        {"120", false, 11}, // 116
        {"10", true, 12},   // 6 of poison
        {"24", true, 13},   // 20
        {"40", true, 14},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.hp);
        world.flashes.clear();
        world.healthUpdates.clear();
        Unit *player = addUnit(0, Vector3(), 500);
        // The flash belongs to a unit under the player's direct control, so the control type is
        // set before the hit. With 500 hit points the unit outlives even the 116.
        player->setDirectControlType(2);
        auto bullet = makeBullet("B_Hit", {}, {{"hp", c.hp}, {"poisondamage", c.poison ? "1" : "0"}});
        Projectile p(nullptr, bullet.get());
        Vector3 push;
        actor.damageUnit(&p, player, nullptr, push, 1.0f, true);
        EXPECT_EQ(world.flashes, std::vector<int>{c.flash});
        EXPECT_EQ(world.healthUpdates, std::vector<int>{0});
    }
}

// The recorded calls are compared in order, so breaking must come before pushing. A crater breaks
// with its own radius and may take several objects; a direct hit reaches 0.4 and takes only the
// nearest. At a height of 6 a crater radius of 8 shrinks to 8 - 6 = 2. A physics impulse pushes
// its own radius and breaks nothing here.
TEST_F(ProjectileActorFixture, ImpactsBreakAndPushTerrainObjects)
{
    struct Case
    {
        const char *what;
        std::vector<std::pair<const char *, const char *>> keys;
        int hitType;
        float height;
        std::vector<std::string> calls;
    } cases[] = {
        {"a ground crater", {{"terrainholeradius", "2"}}, 2, 0.0f, {"damage 2.0 15 0", "push 2.0", "push 0.4"}},
        {"high above the ground the crater shrinks", {{"terrainholeradius", "8"}, {"terrainholedepth", "1"}},
         0, 6.0f, {"damage 2.0 15 0", "push 2.0", "push 0.4"}},
        {"a direct hit on an object", {{"hp", "5"}}, 8, 0.0f, {"damage 0.4 1 1", "push 0.4"}},
        {"physics impulse pushes its own radius",
         {{"hp", "5"}, {"physicsimpulseradius", "3"}},
         8,
         0.0f,
         {"push 3.0", "push 0.4"}},
        {"no breaking", {{"terrainholeradius", "2"}, {"no_terrain_object_breaking", "1"}}, 2, 0.0f, {"push 0.4"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        world.terrain.clear();
        auto bullet = makeBullet("B_Blast", {});
        // The hit block is filled by hand because the keys of a case sit in a vector, which
        // makeBullet's initializer lists can't take.
        bullet->setSub("hit");
        for (const auto &k : c.keys)
            EXPECT_TRUE(bullet->setData(k.first, k.second)) << k.first;
        bullet->setSub(nullptr);
        auto *p = new Projectile(nullptr, bullet.get());
        list.addProjectile(p);
        // The path must be set first, since it also sets the position and the lifetime that the
        // next lines put at the point of impact.
        p->setPath(Vector3(0, c.height, 0), Vector3(0, c.height, 1), 1.0f);
        p->setPosition(Vector3(0, c.height, 1));
        p->setHitType(c.hitType);
        p->setLifeTime(1);
        // Stops as soon as the list is empty, because the actor has then finished with the
        // projectile and the pointer may no longer be used.
        for (int tick = 0; tick < 3 && !list.getProjectiles().empty(); ++tick)
            actor.act(p);
        EXPECT_EQ(world.terrain, c.calls);
        // Still being listed is the sign that the projectile is alive and left for the test to
        // delete.
        if (!list.getProjectiles().empty())
        {
            list.removeProjectile(p);
            delete p;
        }
    }
}
