// Fuzz target: any bytes as "Data/Units/unitlist.txt", the list of unit files
// the game reads at start-up; each line names a unit file read through the
// packages (two small ones are there, and the scan of "Data/Units" finds
// them too), then a unit of each type found joins a unit list and leaves it,
// and every type is freed again.
#include "core/FilePackageManager.h"
#include "items/PartType.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include "tests/core/MemoryPackage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
const char *const walker = "unit : ArmorUnit\n{\nname = FuzzWalker\nhp = 120\nturning = 180\nvisionrange = 40\n}\n";
const char *const raider = "unit : ArmorUnit\n{\nname = FuzzRaider\nsize = 1.5\naiming = 60\n}\n";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        created->files["Data/Parts/partlist.txt"] = "";
        created->files["Data/Units/fuzz_walker.kru"] = walker;
        created->files["Data/Units/Other/fuzz_raider.kru"] = raider;
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 10000);
        return created;
    }();
    package->files["Data/Units/unitlist.txt"] = std::string(reinterpret_cast<const char *>(data), size);
    game::createPartTypes();
    game::createUnitTypes();
    // A unit of each type joins a list and leaves it again.
    {
        game::UnitList list;
        for (const char *name : {"FuzzWalker", "FuzzRaider", ""})
            if (game::UnitType *type = game::getUnitTypeByName(name))
                if (game::Unit *unit = type->newUnitInstance(0))
                {
                    list.addUnit(unit);
                    list.removeUnit(unit);
                    delete unit;
                }
    }
    game::deleteUnitTypes();
    game::deletePartTypes();
    return 0;
}
