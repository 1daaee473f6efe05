#include "platform/engine/gl/GLKeptGround.h"

#include <SDL.h>

#include <cstring>

namespace vrell
{
namespace
{

#define VARN_GROUND_GL_FUNCTIONS(X)                                                                          \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                           \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                                     \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                           \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                                         \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                                   \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                                         \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                                                   \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                                           \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                                             \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                                           \
    X(PFNGLDISABLEPROC, glDisable)                                                                           \
    X(PFNGLDEPTHMASKPROC, glDepthMask)

struct GroundGL
{
#define VARN_GROUND_GL_FIELD(type, name) type name = nullptr;
    VARN_GROUND_GL_FUNCTIONS(VARN_GROUND_GL_FIELD)
#undef VARN_GROUND_GL_FIELD
};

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
    GroundGL gl;
    bool loaded = false;
    GroundView view, lastView;
    std::vector<GroundDraw> draws, lastDraws;
    bool kept = false;    // the copy holds the ground of lastView and lastDraws
    bool pending = false; // this frame's ground is as the last one's: keep it
    GLuint framebuffer = 0, colour = 0, depth = 0;
    int width = 0, height = 0;

    void freeCopy()
    {
        if (framebuffer != 0)
        {
            gl.glDeleteFramebuffers(1, &framebuffer);
            gl.glDeleteRenderbuffers(1, &colour);
            gl.glDeleteRenderbuffers(1, &depth);
        }
        framebuffer = colour = depth = 0;
        width = height = 0;
    }

    // The copy's target of the frame's size and formats; false when the
    // driver refuses it.
    bool ensureCopy(int newWidth, int newHeight)
    {
        if (framebuffer != 0 && newWidth == width && newHeight == height)
            return true;
        freeCopy();
        gl.glGenRenderbuffers(1, &colour);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, colour);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, newWidth, newHeight);
        gl.glGenRenderbuffers(1, &depth);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, depth);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, newWidth, newHeight);
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            freeCopy();
            return false;
        }
        width = newWidth;
        height = newHeight;
        return true;
    }

    // Colours, depths and stencil from one framebuffer to the other, whole
    // (formats alike, so the driver copies rather than draws).
    void copy(GLuint from, GLuint to, GLuint frame)
    {
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glDepthMask(GL_TRUE);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height,
                             GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, frame);
    }
};

GLKeptGround::GLKeptGround() : impl(std::make_unique<Impl>()) {}

GLKeptGround::~GLKeptGround() = default;

bool GLKeptGround::load(std::string &missing)
{
    GroundGL &gl = impl->gl;
#define VARN_GROUND_GL_LOAD(type, name)                                                                      \
    gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                                          \
    if (gl.name == nullptr)                                                                                  \
    {                                                                                                        \
        missing = #name;                                                                                     \
        return false;                                                                                        \
    }
    VARN_GROUND_GL_FUNCTIONS(VARN_GROUND_GL_LOAD)
#undef VARN_GROUND_GL_LOAD
    impl->loaded = true;
    return true;
}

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
    if (count == 0 || !s.loaded)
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
        s.copy(s.framebuffer, framebuffer, framebuffer);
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
    if (!s.ensureCopy(s.lastView.width, s.lastView.height))
    {
        s.gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        return;
    }
    s.copy(framebuffer, s.framebuffer, framebuffer);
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
    if (impl->loaded)
        impl->freeCopy();
}

} // namespace vrell
