// A scene's frame: its models, terrains, lines and particles gathered into the
// world model and handed to the renderer, on screen, into a render target or
// one tile of a larger picture.
#include "platform/engine/EngineInternal.h"

namespace vrell
{
namespace engineparts
{

// Gathers what a scene holds into its shared world data, has the renderer draw it, then keeps the
// result as the last frame's record. gatherFrame moves the animation clock and fills the data;
// endFrame swaps the records out and empties the queues, so the two must stay a pair around a
// draw. Drawing to the window and into a target share that pair. A tile goes without it: it
// collects meshes with no time passed and puts back what it changed. Particles are queued between
// frames and wait in the same data for the next one.
std::vector<Vrell3D_ModelDraw> SceneImpl::gatherFrame()
{
    // Animations run on the frame clock; the first frame only poses.
    uint32_t now = win::timeGetTime();
    // At most 200 ms count, so a long stall does not make animations leap. The unsigned
    // subtraction stays right when the timer wraps, and a paused scene gets 0.
    int elapsed = rendered && !paused ? static_cast<int>(std::min<uint32_t>(now - lastRenderTime, 200)) : 0;
    lastRenderTime = now;
    // The engine's time factor; what a slow clock leaves of a millisecond
    // waits for the next frame.
    scaledTimeLeft += float(elapsed) * engine.timeFactor;
    // At factor 0.5 and 5 ms a frame, 2.5 gives 2 and leaves 0.5; the next frame has 3.0 and gives
    // 3. The cap keeps the cast in range, and time above it stays in the remainder.
    elapsed = static_cast<int>(std::min(scaledTimeLeft, 10000.0f));
    scaledTimeLeft -= float(elapsed);
    rendered = true;
    std::vector<Vrell3D_ModelDraw> draws = collectMeshes(elapsed);
    data.lines.clear();
    for (IVrell3D_Line *line : lines)
        data.lines.push_back(static_cast<LineImpl *>(line)->draw);
    data.lines.insert(data.lines.end(), frameLines.begin(), frameLines.end());
    // One-frame lines are used up here, while the held ones are copied again for the next frame.
    frameLines.clear();
    // The first terrain's option 0 off: a full-screen picture covers the
    // world, and nothing of it is drawn under the pictures (through a
    // see-through panel models would hang over a cleared ground).
    if (!terrains.empty() && !terrains.front()->getRenderOption(0))
    {
        // The draw records go too, so the frame's record agrees with the empty picture. The queued
        // pictures stay, and the animations have already moved on, so they keep time while
        // covered.
        draws.clear();
        data.meshes.clear();
        data.particles.clear();
        data.spots.clear();
        data.shadows.clear();
        data.lines.clear();
    }
    if (!data.lines.empty())
    {
        // Drawn as one batch of segments, blended by their alpha.
        ParticleDraw segments;
        segments.lines = true;
        for (const Vrell3D_LineDraw &line : data.lines)
        {
            // The colour is 0xAARRGGBB: 0x80FF0000 gives an alpha of about 0.5, red 1, green and
            // blue 0.
            const float a = float((line.color >> 24) & 0xFF) / 255.0f, r = float((line.color >> 16) & 0xFF) / 255.0f,
                        g = float((line.color >> 8) & 0xFF) / 255.0f, b = float(line.color & 0xFF) / 255.0f;
            // Nine floats a vertex: position, texture coordinates, colour and alpha, the same
            // layout that queueParticles builds.
            for (const Vector3 &end : {line.start, line.end})
                segments.vertices.insert(segments.vertices.end(), {end.x, end.y, end.z, 0, 0, r, g, b, a});
        }
        data.particles.push_back(std::move(segments));
    }
    // Copied before drawing, so a change of fog or effect after this frame leaves its record
    // alone.
    data.lastFog = data.fog;
    data.lastEffectStrength = data.effectStrength;
    return draws;
}

// Must follow the draw, since it empties what the renderer reads. The caller's list is swapped
// away and comes back holding the frame before.
void SceneImpl::endFrame(std::vector<Vrell3D_ModelDraw> &draws)
{
    data.pictures.clear();
    data.meshes.clear();
    data.particles.clear();
    // The swap keeps this frame's calls as the record; the clear then drops the older record that
    // came back in exchange.
    lastParticleCalls.swap(particleCalls);
    particleCalls.clear();
    for (IVrell3D_Terrain *terrain : terrains)
    {
        // Lights and blob shadows queued on a terrain last one frame; left here they would be
        // drawn again in the next.
        static_cast<TerrainImpl *>(terrain)->getRendererImpl().fakeLights.clear();
        static_cast<TerrainImpl *>(terrain)->getRendererImpl().fakeLightTextures.clear();
        static_cast<TerrainImpl *>(terrain)->getRendererImpl().blobShadows.clear();
    }
    lastModelDraws.swap(draws);
    lastLines.swap(data.lines);
    data.lines.clear();
    data.lastCalls.swap(data.calls);
    data.calls.clear();
}

int SceneImpl::render(bool present)
{
    std::vector<Vrell3D_ModelDraw> draws = gatherFrame();
    // Without a renderer the frame is still gathered and ended, so animations and records go on
    // and the count is 0.
    const int polygons = engine.renderer ? engine.renderer->render(data, present) : 0;
    endFrame(draws);
    return polygons;
}

int SceneImpl::renderToTarget(IVrell3D_Texture *target, int flags)
{
    std::shared_ptr<TextureData> texture = textureDataOf(target);
    // Checked before gatherFrame, so a wrong texture uses up neither the queues nor the animation
    // time.
    if (!texture || !texture->renderTarget)
    {
        engine.log(&IVrell3D_Logger::warning, "Vrell3D::renderToTarget - The texture is no render target.");
        return 0;
    }
    std::vector<Vrell3D_ModelDraw> draws = gatherFrame();
    // A target cannot be read while it is drawn into.
    std::erase_if(data.pictures, [&texture](const PictureDraw &picture) { return picture.texture == texture; });
    std::erase_if(data.meshes, [&texture](const MeshDraw &mesh) { return mesh.texture == texture; });
    std::erase_if(data.particles, [&texture](const ParticleDraw &draw) { return draw.texture == texture; });
    const int polygons = engine.renderer ? engine.renderer->renderToTexture(data, *texture, (flags & 1) != 0) : 0;
    endFrame(draws);
    return polygons;
}

constexpr int alphaTestPassOption = 35;

// Appends to the mesh list without clearing it, terrains first and then models, and returns one
// record per model in scene order. Spots and shadows are built anew from the first terrain. An
// elapsed time of 0 collects the models without moving their animations on.
std::vector<Vrell3D_ModelDraw> SceneImpl::collectMeshes(int elapsed)
{
    std::vector<Vrell3D_ModelDraw> draws;
    for (IVrell3D_Terrain *terrain : terrains)
        static_cast<TerrainImpl *>(terrain)->collectDraws(data.meshes);
    data.spots.clear();
    data.shadows.clear();
    TerrainImpl *lightTerrain = terrains.empty() ? nullptr : static_cast<TerrainImpl *>(terrains.front());
    if (lightTerrain != nullptr)
    {
        lightTerrain->collectSpots(data.spots);
        lightTerrain->collectShadows(data.shadows);
    }
    // A scene without a terrain has this pass on and a default colour effect.
    data.alphaTestPass = lightTerrain == nullptr || lightTerrain->getRenderOption(alphaTestPassOption);
    data.colorEffect = lightTerrain != nullptr ? lightTerrain->getColorEffectData() : ColorEffectData();
    // The light slots name the first terrain's lights. A scene of its own
    // without one (a conversation face) takes the window scene's: its
    // models' light numbers are the level's.
    const TerrainImpl *slotLights = lightTerrain;
    if (slotLights == nullptr && this != &engine.scene && !engine.scene.terrains.empty())
        slotLights = static_cast<const TerrainImpl *>(engine.scene.terrains.front());
    for (IVrell3D_Model *model : models)
    {
        model->advanceAnimation(elapsed);
        // Marks where this model's meshes begin: with 40 in the list and 3 added, the loop below
        // lights 40 to 42 and leaves earlier ones alone.
        const size_t first = data.meshes.size();
        draws.push_back(collectModelDraw(model, data.meshes));
        data.folds.bendBox(draws.back().boundsMin, draws.back().boundsMax);
        if (slotLights == nullptr)
            continue;
        for (size_t m = first; m < data.meshes.size(); ++m)
            slotLights->lightMesh(data.meshes[m].lightSlots, data.meshes[m]);
    }
    return draws;
}

// [SECTION] Off-screen tiles

bool SceneImpl::renderTile(int pictureWidth, int pictureHeight, int left, int top, int width, int height,
                           std::vector<unsigned char> &rgba)
{
    rgba.clear();
    constexpr int largestTile = 4096;
    if (!engine.renderer || pictureWidth <= 0 || pictureHeight <= 0 || width <= 0 || height <= 0 ||
        width > largestTile || height > largestTile)
        return false;
    TileView tile{pictureWidth, pictureHeight, left, top, width, height};
    const CameraData whole = data.camera;
    float *window = data.camera.window;
    // The tile's edges as fractions of the whole picture: in one 2000 wide, a tile at 500 that is
    // 1000 wide spans 0.25 to 0.75.
    window[0] = float(left) / float(pictureWidth);
    window[1] = float(top) / float(pictureHeight);
    window[2] = float(left + width) / float(pictureWidth);
    window[3] = float(top + height) / float(pictureHeight);
    // What this frame has queued so far stays for it; the tile's own
    // meshes go again once drawn.
    const size_t queuedMeshes = data.meshes.size();
    collectMeshes(0);
    // gatherFrame does not run for a tile, so the current fog is put in by hand and the last
    // frame's is put back afterwards.
    const FogData lastFog = data.lastFog;
    data.lastFog = data.fog;
    Image pixels;
    const bool drawn = engine.renderer->renderTile(data, tile, pixels);
    // Cutting back to the old count is enough because collectMeshes only appends. All this is
    // restored before the result is checked, so a failed tile leaves the queue and camera as they
    // were.
    data.meshes.resize(queuedMeshes);
    data.lastFog = lastFog;
    data.camera = whole;
    if (!drawn || pixels.width != width || pixels.height != height)
        return false;
    rgba = std::move(pixels.rgba);
    return true;
}

// Stores the call twice: the vertices as given for the frame's record, and finished geometry for
// the renderer. Quads are turned to the camera as it stands now, so the camera must be placed
// before the particles are queued.
int SceneImpl::queueParticles(bool lines, IVrell3D_ParticleBatch *batch, const float *vertices, int count,
                              const int grid[3], const Vrell3D_Color &darkening, bool distortion,
                              bool faceUpward)
{
    if (vertices == nullptr || count <= 0)
        return 0;
    const int stride = lines ? 17 : 10;
    auto *impl = static_cast<ParticleBatchImpl *>(batch);
    Vrell3D_ParticleCall call;
    call.lines = lines;
    call.batch = impl ? impl->name : "";
    call.blendType = impl ? impl->blendType : 0;
    call.count = count;
    // Without a grid the values are 0, 1, 1, which shows the whole texture as a single cell.
    for (int i = 0; i < 3; ++i)
        call.grid[i] = grid ? grid[i] : (i == 0 ? 0 : 1);
    call.darkening = darkening;
    call.distortion = distortion;
    call.faceUpward = faceUpward;
    call.vertices.assign(vertices, vertices + static_cast<size_t>(count) * stride);
    particleCalls.push_back(std::move(call));
    const Vrell3D_ParticleCall &made = particleCalls.back();

    ParticleDraw draw;
    draw.texture = impl ? impl->data : nullptr;
    draw.blendType = made.blendType;
    draw.lines = lines;
    const float dark[3] = {darkening.r, darkening.g, darkening.b};
    // Darkening scales the colour only; alpha passes through unchanged.
    auto push = [&draw, &dark](const float *p, float u, float v, const float *rgb, float alpha)
    { draw.vertices.insert(draw.vertices.end(), {p[0], p[1], p[2], u, v, rgb[0] * dark[0], rgb[1] * dark[1],
                                                 rgb[2] * dark[2], alpha}); };
    if (lines)
    {
        draw.vertices.reserve(static_cast<size_t>(count) * 18);
        for (int i = 0; i < count; ++i)
        {
            const float *l = vertices + static_cast<size_t>(i) * stride;
            // Both ends take the middle of the texture, so only colour and alpha change along the
            // line.
            push(l, 0.5f, 0.5f, l + 6, l[12]);
            push(l + 3, 0.5f, 0.5f, l + 9, l[13]);
        }
    }
    else
    {
        // Camera-facing (or ground-facing) squares on the frame grid.
        float right[3], up[3], forward[3];
        cameraAxes(data.camera, right, up, forward);
        if (faceUpward)
        {
            // World x and z as the axes lay the square flat on the ground plane, whatever the
            // camera does.
            const float flatRight[3] = {1, 0, 0}, flatUp[3] = {0, 0, 1};
            std::copy(flatRight, flatRight + 3, right);
            std::copy(flatUp, flatUp + 3, up);
        }
        // At least one column and row, as both are divisors below.
        const int frames = made.grid[0], columns = std::max(made.grid[1], 1), rows = std::max(made.grid[2], 1);
        // Six vertices of nine floats for a quad.
        draw.vertices.reserve(static_cast<size_t>(count) * 54);
        for (int i = 0; i < count; ++i)
        {
            const float *q = vertices + static_cast<size_t>(i) * stride;
            // Angle 0 leaves the half axes along right and up; a quarter turn makes them up and
            // minus right. With unit axes, a size of 2 gives a square 4 wide.
            const float size = q[7], c = std::cos(q[9]) * size, s = std::sin(q[9]) * size;
            float a[3], b[3]; // the turned half axes
            for (int k = 0; k < 3; ++k)
            {
                a[k] = right[k] * c + up[k] * s;
                b[k] = up[k] * c - right[k] * s;
            }
            int frame = static_cast<int>(q[8]);
            // The second remainder brings negative frames into range: with 8 frames, -1 becomes 7.
            if (frames > 0)
                frame = ((frame % frames) + frames) % frames;
            else
                frame = 0;
            // With 4 columns and 2 rows, frame 6 lies in column 2, row 1: u runs from 0.5 to 0.75
            // and v from 0.5 to 1. Rows wrap when there are more frames than cells.
            const float u1 = static_cast<float>(frame % columns) / columns, u2 = u1 + 1.0f / columns;
            const float v1 = static_cast<float>((frame / columns) % rows) / rows, v2 = v1 + 1.0f / rows;
            float corners[4][3];
            for (int k = 0; k < 3; ++k)
            {
                corners[0][k] = q[k] - a[k] + b[k];
                corners[1][k] = q[k] + a[k] + b[k];
                corners[2][k] = q[k] + a[k] - b[k];
                corners[3][k] = q[k] - a[k] - b[k];
            }
            // Two triangles, corners 0 1 2 and 0 2 3, share the diagonal; the smaller v belongs to
            // the upper edge.
            push(corners[0], u1, v1, q + 3, q[6]);
            push(corners[1], u2, v1, q + 3, q[6]);
            push(corners[2], u2, v2, q + 3, q[6]);
            push(corners[0], u1, v1, q + 3, q[6]);
            push(corners[2], u2, v2, q + 3, q[6]);
            push(corners[3], u1, v2, q + 3, q[6]);
        }
    }
    data.particles.push_back(std::move(draw));
    return count;
}

} // namespace engineparts
} // namespace vrell
