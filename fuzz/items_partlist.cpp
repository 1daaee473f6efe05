// Fuzz target: any bytes as "Data/Parts/partlist.txt", the list of part
// directories the game reads at start-up; each directory named is searched
// through the packages for part files ("*_base.krp" first), which are read
// over the base part types, and every type is freed again.
#include "core/FilePackageManager.h"
#include "items/PartType.h"

#include "tests/core/MemoryPackage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
// Two small part directories for the list to name.
const char *const baseParts = "part : Bull\n{\ntype = Bull\nid = B_Fuzz\nname = Fuzz pellet\nvelocity = 900\n}\n";
const char *const weaponParts =
    "part : Weap\n{\ntype = Weap\nid = W_Fuzz\nname = Fuzz gun\nbullet = B_Fuzz\nfirewaittime = 100\n}\n";
const char *const otherParts = "part : Arm\n{\ntype = Arm\nid = A_Fuzz\nname = Fuzz arm\n}\n";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        created->files["Data/Parts/Demo/demo_base.krp"] = baseParts;
        created->files["Data/Parts/Demo/demo_weapons.krp"] = weaponParts;
        created->files["Data/Parts/Other/other.krp"] = otherParts;
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 10000);
        return created;
    }();
    package->files["Data/Parts/partlist.txt"] = std::string(reinterpret_cast<const char *>(data), size);
    game::createPartTypes();
    for (const char *id : {"W_Fuzz", "B_Fuzz", "A_Fuzz", "Weap"})
        if (game::PartType *type = game::getPartTypeById(game::partTypeIdFromString(id)))
            type->isInheritedFrom(game::getRootPartType());
    game::restorePartTypeOriginals();
    game::deletePartTypes();
    return 0;
}
