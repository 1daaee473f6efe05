// Monotonic millisecond clock with a manual override for tests.
#include "platform/win/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace win
{
namespace
{
std::atomic<bool> manual{false};
std::atomic<uint32_t> manualNow{0};
const auto processStart = std::chrono::steady_clock::now();
} // namespace

uint32_t timeGetTime()
{
    if (manual.load())
        return manualNow.load();
    auto elapsed = std::chrono::steady_clock::now() - processStart;
    // Start away from 0 so that code which treats 0 as "never" keeps working.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() + 1000;
    return static_cast<uint32_t>(ms);
}

void setManualTime(uint32_t ms)
{
    manualNow = ms;
    manual = true;
}

void advanceManualTime(uint32_t ms)
{
    manualNow += ms;
}

void clearManualTime()
{
    manual = false;
}

bool isManualTime()
{
    return manual.load();
}

void Sleep(uint32_t ms)
{
    if (manual.load())
    {
        manualNow += ms;
        return;
    }
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace win
