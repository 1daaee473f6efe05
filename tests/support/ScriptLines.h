// Script lines run as a mission's script runs them: the body of sub main of a
// script loaded from memory, started without a unit, then run pass by pass to
// its end (a bounded number of passes, for lines that wait). What the
// registers hold at the end is returned.
#pragma once
#include "core/Vector.h"
#include "game/Game.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

struct ScriptRun
{
    bool started = false;
    int value = 0;
    game::UnifiedHandle handle = 0;
    Vector3 position;
    std::string string;
};

// `prepare` presets the registers before the first pass; `globals` are
// declarations put before the sub.
inline ScriptRun runScriptLines(game::Game &game, const std::string &body,
                                const std::function<void(ScriptProcess &, game::GameScriptData &)> &prepare = {},
                                const std::string &globals = "", int passes = 10)
{
    const std::string text = "script t\n" + globals + "sub main\n" + body + "\nendSub\nendScript\n";
    ScriptManager::getInstance()->loadScripts("t.krs", text.c_str(), int(text.size()), true);
    ScriptProcess *process = game.getGameScripting()->startNonUnitScript("t", "main");
    ScriptRun run;
    if (process == nullptr)
    {
        ADD_FAILURE() << "the script did not start";
        return run;
    }
    auto *gsd = static_cast<game::GameScriptData *>(process->getData());
    if (prepare)
        prepare(*process, *gsd);
    for (int pass = 0; pass < passes && !process->isFinished(); ++pass)
        process->getScript()->run(process, false);
    run.started = true;
    run.value = process->getLastValue()->getStoredValue();
    run.handle = gsd->unifiedHandle;
    run.position = gsd->position;
    run.string = gsd->getStringValue() != nullptr ? gsd->getStringValue() : "";
    game::GameScripting::deleteProcess(process);
    return run;
}

// The lines with `unit` as the current unit.
inline ScriptRun runScriptLinesFor(game::Game &game, game::Unit *unit, const std::string &body)
{
    return runScriptLines(game, body, [unit](ScriptProcess &, game::GameScriptData &gsd) { gsd.unit = unit; });
}
