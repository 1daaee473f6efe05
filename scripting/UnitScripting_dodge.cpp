// The unit commands that let a hostile dodge the Varn, step to safety and
// find a line of fire to the player, over the game's Varn and scene.
#include "scripting/UnitDodge.h"
#include "scripting/UnitScriptingFrame.h"

namespace game
{
namespace unitcommands
{

namespace
{
enum DodgeCommand
{
    PredictVarnDodge = 343,
    GetPredictedVarnDodgePosition = 344,
    FindSafePosition = 345,
    FindLineOfFireToPlayer = 346,
    HasFallenOnBack = 347,
    HasLineOfFire = 348,
};
} // namespace

bool runDodge(const Frame &frame)
{
    Unit *unit = frame.unit;
    switch (frame.command)
    {
    case PredictVarnDodge:
        if (unit == nullptr)
        {
            frame.set(0);
            frame.error("UnitScripting::process - Attempt to predictVarnDodge for null unit.");
            return true;
        }
        // The Varn's history and the scene's rays join with the Varn and the
        // game scene.
        frame.missing("VarnController");
        frame.set(0);
        return true;
    case GetPredictedVarnDodgePosition:
    case FindSafePosition:
    case FindLineOfFireToPlayer:
        if (unit == nullptr)
        {
            frame.error(frame.command == FindLineOfFireToPlayer
                            ? "UnitScripting::process - Attempt to findLineOfFireToPlayer for null unit."
                            : "UnitScripting::process - Attempt to getPredictedVarnDodgePosition/findSafePosition for "
                              "null unit.");
            return true;
        }
        frame.missing("GameScene::rayTrace");
        if (frame.command == GetPredictedVarnDodgePosition)
            frame.set(0);
        return true;
    case HasFallenOnBack:
        if (frame.needUnitOrError("UnitScripting::process - Attempt to hasFallenOnBack for null unit."))
            frame.setBool(unit->isFallenOnBack());
        return true;
    case HasLineOfFire:
        if (frame.needUnitOrError("UnitScripting::process - Attempt to hasLineOfFire for null unit."))
            frame.setBool(targetUnitOf(unit) != nullptr && unit->getTargeting().hasLineOfFire());
        return true;
    default:
        return false;
    }
}

} // namespace unitcommands
} // namespace game
