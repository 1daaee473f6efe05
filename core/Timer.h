// The game clock, the time-seeded randomiser and the save-game date text.
#pragma once
#include <cstdint>
#include <string>

// Game time in milliseconds over the system timer, sped up or slowed down by
// an 8.8 fixed-point factor, minus the real time cut out with addSkipTime.
class Timer
{
  public:
    static void init();
    static void uninit();
    // Reads the system timer and recomputes the game time.
    static void update();
    // The game time as of the last update.
    static int getTime();
    static unsigned int getRealTime();
    // Changes the speed without a jump in game time.
    static void setTimeFactor(float factor);
    static float getTimeFactor();
    static void addSkipTime(int milliseconds);
    // Back to the state at process start (tests only).
    static void resetForTests();
};

class Randomizer
{
  public:
    static Randomizer *getInstance();
    static void cleanInstance();
    // Seeds the C library generator with the current time in seconds.
    Randomizer();
    // 0..32767.
    int nextInt();
    // Restarts the C library sequence, so that tests fix its draws.
    void seed(unsigned value);
};

// Local date and time as "2008/03/05 - 09:07".
std::string getCurrentTimeString();
