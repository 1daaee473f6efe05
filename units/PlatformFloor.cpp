#include "units/PlatformFloor.h"

#include "terrain/GameMap.h"
#include "units/UnitActor.h"

namespace game
{

namespace
{
// Rows from one above the position's row (k = -1) to two below (k = 2);
// columns -2..2. '#' blocked, '_' free, '?' either.
struct FloorPattern
{
    const char *rows[4];
    bool ledge;
    // The row (k) whose top is the surface; -9: no height correction.
    int surfaceRow;
    float lift;
};

const FloorPattern patterns[10] = {
    // 1. A floor right under the unit.
    {{"?????", "?___?", "?###?", "?????"}, false, 1, 0.02f},
    // 2, 3. At its left or right edge.
    {{"?????", "?___?", "?_##?", "?????"}, true, 1, 0.02f},
    {{"?????", "?___?", "?##_?", "?????"}, true, 1, 0.02f},
    // 4. On a post one cell wide.
    {{"?????", "?___?", "?_#_?", "?????"}, true, 1, 0.02f},
    // 5-8. The same one row lower: stepping down.
    {{"?????", "?___?", "?___?", "?###?"}, false, 2, 0.02f},
    {{"?????", "?___?", "?___?", "?_##?"}, true, 2, 0.02f},
    {{"?????", "?___?", "?___?", "?##_?"}, true, 2, 0.02f},
    {{"?????", "?___?", "?___?", "?_#_?"}, true, 2, 0.02f},
    // 9. Wedged into a corner beside a wall: held, the height kept.
    {{"?????", "?#_??", "?##??", "?????"}, false, -9, 0.0f},
    // 10. A step up on the right.
    {{"??_??", "??_#?", "??##?", "?????"}, false, 0, 0.04f},
};
} // namespace

void testPlatformFloor(const GameMap &map, const IUnitWorld &world, const Vector3 &position, bool &touch,
                       bool &ledge, int &pattern, Vector3 &corrected)
{
    touch = false;
    ledge = false;
    pattern = 1;
    const int col = map.scaledToObstacleX(position.x), row = map.scaledToObstacleY(position.z);
    auto blocked = [&](int dc, int k) {
        const int c = col + dc, r = row - k;
        return !map.isInsideObstacleMap(c, r) || world.getObstacleAboveHeight(c, r, 0.0f) != 0;
    };
    if (blocked(0, 0))
        return;
    for (int p = 0; p < 10; p++)
    {
        pattern = p + 1;
        const FloorPattern &f = patterns[p];
        bool match = true;
        for (int k = -1; k <= 2 && match; k++)
            for (int dc = -2; dc <= 2 && match; dc++)
            {
                const char want = f.rows[k + 1][dc + 2];
                if (want != '?')
                    match = (want == '#') == blocked(dc, k);
            }
        if (!match)
            continue;
        touch = true;
        ledge = f.ledge;
        if (f.surfaceRow != -9)
        {
            const float half = map.getSizes().obstacleCellSizeY * 0.5f;
            corrected.z = map.obstacleToScaledY(row - f.surfaceRow) + half + f.lift;
        }
        return;
    }
}

} // namespace game
