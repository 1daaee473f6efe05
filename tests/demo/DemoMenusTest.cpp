// The real menus on the demo's locale files, pictures and fonts (GUI on the
// null renderer): every text and layout key they look up is there.
#include "menus/IGameMenu.h"
#include "menus/MenuCollection.h"
#include "menus/OptionsMenu.h"
#include "platform/engine/IVrell3D.h"

#include "core/DirectoryCache.h"
#include "gui/WexelCore.h"
#include "core/FilePackageManager.h"
#include "core/GameConfigs.h"
#include "core/GameOptionIds.h"
#include "game/Game.h"
#include "ui/GameUI.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScripting.h"
#include "platform/sound/recording/RecordingSound.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixer.h"
#include "ui/LoadingWindow.h"
#include "ui/LogEntries.h"
#include "ui/LogWindow.h"
#include "ui/PagedTextWindow.h"
#include "ui/TabButtons.h"
#include "units/Unit.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/StandardPackage.h"
#include "tests/core/TestHelpers.h"
#include "tests/support/WexelTestSupport.h"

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
        game::GameOptionManager::getInstance()->load();
        // The GUI's driver reads the same files from memory.
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(demo / "Data"))
            if (entry.is_regular_file())
            {
                std::string bytes = readWholeFile(entry.path().string());
                engine->files.files[fs::relative(entry.path(), demo).generic_string()] =
                    std::vector<unsigned char>(bytes.begin(), bytes.end());
            }
        log.clear();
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

// The same drawn with OpenGL, so that screens can be compared.
class DemoMenusDrawn : public DemoMenus
{
  protected:
    const char *renderer() const override { return "gl"; }
    // Mean brightness of a rectangle of the last frame, sampled every 4 pixels.
    double brightness(int x0, int y0, int w, int h)
    {
        double sum = 0;
        int count = 0;
        for (int y = y0; y < y0 + h; y += 4)
            for (int x = x0; x < x0 + w; x += 4, ++count)
            {
                std::vector<int> p = engine->pixel(x, y);
                sum += p.size() == 3 ? (p[0] + p[1] + p[2]) / 3.0 : -1000.0;
            }
        return count > 0 ? sum / count : 0;
    }
    // Draws the screen again (so that the pixels read are fresh) and keeps it.
    void shot(const char *name)
    {
        engine->render();
        engine->engine->saveScreenshot((old / name).string().c_str());
    }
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
        collection.closeMenu();
        collection.openMenu(menus::MENU_OPTIONS);
        frame(512, 384);
    }
    // Nothing logged: no key missing, no picture or font that does not load.
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

// The options menu of a player on the demo's default bindings, in both
// languages, with every row, the joystick rows and the controller type list:
// every key shown has its name.
TEST_F(DemoMenus, OptionsMenuNamesEveryKeyItShows)
{
    menus::OptionsMenu::resetShared();
    fs::create_directories("Profiles/Default/Config");
    for (const char *language : {"0", "1"})
    {
        game::KRLocaleManager::cleanInstance();
        game::GameOptionManager::getInstance()->setIntOptionValue(game::OPTION_MENU_LANGUAGE,
                                                                  std::stoi(language));
        game::Game game;
        ui::GameUI gameUI(wexel.get(), &game, engine->engine, engine->engine->getScene(), nullptr);
        game.setGameUI(&gameUI);
        log.clear();
        {
            menus::MenuCollection collection(wexel.get(), &game, 0, true, menus::MENU_OPTIONS);
            collection.showAll();
            auto *options = dynamic_cast<menus::OptionsMenu *>(collection.getCurrentMenu());
            ASSERT_NE(options, nullptr);
            EXPECT_EQ(options->getKeyRowCount(), 20);
            frame(512, 384);
            options->setControllerType(105);
            options->openControllerTypeList();
            frame(512, 384);
            options->setControllerType(101);
            EXPECT_STRNE(options->getValueButton(10)->GetText(), "");
        }
        game.setGameUI(nullptr);
    }
    // What the game's own start-up and the save list say is no matter here.
    std::vector<std::string> menuLines;
    for (const std::string &line : log.lines())
        if (line.find("keyreader") == std::string::npos &&
            line.find("getInfoForSaveGame") == std::string::npos)
            menuLines.push_back(line);
    EXPECT_EQ(menuLines, std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(menus::OptionsMenu::missingKeycodeFile));
}

// The relay terminal's note in both languages: its style and texts are
// there, it lands in the log, and the log and tab screens find every key.
TEST_F(DemoMenus, TheRelayTerminalLandsInTheLog)
{
    for (const char *language : {"0", "1"})
    {
        game::KRLocaleManager::cleanInstance();
        game::GameOptionManager::getInstance()->setIntOptionValue(game::OPTION_MENU_LANGUAGE,
                                                                  std::stoi(language));
        Script::deleteAllGlobalVariables();
        // As the demo's globals script declares them.
        Script::newGlobalIntVariable("next_log_entry_time", true);
        Script::newGlobalIntVariable("new_log_entry", true);
        game::Game game;
        ui::GameUI gameUI(wexel.get(), &game, engine->engine, engine->engine->getScene(), nullptr);
        game.setGameUI(&gameUI);
        game::ArmorUnit walker(0);
        log.clear();
        gameUI.openTerminalWindow("relay_note");
        ASSERT_TRUE(gameUI.isTerminalWindowOpen()) << language;
        EXPECT_EQ(gameUI.getLogTerminal()->getWindow()->getPageCount(), 2);
        gameUI.closeTerminalWindow();
        game.setInCombat(true);
        gameUI.startCombatUI();
        gameUI.setFirstPersonUnit(0, &walker);
        gameUI.openGameScreen(2, 0);
        ASSERT_NE(gameUI.getLogWindow(), nullptr);
        ASSERT_EQ(gameUI.getLogWindow()->getListedEntries().size(), 1u);
        EXPECT_EQ(gameUI.getLogWindow()->getListedEntries()[0].name, "relay_note");
        EXPECT_TRUE(gameUI.getTabButtons()->isShown());
        gameUI.setFirstPersonUnit(0, nullptr);
        gameUI.endCombatUI();
        game.setInCombat(false);
        game.setGameUI(nullptr);
        // The bare walker of the test has no unit type; nothing else is said.
        std::vector<std::string> lines;
        for (const std::string &line : log.lines())
            if (line.find("getUnitActorForUnit") == std::string::npos)
                lines.push_back(line);
        EXPECT_EQ(lines, std::vector<std::string>{}) << language;
    }
    Script::deleteAllGlobalVariables();
}

namespace
{
struct Box
{
    int x, y, w, h;
    std::string text;
};
// The buttons a click can reach: enabled ones that take a click, in visible
// windows that react to cursor 0; in screen units.
std::vector<Box> clickableButtons()
{
    std::vector<Box> boxes;
    for (wx_window *window = wx_get_window_top(); window != nullptr; window = window->next)
    {
        if (!window->visible || (window->react_mask & 1) == 0)
            continue;
        for (wx_button *button = window->first_button; button != nullptr; button = button->next)
            if (button->enabled && button->event_mask != 0 && button->callbacks[0] != nullptr)
                boxes.push_back({window->x + button->x, window->y + button->y, button->width, button->height,
                                 button->text});
    }
    return boxes;
}
} // namespace

// Every button a player can click in the demo's menus lies on the 1024 x 768
// screen and apart from the others: the new game menu with its cooperative
// section, the load game menu with all its slots, the profiles menu.
TEST_F(DemoMenus, ButtonsLieOnTheScreenAndApart)
{
    menus::MenuCollection collection(wexel.get(), nullptr, 0, true, menus::MENU_MAIN);
    collection.showAll();
    frame(512, 384);
    auto check = [](const char *menu)
    {
        std::vector<Box> boxes = clickableButtons();
        EXPECT_GT(boxes.size(), 3u) << menu;
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const Box &a = boxes[i];
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= 1024 && a.y + a.h <= 768)
                << menu << ": \"" << a.text << "\" at " << a.x << ", " << a.y << " runs off the screen";
            for (size_t k = i + 1; k < boxes.size(); ++k)
            {
                const Box &b = boxes[k];
                bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                EXPECT_TRUE(apart) << menu << ": \"" << a.text << "\" and \"" << b.text << "\" overlap";
            }
        }
    };
    collection.openMenu(menus::MENU_NEW_GAME);
    frame(512, 384);
    click(450, 318); // cooperative
    frame(512, 384);
    check("new game");
    // Player 1's list of profiles finds every key of its rows and arrows.
    click(848, 280);
    frame(512, 384);
    collection.closeMenu();
    collection.openMenu(menus::MENU_LOAD_GAME);
    frame(512, 384);
    check("load game");
    collection.closeMenu();
    collection.openMenu(menus::MENU_PROFILES);
    frame(512, 384);
    check("profiles");
    std::vector<std::string> lines = log.lines();
    std::erase_if(lines, [](const std::string &line) { return line.find("Mission amount") != std::string::npos; });
    EXPECT_EQ(lines, std::vector<std::string>{});
}

// The main menu shows its column of buttons over the dusk background; a
// click on "New game" opens the new game menu with its start button in the
// lower right. Screens are kept beside the test binary.
TEST_F(DemoMenusDrawn, MainMenuLeadsToTheNewGameMenu)
{
    menus::MenuCollection collection(wexel.get(), nullptr, 0, true, menus::MENU_MAIN);
    collection.showAll();
    for (int i = 0; i < 60; ++i) // a second of fades
        frame(900, 700);
    shot("demo_main_menu.png");
    double newGameButton = brightness(80, 326, 220, 28);
    double besideIt = brightness(600, 326, 220, 28);
    double startButtonPlace = brightness(716, 666, 220, 28);
    EXPECT_GT(newGameButton, besideIt + 10) << "no button column";
    ASSERT_EQ(collection.getCurrentMenu()->getMenuId(), menus::MENU_MAIN);

    click(193, 340);
    for (int i = 0; i < 60; ++i)
        frame(900, 700);
    shot("demo_new_game.png");
    ASSERT_NE(collection.getCurrentMenu(), nullptr);
    EXPECT_EQ(collection.getCurrentMenu()->getMenuId(), menus::MENU_NEW_GAME);
    EXPECT_GT(brightness(716, 666, 220, 28), startButtonPlace + 10) << "no start button";
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

// "Options" opens the options menu beside the column: the music slider at
// its option's 75 % shows its gold fill over three quarters of the track.
TEST_F(DemoMenusDrawn, MainMenuLeadsToTheOptionsMenu)
{
    fs::create_directories("Profiles/Default/Config");
    menus::MenuCollection collection(wexel.get(), nullptr, 0, true, menus::MENU_MAIN);
    collection.showAll();
    for (int i = 0; i < 60; ++i)
        frame(900, 700);
    click(193, 476);
    for (int i = 0; i < 60; ++i)
        frame(100, 700);
    shot("demo_options_menu.png");
    ASSERT_NE(collection.getCurrentMenu(), nullptr);
    EXPECT_EQ(collection.getCurrentMenu()->getMenuId(), menus::MENU_OPTIONS);
    EXPECT_GT(brightness(860, 86, 80, 8), brightness(984, 86, 20, 8) + 20) << "no music slider fill";
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

// The demo's loading window says "Loading..." while the mission loads;
// once "Start" lights, the other button no longer says it is loading.
TEST_F(DemoMenus, TheLoadingButtonTurnsReadyWhenStartLights)
{
    game::Game game;
    game.setMissionId("m01_crossing");
    log.clear();
    ui::LoadingWindow window(wexel.get(), &game, 0);
    EXPECT_STREQ(window.getLoadingButton()->GetText(), "Loading...");
    EXPECT_TRUE(window.getCloseButton()->IsDisabled());
    window.loadingFinished();
    EXPECT_FALSE(window.getCloseButton()->IsDisabled());
    EXPECT_STREQ(window.getCloseButton()->GetText(), "Start");
    EXPECT_STREQ(window.getLoadingButton()->GetText(), "Ready");
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

// The demo's quicksave key is heard: its script writes the save, and plays a
// sound the demo has.
TEST_F(DemoMenus, TheQuicksaveKeyIsHeard)
{
    auto *recorder =
        static_cast<fsound::RecordingSound *>(fsound::setBackend(std::make_unique<fsound::RecordingSound>()));
    {
        sfx::SoundLib soundLib;
        ASSERT_TRUE(soundLib.init(nullptr));
        sfx::SoundMixer mixer(&soundLib);
        game::Game game;
        ui::GameUI gameUI(wexel.get(), &game, engine->engine, engine->engine->getScene(), &mixer);
        game.setGameUI(&gameUI);
        const std::string text = readWholeFile("Data/Scripts/controller_scripts.krs");
        ScriptManager::getInstance()->loadScripts("controller_scripts.krs", text.c_str(), int(text.size()), true);
        recorder->calls.clear();
        ScriptProcess *process = game.getGameScripting()->startNonUnitScript("controller_script_1", "main");
        ASSERT_NE(process, nullptr);
        for (int pass = 0; pass < 10 && !process->isFinished(); ++pass)
            process->getScript()->run(process, false);
        game::GameScripting::deleteProcess(process);
        // The sound is there, and plays.
        const std::string calls = recorder->callText();
        EXPECT_NE(calls.find("FSOUND_Stream_Open(Data/Sounds/GUI/saved.wav, "), std::string::npos) << calls;
        EXPECT_EQ(calls.find("= null"), std::string::npos) << calls;
        EXPECT_NE(calls.find("FSOUND_Stream_PlayEx("), std::string::npos) << calls;
        game.setGameUI(nullptr);
        ScriptManager::cleanInstance();
        soundLib.close();
    }
    fsound::setBackend(nullptr);
}
