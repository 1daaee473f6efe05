/*
 * Drives the game timer with a manual clock so that times can be compared exactly, then checks the
 * random numbers and the time text against the real clock. Timer state is static, so the fixture
 * resets it before and after each test. Game time moves only in Timer::update(), which is why
 * clock and factor changes are followed by an update.
 */
#include "core/Timer.h"

#include "platform/win/Clock.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
class TimerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Timer::resetForTests();
        win::setManualTime(100000);
    }
    void TearDown() override
    {
        Timer::resetForTests();
        win::clearManualTime();
    }
};
} // namespace

TEST_F(TimerTest, FactorOneFollowsTheSystemTimer)
{
    Timer::update();
    EXPECT_EQ(Timer::getTime(), 100000);
    EXPECT_EQ(Timer::getRealTime(), 100000u);
}

TEST_F(TimerTest, GameTimeOnlyChangesOnUpdate)
{
    Timer::update();
    win::advanceManualTime(777);
    EXPECT_EQ(Timer::getTime(), 100000);
    Timer::update();
    EXPECT_EQ(Timer::getTime(), 100777);
}

TEST_F(TimerTest, DoubleSpeedWithoutJump)
{
    Timer::update();
    Timer::setTimeFactor(2.0f);
    Timer::update();
    EXPECT_EQ(Timer::getTime(), 100000) << "no jump at the moment of change";
    // At factor 2 the 1000 ms count double from the moment of change: 100000 + 2000.
    win::advanceManualTime(1000);
    Timer::update();
    EXPECT_EQ(Timer::getTime(), 102000);
    EXPECT_FLOAT_EQ(Timer::getTimeFactor(), 2.0f);
}

TEST_F(TimerTest, FactorTruncatesToFixedPoint)
{
    // The factor is kept in 1/256 steps: 1.999 * 256 = 511.7 is cut to 511, while 0.5 is exactly
    // 128 steps.
    Timer::setTimeFactor(1.999f);
    EXPECT_FLOAT_EQ(Timer::getTimeFactor(), 511.0f / 256.0f);
    Timer::setTimeFactor(0.5f);
    EXPECT_FLOAT_EQ(Timer::getTimeFactor(), 0.5f);
}

TEST_F(TimerTest, SkipTimeMovesGameTimeBack)
{
    Timer::update();
    Timer::addSkipTime(500);
    Timer::update();
    EXPECT_EQ(Timer::getTime(), 99500);
}

TEST(Randomizer, SameSecondRestartsTheSequence)
{
    // Both seed with the current second; retry once if a second boundary fell between.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        Randomizer first;
        int a = first.nextInt(), b = first.nextInt();
        Randomizer second;
        int c = second.nextInt(), d = second.nextInt();
        if (a == c && b == d)
        {
            EXPECT_GE(a, 0);
            EXPECT_LE(a, 32767);
            return;
        }
    }
    FAIL() << "two randomizers of one second gave different sequences";
}

TEST(TimeString, DateAndTimeFormat)
{
    // The match must cover the whole text; only its form is checked, as the value depends on the
    // clock.
    EXPECT_TRUE(std::regex_match(getCurrentTimeString(), std::regex("\\d{4}/\\d\\d/\\d\\d - \\d\\d:\\d\\d")));
}
