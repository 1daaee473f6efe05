// The mission map a player opens during a mission: the active map layer's
// picture, an arrow at the first player, a turning marker at the active
// objective's checkpoint, the objective lists and an exit button. Laid out
// at each show and left as it is while open; while hidden it follows the
// player's position.
#pragma once
#include "gui/WexelButton.h"
#include "gui/WexelWindow.h"
#include "ui/MapObjectives.h"

#include <memory>
#include <string>
#include <vector>

class Wexel;
class WexelCheckBox;
class WexelTextLabel;
class IWexelImage;

namespace game
{
class Game;
class MapLayerManager;
} // namespace game

namespace ui
{

class WindowEffectLayers;

// The mission's name for the objective text keys: the directory between
// the last "/" and the one before it (looked for from two characters
// earlier), lower-cased; empty without two slashes.
std::string missionNameFromPath(const std::string &missionPath);

// A marker's clip against the map rectangle, percent of the marker (left,
// top, right, bottom).
struct MarkerClip
{
    float left = 0, top = 0, right = 100, bottom = 100;
};
MarkerClip clipMarker(int x, int y, int width, int height, int mapX, int mapY, int mapW, int mapH);

class MapWindow final : public IWexelButtonListener, public IWexelWindowListener
{
  public:
    // The layer manager is the game's, not owned, and may be null.
    MapWindow(game::Game *game, Wexel *gui, game::MapLayerManager *layers);
    ~MapWindow() override;
    MapWindow(const MapWindow &) = delete;
    MapWindow &operator=(const MapWindow &) = delete;

    void show();
    void hide();
    bool isActive() const { return shown; }
    // Player 0's world x, z and heading (radians); ignored while shown.
    void setPlayerPosition(int player, float x, float z, float heading);
    void setActiveLayer(const std::string &name);
    const std::string &getActiveLayerName() const { return activeLayerName; }
    void updateLayers(int elapsedMs);
    // The effect layers advance and the checkpoint marker turns one radian
    // every 750 ms.
    void updateEffects(int elapsedMs);
    void raise();
    MapObjectives &getObjectives() { return objectives; }
    void addPortal(const std::string &fromLayer, const std::string &toLayer, float originX, float originZ,
                   float destinationX, float destinationZ);
    void removeMapPortal(const std::string &fromLayer, const std::string &toLayer, float originX, float originZ,
                         float destinationX, float destinationZ);
    // The fog is the map layers'; an open window draws its picture again so
    // that what they now reveal shows at once.
    void clearMapFog();
    const std::string &getMissionName() const { return missionName; }

    void CursorEvent(WexelButtonEvent *event) override;
    void EffectEvent(WexelWindowEvent *event) override;

    // [SECTION] For the interface and tests
    WexelWindow *getWindow() const { return window; }
    WexelButton *getPlayerArrow() const { return playerArrow; }
    WexelButton *getCheckpointMarker() const { return checkpointMarker; }
    WexelButton *getExitButton() const { return exitButton; }
    WexelButton *getHighlight() const { return highlight; }
    int getLineCount(int list) const { return int(lines[list == 1 ? 1 : 0].size()); }
    // How many times the window's widgets were laid out.
    int getLayoutCount() const { return layoutCount; }

  private:
    void createWindow();
    void rebuildObjectiveLists();
    void placeMarkers();
    // Places a marker from the world point; false when the point is outside
    // the active layer (the marker is then disabled).
    bool placeMarker(WexelButton *marker, int width, int height, float x, float z, float heading, float &turned);

    game::Game *game;
    Wexel *gui;
    game::MapLayerManager *layers;
    std::string activeLayerName;
    float playerX = 0, playerZ = 0, playerHeading = 0;
    bool shown = false;
    std::unique_ptr<WindowEffectLayers> effectLayers;
    WexelWindow *window = nullptr;
    WexelButton *exitButton = nullptr, *mapBackgroundButton = nullptr, *mapImageButton = nullptr,
                *primaryBackgroundButton = nullptr, *playerArrow = nullptr, *checkpointMarker = nullptr;
    WexelButton *highlight = nullptr;
    IWexelImage *mapTexture = nullptr;
    WexelTextLabel *exitLabel = nullptr;
    std::vector<std::shared_ptr<WexelCheckBox>> lines[2];
    MapObjectives objectives;
    std::string missionName;
    int mapX = 0, mapY = 0, mapW = 0, mapH = 0;
    int arrowW = 0, arrowH = 0, checkpointW = 0, checkpointH = 0;
    int textX[2] = {}, textY[2] = {}, textOffsetY[2] = {};
    int layoutCount = 0;
};

} // namespace ui
