// A route of obstacle-grid cells. Points are counted from the end of the
// two vectors: a search appends the goal first and the start last, so point
// 0 is the start.
#pragma once
#include <cstddef>
#include <vector>

namespace game
{

class Path
{
  public:
    void clear()
    {
        xs.clear();
        ys.clear();
    }
    int getSize() const { return int(xs.size()); }
    // 0 <= i < getSize().
    int getPointX(int i) const { return xs[xs.size() - 1 - size_t(i)]; }
    int getPointY(int i) const { return ys[ys.size() - 1 - size_t(i)]; }
    void setPoint(int i, int x, int y)
    {
        xs[xs.size() - 1 - size_t(i)] = x;
        ys[ys.size() - 1 - size_t(i)] = y;
    }
    // The new point becomes point 0.
    void addPoint(int x, int y)
    {
        xs.push_back(x);
        ys.push_back(y);
    }

  private:
    std::vector<int> xs;
    std::vector<int> ys;
};

} // namespace game
