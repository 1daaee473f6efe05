// Loose locale files of the menu tests in a working directory of the test's own.
#pragma once
#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/GameConfigs.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/StandardPackage.h"
#include "tests/core/TestHelpers.h"

#include <filesystem>
#include <memory>

namespace
{

const char *const menuLocale = "gui_menu_common_button_w = 200\n"
                               "gui_menu_common_button_h = 24\n"
                               "gui_menu_common_smallbutton_w = 50\n"
                               "gui_menu_common_smallbutton_h = 20\n"
                               "gui_menu_common_smallbutton_startadd_x = 210\n"
                               "gui_menu_common_smallbutton_startadd_y = 2\n"
                               "gui_menu_common_smallbutton_add_x = 60\n"
                               "gui_menu_background_w = 1024\n"
                               "gui_menu_background_h = 768\n";

// Loose locale files in a working directory of the test's own.
class LocaleFiles
{
  public:
    explicit LocaleFiles(const std::string &extra = "")
    {
        static bool added = false;
        if (!added)
            norquell::filesystem::FilePackageManager::getInstance().addPackage(
                std::make_shared<norquell::filesystem::StandardPackage>(), 999);
        added = true;
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        norquell::filesystem::DirectoryCache::getInstance().clear();
        game::KRLocaleManager::cleanInstance();
        writeWholeFile("Data/Locales/locales.txt", "Ids\n{\n0 = en\n}\n");
        writeWholeFile("Data/Locales/configuration.txt", "Gui\n{\nData/Locales/menu.txt\n}\n");
        writeWholeFile("Data/Locales/menu.txt", std::string(menuLocale) + extra);
    }
    ~LocaleFiles()
    {
        game::KRLocaleManager::cleanInstance();
        game::GameOptionManager::cleanInstance();
        game::GameConfigs::cleanInstance();
        std::filesystem::current_path(old);
        norquell::filesystem::DirectoryCache::getInstance().clear();
    }

  private:
    TempDir dir;
    std::filesystem::path old;
};

} // namespace
