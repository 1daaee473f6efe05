// The combat window's controls: squad keys, the first-person unit's reload,
// items, flashlight and weapon keys, and the mouse orders of the game view.
#include "ui/CombatWindow.h"
#include "ui/CombatSelectionRectangle.h"

#include "control/GameCamera.h"
#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "items/Flashlight.h"
#include "items/ItemManager.h"
#include "items/PlayerWeaponry.h"
#include "items/Weapon.h"
#include "ui/GameUI.h"
#include "scripting/GameScripting.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitInventory.h"
#include "units/UnitList.h"
#include "units/UnitSelection.h"
#include "units/UnitTargeting.h"
#include "units/UnitType.h"
#include "units/UnitVisibility.h"
#include "terrain/GameMap.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace ui
{

namespace
{
// Turns the keys and mouse events of the combat window into orders for units. doCombatControls
// handles the squad keys of the client, then, unless the game is paused, runs the first-person
// controls for each player slot that has such a unit, ending in changeWeapon. Choosing a weapon is
// split into functions that only compute a choice and changeWeapon, which applies it to the unit.
// CursorEvent remembers where a button went down and decides on the later click event between a
// rectangle selection, a click on a unit, an attack and a move. Group orders take the active
// selected units and go through one actor found by groupActor.
int control(const char *name)
{
    return GameController::getControlIdByName(name);
}

bool pressed(GameController *controller, const char *name)
{
    // A missing controller counts as a key that isn't pressed, so callers can pass on what
    // getController returns without a check.
    return controller != nullptr && controller->wasPressed(control(name));
}

bool held(GameController *controller, const char *name)
{
    return controller != nullptr && controller->isDown(control(name));
}

bool isOut(const game::Unit *unit)
{
    return unit->getMoveState() == 7 || unit->isDestroyed();
}

// The part type id of a slot's weapon, -1 for none.
int partOfSlot(const game::Unit *unit, int slot)
{
    game::Weapon *weapon = slot >= 0 ? unit->getWeaponType(slot) : nullptr;
    return weapon != nullptr ? weapon->getPartTypeId() : -1;
}

} // namespace

bool canSwitchWeaponNow(const game::Unit *unit)
{
    const int selected = unit->getSelectedWeapon();
    const game::Weapon *weapon = selected >= 0 ? unit->getWeaponType(selected) : nullptr;
    // Such a weapon can be put away at any moment, so the counters and delays below aren't looked
    // at.
    if (weapon != nullptr && weapon->allowsInstantSwitch())
        return true;
    if (unit->getJumpCounter() != 0 || unit->getActionCounter() != 0)
        return false;
    if (weapon == nullptr)
        return true;
    // A reload delay doesn't block the switch while the unit is reloading, so a reload can be left
    // for another weapon. The wait delay blocks it in either case.
    return (unit->getWeaponReloadDelay(selected) == 0 || unit->isReloading()) &&
           unit->getWeaponWaitDelay(selected) == 0;
}

WeaponSwitch decideWeaponSwitch(int candidate, int current, bool canSwitchNow, int pending)
{
    WeaponSwitch result;
    result.pending = pending;
    // No choice, or the weapon already in hand, changes nothing; a switch that was pending stays
    // pending.
    if (candidate == -1 || candidate == current)
        return result;
    // With part 5 in hand and part 8 chosen while switching is blocked, 8 becomes pending.
    // changeWeapon offers it again as the candidate once the unit can switch, and then it is
    // selected and pending goes back to -1.
    if (canSwitchNow)
    {
        result.selectNow = true;
        result.pending = -1;
    }
    else
        result.pending = candidate;
    return result;
}

int cycleWeapon(const WeaponCycleView &view, int currentPart, int direction, bool &failed)
{
    failed = false;
    if (direction == 0)
        return -1;
    const int start = view.slotOfPart(currentPart);
    int slot = start;
    // Sixteen steps come back to a start slot; only a start outside the
    // weaponry can run out.
    for (int step = 0; step < 17; ++step)
    {
        // The second modulo keeps the slot in 0..15 when stepping down, as % gives a negative
        // result for a negative operand: slot 0 with direction -1 goes to 15.
        slot = ((slot + direction) % 16 + 16) % 16;
        // Back at the start without a find means there is no other usable weapon. That is a normal
        // result, so failed stays false.
        if (slot == start)
            return -1;
        const int part = view.partAtSlot(slot);
        if (part != -1 && view.usable(part))
            return part;
    }
    failed = true;
    return -1;
}

int weaponKeyChoice(const WeaponCycleView &view, int candidate, const bool keys[16])
{
    for (int slot = 0; slot < 16; ++slot)
    {
        if (!keys[slot])
            continue;
        const int part = view.partAtSlot(slot);
        // The highest pressed slot decides. If its weapon is missing or unusable the result is -1,
        // even when a lower pressed slot or the candidate passed in was good.
        candidate = part != -1 && view.usable(part) ? part : -1;
    }
    return candidate;
}

int CombatWindow::moveOrderMode(bool specialMove, bool doubleClickOption, int sinceLastOrderMs,
                                float squaredDistanceToLast)
{
    if (specialMove)
        return 2;
    // The limit is squared, so the two orders must lie less than 3 units apart: offsets of 2 and 2
    // give 8 and count as a double click.
    if (doubleClickOption && sinceLastOrderMs < 400 && squaredDistanceToLast < 9.0f)
        return 1;
    return 0;
}

bool CombatWindow::isDrag(int fromX, int fromY, int x, int y)
{
    // Either axis alone is enough. A shift of (15, 15) is still a click, while (16, 0) is a drag.
    return std::abs(x - fromX) >= 16 || std::abs(y - fromY) >= 16;
}

// [SECTION] Keys

void CombatWindow::doCombatControls(int elapsedMs)
{
    GameUI *ui = gameUI();
    if (ui == nullptr || game == nullptr)
        return;
    GameController *own = ui->getController(clientNumber);
    // 1.
    if (pressed(own, "select_all_units"))
        selectAllToggle();
    // 2. The client's active, selected units stop or cease fire.
    const bool stop = pressed(own, "stop");
    const bool ceaseFire = pressed(own, "cease_fire");
    const bool both = pressed(own, "stop_and_cease_fire");
    if (stop || ceaseFire || both)
    {
        // The units are collected once, so the combined key, or both keys together, stops a unit
        // and clears its target in the same pass.
        const std::vector<game::Unit *> units = activeSelectedUnits();
        for (game::Unit *unit : units)
        {
            if (stop || both)
                if (game::UnitActor *actor = game::getUnitActorForUnit(unit))
                    actor->stopUnit(*unit);
            if (ceaseFire || both)
                unit->getTargeting().clearTarget();
        }
        ui->requestCombatWindowUpdate(game->getLocalPlayer());
    }
    // 3. The next active unit of the client.
    if (pressed(own, "select_next_unit") && game->getUnitList() != nullptr)
    {
        game::Unit *firstPerson = ui->getFirstPersonUnit(0);
        // The search starts from the first-person unit of player 0, or without one from the first
        // active unit that is selected.
        game::Unit *current = firstPerson;
        game::Unit *first = nullptr;
        game::Unit *next = nullptr;
        bool passed = false;
        LinkedListIterator it(game->getUnitList()->getOwnedUnits(clientNumber));
        while (it.hasNext())
        {
            auto *unit = static_cast<game::Unit *>(it.next());
            if (!unit->isActive())
                continue;
            if (first == nullptr)
                first = unit;
            if (current == nullptr && unit->isSelected())
                current = unit;
            // Tested before passed is set below, so that next becomes the unit after the current
            // one and not the current one itself. With A, B, C in the list and B current, next is
            // C.
            if (passed && next == nullptr)
                next = unit;
            if (unit == current)
                passed = true;
        }
        // Past the end the first active unit follows; the first-person form
        // then gives it to client 0.
        const bool wrapped = current == nullptr || next == nullptr;
        // Also taken when nothing is selected. first stays null when the client has no active
        // unit, and then nothing happens.
        if (wrapped)
            next = first;
        if (next != nullptr)
        {
            if (firstPerson != nullptr)
                ui->setFirstPersonUnit(wrapped ? 0 : clientNumber, next);
            else
                selectOnly(next);
        }
    }
    // 4.
    if (game->isPaused())
        return;
    // The keys above also work while the game is paused; these don't.
    for (int k = 0; k < GameUI::playerCount; ++k)
        if (game::Unit *unit = ui->getFirstPersonUnit(k))
            runFirstPersonControls(k, unit, elapsedMs);
}

void CombatWindow::runFirstPersonControls(int k, game::Unit *unit, int elapsedMs)
{
    GameUI *ui = gameUI();
    GameController *controller = ui->getController(k);
    // a. Empty clips.
    bool needsReload = false;
    for (int slot = 0; slot < 24; ++slot)
    {
        game::Weapon *weapon = unit->getWeaponType(slot);
        if (weapon == nullptr || !unit->isWeaponActive(slot))
            continue;
        // An attachment that shares a clip is judged by the clip of the slot it is attached to.
        // Other weapons without a clip of their own are skipped, as they would always look empty.
        int looked = slot;
        if (weapon->isSharedClipAttachment())
        {
            looked = unit->getAttachedWeaponSlot(slot);
            if (looked < 0)
                continue;
        }
        else if (unit->getWeaponClipSize(slot) < 1)
            continue;
        if (unit->getWeaponClip(looked) > 0)
            continue;
        game::Weapon *lookedWeapon = unit->getWeaponType(looked);
        // A singly reloading weapon doesn't reload at once: its time empty adds up in the click
        // timer until 400. From 0, with 16 ms per call and no other change to the timer, 25 calls
        // fill it and the next one asks for the reload.
        if (lookedWeapon != nullptr && lookedWeapon->isSingleReloading() && unit->getClickTimer() < 400)
            unit->setClickTimer(unit->getClickTimer() + elapsedMs);
        else
            needsReload = true;
    }
    // b. A request stays only while a singly reloading weapon (or its
    //    attached one) needs it.
    if (unit->isReloadRequested())
    {
        const int slot = unit->getSelectedWeapon();
        game::Weapon *selected = slot >= 0 ? unit->getWeaponType(slot) : nullptr;
        // With no weapon selected the request is kept. This check runs before the reload below, so
        // a request dropped here doesn't start one.
        if (selected != nullptr && !selected->isSingleReloading())
        {
            game::Weapon *attached = selected->getAttachedWeaponType();
            if (attached == nullptr || !attached->isSingleReloading())
                unit->setReloadRequested(false);
        }
    }
    // c.
    if (pressed(controller, "reload") || needsReload || unit->isReloadRequested())
        if (game::UnitActor *actor = game::getUnitActorForUnit(unit))
            actor->reloadWeapons(*unit);
    game::IUnitInventoryHost *inventory = game->getInventoryHost();
    // d.
    if (pressed(controller, "use_medikit") && unit->getHP() < unit->getMaxHP() && !isOut(unit) &&
        inventory != nullptr)
        game::UnitInventory::useUnitItem(*inventory, unit, "medikit");
    // e.
    if (pressed(controller, "flashlight") && !isOut(unit) && unit->getFlashlight() != nullptr)
    {
        unit->getFlashlight()->toggle();
        GameUI *ui = gameUI();
        // The light switches in any case; only the sound needs a camera, as it is placed at the
        // camera's position.
        if (ui != nullptr && ui->getGameCamera() != nullptr)
        {
            const Vector3 at = ui->getGameCamera()->getPosition();
            ui->playSoundEffect("Data/Sounds/Defaultfx/flashlight_switch.wav", at.x, at.y, at.z, false, 100, 40.0f,
                                5, false);
        }
    }
    // f. The nearest unit in reach first, then the nearest item.
    if (pressed(controller, "execute") && unit->getJumpCounter() == 0 && !isOut(unit))
    {
        bool acted = false;
        if (game::UnitActor *actor = game::getUnitActorForUnit(unit))
        {
            game::GameScripting *scripting = game->getGameScripting();
            // Without scripting this reports false for each unit offered, so no unit counts as
            // executed through it.
            auto execute = [scripting, unit](game::Unit &other)
            { return scripting != nullptr && scripting->runExecuteScript(&other, unit); };
            acted = actor->executeNearestUnit(*unit, execute);
        }
        game::ItemManager *items = game->getItemManager();
        // Items are tried only when no unit reacted. The selected item is the last resort and also
        // needs its option, so one key press triggers at most one of the three.
        acted = acted || (items != nullptr && items->executeItemNearUnit(unit));
        if (!acted && inventory != nullptr && game::getOptionBool(game::OPTION_GAME_EXECUTE_USE_SELECTED_ITEM))
            game::UnitInventory::useSelectedUnitItem(*inventory, unit);
    }
    // g.
    if (pressed(controller, "use_selected_item") && !isOut(unit) && inventory != nullptr)
        game::UnitInventory::useSelectedUnitItem(*inventory, unit);
    changeWeapon(k, unit);
}

void CombatWindow::changeWeapon(int k, game::Unit *unit)
{
    GameController *controller = gameUI()->getController(k);
    // h.
    const bool canSwitchNow = canSwitchWeaponNow(unit);
    const int pending = unit->getPendingWeapon();
    // A pending weapon is the first candidate as soon as the unit can switch. The keys read below
    // can still replace it.
    int candidate = pending != -1 && canSwitchNow ? pending : -1;
    const int current = partOfSlot(unit, unit->getSelectedWeapon());
    // Ties the cycling and key functions to this unit; they work with part ids and slots only. The
    // functions refer to the unit, so the view is meant for this call alone.
    WeaponCycleView view;
    view.slotOfPart = [unit](int part)
    { return game::PlayerWeaponry::getUnitWeaponSlot(unit, part != -1 ? game::getPartTypeById(part) : nullptr); };
    view.partAtSlot = [unit](int slot)
    {
        game::PartType *type = game::PlayerWeaponry::getUnitWeaponAtSlot(unit, slot);
        return type != nullptr ? type->getPartTypeId() : -1;
    };
    view.usable = [unit](int part)
    {
        // A part counts as usable when the unit has it in an operable slot with ammo left. A
        // weapon whose ammo usage is below 1 needs none.
        const int slot = unit->getWeaponByWeaponType(part);
        if (slot == -1 || !unit->isWeaponOperable(slot))
            return false;
        game::Weapon *weapon = unit->getWeaponType(slot);
        return weapon == nullptr || unit->getWeaponAmmoAmount(slot) > 0 || weapon->getAmmoUsage() < 1;
    };
    // i.
    const bool keysAct = !isOut(unit) && !unit->isInBlockingState();
    int direction = 0;
    if (keysAct && pressed(controller, "change_next_weapon"))
        direction = 1;
    // Tested last, so the previous weapon wins when both keys are pressed together.
    if (keysAct && pressed(controller, "change_prev_weapon"))
        direction = -1;
    if (direction != 0)
    {
        bool failed = false;
        const int part = cycleWeapon(view, current, direction, failed);
        if (failed)
            Logger::getInstance()->warning("CombatWindow::doCombatControls - Failed to change next/prev weapon.");
        // When cycling finds nothing, a pending weapon stays the candidate.
        if (part != -1)
            candidate = part;
    }
    // j.
    bool keys[16];
    bool anyKey = false;
    for (int slot = 0; slot < 16; ++slot)
    {
        // The key names count from 1 and the slots from 0: "weapon_1" is slot 0 and "weapon_16"
        // slot 15.
        keys[slot] = keysAct && pressed(controller, ("weapon_" + std::to_string(slot + 1)).c_str());
        anyKey |= keys[slot];
    }
    // Runs after cycling, so a weapon key overrides next and previous.
    if (anyKey)
        candidate = weaponKeyChoice(view, candidate, keys);
    // k.
    const WeaponSwitch change = decideWeaponSwitch(candidate, current, canSwitchNow, pending);
    // Stored before the early return below, since a switch that has to wait lives only in this
    // value until a later call.
    unit->setPendingWeapon(change.pending);
    if (!change.selectNow)
        return;
    // A throw being charged is dropped; while the grenade key stays down it
    // must be let go before the next throw.
    if (unit->getThrowCharge() > 0)
    {
        unit->setThrowCharge(held(controller, "grenade") ? -1.0f : 0.0f);
        unit->setThrowAimed(false);
    }
    // candidate can't be -1 here, because decideWeaponSwitch sets selectNow only for a real part
    // that differs from the current one.
    game::PlayerWeaponry::selectUnitWeapon(game->getUnitWorld(), unit, game::getPartTypeById(candidate));
    if (unit->getSpeed() == 2)
        unit->setSpeed(3);
}

// [SECTION] Selection helpers

std::vector<game::Unit *> CombatWindow::activeSelectedUnits() const
{
    std::vector<game::Unit *> units;
    if (game->getUnitList() == nullptr)
        return units;
    LinkedListIterator it(game->getUnitList()->getOwnedUnits(clientNumber));
    while (it.hasNext())
    {
        auto *unit = static_cast<game::Unit *>(it.next());
        if (unit->isActive() && unit->isSelected())
            units.push_back(unit);
    }
    return units;
}

// The actor a group's order goes through: that of its first unit with one.
game::UnitActor *CombatWindow::groupActor(const std::vector<game::Unit *> &units)
{
    // An empty group gives null, and the callers then give no order.
    for (game::Unit *unit : units)
        if (unit->getUnitType() != nullptr)
            if (game::UnitActor *actor = unit->getUnitType()->getUnitActor())
                return actor;
    return nullptr;
}

void CombatWindow::selectAllToggle()
{
    game::UnitSelection *selection = game->getUnitSelection(clientNumber);
    if (selection == nullptr || game->getUnitList() == nullptr)
        return;
    // One unit that is unselected and not out is enough to select all; only when there is none are
    // all deselected.
    bool someUnselected = false;
    LinkedListIterator it(game->getUnitList()->getOwnedUnits(clientNumber));
    while (it.hasNext() && !someUnselected)
    {
        auto *unit = static_cast<game::Unit *>(it.next());
        someUnselected = !unit->isSelected() && !isOut(unit);
    }
    selection->selectAllUnits(someUnselected);
    // Has to follow selectAllUnits, which may have just selected this unit. The one played in
    // first person by player 0 is kept out of group orders this way.
    if (game::Unit *firstPerson = gameUI()->getFirstPersonUnit(0))
        selection->selectUnit(firstPerson, false);
}

void CombatWindow::selectOnly(game::Unit *unit)
{
    game::UnitSelection *selection = game->getUnitSelection(clientNumber);
    if (unit == nullptr || selection == nullptr)
        return;
    // Clearing first makes this unit the only one. If it is the first-person unit of player 0 it
    // is taken out again below, and the selection ends up empty.
    selection->selectAllUnits(false);
    selection->selectUnit(unit, true);
    if (unit == gameUI()->getFirstPersonUnit(0))
        selection->selectUnit(unit, false);
}

void CombatWindow::clickOnUnit(game::Unit *unit)
{
    GameUI *ui = gameUI();
    if (unit == nullptr || ui == nullptr)
        return;
    // The owner must be a player from 0 to 3 before hostility is asked. A hostile unit the client
    // can't see isn't treated as hostile, so a click on it gives no attack order.
    const bool hostile = unit->getOwner() >= 0 && unit->getOwner() < 4 &&
                         game->isHostile(clientNumber, unit->getOwner()) &&
                         unit->getVisibility().isSeenByPlayer(clientNumber);
    if (hostile || held(ui->getController(clientNumber), "force_attack"))
    {
        // A click on a hostile unit without a selection ends here and doesn't fall through to
        // selecting it. With "force_attack" held, the client's own units can be targets too.
        if (hasSelectedUnits())
        {
            const Vector3 &position = unit->getPosition();
            orderSelected(position.x, position.y, position.z, unit);
        }
    }
    else if (unit->getOwner() == clientNumber)
        selectOnly(unit);
}

bool CombatWindow::hasSelectedUnits() const
{
    const game::UnitSelection *selection = game->getUnitSelection(clientNumber);
    return selection != nullptr && selection->getSelectionCount() > 0;
}

void CombatWindow::orderSelected(float x, float y, float z, game::Unit *target)
{
    const std::vector<game::Unit *> units = activeSelectedUnits();
    int mode = 2;
    // The held key comes before the vehicle rule, so a forced attack on a vehicle has mode 3, not
    // 4.
    if (held(gameUI()->getController(clientNumber), "force_attack"))
        mode = 3;
    else if (game::getOptionBool(game::OPTION_TARGET_BASED_WEAPON_CHOOSE) && target != nullptr &&
             target->getUnitType() != nullptr && target->getUnitType()->getValues().vehicle)
        mode = 4;
    if (game::UnitActor *actor = groupActor(units))
    {
        // With a target unit the coordinates aren't used; they matter only for an attack on the
        // ground.
        if (target != nullptr)
            actor->orderGroupAttack(units, target, mode);
        else
            actor->orderGroupAttackPosition(units, Vector3(x, y, z), mode);
    }
    updateUnitPointers();
}

// [SECTION] Mouse

void CombatWindow::CursorEvent(WexelButtonEvent *event)
{
    GameUI *ui = gameUI();
    if (event == nullptr || ui == nullptr || game == nullptr)
        return;
    const int local = game->getLocalPlayer();
    // 1. The mouse aims instead.
    if (!ui->hasInGameCursor(local))
        return;
    if (ui->getFirstPersonUnit(0) != nullptr && ui->isTopdownView(local) && ui->isAimCursorMode(local))
        return;
    const bool left = (event->buttons & 1) != 0;
    // On release the left bit may already be gone from buttons, so the previous state is needed to
    // recognise a left click.
    const bool leftReleased = (event->prevButtons & 1) != 0;
    switch (event->type)
    {
    case 8:
        // 2. A rectangle drag ends here when the left button is up.
        if (selectionRectangle && selectionRectangle->isDragOn() && !left)
            selectionRectangle->endDrag(event->x, event->y);
        break;
    case 16:
        // 3.
        if (gui != nullptr)
            gui->SetCursorImageState(0, 1);
        // All four movements are switched off together, so the camera doesn't keep scrolling from
        // one that was on.
        if (GameCamera *camera = ui->getGameCamera())
            for (int movement = 1; movement <= 4; ++movement)
                camera->setMovement(movement, false);
        break;
    case 2:
        // 4. A rectangle starts with the left button.
        if (selectionRectangle && left && !selectionRectangle->isDragOn())
            selectionRectangle->startDrag(event->x, event->y);
        // Kept for whichever button went down; the click event measures its distance from here to
        // tell a drag from a click.
        pressX = event->x;
        pressY = event->y;
        pressTime = Timer::getTime();
        break;
    case 1:
    {
        // 5.
        const int id = event->button != nullptr ? event->button->GetId() : 0;
        // An event without a button counts as id 0. Ids from eventButtonCount on, and clicks
        // without the left button, end here and leave the rectangle alone.
        if (id >= eventButtonCount || !(left || leftReleased))
            break;
        // The rectangle its press began ends here, a drag or not: left on,
        // it would follow the pointer after a plain click.
        if (selectionRectangle)
            selectionRectangle->endDrag(event->x, event->y);
        if (isDrag(pressX, pressY, event->x, event->y))
        {
            // The rectangle's selection ("multiple_unit_select" adds to it)
            // was made as it ended.
            updateUnitPointers();
            break;
        }
        const CursorTarget &target = ui->getCursorTarget(0);
        if (!target.valid)
            break;
        // A unit under the cursor takes the click, so the ground behind it gets no order.
        if (target.unit != nullptr)
        {
            clickOnUnit(target.unit);
            break;
        }
        if (!hasSelectedUnits())
            break;
        // The height comes from the map below the target point, or is 0 without a map; the cursor
        // target's own height isn't used.
        const float groundY =
            game->getGameMap() != nullptr ? game->getGameMap()->getScaledHeightAt(target.x, target.z) : 0.0f;
        GameController *controller = ui->getController(clientNumber);
        if (held(controller, "force_attack"))
        {
            orderSelected(target.x, groundY, target.z, nullptr);
            break;
        }
        const int now = Timer::getTime();
        // Distance is measured on the ground plane only; height plays no part in telling a double
        // click.
        const float dx = target.x - lastMoveOrderTarget[0];
        const float dz = target.z - lastMoveOrderTarget[2];
        const int mode = moveOrderMode(held(controller, "special_move"),
                                       game::getOptionBool(game::OPTION_DOUBLE_CLICK_MOVE_FAST),
                                       now - lastMoveOrderTime, dx * dx + dz * dz);
        // A special move isn't remembered, so it can't serve as the first click of a double click.
        // A fast move is remembered: orders on one spot at 1000, 1300 and 1600 ms make both the
        // second and the third fast, if the option is on.
        if (mode != 2)
        {
            lastMoveOrderTarget[0] = target.x;
            lastMoveOrderTarget[1] = 0;
            lastMoveOrderTarget[2] = target.z;
            lastMoveOrderTime = now;
        }
        const std::vector<game::Unit *> units = activeSelectedUnits();
        if (game::UnitActor *actor = groupActor(units))
            actor->orderGroupMove(units, Vector3(target.x, groundY, target.z), mode);
        updateUnitPointers();
        break;
    }
    default:
        break;
    }
}

} // namespace ui
