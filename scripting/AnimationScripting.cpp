// The animation commands: what a played ani script does for its unit each
// tick (on the ani the manager is running), and what missions use to start,
// stop, record and query anis and to move the played anis elsewhere.
#include "scripting/AnimationScripting.h"

#include "ani/Ani.h"
#include "ani/AniRecorderWindow.h"
#include "core/Logger.h"
#include "game/Game.h"
#include "items/PartType.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/UnitMapAccess.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitType.h"
#include "visual/models/AnimationSet.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

namespace game
{

namespace
{
constexpr int leapToEndTick = 999999999;

// The developer's recorder panel, when open.
AniRecorderWindow *recorderWindow(Game *game)
{
    ui::GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    return ui != nullptr ? ui->getAniRecorderWindow() : nullptr;
}

// The arguments of one process call, bundled for the helpers. It owns nothing and must not outlive
// that call; name is the command's name as the error lines show it.
struct Frame
{
    ScriptProcess *process;
    const char *name;
    const char *stringData;
    GameScriptData *gsd;
    Game *game;

    void error(const std::string &text) const { process->error(text.c_str()); }
    // "AnimationScripting::process - <name> called for null ani."
    Ani *ani() const
    {
        // A missing manager is reported just like a missing ani. Commands that should stay quiet
        // or have their own error text ask the manager directly instead.
        AniManager *manager = AniManager::getInstance();
        Ani *current = manager != nullptr ? manager->getCurrentAni() : nullptr;
        if (current == nullptr)
            error(std::string("AnimationScripting::process - ") + name + " called for null ani.");
        return current;
    }
    // The string, "$" standing for the string register when it is set.
    const char *text() const
    {
        // With the register unset, "$" itself is returned and taken as an ordinary name. A null
        // string stays null, so callers still have to check.
        if (stringData != nullptr && std::strcmp(stringData, "$") == 0 && gsd->getStringValue() != nullptr)
            return gsd->getStringValue();
        return stringData;
    }
};

// A map position text, read and clamped into the inner rectangle.
bool readPosition(const Frame &f, Vector3 &at)
{
    // Reads stringData directly, so "$" does not stand for the string register here. The same goes
    // for readAnimation and readWeapon.
    if (f.stringData == nullptr || !parseMapPosition(f.game, f.stringData, &at))
        return false;
    // x and z are changed in place; the height is left to the caller.
    clampToMapInnerBounds(f.game, at.x, at.z);
    return true;
}

// The animation slot a name gives; -1 after the command's errors.
int readAnimation(const Frame &f)
{
    const std::string head = std::string("AnimationScripting::process - ") + f.name;
    if (f.stringData == nullptr)
    {
        f.error(head + " parameter missing.");
        return -1;
    }
    const int number = getAnimNumberByName(f.stringData);
    // The negative number is passed on as the failure, so callers test for below 0.
    if (number < 0)
    {
        f.error(head + " parameter bad, anim with given name does not exist.");
        f.process->debug(f.stringData);
    }
    return number;
}

// Three comma-separated numbers; false when fewer are there.
bool readThree(const char *text, float out[3])
{
    // atof stops at the comma, so "1,2,3" gives 1, 2 and 3. "1,2" fails with the third element
    // unwritten. Text that is no number reads as 0, and anything after the third number is
    // ignored.
    out[0] = static_cast<float>(std::atof(text));
    int read = 1;
    for (const char *c = text; *c != '\0' && read < 3; ++c)
        if (*c == ',')
            out[read++] = static_cast<float>(std::atof(c + 1));
    return read == 3;
}

// The named ani for the stop and query commands; null after the errors.
Ani *namedAni(const Frame &f)
{
    const std::string head = std::string("AnimationScripting::process - ") + f.name;
    const char *name = f.text();
    if (name == nullptr)
    {
        f.error(head + " parameter missing.");
        return nullptr;
    }
    // A missing manager ends in the same error as an unknown name, so a non-null result also
    // proves that the manager exists.
    AniManager *manager = AniManager::getInstance();
    Ani *ani = manager != nullptr ? manager->getAniByName(name) : nullptr;
    if (ani == nullptr)
        f.error(head + ", no ani found with given name.");
    return ani;
}

// A new ani for the current unit, named by the text; null after the errors.
Ani *newAniForUnit(const Frame &f)
{
    const std::string head = std::string("AnimationScripting::process - ");
    const char *name = f.text();
    // Name and unit are checked before createAni, so a failed command leaves no half-made ani in
    // the manager.
    if (name == nullptr)
    {
        f.error(head + f.name + " parameter missing.");
        return nullptr;
    }
    if (f.gsd->unit == nullptr)
    {
        f.error(head + "Attempt to call " + f.name + " for null unit.");
        return nullptr;
    }
    AniManager *manager = AniManager::getInstance();
    if (manager == nullptr)
        return nullptr;
    Ani *ani = manager->createAni(f.gsd->unit);
    ani->setName(name);
    return ani;
}

PartType *readWeapon(const Frame &f)
{
    const std::string head = "AnimationScripting::process - aniFireProjectile";
    if (f.stringData == nullptr)
    {
        f.error(head + " parameter missing, weapon name expected.");
        return nullptr;
    }
    // Short ids are the text's own bytes, as the hash of longer ones gives.
    const int id = partTypeIdFromString(f.stringData);
    PartType *type = getPartTypeById(id);
    // An id without a loaded part type is a script error here; nothing is loaded on demand.
    if (type == nullptr)
    {
        f.error(head + ", reference to unloaded part type.");
        return nullptr;
    }
    // Types derived from the base weapon type count too, not just that type itself.
    if (!type->isInheritedFrom(partTypeIdFromString("Weap")))
    {
        f.error(head + ", attempt to use non-weapon part type.");
        return nullptr;
    }
    return type;
}

const char *commandName(int command)
{
    // The position in the table is the command number minus 400, so 402 gives "aniWarp" at index
    // 2. A new command needs its name at the matching place and a higher bound below; the names
    // serve the error lines only.
    static const char *const names[] = {
        "aniStart", "aniEnd", "aniWarp", "aniHeight", "aniRots", "aniAnim", "aniEndAnim", "aniMoveX", "aniMoveZ",
        "aniMoveY", "aniRotY", "aniRotX", "aniRotZ", "aniAim", "aniEndAim", "aniMark", "aniTick",
        "isAllAniComplete", "startAniPlay", "startAniRecord", "stopAniPlay", "stopAniRecord", "cancelAniRecord",
        "hasAniPlayEnded", "setAniRecordPath", "getAniRecordPathToString", "aniAxis", "aniAxisToValue",
        "stopAllAniPlay", "leapAllAniPlayToEnd", "aniOnGround", "addAniScriptCommands", "aniWaitUntilAnisEnded",
        "aniMuzzleflash", "aniBlend", "aniEndBlend", "aniFirePosition", "aniFireHeight", "aniFireProjectile",
        "aniFireTargetHeight", "aniFireTargetPosition", "setGlobalAniOffsetSourceToPosition",
        "setGlobalAniOffsetTargetToPosition", "setGlobalAniRotationToValue", "resetGlobalAniOffsetAndRotation",
        "aniWarpToPosition", "aniAxisToValue"};
    return command >= 400 && command <= 446 ? names[command - 400] : "";
}
} // namespace

// Runs one command; process, lastValue and gsd must not be null. Parameters are mostly checked
// before the ani is looked up, so a bad call gives one error and changes no ani. Only aniMark,
// aniTick and aniWaitUntilAnisEnded write pause; otherwise it stays as the caller set it.
void AnimationScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                                 CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    const Frame f{process, commandName(command), stringData, gsd, game};
    // Commands with a number carry a float's bits in intData: 1065353216, or 0x3F800000, is 1.0. A
    // numeric cast would give a huge value instead.
    const float floatData = std::bit_cast<float>(intData);
    CheckedIntValue &value = *lastValue;
    AniManager *manager = AniManager::getInstance();
    switch (command)
    {
    case 400:
        if (Ani *ani = f.ani())
            ani->aniStart();
        return;
    case 401:
        if (Ani *ani = f.ani())
            ani->aniEnd();
        return;
    case 402:
    {
        Vector3 at;
        if (!readPosition(f, at))
            f.error("GameScripting::process - Missing or bad aniWarp parameter.");
        else if (Ani *ani = f.ani())
            ani->aniWarp(at.x, at.z);
        return;
    }
    case 403:
        if (Ani *ani = f.ani())
            ani->aniHeight(floatData);
        return;
    case 404:
    {
        // Starts at zero because readThree leaves elements unwritten when numbers are missing.
        float r[3] = {};
        if (stringData == nullptr)
            f.error("AnimationScripting::process - aniRots parameter missing.");
        else if (!readThree(stringData, r))
            f.error("AnimationScripting::process - aniRots parameter bad.");
        else if (Ani *ani = f.ani())
            ani->aniRots(r[0], r[1], r[2]);
        return;
    }
    case 405:
    case 406:
    case 434:
    {
        // An unknown animation is reported before the ani is looked up, so it shows even when no
        // ani is running.
        const int number = readAnimation(f);
        if (number < 0)
            return;
        if (Ani *ani = f.ani())
        {
            if (command == 405)
                ani->aniAnim(number);
            else if (command == 406)
                ani->aniEndAnim(number);
            else
                ani->aniBlend(number);
        }
        return;
    }
    case 407:
    case 408:
    case 409:
    case 410:
    case 411:
    case 412:
    case 413:
        // These seven share one ani lookup and its error. The inner default is aniAim, so a
        // command added to the outer labels needs its own inner case or it would aim.
        if (Ani *ani = f.ani())
        {
            switch (command)
            {
            case 407:
                ani->aniMoveX(floatData);
                break;
            case 408:
                ani->aniMoveZ(floatData);
                break;
            case 409:
                ani->aniMoveY(floatData);
                break;
            case 410:
                ani->aniRotY(floatData);
                break;
            case 411:
                ani->aniRotX(floatData);
                break;
            case 412:
                ani->aniRotZ(floatData);
                break;
            default:
                ani->aniAim(floatData);
            }
        }
        return;
    case 414:
        if (Ani *ani = f.ani())
            ani->aniEndAim();
        return;
    case 415:
        if (stringData == nullptr)
        {
            f.error("AnimationScripting::process - aniMark parameter missing.");
            return;
        }
        // Without a current ani every ani is left alone.
        if (Ani *ani = manager != nullptr ? manager->getCurrentAni() : nullptr)
            *pause = ani->aniMark(stringData);
        return;
    case 416:
        // With no current ani, pause is left alone and no error is logged.
        if (Ani *ani = manager != nullptr ? manager->getCurrentAni() : nullptr)
            *pause = ani->aniTick();
        return;
    case 417:
        // Without a manager the answer is 0, so a script polling for completion sees "not
        // complete".
        value = manager != nullptr && manager->isAllAniComplete() ? 1 : 0;
        return;
    case 418:
    {
        // The unit acts once, with its movement reset before and after, ahead of the ani being
        // created. Name and unit are tested here as well, so that a call about to fail on them
        // does not move the unit; newAniForUnit then logs the error.
        if (f.text() != nullptr && gsd->unit != nullptr)
            if (UnitActor *actor = getUnitActorForUnit(gsd->unit))
            {
                actor->resetUnitMovement(*gsd->unit);
                actor->act(*gsd->unit);
                actor->resetUnitMovement(*gsd->unit);
            }
        if (Ani *ani = newAniForUnit(f))
            ani->startPlay();
        return;
    }
    case 419:
        if (Ani *ani = newAniForUnit(f))
            ani->startRecord(false, -1);
        return;
    case 420:
    case 421:
    case 422:
        // Stops or cancels the ani first and then deletes it, so the pointer is dead after
        // deleteAni and the name has to be created anew. manager needs no check, as namedAni found
        // the ani through it.
        if (Ani *ani = namedAni(f))
        {
            if (command == 420)
                ani->stopPlay();
            else if (command == 421)
                ani->stopRecord();
            else
                ani->cancelRecord();
            manager->deleteAni(ani);
        }
        return;
    case 423:
        // Only queries: the ani stays until stopAniPlay deletes it. After an error the value
        // register keeps its old content.
        if (Ani *ani = namedAni(f))
            value = ani->hasPlayEnded() ? 1 : 0;
        return;
    case 424:
        if (stringData == nullptr)
        {
            f.error("AnimationScripting::process - setAniRecordPath parameter missing.");
            return;
        }
        // The path is static, shared by all anis. It is set before the window is told, so the
        // window can read the new one.
        Ani::setRecordPath(stringData);
        if (AniRecorderWindow *window = recorderWindow(game))
            window->recordPathChanged();
        return;
    case 425:
        gsd->setStringValue(Ani::getRecordPath());
        return;
    case 426:
        if (Ani *ani = f.ani())
            ani->aniAxis(floatData);
        return;
    case 427:
    case 446:
        // Takes the axis from the value register instead of the command's own number. A float
        // holds every whole number exactly only up to 16777216.
        if (Ani *ani = f.ani())
            ani->aniAxis(static_cast<float>(value.getStoredValue()));
        return;
    case 428:
        if (manager != nullptr)
            manager->stopAllAniPlay();
        return;
    case 429:
        if (manager != nullptr)
            manager->leapAllAniPlayToEnd();
        return;
    case 430:
        // The height is taken from the map below the unit's present position. An ani without a
        // unit is skipped silently, while a missing ani is an error.
        if (Ani *ani = f.ani(); ani != nullptr && ani->getUnit() != nullptr)
        {
            const Vector3 at = ani->getUnit()->getPosition();
            ani->aniOnGround(mapHeightAt(game, at.x, at.z));
        }
        return;
    case 431:
        if (stringData == nullptr)
            f.error("AnimationScripting::process - addAniScriptCommands parameter missing.");
        else if (AniRecorderWindow *window = recorderWindow(game))
            window->addCustomScriptCommands(stringData);
        return;
    case 432:
        if (Ani *ani = manager != nullptr ? manager->getCurrentAni() : nullptr)
        {
            *pause = ani->mayWaitAtEnd();
            // The wait is set up only when the ani agrees to wait. waitForDestination is cleared
            // so that an earlier wait for a destination does not stay in force alongside the
            // counter.
            if (*pause)
            {
                gsd->waitCounter = leapToEndTick;
                gsd->waitForDestination = false;
            }
        }
        return;
    case 433:
        if (Ani *ani = manager != nullptr ? manager->getCurrentAni() : nullptr)
            ani->aniMuzzleflash();
        else
            f.error("AnimationScripting::process - aniMuzzleflash called with no ani running.");
        return;
    case 435:
        if (Ani *ani = f.ani())
            ani->aniEndBlend();
        return;
    case 436:
    case 440:
    {
        Vector3 at;
        if (!readPosition(f, at))
        {
            f.error(command == 436 ? "GameScripting::process - Missing or bad aniFirePosition parameter."
                                   : "GameScripting::process - Missing or bad aniFireTargetPosition parameter.");
            return;
        }
        // Checked before the write, so without a running ani the script's positions keep their
        // values.
        if (f.ani() == nullptr)
            return;
        // Both points start on the ground. The height commands replace y afterwards, so they must
        // follow the position command, or this line overwrites their value. aniFirePosition uses
        // the script's general position, which aniWarpToPosition and the global offset commands
        // also read.
        at.y = mapHeightAt(game, at.x, at.z);
        (command == 436 ? gsd->position : gsd->secondaryPosition) = at;
        return;
    }
    case 437:
        // Sets the absolute height, not one added to the ground: 5 means y is 5 even where the map
        // height is 20.
        if (f.ani() != nullptr)
            gsd->position.y = floatData;
        return;
    case 438:
        // Fires from position to secondaryPosition as they stand, so both have to be set by
        // earlier commands. A bad weapon is reported even with no ani running; a missing ani is
        // skipped silently.
        if (PartType *weapon = readWeapon(f))
            if (Ani *ani = manager != nullptr ? manager->getCurrentAni() : nullptr)
                ani->aniFireProjectile(game, weapon, gsd->position, gsd->secondaryPosition);
        return;
    case 439:
        if (f.ani() != nullptr)
            gsd->secondaryPosition.y = floatData;
        return;
    case 441:
        // Source and target are both read from the one script position, so a script has to change
        // that position between the two commands to get an offset.
        Ani::setGlobalOffsetSource(gsd->position);
        return;
    case 442:
        Ani::setGlobalOffsetTarget(gsd->position);
        return;
    case 443:
        Ani::setGlobalRotation(static_cast<float>(value.getStoredValue()));
        return;
    case 444:
        // The offsets and the rotation are static in Ani rather than part of one ani, so they are
        // cleared by this command and not by deleting an ani.
        Ani::resetGlobalOffsetAndRotation();
        return;
    case 445:
        if (Ani *ani = f.ani())
        {
            // A copy, because the clamp changes x and z in place and the script's own position
            // must stay as it was.
            Vector3 at = gsd->position;
            clampToMapInnerBounds(game, at.x, at.z);
            ani->aniWarp(at.x, at.z);
        }
        return;
    default:
        process->error("AnimationScripting::process - Unknown command.");
    }
}

} // namespace game
