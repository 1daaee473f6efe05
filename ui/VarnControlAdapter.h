// The game's Varn controller as the interface's grab control steers it.
#pragma once
#include "ui/VarnGrabControl.h"

namespace physics
{
class GamePhysics;
class VarnController;
} // namespace physics

namespace ui
{

// Implements the interface over a reference and a plain pointer, so the controller must outlive
// the adapter, and so must the physics when it is given.
class VarnControllerControl final : public IVarnControl
{
  public:
    // Neither is owned; the physics may be null.
    VarnControllerControl(physics::VarnController &controller, physics::GamePhysics *physics)
        : controller(controller), physics(physics)
    {
    }
    // Gives callers the controller itself for what the interface does not offer; being a
    // reference, it is never null.
    physics::VarnController &getController() const { return controller; }

    // The one method that needs the physics; with null physics it does nothing, while the others
    // work as usual.
    void setOwnerPhysicsObject(physics::AbstractPhysicsObject *object) override;
    bool hasObject() const override;
    bool isActive() const override;
    void throwObject() override;
    void startGrab() override;
    void setGrabHeld(bool held) override;
    void setSprintHeld(bool held) override;
    void requestBoost(int state) override;
    Vector3 getPosition() const override;
    Vector3 getPredictedPosition() const override;
    float getTwist() const override;
    void setTwist(float twist) override;
    void setAimTarget(const Vector3 &target) override;
    void setAimOrigin(const Vector3 &origin) override;
    // The mouse buttons are accepted to match the interface but have no effect here.
    void updateAim(const Vector3 &steering, float height, unsigned int mouseButtons) override;
    void setToPosition(const Vector3 &position) override;
    void setMode(int mode) override;
    void markWheelUp() override;
    void setModel(IVrell3D_Model *model) override;
    void updateModel() override;
    float getDeltaPower() const override;
    int getMouseDeltaLimit() const override;
    // Replaces the interface's default of false with the controller's setting, as isOnGrabbable
    // does with the controller's own test.
    bool drawsHelperCursor() const override;
    bool isOnGrabbable() const override;

  private:
    physics::VarnController &controller;
    physics::GamePhysics *physics;
};

} // namespace ui
