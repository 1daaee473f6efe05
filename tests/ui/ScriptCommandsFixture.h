// A game with its interface over the null renderer, and one script process
// with its data, for the command areas that act on the interface.
#pragma once
#include "tests/ui/UiTestSupport.h"

#include "game/Game.h"
#include "platform/engine/IVrell3D.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "ui/GameUI.h"

#include <memory>

class ScriptCommandsTest : public UiTest
{
  protected:
    void SetUp() override
    {
        UiTest::SetUp();
        game = std::make_unique<game::Game>();
        gameUI = std::make_unique<ui::GameUI>(wexel.get(), game.get(), engine->engine, engine->engine->getScene(),
                                              nullptr);
        game->setGameUI(gameUI.get());
        process.setData(&gsd);
        log.clear();
    }
    void TearDown() override
    {
        game->setInCombat(false);
        game->setGameUI(nullptr);
        gameUI.reset();
        game.reset();
        UiTest::TearDown();
    }
    int value() { return process.getLastValue()->getStoredValue(); }

    std::unique_ptr<game::Game> game;
    std::unique_ptr<ui::GameUI> gameUI;
    ScriptProcess process;
    game::GameScriptData gsd;
};
