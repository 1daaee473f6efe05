// Recorded unit animations: an Ani records one unit tick by tick into an ani
// script and plays such a script back as a process for the unit. AniManager
// owns every Ani of a mission and runs them once per game tick.
#pragma once
#include "core/Vector.h"

#include <string>
#include <unordered_map>
#include <vector>

class ScriptProcess;

namespace game
{

class GameScripting;
class Unit;
class Game;
class PartType;
class AniImpl;

class Ani
{
  public:
    Ani(GameScripting *gameScripting, Unit *unit);
    ~Ani();
    Ani(const Ani &) = delete;
    Ani &operator=(const Ani &) = delete;

    // The id the manager gave it, never given again: holders keep this and
    // look the Ani up, so one deleted behind their back resolves to nothing.
    int getId() const;

    // An unsafe name (one that could leave the record directory or break the
    // generated script) is refused with a log line and clears the name.
    void setName(const char *name);
    const char *getName() const;

    // Keep ticks -1: the whole old record when appending.
    void startRecord(bool append, int keepTicks);
    void stopRecord();
    void cancelRecord();
    void startPlay();
    void stopPlay();
    bool hasPlayEnded() const;
    bool isRecording() const;
    bool isPlaying() const;
    void leapToTick(int tick);
    void leapToEnd();
    // Once per game tick, from AniManager::run only. A play stopped from
    // inside this run (by its own script or anything it sets off) ends the
    // play process there; the process is deleted when the run returns.
    void run();

    // Process-wide: where ani scripts go. A path that leaves the game
    // directory (absolute, "..") is refused with a log line.
    static void setRecordPath(const char *path);
    static const char *getRecordPath();
    static void setGlobalOffsetSource(const Vector3 &value);
    static void setGlobalOffsetTarget(const Vector3 &value);
    static void setGlobalRotation(float degrees);
    static Vector3 getGlobalOffsetSource();
    static Vector3 getGlobalOffsetTarget();
    static float getGlobalRotation();
    static void resetGlobalOffsetAndRotation();
    // The largest record buffer in bytes; recording stops there.
    static void setRecordBufferLimit(int bytes);
    static constexpr int defaultRecordBufferLimit = 4194304;

    // [SECTION] Playback operations (Ani_playback.cpp), for the ani commands.
    void aniStart();
    void aniEnd();
    void aniWarp(float x, float z);
    void aniHeight(float h);
    void aniOnGround(float h);
    void aniRots(float a, float b, float c);
    void aniMoveX(float d);
    void aniMoveZ(float d);
    void aniMoveY(float d);
    void aniRotX(float d);
    void aniRotY(float d);
    void aniRotZ(float d);
    void aniAim(float a);
    void aniEndAim();
    void aniAnim(int slot);
    void aniEndAnim(int slot);
    void aniBlend(int slot);
    void aniEndBlend();
    void aniMuzzleflash();
    void aniFireProjectile(Game *game, PartType *weaponType, const Vector3 &position, const Vector3 &target);
    // True: pause until the next game tick.
    bool aniTick();
    bool aniMark(const char *text);
    bool mayWaitAtEnd() const;
    void aniAxis(float degrees);
    Unit *getUnit() const;
    ScriptProcess *getPlayProcess() const;
    int getTickCounter() const;

  private:
    friend class AniManager;
    AniImpl *impl;
};

class AniManager
{
  public:
    static void createInstance(GameScripting *gameScripting);
    static AniManager *getInstance();
    static void cleanInstance();

    Ani *createAni(Unit *unit);
    // While the manager runs its Anis the Ani is only marked: it is gone for
    // every look-up at once and deleted when the run returns.
    void deleteAni(Ani *ani);
    Ani *getAniByName(const char *name) const;
    // Null for an Ani deleted (or marked so).
    Ani *getAniById(int id) const;
    void run();
    bool isAllAniComplete() const;
    void stopAllAniPlay();
    void leapAllAniPlayToEnd();
    void stopAniPlayForUnit(Unit *unit);
    // A unit leaving the game stops and drops every Ani of it.
    void onUnitRemoved(Unit *unit);
    Ani *getCurrentAni() const { return currentAni; }

  private:
    explicit AniManager(GameScripting *gameScripting);
    ~AniManager();
    void dropDeletedAnis();
    // Out of its unit's Anis, once it is deleted or marked so.
    void unindex(Ani *ani);
    GameScripting *gameScripting;
    std::vector<Ani *> anis;
    // The Anis of each unit not deleted, in the order of anis, so that a
    // unit leaving visits its own only.
    std::unordered_map<const Unit *, std::vector<Ani *>> anisByUnit;
    Ani *currentAni = nullptr;
    int runDepth = 0;
};

// Names and ids reach file names and generated script text: true when the
// text holds none of "/", "\", "..", CR, LF, ";", quotes or blanks.
bool isSafeAniName(const char *text);

} // namespace game
