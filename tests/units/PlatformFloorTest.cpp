// The sideways floor patterns on the flat fixture map (z is the height).
#include "tests/support/FlatUnitWorld.h"
#include "units/PlatformFloor.h"

#include <gtest/gtest.h>

using namespace game;

TEST(PlatformFloor, FloorsLedgesAndABlockedPosition)
{
    FlatWorld world;
    const GameMap &map = world.map;
    const Vector3 at(0.25f, 0.0f, 0.25f);
    const int c = map.scaledToObstacleX(at.x), r = map.scaledToObstacleY(at.z);
    struct Case
    {
        const char *name;
        // Pairs of column offset and rows downwards: {-1, 1} is one column to the left and one row
        // below the position. Rows grow with z, hence the subtraction when they are inserted.
        std::vector<std::pair<int, int>> blocked;
        bool touch, ledge;
        int pattern;
    } cases[] = {
        {"open air", {}, false, false, 10},
        {"a floor under", {{-1, 1}, {0, 1}, {1, 1}}, true, false, 1},
        {"its left edge", {{0, 1}, {1, 1}}, true, true, 2},
        {"a post", {{0, 1}}, true, true, 4},
        {"a floor a row lower", {{-1, 2}, {0, 2}, {1, 2}}, true, false, 5},
        {"the position itself", {{0, 0}}, false, false, 1},
    };
    for (const Case &k : cases)
    {
        // The world is shared by the cases, so the cells of the one before must go first.
        world.blocked.clear();
        for (const auto &[dc, dk] : k.blocked)
            world.blocked.insert({c + dc, r - dk});
        // These values differ from the open-air result, so a call that leaves its outputs alone
        // fails that case.
        bool touch = true, ledge = true;
        int pattern = -1;
        Vector3 corrected = at;
        testPlatformFloor(map, world, at, touch, ledge, pattern, corrected);
        EXPECT_EQ(touch, k.touch) << k.name;
        EXPECT_EQ(ledge, k.ledge) << k.name;
        EXPECT_EQ(pattern, k.pattern) << k.name;
        // Pattern 1 is also the answer for a blocked position, where nothing is touched, so the
        // pattern alone does not select the floor case.
        if (k.pattern == 1 && k.touch) {
            EXPECT_NEAR(corrected.z, map.obstacleToScaledY(r) - map.getSizes().obstacleCellSizeY * 0.5f + 0.02f,
                        1e-5f)
                << "the floor's top and 0.02";
        }
    }
}
