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
#include "visual/effects/EnvironmentalEffectManager.h"
#include "visual/effects/VisualEffectManager.h"

#include <string>

namespace game
{

// A missing game, game UI, terrain or manager makes a command do nothing beyond checking its
// parameter, so processes may run these commands when no mission is up. Only
// getTerrainSunlightAmount writes lastValue; after every other command the register is as it was.
void EnvironmentScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                                   CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    (void)gsd;
    const bool inMission = game != nullptr && game->isInCombat();
    // The terrain hangs on the game UI, not on combat, so the fog commands work whenever a terrain
    // exists, while those using effects wait for a mission.
    Terrain *terrain = game != nullptr && game->getGameUI() != nullptr ? game->getGameUI()->getTerrain() : nullptr;
    EnvironmentalEffectManager *manager = game != nullptr ? game->getEnvironmentalEffectManager() : nullptr;
    // "With effects": the game's environmental effect manager in a mission.
    EnvironmentalEffectManager *effects = inMission ? manager : nullptr;
    // Only a null text counts as missing; an empty one passes. Callers put this on the left of the
    // && so that a script's missing parameter is reported even when there is no manager to act on
    // it.
    const auto requireText = [&](const char *message) {
        if (stringData != nullptr)
            return true;
        process->error(message);
        return false;
    };
    switch (command)
    {
    case 800: // addEnvironmentalEffect
        if (requireText("EnvironmentScripting::process - addEnvironmentalEffect parameter missing.") && effects)
            effects->addParticleEffect(stringData, false);
        break;
    case 801: // removeEnvironmentalEffect
        if (requireText("EnvironmentScripting::process - removeEnvironmentalEffect parameter missing.") && effects)
            effects->removeEffect(stringData, false);
        break;
    // Both commands take three numbers as text and differ only in the messages and in the last
    // step, so they share one body.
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
        // Parsing comes before the look at effects, so a badly written vector is an error outside
        // a mission too.
        if (!parseVector3(stringData, &read))
        {
            process->error(direction ? "EnvironmentScripting::process - setSunlightDirection parameter bad."
                                     : "EnvironmentScripting::process - setSunlightColor parameter bad.");
            break;
        }
        // Only the heading of the direction counts: a vector of (0, -2, 0) is handed on as (0, -1,
        // 0). The color is passed as read, since its length carries meaning.
        if (effects != nullptr && direction)
            effects->setSunlightDirection(read.getNormalized());
        else if (effects != nullptr)
            effects->setSunlightColor(read);
        break;
    }
    case 802: // removeAllEnvironmentalEffects
        if (effects != nullptr)
            effects->removeAllEffects();
        break;
    case 826: // enableSunlight
        if (effects != nullptr)
            effects->enableSunlight();
        break;
    case 827: // disableSunlight
        if (effects != nullptr)
            effects->disableSunlight();
        break;
    case 828: // updateSunlightFocus
        if (effects != nullptr)
            effects->updateSunlight();
        break;
    // Scripts work with integers, so the amount is given in hundredths and cut toward zero: 0.756
    // becomes 75. Outside a mission or without a terrain lastValue keeps its earlier value.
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
        if (requireText("EnvironmentScripting::process - addEnvironmentEffectGroup parameter missing.") && effects)
            effects->setEffectGroup(stringData);
        break;
    case 833: // fadeEnvironmentEffectGroup
        if (requireText("EnvironmentScripting::process - fadeEnvironmentEffectGroup parameter missing.") && effects)
            effects->fadeToEffectGroup(stringData);
        break;
    // Needs the UI's visual effect manager but no mission; each link of the chain may be null and
    // is tested in turn.
    case 834: // enableParticleInsideCheck
        if (game != nullptr && game->getGameUI() != nullptr && game->getGameUI()->getVisualEffectManager() != nullptr)
            game->getGameUI()->getVisualEffectManager()->setParticleAreaTesterEnabled(intData != 0);
        break;
    // These two go through manager, not effects, so unlike the other effect commands they also act
    // outside combat.
    case 835: // fadeOutAllEnvironmentEffects
        // Without a manager these do nothing.
        if (manager != nullptr)
            manager->fadeOutAllEffects(intData);
        break;
    case 836: // fadeInAllEnvironmentEffects
        if (manager != nullptr)
            manager->fadeInAllEffects(intData);
        break;
    // Id 810, for example, lies in the range 800 to 836, so the dispatcher sends it here. Id 837
    // lies in no range and is refused by the dispatcher itself.
    default:
        // 803..823, the wind: registered, never handled.
        process->error("EnvironmentScripting::process - Unknown command.");
        break;
    }
}

} // namespace game
