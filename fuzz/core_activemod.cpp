// Fuzz target: any bytes as "Mods/active.txt" beside three mod folders (two
// listed, one without a description). The mods are read as the game and the
// launcher read them; entering the active mod may only ever lead into a listed
// folder under "Mods", and the active mod written back reads back the same.
#include "core/DirectoryCache.h"
#include "core/ModManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
void put(const std::string &name, const void *bytes, size_t size)
{
    std::filesystem::create_directories(std::filesystem::path(name).parent_path());
    if (FILE *file = fopen(name.c_str(), "wb"))
    {
        if (size > 0)
            fwrite(bytes, 1, size, file);
        fclose(file);
    }
}

std::string workingDirectory()
{
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string start = []
    {
        put("Mods/alpha/description.txt", "Alpha\n", 6);
        put("Mods/Beta/description.txt", "Beta mod\n", 9);
        put("Mods/gamma/readme.txt", "no description\n", 15);
        return workingDirectory();
    }();
    put("Mods/active.txt", data, size);
    norquell::filesystem::DirectoryCache::getInstance().clear();
    int active = -1;
    {
        norquell::ModManager mods(true);
        active = mods.getActiveModIndex();
        if (mods.getModCount() != 2 || active < -1 || active >= mods.getModCount())
            abort();
        mods.enterActiveModDirectory();
        const std::string inside = workingDirectory();
        if (!mods.getActiveModName().empty())
        {
            const std::string modsFolder = start + "/Mods/";
            if (inside.compare(0, modsFolder.size(), modsFolder) != 0 ||
                inside.find('/', modsFolder.size()) != std::string::npos)
                abort();
        }
        else if (inside != start)
            abort();
        mods.returnToStartDirectory();
        if (workingDirectory() != start)
            abort();
        if (active >= 0)
            mods.setActiveMod(active);
    }
    if (active >= 0)
    {
        norquell::ModManager again(false);
        if (again.getActiveModIndex() != active)
            abort();
    }
    return 0;
}
