// Every command of the table in the demo's first mission with the interface
// over it, as the main loop runs them: the command, a game tick, the
// interface's frame and the scene's render. Once with plain arguments and
// once each with huge, negative and not-a-number ones.
#include "tests/ui/UiTestSupport.h"

#include "core/FilePackageManager.h"
#include "core/StandardPackage.h"
#include "game/Game.h"
#include "items/PartType.h"
#include "platform/engine/IVrell3D.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "scripting/GameCommandTable.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "ui/GameUI.h"
#include "ui/UIEffects.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <unistd.h>

namespace
{

struct ArgumentMode
{
    const char *name;
    int intData;
    float floatData;
    const char *text;
    int value;
};

// By name: the bytes GoogleTest would print hold pointers, which would give
// the test another name under ctest in each run.
[[maybe_unused]] void PrintTo(const ArgumentMode &mode, std::ostream *out)
{
    *out << mode.name;
}

const ArgumentMode argumentModes[] = {
    {"Plain", 1, 1.0f, "1", 1},
    {"Huge", INT_MAX, 3.0e38f, "99999999999999999999,1e39,2147483647,99999999999", INT_MAX},
    {"Negative", INT_MIN, -3.0e38f, "-99999999999999999999,-1e39,-2147483648,-99999999999", INT_MIN},
    {"NotANumber", 0, std::numeric_limits<float>::quiet_NaN(), "nan,nan,-nan,inf", 0},
};

class DemoMissionInterface : public UiTest
{
  protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        UiTest::SetUp();
        static bool packaged = []
        {
            norquell::filesystem::FilePackageManager::getInstance().addPackage(
                std::make_shared<norquell::filesystem::StandardPackage>(), 999);
            return true;
        }();
        (void)packaged;
        old = fs::current_path();
        logLevel = Logger::getInstance()->getLogLevel();
        listenerLevel = Logger::getInstance()->getListenerLogLevel();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir = fs::temp_directory_path() / ("varn_demo_interface_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(dir);
        fs::copy(fs::path(VARN_SOURCE_DIR) / "demo", dir, fs::copy_options::recursive);
        fs::remove(dir / "Config/options.txt");
        std::ofstream(dir / "Config/user_autoexec.krs")
            << "#!krs -nopp\nscript user_autoexec\nsub runbefore\nloadGame \"new\"\nendSub\nsub runcombat\n"
               "endSub\nsub runcombat2\nendSub\nsub runafter\nendSub\nendScript\n";
        fs::current_path(dir);
        game::GameOptionManager::getInstance()->load();
        game::createPartTypes();
        game = std::make_unique<game::Game>();
        gameUI = std::make_unique<ui::GameUI>(wexel.get(), game.get(), engine->engine, engine->engine->getScene(),
                                              nullptr);
        game->setGameUI(gameUI.get());
        game::createUnitActors(game->getUnitWorld());
        game::createUnitTypes();
        game->newGame(false);
        game->checkMissionStartRequest();
        frame();
        game->setPaused(false);
        for (int i = 0; i < 10; ++i)
            frame();
        ASSERT_TRUE(game->isInCombat());
        ASSERT_NE(game->getUnitList()->getUnitByIdString("walker"), nullptr);
    }

    void TearDown() override
    {
        if (game)
        {
            game->cleanup();
            game->setGameUI(nullptr);
        }
        gameUI.reset();
        game.reset();
        game::deleteUnitTypes();
        game::deleteUnitActors();
        game::deletePartTypes();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
        game::UnitLevelAI::resetAllPlayers();
        Logger::getInstance()->setLogLevel(logLevel);
        Logger::getInstance()->setListenerLogLevel(listenerLevel);
        UiTest::TearDown();
        game::GameOptionManager::cleanInstance();
    }

    // One pass of the main loop: a game tick, the interface's frame, the
    // render of what it queued.
    void frame()
    {
        game->run();
        now += 15;
        gameUI->runUI(now);
        engine->engine->getScene()->render(true);
    }

    // The command as a line of the walker's script, then a frame.
    void command(int id, int intData, const char *text, int value)
    {
        game::GameScriptData gsd;
        if (game::Unit *walker = game->getUnitList() != nullptr ? game->getUnitList()->getUnitByIdString("walker")
                                                                 : nullptr)
        {
            gsd.unit = walker;
            gsd.originalUnit = walker;
            gsd.position = walker->getPosition();
        }
        int secondary = 0;
        game->getGameScripting()->runSingleCommandWithData(id, intData, text, &value, &secondary, &gsd);
        frame();
    }

    std::unique_ptr<game::Game> game;
    std::unique_ptr<ui::GameUI> gameUI;
    int now = 0;

  private:
    std::filesystem::path old, dir;
    int logLevel = 0, listenerLevel = 0;
};

class DemoMissionInterfaceCommands : public DemoMissionInterface, public ::testing::WithParamInterface<ArgumentMode>
{
};

// Every record answers with its work or its own message: no crash and, in
// the sanitizer build, no bad read, overflow or conversion out of range.
// devExit is left out: it ends the program there and then.
TEST_P(DemoMissionInterfaceCommands, EveryCommandOfTheTableRunsUnderTheInterface)
{
    const ArgumentMode &mode = GetParam();
    int run = 0;
    for (int i = 0; i < game::gameCommandTableSize && game::gameCommandTable[i].id != game::gameCommandTableEndId; ++i)
    {
        const game::GameCommandRecord &record = game::gameCommandTable[i];
        if (record.id == 0 || std::strcmp(record.name, "devExit") == 0)
            continue;
        SCOPED_TRACE(record.name);
        log.clear();
        switch (record.parameterType)
        {
        case 1:
            command(record.id, mode.intData, nullptr, mode.value);
            break;
        case 2:
            command(record.id, 0, mode.text, mode.value);
            break;
        case 3:
            command(record.id, std::bit_cast<int>(mode.floatData), nullptr, mode.value);
            break;
        default:
            command(record.id, 0, nullptr, mode.value);
            break;
        }
        ++run;
    }
    EXPECT_EQ(run, 1461);
}

// A fade of INT_MAX milliseconds runs with its transparency within 0..100;
// one below the shortest is refused with the command's line.
TEST_F(DemoMissionInterface, FadeOutAtTheEndsOfTheIntRange)
{
    ASSERT_STREQ(game::GameScripting::getCommandName(603), "fadeOut");
    ui::UIEffects *effects = gameUI->getEffects();
    ASSERT_NE(effects, nullptr);
    command(603, INT_MAX, nullptr, 0);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_GT(effects->getFadeTimeLeft(), 0);
    EXPECT_LT(effects->getFadeTimeLeft(), INT_MAX);
    EXPECT_GE(effects->getFadeTransparency(), 0);
    EXPECT_LE(effects->getFadeTransparency(), 100);
    log.clear();
    effects->clearFade();
    command(603, INT_MIN, nullptr, 0);
    EXPECT_EQ(effects->getFadeTimeLeft(), 0);
    EXPECT_TRUE(log.contains("CinematicScripting::process - fadeOut parameter invalid, fade-out duration in msec expected."));
}

INSTANTIATE_TEST_SUITE_P(ArgumentModes, DemoMissionInterfaceCommands, ::testing::ValuesIn(argumentModes),
                         [](const ::testing::TestParamInfo<ArgumentMode> &info) { return info.param.name; });

} // namespace
