// The water commands: scripts create the water areas of a map, name, place
// and raise them, and ask the water depth at the position register.
#include "scripting/WaterScripting.h"

#include "game/Game.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "scripting/UnitMapAccess.h"
#include "terrain/WaterArea.h"
#include "visual/effects/Decoration.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace game
{

namespace
{
// One slot for each command in id order, found as command - 1750. A message means that the command
// needs a current water; nullptr marks those that work without one: 1750, 1757 and 1759. A new id
// needs a slot here and a wider range check in process.
const char *const nullWaterMessages[] = {
    nullptr,
    "WaterScripting::process - Attempt to setWaterName for null water.",
    "WaterScripting::process - Attempt to setWaterPosition for null water.",
    "WaterScripting::process - Attempt to setWaterHeight for null water.",
    "WaterScripting::process - Attempt to createWaterDecor for null water.",
    "WaterScripting::process - Attempt to updateWater for null water.",
    "WaterScripting::process - Attempt to setWaterHeightToValue for null water.",
    nullptr,
    "WaterScripting::process - Attempt to setWaterAtPosition for null water.",
    nullptr,
};
} // namespace

// The commands share the current water in gsd, so a script has to run createWater or
// getWaterByName before those that change a water. lastValue is the numeric channel: 1756 reads
// it, 1757 and 1759 write it. gsd is dereferenced for every valid id and must not be null.
void WaterScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                             CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    (void)intData;
    // This also guards the table index below and lets the default case of the switch stand for
    // 1759 alone.
    if (command < 1750 || command > 1759)
    {
        process->error("WaterScripting::process - Unknown command.");
        return;
    }
    WaterAreaManager *manager = game ? game->getWaterAreaManager() : nullptr;
    const char *nullMessage = nullWaterMessages[command - 1750];
    // Tested once before the switch, so the cases that use water can dereference it without a test
    // of their own.
    if (nullMessage && !gsd->water)
    {
        process->error(nullMessage);
        return;
    }
    WaterArea *water = gsd->water;
    const char *s = stringData;
    switch (command)
    {
    case 1750: // createWater
        // Without a manager the water chosen before stays current.
        if (manager)
            gsd->water = manager->createWater();
        break;
    case 1751: // setWaterName
        // The parameter "$" is replaced by the string value held in gsd; if that is null, the
        // water is really named "$".
        if (s && std::strcmp(s, "$") == 0 && gsd->getStringValue())
            s = gsd->getStringValue();
        if (!s)
            process->error("WaterScripting::process - setWaterName parameter missing.");
        else
            water->setName(s);
        break;
    case 1752: // setWaterPosition
    {
        Vector3 point;
        if (!s || !parseMapPosition(game, s, &point))
        {
            process->error("WaterScripting::process - Missing or bad setWaterPosition parameter.");
            break;
        }
        // Only x and z come from the parameter. Water at (1, 5, 2) given a point with x 10 and z
        // 20 moves to (10, 5, 20).
        Vector3 position = water->getPosition();
        position.x = point.x;
        position.z = point.z;
        water->setPosition(position);
        water->update();
        break;
    }
    case 1753: // setWaterHeight
        if (!s)
            process->error("WaterScripting::process - setWaterHeight parameter missing.");
        else
        {
            // strtof gives 0 for text that does not start with a number, so such a parameter sets
            // the height to 0 without an error.
            water->setHeight(std::strtof(s, nullptr));
            water->update();
        }
        break;
    case 1754: // createWaterDecor
        if (DecorationManager *decorations = game ? game->getDecorationManager() : nullptr)
        {
            // The new decoration also becomes the current one in gsd, replacing the one before it.
            gsd->decoration = decorations->createDecoration();
            water->setDecoration(gsd->decoration);
        }
        water->update();
        break;
    case 1755: // updateWater
        water->update();
        // The commands that set a height do not call this themselves; in this handler only
        // updateWater does.
        if (manager)
            manager->updateMaxHeight();
        break;
    case 1756: // setWaterHeightToValue
        // The stored value is in hundredths: 250 gives a height of 2.5. Command 1759 uses the same
        // scale the other way, so a depth of 1.5 is returned as 150.
        water->setHeight(static_cast<float>(lastValue->getStoredValue()) / 100.0f);
        water->update();
        break;
    case 1757: // getWaterByName
        if (!s)
        {
            process->error("WaterScripting::process - getWaterByName parameter missing.");
            *lastValue = 0;
            break;
        }
        // A failed search clears the current water, and later commands that need one then report
        // an error. A missing parameter, handled above, returns 0 as well but keeps the old water.
        gsd->water = manager ? manager->getWaterByName(s) : nullptr;
        *lastValue = gsd->water ? 1 : 0;
        break;
    case 1758: // setWaterAtPosition
    {
        Vector3 position = water->getPosition();
        position.x = gsd->position.x;
        position.z = gsd->position.z;
        water->setPosition(position);
        water->update();
        break;
    }
    default: // 1759 getWaterDepthAtPosition
        *lastValue = manager ? static_cast<int>(manager->getWaterDepthAt(gsd->position) * 100.0f) : 0;
        break;
    }
}

} // namespace game
