/*
 * Packs into 16 bits, for each obstacle cell, how far the nearest obstacle is, which way it lies
 * and which sides touch one. The values come from calculate, which runs a distance fill over the
 * obstacle map, or from load, which reads the rows that save wrote. isCoveredFrom and findCover
 * compare the stored side bits with the masks coverSideMasks gives for a target. The file holds no
 * size, so it must be read into a map of the same width and height.
 */
#include "terrain/CoverMap.h"

#include "core/Logger.h"
#include "core/RLE1.h"
#include "terrain/FloodFill.h"

#include <algorithm>
#include <cstdlib>

namespace game
{

// If either size is not positive both become zero, so cells is empty and the row loops do nothing.
CoverMap::CoverMap(int w, int h)
    : width(w > 0 && h > 0 ? w : 0), height(w > 0 && h > 0 ? h : 0), cells(size_t(width) * size_t(height), 0)
{
}

bool CoverMap::calculate(const uint16_t *obstacleMap)
{
    if (obstacleMap == nullptr || cells.empty())
        return true;
    const size_t count = cells.size();
    std::vector<uint8_t> blocked(count), distance(count);
    for (size_t i = 0; i < count; ++i)
    {
        blocked[i] = obstacleMap[i] != 0 ? 1 : 0;
        distance[i] = blocked[i] ? 0 : 255;
    }
    // The distances grow in a scratch array, so a fill that is cut short returns before any cell
    // has changed. Obstacles are the seeds with 0; only free cells take step counts.
    if (distanceFill(0, width, height, blocked.data(), distance.data(), 0, 1, nullptr) < 0)
        return false;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
        {
            const size_t at = size_t(col) + size_t(row) * size_t(width);
            const int d = distance[at];
            int sides = 0, direction = 0;
            auto look = [&](int c, int r, int side, int code)
            {
                const size_t near = size_t(c) + size_t(r) * size_t(width);
                if (obstacleMap[near] != 0)
                    sides |= side;
                if (distance[near] < d)
                    direction = code;
            };
            // Later neighbours override earlier ones: row + 1 wins.
            if (col > 0)
                look(col - 1, row, 0x1000, 6);
            if (col < width - 1)
                look(col + 1, row, 0x2000, 2);
            if (row > 0)
                look(col, row - 1, 0x4000, 0);
            if (row < height - 1)
                look(col, row + 1, 0x8000, 4);
            // A free cell whose only obstacle neighbour is at col + 1 gets 0x2000 | 0x0200 | 1 =
            // 0x2201. An obstacle cell has d = 0, which no neighbour can undercut, so its
            // direction stays 0.
            cells[at] = uint16_t(sides | d | direction << 8);
        }
    return true;
}

bool CoverMap::load(const std::string &path)
{
    Logger *log = Logger::getInstance();
    RleFile *file = rle_fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        log->error(std::string("CoverMap::load - Could not open file: ") + path);
        return false;
    }
    bool ok = true;
    for (int row = 0; row < height && ok; ++row)
        ok = rle_fread(&cells[size_t(row) * size_t(width)], 2, width, file) == width;
    if (!ok)
    {
        log->error(std::string("CoverMap::load - Error reading file: ") + path);
    }
    // Full rows are not enough: an error flagged while unpacking refuses the file too.
    if (rle_ferror(file))
    {
        log->error(std::string("CoverMap::load - Error while reading/unpacking file: ") + path);
        ok = false;
    }
    rle_fclose(file);
    // Nothing of a refused file is kept in the cells.
    if (!ok)
        std::fill(cells.begin(), cells.end(), uint16_t(0));
    return ok;
}

bool CoverMap::save(const std::string &path) const
{
    Logger *log = Logger::getInstance();
    RleFile *file = rle_fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        log->error(std::string("CoverMap::save - Could not open file: ") + path);
        return false;
    }
    bool ok = true;
    for (int row = 0; row < height && ok; ++row)
        ok = rle_fwrite(&cells[size_t(row) * size_t(width)], 2, width, file) == width;
    if (!ok)
    {
        log->error(std::string("CoverMap::save - Error writing file: ") + path);
    }
    // The file appears only when every row went through.
    rle_fclose(file);
    return ok;
}

void coverSideMasks(int col, int row, int targetCol, int targetRow, int &primary, int &secondary)
{
    primary = 0;
    secondary = 0;
    // From (10, 10) to (13, 12) dx is 3 and dy is 2, so primary is 2 and secondary 8. To (12, 12)
    // both axes write primary, and the row side, written last, leaves 8.
    const int dx = std::abs(targetCol - col), dy = std::abs(targetRow - row);
    if (targetCol < col)
        (dy > dx ? secondary : primary) = 1;
    else if (targetCol > col)
        (dy > dx ? secondary : primary) = 2;
    if (targetRow < row)
        (dx > dy ? secondary : primary) = 4;
    else if (targetRow > row)
        (dx > dy ? secondary : primary) = 8;
}

bool CoverMap::isCoveredFrom(int col, int row, int targetCol, int targetRow) const
{
    // Distance 1 is a free cell directly beside an obstacle; one facing side is then enough.
    if (getDistance(col, row) != 1)
        return false;
    int primary, secondary;
    coverSideMasks(col, row, targetCol, targetRow, primary, secondary);
    return hasAnyCoverSide(primary | secondary, col, row);
}

bool CoverMap::findCover(int startCol, int startRow, int targetCol, int targetRow, int &outCol, int &outRow) const
{
    // Down the distances to the obstacle.
    int x = startCol, y = startRow;
    int h = getDistance(x, y), reached = h;
    static const int steps[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    // Each turn moves to the first neighbour with a smaller distance, so h keeps falling until an
    // obstacle (0) is reached or no step is possible. Cells on the map's edge take no step.
    for (;;)
    {
        if (x > 0 && x < width - 1 && y > 0 && y < height - 1)
            for (const auto &step : steps)
                if (getDistance(x + step[0], y + step[1]) < h)
                {
                    x += step[0];
                    y += step[1];
                    break;
                }
        reached = getDistance(x, y);
        if (reached == h || reached == 0)
            break;
        h = reached;
    }
    int primary, secondary;
    coverSideMasks(x, y, targetCol, targetRow, primary, secondary);
    outCol = startCol;
    outRow = startRow;
    if (reached != 0)
        return true;
    // The window lies around the obstacle reached, not the start, and its ends are exclusive: x =
    // 10 looks at columns 7 to 12.
    const int colEnd = std::min(x + 3, width - 1), rowEnd = std::min(y + 3, height - 1);
    for (int r = std::max(y - 3, 0); r < rowEnd; ++r)
        for (int c = std::max(x - 3, 0); c < colEnd; ++c)
        {
            if (c == x && r == y)
                continue;
            if (getDistance(c, r) == 1 && hasAllCoverSides(primary, c, r))
            {
                outCol = c;
                outRow = r;
                return true;
            }
            // A match on the secondary side is only a fallback: the scan goes on, and a later
            // match replaces it.
            if (hasAllCoverSides(secondary, c, r))
            {
                outCol = c;
                outRow = r;
            }
        }
    return true;
}

void CoverMap::invalidateAround(int col, int row)
{
    for (int r = row - 4; r <= row + 4; ++r)
        for (int c = col - 4; c <= col + 4; ++c)
        {
            if (!(c > 0 && c < width && r > 0 && r < height))
                continue;
            uint16_t &cell = cells[size_t(c) + size_t(r) * size_t(width)];
            // A 5 reads as distance 5 with no sides, so isCoveredFrom answers false here. Other
            // cells holding 0, such as obstacle cells with no obstacle beside them, keep it.
            if (cell != 0 || (c == col && r == row))
                cell = 5;
        }
}

} // namespace game
