// Trigger areas: the check interval, containment with clips, slot reuse.
#include "core/AreaTriggerTree.h"
#include "core/IUnitPositionSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

// Stands still at the given point, so whether an area triggers depends on its shape and its list,
// not on movement.
struct Walker : IUnitPositionSource
{
    Vector3 at;
    explicit Walker(const Vector3 &at) : at(at) {}
    Vector3 getTrackedPosition() const override { return at; }
    float getValue() const override { return 0.0f; }
};

// Keeps the indices in the order the tree reports them. With removeFrom set it removes the
// reporting area from inside the callback, so update must cope with its areas changing while it
// goes through them.
struct Recorder : IAreaTriggerListener
{
    std::vector<int> triggered;
    AreaTriggerTree *removeFrom = nullptr;
    void areaTriggered(int index, game::Unit *) override
    {
        triggered.push_back(index);
        if (removeFrom != nullptr)
            removeFrom->removeArea(index);
    }
};

} // namespace

// The expected calls fit a check made once the summed time exceeds 200, with the excess carried
// over. Call 14 reaches 210 and leaves 10; 13 more make 205 at call 27 and leave 5; 13 more make
// exactly 200, which is not enough, so call 41 follows with 215. Dropping the excess would give
// 14, 28 and 42 instead.
TEST(AreaTriggerTree, FirstCheckOnTheFourteenthUpdateThenEveryThirteenOrFourteen)
{
    AreaTriggerTree tree(100, 100);
    Recorder recorder;
    Walker walker(Vector3(1, 0, 1));
    const int area = tree.addArea(TriggerAreaShape(Vector3(0, 0, 0), 5, 12), &recorder, nullptr);
    tree.addTrackedObject(area, &walker);
    std::vector<int> checkCalls;
    for (int call = 1; call <= 42; call++)
    {
        const size_t before = recorder.triggered.size();
        tree.update(15);
        if (recorder.triggered.size() > before)
            checkCalls.push_back(call);
    }
    ASSERT_EQ(checkCalls.size(), 3u);
    EXPECT_EQ(checkCalls[0], 14);
    EXPECT_EQ(checkCalls[1], 27);
    EXPECT_EQ(checkCalls[2], 41);
}

TEST(AreaTriggerTree, ClipsAndTheCentreLine)
{
    // Bit 4 keeps the half with positive x, bit 8 the half with negative x, and 12 keeps both. A
    // point with x of 0 lies on the dividing line and is inside whatever the clip, even 0. At 3.1
    // the radius of 3 decides, not the clip.
    struct Case
    {
        float x;
        int clip;
        bool inside;
    } cases[] = {
        {0.0f, 4, true},  {0.0f, 8, true},   {0.0f, 0, true},   {1.0f, 4, true},   {1.0f, 8, false},
        {-1.0f, 8, true}, {-1.0f, 4, false}, {-1.0f, 12, true}, {3.1f, 12, false},
    };
    for (const Case &c : cases)
    {
        const TriggerAreaShape shape(Vector3(0, 0, 0), 3, c.clip);
        // The height of 99 is far beyond the radius, so a distance that included y would fail
        // every inside case.
        EXPECT_EQ(shape.containsPoint(Vector3(c.x, 99, 0)), c.inside) << c.x << " clip " << c.clip;
    }
}

TEST(AreaTriggerTree, EachListeningAreaTriggersOnceAndOthersNot)
{
    AreaTriggerTree tree(64, 64);
    Recorder recorder;
    recorder.removeFrom = &tree;
    Walker player(Vector3(20, 0, 20)), stranger(Vector3(-20, 0, -20));
    const int first = tree.addArea(TriggerAreaShape(Vector3(20, 0, 20), 4, 12), &recorder, nullptr);
    const int second = tree.addArea(TriggerAreaShape(Vector3(21, 0, 20), 4, 12), &recorder, nullptr);
    const int deaf = tree.addArea(TriggerAreaShape(Vector3(-20, 0, -20), 4, 12), &recorder, nullptr);
    tree.addTrackedObject(first, &player);
    // Listed twice on purpose: the area must still be reported once.
    tree.addTrackedObject(first, &player);
    tree.addTrackedObject(second, &player);
    // This area waits for the player, who stands elsewhere. The stranger stands in it but is on no
    // list, and the null entry must do no harm.
    tree.addTrackedObject(deaf, &player);
    tree.addTrackedObject(deaf, nullptr);
    tree.update(201);
    ASSERT_EQ(recorder.triggered.size(), 2u);
    EXPECT_EQ(recorder.triggered[0], first);
    EXPECT_EQ(recorder.triggered[1], second);
    // The recorder removed the two areas that triggered, which leaves only the one that did not.
    EXPECT_EQ(tree.getAreaCount(), 1);

    // A removed area is never reported; its slot is reused with an empty list.
    const int reused = tree.addArea(TriggerAreaShape(Vector3(20, 0, 20), 4, 12), &recorder, nullptr);
    EXPECT_EQ(reused, first);
    tree.update(201);
    EXPECT_EQ(recorder.triggered.size(), 2u);
    (void)stranger;
}

// A unit that goes: its own areas, not those of another owner made in the
// slot one of them left, and it from every area that lists it, so that the
// entry it leaves, taken by another object, is heard by the new area only.
TEST(AreaTriggerTree, AGoingUnitTakesItsAreasAndLeavesThoseThatListenToIt)
{
    AreaTriggerTree tree(64, 64);
    Recorder recorder;
    // Only the addresses matter: they give three distinct owners. There is no Unit behind them, so
    // nothing may read through these pointers.
    int owners[3] = {};
    auto *first = reinterpret_cast<game::Unit *>(&owners[0]);
    auto *second = reinterpret_cast<game::Unit *>(&owners[1]);
    auto *third = reinterpret_cast<game::Unit *>(&owners[2]);
    Walker going(Vector3(1, 0, 1)), staying(Vector3(1, 0, 1)), newcomer(Vector3(1, 0, 1));
    const TriggerAreaShape around(Vector3(0, 0, 0), 5, 12);
    const int left = tree.addArea(around, &recorder, first);
    tree.addTrackedObject(left, &staying);
    const int listening = tree.addArea(around, &recorder, second);
    tree.addTrackedObject(listening, &going);
    // A second entry for the same unit, so that removeTrackedObject has to take out both and not
    // stop at the first.
    tree.addTrackedObject(listening, &going);
    tree.removeArea(left);
    const int reused = tree.addArea(around, &recorder, third);
    ASSERT_EQ(reused, left);
    tree.addTrackedObject(reused, &staying);
    tree.addTrackedObject(reused, &going);

    // The one area of this owner is already gone and its slot belongs to the third owner, so this
    // call must remove nothing.
    tree.removeAreasOwnedBy(first);
    EXPECT_EQ(tree.getAreaCount(), 2) << "the slot's area is the third owner's now";
    tree.removeTrackedObject(&going);
    const int fresh = tree.addArea(around, &recorder, nullptr);
    // The newcomer stands inside every area here. If the listening area still held an entry of the
    // unit that went, it would now hear the newcomer and be reported too.
    tree.addTrackedObject(fresh, &newcomer);
    tree.update(201);
    std::vector<int> heard = recorder.triggered;
    // Sorting makes the order of the reports irrelevant. The expected list then needs reused, the
    // first slot, to be the lower index.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<int>{reused, fresh})) << "the listening area lists nothing now";

    tree.removeAreasOwnedBy(third);
    tree.removeAreasOwnedBy(second);
    EXPECT_EQ(tree.getAreaCount(), 1);
}
