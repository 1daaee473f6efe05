// The engine terrain: heights and ray tests on the heightmap's triangles.
#include "core/HeightmapTriangles.h"
#include "platform/engine/EngineLocal.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "platform/engine/TerrainLocal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vrell
{

void TerrainImpl::initialize(const uint16_t *heightmap, int newWidth, int newHeight, const Vector3 &realSize,
                             int newDetail, const uint16_t *obstacleHeights, int obstacleHeightFactor,
                             int obstacleFactor)
{
    // A width of 0 marks a terrain without a map: a null heightmap or a size below 1 leads there,
    // and height, samples and strips then come out empty.
    width = heightmap != nullptr && newWidth > 0 && newHeight > 0 ? newWidth : 0;
    height = width > 0 ? newHeight : 0;
    detail = newDetail;
    sizeX = realSize.x;
    sizeZ = realSize.z;
    // A 16-bit sample becomes a share of realSize.y: with realSize.y = 100, sample 32768 stands at
    // 50.
    scaleHeight = realSize.y / 65536.0f;
    // A cell is the size divided by the sample count, not by the count less one: 4 columns over 8
    // units lie at -4, -2, 0 and 2.
    scaleX = width > 0 ? sizeX / float(width) : 1.0f;
    scaleZ = height > 0 ? sizeZ / float(height) : 1.0f;
    heightFactor = std::max(obstacleHeightFactor, 1);
    obstacleCells = std::max(obstacleFactor, 1);
    // This pointer is only borrowed and its array must outlive its use here, while the samples
    // below are copied.
    obstacleHeightMap = width > 0 ? obstacleHeights : nullptr;
    samples.assign(heightmap, heightmap + size_t(width) * size_t(height));
    strips.assign(height > 1 ? size_t(height - 1) : 0, {});
    if (height > 1)
        triangulateStrips(0, height - 2);
}

void TerrainImpl::triangulateStrips(int first, int last)
{
    // A strip depends on its two rows only, so the rows first .. last + 1
    // give the same triangles as the whole heightmap.
    const uint32_t offset = uint32_t(first) * uint32_t(width);
    // Strips 2 to 4 need rows 2 to 5, hence last - first + 2 = 4 rows. The indices come back
    // counted from row first, so offset is added below.
    const std::vector<uint32_t> all =
        triangulateHeightmap(samples.data() + offset, nullptr, width, last - first + 2);
    for (int r = first; r <= last; ++r)
        strips[size_t(r)].clear();
    for (size_t t = 0; t + 2 < all.size(); t += 3)
    {
        Triangle triangle;
        float low = std::numeric_limits<float>::max(), high = -low;
        int row = height;
        for (int k = 0; k < 3; ++k)
        {
            const uint32_t index = all[t + size_t(k)] + offset;
            triangle.corner[k] = index;
            const int i = int(index % uint32_t(width));
            low = std::min(low, float(i));
            high = std::max(high, float(i));
            row = std::min(row, int(index / uint32_t(width)));
        }
        triangle.minI = low;
        triangle.maxI = high;
        strips[size_t(row)].push_back(triangle);
    }
    // A strip's triangles go left to right; their right ends never fall back.
    for (int r = first; r <= last; ++r)
    {
        // maxI becomes the running maximum, so right ends 3, 2, 4 turn into 3, 3, 4. The binary
        // searches in getHeight and rayTest need this order; a widened triangle only costs an
        // extra test.
        float reach = -1;
        for (Triangle &triangle : strips[size_t(r)])
            triangle.maxI = reach = std::max(reach, triangle.maxI);
    }
}

// Takes changed heights from heightmap, which is laid out like the whole map and not like the
// rectangle, then remakes the strips and, once built, the blocks that depend on them.
void TerrainImpl::updateHeights(const uint16_t *heightmap, int column, int row, int columns, int rows)
{
    if (heightmap == nullptr || width < 2 || height < 2)
        return;
    const int c0 = std::max(column, 0), r0 = std::max(row, 0);
    // The rectangle is cut to the map: column = -2 with 5 columns leaves columns 0 to 2.
    const int c1 = std::min(column + std::max(columns, 0), width), r1 = std::min(row + std::max(rows, 0), height);
    if (c0 >= c1 || r0 >= r1)
        return;
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c)
        {
            const size_t index = size_t(c) + size_t(r) * size_t(width);
            samples[index] = heightmap[index];
        }
    // Each inner row bounds two strips: a change in row 5 alone remakes strips 4 and 5.
    triangulateStrips(std::max(r0 - 1, 0), std::min(r1 - 1, height - 2));
    if (!built)
        return;
    // Blocks whose corners or normals read a changed sample.
    const int size = blockSize;
    for (int b = 0; b < getBlockCount(); ++b)
    {
        const int i0 = (b % blocksAcross) * size, k0 = (b / blocksAcross) * size;
        // With size 16, the block starting at column 16 is remade when the change touches columns
        // 15 to 33, its corners and one neighbour on either side.
        if (i0 - 1 < c1 && c0 <= i0 + size + 1 && k0 - 1 < r1 && r0 <= k0 + size + 1)
            makeBlockGeometry(b);
    }
}

Vector3 TerrainImpl::corner(uint32_t index) const
{
    // The map is centred on the origin, and index must be below width * height, as it is not
    // checked.
    const int i = int(index % uint32_t(width)), r = int(index / uint32_t(width));
    return Vector3(float(i) * scaleX - sizeX * 0.5f, float(samples[index]) * scaleHeight,
                   float(r) * scaleZ - sizeZ * 0.5f);
}

float TerrainImpl::getHeight(float x, float z) const
{
    if (width < 2 || height < 2 || !std::isfinite(x) || !std::isfinite(z))
        return 0;
    // Sample coordinates, held to the sampled rectangle; one that is no
    // number (cells of no size) is off the map.
    const float si = (x + sizeX * 0.5f) / scaleX, sr = (z + sizeZ * 0.5f) / scaleZ;
    if (!std::isfinite(si) || !std::isfinite(sr))
        return 0;
    const float fi = std::clamp(si, 0.0f, float(width - 1));
    const float fr = std::clamp(sr, 0.0f, float(height - 1));
    // The last row starts no strip: with 5 rows, fr = 4 uses strip 3.
    const int row = std::min(int(fr), height - 2);
    const std::vector<Triangle> &strip = strips[size_t(row)];
    auto first = std::lower_bound(strip.begin(), strip.end(), fi,
                                  [](const Triangle &t, float value) { return t.maxI < value; });
    // px and pz are rebuilt from the held coordinates, since the original point may lie outside
    // every triangle.
    const float px = fi * scaleX - sizeX * 0.5f, pz = fr * scaleZ - sizeZ * 0.5f;
    float best = 0;
    float bestOutside = std::numeric_limits<float>::max();
    for (auto it = first; it != strip.end() && it->minI <= fi; ++it)
    {
        const Vector3 a = corner(it->corner[0]), b = corner(it->corner[1]), c = corner(it->corner[2]);
        // Barycentric weights in the ground plane.
        const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        // d is twice the triangle's signed area seen from above; at 0 the weights would divide by
        // zero.
        if (d == 0)
            continue;
        const float wa = ((b.z - c.z) * (px - c.x) + (c.x - b.x) * (pz - c.z)) / d;
        const float wb = ((c.z - a.z) * (px - c.x) + (a.x - c.x) * (pz - c.z)) / d;
        const float wc = 1 - wa - wb;
        // The largest shortfall of a weight: 0.5, 0.6 and -0.1 give 0.1, and a point inside gives
        // 0.
        const float outside = std::max({-wa, -wb, -wc, 0.0f});
        // The triangle the point lies in, or the nearest one on rounding.
        if (outside < bestOutside)
        {
            bestOutside = outside;
            best = wa * a.y + wb * b.y + wc * c.y;
            if (outside == 0)
                break;
        }
    }
    return best;
}

float TerrainImpl::getIndoorHeight(float x, float z) const
{
    const float ground = getHeight(x, z);
    if (obstacleHeightMap == nullptr || !std::isfinite(x) || !std::isfinite(z))
        return ground;
    // The floor grid is finer than the samples: 64 columns at factor 4 make 256, so the borrowed
    // array must hold floorsX * floorsZ entries.
    const int floorsX = width * heightFactor, floorsZ = height * heightFactor;
    const float col = (x + sizeX * 0.5f) * float(floorsX) / sizeX;
    const float row = (z + sizeZ * 0.5f) * float(floorsZ) / sizeZ;
    // Negated to catch NaN, which a size of 0 can give; the upper bound is strict because x =
    // sizeX / 2 gives col = floorsX.
    if (!(col >= 0 && row >= 0 && col < float(floorsX) && row < float(floorsZ)))
        return ground;
    const float floor = float(obstacleHeightMap[size_t(col) + size_t(row) * size_t(floorsX)]) * scaleHeight;
    return std::max(ground, floor);
}

// Walks the strips under the ray in the ray's own direction and stops at the first strip with a
// hit. direction is not normalised, so range and hit.distance count in multiples of its length.
bool TerrainImpl::rayTest(const Vector3 &origin, const Vector3 &direction, float range,
                          Vrell3D_RayHit &hit) const
{
    if (width < 2 || height < 2 || !(range > 0))
        return false;
    // The ray's span in sample coordinates.
    const float i0 = (origin.x + sizeX * 0.5f) / scaleX, r0 = (origin.z + sizeZ * 0.5f) / scaleZ;
    const float di = direction.x / scaleX, dr = direction.z / scaleZ;
    if (!std::isfinite(i0) || !std::isfinite(r0) || !std::isfinite(di) || !std::isfinite(dr))
        return false;
    // Clip the ray to the strips' rows.
    float tLow = 0, tHigh = range;
    if (dr == 0)
    {
        if (r0 < 0 || r0 > float(height - 1))
            return false;
    }
    else
    {
        // From r0 = -2 with dr = 0.5 over 5 rows, the ray is on the map from t = 4 to t = 12.
        float ta = (0 - r0) / dr, tb = (float(height - 1) - r0) / dr;
        if (ta > tb)
            std::swap(ta, tb);
        tLow = std::max(tLow, ta);
        tHigh = std::min(tHigh, tb);
    }
    if (di != 0)
    {
        float ta = (0 - i0) / di, tb = (float(width - 1) - i0) / di;
        if (ta > tb)
            std::swap(ta, tb);
        tLow = std::max(tLow, ta);
        tHigh = std::min(tHigh, tb);
    }
    else if (i0 < 0 || i0 > float(width - 1))
        return false;
    if (tLow > tHigh)
        return false;
    const float rowA = r0 + dr * tLow, rowB = r0 + dr * tHigh;
    const int firstRow = std::clamp(int(std::floor(std::min(rowA, rowB))), 0, height - 2);
    const int lastRow = std::clamp(int(std::floor(std::max(rowA, rowB))), 0, height - 2);
    const int step = dr < 0 ? -1 : 1;
    // end lies one step past the last strip: for rows 2 to 4 and dr < 0 the walk begins at 4 and
    // ends at 1.
    const int begin = step > 0 ? firstRow : lastRow, end = step > 0 ? lastRow + step : firstRow + step;
    for (int row = begin; row != end; row += step)
    {
        // The part of the ray over this strip.
        float sLow = tLow, sHigh = tHigh;
        if (dr != 0)
        {
            float ta = (float(row) - r0) / dr, tb = (float(row + 1) - r0) / dr;
            if (ta > tb)
                std::swap(ta, tb);
            sLow = std::max(sLow, ta);
            sHigh = std::min(sHigh, tb);
        }
        if (sLow > sHigh)
            continue;
        const float ia = i0 + di * sLow, ib = i0 + di * sHigh;
        const float iLow = std::min(ia, ib), iHigh = std::max(ia, ib);
        const std::vector<Triangle> &strip = strips[size_t(row)];
        auto first = std::lower_bound(strip.begin(), strip.end(), iLow,
                                      [](const Triangle &t, float value) { return t.maxI < value; });
        bool found = false;
        // Hits are compared with the whole range, not with sHigh, so one on the seam between two
        // strips is not rejected by rounding.
        float best = range;
        Vector3 bestNormal;
        for (auto it = first; it != strip.end() && it->minI <= iHigh; ++it)
        {
            const Vector3 a = corner(it->corner[0]), b = corner(it->corner[1]), c = corner(it->corner[2]);
            float t = 0;
            if (rayTriangle(origin, direction, a, b, c, t) && t <= best)
            {
                best = t;
                found = true;
                bestNormal = (b - a).getCrossWith(c - a);
            }
        }
        // Later strips lie farther along the ray.
        if (found)
        {
            bestNormal.normalize();
            // Ground normals point up, whichever side the ray came from.
            if (bestNormal.y < 0)
                bestNormal.scale(-1);
            // Reset first, so no model, object or bone from an earlier hit stays behind.
            hit = Vrell3D_RayHit();
            hit.distance = best;
            hit.position = origin + Vector3(direction.x * best, direction.y * best, direction.z * best);
            hit.normal = bestNormal;
            return true;
        }
    }
    return false;
}

void TerrainImpl::release()
{
    // The callback runs while the pointer is still valid; after the delete no caller may use the
    // terrain.
    if (onRelease)
        onRelease(this);
    delete this;
}

} // namespace vrell

// [SECTION] Spot and shadow lights

namespace vrell
{

namespace
{
// Holds the state of one light and draws nothing. Textures and the model are stored as plain
// pointers, so their owners must keep them alive while the state is in use.
class SpotImpl final : public IVrell3D_Spot
{
  public:
    void setEnabled(bool enabled) override { state.enabled = enabled; }
    void setPosition(const Vector3 &position) override { state.position = position; }
    void setDirection(const Vector3 &direction) override { state.direction = direction; }
    Quaternion getOrientation() const override
    {
        Vector3 d = state.direction;
        const float length = d.getLength();
        if (length < 1e-6f)
            return Quaternion();
        d.scale(1.0f / length);
        const Vector3 forward(0, 0, 1);
        const float cosine = forward.getDotWith(d);
        // Straight backwards the cross product vanishes and gives no axis, so a half turn about y
        // is returned directly.
        if (cosine < -0.9999f)
            return Quaternion(0, 1, 0, 0);
        // Quaternions turn row vectors, so the turn is the conjugate of the
        // textbook shortest arc.
        const Vector3 axis = forward.getCrossWith(d);
        // The cross product and 1 + cosine give the half angle once normalised: for d = (1, 0, 0)
        // this is (0, -1, 0, 1), which becomes about (0, -0.707, 0, 0.707), a quarter turn.
        Quaternion q(-axis.x, -axis.y, -axis.z, 1 + cosine);
        q.normalize();
        return q;
    }
    void setFov(float degrees) override { state.fov = degrees; }
    void setConeFov(float degrees) override { state.coneFov = degrees; }
    void setRange(float range) override { state.range = range; }
    void setSecondDistance(float distance) override { state.secondDistance = distance; }
    void setTexture(IVrell3D_Texture *texture) override { state.texture = texture; }
    void setConeTexture(IVrell3D_Texture *texture) override { state.coneTexture = texture; }
    void setType(int type) override { state.type = type; }
    void setFeature(int feature, bool on) override
    {
        if (feature >= 0 && feature < 4)
            state.features[feature] = on;
    }
    void setColor(float r, float g, float b) override
    {
        state.colour[0] = r, state.colour[1] = g, state.colour[2] = b;
    }
    void setConeMultiplier(float multiplier) override { state.coneMultiplier = multiplier; }
    void setSpotValue(float value) override { state.spotValue = value; }
    void setModel(IVrell3D_Model *model) override { state.model = model; }
    void setFade(float r, float g, float b, float factor) override
    {
        state.fadeColour[0] = r, state.fadeColour[1] = g, state.fadeColour[2] = b;
        state.fadeFactor = factor;
    }
    void setShadowRectangle(float minX, float minZ, float maxX, float maxZ, float height) override
    {
        state.rectangle[0] = minX, state.rectangle[1] = minZ, state.rectangle[2] = maxX, state.rectangle[3] = maxZ;
        state.rectangleHeight = height;
    }
    void setRenderObjects(bool render) override { state.renderObjects = render; }
    const Vrell3D_SpotState &getState() const override { return state; }

  private:
    Vrell3D_SpotState state;
};
} // namespace

void TerrainRendererImpl::drawFakeLight(IVrell3D_Texture *texture, float minX, float minZ, float maxX, float maxZ,
                                        float r, float g, float b)
{
    // Both lists grow together, so entry i of one belongs to entry i of the other.
    fakeLights.push_back({texture, minX, minZ, maxX, maxZ, {r, g, b}});
    fakeLightTextures.push_back(textureDataOf(texture));
}

// Makes a spot that the list knows by plain pointer and the caller owns; the handle's deleter
// takes it off the list again.
std::shared_ptr<IVrell3D_Spot> TerrainRendererImpl::make(bool shadow)
{
    auto *spot = new SpotImpl;
    (shadow ? list->shadowLights : list->spots).push_back(spot);
    // Weak, so a handle that outlives the terrain neither keeps the list alive nor touches a dead
    // one; lock() then fails and only the delete is left.
    std::weak_ptr<SpotList> weakList = list;
    return std::shared_ptr<IVrell3D_Spot>(spot, [weakList, shadow](IVrell3D_Spot *gone) {
        if (std::shared_ptr<SpotList> held = weakList.lock())
        {
            std::vector<IVrell3D_Spot *> &from = shadow ? held->shadowLights : held->spots;
            from.erase(std::remove(from.begin(), from.end(), gone), from.end());
        }
        delete gone;
    });
}

} // namespace vrell
