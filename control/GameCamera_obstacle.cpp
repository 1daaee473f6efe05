// The camera obstacle handling and the camera's part of it: the eye comes in
// front of the obstacle cells that rise above its line of sight.
#include "control/CameraObstacle.h"
#include "control/GameCamera.h"

#include "terrain/GameMap.h"

#include <algorithm>
#include <cmath>

namespace ui
{

namespace
{
int obstacleMode = 0;
GameCamera *obstacleCamera = nullptr;
// The longest sight line walked; beyond it the eye stays where it is.
constexpr int maxObstacleSteps = 4096;
} // namespace

void setCameraObstacleMode(int mode)
{
    obstacleMode = mode;
}

int getCameraObstacleMode()
{
    return obstacleMode;
}

void setCameraObstacleCamera(GameCamera *camera)
{
    obstacleCamera = camera;
}

GameCamera *getCameraObstacleCamera()
{
    return obstacleCamera;
}

void GameCamera::releaseObstacleHandling()
{
    if (obstacleCamera == this)
        obstacleCamera = nullptr;
}

Vector3 GameCamera::keepOutOfObstacles(const Vector3 &look, const Vector3 &eye) const
{
    if (obstacleMode != 1 || obstacleCamera != this || map == nullptr)
        return eye;
    const Vector3 line = eye - look;
    const float length = line.getLength();
    const float cells = std::max(map->getObstacleCellsPerUnitX(), map->getObstacleCellsPerUnitY());
    if (!(length > 0.001f) || !std::isfinite(length) || !(cells > 0))
        return eye;
    // Half a cell a step, so that no cell the line crosses is skipped.
    const float step = std::max(0.5f / cells, length / float(maxObstacleSteps));
    const float heightScale = map->getScaleHeight();
    for (float t = step; t < length; t += step)
    {
        const Vector3 at = look + line * (t / length);
        const int col = map->scaledToObstacleX(at.x), row = map->scaledToObstacleY(at.z);
        if (col < 0 || row < 0 || col >= map->getObstacleSizeX() || row >= map->getObstacleSizeY())
            continue;
        const int value = map->getObstacleValueAt(col, row);
        if (value <= 0)
            continue;
        const float top = float(value + map->getObstacleHeightAt(col / 2, row / 2)) * heightScale;
        if (top > at.y)
            return look + line * (std::max(0.0f, t - step) / length);
    }
    return eye;
}

} // namespace ui
