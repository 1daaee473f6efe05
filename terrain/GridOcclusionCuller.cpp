/*
 * Sets up, queries and stores a grid of camera areas held as two parallel int32 arrays, area bits
 * and visibility masks, that share one cell index. The constructor fixes the cell count, and both
 * saving and loading derive their byte count from it. The dimensions are not stored, so a file
 * belongs with a grid of the same columns and rows. Both operations check the name first and
 * report failure with a log line and false.
 */
#include "terrain/GridOcclusionCuller.h"

#include "core/AtomicFile.h"
#include "core/Logger.h"
#include "core/RegularFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace game
{

// A count of zero or less on either axis zeroes both, leaving empty arrays. The per-unit factors
// read the members cellsX and cellsY, which must stay declared before them.
GridOcclusionCuller::GridOcclusionCuller(float sizeX, float sizeY, int x, int y)
    : cellsX(x > 0 && y > 0 ? x : 0), cellsY(x > 0 && y > 0 ? y : 0), sizeX(sizeX), sizeY(sizeY),
      halfSizeX(sizeX * 0.5f), halfSizeY(sizeY * 0.5f), cellsPerUnitX(sizeX != 0 ? float(cellsX) / sizeX : 0),
      cellsPerUnitY(sizeY != 0 ? float(cellsY) / sizeY : 0)
{
    masks.assign(size_t(cellsX) * size_t(cellsY), 1);
    areas.assign(masks.size(), 1);
    // The inner rectangle leaves out one cell along each edge: 100 units in 10 cells gives cells
    // of 10 and an inner range of -40 to 40.
    const float cellX = cellsX > 0 ? sizeX / float(cellsX) : 0, cellY = cellsY > 0 ? sizeY / float(cellsY) : 0;
    innerMinX = -(halfSizeX - cellX);
    innerMinY = -(halfSizeY - cellY);
    innerMaxX = halfSizeX - cellX;
    innerMaxY = halfSizeY - cellY;
}

int GridOcclusionCuller::getCameraAreaAt(float x, float z, bool &outside) const
{
    outside = !isInsideInnerBounds(x, z);
    // Positions that fail the bounds test, NaN included, are not converted to a cell.
    return outside ? 1 : getCameraArea(getCellX(x), getCellY(z));
}

bool isSafeRelativePath(const std::string &path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'))
        return false;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        // Compares a whole part between separators, so "maps/../a" is refused while "maps/a..b"
        // passes.
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

namespace
{
void appendInts(std::string &out, const std::vector<int32_t> &values)
{
    for (int32_t value : values)
    {
        // Shifting writes the low byte first whatever the machine's byte order: 258 becomes 2, 1,
        // 0, 0.
        const uint32_t bits = uint32_t(value);
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(char((bits >> shift) & 0xFF));
    }
}
} // namespace

bool GridOcclusionCuller::save(const std::string &path) const
{
    Logger *log = Logger::getInstance();
    if (!isSafeRelativePath(path))
    {
        log->error(std::string("GridOcclusionCuller::save - Refused file name (absolute or outside the game directory): ") +
                   path);
        return false;
    }
    AtomicFileWriter writer(path);
    if (!writer.isOpen())
    {
        log->error(std::string("GridOcclusionCuller::save - Could not open file for writing: ") + path);
        return false;
    }
    std::string data;
    data.reserve((areas.size() + masks.size()) * 4);
    appendInts(data, areas);
    appendInts(data, masks);
    if (!writer.write(data.data(), data.size()) || !writer.commit())
    {
        log->error(std::string("GridOcclusionCuller::save - Error writing to file: ") + path);
        return false;
    }
    return true;
}

bool GridOcclusionCuller::load(const std::string &path)
{
    Logger *log = Logger::getInstance();
    if (!isSafeRelativePath(path))
    {
        log->error(std::string("GridOcclusionCuller::load - Refused file name (absolute or outside the game directory): ") +
                   path);
        return false;
    }
    std::ifstream in;
    if (norquell::filesystem::isRegularFileToRead(path, "GridOcclusionCuller::load"))
        in.open(path, std::ios::binary);
    if (!in.is_open())
    {
        log->error(std::string("GridOcclusionCuller::load - Could not open file for reading: ") + path);
        return false;
    }
    const size_t needed = (areas.size() + masks.size()) * 4;
    std::string data(needed, '\0');
    in.read(data.data(), std::streamsize(needed));
    // Checked before either array is touched, which is what keeps the grid intact on a short file.
    // A 2 x 2 grid needs 32 bytes, with the masks starting at byte 16.
    if (size_t(in.gcount()) != needed)
    {
        log->error(std::string("GridOcclusionCuller::load - Error reading from file: ") + path);
        return false;
    }
    auto readInts = [&](std::vector<int32_t> &values, size_t offset)
    {
        for (size_t i = 0; i < values.size(); ++i)
        {
            uint32_t bits = 0;
            // Without the uint8_t cast, a signed char of 0x80 or more would spread its sign over
            // the higher bytes.
            for (int k = 0; k < 4; ++k)
                bits |= uint32_t(uint8_t(data[offset + 4 * i + size_t(k)])) << (8 * k);
            values[i] = int32_t(bits);
        }
    };
    readInts(areas, 0);
    readInts(masks, areas.size() * 4);
    return true;
}

} // namespace game
