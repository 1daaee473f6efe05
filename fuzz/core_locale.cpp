// Fuzz target: any bytes as a locale file of a bank (through the package
// layer, as the game reads them) and as a text with references to expand.
#include "core/FilePackageManager.h"
#include "core/LocaleManager.h"

#include "tests/core/MemoryPackage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

using norquell::filesystem::FilePackageManager;

namespace
{
class FuzzLocales final : public util::LocaleManager
{
  public:
    int getBankIndex(const char *bankName) const override { return strcmp(bankName, "Gui") == 0 ? 0 : -1; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        FilePackageManager::getInstance().addPackage(created, 10000);
        return created;
    }();
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    for (const char *name : {"locales.txt", util::LocaleManager::configurationFile, "gui.txt"})
        package->files[name] = bytes;

    FuzzLocales locales;
    // The input serves as declarations, bank configuration and locale file.
    locales.initLocales("locales.txt");
    locales.setBankLocale(0, 0, "Gui");
    locales.loadBanks();
    locales.loadFile(0, "gui.txt", "en");
    locales.expandString(0, bytes.c_str());
    locales.localizeFileName(0, bytes.c_str());
    return 0;
}
