// Fuzz target: any bytes as "data/misc/object_durabilities.txt", read through
// the packages by the durability table as the physics starts it; every type
// is looked up by its own name and must come back as itself.
#include "core/FilePackageManager.h"
#include "physics/ObjectDurabilityParser.h"

#include "tests/core/MemoryPackage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 10000);
        return created;
    }();
    package->files["data/misc/object_durabilities.txt"] = std::string(reinterpret_cast<const char *>(data), size);
    physics::ObjectDurabilityParser table;
    const auto &types = table.getDurabilityTypes();
    if (types.empty() || types[0].name != "no_durability")
        abort();
    for (size_t i = 0; i < types.size(); ++i)
    {
        int found = table.getDurabilityTypeIndexByName(types[i].name);
        // The first type of a name answers for every later one.
        if (found < 0 || size_t(found) > i || types[size_t(found)].name != types[i].name)
            abort();
    }
    table.getDurabilityTypeIndexByName("missing");
    table.getMinimumRequiredForce();
    return 0;
}
