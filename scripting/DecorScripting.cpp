// The decoration commands: scripts create decorations, name, place, turn,
// animate and find them; all but creation and lookup act on the process's
// decoration register.
#include "scripting/DecorScripting.h"

#include "game/Game.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/UnitMapAccess.h"
#include "terrain/GameMap.h"
#include "visual/effects/Decoration.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace game
{

namespace
{
// Carries out one decoration command per call, in two passes over the command id. The first pass
// checks the text, then nullName decides for the commands it lists whether an empty decoration
// register is an error, and only then does the second pass act. Creation and the two lookups write
// the register in gsd that later commands read, so a script must create or find a decoration
// before changing it. Heights, angles and ids can come in through lastValue, and found flags and
// ids go out by it.
void error(ScriptProcess *process, const std::string &text)
{
    process->error(("DecorScripting::process - " + text).c_str());
}

// The null decoration's message of the command, or none: creation, the
// lookups and the two commands that quietly skip a null register.
const char *nullName(int command)
{
    // Ids missing here either work without a decoration or, like 2052 and 2063, test the register
    // in their own case. A new command that does neither has to be added, or the second switch
    // would call through null.
    switch (command)
    {
    case 2051:
        return "setDecorName";
    case 2053:
        return "setDecorHeight";
    case 2054:
        return "stretchDecor";
    case 2055:
        return "loadDecorModel";
    case 2056:
        return "enableDecorEffect";
    case 2057:
        return "disableDecorEffect";
    case 2058:
        return "setDecorEndPosition";
    case 2059:
        return "setDecorPositionToPosition";
    case 2060:
        return "setDecorHeightToValue";
    case 2064:
        return "setDecorNoShadow";
    case 2065:
        return "setDecorSpeed";
    default:
        return nullptr;
    }
}
} // namespace

void DecorScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                             CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    (void)intData;
    DecorationManager *manager = game != nullptr ? game->getDecorationManager() : nullptr;
    Decoration *decor = gsd->decoration;
    const char *s = stringData;
    // 2062 is a gap inside the range. It is refused here because the later switches would let it
    // pass silently.
    if (command < 2050 || command > 2067 || command == 2062)
    {
        error(process, "Unknown command.");
        return;
    }
    // The parameter checks of the string commands come first.
    switch (command)
    {
    case 2051:
        // With both the decoration and the text missing, this test stays quiet and the null
        // decoration is reported below, so the call yields one error.
        if (decor != nullptr && s == nullptr)
        {
            error(process, "setDecorName parameter missing.");
            return;
        }
        break;
    case 2053:
    case 2055:
    case 2065:
        if (s == nullptr)
        {
            error(process, std::string(command == 2053 ? "setDecorHeight" : command == 2055 ? "loadDecorModel"
                                                                                             : "setDecorSpeed") +
                               " parameter missing.");
            return;
        }
        // A height or speed that is not a number would stay in the
        // decoration's position and motion for good.
        if (command != 2055 && !std::isfinite(std::strtof(s, nullptr)))
        {
            // strtof turns text such as "1e99" into infinity, which ends here; "2.5" passes and is
            // parsed again when the command runs.
            error(process, std::string(command == 2053 ? "setDecorHeight" : "setDecorSpeed") + " parameter bad.");
            return;
        }
        break;
    case 2056:
    case 2057:
    {
        const char *name = command == 2056 ? "enableDecorEffect" : "disableDecorEffect";
        if (s == nullptr)
        {
            error(process, std::string(name) + " parameter missing.");
            return;
        }
        if (getDecorationEffectNumber(s) == 0)
        {
            error(process, std::string(name) + " parameter bad.");
            return;
        }
        break;
    }
    default:
        break;
    }
    // Past this point decor is not null for the commands nullName lists, and their cases below use
    // it unchecked.
    if (const char *name = nullName(command); name != nullptr && decor == nullptr)
    {
        error(process, std::string("Attempt to ") + name + " for null decoration.");
        return;
    }
    switch (command)
    {
    case 2050: // createDecor
        if (manager != nullptr)
            gsd->decoration = manager->createDecoration();
        break;
    case 2051: // setDecorName
        decor->setName(s);
        break;
    case 2052: // setDecorPosition
    case 2058: // setDecorEndPosition
    {
        Vector3 point;
        // The text is tested first, so the parser gets no null. For 2052 a bad position is
        // reported ahead of a null decoration; 2058 has had its null check above.
        if (s == nullptr || !parseMapPosition(game, s, &point))
        {
            error(process, std::string("Missing or bad ") +
                               (command == 2052 ? "setDecorPosition" : "setDecorEndPosition") + " parameter.");
            break;
        }
        if (decor == nullptr)
            error(process, "Attempt to setDecorPosition for null decoration.");
        else if (command == 2052)
            decor->setPosition(point);
        else
            decor->setEndPosition(point);
        break;
    }
    case 2053: // setDecorHeight
        decor->setHeight(std::strtof(s, nullptr));
        break;
    case 2054: // stretchDecor
        decor->setStretched();
        break;
    case 2055: // loadDecorModel
        decor->loadModel(s);
        // A manager exists here only if game does, so game needs no test of its own. The color map
        // goes out after the model is loaded.
        if (manager != nullptr && game->getGameMap() != nullptr)
            manager->applyColorMap(game->getGameMap()->getColorMap());
        break;
    case 2056: // enableDecorEffect
    case 2057: // disableDecorEffect
        decor->setEffectEnabled(getDecorationEffectNumber(s), command == 2056);
        break;
    case 2059: // setDecorPositionToPosition
        decor->setPosition(gsd->position);
        break;
    case 2060: // setDecorHeightToValue
        // Script values are whole numbers, so heights come in hundredths: 250 gives 2.5.
        decor->setHeight(float(lastValue->getStoredValue()) / 100.0f);
        break;
    case 2061: // getDecorByName
        // Missing text gives 0 but keeps the register, while a name that is not found gives 0 and
        // also clears it.
        if (s == nullptr)
        {
            *lastValue = 0;
            error(process, "getDecorByName parameter missing.");
            break;
        }
        gsd->decoration = manager != nullptr ? manager->findDecorationByName(s) : nullptr;
        *lastValue = gsd->decoration != nullptr ? 1 : 0;
        break;
    case 2063: // setDecorRotationToValue
        if (decor == nullptr)
            error(process, "Attempt to setDecorRotationToValue for null decoration.");
        else
            decor->setRotation(Vector3(0.0f, float(lastValue->getStoredValue()), 0.0f));
        break;
    case 2064: // setDecorNoShadow
        decor->setNoShadow();
        break;
    case 2065: // setDecorSpeed
        decor->setSpeed(std::strtof(s, nullptr));
        break;
    case 2066: // getDecorById
        // The value carries the id in and the found flag out, so a script that needs the id again
        // must ask for it with getDecorId.
        gsd->decoration = manager != nullptr ? manager->getDecorationById(lastValue->getStoredValue()) : nullptr;
        *lastValue = gsd->decoration != nullptr ? 1 : 0;
        break;
    case 2067: // getDecorId
        *lastValue = manager != nullptr && decor != nullptr ? manager->getIdOfDecoration(decor) : 0;
        break;
    default:
        break;
    }
}

} // namespace game
