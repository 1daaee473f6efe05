// The misc commands of players, controllers, combat subwindows, unified
// handles and editor handles.
#include "control/GameController.h"
#include "core/Conversion.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "game/UnifiedHandle.h"
#include "game/UnifiedHandleResolver.h"
#include "scripting/MiscScriptingFrame.h"
#include "terrain/GameMap.h"
#include "terrain/Terrain.h"
#include "ui/CombatWindow.h"
#include "ui/ElaborateHintMessageWindow.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitVisibility.h"

#include <cmath>

namespace game::misc
{

namespace
{

// A std::string rather than a char pointer, so that adding a literal or the command name to it
// builds a new string.
const std::string prefix = "MiscScripting::process - ";

// The value register names the controller, so a script has to set it before the command. An unset
// register fails like a number outside 0 to 3, and the initialized test comes first so that it
// decides before the number is compared.
bool validController(const MiscFrame &f)
{
    return f.value->isInitialized() && f.valueRegister() >= 0 && f.valueRegister() <= 3;
}

// The texts of one controller command: out of range, null controller,
// parameter missing, no such control.
struct ControllerTexts
{
    const char *range;
    const char *null;
    const char *missing;
    // Null for 1425 and 1427, which return from controllerCommand before this text is used. A
    // command that gets as far as the shared control lookup needs a real text here, since adding a
    // null pointer to a string is undefined.
    const char *invalid;
};

// Only the texts differ between the controller commands; the checks that print them are shared. An
// id routed to controllerCommand without a case of its own gets the bind texts from the default.
ControllerTexts textsFor(int command)
{
    switch (command)
    {
    case 1421:
        return {"isControllerKeyDown last value (controller number) out of range.",
                "isControllerKeyDown, null controller for given last value (controller number).",
                "isControllerKeyDown parameter missing, control name expected.",
                "isControllerKeyDown parameter invalid, no such control name."};
    case 1422:
        return {"wasControllerKeyClicked last value (controller number) out of range.",
                "wasControllerKeyClicked, null controller for given last value (controller number).",
                "wasControllerKeyClicked parameter missing, control name expected.",
                "wasControllerKeyClicked parameter invalid, no such control name."};
    case 1449:
        return {"setControllerKeyDown last value (controller number) out of range.",
                "setControllerKeyDown, null controller for given last value (controller number).",
                "setControllerKeyDown parameter missing, control name expected.",
                "setControllerKeyDown parameter invalid, no such control name."};
    case 1471:
        return {"forceControllerKeyEnabled last value (controller number) out of range.",
                "forceControllerKeyEnabled, null controller for given last value (controller number).",
                "forceControllerKeyEnabled parameter missing, control name expected.",
                "forceControllerKeyEnabled parameter invalid, no such control name."};
    case 1450:
        return {"setControllerKey last value (controller number) out of range.",
                "setControllerKeyUp, null controller for given last value (controller number).",
                "setControllerKeyUp parameter missing, control name expected.",
                "setControllerKeyUp parameter invalid, no such control name."};
    case 1427:
        return {"loadBinds last value (controller number) out of range.",
                "loadBinds, null controller for given last value (controller number).",
                "loadBinds parameter missing, filename expected.", nullptr};
    case 1425:
        return {"unbind last value (controller number) out of range.",
                "unbind, null controller for given last value (controller number).",
                "unbind parameter missing, control or keycode name expected.", nullptr};
    // Reached by 1424. Its invalid text goes unused, because bind reports its own failures.
    default:
        return {"bind last value (controller number) out of range.",
                "bind, null controller for given last value (controller number).",
                "bind parameter missing, control and keycode name expected.",
                "bind parameter invalid, no such control name."};
    }
}

// The controller of the value register after the shared failure order (the
// control lookup stays with the command); null when one failed.
ui::GameController *controllerFor(const MiscFrame &f, const ControllerTexts &texts)
{
    // The checks run in the order number, controller, parameter, so a call with several mistakes
    // reports only the first. A returned controller also guarantees that stringData is not null,
    // which the callers rely on when they pass it to strlen and to the name lookups.
    if (!validController(f))
    {
        f.error(prefix + texts.range);
        f.process->debug(std::to_string(f.valueRegister()).c_str());
        return nullptr;
    }
    ui::GameUI *gameUI = f.ui();
    // A missing game interface ends up in the same null report as a controller the interface does
    // not have.
    ui::GameController *controller = gameUI != nullptr ? gameUI->getController(f.valueRegister()) : nullptr;
    if (controller == nullptr)
    {
        f.error(prefix + texts.null);
        f.process->debug(std::to_string(f.valueRegister()).c_str());
        return nullptr;
    }
    if (f.stringData == nullptr)
    {
        f.error(prefix + texts.missing);
        return nullptr;
    }
    return controller;
}

// Splits "control,keycode" at the first comma and drops at most one space on each side of it. For
// "a , b" the control name is "a" and the keycode name is "b", while "a  ,b" keeps one space and
// looks up "a ". Both names are resolved before anything is bound, so a failure leaves the
// bindings as they were.
void bind(const MiscFrame &f, ui::GameController *controller)
{
    // A writable copy is needed because the split puts terminators into the text. A parameter of
    // 255 characters or more is not copied, and the buffer stays empty.
    char buffer[256] = {};
    if (std::strlen(f.stringData) < 255)
        std::strcpy(buffer, f.stringData);
    // Stays null when there is no comma, which is how the missing keycode is told apart from an
    // unknown one further down.
    const char *keyName = nullptr;
    if (char *comma = std::strchr(buffer, ','))
    {
        *comma = '\0';
        // With the comma as the first character there is no character before it, and comma[-1]
        // would lie outside the buffer.
        if (comma != buffer && comma[-1] == ' ')
            comma[-1] = '\0';
        keyName = comma + 1;
        if (*keyName == ' ')
            ++keyName;
    }
    const int control = ui::GameController::getControlIdByName(buffer);
    if (control < 0)
    {
        f.error(prefix + "bind parameter invalid, no such control name.");
        f.process->debug(buffer);
        return;
    }
    // Checked after the control name, so a text without a comma and with an unknown control is
    // reported as a bad control name.
    if (keyName == nullptr)
    {
        f.error(prefix + "bind parameter invalid, keycode name expected after control name.");
        f.process->debug(buffer);
        return;
    }
    const int keycode = ui::GameController::getKeycodeByName(keyName);
    if (keycode < 0)
    {
        f.error(prefix + "bind parameter invalid, no such keycode name.");
        f.process->debug(keyName);
        return;
    }
    controller->bindKey(control, keycode, -1, false);
}

// The text is tried as a control name first and as a keycode name second. A name that exists as
// both therefore removes the binding of the control and leaves the keycode alone.
void unbind(const MiscFrame &f, ui::GameController *controller)
{
    const int control = ui::GameController::getControlIdByName(f.stringData);
    if (control >= 0)
    {
        controller->unbindKey(control, -1);
        return;
    }
    const int keycode = ui::GameController::getKeycodeByName(f.stringData);
    if (keycode >= 0)
    {
        // The fallback is logged for debugging and not as an error, since the command still
        // succeeds.
        f.process->debug("MiscScripting::process - unbind parameter was not a control name, assuming it is keycode "
                         "name.");
        f.process->debug(f.stringData);
        controller->unbindKeycode(keycode);
        return;
    }
    f.error(prefix + "unbind parameter invalid, no such control or keycode name.");
    f.process->debug(f.stringData);
}

void controllerCommand(const MiscFrame &f)
{
    const ControllerTexts texts = textsFor(f.command);
    ui::GameController *controller = controllerFor(f, texts);
    if (controller == nullptr)
        return;
    // These three take a name pair, a control or keycode name, or a filename, so they have to
    // leave before the lookup below, which treats the whole parameter as one control name.
    switch (f.command)
    {
    case 1424:
        bind(f, controller);
        return;
    case 1425:
        unbind(f, controller);
        return;
    case 1427:
        controller->loadConfiguration(f.stringData);
        return;
    default:
        break;
    }
    const int control = ui::GameController::getControlIdByName(f.stringData);
    if (control < 0)
    {
        f.error(prefix + texts.invalid);
        f.process->debug(f.stringData);
        return;
    }
    // The two queries overwrite the value register, which held the controller number. A script
    // that asks about several keys has to set the number again before each query.
    switch (f.command)
    {
    case 1421:
        *f.value = controller->isDown(control) ? 1 : 0;
        return;
    case 1422:
        *f.value = controller->wasPressed(control) ? 1 : 0;
        return;
    case 1449:
        controller->setControlOn(control);
        return;
    case 1450:
        controller->setControlOff(control);
        return;
    // Reached by 1471, the one id left after the cases above.
    default:
        controller->setForcedEnable(control, true);
        return;
    }
}

// Cursor and scene selection: the controller number is checked first.
void selectionCommand(const MiscFrame &f)
{
    if (!validController(f))
    {
        f.error(prefix + f.name() + " last value (controller number) out of range.");
        f.process->debug(std::to_string(f.valueRegister()).c_str());
        // The other selection commands answer through the value register and report 0 on failure.
        // 1558 answers through the position register, so its value is left alone.
        if (f.command != 1558)
            *f.value = 0;
        return;
    }
    // Read before the switch, because most cases replace the value register with their answer.
    const int player = f.valueRegister();
    ui::GameUI *gameUI = f.ui();
    if (gameUI == nullptr)
    {
        // Unlike a bad controller number, this leaves the value register unchanged, so it still
        // holds the controller number.
        f.warning(prefix + f.name() + " without a game interface.");
        return;
    }
    const ui::CursorTarget &target = gameUI->getCursorTarget(player);
    switch (f.command)
    {
    case 1555:
        *f.value = gameUI->getCursorScreenX(player);
        return;
    case 1556:
        *f.value = gameUI->getCursorScreenY(player);
        return;
    case 1557:
        *f.value = target.valid ? 1 : 0;
        return;
    case 1558:
    {
        // A unit under the cursor gives its own position. Otherwise the point on the ground is
        // used, with its height taken from the map.
        if (target.unit != nullptr)
        {
            f.gsd->position = target.unit->getPosition();
            return;
        }
        GameMap *map = f.game != nullptr ? f.game->getGameMap() : nullptr;
        // Can be true only when there is a map, so the height lookup below never runs on a null
        // one. Outside the inner bounds the height is 0 and x and z are kept.
        const bool inside = map != nullptr && map->isInsideInnerBounds(target.x, target.z);
        f.gsd->position = Vector3(target.x, inside ? map->getScaledHeightAt(target.x, target.z) : 0.0f, target.z);
        return;
    }
    case 1559:
        // Written even when it is null, so a miss clears the unit register instead of leaving an
        // earlier unit in it.
        f.gsd->unit = target.unit;
        *f.value = target.unit != nullptr ? 1 : 0;
        return;
    default:
    {
        // Reached by 1579. Without a unit or a unit list the register gets UNIFIED_HANDLE_NONE,
        // and the value is read back from it so that the two agree.
        UnitList *units = f.game != nullptr ? f.game->getUnitList() : nullptr;
        f.gsd->unifiedHandle =
            target.unit != nullptr && units != nullptr ? units->getIdForUnit(target.unit) : UNIFIED_HANDLE_NONE;
        *f.value = f.gsd->unifiedHandle != UNIFIED_HANDLE_NONE ? 1 : 0;
        return;
    }
    }
}

// The commands that work on the object of the unified handle register.
void handleObjectCommand(const MiscFrame &f)
{
    const UnifiedHandle handle = f.gsd->unifiedHandle;
    if (!isValidUnifiedHandle(handle))
    {
        f.error(prefix + f.name() + ", invalid unified handle.");
        return;
    }
    const UnifiedHandleResolver *resolver = f.game != nullptr ? f.game->getHandleResolverOrNull() : nullptr;
    // True only with a resolver, so the cases past the existence check use the resolver without
    // testing it again.
    const bool exists = resolver != nullptr && resolver->doesObjectExist(handle);
    // Must stand before the error for a missing object: for this query a missing object is an
    // answer, 0, and not a failure. An invalid handle has already been reported as an error by
    // then, with the value untouched.
    if (f.command == 1530)
    {
        *f.value = exists ? 1 : 0;
        return;
    }
    if (!exists)
    {
        f.error(prefix + f.name() + ", object does not exist with given unified handle.");
        return;
    }
    switch (f.command)
    {
    case 1531:
    case 1537:
        f.gsd->position = resolver->getObjectPosition(handle);
        return;
    case 1532:
    case 1538:
        resolver->setObjectPosition(handle, f.gsd->position);
        return;
    // Reached by 1540 and 1541, which measure the straight distance from the object to the
    // position register. Offsets of 3, 4 and 0 give 5. 1540 cuts the fraction off, so offsets of
    // 1, 1 and 0 give 1 where 1541 stores about 1.414 in the float register.
    default:
    {
        const Vector3 at = resolver->getObjectPosition(handle);
        const float dx = at.x - f.gsd->position.x, dy = at.y - f.gsd->position.y, dz = at.z - f.gsd->position.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (f.command == 1540)
            *f.value = int(distance);
        else
            f.gsd->floatValue = distance;
        return;
    }
    }
}

void editorHandleCommand(const MiscFrame &f)
{
    // Cleared before any check, so each failure below leaves no handle and a script cannot go on
    // with the one from an earlier command.
    f.gsd->unifiedHandle = UNIFIED_HANDLE_NONE;
    if (f.stringData == nullptr)
    {
        f.error(prefix + "getUnifiedHandleObjectByUniqueEditorObjectHandleString/Hex, parameter missing.");
        return;
    }
    uint64_t editorHandle = 0;
    if (f.command == 1587)
    {
        const size_t length = std::strlen(f.stringData);
        // The eighth character is read only when the length is exactly 8; a shorter string has no
        // such character to test.
        if (length > 8 || (length == 8 && (static_cast<unsigned char>(f.stringData[7]) & 0x80) != 0))
        {
            f.error(prefix + "getUnifiedHandleObjectByUniqueEditorObjectHandleString, parameter invalid (string must "
                             "be at most 8 characters, using 7 bit chars).");
            return;
        }
        editorHandle = packShortString(f.stringData);
        if (editorHandle == 0)
        {
            f.error(prefix + "getUnifiedHandleObjectByUniqueEditorObjectHandleString/Hex, internal error.");
            return;
        }
    }
    else
    {
        // A wrong length gives 0 without running the conversion. The test below then stops at the
        // 0, so the conversion's error state is asked for only after a conversion that has just
        // run.
        editorHandle = std::strlen(f.stringData) == 16 ? hexStringToUint64(f.stringData) : 0;
        if (editorHandle == 0 || getHexStringToUint64Error())
        {
            f.error(prefix + "getUnifiedHandleObjectByUniqueEditorObjectHandleHex, parameter invalid (expected 16 "
                             "character long hexadecimal string).");
            return;
        }
    }
    // Units and lights carry no editor handles: only terrain objects answer,
    // whose ids are their unified handles.
    ui::GameUI *gameUI = f.ui();
    Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr;
    // 0 means not found, both from the lookup and when there is no terrain, and it falls through
    // to the error at the end.
    if (const int found = terrain != nullptr ? terrain->findObjectByUniqueId(editorHandle) : 0)
    {
        f.gsd->unifiedHandle = found;
        return;
    }
    f.error(prefix + "getUnifiedHandleObjectByUniqueEditorObjectHandleString/Hex, no object with given UEOH.");
}

// Switches the AI of the players hostile to the player register, on for 1441 and off for 1442. It
// uses the game without a check, so the caller has to make sure there is one.
void hostileAI(const MiscFrame &f)
{
    for (int other = 0; other < 4; ++other)
        if (f.game->isHostile(f.gsd->player, other))
            UnitLevelAI::setEnabledForPlayer(other, f.command == 1441);
}

// The combat window of the player register, not of the local player. Null without a game
// interface, so callers test the result.
ui::CombatWindow *currentCombatWindow(const MiscFrame &f)
{
    ui::GameUI *gameUI = f.ui();
    return gameUI != nullptr ? gameUI->getCombatWindow(f.gsd->player) : nullptr;
}

} // namespace

// The result says whether the id belongs to this group, not whether the command worked: a command
// that fails reports it and still returns true. Only an unknown id returns false.
bool processPlayersAndHandles(const MiscFrame &f)
{
    GameScriptData &gsd = *f.gsd;
    CheckedIntValue &value = *f.value;
    // A copy taken on entry, used by the handle tests and by 1546. Commands that change the handle
    // register write to gsd directly.
    const UnifiedHandle handle = gsd.unifiedHandle;
    switch (f.command)
    {
    case 1402:
        // An out-of-range number is reported and the former player stays selected. 1432 does the
        // same with the value register in place of the parameter.
        if (f.intData >= 0 && f.intData <= 3)
            gsd.player = f.intData;
        else
            f.error("GameScripting::process - setPlayer value out of range.");
        return true;
    case 1406:
        value = gsd.player;
        return true;
    case 1407:
        value = f.game != nullptr ? f.game->getLocalPlayer() : 0;
        return true;
    // Here, as in several pairs below, two ids share one body and the comparison with the id picks
    // on or off.
    case 1408:
    case 1409:
        if (f.game != nullptr && f.game->getVisibilityUpdater() != nullptr)
            f.game->getVisibilityUpdater()->setEnabled(f.command == 1409);
        return true;
    case 1415:
    case 1416:
        if (ui::GameUI *gameUI = f.ui())
            gameUI->setControlsEnabled(0, f.command == 1416);
        return true;
    case 1417:
    case 1418:
        UnitLevelAI::setAllEnabled(f.command == 1418);
        return true;
    case 1420:
    {
        int players = 0;
        // Counts the enabled players of the four. It relies on their option ids following each
        // other from OPTION_1ST_PLAYER_ENABLED.
        for (int player = 0; player < 4; ++player)
            players += getOptionBool(OPTION_1ST_PLAYER_ENABLED + player) ? 1 : 0;
        value = players;
        return true;
    }
    case 1421:
    case 1422:
    case 1424:
    case 1425:
    case 1427:
    case 1449:
    case 1450:
    case 1471:
        controllerCommand(f);
        return true;
    case 1432:
        if (value.isInitialized() && f.valueRegister() >= 0 && f.valueRegister() <= 3)
            gsd.player = f.valueRegister();
        else
            f.error("GameScripting::process - setPlayerToValue last value out of range.");
        return true;
    case 1441:
    case 1442:
        if (f.game != nullptr)
            hostileAI(f);
        return true;
    case 1443:
    case 1444:
        if (f.intData < 0 || f.intData > 3)
            f.error(prefix + f.name() + " parameter out of range (player side number expected).");
        else
            UnitLevelAI::setEnabledForPlayer(f.intData, f.command == 1444);
        return true;
    case 1518:
        // Without a combat window or a parameter the command does nothing and reports nothing;
        // 1519 behaves alike.
        if (ui::CombatWindow *window = currentCombatWindow(f); window != nullptr && f.stringData != nullptr)
            window->openSubWindow(f.stringData, gsd.player);
        return true;
    case 1519:
        if (ui::CombatWindow *window = currentCombatWindow(f); window != nullptr && f.stringData != nullptr)
            window->closeSubWindow(f.stringData);
        return true;
    case 1520:
    case 1521:
    {
        ui::CombatWindow *window = currentCombatWindow(f);
        // The cast gives null for a missing subwindow as well as for one of another type, so both
        // take the warning path.
        auto *hints = window != nullptr ? dynamic_cast<ui::ElaborateHintMessageWindow *>(
                                              window->getSubWindow("ElaborateHintMessageWindow"))
                                        : nullptr;
        if (hints != nullptr && f.stringData != nullptr)
        {
            if (f.command == 1520)
                hints->setStyle(f.stringData);
            else
            {
                // The text goes through f.text(), so "$" shows the string register when one is
                // set. If the expansion gives null, the unexpanded text is shown.
                const char *expanded = expandLocaleSubtitleString(f.text());
                hints->showMessage(expanded != nullptr ? expanded : f.text());
            }
        }
        else
            Logger::getInstance()->warning(prefix + f.name() +
                                           " failed, probably because there's no ElaborateHintMessageWindow");
        return true;
    }
    case 1522:
        value = isValidUnifiedHandle(handle) ? 1 : 0;
        return true;
    case 1523:
        value = isUnifiedHandleTerrainObject(handle) ? 1 : 0;
        return true;
    case 1524:
        value = isUnifiedHandleUnit(handle) ? 1 : 0;
        return true;
    case 1525:
        // This test and the next four compare the four bits 27 to 30 of the handle. The value 9
        // matches 0x48000000 to 0x4FFFFFFF; bit 31 is masked away and does not affect the result.
        // The cast keeps the shift unsigned.
        value = ((uint32_t(handle) >> 27) & 0xF) == 9 ? 1 : 0;
        return true;
    case 1526:
        value = ((uint32_t(handle) >> 27) & 0xF) == 11 ? 1 : 0;
        return true;
    case 1527:
        value = ((uint32_t(handle) >> 27) & 0xF) == 3 ? 1 : 0;
        return true;
    case 1528:
        value = ((uint32_t(handle) >> 27) & 0xF) == 7 ? 1 : 0;
        return true;
    case 1529:
        value = ((uint32_t(handle) >> 27) & 0xF) == 5 ? 1 : 0;
        return true;
    case 1530:
    case 1531:
    case 1532:
    case 1537:
    case 1538:
    case 1540:
    case 1541:
        handleObjectCommand(f);
        return true;
    case 1546:
        // With 1547 this lets a script keep a handle as an int and put it back later. 1547 does
        // not check the number; the object commands do that when they use the handle.
        value = int(handle);
        return true;
    case 1547:
        gsd.unifiedHandle = UnifiedHandle(f.valueRegister());
        return true;
    case 1555:
    case 1556:
    case 1557:
    case 1558:
    case 1559:
    case 1579:
        selectionCommand(f);
        return true;
    case 1569:
    {
        // Returns before the value is written, so after this warning the register still holds its
        // earlier content.
        if (gsd.unit == nullptr)
        {
            f.warning(prefix + "Attempt to getUnitPlayerNumber for null unit.");
            return true;
        }
        int found = -1;
        // The loop ends at the first player whose first-person unit matches. If none does, the
        // value becomes -1 and a warning is given.
        if (ui::GameUI *gameUI = f.ui())
            for (int player = 0; player < 4 && found < 0; ++player)
                if (gameUI->getFirstPersonUnit(player) == gsd.unit)
                    found = player;
        value = found;
        if (found < 0)
            f.warning(prefix + "getUnitPlayerNumber, unit is not human player controlled.");
        return true;
    }
    case 1570:
        gsd.unit = gsd.eventUnit;
        return true;
    case 1583:
    {
        // The quiet yes-or-no form of 1569: a null unit, no interface or no match simply gives 0,
        // without a warning.
        int controlled = 0;
        if (ui::GameUI *gameUI = f.ui())
            for (int player = 0; player < 4; ++player)
                if (gsd.unit != nullptr && gameUI->getFirstPersonUnit(player) == gsd.unit)
                    controlled = 1;
        value = controlled;
        return true;
    }
    case 1587:
    case 1588:
        editorHandleCommand(f);
        return true;
    default:
        return false;
    }
}

} // namespace game::misc
