#include "platform/engine/gl/GLKeptGround.h"
#include "platform/engine/gl/GLFunctions.h"
#include "platform/engine/gl/GLTarget.h"

#include <cstring>

namespace vrell
{
namespace
{

// What one ground draw is made of; the geometry and picture are held, so
// that neither can go and another take its place unseen.
struct GroundDraw
{
    std::shared_ptr<const Geometry> geometry;
    std::shared_ptr<TextureData> texture;
    uint32_t revision = 0;
    float values[16 + 4 + 3 + 2] = {}; // world, colour, self-illumination, picture offset

    bool operator==(const GroundDraw &other) const
    {
        return geometry == other.geometry && texture == other.texture && revision == other.revision &&
               std::memcmp(values, other.values, sizeof values) == 0;
    }
};

// What the ground's picture depends on besides its draws.
struct GroundView
{
    int width = 0, height = 0;
    float values[16 + 3 + 6 + 6 + 3] = {}; // view, eye, fog, colour effect, clear colour

    bool operator==(const GroundView &other) const
    {
        return width == other.width && height == other.height &&
               std::memcmp(values, other.values, sizeof values) == 0;
    }
};

} // namespace

struct GLKeptGround::Impl
{
    explicit Impl(const GLFunctions &gl) : gl(gl) {}

    const GLFunctions &gl;
    GroundView view, lastView;
    std::vector<GroundDraw> draws, lastDraws;
    bool kept = false;    // the copy holds the ground of lastView and lastDraws
    bool pending = false; // this frame's ground is as the last one's: keep it
    GLTarget target;      // the copy, of the frame's size and formats

    // Colours, depths and stencil from one framebuffer to the other, whole
    // (formats alike, so the driver copies rather than draws).
    void copy(GLuint from, GLuint to, GLuint frame)
    {
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glDepthMask(GL_TRUE);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        gl.glBlitFramebuffer(0, 0, target.width, target.height, 0, 0, target.width, target.height,
                             GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, frame);
    }
};

GLKeptGround::GLKeptGround(const GLFunctions &gl) : impl(std::make_unique<Impl>(gl)) {}

GLKeptGround::~GLKeptGround() = default;

size_t GLKeptGround::groundDraws(const SceneData &scene)
{
    // A spot's picture moves over the ground with the spot: nothing is kept.
    if (!scene.spots.empty())
        return 0;
    size_t count = 0;
    for (const MeshDraw &mesh : scene.meshes)
    {
        if (!mesh.unlit || mesh.alphaType != 0 || mesh.color[3] < 1.0f || mesh.lightCount != 0 ||
            mesh.shadowCaster != MeshDraw::CastsNone || !mesh.texture || mesh.geometry->indices.empty())
            break;
        ++count;
    }
    return count;
}

bool GLKeptGround::restore(const SceneData &scene, size_t count, int width, int height, GLuint framebuffer)
{
    Impl &s = *impl;
    s.pending = false;
    if (count == 0 || !s.gl.loaded)
    {
        s.kept = false;
        s.lastDraws.clear();
        return false;
    }
    GroundView &view = s.view;
    view.width = width;
    view.height = height;
    float *v = view.values;
    std::memcpy(v, cameraViewProjection(scene.camera, float(width) / float(height)).m, 16 * sizeof(float));
    std::memcpy(v + 16, scene.camera.position, 3 * sizeof(float));
    const FogData &fog = scene.lastFog;
    const float fogValues[6] = {fog.enabled ? 1.0f : 0.0f, fog.color.r, fog.color.g, fog.color.b, fog.start,
                                fog.end};
    std::memcpy(v + 19, fogValues, sizeof fogValues);
    const ColorEffectData &effect = scene.colorEffect;
    const float effectValues[6] = {effect.contrast, effect.brightness, effect.offsets.r,
                                   effect.offsets.g, effect.offsets.b, scene.lastEffectStrength};
    std::memcpy(v + 25, effectValues, sizeof effectValues);
    const float clear[3] = {scene.ambient.r, scene.ambient.g, scene.ambient.b};
    std::memcpy(v + 31, clear, sizeof clear);
    s.draws.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const MeshDraw &mesh = scene.meshes[i];
        GroundDraw &draw = s.draws[i];
        draw.geometry = mesh.geometry;
        draw.texture = mesh.texture;
        draw.revision = mesh.texture->revision;
        std::memcpy(draw.values, mesh.world.m, 16 * sizeof(float));
        std::memcpy(draw.values + 16, mesh.color, 4 * sizeof(float));
        std::memcpy(draw.values + 20, mesh.selfIllumination, 3 * sizeof(float));
        std::memcpy(draw.values + 23, mesh.uvOffset, 2 * sizeof(float));
    }
    const bool same = view == s.lastView && s.draws == s.lastDraws;
    if (same && s.kept)
    {
        s.copy(s.target.framebuffer, framebuffer, framebuffer);
        return true;
    }
    // Kept from the second frame alike on: a moving camera costs no copy.
    s.pending = same;
    s.kept = false;
    s.lastView = view;
    s.lastDraws.swap(s.draws);
    return false;
}

bool GLKeptGround::keepPending() const
{
    return impl->pending;
}

void GLKeptGround::keep(GLuint framebuffer)
{
    Impl &s = *impl;
    if (!s.pending)
        return;
    s.pending = false;
    if (!s.target.ensure(s.gl, s.lastView.width, s.lastView.height))
    {
        s.gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        return;
    }
    s.copy(framebuffer, s.target.framebuffer, framebuffer);
    s.kept = true;
}

void GLKeptGround::forget()
{
    impl->kept = false;
    impl->pending = false;
    impl->lastDraws.clear();
}

void GLKeptGround::release()
{
    forget();
    if (impl->gl.loaded)
        impl->target.release(impl->gl);
}

} // namespace vrell
