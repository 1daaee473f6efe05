/*
 * Records a unit's movement, animation and shots tick by tick as script text, and replays such a
 * script as a process for the unit. startRecord prepares a buffer, Ani::run appends the changes
 * since the previous tick, and stopRecord wraps the buffer in a script and saves it under the
 * record path. startPlay starts the named script, and Ani::run drives it until its process
 * finishes. A script can stop, add or delete Anis while it runs, so both classes count their run
 * depth and put off deletions until the run returns.
 */
#include "ani/Ani.h"

#include "ani/Ani_local.h"
#include "core/AtomicFile.h"
#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "core/RegularFile.h"
#include "core/SimpleParser.h"
#include "items/PartType.h"
#include "items/Weapon.h"
#include "script/Script.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScripting.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitType.h"
#include "visual/models/AnimationSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace game
{

namespace
{

// These settings are shared by all Anis of the process and outlive the manager: cleanInstance
// resets none of them. The flag is what tells "no path set" apart, and getRecordPath turns it into
// a null pointer.
bool hasRecordPath = false;
std::string recordPath;
Vector3 globalOffsetSource;
Vector3 globalOffsetTarget;
float globalRotation = 0;
int recordBufferLimit = Ani::defaultRecordBufferLimit;
AniManager *managerInstance = nullptr;
// Counts on across managers, so an id held from before a cleanInstance cannot match an Ani created
// later. The first id handed out is 1, which leaves 0 free to mean no Ani.
int lastAniId = 0;

std::string formatFloat(float value)
{
    // Six decimals. The largest float has 39 digits before the point, so with sign, point and
    // decimals it takes 47 characters and fits.
    char text[64];
    std::snprintf(text, sizeof(text), "%f", double(value));
    return text;
}

// Turns the step between two angles in degrees into the short way round: from 359 to 1 the plain
// difference is -358, which becomes 2. One correction is enough as long as the two angles are less
// than 540 apart.
float wrapDifference(float current, float last)
{
    float d = current - last;
    if (d > 180)
        d = d - 360;
    if (d < -180)
        d = d + 360;
    return d;
}

// Record path + "/ani_" + name + ".krs"; empty with the error logged.
std::string recordFileName(const AniImpl &impl, const char *nullText, const char *longText)
{
    if (!hasRecordPath || !impl.hasName)
    {
        Logger::getInstance()->error(nullText);
        return "";
    }
    // The 16 covers the 9 characters of "/ani_" and ".krs" with some to spare. A path of 100 and a
    // name of 139 characters give 255 and pass; one character more is refused.
    if (recordPath.size() + impl.name.size() + 16 >= 256)
    {
        Logger::getInstance()->error(longText);
        return "";
    }
    return recordPath + "/ani_" + impl.name + ".krs";
}

// A regular file within the text limit; a larger one, a pipe or a device is
// refused with a line naming it.
norquell::filesystem::ReadResult readFile(const std::string &path, std::string &text, const char *who)
{
    return norquell::filesystem::readRegularFile(path, text, size_t(norquell::filesystem::maxTextFileBytes), who);
}

// Reports success only when both the write and the commit went through; after a failed write no
// commit is attempted.
bool writeWhole(const std::string &path, const std::string &text)
{
    AtomicFileWriter writer(path);
    if (!writer.isOpen())
        return false;
    return writer.write(text.data(), text.size()) && writer.commit();
}

bool startsWith(const char *line, const char *prefix)
{
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

const char *markerText = "\r\n// --- old record ends, last appended record starts ---\r\n\r\n";

// The old record's lines from its aniStart on, cut or padded to the keep
// ticks, into the buffer.
void copyOldRecord(AniImpl &impl, const std::string &fileName, int keepTicks)
{
    std::string text;
    if (readFile(fileName, text, "Ani::startRecord") != norquell::filesystem::ReadResult::ok)
    {
        Logger::getInstance()->warning("Ani::startRecord - Failed to load previous ani file for appending.");
        return;
    }
    SimpleParser parser;
    parser.loadMemoryFile(text.data(), int(text.size()));
    int c = 0;
    bool copying = false;
    while (parser.next())
    {
        const char *line = parser.getLine();
        // The aniStart line itself is copied too, at the bottom of the loop, so the buffer opens
        // with the same line a fresh record gets.
        if (startsWith(line, "aniStart"))
            copying = true;
        // The character after "aniEnd" is checked because aniEndBlend, aniEndAim and aniEndAnim
        // begin the same way and belong to the body. "aniWai" matches the aniWaitUntilAnisEnded
        // line that stopRecord puts ahead of aniEnd, so both closing lines stay out and the new
        // ticks can follow.
        if ((startsWith(line, "aniEnd") && (line[6] == ' ' || line[6] == '\r' || line[6] == '\n')) ||
            startsWith(line, "aniWai"))
        {
            // With keepTicks 100 and an old record of 80 ticks, 20 empty ticks are added and
            // counting goes on from 100. A keepTicks of -1 is never above c, so nothing is padded.
            if (keepTicks > c)
            {
                impl.write("// autopadding...\r\n");
                for (int i = c; i < keepTicks; ++i)
                    impl.write("aniTick\r\n");
                impl.tickCounter = keepTicks;
            }
            else
                impl.tickCounter = c;
            impl.write(markerText);
            return;
        }
        if (startsWith(line, "aniTick"))
        {
            c = c + 1;
            if (c % aniTicksPerSecond == 0)
                impl.writeSecondsComment(c);
            // The tick is counted before this test: with keepTicks 100 it is the 101st aniTick
            // line that ends the copy, and that line is not written. tickCounter is set back to
            // 100 to agree with the ticks kept.
            if (keepTicks != -1 && c > keepTicks)
            {
                impl.tickCounter = keepTicks;
                impl.write(markerText);
                return;
            }
        }
        if (copying)
            impl.write(std::string(line) + "\r\n");
    }
    // Reached when the old text runs out without a closing line; the ticks found still set where
    // the count resumes.
    impl.tickCounter = c;
    impl.write(markerText);
}

} // namespace

// Appends to the record buffer until the limit is met, then refuses everything. The flag has to
// stick: without it a short line could still fit after a longer one was dropped, leaving a gap in
// the middle of the record. startRecord and cancelRecord clear it.
void AniImpl::write(const std::string &text)
{
    if (recordFull)
        return;
    if (recordBuffer.size() + text.size() >= size_t(recordBufferLimit))
    {
        // Dropping single lines would leave ticks half written: stop here.
        recordFull = true;
        Logger::getInstance()->warning("AniImpl::writeToRecordBuf - Maximum allocated record buffer size limit reached.");
        Logger::getInstance()->debug(name);
        return;
    }
    recordBuffer += text;
}

void AniImpl::writeSecondsComment(int ticks)
{
    write("\r\n// " + std::to_string(ticks / aniTicksPerSecond) + " secs \r\n");
}

// A single dot passes and two in a row do not: "a.b" is accepted, "a..b" refused. Null is refused,
// while an empty text passes, so callers that need content must test for it themselves.
bool isSafeAniName(const char *text)
{
    if (!text)
        return false;
    if (std::strstr(text, ".."))
        return false;
    for (const char *c = text; *c; ++c)
        if (std::strchr("/\\\r\n;\"' \t", *c))
            return false;
    return true;
}

Ani::Ani(GameScripting *gameScripting, Unit *unit) : impl(new AniImpl)
{
    impl->gameScripting = gameScripting;
    impl->unit = unit;
    // The object still exists without a unit, but startRecord and startPlay then return before
    // changing any state.
    if (!unit)
    {
        Logger::getInstance()->error("Ani - Constructor called with null unit parameter (this will be a fatal error).");
        return;
    }
    // Clears blend and fire notes left on the unit by earlier activity, which the first recorded
    // tick would otherwise write out as its own.
    unit->setAniRecordBlendAnimation(0);
    unit->setAniRecordEndBlend(false);
    unit->clearAniRecordFire();
}

Ani::~Ani()
{
    // stopPlay moves a process into this list and nulls playProcess in the same call, so no
    // process is held in both places and none is deleted twice.
    for (ScriptProcess *process : impl->stoppedProcesses)
        GameScripting::deleteScriptProcess(process);
    // Deleted while playing (the manager going with the game's scripting).
    if (impl->playProcess)
        GameScripting::deleteScriptProcess(impl->playProcess);
    delete impl;
}

int Ani::getId() const
{
    return impl->id;
}

// The old name goes first, so null or a refused name leaves the Ani nameless, and startRecord and
// startPlay then refuse to begin.
void Ani::setName(const char *name)
{
    impl->hasName = false;
    impl->name.clear();
    if (!name)
        return;
    if (!isSafeAniName(name))
    {
        Logger::getInstance()->error("Ani::setName - Ani name refused, it may not hold slashes, \"..\", line ends, "
                                     "semicolons, quotes or blanks.");
        Logger::getInstance()->debug(name);
        return;
    }
    impl->hasName = true;
    impl->name = name;
}

// The pointer is into the stored name and is good only until the next setName or the deletion of
// this Ani.
const char *Ani::getName() const
{
    return impl->hasName ? impl->name.c_str() : nullptr;
}

bool Ani::isRecording() const
{
    return impl->recording;
}

bool Ani::isPlaying() const
{
    return impl->playing;
}

// Takes a backup of an existing record, then fills the buffer with either a bare aniStart or the
// old record's lines. The file on disk keeps its old content until stopRecord, which is why
// cancelRecord can still preserve it. Recording and playing exclude each other, since both use
// tickCounter.
void Ani::startRecord(bool append, int keepTicks)
{
    Logger *log = Logger::getInstance();
    if (impl->recording || impl->playing)
    {
        log->error("Ani::startRecord - Cannot start record, ani already recording or playing.");
        return;
    }
    if (!impl->hasName)
    {
        log->error("Ani::startRecord - Cannot start record, ani has no name set.");
        return;
    }
    if (!impl->unit)
        return;
    impl->recording = true;
    impl->recordBuffer.clear();
    impl->recordBuffer.reserve(65536);
    impl->recordFull = false;

    std::string fileName =
        recordFileName(*impl, "Ani::startRecord - Record path or ani name null.",
                       "Ani::startRecord - Note, file path too long, recorded data will be lost unless the problem is fixed.");
    bool createdNew = false;
    if (!fileName.empty())
    {
        std::string old;
        const norquell::filesystem::ReadResult previous = readFile(fileName, old, "Ani::startRecord");
        if (previous == norquell::filesystem::ReadResult::refused ||
            previous == norquell::filesystem::ReadResult::readFailed)
        {
            // Neither backed up nor overwritten: the file stays as it is.
            log->error("Ani::startRecord - Record not started, the previous record cannot be taken: " + fileName);
            // Undoes the flag set above, or run would go on recording into a buffer whose file
            // must not be touched.
            impl->recording = false;
            return;
        }
        if (previous == norquell::filesystem::ReadResult::ok)
        {
            if (!append)
            {
                log->debug("Ani::startRecord - Note, a file with the record name exists, it will be overwritten.");
                log->debug("Ani::startRecord - To prevent the file from being overwritten, use cancelRecord to cancel "
                           "this recording.");
            }
            // The seconds since the epoch keep backups of successive recordings apart, as in
            // "ani_x.krs_1000_.bak". A failed backup is only a warning and recording goes on.
            std::string backup = fileName + "_" + std::to_string(uint32_t(std::time(nullptr))) + "_" + ".bak";
            if (!writeWhole(backup, old))
                log->warning("Ani::startRecord - Failed to create ani backup file.");
        }
        else if (writeWhole(fileName, ""))
            createdNew = true;
        else
        {
            log->error("Ani::startRecord - Note, unable to open file for writing.");
            log->error("Ani::startRecord - Fix this problem before stopRecord or the recorded data may be lost.");
        }
    }
    // A file created just above is empty and has nothing to append to, so that case begins like a
    // fresh record.
    if (append && !createdNew)
    {
        if (fileName.empty())
            log->warning("Ani::startRecord - Failed to load previous ani file for appending.");
        else
            copyOldRecord(*impl, fileName, keepTicks);
    }
    else
        impl->write("aniStart\r\n");
    // Makes the next run write absolute position and rotation first, for appended records as well,
    // because the unit need not stand where the old ticks left it.
    impl->firstTickWritten = false;
}

void Ani::stopRecord()
{
    if (!impl->recording)
    {
        Logger::getInstance()->error("Ani::stopRecord - Cannot stop record, ani is not recording.");
        return;
    }
    // The closing lines go in even past the limit, so the script still ends.
    impl->recordBuffer += "aniWaitUntilAnisEnded\r\naniEnd\r\n";
    std::string fileName = recordFileName(*impl, "Ani::stopRecord - Record path or ani name null.",
                                          "Ani::stopRecord - Record save failed, file path too long.");
    if (!fileName.empty())
    {
        // The script name "ani_" plus the name and the sub play_ani must match what startPlay asks
        // for; change them in both places or records will not play.
        std::string text = "#!krs -nopp\r\nscript ani_" + impl->name + "\r\n\r\nsub play_ani\r\n\r\n" +
                           impl->recordBuffer + "\r\nendSub\r\n\r\nendScript\r\n\r\n";
        if (!writeWhole(fileName, text))
            Logger::getInstance()->error("Ani::stopRecord - Record save failed, file could not be opened for writing.");
    }
    // Ends the recording and releases the buffer whether or not the file was written.
    cancelRecord();
}

void Ani::cancelRecord()
{
    if (!impl->recording)
    {
        Logger::getInstance()->error("Ani::stopRecord - Cannot cancel record, ani is not recording.");
        return;
    }
    impl->recording = false;
    // Swapping with an empty string gives the memory back, where clear() would usually keep the
    // capacity of at least 65536 bytes.
    std::string().swap(impl->recordBuffer);
    impl->recordFull = false;
}

void Ani::startPlay()
{
    Logger *log = Logger::getInstance();
    if (impl->recording || impl->playing)
    {
        log->error("Ani::startPlay - Cannot start play, ani already recording or playing.");
        return;
    }
    if (!impl->hasName)
    {
        log->error("Ani::startPlay - Cannot start play, ani has no name set.");
        return;
    }
    if (!impl->unit)
        return;
    impl->playing = true;
    // -1 stands for no leap. leapToTick must therefore come after startPlay, since a target set
    // earlier is wiped here.
    impl->leapTarget = -1;
    impl->tickCounter = 0;
    impl->unit->setAniPlaying(true);
    impl->unit->setPhysicsFeedback(false);
    std::string scriptName;
    // A name this long leaves scriptName empty, so no process is started although playing is
    // already true; the next run finds that and stops the play.
    if (impl->name.size() >= 110)
        log->error("Ani::startPlay - Ani name too long.");
    else
        scriptName = "ani_" + impl->name;
    if (impl->gameScripting && !scriptName.empty())
        impl->playProcess = impl->gameScripting->startUnitScript(impl->unit, scriptName.c_str(), "play_ani");
    // One run of the process may cover a whole leap.
    if (impl->playProcess)
        impl->playProcess->getScript()->setLongRunning(true);
}

// Hands the unit back to normal control and disposes of the play process. Within a run the process
// is parked in stoppedProcesses, because deleting it would pull it from under the script engine
// still executing it; outside a run it is deleted at once.
void Ani::stopPlay()
{
    if (!impl->playing)
    {
        Logger::getInstance()->error("Ani::stopRecord - Cannot stop play, ani is not playing.");
        return;
    }
    // Cleared before anything else, so the check after runScriptProcess sees that the play was
    // already stopped.
    impl->playing = false;
    if (impl->unit)
    {
        impl->unit->setAniPlaying(false);
        impl->unit->setPhysicsFeedback(true);
    }
    if (impl->playProcess && impl->runDepth > 0)
    {
        // Perhaps the process running this very command: it ends after the
        // command and goes when the run returns.
        impl->playProcess->setFinished(true);
        impl->stoppedProcesses.push_back(impl->playProcess);
    }
    else if (impl->playProcess)
        GameScripting::deleteScriptProcess(impl->playProcess);
    impl->playProcess = nullptr;
}

// True as well for an Ani that has never been played.
bool Ani::hasPlayEnded() const
{
    return !impl->playing;
}

void Ani::leapToTick(int tick)
{
    impl->leapTarget = tick;
}

// One tick of recording or playback. The recording half writes a line for each value that changed,
// then aniTick; the playing half gives the script process one run and ends the play once the
// process is finished.
void Ani::run()
{
    // A leap of every ani started from this ani's own script.
    if (impl->runDepth > 0)
        return;
    Unit *unit = impl->unit;
    if (impl->recording && unit)
    {
        Vector3 position = unit->getPosition();
        Vector3 rotation = unit->getRotation();
        float pos[3] = {position.x, position.y, position.z};
        float rot[3] = {rotation.x, rotation.y, rotation.z};
        // The first tick fixes an absolute start, and the last values are set to the same numbers,
        // so the comparisons below find no movement and write no steps on top of it.
        if (!impl->firstTickWritten)
        {
            impl->firstTickWritten = true;
            impl->write("aniWarp s," + formatFloat(pos[0]) + "," + formatFloat(pos[2]) + "\r\n");
            impl->write("aniHeight " + formatFloat(pos[1]) + "\r\n");
            impl->write("aniRots " + formatFloat(rot[0]) + "," + formatFloat(rot[1]) + "," + formatFloat(rot[2]) +
                        "\r\n");
            std::copy(pos, pos + 3, impl->lastPosition);
            std::copy(rot, rot + 3, impl->lastRotation);
        }
        // Steps go out as X, Z, then Y, the height last, like the warp and height lines above. The
        // index still picks the matching name, so order can change without touching the name
        // tables.
        static const int order[3] = {0, 2, 1};
        static const char *moveNames[3] = {"aniMoveX ", "aniMoveY ", "aniMoveZ "};
        static const char *rotNames[3] = {"aniRotX ", "aniRotY ", "aniRotZ "};
        // An axis that did not change gets no line, so a unit standing still costs little more
        // than its aniTick.
        for (int i : order)
            if (pos[i] != impl->lastPosition[i])
                impl->write(moveNames[i] + formatFloat(pos[i] - impl->lastPosition[i]) + "\r\n");
        for (int i : order)
            if (rot[i] != impl->lastRotation[i])
                impl->write(rotNames[i] + formatFloat(wrapDifference(rot[i], impl->lastRotation[i])) + "\r\n");

        int animation = unit->getAnimation();
        const AnimationSet *set = unit->getAnimationSet();
        // Looks for the slot whose animation file the unit is playing, since the script names
        // slots and not files. The first match wins. If none fits, no line is written and nothing
        // is retried until the animation changes, because lastAnimation is updated at the end of
        // the tick regardless.
        if (animation != impl->lastAnimation && set)
        {
            for (int slot = 0; slot < 224; ++slot)
            {
                if (set->getAnimationFileNumber(slot) != animation)
                    continue;
                // Slots can share one animation file and differ in speed; a slot with a fixed
                // factor counts only if the unit plays at exactly that speed.
                if (set->isAnimationStaticFactor(slot) &&
                    set->getAnimationStaticFactor(slot) != unit->getAnimationSpeedFactor())
                    continue;
                impl->write(std::string("aniAnim ") + getAnimName(slot) + "\r\n");
                break;
            }
        }
        float aim = unit->getLastBoneAimDirection();
        // Compared with the last value written, not the last one seen, so slow turning still gets
        // recorded: from 10.0 a move to 10.3 is skipped, and a further one to 10.6 is written.
        if (std::fabs(float(impl->lastAim - aim)) > 0.5f)
        {
            impl->lastAim = aim;
            impl->write("aniAim " + formatFloat(aim) + "\r\n");
        }
        bool muzzleflash = unit->isMuzzleflashVisible();
        // Writes the line only when the flash appears; one that stays visible over several ticks
        // gives a single line.
        if (!impl->lastMuzzleflash && muzzleflash)
            impl->write("aniMuzzleflash\r\n");
        // The end comes before the start, so a tick in which one blend ends and another begins
        // writes aniEndBlend, then aniBlend, and leaves blendActive true for the new one.
        if (unit->isAniRecordEndBlend() && impl->blendActive)
        {
            impl->write("aniEndBlend\r\n");
            unit->setAniRecordEndBlend(false);
            impl->blendActive = false;
        }
        if (unit->getAniRecordBlendAnimation() != 0)
        {
            impl->write(std::string("aniBlend ") + getAnimName(unit->getAniRecordBlendAnimation()) + "\r\n");
            unit->setAniRecordBlendAnimation(0);
            impl->blendActive = true;
        }
        // The unit holds the shot until it is written and cleared here, so it appears in one tick
        // only. Position and target lines come first, the projectile line last.
        if (unit->hasAniRecordFire())
        {
            const Vector3 &from = unit->getAniRecordFirePosition();
            const Vector3 &to = unit->getAniRecordFireTarget();
            impl->write("aniFirePosition s," + formatFloat(from.x) + "," + formatFloat(from.z) + "\r\n");
            impl->write("aniFireHeight " + formatFloat(from.y) + "\r\n");
            impl->write("aniFireTargetPosition s," + formatFloat(to.x) + "," + formatFloat(to.z) + "\r\n");
            impl->write("aniFireTargetHeight " + formatFloat(to.y) + "\r\n");
            int slot = unit->getSelectedWeapon();
            // With no weapon selected the first active one of the 24 slots stands in. If that
            // fails too, the projectile line is left out.
            for (int i = 0; slot == -1 && i < 24; ++i)
                if (unit->isWeaponActive(i))
                    slot = i;
            const Weapon *weapon = slot != -1 ? unit->getWeaponType(slot) : nullptr;
            if (weapon)
                impl->write("aniFireProjectile " + weapon->getPartTypeIdString() + "\r\n");
            unit->clearAniRecordFire();
        }
        impl->tickCounter = impl->tickCounter + 1;
        // Closes the tick: the lines written since the previous aniTick belong to this one, so new
        // state lines must go above it.
        impl->write("aniTick\r\n");
        if (impl->tickCounter % aniTicksPerSecond == 0)
            impl->writeSecondsComment(impl->tickCounter);
        std::copy(pos, pos + 3, impl->lastPosition);
        std::copy(rot, rot + 3, impl->lastRotation);
        impl->lastAnimation = animation;
        impl->lastMuzzleflash = muzzleflash;
    }

    if (!impl->playing)
        return;
    // Happens when there is no scripting, when the name was too long, or when startUnitScript gave
    // no process.
    if (!impl->playProcess)
    {
        // Nothing would ever end it: stop rather than keep scripts waiting.
        Logger::getInstance()->warning("Ani::run - Ani playing without a script process, stopped.");
        Logger::getInstance()->debug(impl->name);
        stopPlay();
        return;
    }
    // Kept in a local because the script may stop its own play, which nulls playProcess, or even
    // start another one.
    ScriptProcess *process = impl->playProcess;
    ++impl->runDepth;
    if (impl->gameScripting)
        impl->gameScripting->runScriptProcess(process, true);
    --impl->runDepth;
    // The engine has left these processes by now, so they can go.
    for (ScriptProcess *stopped : impl->stoppedProcesses)
        GameScripting::deleteScriptProcess(stopped);
    impl->stoppedProcesses.clear();
    // The order of tests matters: process may just have been deleted, and isFinished is called
    // only if it is still the current one. A play restarted by the script has a different process,
    // created while the old one was still allocated, so the addresses cannot coincide.
    if (impl->playing && impl->playProcess == process && process->isFinished())
    {
        stopPlay();
        // The unit's marks on the game map follow it to where the ani left it.
        if (UnitActor *actor = impl->unit != nullptr ? getUnitActorForUnit(impl->unit) : nullptr)
        {
            actor->removeUnitObstacle(*impl->unit);
            actor->addUnitObstacle(*impl->unit);
        }
    }
}

// Null clears the path. A refused path leaves the previous one in force, unlike setName, which
// clears the name. An empty text is refused, and blanks are allowed here though not in ani names.
void Ani::setRecordPath(const char *path)
{
    if (!path)
    {
        hasRecordPath = false;
        recordPath.clear();
        return;
    }
    std::string text = path;
    bool safe = !text.empty() && text[0] != '/' && text[0] != '\\' && text.find("..") == std::string::npos &&
                text.find_first_of("\r\n;\"'") == std::string::npos;
    if (!safe)
    {
        Logger::getInstance()->error("Ani::setRecordPath - Record path refused, it must stay inside the game "
                                     "directory.");
        Logger::getInstance()->debug(text);
        return;
    }
    hasRecordPath = true;
    recordPath = text;
}

const char *Ani::getRecordPath()
{
    return hasRecordPath ? recordPath.c_str() : nullptr;
}

void Ani::setGlobalOffsetSource(const Vector3 &value)
{
    globalOffsetSource = value;
}

void Ani::setGlobalOffsetTarget(const Vector3 &value)
{
    globalOffsetTarget = value;
}

void Ani::setGlobalRotation(float degrees)
{
    globalRotation = degrees;
}

Vector3 Ani::getGlobalOffsetSource()
{
    return globalOffsetSource;
}

Vector3 Ani::getGlobalOffsetTarget()
{
    return globalOffsetTarget;
}

float Ani::getGlobalRotation()
{
    return globalRotation;
}

void Ani::resetGlobalOffsetAndRotation()
{
    globalOffsetSource = Vector3();
    globalOffsetTarget = Vector3();
    globalRotation = 0;
}

// Takes effect from the next write, also for a recording under way, but one that already hit the
// limit stays full.
void Ani::setRecordBufferLimit(int bytes)
{
    recordBufferLimit = bytes;
}

// [SECTION] AniManager

AniManager::AniManager(GameScripting *gameScripting) : gameScripting(gameScripting)
{
}

AniManager::~AniManager()
{
    for (Ani *ani : anis)
        delete ani;
}

// Deletes the marked Anis and keeps the rest in order. The index stays put after an erase because
// the next element has moved into its place. Call it only at run depth 0, as it invalidates the
// indices a run is using.
void AniManager::dropDeletedAnis()
{
    for (size_t i = 0; i < anis.size();)
    {
        if (!anis[i]->impl->deleted)
        {
            ++i;
            continue;
        }
        delete anis[i];
        anis.erase(anis.begin() + std::ptrdiff_t(i));
    }
}

// A second call keeps the existing manager and ignores its argument; use cleanInstance first to
// change the scripting.
void AniManager::createInstance(GameScripting *gameScripting)
{
    if (!managerInstance)
        managerInstance = new AniManager(gameScripting);
}

AniManager *AniManager::getInstance()
{
    return managerInstance;
}

void AniManager::cleanInstance()
{
    delete managerInstance;
    managerInstance = nullptr;
}

Ani *AniManager::createAni(Unit *unit)
{
    Ani *ani = new Ani(gameScripting, unit);
    ani->impl->id = ++lastAniId;
    anis.push_back(ani);
    // An Ani without a unit is listed but not indexed, so no unit's removal can reach it.
    if (unit != nullptr)
        anisByUnit[unit].push_back(ani);
    return ani;
}

// Uses the Ani's unit as the key, so it must run before that pointer is set to null. An Ani with
// an indexed unit must still be in that unit's list, as erase needs a valid position; createAni
// adds it once and deleteAni stops at the deleted mark before a second removal.
void AniManager::unindex(Ani *ani)
{
    auto entry = anisByUnit.find(ani->impl->unit);
    if (entry == anisByUnit.end())
        return;
    std::vector<Ani *> &own = entry->second;
    own.erase(std::find(own.begin(), own.end(), ani));
    if (own.empty())
        anisByUnit.erase(entry);
}

void AniManager::deleteAni(Ani *ani)
{
    if (anis.empty())
    {
        Logger::getInstance()->error("AniManager::deleteAni - Attempting to delete an ani from empty ani list.");
        return;
    }
    // The search compares addresses only, so a pointer that is not in the list is turned away
    // before anything is read through it.
    auto found = std::find(anis.begin(), anis.end(), ani);
    if (found == anis.end() || ani->impl->deleted)
        return;
    unindex(ani);
    if (currentAni == ani)
        currentAni = nullptr;
    if (runDepth > 0)
    {
        // The run walks the list, and this Ani may be the one running: it
        // goes when the run returns, and its unit is no concern of it now.
        ani->impl->deleted = true;
        ani->impl->unit = nullptr;
        return;
    }
    anis.erase(found);
    delete ani;
}

// Names need not be unique; the one created first is returned.
Ani *AniManager::getAniByName(const char *name) const
{
    if (!name)
        return nullptr;
    for (Ani *ani : anis)
        if (!ani->impl->deleted && ani->getName() && std::strcmp(ani->getName(), name) == 0)
            return ani;
    return nullptr;
}

Ani *AniManager::getAniById(int id) const
{
    if (id == 0)
        return nullptr;
    for (Ani *ani : anis)
        if (!ani->impl->deleted && ani->impl->id == id)
            return ani;
    return nullptr;
}

void AniManager::run()
{
    // An ani command may add Anis while one runs: walk by index. Anis
    // deleted meanwhile stay in the list, marked, until the run returns.
    Ani *outer = currentAni;
    ++runDepth;
    // The size is read on each pass, so an Ani added by a running script gets its first run in
    // this same round.
    for (size_t i = 0; i < anis.size(); ++i)
    {
        if (anis[i]->impl->deleted)
            continue;
        currentAni = anis[i];
        currentAni->run();
    }
    --runDepth;
    // A nested run, as leapAllAniPlayToEnd starts from a script, must give back the Ani that was
    // current before. Reading outer is valid because it was only marked: the enclosing run keeps
    // runDepth above 0 and with it the memory.
    currentAni = outer != nullptr && !outer->impl->deleted ? outer : nullptr;
    if (runDepth == 0)
        dropDeletedAnis();
}

// Recording Anis do not count, and an empty list is complete.
bool AniManager::isAllAniComplete() const
{
    for (Ani *ani : anis)
        if (!ani->impl->deleted && ani->isPlaying())
            return false;
    return true;
}

void AniManager::stopAllAniPlay()
{
    for (size_t i = 0; i < anis.size(); ++i)
        if (!anis[i]->impl->deleted && anis[i]->isPlaying())
            anis[i]->stopPlay();
}

// Sets the targets of all playing Anis first and then runs them together once. If a playing Ani's
// script calls this, that Ani is skipped in the nested run by its own depth check and has its leap
// target waiting when control returns to it.
void AniManager::leapAllAniPlayToEnd()
{
    for (size_t i = 0; i < anis.size(); ++i)
        if (!anis[i]->impl->deleted && anis[i]->isPlaying())
            anis[i]->leapToEnd();
    run();
}

void AniManager::stopAniPlayForUnit(Unit *unit)
{
    for (size_t i = 0; i < anis.size(); ++i)
        if (!anis[i]->impl->deleted && anis[i]->isPlaying() && anis[i]->getUnit() == unit)
            anis[i]->stopPlay();
}

void AniManager::onUnitRemoved(Unit *unit)
{
    auto entry = anisByUnit.find(unit);
    if (entry == anisByUnit.end())
        return;
    // Works on a copy, since deleteAni takes each Ani out of the indexed list and drops the map
    // entry with the last one.
    const std::vector<Ani *> gone = entry->second;
    for (Ani *ani : gone)
    {
        // Stopping one may have deleted another: an Ani still indexed is
        // live.
        auto now = anisByUnit.find(unit);
        if (now == anisByUnit.end() || std::find(now->second.begin(), now->second.end(), ani) == now->second.end())
            continue;
        // Must precede deleteAni, which may null the unit pointer that stopPlay needs to reset the
        // unit's playing flags. A recording is dropped without saving.
        if (ani->isPlaying())
            ani->stopPlay();
        if (ani->isRecording())
            ani->cancelRecord();
        deleteAni(ani);
    }
}

} // namespace game
