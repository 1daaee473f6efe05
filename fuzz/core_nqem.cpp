// Fuzz target of the ".nqem" companion lists: the input as the list beside a
// model, taken in by a scan of the models for "*.v3d".
#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/FileScanner.h"
#include "core/StandardPackage.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

using namespace norquell::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool added = false;
    if (!added)
    {
        FilePackageManager::getInstance().addPackage(std::make_shared<StandardPackage>(), 999);
        std::filesystem::create_directories("Data/Models/Tanks");
        if (FILE *model = fopen("Data/Models/Tanks/tank.v3d", "wb"))
            fclose(model);
        added = true;
    }
    FILE *list = fopen("Data/Models/Tanks/tank.v3d.nqem", "wb");
    if (list == nullptr)
        return 0;
    bool written = size == 0 || fwrite(data, 1, size, list) == size;
    fclose(list);
    if (!written)
        return 0;
    DirectoryCache::getInstance().clear();
    FileScanner scanner("data/models", "*.v3d", false);
    scanner.getAllFiles();
    scanner.getAllDirs();
    return 0;
}
