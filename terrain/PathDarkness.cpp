/*
 * Bends a path towards darker ground by carrying a sideways offset from point to point. At each
 * point the light is compared with that of its surroundings, the offset may grow by one unit, and
 * the shifted point is written back if its cell is free. The light source is passed in as a
 * function; the second overload supplies the shared light model.
 */
#include "terrain/PathDarkness.h"

#include "core/Vector.h"
#include "terrain/ColorMap.h"
#include "terrain/CoverMap.h"
#include "terrain/GameMap.h"
#include "terrain/Path.h"

#include <algorithm>

namespace game
{

bool deformPathForDarkness(Path &path, int firstIndex, float samplingHeight, const GameMap &map,
                           const LightAmountAt &lightAt)
{
    const int count = path.getSize();
    if (firstIndex < 0 || firstIndex >= count || !lightAt)
        return false;
    const GameMapSizes &s = map.getSizes();
    const CoverMap *cover = map.getCoverMap();
    // Only the first half of the points may change the offset; the rest inherit it. With 12 points
    // and firstIndex 2, points 2 to 6 steer and 7 to 11 follow.
    const int half = (count - firstIndex) / 2;
    Vector3 offset(0, 0, 0);
    bool changed = false;

    // The light at a clamped position; 1.0 next to a wall.
    auto sample = [&](float x, float y, float z)
    {
        map.clampToInnerBounds(x, z);
        if (cover != nullptr && cover->getDistance(map.scaledToObstacleX(x), map.scaledToObstacleY(z)) < 2)
            return 1.0f;
        return lightAt(Vector3(x, y, z), samplingHeight);
    };

    for (int c = firstIndex; c < count; ++c)
    {
        const int col = path.getPointX(c), row = path.getPointY(c);
        // Uses the cell's centre, so small rounding errors do not tip the point into a
        // neighbouring cell.
        Vector3 base((float(col - s.halfObstacleWidth) + 0.5f) * s.obstacleCellSizeX, 0,
                     (float(row - s.halfObstacleHeight) + 0.5f) * s.obstacleCellSizeY);
        base.y = map.getScaledHeightAt(base.x, base.z);
        Vector3 p = base + offset;
        map.clampToInnerBounds(p.x, p.z);
        // The margin makes a neighbour win only if it is darker by more than 0.03: light 0.50
        // gives 0.47, so 0.45 wins and 0.48 does not.
        float e = lightAt(p, samplingHeight) - 0.03f;

        const float xNear0 = sample(p.x - 1.5f, p.y, p.z), xNear1 = sample(p.x + 1.5f, p.y, p.z);
        const float zNear0 = sample(p.x, p.y, p.z - 1.5f), zNear1 = sample(p.x, p.y, p.z + 1.5f);
        // A near sample of exactly 1.0, as returned beside a wall, also rules out the far one, so
        // the path is not drawn to darkness behind that wall.
        const float xFar0 = xNear0 == 1.0f ? 1.0f : sample(p.x - 3.5f, p.y, p.z);
        const float xFar1 = xNear1 == 1.0f ? 1.0f : sample(p.x + 3.5f, p.y, p.z);
        const float zFar0 = zNear0 == 1.0f ? 1.0f : sample(p.x, p.y, p.z - 3.5f);
        const float zFar1 = zNear1 == 1.0f ? 1.0f : sample(p.x, p.y, p.z + 3.5f);

        if (c - firstIndex < half)
        {
            Vector3 next = offset;
            const struct
            {
                bool far;
                float test, take;
                float dx, dz;
            } tests[] = {
                {false, xNear0, xNear0, -1, 0}, {false, xNear1, xNear1, 1, 0}, {false, zNear0, zNear0, 0, -1},
                {false, zNear1, zNear1, 0, 1},  {true, xFar0, xNear0, -1, 0},  {true, xFar1, xNear1, 1, 0},
                {true, zFar0, zNear0, 0, -1},   {true, zFar1, e, 0, 1},
            };
            // Each win replaces the step taken before it and lowers the bar for later tests, so a
            // point adds at most one unit along one axis. Far samples must be darker by a further
            // 0.1.
            for (const auto &t : tests)
                if ((t.far ? e - 0.1f : e) > t.test)
                {
                    e = t.take;
                    next = offset + Vector3(t.dx, 0, t.dz);
                    changed = true;
                }
            offset = next;
        }

        int x = int((s.halfSizeX + base.x + offset.x) * s.obstacleCellsPerUnitX);
        int y = int((s.halfSizeY + base.z + offset.z) * s.obstacleCellsPerUnitY);
        x = std::clamp(x, 0, std::max(s.obstacleWidth - 1, 0));
        y = std::clamp(y, 0, std::max(s.obstacleHeight - 1, 0));
        // A blocked cell keeps the original point, while the offset still carries on to the next
        // one. The return value therefore tells that the offset moved, not that a point did.
        if (map.getObstacleValueAt(x, y) == 0)
            path.setPoint(c, x, y);
    }
    return changed;
}

bool deformPathForDarkness(Path &path, int firstIndex, float samplingHeight, const GameMap &map)
{
    LightAmountModel *model = LightAmountModel::getInstance();
    return deformPathForDarkness(path, firstIndex, samplingHeight, map,
                                 [model](const Vector3 &p, float h) { return model->getLightAmount(p, h); });
}

} // namespace game
