// Main-loop arithmetic and the shell's shared values.
#include "game/Shell.h"

#include "core/Logger.h"
#include "core/Timer.h"
#include "platform/input/InputDevices.h"
#include "platform/win/Clock.h"

#include <algorithm>
#include <cmath>

namespace shell
{

IVrell3D_Scene *engineScene = nullptr;
int screenWidth = 0;
int screenHeight = 0;
bool applicationInactive = false;
bool interfaceGenerationRequested = false;
bool gameOptionsApplyRequested = false;
int interfaceGenerationSkipCount = 0;
int mainLoopTickCount = 0;
int mainLoopFrameCount = 0;
std::function<bool(game::Game &, ui::GameUI &)> frameHook;

// Base 1000 and frame 1600 give a lag of 600, which is 100 over the limit; 100 / 15 is 6 whole
// ticks, so the base moves to 1090 and a lag of 510 remains. Dropping whole ticks keeps the base
// on its 15 ms steps.
unsigned int catchUpGameTimeBase(unsigned int gameTimeBase, unsigned int frameTime)
{
    // The base may be up to 14 ms ahead of the frame: that is no lag.
    if (frameTime > gameTimeBase && frameTime - gameTimeBase > maxLag)
        gameTimeBase += ((frameTime - gameTimeBase - maxLag) / tickLength) * tickLength;
    return gameTimeBase;
}

int takePendingTicks(unsigned int &gameTimeBase, unsigned int frameTime)
{
    // This test must come first: the values are unsigned, and a base ahead of the frame would wrap
    // to a huge lag below.
    if (frameTime <= gameTimeBase)
        return 0;
    // Rounds up to whole ticks. A lag of 31 gives 30 / 15 + 1 = 3 ticks and leaves the base 14 ms
    // ahead; a lag of exactly 30 gives 29 / 15 + 1 = 2 and leaves it level with the frame.
    unsigned int ticks = (frameTime - gameTimeBase - 1) / tickLength + 1;
    gameTimeBase += tickLength * ticks;
    return static_cast<int>(ticks);
}

int minimumFrameTime(int renderMaxFps)
{
    // The division rounds down: 60 frames per second gives 16 ms, and a cap above 1000 gives 0,
    // the same as no cap.
    return renderMaxFps > 0 ? 1000 / renderMaxFps : 0;
}

void waitForMinimumFrame(int frameTime, int minimumFrame)
{
    if (minimumFrame <= 0)
        return;
    Timer::update();
    while (true)
    {
        int remaining = minimumFrame - (Timer::getTime() - frameTime);
        if (remaining <= 0)
            return;
        if (remaining > 1)
        {
            // Game milliseconds pass faster than real ones when the game is
            // sped up: never sleep past the end of the frame.
            float factor = std::max(Timer::getTimeFactor(), 1.0f);
            // With 11 ms left at double speed this sleeps 10 / 2 = 5 real milliseconds. In
            // slowed-down time the factor is held at 1, so the sleep may end early and the loop
            // simply goes round again.
            win::Sleep(static_cast<uint32_t>(static_cast<float>(remaining - 1) / factor));
        }
        else
        {
            // A hand-driven clock does not move by itself.
            if (win::isManualTime())
                return;
            win::Sleep(0);
        }
        Timer::update();
    }
}

// The factor is the length of a frame in milliseconds: 50 frames per second gives 20. With no rate
// measured yet it is 100. The limit turns the 200 of 5 frames per second into 100, unless
// noDeltaTimeLimit is set.
float cameraTimingFactor(bool disableTiming, bool noDeltaTimeLimit, int framesPerSecond)
{
    if (disableTiming)
        return 20.0f;
    float factor = 100.0f;
    if (framesPerSecond > 0)
        factor = 1000.0f / static_cast<float>(framesPerSecond);
    if (!noDeltaTimeLimit)
        factor = std::clamp(factor, 1.0f, 100.0f);
    return factor;
}

int engineTextureDetail(int textureDetailLevel)
{
    // Integer division makes three steps: 0..49 gives 2, 50..99 gives 1, and only 100 gives 0.
    return 2 - std::clamp(textureDetailLevel, 0, 100) / 50;
}

float clampMouseSensitivity(float sensitivity)
{
    // A NaN fails the comparison by itself; isfinite is there for positive infinity, which would
    // pass it.
    return sensitivity >= 0.01f && std::isfinite(sensitivity) ? sensitivity : 0.01f;
}

bool clampScreenSize(int &width, int &height)
{
    int oldWidth = width, oldHeight = height;
    width = std::clamp(width, minScreenSize, maxScreenSize);
    height = std::clamp(height, minScreenSize, maxScreenSize);
    return width != oldWidth || height != oldHeight;
}

int inputDeviceFlags(bool mouseEnabled, bool keyboardEnabled, bool joystickEnabled)
{
    int flags = 0;
    if (mouseEnabled)
        flags |= INPUT_INIT_MOUSE;
    if (keyboardEnabled)
        flags |= INPUT_INIT_KEYBOARD;
    if (joystickEnabled)
        flags |= INPUT_INIT_JOYSTICKS;
    if (flags == 0)
    {
        Logger::getInstance()->warning("No control devices enabled, forcing mouse enable.");
        flags = INPUT_INIT_MOUSE;
    }
    return flags;
}

void FrameRateCounter::countFrame(int frameTime)
{
    ++frameCounter;
    // Until 100 ms have passed the old rates stand and the counters keep growing, which also keeps
    // the divisor below from being zero. Ten frames in 125 ms give 10 / 0.125 = 80 per second.
    if (frameTime - lastFpsTime >= 100)
    {
        float seconds = static_cast<float>(frameTime - lastFpsTime) / 1000.0f;
        framesPerSecond = static_cast<int>(static_cast<float>(frameCounter) / seconds);
        polygonsPerSecond = static_cast<int>(static_cast<float>(polygonCounter) / seconds);
        lastFpsTime = frameTime;
        frameCounter = 0;
        polygonCounter = 0;
    }
}

} // namespace shell
