// The unit commands of combat state and the AI: modes, targets, weapons and
// their timers, destruction.
#include "scripting/UnitScriptingFrame.h"
#include "scripting/UnitScripting.h"
#include "scripting/UnitCommandIds.h"
#include "core/Conversion.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "core/MathUtils.h"
#include "game/Character.h"
#include "game/Game.h"
#include "game/GameRandom.h"
#include "game/UnifiedHandle.h"
#include "items/Flashlight.h"
#include "items/Part.h"
#include "items/PartType.h"
#include "items/Weapon.h"
#include "script/CheckedIntValue.h"
#include "script/Script.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "scripting/UnitMapAccess.h"
#include "terrain/GameMap.h"
#include "terrain/PathDarkness.h"
#include "terrain/Path.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitInventory.h"
#include "units/UnitLevelAI.h"
#include "units/UnitSpawner.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/VisualObject.h"
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace game
{
namespace unitcommands
{

// Translates the script's mode word into a UNIT_MODE constant. Zero stands for "no such word":
// SetMode and IsMode both test for it and warn, so a mode whose constant were 0 could not be
// reached through this table.
int modeOfWord(const char *word)
{
    if (equals(word, "aggressive"))
        return UNIT_MODE_AGGRESSIVE;
    if (equals(word, "defensive"))
        return UNIT_MODE_DEFENSIVE;
    if (equals(word, "holdfire"))
        return UNIT_MODE_HOLD_FIRE;
    if (equals(word, "keeptarget"))
        return UNIT_MODE_KEEP_TARGET;
    return 0;
}

// Points the unit's targeting at whatever the word in stringData names. runCombat calls this only
// after checking that the text and the unit are not null, so neither is tested again here. A valid
// request drops the old target first and then looks for the new one, which means a lookup that
// finds nothing leaves the unit without a target.
void setTarget(const Frame &frame)
{
    Unit *unit = frame.unit;
    GameScriptData &gsd = *frame.gsd;
    const char *text = frame.stringData;
    UnitTargeting &targeting = unit->getTargeting();
    if (equals(text, "spottedTarget") || equals(text, "alerter") || equals(text, "shooter") || equals(text, "noisy"))
    {
        targeting.clearTarget();
        targeting.setTargetUnit(namedUnit(frame, text, false, false));
    }
    else if (equals(text, "alertTarget"))
    {
        targeting.clearTarget();
        // The alerting unit may have no target unit of its own; the earlier clear then stands and
        // this unit ends up with none.
        if (Unit *target = targetUnitOf(gsd.alertingUnit))
            targeting.setTargetUnit(target);
    }
    else if (equals(text, "idvalue"))
    {
        const int id = frame.valueRegister();
        // The id is checked before the old target is dropped, so a malformed id leaves the
        // targeting as it was. A well-formed id that matches no unit gets past this point and does
        // cost the unit its old target.
        if (!isUnitIdValue(id))
        {
            frame.warning("GameScripting::process - setTarget idvalue, value is not a valid id number.");
            return;
        }
        targeting.clearTarget();
        Unit *target = unitsOf(frame) ? unitsOf(frame)->getUnitById(UnifiedHandle(id)) : nullptr;
        if (target != nullptr)
            targeting.setTargetUnit(target);
        else
            frame.warning("GameScripting::process - setTarget idvalue, no unit found with given id number.");
    }
    else if (equals(text, "idstring"))
    {
        // As with idvalue, the failing check comes before clearTarget, so a null string value
        // keeps the current target. It also keeps null out of the warning text below, which is
        // built by appending this string.
        if (gsd.getStringValue() == nullptr)
        {
            frame.error("UnitScripting::process - setTarget called with idstring parameter, but string value is "
                        "null.");
            return;
        }
        targeting.clearTarget();
        Unit *target = unitsOf(frame) ? unitsOf(frame)->getUnitByIdString(gsd.getStringValue()) : nullptr;
        if (target != nullptr)
            targeting.setTargetUnit(target);
        else
            frame.warning(std::string("UnitScripting::process - setTarget idstring, no unit found with given id "
                                      "string: ") +
                          gsd.getStringValue());
    }
    else if (equals(text, "position"))
    {
        targeting.clearTarget();
        targeting.setTargetPosition(gsd.position);
    }
    else if (equals(text, "nearest_to_position") || equals(text, "nearest_of_player_to_position"))
    {
        targeting.clearTarget();
        // One search serves both words; this flag only decides whether the walk covers the units
        // of gsd.player or the whole list.
        const bool ownedOnly = equals(text, "nearest_of_player_to_position");
        UnitList *units = unitsOf(frame);
        if (units == nullptr)
            return;
        Unit *best = nullptr;
        float bestDistance = 0.0f;
        forEachUnit(ownedOnly ? units->getOwnedUnits(gsd.player) : units->getAllUnits(),
                    [&](Unit *other)
                    {
                        // The unit itself must be skipped, or it could be picked as its own
                        // target. Units that are not living are passed over as well.
                        if (other == unit || !isLiving(other))
                            return true;
                        const float d = squaredDistance(other->getPosition(), unit->getPosition());
                        // The null test admits the first candidate whatever its distance, so the
                        // initial 0 in bestDistance is never compared. Squared distances rank the
                        // same way as real ones (3 before 4, 9 before 16), which saves the square
                        // roots. On a tie the strict comparison keeps the unit found earlier.
                        if (best == nullptr || d < bestDistance)
                        {
                            best = other;
                            bestDistance = d;
                        }
                        return true;
                    });
        if (best != nullptr)
            targeting.setTargetUnit(best);
    }
    else
        frame.warning("UnitScripting::process - setTarget parameter invalid.");
}

// Marks the unit destroyed and starts a fitting animation. The caller has already checked that the
// unit is not null, but the unit type, the game and the animation set may each be missing, and
// each has its own fallback.
void destroyUnit(const Frame &frame)
{
    Unit *unit = frame.unit;
    // Hit points drop to the minimum given by the unit's type, which need not be 0; plain 0 is
    // used only for a unit without a type.
    unit->setHP(unit->getUnitType() != nullptr ? unit->getUnitType()->getValues().minhp : 0);
    unit->setDestroyed(true);
    int animation;
    if (unit->getSpeed() == UNIT_SPEED_CRAWL)
        animation = 54;
    else
        animation = (frame.game != nullptr && (frame.game->getGameRandom().nextInt() & 1)) ? 5 : 4;
    if (AnimationSet *set = unit->getAnimationSet())
    {
        // Not every set holds every animation, so a missing one is replaced by 41, and by 0 if
        // that is missing too. With 54 chosen and only 41 present, 41 is played.
        if (!set->isAnimationInSet(animation))
            animation = set->isAnimationInSet(41) ? 41 : 0;
        set->animate(unit, animation);
    }
}

// Selects a weapon by slot number, with -1 meaning no weapon. An out-of-range number is ignored
// without a warning, and so is the slot already selected, in which case the active flags are not
// touched either.
void selectWeapon(const Frame &frame, int n)
{
    Unit *unit = frame.unit;
    // Usable slots are counted up to the first empty one, so a weapon behind a gap cannot be
    // selected here. With slots 0 and 1 filled and slot 2 empty, count becomes 2 and the numbers
    // accepted are -1, 0 and 1. When no slot is empty, count stays at UNIT_MAX_WEAPONS.
    int count = UNIT_MAX_WEAPONS;
    for (int slot = 0; slot < UNIT_MAX_WEAPONS; slot++)
        if (unit->getWeaponType(slot) == nullptr)
        {
            count = slot;
            break;
        }
    if ((n == -1 || (n >= 0 && n < count)) && n != unit->getSelectedWeapon())
    {
        unit->setSelectedWeapon(n);
        // Exactly one slot is left active after a normal selection. For n equal to -1 no slot
        // matches, so the same loop switches them all off.
        for (int slot = 0; slot < UNIT_MAX_WEAPONS; slot++)
            unit->setWeaponActive(slot, slot == n);
    }
}

// Selects a weapon by part type instead of slot number, for the primary or the secondary
// selection. The type is read first, so a null type ends the command before the unit is even
// checked.
void selectWeaponOfType(const Frame &frame, bool secondary)
{
    Unit *unit = frame.unit;
    PartType *type = readPartType(frame);
    if (type == nullptr)
        return;
    if (!frame.needUnitOrError(secondary
                                   ? "UnitScripting::process - Attempt to setSelectedSecondaryWeapon for null unit."
                                   : "UnitScripting::process - Attempt to setSelectedWeapon for null unit."))
        return;
    const int slot = unit->getWeaponByWeaponType(type->getPartTypeId());
    // A negative slot means the unit carries no weapon of this type. The selection then stays as
    // it was, and the negative number never reaches the setters, where -1 would read as "no
    // weapon".
    if (slot < 0)
    {
        frame.warning(secondary ? "UnitScripting:process - setSelectedSecondaryWeapon, unit did not have such weapon"
                                : "UnitScripting:process - setSelectedWeapon, unit did not have such weapon");
        return;
    }
    if (secondary)
        unit->setSelectedSecondaryWeapon(slot);
    else
        unit->setSelectedWeapon(slot);
    // Active flags are changed only on an active unit; an inactive one just has its selection
    // stored.
    if (unit->isActive())
        for (int k = 0; k < UNIT_MAX_WEAPONS; k++)
            unit->setWeaponActive(k, k == slot);
}

// The reload, fire and wait timers of the selected weapon, in ms.
int selectedWeaponTimer(const Unit *unit, int command)
{
    // The selection can be -1 when no weapon is chosen, so the slot is checked before it is used
    // as an index, and such a unit reports 0 for all three timers.
    const int slot = unit->getSelectedWeapon();
    if (slot < 0 || slot >= UNIT_MAX_WEAPONS)
        return 0;
    // The unit stores its timers in steps of 15 ms, hence the factor: a stored delay of 20 is
    // reported to the script as 300.
    if (command == GetUnitWeaponReloadDelay)
        return unit->getWeaponReloadDelay(slot) * 15;
    if (command == GetUnitWeaponFireTime)
        return unit->getWeaponFireTime(slot) * 15;
    // Every command other than the two tested above ends up here; runCombat passes only
    // GetUnitWeaponWaitDelay as the third.
    return unit->getWeaponWaitDelay(slot) * 15;
}

// Combat state, weapon, level AI and main script commands.
bool runCombat(const Frame &frame)
{
    // The return value says whether the command belongs to this group, not whether it succeeded: a
    // command that fails with a warning still returns true. The unit may be null on entry, so a
    // new case must check it before use, normally with needUnit. Answers for the script go out
    // through frame.set and frame.setBool.
    GameScriptData &gsd = *frame.gsd;
    Unit *unit = frame.unit;
    Game *game = frame.game;
    const char *text = frame.stringData;
    switch (frame.command)
    {
    case SetMode:
    {
        if (!frame.needUnit())
            return true;
        const int mode = modeOfWord(text);
        if (mode == 0)
            frame.warning("UnitScripting::process - setMode parameter invalid.");
        else
            unit->setMode(mode);
        return true;
    }
    case IsMode:
    {
        if (!frame.needUnit())
            return true;
        // The answer is set to 0 before the word is examined, so an unknown mode reads as "no"
        // instead of leaving an earlier value in place.
        frame.set(0);
        const int mode = modeOfWord(text);
        if (mode == 0)
            frame.warning("UnitScripting::process - isMode parameter invalid.");
        else
            frame.setBool(unit->getMode() == mode);
        return true;
    }
    case HasTarget:
        if (frame.needUnit())
            frame.setBool(unit->getTargeting().hasTarget());
        return true;
    case SetTarget:
        if (text == nullptr)
            frame.warning("UnitScripting::process - setTarget parameter expected.");
        else if (frame.needUnit())
            setTarget(frame);
        return true;
    case TargetCloserTo:
    {
        if (text == nullptr)
        {
            frame.warning("UnitScripting::process - targetCloserTo parameter expected.");
            return true;
        }
        if (!frame.needUnit())
            return true;
        // Both distances start out equal, so when neither can be measured the strict comparison at
        // the end gives false.
        float own = unsetDistance, other = unsetDistance;
        if (unit->getTargeting().hasTarget())
        {
            Unit *target = unit->getTargeting().getTargetUnit();
            // A target may be a unit or a bare position. The unit is preferred, since its position
            // is read at this moment; the stored position serves when there is no target unit.
            own = squaredDistance(unit->getPosition(),
                                  target ? target->getPosition() : unit->getTargeting().getTargetPosition());
        }
        // namedUnit is asked only for words that isNamedUnitWord recognises. If such a word
        // currently has no unit behind it, the code falls through to the last branch and gives the
        // same warning as an unknown word.
        Unit *named = isNamedUnitWord(text) ? namedUnit(frame, text, false, false) : nullptr;
        if (named != nullptr)
            other = squaredDistance(unit->getPosition(), named->getPosition());
        else if (equals(text, "position"))
            other = squaredDistance(unit->getPosition(), gsd.position);
        else
            frame.warning("UnitScripting::process - targetCloserTo parameter invalid.");
        // These are squared distances, which compare like the real ones: a target 3 away against a
        // named unit 4 away gives 9 < 16, so true. Equal distances give false.
        frame.setBool(own < other);
        return true;
    }
    case Alert:
    case AlertAtPosition:
        // The value is checked before the unit, so a call that is wrong in both respects reports
        // only the range error.
        if (frame.intData < 1)
        {
            frame.error(frame.command == Alert ? "UnitScripting::process - alert value out of range."
                                               : "UnitScripting::process - alertAtPosition value out of range.");
            return true;
        }
        if (unit == nullptr)
        {
            frame.warning(frame.command == Alert
                              ? "UnitScripting::process - Attempt to call alert for null unit."
                              : "UnitScripting::process - Attempt to call alertAtPosition for null unit.");
            return true;
        }
        // The two commands differ only in where the alert is placed: at the unit itself, or at the
        // position held in the script data.
        if (game != nullptr && game->getGameScripting() != nullptr)
            game->getGameScripting()->makeAlert(unit, frame.intData,
                                                frame.command == Alert ? unit->getPosition() : gsd.position);
        return true;
    case AdaptGroupScript:
    {
        if (!frame.needUnit())
            return true;
        Unit *leader = unit->getLeader();
        // A missing or dead leader is an ordinary situation for a group, so it produces only a
        // debug line and the answer 0.
        if (!isLiving(leader))
        {
            frame.debug("UnitScripting::process - adaptGroupScript for unit with no leader.");
            frame.set(0);
            return true;
        }
        const char *mine = unit->getScript();
        const char *theirs = leader->getScript();
        // Two units without a script count as having the same one. strcmp is reached only when
        // both pointers are set, as it must not be given null.
        const bool same = (mine == nullptr && theirs == nullptr) ||
                          (mine != nullptr && theirs != nullptr && std::strcmp(mine, theirs) == 0);
        if (same)
        {
            // Stopping here spares the unit a restart of a main script it is already running. The
            // answer is 1 only when the script was really changed.
            frame.set(0);
            return true;
        }
        unit->setScript(theirs);
        if (UnitLevelAI *ai = unit->getUnitLevelAI())
            ai->requestRestart();
        frame.set(1);
        return true;
    }
    case HealthPercentage:
        // Integer division rounds toward zero: 45 of 80 hit points give 4500 / 80 = 56. A maximum
        // of 0 is answered with 0, which avoids dividing by it.
        if (frame.needUnit())
            frame.set(unit->getMaxHP() != 0 ? unit->getHP() * 100 / unit->getMaxHP() : 0);
        return true;
    case HeatPercentage:
        if (frame.needUnit())
            frame.set(unit->getMaxHeat() < 1 ? 0 : unit->getHeat() * 100 / unit->getMaxHeat());
        return true;
    case AmmoPercentage:
    {
        if (!frame.needUnit())
            return true;
        // Reports the fullest weapon, not an average. Weapons with 30 of 120 and 5 of 8 rounds
        // give 25 and 62, so the answer is 62. It stays -1 when no weapon has an ammo maximum,
        // which lets a script tell "uses no ammo" from "empty", which is 0.
        int result = -1;
        for (int slot = 0; slot < UNIT_MAX_WEAPONS; slot++)
        {
            // An empty slot is skipped and the search goes on, so weapons behind a gap count here,
            // although selectWeapon stops at the first gap.
            if (unit->getWeaponType(slot) == nullptr)
                continue;
            const int maximum = unit->getWeaponMaxAmmoAmount(slot);
            if (maximum >= 1)
                result = std::max(result, unit->getWeaponAmmoAmount(slot) * 100 / maximum);
        }
        frame.set(result);
        return true;
    }
    case IsUnitDestroyed:
        if (frame.needUnit())
            frame.setBool(unit->isDestroyed());
        return true;
    case SetUnitVariable:
    case GetUnitVariable:
    {
        if (text == nullptr)
        {
            frame.warning(frame.command == SetUnitVariable ? "UnitScripting::process - setUnitVariable parameter missing."
                                                           : "UnitScripting::process - getUnitVariable parameter missing.");
            return true;
        }
        if (!frame.needUnit())
            return true;
        // The first character alone decides whether the variable is addressed by number or by
        // name. "12" means number 12, while "-1" is looked up as a name because it starts with no
        // digit. Setting and getting share this test, so both reach the same variable.
        const bool byNumber = text[0] >= '0' && text[0] <= '9';
        if (frame.command == SetUnitVariable)
        {
            if (byNumber)
                unit->setVariable(stringToInt(text), frame.valueRegister());
            else
                unit->setVariable(text, frame.valueRegister());
        }
        else
            frame.set(byNumber ? unit->getVariable(stringToInt(text)) : unit->getVariable(text));
        return true;
    }
    case IsTargetUnconscious:
        if (frame.needUnit())
        {
            Unit *target = targetUnitOf(unit);
            frame.setBool(target != nullptr && target->getMoveState() == UNIT_MOVE_STATE_UNCONSCIOUS);
        }
        return true;
    case IsUnitUnconscious:
        if (frame.needUnit())
            frame.setBool(unit->getMoveState() == UNIT_MOVE_STATE_UNCONSCIOUS);
        return true;
    case MakeUnitVisible:
        if (!frame.needUnit())
            return true;
        unit->getVisibility().setSeenByPlayer(0, true);
        unit->getVisibility().setVisible(true);
        // The visual object keeps its own visible flag besides the unit's visibility data, so both
        // are set; a unit without a visual object gets only the latter.
        if (unit->getVisualObject() != nullptr)
            unit->getVisualObject()->setVisible(true);
        return true;
    case AddHealth:
        if (!frame.needUnit())
            return true;
        if (frame.intData == 0)
        {
            frame.warning("UnitScripting::process - addHealth with zero value.");
            return true;
        }
        // The sum is formed in 64 bits because adding two ints can overflow, which is undefined
        // for signed values. It is then brought back into int range: 2147483600 + 100 ends as
        // 2147483647. A negative amount takes health away.
        unit->setHP(saturatedInt(int64_t(unit->getHP()) + frame.intData));
        requestHealthUpdate(frame);
        return true;
    case AddArmor:
        if (!frame.needUnit())
            return true;
        if (frame.intData == 0)
            frame.warning("UnitScripting::process - addArmor with zero value.");
        else
            unit->setArmor(saturatedInt(int64_t(unit->getArmor()) + frame.intData));
        return true;
    case GetArmor:
        if (frame.needUnit())
            frame.set(unit->getArmor());
        return true;
    case SetArmorClass:
        if (frame.needUnit())
            unit->setArmorClass(frame.intData);
        return true;
    case GetArmorClass:
        if (frame.needUnit())
            frame.set(unit->getArmorClass());
        return true;
    case SetArmorAtLeastTo:
    case SetArmorClassAtLeastTo:
    {
        if (!frame.needUnit())
            return true;
        // Answers 1 only if the value was really raised. With armor 30 and a parameter of 50 the
        // armor becomes 50 and the answer is 1; with armor 50 or 60 nothing changes and the answer
        // is 0.
        frame.set(0);
        const bool armor = frame.command == SetArmorAtLeastTo;
        if (frame.intData == 0)
        {
            frame.warning(armor ? "UnitScripting::process - setArmorAtLeastTo with zero value."
                                : "UnitScripting::process - setArmorClassAtLeastTo with zero value.");
            return true;
        }
        if (armor && unit->getArmor() < frame.intData)
        {
            unit->setArmor(frame.intData);
            frame.set(1);
        }
        else if (!armor && unit->getArmorClass() < frame.intData)
        {
            unit->setArmorClass(frame.intData);
            frame.set(1);
        }
        return true;
    }
    case SetHealth:
        if (!frame.needUnit())
            return true;
        unit->setHP(frame.intData);
        requestHealthUpdate(frame);
        // A value below zero also puts the unit into the unconscious state, with the state's
        // counter starting from 0. Exactly 0 does not.
        if (frame.intData < 0)
        {
            unit->setMoveState(UNIT_MOVE_STATE_UNCONSCIOUS);
            unit->setMoveStateCounter(0);
        }
        return true;
    case ForceUnitAnimation:
    {
        if (!frame.needUnit("GameScripting::process - Attempt to forceUnitAnimation for null unit."))
            return true;
        if (text == nullptr)
        {
            frame.warning("GameScripting::process - forceUnitAnimation parameter missing.");
            return true;
        }
        const int number = getAnimNumberByName(text);
        // The lookup reports an unknown name as -1, which must not be stored as a forced
        // animation. Zero is the value EndForcedUnitAnimation uses to lift the forcing.
        if (number == -1)
            frame.warning("GameScripting::process - forceUnitAnimation anim by given name not found.");
        else
            unit->setForcedAnimation(number);
        return true;
    }
    case EndForcedUnitAnimation:
        if (frame.needUnit("GameScripting::process - Attempt to endForcedUnitAnimation for null unit."))
            unit->setForcedAnimation(0);
        return true;
    case DisableUnitAI:
        if (frame.needUnit("GameScripting::process - Attempt to disableUnitAI for null unit."))
            if (UnitLevelAI *ai = unit->getUnitLevelAI())
                ai->setEnabled(false, false);
        return true;
    case EnableUnitAI:
        if (frame.needUnit("GameScripting::process - Attempt to enableUnitAI for null unit."))
            if (UnitLevelAI *ai = unit->getUnitLevelAI())
                ai->setEnabled(true, false);
        return true;
    case ClearTarget:
        if (frame.needUnit("GameScripting::process - Attempt to clearTarget for null unit."))
            unit->getTargeting().clearTarget();
        return true;
    case GiveUnitItem:
        if (text == nullptr)
        {
            frame.error("GameScripting::process - giveUnitItem parameter missing, item type name expected.");
            return true;
        }
        if (frame.needUnit("GameScripting::process - Attempt to giveUnitItem for null unit."))
        {
            if (IUnitInventoryHost *items = frame.game->getInventoryHost())
                UnitInventory::giveUnitItem(*items, unit, text);
        }
        return true;
    case SetSelectedWeapon:
        selectWeaponOfType(frame, false);
        return true;
    case SetSelectedSecondaryWeapon:
        selectWeaponOfType(frame, true);
        return true;
    case DestroyUnit:
        if (frame.needUnit("GameScripting::process - Attempt to destroyUnit for null unit."))
            destroyUnit(frame);
        return true;
    case MakeUnitExecute:
        if (frame.needUnit("GameScripting::process - Attempt to makeUnitExecute for null unit."))
            if (UnitActor *actor = getUnitActorForUnit(unit); actor != nullptr && game != nullptr)
            {
                GameScripting *scripting = game->getGameScripting();
                // The callback receives the other unit and passes it to the execute script first,
                // with this unit second. It answers false when the game has no scripting. Both
                // pointers are captured by value, so the callback does not depend on this
                // function's local variables.
                actor->executeNearestUnit(*unit, [scripting, unit](Unit &other) {
                    return scripting != nullptr && scripting->runExecuteScript(&other, unit);
                });
            }
        return true;
    case SetFlashlightEnergy:
    case SetFlashlightOn:
    case SetFlashlightOff:
        // A null unit and a unit without a flashlight both give a null light, so one test covers
        // them and the command then does nothing.
        if (Flashlight *light = frame.needUnit() ? unit->getFlashlight() : nullptr)
        {
            if (frame.command == SetFlashlightEnergy)
                light->setEnergy(frame.valueRegister());
            else
                light->setOn(frame.command == SetFlashlightOn);
        }
        return true;
    case GetFlashlightEnergy:
    case IsFlashlightOn:
    case HasFlashlight:
        if (frame.needUnit())
        {
            const Flashlight *light = unit->getFlashlight();
            // HasFlashlight is answered first because a missing light is a valid answer for it.
            // The other two commands report 0 in that case, and only IsFlashlightOn adds a
            // warning.
            if (frame.command == HasFlashlight)
                frame.setBool(light != nullptr);
            else if (light == nullptr)
            {
                frame.set(0);
                if (frame.command == IsFlashlightOn)
                    frame.warning("UnitScripting::process - isFlashlightOn called for unit that has no flashlight.");
            }
            else
                frame.set(frame.command == IsFlashlightOn ? int(light->isFlashlightOn())
                                                          : light->getFlashlightEnergy());
        }
        return true;
    case IsUnitImmortal:
        if (frame.needUnit())
            frame.setBool(unit->isImmortal());
        return true;
    case MakeUnitMortal:
        if (frame.needUnit())
            unit->setImmortal(false, false);
        return true;
    case MakeUnitImmortal:
        if (frame.needUnit("UnitScripting::process - Attempt to makeUnitImmortal / makeUnitImmortalWithHitScript "
                           "for null unit."))
            unit->setImmortal(true, false);
        return true;
    case SkipMainScriptWait:
        if (frame.needUnit())
            if (UnitLevelAI *ai = unit->getUnitLevelAI())
                ai->skipMainScriptWait();
        return true;
    case DoesUnitObstacleOverlap:
        if (frame.needUnit())
            frame.setBool(unit->isFootprintOverlap());
        return true;
    case ClearUnitObstacleOverlapFlag:
        if (frame.needUnit())
            unit->setFootprintOverlap(false);
        return true;
    case SelectUnitWeapon:
    case SelectUnitWeaponByValue:
        if (frame.needUnitOrError("UnitScripting::process - Attempt to setUnitWeapon/setUnitWeaponByValue for null "
                                  "unit."))
            selectWeapon(frame, frame.command == SelectUnitWeapon ? frame.intData : frame.valueRegister());
        return true;
    case SkipUnitWeaponReloadDelay:
    {
        if (!frame.needUnit())
            return true;
        const int slot = unit->getSelectedWeapon();
        // The parameter is in milliseconds and is divided by 15 to match the stored steps. A delay
        // of 40 with a parameter of 300 becomes 20, and with 900 it stops at 1, so skipping never
        // ends the reload outright. Delays of 0 and 1 are left alone, since the lower limit would
        // turn a 0 into 1. Parameters under 15 change nothing.
        if (slot >= 0 && slot < UNIT_MAX_WEAPONS && unit->getWeaponReloadDelay(slot) >= 2)
            unit->setWeaponReloadDelay(slot, std::max(1, unit->getWeaponReloadDelay(slot) - frame.intData / 15));
        return true;
    }
    case GetUnitWeaponReloadDelay:
    case GetUnitWeaponFireTime:
    case GetUnitWeaponWaitDelay:
        if (frame.needUnit())
            frame.set(selectedWeaponTimer(unit, frame.command));
        return true;
    case ListenToEvent:
        if (text == nullptr)
        {
            frame.warning("UnitScripting::process - listenToEvent parameter missing, event name expected.");
            return true;
        }
        if (!frame.needUnit())
            return true;
        // Only these four names get through, which is why the mapping below can treat its last
        // branch as event_jump_continue. A new event has to be added both to this test and to the
        // mapping, or it would be taken for that one.
        if (equals(text, "event_fire_complete") || equals(text, "event_jump_start") ||
            equals(text, "event_jump_continue") || equals(text, "event_jump_end"))
        {
            if (UnitLevelAI *ai = unit->getUnitLevelAI())
                ai->listenToEvent(equals(text, "event_fire_complete") ? UnitLevelAI::EVENT_FIRE_COMPLETE
                                  : equals(text, "event_jump_start")  ? UnitLevelAI::EVENT_JUMP_START
                                  : equals(text, "event_jump_end")    ? UnitLevelAI::EVENT_JUMP_END
                                                                      : UnitLevelAI::EVENT_JUMP_CONTINUE);
        }
        else
        {
            frame.warning("UnitScripting::process - listenToEvent parameter invalid, no such event name.");
            frame.debug(text);
        }
        return true;
    case GhostPredictFuture:
    {
        if (!frame.needUnit() || frame.game == nullptr || frame.game->getGameUI() == nullptr)
            return true;
        for (int round = 0; round < 4; ++round)
        {
            Unit *player = frame.game->getGameUI()->getFirstPersonUnit(0);
            // The unit's ghost is requested only once the player's ghost exists, as the two are
            // meant to target each other. The player's unit is read again in each of the four
            // rounds, and a null one simply makes that round do nothing.
            Unit *playerGhost = player != nullptr ? frame.game->createGhostUnit(player) : nullptr;
            Unit *unitGhost = playerGhost != nullptr ? frame.game->createGhostUnit(unit) : nullptr;
            if (playerGhost != nullptr && unitGhost != nullptr)
            {
                unitGhost->getTargeting().setTargetUnit(playerGhost);
                playerGhost->getTargeting().setTargetUnit(unitGhost);
            }
        }
        return true;
    }
    case ReScriptMain:
        if (!frame.needUnit())
            return true;
        // The restart is only requested here; the running main script is left to finish first.
        // TerminateMainScript is the command that stops it at once.
        if (UnitLevelAI *ai = unit->getUnitLevelAI())
            ai->requestRestart();
        frame.debug("UnitScripting::process - reScriptMain, main script will restart once the current main script "
                    "process finishes.");
        return true;
    case ChangeMainScript:
        if (!frame.needUnit())
            return true;
        // A missing parameter and an empty one both become null, so the unit is left with no main
        // script, the same null that AdaptGroupScript compares for.
        unit->setScript(text != nullptr && text[0] != '\0' ? text : nullptr);
        if (UnitLevelAI *ai = unit->getUnitLevelAI())
            ai->requestRestart();
        return true;
    case TerminateMainScript:
    {
        if (!frame.needUnit("UnitScripting::process - Attempt to terminateScriptMain for null unit."))
            return true;
        UnitLevelAI *ai = unit->getUnitLevelAI();
        // A main script may not terminate itself, because the process that would be ended is the
        // one executing this very command. The check needs the level AI, which knows its main
        // script process.
        if (ai != nullptr && ai->isMainScriptProcess(frame.process))
        {
            frame.warning("UnitScripting::process - terminateMainScript, main script self termination not allowed.");
            return true;
        }
        frame.warning("UnitScripting::process - terminateMainScript, main script process will be immediately "
                      "terminated.");
        frame.warning("Unexpected behaviour may appear due to unclean exit.");
        if (ai != nullptr)
            ai->terminateMainScript();
        return true;
    }
    default:
        // Tells the caller that the command is not one of this group and that nothing was done for
        // it.
        return false;
    }
}

} // namespace unitcommands
} // namespace game
