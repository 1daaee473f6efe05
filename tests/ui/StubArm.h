// A grabbing arm that records what the interface asks of it, for the
// tests that steer one without the physics.
#pragma once
#include "ui/VarnGrabControl.h"

#include "core/Vector.h"

// Records what the interface asks of the arm.
class StubArm final : public ui::IVarnControl
{
  public:
    void setOwnerPhysicsObject(physics::AbstractPhysicsObject *) override { ++ownerCalls; }
    bool hasObject() const override { return holding; }
    bool isActive() const override { return false; }
    void throwObject() override
    {
        ++throws;
        holding = false;
    }
    void startGrab() override
    {
        ++grabs;
        holding = true;
    }
    void setGrabHeld(bool held) override { grabHeld = held; }
    void setSprintHeld(bool) override {}
    void requestBoost(int) override {}
    Vector3 getPosition() const override { return at; }
    Vector3 getPredictedPosition() const override { return at; }
    float getTwist() const override { return twist; }
    void setTwist(float value) override { twist = value; }
    void setAimTarget(const Vector3 &target) override { aimTarget = target; }
    void setAimOrigin(const Vector3 &) override {}
    void updateAim(const Vector3 &, float, unsigned int) override { ++aims; }
    void setToPosition(const Vector3 &) override {}
    void setMode(int value) override { mode = value; }
    void markWheelUp() override {}
    void setModel(IVrell3D_Model *value) override { model = value; }
    void updateModel() override { ++modelUpdates; }
    float getDeltaPower() const override { return 2; }
    int getMouseDeltaLimit() const override { return 25; }

    bool holding = false, grabHeld = false;
    int ownerCalls = 0, throws = 0, grabs = 0, aims = 0, modelUpdates = 0, mode = -1;
    float twist = 0;
    Vector3 aimTarget;
    // Where the arm is and will be.
    Vector3 at = Vector3(0, 0, 3);
    IVrell3D_Model *model = nullptr;
};
