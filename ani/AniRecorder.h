// The developer's animation recorder: a record set of up to 32 units, each
// with its ani script in one record directory, a batch script that plays
// them all from a mission, camera dumps and an undo history. One unit is
// recorded at a time while the others play in step; the set is shown at any
// tick, played, and a unit's record edited over a tick range.
#pragma once
#include "ani/AniUndoHistory.h"

#include <memory>
#include <string>

class LinkedList;

namespace game
{

class Ani;
class Game;
class Unit;

class AniRecorder
{
  public:
    static constexpr int slotCount = 32;
    static constexpr int startLength = 67;

    // Loads the set of the record path ("Data/Record" when none is set) and
    // switches every unit's level AI off.
    explicit AniRecorder(Game *game);
    ~AniRecorder();
    AniRecorder(const AniRecorder &) = delete;
    AniRecorder &operator=(const AniRecorder &) = delete;

    // A fresh state; with a directory, the set in it (null: none).
    void setRecords(const char *directory);
    void reloadRecords();

    void record(Unit *unit);
    void addAniRecord(Unit *unit);
    void removeAniRecord(Unit *unit);

    void play();
    void stop();
    // Once per game tick, after the Anis ran.
    void run();
    void setCurrentTick(int tick);
    void rewind();
    void measureLength();

    int getCurrentTick() const { return state->currentTick; }
    int getEndTick() const { return state->endTick; }
    void setEndTick(int tick);
    int getLength() const { return state->length; }
    bool isPlaying() const { return state->playing; }
    bool isRecording() const { return state->recording; }
    const std::string &getIdString() const { return state->idString; }
    const std::string &getRecordDirectory() const { return state->directory; }
    // A new list of the units of the occupied slots (the caller owns it).
    LinkedList *getUnits() const;
    int getRecordNumber(const Unit *unit) const;
    std::string getTickRangeText() const;
    std::string getRecordFile(int recordNumber) const;
    const std::string &getBatchFile() const { return state->batchFile; }
    const std::string &getCameraDumpFile() const { return state->cameraDumpFile; }

    void addScriptCommand(Unit *unit, const std::string &text);
    void addScriptCommandWithUndo(Unit *unit, const std::string &text, const std::string &description);
    void dropOnGround(Unit *unit);
    void deletePosition(Unit *unit);
    void smoothPosition(Unit *unit, int amount);
    void smoothRotation(Unit *unit, int amount);
    void smoothAim(Unit *unit, int amount);

    void addUndoHistory(const std::string &description);
    bool undo();
    bool redo();
    bool canUndo() const { return state->undo.canUndo(); }
    bool canRedo() const { return state->undo.canRedo(); }
    const std::string &getUndoName() const { return state->undo.getUndoName(); }
    const std::string &getRedoName() const { return state->undo.getRedoName(); }

    // The present camera as a new dump: its number, -1 when none is free or
    // the file cannot be made.
    int dumpCameraPosition();
    void removeCameraDump(int number);
    // A new list of decimal texts (the caller owns the list and the texts,
    // allocated with new[]).
    LinkedList *getCameraDumpList() const;
    void setCameraToDump(int number);
    void interpolateCameraToDump(int number);

  private:
    // The Anis by their ids, looked up at each use: a script's stopAniPlay
    // or a unit leaving the game may delete one at any time.
    struct State
    {
        int slots[slotCount] = {};
        int recordingAni = 0;
        int currentTick = 0;
        int endTick = 0;
        std::string directory;
        std::string batchFile;
        std::string cameraDumpFile;
        std::string idFile;
        std::string idString = "no_id";
        bool playing = false;
        bool recording = false;
        int length = startLength;
        bool changed = true;
        AniUndoHistory undo;
    };

    void freeState();
    // The Ani of the slot or the one being recorded; null when none or gone.
    Ani *slot(int recordNumber) const;
    Ani *recordingAni() const;
    std::string slotName(int recordNumber) const;
    // One of the record edits over the tick range, by the tool operation.
    template <typename Edit>
    void editRecord(Unit *unit, const char *description, const char *failure, Edit edit);
    void restoreUndoEntry();
    void runAnis();

    Game *game;
    std::unique_ptr<State> state;
    bool sandboxCheck = false;
};

} // namespace game
