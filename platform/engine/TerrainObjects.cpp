// The engine terrain's blocks (textures, blends and lightmaps, blended into
// one picture a block for drawing) and its object models and instances.
#include "platform/engine/EngineLocal.h"
#include "platform/engine/TerrainLocal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vrell
{

// [SECTION] Blocks

namespace
{

// Texels of a block's blended picture along each side.
constexpr int pictureSize = 64;
// Heightmap cells a layer texture spans before it repeats.
constexpr float layerRepeat = 4.0f;

// Nearest texel of a repeating picture, or null when the picture is empty or has fewer bytes than
// its size calls for. The remainder of a negative number is negative, hence the added width: u
// -0.25 at width 64 gives -16, then 48.
const uint8_t *texelAt(const Image &image, float u, float v)
{
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < size_t(image.width) * image.height * 4)
        return nullptr;
    int x = int(std::floor(u * float(image.width))) % image.width;
    int y = int(std::floor(v * float(image.height))) % image.height;
    x += x < 0 ? image.width : 0;
    y += y < 0 ? image.height : 0;
    return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
}

// Bilinear over a picture that covers the block once, edges held.
float filtered(const Image &image, float u, float v, int channel)
{
    // A picture without usable pixels reads as 0, so such a weight map adds nothing and such a
    // lightmap turns its block black.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < size_t(image.width) * image.height * 4)
        return 0;
    // Texel centres lie half a texel in, hence the 0.5. At width 2, u 0.5 gives 0.5, an even mix
    // of texels 0 and 1, while u 0 is held at texel 0.
    const float fx = std::clamp(u * float(image.width) - 0.5f, 0.0f, float(image.width - 1));
    const float fy = std::clamp(v * float(image.height) - 0.5f, 0.0f, float(image.height - 1));
    const int x0 = int(fx), y0 = int(fy);
    const int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
    const float tx = fx - float(x0), ty = fy - float(y0);
    const auto at = [&](int x, int y) { return float(image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + size_t(channel)]); };
    return (at(x0, y0) * (1 - tx) + at(x1, y0) * tx) * (1 - ty) + (at(x0, y1) * (1 - tx) + at(x1, y1) * tx) * ty;
}

} // namespace

void TerrainImpl::build()
{
    built = true;
    makeBlocks();
}

void TerrainImpl::makeBlocks()
{
    // width and height count samples, so there is one cell fewer each way. The division rounds up:
    // with blocks of 16, 64 cells make 4 blocks and 65 make 5, the last one partly filled.
    const int cellsX = std::max(width - 1, 0), cellsZ = std::max(height - 1, 0);
    const int size = blockSize;
    const int across = cellsX > 0 ? (cellsX + size - 1) / size : 0;
    const int down = cellsZ > 0 ? (cellsZ + size - 1) / size : 0;
    // Blocks are replaced only when their number across or down changes, and then their layers,
    // lightmaps and pictures go with them. Otherwise those stay and just the geometry is made
    // anew.
    if (across != blocksAcross || down != blocksDown)
    {
        blocksAcross = across;
        blocksDown = down;
        blocks.assign(size_t(across) * size_t(down), Block());
    }
    for (int b = 0; b < getBlockCount(); ++b)
        makeBlockGeometry(b);
    groundDirty = true;
}

// A new geometry each time, so renderers holding the old one upload anew.
void TerrainImpl::makeBlockGeometry(int b)
{
    const int cellsX = std::max(width - 1, 0), cellsZ = std::max(height - 1, 0);
    const int size = blockSize;
    const int across = blocksAcross;
    // Blocks are numbered row by row: with 4 across and size 16, block 5 starts at sample column
    // 16, row 16.
    const int i0 = (b % across) * size, r0 = (b / across) * size;
    const int i1 = std::min(i0 + size, cellsX), r1 = std::min(r0 + size, cellsZ);
    auto geometry = std::make_shared<Geometry>();
    // The end points are included, so neighbouring blocks both hold the points of their shared
    // edge and no gap opens between them.
    for (int r = r0; r <= r1; ++r)
        for (int i = i0; i <= i1; ++i)
        {
            const uint32_t index = uint32_t(i + r * width);
            geometry->positions.push_back(corner(index));
            // Neighbours come from the whole heightmap, not the block, so two blocks work out the
            // same normal on a shared edge. The clamps keep the reads inside the samples at the
            // terrain's rim.
            const float left = float(samples[size_t(std::max(i - 1, 0) + r * width)]);
            const float right = float(samples[size_t(std::min(i + 1, width - 1) + r * width)]);
            const float low = float(samples[size_t(i + std::max(r - 1, 0) * width)]);
            const float high = float(samples[size_t(i + std::min(r + 1, height - 1) * width)]);
            Vector3 normal((left - right) * scaleHeight / (2 * scaleX), 1,
                           (low - high) * scaleHeight / (2 * scaleZ));
            normal.normalize();
            geometry->normals.push_back(normal);
            // Divided by the full block size even where the terrain's edge cuts the block short.
            // paintBlock spreads its picture over a full block too, so a short block shows part of
            // it at the same scale.
            geometry->uvs.push_back(float(i - i0) / float(size));
            geometry->uvs.push_back(float(r - r0) / float(size));
        }
    const uint32_t row = uint32_t(i1 - i0 + 1);
    for (uint32_t r = 0; r < uint32_t(r1 - r0); ++r)
        for (uint32_t i = 0; i < row - 1; ++i)
        {
            // a and c are opposite corners of the cell, and both triangles share that diagonal.
            // With 17 points a row, the first cell gives 0, 1, 18 and 0, 18, 17.
            const uint32_t a = i + r * row, c = a + row + 1;
            geometry->indices.insert(geometry->indices.end(), {a, a + 1, c, a, c, a + row});
        }
    // front() needs a point to exist, and it does: blocks are made only when there are cells both
    // ways, so each has at least four corners.
    geometry->boundsMin = geometry->boundsMax = geometry->positions.front();
    for (const Vector3 &p : geometry->positions)
    {
        geometry->boundsMin = Vector3(std::min(geometry->boundsMin.x, p.x), std::min(geometry->boundsMin.y, p.y),
                                      std::min(geometry->boundsMin.z, p.z));
        geometry->boundsMax = Vector3(std::max(geometry->boundsMax.x, p.x), std::max(geometry->boundsMax.y, p.y),
                                      std::max(geometry->boundsMax.z, p.z));
    }
    blocks[size_t(b)].geometry = geometry;
}

int TerrainImpl::addTexture(IVrell3D_Texture *texture)
{
    textures.push_back(texture);
    groundDirty = true;
    // This number is what addBlendTexture takes. Number 0 has a second role, as the ground
    // paintBlock shows where no layer has weight. A null texture still takes up a number.
    return int(textures.size()) - 1;
}

void TerrainImpl::addBlendTexture(int block, IVrell3D_Texture *weights, int texture1, int texture2)
{
    // The weights must exist because paintBlock dereferences them unchecked. The two texture
    // numbers aren't checked here: paintBlock passes over those that match no texture.
    if (block < 0 || block >= getBlockCount() || weights == nullptr)
        return;
    blocks[size_t(block)].layers.push_back({weights, texture1, texture2});
    groundDirty = true;
}

void TerrainImpl::setBlockLightmap(int block, IVrell3D_Texture *lightmap)
{
    // A null lightmap is let through and takes the block's lightmap away, leaving the lightmap
    // colour alone to tint it.
    if (block < 0 || block >= getBlockCount())
        return;
    blocks[size_t(block)].lightmap = lightmap;
    groundDirty = true;
}

void TerrainImpl::applyCircle(float x, float z, float radius, bool first, bool second)
{
    circles.push_back({x, z, radius, first, second});
}

// The block's layers added up by their weights (the first layer's weight in
// red, the second's in alpha), times its lightmap (red in the third byte)
// and the lightmap colour.
void TerrainImpl::paintBlock(int index)
{
    Block &block = blocks[size_t(index)];
    // A fresh picture each time, so draws that still hold the last one aren't changed under them.
    auto picture = std::make_shared<TextureData>();
    picture->name = "terrain block";
    picture->image.width = picture->image.height = pictureSize;
    // Starts at 255 throughout. The loop below writes just the three colour bytes, so alpha stays
    // opaque.
    picture->image.rgba.assign(size_t(pictureSize) * pictureSize * 4, 255);
    const int size = blockSize;
    const auto layerImage = [&](int t) -> const Image *
    {
        // An unknown number or a null entry gives null, which callers take as a layer without a
        // picture.
        if (t < 0 || t >= int(textures.size()) || textures[size_t(t)] == nullptr)
            return nullptr;
        return &decodedImage(*static_cast<TextureImpl *>(textures[size_t(t)])->data);
    };
    const Image *light = block.lightmap ? &decodedImage(*static_cast<TextureImpl *>(block.lightmap)->data) : nullptr;
    const Image *fallback = layerImage(0);
    for (int y = 0; y < pictureSize; ++y)
        for (int x = 0; x < pictureSize; ++x)
        {
            // Sampled at the middle of each texel: x 0 is u 1/128, not 0.
            const float u = (float(x) + 0.5f) / pictureSize, v = (float(y) + 0.5f) / pictureSize;
            // Layer textures repeat while weights and lightmap cover the block once. With a block
            // of 16 cells, u 0.5 becomes 2.0, so the texture repeats four times across the block.
            const float tu = u * float(size) / layerRepeat, tv = v * float(size) / layerRepeat;
            float sum[3] = {}, total = 0;
            for (const BlendLayer &layer : block.layers)
            {
                const Image &weights = decodedImage(*static_cast<TextureImpl *>(layer.weights)->data);
                const int picked[2] = {layer.texture1, layer.texture2};
                const float weight[2] = {filtered(weights, u, v, 0), filtered(weights, u, v, 3)};
                for (int k = 0; k < 2; ++k)
                {
                    const Image *image = layerImage(picked[k]);
                    const uint8_t *texel = image ? texelAt(*image, tu, tv) : nullptr;
                    // A missing texture is left out of both the sum and the total, so the other
                    // layers fill its share and the ground doesn't darken.
                    if (texel == nullptr || weight[k] <= 0)
                        continue;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += weight[k] * float(texel[c]);
                    total += weight[k];
                }
            }
            // Without any weight, the first texture shows, or mid grey if that can't be read
            // either. A total of 1 keeps the division below from being by zero.
            if (total <= 0)
            {
                const uint8_t *texel = fallback ? texelAt(*fallback, tu, tv) : nullptr;
                for (int c = 0; c < 3; ++c)
                    sum[c] = texel ? float(texel[c]) : 128.0f;
                total = 1;
            }
            const float lit[3] = {light ? filtered(*light, u, v, 2) / 255.0f : 1.0f,
                                  light ? filtered(*light, u, v, 1) / 255.0f : 1.0f,
                                  light ? filtered(*light, u, v, 0) / 255.0f : 1.0f};
            const float colour[3] = {lightmapColor.r, lightmapColor.g, lightmapColor.b};
            uint8_t *out = &picture->image.rgba[(size_t(y) * pictureSize + size_t(x)) * 4];
            // Dividing by the total makes the weights shares: 255 and 85 count as 3/4 and 1/4. The
            // clamp matters because a lightmap colour above 1 could pass 255, and converting such
            // a float to a byte is undefined.
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t(std::clamp(sum[c] / total * lit[c] * colour[c], 0.0f, 255.0f));
        }
    block.picture = picture;
}

void TerrainImpl::collectDraws(std::vector<MeshDraw> &meshes)
{
    // Pictures are blended again when anything they are made of changed
    // (textures uploaded later are caught by their revision next build).
    if (groundDirty)
    {
        // Blocks don't record which of them changed, so a new layer or lightmap on one repaints
        // them all. Changes made between two draws cost a single repaint.
        for (int b = 0; b < getBlockCount(); ++b)
            paintBlock(b);
        groundDirty = false;
    }
    // Option 0 off: a full-screen picture covers the ground, which is not
    // drawn under it.
    for (const Block &block : blocks)
    {
        // Tested per block, so this option takes away only the ground: fake lights, blob shadows,
        // objects and decals below are still collected.
        if (!getRenderOption(0) || !block.geometry || block.geometry->indices.empty())
            continue;
        MeshDraw draw;
        draw.geometry = block.geometry;
        draw.texture = block.picture;
        // The lightmap is already painted into the picture, so lighting the ground again would
        // count light twice.
        draw.unlit = true;
        meshes.push_back(draw);
    }
    // Fake lights: additive quads on the ground under their lights.
    for (size_t i = 0; i < renderer.fakeLights.size(); ++i)
    {
        const Vrell3D_FakeLightDraw &fake = renderer.fakeLights[i];
        auto quad = std::make_shared<Geometry>();
        const float xs[4] = {fake.minX, fake.maxX, fake.maxX, fake.minX};
        const float zs[4] = {fake.minZ, fake.minZ, fake.maxZ, fake.maxZ};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k)
        {
            // Height is read at the four corners only. The 0.05 lifts the quad off the ground,
            // which would otherwise lie at the same depth and flicker through it.
            quad->positions.push_back(Vector3(xs[k], getHeight(xs[k], zs[k]) + 0.05f, zs[k]));
            quad->normals.push_back(Vector3(0, 1, 0));
            quad->uvs.push_back(us[k]);
            quad->uvs.push_back(vs[k]);
        }
        // Wound so that both triangles face up, in keeping with the normals, given that the
        // minimums lie below the maximums.
        quad->indices = {0, 2, 1, 0, 3, 2};
        quad->boundsMin = Vector3(fake.minX, quad->positions[0].y, fake.minZ);
        quad->boundsMax = Vector3(fake.maxX, quad->positions[0].y, fake.maxZ);
        MeshDraw draw;
        draw.geometry = quad;
        // fakeLights and fakeLightTextures are read by the same index, so the two lists must be
        // filled in step.
        draw.texture = renderer.fakeLightTextures[i];
        for (int c = 0; c < 3; ++c)
            draw.color[c] = fake.colour[c];
        draw.alphaType = 3;
        draw.unlit = true;
        meshes.push_back(draw);
    }
    collectBlobShadows(meshes);
    for (ObjectModel &model : objectModels)
    {
        if (model.model == nullptr)
            continue;
        // All instances share one model object, which is moved to each in turn. Its own place is
        // kept here and put back after the loop, so other users of the model don't find it at the
        // last instance.
        const Vector3 keptPosition = model.model->getPosition();
        const Quaternion keptRotation = model.model->getRotation();
        for (const Vrell3D_TerrainInstance &instance : model.instances)
        {
            // hidden affects drawing alone: findInstances and traceRay test only removed, so a
            // hidden object can still be found and hit.
            if (instance.removed || instance.hidden)
                continue;
            placeModel(model, instance);
            model.model->setSelfIllumination(0, 0, 0);
            // One instance may add several meshes. first marks where they begin and whole, further
            // down, where those of the damaged copy begin, so later steps change this instance's
            // meshes and no earlier ones.
            const size_t first = meshes.size();
            collectModelDraw(model.model, meshes);
            const int slots[5] = {instance.lights[0], instance.lights[1], instance.lights[2], instance.lights[3],
                                  instance.lights[4]};
            // The damaged copy's second layer shows over the object as its
            // damage fade drops below 1.
            const size_t whole = meshes.size();
            if (model.damaged != nullptr && instance.damageFade < 1)
            {
                model.damaged->setPosition(instance.position);
                model.damaged->setRotation(instance.rotation);
                collectModelDraw(model.damaged, meshes, true);
                for (size_t m = whole; m < meshes.size(); ++m)
                {
                    // The copy grows more solid as the fade falls: at damageFade 0.25 its alpha is
                    // scaled by 0.75. The clamp keeps a fade below 0 from pushing the factor past
                    // 1.
                    meshes[m].color[3] *= 1 - std::clamp(instance.damageFade, 0.0f, 1.0f);
                    meshes[m].alphaType = 2;
                }
            }
            for (size_t m = first; m < meshes.size(); ++m)
            {
                // Only meshes marked as casting like a model are marked anew; any other setting
                // stays as collectModelDraw left it.
                if (meshes[m].shadowCaster == MeshDraw::CastsAsModel)
                    meshes[m].shadowCaster = MeshDraw::CastsAsObject;
                // A blend from the instance's colour to its extra colour, multiplied onto the
                // mesh's own: colour 0.8, extra 1 and factor 0.5 give 0.9. The damaged copy's
                // meshes are tinted too.
                for (int c = 0; c < 3; ++c)
                    meshes[m].color[c] *= instance.color[c] * (1 - instance.extraColorFactor) +
                                          instance.extraColor[c] * instance.extraColorFactor;
                // An object's own lights (a building's walls) before the
                // instance's.
                const int *own = meshes[m].lightSlots;
                // One filled slot on the mesh is enough to set the instance's five aside; the two
                // sets are never mixed.
                const bool objectLights = std::any_of(own, own + 5, [](int l) { return l >= 0; });
                lightMesh(objectLights ? own : slots, meshes[m]);
            }
        }
        model.model->setPosition(keptPosition);
        model.model->setRotation(keptRotation);
    }
    decals.collectDraws(meshes);
}

// Blob shadows: a dark picture, clear at its rim, blended over the ground
// on a grid of 5 x 5 points that follows the ground's height.
void TerrainImpl::collectBlobShadows(std::vector<MeshDraw> &meshes)
{
    if (renderer.blobShadows.empty())
        return;
    // Made on the first blob and kept, so all blobs in later frames share one picture.
    if (!blobPicture)
    {
        constexpr int size = 32;
        blobPicture = std::make_shared<TextureData>();
        blobPicture->name = "blob shadow";
        blobPicture->image.width = blobPicture->image.height = size;
        blobPicture->image.rgba.assign(size_t(size) * size * 4, 0);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const float dx = (float(x) + 0.5f) / size * 2 - 1, dy = (float(y) + 0.5f) / size * 2 - 1;
                // t runs from 1 at the centre to 0 at the rim and stays 0 in the corners. The
                // curve below is flat at both ends, so no edge shows: t 0.5 gives alpha 128. The
                // colour bytes stay 0, which is black.
                const float t = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                blobPicture->image.rgba[(size_t(y) * size + size_t(x)) * 4 + 3] = uint8_t(std::lround(t * t * (3 - 2 * t) * 255));
            }
    }
    constexpr int steps = 4;
    for (const Vrell3D_TerrainShadowDraw &blob : renderer.blobShadows)
    {
        auto grid = std::make_shared<Geometry>();
        const float c = std::cos(blob.yaw), s = std::sin(blob.yaw);
        // Starts inside out, so the first point sets both ends of the bounds.
        grid->boundsMin = Vector3(1e30f, 1e30f, 1e30f);
        grid->boundsMax = Vector3(-1e30f, -1e30f, -1e30f);
        for (int j = 0; j <= steps; ++j)
            for (int i = 0; i <= steps; ++i)
            {
                const float u = float(i) / steps, v = float(j) / steps;
                const float along = (u - 0.5f) * blob.width, across = (v - 0.5f) * blob.depth;
                // Turns the offset from the blob's centre by its yaw. At yaw 0, along runs with x
                // and across with z; a quarter turn sends along towards negative z.
                const float x = blob.point.x + along * c + across * s, z = blob.point.z - along * s + across * c;
                // On the ground, or on the point's own height where that lies
                // above it (a unit on a roof).
                const Vector3 at(x, std::max(getHeight(x, z), blob.point.y) + 0.04f, z);
                // The 0.04 added to the height keeps the grid off the surface under it, and a
                // little below the fake lights' 0.05.
                grid->positions.push_back(at);
                grid->normals.push_back(Vector3(0, 1, 0));
                grid->uvs.push_back(u);
                grid->uvs.push_back(v);
                grid->boundsMin = Vector3(std::min(grid->boundsMin.x, at.x), std::min(grid->boundsMin.y, at.y),
                                          std::min(grid->boundsMin.z, at.z));
                grid->boundsMax = Vector3(std::max(grid->boundsMax.x, at.x), std::max(grid->boundsMax.y, at.y),
                                          std::max(grid->boundsMax.z, at.z));
            }
        for (uint32_t j = 0; j < steps; ++j)
            for (uint32_t i = 0; i < steps; ++i)
            {
                // Five points a row, so the first cell has a 0, b 1, d 5 and e 6 and gives
                // triangles 0, 5, 1 and 1, 5, 6, both facing up.
                const uint32_t a = j * (steps + 1) + i, b = a + 1, d = a + steps + 1, e = d + 1;
                grid->indices.insert(grid->indices.end(), {a, d, b, b, d, e});
            }
        MeshDraw draw;
        draw.geometry = grid;
        draw.texture = blobPicture;
        // Strength goes in as alpha, so it scales how dark the whole blob is without changing its
        // shape.
        draw.color[3] = blob.strength;
        draw.alphaType = 2;
        draw.unlit = true;
        meshes.push_back(draw);
    }
}

// [SECTION] Objects

int TerrainImpl::addModel(IVrell3D_Model *model, IVrell3D_Model *damaged, const char *animation1,
                          const char *animation2)
{
    // Null animation names are stored as empty strings, since building a std::string from null is
    // undefined.
    ObjectModel entry{model, damaged, {animation1 ? animation1 : "", animation2 ? animation2 : ""}, {}};
    objectModels.push_back(std::move(entry));
    // The new model may be larger than the others, so the cached reach is marked stale and
    // modelReach measures again.
    reach = -1;
    return int(objectModels.size()) - 1;
}

int TerrainImpl::addInstance(int model, const Vector3 &position, const Quaternion &rotation,
                             const Vrell3D_Color &colour)
{
    if (model < 0 || model >= int(objectModels.size()))
        return -1;
    Vrell3D_TerrainInstance instance;
    instance.position = position;
    instance.rotation = rotation;
    instance.color[0] = colour.r, instance.color[1] = colour.g, instance.color[2] = colour.b;
    std::vector<Vrell3D_TerrainInstance> &list = objectModels[size_t(model)].instances;
    // The list may move when it grows, so pointers from getInstance for this model must not be
    // kept across this call.
    list.push_back(instance);
    // Must follow the push, as the index files the instance under the number it has just been
    // given. Left out, the object would be drawn but never found by a search or a ray.
    instanceIndex.add(model, int(list.size()) - 1, position);
    return int(list.size()) - 1;
}

int TerrainImpl::getInstanceCount(int model) const
{
    // An unknown model counts as having no instances, which lets getInstance check both numbers
    // with one comparison.
    return model >= 0 && model < int(objectModels.size()) ? int(objectModels[size_t(model)].instances.size()) : 0;
}

Vrell3D_TerrainInstance *TerrainImpl::getInstance(int model, int instance)
{
    if (instance < 0 || instance >= getInstanceCount(model))
        return nullptr;
    // The caller may move it.
    instanceIndex.touch(model, instance);
    // The touch covers changes made before the next search, which refreshes the index and clears
    // the mark. Whoever moves the instance after that must ask for the record again, or it stays
    // filed under its old cell.
    return &objectModels[size_t(model)].instances[size_t(instance)];
}

const TerrainObjectIndex &TerrainImpl::objectIndex() const
{
    // Searches must reach the index through here, since its cells may be out of date until the
    // touched records are looked up again. With nothing touched this costs next to nothing.
    instanceIndex.refresh([this](int model, int instance)
                          { return objectModels[size_t(model)].instances[size_t(instance)].position; });
    return instanceIndex;
}

float TerrainImpl::modelReach() const
{
    // A negative reach means not measured yet. The result is kept until addModel resets it, so it
    // doesn't follow a model whose box changes later.
    if (reach >= 0)
        return reach;
    reach = 0;
    for (const ObjectModel &entry : objectModels)
        for (IVrell3D_Model *model : {entry.model, entry.damaged})
        {
            if (model == nullptr)
                continue;
            const Vector3 keptPosition = model->getPosition();
            const Quaternion keptRotation = model->getRotation();
            // With the model at the origin and unturned, the lengths of its box corners are
            // distances from the point an instance is placed by. A model without a box adds
            // nothing.
            model->setPosition(Vector3());
            model->setRotation(Quaternion());
            Vector3 low, high;
            if (model->getBoundingBox(low, high))
                reach = std::max({reach, low.getLength(), high.getLength()});
            model->setPosition(keptPosition);
            model->setRotation(keptRotation);
        }
    return reach;
}

void TerrainImpl::removeInstance(int model, int instance)
{
    // The record is only flagged, never erased, so the numbers of later instances stay valid. It
    // stays in the index as well, and each search has to drop it.
    if (Vrell3D_TerrainInstance *record = getInstance(model, instance))
        record->removed = true;
}

void TerrainImpl::placeModel(ObjectModel &model, const Vrell3D_TerrainInstance &instance) const
{
    // Moves the shared model and leaves it there, so the caller must keep its place beforehand and
    // put it back afterwards.
    model.model->setPosition(instance.position);
    model.model->setRotation(instance.rotation);
}

bool TerrainImpl::getInstanceBox(int model, int instance, Vector3 &minimum, Vector3 &maximum)
{
    Vrell3D_TerrainInstance *record = getInstance(model, instance);
    if (record == nullptr || objectModels[size_t(model)].model == nullptr)
        return false;
    IVrell3D_Model *engineModel = objectModels[size_t(model)].model;
    const Vector3 keptPosition = engineModel->getPosition();
    const Quaternion keptRotation = engineModel->getRotation();
    engineModel->setPosition(record->position);
    // The box is taken with the instance's position but without its rotation, unlike in
    // findNearestInstance, which applies both.
    engineModel->setRotation(Quaternion());
    const bool found = engineModel->getBoundingBox(minimum, maximum);
    engineModel->setPosition(keptPosition);
    engineModel->setRotation(keptRotation);
    return found;
}

std::vector<std::pair<int, int>> TerrainImpl::findInstances(const Vector3 &centre, float radius) const
{
    std::vector<std::pair<int, int>> found;
    // Turns away a negative radius and NaN alike.
    if (!(radius >= 0))
        return found;
    const float limit = radius * radius;
    objectIndex().collect(centre.x - radius, centre.z - radius, centre.x + radius, centre.z + radius, found);
    // The index returns entries in no fixed order. Sorting by model, then instance, makes the
    // result repeatable, and findNearestInstance settles ties by it.
    std::sort(found.begin(), found.end());
    auto outside = [&](const std::pair<int, int> &entry)
    {
        const Vrell3D_TerrainInstance &instance = objectModels[size_t(entry.first)].instances[size_t(entry.second)];
        // Whole cells come back from the index, so each place is measured here, by the instance's
        // position and not its shape. The negated test also drops instances at a NaN position,
        // which collect always returns.
        return instance.removed || !((instance.position - centre).getLengthSquared() <= limit);
    };
    found.erase(std::remove_if(found.begin(), found.end(), outside), found.end());
    return found;
}

bool TerrainImpl::findNearestInstance(const Vector3 &centre, float radius, int &model, int &instance) const
{
    // Measured to the nearest point of each object's box: a shot strikes a
    // crate's side, above the origin the crate stands on.
    const float limit = radius * radius;
    float best = limit;
    model = instance = -1;
    // findInstances goes by position, but a large object may stand farther off and still reach
    // into the radius. With radius 2 and a reach of 3, positions up to 5 away are looked at, and
    // the limit below then decides.
    for (const auto &[m, i] : findInstances(centre, radius + modelReach()))
    {
        const ObjectModel &entry = objectModels[size_t(m)];
        const Vrell3D_TerrainInstance &record = entry.instances[size_t(i)];
        // Stands as the distance when the entry has no model or the model gives no box.
        float distance = (record.position - centre).getLengthSquared();
        if (IVrell3D_Model *shape = entry.model)
        {
            const Vector3 keptPosition = shape->getPosition();
            const Quaternion keptRotation = shape->getRotation();
            shape->setPosition(record.position);
            shape->setRotation(record.rotation);
            Vector3 low, high;
            if (shape->getBoundingBox(low, high))
            {
                // Clamping the centre to the box gives the box's nearest point. From (0, 1, 0) to
                // a box from (1, 0, -1) to (2, 2, 1) that is (1, 1, 0), a squared distance of 1; a
                // centre inside the box gives 0.
                const Vector3 nearest(std::clamp(centre.x, low.x, high.x), std::clamp(centre.y, low.y, high.y),
                                      std::clamp(centre.z, low.z, high.z));
                distance = (nearest - centre).getLengthSquared();
            }
            shape->setPosition(keptPosition);
            shape->setRotation(keptRotation);
        }
        if (distance > limit)
            continue;
        // The first test lets in an object at exactly the radius, which isn't less than best.
        // Between equal distances the earlier one, by model and then instance, is kept.
        if (model < 0 || distance < best)
        {
            best = distance;
            model = m;
            instance = i;
        }
    }
    return model >= 0;
}

void TerrainImpl::traceRay(const Vector3 &origin, const Vector3 &direction, float range, Vrell3D_TerrainTrace &trace)
{
    trace = Vrell3D_TerrainTrace();
    Vrell3D_RayHit ground;
    // Ground and objects are tested separately, so an object behind a hill is still reported; the
    // caller has to compare the distances.
    if (rayTest(origin, direction, range, ground))
    {
        trace.groundHit = true;
        trace.groundDistance = ground.distance;
        trace.groundPosition = ground.position;
        trace.groundNormal = ground.normal;
    }
    std::vector<Vrell3D_TerrainObjectHit> hits;
    // A range of zero, below zero or NaN leaves the object part of the trace as it was reset
    // above.
    if (!(range > 0))
        return;
    // Only the instances whose cells the ray's ground box, widened by the
    // largest model, meets; a ray without end meets them all.
    const float margin = modelReach();
    std::vector<std::pair<int, int>> candidates;
    if (std::isfinite(range))
    {
        // For a ray from x 0 along x with range 20 and margin 3, the box runs from -3 to 23, which
        // is cells -1 to 2.
        const Vector3 end = origin + direction * range;
        objectIndex().collect(std::min(origin.x, end.x) - margin, std::min(origin.z, end.z) - margin,
                              std::max(origin.x, end.x) + margin, std::max(origin.z, end.z) + margin, candidates);
    }
    else
    {
        // collect cuts this box to its own limits and then walks the filled cells, so its size
        // costs nothing extra.
        const float all = std::numeric_limits<float>::max();
        objectIndex().collect(-all, -all, all, all, candidates);
    }
    // Sorting puts the instances of one model side by side, so its place is kept and put back once
    // per model, not once per instance.
    std::sort(candidates.begin(), candidates.end());
    for (size_t k = 0; k < candidates.size();)
    {
        const int m = candidates[k].first;
        ObjectModel &model = objectModels[size_t(m)];
        if (model.model == nullptr)
        {
            // Steps over the whole group. The outer loop has no step of its own, so k must move on
            // here or the loop would never end.
            while (k < candidates.size() && candidates[k].first == m)
                ++k;
            continue;
        }
        const Vector3 keptPosition = model.model->getPosition();
        const Quaternion keptRotation = model.model->getRotation();
        for (; k < candidates.size() && candidates[k].first == m; ++k)
        {
            const int i = candidates[k].second;
            const Vrell3D_TerrainInstance &instance = model.instances[size_t(i)];
            if (instance.removed)
                continue;
            placeModel(model, instance);
            Vrell3D_RayHit hit;
            if (model.model->rayTest(origin, direction, range, hit))
                hits.push_back({m, i, hit.distance, hit.position, hit.normal});
        }
        model.model->setPosition(keptPosition);
        model.model->setRotation(keptRotation);
    }
    // Stable, so hits at equal distance stay in order of model and instance and the same ray gives
    // the same answer each time.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const auto &a, const auto &b) { return a.distance < b.distance; });
    // Only the two nearest hits are passed on: five hits give a count of 2, and none gives 0.
    trace.objectHits = int(std::min<size_t>(hits.size(), 2));
    for (int k = 0; k < trace.objectHits; ++k)
        trace.objects[k] = hits[size_t(k)];
}

void TerrainImpl::lightMesh(const int slots[5], MeshDraw &mesh) const
{
    // Starting from zero replaces any lights the mesh had. slots may point into this same mesh, so
    // lightSlots must not be written here.
    mesh.lightCount = 0;
    for (int s = 0; s < 5; ++s)
    {
        const Vrell3D_TerrainLight *light = getLight(slots[s]);
        if (light == nullptr || light->range <= 0)
            continue;
        // Lights are packed without gaps: if only slots 1 and 3 hold a usable light, they become
        // lights 0 and 1 and the count is 2. Up to five are written, so the mesh needs room for
        // them.
        MeshLight &lit = mesh.lights[mesh.lightCount++];
        lit.position[0] = light->position.x, lit.position[1] = light->position.y, lit.position[2] = light->position.z;
        for (int c = 0; c < 3; ++c)
            lit.colour[c] = light->colour[c];
        lit.range = light->range;
    }
}

void TerrainImpl::collectSpots(std::vector<SpotDraw> &spots) const
{
    for (const IVrell3D_Spot *spot : renderer.list->spots)
    {
        const Vrell3D_SpotState &state = spot->getState();
        if (!state.enabled || state.texture == nullptr || state.range <= 0)
            continue;
        CameraData view;
        // A direction too short to normalise is taken as straight down.
        const Vector3 d = state.direction.getLengthSquared() > 1e-8f ? state.direction.getNormalized()
                                                                      : Vector3(0, -1, 0);
        const Vector3 target = state.position + d;
        // The up vector must not run along the view, or no sideways axis can be worked out. Within
        // about 8 degrees of vertical, z takes the place of y.
        const bool upright = std::fabs(d.y) < 0.99f;
        const float at[3] = {state.position.x, state.position.y, state.position.z};
        for (int k = 0; k < 3; ++k)
            view.position[k] = at[k];
        view.target[0] = target.x, view.target[1] = target.y, view.target[2] = target.z;
        view.up[0] = 0, view.up[1] = upright ? 1.0f : 0.0f, view.up[2] = upright ? 0.0f : 1.0f;
        // Degrees to radians, so 90 becomes about 1.57. The clamp stays clear of 0 and 180, where
        // a perspective view breaks down.
        view.fieldOfView = std::clamp(state.fov, 1.0f, 170.0f) * 3.1415927f / 180;
        view.range = state.range;
        SpotDraw draw;
        draw.viewProjection = cameraViewProjection(view, 1);
        for (int k = 0; k < 3; ++k)
        {
            draw.position[k] = at[k];
            draw.colour[k] = state.colour[k];
        }
        draw.range = state.range;
        draw.texture = textureDataOf(state.texture);
        spots.push_back(draw);
    }
}

void TerrainImpl::collectShadows(std::vector<ShadowDraw> &shadows) const
{
    for (const IVrell3D_Spot *light : renderer.list->shadowLights)
    {
        const Vrell3D_SpotState &state = light->getState();
        const float *r = state.rectangle;
        // The rectangle holds offsets from the light: lowest x, lowest z, highest x, highest z.
        // The negated tests refuse an empty or reversed rectangle and also NaN.
        if (!state.enabled || !(r[2] > r[0]) || !(r[3] > r[1]) || !(state.rectangleHeight > 0))
            continue;
        ShadowDraw draw;
        // The fade colour is what the shadow leaves of the light; the factor
        // how much of that shows (a caster crossfading out has both near 1).
        const float factor = std::clamp(state.fadeFactor, 0.0f, 1.0f);
        bool darkens = false;
        for (int c = 0; c < 3; ++c)
        {
            // What is left of the light per channel, where 1 means no shadow: factor 0.5 and fade
            // colour 0.4 give 1 - 0.5 * 0.6 = 0.7.
            draw.darkening[c] = 1 - factor * (1 - std::clamp(state.fadeColour[c], 0.0f, 1.0f));
            darkens |= draw.darkening[c] < 0.995f;
        }
        // Skipped when no channel loses more than half a percent, which saves a shadow nobody
        // would see.
        if (!darkens)
            continue;
        const Vector3 eye = state.position;
        draw.ground = eye.y - state.rectangleHeight;
        draw.rectangle[0] = eye.x + r[0], draw.rectangle[1] = eye.z + r[1];
        draw.rectangle[2] = eye.x + r[2], draw.rectangle[3] = eye.z + r[3];
        // The light looks at the rectangle's middle, wide enough to take in
        // its corners (and no wider than a view can be).
        const Vector3 middle((draw.rectangle[0] + draw.rectangle[2]) / 2, draw.ground,
                             (draw.rectangle[1] + draw.rectangle[3]) / 2);
        // The height tested above puts the middle below the light, so this vector has a length to
        // normalise.
        const Vector3 forward = (middle - eye).getNormalized();
        float halfAngle = 0, farthest = 0;
        for (int corner = 0; corner < 4; ++corner)
        {
            // The two low bits of the number choose the side: corner 1 is highest x with lowest z,
            // corner 2 lowest x with highest z.
            const Vector3 at(draw.rectangle[corner & 1 ? 2 : 0], draw.ground, draw.rectangle[corner & 2 ? 3 : 1]);
            const Vector3 towards = at - eye;
            const float length = towards.getLength();
            farthest = std::max(farthest, length);
            // The length test avoids a division by zero. The clamp is for rounding, which can
            // carry the cosine just past 1, where acos returns NaN.
            if (length > 1e-4f)
                halfAngle = std::max(halfAngle, std::acos(std::clamp(forward.getDotWith(towards) / length, -1.0f, 1.0f)));
        }
        CameraData view;
        const float at[3] = {eye.x, eye.y, eye.z};
        for (int k = 0; k < 3; ++k)
            draw.position[k] = view.position[k] = at[k];
        view.target[0] = middle.x, view.target[1] = middle.y, view.target[2] = middle.z;
        const bool upright = std::fabs(forward.y) < 0.99f;
        view.up[0] = 0, view.up[1] = upright ? 1.0f : 0.0f, view.up[2] = upright ? 0.0f : 1.0f;
        // Twice the half angle plus a tenth to spare: 0.5 gives 1.1 radians. The upper limit stays
        // below a half turn, which no perspective view can show.
        view.fieldOfView = std::clamp(halfAngle * 2.2f, 0.02f, 2.6f);
        // Reaches past the farthest corner, so the ground at the rectangle's rim isn't cut off: a
        // farthest corner at 10 gives a range of 16.
        view.range = farthest * 1.5f + 1;
        // Nothing throws a shadow from right at the light: a near plane well
        // off it keeps the depths fine enough to tell a caster from what it
        // stands on.
        view.nearClip = std::clamp(state.rectangleHeight * 0.2f, 0.05f, 2.0f);
        draw.viewProjection = cameraViewProjection(view, 1);
        draw.objects = state.renderObjects;
        shadows.push_back(draw);
    }
}

} // namespace vrell
