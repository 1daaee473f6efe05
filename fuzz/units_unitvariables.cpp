// Fuzz target: any bytes as "Data/Units/unitvariables.txt", read by the unit
// variable name table as the game starts it, every slot looked up by the
// name it got, and the table cleared again.
#include "core/FilePackageManager.h"
#include "units/UnitVariables.h"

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
    package->files["Data/Units/unitvariables.txt"] = std::string(reinterpret_cast<const char *>(data), size);
    game::UnitVariables::init();
    for (const char *name : {"health", "state", "", "0", "63", "64", "fuzz"})
    {
        int number = game::UnitVariables::findVariableNumberByName(name);
        if (number < -1 || number >= game::UNIT_VARIABLES)
            abort();
    }
    game::UnitVariables values;
    values.setCustom("fuzz", 1);
    values.getCustom("other");
    game::UnitVariables::uninit();
    return 0;
}
