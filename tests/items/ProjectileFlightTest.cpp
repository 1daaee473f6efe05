// Projectiles in flight against a scripted world: the units left out of a
// shot's ray test, the look ahead of thrown shots, split ray pieces, fire
// setting shots off, the crater and particle push of an impact, and what an
// effect of a shot sets going.
#include "core/GameOptionManager.h"
#include "game/GameRandom.h"
#include "game/UnifiedHandle.h"
#include "items/Bullet.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "items/Weapon.h"
#include "tests/support/PartTestSupport.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/effects/VisualEffectType.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

using namespace game;

namespace
{

using Hit = IProjectileWorld::RayHit;

// Answers the actor from fields that a test fills in, and records what the actor asks for so the
// test can compare it. A test's ray callback usually calls sees() to learn which units are left
// out at that moment. The records pile up over the whole test, so tables of cases that compare
// them clear them between rows.
class FlightWorld : public IProjectileWorld
{
  public:
    // Answers every ray test; no hit without one.
    std::function<Hit(const Vector3 &, const Vector3 &, float)> ray;
    // Holds only units whose flag has been set at least once; sees() takes a unit that is not in
    // here as open to rays.
    std::map<Unit *, bool> collision;
    // Ray tests made, "rays" or "rays without buildings".
    std::vector<std::string> rays;
    // "deform radius height", "particles force radius", "fluid radius ticks".
    std::vector<std::string> calls;
    std::vector<int> flashes;
    std::map<int, Vector3> objects;
    std::vector<std::string> missing;
    void reportMissingCall(const char *callee, const char *) override { missing.push_back(callee); }
    // So large that clamping changes nothing until a test lowers it.
    float innerHalfSize = 1e9f;
    void clampToInnerBounds(float &x, float &z) const override
    {
        // With a half size of 10, 15 becomes 10 and -15 becomes -10; values between stay as they
        // are.
        x = std::max(std::min(x, innerHalfSize), -innerHalfSize);
        z = std::max(std::min(z, innerHalfSize), -innerHalfSize);
    }
    float groundSlope = 0;
    // The ground rises along x alone: at a slope of 0.1, x 10 lies at height 1.
    float getGroundHeight(float x, float) const override { return x * groundSlope; }

    Hit rayTrace(const Vector3 &origin, const Vector3 &direction, float range) override
    {
        // Noted before the callback runs, so a ray test that throws is recorded as well.
        rays.push_back("rays");
        return ray ? ray(origin, direction, range) : Hit();
    }
    Hit rayTraceWithoutBuildings(const Vector3 &origin, const Vector3 &direction, float range) override
    {
        rays.push_back("rays without buildings");
        return ray ? ray(origin, direction, range) : Hit();
    }
    bool setUnitCollisionCheck(Unit *unit, bool check) override
    {
        // emplace adds true for a new unit and leaves an existing flag alone, so the old value can
        // be read before it is overwritten. Returning it lets the caller put back what was there
        // instead of simply turning the check on.
        auto it = collision.emplace(unit, true).first;
        const bool was = it->second;
        it->second = check;
        return was;
    }
    bool sees(Unit *unit) const
    {
        auto it = collision.find(unit);
        return it == collision.end() || it->second;
    }
    // The place is dropped from the record; radius and height are kept to one decimal, which is
    // how the expected strings must be written.
    void deformGround(const Vector3 &, float radius, float height) override
    {
        calls.push_back(text("deform %.1f %.1f", radius, height));
    }
    void pushParticles(const Vector3 &, float force, float radius) override
    {
        calls.push_back(text("particles %.1f %.1f", force, radius));
    }
    void startFluidPush(const Vector3 &, float radius, int ticks) override
    {
        calls.push_back(text("fluid %.1f %d", radius, ticks));
    }
    void startHitFlash(int kind) override { flashes.push_back(kind); }
    bool getObjectPosition(int handle, Vector3 &position) const override
    {
        // An unknown handle returns false and leaves position untouched.
        auto it = objects.find(handle);
        if (it == objects.end())
            return false;
        position = it->second;
        return true;
    }

  private:
    template <typename... Args> static std::string text(const char *format, Args... args)
    {
        // snprintf cuts text that is too long at 63 characters and still ends it, so a long record
        // is shortened and does not overrun.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, format, args...);
        return buffer;
    }
};

// The normal points along -x, back at a shot flying along +x, which is how the tests here fire.
Hit unitHit(Unit *unit, const Vector3 &point, float distance)
{
    Hit hit;
    hit.hit = true;
    hit.unit = unit;
    hit.point = point;
    hit.normal = Vector3(-1, 0, 0);
    hit.distance = distance;
    return hit;
}

// No unit is set, which makes this a hit on an object. The surface type 12 is what a shot must
// report as its hit type after striking it.
Hit wallHit(const Vector3 &point, const Vector3 &normal, float distance)
{
    Hit hit;
    hit.hit = true;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.surfaceHitType = 12;
    return hit;
}

class FlightFixture : public PartTypesFixture
{
  protected:
    void SetUp() override
    {
        PartTypesFixture::SetUp();
        // The options are one shared object, so it is dropped and loaded anew to keep changes from
        // other tests out.
        GameOptionManager::cleanInstance();
        GameOptionManager::getInstance()->load();
    }
    // The fixture owns the unit through owned, while the unit list has a plain pointer to it.
    // Every unit starts active with 100 of 100 hit points and shares unitType, so a change to that
    // type's values reaches all of them unless a test gives a unit another type.
    Unit *addUnit(int owner, const Vector3 &at)
    {
        auto *unit = new ArmorUnit(owner);
        unit->setUnitType(&unitType);
        // Shots leave out units of the shooter's type: one type a side.
        unit->setUnitTypeId(100 + owner);
        unit->setMaxHP(100);
        unit->setHP(100);
        unit->setActive(true);
        unit->setPosition(at);
        units.addUnit(unit);
        owned.emplace_back(unit);
        return unit;
    }
    // Sets the keys by name, as text, in the order given. A refused key fails the test but the
    // bullet is still returned. Every call makes a separate bullet, even for an id used before,
    // and it lives until TearDown.
    Bullet *bullet(const char *id, std::initializer_list<std::pair<const char *, const char *>> keys)
    {
        auto made = std::make_unique<Bullet>();
        made->setData("id", id);
        for (const auto &k : keys)
            EXPECT_TRUE(made->setData(k.first, k.second)) << k.first;
        bullets.push_back(std::move(made));
        return bullets.back().get();
    }
    // The shot is on the heap because the actor can take it off the list during a tick. Shots that
    // a test only launches are made on the stack and kept out of the list, or clearProjectiles()
    // would delete them.
    Projectile *add(Unit *shooter, Bullet *type)
    {
        auto *p = new Projectile(shooter, type);
        list.addProjectile(p);
        return p;
    }
    void clearProjectiles()
    {
        // Asks the list again on every round, so shots that the actor added during the test are
        // deleted too. removeProjectile() only unlinks; the delete is up to the caller.
        while (!list.getProjectiles().empty())
        {
            Projectile *p = list.getProjectiles().back();
            list.removeProjectile(p);
            delete p;
        }
    }
    void TearDown() override
    {
        // Shots were made from units and bullets, so they go first. Units then leave the list
        // before owned frees them.
        clearProjectiles();
        for (auto &unit : owned)
            units.removeUnit(unit.get());
        // Bullets go before the type registry.
        bullets.clear();
        GameOptionManager::cleanInstance();
        PartTypesFixture::TearDown();
    }

    ArmorUnitType unitType;
    UnitList units;
    std::vector<std::unique_ptr<Unit>> owned;
    std::vector<std::unique_ptr<Bullet>> bullets;
    ProjectileList list;
    GameRandom random;
    FlightWorld world;
    // Declared last because it is handed the list, units, random source and world above: members
    // are built in order of declaration and destroyed in reverse, so those outlive it.
    ProjectileActor actor{list, &units, random, &world};
};

} // namespace

TEST_F(FlightFixture, UnitsLeftOutOfAShotSeeRaysAgainHoweverTheTestEnds)
{
    Unit *shooter = addUnit(0, Vector3());
    Unit *friendBeside = addUnit(0, Vector3(2, 0, 0));
    Unit *hidden = addUnit(0, Vector3(3, 0, 0));
    Unit *enemy = addUnit(1, Vector3(10, 0, 0));
    // This flag is off before the shot. Code that turned every unit back on afterwards, instead of
    // restoring the old value, would fail on it.
    world.setUnitCollisionCheck(hidden, false);
    Bullet *shot = bullet("B_Shot", {{"pathtype", "direct"}, {"velocity", "100"}});
    struct Case
    {
        const char *what;
        bool throws;
    } cases[] = {{"the test returns", false}, {"the test throws", true}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both start at the opposite of what is expected, so the test also fails if no ray test is
        // made.
        bool friendSeen = true, enemySeen = false;
        world.ray = [&](const Vector3 &, const Vector3 &, float) -> Hit
        {
            // True if either of the two is seen, so the expected false needs both to be left out.
            friendSeen = world.sees(friendBeside) || world.sees(shooter);
            enemySeen = world.sees(enemy);
            if (c.throws)
                throw std::runtime_error("ray");
            return unitHit(enemy, Vector3(10, 0, 0), 10);
        };
        Projectile p(shooter, shot);
        try
        {
            actor.launchProjectile(shooter, nullptr, &p, shot, Vector3(), Vector3(), Vector3(10, 0, 0),
                                   Vector3(1, 0, 0), 50, enemy, 1.0f);
        }
        catch (const std::runtime_error &)
        {
            // An exception passes through launchProjectile() to here, after the flags were put
            // back. In the row that returns, one would be an error.
            EXPECT_TRUE(c.throws);
        }
        EXPECT_FALSE(friendSeen);
        EXPECT_TRUE(enemySeen);
        EXPECT_TRUE(world.sees(shooter));
        EXPECT_TRUE(world.sees(friendBeside));
        EXPECT_FALSE(world.sees(hidden)) << "off before the shot, off after it";
        if (!c.throws) {
            EXPECT_EQ(p.getHitUnit(), enemy);
        }
    }
}

// The units a shot leaves out are judged as they are at the shot, however
// they changed after joining the list.
TEST_F(FlightFixture, AShotLeavesOutUnitsAsTheyAreNow)
{
    // Side 1: friendly fire spares none of its friends.
    Unit *shooter = addUnit(1, Vector3());
    Unit *other = addUnit(0, Vector3(5, 0, 0));
    Bullet *shot = bullet("B_Shot", {{"pathtype", "direct"}, {"velocity", "100"}});
    // Fires a new shot and tells whether other was hidden during its ray test. seen starts true,
    // so a shot without a ray test counts as not leaving it out.
    const auto leftOut = [&]()
    {
        bool seen = true;
        world.ray = [&](const Vector3 &, const Vector3 &, float) -> Hit
        {
            seen = world.sees(other);
            return Hit();
        };
        Projectile p(shooter, shot);
        actor.launchProjectile(shooter, nullptr, &p, shot, Vector3(), Vector3(), Vector3(10, 0, 0), Vector3(1, 0, 0),
                               50, nullptr, 1.0f);
        return !seen;
    };
    // The rows build on each other: a change stays until a later row undoes it. When other moves
    // to 200 it is still a friend, so distance alone decides, and moving back is enough to leave
    // it out again. In the wreck rows it is hostile, so the age of the wreck makes the difference.
    // Adding or moving a row changes the start of those after it.
    struct Case
    {
        const char *what;
        std::function<void()> change;
        bool leftOut;
    } cases[] = {
        {"a hostile unit near the muzzle", [] {}, false},
        {"given to the shooter's side", [&] { other->setOwner(1); }, true},
        {"hostile again", [&] { other->setOwner(0); }, false},
        {"of the shooter's type", [&] { other->setUnitTypeId(shooter->getUnitTypeId()); }, true},
        {"of its own type again, a friend", [&] { other->setUnitTypeId(100), other->setOwner(1); }, true},
        {"moved out of reach", [&] { other->setPosition(Vector3(200, 0, 0)); }, false},
        {"back near the muzzle", [&] { other->setPosition(Vector3(5, 0, 0)); }, true},
        {"put out of play", [&] { other->setActive(false); }, false},
        {"in play again", [&] { other->setActive(true); }, true},
        {"hostile again", [&] { other->setOwner(0); }, false},
        {"a wreck, not yet long", [&] { other->setDestroyed(true); }, false},
        {"a wreck for a while", [&] { other->setDestroyedTime(135); }, true},
        {"mended", [&] { other->setDestroyed(false); }, false},
    };
    for (const Case &c : cases)
    {
        c.change();
        EXPECT_EQ(leftOut(), c.leftOut) << c.what;
    }
}

TEST_F(FlightFixture, AShotStrikingAnObjectTakesItsSurfaceHitType)
{
    // At this velocity a shot covers one unit a tick, so the wall at 4 gives a life of 4 ticks,
    // and the end point moves from the aimed 9 back to 4.
    Bullet *shot = bullet("B_Shot", {{"pathtype", "direct"}, {"velocity", "67"}});
    world.ray = [](const Vector3 &, const Vector3 &, float) { return wallHit(Vector3(4, 0, 0), Vector3(-1, 0, 0), 4); };
    Projectile p(nullptr, shot);
    actor.launchProjectile(nullptr, nullptr, &p, shot, Vector3(), Vector3(), Vector3(9, 0, 0), Vector3(1, 0, 0), 20,
                           nullptr, 1.0f);
    EXPECT_EQ(p.getHitType(), 12);
    EXPECT_FLOAT_EQ(p.getEndPoint().x, 4.0f);
    EXPECT_EQ(p.getLifeTime(), 4);
    EXPECT_FLOAT_EQ(p.getHitNormal().x, -1.0f);
}

TEST_F(FlightFixture, ThrownShotsTurnOffWallsAndStrikeHostileUnitsAhead)
{
    Unit *thrower = addUnit(0, Vector3(-5, 0, 0));
    Unit *enemy = addUnit(1, Vector3(1, 0, 0));
    Unit *friendUnit = addUnit(0, Vector3(1, 0, 0));
    // The shot starts at x 1 with a speed of 1 along x. Turned back, it keeps 0.65 of that, or
    // 0.35 if sticky, with the sign reversed. The limit of half a unit is exclusive: at 0.5 the
    // wall is ignored. A unit of the thrower's side counts as a wall and is not recorded as hit.
    struct Case
    {
        const char *what;
        bool sticky;
        Hit hit;
        Unit *hitUnit;
        float vx; // after the tick; 1 when nothing turned it
    } cases[] = {
        {"a wall close ahead turns it back at 0.65", false, wallHit(Vector3(1.3f, 1, 0), Vector3(-1, 0, 0), 0.3f),
         nullptr, -0.65f},
        {"a sticky one keeps 0.35", true, wallHit(Vector3(1.3f, 1, 0), Vector3(-1, 0, 0), 0.3f), nullptr, -0.35f},
        {"a wall half a unit away or more is left", false, wallHit(Vector3(1.5f, 1, 0), Vector3(-1, 0, 0), 0.5f),
         nullptr, 1.0f},
        {"a hostile unit close ahead is struck", false, unitHit(enemy, Vector3(1.3f, 1, 0), 0.3f), enemy, 1.0f},
        {"a friend is bounced off", false, unitHit(friendUnit, Vector3(1.3f, 1, 0), 0.3f), nullptr, -0.65f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Bullet *lob = bullet("B_Lob", {{"pathtype", "gravity"}, {"sticky", c.sticky ? "1" : "0"}});
        Projectile *p = add(thrower, lob);
        p->setLifeTime(50);
        p->setPosition(Vector3(1, 1, 0));
        p->setVelocity(Vector3(1, 0, 0));
        // Starts true, so the check after the tick fails if the shot does not look ahead at all.
        bool throwerSeen = true;
        world.ray = [&](const Vector3 &, const Vector3 &direction, float range)
        {
            throwerSeen = world.sees(thrower);
            EXPECT_FLOAT_EQ(direction.x, 1.0f);
            EXPECT_FLOAT_EQ(range, 1.9f);
            return c.hit;
        };
        actor.act(p);
        EXPECT_FALSE(throwerSeen);
        EXPECT_TRUE(world.sees(thrower));
        EXPECT_NEAR(p->getVelocity().x, c.vx, 1e-5f);
        EXPECT_EQ(p->getHitUnit(), c.hitUnit);
        // A strike cuts the life to 1, so the shot ends on the spot; otherwise the tick takes the
        // usual one off 50.
        EXPECT_EQ(p->getLifeTime(), c.hitUnit != nullptr ? 1 : 49);
        list.removeProjectile(p);
        delete p;
    }
}

TEST_F(FlightFixture, SplitPiecesFindTheUnitOnTheWayAndStopLooking)
{
    Unit *shooter = addUnit(0, Vector3());
    Unit *enemy = addUnit(1, Vector3(25, 0, 0));
    Bullet *shot = bullet("B_Split", {{"pathtype", "direct"}, {"velocity", "67"}, {"splitraytrace", "4"}});
    Projectile *p = add(shooter, shot);
    // The launch test leaves every unit out; the pieces find them.
    world.ray = [&](const Vector3 &origin, const Vector3 &direction, float range)
    {
        // Answers a hit only if the enemy is not left out and x 25 lies on the piece. From x 19 a
        // piece of ten reaches 29, so it hits with 6 to go; from x 0 it reaches 10 and misses.
        const float reach = origin.x + direction.x * range;
        return !world.sees(enemy) || origin.x > 25 || reach < 25 ? Hit()
                                                                 : unitHit(enemy, Vector3(25, 0, 0), 25 - origin.x);
    };
    actor.launchProjectile(shooter, nullptr, p, shot, Vector3(), Vector3(), Vector3(40, 0, 0), Vector3(1, 0, 0), 40,
                           nullptr, 1.0f);
    // With every unit hidden at launch, the shot keeps its whole way: 40 units at one a tick.
    EXPECT_EQ(p->getHitUnit(), nullptr);
    EXPECT_EQ(p->getLifeTime(), 40);
    EXPECT_TRUE(world.missing.empty());
    // Drops the launch test from the record, so that what follows counts pieces alone.
    world.rays.clear();
    std::vector<int> piecesAt;
    // The limit of 30 ticks stays below the shot's life of 40, so p is still there to read even if
    // no piece finds the unit.
    for (int tick = 1; tick <= 30 && p->getHitUnit() == nullptr; ++tick)
    {
        // A tick counts as one with a piece when the record grew during it. The piece at tick 20
        // starts from x 19 because the shot has moved 19 times by then.
        const size_t before = world.rays.size();
        actor.act(p);
        if (world.rays.size() > before)
            piecesAt.push_back(tick);
    }
    // Pieces of ten units each tenth of the way; the third reaches x 25.
    EXPECT_EQ(piecesAt, (std::vector<int>{1, 10, 20}));
    EXPECT_EQ(world.rays.back(), "rays without buildings");
    EXPECT_EQ(p->getHitUnit(), enemy);
    // 999 marks that the search is over. The extra tick at the end must add no ray test, although
    // the shot is still flying.
    EXPECT_EQ(p->getSplitPieceIndex(), 999);
    EXPECT_FLOAT_EQ(p->getEndPoint().x, 25.0f);
    // Tested from x 19, six to go at speed 1.
    EXPECT_EQ(p->getLifeTime(), 6);
    const size_t made = world.rays.size();
    actor.act(p);
    EXPECT_EQ(world.rays.size(), made);
}

TEST_F(FlightFixture, SplitShotsStillStrikeSmallTargetsCloseToTheMuzzle)
{
    ArmorUnitType smallType;
    smallType.getValues().smalltarget = true;
    Unit *shooter = addUnit(0, Vector3());
    // 2.9 and 3.1 lie on either side of the limit of 3. bigNear is closer than both and still left
    // out, so it takes both a small target and a short distance to be seen at launch.
    Unit *smallNear = addUnit(1, Vector3(2.9f, 0, 0));
    Unit *smallFar = addUnit(1, Vector3(3.1f, 0, 0));
    Unit *bigNear = addUnit(1, Vector3(0, 0, 2));
    for (Unit *small : {smallNear, smallFar})
        small->setUnitType(&smallType);
    Bullet *shot = bullet("B_Split", {{"pathtype", "direct"}, {"velocity", "67"}, {"splitraytrace", "4"}});
    // Reading a unit that was not recorded gives false, so the check on smallNear also proves that
    // the ray test ran.
    std::map<Unit *, bool> seen;
    world.ray = [&](const Vector3 &, const Vector3 &, float)
    {
        for (Unit *unit : {shooter, smallNear, smallFar, bigNear})
            seen[unit] = world.sees(unit);
        return Hit();
    };
    Projectile p(shooter, shot);
    actor.launchProjectile(shooter, nullptr, &p, shot, Vector3(), Vector3(), Vector3(40, 0, 0), Vector3(1, 0, 0), 40,
                           nullptr, 1.0f);
    EXPECT_TRUE(seen[smallNear]) << "a small target within 3 of the muzzle";
    EXPECT_FALSE(seen[smallFar]);
    EXPECT_FALSE(seen[bigNear]);
    EXPECT_FALSE(seen[shooter]);
    for (Unit *unit : {shooter, smallNear, smallFar, bigNear})
        EXPECT_TRUE(world.sees(unit));
}

TEST_F(FlightFixture, FireAndBlastsCloseBySetOffAShotThatFearsThem)
{
    // The key names a loaded bullet.
    load("Data/Parts/fear.krp", "part : Bull\n{\ntype = Bull\nid = B_Pop\n}\n"
                                "part : Bull\n{\ntype = Bull\nid = B_Mine\nhitbyprojectilebullet = B_Pop\n}\n");
    auto *mine = static_cast<Bullet *>(type("B_Mine"));
    auto *pop = static_cast<Bullet *>(type("B_Pop"));
    // The key holds an id as text; this makes sure it was resolved to the loaded bullet itself,
    // which the last check in the loop compares with.
    ASSERT_EQ(mine->getHitByProjectileBullet(), pop);
    // The first five rows have no hit keys and differ only in id and distance, so the id decides
    // what counts as fire and how far it reaches: flames work at 2 but not 2.6, a fire ball at 1.4
    // but not 2. The last two share damage and range, and the poison key alone keeps the second
    // from setting the mine off.
    struct Case
    {
        const char *what;
        const char *id;
        std::vector<std::pair<const char *, const char *>> hitKeys;
        float distance;
        bool setOff;
    } cases[] = {
        {"flames at 2", "B_Flame1", {}, 2.0f, true},
        {"flames at 2.6", "B_Flame1", {}, 2.6f, false},
        {"a fire ball at 1.4", "B_FFire", {}, 1.4f, true},
        {"a fire ball at 2", "B_FFire", {}, 2.0f, false},
        {"a harmless pellet at 1", "B_Pellet", {}, 1.0f, false},
        {"a blast at 1", "B_Blast", {{"hp", "5"}, {"damagerange", "2"}}, 1.0f, true},
        {"a poison blast at 1", "B_Gas", {{"hp", "5"}, {"damagerange", "2"}, {"poisondamage", "1"}}, 1.0f, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Bullet *other = bullet(c.id, {{"pathtype", "static"}});
        // Sends the keys that follow into the bullet's hit values; setSub(nullptr) switches back
        // to the top level.
        other->setSub("hit");
        for (const auto &k : c.hitKeys)
            EXPECT_TRUE(other->setData(k.first, k.second)) << k.first;
        other->setSub(nullptr);
        Projectile *near = add(nullptr, other);
        near->setPosition(Vector3(c.distance, 0, 0));
        near->setLifeTime(20);
        Projectile *p = add(nullptr, mine);
        p->setLifeTime(20);
        // Only the mine gets a tick. The other shot just lies there, so whatever happens comes
        // from the mine noticing it.
        actor.act(p);
        EXPECT_EQ(p->getLifeTime(), c.setOff ? 0 : 19);
        // The mine and the shot beside it make two; going off adds B_Pop as a third at the back of
        // the list. The size is asserted before back() is read.
        const size_t expected = c.setOff ? 3u : 2u;
        ASSERT_EQ(list.getProjectiles().size(), expected);
        if (c.setOff) {
            EXPECT_EQ(list.getProjectiles().back()->getBulletType(), pop);
        }
        // Without this, a fire left over from one row could set off the mine of the next.
        clearProjectiles();
    }
}

TEST_F(FlightFixture, ACraterDeformsTheGroundAndPushesParticles)
{
    // The second number of deform follows the height of the shot, 0 on the ground and 2 in the row
    // above it. Without impulse keys the particles get force 1 and radius 5; the third row's keys
    // replace both. Poison suppresses the particle push as well as the crater.
    struct Case
    {
        const char *what;
        std::vector<std::pair<const char *, const char *>> keys;
        float height;
        std::vector<std::string> calls;
    } cases[] = {
        {"on the ground", {{"terrainholeradius", "4"}}, 0.0f, {"deform 4.0 0.0", "particles 1.0 5.0"}},
        {"a little above it", {{"terrainholeradius", "4"}, {"terrainholedepth", "1"}}, 2.0f,
         {"deform 4.0 2.0", "particles 1.0 5.0"}},
        {"with its own impulse",
         {{"terrainholeradius", "4"}, {"physicsimpulseradius", "3"}, {"physicsimpulsefactor", "2"}},
         0.0f,
         {"deform 4.0 0.0", "particles 2.0 3.0"}},
        {"poison leaves the ground", {{"terrainholeradius", "4"}, {"poisondamage", "1"}}, 0.0f, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        world.calls.clear();
        Bullet *blast = bullet("B_Blast", {});
        blast->setSub("hit");
        for (const auto &k : c.keys)
            EXPECT_TRUE(blast->setData(k.first, k.second)) << k.first;
        blast->setSub(nullptr);
        Projectile *p = add(nullptr, blast);
        p->setPosition(Vector3(0, c.height, 0));
        // 2 is the hit type that a chain with "hittype = ground" answers to in the ground strike
        // test below; a shot above the ground gets 0 instead.
        p->setHitType(c.height > 0.0f ? 0 : 2);
        // With no life left, the impact comes on this very tick.
        p->setLifeTime(0);
        actor.act(p);
        // The order counts too: the ground is deformed before the particles are pushed.
        EXPECT_EQ(world.calls, c.calls);
        clearProjectiles();
    }
}

TEST_F(FlightFixture, EffectsOfShotsFlashFollowAndPushFluids)
{
    // The effect types go into a table outside the fixture, so this test deletes it itself at the
    // end. The bullets below name their effects by these names.
    visual_effect_types::loadVisualEffectTypesFromText(
        "visualeffect\n{\nname = spark\n}\nvisualeffect\n{\nname = explosion3\n}\n"
        "visualeffect\n{\nname = cluster_main_explosion\n}\nvisualeffect\n{\nname = electric_flow\n}\n",
        "visualeffects.txt");
    // The name of the effect alone picks the flash, as the bullets have no other keys; spark sets
    // off none.
    struct Case
    {
        const char *effect;
        std::vector<int> flashes;
    } cases[] = {{"spark", {}}, {"explosion3", {3}}, {"cluster_main_explosion", {15}}, {"electric_flow", {6}}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.effect);
        world.flashes.clear();
        Bullet *shot = bullet("B_Fx", {{"visualeffect", c.effect}});
        Projectile p(nullptr, shot);
        actor.createVisualEffect(&p, false, nullptr);
        EXPECT_EQ(world.flashes, c.flashes);
    }

    world.calls.clear();
    Bullet *wave = bullet("B_Wave", {{"visualeffect", "spark"}, {"fluidpushtime", "300"}, {"fluidpushradius", "6"}});
    Projectile pushing(nullptr, wave);
    actor.createVisualEffect(&pushing, false, nullptr);
    // The push time of 300 becomes 20 ticks, 15 to a tick, while the radius passes through
    // unchanged.
    EXPECT_EQ(world.calls, std::vector<std::string>{"fluid 6.0 20"});

    // A follow handle makes the shot follow; it then rides with the object.
    Projectile riding(nullptr, wave);
    riding.setLifeTime(5);
    // The bit marks the handle as a terrain object and 7 is its number. The same combined value is
    // the key in world.objects, so both must be built the same way.
    const int handle = int(UNIFIED_HANDLE_BIT_TERRAIN_OBJECT | 7);
    riding.setFollowHandle(handle);
    actor.createVisualEffect(&riding, false, nullptr);
    EXPECT_TRUE(riding.isFollowing());
    EXPECT_TRUE(world.missing.empty());
    world.objects[handle] = Vector3(3, 4, 5);
    // A static shot does not travel by itself, so a height of 4 after the tick can only come from
    // the object it follows.
    Projectile *moving = add(nullptr, bullet("B_Ride", {{"pathtype", "static"}}));
    moving->setFollowHandle(handle);
    moving->setLifeTime(5);
    actor.act(moving);
    EXPECT_FLOAT_EQ(moving->getPosition().y, 4.0f);
    visual_effect_types::deleteTable();
}

TEST_F(FlightFixture, HostileEyesSeeAPlaceUnlessSomethingStandsWellBeforeIt)
{
    // Set on the type all units here share. The eyes see 2 further than this range, hence the rows
    // at 12 and 12.5.
    unitType.getValues().visionrange = 10;
    Unit *watcher = addUnit(1, Vector3(0, 0, 0));
    Unit *smallFriend = addUnit(1, Vector3(-1, 0, 0));
    // A unit of the side that is asked about. It stands 9.5 from the place at 12.5, within its own
    // range, so that row would turn true if it counted as a hostile eye.
    addUnit(0, Vector3(3, 0, 0));
    // A wall blocks the view unless it is within 4 of the place: at 4.5 it is 3.5 short of 8 and
    // ignored, at 2 it is 6 short and hides the place.
    struct Case
    {
        const char *what;
        Vector3 place;
        float blockedAt; // 0 for a clear line
        bool seen;
    } cases[] = {
        {"in range on a clear line", Vector3(8, 0, 0), 0.0f, true},
        {"at the range and 2 more", Vector3(12, 0, 0), 0.0f, true},
        {"beyond it", Vector3(12.5f, 0, 0), 0.0f, false},
        {"a wall close to the watcher", Vector3(8, 0, 0), 2.0f, false},
        {"a wall within 4 of the place", Vector3(8, 0, 0), 4.5f, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        bool friendsSeen = true;
        world.ray = [&](const Vector3 &origin, const Vector3 &, float) -> Hit
        {
            friendsSeen = world.sees(watcher) || world.sees(smallFriend);
            // The line starts 2 above the watcher, which stands at height 0.
            EXPECT_FLOAT_EQ(origin.y, 2.0f);
            return c.blockedAt > 0.0f ? wallHit(Vector3(c.blockedAt, 2, 0), Vector3(-1, 0, 0), c.blockedAt) : Hit();
        };
        EXPECT_EQ(actor.isSeenByHostileUnit(0, c.place), c.seen);
        // Beyond the range no ray is cast, so friendsSeen would still hold its starting value
        // there and says nothing.
        if (c.place.x < 12.5f) {
            EXPECT_FALSE(friendsSeen);
        }
        EXPECT_TRUE(world.sees(watcher) && world.sees(smallFriend));
    }
    // The same eyes spot the place for their own side while they live.
    world.ray = nullptr;
    // With no callback every ray misses, so range, side and life decide alone.
    EXPECT_TRUE(actor.isSeenByFriendlyUnit(1, Vector3(8, 0, 0)));
    EXPECT_FALSE(actor.isSeenByFriendlyUnit(2, Vector3(8, 0, 0))) << "no unit of side 2";
    // Both have to die: the watcher is 8 from the place and the other 9, so either one would still
    // see it.
    watcher->setHP(0);
    smallFriend->setHP(0);
    EXPECT_FALSE(actor.isSeenByFriendlyUnit(1, Vector3(8, 0, 0)));
}

TEST_F(FlightFixture, AGroundHitStrikesOnTheGroundInsideTheMap)
{
    load("Data/Parts/strike.krp",
         "part : Bull\n{\ntype = Bull\nid = B_Dust\n}\n"
         "part : Bull\n{\ntype = Bull\nid = B_Shell\nchain\n{\nhittype = ground\nhitbullet = B_Dust\n}\n}\n");
    // Together these tell clamping before the height lookup from clamping after it: x 15 is cut to
    // 10, where the ground is at 1, while the height taken at 15 would be 1.5.
    world.innerHalfSize = 10;
    world.groundSlope = 0.1f;
    auto *shell = static_cast<Bullet *>(type("B_Shell"));
    Projectile *p = add(nullptr, shell);
    p->setPath(Vector3(0, 3, -2), Vector3(15, 3, -2), 1.0f);
    // Matches the "hittype = ground" of the chain, which puts B_Dust where the shell struck.
    p->setHitType(2);
    p->setLifeTime(0);
    actor.act(p); // the shell goes, its dust stays
    // p is gone from the list by now and must not be used. What is left is the dust, and the
    // assert makes sure there is one before back() is called.
    ASSERT_EQ(list.getProjectiles().size(), 1u);
    const Vector3 at = list.getProjectiles().back()->getPosition();
    EXPECT_FLOAT_EQ(at.x, 10.0f);
    EXPECT_FLOAT_EQ(at.y, 1.0f) << "on the ground at the clamped point";
    EXPECT_FLOAT_EQ(at.z, -2.0f);
}

// The demo's own scatter gun pellets, read from its part files: each shot
// flies its ray to a raider, hits it and takes its hit points until it falls.
TEST_F(FlightFixture, TheDemosPelletsFlyHitAndKillARaider)
{
    for (const char *file : {"demo_base.krp", "demo_weapons.krp"})
    {
        // VARN_SOURCE_DIR has to be defined by the build as a string, so the test finds the files
        // whatever directory it runs in.
        const std::string path = std::string(VARN_SOURCE_DIR) + "/demo/Data/Parts/Demo/" + file;
        std::FILE *in = std::fopen(path.c_str(), "rb");
        ASSERT_NE(in, nullptr) << path;
        std::string text;
        char buffer[4096];
        // Reads in blocks until fread returns 0; append takes n bytes, as the last block is
        // usually shorter than the buffer.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            text.append(buffer, n);
        std::fclose(in);
        // Loaded under the game's own relative path, not the path on disk.
        load(std::string("Data/Parts/Demo/") + file, text);
    }
    // Gives null if W_Scatter is missing or is not a weapon, and the assert then stops the test
    // before the pointer is used.
    auto *weapon = dynamic_cast<Weapon *>(type("W_Scatter"));
    ASSERT_NE(weapon, nullptr);
    Bullet *pellet = weapon->getBulletType();
    ASSERT_NE(pellet, nullptr);
    Unit *walker = addUnit(0, Vector3());
    Unit *raider = addUnit(1, Vector3(10, 0, 0));
    raider->setMaxHP(60); // the demo raider's "hp"
    raider->setHP(60);
    // The raider is hit whenever it is open to rays, at 10 from the muzzle. The direction is not
    // looked at, so scatter cannot make a pellet miss.
    world.ray = [&](const Vector3 &origin, const Vector3 &, float)
    { return world.sees(raider) ? unitHit(raider, Vector3(10, 1, 0), 10 - origin.x) : Hit(); };
    // A shot of the scatter gun is its six pellets.
    const int pellets = weapon->getValues().raytraceAmount;
    EXPECT_EQ(pellets, 6);
    int shots = 0;
    // The limit of 20 shots ends the test with a failure instead of hanging if the pellets do no
    // damage.
    while (!raider->isDestroyed() && shots < 20)
    {
        for (int k = 0; k < pellets && !raider->isDestroyed(); ++k)
        {
            Projectile *p = add(walker, pellet);
            actor.launchProjectile(walker, nullptr, p, pellet, Vector3(0, 1, 0), Vector3(0, 1, 0),
                                   Vector3(10, 1, 0), Vector3(1, 0, 0), weapon->getRange(), raider, 1.0f);
            // Checked before the ticks, because the pellet leaves the list during them and p may
            // not be used after that.
            EXPECT_EQ(p->getHitUnit(), raider);
            // Runs the pellet to its end before the next is launched, so the list holds one shot
            // at a time and front() is that pellet. 100 ticks is the limit if it does not finish.
            for (int tick = 0; tick < 100 && !list.getProjectiles().empty(); ++tick)
                actor.act(list.getProjectiles().front());
            EXPECT_TRUE(list.getProjectiles().empty());
        }
        ++shots;
        // "hp" 8 at 10 units from the muzzle falls to about two thirds: 5
        // a pellet, 30 a shot.
        EXPECT_EQ(raider->getHP(), std::max(60 - 30 * shots, 0));
    }
    EXPECT_TRUE(raider->isDestroyed());
    EXPECT_EQ(shots, 2);
    // The kill is credited to the unit that fired, carried from the launch through to the damage.
    EXPECT_EQ(raider->getHitByUnit(), walker);
}
