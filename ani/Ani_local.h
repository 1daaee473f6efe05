// The state behind an Ani, shared by its recording and playback files.
#pragma once
#include "ani/Ani.h"

#include <string>
#include <vector>

namespace game
{

class AniImpl
{
  public:
    GameScripting *gameScripting = nullptr;
    Unit *unit = nullptr;
    bool hasName = false;
    std::string name;
    bool recording = false;
    bool playing = false;
    std::string recordBuffer;
    // Set once a line would pass the buffer limit: later lines are dropped.
    bool recordFull = false;
    float lastRotation[3] = {0, 0, 0};
    float lastPosition[3] = {0, 0, 0};
    float lastAim = 0;
    int lastAnimation = 0;
    int tickCounter = 0;
    bool lastMuzzleflash = false;
    bool blendActive = false;
    float axisRotation = 0;
    int leapTarget = -1;
    bool firstTickWritten = false;
    ScriptProcess *playProcess = nullptr;
    int id = 0;
    // Inside Ani::run: a stopped play's process may be the one running.
    int runDepth = 0;
    std::vector<ScriptProcess *> stoppedProcesses;
    // Deleted while the manager ran: no longer looked up, deleted after.
    bool deleted = false;

    void write(const std::string &text);
    void writeSecondsComment(int ticks);
    bool isLeaping() const { return leapTarget != -1 && tickCounter < leapTarget; }
};

inline constexpr int aniLeapToEnd = 999999999;
inline constexpr int aniTicksPerSecond = 67;

} // namespace game
