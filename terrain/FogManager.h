// The terrain's named fog settings: one is active; a switch is at once or
// gradual, and a fog can follow the camera's height.
#pragma once
#include <map>
#include <string>

class IVrell3D_Scene;

namespace game
{

struct FogParameters
{
    float start = 1;
    float end = 0;
    float red = 0, green = 0, blue = 0;
    bool enabled = false;
    // Start and end are offsets to (camera height - 40).
    bool cameraRelative = false;
};

class FogManager
{
  public:
    void addFog(const std::string &id, const FogParameters &parameters) { fogs[id] = parameters; }
    // An id that is not stored gets a disabled setting.
    void setFogId(const std::string &id);
    void setInterpolate(bool flag) { interpolate = flag; }
    void setEngineScene(IVrell3D_Scene *newScene) { scene = newScene; }
    // Each game tick: the camera's height and the tick in seconds.
    void update(float cameraHeight, float seconds);

    const std::string &getFogId() const { return activeId; }
    float getCurrentStart() const { return current[0]; }
    float getCurrentEnd() const { return current[1]; }
    // red, green, blue: 0, 1, 2
    float getCurrentColor(int channel) const { return current[2 + channel]; }

  private:
    void targetsOf(const FogParameters &fog, float target[5]) const;

    std::map<std::string, FogParameters> fogs;
    std::string activeId;
    IVrell3D_Scene *scene = nullptr;
    float current[5] = {0, 0, 0, 0, 0}; // start, end, red, green, blue
    float lastCameraHeight = 0;
    bool interpolate = false;
};

} // namespace game
