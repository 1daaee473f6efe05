// The triangle strips of a heightmap, shared by the physics cooker and the
// engine terrain so that both stand units on the same ground.
#include "core/HeightmapTriangles.h"

#include <algorithm>
#include <iterator>

// Walks each pair of neighbouring rows from left to right in spans. A span is one cell wide, or
// longer where runEnd finds level runs in both rows. The points to keep on its two sides are
// collected, then zipped into triangles. The next span starts at the column where the last one
// ended, so the two share their corner samples. Null heights, or fewer than two rows or columns,
// give an empty list; a null mask hides nothing.
std::vector<uint32_t> triangulateHeightmap(const uint16_t *heights, const uint8_t *mask, int width, int height)
{
    std::vector<uint32_t> triangles;
    if (width < 2 || height < 2 || heights == nullptr)
        return triangles;
    auto at = [&](int i, int r) { return heights[size_t(i) + size_t(width) * size_t(r)]; };
    auto masked = [&](int i, int r)
    { return mask != nullptr && mask[size_t(i) + size_t(width) * size_t(r)] != 0; };
    // True when a neighbour inside the map differs in height. Inside a span only such samples stay
    // as corners; the others lie on level ground, so dropping them leaves the surface unchanged.
    auto edge = [&](int i, int r)
    {
        const uint16_t h = at(i, r);
        for (int dr = -1; dr <= 1; ++dr)
            for (int di = -1; di <= 1; ++di)
            {
                const int x = i + di, y = r + dr;
                if (x >= 0 && x < width && y >= 0 && y < height && at(x, y) != h)
                    return true;
            }
        return false;
    };
    // The far end of a flat run on row r from column v with height c.
    auto runEnd = [&](int v, int r, uint16_t c)
    {
        // Starting at v + 1 keeps a run at least one cell long, so the strip loop moves on.
        // Heights 5 5 5 9 9 from v = 0 stop at 3 and step back to 2; 5 9 9 stays at 1.
        int f = v + 1;
        while (f < width - 1)
        {
            if (at(f, r) != c)
            {
                if (f > v + 1)
                    --f;
                break;
            }
            if (masked(f, r))
                break;
            ++f;
        }
        return f;
    };
    struct Point
    {
        int x;
        uint32_t index;
    };
    std::vector<Point> upper, lower;
    for (int r = 0; r + 1 < height; ++r)
    {
        int v = 0;
        while (v < width - 1)
        {
            upper.assign(1, {v, uint32_t(v + width * r)});
            lower.assign(1, {v, uint32_t(v + width * (r + 1))});
            int t = v + 1;
            if (!masked(v, r) && !masked(v, r + 1))
            {
                const int f = runEnd(v, r, at(v, r));
                const int e = runEnd(v, r + 1, at(v, r + 1));
                // Both sides must end at the same column, so the shorter run decides.
                t = std::min(f, e);
            }
            for (int i = v + 1; i < t; ++i)
            {
                if (edge(i, r))
                    upper.push_back({i, uint32_t(i + width * r)});
                if (edge(i, r + 1))
                    lower.push_back({i, uint32_t(i + width * (r + 1))});
            }
            upper.push_back({t, uint32_t(t + width * r)});
            lower.push_back({t, uint32_t(t + width * (r + 1))});
            size_t u = 0, l = 0;
            auto isMasked = [&](uint32_t index) { return mask != nullptr && mask[index] != 0; };
            while (upper.size() - u >= 2 || lower.size() - l >= 2)
            {
                // The row whose next point gives the shorter cross edge moves on, the lower one on
                // a tie. A row with no next point gets the large distance, so the other moves.
                const float dLower = lower.size() - l >= 2 ? float(lower[l + 1].x - upper[u].x) : 1000000.0f;
                const float dUpper = upper.size() - u >= 2 ? float(upper[u + 1].x - lower[l].x) : 1000000.0f;
                uint32_t tri[3];
                if (dLower > dUpper)
                {
                    // Both branches list the corners in the same turning direction, so the
                    // triangles face the same way.
                    tri[0] = upper[u].index, tri[1] = lower[l].index, tri[2] = upper[u + 1].index;
                    ++u;
                }
                else
                {
                    tri[0] = upper[u].index, tri[1] = lower[l].index, tri[2] = lower[l + 1].index;
                    ++l;
                }
                if (!(isMasked(tri[0]) && isMasked(tri[1]) && isMasked(tri[2])))
                    triangles.insert(triangles.end(), std::begin(tri), std::end(tri));
            }
            v = t;
        }
    }
    return triangles;
}
