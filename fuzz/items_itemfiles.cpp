// Fuzz target: any bytes read as each of the three item files (item types,
// upgrade types, player weaponry), then every record looked up.
#include "core/Logger.h"
#include "items/ItemType.h"
#include "items/PlayerWeaponry.h"
#include "items/UpgradeManager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The readers' messages would pile up in the log for the whole run.
    static bool quiet = []
    {
        Logger::getInstance()->setLogLevel(0);
        return true;
    }();
    (void)quiet;
    static game::ItemTypeTable table;
    const char *text = reinterpret_cast<const char *>(data);
    table.loadFromMemory("itemtypes.txt", text, int(size));
    for (int id = -1; id <= game::ITEM_TYPE_AMOUNT; id++)
        if (const game::ItemType *type = table.getById(id))
            if (type->name)
                table.getIdByName(type->name->c_str());

    game::UpgradeManager::loadUpgradeTypesFromMemory(text, int(size));
    std::vector<int> ids;
    for (int id = 0; id < game::UPGRADE_TYPE_AMOUNT; id++)
        if (const game::UpgradeType *type = game::UpgradeManager::getUpgradeTypeById(id); type && type->part)
            game::UpgradeManager::findUpgradesByPart(type->part->c_str(), ids);

    game::PlayerWeaponry::validateFromMemory(text, int(size));
    return 0;
}
