// The item commands: items placed, removed, disabled and found by type, the
// texts handed to the next item placed, timed uses of the item whose script
// runs, its model, and the spawner groups. The commands that act on the item
// whose script runs refuse while no item script runs.
#include "scripting/ItemScripting.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/Game.h"
#include "core/LocaleManager.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemProgress.h"
#include "units/Unit.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "terrain/GameMap.h"
#include "ui/GameUI.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace game
{
namespace
{
// Used for disable and respawn times; progress times are divided by progressTickMs instead. The
// two agree closely, as 1000 / 15 is about 66.7.
constexpr int ticksPerSecond = 67;
// The cap is applied before the multiplication: 999999 * 67 is 66999933, well inside an int.
constexpr int maxDisableSeconds = 999999;
constexpr int progressTickMs = 15;

// An int of the whole text, or nothing.
std::optional<int> readInt(const std::string &text)
{
    // strtol would read an empty text as 0 with nothing left over, so it has to be refused by
    // itself.
    if (text.empty())
        return std::nullopt;
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale value would spoil
    // the check below.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Trailing characters refuse the text, as in "12x". The int limits are checked as well,
    // because long is wider than int on some platforms.
    if (*end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return int(value);
}

std::optional<float> readFloat(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    char *end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // Texts such as "inf" and "nan" are accepted by strtof, and a number too large comes back as
    // infinity; none of them is let through.
    if (*end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "group,radius:type,ms,type,ms...": an entry per pair at the position. An
// unknown type or a time that is no int ends the list quietly; false when
// the text is not of that form.
bool addSpawnEntries(ItemManager &items, const char *text, const Vector3 &position)
{
    const std::string all(text);
    const size_t comma = all.find(',');
    // The colon is looked for from the comma on, so a colon inside the group name does not split
    // the text.
    const size_t colon = all.find(':', comma == std::string::npos ? 0 : comma);
    if (comma == std::string::npos || colon == std::string::npos)
        return false;
    const std::string group = all.substr(0, comma);
    const std::optional<float> radius = readFloat(all.substr(comma + 1, colon - comma - 1));
    if (!radius)
        return false;
    std::vector<std::string> fields;
    size_t from = colon + 1;
    while (true)
    {
        const size_t next = all.find(',', from);
        // For "a,5:x,100,y,200" the fields are x, 100, y, 200. Empty fields are kept, so a
        // trailing comma makes the count odd and the text is refused below.
        fields.push_back(all.substr(from, next == std::string::npos ? std::string::npos : next - from));
        if (next == std::string::npos)
            break;
        from = next + 1;
    }
    // Checked before the first entry is added, so a text of the wrong form leaves no entries
    // behind.
    if (fields.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < fields.size(); i += 2)
    {
        const int typeId = items.getItemIdByName(fields[i].c_str());
        const std::optional<int> ms = readInt(fields[i + 1]);
        // The entries added so far stay and the function still returns true, so the script gets no
        // format error for this.
        if (typeId < 0 || !ms)
            break;
        // Cut down to whole ticks: 1500 ms gives 100 ticks, and 14 ms gives 0. The product is
        // formed in 64 bits, as a long time in milliseconds times 67 can pass the int range.
        const int ticks = int(int64_t(*ms) * ticksPerSecond / 1000);
        items.addSpawnEntry(group.c_str(), typeId, fields[i].c_str(), ticks, position, *radius);
    }
    return true;
}

// Handed to the next item "addItem" places, then cleared.
std::optional<std::string> pendingSpecialString, pendingTipText, pendingHighlightText;

// Null clears the field, while an empty text counts as a pending text of its own.
void setPending(std::optional<std::string> &field, const char *text)
{
    if (text != nullptr)
        field = text;
    else
        field.reset();
}

// The pointer belongs to the field and holds until the field is set or reset.
const char *pendingText(const std::optional<std::string> &field)
{
    return field ? field->c_str() : nullptr;
}

// Bundles the arguments of one command for the helpers below; process builds one for each call.
// The helpers that look up an item or a progress log their own message and return null, so a
// caller just skips its work on null.
struct ItemCommand
{
    ScriptProcess *process;
    int command;
    const char *stringData;
    GameScriptData *gsd;
    Game *game;

    void error(const std::string &message) const
    {
        process->error(("ItemScripting::process - " + message).c_str());
    }
    void warning(const std::string &message) const
    {
        process->warning(("ItemScripting::process - " + message).c_str());
    }
    // The game keeps its item manager from start to clean-up: a command
    // after that finds none and does nothing.
    void noItemManager() const
    {
        warning(std::string(GameScripting::getCommandName(command)) + ", no item manager.");
    }
    void outsideItemScript(const char *what) const
    {
        error(std::string("Attempt to ") + what + " outside item script.");
    }
    // A log entry's terminal; an item without special string opens none.
    void openTerminal(const char *entryName) const
    {
        // A missing user interface or a missing entry name makes this a quiet no-op.
        ui::GameUI *gameUI = game->getGameUI();
        if (gameUI != nullptr && entryName != nullptr)
            gameUI->openTerminalWindow(entryName);
    }
    // The item whose script runs, or null after the outside error.
    Item *currentItem(const char *what) const
    {
        Item *item = game->getGameScripting()->getCurrentItem();
        if (item == nullptr)
            outsideItemScript(what);
        return item;
    }
    // The progress of the item whose script runs, or null after the outside
    // or not-started error.
    ItemProgress *progressOf(const char *what) const
    {
        Item *item = currentItem(what);
        if (item == nullptr)
            return nullptr;
        // The error is logged here and the same null is returned below, so the caller needs no
        // message of its own.
        if (item->getProgress() == nullptr)
            error(std::string("Attempt to ") + what + " for item with no progress started.");
        return item->getProgress();
    }

    // Starts the timed use of the current item by the unit in the unit register. A script has to
    // select that unit before the command.
    void startProgress() const
    {
        Item *item = currentItem("startProgress");
        if (item == nullptr)
            return;
        if (gsd->unit == nullptr)
        {
            error("Attempt to startProgress for null unit.");
            return;
        }
        // Creates the progress if the item has none yet. The commands that set labels, images and
        // times go through progressOf, which refuses an item without one.
        ItemProgress *progress = item->getOrCreateProgress();
        // A running progress is left as it is: a second start neither restarts it nor changes its
        // user. Only a debug line tells of it.
        if (progress->isRunning())
        {
            process->debug("ItemScripting::process - Attempt to startProgress for item with another progress running.");
            return;
        }
        // The unit's place and its turn around y at this moment are handed over along with the
        // unit.
        progress->start(gsd->unit, gsd->unit->getPosition(), gsd->unit->getRotation().y);
    }

    // The nearest item of the named type, or null after the messages.
    Item *nearestOfType(const char *label, const char *noneText)
    {
        // Checked in the order parameter, manager, type, item, so the message names the first
        // thing that is missing. A result other than null also proves that the item manager
        // exists, which the callers in process rely on.
        if (stringData == nullptr)
        {
            error(std::string(label) + " parameter missing, item type expected.");
            return nullptr;
        }
        ItemManager *items = game->getItemManager();
        if (items == nullptr)
        {
            noItemManager();
            return nullptr;
        }
        const int typeId = items->getItemIdByName(stringData);
        if (typeId < 0)
        {
            error(std::string(label) + ", item type with given name not found.");
            return nullptr;
        }
        // Nearest is meant from the position register, not from the item or unit whose script
        // runs.
        Item *item = items->getNearestItemOfType(gsd->position, items->getItemTypeById(typeId));
        // Finding no such item is a warning, while a bad type name is an error: the item may
        // simply have been taken already.
        if (item == nullptr)
            warning(std::string(label) + ", " + noneText);
        return item;
    }

    // Places an item at the position register, turned by the value register, with the script named
    // by the string register and with the pending texts.
    void addItem(CheckedIntValue *lastValue)
    {
        if (stringData == nullptr)
        {
            error("AddItem parameter missing, item type expected.");
            return;
        }
        ItemManager *items = game->getItemManager();
        if (items == nullptr)
        {
            noItemManager();
            return;
        }
        // A copy is clamped to the map, so the script's position register keeps the unclamped
        // point.
        Vector3 at = gsd->position;
        if (GameMap *map = game->getGameMap())
            map->clampToInnerBounds(at.x, at.z);
        // The item manager warns of an unknown type itself.
        Item *item = items->createNewItem(items->getItemIdByName(stringData), at);
        // The pending texts are not cleared on this path; they wait for the next item that is
        // really placed.
        if (item == nullptr)
            return;
        Vector3 rotation = item->getRotation();
        // The register value is added to the rotation the new item came with and does not replace
        // it. A script that wants no extra turn must have 0 in the register.
        rotation.y += float(lastValue->getStoredValue());
        item->setRotation(rotation);
        // A null string register leaves the new item's script name untouched.
        if (gsd->getStringValue() != nullptr)
            item->setScriptName(gsd->getStringValue());
        // Both setters get null when nothing is pending, unlike the highlight text below, which is
        // set only if one was given.
        item->setSpecialString(pendingText(pendingSpecialString));
        item->setCustomTipText(pendingText(pendingTipText));
        // Comes after the rotation is set, so the physics object is made for an item already in
        // its final pose.
        if (getOptionBool(OPTION_PHYSICS_ENABLED))
            items->createItemPhysics(item, item->getTypeId(), game->getGamePhysics());
        if (pendingHighlightText)
            item->setHighlightText(*pendingHighlightText);
        // Cleared once the item has them, or the next addItem would hand the same texts to another
        // item.
        pendingSpecialString.reset();
        pendingTipText.reset();
        pendingHighlightText.reset();
    }
};

} // namespace

// Sends a command to its case. Some cases act on the item whose script runs, found through
// currentItem or progressOf; others find an item by type near the position register; the rest
// change the pending texts, the terminal window or the spawner groups.
void ItemScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                            CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    (void)pause;
    // Without a game (a bare script bridge) there is nothing to act on.
    if (game == nullptr || gsd == nullptr || lastValue == nullptr)
    {
        process->error("ItemScripting::process - Unknown command.");
        return;
    }
    ItemCommand c{process, command, stringData, gsd, game};
    // May be null after clean-up. The cases that reach an item through nearestOfType need no check
    // of their own, as it returns null in that case.
    ItemManager *items = game->getItemManager();
    switch (command)
    {
    case 1000: // removeItem
        // Only a flag is raised: the item stays in place while its script is still running, and
        // later commands of the same sub can still use it.
        game->getGameScripting()->deleteItemAfterScript = true;
        break;
    case 1001:
        c.addItem(lastValue);
        break;
    case 1002:
        if (Item *item = c.nearestOfType("removeClosestItemOfType", "no item of given type found for deletion."))
            items->deleteItem(item);
        break;
    case 1003:
    case 1004:
        if (Item *item = c.nearestOfType("stop/startBlinkingForClosestItemOfType", "no item of given type found."))
            item->setBlinking(command == 1004);
        break;
    case 1005: // disableItem
        // A negative time is refused and leaves both the flag and the time unchanged.
        if (intData < 0)
        {
            process->error(
                "GameScripting::process - disableItem value out of range, non-negative disable time expected.");
            break;
        }
        if (intData == 0)
            process->debug("GameScripting::process - disableItem with zero time parameter, thus item will never re-enable.");
        game->getGameScripting()->disableItemAfterScript = true;
        // Seconds to ticks: 10 becomes 670. As with removal, the values are left on the script
        // bridge and the item is not touched here.
        game->getGameScripting()->disableItemTime = std::min(intData, maxDisableSeconds) * ticksPerSecond;
        break;
    case 1006:
        if (Item *item = c.nearestOfType("disableClosestItemOfType", "no item of given type found for deletion."))
            items->disableItem(item, 0);
        break;
    case 1007:
    case 1010:
    case 1017:
        // The parameter is checked first, so a missing label is reported even when no item script
        // runs.
        if (stringData == nullptr)
        {
            c.error(std::string(command == 1007 ? "setProgressLabel" : command == 1010 ? "setProgressDoneLabel"
                                                                                       : "setProgressInterruptedLabel") +
                    " parameter missing, label text expected.");
            break;
        }
        if (ItemProgress *progress = c.progressOf(command == 1007   ? "setProgressLabel"
                                                  : command == 1010 ? "setProgressDoneLabel"
                                                                    : "setProgressInterruptedLabel"))
        {
            // Without a subtitle bank the text stands as it is.
            const char *label = expandLocaleSubtitleString(stringData);
            // The expansion gives null when it has no text, and the script's own text is then
            // shown.
            if (label == nullptr)
                label = stringData;
            if (command == 1007)
                progress->setLabel(label);
            else if (command == 1010)
                progress->setDoneLabel(label);
            else
                progress->setInterruptedLabel(label);
        }
        break;
    case 1011:
    case 1012:
        if (stringData == nullptr)
        {
            c.error(std::string(command == 1011 ? "setProgressBarImage" : "setProgressBarBorderImage") +
                    " parameter missing, image filename expected.");
            break;
        }
        if (ItemProgress *progress = c.progressOf(command == 1011 ? "setProgressBarImage" : "setProgressBorderImage"))
        {
            if (command == 1011)
                progress->setBarImage(stringData);
            else
                progress->setBorderImage(stringData);
        }
        break;
    case 1008:
    case 1009:
        // Refuses times shorter than one tick, and with them zero and negative ones: 14 / 15 is 0.
        // Longer times are cut down to whole ticks, so 100 ms becomes 6 ticks, which is 90 ms.
        if (intData / progressTickMs < 1)
        {
            c.error(command == 1008 ? "setProgressTotalTime parameter invalid, progress total time expected (msec)."
                                    : "setProgressTickTime parameter invalid, progress tick interval expected (msec).");
            break;
        }
        if (ItemProgress *progress = c.progressOf(command == 1008 ? "setProgressTotalTime" : "setProgressTickTime"))
        {
            if (command == 1008)
                progress->setTotalTicks(intData / progressTickMs);
            else
                progress->setTickInterval(intData / progressTickMs);
        }
        break;
    case 1013:
        // Back from ticks to milliseconds, so the result is a multiple of 15. Without a progress
        // the value register keeps its former value.
        if (ItemProgress *progress = c.progressOf("getProgressDoneTime"))
            *lastValue = progress->getTicksDone() * progressTickMs;
        break;
    case 1014:
        c.startProgress();
        break;
    case 1015:
    case 1016:
    {
        const char *what = command == 1015 ? "stopProgress" : "interruptProgress";
        Item *item = c.currentItem(what);
        if (item == nullptr)
            break;
        // Checked here instead of through progressOf, because stopping what was never started
        // deserves a warning and not an error.
        if (item->getProgress() == nullptr)
        {
            c.warning(std::string("Attempt to ") + what + " for item with no progress running.");
            break;
        }
        if (command == 1015)
            item->getProgress()->stop();
        else
            item->getProgress()->interrupt();
        break;
    }
    case 1018:
        // With no parameter the current item is not even asked for, so one mistake gives one
        // message.
        if (stringData == nullptr)
            c.error("changeItemModel parameter missing, model filename expected.");
        else if (Item *item = c.currentItem("changeItemModel"))
            items->changeItemModel(item, stringData);
        break;
    case 1019:
        if (stringData == nullptr)
            c.error("changeItemModelForClosestItemOfTypeToStringValue parameter missing, item type name expected.");
        else if (items != nullptr)
        {
            // The item manager warns of an unknown type itself.
            const int typeId = items->getItemIdByName(stringData);
            // Differs from the other closest-item commands: when no item of the type is found,
            // nothing is logged. The parameter names the item type, and the new model comes from
            // the string register.
            if (typeId >= 0)
                if (Item *item = items->getNearestItemOfType(gsd->position, items->getItemTypeById(typeId)))
                    items->changeItemModel(item, gsd->getStringValue());
        }
        break;
    case 1020:
        if (items != nullptr)
            items->deleteLongTimeDisabledItems();
        break;
    case 1021:
        if (items != nullptr)
            items->reEnableTimeDisabledItems();
        break;
    case 1022:
        if (Item *item = c.currentItem("setItemHighlightStyle"))
            item->setHighlightStyle(intData);
        break;
    case 1023:
    case 1024:
        if (Item *item = c.currentItem("setItemHighlightText"))
        {
            // Command 1023 takes its parameter, 1024 the item's own special string. A missing text
            // becomes an empty one, so null does not reach the setter.
            const char *text = command == 1023 ? stringData : item->getSpecialString();
            item->setHighlightText(text != nullptr ? text : "");
        }
        break;
    case 1025:
        if (stringData == nullptr)
            c.error("openTerminalWindow parameter missing.");
        else
            c.openTerminal(stringData);
        break;
    case 1026:
        if (ui::GameUI *gameUI = game->getGameUI())
            gameUI->closeTerminalWindow();
        break;
    case 1027:
        // The text waits for the next item addItem places; the item whose script runs does not
        // change.
        if (stringData == nullptr)
            c.error("setItemSpecialString parameter missing.");
        else
            setPending(pendingSpecialString, stringData);
        break;
    case 1028:
        pendingSpecialString.reset();
        break;
    case 1029:
        if (Item *item = c.currentItem("openTerminalWindowByItemSpecialString"))
            c.openTerminal(item->getSpecialString());
        break;
    case 1030:
        // The string register is checked here because openTerminal would pass over null without a
        // word.
        if (gsd->getStringValue() == nullptr)
            c.error("Attempt to openTerminalWindowByStringValue with null string value.");
        else
            c.openTerminal(gsd->getStringValue());
        break;
    case 1031:
        // The register takes over whatever the item has, so a script must be ready for no string
        // at all.
        if (Item *item = c.currentItem("getItemSpecialString"))
            gsd->setStringValue(item->getSpecialString());
        break;
    case 1032:
        if (stringData == nullptr)
            c.error("setItemCustomTipText parameter missing.");
        else
            setPending(pendingTipText, stringData);
        break;
    case 1033:
        pendingTipText.reset();
        break;
    case 1034:
        if (Item *item = c.currentItem("getItemCustomTipText"))
            gsd->setStringValue(item->getCustomTipText());
        break;
    case 1035:
        // Unlike setItemHighlightText, which changes the current item at once, this one waits for
        // the next item placed.
        if (stringData == nullptr)
            c.error("setItemCustomHighlightText parameter missing.");
        else
            setPending(pendingHighlightText, stringData);
        break;
    case 1036:
        pendingHighlightText.reset();
        break;
    case 1037:
        if (ItemProgress *progress = c.progressOf("setProgressInterruptPercent"))
            progress->setInterruptPercent(intData);
        break;
    case 1038:
        // The entries of one text share the position register's point and the one radius. If the
        // form is wrong, the error shows the expected one.
        if (stringData == nullptr)
            c.error("Attempt to createItemSpawner with null string value.");
        else if (items != nullptr && !addSpawnEntries(*items, stringData, gsd->position))
            c.error("createItemSpawner expects format \"groupname,radius:itemname,respawntime,itemname,respawntime...\".");
        break;
    case 1039:
    case 1040:
        if (stringData == nullptr)
            c.error("Attempt to (de)activateItemSpawnerGroup with null string value.");
        else if (items != nullptr)
        {
            ItemSpawnerGroup *group = items->findSpawnerGroup(stringData);
            // A group that is not known yet is created, so a script can switch a group on or off
            // before the first spawner entry names it.
            if (group == nullptr)
                group = items->createSpawnerGroup(stringData);
            // Command 1039 switches the group on, 1040 off.
            items->setSpawnerGroupActive(group, command == 1039);
        }
        break;
    case 1041:
        if (Item *item = c.currentItem("itemPosition"))
            gsd->position = item->getPosition();
        break;
    default:
        process->error("ItemScripting::process - Unknown command.");
        break;
    }
}

// The pending texts belong to the program and not to a process, so without this a text that no
// item took would go to the first item placed later on.
void ItemScripting::reset()
{
    pendingSpecialString.reset();
    pendingTipText.reset();
    pendingHighlightText.reset();
}

// Null when nothing is pending. The pointer must not be kept past the next command that sets,
// clears or uses up the text.
const char *ItemScripting::getPendingSpecialString()
{
    return pendingText(pendingSpecialString);
}

} // namespace game
