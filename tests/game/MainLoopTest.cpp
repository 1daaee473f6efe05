// The main loop's clock arithmetic, on times the test chooses.
#include "game/Shell.h"

#include "core/Timer.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

TEST(MainLoop, TicksAndCatchUp)
{
    struct Case
    {
        unsigned int lag; // frame time minus game time base
        int ticks;
        int baseAhead; // game time base minus frame time afterwards
    };
    const Case cases[] = {
        {0, 0, 0},       {1, 1, 14}, {15, 1, 0},
        {16, 2, 14},     {30, 2, 0}, {500, 34, 10}, // exactly 500 behind is not yet a stall
        {1000, 34, 5},                              // the base first moves 495 ms, leaving 505
        {100000, 34, 5},
    };
    for (const Case &c : cases)
    {
        const unsigned int frameTime = 1000000;
        unsigned int base = frameTime - c.lag;
        base = shell::catchUpGameTimeBase(base, frameTime);
        int ticks = shell::takePendingTicks(base, frameTime);
        EXPECT_EQ(ticks, c.ticks) << "lag " << c.lag;
        EXPECT_EQ(static_cast<int>(base - frameTime), c.baseAhead) << "lag " << c.lag;
    }
}

TEST(MainLoop, BaseAheadOfTheFrameIsNoLag)
{
    unsigned int base = 1014;
    EXPECT_EQ(shell::catchUpGameTimeBase(base, 1000), 1014u);
    EXPECT_EQ(shell::takePendingTicks(base, 1000), 0);
    EXPECT_EQ(base, 1014u);
}

TEST(MainLoop, FrameCap)
{
    EXPECT_EQ(shell::minimumFrameTime(0), 0);
    EXPECT_EQ(shell::minimumFrameTime(-5), 0);
    EXPECT_EQ(shell::minimumFrameTime(1000), 1);
    EXPECT_EQ(shell::minimumFrameTime(60), 16);
    EXPECT_EQ(shell::minimumFrameTime(3000), 0) << "above 1000 fps the cap rounds to nothing";
}

TEST(MainLoop, CameraFactor)
{
    struct Case
    {
        bool disableTiming, noLimit;
        int fps;
        float factor;
    };
    const Case cases[] = {
        {true, false, 5, 20},   {true, true, 500, 20},  // fixed, whatever the frame rate
        {false, false, 0, 100}, {false, false, 5, 100}, // 200 clamped
        {false, true, 5, 200},  {false, false, 50, 20}, {false, false, 2000, 1}, {false, true, 2000, 0.5f},
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(shell::cameraTimingFactor(c.disableTiming, c.noLimit, c.fps), c.factor)
            << c.disableTiming << c.noLimit << " fps " << c.fps;
}

TEST(MainLoop, OptionClamps)
{
    EXPECT_EQ(shell::engineTextureDetail(150), 0);
    EXPECT_EQ(shell::engineTextureDetail(100), 0);
    EXPECT_EQ(shell::engineTextureDetail(99), 1);
    EXPECT_EQ(shell::engineTextureDetail(50), 1);
    EXPECT_EQ(shell::engineTextureDetail(49), 2);
    EXPECT_EQ(shell::engineTextureDetail(-5), 2);
    EXPECT_FLOAT_EQ(shell::clampMouseSensitivity(0), 0.01f);
    EXPECT_FLOAT_EQ(shell::clampMouseSensitivity(1.5f), 1.5f);
}

TEST(MainLoop, FrameRatesRecountAfter100Ms)
{
    shell::FrameRateCounter rates;
    rates.lastFpsTime = 1000;
    for (int t = 1010; t < 1100; t += 10)
    {
        rates.polygonCounter += 50;
        rates.countFrame(t);
    }
    EXPECT_EQ(rates.framesPerSecond, 0) << "not yet 100 ms";
    rates.polygonCounter += 50;
    rates.countFrame(1100);
    EXPECT_EQ(rates.framesPerSecond, 100);
    EXPECT_EQ(rates.polygonsPerSecond, 5000);
    EXPECT_EQ(rates.frameCounter, 0);
    EXPECT_EQ(rates.lastFpsTime, 1100);
}

TEST(MainLoop, InputDeviceFlags)
{
    EXPECT_EQ(shell::inputDeviceFlags(true, false, false), 2);
    EXPECT_EQ(shell::inputDeviceFlags(true, true, false), 3);
    EXPECT_EQ(shell::inputDeviceFlags(false, true, true), 61);
    EXPECT_EQ(shell::inputDeviceFlags(false, false, false), 2) << "the mouse is forced";
}

// The frame cap sleeps the whole milliseconds left less one at once, then
// waits the last one out in short steps: the frame time is kept and the
// processor rests.
TEST(MainLoop, FrameCapSleepsAllButTheLastMillisecond)
{
    Timer::resetForTests();
    win::setManualTime(10000);
    Timer::update();
    int frameTime = Timer::getTime();
    win::advanceManualTime(3);
    shell::waitForMinimumFrame(frameTime, 16);
    // A hand-driven clock only moves when slept on: one sleep of 12 ms.
    EXPECT_EQ(Timer::getTime() - frameTime, 15);
    win::advanceManualTime(20);
    Timer::update();
    frameTime = Timer::getTime();
    win::advanceManualTime(30);
    shell::waitForMinimumFrame(frameTime, 16);
    EXPECT_EQ(Timer::getTime() - frameTime, 30) << "a late frame does not wait";
    win::clearManualTime();
    Timer::resetForTests();

    // On the real clock the wait ends on time and costs little processor
    // time (a spin with zero sleeps would cost the whole wait).
    Timer::update();
    frameTime = Timer::getTime();
    timespec cpuBefore, cpuAfter;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuBefore);
    shell::waitForMinimumFrame(frameTime, 50);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuAfter);
    EXPECT_GE(Timer::getTime() - frameTime, 50);
    double cpuMs = (cpuAfter.tv_sec - cpuBefore.tv_sec) * 1000.0 + (cpuAfter.tv_nsec - cpuBefore.tv_nsec) / 1e6;
    EXPECT_LT(cpuMs, 25.0) << "the processor rests while the frame waits";
}

TEST(MainLoop, SizesAndSensitivityAreHeldToWhatWorks)
{
    struct Case
    {
        int width, height, expectWidth, expectHeight;
        bool changed;
    };
    const Case cases[] = {
        {800, 600, 800, 600, false},
        {2147483647, 600, shell::maxScreenSize, 600, true},
        {0, -5, shell::minScreenSize, shell::minScreenSize, true},
        {-2147483647 - 1, 2147483647, shell::minScreenSize, shell::maxScreenSize, true},
    };
    for (const Case &c : cases)
    {
        int width = c.width, height = c.height;
        EXPECT_EQ(shell::clampScreenSize(width, height), c.changed) << c.width << " x " << c.height;
        EXPECT_EQ(width, c.expectWidth);
        EXPECT_EQ(height, c.expectHeight);
        // The GUI scale of the shell stays in range.
        EXPECT_GT(width * 1024 / 1024, 0);
        EXPECT_GT(height * 1024 / 768, 0);
    }
    EXPECT_FLOAT_EQ(shell::clampMouseSensitivity(0.0f), 0.01f);
    EXPECT_FLOAT_EQ(shell::clampMouseSensitivity(2.0f), 2.0f);
    EXPECT_FLOAT_EQ(shell::clampMouseSensitivity(std::nanf("")), 0.01f);
    EXPECT_FLOAT_EQ(shell::clampMouseSensitivity(-INFINITY), 0.01f);
}
