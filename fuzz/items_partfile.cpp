// Fuzz target: any bytes read as a part file and as a unit file over the
// base part types, then every type is freed again.
#include "items/PartType.h"
#include "items/PartTypeParser.h"
#include "units/UnitType.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const char *name : {"fuzz.krp", "fuzz.kru"})
    {
        game::createPartTypes();
        game::PartTypeParser parser;
        parser.loadPartTypesFromMemory(name, reinterpret_cast<const char *>(data), size);
        // The loaded types answer their lookups.
        for (const char *id : {"W_Fuzz", "B_Fuzz", "Weap"})
            if (game::PartType *type = game::getPartTypeById(game::partTypeIdFromString(id)))
                type->isInheritedFrom(game::getRootPartType());
        game::restorePartTypeOriginals();
        game::deleteUnitTypes();
        game::deletePartTypes();
    }
    return 0;
}
