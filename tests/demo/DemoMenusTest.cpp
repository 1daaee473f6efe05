// The real menus on the demo's locale files, pictures and fonts (GUI on the
// null renderer): every text and layout key they look up is there.
#include "menus/IGameMenu.h"
#include "menus/MenuCollection.h"

#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/GameConfigs.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/StandardPackage.h"
#include "tests/core/TestHelpers.h"
#include "tests/gui/WexelTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
namespace fs = std::filesystem;

class DemoMenus : public WexelTest
{
  protected:
    void SetUp() override
    {
        static bool added = false;
        if (!added)
            norquell::filesystem::FilePackageManager::getInstance().addPackage(
                std::make_shared<norquell::filesystem::StandardPackage>(), 999);
        added = true;
        const fs::path demo = fs::path(VARN_SOURCE_DIR) / "demo";
        old = fs::current_path();
        fs::current_path(dir.path());
        fs::copy(demo / "Data", dir.path() / "Data", fs::copy_options::recursive);
        norquell::filesystem::DirectoryCache::getInstance().clear();
        game::KRLocaleManager::cleanInstance();
        WexelTest::SetUp();
        // The GUI's driver reads the same files from memory.
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(demo / "Data"))
            if (entry.is_regular_file())
            {
                std::string bytes = readWholeFile(entry.path().string());
                engine->files.files[fs::relative(entry.path(), demo).generic_string()] =
                    std::vector<unsigned char>(bytes.begin(), bytes.end());
            }
    }
    void TearDown() override
    {
        WexelTest::TearDown();
        game::KRLocaleManager::cleanInstance();
        game::GameOptionManager::cleanInstance();
        game::GameConfigs::cleanInstance();
        fs::current_path(old);
        norquell::filesystem::DirectoryCache::getInstance().clear();
    }
    TempDir dir;
    fs::path old;
};
} // namespace

TEST_F(DemoMenus, MainAndNewGameMenusFindEveryKey)
{
    {
        menus::MenuCollection collection(wexel.get(), nullptr, 0, true, menus::MENU_MAIN);
        collection.showAll();
        frame(512, 384);
        collection.openMenu(menus::MENU_NEW_GAME);
        frame(512, 384);
        collection.closeMenu();
        collection.openMenu(menus::MENU_PROFILES);
        frame(512, 384);
    }
    // Nothing logged: no key missing, no picture or font that does not load.
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}
