// The real menus on the demo's locale files, pictures and fonts (GUI on the
// null renderer): every text and layout key they look up is there.
#include "menus/IGameMenu.h"
#include "menus/MenuCollection.h"
#include "menus/OptionsMenu.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/World.h"

#include "core/DirectoryCache.h"
#include "gui/WexelCore.h"
#include "gui/WexelButton.h"
#include "gui/WexelTextLabel.h"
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
#include "ui/CombatMessageWindow.h"
#include "ui/DefaultGuiResources.h"
#include "ui/LoadingWindow.h"
#include "ui/LogEntries.h"
#include "ui/LogWindow.h"
#include "ui/PagedTextWindow.h"
#include "ui/TabButtons.h"
#include "ui/UpgradeWindow.h"
#include "units/Unit.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/StandardPackage.h"
#include "tests/core/TestHelpers.h"
#include "tests/support/WexelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

// The logo's rule stands under where the titles go: it crosses no text of
// a menu. The logo picture's drawn pixels, placed where the menus put it,
// against the box of every text of the main menu and the menus it opens.
TEST_F(DemoMenus, TheLogoCrossesNoText)
{
    vrell::Image logo;
    const std::string file = readWholeFile(getLocaleGuiString("gui_menu_logo_img"));
    ASSERT_TRUE(vrell::decodeImage(std::vector<unsigned char>(file.begin(), file.end()), logo));
    const int lx = getLocaleGuiInt("gui_menu_logo_x", 0), ly = getLocaleGuiInt("gui_menu_logo_y", 0);
    const int lw = getLocaleGuiInt("gui_menu_logo_w", 1), lh = getLocaleGuiInt("gui_menu_logo_h", 1);
    auto drawn = [&](int x, int y)
    {
        if (x < lx || y < ly || x >= lx + lw || y >= ly + lh)
            return false;
        const int px = (x - lx) * logo.width / lw, py = (y - ly) * logo.height / lh;
        return logo.rgba[(size_t(py) * logo.width + px) * 4 + 3] > 128;
    };
    menus::MenuCollection collection(wexel.get(), nullptr, 0, true, menus::MENU_MAIN);
    collection.showAll();
    for (int menu : {menus::MENU_MAIN, menus::MENU_NEW_GAME, menus::MENU_LOAD_GAME, menus::MENU_PROFILES,
                     menus::MENU_OPTIONS})
    {
        if (menu != menus::MENU_MAIN)
            collection.openMenu(menu);
        frame(512, 384);
        for (wx_window *window = wx_get_window_top(); window != nullptr; window = window->next)
        {
            if (!window->visible)
                continue;
            for (wx_button *button = window->first_button; button != nullptr; button = button->next)
            {
                if (button->text.empty())
                    continue;
                const int bx = window->x + button->x, by = window->y + button->y;
                bool crossed = false;
                for (int y = by; y < by + button->height && !crossed; ++y)
                    for (int x = bx; x < bx + button->width && !crossed; ++x)
                        crossed = drawn(x, y);
                EXPECT_FALSE(crossed) << "menu " << menu << ": the logo crosses \"" << button->text << "\"";
            }
        }
        if (menu != menus::MENU_MAIN)
            collection.closeMenu();
    }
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

// With "Menu video" on, as the launcher's box sets it, the menus play the
// demo's menu video over the backdrop's sun with nothing in the log: the sky
// round the sun lights up and fades again as it plays, and where the video
// ends the backdrop goes on without a seam.
TEST_F(DemoMenusDrawn, TheMenuVideoPlaysOverTheSun)
{
    game::GameOptionManager::getInstance()->setBooleanOptionValue(game::OPTION_MENU_VIDEO_ENABLED, true);
    menus::MenuCollection collection(wexel.get(), nullptr, 0, true, menus::MENU_MAIN);
    collection.showAll();
    for (int i = 0; i < 40; ++i) // past the backdrop's fade-in
        frame(900, 700, 0, {}, 0, 100);
    // The glow comes and goes in a loop of four seconds by the clock: watched
    // until it has, however slowly the frames come.
    double least = 1e9, most = -1e9;
    bool shotTaken = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (most - least < 12 && std::chrono::steady_clock::now() < until)
    {
        frame(900, 700);
        engine->render();
        const double above = brightness(729, 383, 16, 8); // just over the sun's rim
        least = std::min(least, above);
        most = std::max(most, above);
        if (!shotTaken && most - least >= 12 && above == most)
        {
            shot("demo_menu_video.png");
            shotTaken = true;
        }
    }
    if (!shotTaken)
        shot("demo_menu_video.png");
    EXPECT_GE(most - least, 12) << "the sky round the sun stays as it is";
    // The video's left and top edges (x 608, y 352): inside and out alike.
    EXPECT_NEAR(brightness(600, 360, 8, 88), brightness(612, 360, 8, 88), 3.0);
    EXPECT_NEAR(brightness(640, 344, 96, 8), brightness(640, 356, 96, 8), 3.0);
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

// With the free camera on, "Turn speed" and "Spring" stand out from the
// dusk behind them, and their sliders show the demo's values filled.
TEST_F(DemoMenusDrawn, TheFreeCameraRowsAreReadableAndFilled)
{
    fs::create_directories("Profiles/Default/Config");
    game::GameOptionManager::getInstance()->setBooleanOptionValue(game::OPTION_GAME_MODE_AIM_UPWARD, false);
    menus::MenuCollection collection(wexel.get(), nullptr, 0, true, menus::MENU_MAIN);
    collection.showAll();
    for (int i = 0; i < 60; ++i)
        frame(900, 700);
    click(193, 476);
    for (int i = 0; i < 60; ++i)
        frame(100, 700);
    auto *options = dynamic_cast<menus::OptionsMenu *>(collection.getCurrentMenu());
    ASSERT_NE(options, nullptr);
    ASSERT_NE(options->getSlider(menus::OptionsMenu::SLIDER_ROTATION_SPRING), nullptr) << "no free camera rows";
    shot("demo_options_free_camera.png");
    const int tx = getLocaleGuiInt("gui_optionsmenu_camerarotate_text_x", 0);
    const int ty = getLocaleGuiInt("gui_optionsmenu_camerarotate_text_y", 0);
    const int tw = getLocaleGuiInt("gui_optionsmenu_camerarotate_text_w", 0);
    const int th = getLocaleGuiInt("gui_optionsmenu_camerarotate_text_h", 0);
    const int stepY = getLocaleGuiInt("gui_optionsmenu_slider_button_add_y", 0);
    struct Row
    {
        const char *name;
        int id;
    };
    const Row rows[] = {{"Turn speed", menus::OptionsMenu::SLIDER_ROTATION_STRENGTH},
                        {"Spring", menus::OptionsMenu::SLIDER_ROTATION_SPRING}};
    for (int r = 0; r < 2; ++r)
    {
        const Row &row = rows[r];
        const int sx = getLocaleGuiInt("gui_optionsmenu_camerarotate_x", 0);
        const int sy = getLocaleGuiInt("gui_optionsmenu_camerarotate_y", 0) + r * stepY;
        const int ly = ty + r * stepY;
        WexelTextLabel *label = options->getCameraSliderLabel(row.id);
        ASSERT_NE(label, nullptr);
        // The label's letters are the pixels its text changes; the rest of
        // its box is what it stands on.
        auto box = [&]
        {
            engine->render();
            std::vector<int> shade;
            for (int y = ly; y < ly + th; ++y)
                for (int x = tx; x < tx + tw; ++x)
                {
                    std::vector<int> p = engine->pixel(x, y);
                    shade.push_back(p.size() == 3 ? (p[0] + p[1] + p[2]) / 3 : 0);
                }
            return shade;
        };
        const std::vector<int> withText = box();
        label->SetText("");
        const std::vector<int> without = box();
        label->SetText(row.name);
        double letters = 0;
        int letterCount = 0, behind = 0;
        for (size_t i = 0; i < withText.size(); ++i)
            if (std::abs(withText[i] - without[i]) > 40)
            {
                letters += withText[i];
                ++letterCount;
            }
            else
                behind = std::max(behind, without[i]);
        ASSERT_GT(letterCount, 0) << row.name;
        EXPECT_LT(behind, 100) << row.name << " stands on something bright";
        EXPECT_GT(letters / letterCount, behind + 80) << row.name << " does not stand out";
        EXPECT_GT(brightness(sx + 4, sy + 4, 16, 6), brightness(sx + 140, sy + 4, 16, 6) + 20)
            << row.name << ": no fill";
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

// The conversation box's text at the top of the combat screen, where the
// mission's orders come, is tall enough to read on a 1024 x 768 screen.
TEST_F(DemoMenus, TheConversationTextIsTallEnoughToRead)
{
    ui::loadDefaultGuiResources(wexel.get());
    {
        ui::CombatMessageWindow converse(wexel.get(), nullptr, 0, "converse", "face1");
        converse.setTextBox(true);
        converse.showText("Clear the crossing: the raiders hold the yard by the crates.", nullptr);
        frame(512, 384);
        ASSERT_NE(converse.getLabel(), nullptr);
        const wx_button *text = converse.getLabel()->GetButton()->GetCore();
        EXPECT_GE(text->char_height, 18) << "letters " << text->char_height << " units tall";
        // Still inside its box, in at most two lines.
        EXPECT_LE(text->text_height * 2, getLocaleGuiInt("gui_message_converse_textarea_size_y", 0));
    }
    ui::freeDefaultGuiResources();
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

// The demo's upgrades screen is laid out: its ten weapon slots in two
// columns, the close and undo buttons all lie on the screen and apart.
TEST_F(DemoMenus, TheUpgradesScreenIsLaidOut)
{
    ui::loadDefaultGuiResources(wexel.get());
    {
        game::Game game;
        log.clear();
        ui::UpgradeWindow window(wexel.get(), &game, nullptr);
        frame(512, 384);
        std::vector<Box> parts;
        auto add = [&](WexelButton *button, const std::string &name)
        {
            ASSERT_NE(button, nullptr) << name;
            const wx_button *b = button->GetCore();
            parts.push_back({b->x, b->y, b->width, b->height, name});
        };
        for (int i = 0; i < ui::UpgradeWindow::slotCount; ++i)
            add(window.getSlotBackground(i), "slot " + std::to_string(i));
        add(window.getCloseButton(), "close");
        add(window.getUndoButton(), "undo");
        for (size_t i = 0; i < parts.size(); ++i)
        {
            const Box &a = parts[i];
            EXPECT_TRUE(a.w >= 32 && a.h >= 24) << a.text << " is " << a.w << " x " << a.h;
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= 1024 && a.y + a.h <= 768) << a.text << " runs off";
            for (size_t k = i + 1; k < parts.size(); ++k)
            {
                const Box &b = parts[k];
                EXPECT_TRUE(a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y)
                    << a.text << " and " << b.text << " overlap";
            }
        }
        // Slots 0..4 down the left, 5..9 down the right.
        EXPECT_LT(parts[0].x + parts[0].w, parts[5].x);
        EXPECT_GT(parts[1].y, parts[0].y);
    }
    ui::freeDefaultGuiResources();
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

// The relay terminal's text stands clear: its scan bars sweep over the
// panel as faint lines, and no gold rule runs across the text at any moment
// of their sweep (ten seconds of frames).
TEST_F(DemoMenusDrawn, NoGoldRuleCrossesTheTerminalsText)
{
    Script::deleteAllGlobalVariables();
    Script::newGlobalIntVariable("next_log_entry_time", true);
    Script::newGlobalIntVariable("new_log_entry", true);
    {
        game::Game game;
        ui::GameUI gameUI(wexel.get(), &game, engine->engine, engine->engine->getScene(), nullptr);
        game.setGameUI(&gameUI);
        gameUI.openTerminalWindow("relay_note");
        ASSERT_TRUE(gameUI.isTerminalWindowOpen());
        const int x0 = getLocaleGuiInt("gui_screen_style_terminal_background_x", 0) +
                       getLocaleGuiInt("gui_screen_style_terminal_textarea_x", 0),
                  y0 = getLocaleGuiInt("gui_screen_style_terminal_background_y", 0) +
                       getLocaleGuiInt("gui_screen_style_terminal_textarea_y", 0),
                  w = getLocaleGuiInt("gui_screen_style_terminal_textarea_w", 0),
                  h = getLocaleGuiInt("gui_screen_style_terminal_textarea_h", 0);
        int widest = 0, at = -1;
        for (int f = 0; f < 40; ++f)
        {
            frame(900, 700, 0, {}, 0, 250);
            gameUI.runUI(f * 250);
            engine->render();
            for (int y = y0; y < y0 + h; y += 2)
            {
                int gold = 0;
                for (int x = x0; x < x0 + w; x += 4)
                {
                    std::vector<int> p = engine->pixel(x, y);
                    gold += p.size() == 3 && p[0] > 150 && p[0] - p[2] > 60 && p[1] > 90;
                }
                if (gold > widest)
                {
                    widest = gold;
                    at = y;
                }
            }
        }
        shot("demo_terminal.png");
        EXPECT_LT(widest, w / 4 / 2) << "a gold rule across the text at y " << at;
        gameUI.closeTerminalWindow();
        game.setGameUI(nullptr);
    }
    Script::deleteAllGlobalVariables();
}
