// The demo's first mission in combat without an interface, in a directory
// of the test's own: its walker, raiders, crates and scripts as the game
// loads them, and single commands run as the walker's script would.
#pragma once
#include "tests/core/TestFiles.h"
#include "tests/support/ScriptTestSupport.h"

#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "core/GameOptionManager.h"
#include "core/StandardPackage.h"
#include "game/Game.h"
#include "items/PartType.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

class DemoMissionCommands : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        static bool packaged = []
        {
            norquell::filesystem::FilePackageManager::getInstance().addPackage(
                std::make_shared<norquell::filesystem::StandardPackage>(), 999);
            return true;
        }();
        (void)packaged;
    }

    void SetUp() override
    {
        namespace fs = std::filesystem;
        old = fs::current_path();
        logLevel = Logger::getInstance()->getLogLevel();
        listenerLevel = Logger::getInstance()->getListenerLogLevel();
        dir = fs::temp_directory_path() /
              ("varn_demo_mission_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::copy(fs::path(VARN_SOURCE_DIR) / "demo", dir, fs::copy_options::recursive);
        fs::remove(dir / "Config/options.txt");
        // The player's script starts the first mission at once.
        std::ofstream(dir / "Config/user_autoexec.krs")
            << "#!krs -nopp\nscript user_autoexec\nsub runbefore\nloadGame \"new\"\nendSub\nsub runcombat\n"
               "endSub\nsub runcombat2\nendSub\nsub runafter\nendSub\nendScript\n";
        fs::current_path(dir);
        // Files other tests keep in memory stand above the demo's folder.
        otherTestsFiles.swap(testFiles().files);
        game::GameOptionManager::getInstance()->load();
        game::createPartTypes();
        game = std::make_unique<game::Game>();
        game::createUnitActors(game->getUnitWorld());
        game::createUnitTypes();
        game->newGame(false);
        game->checkMissionStartRequest();
        game->run();
        game->setPaused(false);
        for (int i = 0; i < 10; ++i)
            game->run();
        ASSERT_TRUE(game->isInCombat());
        walker = game->getUnitList()->getUnitByIdString("walker");
        ASSERT_NE(walker, nullptr);
    }

    void TearDown() override
    {
        if (game)
            game->cleanup();
        game.reset();
        game::deleteUnitTypes();
        game::deleteUnitActors();
        game::deletePartTypes();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        game::GameOptionManager::cleanInstance();
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
        testFiles().files.swap(otherTestsFiles);
        // The mission's options and commands set the log's levels and the
        // level AIs' switches.
        game::UnitLevelAI::resetAllPlayers();
        Logger::getInstance()->setLogLevel(logLevel);
        Logger::getInstance()->setListenerLogLevel(listenerLevel);
    }

    // One command as a line of the walker's script would run it (current
    // unit the walker, position register at the walker), with the value
    // register given; the value register after it.
    int command(int id, int intData, const char *stringData, int value = 0, game::GameScriptData *data = nullptr)
    {
        game::GameScriptData own;
        game::GameScriptData &gsd = data != nullptr ? *data : own;
        // A command before may have removed the walker.
        walker = game->getUnitList() != nullptr ? game->getUnitList()->getUnitByIdString("walker") : nullptr;
        if (data == nullptr && walker != nullptr)
        {
            gsd.unit = walker;
            gsd.originalUnit = walker;
            gsd.position = walker->getPosition();
        }
        int secondary = 0;
        game->getGameScripting()->runSingleCommandWithData(id, intData, stringData, &value, &secondary, &gsd);
        return value;
    }
    int command(int id, float floatData, int value = 0)
    {
        return command(id, std::bit_cast<int>(floatData), nullptr, value);
    }

    LogCapture log;
    std::unique_ptr<game::Game> game;
    game::Unit *walker = nullptr;

  private:
    std::filesystem::path old, dir;
    std::map<std::string, std::string> otherTestsFiles;
    int logLevel = 0, listenerLevel = 0;
};
