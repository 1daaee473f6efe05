/*
 * Keeps a set of animated units in numbered slots and turns the set's files into running Anis and
 * back. Loading reads the id and the batch file and gives the listed units it can find an Ani in
 * their slots; play() loads the scripts and starts the slots, run() counts the ticks, stop() ends
 * playback or recording. Edits to the batch and record files happen on disk and set the changed
 * flag, which makes the next play() load the scripts again. A single tick is shown by playing from
 * it and stopping at once. All of this works on one State, which setRecords() replaces as a whole,
 * undo history included.
 */
#include "ani/AniRecorder.h"

#include "ani/Ani.h"
#include "ani/AniRecordSet.h"
#include "ani/AniTool.h"
#include "control/GameCamera.h"
#include "core/AtomicFile.h"
#include "core/FilePackageManager.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "core/RegularFile.h"
#include "game/Game.h"
#include "script/HiddenCommand.h"
#include "script/ScriptManager.h"
#include "scripting/GameScripting.h"
#include "terrain/GameMap.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace game
{

namespace
{
// setRecords() compares the directory with this text, and the path of the sandbox cleanup script
// there spells it out again, so a change here has to be made there too.
constexpr const char *defaultRecordPath = "Data/Record";
// Record files are loaded only below this directory length.
constexpr size_t directoryLimit = 256;

Logger *log()
{
    return Logger::getInstance();
}

// The whole file, or false when it cannot be read; a file larger than the
// text limit, a pipe or a device is refused with a line naming it.
bool loadText(const std::string &file, std::string &text)
{
    return norquell::filesystem::readRegularFile(file, text, size_t(norquell::filesystem::maxTextFileBytes),
                                                 "AniRecorder") == norquell::filesystem::ReadResult::ok;
}

bool saveText(const std::string &file, const std::string &text)
{
    // The order matters: commit() is reached only after the whole text was written, and a failure
    // at any of the three steps gives false.
    AtomicFileWriter writer(file);
    return writer.isOpen() && writer.write(text.data(), text.size()) && writer.commit();
}

// Anything by that name, a link, pipe or device too: such a file is not
// replaced by a fresh one but refused when it is read.
bool nameTaken(const std::string &file)
{
    // symlink_status looks at the name itself and does not follow it, so even a link to nowhere
    // counts as taken.
    std::error_code error;
    return std::filesystem::symlink_status(file, error).type() != std::filesystem::file_type::not_found &&
           !error;
}

bool fileExists(const std::string &file)
{
    // Unlike nameTaken() this follows links: a link to a regular file counts, a directory or a
    // failed query does not.
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

// Where the n-th occurrence of the text begins, not counting occurrences
// behind "//" on their line; npos when there are fewer.
size_t findOccurrence(const std::string &text, const std::string &what, int n)
{
    // Example: in "a\n// a\na" the second "a" is the one at 7, since the one at 5 has "//" at 2 on
    // its own line. An n of 1 or less gives the first occurrence that counts.
    size_t at = 0;
    while ((at = text.find(what, at)) != std::string::npos)
    {
        // The search goes backwards from the character before the hit; without a line break there,
        // the hit is on the first line, which starts at 0.
        const size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
        const size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
        const size_t comment = text.find("//", from);
        // The "//" found may belong to a later line; only one before the hit, and so on the same
        // line, comments it out.
        const bool commented = comment != std::string::npos && comment < at;
        if (!commented && --n <= 0)
            return at;
        at += what.size();
    }
    return std::string::npos;
}
} // namespace

AniRecorder::AniRecorder(Game *game) : game(game), state(std::make_unique<State>())
{
    const char *path = Ani::getRecordPath();
    if (path == nullptr || path[0] == '\0')
    {
        Ani::setRecordPath(defaultRecordPath);
        // Set only for the setRecords() call below, so that the cleanup can run when the recorder
        // fell back to the default path, but not on a later reloadRecords().
        sandboxCheck = true;
    }
    setRecords(Ani::getRecordPath());
    sandboxCheck = false;
    UnitLevelAI::setAllEnabled(false);
}

AniRecorder::~AniRecorder()
{
    freeState();
}

// Leaves no state behind, so a caller that goes on using the recorder must make a new one at once,
// as setRecords() does. A second call does nothing.
void AniRecorder::freeState()
{
    if (!state)
        return;
    // Not checked for null: the lookups below give an Ani only when there is a manager, so the
    // pointer is used only where it is valid.
    AniManager *manager = AniManager::getInstance();
    if (Ani *recording = recordingAni())
    {
        // A recording still running is cancelled here, whereas stop() ends it with stopRecord().
        recording->cancelRecord();
        manager->deleteAni(recording);
    }
    for (int n = 0; n < slotCount; ++n)
    {
        if (Ani *ani = slot(n))
            manager->deleteAni(ani);
        state->slots[n] = 0;
    }
    state.reset();
}

namespace
{
// Both the slots and the recording hold ids and come through here. Null covers a missing manager
// as well as an Ani that is gone, so callers check the result at each use and keep no pointer
// across a run of the Anis.
Ani *aniById(int id)
{
    AniManager *manager = AniManager::getInstance();
    return manager != nullptr ? manager->getAniById(id) : nullptr;
}
} // namespace

Ani *AniRecorder::slot(int n) const
{
    return aniById(state->slots[n]);
}

Ani *AniRecorder::recordingAni() const
{
    return aniById(state->recordingAni);
}

// Slot 3 of the set "intro" gives "record_3_intro". The slot's Ani and the one recording the same
// unit both get this name.
std::string AniRecorder::slotName(int n) const
{
    return "record_" + std::to_string(n) + "_" + state->idString;
}

// Slot 3 of the set "intro" gives "ani_record_3_intro.krs" in the record directory. The id string
// is part of the name, so sets with different ids can share a directory.
std::string AniRecorder::getRecordFile(int n) const
{
    return state->directory + "/ani_record_" + std::to_string(n) + "_" + state->idString + ".krs";
}

// [SECTION] Loading a record set

void AniRecorder::setRecords(const char *directory)
{
    // The old set goes first, with a running recording cancelled, before the new state takes its
    // place.
    freeState();
    state = std::make_unique<State>();
    if (directory == nullptr)
        return;
    State &s = *state;
    s.directory = directory;
    s.idFile = s.directory + "/aniid.txt";
    std::string idText;
    const bool haveId = loadText(s.idFile, idText);
    // Null, not an empty text, tells the reader that the file could not be read; either way the
    // set goes on under "no_id".
    s.idString = readAniIdString(haveId ? idText.c_str() : nullptr, static_cast<int>(idText.size()));
    s.undo.reset(s.directory);
    // The history lives inside the state, so the callback has to be set again for each new state.
    s.undo.setRestoredCallback([this] { restoreUndoEntry(); });

    // All three conditions are needed: the constructor chose the path, it is the default one, and
    // the set calls itself "sandbox". This comes before the batch file is looked for, so the set
    // is read as the cleanup script leaves it.
    if (sandboxCheck && s.directory == defaultRecordPath && s.idString == "sandbox")
    {
        log()->debug("AniRecorder::setRecords - Cleaning up sandbox.");
        if (fileExists("Data/Record/sandbox_cleanup.sh"))
            runHiddenCommand("Data/Record/sandbox_cleanup.sh", true);
        else
            log()->warning("AniRecorder::setRecords - Data/Record/sandbox_cleanup.sh not found.");
    }

    s.batchFile = s.directory + "/ani_batch_file_" + s.idString + ".krs";
    s.cameraDumpFile = s.directory + "/ani_camera_dumps_" + s.idString + ".krs";
    // A batch file is made only where nothing has its name yet. If that fails, the set stays
    // without units and keeps its starting length.
    if (!nameTaken(s.batchFile) && !saveText(s.batchFile, makeAniBatchFile(s.idString)))
    {
        log()->error("AniRecorder::setRecords - Failed to open file for writing.");
        return;
    }
    std::string batch;
    if (!loadText(s.batchFile, batch))
        log()->error("AniRecorder::setRecords - File load failed.");
    UnitList *units = game != nullptr ? game->getUnitList() : nullptr;
    AniManager *manager = AniManager::getInstance();
    for (const AniBatchUnit &entry : readAniBatchUnits(batch))
    {
        // Numbers outside 0 to 31 are skipped. When two blocks name the same slot, the first one
        // whose unit was found keeps it.
        if (entry.recordNumber < 0 || entry.recordNumber >= slotCount || slot(entry.recordNumber) != nullptr)
            continue;
        Unit *unit = nullptr;
        if (entry.unitNumber != 0)
        {
            unit = units != nullptr ? units->getUnitById(entry.unitNumber) : nullptr;
            if (unit == nullptr)
            {
                log()->error("AniRecorder::setRecords - Unit with given id number not found.");
                log()->error("AniRecorder::setRecords - Or numeric id-string was misinterpreted as id-number.");
            }
        }
        else
        {
            unit = units != nullptr ? units->getUnitByIdString(entry.unitIdString.c_str()) : nullptr;
            if (unit == nullptr)
                log()->error("AniRecorder::setRecords - Unit with given id-string not found.");
        }
        if (unit != nullptr && manager != nullptr)
        {
            Ani *ani = manager->createAni(unit);
            ani->setName(slotName(entry.recordNumber).c_str());
            s.slots[entry.recordNumber] = ani->getId();
        }
    }
    // Measuring plays the set at many ticks and moves its units, so the steps after it bring them
    // back to tick 0.
    measureLength();
    stop();
    state->currentTick = 0;
    play();
    runAnis();
    stop();
}

void AniRecorder::reloadRecords()
{
    // Asks for the path again, so a path set in the meantime takes effect here.
    setRecords(Ani::getRecordPath());
}

// [SECTION] Playback control

void AniRecorder::runAnis()
{
    if (AniManager *manager = AniManager::getInstance())
        manager->run();
}

void AniRecorder::play()
{
    // Has to come before the test of the changed flag: stopping a recording sets the flag, and so
    // the new record is loaded by this very call.
    stop();
    State &s = *state;
    // True in a fresh state, so the first play() loads the scripts. Later ones skip the loading
    // until a recording, an edit or an undo sets the flag again.
    if (s.changed)
    {
        s.changed = false;
        ScriptManager *scripts = ScriptManager::getInstance();
        scripts->loadScripts(s.batchFile.c_str(), s.directory.c_str(), true);
        for (int n = 0; n < slotCount; ++n)
            if (slot(n) != nullptr && s.directory.size() < directoryLimit)
                scripts->loadScripts(getRecordFile(n).c_str(), s.directory.c_str(), true);
    }
    for (int n = 0; n < slotCount; ++n)
        if (Ani *ani = slot(n))
            ani->startPlay();
    // Playback starts at the beginning of the record, so the leap is needed only from tick 2 on.
    if (s.currentTick > 1)
        for (int n = 0; n < slotCount; ++n)
            if (Ani *ani = slot(n))
                ani->leapToTick(s.currentTick);
    // One run right away, so that callers which stop directly after play() have already had the
    // Anis act.
    runAnis();
    s.playing = true;
}

// May be called at any time, also twice in a row. The current tick is left alone, so the set can
// be played on from there.
void AniRecorder::stop()
{
    State &s = *state;
    if (s.recordingAni != 0)
    {
        if (Ani *recording = recordingAni())
        {
            recording->stopRecord();
            AniManager::getInstance()->deleteAni(recording);
        }
        s.recordingAni = 0;
        // The finished recording changed the unit's record, so the next play() has to load the
        // scripts again.
        s.changed = true;
    }
    for (int n = 0; n < slotCount; ++n)
    {
        Ani *ani = slot(n);
        if (ani == nullptr)
            continue;
        if (ani->isPlaying())
            ani->stopPlay();
        // The unit stays where the record left it.
        if (Unit *unit = ani->getUnit())
        {
            // Done for each occupied slot, playing or not. With an old path or destination left in
            // place, the unit could walk off from the tick being shown.
            unit->setPath(nullptr);
            unit->setWantedPosition(unit->getPosition());
            unit->setDestination(unit->getPosition());
        }
    }
    s.recording = false;
    s.playing = false;
}

void AniRecorder::run()
{
    State &s = *state;
    if (!s.playing)
        return;
    // The counter moves only while playing; play() itself does not advance it.
    ++s.currentTick;
    bool anyPlays = false;
    for (int n = 0; n < slotCount; ++n)
        anyPlays = anyPlays || (slot(n) != nullptr && slot(n)->isPlaying());
    // A recording keeps the set running after the last slot has ended. Without one, the tick at
    // which nothing plays any more becomes the length, even if that is shorter than before.
    if (!anyPlays && recordingAni() == nullptr)
    {
        s.length = s.currentTick;
        stop();
    }
    else if (s.currentTick > s.length)
    {
        // Still playing past the known end: with a length of 67, tick 68 raises it to 68.
        s.length = s.currentTick;
    }
}

void AniRecorder::setCurrentTick(int tick)
{
    // The tick is changed between stop() and play() because play() leaps the slots to it; the
    // second stop() then holds the units there. The tick is taken as given, without a check
    // against the length.
    stop();
    state->currentTick = tick;
    play();
    stop();
}

void AniRecorder::rewind()
{
    stop();
    state->currentTick = 0;
    // At tick 0 play() does not leap, so the Anis get a second run here before they are stopped.
    play();
    runAnis();
    stop();
}

// Finds the length by trying the set at every 67th tick, up to 3953, until nothing plays any more.
// The result stays in the length as run() left it, so it is accurate only to such a step. The
// current tick is put back, but the units stay where the last try left them.
void AniRecorder::measureLength()
{
    State &s = *state;
    const int current = s.currentTick;
    const int startLength = s.length;
    // Serves only to tell whether a try got further than the ones before; it is not written back.
    int best = startLength;
    for (int probe = 67; probe < 4020; probe += 67)
    {
        stop();
        stop();
        s.currentTick = probe;
        play();
        stop();
        play();
        runAnis();
        run();
        // Two counted ticks tell the cases apart. From 134 with a slot playing and a length of 69,
        // the runs give 135 and then 136. With nothing playing, the first run sets 135 and stops,
        // the second returns at once, and both values are 135.
        const int b = s.length;
        runAnis();
        run();
        stop();
        const int c = s.length;
        // Two different, growing values mean the set still plays, so the next try follows.
        // Otherwise the search ends, but only beyond the length it began with: starting from 1000,
        // a set that has ended is tried on until 1005.
        if (c > best && c != b)
            best = c;
        else if (probe > startLength)
            break;
    }
    s.currentTick = current;
}

void AniRecorder::setEndTick(int tick)
{
    State &s = *state;
    // With tick 50 and length 200, a 10 becomes 50 and a 500 becomes 200. The length is applied
    // last, so it wins if the current tick lies beyond it.
    s.endTick = std::min(std::max(tick, s.currentTick), s.length);
}

// In slot order, leaving out slots whose Ani is gone or has no unit. An empty set gives an empty
// list, not null.
LinkedList *AniRecorder::getUnits() const
{
    auto *list = new LinkedList();
    for (int n = 0; n < slotCount; ++n)
        if (Ani *ani = slot(n); ani != nullptr && ani->getUnit() != nullptr)
            list->append(ani->getUnit());
    return list;
}

int AniRecorder::getRecordNumber(const Unit *unit) const
{
    for (int n = 0; n < slotCount; ++n)
        if (Ani *ani = slot(n); ani != nullptr && ani->getUnit() == unit)
            return n;
    return -1;
}

// "50 - 80" for a range, just "50" when the end tick is not beyond the current one. editRecord()
// puts it into the undo names, as in "smooth aim (50 - 80)".
std::string AniRecorder::getTickRangeText() const
{
    std::string text = std::to_string(state->currentTick);
    if (state->endTick > state->currentTick)
        text += " - " + std::to_string(state->endTick);
    return text;
}

// [SECTION] Recording and the set's units

void AniRecorder::record(Unit *unit)
{
    const char *id = unit != nullptr ? unit->getIdString() : nullptr;
    addUndoHistory(id != nullptr ? std::string("record unit ") + id : "record unit (no id string)");
    const int n = getRecordNumber(unit);
    int held = 0;
    if (n != -1)
    {
        // Out of its slot, so that it does not play while being recorded.
        held = state->slots[n];
        // With the slot empty, play() below neither loads this unit's record script nor starts its
        // Ani, while the other slots play up to the current tick.
        state->slots[n] = 0;
    }
    stop();
    play();
    if (n == -1)
    {
        log()->error("AniRecorder::record - Failed to solve record number for unit.");
        state->recording = true;
        return;
    }
    // Put back only after play(), so the old Ani is in its slot again but has not been started.
    state->slots[n] = held;
    AniManager *manager = AniManager::getInstance();
    if (manager == nullptr)
        return;
    Ani *recording = manager->createAni(unit);
    recording->setName(slotName(n).c_str());
    // From here on run() keeps counting even when the other slots have ended, and stop() knows
    // what to finish.
    state->recordingAni = recording->getId();
    if (state->currentTick == 0)
        recording->startRecord(false, -1);
    else
        recording->startRecord(true, state->currentTick);
    state->recording = true;
}

void AniRecorder::addAniRecord(Unit *unit)
{
    addUndoHistory("add unit");
    State &s = *state;
    s.changed = true;
    if (unit == nullptr)
        return;
    int n = -1;
    // The lowest free slot is taken; one whose Ani has gone counts as free.
    for (int i = 0; i < slotCount && n == -1; ++i)
        if (slot(i) == nullptr)
            n = i;
    if (n == -1)
    {
        log()->warning("AniRecorder::addAniRecord - Maximum ani limit reached.");
        return;
    }
    std::string batch;
    if (!loadText(s.batchFile, batch))
    {
        log()->error("AniRecorder::addAniRecord - File load failed.");
        return;
    }
    // Compares each slot with the batch file before the new block goes in. A mismatch is only
    // logged, the unit is still added.
    for (int m = 0; m < slotCount; ++m)
        if (hasAniBatchBlock(batch, m) != (slot(m) != nullptr))
            log()->error("AniRecorder::addAniRecord - Ani batch file / ani memory integrity failure.");
    const char *id = unit->getIdString();
    int number = 0;
    if (id == nullptr || id[0] == '\0')
    {
        log()->warning("AniRecorder::addAniRecord - Added unit has no id-string.");
        log()->warning("Attempting to use automatically generated unit id-number instead.");
        log()->warning("This is not recommended and may not work properly.");
        // The number is used only for a unit without an id string; for the others it stays 0 and
        // the block names the id string.
        number = game != nullptr && game->getUnitList() != nullptr ? game->getUnitList()->getIdForUnit(unit) : 0;
    }
    else if (!isSafeAniName(id))
    {
        // The id string is written into a script, so one that does not pass the name check is
        // refused before the file or the slots are touched.
        log()->warning("AniRecorder::addAniRecord - The unit's id string cannot go into the batch script.");
        return;
    }
    insertAniBatchBlock(batch, makeAniBatchBlock(n, id != nullptr ? id : "", number, s.idString));
    if (!saveText(s.batchFile, batch))
        log()->error("AniRecorder::addAniRecord - File save failed.");
    AniManager *manager = AniManager::getInstance();
    if (manager == nullptr)
        return;
    Ani *added = manager->createAni(unit);
    added->setName(slotName(n).c_str());
    s.slots[n] = added->getId();
    // A first record of one tick.
    Ani *first = manager->createAni(unit);
    first->setName(slotName(n).c_str());
    first->startRecord(false, -1);
    // The id is kept because running the Anis may delete this one; the pointer is looked up again
    // before it is used.
    const int firstId = first->getId();
    runAnis();
    if ((first = aniById(firstId)) != nullptr)
    {
        first->stopRecord();
        manager->deleteAni(first);
    }
}

// Takes the unit's block out of the batch file and frees its slot; the record file is not touched.
// The slot is freed even when the batch file cannot be read or saved.
void AniRecorder::removeAniRecord(Unit *unit)
{
    addUndoHistory("remove unit");
    State &s = *state;
    s.changed = true;
    const int n = getRecordNumber(unit);
    if (n == -1)
    {
        log()->warning("AniRecorder::removeAniRecord - No ani exists for given unit.");
        return;
    }
    std::string batch;
    if (!loadText(s.batchFile, batch))
        log()->error("AniRecorder::removeAniRecord - File load failed.");
    else if (removeAniBatchBlock(batch, n) && !saveText(s.batchFile, batch))
        log()->error("AniRecorder::removeAniRecord - File save failed.");
    if (Ani *ani = slot(n))
        AniManager::getInstance()->deleteAni(ani);
    s.slots[n] = 0;
}

// [SECTION] Editing a unit's record

void AniRecorder::addScriptCommand(Unit *unit, const std::string &text)
{
    State &s = *state;
    const int n = getRecordNumber(unit);
    if (n == -1 || s.directory.size() >= directoryLimit)
    {
        s.changed = true;
        return;
    }
    const std::string file = getRecordFile(n);
    std::string record;
    if (loadText(file, record))
    {
        // The ticks of a record are counted by its "aniTick" lines that are not commented out.
        // Tick 0 looks for the first and tick 3 for the fourth, and the text goes in right before
        // it. The search includes CR LF, so lines ending in a bare LF are not counted.
        const size_t at = findOccurrence(record, "aniTick\r\n", s.currentTick + 1);
        if (at != std::string::npos)
            record.insert(at, text);
        else
            log()->warning("AniRecorder::addScriptCommand - Failed to find current position.");
        if (!saveText(file, record))
            log()->error("AniRecorder::addScriptCommand - File save failed.");
    }
    s.changed = true;
}

void AniRecorder::addScriptCommandWithUndo(Unit *unit, const std::string &text, const std::string &description)
{
    addUndoHistory(description);
    addScriptCommand(unit, text);
}

// The shared frame of the record edits: the undo entry is made before the file is opened, then the
// tool gets the tick range and the given operation runs between loading and saving. A unit without
// a slot still leaves an undo entry.
template <typename Edit>
void AniRecorder::editRecord(Unit *unit, const char *description, const char *failure, Edit edit)
{
    addUndoHistory(std::string(description) + " (" + getTickRangeText() + ")");
    State &s = *state;
    const int n = getRecordNumber(unit);
    if (n == -1 || s.directory.size() >= directoryLimit)
        return;
    AniTool tool;
    if (!tool.loadFile(getRecordFile(n).c_str()))
    {
        log()->error(failure);
    }
    else
    {
        tool.setStartTick(s.currentTick);
        tool.setEndTick(s.endTick);
        edit(tool);
        tool.saveFile();
    }
    // Reached after a failed load too, so the tool is closed on both ways.
    tool.close();
    s.changed = true;
}

void AniRecorder::dropOnGround(Unit *unit)
{
    GameMap *map = game != nullptr ? game->getGameMap() : nullptr;
    editRecord(unit, "drop unit on ground", "AniRecorder::dropOnGround - Failed to load file.",
               [map](AniTool &tool)
               {
                   // Without a map the record is loaded and saved unedited.
                   if (map != nullptr)
                       tool.dropOnGround(*map);
               });
}

void AniRecorder::deletePosition(Unit *unit)
{
    editRecord(unit, "delete position", "AniRecorder::deletePosition - Failed to load file.",
               [](AniTool &tool) { tool.deleteSelection(); });
}

void AniRecorder::smoothPosition(Unit *unit, int amount)
{
    editRecord(unit, "smooth position", "AniRecorder::smoothPosition - Failed to load file.",
               [amount](AniTool &tool) { tool.smoothPosition(amount); });
}

void AniRecorder::smoothRotation(Unit *unit, int amount)
{
    editRecord(unit, "smooth rotation", "AniRecorder::smoothRotation - Failed to load file.",
               [amount](AniTool &tool) { tool.smoothRotation(amount); });
}

void AniRecorder::smoothAim(Unit *unit, int amount)
{
    editRecord(unit, "smooth aim", "AniRecorder::smoothAim - Failed to load file.",
               [amount](AniTool &tool) { tool.smoothAim(amount); });
}

// [SECTION] Undo history

void AniRecorder::addUndoHistory(const std::string &description)
{
    state->undo.addUndoHistory(description);
}

bool AniRecorder::undo()
{
    return state->undo.undo();
}

bool AniRecorder::redo()
{
    return state->undo.redo();
}

// Called through the callback set in setRecords(). The scripts are loaded again, the length is
// measured anew and the units are shown at the old tick.
void AniRecorder::restoreUndoEntry()
{
    State &s = *state;
    s.changed = true;
    const int current = s.currentTick;
    // From 0 the measuring can end at the first try where nothing plays, so a restored record may
    // be shorter. Had the old length of 1000 stayed, the tries would go on to 1005 and leave 1006.
    s.length = 0;
    s.currentTick = 0;
    stop();
    s.currentTick = 0;
    play();
    runAnis();
    stop();
    measureLength();
    stop();
    // The old tick may lie beyond the new end: 300 with a length of 136 becomes 136.
    s.currentTick = std::min(current, s.length);
    play();
    stop();
}

// [SECTION] Camera dumps

int AniRecorder::dumpCameraPosition()
{
    addUndoHistory("save camera");
    State &s = *state;
    if (!nameTaken(s.cameraDumpFile) && !saveText(s.cameraDumpFile, makeAniCameraDumpFile(s.idString)))
    {
        log()->error("AniRecorder::dumpCameraPosition - Failed to open file for writing.");
        return -1;
    }
    std::string text;
    if (!loadText(s.cameraDumpFile, text))
    {
        log()->error("AniRecorder::dumpCameraPosition - File load failed.");
        return -1;
    }
    // With all 99 taken the dump is refused rather than written twice.
    const int n = findFreeAniCameraDump(text);
    if (n < 0)
    {
        log()->warning("AniRecorder::dumpCameraPosition - All camera dumps are taken.");
        return -1;
    }
    // Starts as zeros and keeps them when there is no game UI or camera; the dump is written all
    // the same.
    AniCameraView view;
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    if (ui::GameCamera *camera = gameUI != nullptr ? gameUI->getGameCamera() : nullptr)
    {
        view.angle = camera->getAngle();
        view.betaAngle = camera->getBetaAngle();
        view.zoom = camera->getZoom();
        const Vector3 position = camera->getPosition();
        const Vector3 positionOffset = camera->getPositionOffset();
        const Vector3 targetOffset = camera->getTargetOffset();
        view.position[0] = position.x, view.position[1] = position.y, view.position[2] = position.z;
        view.positionOffset[0] = positionOffset.x, view.positionOffset[1] = positionOffset.y,
        view.positionOffset[2] = positionOffset.z;
        view.targetOffset[0] = targetOffset.x, view.targetOffset[1] = targetOffset.y,
        view.targetOffset[2] = targetOffset.z;
    }
    insertAniCameraDumpBlock(text, makeAniCameraDumpBlock(n, view));
    if (!saveText(s.cameraDumpFile, text))
        log()->error("AniRecorder::dumpCameraPosition - File save failed.");
    return n;
}

// The number becomes free again: with 1 to 3 stored and 2 removed, the next dump is number 2.
void AniRecorder::removeCameraDump(int number)
{
    addUndoHistory("delete camera");
    std::string text;
    if (!loadText(state->cameraDumpFile, text))
    {
        log()->error("AniRecorder::removeCameraDump - File load failed.");
        return;
    }
    if (removeAniCameraDumpBlock(text, number) && !saveText(state->cameraDumpFile, text))
        log()->error("AniRecorder::removeCameraDump - File save failed.");
}

// When the file cannot be read, as before the first dump, the list is empty and not null.
LinkedList *AniRecorder::getCameraDumpList() const
{
    auto *list = new LinkedList();
    log()->debug("AniRecorder::getCameraDumpList - About to parse camera dump file for list.");
    std::string text;
    if (!loadText(state->cameraDumpFile, text))
    {
        log()->debug("AniRecorder::getCameraDumpList - File load failed.");
        return list;
    }
    for (int n : listAniCameraDumps(text))
    {
        // 32 characters hold any int in decimal with its sign and the closing zero.
        char *entry = new char[32];
        std::snprintf(entry, 32, "%d", n);
        list->append(entry);
    }
    return list;
}

void AniRecorder::setCameraToDump(int number)
{
    // Loaded at each call, so that a dump written or removed since the last one counts.
    ScriptManager::getInstance()->loadScripts(state->cameraDumpFile.c_str(), state->directory.c_str(), true);
    if (game != nullptr && game->getGameScripting() != nullptr)
    {
        // Script and sub are found by name, so both texts have to match what the dump file holds.
        const std::string script = "ani_camera_dump_" + state->idString;
        const std::string sub = "dumped_camera_position_" + std::to_string(number);
        game->getGameScripting()->runMissionScript(script.c_str(), sub.c_str());
    }
}

void AniRecorder::interpolateCameraToDump(int number)
{
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    if (gameUI == nullptr)
    {
        setCameraToDump(number);
        return;
    }
    // The dump is applied while camera 2 is selected, so camera 0 keeps its present view for the
    // movement. Afterwards camera 0 is the selected one, whichever was before.
    gameUI->selectCamera(2);
    setCameraToDump(number);
    ui::GameCamera *dumped = gameUI->getGameCamera();
    gameUI->selectCamera(0);
    if (ui::GameCamera *camera = gameUI->getGameCamera(); camera != nullptr && dumped != nullptr)
    {
        camera->interpolateFrom(dumped, 5.0f);
        camera->doMovement(1.0f);
    }
}

} // namespace game
