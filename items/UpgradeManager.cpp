// The upgrade types and the buying and applying of upgrades.
#include "items/UpgradeManager.h"

#include "core/Logger.h"
#include "core/SimpleParser.h"
#include "items/Item.h"
#include "items/RecordBlocks.h"
#include "units/Unit.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace game
{

namespace
{

// The table shared by all managers, indexed by upgrade id. The loaded flag says that a load was
// started, not that it succeeded.
struct UpgradeTypes
{
    UpgradeType records[UPGRADE_TYPE_AMOUNT];
    bool loaded = false;
};

// The table is built on the first call, so it is ready however early a manager is constructed.
UpgradeTypes &types()
{
    static UpgradeTypes table;
    return table;
}

// The three character upgrades are paid with character parts.
bool isCharacterUpgrade(const UpgradeType &type)
{
    // A type without a part counts as an ordinary upgrade and is paid with "upgradepart".
    if (!type.part)
        return false;
    for (const char *part : {"surv_napalm", "surv_marine", "surv_sniper"})
        if (*type.part == part)
            return true;
    return false;
}

} // namespace

// Only a manager that finds the flag down reads the file; later ones reuse the shared table.
UpgradeManager::UpgradeManager(IUpgradeHost &host) : host(host)
{
    if (!areUpgradeTypesLoaded())
        loadUpgradeTypes();
}

void UpgradeManager::loadUpgradeTypes()
{
    Logger::getInstance()->debug("UpgradeManager::loadUpgradeTypes - About to load upgrade types.");
    // Clearing comes first because it also lowers the flag. The flag is raised before the file is
    // opened, so after a failed load the table stays empty and the next constructor does not try
    // again.
    deleteUpgradeTypes();
    types().loaded = true;
    SimpleParser parser;
    if (!parser.loadFile(fileName))
    {
        Logger::getInstance()->error(std::string("UpgradeManager::loadUpgradeTypes - Failed to load upgrade types: ") +
                                     fileName);
        return;
    }
    parse(parser);
}

// Replaces the whole shared table, so every manager sees the new types. Pointers from
// getUpgradeTypeById stay valid but then show the new contents.
void UpgradeManager::loadUpgradeTypesFromMemory(const char *text, int length)
{
    deleteUpgradeTypes();
    types().loaded = true;
    SimpleParser parser;
    parser.loadMemoryFile(text, length);
    parse(parser);
}

bool UpgradeManager::areUpgradeTypesLoaded()
{
    return types().loaded;
}

void UpgradeManager::deleteUpgradeTypes()
{
    for (UpgradeType &type : types().records)
        type = UpgradeType();
    types().loaded = false;
}

void UpgradeManager::parse(SimpleParser &parser)
{
    const RecordBlockFormat format{"UpgradeManager::loadUpgradeTypes", "upgrade", "upgrades", UPGRADE_TYPE_AMOUNT - 1};
    UpgradeType *records = types().records;
    readRecordBlocks(parser, format,
                     [&](int current, const char *key, const char *value)
                     {
                         // The format's lastRecord is UPGRADE_TYPE_AMOUNT - 1, so current is
                         // always a valid index here.
                         UpgradeType &type = records[current];
                         auto text = [&](std::optional<std::string> &field)
                         {
                             if (value[0] == '\0')
                                 field.reset();
                             else
                                 field = value;
                         };
                         if (std::strcmp(key, "name") == 0)
                             text(type.name);
                         else if (std::strcmp(key, "script") == 0)
                         {
                             // Only lower-numbered records are compared, so repeating the key
                             // within one record is no duplicate. A duplicate is reported but
                             // still stored below.
                             for (int i = 0; i < current; i++)
                                 if (records[i].script && value[0] != '\0' && *records[i].script == value)
                                     parser.error("UpgradeManager::loadUpgradeTypes - Duplicate upgrade script.");
                             text(type.script);
                         }
                         else if (std::strcmp(key, "desc") == 0)
                             text(type.desc);
                         else if (std::strcmp(key, "part") == 0)
                             text(type.part);
                         else if (std::strcmp(key, "cost") == 0)
                         {
                             if (value[0] == '\0')
                             {
                                 parser.error("UpgradeManager::loadUpgradeTypes - Cost parameter missing.");
                                 return;
                             }
                             char *end = nullptr;
                             // strtol sets errno on overflow but never clears it, so an older
                             // error would otherwise be taken for a bad number. For "12x" the cost
                             // becomes 12 and end stops at the x, which triggers the message; the
                             // comparison with number catches values that fit a long but not an
                             // int.
                             errno = 0;
                             const long number = std::strtol(value, &end, 10);
                             // What was read stays, even from a bad number.
                             type.cost = int(number);
                             if (errno != 0 || *end != '\0' || number != long(type.cost))
                                 parser.error("UpgradeManager::loadUpgradeTypes - Cost parameter invalid, integer "
                                              "number expected.");
                         }
                         else
                             parser.error("UpgradeManager::loadUpgradeTypes - Unknown command or bad key/value pair.");
                     });
}

const UpgradeType *UpgradeManager::getUpgradeTypeById(int id)
{
    // Negative ids (an unknown name's -1) are refused like large ones.
    if (id < 0 || id >= UPGRADE_TYPE_AMOUNT)
    {
        Logger::getInstance()->error("UpgradeManager::getUpgradeTypeById - Upgrade id number out of range.");
        return nullptr;
    }
    return &types().records[id];
}

// A bad id gives -1, the same value that marks a type as not for sale, so callers need one test
// for both.
int UpgradeManager::getUpgradeCost(int id)
{
    const UpgradeType *type = getUpgradeTypeById(id);
    return type != nullptr ? type->cost : -1;
}

void UpgradeManager::findUpgradesByPart(const char *part, std::vector<int> &ids)
{
    ids.clear();
    for (int id = 0; id < UPGRADE_TYPE_AMOUNT; id++)
    {
        const std::optional<std::string> &own = types().records[id].part;
        // A null part selects the types that have no part, including records the file never
        // filled; otherwise the names must match exactly.
        if (part == nullptr ? !own : own && *own == part)
            ids.push_back(id);
    }
}

// Finds the slot of the item that pays for this upgrade. A null unit, a bad id or an unknown item
// name gives -1, and callers take any negative slot as nothing to pay with.
int UpgradeManager::paymentSlot(Unit *unit, int id)
{
    const UpgradeType *type = getUpgradeTypeById(id);
    if (unit == nullptr || type == nullptr)
        return -1;
    const int itemId = host.getItemIdByName(isCharacterUpgrade(*type) ? "characterpart" : "upgradepart");
    return itemId >= 0 ? unit->getItemNumberByTypeId(itemId) : -1;
}

int UpgradeManager::paymentAmount(Unit *unit, int id)
{
    const int slot = paymentSlot(unit, id);
    // A slot of 0 or more implies a non-null unit, since paymentSlot returns -1 for a null one.
    return slot >= 0 ? unit->getItem(slot)->getCount() : 0;
}

int UpgradeManager::getUpgradePartAmount(Unit *unit)
{
    if (unit == nullptr)
        return 0;
    const int itemId = host.getItemIdByName("upgradepart");
    const int slot = itemId >= 0 ? unit->getItemNumberByTypeId(itemId) : -1;
    return slot >= 0 ? unit->getItem(slot)->getCount() : 0;
}

// A missing type or script gives 0, which canUpgrade and isUpgraded read as no.
int UpgradeManager::runSub(int id, const char *sub, Unit *unit)
{
    const UpgradeType *type = getUpgradeTypeById(id);
    if (type == nullptr || !type->script)
        return 0;
    return host.runUpgradeScript(type->script->c_str(), sub, unit);
}

// The caller keeps reserved across calls to add up planned purchases. With 5 parts and 2 reserved,
// a cost of 3 passes and reserved becomes 5; a further cost of 1 then fails, as 0 is less than 1.
// A refusal leaves reserved unchanged.
bool UpgradeManager::canAfford(Unit *unit, int id, int &reserved)
{
    const int cost = getUpgradeCost(id);
    // A cost of -1 is not for sale: counted as a price it would pay the
    // buyer a part.
    if (cost < 0)
        return false;
    if (paymentAmount(unit, id) - reserved < cost)
        return false;
    reserved += cost;
    return true;
}

bool UpgradeManager::canUpgrade(Unit *unit, int id, int &reserved)
{
    // The cost is added to a copy, so a refusal by the script does not leave parts reserved. The
    // script is asked only once the price can be met.
    int trial = reserved;
    if (!canAfford(unit, id, trial) || runSub(id, "can_upgrade", unit) == 0)
        return false;
    reserved = trial;
    return true;
}

bool UpgradeManager::isUpgraded(Unit *unit, int id)
{
    return runSub(id, "is_upgraded", unit) != 0;
}

int UpgradeManager::countUpgrades(Unit *unit)
{
    int count = 0;
    for (int id = 0; id < UPGRADE_TYPE_AMOUNT; id++)
        if (isUpgraded(unit, id))
            count++;
    return count;
}

// Checks again with nothing reserved, takes the payment, then runs the script that gives the
// upgrade. Calling it for an upgrade that is not available does nothing.
void UpgradeManager::applyUpgrade(Unit *unit, int id)
{
    int reserved = 0;
    if (!canUpgrade(unit, id, reserved))
        return;
    const int cost = getUpgradeCost(id);
    const int slot = paymentSlot(unit, id);
    // With a cost of 0 the unit may carry no parts at all; item is then null and the upgrade goes
    // ahead without payment.
    Item *item = slot >= 0 ? unit->getItem(slot) : nullptr;
    // A count of 5 and a cost of 3 leaves 2. A count equal to the cost takes the branch below, so
    // no empty item stays in the slot.
    if (item != nullptr && item->getCount() > cost)
        item->setCount(item->getCount() - cost);
    else if (item != nullptr)
    {
        // An item that will not come out is kept, and the upgrade not given.
        if (unit->removeItem(slot) != item)
        {
            Logger::getInstance()->warning("Unit upgradepart item remove failed.");
            return;
        }
        // The selection is a slot number, so it must not go on pointing at the slot just emptied.
        if (unit->getSelectedItem() == slot)
            unit->setSelectedItem(-1);
        // Once removed from the unit, the item belongs to this method and is freed here; it must
        // not be used afterwards.
        delete item;
    }
    runSub(id, "upgrade", unit);
}

bool UpgradeManager::hasAnyUpgradeAvailable(Unit *unit)
{
    for (int id = 0; id < UPGRADE_TYPE_AMOUNT; id++)
    {
        // Starts from 0 for each id, so every upgrade is judged alone against all the unit's
        // parts, not as part of a joint purchase.
        int reserved = 0;
        if (types().records[id].cost != -1 && canUpgrade(unit, id, reserved))
            return true;
    }
    return false;
}

// Runs a fixed script instead of one from the type table, so it involves no id, cost or
// can_upgrade check.
void UpgradeManager::reapplyAll(Unit *unit)
{
    host.runUpgradeScript("upgrader", "reapply_all", unit);
}

void UpgradeManager::unapplyAll(Unit *unit)
{
    host.runUpgradeScript("upgrader", "unapply_all", unit);
}

} // namespace game
