/*
 * Fills a triangle into obstacle cells by sorting its corners by y and stepping two edges down one
 * row at a time, with one span per row. Painting and erasing follow the same path and differ only
 * in the final cell call, so the paint flag must not influence the geometry.
 */
#include "terrain/ObstacleTriangle.h"

#include <utility>

namespace game
{

void fillObstacleSpan(IMovingObstacleCells &cells, float xa, float xb, float y, bool paint)
{
    if (xa > xb)
        std::swap(xa, xb);
    // Ends 2.4 and 5.6 round to 2 and 6, so columns 2 to 5 are filled; ends that round alike fill
    // nothing.
    const int end = int(xb + 0.5f), row = int(y + 0.5f), start = int(xa + 0.5f);
    for (int column = start; column < end; ++column)
        if (paint)
            cells.addMovingObstacleCell(column, row, MovingObstacleHeight);
        else
            cells.removeMovingObstacleCell(column, row, MovingObstacleHeight);
}

void fillObstacleTriangle(IMovingObstacleCells &cells, float x0, float y0, float x1, float y1, float x2,
                          float y2, bool paint)
{
    if (y0 > y1 || y0 > y2)
    {
        if (y1 < y2)
        {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        else
        {
            std::swap(x0, x2);
            std::swap(y0, y2);
        }
    }
    if (y2 < y1)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Rows far off any map (or not numbers) would never advance.
    if (!(y0 >= -1e6f && y2 <= 1e6f))
        return;
    const float xA = x0, yA = y0, xB = x1, yB = y1, xC = x2, yC = y2;
    // A flat edge has no slope, so the division by zero is avoided.
    const float ab = yB - yA > 0 ? (xB - xA) / (yB - yA) : xB - xA;
    const float ac = yC - yA > 0 ? (xC - xA) / (yC - yA) : 0.0f;
    const float bc = yC - yB > 0 ? (xC - xB) / (yC - yB) : 0.0f;

    float y = yA, left = xA, right = xA;
    // The edge with the larger x step per row bounds the right side. For (0,0), (4,2), (0,4), ab
    // is 2 and ac is 0, so row 1 spans 0 to 2.
    if (ab > ac)
    {
        for (; y <= yB; y += 1.0f, left += ac, right += ab)
            fillObstacleSpan(cells, left, right, y, paint);
        for (right = xB; y <= yC; y += 1.0f, left += ac, right += bc)
            fillObstacleSpan(cells, left, right, y, paint);
    }
    else
    {
        for (; y <= yB; y += 1.0f, left += ab, right += ac)
            fillObstacleSpan(cells, left, right, y, paint);
        for (left = xB, y = yB; y <= yC; y += 1.0f, left += bc, right += ac)
            fillObstacleSpan(cells, left, right, y, paint);
    }
}

} // namespace game
