// The combat HUD tests: a game and its interface over the GUI facade, with a
// GUI locale bank held in memory that the test can extend before it builds
// the windows.
#pragma once
#include "tests/ui/UiTestSupport.h"

#include "core/LocaleManager.h"
#include "game/Game.h"
#include "platform/engine/IVrell3D.h"
#include "control/GameController.h"
#include "ui/GameUI.h"

#include <memory>
#include <string>
#include <vector>

class CombatTest : public UiTest
{
  protected:
    void SetUp() override
    {
        UiTest::SetUp();
        setLocale("");
        game = std::make_unique<game::Game>();
        gameUI = std::make_unique<ui::GameUI>(wexel.get(), game.get(), engine->engine,
                                              engine->engine->getScene(), nullptr);
        game->setGameUI(gameUI.get());
        log.clear();
    }
    void TearDown() override
    {
        // The game lets go of the interface before it goes, as at shut-down.
        game->setGameUI(nullptr);
        gameUI.reset();
        game.reset();
        game::KRLocaleManager::cleanInstance();
        UiTest::TearDown();
    }
    // The GUI bank's lines ("key = value"), read anew at the next lookup.
    void setLocale(const std::string &lines)
    {
        game::KRLocaleManager::cleanInstance();
        engine->files.put("Data/Locales/locales.txt", "Ids\n{\n0 = en\n}\n");
        engine->files.put("Data/Locales/configuration.txt", "Gui\n{\nData/Locales/hud.txt\n}\n");
        engine->files.put("Data/Locales/hud.txt", lines);
    }
    // The pictures of the last frame by material name.
    std::vector<Vrell3D_DrawCall> pictures(const std::string &name)
    {
        std::vector<Vrell3D_DrawCall> found;
        for (const Vrell3D_DrawCall &call : engine->calls())
            if (call.kind == Vrell3D_DrawCall::Kind::Picture && call.name == "wexel;" + name)
                found.push_back(call);
        return found;
    }

    std::unique_ptr<game::Game> game;
    std::unique_ptr<ui::GameUI> gameUI;
};

// Frames of the interface driven by held keys on the scripted devices.
class KeyFramesTest : public CombatTest
{
  protected:
    // Holds the key through one frame of the interface, then lets go.
    void press(int keycode)
    {
        hold({keycode});
        hold({});
    }
    void hold(std::vector<int> keys)
    {
        input::ScriptedInput::Frame next;
        next.keys = std::move(keys);
        devices.setFrame(next);
        input_update();
        now += 16;
        gameUI->runUI(now);
    }
    // Binds the control of player 0 to the key.
    void bind(const char *control, int keycode)
    {
        gameUI->getController(0)->bindKey(ui::GameController::getControlIdByName(control), keycode, 0, false);
    }
    int now = 0;
};
