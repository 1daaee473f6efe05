// Highlight markers: additive, see-through model instances turned a little
// every frame.
#include "visual/models/HighlightMarkers.h"

#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

// Keeps two pairs of model instances and gives them their pose once per update. The setters just
// store a flag and a position; update then passes each shown pair to place, which turns and
// positions its instances. Both pairs share one angle, which moves on with each call of place. An
// instance that could not be created stays null and is skipped from then on.
HighlightMarkers::HighlightMarkers(int player, int secondValue)
    : player(player), secondValue(secondValue),
      unitModel(std::make_unique<VisualObjectModel>("Data/Models/Pointers/highlight.v3d")),
      terrainModel(std::make_unique<VisualObjectModel>("Data/Models/Pointers/highlight_terrain.v3d"))
{
    for (int i = 0; i < 2; ++i)
    {
        unitMarkers[i] = unitModel->getNewObjectInstance();
        terrainMarkers[i] = terrainModel->getNewObjectInstance();
        for (VisualObject *marker : {unitMarkers[i], terrainMarkers[i]})
        {
            if (marker == nullptr)
                continue;
            marker->setCollisionCheck(false);
            marker->setVisible(false);
            marker->setEffect(VisualObject::EffectAdditive | VisualObject::EffectTransparency30);
        }
    }
}

HighlightMarkers::~HighlightMarkers()
{
    // The instances go before the two models, which are members and are destroyed after this body:
    // the destructor of a VisualObject calls back into the model that owns it.
    for (int i = 0; i < 2; ++i)
    {
        delete unitMarkers[i];
        delete terrainMarkers[i];
    }
}

void HighlightMarkers::setHighlightedUnit(bool highlighted, const Vector3 &position)
{
    unitHighlighted = highlighted;
    unitPosition = position;
}

void HighlightMarkers::setTerrainMarker(bool shown, const Vector3 &position)
{
    terrainMarkerShown = shown;
    terrainMarkerPosition = position;
}

void HighlightMarkers::place(VisualObject *const markers[2], const Vector3 &position)
{
    angle += 0.2f;
    if (angle >= 360)
        angle -= 360;
    // At angle 90 the first instance gets 90 and the second 540, the same heading as 180. When the
    // angle wraps from 360 to 0, the second goes from 0 to 720, so neither jumps.
    for (int i = 0; i < 2; ++i)
    {
        if (markers[i] == nullptr)
            continue;
        markers[i]->setPosition(position);
        // The second turns the other way at twice the speed.
        markers[i]->setRotation(tiltX, i == 0 ? angle : (360 - angle) * 2, tiltZ);
        markers[i]->prepareForRender(1.0f);
    }
}

void HighlightMarkers::update()
{
    if (unitHighlighted)
        place(unitMarkers, Vector3(unitPosition.x, unitPosition.y + 0.05f, unitPosition.z));
    if (terrainMarkerShown)
        place(terrainMarkers, terrainMarkerPosition);
}
