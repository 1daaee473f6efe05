// Fuzz target: any bytes read as the item type file, then every record
// looked up by id and by name.
#include "items/ItemType.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static game::ItemTypeTable table;
    table.loadFromMemory("itemtypes.txt", reinterpret_cast<const char *>(data), int(size));
    for (int id = -1; id <= game::ITEM_TYPE_AMOUNT; id++)
        if (const game::ItemType *type = table.getById(id))
            if (type->name)
                table.getIdByName(type->name->c_str());
    return 0;
}
