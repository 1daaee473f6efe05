// Fuzz target of the locale GUI builder: the input as the Gui bank's locale
// file (through the package layer), then a window, a button and a formatted
// text built from its "gui_fz_..." keys, with the missing keys listed in
// "missing_locales.txt" in the temporary working directory (for some inputs).
#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "gui/Wexel.h"
#include "gui/WexelCore.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelLocaleGuiBuilder.h"
#include "gui/WexelWindow.h"

#include "tests/core/MemoryPackage.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        created->files["Data/Locales/locales.txt"] = "Ids\n{\n0 = en\n}\n";
        created->files["Data/Locales/configuration.txt"] = "Gui\n{\nData/Locales/gui_$$.txt\n}\n";
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 10000);
        game::GameOptionManager::getInstance()->load();
        wx_init();
        return created;
    }();
    package->files["Data/Locales/gui_en.txt"] = std::string(reinterpret_cast<const char *>(data), size);
    game::KRLocaleManager::cleanInstance();
    {
        Wexel wexel;
        WexelLocaleGuiBuilder builder(&wexel);
        // The list's lines are this target's own key names: it is written
        // for one input in sixteen, not for every input (a file opened and
        // closed for each missing key costs more than the rest).
        builder.SetMissingKeyLog(size % 16 == 0, "missing_locales.txt");
        WexelWindow *window = builder.CreateWindow("fz");
        builder.CreateButton("button", window, 1);
        WexelFormattedText *text = builder.CreateFormattedText("text", window, 2);
        builder.GetLocaleInt("gui_fz_count", 3);
        builder.GetLocaleString("gui_fz_title");
        delete text;
        delete window;
    }
    return 0;
}
