// The environment commands: environmental effects and their groups, the
// sunlight, the fog and the terrain's sunlight amount. The wind commands
// are in the table but have no case.
#include "scripting/EnvironmentScripting.h"

#include "game/Game.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "scripting/PositionTexts.h"
#include "terrain/Terrain.h"
#include "ui/GameUI.h"
#include "visual/effects/VisualEffectManager.h"

#include <string>

namespace game
{

namespace
{
// A numbered place: the environmental effect manager (and the particle
// system's inside check) are not built yet, so no game has them.
void missing(ScriptProcess *process, Game *game, int command, const char *callee)
{
    const char *name = GameScripting::getCommandName(command);
    process->warning(
        (std::string("EnvironmentScripting::process - ") + name + ": " + callee + " is not built yet.").c_str());
    if (game != nullptr)
        game->reportMissingCall(callee, name);
}
} // namespace

void EnvironmentScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                                   CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    (void)gsd;
    const bool inMission = game != nullptr && game->isInCombat();
    Terrain *terrain = game != nullptr && game->getGameUI() != nullptr ? game->getGameUI()->getTerrain() : nullptr;
    // "With effects": the game's environmental effect manager in a mission.
    // Place 1: Game::getEnvironmentalEffectManager and the manager's
    // operations, joins with environmental effects.
    const char *manager = "EnvironmentalEffectManager";
    const auto requireText = [&](const char *message) {
        if (stringData != nullptr)
            return true;
        process->error(message);
        return false;
    };
    switch (command)
    {
    case 800: // addEnvironmentalEffect
        if (requireText("EnvironmentScripting::process - addEnvironmentalEffect parameter missing.") && inMission)
            missing(process, game, command, manager);
        break;
    case 801: // removeEnvironmentalEffect
        if (requireText("EnvironmentScripting::process - removeEnvironmentalEffect parameter missing.") && inMission)
            missing(process, game, command, manager);
        break;
    case 824: // setSunlightDirection
    case 825: // setSunlightColor
    {
        const bool direction = command == 824;
        if (!requireText(direction ? "EnvironmentScripting::process - setSunlightDirection parameter missing "
                                     "(expected vector)."
                                   : "EnvironmentScripting::process - setSunlightColor parameter missing (expected "
                                     "color)."))
            break;
        Vector3 read;
        if (!parseVector3(stringData, &read))
        {
            process->error(direction ? "EnvironmentScripting::process - setSunlightDirection parameter bad."
                                     : "EnvironmentScripting::process - setSunlightColor parameter bad.");
            break;
        }
        if (inMission)
            missing(process, game, command, manager);
        break;
    }
    case 802: // removeAllEnvironmentalEffects
    case 826: // enableSunlight
    case 827: // disableSunlight
    case 828: // updateSunlightFocus
        if (inMission)
            missing(process, game, command, manager);
        break;
    case 829: // getTerrainSunlightAmount
        if (inMission && terrain != nullptr)
            *lastValue = int(terrain->getSunlightAmount() * 100);
        break;
    case 830: // setFogId
        if (requireText("EnvironmentScripting::process - setFogId parameter missing.") && terrain != nullptr)
            terrain->setFogId(stringData);
        break;
    case 831: // setFogInterpolate
        if (terrain != nullptr)
            terrain->setFogInterpolate(intData != 0);
        break;
    case 832: // setEnvironmentEffectGroup
        if (requireText("EnvironmentScripting::process - addEnvironmentEffectGroup parameter missing.") && inMission)
            missing(process, game, command, manager);
        break;
    case 833: // fadeEnvironmentEffectGroup
        if (requireText("EnvironmentScripting::process - fadeEnvironmentEffectGroup parameter missing.") &&
            inMission)
            missing(process, game, command, manager);
        break;
    case 834: // enableParticleInsideCheck
        if (game != nullptr && game->getGameUI() != nullptr && game->getGameUI()->getVisualEffectManager() != nullptr)
            game->getGameUI()->getVisualEffectManager()->setParticleAreaTesterEnabled(intData != 0);
        break;
    case 835: // fadeOutAllEnvironmentEffects
    case 836: // fadeInAllEnvironmentEffects
        // Without a manager these do nothing (no game has one yet).
        if (game != nullptr)
            missing(process, game, command, manager);
        break;
    default:
        // 803..823, the wind: registered, never handled.
        process->error("EnvironmentScripting::process - Unknown command.");
        break;
    }
}

} // namespace game
