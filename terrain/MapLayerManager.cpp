/*
 * Turns the player's movement into a map picture that shows an "after" image where the player has
 * been and a "before" image elsewhere. Scripts name layers and give their corners; the first
 * update or render then squares every layer, sizes its visit grid and derives its picture paths.
 * From then on update marks grid cells, and renderPicture reloads both raw files, blurs the grid
 * into a mask and blends through it. Layers live in one name-keyed map, and the active one is held
 * by name and looked up on each use. Mission path, layers and corners therefore have to be set
 * before that first update or render.
 */
#include "terrain/MapLayerManager.h"

#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "platform/engine/IVrell3D.h"

#include <algorithm>
#include <cmath>

namespace game
{

using norquell::filesystem::FilePackageManager;
using norquell::filesystem::InputStream;

void MapLayerImage::load(std::vector<uint8_t> &pixels)
{
    InputStream stream = FilePackageManager::getInstance().getFile(path);
    // Returning here keeps the pixels of an earlier load, or an empty vector if there was none,
    // which renderPicture detects by its size.
    if (stream.getSize() <= 0)
        return;
    // Black beyond the file's end. The map window reads the pictures on
    // every draw: only the file's bytes are read, and only what the last
    // file filled beyond them is cleared, not the whole 3 MB each time.
    size_t dirty = filled;
    // A buffer of another size is rebuilt from zeros, so nothing old is left to clear. The count
    // in filled describes one particular buffer, so an image object must keep being used with the
    // same vector.
    if (pixels.size() != bytes)
    {
        pixels.assign(bytes, 0);
        dirty = 0;
    }
    const int wanted = int(std::min(bytes, size_t(stream.getSize())));
    // The clamp turns a negative result into 0 bytes read. If the last load filled 3000 bytes and
    // this one reads 2000, only bytes 2000 to 2999 are zeroed.
    const size_t read = size_t(std::clamp(stream.readSome(reinterpret_cast<char *>(pixels.data()), wanted), 0, wanted));
    if (read < dirty)
        std::fill(pixels.begin() + std::ptrdiff_t(read), pixels.begin() + std::ptrdiff_t(dirty), uint8_t(0));
    filled = read;
}

MapLayer &MapLayerManager::layerOf(const std::string &name)
{
    // Indexing the map inserts a null pointer for a new name, which is filled at once, so the
    // other methods can dereference every entry without a check.
    std::shared_ptr<MapLayer> &layer = layers[name];
    if (!layer)
        layer = std::make_shared<MapLayer>();
    return *layer;
}

void MapLayerManager::addLayer(const std::string &name)
{
    layerOf(name);
}

void MapLayerManager::setLayerStart(const std::string &name, float x, float z)
{
    // Creates the layer if needed. Only the raw corner is stored; the square used for drawing is
    // derived from it once, in initialize.
    MapLayer &layer = layerOf(name);
    layer.startX = x;
    layer.startZ = z;
}

void MapLayerManager::setLayerEnd(const std::string &name, float x, float z)
{
    MapLayer &layer = layerOf(name);
    layer.endX = x;
    layer.endZ = z;
}

void MapLayerManager::initialize()
{
    addLayer("default");
    for (auto &[name, pointer] : layers)
    {
        MapLayer &layer = *pointer;
        // The two corners may be given in either order; the sizes below need start <= end.
        if (layer.startX > layer.endX)
            std::swap(layer.startX, layer.endX);
        if (layer.startZ > layer.endZ)
            std::swap(layer.startZ, layer.endZ);
        // The shorter axis is widened equally on both sides to make a square. Corners (0, 0) and
        // (300, 100) give side 300, minX 0 and minZ 0 - 200 / 2 = -100, so maxZ is 200.
        const float sizeX = layer.endX - layer.startX, sizeZ = layer.endZ - layer.startZ;
        float side;
        if (sizeX > sizeZ)
        {
            side = sizeX;
            layer.minX = layer.startX;
            layer.minZ = layer.startZ - (sizeX - sizeZ) / 2;
        }
        else
        {
            side = sizeZ;
            layer.minZ = layer.startZ;
            layer.minX = layer.startX - (sizeZ - sizeX) / 2;
        }
        layer.sideX = layer.sideZ = side;
        layer.maxX = layer.minX + side;
        layer.maxZ = layer.minZ + side;
        // A region too big for a grid would not fit memory; huge script
        // values are held to the picture's own size many times over.
        layer.visitWidth = std::isfinite(side) ? std::clamp(int(side / 3 + 0.5f), 0, 4096) : 0;
        layer.visitHeight = layer.visitWidth;
        // Marks every cell unvisited. A side of 300 gives a grid of 100 x 100 cells, while a side
        // under 1.5 gives an empty one, which update skips.
        layer.visited.assign(size_t(layer.visitWidth) * size_t(layer.visitHeight), 0);
        std::string base = missionPath;
        if (!base.empty() && base.back() != '/' && base.back() != '\\')
            base += "/";
        else if (base.empty())
            base.assign(1, '/');
        layer.beforePath = base + "map_" + name + "_before.raw";
        layer.afterPath = base + "map_" + name + "_after.raw";
    }
    // Set once and not cleared here, so a layer added later keeps an empty grid and empty picture
    // paths.
    initialized = true;
}

void MapLayerManager::update(const Vector3 &position, int milliseconds)
{
    if (!initialized)
        initialize();
    accumulated += milliseconds;
    if (accumulated < 100)
        return;
    // At most one visit is made per call and the rest is carried over: a call with 250 ms marks
    // once and leaves 150, enough for the next call to mark again.
    accumulated -= 100;
    for (auto &[name, pointer] : layers)
    {
        MapLayer &layer = *pointer;
        // The empty-grid test also keeps layers that were not squared, whose sides are still 0,
        // away from the divisions below.
        if (!(layer.minX <= position.x && position.x < layer.endX && layer.minZ <= position.z &&
              position.z < layer.endZ) ||
            layer.visited.empty())
            continue;
        // Scales the distance from the square's edge to a cell: 31 units into a side of 300 with
        // 100 cells gives 10.33, so cell 10.
        const int cx = int((position.x - layer.minX) * float(layer.visitWidth) / layer.sideX);
        const int cy = int((position.z - layer.minZ) * float(layer.visitHeight) / layer.sideZ);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                // Dropping the four corners of the 5 x 5 block leaves a roundish spot of 21 cells.
                if (std::abs(dx) == 2 && std::abs(dy) == 2)
                    continue;
                const int x = cx + dx, y = cy + dy;
                if (x >= 0 && y >= 0 && x < layer.visitWidth && y < layer.visitHeight)
                    layer.visited[size_t(x) + size_t(y) * size_t(layer.visitWidth)] = 1;
            }
    }
}

void MapLayerManager::setActiveLayer(const std::string &name)
{
    // The layer being left drops its pixels and images together, so a later load starts from a
    // zeroed buffer. This happens before the new name is looked up, and also when the same layer
    // is activated again.
    if (MapLayer *layer = activeLayer())
    {
        layer->beforePixels.clear();
        layer->afterPixels.clear();
        layer->beforeImage.reset();
        layer->afterImage.reset();
    }
    auto found = layers.find(name);
    if (found == layers.end())
    {
        // The active name stays as it was; renderPicture makes the dropped images again when it
        // next draws that layer.
        Logger::getInstance()->error("Unable to find map layer " + name);
        return;
    }
    MapLayer &layer = *found->second;
    // The paths are empty until initialize has run, in which case renderPicture creates the images
    // later.
    if (!layer.beforePath.empty() && !layer.afterPath.empty())
    {
        layer.beforeImage = std::make_unique<MapLayerImage>(layer.beforePath);
        layer.afterImage = std::make_unique<MapLayerImage>(layer.afterPath);
    }
    activeName = name;
}

void MapLayerManager::addAndActivate(const std::string &name)
{
    addLayer(name);
    setActiveLayer(name);
}

MapLayer *MapLayerManager::activeLayer()
{
    if (activeName.empty())
        return nullptr;
    auto found = layers.find(activeName);
    return found != layers.end() ? found->second.get() : nullptr;
}

void MapLayerManager::ensureActive()
{
    if (activeLayer() != nullptr)
        return;
    Logger::getInstance()->error("No map layer defined. Trying to use default.");
    addAndActivate("default");
}

std::vector<uint32_t> MapLayerManager::renderPicture(int w, int h)
{
    // This has to come before ensureActive, so that a fallback to the default layer finds it
    // already squared and with its paths set.
    if (!initialized)
        initialize();
    ensureActive();
    std::vector<uint32_t> argb(size_t(std::max(w, 0)) * size_t(std::max(h, 0)), 0);
    MapLayer *layer = activeLayer();
    if (layer == nullptr || w <= 0 || h <= 0)
        return argb;
    // A layer made active before the layers were squared (as a mission's
    // script does at its start) had no picture files yet.
    if (!layer->beforeImage && !layer->beforePath.empty() && !layer->afterPath.empty())
    {
        layer->beforeImage = std::make_unique<MapLayerImage>(layer->beforePath);
        layer->afterImage = std::make_unique<MapLayerImage>(layer->afterPath);
    }
    // 1. The pictures, on every render.
    if (layer->beforeImage)
        layer->beforeImage->load(layer->beforePixels);
    if (layer->afterImage)
        layer->afterImage->load(layer->afterPixels);
    // 2-3. The visit mask, blurred over 11 samples two apart each way.
    std::vector<float> mask(argb.size(), 0.0f);
    // Without a grid the mask stays 0 and only the before picture shows, even with revealAll set.
    if (!layer->visited.empty())
    {
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j)
            {
                // Maps an output pixel to a grid cell, in 64 bits so the product cannot overflow.
                // With w 512 and 100 cells, j 256 falls in cell 50.
                const int vx = int(int64_t(j) * layer->visitWidth / w), vy = int(int64_t(i) * layer->visitHeight / h);
                mask[size_t(j) + size_t(i) * size_t(w)] = layer->revealAll || layer->isVisited(vx, vy) ? 1.0f : 0.0f;
            }
        // The samples at -10, -8, ..., 10 from `at` that lie in [0, side).
        auto samples = [](int at, int side, int &first, int &last)
        {
            // Cuts the range at the picture's edge, then moves an odd start up by one to keep the
            // offsets even. At position 3 the limit -3 becomes -2.
            first = std::max(-10, -at);
            first += (first + 10) & 1;
            last = std::min(10, side - 1 - at);
        };
        // The blur runs along rows into this buffer and then along columns back into mask; writing
        // in place would feed blurred values into later sums.
        std::vector<float> blurred(mask.size());
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j)
            {
                int first, last;
                samples(j, w, first, last);
                float sum = 0;
                for (int k = first; k <= last; k += 2)
                    sum += mask[size_t(j + k) + size_t(i) * size_t(w)];
                // The divisor stays 11 even where the edge cuts samples off, so visited ground
                // fades towards the before picture there: column 0 of a wide, fully visited row
                // gets 6 / 11.
                blurred[size_t(j) + size_t(i) * size_t(w)] = sum / 11;
            }
        for (int i = 0; i < h; ++i)
        {
            int first, last;
            samples(i, h, first, last);
            for (int j = 0; j < w; ++j)
            {
                float sum = 0;
                for (int k = first; k <= last; k += 2)
                    sum += blurred[size_t(j) + size_t(i + k) * size_t(w)];
                mask[size_t(j) + size_t(i) * size_t(w)] = sum / 11;
            }
        }
    }
    // 4. Before where unvisited, after where visited; the picture upside down.
    if (layer->beforePixels.size() == MapLayerImage::bytes && layer->afterPixels.size() == MapLayerImage::bytes)
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j)
            {
                // Nearest-pixel lookup into the 1024 x 1024 RGB data: at w 512, column 100 reads
                // source column 200.
                const size_t pixel = (size_t(int64_t(j) * 1024 / w) + size_t(int64_t(i) * 1024 / h) * 1024) * 3;
                const float e = 1 - mask[size_t(j) + size_t(i) * size_t(w)];
                uint32_t channels[3];
                for (int c = 0; c < 3; ++c)
                    channels[c] = uint32_t(std::clamp(
                        int(e * layer->beforePixels[pixel + size_t(c)] + (1 - e) * layer->afterPixels[pixel + size_t(c)]),
                        0, 255));
                // Row 0 of the source goes to the last output row. If either picture is not loaded
                // this is not reached, and the result stays fully transparent.
                argb[size_t(j) + size_t(h - i - 1) * size_t(w)] =
                    0xAAu << 24 | channels[0] << 16 | channels[1] << 8 | channels[2];
            }
    return argb;
}

void MapLayerManager::render(IVrell3D_Texture *texture)
{
    if (texture == nullptr)
        return;
    const int w = texture->getWidth(), h = texture->getHeight();
    const std::vector<uint32_t> argb = renderPicture(w, h);
    if (argb.empty())
        return;
    std::vector<unsigned char> rgba(argb.size() * 4);
    for (size_t i = 0; i < argb.size(); ++i)
    {
        // Spreads each ARGB word into R, G, B, A bytes: 0xAA102030 becomes 10 20 30 AA.
        rgba[4 * i] = uint8_t(argb[i] >> 16);
        rgba[4 * i + 1] = uint8_t(argb[i] >> 8);
        rgba[4 * i + 2] = uint8_t(argb[i]);
        rgba[4 * i + 3] = uint8_t(argb[i] >> 24);
    }
    texture->uploadRGBA(rgba.data(), w, h);
}

void MapLayerManager::getMapPosition(const Vector3 &p, float angle, float &u, float &v, float &outAngle)
{
    ensureActive();
    MapLayer *layer = activeLayer();
    if (layer == nullptr)
    {
        Logger::getInstance()->error("No map layer defined");
        return;
    }
    if (layer->minX <= p.x && p.x < layer->endX && layer->minZ <= p.z && p.z < layer->endZ)
    {
        u = (p.x - layer->minX) / layer->sideX;
        // v is counted from the opposite edge to match the flipped rows of renderPicture. In a
        // square of side 300, a point 75 units from both minimum edges gives u 0.25 and v 0.75.
        v = 1 - (p.z - layer->minZ) / layer->sideZ;
        outAngle = angle + 3.14159265f;
    }
}

void MapLayerManager::getActiveLayerBounds(Vector3 &min, Vector3 &max) const
{
    // Being const, this does not fall back to the default layer; without an active layer both
    // outputs keep their values.
    auto found = activeName.empty() ? layers.end() : layers.find(activeName);
    if (found == layers.end())
        return;
    min = Vector3(found->second->minX, 0, found->second->minZ);
    max = Vector3(found->second->maxX, 0, found->second->maxZ);
}

void MapLayerManager::revealAll()
{
    // Flags only the layers that exist now. The visit grids are left alone and update goes on
    // marking them.
    for (auto &[name, layer] : layers)
        layer->revealAll = true;
}

const MapLayer *MapLayerManager::getLayer(const std::string &name) const
{
    auto found = layers.find(name);
    return found != layers.end() ? found->second.get() : nullptr;
}

} // namespace game
