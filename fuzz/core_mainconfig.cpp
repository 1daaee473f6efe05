// Fuzz target: any bytes as "Config/main.txt", read through the packages as
// the game reads it at start-up, and its load screen looked up.
#include "core/FilePackageManager.h"
#include "core/Parser.h"

#include "tests/core/MemoryPackage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace norquell::filesystem;
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        FilePackageManager::getInstance().addPackage(created, 10000);
        return created;
    }();
    package->files["Config/main.txt"] = std::string(reinterpret_cast<const char *>(data), size);
    norquell::editor::Parser mainConfig(false, false);
    InputStream mainFile = FilePackageManager::getInstance().getFile("Config/main.txt");
    mainConfig.readStream(mainFile, "Config/main.txt");
    const std::string loadScreen = mainConfig.getRootGroup().getValueWithDefault("load_screen", "");
    if (loadScreen.find('\n') != std::string::npos)
        abort(); // a value ends at its line
    return 0;
}
