// The shooting fixture: a flat world that records sounds and effects, a
// shot launcher that records the shots, and a shooter and an enemy with the
// test weapons.
#pragma once
#include "core/GameOptionIds.h"
#include "items/Bullet.h"
#include "items/Flashlight.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "game/GameRandom.h"
#include "units/UnitList.h"
#include "items/Weapon.h"
#include "tests/support/PartTestSupport.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitCombat.h"
#include "units/UnitLevelAI.h"
#include "units/UnitType.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace game;

namespace unit_combat_test
{

// The parts the tests arm by id, each bullet standing before the weapons that name it. Times are
// in milliseconds and a tick is 15 of them, so a firewaittime of 150 is 10 ticks, a firereloadtime
// of 4500 is 300, and W_Kick's kickback of 2250 is 150. Tests rely on these exact numbers:
// changing one moves the ticks, spreads or angles they expect, so a new case is better served by a
// new weapon than by an edited one.
const char *const ARMS =
    "part : Bull\n{\ntype = Bull\nid = B_Slug\npathtype = ray\n}\n"
    "part : Bull\n{\ntype = Bull\nid = B_Lob\npathtype = parabolic\n}\n"
    "part : Bull\n{\ntype = Bull\nid = B_Xenon1\npathtype = ray\n}\n"
    "part : Bull\n{\ntype = Bull\nid = B_Chrg\npathtype = ray\n}\n"
    "part : Bull\n{\ntype = Bull\nid = B_Chrg3\npathtype = ray\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Rifle\nbullettype = B_Slug\nrange = 30\nfirewaittime = 150\n"
    "firereloadtime = 4500\npowerusage = 10\nheatgen = 5\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Flash\nbullettype = B_Slug\nrange = 30\nfirewaittime = 150\n"
    "firereloadtime = 4500\nmuzzleflasheffect = muzzleflash\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Lobber\nbullettype = B_Lob\nrange = 30\nfirewaittime = 150\n"
    "firereloadtime = 4500\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Salvo\nbullettype = B_Slug\nrange = 30\nfirewaittime = 30\n"
    "firereloadtime = 4500\nrepeatamount = 5\nrepeatdelay = 45\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Xenon\nbullettype = B_Xenon1\nrange = 30\nfirewaittime = 30\n"
    "firereloadtime = 4500\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Charge\nbullettype = B_Chrg\nrange = 30\nfirewaittime = 30\n"
    "firereloadtime = 4500\nrechargebulletsteps = 4\nrechargepeaktime = 1500\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Twin\nbullettype = B_Slug\nrange = 30\nfirewaittime = 150\n"
    "firereloadtime = 4500\nmuzzleflasheffect = muzzleflash\nbarrelnumber = 1\nbarrelrotatetonumber = 2\n"
    "ejecteffect = shell\nbarrelejectangles = 10,25\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Loud\nbullettype = B_Slug\nrange = 30\nfirewaittime = 30\n"
    "firereloadtime = 4500\nrepeatamount = 3\nrepeatdelay = 45\nfiresound = bang.wav\nrepeatsound = rep.wav\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Hum\nbullettype = B_Slug\nrange = 30\nfirewaittime = 30\n"
    "firereloadtime = 4500\nrepeatamount = 3\nrepeatdelay = 45\nfiresound = !hum\nrepeatsound = !hum\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Point\nbullettype = B_Slug\nrange = 30\npointerhelper = WeaponBarrel\n"
    "pointervisualeffect = beam\npointerhitvisualeffect = beam_hit\n}\n"
    "part : Bull\n{\ntype = Bull\nid = B_Keen\npathtype = ray\naccuracychange = 10\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Wide\nbullettype = B_Slug\nrange = 30\nfirewaittime = 15\n"
    "firereloadtime = 15\naccuracy = 40\nlowaccuracy = 10\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Recon\nbullettype = B_Slug\nrange = 30\naccuracy = 40\n"
    "needsrecon = 1\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_KeenWide\nbullettype = B_Keen\nrange = 30\naccuracy = 40\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Scatter\nbullettype = B_Slug\nrange = 30\nfirewaittime = 30\n"
    "firereloadtime = 4500\nraytraceamount = 6\nmuzzleflasheffect = muzzleflash\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Pellets\nbullettype = B_Slug\nrange = 30\nfirewaittime = 30\n"
    "firereloadtime = 4500\nrepeatamount = 6\nrepeatdelay = 1\nraytraceamount = 6\n"
    "muzzleflasheffect = muzzleflash\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Burst\nbullettype = B_Slug\nrange = 30\nfirewaittime = 15\n"
    "firereloadtime = 4500\nrepeatamount = 5\nrepeatdelay = 3\nraytraceamount = 5\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Sweep\nbullettype = B_Slug\nrange = 30\nfirewaittime = 15\n"
    "firereloadtime = 4500\nrepeatamount = 5\nrepeatdelay = 3\nraytraceamount = 5\nsweep = 1\n"
    "sweepangle = 20\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Flat\nbullettype = B_Slug\nrange = 30\nflattenshootdirection = 1\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Kick\nbullettype = B_Slug\nrange = 30\nkickback = 2250\n"
    "minspread = 2\nmaxspread = 4\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Launch\nbullettype = B_Lob\nrange = 30\nfirewaittime = 15\n"
    "firereloadtime = 150\nlaunchspeedmultiplier = 3\nlaunchspeedadd = 0.5\nlaunchspeedanimation = 1\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Trigger\nbullettype = B_Slug\nrange = 30\nfirewaittime = 15\n"
    "firereloadtime = 150\nremotetrigger = 1\nremotetriggersound = click.wav\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Prepared\nbullettype = B_Slug\nrange = 30\nfirewaittime = 150\n"
    "firereloadtime = 150\npreparefiresound = whine.wav\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Type2\nbullettype = B_Slug\nrange = 30\nfirewaittime = 15\n"
    "firereloadtime = 150\nweaponanimationtype = 2\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Type9\nbullettype = B_Slug\nrange = 30\nfirewaittime = 15\n"
    "firereloadtime = 150\nweaponanimationtype = 9\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_TypeNeg\nbullettype = B_Slug\nrange = 30\nfirewaittime = 15\n"
    "firereloadtime = 150\nweaponanimationtype = -3\n}\n";

// Stands in for the game world: queries are answered from public fields that a test sets, and
// sounds and effects are written to lists it can read back. Nothing is played or drawn.
class MinimalWorld : public IUnitWorld
{
  public:
    GameMap *getMap() const override { return map; }
    // Null unless a test lends one; the world does not own it, so the test clears it before its
    // map goes out of scope.
    GameMap *map = nullptr;
    UnitList *getUnits() const override { return nullptr; }
    int getTick() const override { return tick; }
    // Constant, or a spread of values when varied.
    int nextRandom() override
    {
        // The fixed value, 0 by default, makes results exact; tests of spread switch varied on
        // instead.
        if (!varied)
            return random;
        // A linear congruential step on an unsigned seed, whose overflow wraps by definition. The
        // sequence is the same on each run, so statistical checks are repeatable.
        seed = seed * 1103515245u + 12345u;
        // Drops the low 8 bits, which repeat soonest in such a generator, and keeps 23, so the
        // result is never negative. From seed 1 the new seed is 1103527590 and the first value
        // 4310654.
        return int((seed >> 8) & 0x7fffff);
    }
    bool varied = false;
    unsigned seed = 1;
    int getLocalPlayer() const override { return 0; }
    int getIntOption(int id) const override
    {
        // An option nobody set reads as 0, so game modes are off until a test turns them on.
        auto found = options.find(id);
        return found != options.end() ? found->second : 0;
    }
    void requestCombatWindowUpdate(int) override {}
    void requestUnitHealthUpdate(int) override {}
    // Keeps just the file name; position, volume and the rest are dropped.
    void playSound(const char *file, const Vector3 &, int, float, int) override { played.push_back(file); }
    std::vector<std::string> played;
    int startSound(const char *file, const Vector3 &, int volume, float, int priority) override
    {
        // Recorded as "file volume priority", for comparison as one string.
        started.push_back(std::string(file) + " " + std::to_string(volume) + " " + std::to_string(priority));
        soundVolume = volume;
        // A known starting frequency, so that a later change by steerSound can be measured against
        // it.
        soundFrequency = 22050;
        return 7;
    }
    // Knows just the one handle that startSound returns. Clearing soundPlaying makes that sound
    // appear to have ended.
    bool isSoundPlaying(int handle) const override { return handle == 7 && soundPlaying; }
    int getSoundFrequency(int) const override { return soundFrequency; }
    void steerSound(int, const Vector3 &, int volume, int frequency) override
    {
        soundVolume = volume;
        soundFrequency = frequency;
    }
    // Imitates sounds that may loop. A definition with a leading '!' loops and hands back a slot
    // and a key; any other returns the count of definitions so far and leaves slot and key alone.
    int playSoundDefinition(const char *definition, const Vector3 &, float, int, bool continueExisting, bool &looping,
                            int &slot, int &key) override
    {
        looping = definition[0] == '!';
        if (continueExisting)
        {
            // A request to continue is counted but not added to the definitions, so tests can tell
            // it from a new start.
            continued++;
            // Accepts just the loop that was the first definition started, as its key is 40 + 1 =
            // 41. A loop started second has key 42 and gets -1, as does a slot that was never
            // filled in.
            return slot == 3 && key == 41 ? slot : -1;
        }
        definitions.push_back(definition);
        if (!looping)
            return int(definitions.size());
        slot = 3;
        key = 40 + int(definitions.size());
        return slot;
    }
    void stopSound(int handle) override { stopped.push_back(handle); }
    std::vector<std::string> definitions;
    std::vector<int> stopped;
    int continued = 0;
    std::vector<std::string> started;
    bool soundPlaying = true;
    int soundVolume = 0, soundFrequency = 0;
    Vector3 getCameraPosition() const override { return Vector3(); }
    void recreateVisualForParts(Unit &) override {}
    // This and the two obstacle queries below describe open ground: nothing blocks at any height.
    bool isBlockedAtHeight(float, float, float) const override { return false; }
    int countObstaclesAboveHeight(int, int, float) const override { return 0; }
    int getObstacleAboveHeight(int, int, float) const override { return 0; }
    // No path is ever found, and the path passed in is left untouched.
    bool findPath(Path &, float, float, float, float, float, float, int, int, int, int) override { return false; }
    void addUnitObstacle(Unit &, int, int, bool, bool, bool, int) override {}
    void removeUnitObstacle(Unit &, int, int, bool, bool, bool, int) override {}
    void moveUnitObstacle(Unit &, int, int, int, int, bool, bool, bool, int) override {}
    bool hasVisualEffect(const char *name) const override { return effectNames.count(name) != 0; }
    void extendUnitEffect(::VisualEffect *, int ticks) override { extensions.push_back(ticks); }
    std::vector<int> extensions;
    ::VisualEffect *createUnitEffect(Unit &, const char *name, const Vector3 &at, const Vector3 &rotation, int barrel,
                                     int ticks) override
    {
        // The name, barrel and ticks go into one string, while position and rotation go into lists
        // of their own. The three grow together, so the same index describes the same effect.
        muzzleflashes.push_back(std::string(name) + " " + std::to_string(barrel) + " " + std::to_string(ticks));
        positions.push_back(at);
        rotations.push_back(rotation);
        // No effect object exists, so callers get null even though the call was recorded.
        return nullptr;
    }
    void showPointer(Unit &, const char *beam, const char *hit, const char *helper, const Vector3 &start,
                     const Vector3 &end) override
    {
        // The hit effect may be null and is then stored as an empty string; the beam and the
        // helper must not be null, as they become strings directly.
        pointers.push_back({beam, hit != nullptr ? hit : "", helper, start, end});
    }
    void clearPointer(Unit &) override { pointerClears++; }
    struct Pointer
    {
        std::string beam, hit, helper;
        Vector3 start, end;
    };
    std::vector<Pointer> pointers;
    int pointerClears = 0;
    int tick = 0;
    int random = 0;
    std::map<int, int> options;
    std::set<std::string> effectNames;
    std::vector<std::string> muzzleflashes;
    std::vector<Vector3> positions, rotations;
};

// Takes the place of the services a shooting unit calls on. It counts traces, drops and triggers,
// keeps the shots, and answers from fields the test sets.
class RecordingServices : public IUnitCombatServices
{
  public:
    int getUnitActCounter() const override { return counter; }
    bool traceLineOfFire(Unit &, Unit *, const Vector3 &, const Vector3 &, float, Unit *&hitUnit,
                         Vector3 &hitPoint) override
    {
        // The outputs are filled in either way, with no unit and the origin; the answer is the
        // blocked field, true unless a test changes it.
        traces++;
        hitUnit = nullptr;
        hitPoint = Vector3();
        return blocked;
    }
    // Two owners are hostile just when they differ: 0 and 1 are, 0 and 0 are not.
    bool isHostile(int owner, int other) const override { return owner != other; }
    // Stamps the shot with this object's own tick, not the world's. Code that advances the world
    // by hand must copy the tick over first, or the recorded times are stale.
    void launchShot(const ShotRequest &shot) override { shots.push_back({tick, shot}); }
    void dropStoredShot(Unit &, int) override { drops++; }
    bool triggerRemoteProjectiles(Unit &) override
    {
        triggers++;
        return inFlight;
    }
    bool inFlight = false;
    int triggers = 0;
    bool tracePointer(Unit &, const Vector3 &, const Vector3 &, float range, Vector3 &hit) override
    {
        pointerRange = range;
        // Written even when the answer is false, so a test can set a point and still report that
        // nothing was met.
        hit = pointerMeets;
        return pointerMeetsSomething;
    }
    bool pointerMeetsSomething = false;
    Vector3 pointerMeets;
    float pointerRange = 0;

    struct Record
    {
        int tick;
        ShotRequest shot;
    };
    int counter = 1;
    int traces = 0;
    int drops = 0;
    bool blocked = true;
    int tick = 0;
    std::vector<Record> shots;
};

// Joins the recording world and services to a shooter at the origin and an enemy 20 ahead along
// -z, within the weapons' range of 30. Tests arm the shooter, fire or set a target, run ticks and
// read the records.
class UnitCombatFixture : public PartTypesFixture
{
  protected:
    void SetUp() override
    {
        PartTypesFixture::SetUp();
        load("Data/Parts/arms.krp", ARMS);
        // Registers a pointer to a member of this fixture, which is why TearDown sets it back to
        // null before the members are destroyed.
        setUnitCombatServices(&services);
        // The level AI's state outlives a single test, so it is reset both here and in TearDown.
        UnitLevelAI::resetAllPlayers();
        unitType.getValues().preferfof = 40.0f;
        unitType.getValues().aimingfof = 90.0f;
        for (Unit *u : {static_cast<Unit *>(&shooter), static_cast<Unit *>(&enemy)})
        {
            // Both units share the one type object, so a value a test changes in it holds for the
            // enemy too.
            u->setUnitType(&unitType);
            u->setActive(true);
            u->setHP(100);
        }
        // The heat and energy limits are given to the shooter alone, as it is the one that fires.
        shooter.setMaxHeat(100);
        shooter.setMaxEnergy(100);
        shooter.setEnergy(100);
        shooter.setPosition(Vector3());
        enemy.setPosition(Vector3(0.0f, 0.0f, -20.0f));
    }
    void TearDown() override
    {
        setUnitCombatServices(nullptr);
        UnitLevelAI::resetAllPlayers();
        PartTypesFixture::TearDown();
    }
    // Puts a weapon from ARMS into a slot, ready for use. The id must name a weapon, as the cast
    // does not check the part's kind. Delays are not set here, so tests that need an immediate
    // shot set them themselves.
    void arm(const char *weaponId, int slot = 0)
    {
        shooter.setWeaponType(slot, static_cast<Weapon *>(type(weaponId)));
        shooter.setWeaponOperable(slot, true);
        shooter.setWeaponActive(slot, true);
    }
    // Runs the weaponry for n ticks, the services seeing the tick.
    void runWeaponry(int n)
    {
        for (int i = 0; i < n; i++)
        {
            // The tick moves on before the unit acts, so the first pass after firing already
            // counts as one tick. W_Pellets, with a firewaittime of 30, or 2 ticks, thus lets its
            // first shot go in the second pass.
            world.tick++;
            services.tick = world.tick;
            // A fresh record each tick, so no request carries over from the one before.
            UnitActRecord record;
            actor.actWeaponry(shooter, record, false, false);
        }
    }

    // Declared before the actor, which is given its address, so the world is built first and
    // destroyed last.
    MinimalWorld world;
    RecordingServices services;
    ArmorUnitType unitType;
    // The shooter is built with 0 and the enemy with 1; the world's local player is 0 as well.
    ArmorUnit shooter{0};
    ArmorUnit enemy{1};
    ArmorUnitActor actor{&world};
};

} // namespace unit_combat_test
using namespace unit_combat_test;
