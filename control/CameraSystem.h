// The camera system: script-made camera areas (quadrilaterals on the ground,
// each with its own angle, pitch, bank, distance, field of view and offset)
// and the close-up view near the grab arm, cross-faded by a mixer whose
// view the first camera takes over (GameCamera::setFromPositionAndTarget).
// Angles in degrees.
//
// [SECTION] Areas
// [SECTION] Camera systems
// [SECTION] Mixer
#pragma once
#include "control/CameraSpring.h"
#include "core/Vector.h"

#include <memory>
#include <string>
#include <vector>

namespace ui
{

// [SECTION] Areas

// What the camera area commands fill before an area is added; one record for
// the process, copied by each new area.
struct CameraAreaParameters
{
    Vector3 corner1 = Vector3(-1, 0, 1);
    Vector3 corner2 = Vector3(1, 0, 1);
    Vector3 corner3 = Vector3(1, 0, -1);
    Vector3 corner4 = Vector3(-1, 0, -1);
    float fov = 90;
    float angle = 0;
    float betaAngle = 0;
    float bank = 0;
    float distance = 10;
    Vector3 offset = Vector3(0, 2, 0);
    Vector3 follow = Vector3(1, 1, 1);
    Vector3 target = Vector3(0, 0, 0);
    // Kept for scripts and tools; no effect on the view.
    std::string animation;
    std::string name;
    int group = 0;
    int collision = 0;
    int type = 0;
};

// The process-wide record the camera area commands fill and add areas
// from; never reset.
CameraAreaParameters &getCameraAreaParameters();

class ICameraArea
{
  public:
    virtual ~ICameraArea() = default;
    virtual void reset() = 0;
    // The followed point, the blended angle of the last system update, ms.
    virtual void update(float x, float y, float z, float referenceAngle, float dt) = 0;
    virtual void addAngle(float value) = 0;
    virtual void addBetaAngle(float value) = 0;
    virtual void addBank(float value) = 0;
    virtual void addFOV(float value) = 0;
    virtual void addDistance(float value) = 0;
    virtual void addOffset(float x, float y, float z) = 0;
    // 1 inside and clear of the ends, 0 outside or near an end.
    virtual float getInsideWeight() const = 0;
    // 0..1 near and beyond the two end edges.
    virtual float getEdgeWeight() const = 0;
    virtual float getAngle() const = 0;
    virtual float getBetaAngle() const = 0;
    virtual float getBank() const = 0;
    virtual float getFOV() const = 0;
    virtual float getDistance() const = 0;
    virtual Vector3 getOffset() const = 0;
};

// Corners 1-2 and 3-4 are the end edges, 2-3 and 4-1 the sides; the view
// looks along from the 1-2 end toward the 3-4 end.
class CameraArea final : public ICameraArea
{
  public:
    explicit CameraArea(const CameraAreaParameters &parameters);

    void reset() override {}
    void update(float x, float y, float z, float referenceAngle, float dt) override;
    void addAngle(float value) override { angleAdjustment += value; }
    void addBetaAngle(float value) override { betaAdjustment += value; }
    void addBank(float value) override { bank += value; }
    void addFOV(float value) override { fov += value; }
    void addDistance(float value) override { distanceAdjustment += value; }
    void addOffset(float x, float y, float z) override { offset += Vector3(x, y, z); }
    float getInsideWeight() const override { return insideWeight; }
    float getEdgeWeight() const override { return edgeWeight; }
    float getAngle() const override { return angle; }
    float getBetaAngle() const override { return betaAngle; }
    float getBank() const override { return bank; }
    float getFOV() const override { return fov; }
    float getDistance() const override { return distance; }
    Vector3 getOffset() const override { return offset; }
    const CameraAreaParameters &getParameters() const { return parameters; }

  private:
    CameraAreaParameters parameters;
    float fov, angle = 0, betaAngle = 0, bank, distance = 0;
    float angleAdjustment = 0, betaAdjustment = 0, distanceAdjustment = 0;
    Vector3 offset;
    Vector3 middle12, middle34;
    Vector3 side, forward;
    float insideWeight = 0, edgeWeight = 0;
};

// [SECTION] Camera systems

class ICameraSystem
{
  public:
    virtual ~ICameraSystem() = default;
    virtual void clearAreas() = 0;
    // Takes the area over.
    virtual void addArea(std::unique_ptr<ICameraArea> area) = 0;
    virtual void setMode(int mode) = 0;
    virtual void setTarget(float x, float y, float z) = 0;
    // The followed point and the step in ms.
    virtual void update(float x, float y, float z, float dt) = 0;
    virtual void setFloatParameter(float value) = 0;
    virtual void moveAngle(float value) = 0;
    virtual void moveBetaAngle(float value) = 0;
    virtual void moveBank(float value) = 0;
    virtual void moveFOV(float value) = 0;
    virtual void moveDistance(float value) = 0;
    virtual void setResponse(float value) = 0;
    virtual Vector3 getPosition() const = 0;
    virtual Vector3 getTarget() const = 0;
    virtual Vector3 getUp() const = 0;
    virtual float getFOV() const = 0;
};

// What every camera system keeps, and the operations it may ignore.
class CameraSystemBase : public ICameraSystem
{
  public:
    void clearAreas() override {}
    void addArea(std::unique_ptr<ICameraArea>) override {}
    void setMode(int value) override { mode = value; }
    void setTarget(float x, float y, float z) override { target = Vector3(x, y, z); }
    void setFloatParameter(float) override {}
    void moveAngle(float) override {}
    void moveBetaAngle(float) override {}
    void moveBank(float) override {}
    void moveFOV(float) override {}
    void moveDistance(float) override {}
    void setResponse(float value) override { response = value; }
    Vector3 getPosition() const override { return position; }
    Vector3 getTarget() const override { return lookTarget; }
    Vector3 getUp() const override { return up; }
    float getFOV() const override { return fov; }

  protected:
    Vector3 lastPoint;
    Vector3 target;
    float angle = 0, betaAngle = 0, bank = 0;
    float fov = 90;
    Vector3 offset = Vector3(0, 2, 0);
    Vector3 position = Vector3(0, 0, 1);
    Vector3 lookTarget = Vector3(0, 0, 0);
    Vector3 up = Vector3(0, 1, 0);
    float distance = 10;
    float response = 10;
    int mode = 0;
    int timer = 0;
};

// The areas: inside weights share the view, edge weights fade it toward
// the next area, and springs smooth the result.
class AreaCameraSystem final : public CameraSystemBase
{
  public:
    static constexpr int MAX_AREAS = 1024;

    AreaCameraSystem();
    void clearAreas() override { areas.clear(), currentArea = -1; }
    // Beyond MAX_AREAS the area is refused with a log line.
    void addArea(std::unique_ptr<ICameraArea> area) override;
    void update(float x, float y, float z, float dt) override;
    void moveAngle(float value) override;
    void moveBetaAngle(float value) override;
    void moveBank(float value) override;
    void moveFOV(float value) override;
    void moveDistance(float value) override;
    void setResponse(float value) override;
    Vector3 getPosition() const override { return springs[0].getPosition(); }
    Vector3 getTarget() const override { return springs[1].getPosition(); }
    Vector3 getUp() const override { return springs[2].getPosition(); }
    float getFOV() const override { return springs[3].getPosition().x; }

    int getAreaCount() const { return int(areas.size()); }
    ICameraArea *getArea(int index) const { return areas[size_t(index)].get(); }
    int getCurrentArea() const { return currentArea; }
    // Before the springs.
    Vector3 getUnsmoothedPosition() const { return position; }
    Vector3 getUnsmoothedTarget() const { return lookTarget; }
    float getBlendedDistance() const { return distance; }
    float getBlendedAngle() const { return angle; }

  private:
    std::vector<std::unique_ptr<ICameraArea>> areas;
    int currentArea = -1;
    CameraSpring springs[4]; // position, look target, up, field of view
};

// The view from just behind the followed point toward the grab arm.
class CloseUpCameraSystem final : public CameraSystemBase
{
  public:
    void update(float x, float y, float z, float dt) override;
    // The grab arm's state value, radians.
    void setFloatParameter(float value) override { parameter = value; }

  private:
    float parameter = 0;
};

// [SECTION] Mixer

// Sub-system 0 the areas, 1 the close-up; switching cross-fades over 600 ms
// toward the close-up and 4000 ms back.
class CameraSystemMixer final : public CameraSystemBase
{
  public:
    CameraSystemMixer();
    // The area system starts again, empty, its springs at rest.
    void clearAreas() override;
    void addArea(std::unique_ptr<ICameraArea> area) override;
    void setMode(int index) override;
    void setTarget(float x, float y, float z) override;
    void update(float x, float y, float z, float dt) override;
    void setFloatParameter(float value) override;
    void moveAngle(float value) override;
    void moveBetaAngle(float value) override;
    void moveBank(float value) override;
    void moveFOV(float value) override;
    void moveDistance(float value) override;
    void setResponse(float value) override;

    int getCurrentSystem() const { return current; }
    float getWeight(int index) const { return weights[index]; }
    int getTransitionDuration() const { return duration; }
    AreaCameraSystem &getAreaSystem() { return *static_cast<AreaCameraSystem *>(systems[0].get()); }

  private:
    std::unique_ptr<ICameraSystem> systems[2];
    float weights[2] = {1, 0};
    int current = 0, previous = 0;
    int elapsed = 0, duration = 0;
};

// What the camera system follows of the grab arm.
struct CameraSystemArmState
{
    bool present = false;
    Vector3 predictedPosition;
    bool active = false;
    float state = 0;
};

// One game tick's feed while "camera_system_enabled" is on: the focus is
// the first player's first-person unit, or the origin without one.
void feedCameraSystem(CameraSystemMixer &mixer, const Vector3 &focus, const CameraSystemArmState &arm = {});

} // namespace ui
