// Fuzz target: any bytes as the options menu's key list
// ("Data/Misc/options_menu_keybinds.txt"), read as the menu reads it for its
// key rows: known control names only, at most the rows it has.
#include "control/GameController.h"
#include "core/FilePackageManager.h"
#include "menus/OptionsMenu.h"

#include "tests/core/MemoryPackage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 10000);
        return created;
    }();
    package->files[menus::OptionsMenu::keyListFile] = std::string(reinterpret_cast<const char *>(data), size);
    const std::vector<int> ids = menus::OptionsMenu::readKeyListControls();
    if (ids.size() > size_t(menus::OptionsMenu::MAX_KEY_ROWS))
        abort();
    for (int id : ids)
        if (id < 0 || ui::GameController::getControlName(id) == nullptr)
            abort();
    return 0;
}
