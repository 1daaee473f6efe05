// The OpenGL renderer's models: their buffers on the GPU, the lights and
// spots that reach each, and the shadow pass lent the renderer's meshes.
#include "platform/engine/gl/GLRendererInternal.h"

#include <algorithm>

namespace vrell
{
namespace glparts
{

// Keeps the models' vertex and index buffers on the GPU and draws a frame's meshes, each with the
// smallest program that covers its lights, spots, cut-out, fog and colour effect. drawMeshes culls
// lights and spots against each mesh's bounds, packs what is left into a key and has
// useMeshProgram find or build the program for it. buffersOf uploads a geometry on first use, and
// the shadow pass reads the same buffers through shadowRenderer. drawShadowMaps must run before
// drawMeshes in a frame, as it leaves the flag that makes drawMeshes lay the shadows on.
GLRenderer::MeshBuffers &GLRenderer::buffersOf(const std::shared_ptr<const Geometry> &geometry)
{
    MeshBuffers &buffers = meshBuffers[geometry.get()];
    // The map is keyed by address, and a new geometry may be given the address of one that was
    // freed. The weak owner tells the two apart: if it has expired, the buffers hold the old
    // geometry's data and are made anew.
    if (buffers.array != 0 && !buffers.owner.expired())
        return buffers;
    if (buffers.array != 0)
        freeBuffers(buffers);
    buffers.owner = geometry;
    std::vector<float> interleaved;
    interleaved.reserve(geometry->positions.size() * 8);
    // Eight floats a vertex: position, normal, uv. The geometry must bring as many normals as
    // positions and two uv floats for each, as the loop indexes them unchecked.
    for (size_t i = 0; i < geometry->positions.size(); ++i)
    {
        const Vector3 &p = geometry->positions[i], &n = geometry->normals[i];
        interleaved.insert(interleaved.end(),
                           {p.x, p.y, p.z, n.x, n.y, n.z, geometry->uvs[2 * i], geometry->uvs[2 * i + 1]});
    }
    gl.glGenVertexArrays(1, &buffers.array);
    gl.glGenBuffers(1, &buffers.vertices);
    gl.glGenBuffers(1, &buffers.indices);
    // The vertex array records the attribute layout and the index buffer bound while it is bound,
    // so a draw later needs only this one bind.
    gl.glBindVertexArray(buffers.array);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffers.vertices);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                    interleaved.data(), GL_STATIC_DRAW);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indices);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry->indices.size() * 4),
                    geometry->indices.data(), GL_STATIC_DRAW);
    // 32 bytes a vertex, with the normal at byte 12 and the uv at byte 24. Locations 0, 1 and 2
    // are those the mesh vertex shader declares.
    const GLsizei stride = 8 * sizeof(float);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(3 * sizeof(float)));
    gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(6 * sizeof(float)));
    gl.glEnableVertexAttribArray(0);
    gl.glEnableVertexAttribArray(1);
    gl.glEnableVertexAttribArray(2);
    buffers.count = static_cast<GLsizei>(geometry->indices.size());
    return buffers;
}

// Resetting the whole entry also clears its array name, which buffersOf reads as "nothing uploaded
// yet".
void GLRenderer::freeBuffers(MeshBuffers &buffers)
{
    gl.glDeleteVertexArrays(1, &buffers.array);
    gl.glDeleteBuffers(1, &buffers.vertices);
    gl.glDeleteBuffers(1, &buffers.indices);
    buffers = MeshBuffers();
}

// Returns the triangles of the meshes, those of skipped ground included. Buffers of dead geometry
// are freed before the early returns, so a scene without meshes still gives its memory back.
int GLRenderer::drawMeshes(SceneData &scene, int width, int height)
{
    // Buffers of geometry that is gone.
    for (auto it = meshBuffers.begin(); it != meshBuffers.end();)
        if (it->second.owner.expired())
        {
            freeBuffers(it->second);
            it = meshBuffers.erase(it);
        }
        else
            ++it;
    if (scene.meshes.empty())
        return 0;
    if (meshProgramFailed)
        return 0;
    // The flag is taken and cleared, so one run of drawShadowMaps serves one pass over the meshes.
    const bool shadowed = shadowMapsDrawn;
    shadowMapsDrawn = false;
    int triangles = 0;
    Matrix viewProjection = targetViewProjection(scene.camera, width, height);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    MeshFrame frame;
    // A new serial makes the per-frame uniforms of every program stale, so useMeshProgram sets
    // them again at a program's first use in this frame.
    frame.serial = ++meshFrameSerial;
    // Particles and pictures bind programs of their own between frames, so the program remembered
    // from the last frame can't be taken as bound.
    currentMeshProgram = nullptr;
    frame.viewProjection = &viewProjection;
    frame.scene = &scene;
    // Two spots at most: the key has two bits for them and the shader two of each spot uniform.
    // Further spots in the scene are ignored.
    frame.spots = std::min<int>(int(scene.spots.size()), 2);
    const ColorEffectData &effect = scene.colorEffect;
    frame.fog = scene.lastFog.enabled;
    // A hair nearer than the fog's start, so that no pixel the program
    // without fog draws would have had any (distances are rounded alike on
    // both sides, but not identically).
    frame.fogStart = scene.lastFog.start * 0.999f;
    frame.eye = Vector3(scene.camera.position[0], scene.camera.position[1], scene.camera.position[2]);
    // With all of these at zero the shader's effect step would return the colour it was given, so
    // it is left out of the program.
    frame.effect = effect.contrast != 0 || effect.brightness != 0 || effect.offsets.r != 0 ||
                   effect.offsets.g != 0 || effect.offsets.b != 0 || scene.lastEffectStrength != 0;
    for (int i = 0; i < frame.spots; ++i)
    {
        // Spot pictures sit on units 1 and 2, where buildMeshProgram points the samplers. Wrap is
        // state of the texture itself and a mesh or picture may have set it to repeat, hence the
        // clamp each frame.
        gl.glActiveTexture(GL_TEXTURE1 + GLenum(i));
        gl.glBindTexture(GL_TEXTURE_2D, textureOf(*scene.spots[size_t(i)].texture));
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Back to unit 0 before the loop, which binds each mesh's picture on the active unit.
    gl.glActiveTexture(GL_TEXTURE0);
    for (size_t m = 0; m < scene.meshes.size(); ++m)
    {
        const MeshDraw &mesh = scene.meshes[m];
        // The framebuffer is kept once the first groundKeptAfter meshes are in it and before the
        // next one. If those are all the meshes, the loop ends first and the check after it does
        // the keeping.
        if (m == groundKeptAfter && m > 0)
        {
            keptGround.keep(framebuffer);
            currentMeshProgram = nullptr;
        }
        // Skipped meshes still count, so the total doesn't change with whether the ground was
        // drawn.
        if (m < groundSkipped)
        {
            triangles += int(mesh.geometry->indices.size() / 3);
            continue;
        }
        if (mesh.geometry->indices.empty())
            continue;
        // Only the lights that reach the mesh's bounds shade it: a light
        // out of its reach adds nothing to any of its pixels.
        Vector3 corners[8];
        worldCorners(mesh, corners);
        Vector3 low = corners[0], high = corners[0];
        for (const Vector3 &corner : corners)
        {
            low = Vector3(std::min(low.x, corner.x), std::min(low.y, corner.y), std::min(low.z, corner.z));
            high =
                Vector3(std::max(high.x, corner.x), std::max(high.y, corner.y), std::max(high.z, corner.z));
        }
        // Squared distance from a point to the box, zero when the point is inside. With the box
        // from 0 to 10 in x and a light at 13, only 13 - 10 = 3 counts, giving 9, so a range of 5
        // (25) reaches. At exactly the range the shader's falloff is zero, hence the strict
        // comparison.
        const auto reaches = [&low, &high](const float at[3], float range)
        {
            float squared = 0;
            const float lows[3] = {low.x, low.y, low.z}, highs[3] = {high.x, high.y, high.z};
            for (int c = 0; c < 3; ++c)
            {
                const float d = std::max({lows[c] - at[c], 0.0f, at[c] - highs[c]});
                squared += d * d;
            }
            return squared < range * range;
        };
        // The lights that pass are packed from 0 up, matching the shader's array of LIGHTS
        // elements. No more than five may pass: this array and the program's locations end there.
        const MeshLight *lights[5];
        int lightCount = 0;
        for (int i = 0; i < mesh.lightCount; ++i)
            if (reaches(mesh.lights[i].position, mesh.lights[i].range))
                lights[lightCount++] = &mesh.lights[i];
        unsigned spotMask = 0;
        // Fake light quads take no further light.
        for (int i = 0; i < frame.spots && mesh.alphaType != 3; ++i)
        {
            const SpotDraw &spot = scene.spots[size_t(i)];
            if (reaches(spot.position, spot.range) && mayBeInView(spot.viewProjection, corners, 8))
                spotMask |= 1u << i;
        }
        const bool cut = mesh.alphaType == 1 && scene.alphaTestPass;
        // Fog begins at its start distance: a mesh wholly nearer than that
        // (its bounds' farthest corner, as no fold moves it) is drawn by the
        // program without fog, the same pixels for less work each. Mostly
        // the ground around the camera, drawn anew whenever it moves.
        bool fogged = frame.fog;
        // Folds rule this out because the shader measures distance to the bent point, not to these
        // bounds. A start of 100 gives fogStart 99.9, so a farthest corner at 80 compares 6400
        // with 9980.01 and drops the fog.
        if (fogged && frame.fogStart > 0 && scene.folds.empty())
        {
            float farthest = 0;
            for (const Vector3 &corner : corners)
                farthest = std::max(farthest, (corner - frame.eye).getLengthSquared());
            fogged = farthest >= frame.fogStart * frame.fogStart;
        }
        // Bits 0-2 hold the light count, 3-4 the spots, then one bit each for unlit, cut, fog and
        // effect. Three lights, spot 1 alone and fog give 3 + 16 + 128 = 147. buildMeshProgram
        // unpacks the same layout, so the two must change together.
        const unsigned key = unsigned(lightCount) | spotMask << 3 | unsigned(mesh.unlit) << 5 |
                             unsigned(cut) << 6 | unsigned(fogged) << 7 | unsigned(frame.effect) << 8;
        const MeshProgram *program = useMeshProgram(key, frame);
        // A failed build has set meshProgramFailed, so the rest of this frame's meshes are dropped
        // and later frames return early.
        if (program == nullptr)
            break;
        const MeshProgram &p = *program;
        // Type 2 blends by alpha, 3 adds light and 4 multiplies what is behind. The other types
        // are opaque unless the tint's alpha fades them.
        switch (mesh.alphaType)
        {
        case 2:
            gl.glEnable(GL_BLEND);
            gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case 3:
            gl.glEnable(GL_BLEND);
            gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        case 4:
            gl.glEnable(GL_BLEND);
            gl.glBlendFunc(GL_DST_COLOR, GL_ZERO);
            break;
        default:
            if (mesh.color[3] < 1.0f)
            {
                gl.glEnable(GL_BLEND);
                gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
            else
                gl.glDisable(GL_BLEND);
        }
        // See-through meshes test depth but don't write it, or they would hide what is drawn
        // behind them later.
        gl.glDepthMask(mesh.alphaType >= 2 || mesh.color[3] < 1.0f ? GL_FALSE : GL_TRUE);
        gl.glUniformMatrix4fv(p.world, 1, GL_FALSE, mesh.world.m);
        gl.glUniform4f(p.tint, mesh.color[0], mesh.color[1], mesh.color[2], mesh.color[3]);
        gl.glUniform3f(p.selfIllumination, mesh.selfIllumination[0], mesh.selfIllumination[1],
                       mesh.selfIllumination[2]);
        gl.glUniform2f(p.uvOffset, mesh.uvOffset[0], mesh.uvOffset[1]);
        if (!mesh.unlit)
        {
            // The scene's fixed light, or the model's own sunlight.
            Vector3 towards(0.3f, 0.8f, -0.5f);
            float strength = 1;
            if (mesh.ownSunlight)
            {
                // sunDirection is the way the light travels; the shader wants the way back to the
                // sun.
                towards = Vector3(-mesh.sunDirection[0], -mesh.sunDirection[1], -mesh.sunDirection[2]);
                strength = mesh.sunStrength;
            }
            const float length = towards.getLength();
            // A zero direction can't be normalised. Strength 0 then leaves the shader's base light
            // of 0.45.
            if (length > 0)
                towards = towards * (1.0f / length);
            else
                strength = 0;
            gl.glUniform3f(p.sunTowards, towards.x, towards.y, towards.z);
            gl.glUniform1f(p.sunStrength, strength);
        }
        for (int i = 0; i < lightCount; ++i)
        {
            const MeshLight &light = *lights[i];
            gl.glUniform3f(p.lightPositions[i], light.position[0], light.position[1], light.position[2]);
            gl.glUniform3f(p.lightColors[i], light.colour[0], light.colour[1], light.colour[2]);
            gl.glUniform1f(p.lightRanges[i], light.range);
        }
        gl.glBindTexture(GL_TEXTURE_2D, mesh.texture ? textureOf(*mesh.texture) : whiteTexture);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // Uploading binds a vertex array of its own, so the buffers are fetched before the bind
        // for the draw.
        MeshBuffers &buffers = buffersOf(mesh.geometry);
        gl.glBindVertexArray(buffers.array);
        gl.glDrawElements(GL_TRIANGLES, buffers.count, GL_UNSIGNED_INT, nullptr);
        triangles += buffers.count / 3;
    }
    if (groundKeptAfter == scene.meshes.size() && groundKeptAfter > 0)
        keptGround.keep(framebuffer);
    if (shadowed)
        shadows.drawShadows(scene, viewProjection, width, height, shadowRenderer(scene));
    // Clearing the depth buffer obeys this mask too, so it must not stay off after a see-through
    // mesh.
    gl.glDepthMask(GL_TRUE);
    return triangles;
}

// After a failed mesh program the maps are not drawn at all, since drawMeshes would return before
// using them.
void GLRenderer::drawShadowMaps(SceneData &scene)
{
    shadowMapsDrawn = !meshProgramFailed && shadows.drawMaps(scene, shadowRenderer(scene));
}

// The functions hold this renderer and the scene by reference, so the result must not outlive
// either. bindMesh leaves the mesh's vertex array bound and returns its index count, ready for a
// draw.
GLShadows::Renderer GLRenderer::shadowRenderer(const SceneData &scene)
{
    GLShadows::Renderer lent;
    lent.bindMesh = [this](const std::shared_ptr<const Geometry> &geometry)
    {
        MeshBuffers &buffers = buffersOf(geometry);
        gl.glBindVertexArray(buffers.array);
        return buffers.count;
    };
    lent.texture = [this](TextureData &texture) { return textureOf(texture); };
    lent.link = [this](const char *vertex, const char *fragment)
    {
        std::string error;
        return linkProgram(vertex, fragment, "OpenGL shadow shader program did not link.", error);
    };
    lent.white = whiteTexture;
    lent.bendWorld = [this, &scene](GLuint program) { worldFolds.apply(program, scene.folds); };
    return lent;
}

// Does the least work the moment needs: nothing if the program is bound and current, a bind if it
// was already used this frame, else a bind and all per-frame uniforms. Returns null only when a
// build fails.
const GLRenderer::MeshProgram *GLRenderer::useMeshProgram(unsigned key, const MeshFrame &frame)
{
    auto found = meshPrograms.find(key);
    if (found == meshPrograms.end())
    {
        MeshProgram made;
        if (!buildMeshProgram(key, made))
        {
            meshProgramFailed = true;
            return nullptr;
        }
        found = meshPrograms.emplace(key, made).first;
    }
    // currentMeshProgram points at this element, so the container must not move its elements when
    // another program is added.
    MeshProgram &p = found->second;
    if (&p == currentMeshProgram && p.frame == frame.serial)
        return &p;
    gl.glUseProgram(p.name);
    currentMeshProgram = &p;
    // Uniform values stay with their program while others are in use, so a second use in the frame
    // needs only the bind.
    if (p.frame == frame.serial)
        return &p;
    p.frame = frame.serial;
    const SceneData &scene = *frame.scene;
    worldFolds.apply(p.name, scene.folds);
    gl.glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, frame.viewProjection->m);
    gl.glUniform3f(p.eye, scene.camera.position[0], scene.camera.position[1], scene.camera.position[2]);
    const FogData &fog = scene.lastFog;
    gl.glUniform4f(p.fogColor, fog.color.r, fog.color.g, fog.color.b, fog.enabled ? 1.0f : 0.0f);
    gl.glUniform2f(p.fogRange, fog.start, fog.end);
    const ColorEffectData &effect = scene.colorEffect;
    gl.glUniform3f(p.colorEffect, effect.contrast, effect.brightness, scene.lastEffectStrength);
    gl.glUniform3f(p.colorOffsets, effect.offsets.r, effect.offsets.g, effect.offsets.b);
    gl.glUniform1f(p.alphaCut, 0.5f);
    for (int i = 0; i < frame.spots; ++i)
    {
        const SpotDraw &spot = scene.spots[size_t(i)];
        gl.glUniformMatrix4fv(p.spotViewProjections[i], 1, GL_FALSE, spot.viewProjection.m);
        gl.glUniform3f(p.spotPositions[i], spot.position[0], spot.position[1], spot.position[2]);
        gl.glUniform3f(p.spotColors[i], spot.colour[0], spot.colour[1], spot.colour[2]);
        gl.glUniform1f(p.spotRanges[i], spot.range);
    }
    return &p;
}

} // namespace glparts
} // namespace vrell
