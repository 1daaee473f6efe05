/*
 * Turns the system timer into a game clock and wraps the C library's random generator. The clock
 * is state shared by the whole program: update() computes a game time that getTime() returns
 * unchanged until the next update(). Speed changes and skipped time are only stored, and show at
 * that next call.
 */
#include "core/Timer.h"

#include "platform/win/Clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
int timeFactor = 256;
uint32_t realTime = 0;
int factorOffset = 0;
int skipTime = 0;
int gameTime = 0;
Randomizer *randomizer = nullptr;
} // namespace

void Timer::init()
{
    update();
}

void Timer::uninit() {}

void Timer::update()
{
    realTime = win::timeGetTime();
    // The product is taken in 64 bits so that it cannot overflow; 1000 ms at factor 128 give 500.
    int64_t scaled = (static_cast<int64_t>(static_cast<int32_t>(realTime)) * timeFactor) >> 8;
    gameTime = static_cast<int32_t>(static_cast<uint32_t>(scaled) - static_cast<uint32_t>(skipTime) +
                                    static_cast<uint32_t>(factorOffset));
}

int Timer::getTime()
{
    return gameTime;
}

unsigned int Timer::getRealTime()
{
    return realTime;
}

void Timer::setTimeFactor(float factor)
{
    float oldFactor = static_cast<float>(timeFactor) / 256.0f;
    int newFactor = static_cast<int>(factor * 256.0f);
    uint32_t now = win::timeGetTime();
    // Offsets what the new factor would change at this moment: going from 1.0 to 0.5 at 10000 ms
    // adds 5000, and 5000 + 5000 is 10000 again. It uses the truncated factor, the one update()
    // applies.
    factorOffset += static_cast<int>(
        static_cast<double>(now) * (static_cast<double>(oldFactor) - static_cast<double>(newFactor) / 256.0));
    timeFactor = newFactor;
}

float Timer::getTimeFactor()
{
    return static_cast<float>(timeFactor) / 256.0f;
}

void Timer::addSkipTime(int milliseconds)
{
    skipTime += milliseconds;
}

void Timer::resetForTests()
{
    timeFactor = 256;
    realTime = 0;
    factorOffset = 0;
    skipTime = 0;
    gameTime = 0;
}

Randomizer *Randomizer::getInstance()
{
    if (randomizer == nullptr)
        randomizer = new Randomizer();
    return randomizer;
}

void Randomizer::cleanInstance()
{
    delete randomizer;
    // Null makes the next getInstance() create a new object, which reseeds the generator.
    randomizer = nullptr;
}

Randomizer::Randomizer()
{
    srand(static_cast<unsigned>(time(nullptr)));
}

int Randomizer::nextInt()
{
    return rand() & 0x7fff;
}

void Randomizer::seed(unsigned value)
{
    srand(value);
}

std::string getCurrentTimeString()
{
    static char buffer[128];
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 108 and 2 print as 2008/03.
    snprintf(buffer, sizeof(buffer), "%.4i/%.2i/%.2i - %.2i:%.2i", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, local.tm_min);
    return buffer;
}
