// The game's context of one script process: the unit it acts for, the
// position, string, float and handle registers and its waits. Every area
// handler reads and writes it.
#pragma once
#include "core/Vector.h"
#include "game/UnifiedHandle.h"
#include "units/UnitSlot.h"

#include <cstdint>

namespace game
{

class Unit;
class Part;
class WaterArea;
class Decoration;

class GameScriptData
{
  public:
    GameScriptData();
    ~GameScriptData();
    GameScriptData(const GameScriptData &) = delete;
    GameScriptData &operator=(const GameScriptData &) = delete;

    // Every live process's data (custom, cinematic, unit main and level-AI
    // processes, runs to completion, the kept single-command and spare
    // ones) lets go of a unit that leaves the game, or of a part that is
    // freed: their registers become null. The unit registers are slots
    // noted on the unit they hold, so a unit leaving visits only those.
    static void forgetUnitEverywhere(Unit *gone);
    static void forgetPartEverywhere(const Part *gone);
    // Parts: the whole tree under the root (each part once).
    static void forgetPartTreeEverywhere(const Part *root);

    // Every register back to its first value, the texts freed: a process
    // kept for another start begins as a new one. Names every member below.
    void clear();

    // Both keep a fresh copy of the text (null stores null).
    void setStringValue(const char *text);
    void setPathName(const char *text);
    const char *getStringValue() const { return stringValue; }
    const char *getPathName() const { return pathName; }
    // The cutting string commands shorten the text in place.
    char *getStringBuffer() { return stringValue; }

    UnitSlot unit{UnitSlot::Kind::Script};         // current unit
    UnitSlot originalUnit{UnitSlot::Kind::Script}; // the unit the process was started for
    Vector3 position;                              // position register
    Vector3 secondaryPosition;                     // secondary position register
    UnitSlot alertingUnit{UnitSlot::Kind::Script}; // sub "alerted"
    UnitSlot spottedUnit{UnitSlot::Kind::Script};  // sub "spotted"
    UnitSlot eventUnit{UnitSlot::Kind::Script};    // the other unit of an execute, hit or hit-miss event
    int32_t pointedValue = 0;                      // the value of sub "pointed"
    UnitSlot noiseValue{UnitSlot::Kind::Script};   // sub "hearnoise": the unit that made the noise
    Part *part = nullptr;
    WaterArea *water = nullptr;
    Decoration *decoration = nullptr;
    int32_t waitCounter = 0;   // in game ticks
    int32_t waitRemainder = 0; // milliseconds below one tick, carried between waits
    bool waitForDestination = false;
    bool waitForCinematicScreen = false;
    int32_t player = 0; // current player, 0..3
    int32_t pathNumber = 0;
    float floatValue = 0.0f; // float register
    UnifiedHandle unifiedHandle = UNIFIED_HANDLE_NONE;

  private:
    char *pathName = nullptr;
    char *stringValue = nullptr;
};

} // namespace game
