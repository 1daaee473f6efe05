// Steering the grabbing arm of player 0's unit: what the interface asks of
// the arm, and the arithmetic of its stick and mouse deflection, spin, twist
// and automatic aiming at hostile units.
#pragma once
#include "core/Vector.h"

#include <functional>
#include <vector>

class IVrell3D_Model;

namespace physics
{
class AbstractPhysicsObject;
} // namespace physics

namespace ui
{

// The arm as the interface steers it. The game's Varn controller serves it
// through an adapter (its own names in the comments).
class IVarnControl
{
  public:
    virtual ~IVarnControl() = default;
    // The steering unit's body, never grabbed (setIgnoredActor).
    virtual void setOwnerPhysicsObject(physics::AbstractPhysicsObject *object) = 0;
    virtual bool hasObject() const = 0;
    // Busy aiming or with an aimed throw in flight.
    virtual bool isActive() const = 0;
    // Lets go of what it holds, with the arm's swing (requestRelease).
    virtual void throwObject() = 0;
    // requestGrab.
    virtual void startGrab() = 0;
    // setGrabButtonHeld.
    virtual void setGrabHeld(bool held) = 0;
    virtual void setSprintHeld(bool held) = 0;
    // requestTurbo.
    virtual void requestBoost(int state) = 0;
    virtual Vector3 getPosition() const = 0;
    virtual Vector3 getPredictedPosition() const = 0;
    virtual float getTwist() const = 0;
    virtual void setTwist(float twist) = 0;
    virtual void setAimTarget(const Vector3 &target) = 0;
    virtual void setAimOrigin(const Vector3 &origin) = 0;
    // The frame's ground-plane steering and the mouse buttons (setControl
    // with the unit's height).
    virtual void updateAim(const Vector3 &steering, float height, unsigned int mouseButtons) = 0;
    virtual void setToPosition(const Vector3 &position) = 0;
    // 0 free, 2 aiming with the wheel (setAimMode).
    virtual void setMode(int mode) = 0;
    virtual void markWheelUp() = 0;
    virtual void setModel(IVrell3D_Model *model) = 0;
    // updateVisual.
    virtual void updateModel() = 0;
    // The settings' stick curve ("Controls", "delta_power") and mouse
    // deflection limit ("Mouse", "delta_limit").
    virtual float getDeltaPower() const = 0;
    virtual int getMouseDeltaLimit() const = 0;
    // The settings' "draw_helper_cursor": the cursor shows where the arm
    // points also while no button is down.
    virtual bool drawsHelperCursor() const { return false; }
    // Nothing held and something a grab may take at the arm's end
    // (isTailEndOnGrabbable).
    virtual bool isOnGrabbable() const { return false; }
};

// The image state of GUI cursor 0 while no mouse button is down: none, or
// with the helper cursor the white aim cross (2), the green one (31, the
// third player's, which a single player never shows) over what a grab may
// take.
int varnHelperCursorState(const IVarnControl &arm);

// The two axes of the stick: each 0 below 4; the length limited to 10 and
// curved by (r / 10) ^ power; times 0.79283214.
void varnStickDeflection(int axisX, int axisY, float deltaPower, float &dx, float &dz);
// The mouse's movement limited to limit and scaled to 0..1, times
// 0.79283214.
void varnMouseDeflection(int moveX, int moveY, int limit, float &dx, float &dz);

// The deflection on the ground relative to the view: screen up (dz below
// 0, as the mouse and the stick give it) along the view's forward
// direction, screen right (dx above 0) to its right. The forward direction
// is on the ground and of unit length, or zero.
Vector3 varnSteering(const Vector3 &viewForward, float dx, float dz);

// The frame time average: a x 0.75 + frame x 0.25 within 1..100.
float varnFrameAverage(float average, int frameMs);
// Sideways deflection spins the arm's direction, none lets the spin decay;
// kept within -0.075..0.075.
float varnSpinStep(float spin, float dx, float average);
// Forward deflection twists the arm (inverted by "camera_invert_look"); none
// lets a small twist decay.
float varnTwistStep(float twist, float dz, float average, bool invertLook);

// The wheel's turn (120 a notch, down negative) gives the arm mode: 2 when
// turned down more than 3.
int varnArmModeForWheel(int wheel);

// How well a hostile unit fits the throw: toArm and forward are the unit's
// directions to the arm and of the view, candidate its offset from the unit.
// Farther than 20 the score falls with the square of the distance.
float varnAutoAimScore(const Vector3 &toArm, const Vector3 &forward, const Vector3 &candidateOffset);
// The best scoring candidate above 0 that is visible, or -1.
int chooseVarnAutoAimTarget(const Vector3 &toArm, const Vector3 &forward,
                            const std::vector<Vector3> &candidateOffsets,
                            const std::function<bool(int candidate)> &visible);

// The grab and throw keys of a frame, with the latch that keeps a held key
// from grabbing again right after a throw.
struct VarnGrabKeys
{
    bool throwObject = false;
    bool startGrab = false;
    // Whether the grab key state is handed on this frame, and its value.
    bool setHeld = false;
    bool held = false;
};
VarnGrabKeys varnGrabKeys(bool &latch, bool attackPressed, bool attackHeld, bool hasObject);

} // namespace ui
