// Footprints of moved terrain objects as triangles in obstacle cells, painted
// onto and erased from the game scene's moving-obstacle cells one at a time.
// The same vertices paint and erase exactly the same cells, so the per-cell
// counters stay balanced.
#pragma once

namespace game
{

// The game scene's side: one moving-obstacle cell at a time.
class IMovingObstacleCells
{
  public:
    virtual ~IMovingObstacleCells() = default;
    virtual void addMovingObstacleCell(int column, int row, int height) = 0;
    virtual void removeMovingObstacleCell(int column, int row, int height) = 0;
};

// Moving obstacles block up to this height.
constexpr int MovingObstacleHeight = 650;

// Columns round(xa) up to, not including, round(xb) of row round(y), the
// ends sorted first (rounding drops the fraction of x + 0.5).
void fillObstacleSpan(IMovingObstacleCells &cells, float xa, float xb, float y, bool paint);
// Rows one apart from the lowest vertex; ties in y keep the vertex order.
void fillObstacleTriangle(IMovingObstacleCells &cells, float x0, float y0, float x1, float y1, float x2,
                          float y2, bool paint);

} // namespace game
