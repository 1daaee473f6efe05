// The miscellaneous commands: waits, randoms, messages, script processes,
// save-game texts, profiles, statistics and meta values.
#include "scripting/MiscScripting.h"
#include "scripting/MiscScriptingFrame.h"

#include "control/GameController.h"
#include "core/FilePackageManager.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/MathUtils.h"
#include "core/Logger.h"
#include "game/Character.h"
#include "game/EngineMetaValues.h"
#include "game/Game.h"
#include "game/UnifiedHandle.h"
#include "game/UnifiedHandleResolver.h"
#include "game/GameProfiles.h"
#include "game/GameRandom.h"
#include "game/GameStats.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/ChatClient.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "scripting/SaveGameScripting.h"
#include "sound/LipsyncManager.h"
#include "ui/GameConsole.h"
#include "ui/GameConsoleWindow.h"
#include "ui/GameUI.h"
#include "ui/SmallWindows.h"
#include "terrain/Terrain.h"
#include "units/Unit.h"

#include <cstring>
#include <string>

namespace game
{

namespace
{

// Length of one wait tick. MiscScripting::wait divides by it and carries what is left over to the
// next wait.
constexpr int tickMs = 15;

// Replaces what the channel shows instead of adding to it, since the channel is cleared first.
// Without a UI nothing happens and nothing is reported.
void showOn(const misc::MiscFrame &f, const char *expanded, int priority, int durationMs, int channel,
            ui::GUIImageHolder *image = nullptr)
{
    if (ui::GameUI *gameUI = f.ui())
    {
        gameUI->clearMessage(channel);
        gameUI->showMessage(expanded, image, priority, durationMs, channel);
    }
}

void clearChannel(const misc::MiscFrame &f, int channel)
{
    if (ui::GameUI *gameUI = f.ui())
        gameUI->clearMessage(channel);
}

// Subtitle-bank message on a channel, duration base + 40 per byte.
void subtitleMessage(const misc::MiscFrame &f, const char *missingText, int channel, int priority, int baseMs)
{
    const char *text = f.text();
    if (text == nullptr)
    {
        f.error(missingText);
        return;
    }
    // A negative base is a fixed duration: -240000 shows the text for 240000 ms whatever its
    // length. Otherwise a text of 10 bytes with base 3000 stays for 3400 ms. The bytes are counted
    // before the locale expansion.
    const int duration = baseMs < 0 ? -baseMs : baseMs + 40 * int(std::strlen(text));
    showOn(f, expandLocaleSubtitleString(text), priority, duration, channel);
}

// Calls act on the stats of the players whose first-person unit is the given one; a null unit
// matches every player that has a first-person unit. The text is handed through as an argument
// because act is a plain function pointer, which cannot carry captures.
void forFirstPersonPlayers(const misc::MiscFrame &f, Unit *unit, void (*act)(GameStats *, const char *),
                           const char *text)
{
    ui::GameUI *gameUI = f.ui();
    if (gameUI == nullptr || f.game == nullptr)
        return;
    for (int player = 0; player < 4; ++player)
    {
        Unit *own = gameUI->getFirstPersonUnit(player);
        // Players without a first-person unit are skipped even when unit is null, because own is
        // tested first.
        if (own != nullptr && (unit == nullptr || own == unit))
            if (GameStats *stats = f.game->getGameStats(player))
                act(stats, text);
    }
}

// Switches a player's profile, then brings the controller and the control options in line with it.
// The player number comes from the value register, which case 1487 has already limited to 0 to 3,
// and name must not be null.
void setProfile(const misc::MiscFrame &f, const char *name)
{
    const int player = f.value->getStoredValue();
    GameProfiles *profiles = f.game != nullptr ? f.game->getGameProfiles() : nullptr;
    if (profiles == nullptr)
        return;
    // The profile is set before the UI is looked up, so it changes even when there is no
    // controller to configure.
    profiles->setCurrentProfile(name, player, true);
    ui::GameUI *gameUI = f.ui();
    ui::GameController *controller = gameUI != nullptr ? gameUI->getController(player) : nullptr;
    if (controller == nullptr)
        return;
    // An empty name puts the controller back to its reset state; no key bindings are loaded and
    // the options stay as they are.
    if (name[0] == '\0')
    {
        controller->reset();
        return;
    }
    // The path is built from the name the profiles now report for this player, not from the
    // argument.
    const char *current = profiles->getCurrentProfile(player);
    const std::string path =
        std::string("Profiles/") + (current != nullptr ? current : "") + "/Config/keybinds.txt";
    controller->loadConfiguration(path.c_str());
    // Adding the player number to an option id relies on the four players' options having
    // consecutive ids, here and for the two options below.
    if (!getOptionBool(OPTION_1ST_PLAYER_ENABLED + player))
        return;
    GameOptionManager *options = GameOptionManager::getInstance();
    const int type = controller->getControllerType();
    // The cursor option depends on the order of the controller type constants: joystick and every
    // type numbered above it turn it on.
    if (GameOption *cursor = options->getOptionById(OPTION_1ST_PLAYER_HAS_CURSOR + player))
        cursor->setBooleanValue(type >= ui::GameController::CONTROLLER_TYPE_JOYSTICK);
    if (GameOption *scheme = options->getOptionById(OPTION_1ST_PLAYER_CONTROL_SCHEME + player))
        scheme->setIntValue(type);
}

// Accepts script process ids from 1000 to 1000000000, both included, and refuses a register that
// was never set. A leftover 0 or 1 from a comparison is thus not taken for a process id.
bool inProcessIdRange(const CheckedIntValue *value)
{
    return value->isInitialized() && value->getStoredValue() >= 1000 && value->getStoredValue() <= 1000000000;
}

// Runs a script given as "script:sub". The text must not be null, since a std::string is built
// from it; the caller checks that.
void runImmediately(const misc::MiscFrame &f, Unit *unit)
{
    const std::string text = f.text();
    // Only the first colon splits: "door:open" runs sub "open" of script "door", and "door" alone
    // runs its "main". Further colons stay in the sub's name.
    const size_t colon = text.find(':');
    const std::string script = colon == std::string::npos ? text : text.substr(0, colon);
    const std::string sub = colon == std::string::npos ? "main" : text.substr(colon + 1);
    if (GameScripting *scripting = f.game != nullptr ? f.game->getGameScripting() : nullptr)
        scripting->runOtherScript(script.c_str(), sub.c_str(), unit, Vector3(0, 0, 0));
}

// The commands of timing, messages, script processes, saves, profiles,
// statistics and meta values; false for an id of another group.
bool processTimingAndMessages(const misc::MiscFrame &f)
{
    GameScriptData &gsd = *f.gsd;
    CheckedIntValue &value = *f.value;
    // The unit is read once here, so the cases below work on the unit that was current when the
    // command began.
    Unit *unit = gsd.unit;
    switch (f.command)
    {
    case 1400:
        if (f.intData < 1)
            f.warning("MiscScripting::process - wait with zero or negative parameter.");
        if (f.intData >= 15)
            f.warning("MiscScripting::process - wait with parameter greater or equal than 15 seconds (probably "
                      "unintended?).");
        // Seconds become milliseconds in 64 bits, because 2147484 seconds already pass the int
        // range once multiplied. The warnings above do not cancel the wait.
        MiscScripting::wait(gsd, saturatedInt(int64_t(f.intData) * 1000), f.pause);
        return true;
    case 1401:
        if (f.intData < 1)
        {
            f.warning("MiscScripting::process - random with zero or negative parameter.");
            value = 0;
        }
        else
            value = f.game->getGameRandom().nextInt() % f.intData;
        // The game is used without a test here because process turns this command away when there
        // is none; needsGame lists it.
        return true;
    case 1403:
        // The channel numbers tie the message commands to the clearing ones: 0 is cleared by 1412,
        // 3 by 1474, 4 by 1475 and 5 by 1476. Changing a channel here means changing its partner
        // too.
        subtitleMessage(f, "GameScripting::process - message parameter missing.", 0, 1, 3000);
        return true;
    case 1404:
    {
        const char *text = f.text();
        if (text == nullptr)
        {
            f.error("GameScripting::process - characterMessage parameter missing.");
            return true;
        }
        if (unit == nullptr)
        {
            f.warning("GameScripting::process - Attempt to characterMessage for null unit.");
            return true;
        }
        ui::GameUI *gameUI = f.ui();
        if (gameUI == nullptr)
            return true;
        Character *character = unit->getCharacter();
        ui::GUIImageHolder *image = character != nullptr ? character->getMessageImage() : nullptr;
        // The message on channel 1 is expired before the new channel is chosen, so this happens
        // even when the new text goes to channel 2.
        gameUI->expireMessage(1);
        int channel = 1;
        if (character != nullptr && !character->getLipsyncId().empty())
        {
            // A lip-synced speaker shows its talking head, on the side of
            // the portrait it speaks in.
            sfx::LipsyncManager *lipsync = gameUI->getLipsyncManager();
            // Side 1 is used only when the lipsync manager already has this speaker's id in slot
            // 1; otherwise, and without a manager, it is side 0. The side picks both the channel
            // (1 or 2) and the shared face.
            const int side = lipsync != nullptr && lipsync->getCharacterId(1) == character->getLipsyncId() ? 1 : 0;
            channel = 1 + side;
            image = ui::GUIImageHolder::getSharedFace(side);
            if (lipsync == nullptr || !lipsync->isActive())
                f.warning("GameScripting::process - Attempt to characterMessage when lipsync manager is inactive.");
        }
        // The duration is a flat 240000 ms, with no part that depends on the text length. An
        // inactive lipsync manager only warns; the message is still shown.
        gameUI->showMessage(expandLocaleSubtitleString(text), image, 1, 240000, channel);
        return true;
    }
    case 1405:
        if (f.intData < 15)
            f.warning("MiscScripting::process - waitAccurate with parameter less than 15 milliseconds (probably "
                      "unintended?).");
        // Already in milliseconds, so nothing is scaled. Waits shorter than a tick add up: two
        // waits of 10 ms leave a remainder of 10 and then, from 20, one whole tick and a remainder
        // of 5.
        MiscScripting::wait(gsd, f.intData, f.pause);
        return true;
    // 1410 pauses and 1411 resumes, and the camera scroll is parked and released along with the
    // game. Either half is skipped if its object is missing.
    case 1410:
    case 1411:
        if (ui::GameUI *gameUI = f.ui())
            gameUI->parkCameraScroll(f.command == 1410);
        if (f.game != nullptr)
            f.game->setPaused(f.command == 1410);
        return true;
    case 1412:
        clearChannel(f, 0);
        return true;
    case 1413:
        subtitleMessage(f, "GameScripting::process - hintMessage parameter missing.", 4, 1, 4000);
        return true;
    case 1414:
        Logger::getInstance()->info(std::to_string(value.getStoredValue()));
        return true;
    case 1419:
        // As with the other waits, a bad length only warns; MiscScripting::wait turns a negative
        // total into a pause with a zero counter.
        if (value.getStoredValue() < 0)
            f.warning("MiscScripting::process - waitValue with negative parameter.");
        MiscScripting::wait(gsd, value.getStoredValue(), f.pause);
        return true;
    case 1433:
        subtitleMessage(f, "GameScripting::process - centerMessage parameter missing.", 3, 3, 3000);
        return true;
    case 1434:
        if (ui::GameUI *gameUI = f.ui())
            gameUI->requestQuit();
        return true;
    case 1437:
        // The register is both the bound and the result: a stored 6 is replaced by a random
        // remainder of 6. A bound below 1 gives 0, which also keeps the modulo from dividing by
        // zero.
        if (value.getStoredValue() < 1)
        {
            f.warning("GameScripting::process - randomToValue with zero or negative register value.");
            value = 0;
        }
        else
            value = f.game->getGameRandom().nextInt() % value.getStoredValue();
        return true;
    case 1438:
    case 1439:
    case 1440:
    {
        // Indexed by command - 1438, so the order of the texts must follow the order of the ids.
        static const char *const warnings[] = {
            "GameScripting::process - randomOffsetValue with zero or negative input.",
            "GameScripting::process - randomPositiveOffsetValue with zero or negative input.",
            "GameScripting::process - randomNegativeOffsetValue with zero or negative input."};
        const int n = f.intData;
        if (n < 1)
        {
            // Unlike the plain random commands, a bad range leaves the register as it was, since
            // these commands add to a value that is already there.
            f.warning(warnings[f.command - 1438]);
            return true;
        }
        // With n = 3 and r = 12, command 1438 takes 12 % 7 = 5 and adds 5 - 3 = 2. Command 1439
        // takes 12 % 4 = 0 and adds that, and 1440 subtracts it.
        const int r = f.game->getGameRandom().nextInt();
        // The spans are counted wide: 2n + 1 and n + 1 pass the int range
        // for the largest n.
        if (f.command == 1438)
            value += int(r % (2 * int64_t(n) + 1) - n);
        else if (f.command == 1439)
            value += int(r % (int64_t(n) + 1));
        else
            value -= int(r % (int64_t(n) + 1));
        return true;
    }
    case 1451:
    {
        if (f.stringData == nullptr)
        {
            f.error("GameScripting::process - startScriptProcess parameter missing.");
            return true;
        }
        const char *text = f.text();
        // A "$" with no string value ends here, before parseProcessCall could take the "$" itself
        // for a process name.
        if (std::strcmp(text, "$") == 0 && gsd.getStringValue() == nullptr)
        {
            f.error("GameScripting::process - startScriptProcess, null string value.");
            return true;
        }
        std::string name;
        std::vector<int> parameters;
        // The text may carry arguments, as in "name(1, 2)". They are split off and turned into
        // ints before the process is started with the bare name.
        MiscScripting::parseProcessCall(text, name, parameters, f.game->getGameScripting());
        value = f.game->startCustomScriptProcess(name.c_str(), UNIFIED_HANDLE_NONE, &parameters);
        // Being in the menus is only a warning here, given after the process has been started; the
        // variant for a unit below refuses outright.
        if (!f.game->isInCombat() && !Game::isStartingCombat())
            f.warning("GameScripting::process - startScriptProcess called while in menus (will not run until in "
                      "mission).");
        return true;
    }
    case 1452:
        // The tests run from the parameter to the unit to the game state, and the first failure
        // decides the message. On each failure the value register keeps its old content. The text
        // is passed on whole, with no argument list taken from it.
        if (f.stringData == nullptr)
            f.error("GameScripting::process - startScriptProcessForUnit parameter missing.");
        else if (std::strcmp(f.text(), "$") == 0 && gsd.getStringValue() == nullptr)
            f.error("GameScripting::process - startScriptProcessForUnit, null string value.");
        else if (unit == nullptr)
            f.error("GameScripting::process - Attempt to startScriptProcessForUnit for null unit.");
        else if (!f.game->isInCombat())
            f.error("GameScripting::process - Attempt to startScriptProcessForUnit while in menus.");
        else
            value = f.game->startCustomScriptProcessForUnit(f.text(), unit, nullptr);
        return true;
    case 1458:
        f.game->saveTemporary();
        return true;
    case 1459:
        f.game->applyTemporarySave();
        return true;
    case 1460:
    case 1461:
        // These two use stringData as it stands, where most of the commands around them go through
        // f.text().
        if (f.stringData == nullptr)
            f.warning(f.command == 1460 ? "GameScripting::process - saveGame parameter missing, expected save id."
                                        : "GameScripting::process - loadGame parameter missing, expected save id.");
        else if (f.command == 1460)
            f.game->saveGame(f.stringData);
        else
            f.game->loadGame(f.stringData);
        return true;
    case 1462:
    case 1463:
        if (f.text() == nullptr)
            f.error(std::string("GameScripting::process - ") + f.name() + " parameter missing.");
        else
            showOn(f, expandLocaleGuiString(f.text()), f.command == 1462 ? 1 : 2, 700, 5);
        // Both show a text from the GUI bank for 700 ms on channel 5 and differ only in priority,
        // 1 or 2.
        return true;
    case 1464:
        // The range test comes first so that a register holding some other kind of number does not
        // reach the call that stops a process.
        if (!inProcessIdRange(&value))
            f.error("GameScripting::process - stopScriptProcessById value out of range (script process id "
                    "expected in value).");
        else
            f.game->stopCustomScriptProcessById(value.getStoredValue());
        return true;
    case 1465:
    {
        if (f.text() == nullptr)
        {
            f.error("GameScripting::process - playLipsync parameter missing.");
            return true;
        }
        if (unit == nullptr)
        {
            f.warning("GameScripting::process - Attempt to playLipsync for null unit.");
            return true;
        }
        Character *character = unit->getCharacter();
        if (character == nullptr || character->getLipsyncId().empty())
        {
            f.warning("GameScripting::process - Attempt to playLipsync for unit with no lipsync id.");
            return true;
        }
        ui::GameUI *gameUI = f.ui();
        sfx::LipsyncManager *lipsync = gameUI != nullptr ? gameUI->getLipsyncManager() : nullptr;
        if (lipsync != nullptr)
        {
            // The speech file name is localized before its amplitudes are loaded; a null result is
            // replaced by an empty name because it is handed on as text.
            const char *file = localizeSpeechString(f.text());
            lipsync->playLipsync(character->getLipsyncId(), lipsync->loadAmplitudeArray(file != nullptr ? file : ""),
                                 ui::GameUI::speechStartTime);
        }
        // Asked after the playback attempt, so the warning reflects the manager's state at that
        // point. It also covers a missing manager or UI.
        if (lipsync == nullptr || !lipsync->isActive())
            f.warning("GameScripting::process - Attempt to playLipsync when lipsync manager is inactive.");
        return true;
    }
    case 1470:
        // Pauses with a zero counter and leaves waitRemainder alone, so time carried over from
        // earlier waits is not lost.
        gsd.waitCounter = 0;
        *f.pause = true;
        return true;
    case 1472:
        value = f.process->getId();
        return true;
    case 1473:
        if (!inProcessIdRange(&value))
        {
            f.error("GameScripting::process - isScriptProcessOfValueCinematic value out of range (script process "
                    "id expected in value).");
            // The register held the id to test, so it is set to 0 on failure; otherwise the script
            // would read the bad id as a true answer.
            value = 0;
        }
        else
            value = value.getStoredValue() == f.game->getCinematicScriptProcessId() ? 1 : 0;
        return true;
    case 1474:
        clearChannel(f, 3);
        return true;
    case 1475:
        clearChannel(f, 4);
        return true;
    case 1476:
        clearChannel(f, 5);
        return true;
    case 1487:
        // The register becomes a player number and is added to option ids in setProfile, so
        // anything but a set value from 0 to 3 stops here.
        if (!value.isInitialized() || value.getStoredValue() < 0 || value.getStoredValue() > 3)
            f.warning("GameScripting::process - setProfile value out of range.");
        else if (f.stringData == nullptr)
            f.warning("GameScripting::process - setProfile parameter missing.");
        else
            setProfile(f, f.stringData);
        return true;
    case 1488:
        // The null test matters: forFirstPersonPlayers takes a null unit to mean every
        // first-person player, which would give each of them a death.
        if (unit == nullptr)
            f.warning("GameScripting::process - Attempt to statDeath for null unit.");
        else
            forFirstPersonPlayers(f, unit, [](GameStats *s, const char *) { s->addDeath(); }, nullptr);
        return true;
    case 1489:
        if (f.stringData == nullptr)
            f.warning("GameScripting::process - statKill parameter missing.");
        else if (gsd.eventUnit == nullptr)
            f.warning("GameScripting::process - Attempt to statKill for null shooter unit.");
        else
            forFirstPersonPlayers(f, gsd.eventUnit, [](GameStats *s, const char *t) { s->addKill(t); },
                                  f.stringData);
        return true;
    case 1490:
        if (f.stringData == nullptr)
            f.warning("GameScripting::process - statPickup parameter missing.");
        else if (unit == nullptr)
            f.warning("GameScripting::process - Attempt to statPickup for null unit.");
        else
            forFirstPersonPlayers(f, unit, [](GameStats *s, const char *t) { s->addPickup(t); }, f.stringData);
        return true;
    case 1491:
        if (f.stringData == nullptr)
            f.warning("GameScripting::process - statMarker parameter missing.");
        else
            forFirstPersonPlayers(f, nullptr, [](GameStats *s, const char *t) { s->setMarker(t); }, f.stringData);
        return true;
    case 1495:
        if (f.stringData == nullptr)
            f.error("GameScripting::process - getLocaleStringLength parameter missing.");
        else
        {
            const char *text = getLocaleSubtitleString(f.stringData);
            // This counts bytes, not characters, so a letter stored in several bytes counts
            // several times. A string that is not found gives 0.
            value = text != nullptr ? int(std::strlen(text)) : 0;
        }
        return true;
    case 1496:
        // The negative base asks subtitleMessage for a fixed 240000 ms. The text shares channel 0
        // with the plain message command, so each replaces the other and 1412 clears both.
        subtitleMessage(f, "GameScripting::process - characterMessageNoFace parameter missing.", 0, 1, -240000);
        return true;
    case 1497:
    case 1498:
    case 1499:
    {
        // Indexed by command - 1497, in the order subtitle, GUI, speech, the same order as the
        // choice of bank below.
        static const char *const errors[] = {
            "GameScripting::process - Attempt to localizeSubtitleStringValue for null string.",
            "GameScripting::process - Attempt to localizeGUIStringValue with null string.",
            "GameScripting::process - Attempt to localizeSpeechStringValue with null string."};
        const char *text = gsd.getStringValue();
        if (text == nullptr)
        {
            f.error(errors[f.command - 1497]);
            return true;
        }
        // Works on a copy because the text belongs to the string register, which is rewritten
        // below. The result is copied as well, so setStringValue is not handed a pointer into the
        // text it replaces.
        const std::string copy = text;
        const char *expanded = f.command == 1497   ? expandLocaleSubtitleString(copy.c_str())
                               : f.command == 1498 ? expandLocaleGuiString(copy.c_str())
                                                   : localizeSpeechString(copy.c_str());
        gsd.setStringValue(expanded != nullptr ? std::string(expanded).c_str() : nullptr);
        return true;
    }
    case 1500:
    case 1501:
    {
        ui::GameUI *gameUI = f.ui();
        ui::GameConsoleWindow *window =
            gameUI != nullptr && gameUI->getConsole() != nullptr ? gameUI->getConsole()->getWindow() : nullptr;
        // A missing UI, console or window all end in the same warning, and nothing is logged to
        // the console.
        if (window == nullptr)
        {
            f.warning(std::string("GameScripting::process - Attempt to ") + f.name() +
                      " when no error window exists.");
            return true;
        }
        if (f.command == 1500)
            window->logLine(std::to_string(f.valueRegister()).c_str(), 3);
        else
            window->logLine(gsd.getStringValue() != nullptr ? gsd.getStringValue() : "(null)", 3);
        return true;
    }
    case 1515:
        if (f.stringData == nullptr)
            f.error("GameScripting::process - consoleMiniQuery parameter missing.");
        else if (ui::GameUI *gameUI = f.ui())
        {
            // The console is shown before it is asked for, and the query is started before its
            // input line is filled.
            gameUI->showConsole();
            if (ui::GameConsole *console = gameUI->getConsole())
            {
                console->startMiniQuery();
                console->setInputLine(f.stringData);
            }
        }
        return true;
    case 1516:
        if (f.stringData == nullptr)
            f.error("GameScripting::process - isScriptLoaded parameter missing.");
        else
            value = ScriptManager::getInstance()->getScript(f.stringData) != nullptr ? 1 : 0;
        return true;
    case 1561:
        if (f.stringData == nullptr)
            f.error("GameScripting::process - startScriptProcessForUnifiedHandle parameter missing.");
        else if (f.game == nullptr || !f.game->isInCombat())
            f.error("GameScripting::process - Attempt to startScriptProcessForUnifiedHandle while in menus.");
        else if (gsd.unifiedHandle == UNIFIED_HANDLE_NONE)
            f.warning("GameScripting::process - Attempt to startScriptProcessForUnifiedHandle for unified handle "
                      "none.");
        else
            value = f.game->startCustomScriptProcess(f.text(), gsd.unifiedHandle, nullptr);
        return true;
    case 1568:
        // There is no null test here, so without a current unit the time of death is marked for
        // every player with a first-person unit.
        forFirstPersonPlayers(f, unit, [](GameStats *s, const char *) { s->markTimeOfDeath(); }, nullptr);
        return true;
    case 1576:
        if (f.stringData == nullptr)
            f.error("MiscScripting::process - setEngineMetaValueInt, parameter missing.");
        else
        {
            if (!EngineMetaValues::hasMetaValue(f.stringData))
                f.warning("MiscScripting::process - setEngineMetaValueInt, requested meta value did not exist "
                          "(define it before use to remove this warning).");
            else if (!EngineMetaValues::isMetaValueInt(f.stringData))
                f.warning("MiscScripting::process - setEngineMetaValueInt, requested meta value is not int type "
                          "(should use a meta key as single type only).");
            // The warnings do not stop the write: the key is set even if it did not exist or held
            // another type.
            EngineMetaValues::setMetaValueInt(f.stringData, value.getStoredValue());
        }
        return true;
    case 1577:
        if (f.stringData == nullptr)
            f.error("MiscScripting::process - getEngineMetaValueInt, parameter missing.");
        else
        {
            if (!EngineMetaValues::hasMetaValue(f.stringData))
                f.warning("MiscScripting::process - getEngineMetaValueInt, requested meta value did not exist "
                          "(define it before use to remove this warning).");
            else if (!EngineMetaValues::isMetaValueInt(f.stringData))
                f.warning("MiscScripting::process - getEngineMetaValueInt, requested meta value is not int type "
                          "(should use a meta key as single type only).");
            // A key that does not exist reads as 0. One of another type is still read as an int
            // after the warning.
            value = EngineMetaValues::hasMetaValue(f.stringData) ? EngineMetaValues::getMetaValueInt(f.stringData)
                                                                  : 0;
        }
        return true;
    case 1578:
        if (f.stringData == nullptr)
            f.error("MiscScripting::process - defineEngineMetaValueInt, parameter missing.");
        else if (!EngineMetaValues::hasMetaValue(f.stringData))
            EngineMetaValues::setMetaValueInt(f.stringData, 0);
        else if (!EngineMetaValues::isMetaValueInt(f.stringData))
            f.warning("MiscScripting::process - defineEngineMetaValueInt, requested meta value already exists with "
                      "different type (should use a meta key as single type only).");
        return true;
    case 1580:
        if (f.stringData == nullptr)
        {
            // Each failure also answers 0, so a script that tests the register takes the process
            // as not running.
            value = 0;
            f.error("MiscScripting::process - isRunningScriptProcessForUnit missing parameter");
        }
        else if (unit == nullptr)
        {
            value = 0;
            f.error("MiscScripting::process - isRunningScriptProcessForUnit for null unit");
        }
        else
            value = f.game->isCustomScriptProcessRunning(f.text(), unit) ? 1 : 0;
        return true;
    case 1581:
    case 1582:
        // The null test guards runImmediately, which builds a std::string from the text. The two
        // ids differ only in whether the current unit is passed along.
        if (f.text() == nullptr)
            f.error("GameScripting::process - runScriptProcessImmediately parameter missing.");
        else if (f.command == 1582 && unit == nullptr)
            f.error("GameScripting::process - Attempt to runScriptProcessImmediatelyForUnit for null unit.");
        else
            runImmediately(f, f.command == 1582 ? unit : nullptr);
        return true;
    case 1584:
        f.error("MiscScripting::process - openCombatSubWindowWithText not available in this project.");
        // True marks the id as dealt with, so the caller does not report it as unknown on top of
        // this error.
        return true;
    case 1585:
    {
        // Tells whether a file can be opened for reading. It is closed at once, as only the answer
        // is wanted, and a missing parameter answers 0.
        NqFile *file = f.stringData != nullptr ? nq_fopen(f.stringData, "rb") : nullptr;
        value = file != nullptr ? 1 : 0;
        if (file != nullptr)
            nq_fclose(file);
        return true;
    }
    case 1512:
        ChatClient::getInstance(f.game)->connect();
        return true;
    case 1513:
        if (f.stringData == nullptr)
            f.error("GameScripting::process - chatSend parameter missing.");
        else if (std::strcmp(f.stringData, "$") == 0 && gsd.getStringValue() == nullptr)
            f.error("GameScripting::process - chatSend, null string value.");
        else
            ChatClient::getInstance(f.game)->send(f.text());
        return true;
    case 1514:
        ChatClient::getInstance(f.game)->receive();
        return true;
    case 1517:
        if (f.stringData == nullptr)
            f.error("GameScripting::process - chatSendMessage parameter missing.");
        else if (std::strcmp(f.stringData, "$") == 0 && gsd.getStringValue() == nullptr)
            f.error("GameScripting::process - chatSendMessage, null string value.");
        else
            ChatClient::getInstance(f.game)->send(
                (std::string("{KXC_S}message ") + f.text() + "{KXC_E}").c_str());
        return true;
    case 1426:
    case 1533:
    case 1534:
    case 1535:
    case 1536:
        // These ids are accepted and do nothing; returning true keeps them from being reported as
        // unknown.
        return true;
    default:
        // False passes the id on to the next group in MiscScripting::process.
        return false;
    }
}

// Ids that are turned away before any group sees them: those outside 1400 to 1595 and the gaps
// within. For example 1545 is refused while 1546 goes on to the groups.
bool refused(int command)
{
    return command < 1400 || command > 1595 || command == 1539 || (command >= 1542 && command <= 1545) ||
           command == 1548 || command == 1549 || (command >= 1552 && command <= 1554) || command == 1560 ||
           (command >= 1562 && command <= 1565);
}

// The commands that reach into the game itself (randoms, processes, saves).
bool needsGame(int command)
{
    // With no game, process answers a listed id with a warning and goes no further, which is why
    // the cases for these ids can use f.game directly.
    switch (command)
    {
    case 1401:
    case 1437:
    case 1438:
    case 1439:
    case 1440:
    case 1451:
    case 1452:
    case 1458:
    case 1459:
    case 1460:
    case 1461:
        return true;
    default:
        return false;
    }
}

} // namespace

// Turns milliseconds into whole ticks and keeps the rest for the next wait, so that rounding does
// not build up. From a remainder of 0, 1000 ms gives 66 ticks, a counter of 65 and a remainder of
// 10; the next 1000 ms starts from 1010 and gives 67 ticks, a counter of 66 and a remainder of 5.
void MiscScripting::wait(GameScriptData &gsd, int milliseconds, bool *pause)
{
    // The sum is made in 64 bits, since the remainder plus a wait near INT_MAX would overflow an
    // int.
    const int total = saturatedInt(int64_t(gsd.waitRemainder) + milliseconds);
    const int ticks = total / tickMs;
    gsd.waitRemainder = total - ticks * tickMs;
    // A negative wait leaves a negative rest: -20 ms gives -1 tick and -5. It is dropped so that
    // it does not shorten the next wait.
    if (gsd.waitRemainder < 0)
        gsd.waitRemainder = 0;
    // The counter is one less than the ticks and never negative. A wait of under one tick still
    // pauses the script, with a counter of 0.
    gsd.waitCounter = ticks - 1 < 0 ? 0 : ticks - 1;
    *pause = true;
}

// Splits "name(a, b)" into the name and its int arguments. Each argument is resolved by
// getGlobalIntVariableValue, or is 0 without a scripting object. The text must not be null.
void MiscScripting::parseProcessCall(const char *text, std::string &name, std::vector<int> &parameters,
                                     GameScripting *scripting)
{
    const std::string whole = text;
    // Cleared before the early returns, so a call without arguments does not keep those of an
    // earlier one.
    parameters.clear();
    const size_t open = whole.find('(');
    // With no parenthesis, open is npos and substr takes the whole text as the name.
    name = whole.substr(0, open);
    // "name", "name(" and "name()" all end here with no parameters.
    if (open == std::string::npos || open + 1 >= whole.size() || whole[open + 1] == ')')
        return;
    // The last closing parenthesis counts, so inner ones stay part of an argument. If there is
    // none, the name is kept and the arguments are dropped.
    const size_t close = whole.rfind(')');
    if (close == std::string::npos || close < open)
        return;
    const std::string inside = whole.substr(open + 1, close - open - 1);
    size_t start = 0;
    while (start <= inside.size())
    {
        size_t comma = inside.find(',', start);
        // The last piece has no comma after it, so it runs to the end; start then becomes size + 1
        // and the loop ends.
        if (comma == std::string::npos)
            comma = inside.size();
        std::string piece = inside.substr(start, comma - start);
        // Blanks and tabs around a piece are cut off. A piece made only of them becomes empty.
        const size_t first = piece.find_first_not_of(" \t");
        const size_t last = piece.find_last_not_of(" \t");
        piece = first == std::string::npos ? "" : piece.substr(first, last - first + 1);
        // Empty pieces are skipped, not passed as 0: "1,,2" gives two parameters, and the 2
        // becomes the second one.
        if (!piece.empty())
            parameters.push_back(scripting != nullptr ? scripting->getGlobalIntVariableValue(piece.c_str()) : 0);
        start = comma + 1;
    }
}

void MiscScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                            CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    // The save-game commands get the first look, ahead of the id check below, so that check does
    // not limit which ids they may handle.
    if (processSaveGameCommand(process, command, stringData, lastValue, game))
        return;
    if (refused(command))
    {
        process->error("MiscScripting::process - Unknown command.");
        return;
    }
    // The frame bundles the call's arguments by pointer for the group functions and lives only for
    // this call.
    const misc::MiscFrame frame{process, command, intData, stringData, lastValue, gsd, game, pause};
    if (game == nullptr && needsGame(command))
    {
        frame.warning(std::string("MiscScripting::process - ") + frame.name() + " without a game.");
        return;
    }
    // The groups are tried in turn until one returns true. An id that none of them takes reaches
    // the error below.
    if (processTimingAndMessages(frame) || misc::processPlayersAndHandles(frame) ||
        misc::processWorldAndVarn(frame))
        return;
    process->error("MiscScripting::process - Unknown command.");
}

// Runs the terrain object commands, ids 2350 to 2363. The finding commands come first because they
// produce the handle; the rest pass through shared checks of parameter, handle and existence, and
// only then reach the switch that does the work.
void MiscScripting::processTerrainObject(ScriptProcess *process, int command, int intData,
                                         const char *stringData, CheckedIntValue *lastValue,
                                         GameScriptData *gsd, Game *game)
{
    (void)intData;
    if (command < 2350 || command > 2363)
    {
        process->error("MiscScripting::process - Unknown command.");
        return;
    }
    const char *s = stringData;
    ui::GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    // Null when there is no game, no UI or no terrain. A terrain that is not null therefore proves
    // that game is not null either, which the existence check relies on.
    Terrain *terrain = ui != nullptr ? ui->getTerrain() : nullptr;
    const std::string prefix = "MiscScripting::process - ";
    const auto fail = [process, &prefix](const std::string &text) { process->error((prefix + text).c_str()); };

    // The finding commands.
    if (command == 2352 || command == 2361 || command == 2363)
    {
        if (s == nullptr)
        {
            fail(std::string(GameScripting::getCommandName(command)) + " parameter missing.");
            return;
        }
        if (terrain == nullptr)
        {
            *lastValue = 0;
            return;
        }
        // Two of the searches look around gsd->position with a distance of 100, and 2361 goes by
        // id string alone. The handle is overwritten even when nothing is found, and the value
        // register then says whether it is valid.
        if (command == 2352)
            gsd->unifiedHandle = terrain->findClosestObjectOfMaterial(gsd->position, s, 100.0f);
        else if (command == 2361)
            gsd->unifiedHandle = terrain->setObjectByIdString(s);
        else
            gsd->unifiedHandle = terrain->findClosestObjectWithFilenamePart(gsd->position, s, 100.0f);
        *lastValue = isValidUnifiedHandle(gsd->unifiedHandle) ? 1 : 0;
        return;
    }

    // The string commands say a missing parameter before the handle.
    const char *missingText = nullptr;
    switch (command)
    {
    case 2354:
    case 2355:
        missingText = " parameter missing (terrain object meta key name expected).";
        break;
    case 2356:
    case 2357:
        missingText = " parameter missing (terrain object variable name expected).";
        break;
    case 2358:
        missingText = ", parameter missing (terrain object variable name expected).";
        break;
    default:
        break;
    }
    // What every failure leaves behind.
    const auto neutral = [&]()
    {
        // Only the commands that answer a question have their answer cleared, each in the register
        // it would have filled. For the others this does nothing, so the registers stay as they
        // were.
        if (command == 2350 || command == 2354 || command == 2356)
            *lastValue = 0;
        else if (command == 2351)
            gsd->unifiedHandle = 0;
        else if (command == 2355)
            gsd->setStringValue(nullptr);
    };
    const std::string name = command == 2360 ? "setTerrainObjectDamageTextureFadeFactor"
                                             : GameScripting::getCommandName(command);
    if (missingText != nullptr && s == nullptr)
    {
        fail(name + missingText);
        neutral();
        return;
    }
    // The handle is copied because neutral and some of the commands write to gsd->unifiedHandle,
    // while the code below still needs the object the command was given.
    const UnifiedHandle handle = gsd->unifiedHandle;
    // Validity is checked before the kind of object, so an empty handle gets its own message.
    if (!isValidUnifiedHandle(handle))
    {
        fail(name + ", invalid unified handle.");
        neutral();
        return;
    }
    if (!isUnifiedHandleTerrainObject(handle))
    {
        fail(name + ", object with given unified handle is not a terrain object.");
        neutral();
        return;
    }
    // The replacement commands: an object still there has none.
    if (command == 2350 || command == 2351)
    {
        if (terrain == nullptr)
            return;
        // 2350 only tells whether there is a replacement; 2351 puts it into the handle register,
        // which becomes 0 if there is none.
        const int replacement = terrain->doesObjectExist(handle) ? 0 : terrain->getReplacementForObject(handle);
        if (command == 2350)
            *lastValue = replacement != 0 ? 1 : 0;
        else
            gsd->unifiedHandle = replacement;
        return;
    }
    // The position and the id string ask the terrain itself.
    const bool askTerrain = command == 2353 || command == 2362;
    // The terrain is tested first, which also makes the use of game in the second branch valid.
    const bool exists = terrain != nullptr &&
                        (askTerrain ? terrain->doesObjectExist(handle)
                                    : game->getHandleResolver().doesObjectExist(handle));
    if (!exists)
    {
        if (command == 2362 && terrain == nullptr)
            return;
        fail(name + (askTerrain ? ", terrain object with given unified handle does not exist."
                                : ", object does not exist with given unified handle."));
        neutral();
        return;
    }
    // From here on the terrain is there, the handle names an existing terrain object and s is set
    // for the commands that need it.
    switch (command)
    {
    case 2353:
        gsd->position = terrain->getObjectPosition(handle);
        break;
    case 2354:
        *lastValue = terrain->hasMetaValue(handle, s) ? 1 : 0;
        break;
    case 2355:
        // The key is tested first so that a missing one gives a warning and a null string value.
        if (terrain->hasMetaValue(handle, s))
            gsd->setStringValue(terrain->getMetaValue(handle, s).c_str());
        else
        {
            process->warning((prefix + name + ", object type does not have requested meta key.").c_str());
            Logger::getInstance()->debug(s);
            gsd->setStringValue(nullptr);
        }
        break;
    case 2356:
    case 2357:
    {
        // The name is turned into a slot number first, and -1 means there is no such variable.
        // That is only a warning: 2356 then reads 0 and 2357 writes nothing.
        const int slot = terrain->getObjectVariableNumberByName(s);
        if (slot == -1)
        {
            process->warning((prefix + name + ", terrain object variable of given name does not exist.").c_str());
            Logger::getInstance()->debug(s);
            if (command == 2356)
                *lastValue = 0;
        }
        else if (command == 2356)
            *lastValue = terrain->getObjectVariable(handle, slot);
        else
            terrain->setObjectVariable(handle, slot, lastValue->getStoredValue());
        break;
    }
    case 2358:
    {
        // The filename must belong to a model that is already loaded; with -1 the object is left
        // unchanged.
        const int model = terrain->getModelIdForFilename(s);
        if (model == -1)
        {
            fail(name + ", no terrain object model loaded with given filename.");
            break;
        }
        // The change yields a handle of its own, and the script's handle is moved to it so that
        // later commands reach the changed object. On 0 the old handle stays.
        const int made = terrain->changeObjectTo(handle, model);
        if (made == 0)
        {
            fail(name + ", Terrain::changeObjectTo failed (internal error?).");
            break;
        }
        gsd->unifiedHandle = made;
        break;
    }
    case 2359:
        // The handle register is not cleared, so it still holds the number of the deleted object.
        terrain->deleteObject(handle);
        break;
    case 2360:
        // The factor is taken from the float register, so the script has to set that before this
        // command.
        terrain->setObjectDamageTextureFadeFactor(handle, gsd->floatValue);
        break;
    case 2362:
        gsd->setStringValue(terrain->getObjectIdString(handle).c_str());
        break;
    default:
        break;
    }
}

} // namespace game
