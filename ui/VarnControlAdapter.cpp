/*
 * Hands the interface's grab control on to the Varn controller, one controller call per method,
 * and keeps no arm state of its own. The adapter adds only small things on the way: it looks up
 * the physics object behind the owner's body, fixes how far ahead the arm is predicted, reduces
 * steering to the ground plane and supplies fallback values while the controller has no control
 * settings.
 */
#include "ui/VarnControlAdapter.h"

#include "physics/GamePhysics.h"
#include "physics/PhysicsObject.h"
#include "physics/VarnController.h"
#include "physics/VarnSettings.h"

namespace ui
{

namespace
{
// The arm's lead over its tail end for the cursor and the aim: one tick.
constexpr int predictionTicks = 1;
} // namespace

void VarnControllerControl::setOwnerPhysicsObject(physics::AbstractPhysicsObject *object)
{
    // With no physics or no object the controller is not called at all, so passing null does not
    // clear an actor ignored earlier.
    if (physics == nullptr || object == nullptr)
        return;
    controller.setIgnoredActor(physics->getImplementingObject(object).get());
}

bool VarnControllerControl::hasObject() const
{
    return controller.hasObject();
}

bool VarnControllerControl::isActive() const
{
    return controller.isActive();
}

void VarnControllerControl::throwObject()
{
    controller.requestRelease();
}

void VarnControllerControl::startGrab()
{
    controller.requestGrab();
}

void VarnControllerControl::setGrabHeld(bool held)
{
    controller.setGrabButtonHeld(held);
}

void VarnControllerControl::setSprintHeld(bool held)
{
    controller.setSprintHeld(held);
}

void VarnControllerControl::requestBoost(int state)
{
    controller.requestTurbo(state);
}

Vector3 VarnControllerControl::getPosition() const
{
    return controller.getPosition();
}

Vector3 VarnControllerControl::getPredictedPosition() const
{
    // The caller cannot choose the lead: the interface's method takes no tick count, so the
    // constant above is the only place to change it.
    return controller.getPredictedPosition(predictionTicks);
}

float VarnControllerControl::getTwist() const
{
    return controller.getTwist();
}

void VarnControllerControl::setTwist(float twist)
{
    controller.setTwist(twist);
}

void VarnControllerControl::setAimTarget(const Vector3 &target)
{
    controller.setAimTarget(target);
}

void VarnControllerControl::setAimOrigin(const Vector3 &origin)
{
    controller.setAimOrigin(origin);
}

void VarnControllerControl::updateAim(const Vector3 &steering, float height, unsigned int)
{
    // World x and z become the two components of the control vector, so steering (0.5, 0, -0.3)
    // arrives as (0.5, -0.3). The y part and the mouse buttons are dropped.
    controller.setControl(Vector2(steering.x, steering.z), height);
}

void VarnControllerControl::setToPosition(const Vector3 &position)
{
    controller.setToPosition(position);
}

void VarnControllerControl::setMode(int mode)
{
    controller.setAimMode(mode);
}

void VarnControllerControl::markWheelUp()
{
    controller.markWheelUp();
}

void VarnControllerControl::setModel(IVrell3D_Model *model)
{
    controller.setModel(model);
}

void VarnControllerControl::updateModel()
{
    controller.updateVisual();
}

float VarnControllerControl::getDeltaPower() const
{
    const physics::VarnControlSettings *settings = controller.getControlSettings();
    // The pointer is tested on each call because the controller may have no settings. The fallback
    // exponent 1 leaves the stick curve straight, as (r / 10) ^ 1 is r / 10.
    return settings != nullptr ? settings->padDeltaPower : 1.0f;
}

int VarnControllerControl::getMouseDeltaLimit() const
{
    const physics::VarnControlSettings *settings = controller.getControlSettings();
    return settings != nullptr ? settings->mouseDeltaLimit : 5;
}

bool VarnControllerControl::drawsHelperCursor() const
{
    const physics::VarnControlSettings *settings = controller.getControlSettings();
    // Without settings the answer is no, the same as the interface's own default.
    return settings != nullptr && settings->drawHelperCursor;
}

bool VarnControllerControl::isOnGrabbable() const
{
    return controller.isTailEndOnGrabbable();
}

} // namespace ui
