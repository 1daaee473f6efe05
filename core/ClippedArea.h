// A circle on the ground that may be cut to one half: clip bit 4 keeps the
// half with x greater than the centre's, bit 8 the half with smaller x (12
// the whole circle; bits 1 and 2 are carried, not tested). The height of
// points does not matter; a point on the line x = centre.x is inside
// whatever the clip.
#pragma once
#include "core/Vector.h"

bool isInsideClippedArea(const Vector3 &point, const Vector3 &centre, float range, int clip);

struct ClippedArea
{
    Vector3 center;
    float range = 0;
    int clip = 0;

    void set(const Vector3 &newCenter, float newRange, int newClip)
    {
        center = newCenter;
        range = newRange;
        clip = newClip;
    }
    void clear() { set(Vector3(), 0, 0); }
    bool isInside(const Vector3 &point) const { return isInsideClippedArea(point, center, range, clip); }
};
