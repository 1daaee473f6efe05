// The camera obstacle handling: one camera at a time is kept out of the
// walls around the unit it follows. Mode 1 (indoors) brings the camera in
// front of the first obstacle between the view's target and the camera;
// mode 2 (outdoors) and 0 (none) leave the camera where it is.
#pragma once

namespace ui
{

class GameCamera;

void setCameraObstacleMode(int mode);
int getCameraObstacleMode();
// Null for none; a camera that goes lets go of the handling itself.
void setCameraObstacleCamera(GameCamera *camera);
GameCamera *getCameraObstacleCamera();

} // namespace ui
