// The shared frame of the light commands: the level lighting half and the
// lights half (pending light, lights by handle, spot types).
#pragma once
#include "game/Game.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "ui/GameUI.h"

#include <bit>
#include <string>

namespace game
{

class GameMap;
class LightManager;
struct LightProperties;

namespace lights
{

struct LightFrame
{
    ScriptProcess *process;
    int command;
    int intData;
    const char *stringData;
    CheckedIntValue *value;
    GameScriptData *gsd;
    Game *game;

    void error(const std::string &text) const { process->error(text.c_str()); }
    void warning(const std::string &text) const { process->warning(text.c_str()); }
    const char *name() const { return GameScripting::getCommandName(command); }
    ui::GameUI *ui() const { return game != nullptr ? game->getGameUI() : nullptr; }
    bool inCombat() const { return game != nullptr && game->isInCombat(); }
    int valueRegister() const { return value->getStoredValue(); }
    float floatData() const { return std::bit_cast<float>(intData); }
    LightManager *lightManager() const { return ui() != nullptr ? ui()->getLightManager() : nullptr; }
};

// The command groups; false for an id of the other half.
bool processLevelLighting(const LightFrame &f);
bool processLights(const LightFrame &f);
// The pending light, shared by every script process, and its point-light
// flag.
LightProperties &pendingLightProperties();
bool &pendingPointLightFlag();
// "addLight" (or "addBuildingLight"): the pending light at the position,
// clamped into the map; then the pending light back to its defaults (its
// angle y stays).
void placePendingLight(LightManager *manager, const GameMap *map, const Vector3 &position, bool building);

} // namespace lights
} // namespace game
