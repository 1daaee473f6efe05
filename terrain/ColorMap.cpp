/*
 * Turns the colour file into 16-bit texels, reduces those to one brightness byte per grid cell,
 * and answers light queries from that grid and from registered light sources. BrightnessMap
 * samples the raw colours once, in its constructor, so multipliers set on the ColorMap do not
 * reach it; later changes come through brighten and darken. LightAmountModel reads the grid
 * through the GameMap given to setMap and takes the larger of static and dynamic light.
 */
#include "terrain/ColorMap.h"

#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "platform/win/Window.h"
#include "terrain/GameMap.h"

#include <algorithm>
#include <cmath>

namespace game
{

using norquell::filesystem::FilePackageManager;
using norquell::filesystem::InputStream;

// [SECTION] Colour map

ColorMap::ColorMap(const GameMap *map, const char *path, float sizeX, float sizeY)
    : map(map), scaledSizeX(sizeX), scaledSizeY(sizeY)
{
    if (path == nullptr)
        return;
    InputStream stream = FilePackageManager::getInstance().getFile(path);
    const int fileSize = stream.getSize();
    if (fileSize <= 0)
        return;
    int ignored = 0, w = 0, h = 0;
    stream.readInt(ignored).readInt(w).readInt(h);
    // The sizes must fit the file before anything is allocated; below 2 x 2
    // the three-texel reads have nothing to read.
    if (w < 2 || h < 2 || (long long)w > (long long)(fileSize - 12) / 3 / h)
    {
        Logger::getInstance()->warning(std::string("ColorMap - Color map size does not match the file, no colors read: ") +
                                       path);
        return;
    }
    const size_t count = size_t(w) * size_t(h);
    std::vector<unsigned char> raw(count * 3);
    stream.read(reinterpret_cast<char *>(raw.data()), int(raw.size()));
    texels.resize(count);
    for (size_t i = 0; i < count; ++i)
        texels[i] = packTexel(raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]);
    // Set only after a complete load. After an early return the default sizes remain with no
    // texels, which is why readers test texels.empty() before indexing.
    width = w;
    height = h;
}

uint16_t ColorMap::getTexel(int x, int y) const
{
    if (texels.empty() || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return texels[size_t(x) + size_t(y) * size_t(width)];
}

Vector3 ColorMap::getRawColorAt(float u, float v) const
{
    // Written as a negated range so that NaN also ends here, before the casts to int.
    if (texels.empty() || !(u > 0.01f && v > 0.01f && u < 0.99f && v < 0.99f))
        return Vector3();
    const int x = std::max(int(u * float(width)), 1), y = std::max(int(v * float(height)), 1);
    const int xc = std::min(x, width - 2), yc = std::min(y, height - 2);
    // Rounding up stays inside: u < 0.99.
    const int xr = std::min(int(u * float(width) + 0.5f), width - 1);
    const int yr = std::min(int(v * float(height) + 0.5f), height - 1);
    // Averages the base texel with its neighbours in x and y. With width 100, u = 0.506 gives x 50
    // and xr 51, while u = 0.502 gives 50 for both, so the base texel counts again.
    const uint16_t a = getTexel(xc, yc), b = getTexel(xr, yc), c = getTexel(xc, yr);
    auto red = [](uint16_t t) { return float(t >> 11); };
    auto green = [](uint16_t t) { return float((t >> 5) & 63); };
    auto blue = [](uint16_t t) { return float(t & 31); };
    // Dividing by 32 and 64 keeps each channel below 1: full white comes out as 0.969, 0.984,
    // 0.969.
    return Vector3((red(a) + red(b) + red(c)) / 3.0f / 32.0f, (green(a) + green(b) + green(c)) / 3.0f / 64.0f,
                   (blue(a) + blue(b) + blue(c)) / 3.0f / 32.0f);
}

Vector3 ColorMap::getColorAt(float u, float v) const
{
    if (!(u > 0 && u < 0.995f && v > 0 && v < 0.995f))
        return Vector3();
    Vector3 c = getRawColorAt(u, v);
    bool inside = false;
    if (map != nullptr)
    {
        const GameMapSizes &s = map->getSizes();
        // Goes from the map-relative value to units from the centre, then to units from the low
        // edge, then to cells. With scaledSizeX 256, halfSizeX 128 and 2 cells per unit, u = 0.75
        // gives 64, 192 and column 384.
        const int col = int(((u - 0.5f) * scaledSizeX + s.halfSizeX) * s.obstacleCellsPerUnitX);
        const int row = int(((v - 0.5f) * scaledSizeY + s.halfSizeY) * s.obstacleCellsPerUnitY);
        inside = map->isAreaAnySet(col, row, 0x10);
    }
    const Vector3 &m = inside ? indoor : outdoor;
    return Vector3(c.x * m.x, c.y * m.y, c.z * m.z);
}

// Any selector other than Indoor sets the outdoor value, matching getMultiplier.
void ColorMap::setMultiplier(int selector, const Vector3 &value)
{
    (selector == Indoor ? indoor : outdoor) = value;
}

// [SECTION] Brightness map

BrightnessMap::BrightnessMap(const ColorMap *colorMap, int w, int h, float sizeX, float sizeY)
    : width(std::max(w, 0)), height(std::max(h, 0)), scaledSizeX(sizeX), scaledSizeY(sizeY),
      cells(size_t(width) * size_t(height), 0)
{
    // The grid is already allocated and zeroed, so without colours every lookup inside it gives 0.
    if (colorMap == nullptr || !colorMap->hasData())
        return;
    for (int row = 0; row < height; ++row)
    {
        // Seconds on the largest maps: a program asked to end leaves the
        // rest dark, as nothing of it is kept.
        if (win::terminationRequested())
            break;
        for (int col = 0; col < width; ++col)
        {
            const Vector3 c = colorMap->getRawColorAt(float(col) / float(width), float(row) / float(height));
            // The mean fits a byte: full white gives (247 + 251 + 247) / 3 = 248.
            cells[size_t(col) + size_t(row) * size_t(width)] =
                uint8_t((int(c.x * 255) + int(c.y * 255) + int(c.z * 255)) / 3);
        }
    }
}

void BrightnessMap::footprint(int col, int row, int r, float amount, int sign)
{
    // Rejecting a radius of 0 avoids the division by r below, and rejecting overhanging circles
    // lets the loops index cells without bounds checks.
    if (r <= 0 || col - r < 0 || row - r < 0 || col + r >= width || row + r >= height)
        return;
    const int a = int(amount * 255);
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
        {
            const int squared = dx * dx + dy * dy;
            if (squared > r * r)
                continue;
            // Linear fade over the truncated distance: with r 4 and amount 1, the centre changes
            // by 255, distance 2 by 127 and the rim by 0.
            const int delta = a * (r - int(std::sqrt(float(squared)))) / r;
            uint8_t &cell = cells[size_t(col + dx) + size_t(row + dy) * size_t(width)];
            // Clamped because a byte would wrap: 200 plus 127 is stored as 255, and darkening by
            // 127 then leaves 128.
            cell = uint8_t(std::clamp(int(cell) + sign * delta, 0, 255));
        }
}

// [SECTION] Light amount

namespace
{
std::unique_ptr<LightAmountModel> lightAmountModel;
}

LightAmountModel *LightAmountModel::getInstance()
{
    if (!lightAmountModel)
        lightAmountModel = std::make_unique<LightAmountModel>();
    return lightAmountModel.get();
}

// Pointers obtained from getInstance dangle after this; the next getInstance builds a new model
// with no map and no sources.
void LightAmountModel::deleteInstance()
{
    lightAmountModel.reset();
}

void LightAmountModel::setMap(const GameMap *newMap, IVrell3D_Terrain *newTerrain)
{
    map = newMap;
    terrain = newTerrain;
}

void LightAmountModel::addLightSource(const std::shared_ptr<LightAmountSource> &source)
{
    sources.push_back(source);
}

float LightAmountModel::getStaticLightAmount(const Vector3 &position, float) const
{
    if (map == nullptr || map->getBrightnessMap() == nullptr)
        return 0;
    return float(map->getBrightnessMap()->getBrightness(map->scaledToObstacleX(position.x),
                                                        map->scaledToObstacleY(position.z))) /
           255.0f;
}

float LightAmountModel::getDynamicLightAmount(const Vector3 &position, Unit *&owner, float height)
{
    float sum = 0;
    for (size_t i = 0; i < sources.size();)
    {
        std::shared_ptr<LightAmountSource> source = sources[i].lock();
        if (!source)
        {
            // The index stays put after an erase, because the next source has moved into this
            // slot.
            sources.erase(sources.begin() + std::ptrdiff_t(i));
            continue;
        }
        const float amount = source->getLightAmount(position, terrain, height);
        // owner is written only when a source gives light, so the caller must initialise it. The
        // sum is not capped and can pass 1.
        if (amount > 0)
            owner = source->getLightOwner();
        sum += amount;
        ++i;
    }
    return sum;
}

float LightAmountModel::getLightAmount(const Vector3 &position, float height)
{
    Unit *owner = nullptr;
    return std::max(getStaticLightAmount(position, height), getDynamicLightAmount(position, owner, height));
}

bool isPointNearSegment(const Vector3 &p, const Vector3 &a, const Vector3 &b, float d)
{
    const Vector3 v = b - a;
    const float lengthSquared = v.getLengthSquared();
    Vector3 n;
    // The guard avoids dividing by a length near zero.
    if (lengthSquared > 0.00001f)
        n = v.getDivided(std::sqrt(lengthSquared));
    if ((p - b).getLength() < d)
        return true;
    const Vector3 fromA = p - a;
    // A point at least as far from a as b is can only match through the distance to b tested
    // above.
    if (!(lengthSquared > fromA.getLengthSquared()))
        return false;
    // p is compared with the point on the line that lies equally far from a. For a at the origin,
    // b = (10, 0, 0) and p = (3, 0, 4), that is (5, 0, 0), giving a squared distance of 20.
    const float along = fromA.getLength();
    const Vector3 off = fromA - Vector3(n.x * along, n.y * along, n.z * along);
    return off.getLengthSquared() < d * d;
}

} // namespace game
