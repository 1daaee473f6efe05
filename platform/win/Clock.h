// The millisecond system timer and sleeping, as the game's Win32 code used them.
#pragma once
#include <cstdint>

namespace win
{

// Milliseconds from a monotonic clock, wrapping at 32 bits like timeGetTime.
uint32_t timeGetTime();

// Tests drive the clock by hand: while set, timeGetTime returns this value.
void setManualTime(uint32_t ms);
void advanceManualTime(uint32_t ms);
void clearManualTime();
bool isManualTime();

// Sleep(0) yields the rest of the time slice; with a manual clock, Sleep
// advances that clock instead of waiting.
void Sleep(uint32_t ms);

} // namespace win
