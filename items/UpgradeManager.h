// Upgrades bought with part items: the types from "Data/Items/upgrades.txt"
// and the subs of each upgrade's script that say and do what it does.
#pragma once
#include <optional>
#include <string>
#include <vector>

class SimpleParser;

namespace game
{

class Unit;

// Record 0 is never filled from the file, so at most 127 upgrades.
inline constexpr int UPGRADE_TYPE_AMOUNT = 128;

struct UpgradeType
{
    std::optional<std::string> name, script, desc, part;
    // -1: not for sale.
    int cost = -1;
};

// What the upgrades need of the game: item type ids by name and the run of a
// script's sub for a unit (the value it leaves).
class IUpgradeHost
{
  public:
    virtual ~IUpgradeHost() = default;
    // -1 for a name that names no item type.
    virtual int getItemIdByName(const char *name) = 0;
    virtual int runUpgradeScript(const char *script, const char *sub, Unit *unit) = 0;
};

// Format of "Data/Items/upgrades.txt", one entry a line:
//   upgrade              the next record (1, 2, ... 127)
//   {  ...  }            name, script (unique), desc, part, cost
class UpgradeManager
{
  public:
    static constexpr const char *fileName = "Data/Items/upgrades.txt";

    // Loads the types unless they are loaded.
    explicit UpgradeManager(IUpgradeHost &host);
    UpgradeManager(const UpgradeManager &) = delete;
    UpgradeManager &operator=(const UpgradeManager &) = delete;

    static void loadUpgradeTypes();
    static void loadUpgradeTypesFromMemory(const char *text, int length);
    static bool areUpgradeTypesLoaded();
    static void deleteUpgradeTypes();
    // Null, with an error line, outside 0..127.
    static const UpgradeType *getUpgradeTypeById(int id);
    // -1 for an id outside the table.
    static int getUpgradeCost(int id);
    // The ids in ascending order whose part is the name; null lists those
    // without part (record 0 and the empty records too).
    static void findUpgradesByPart(const char *part, std::vector<int> &ids);

    int getUpgradePartAmount(Unit *unit);
    // The unit's parts less the reserved amount cover the cost; then the
    // cost is added to the reserved amount.
    bool canAfford(Unit *unit, int id, int &reserved);
    // canAfford and the sub "can_upgrade"; reserves only when both hold.
    bool canUpgrade(Unit *unit, int id, int &reserved);
    bool isUpgraded(Unit *unit, int id);
    int countUpgrades(Unit *unit);
    // Takes the payment and runs the sub "upgrade".
    void applyUpgrade(Unit *unit, int id);
    bool hasAnyUpgradeAvailable(Unit *unit);
    // The subs "reapply_all" and "unapply_all" of the script "upgrader".
    void reapplyAll(Unit *unit);
    void unapplyAll(Unit *unit);

  private:
    static void parse(::SimpleParser &parser);
    // The slot of the unit's payment item for the upgrade, -1 for none.
    int paymentSlot(Unit *unit, int id);
    int paymentAmount(Unit *unit, int id);
    int runSub(int id, const char *sub, Unit *unit);

    IUpgradeHost &host;
};

} // namespace game
