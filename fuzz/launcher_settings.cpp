// Fuzz target: any bytes as "config/launcher.txt", read into the launcher's
// settings, every choice matched against the options and applied.
#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "launcher/LauncherSettings.h"

#include "tests/core/MemoryPackage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using norquell::filesystem::FilePackageManager;
using norquell::launcher::LauncherSettings;

// Puts the input into an in-memory package under the settings file's name, so that load() finds it
// there, then asks for the current choice of four settings and applies every name offered for each
// of them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Set up once per process: the package stays registered, and each later input only replaces
    // the text of the one file in it.
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        FilePackageManager::getInstance().addPackage(created, 10000);
        game::GameOptionManager::getInstance()->load();
        return created;
    }();
    package->files[LauncherSettings::settingsFile] = std::string(reinterpret_cast<const char *>(data), size);

    LauncherSettings settings(nullptr);
    settings.load();
    for (const char *setting : {"Resolution", "Language", "Sounds", "S"})
    {
        settings.getCurrentChoice(setting);
        for (const std::string &choice : settings.getChoiceNames(setting))
            settings.applyChoice(setting, choice);
    }
    return 0;
}
