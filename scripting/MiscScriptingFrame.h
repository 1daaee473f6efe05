// The frame of one misc command and the reports the command groups share.
// Private to the misc commands.
#pragma once
#include "game/Game.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"

#include <cstring>
#include <string>

namespace ui
{
class GameUI;
}

namespace game::misc
{

struct MiscFrame
{
    ScriptProcess *process;
    int command;
    int intData;
    const char *stringData;
    CheckedIntValue *value;
    GameScriptData *gsd;
    Game *game;
    bool *pause;

    void warning(const std::string &text) const { process->warning(text.c_str()); }
    void error(const std::string &text) const { process->error(text.c_str()); }
    const char *name() const { return GameScripting::getCommandName(command); }
    ui::GameUI *ui() const { return game != nullptr ? game->getGameUI() : nullptr; }
    int valueRegister() const { return value->getStoredValue(); }
    // The string parameter with "$" replaced by a set string register.
    const char *text() const
    {
        if (stringData != nullptr && std::strcmp(stringData, "$") == 0 && gsd->getStringValue() != nullptr)
            return gsd->getStringValue();
        return stringData;
    }
};

// The command groups; false for an id of another group.
bool processPlayersAndHandles(const MiscFrame &f);
bool processWorldAndVarn(const MiscFrame &f);
// The text as a global time factor, held to 0.1 .. 10 (no number reads as 0).
float MiscTimeFactor(const char *text);

} // namespace game::misc
