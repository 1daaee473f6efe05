// The interface's four game cameras: how each follows and zooms, which is
// current, how far the scene camera sees, and the edge scroll.
#include "ui/GameUI.h"

#include "control/GameCamera.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/Game.h"
#include "platform/engine/IVrell3D.h"
#include "terrain/Terrain.h"
#include "ui/CameraViewLimiters.h"

#include <algorithm>

namespace ui
{

void GameUI::createCameras()
{
    // 1. On the scene, the game's map and the controllers.
    const game::GameMap *map = game != nullptr ? game->getGameMap() : nullptr;
    for (GameCamera *&camera : cameras)
        camera = new GameCamera(scene, map, controllers);
    // 2. Camera 0 in mode 3, following from 80 out to 40; the wheel stops at
    //    20 (or "camera_default_zoom" plus the per-player increment in
    //    top-down mode), short of the unit's model.
    cameras[0]->setCameraMode(3);
    cameras[0]->setFollowDistances(80, 40);
    cameras[0]->setFollowKind(1);
    float nearest = 20;
    if (game::getOptionBool(game::OPTION_GAME_MODE_TOPDOWN_SHOOTER))
    {
        int players = 1;
        for (int id : {game::OPTION_2ND_PLAYER_ENABLED, game::OPTION_3RD_PLAYER_ENABLED,
                       game::OPTION_4TH_PLAYER_ENABLED})
            players += game::getOptionBool(id) ? 1 : 0;
        cameras[0]->setFOV(static_cast<float>(game::getOptionInt(game::OPTION_CAMERA_DEFAULT_FOV)));
        nearest = game::getOptionFloat(game::OPTION_CAMERA_DEFAULT_ZOOM) +
                  game::getOptionFloat(game::OPTION_CAMERA_DEFAULT_ZOOM_PLAYER_INC) * float(players);
        // The wheel zooms out to twice the nearest: farther, the units are
        // specks and the view leaves the map.
        cameras[0]->setFollowDistances(nearest * 2, nearest * 1.5f);
    }
    cameras[0]->setZoomLimit(nearest);
    cameras[0]->setAutoRotation(false);
    if (!game::getOptionBool(game::OPTION_NO_CAMERA_BOUNDARIES))
        cameras[0]->setPositionLimiter(viewLimiter.get());
    // 3-4. Camera 1 follows from 80 to 40 and zooms to 100; cameras 2 and 3
    //      follow from 200 to 50 and orbit 4 each way; none turns by itself.
    cameras[1]->setFollowDistances(80, 40);
    cameras[1]->setFollowKind(4);
    cameras[1]->setZoomLimit(100);
    cameras[1]->setAutoRotation(false);
    for (int i : {2, 3})
    {
        cameras[i]->setFollowDistances(200, 50);
        cameras[i]->setFollowKind(4);
        cameras[i]->setOrbitLimits(4, 4);
        cameras[i]->setAutoRotation(false);
    }
    // 5. Camera 0 is current.
    currentCamera = cameras[0];
    if (topdownShooter)
        currentCamera->setTopdownShooterMode(true);
    // 6.
    if (game::getOptionBool(game::OPTION__RESERVED_GAME_SIDEWAYS))
        cameras[0]->setUpVector(Vector3(0, 0, 1));
    else
        cameras[0]->setUpVector(Vector3(0, 1, 0));
    // 7. Every user reaches the current camera through getGameCamera.
}

void GameUI::deleteCameras()
{
    for (GameCamera *&camera : cameras)
    {
        delete camera;
        camera = nullptr;
    }
    currentCamera = nullptr;
}

int GameUI::getCameraNumber() const
{
    for (int i = 0; i < playerCount; ++i)
        if (cameras[i] != nullptr && cameras[i] == currentCamera)
            return i;
    return -1;
}

void GameUI::getCameraPosition(Vector3 *out) const
{
    if (out != nullptr && currentCamera != nullptr)
        *out = currentCamera->getPosition();
}

namespace
{
// The scene camera sees no further than the terrain's own view range.
void capSceneCameraRange(game::Terrain *terrain, IVrell3D_Scene *scene, float range)
{
    if (terrain == nullptr || scene == nullptr)
        return;
    const float limit = terrain->getCameraRange();
    scene->getCamera()->setRange(limit > 0 && limit < range ? limit : range);
}
} // namespace

void GameUI::setCameraRange(float range)
{
    cameraRange = std::clamp(range, 20.0f, 2500.0f);
    capSceneCameraRange(terrain.get(), scene, cameraRange);
}

void GameUI::resetCameraRange()
{
    cameraRange = static_cast<float>(game::getOptionInt(game::OPTION_CAMERA_RANGE));
    capSceneCameraRange(terrain.get(), scene, cameraRange);
}

void GameUI::setCameraScroll(bool on)
{
    cameraScrollEnabled = game::getOptionBool(game::OPTION_CAMERA_SCROLLY_ENABLED) ? on : false;
}

bool GameUI::parkCameraScroll(bool park)
{
    if (park && cameraScrollEnabled)
    {
        cameraScrollEnabled = false;
        scrollSaved = true;
    }
    else if (scrollSaved)
    {
        cameraScrollEnabled = true;
        scrollSaved = false;
    }
    return false;
}

} // namespace ui
