// Timed item uses: the target with an interrupt percent, what breaks a use,
// the once-only events and the bar's hide countdown.
#include "items/ItemProgress.h"

#include <gtest/gtest.h>

using namespace game;

namespace
{
// A use started at the origin facing 0, driven for the given ticks with the
// same controls.
ItemProgress running(int total, int percent)
{
    ItemProgress p;
    p.setTotalTicks(total);
    p.setInterruptPercent(percent);
    p.start(nullptr, Vector3(), 0.0f);
    return p;
}
} // namespace

TEST(ItemProgress, InterruptPercentSetsTheTargetAndDoneComesOnce)
{
    ItemProgress p = running(100, 50);
    EXPECT_EQ(p.getTarget(), 50);
    int doneAt = -1;
    for (int tick = 1; tick <= 60; ++tick)
    {
        p.update(Vector3(), 0.0f, true, false);
        if (p.checkDone())
        {
            EXPECT_EQ(doneAt, -1);
            doneAt = tick;
        }
    }
    EXPECT_EQ(doneAt, 50);
    EXPECT_EQ(p.getTicksDone(), 50);
    EXPECT_EQ(p.getPercentage(), 50);
    EXPECT_FALSE(p.isRunning());
    // The full target rounds half up; 1 or more is the whole count.
    EXPECT_EQ(running(5, 50).getTarget(), 3);
    EXPECT_EQ(running(5, 150).getTarget(), 5);
    // A completed use does not start again.
    p.start(nullptr, Vector3(), 0.0f);
    EXPECT_FALSE(p.isRunning());
}

TEST(ItemProgress, WhatBreaksAUse)
{
    struct Case
    {
        const char *what;
        Vector3 at;
        float angle;
        bool hold, stop, interrupted;
    } cases[] = {
        {"steady", Vector3(), 0.0f, true, false, false},
        {"turned 61", Vector3(), 61.0f, true, false, true},
        {"turned 60", Vector3(), 60.0f, true, false, false},
        {"across north, 350 is 10 away", Vector3(), 350.0f, true, false, false},
        {"moved 1.1", Vector3(1.1f, 0, 0), 0.0f, true, false, true},
        {"moved 0.9", Vector3(0.9f, 0, 0), 0.0f, true, false, false},
        {"let go", Vector3(), 0.0f, false, false, true},
        {"attacked", Vector3(), 0.0f, true, true, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        ItemProgress p = running(100, 100);
        p.update(c.at, c.angle, c.hold, c.stop);
        EXPECT_EQ(p.checkInterrupted(), c.interrupted);
        EXPECT_FALSE(p.checkInterrupted());
        EXPECT_EQ(p.isRunning(), !c.interrupted);
        EXPECT_EQ(p.getTicksDone(), c.interrupted ? 0 : 1);
    }
}

TEST(ItemProgress, BarHidesAfterTheUseAndTicksComeAtTheirMarks)
{
    ItemProgress p = running(10, 100);
    p.setTickInterval(4);
    std::vector<int> ticksAt;
    for (int tick = 0; tick < 12; ++tick)
    {
        if (p.checkTick())
            ticksAt.push_back(p.getTicksDone());
        p.update(Vector3(), 0.0f, true, false);
    }
    // Marks 0, 4 and 8; never at the total.
    EXPECT_EQ(ticksAt, (std::vector<int>{0, 4, 8}));
    EXPECT_FALSE(p.isRunning());
    EXPECT_TRUE(p.isVisible());
    EXPECT_GT(p.getHideCountdown(), ItemProgress::hideTicks - 3);
    while (p.getHideCountdown() > 1)
        p.update(Vector3(), 0.0f, true, false);
    EXPECT_TRUE(p.isVisible());
    p.update(Vector3(), 0.0f, true, false);
    EXPECT_FALSE(p.isVisible());

    // Started again while the bar still shows: a restart; stop starts the
    // count over.
    ItemProgress q = running(10, 100);
    q.interrupt();
    q.start(nullptr, Vector3(), 0.0f);
    EXPECT_TRUE(q.wasRestarted());
    q.update(Vector3(), 0.0f, true, false);
    q.stop();
    EXPECT_EQ(q.getTicksDone(), 0);
    EXPECT_FALSE(q.isRunning());
    EXPECT_FALSE(q.checkInterrupted());
}
