// The main loop's clock arithmetic, on times the test chooses.
#include "game/Shell.h"

#include <gtest/gtest.h>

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
