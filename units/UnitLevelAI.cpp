// The level AI of a unit: "main" stepped once a tick, reactions with their
// delays, listened events and the automatic target choice.
#include "units/UnitLevelAI.h"
#include "game/Game.h"
#include "items/Bullet.h"
#include "script/Script.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <algorithm>
#include <iterator>

namespace game
{

namespace
{
// Runs a unit's scripted behaviour through a script process that each UnitLevelAI starts, owns and
// deletes. Once a tick runUnitAI steps that process, then turns what the unit has recorded about
// hits, noise, pointing and sightings into script calls, and last looks after its target. A script
// called on the way can retire the unit, so the retired flag is tested again after these calls and
// stops the rest of the tick. The switches here are shared by all units and combine with each
// unit's own flags in isActive. Reaction delays keep counting while the AI is inactive; mostly
// just the script calls are held back.
bool allEnabled = true;
bool ownerEnabled[UnitLevelAI::MAX_OWNERS] = {true, true, true, true};

float squaredDistance(const Unit &a, const Unit &b)
{
    // The root is left out, so callers must compare the result with squared limits: points 3 and 4
    // apart on two axes give 25, not 5.
    const Vector3 d = a.getPosition() - b.getPosition();
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
} // namespace

// [SECTION] Switches

void UnitLevelAI::setAllEnabled(bool on) { allEnabled = on; }
bool UnitLevelAI::isAllEnabled() { return allEnabled; }

void UnitLevelAI::setEnabledForPlayer(int owner, bool on)
{
    if (owner >= 0 && owner < MAX_OWNERS)
        ownerEnabled[owner] = on;
}

// An owner outside 0 to MAX_OWNERS - 1 counts as disabled, so the AI of such a unit is never
// active.
bool UnitLevelAI::isEnabledForPlayer(int owner) { return owner >= 0 && owner < MAX_OWNERS && ownerEnabled[owner]; }

void UnitLevelAI::resetAllPlayers()
{
    std::fill(std::begin(ownerEnabled), std::end(ownerEnabled), true);
    allEnabled = true;
}

// [SECTION] The main process

UnitLevelAI::UnitLevelAI(Game *game, Unit *unit) : game(game), unit(unit)
{
    GameScripting *scripting = game != nullptr ? game->getGameScripting() : nullptr;
    if (scripting != nullptr && unit->getScript() != nullptr)
        main = scripting->startUnitScript(unit, unit->getScript(), "main");
}

UnitLevelAI::~UnitLevelAI()
{
    // Stopped from outside its own end: no leftover reports at its delete.
    if (retired && main != nullptr)
        main->setFinished(false);
    terminateMainScript();
}

void UnitLevelAI::retire()
{
    // Can be reached from a script that main itself is running, so the process is only marked
    // finished here and stays allocated until the destructor frees it. A pending restart is
    // dropped so that it cannot bring main back.
    retired = true;
    restartRequested = false;
    if (main != nullptr)
        main->setFinished(true);
}

void UnitLevelAI::terminateMainScript()
{
    if (main != nullptr)
        GameScripting::deleteProcess(main);
    // Reset so that a second call, such as the destructor's after an earlier termination, does not
    // delete the process twice.
    main = nullptr;
}

void UnitLevelAI::restartMainScript()
{
    terminateMainScript();
    GameScripting *scripting = game != nullptr ? game->getGameScripting() : nullptr;
    if (scripting != nullptr && unit->getScript() != nullptr)
        main = scripting->startUnitScript(unit, unit->getScript(), "main");
}

void UnitLevelAI::setEnabled(bool on, bool hitScript)
{
    enabled = on;
    hitScriptWhileDisabled = hitScript;
}

void UnitLevelAI::skipMainScriptWait()
{
    if (main == nullptr || main->isFinished())
        return;
    auto *data = static_cast<GameScriptData *>(main->getData());
    if (data == nullptr)
        return;
    // All three waits are cleared together, since any one left set could still hold main back at
    // its next step.
    data->waitCounter = 0;
    data->waitForDestination = false;
    data->waitForCinematicScreen = false;
}

bool UnitLevelAI::isActive() const
{
    return enabled && !temporarilyDisabled && allEnabled && isEnabledForPlayer(unit->getOwner());
}

void UnitLevelAI::runMainScriptOnce()
{
    GameScripting *scripting = game != nullptr ? game->getGameScripting() : nullptr;
    if (scripting != nullptr && main != nullptr && !main->isFinished() && isActive() && !retired)
        scripting->runScriptProcess(main, true);
}

void UnitLevelAI::copyMainScriptFrom(const UnitLevelAI &other)
{
    if (&other == this)
        return;
    // Copying from a unit without a process means ending up without one too.
    if (other.main == nullptr)
    {
        terminateMainScript();
        return;
    }
    // A process can take over only the state of one in its own script.
    Script *script = other.main->getScript();
    if (main == nullptr || main->getScript() != script)
    {
        terminateMainScript();
        GameScripting *scripting = game != nullptr ? game->getGameScripting() : nullptr;
        // The fresh process only provides one in the right script; its starting state is
        // overwritten by copyFrom below.
        if (scripting != nullptr && script != nullptr)
            main = scripting->startUnitScript(unit, script->getName().c_str(), "main");
    }
    if (main != nullptr)
        main->copyFrom(*other.main);
}

void UnitLevelAI::stepMainProcess()
{
    if (main == nullptr)
        return;
    if (main->isFinished())
    {
        // A restart waits until main has finished, and the new process takes its first step on the
        // next tick because this branch returns.
        if (restartRequested)
        {
            restartRequested = false;
            restartMainScript();
        }
        return;
    }
    if (!isActive())
        return;
    game->getGameScripting()->runScriptProcess(main, true);
    // Retiring also marks main as finished, so retired is tested first to keep the two
    // end-of-script checks below for a script that ended by itself.
    if (retired || !main->isFinished())
        return;
    if (!main->isUserStackEmpty())
        main->warning("UnitLevelAI::runUnitAI - Script process user stack not empty when script finished.");
    auto *data = static_cast<GameScriptData *>(main->getData());
    if (data != nullptr && data->unit != unit)
        main->error("UnitLevelAI::runUnitAI - Script process unit was not restored to original at main script.");
}

// [SECTION] The tick

void UnitLevelAI::runUnitAI()
{
    GameScripting *scripting = game != nullptr ? game->getGameScripting() : nullptr;
    if (scripting == nullptr || retired)
        return;
    // Each sub may retire the unit: the rest is then left undone.
    stepMainProcess();
    if (retired)
        return;
    runReactions();
    if (retired)
        return;
    runEvents();
    if (retired)
        return;
    loseTargetOutOfSight();
    chooseTarget();
}

void UnitLevelAI::runReactions()
{
    GameScripting *scripting = game->getGameScripting();
    // Read once for the whole pass, as is the seen enemy, so every reaction of this tick goes by
    // the same state even if an earlier script changes it.
    const bool active = isActive();
    Unit *seen = unit->getSeenEnemy();

    if (unit->getHitDelay() > 0)
    {
        // Without an enemy in sight the delay drops to 0 at once, so the next hit can be answered
        // sooner. Hits recorded during the delay are forgotten when it ends.
        unit->setHitDelay(seen != nullptr ? unit->getHitDelay() - 1 : 0);
        if (unit->getHitDelay() == 0)
            unit->setHitByUnit(nullptr, nullptr);
    }
    else if (unit->getHitByUnit() != nullptr ||
             (unit->getHitByBulletType() != nullptr && unit->getUnitType() != nullptr &&
              unit->getUnitType()->getValues().runhitscriptwithoutshooter))
    {
        // Shooter and bullet are read before setHitByUnit clears both. The shooter can be null
        // here when the unit type allows the hit script without one.
        Unit *shooter = unit->getHitByUnit();
        const Bullet *bullet = dynamic_cast<const Bullet *>(unit->getHitByBulletType());
        unit->setHitDelay(HIT_DELAY);
        unit->setHitByUnit(nullptr, nullptr);
        if (active || hitScriptWhileDisabled)
        {
            scripting->runHitScript(unit, shooter, bullet);
            if (retired)
                return;
        }
    }

    if (unit->getHitMissDelay() > 0)
    {
        unit->setHitMissDelay(unit->getHitMissDelay() - 1);
        if (unit->getHitMissDelay() == 0)
            unit->setHitMissByUnit(nullptr);
    }
    else if (Unit *by = unit->getHitMissByUnit())
    {
        // The delay starts and the record is cleared even when the AI is inactive, so an old near
        // miss is not answered once the AI is switched on again.
        unit->setHitMissDelay(HIT_MISS_DELAY);
        unit->setHitMissByUnit(nullptr);
        if (active)
        {
            scripting->runHitMissScript(unit, by);
            if (retired)
                return;
        }
    }

    if (unit->getHearNoiseDelay() > 0)
    {
        unit->setHearNoiseDelay(unit->getHearNoiseDelay() - 1);
        if (unit->getHearNoiseDelay() == 0)
            unit->setNoiseByUnit(nullptr);
    }
    else if (Unit *by = unit->getNoiseByUnit())
    {
        unit->setHearNoiseDelay(NOISE_DELAY);
        unit->setNoiseByUnit(nullptr);
        if (active)
        {
            scripting->runHearNoiseScript(unit, by);
            if (retired)
                return;
        }
    }

    if (unit->getPointedDelay() > 0)
    {
        unit->setPointedDelay(unit->getPointedDelay() - 1);
        if (unit->getPointedDelay() == 0)
            unit->setPointedBy(nullptr);
    }
    else if (Unit *by = unit->getPointedBy())
    {
        unit->setPointedDelay(POINTED_DELAY);
        unit->setPointedBy(nullptr);
        // The pointed sub is given the pointing unit's handle.
        if (active && game->getUnitList() != nullptr)
        {
            scripting->runPointedScript(unit, static_cast<int>(game->getUnitList()->getIdForUnit(by)));
            if (retired)
                return;
        }
    }

    if (unit->getSpottedDelay() <= 0)
    {
        // An enemy that stays in sight triggers the script repeatedly: with a delay of 3 set on
        // tick 0, ticks 1 to 3 count it down and tick 4 runs the script again. Losing sight resets
        // the delay to 0, so a new sighting is answered at once.
        if (seen != nullptr)
        {
            unit->setSpottedDelay(SPOTTED_DELAY);
            if (active)
            {
                scripting->runSpottedScript(unit, seen);
                if (retired)
                    return;
            }
        }
    }
    else
        unit->setSpottedDelay(seen == nullptr ? 0 : unit->getSpottedDelay() - 1);
}

void UnitLevelAI::runEvents()
{
    if (eventMask == 0)
        return;
    GameScripting *scripting = game->getGameScripting();
    if ((eventMask & EVENT_FIRE_COMPLETE) != 0)
    {
        const int slot = unit->getSelectedWeapon();
        // A delay of 1 is the last tick of the reload, so the event comes once per reload rather
        // than on every tick the weapon stands ready.
        if (slot >= 0 && slot < UNIT_MAX_WEAPONS && unit->getWeaponType(slot) != nullptr &&
            unit->getWeaponReloadDelay(slot) == 1)
        {
            scripting->runEventScript(unit, "event_fire_complete");
            if (retired)
                return;
        }
    }
    if ((eventMask & (EVENT_JUMP_START | EVENT_JUMP_END | EVENT_JUMP_CONTINUE)) == 0)
        return;
    const int speed = unit->getSpeed();
    // Jump start and end are found by comparing with the speed of the previous pass: a change to
    // UNIT_SPEED_JUMP is a start, a change away from it an end.
    if (speed != previousSpeed)
    {
        if ((eventMask & EVENT_JUMP_START) != 0 && speed == UNIT_SPEED_JUMP)
        {
            scripting->runEventScript(unit, "event_jump_start");
            if (retired)
                return;
        }
        else if ((eventMask & EVENT_JUMP_END) != 0 && previousSpeed == UNIT_SPEED_JUMP)
        {
            scripting->runEventScript(unit, "event_jump_end");
            if (retired)
                return;
        }
    }
    previousSpeed = speed;
    if ((eventMask & EVENT_JUMP_CONTINUE) != 0 && jumpContinuePending)
    {
        // Cleared before the script runs, so a flag set again during the call is kept for the next
        // tick.
        jumpContinuePending = false;
        scripting->runEventScript(unit, "event_jump_continue");
        if (retired)
            return;
    }
}

void UnitLevelAI::loseTargetOutOfSight()
{
    UnitTargeting &targeting = unit->getTargeting();
    Unit *target = targeting.getTargetUnit();
    if (target == nullptr || unit->isGhost() || target->getVisibility().isSeenByPlayer(unit->getOwner()))
        return;
    // Units of the local player count a lost tick on every tick, those of other owners only when
    // the tick count is a multiple of 64.
    if (unit->getOwner() != game->getLocalPlayer() && game->getTickCount() % 64 != 0)
        return;
    targeting.countLostTick();
    if (ui::GameUI *gameUI = game->getGameUI())
        gameUI->requestCombatWindowUpdate(unit->getOwner());
}

void UnitLevelAI::chooseTarget()
{
    UnitTargeting &targeting = unit->getTargeting();
    const int mode = unit->getMode();
    if (mode == 3)
    {
        // Mode 3 gives up only a target that was chosen automatically; one set in another way
        // stays.
        if (targeting.hasTarget() && targeting.isAutomaticTarget() && !unit->isGhost())
            targeting.clearTarget();
        return;
    }
    if (mode != 1 && mode != 2)
        return;
    Unit *seen = unit->getSeenEnemy();
    if (!targeting.hasTarget())
    {
        if (seen == nullptr)
            return;
        float reach = unit->getMaxWeaponRange();
        // Mode 2 engages at a third of the weapon range: a range of 30 gives a reach of 10,
        // compared below as 100 with the squared distance.
        if (mode == 2)
            reach /= 3.0f;
        const float distance = squaredDistance(*unit, *seen);
        // An enemy that has a target of its own is accepted at any distance.
        if (!(distance < reach * reach || seen->getTargeting().hasTarget()))
            return;
        // An unconscious enemy is taken only when closer than 5, the root of 25.
        if (seen->getMoveState() == UNIT_MOVE_STATE_UNCONSCIOUS && distance >= 25.0f)
            return;
        if (!isActive() || unit->isDirectControl())
            return;
        if (unit->getUnitType() != nullptr && !unit->getUnitType()->getValues().onlyoneweaponselected)
            unit->selectWeaponsOfKind(2);
    }
    else
    {
        Unit *target = targeting.getTargetUnit();
        if (target == nullptr || seen == nullptr || seen == target || !targeting.isAutomaticTarget())
            return;
        // The seen enemy replaces the target when it is less than half as far away. With the
        // target at 10, an enemy at 5 gives 100 <= 100 and the target stays; one at 4 gives 100 >
        // 64 and takes over. A conscious enemy replaces an unconscious target at any distance.
        if (squaredDistance(*unit, *target) <= 4.0f * squaredDistance(*unit, *seen) &&
            !(seen->getMoveState() != UNIT_MOVE_STATE_UNCONSCIOUS &&
              target->getMoveState() == UNIT_MOVE_STATE_UNCONSCIOUS))
            return;
        if (!isActive())
            return;
    }
    if (!unit->isGhost())
        targeting.setTargetUnitAutomatically(seen);
}

} // namespace game
