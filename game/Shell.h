// What the application shell shares with the rest of the game: the engine
// scene, the screen size, the loop counters and the request flags, and the
// arithmetic of its main loop.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IVrell3D_Scene;
namespace game
{
class Game;
}
namespace ui
{
class GameUI;
}

namespace shell
{

extern IVrell3D_Scene *engineScene;
extern int screenWidth;
extern int screenHeight;
extern bool applicationInactive;
extern bool interfaceGenerationRequested;
extern bool gameOptionsApplyRequested;
extern int interfaceGenerationSkipCount;
extern int mainLoopTickCount;
extern int mainLoopFrameCount;

// Game ticks are 15 ms; a pass never runs more than about 35 of them.
constexpr unsigned int tickLength = 15;
constexpr unsigned int maxLag = 500;

// When frameTime is more than 500 ms past the base, drops whole ticks so the
// lag left is 500..514 ms.
unsigned int catchUpGameTimeBase(unsigned int gameTimeBase, unsigned int frameTime);
// The ticks to run now; moves the base past frameTime by up to 14 ms.
int takePendingTicks(unsigned int &gameTimeBase, unsigned int frameTime);
// The minimum frame time for "render_max_fps", 0 when there is no cap.
int minimumFrameTime(int renderMaxFps);
// The frame cap of main-loop step 5: sleeps the whole milliseconds left
// less one, then waits in short steps until minimumFrame ms of game time
// have passed since frameTime, so that a capped game leaves the processor
// idle and still keeps its frame times.
void waitForMinimumFrame(int frameTime, int minimumFrame);
// The camera's timing factor before the interface's own factor is applied.
float cameraTimingFactor(bool disableTiming, bool noDeltaTimeLimit, int framesPerSecond);
// "texture_detail_level" 0..100 as the engine's detail 2..0.
int engineTextureDetail(int textureDetailLevel);
// At least 0.01; anything that is not a number counts as 0.01.
float clampMouseSensitivity(float sensitivity);
// Screen sizes a window can have; anything else is held to these bounds
// before it reaches the window, the GUI scale or the saved options.
constexpr int minScreenSize = 32;
constexpr int maxScreenSize = 16384;
// Holds the size to the bounds; true when it had to change it.
bool clampScreenSize(int &width, int &height);
// The input device flags of the enabled devices; the mouse alone when none
// is (with a warning).
int inputDeviceFlags(bool mouseEnabled, bool keyboardEnabled, bool joystickEnabled);

// Frame and polygon rates, recounted when at least 100 ms have passed.
struct FrameRateCounter
{
    int frameCounter = 0;
    int polygonCounter = 0;
    int framesPerSecond = 0;
    int polygonsPerSecond = 0;
    int lastFpsTime = 0;
    void countFrame(int frameTime);
};

// Copies the error and warning lines of a log (with the lines that continue
// them) into an error log; true when anything was found.
bool extractErrorLog(const char *logFile, const char *errorFile);

// When set, called at the end of each pass of the main loop, after its
// frame was drawn (a benchmark steering the program as it plays); false
// ends the loop as a closed window would.
extern std::function<bool(game::Game &game, ui::GameUI &gameUI)> frameHook;

// The game program: start-up, main loop and shut-down. 0, also when another
// copy runs; 1 when the renderer cannot be created.
int runGame(const std::vector<std::string> &commandLine);

} // namespace shell
