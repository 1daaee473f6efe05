// Fuzz target: any bytes as "Config/console_history.txt", read into a
// console, walked back and forth through its history and entered again.
#include "core/FilePackageManager.h"
#include "ui/GameConsole.h"

#include "tests/core/MemoryPackage.h"

#include <cstddef>
#include <cstdint>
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
    package->files["Config/console_history.txt"] = std::string(reinterpret_cast<const char *>(data), size);
    ui::GameConsole console(nullptr);
    console.loadHistory("Config/console_history.txt");
    for (int i = 0; i < 40; ++i)
        console.historyBack();
    console.cursorLeft();
    for (int i = 0; i < 40; ++i)
        console.historyForward();
    console.historyBack();
    console.complete();
    return 0;
}
