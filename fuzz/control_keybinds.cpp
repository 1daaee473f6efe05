// Fuzz target: any bytes as a key binding file, loaded into a controller
// through the package layer, written back and loaded again.
#include "control/GameController.h"
#include "core/FilePackageManager.h"

#include "tests/core/MemoryPackage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using norquell::filesystem::FilePackageManager;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        FilePackageManager::getInstance().addPackage(created, 10000);
        return created;
    }();
    // The key name tables live while any controller does: one kept for the
    // whole run builds them once.
    static ui::GameController keeper(nullptr);
    package->files["keybinds.txt"] = std::string(reinterpret_cast<const char *>(data), size);

    ui::GameController controller(nullptr);
    controller.loadConfiguration("keybinds.txt");
    // Written in the run's own temporary directory.
    if (controller.saveConfiguration("written.txt"))
        controller.loadConfiguration("written.txt");
    for (int id = 0; id < ui::GameController::CONTROL_COUNT; ++id)
        ui::GameController::convertKeycodeToControllerType(controller.getBoundKey(id, 0), 104);
    return 0;
}
