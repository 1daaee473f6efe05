// The two rotating markers of a player's combat window: one over the
// highlighted unit, one on a spot of the terrain, each made of two model
// instances turning opposite ways.
#pragma once
#include "core/Vector.h"

#include <memory>

class VisualObject;
class VisualObjectModel;

class HighlightMarkers
{
  public:
    HighlightMarkers(int player, int secondValue);
    ~HighlightMarkers();
    HighlightMarkers(const HighlightMarkers &) = delete;
    HighlightMarkers &operator=(const HighlightMarkers &) = delete;

    // The highlighted unit as its position, given each frame; off hides
    // nothing by itself, the combat window shows and hides.
    void setHighlightedUnit(bool highlighted, const Vector3 &unitPosition);
    void setTerrainMarker(bool shown, const Vector3 &position);
    // Once per frame.
    void update();

    int getPlayer() const { return player; }
    int getSecondValue() const { return secondValue; }
    float getAngle() const { return angle; }
    void setAngle(float value) { angle = value; }
    VisualObject *getUnitMarker(int index) { return unitMarkers[index]; }
    VisualObject *getTerrainMarker(int index) { return terrainMarkers[index]; }

  private:
    void place(VisualObject *const markers[2], const Vector3 &position);

    int player;
    int secondValue;
    bool unitHighlighted = false;
    Vector3 unitPosition;
    bool terrainMarkerShown = false;
    Vector3 terrainMarkerPosition;
    std::unique_ptr<VisualObjectModel> unitModel;
    VisualObject *unitMarkers[2] = {};
    std::unique_ptr<VisualObjectModel> terrainModel;
    VisualObject *terrainMarkers[2] = {};
    float tiltX = 0, angle = 0, tiltZ = 0;
};
