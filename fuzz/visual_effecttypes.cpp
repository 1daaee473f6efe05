// Fuzzes the visual effect type file: the input as "visualeffects.txt",
// then every entry's name looked up again.
#include "core/Logger.h"
#include "visual/effects/VisualEffectType.h"

#include <cstdint>
#include <string>

// Loads the type table from the input, checks that each slot gives a type and that a named one can
// be found by name, then deletes the table before the next run loads its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool quiet = []
    {
        Logger::getInstance()->setLogLevel(0);
        return true;
    }();
    (void)quiet;
    visual_effect_types::loadVisualEffectTypesFromText(std::string(reinterpret_cast<const char *>(data), size),
                                                       "visualeffects.txt");
    for (int i = 0; i < visual_effect_types::tableSize; ++i)
    {
        const VisualEffectType *type = visual_effect_types::getVisualEffectType(i);
        if (type == nullptr)
            __builtin_trap();
        if (!type->getName().empty())
        {
            const int found = visual_effect_types::getVisualEffectIdByName(type->getName());
            // Names may repeat: if slots 2 and 5 share one, the lookup for slot 5 may give 2, but
            // a later slot traps.
            if (found < 0 || found > i)
                __builtin_trap();
        }
    }
    visual_effect_types::deleteTable();
    return 0;
}
