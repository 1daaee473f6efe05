// The object tracker with scriptable trackers from compiled tracker scripts
// run through the game's script bridge, and the trackable pool.
#include "physics/GamePhysics.h"
#include "physics/ObjectTracker.h"
#include "physics/PhysicsObjects.h"
#include "physics/ScriptableTracker.h"
#include "physics/Trackable.h"

#include "core/GameOptionManager.h"
#include "game/Game.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "scripting/GameScripting.h"
#include "tests/core/LogCapture.h"
#include "tests/core/TestFiles.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace physics;

namespace
{

// A tracker script: its settings and subs that count into globals named
// after the script.
std::string trackerScript(const std::string &name, int interval, bool balanced)
{
    // The prefix keeps the counters of the scripts apart, since script globals share one name
    // space: the script trk counts its ticks in trk_tick.
    const std::string g = name + "_";
    // The get_ subs answer through the script value, which the type reads when it initialises
    // itself. The other subs add 1 to a global for each call, and signal pops its argument from
    // the call stack and stores it. create_variables is empty, so these trackers have no variables
    // of their own.
    return "script " + name + "\n" +                                                           //
           "sub get_tick_interval\nsetValue " + std::to_string(interval) + "\nendSub\n" +      //
           "sub get_area_of_interest_radius\nsetValue 5\nendSub\n" +                           //
           "sub get_types_of_interest\nsetValue 1\nendSub\n" +                                 //
           "sub get_allow_tick_balancing\nsetValue " + (balanced ? "1" : "0") + "\nendSub\n" + //
           "sub create_variables\nendSub\n" +                                                  //
           "sub tick\nsetValue 1\naddValueToVariable " + g + "tick\nendSub\n" +                //
           "sub attached\nsetValue 1\naddValueToVariable " + g + "attached\nendSub\n" +        //
           "sub detached\nsetValue 1\naddValueToVariable " + g + "detached\nendSub\n" +        //
           "sub lost_tracked\nsetValue 1\naddValueToVariable " + g + "lost\nendSub\n" +        //
           "sub signal\n_popCallStack_int\nsetVariable " + g + "signal\nendSub\n" +            //
           "global int," + g + "tick\nglobal int," + g + "attached\nglobal int," + g + "detached\n" +
           "global int," + g + "lost\nglobal int," + g + "signal\n" + "endScript\n";
}

// The tracker is handed raw pointers to the types, which therefore have to outlive it. TearDown
// destroys the game, and the tracker with it, while the types member is still alive.
class TrackerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        game::GameOptionManager::getInstance()->load();
        // The script manager and the global variables outlive a single test. Without this the
        // counters could start with the values left by an earlier one.
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/first.txt\n";
        game = std::make_unique<game::Game>();
        tracker = game->getObjectTracker();
        // trk has an interval of 1000 and takes part in balancing, fast has interval 0, and plain
        // has an interval of 1000 without balancing.
        for (const auto &[name, interval, balanced] :
             {std::tuple{"trk", 1000, true}, std::tuple{"fast", 0, true}, std::tuple{"plain", 1000, false}})
        {
            const std::string text = trackerScript(name, interval, balanced);
            ScriptManager::getInstance()->loadScripts((std::string(name) + ".krs").c_str(), text.c_str(),
                                                      int(text.size()), true);
        }
    }
    void TearDown() override
    {
        // The game is cleaned up and destroyed before the script manager, so that its trackers
        // still find their scripts while they are being taken down.
        game->cleanup();
        game.reset();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
    }
    int global(const std::string &name)
    {
        return game->getGameScripting()->getGlobalIntVariableValue(name.c_str());
    }
    // A registered type of the script, initialised from its subs.
    int addType(const char *script)
    {
        // Each type is held by its own unique_ptr, so the address given to the tracker stays valid
        // when the vector grows.
        types.push_back(std::make_unique<ScriptableTrackerObjectType>(script));
        types.back()->doSelfInit();
        return tracker->addTrackerType(types.back().get());
    }
    game::UnifiedHandle addTracker(int type)
    {
        const game::UnifiedHandle handle = tracker->addTracker(type);
        // A scripted tracker does not learn its handle from addTracker, so it is told here. For a
        // null pointer or another kind of tracker the cast gives null, and the handle is simply
        // returned.
        if (auto *scripted =
                dynamic_cast<ScriptableTrackerObject *>(tracker->getTrackerByUnifiedHandle(handle)))
            scripted->setHandle(handle);
        return handle;
    }

    LogCapture logs;
    std::unique_ptr<game::Game> game;
    ObjectTracker *tracker = nullptr;
    std::vector<std::unique_ptr<ScriptableTrackerObjectType>> types;
};

} // namespace

TEST_F(TrackerTest, ScriptTypeTakesItsSettingsAndItsTrackersRunTheirSubs)
{
    const int number = addType("trk");
    EXPECT_EQ(number, 2) << "0 is the invalid type, 1 the game's projectile type";
    ScriptableTrackerObjectType &type = *types.back();
    EXPECT_EQ(type.getTickInterval(), 1000);
    EXPECT_EQ(type.getAreaOfInterestRadius(), 5.0f);
    EXPECT_EQ(type.getTypesOfInterest(), 1);
    EXPECT_TRUE(type.getAllowTickBalancing());
    EXPECT_EQ(tracker->getTrackerTypeNumberByName("trk"), 2);
    EXPECT_EQ(tracker->getTrackerTypeNumberByName("projectile"), 1);
    EXPECT_EQ(tracker->getTrackerTypeNumberByName("_invalid_tracker_type"), 0);
    // Names are compared with their case. An unknown name gives -1, which differs from 0, the
    // number of the invalid type.
    EXPECT_EQ(tracker->getTrackerTypeNumberByName("Trk"), -1);

    const game::UnifiedHandle handle = addTracker(number);
    EXPECT_EQ(handle, ObjectTracker::firstHandle);
    EXPECT_TRUE(game->getHandleResolver().doesObjectExist(handle));
    EXPECT_FALSE(game->getHandleResolver().doesObjectExist(handle + 1));
    // The resolver passes the position on to the tracker and reads it back from there, so game
    // code can treat a tracker handle like that of another object.
    game->getHandleResolver().setObjectPosition(handle, Vector3(1, 2, 3));
    EXPECT_EQ(game->getHandleResolver().getObjectPosition(handle).y, 2.0f);
    tracker->run(15);
    EXPECT_EQ(global("trk_tick"), 1) << "a new tracker ticks in the next run";
    // The second run comes 15 ms later, far short of the interval of 1000, so the counter stays at
    // 1.
    tracker->run(15);
    EXPECT_EQ(global("trk_tick"), 1);

    // Attach, signal through the trackable, detach.
    TrackableUnifiedHandleObject *crate = TrackableUnifiedHandleObject::getInstanceFromPool(0x2000007);
    ASSERT_NE(crate, nullptr);
    // Attaching links both sides: the tracker holds the trackable, and the trackable lists the
    // tracker's handle.
    tracker->setTrackerAttachedTrackable(handle, crate);
    tracker->setTrackerAttachedTrackable(handle, crate); // no change: no sub
    EXPECT_EQ(global("trk_attached"), 1);
    EXPECT_EQ(crate->getTrackedByWithIndex(0), handle);
    // The signal is addressed to the trackable's handle. The trackable finds the tracker attached
    // to it, and the value reaches the script's signal sub as its argument.
    tracker->signalToTrackerFromTrackable(0x2000007, 1234);
    EXPECT_EQ(global("trk_signal"), 1234);
    tracker->setTrackerAttachedTrackable(handle, nullptr);
    EXPECT_EQ(global("trk_detached"), 1);
    EXPECT_EQ(crate->getTrackedByCount(), 0);
    // The current tracker is set only while a sub runs. It must be back to 0 afterwards, or later
    // script commands would act on the wrong tracker.
    EXPECT_EQ(ScriptableTrackerObject::getCurrentTracker(), 0);

    // A trackable that no longer exists: lost, then let go.
    tracker->setTrackerAttachedTrackable(handle, crate);
    tracker->run(15);
    EXPECT_EQ(global("trk_lost"), 1) << "no terrain: the terrain object does not exist";
    EXPECT_EQ(tracker->getTrackerAttachedTrackable(handle), nullptr);
    EXPECT_EQ(crate->getTrackedByCount(), 0);
}

TEST_F(TrackerTest, RefusalsAndTheTableLimits)
{
    // 32 and -1 lie outside the type table. 5 is a valid number with no type registered, and 0 is
    // the registered invalid type, whose factory makes nothing. Each refusal returns the handle 0
    // and has its own message or origin.
    struct Case
    {
        int number;
        const char *message;
    } cases[] = {
        {32, "ObjectTracker::createTracker - Parameter out of range."},
        {-1, "ObjectTracker::createTracker - Parameter out of range."},
        {5, "ObjectTracker::addTracker - Given tracker type by number is null."},
        {0, "ObjectTracker::addTracker - Factory failed to create tracker."},
    };
    for (const Case &c : cases)
    {
        logs.clear();
        EXPECT_EQ(tracker->addTracker(c.number), 0) << c.number;
        EXPECT_TRUE(logs.contains(c.message)) << c.number;
    }
    const int number = addType("fast");
    // An empty table is filled from slot 0 upwards, so the handles are consecutive. One more
    // tracker is refused with handle 0.
    for (int i = 0; i < ObjectTracker::maxTrackers; ++i)
        ASSERT_EQ(addTracker(number), ObjectTracker::firstHandle + i);
    EXPECT_EQ(addTracker(number), 0);
    EXPECT_TRUE(logs.contains("ObjectTracker::addTracker - Too many trackers.", 2));

    // Deleting the highest lowers the highest index past the free ones.
    for (int i = 250; i < 255; ++i)
        tracker->deleteTrackerByUnifiedHandle(ObjectTracker::firstHandle + i);
    EXPECT_EQ(tracker->getHighestIndex(), 255);
    tracker->deleteTrackerByUnifiedHandle(ObjectTracker::firstHandle + 255);
    EXPECT_EQ(tracker->getHighestIndex(), 249);
    // The handle is in range but its slot is already empty, which gives a warning. The next call
    // uses the first handle past the table of 256 and gets the range error instead.
    tracker->deleteTrackerByUnifiedHandle(ObjectTracker::firstHandle + 255);
    EXPECT_TRUE(logs.contains(
        "ObjectTracker::deleteTracker - Given tracker not found in list (already deleted?).", 2));
    tracker->deleteTrackerByUnifiedHandle(ObjectTracker::firstHandle + 256);
    EXPECT_TRUE(
        logs.contains("ObjectTracker::getTrackerByUnifiedHandle - Given unified handle out of range.", 1));
    tracker->deleteAllTrackers();
    // -1 stands for an empty table, as 0 is a valid index.
    EXPECT_EQ(tracker->getHighestIndex(), -1);
    EXPECT_TRUE(tracker->getAllTrackers().empty());
}

TEST_F(TrackerTest, IntervalsAndBalancing)
{
    const int fast = addType("fast");
    const int balanced = addType("trk");
    const int plain = addType("plain");
    addTracker(fast);
    for (int run = 1; run <= 4; ++run)
    {
        tracker->run(15);
        EXPECT_EQ(global("fast_tick"), run) << "interval 0 ticks every run";
    }
    tracker->deleteAllTrackers();

    // Five balanced trackers due at once: three now, two in the next run.
    for (int i = 0; i < 5; ++i)
        addTracker(balanced);
    // At most three balanced trackers tick in one run. The two left over are still due and tick in
    // the next one; the third run then finds none due until the interval has passed.
    tracker->run(15);
    EXPECT_EQ(global("trk_tick"), 3);
    tracker->run(15);
    EXPECT_EQ(global("trk_tick"), 5);
    tracker->run(15);
    EXPECT_EQ(global("trk_tick"), 5);
    tracker->deleteAllTrackers();

    // Without balancing all five tick at once and keep their cadence.
    for (int i = 0; i < 5; ++i)
        addTracker(plain);
    tracker->run(15);
    EXPECT_EQ(global("plain_tick"), 5);
    // The run that made the first ticks counts as well: 1 + 65 = 66 runs make 990 ms, still below
    // 1000. The run after this loop is the 67th and brings the time to 1005.
    for (int i = 0; i < 65; ++i)
        tracker->run(15);
    EXPECT_EQ(global("plain_tick"), 5);
    tracker->run(15); // 67 x 15 = 1005 ms after the first tick
    EXPECT_EQ(global("plain_tick"), 10);
}

TEST_F(TrackerTest, StatisticsText)
{
    const int number = addType("fast");
    addTracker(number);
    addTracker(number);
    // The second tracker stays in slot 1, so two slots are spanned and one is used: 1 / 2 = 50%.
    // The three types are the invalid one, the projectile type and fast.
    tracker->deleteTrackerByUnifiedHandle(ObjectTracker::firstHandle);
    const std::string first = tracker->dumpStatistics();
    const std::string head = "ObjectTracker:\r\n"
                             "Tracker total amount: 1\r\n"
                             "Tracker list fill effectiveness: 50%\r\n"
                             "Tracker type amount: 3\r\n";
    // The text is cut before the time figures, which differ from run to run. Tick figures cover
    // the time since the previous dump, so the first dump has none to show.
    EXPECT_EQ(first.substr(0, first.find("Trackers run peak")),
              head +
                  "Tracker balancing, avg tracker ticks per run: N/A (first tracker dump or no runs)\r\n"
                  "Tracker balancing, peak tracker ticks per run: N/A (first tracker dump or no runs)\r\n");
    EXPECT_NE(first.find("Trackers run avg time usage (msec in one second): "), std::string::npos);
    EXPECT_NE(first.find("\r\nTrackableUnifiedHandleObject:\r\n"), std::string::npos);
    // Two runs with one tracker of interval 0 give two ticks: an average of 2 / 2 = 1 and a peak
    // of 1.
    tracker->run(15);
    tracker->run(15);
    const std::string second = tracker->dumpStatistics();
    EXPECT_EQ(second.substr(0, second.find("Trackers run peak")),
              head + "Tracker balancing, avg tracker ticks per run: 1.000000\r\n"
                     "Tracker balancing, peak tracker ticks per run: 1\r\n");
}

TEST_F(TrackerTest, PoolTextAndCachedTrackers)
{
    const int number = addType("trk");
    // Index 0 (one tracker), 1 (four: one not cached), 4 (none), and a
    // handle of index 0 probed on to 3.
    const game::UnifiedHandle unit0 = 0x1000648, unit1 = 0x1000649, terrain4 = 0x200002f, unit0b = 0x10012ad;
    std::vector<game::UnifiedHandle> trackers;
    for (int i = 0; i < 5; ++i)
        trackers.push_back(addTracker(number));
    tracker->setTrackerAttachedTrackable(trackers[0],
                                         TrackableUnifiedHandleObject::getInstanceFromPool(unit0));
    TrackableUnifiedHandleObject *busy = TrackableUnifiedHandleObject::getInstanceFromPool(unit1);
    // Trackers 1 to 4 all follow the same object. That is one more than a trackable caches, and
    // the pool text marks such a slot with N.
    for (int i = 1; i < 5; ++i)
        tracker->setTrackerAttachedTrackable(trackers[size_t(i)], busy);
    TrackableUnifiedHandleObject::getInstanceFromPool(terrain4);
    TrackableUnifiedHandleObject::getInstanceFromPool(unit0b);
    // One character stands for each slot: 1 for unit0, N for unit1, a dash for the free slot 2,
    // then 0 for unit0b at 3 and 0 for terrain4 at 4.
    EXPECT_EQ(TrackableUnifiedHandleObject::dumpPool(),
              "TrackableUnifiedHandleObject:\r\n"
              "Unified handle trackables in pool: 4\r\n"
              "Unified handle trackables pointing to units: 3\r\n"
              "Unified handle trackables pointing to terrain objects: 1\r\n"
              "Unified handle trackables pool utilization visualization: 1N-00" +
                  std::string(3168, '-') + "\r\n");

    // The count includes the tracker that is not cached. The lookups by type and by index work on
    // the cached ones, in the order in which they were attached.
    EXPECT_EQ(busy->getTrackedByCount(), 4);
    EXPECT_EQ(busy->getTrackedByForType(number), trackers[1]);
    EXPECT_EQ(busy->getTrackedByWithIndex(2), trackers[3]);
    EXPECT_EQ(busy->getTrackedByForTrackableType(1), trackers[1]);
    logs.clear();
    // No cached tracker has type 7. As a fourth tracker exists outside the cache, the answer 0 is
    // not certain, and the log line says so.
    EXPECT_EQ(busy->getTrackedByForType(7), 0);
    EXPECT_TRUE(
        logs.contains("TrackableUnifiedHandleObject::getTrackedByForType - TODO, need to look for the "
                      "tracker the non-cached way...",
                      1));
    // A cached tracker that went is skipped, not the answer.
    TrackableUnifiedHandleObject *other = TrackableUnifiedHandleObject::getInstanceFromPool(0x1000002);
    // Only five trackers exist, so this handle leads to none. Asking by index gives 0 for it,
    // while the search by type goes on to the next entry.
    other->addTrackedBy(ObjectTracker::firstHandle + 200);
    other->addTrackedBy(trackers[4]);
    EXPECT_EQ(other->getTrackedByForType(number), trackers[4]);
    EXPECT_EQ(other->getTrackedByWithIndex(0), 0);
    // The name stands for a single bit: 1 << 29 = 0x20000000. An unknown name gives 0, an empty
    // mask, and here too the case of the name matters.
    EXPECT_EQ(getTrackableTypeByName("reserved_29"), 0x20000000);
    EXPECT_EQ(getTrackableTypeByName("burnable"), 1);
    EXPECT_EQ(getTrackableTypeByName("Burnable"), 0);
}

TEST_F(TrackerTest, PoolCapAndWarning)
{
    // The pool is made anew so that it starts empty; the counts below depend on the exact number
    // of handles in it.
    TrackableUnifiedHandleObject::deletePool();
    TrackableUnifiedHandleObject::createPool(game.get());
    for (int i = 0; i < TrackableUnifiedHandleObject::poolWarning; ++i)
        ASSERT_NE(TrackableUnifiedHandleObject::getInstanceFromPool(0x1000000 + i), nullptr);
    logs.clear();
    // At exactly 1586 every lookup warns, also of a held handle.
    EXPECT_NE(TrackableUnifiedHandleObject::getInstanceFromPool(0x1000000), nullptr);
    EXPECT_EQ(
        logs.count("TrackableUnifiedHandleObject::getInstanceFromPool - Approaching maximum pool size."), 1);
    for (int i = TrackableUnifiedHandleObject::poolWarning; i < TrackableUnifiedHandleObject::poolLimit; ++i)
        ASSERT_NE(TrackableUnifiedHandleObject::getInstanceFromPool(0x1000000 + i), nullptr) << i;
    // The second warning comes from the first lookup of the loop, when the count is still 1586.
    // From 1587 on the count no longer matches, and the pool fills up to 2379 without further
    // warnings.
    EXPECT_EQ(logs.count("Approaching maximum pool size."), 2);
    EXPECT_EQ(TrackableUnifiedHandleObject::getPoolCount(), 2379);
    logs.clear();
    // The loops added offsets 0 to 2378, so this handle is new. A full pool returns null for it,
    // and callers have to be ready for that.
    EXPECT_EQ(TrackableUnifiedHandleObject::getInstanceFromPool(0x1000000 + 5000), nullptr);
    EXPECT_TRUE(logs.contains("TrackableUnifiedHandleObject::getInstanceFromPool - Maximum allowed pool size "
                              "exceeded.",
                              1));
    // The full pool still finds what it holds.
    TrackableUnifiedHandleObject *held = TrackableUnifiedHandleObject::getInstanceFromPool(0x1000000 + 7);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getHandle(), 0x1000000 + 7);
}

TEST_F(TrackerTest, GameCleanedUpWithObjectsStillHoldingBodies)
{
    // The height is set before createPhysics, so that the option is in place when the physics
    // world is built.
    game::GameOptionManager::getInstance()->setFloatOptionValue(game::OPTION_PHYSICS_GROUND_PLANE_HEIGHT,
                                                                0.0f);
    game->getGamePhysics()->createPhysics(nullptr);
    game->newGame(false);
    game->setInCombat(true);
    auto crate = std::make_unique<BoxPhysicsObject>(game->getGamePhysics(), Vector3(0.5f, 0.5f, 0.5f), 5, 5,
                                                    Vector3(0, 2, 0));
    auto body =
        std::make_unique<CapsulePhysicsObject>(game->getGamePhysics(), 1.8f, 0.4f, 80, 8, Vector3(2, 1, 0));
    for (int tick = 0; tick < 20; ++tick)
        game->run();
    EXPECT_LT(crate->getPosition().y, 2.0f) << "the game's tick runs the physics";
    // The crate and the capsule are still alive and hold bodies in the physics that goes away
    // here. Cleanup has to detach them, which the null pointer below shows.
    game->cleanup();
    EXPECT_EQ(crate->getGamePhysics(), nullptr);
    // The destructors run after the physics is gone and must not reach into it. TearDown then
    // calls cleanup a second time, so cleanup also has to bear being repeated.
    crate.reset();
    body.reset();
}

namespace
{

// A tracker type of C++: keeps its trackers (the tracker only lets them go)
// and records what a search hands over.
struct KeptTracker;
// The type owns its trackers through made. It answers false in deletesTrackers, so the object
// tracker calls release on them and leaves the deleting to the type.
struct KeptType final : ITrackerObjectType
{
    // The test changes this mask between searches to reach the different refusals, since
    // getTypesOfInterest is asked anew each time.
    int interest = 1;
    std::string getName() const override { return "kept"; }
    bool deletesTrackers() const override { return false; }
    int getTypeId() const override { return 77; }
    int getTickInterval() const override { return 1000; }
    bool getAllowTickBalancing() const override { return false; }
    float getAreaOfInterestRadius() const override { return 100; }
    int getTypesOfInterest() const override { return interest; }
    ITrackerObject *createTracker() override;
    std::vector<std::unique_ptr<KeptTracker>> made;
};

// Only the search and the release are recorded; the other callbacks do nothing. The position is
// fixed at the origin, so a search covers the radius of 100 around it.
struct KeptTracker final : ITrackerObject
{
    explicit KeptTracker(KeptType *type) : type(type) {}
    KeptType *type;
    int released = 0;
    std::vector<game::UnifiedHandle> found;
    ITrackerObjectType *getType() const override { return type; }
    void tick() override {}
    void lostTracked() override {}
    void signal(int) override {}
    void attachedChanged(ITrackableObject *) override {}
    void release() override { ++released; }
    void setPosition(const Vector3 &) override {}
    Vector3 getPosition() const override { return Vector3(); }
    void followPosition(const Vector3 &) override {}
    void followRotation(const Quaternion &) override {}
    void followVelocity(const Vector3 &) override {}
    void iterateTrackables(TrackableObjectIterator *iterator) override
    {
        // The iterator is drained completely. A null trackable is noted as handle 0 and not
        // skipped, so an unexpected one would show up in the comparison. The cast relies on the
        // search handing out only pool objects.
        while (iterator->hasNext())
        {
            ITrackableObject *next = iterator->next();
            found.push_back(next != nullptr ? static_cast<TrackableUnifiedHandleObject *>(next)->getHandle()
                                            : 0);
        }
    }
};

ITrackerObject *KeptType::createTracker()
{
    // The caller gets a plain pointer and no ownership. It stays valid when made grows, because
    // the vector moves the unique_ptrs and not the trackers.
    made.push_back(std::make_unique<KeptTracker>(this));
    return made.back().get();
}

} // namespace

TEST_F(TrackerTest, SearchesGoThroughTheUnitListAndKeptTrackersAreLetGo)
{
    KeptType type;
    const int number = tracker->addTrackerType(&type);
    const game::UnifiedHandle handle = tracker->addTracker(number);
    auto *kept = static_cast<KeptTracker *>(tracker->getTrackerByUnifiedHandle(handle));
    game::ArmorUnitType burnable;
    // The unit type's mask shares bit 1 with the tracker's interest, which is what makes the unit
    // a match.
    burnable.getValues().trackabletypemask = 1;
    game::ArmorUnit unit(0);
    unit.setUnitType(&burnable);
    game->getUnitList()->addUnit(&unit);
    // The tree is built after the unit was added, so that the search can find the unit in it.
    game->getUnitList()->createSpatialTree(64, 64);
    tracker->iterateTrackablesForTracker(kept);
    EXPECT_EQ(kept->found, std::vector<game::UnifiedHandle>{unit.getIdNumber()});
    EXPECT_EQ(TrackableUnifiedHandleObject::getInstanceFromPool(unit.getIdNumber())->getTypeId(),
              TrackableUnifiedHandleObject::typeId);

    // An interest of 0 ends the search with its own message. An interest of 2 is a valid request,
    // but no factory is registered for that type, so it is refused for another reason.
    type.interest = 0;
    tracker->iterateTrackablesForTracker(kept);
    EXPECT_TRUE(logs.contains("Tracker is not interested in any trackable object types"));
    type.interest = 2;
    tracker->iterateTrackablesForTracker(kept);
    EXPECT_TRUE(
        logs.contains("No trackable object factory for any of the tracker's requested trackable types."));

    // For a type that keeps its trackers, deleteTracker calls release once and leaves the slot
    // filled. The handle leads to the tracker until deleteAllTrackers empties the table.
    tracker->deleteTracker(kept);
    EXPECT_EQ(kept->released, 1);
    EXPECT_EQ(tracker->getTrackerByUnifiedHandle(handle), kept) << "only let go";
    tracker->deleteAllTrackers();
    EXPECT_EQ(tracker->getTrackerByUnifiedHandle(handle), nullptr);
    // The unit is a local object, and the game lives on until TearDown. Left in the list, it would
    // be a pointer to a destroyed unit.
    game->getUnitList()->removeUnit(&unit);
}

TEST_F(TrackerTest, ScriptTrackerVariablesByName)
{
    ScriptableTrackerObjectType type("trk");
    type.addVariable("heat");
    type.addVariable("fuel");
    // This type is not registered with the object tracker, so the test owns the tracker itself. It
    // is declared after the type and thus destroyed before it.
    std::unique_ptr<ITrackerObject> made(type.createTracker());
    auto &scripted = static_cast<ScriptableTrackerObject &>(*made);
    // Variables are numbered in the order in which they were added: heat is 0 and fuel is 1.
    EXPECT_EQ(scripted.getVariableNumberByName("fuel"), 1);
    scripted.setVariable(1, 40);
    EXPECT_EQ(scripted.getVariable(1), 40);
    EXPECT_EQ(scripted.getVariableNumberByName("smoke"), -1);
    EXPECT_TRUE(logs.contains(
        "ScriptableTrackerObject::getVariableNumberByName - No variable found with given name."));
    // The tracker got room for two variables when it was made, and the type now has three. The
    // lookup compares these amounts first, so even heat, which both know, gives -1.
    type.addVariable("smoke"); // after the tracker was made
    EXPECT_EQ(scripted.getVariableNumberByName("heat"), -1);
    EXPECT_TRUE(
        logs.contains("Scriptable tracker object type has different amount of variables than its instance."));
    ScriptableTrackerObjectType unnamed("");
    unnamed.doSelfInit();
    EXPECT_TRUE(logs.contains("Cannot initialize self, as given script name is empty."));
}
