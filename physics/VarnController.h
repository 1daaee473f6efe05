// The Varn: the grabbing arm of the Varn unit, a tail of physics boxes
// hanging from a helper of the unit's model whose last box (the tail end)
// is driven towards a target point the player steers. It seizes physics
// objects, units and a few rooted lamps, carries, drops and throws them.
// The game physics runs it once per step between the collection of one
// simulation step and the start of the next; the interface and the Varn
// unit's actor feed its inputs and read its state.
#pragma once
#include "core/Vector.h"

#include <memory>

class IVrell3D_Model;

namespace game
{
class Game;
}

namespace physics
{

class ActorBase;
class GamePhysics;
class PhysicsContactListener;
class PhysicsLib;
class VarnControllerImpl;
struct VarnControlSettings;
struct VarnSettings;

class VarnController
{
  public:
    // Loads "Data/varn_settings.txt".
    VarnController();
    ~VarnController();
    VarnController(const VarnController &) = delete;
    VarnController &operator=(const VarnController &) = delete;

    // [SECTION] Life
    void setGameScene(game::Game *game);
    // A library: the tail is built at the next run. Null: what is held is
    // let go and the tail forgotten.
    void setPhysicsLib(PhysicsLib *lib);
    // Where actors lead to their physics objects; the game physics hands
    // itself over when it takes the controller.
    void setGamePhysics(GamePhysics *physics);
    // The Varn unit's model (null unbinds); the tail's bones follow it.
    void setModel(IVrell3D_Model *model);
    // Where the tail hangs while no model is bound.
    void setUnitPosition(const Vector3 &position);
    void setEnabled(bool enabled);
    bool isEnabled() const;
    // Told of a static held object pushed hard, as a contact of its own; not
    // owned, null for none (the interface's contact damage manager).
    void setContactDamageListener(PhysicsContactListener *listener);
    // The Varn unit's own actor: never grabbed, no contact with the tail.
    void setIgnoredActor(ActorBase *actor);
    void reloadSettings();
    const VarnSettings &getSettings() const;
    // The control block the interface and the Varn unit's actor read.
    const VarnControlSettings *getControlSettings() const;

    // [SECTION] Inputs, once per frame from the player interface
    // Steering on the ground plane and the unit's height.
    void setControl(const Vector2 &input, float height);
    // Target and look point to the position (raised by the carrying height);
    // returns the look point.
    const Vector3 *setToPosition(const Vector3 &position);
    void setAimPoint(const Vector3 &position);
    void setAimTarget(const Vector3 &position);
    // 0 not aiming, 1 aiming without an object, 2 with one; leaving aiming
    // after long enough preparation starts an aimed throw.
    void setAimMode(int mode);
    int getAimMode() const;
    // Radians, kept within the settings' aimed throw beta angles.
    void setAimElevation(float radians);
    float getAimElevation() const;
    // Nothing held: the next runs search and approach a candidate.
    void requestGrab();
    // Something held: the next run lets it go with the release boost.
    void requestRelease();
    void setGrabButtonHeld(bool held);
    bool isGrabButtonHeld() const;
    // Hold position: steering input is ignored.
    void setFreezeInput(bool freeze);
    // State 1 while holding lets the object fly off at the turbo's end.
    void requestTurbo(int state);
    void startRestPose();
    // The actor that takes the place of a held terrain object; attached on
    // the second run after.
    void replaceHeldObject(const std::shared_ptr<ActorBase> &actor);
    // Kept for the interface: no run reads them.
    void setTwist(float twist);
    float getTwist() const;
    void setSprintHeld(bool held);
    void setAimOrigin(const Vector3 &position);
    void markWheelUp();

    // [SECTION] State
    bool hasObject() const;
    // With nothing held, something a grab may take lay within a metre of
    // the tail end at the last run.
    bool isTailEndOnGrabbable() const;
    // The held object is this terrain object.
    bool isHoldingTerrainObject(int terrainModel, int terrainInstance) const;
    // Aiming or an aimed throw in flight.
    bool isActive() const;
    // Aiming, throwing, or the target moves at 0.1 or more per step.
    bool isMoving() const;
    // Aim preparation 0..1.
    float getFloatState() const;
    // The tail end's mass centre and velocity; zero without a whole tail.
    Vector3 getPosition() const;
    Vector3 getVelocity() const;
    // The held actor's position when one is held, else the tail end's; the
    // target without a tail.
    Vector3 getTailEndPosition() const;
    Vector3 getTargetPosition() const;
    // The target's horizontal velocity (x, z) per step.
    Vector2 getTargetVelocity() const;
    // Of the aimed throw in flight; 100 otherwise.
    int getThrowForcePercent() const;
    Vector3 getPredictedPosition(int ticks) const;
    // Horizontal unit vector from the model to the look point.
    Vector3 getDirectionToLookPoint() const;
    // Tail-end positions and held masses of the last 32 runs, oldest first;
    // 0 before the tail was built.
    int getHistoryLength() const;
    Vector3 getHistoryPosition(int index) const;
    float getHistoryMass(int index) const;

    // [SECTION] Per frame and per step
    // Moves the tail's bones to the boxes, once per rendered frame.
    void updateVisual();
    // The game physics calls it for every actor about to be deleted.
    void onActorRemoved(ActorBase *actor);
    void run();

    // The tail's boxes, first to the tail end; for tests and debug views.
    int getSegmentCount() const;
    ActorBase *getSegmentActor(int index) const;
    // The held actor, null when nothing is held.
    ActorBase *getHeldActor() const;
    // The terrain model ids of the rooted lamps, in place of the interface's
    // terrain's; for tests.
    void setRootedTerrainModels(const int (&ids)[4]);

  private:
    std::unique_ptr<VarnControllerImpl> impl;
};

// The game's one controller, null before the game makes it and after.
VarnController *getVarnController();
void setVarnController(VarnController *controller);

} // namespace physics
