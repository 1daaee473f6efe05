// The unit commands that let a hostile dodge the Varn, step to safety and
// find a line of fire to the player, over the game's Varn and scene.
#include "game/GameRandom.h"
#include "game/GameScene.h"
#include "physics/VarnController.h"
#include "scripting/UnitDodge.h"
#include "scripting/UnitScriptingFrame.h"
#include "ui/GameUI.h"
#include "units/UnitActor.h"
#include "units/UnitType.h"
#include "visual/models/VisualObject.h"

namespace game
{
namespace unitcommands
{

namespace
{
// The grabbing arm as the dodge reads it.
class VarnView final : public IVarnView
{
  public:
    // The view keeps a reference and copies nothing, so the controller must outlive it. That holds
    // here because a view is made for one command and dropped with it.
    explicit VarnView(const physics::VarnController &varn) : varn(varn) {}
    bool isActive() const override { return varn.isActive(); }
    bool isHoldingObject() const override { return varn.hasObject(); }
    Vector3 getPosition() const override { return varn.getPosition(); }
    int getHistoryLength() const override { return varn.getHistoryLength(); }
    Vector3 getHistoryPosition(int index) const override { return varn.getHistoryPosition(index); }
    float getHistoryMass(int index) const override { return varn.getHistoryMass(index); }
    Vector3 getDirectionToLookPoint() const override { return varn.getDirectionToLookPoint(); }
    Vector3 getVelocity() const override { return varn.getVelocity(); }

  private:
    const physics::VarnController &varn;
};

// The game's Varn, scene rays, player unit, clock and random, for one
// command.
struct GameDodgeWorld
{
    // This owns the view that world.varn points to. It is declared before the world, so it is
    // destroyed after it and the pointer stays valid for the world's whole life.
    std::unique_ptr<VarnView> varn;
    DodgeWorld world;

    explicit GameDodgeWorld(Game *game)
    {
        // Without a game the world keeps its default members, which is why runDodge tests for a
        // player before it searches for a spot.
        if (game == nullptr)
            return;
        if (const physics::VarnController *controller = game->getVarnController())
            varn = std::make_unique<VarnView>(*controller);
        world.varn = varn.get();
        // The player is the first-person unit of client 0; other clients' units aren't considered.
        if (game->getGameUI() != nullptr)
            world.player = game->getGameUI()->getFirstPersonUnit(0);
        world.tick = game->getTickCount();
        // The functions capture raw pointers to the game and scene, so the world must not be kept
        // beyond the command that made it.
        world.random = [game] { return game->getGameRandom().nextFloat(); };
        world.setCollisionCheck = [](Unit *unit, bool on)
        {
            if (VisualObject *visual = unit->getVisualObject())
                visual->setCollisionCheck(on);
        };
        GameScene *scene = game->getGameScene();
        // With no scene the ray and the walk test stay unset, while the player, tick, random and
        // collision switch above are already filled in.
        if (scene == nullptr)
            return;
        world.ray = [scene](const Vector3 &from, const Vector3 &direction, float length, float &distance,
                            bool &hitUnit)
        {
            GameCollisionInfo result;
            scene->rayTrace(from, direction, length, result, true, false, false, false);
            distance = result.distance;
            hitUnit = result.hitUnit;
            return result.hit;
        };
        // The unit's own footprint is lifted while its line is tested.
        world.canWalkStraight = [scene](Unit *unit, const Vector3 &to)
        {
            UnitActor *actor = getUnitActorForUnit(unit);
            if (actor != nullptr)
                actor->removeUnitObstacle(*unit);
            // A unit without a type is tested with a climb limit of 1.0.
            const float climb = unit->getUnitType() != nullptr ? unit->getUnitType()->getValues().maxclimb : 1.0f;
            const bool possible = scene->isStraightMovePossible(unit->getPosition(), to, climb);
            // The footprint is put back before the result is returned, whether or not the move is
            // possible; otherwise a mere test would take the unit off the obstacle map.
            if (actor != nullptr)
                actor->addUnitObstacle(*unit);
            return possible;
        };
    }
};

// These values are compared with the command number in the frame, so they must stay equal to the
// ids that scripts are run with.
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
        // The temporary world lives until the end of this full expression, so the reference passed
        // to predictVarnDodge is valid during the call.
        frame.set(UnitDodge::predictVarnDodge(GameDodgeWorld(frame.game).world, unit, frame.intData));
        return true;
    case GetPredictedVarnDodgePosition:
    case FindSafePosition:
    case FindLineOfFireToPlayer:
    {
        const GameDodgeWorld game(frame.game);
        // A missing player ends here too and gives the same null unit message. The script's
        // position is left unchanged.
        if (unit == nullptr || game.world.player == nullptr)
        {
            frame.error(frame.command == FindLineOfFireToPlayer
                            ? "UnitScripting::process - Attempt to findLineOfFireToPlayer for null unit."
                            : "UnitScripting::process - Attempt to getPredictedVarnDodgePosition/findSafePosition for "
                              "null unit.");
            return true;
        }
        if (frame.command == FindLineOfFireToPlayer)
        {
            frame.gsd->position = UnitDodge::findLineOfFireToPlayer(game.world, unit);
            return true;
        }
        const bool predicted = frame.command == GetPredictedVarnDodgePosition;
        // The first command dodges the position UnitDodge last predicted, so predictVarnDodge has
        // to run before it. findSafePosition instead takes the script's position as the threat,
        // for example a spot the script has just set.
        const Vector3 threat = predicted ? UnitDodge::getPredictedDodgePosition() : frame.gsd->position;
        Vector3 spot;
        const bool sideways = UnitDodge::findEscape(game.world, unit, threat, frame.floatData(), predicted,
                                                    !predicted, spot);
        // The threat in the script's position is overwritten by the spot found, so a script that
        // needs it again must keep it elsewhere. The value register is written just for the
        // predicted dodge.
        frame.gsd->position = spot;
        if (predicted)
            frame.setBool(sideways);
        return true;
    }
    case HasFallenOnBack:
        if (frame.needUnitOrError("UnitScripting::process - Attempt to hasFallenOnBack for null unit."))
            frame.setBool(unit->isFallenOnBack());
        return true;
    case HasLineOfFire:
        // The target is tested first, so a unit without one answers false whatever its targeting
        // still holds.
        if (frame.needUnitOrError("UnitScripting::process - Attempt to hasLineOfFire for null unit."))
            frame.setBool(targetUnitOf(unit) != nullptr && unit->getTargeting().hasLineOfFire());
        return true;
    default:
        return false;
    }
}

} // namespace unitcommands
} // namespace game
