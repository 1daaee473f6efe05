// The item entries: an item's script run for the unit that picks it up,
// executes or uses it, with the item as the current item of the item
// commands, and the delete or disable they ask for done after the run.
#include "core/Logger.h"
#include "game/Game.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"

namespace game
{

namespace
{
// The current item for the length of a run; an item script that starts
// another keeps its own item afterwards.
class CurrentItemScope
{
  public:
    CurrentItemScope(Item *&slot, Item *item) : slot(slot), previous(slot) { slot = item; }
    ~CurrentItemScope() { slot = previous; }
    CurrentItemScope(const CurrentItemScope &) = delete;
    CurrentItemScope &operator=(const CurrentItemScope &) = delete;

  private:
    Item *&slot;
    Item *previous;
};

const ItemType *typeOf(Game *game, const Item *item)
{
    ItemManager *items = game != nullptr ? game->getItemManager() : nullptr;
    return items != nullptr ? items->getItemTypeById(item->getTypeId()) : nullptr;
}
} // namespace

bool GameScripting::runItemScript(Unit *unit, Item *item, const char *subName, bool checkSub)
{
    deleteItemAfterScript = false;
    disableItemAfterScript = false;
    disableItemTime = 0;
    if (item == nullptr)
        return false;
    const ItemType *type = typeOf(game, item);
    const char *scriptName = item->getScriptName();
    if (scriptName == nullptr && type != nullptr && type->script)
        scriptName = type->script->c_str();
    if (scriptName == nullptr)
        return false;
    Script *script = ScriptManager::getInstance()->getScript(scriptName);
    if (script == nullptr)
    {
        Logger::getInstance()->warning("GameScripting::runItemScriptImpl - Script not loaded or does not exist.");
        Logger::getInstance()->debug(scriptName);
        return false;
    }
    if (checkSub && !script->hasSub(subName))
    {
        Logger::getInstance()->debug(
            "GameScripting::runItemScriptImpl - Item script sub does not exist (but ignoring that).");
        Logger::getInstance()->debug(scriptName);
        Logger::getInstance()->debug(subName);
        return false;
    }
    ScriptProcess *process =
        unit != nullptr ? startUnitScript(unit, scriptName, subName) : startNonUnitScript(scriptName, subName);
    if (process == nullptr)
        return false;
    runToCompletion(process, RunEntry::Item, scriptName, subName, nullptr);
    // The script may have deleted the item itself.
    ItemManager *items = game->getItemManager();
    if (items != nullptr && items->isInWorld(item))
    {
        if (deleteItemAfterScript)
            items->deleteItem(item);
        else if (disableItemAfterScript)
            items->disableItem(item, disableItemTime);
    }
    deleteItemAfterScript = false;
    return true;
}

bool GameScripting::runItemExecuteScript(Unit *unit, Item *item)
{
    CurrentItemScope scope(currentItem, item);
    return runItemScript(unit, item, "execute", false);
}

bool GameScripting::runItemPickupScript(Unit *unit, Item *item)
{
    CurrentItemScope scope(currentItem, item);
    return runItemScript(unit, item, "pickup", false);
}

bool GameScripting::runNamedItemScript(Item *item, Unit *unit, const char *subName)
{
    CurrentItemScope scope(currentItem, item);
    return runItemScript(unit, item, subName, true);
}

void GameScripting::forgetItem(const Item *item)
{
    if (currentItem == item)
        currentItem = nullptr;
}

void GameScripting::runItemUseScript(Unit *unit, Item *item)
{
    if (item == nullptr)
        return;
    CurrentItemScope scope(currentItem, item);
    deleteItemAfterScript = false;
    // The type's script: an inventory item's own script name is not asked.
    const ItemType *type = typeOf(game, item);
    if (type == nullptr || !type->script)
        return;
    ScriptProcess *process = startUnitScript(unit, type->script->c_str(), "useitem");
    if (process != nullptr)
        runToCompletion(process, RunEntry::ItemUse, type->script->c_str(), "useitem", nullptr);
}

} // namespace game
