/*
 * Turns a screen point into a world ray and decides which of the things it meets counts. pick has
 * getRay build the ray, casts it at the models and at the terrain into separate results, and
 * copies out the one choose prefers. The picker owns nothing: engine, scene and terrain are plain
 * pointers that must outlive it, and a null scene or terrain simply yields no hit.
 */
#include "terrain/ScenePicker.h"

#include "core/MatrixHelpers.h"
#include "platform/engine/IVrell3D.h"

#include <algorithm>
#include <limits>

namespace game
{

// A size of 0 or less falls back to 1024 by 768, which keeps getRay from dividing by zero.
ScenePicker::ScenePicker(IVrell3D *engine, IVrell3D_Scene *scene, IVrell3D_Terrain *terrain, int width, int height)
    : engine(engine), scene(scene), terrain(terrain), screenWidth(width > 0 ? width : 1024),
      screenHeight(height > 0 ? height : 768)
{
}

void ScenePicker::getRay(int screenX, int screenY, Vector3 &direction, Vector3 &start) const
{
    // Without a camera both outputs stay as the caller set them.
    if (scene == nullptr || scene->getCamera() == nullptr)
        return;
    IVrell3D_Camera *camera = scene->getCamera();
    Vector3 position, target, up;
    camera->getPosition(position.x, position.y, position.z);
    camera->getTarget(target.x, target.y, target.z);
    camera->getUpVector(up.x, up.y, up.z);
    int width = 0, height = 0;
    if (engine != nullptr)
        engine->getScreenSize(width, height);
    const float aspect = width > 0 && height > 0 ? float(width) / float(height) : 4.0f / 3.0f;
    const Matrix view = matrixLookAtLH(position, target, up);
    const Matrix projection =
        matrixPerspectiveFovLH(camera->getFieldOfView() * camera->getFieldOfViewFactor(), aspect, 1.0f, std::max(camera->getRange(), 2.0f));
    // Undoes the projection: column 512 of 1024 gives 0, column 0 the left edge. Rows grow
    // downwards, hence the minus sign below.
    const float vx = (2.0f * float(screenX) / float(screenWidth) - 1) / projection.m[0];
    const float vy = -(2.0f * float(screenY) / float(screenHeight) - 1) / projection.m[5];
    Matrix inverse;
    if (!matrixInverse(view, inverse))
        return;
    const float *m = inverse.m;
    direction = vec3Normalize(Vector3(vx * m[0] + vy * m[4] + m[8], vx * m[1] + vy * m[5] + m[9],
                                      vx * m[2] + vy * m[6] + m[10]));
    // The last row of the inverted view matrix is the camera's position.
    start = Vector3(m[12], m[13], m[14]) + direction;
}

void ScenePicker::pick(int screenX, int screenY, ScenePickResult &result, int, bool terrainOnly, int) const
{
    Vector3 direction, start;
    getRay(screenX, screenY, direction, start);
    direction = vec3Normalize(direction);
    auto cast = [&](bool models, ScenePickResult &out)
    {
        out = ScenePickResult();
        out.distance = std::numeric_limits<float>::infinity();
        Vrell3D_RayHit hit;
        const bool found = models ? scene != nullptr && scene->rayTest(start, direction, 200, hit)
                                  : terrain != nullptr && terrain->rayTest(start, direction, 200, hit);
        if (!found)
            return;
        out.hit = true;
        out.position = hit.position;
        out.normal = hit.normal;
        out.distance = hit.distance;
        out.model = hit.model;
        out.object = hit.object;
    };
    ScenePickResult a, b;
    if (!terrainOnly)
        cast(true, a);
    cast(false, b);
    result = choose(a, b);
}

const ScenePickResult &ScenePicker::choose(const ScenePickResult &a, const ScenePickResult &b)
{
    // Static because choose returns a reference; the other results are references to its
    // arguments.
    static const ScenePickResult none = []
    {
        ScenePickResult nothing;
        nothing.distance = 999999;
        return nothing;
    }();
    // A model at 50 loses to terrain at 46, as 49 < 50, but wins against terrain at 48.
    if (a.hit)
        return b.hit && b.distance + 3 < a.distance ? b : a;
    return b.hit ? b : none;
}

} // namespace game
