// Direct control on a recording player's side: moves, jumps, the empty-clip
// latch, the one-shell shotgun, the aim sectors with their hysteresis, the
// rechargeable weapon and the scripted control's input record.
#include "items/Bullet.h"
#include "items/Flashlight.h"
#include "terrain/ColorMap.h"
#include "visual/models/AnimationSet.h"
#include "items/Part.h"
#include "items/Weapon.h"
#include "tests/support/PartTestSupport.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitCombat.h"
#include "units/UnitControls.h"
#include "units/UnitType.h"
#include "core/GameOptionIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace game;

namespace
{

// Times in these part texts are milliseconds, and the tests count them in ticks of 15 ms. A
// rechargemintime of 150 therefore shows up as 10 ticks and a rechargemaxtime of 900 as 60. The
// ids matter too: the squash test looks up B_Squash by name, and the message key expected for an
// inoperable weapon is built from W_Rifle.
const char *const ARMS =
    "part : Bull\n{\ntype = Bull\nid = B_Slug\npathtype = ray\n}\n"
    "part : Bull\n{\ntype = Bull\nid = B_Squash\npathtype = ray\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Rifle\nbullettype = B_Slug\nrange = 30\nfirewaittime = 150\n"
    "firereloadtime = 4500\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Clip\nbullettype = B_Slug\nrange = 30\nclipsize = 6\n"
    "clipemptysound = click.wav\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Shotg\nbullettype = B_Slug\nrange = 30\nclipsize = 8\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Charge\nbullettype = B_Slug\nrange = 30\nrechargebulletsteps = 4\n"
    "rechargemintime = 150\nrechargepeaktime = 450\nrechargemaxtime = 900\nrechargeeffect = charge_glow\n}\n";

// A world with no map, no unit list and a random source stuck at 0, so results depend on what a
// test sets. Sounds and effects are written down instead of played, and the tests read those
// lists.
class ControlWorld : public IUnitWorld
{
  public:
    GameMap *getMap() const override { return nullptr; }
    UnitList *getUnits() const override { return nullptr; }
    int getTick() const override { return tick; }
    int nextRandom() override { return 0; }
    int getLocalPlayer() const override { return 0; }
    int getIntOption(int id) const override
    {
        // An option that no test has set reads as 0, which leaves the upward aim mode off by
        // default. The lookup uses find because this method is const and operator[] would insert.
        auto it = options.find(id);
        return it != options.end() ? it->second : 0;
    }
    void requestCombatWindowUpdate(int) override {}
    void requestUnitHealthUpdate(int) override {}
    // Only the file name is kept, so a test can tell which sounds played and how often, but not
    // where or how loud.
    void playSound(const char *file, const Vector3 &, int, float, int) override { sounds.push_back(file); }
    Vector3 getCameraPosition() const override { return Vector3(); }
    void recreateVisualForParts(Unit &) override {}
    bool isBlockedAtHeight(float, float, float) const override { return false; }
    int countObstaclesAboveHeight(int, int, float) const override { return 0; }
    int getObstacleAboveHeight(int, int, float) const override { return 0; }
    bool findPath(Path &, float, float, float, float, float, float, int, int, int, int) override { return false; }
    void addUnitObstacle(Unit &, int, int, bool, bool, bool, int) override {}
    void removeUnitObstacle(Unit &, int, int, bool, bool, bool, int) override {}
    void moveUnitObstacle(Unit &, int, int, int, int, bool, bool, bool, int) override {}
    ::VisualEffect *createUnitEffect(Unit &, const char *name, const Vector3 &, const Vector3 &, int, int ticks) override
    {
        // The entry joins name, duration and current tick, for example "charge_glow 6 at 3", so
        // one string comparison checks both the timing and the length of an effect.
        effects.push_back(std::string(name) + " " + std::to_string(ticks) + " at " + std::to_string(tick));
        return nullptr;
    }
    // Nothing in this class advances the tick; a test that depends on time raises it before each
    // call.
    int tick = 0;
    std::map<int, int> options;
    std::vector<std::string> effects;
    std::vector<std::string> sounds;
};

// Stands in for the player's side. A test fills the set of held control codes, and the code under
// test reports back through the fire flags and the message list.
class HeldKeys : public IUnitControlInput
{
  public:
    bool isControlHeld(int code, Unit &) override { return held.count(code) != 0; }
    // Keeps just the latest report, so a check on these flags must come straight after the call it
    // is about.
    void setFiresPreviously(Unit &, bool primary, bool secondary) override
    {
        lastPrimary = primary;
        lastSecondary = secondary;
        reports++;
    }
    bool isFirstPersonView(int) const override { return firstPerson; }
    bool isFireMode(int) const override { return true; }
    float getCameraAngle() const override { return cameraAngle; }
    void showCombatMessage(const char *key) override { messages.push_back(key); }
    // Player 0 alone can have a first-person unit, which matches the fixture's unit, made with
    // owner 0.
    Unit *getFirstPersonUnit(int player) const override { return player == 0 ? firstPersonUnit : nullptr; }
    PointerTarget getPointerTarget(int) const override { return pointer; }

    std::set<int> held;
    bool firstPerson = false;
    float cameraAngle = 0.0f;
    bool lastPrimary = false, lastSecondary = false;
    int reports = 0;
    std::vector<std::string> messages;
    Unit *firstPersonUnit = nullptr;
    PointerTarget pointer;
};

// Gives every test one live unit of owner 0 under direct player control, with the weapon texts
// loaded and the fake input installed. Tests arm the unit, change the held keys and call the actor
// directly, with no game loop between the calls.
class UnitControlFixture : public PartTypesFixture
{
  protected:
    void SetUp() override
    {
        PartTypesFixture::SetUp();
        load("Data/Parts/arms.krp", ARMS);
        setUnitControlInput(&keys);
        // The body turns by turning / 67 degrees a tick, so 134 gives the round step of 2 degrees
        // that the heading checks below rely on.
        unitType.getValues().turning = 134.0f;
        unitType.getValues().turningaccuracy = 1.0f;
        unit.setUnitType(&unitType);
        unit.setActive(true);
        unit.setHP(100);
        unit.setDirectControl(true);
        unit.setDirectControlType(DIRECT_CONTROL_PLAYER);
    }
    void TearDown() override
    {
        // The input is installed through a global pointer to a member of this fixture, so it has
        // to be cleared before the fixture goes away and the next test starts.
        setUnitControlInput(nullptr);
        PartTypesFixture::TearDown();
    }
    // Puts the weapon type straight into the slot, without a part tree or initWeapons, and selects
    // that slot. It marks the weapon operable, so a test that wants a broken one must say so after
    // this call.
    void arm(const char *weaponId, int slot = 0)
    {
        unit.setWeaponType(slot, static_cast<Weapon *>(type(weaponId)));
        unit.setWeaponOperable(slot, true);
        unit.setWeaponActive(slot, true);
        unit.setSelectedWeapon(slot);
    }
    // Runs one pass over the held keys with fresh flags. Nothing carries over in the flags, but
    // state kept in the unit does, such as the fire latch or a running jump, and several tests
    // depend on that.
    UnitControlFlags controls()
    {
        UnitControlFlags flags;
        actor.actPlayerControls(unit, flags);
        return flags;
    }

    // The actor is built with the address of the world, so the world is declared first and
    // destroyed last.
    ControlWorld world;
    HeldKeys keys;
    ArmorUnitType unitType;
    ArmorUnit unit{0};
    ArmorUnitActor actor{&world};
};

} // namespace

TEST_F(UnitControlFixture, KeysMoveAndTurn)
{
    // The direction flags are indexed forward 0, backward 1, left 2 and right 3; here two of them
    // are set together for a diagonal move.
    keys.held = {CONTROL_FORWARD, CONTROL_LEFT};
    UnitControlFlags f = controls();
    EXPECT_TRUE(f.moving);
    EXPECT_TRUE(f.dir[0] && f.dir[2] && !f.dir[1] && !f.dir[3]);
    EXPECT_FALSE(f.turning) << "turn keys count only with upward aim";

    world.options[OPTION_GAME_MODE_AIM_UPWARD] = 1;
    unit.setRotation(0.0f, 1.0f, 0.0f);
    keys.held = {CONTROL_TURN_LEFT};
    f = controls();
    EXPECT_FALSE(f.moving);
    EXPECT_TRUE(f.turning && f.turnLeft);
    // A left turn lowers the heading by 1.1 steps of 2 degrees. From 1 that would be -1.2, so the
    // wanted heading wraps round to 358.8 instead of going negative.
    EXPECT_NEAR(f.wantedHeading, 360.0f + 1.0f - 1.1f * 2.0f, 0.001f);

    // No player's side installed: the unit stands.
    setUnitControlInput(nullptr);
    keys.held = {CONTROL_FORWARD};
    EXPECT_FALSE(controls().moving);
}

// Every refused case differs from the "free" one in a single condition, so a failure names the
// gate that broke. A pending action of -1 means there is none.
TEST_F(UnitControlFixture, JumpNeedsMovementAndNoBurstOrCooldown)
{
    struct Case
    {
        const char *name;
        bool moving;
        int burst;
        int cooldown;
        int pending;
        bool jumps;
    } cases[] = {
        {"free", true, 0, 0, -1, true},
        {"standing", false, 0, 0, -1, false},
        {"in a burst", true, 2, 0, -1, false},
        {"cooling down", true, 0, 5, -1, false},
        {"action pending", true, 0, 0, 3, false},
    };
    for (const Case &c : cases)
    {
        // The first case leaves a jump running on the shared unit; without this reset the refused
        // cases would find its counter and length still set.
        unit.setJumpCounter(0);
        unit.setJumpLength(0);
        unit.setBurstCount(c.burst);
        unit.setJumpNotAllowedTime(c.cooldown);
        unit.setPendingAction(c.pending);
        keys.held = {CONTROL_JUMP};
        if (c.moving)
            keys.held.insert(CONTROL_FORWARD);
        controls();
        EXPECT_EQ(unit.getJumpCounter(), c.jumps ? UnitActor::PLAYER_JUMP_TICKS : 0) << c.name;
        EXPECT_EQ(unit.getJumpLength(), c.jumps ? 66 : 0) << c.name;
    }
}

// The latch separates a press from a held key. The first pass on an empty clip clicks and latches,
// later passes with the key still down stay silent, and a pass without the key releases the latch.
TEST_F(UnitControlFixture, EmptyClipClicksOncePerPress)
{
    arm("W_Clip");
    unit.setWeaponClip(0, 0);
    keys.held = {CONTROL_FIRE};
    // The fire request stays true on all three passes; the latch holds back the click, not the
    // request.
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(controls().fireRequest);
    EXPECT_EQ(world.sounds.size(), 1u);
    EXPECT_TRUE(keys.lastPrimary);
    keys.held.clear();
    // Emptying the key set is not enough by itself: a control pass has to see the key up before
    // the latch drops.
    controls();
    EXPECT_FALSE(unit.isFireLatch());
    keys.held = {CONTROL_FIRE};
    controls();
    EXPECT_EQ(world.sounds.size(), 2u);

    // A loaded clip, or a weapon without an ammunition slot, never clicks.
    keys.held.clear();
    // Releases the latch again, so that the silence checked next comes from the loaded clip and
    // not from a latch left by the previous press.
    controls();
    unit.setWeaponClip(0, 3);
    keys.held = {CONTROL_FIRE};
    controls();
    arm("W_Rifle");
    controls();
    EXPECT_EQ(world.sounds.size(), 2u);

    // An inoperable weapon also asks for its message.
    keys.held.clear();
    controls();
    unit.setWeaponOperable(0, false);
    keys.held = {CONTROL_FIRE};
    controls();
    // The list is not cleared during the test, so a count of one also shows that the earlier
    // clicks on an empty clip asked for no message.
    ASSERT_EQ(keys.messages.size(), 1u);
    // The key is made from the weapon's id in lower case, W_Rifle becoming w_rifle.
    EXPECT_EQ(keys.messages[0], "gui_weapon_w_rifle_inoperable_message");
}

// The secondary key turns into a primary fire request when a single shell is left in the clip.
// With 3 of the 8 shells left the same key raises no primary request.
TEST_F(UnitControlFixture, OneShellShotgunSecondaryFiresThePrimary)
{
    arm("W_Shotg");
    keys.held = {CONTROL_FIRE_SECONDARY};
    unit.setWeaponClip(0, 3);
    EXPECT_FALSE(controls().fireRequest) << "an ordinary secondary fire outside the top-down mode";
    unit.setWeaponClip(0, 1);
    EXPECT_TRUE(controls().fireRequest);
}

// The flag remembers that the last sector was a diagonal one and shifts the boundaries in its
// favour. At 44 degrees a clear flag gives sector 0 and a set flag gives 45, so an aim wavering
// around 45 does not flip the body back and forth. Sideways, only the two halves 45 and 225
// remain.
TEST(UnitAimSector, HysteresisAndSidewaysHalves)
{
    struct Case
    {
        bool sideways;
        bool parity;
        float c;
        float angle;
        bool parityAfter;
    } cases[] = {
        {false, false, 44.0f, 0.0f, false},   // flag clear: the first boundary is 55
        {false, true, 44.0f, 45.0f, true},    // flag set: it is 35
        {false, false, 60.0f, 45.0f, true},   // between 55 and 80
        {false, false, 355.0f, 0.0f, false},  // past the last boundary (350)
        {true, false, 100.0f, 45.0f, true},   // sideways: below 170
        {true, false, 200.0f, 225.0f, true},  // below 350
        {true, true, 185.0f, 45.0f, true},    // the half turn moved to 190
    };
    for (const Case &c : cases)
    {
        // chooseAimSector reads the flag and writes the new one back through the same reference,
        // so it needs a copy that can change.
        bool parity = c.parity;
        EXPECT_FLOAT_EQ(UnitActor::chooseAimSector(c.sideways, parity, c.c), c.angle) << c.c;
        EXPECT_EQ(parity, c.parityAfter) << c.c;
    }
}

TEST_F(UnitControlFixture, BodyTurnsTowardsTheAimSector)
{
    // Camera angle 0: base 270; aim yaw 270 + 10 lies in sector 0.
    unit.setRotation(0.0f, 250.0f, 0.0f);
    // The turning works on the rotation passed in, so the checks read this local and not the unit.
    Vector3 rotation = unit.getRotation();
    actor.actDirectControlTurning(unit, rotation, 280.0f, false, false, false, false);
    EXPECT_FLOAT_EQ(rotation.y, 252.0f) << "one step of turning / 67 towards 270";
    rotation.y = 270.5f;
    // The heading is 0.5 degrees off the 270 it wants, less than 2 / 1.8, or about 1.1. Without
    // this dead zone a full step of 2 would overshoot and the body would swing around its goal.
    actor.actDirectControlTurning(unit, rotation, 280.0f, false, false, false, false);
    EXPECT_FLOAT_EQ(rotation.y, 270.5f) << "within step / 1.8 the heading stays";
}

TEST_F(UnitControlFixture, UpwardAimTurnsTheFlashlightWithTheBody)
{
    auto light = std::make_unique<Flashlight>(&unit, FlashlightLightLevel(), [] { return 0; }, [] { return 0; });
    light->setOn(true);
    unit.setFlashlight(std::move(light));
    // Taken as a copy, so that it still holds the old direction after the turning call.
    const Vector3 before = unit.getFlashlight()->getLightDirection();
    unit.setRotation(0.0f, 30.0f, 0.0f);
    Vector3 rotation = unit.getRotation();
    actor.actDirectControlTurning(unit, rotation, 0.0f, false, false, false, false);
    EXPECT_EQ(unit.getFlashlight()->getLightDirection().x, before.x) << "only the upward aim mode turns it";

    world.options[OPTION_GAME_MODE_AIM_UPWARD] = 1;
    actor.actDirectControlTurning(unit, rotation, 0.0f, false, false, false, false);
    const Vector3 d = unit.getFlashlight()->getLightDirection();
    // The heading is read back after the calls because they may have turned the body away from the
    // 30 degrees it started at. The factor converts degrees to radians for the comparison with
    // atan2, where 0 points along +z.
    const float yaw = rotation.y * 0.017453292f;
    EXPECT_NEAR(std::atan2(d.x, d.z), yaw, 1e-3f) << "the beam follows the heading";
}

TEST_F(UnitControlFixture, RechargeChargesAndReleases)
{
    arm("W_Charge");
    // One tick of the weapon with the trigger held or released. The handler takes the fire flags
    // by reference and may overrule them, so the return value tells whether a shot leaves, not
    // whether the key is down.
    auto press = [&](bool hold) {
        bool primary = hold, secondary = false;
        world.tick++;
        actor.handleRechargeableWeapons(unit, primary, secondary);
        return primary;
    };
    // The press starts the charge without a shot, and its glow.
    EXPECT_FALSE(press(true));
    EXPECT_TRUE(unit.getRechargeWeaponState().active);
    // Released before the minimum it keeps charging up to it, the glow
    // renewed on every third tick.
    int ticks = 0;
    // The press came on tick 1. Ticks 2 to 10 return false, which makes the count of 9, and tick
    // 11 fires with a charge of 10, the 150 ms minimum. The limit of 100 only stops the loop if
    // the shot never comes.
    while (!press(false) && ticks < 100)
        ticks++;
    EXPECT_EQ(ticks, 9);
    EXPECT_EQ(world.effects, (std::vector<std::string>{"charge_glow 6 at 1", "charge_glow 6 at 3", "charge_glow 6 at 6",
                                                       "charge_glow 6 at 9"}));
    // The charge value outlives the release, although the weapon is no longer active, so it can
    // still be read once the shot has been allowed.
    EXPECT_EQ(unit.getRechargeWeaponState().value, 10);
    EXPECT_FALSE(unit.getRechargeWeaponState().active);
    EXPECT_EQ(unit.getWeaponReloadDelay(0), 0);

    // Held to the maximum: no shot, and a reload of at least 67 ticks.
    EXPECT_FALSE(press(true));
    // The maximum is 60 ticks, so these 80 passes run well past it. The passes after the failed
    // charge also show that holding the key on does not start a new one while the reload stands.
    for (int i = 0; i < 80; i++)
        EXPECT_FALSE(press(true)) << i;
    EXPECT_FALSE(unit.getRechargeWeaponState().active);
    EXPECT_EQ(unit.getWeaponReloadDelay(0), UnitActor::RECHARGE_FAIL_RELOAD);
    // A reload blocks a new charge and both fire flags.
    EXPECT_FALSE(press(true));
    EXPECT_FALSE(unit.getRechargeWeaponState().active);
}

namespace
{
// Hands over a prepared record, overwriting whatever the caller had put in the input, so a test
// decides every action and the aim point.
class RecordedControl : public IUnitDirectControl
{
  public:
    void run(UnitDirectControlInput &input) override { input = next; }
    const char *getTypeName() const override { return "scriptable"; }
    UnitDirectControlInput next;
};
} // namespace

TEST_F(UnitControlFixture, ScriptedControlsTakeTheInputRecord)
{
    unit.setDirectControlType(DIRECT_CONTROL_SCRIPTED);
    auto *control = new RecordedControl;
    // The unit takes ownership here. The raw pointer can be used to fill in the record until the
    // control is replaced at the end of the test, and not after that.
    unit.setScriptableDirectControl(control);
    control->next.actions[CONTROL_FORWARD] = true;
    // Forward and backward are asked for together on purpose: forward wins and the backward flag
    // stays clear.
    control->next.actions[CONTROL_BACKWARD] = true;
    control->next.actions[CONTROL_RIGHT] = true;
    control->next.actions[CONTROL_FIRE] = true;
    control->next.aimPoint = Vector3(1.0f, 2.0f, 3.0f);
    UnitControlFlags f;
    actor.actScriptedControls(unit, f);
    EXPECT_TRUE(f.moving && f.dir[0] && !f.dir[1] && f.dir[3] && f.fireRequest);
    EXPECT_FLOAT_EQ(unit.getTargeting().getAimPosition().z, 3.0f);
    // Replacing the control deletes the old one (the sanitizer build checks).
    unit.setScriptableDirectControl(new RecordedControl);
}

namespace
{
// Records squashes and sent bullets. All owners count as hostile, so ownership never explains a
// missing squash. Both recording methods write lastBullet, which therefore holds the bullet of
// whichever call came last.
struct SquashServices : IUnitCombatServices
{
    int getUnitActCounter() const override { return 1; }
    bool traceLineOfFire(Unit &, Unit *, const Vector3 &, const Vector3 &, float, Unit *&, Vector3 &) override
    {
        return false;
    }
    bool isHostile(int, int) const override { return true; }
    void launchShot(const ShotRequest &) override {}
    void dropStoredShot(Unit &, int) override {}
    void squashUnit(Unit &squasher, Unit &squashed, Bullet *bullet) override
    {
        squashes.push_back({&squasher, &squashed});
        lastBullet = bullet;
    }
    void sendUnitProjectile(Unit &unit, Bullet *bullet, float distance) override
    {
        sent.push_back(&unit);
        lastBullet = bullet;
        lastDistance = distance;
    }
    std::vector<std::pair<Unit *, Unit *>> squashes;
    std::vector<Unit *> sent;
    Bullet *lastBullet = nullptr;
    float lastDistance = 0.0f;
};
} // namespace

TEST_F(UnitControlFixture, PlayerUnitsSquashOnlyWhileMoving)
{
    SquashServices services;
    setUnitCombatServices(&services);
    ArmorUnit bug(1);
    bug.setUnitType(&unitType);
    bug.setActive(true);
    bug.setPosition(Vector3(0.3f, 0.0f, 0.0f));
    // The squashing unit reaches the check as the first-person unit of the player's side; the
    // actor is only called for the unit being stepped on.
    keys.firstPersonUnit = &unit;
    unit.setVelocity(Vector3());
    actor.actSquashable(bug);
    EXPECT_TRUE(services.squashes.empty()) << "standing still on it";
    // A speed of 0.01 is already enough to count as moving, with the bug 0.3 away and so inside
    // the 0.4 limit.
    unit.setVelocity(Vector3(0.01f, 0.0f, 0.0f));
    actor.actSquashable(bug);
    ASSERT_EQ(services.squashes.size(), 1u);
    EXPECT_EQ(services.squashes[0].first, &unit);
    EXPECT_EQ(services.lastBullet, static_cast<Bullet *>(type("B_Squash")));
    bug.setPosition(Vector3(0.5f, 0.0f, 0.0f));
    actor.actSquashable(bug);
    EXPECT_EQ(services.squashes.size(), 1u) << "0.4 away or more";
    setUnitCombatServices(nullptr);
}

TEST_F(UnitControlFixture, PeriodicDamageSendsItsBulletOnItsTicks)
{
    SquashServices services;
    setUnitCombatServices(&services);
    load("Data/Parts/burn.krp", "part : Bull\n{\ntype = Bull\nid = B_Burn\n}\n");
    auto *burn = static_cast<Bullet *>(type("B_Burn"));
    // Every 4 ticks (60 ms), two hits.
    unit.setPeriodicDamage(burn, 60, 2);
    std::vector<int> sentAt;
    // The hits fall on multiples of the 4-tick period. Tick 12 would be the third, but both hits
    // are spent by then and nothing is sent.
    for (world.tick = 1; world.tick <= 12; world.tick++)
    {
        const size_t before = services.sent.size();
        actor.actPeriodicDamage(unit);
        if (services.sent.size() > before)
            sentAt.push_back(world.tick);
    }
    EXPECT_EQ(sentAt, (std::vector<int>{4, 8}));
    EXPECT_EQ(services.lastBullet, burn);
    EXPECT_FLOAT_EQ(services.lastDistance, 1.0f);
    EXPECT_EQ(unit.getPeriodicDamageBullet(), nullptr) << "the hits are used up";

    // Plain units of owners 2 and 3 use their hits up unhurt.
    ArmorUnit bystander(2);
    bystander.setUnitType(&unitType);
    // 15 ms is a period of one tick, so the single hit falls due on whatever tick the loop above
    // ended.
    bystander.setPeriodicDamage(burn, 15, 1);
    actor.actPeriodicDamage(bystander);
    // Still the two bullets from the first unit: the bystander's hit was counted down without
    // being sent.
    EXPECT_EQ(services.sent.size(), 2u);
    EXPECT_EQ(bystander.getPeriodicDamageHits(), 0);
    // The services are a local of this test, so the global pointer to them is cleared before they
    // go out of scope.
    setUnitCombatServices(nullptr);
}

TEST_F(UnitControlFixture, ACorpseBleedsOnceWhenItComesToRest)
{
    SquashServices services;
    setUnitCombatServices(&services);
    load("Data/Parts/bleed.krp", "part : Bull\n{\ntype = Bull\nid = B_Bleed\n}\n");
    unitType.getValues().deathbleed = type("B_Bleed");
    unitType.getValues().deathbleedoffset = 0.75f;
    unit.setDestroyed(true);
    unit.setDeathBleedCountdown(2);
    unit.setVelocity(Vector3());
    actor.actDestroyed(unit);
    EXPECT_TRUE(services.sent.empty()) << "one tick to go";
    // The first of these calls brings the countdown from 1 to 0 and sends the bullet; the other
    // three show that it is not sent again.
    for (int t = 0; t < 4; t++)
        actor.actDestroyed(unit);
    ASSERT_EQ(services.sent.size(), 1u) << "once, at 0";
    EXPECT_EQ(services.lastBullet, static_cast<Bullet *>(type("B_Bleed")));
    EXPECT_FLOAT_EQ(services.lastDistance, 0.75f);
    setUnitCombatServices(nullptr);
}

namespace
{
// A light whose strength is the same everywhere, so the unit's position plays no part in the
// result.
struct Torch : LightAmountSource
{
    float getLightAmount(const Vector3 &, IVrell3D_Terrain *, float) override { return amount; }
    Unit *getLightOwner() override { return owner; }
    float amount = 0;
    Unit *owner = nullptr;
};
} // namespace

TEST_F(UnitControlFixture, ALightSeekingUnitRemembersWhoseLightFoundIt)
{
    ArmorUnit holder(1);
    auto torch = std::make_shared<Torch>();
    torch->owner = &holder;
    LightAmountModel::getInstance()->addLightSource(torch);
    struct Case
    {
        int pointedWith;
        float amount;
        bool found;
    } cases[] = {
        {1, 0.5f, true},
        {1, 0.25f, false}, // must be above a quarter
        {0, 0.9f, false},  // the type does not look for light
    };
    for (const Case &c : cases)
    {
        unitType.getValues().pointedwith = c.pointedWith;
        torch->amount = c.amount;
        // The first case leaves the holder recorded on the shared unit, and the two misses after
        // it must not find that old value.
        unit.setPointedBy(nullptr);
        actor.actLightAmount(unit);
        EXPECT_EQ(unit.getPointedBy() == &holder, c.found) << c.pointedWith << " " << c.amount;
    }
    unitType.getValues().pointedwith = 0;
    torch.reset();
}

TEST_F(UnitControlFixture, ReloadFillsTheSelectedClip)
{
    load("Data/Parts/clips.krp",
         "part : Ammo\n{\ntype = Ammo\nid = A_Shell\namount = 10\n}\n"
         "part : Weap\n{\ntype = Weap\nid = W_Reload\nbullettype = B_Slug\nammotype = A_Shell\nclipsize = 3\n"
         "clipreloadtime = 150\nclipfirstreloadtime = 75\nclipreloadsound = reload.wav\nammousage = 1\n}\n"
         "part : Tors\n{\nid = T_Body\nslots = 4\n}\n");
    // The vector owns the parts, while the body and the soldier get raw pointers. It is declared
    // before the soldier, so the parts outlive it.
    std::vector<std::unique_ptr<Part>> parts;
    auto make = [&](const char *id) {
        parts.emplace_back(type(id)->createPart());
        return parts.back().get();
    };
    ArmorUnit soldier(0);
    soldier.setUnitType(&unitType);
    Part *body = make("T_Body");
    body->setSubPart(0, make("W_Reload"));
    body->setSubPart(1, make("W_Rifle"));
    Part *shells = make("A_Shell");
    static_cast<AmmoPart *>(shells)->setAmount(10);
    body->setSubPart(2, shells);
    soldier.setRootPart(body);
    // Fills the weapon slots from the part tree, so the tree has to be complete and attached
    // first. The rifle becomes slot 1 because it is the second weapon on the body.
    soldier.initWeapons();
    soldier.setSelectedWeapon(0);
    // Switched on beforehand so that the check after the reload can see it being switched off.
    soldier.setWeaponActive(1, true);
    ASSERT_EQ(soldier.getWeaponType(0), type("W_Reload"));
    soldier.setWeaponClip(0, 0);
    actor.reloadWeapons(soldier);
    EXPECT_EQ(soldier.getWeaponClip(0), 3);
    // clipreloadtime 150 gives 10 ticks and clipfirstreloadtime 75 gives 5 more, 15 in all for a
    // clip that started empty.
    EXPECT_EQ(soldier.getWeaponReloadDelay(0), 10 + 5) << "a first reload adds its time";
    EXPECT_FALSE(soldier.isWeaponActive(1)) << "only the selected slot reloads";
    EXPECT_EQ(world.sounds, std::vector<std::string>{"reload.wav"});

    // The weapon type's reload animation plays when the set has one (here
    // it reaches the animator, which the test leaves unstarted).
    serveFiles({{"Data/Animations/reloader.txt", "clip_reload_type0 = 1\n"}});
    AnimationSet reloader("reloader", "Data/Animations/reloader.txt");
    soldier.setAnimationSet(&reloader);
    soldier.setWeaponClip(0, 0);
    // The first reload left 15 ticks on the slot; both the clip and this delay are put back so
    // that the second reload starts from the same state.
    soldier.setWeaponReloadDelay(0, 0);
    actor.reloadWeapons(soldier);
    EXPECT_TRUE(log.contains("Animator::setAnimation - Animator uninitialized."));
    // The animation set is a local declared after the soldier and is destroyed before it, so the
    // soldier has to let go of it first.
    soldier.setAnimationSet(nullptr);
    soldier.setRootPart(nullptr);
}

TEST_F(UnitControlFixture, LockOnRaisesThePointedUnitsLevel)
{
    load("Data/Parts/lock.krp", "part : Weap\n{\ntype = Weap\nid = W_Lock\nbullettype = B_Slug\ntargetlock = 1\n"
                                "targetlocktime = 45\ntargetlocksound = locked.wav\n}\n");
    ArmorUnit enemy(1);
    enemy.setUnitType(&unitType);
    enemy.setActive(true);
    arm("W_Lock");
    // Read from the loaded type, where the 45 ms are already converted, so the loop and the checks
    // use the same unit as the lock level.
    const int limit = static_cast<Weapon *>(type("W_Lock"))->getValues().targetLockTime;
    keys.firstPersonUnit = &unit;
    keys.pointer.valid = true;
    keys.pointer.unit = &enemy;
    // The two passes beyond the limit show that the level stops there and that the sound is not
    // repeated.
    for (int i = 0; i < limit + 2; i++)
    {
        world.tick++;
        actor.actTargetLock(unit);
    }
    EXPECT_EQ(unit.getLockedUnit(), &enemy);
    EXPECT_EQ(enemy.getTargetLockLevel(), limit);
    EXPECT_TRUE(enemy.isTargetLockFull());
    EXPECT_EQ(world.sounds, std::vector<std::string>{"locked.wav"}) << "the full lock sounds once";
    arm("W_Rifle");
    // The lock is dropped on the next pass after the weapon changes, even though the pointer still
    // rests on the enemy.
    actor.actTargetLock(unit);
    EXPECT_EQ(unit.getLockedUnit(), nullptr) << "no lock-on weapon";
}

TEST_F(UnitControlFixture, AimKindsNeedLineOfFireAndStillness)
{
    arm("W_Rifle");
    struct Case
    {
        const char *name;
        bool lof;
        Vector3 velocity;
        int kind;
        bool noAim;
    } cases[] = {
        {"standing with line of fire", true, Vector3(), 4, false},
        {"moving", true, Vector3(0.02f, 0.0f, 0.0f), 0, true},
        {"no line of fire", false, Vector3(), 0, true},
    };
    for (const Case &c : cases)
    {
        // Stores a line-of-fire result directly in the targeting, so no trace is needed;
        // chooseAimKinds goes by this stored answer and by the velocity set next.
        unit.getTargeting().updateLineOfFire(c.lof, 0, world.tick);
        unit.setVelocity(c.velocity);
        // A new record for each case, so an aim kind or noAim flag from the case before cannot
        // pass for a fresh result.
        UnitActRecord record;
        actor.chooseAimKinds(unit, record);
        EXPECT_EQ(record.aimKind, c.kind) << c.name;
        EXPECT_EQ(record.noAim, c.noAim) << c.name;
    }
}
