// What lies under a point of the virtual 1024 x 768 screen: a ray from the
// camera cast against the scene's models and the terrain, the nearer
// useful hit winning.
#pragma once
#include "core/Vector.h"

class IVrell3D;
class IVrell3D_Scene;
class IVrell3D_Terrain;
class IVrell3D_Model;
class IVrell3D_Object;

namespace game
{

struct ScenePickResult
{
    bool hit = false;
    Vector3 position;
    Vector3 normal;
    float distance = 0;
    IVrell3D_Model *model = nullptr;
    IVrell3D_Object *object = nullptr;
    int terrainModel = -1;
    int terrainInstance = -1;
};

class ScenePicker
{
  public:
    ScenePicker(IVrell3D *engine, IVrell3D_Scene *scene, IVrell3D_Terrain *terrain, int screenWidth,
                int screenHeight);

    // The unit direction through the screen point and the ray's start one
    // unit in front of the camera.
    void getRay(int screenX, int screenY, Vector3 &direction, Vector3 &start) const;
    // Models lose to a terrain hit more than 3 units nearer; nothing within
    // 200 units gives hit false at distance 999999.
    void pick(int screenX, int screenY, ScenePickResult &result, int, bool terrainOnly, int) const;

    // The record pick keeps of a scene hit and a terrain hit.
    static const ScenePickResult &choose(const ScenePickResult &scene, const ScenePickResult &terrain);

  private:
    IVrell3D *engine;
    IVrell3D_Scene *scene;
    IVrell3D_Terrain *terrain;
    int screenWidth, screenHeight;
};

} // namespace game
