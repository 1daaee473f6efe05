#include "platform/engine/gl/GLShadows.h"
#include "platform/engine/gl/GLFunctions.h"
#include "platform/engine/gl/GLWorldFolds.h"

#include <algorithm>
#include <cmath>

namespace vrell
{
namespace
{

// The shadow lights a frame takes: as many as the light manager hands out.
constexpr int mostLights = 4;
// Texels a side of a light's map: enough for a unit's outline at a few
// units' height, cheap under a software rasteriser. The maps are the four
// quarters of one texture, so that a frame switches framebuffers (which a
// software rasteriser waits on) once for all its lights.
constexpr int mapSize = 512;
constexpr int atlasSize = 2 * mapSize;

// What throws shadows into a light's map: its depth, clear texels cut out.
const char *mapVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv;
uniform mat4 world;
uniform mat4 lightViewProjection;
uniform vec2 uvOffset;
out vec2 texCoord;
void main()
{
    gl_Position = lightViewProjection * (world * vec4(position, 1.0));
    texCoord = uv + uvOffset;
}
)";

const char *mapFragmentShader = R"(#version 330 core
in vec2 texCoord;
uniform sampler2D picture;
uniform float alphaCut;
void main()
{
    if (alphaCut > 0.0 && texture(picture, texCoord).a < alphaCut)
        discard;
}
)";

// What takes shadows, drawn again over the frame: the frame's colour is
// multiplied by the darkening of every light hidden from the point. The
// position is made as the model program makes it, so the depths match.
// Built for each count of lights (LIGHTS) and with or without the cut of
// clear texels (CUT): a software rasteriser pays for every branch a pixel
// might take.
const char *shadeVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
uniform mat4 world;
uniform mat4 viewProjection;
uniform vec2 uvOffset;
uniform mat4 lightViewProjections[LIGHTS];
out vec3 worldPosition;
out vec3 worldNormal;
out vec2 texCoord;
out vec4 lightSeen[LIGHTS]; // the point in each light's view
)" VARN_WORLD_FOLD_GLSL R"(
void main()
{
    vec4 placed = world * vec4(position, 1.0);
    worldPosition = placed.xyz;
    worldNormal = mat3(world) * normal;
    gl_Position = viewProjection * bent(placed);
    texCoord = uv + uvOffset;
    for (int i = 0; i < LIGHTS; ++i)
        lightSeen[i] = lightViewProjections[i] * placed;
}
)";

const char *shadeFragmentShader = R"(
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 texCoord;
in vec4 lightSeen[LIGHTS];
uniform sampler2D picture;
uniform vec4 lightRectangles[LIGHTS]; // x from, z from, x to, z to
uniform vec3 lightDarkenings[LIGHTS];
uniform vec3 lightPositions[LIGHTS];  // nothing above a light is shadowed
uniform vec2 lightQuarters[LIGHTS];   // where each light's map starts in the maps
uniform sampler2DShadow lightMaps;    // a quarter a light
out vec4 color;
// How much light i is hidden from the point: 0 lit, 1 in shadow, faded
// towards the rectangle's sides so that it shows no hard border.
float hidden(int i)
{
    vec4 r = lightRectangles[i];
    vec2 inside = min(worldPosition.xz - r.xy, r.zw - worldPosition.xz) / max((r.zw - r.xy) * 0.1, vec2(0.0001));
    float edge = clamp(min(inside.x, inside.y), 0.0, 1.0) * step(worldPosition.y, lightPositions[i].y);
    vec4 seen = lightSeen[i];
    if (edge <= 0.0 || seen.w <= 0.0)
        return 0.0;
    // A face turned away from the light is in its own shadow: so it is
    // whole, not in the stripes its map would give at so grazing a slant.
    if (dot(worldNormal, lightPositions[i] - worldPosition) <= 0.0)
        return edge;
    vec3 ndc = seen.xyz / seen.w;
    if (abs(ndc.x) > 1.0 || abs(ndc.y) > 1.0 || ndc.z > 1.0)
        return 0.0;
    // The light's quarter of the maps, read off its border so that the
    // filter never reaches the next quarter.
    vec2 at = clamp(ndc.xy * 0.5 + 0.5, vec2(1.0 / 1024.0), vec2(1.0 - 1.0 / 1024.0));
    return (1.0 - texture(lightMaps, vec3(lightQuarters[i] + at * 0.5, ndc.z * 0.5 + 0.5 - 0.0002))) * edge;
}
void main()
{
#if CUT
    if (texture(picture, texCoord).a < 0.5)
        discard;
#endif
    vec3 shade = vec3(1.0);
    for (int i = 0; i < LIGHTS; ++i)
        shade *= mix(vec3(1.0), lightDarkenings[i], hidden(i));
    if (min(shade.r, min(shade.g, shade.b)) >= 0.998)
        discard;
    color = vec4(shade, 1.0);
}
)";

} // namespace

// A point through a row-vector matrix, to clip space.
void toClip(const Matrix &m, float x, float y, float z, float out[4])
{
    for (int c = 0; c < 4; ++c)
        out[c] = x * m.m[c] + y * m.m[4 + c] + z * m.m[8 + c] + m.m[12 + c];
}

// The corners of the geometry's bounds placed by the mesh's world matrix.
void worldCorners(const MeshDraw &mesh, Vector3 corners[8])
{
    const Vector3 &low = mesh.geometry->boundsMin, &high = mesh.geometry->boundsMax;
    for (int k = 0; k < 8; ++k)
    {
        const float x = k & 1 ? high.x : low.x, y = k & 2 ? high.y : low.y, z = k & 4 ? high.z : low.z;
        float clip[4];
        toClip(mesh.world, x, y, z, clip);
        corners[k] = Vector3(clip[0], clip[1], clip[2]);
    }
}

// Whether any of the points can lie in the view: false when all lie
// beyond one side of it.
bool mayBeInView(const Matrix &viewProjection, const Vector3 *points, int count)
{
    int outside[6] = {};
    for (int k = 0; k < count; ++k)
    {
        float clip[4];
        toClip(viewProjection, points[k].x, points[k].y, points[k].z, clip);
        outside[0] += clip[0] < -clip[3];
        outside[1] += clip[0] > clip[3];
        outside[2] += clip[1] < -clip[3];
        outside[3] += clip[1] > clip[3];
        outside[4] += clip[2] < -clip[3];
        outside[5] += clip[2] > clip[3];
    }
    return std::none_of(outside, outside + 6, [count](int n) { return n == count; });
}

namespace
{

// Drawn into the frame's depth as a solid mesh is: shadows fall on it.
bool takesShadows(const MeshDraw &mesh)
{
    return mesh.alphaType < 2 && mesh.color[3] >= 1.0f && !mesh.geometry->indices.empty();
}

} // namespace

// One build of the shading program and where its values go.
struct ShadeProgram
{
    GLuint id = 0;
    bool failed = false;
    GLint world = -1, viewProjection = -1, uvOffset = -1, picture = -1, maps = -1;
    GLint lightViewProjections[mostLights] = {}, rectangles[mostLights] = {}, darkenings[mostLights] = {},
          positions[mostLights] = {}, quarters[mostLights] = {};
};

struct GLShadows::Impl
{
    explicit Impl(const GLFunctions &gl) : gl(gl) {}

    const GLFunctions &gl;
    bool failed = false; // the map program did not build: no shadows are drawn
    GLuint mapProgram = 0;
    GLint mapWorld = -1, mapViewProjection = -1, mapUvOffset = -1, mapPicture = -1, mapAlphaCut = -1;
    ShadeProgram shades[2][mostLights]; // without and with the cut, by lights - 1
    GLuint maps = 0;
    GLuint mapFramebuffer = 0;
    bool complete = false; // the driver takes the maps as a framebuffer
    // The lights whose maps this frame hold a caster, by their place in the
    // frame's list (which is also their quarter of the maps).
    int casting[mostLights] = {};
    int mapped = 0;

    bool build(const Renderer &renderer)
    {
        if (failed)
            return false;
        if (mapProgram != 0)
            return true;
        mapProgram = renderer.link(mapVertexShader, mapFragmentShader);
        if (mapProgram == 0)
        {
            failed = true;
            return false;
        }
        mapWorld = gl.glGetUniformLocation(mapProgram, "world");
        mapViewProjection = gl.glGetUniformLocation(mapProgram, "lightViewProjection");
        mapUvOffset = gl.glGetUniformLocation(mapProgram, "uvOffset");
        mapPicture = gl.glGetUniformLocation(mapProgram, "picture");
        mapAlphaCut = gl.glGetUniformLocation(mapProgram, "alphaCut");
        // The maps: depth alone, compared as they are read.
        gl.glGenTextures(1, &maps);
        gl.glBindTexture(GL_TEXTURE_2D, maps);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, atlasSize, atlasSize, 0, GL_DEPTH_COMPONENT,
                        GL_UNSIGNED_INT, nullptr);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl.glGenFramebuffers(1, &mapFramebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, mapFramebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, maps, 0);
        gl.glDrawBuffer(GL_NONE);
        gl.glReadBuffer(GL_NONE);
        complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        return true;
    }

    // The shading program for that many lights, with or without the cut;
    // null when it does not build.
    const ShadeProgram *shade(int lights, bool cut, const Renderer &renderer)
    {
        ShadeProgram &p = shades[cut ? 1 : 0][lights - 1];
        if (p.id != 0 || p.failed)
            return p.failed ? nullptr : &p;
        const std::string head =
            "#version 330 core\n#define LIGHTS " + std::to_string(lights) + "\n#define CUT " + (cut ? "1" : "0") + "\n";
        p.id = renderer.link((head + shadeVertexShader).c_str(), (head + shadeFragmentShader).c_str());
        if (p.id == 0)
        {
            p.failed = true;
            return nullptr;
        }
        p.world = gl.glGetUniformLocation(p.id, "world");
        p.viewProjection = gl.glGetUniformLocation(p.id, "viewProjection");
        p.uvOffset = gl.glGetUniformLocation(p.id, "uvOffset");
        p.picture = gl.glGetUniformLocation(p.id, "picture");
        p.maps = gl.glGetUniformLocation(p.id, "lightMaps");
        for (int i = 0; i < lights; ++i)
        {
            const std::string at = '[' + std::to_string(i) + ']';
            p.lightViewProjections[i] = gl.glGetUniformLocation(p.id, ("lightViewProjections" + at).c_str());
            p.rectangles[i] = gl.glGetUniformLocation(p.id, ("lightRectangles" + at).c_str());
            p.darkenings[i] = gl.glGetUniformLocation(p.id, ("lightDarkenings" + at).c_str());
            p.positions[i] = gl.glGetUniformLocation(p.id, ("lightPositions" + at).c_str());
            p.quarters[i] = gl.glGetUniformLocation(p.id, ("lightQuarters" + at).c_str());
        }
        return &p;
    }

    // The mesh's picture on unit 0 with the alpha cut it is drawn with.
    float bindPicture(const MeshDraw &mesh, const SceneData &scene, const Renderer &renderer)
    {
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, mesh.texture ? renderer.texture(*mesh.texture) : renderer.white);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        return mesh.alphaType == 1 && scene.alphaTestPass ? 0.5f : 0.0f;
    }
};

GLShadows::GLShadows(const GLFunctions &gl) : impl(std::make_unique<Impl>(gl)) {}

GLShadows::~GLShadows() = default;

bool GLShadows::drawMaps(const SceneData &scene, const Renderer &renderer)
{
    Impl &s = *impl;
    s.mapped = 0;
    if (!s.gl.loaded || scene.shadows.empty() || scene.meshes.empty())
        return false;
    const GLFunctions &gl = s.gl;
    GLint frame = 0, viewport[4] = {};
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &frame);
    gl.glGetIntegerv(GL_VIEWPORT, viewport);
    if (!s.build(renderer) || !s.complete)
    {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(frame));
        return false;
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, s.mapFramebuffer);
    gl.glDepthMask(GL_TRUE);
    gl.glClear(GL_DEPTH_BUFFER_BIT);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    // Sloped faces push their depth back a little, so that a caster does
    // not shadow itself in stripes.
    gl.glEnable(GL_POLYGON_OFFSET_FILL);
    gl.glPolygonOffset(1.5f, 2.0f);
    gl.glUseProgram(s.mapProgram);
    gl.glUniform1i(s.mapPicture, 0);
    const int lights = std::min<int>(int(scene.shadows.size()), mostLights);
    for (int i = 0; i < lights; ++i)
    {
        const ShadowDraw &light = scene.shadows[size_t(i)];
        gl.glViewport(i % 2 * mapSize, i / 2 * mapSize, mapSize, mapSize);
        gl.glUniformMatrix4fv(s.mapViewProjection, 1, GL_FALSE, light.viewProjection.m);
        bool cast = false;
        for (const MeshDraw &mesh : scene.meshes)
        {
            if (mesh.shadowCaster == MeshDraw::CastsNone ||
                (mesh.shadowCaster == MeshDraw::CastsAsObject && !light.objects) || mesh.geometry->indices.empty() ||
                mesh.alphaType >= 2)
                continue;
            Vector3 corners[8];
            worldCorners(mesh, corners);
            if (!mayBeInView(light.viewProjection, corners, 8))
                continue;
            gl.glUniform1f(s.mapAlphaCut, s.bindPicture(mesh, scene, renderer));
            gl.glUniformMatrix4fv(s.mapWorld, 1, GL_FALSE, mesh.world.m);
            gl.glUniform2f(s.mapUvOffset, mesh.uvOffset[0], mesh.uvOffset[1]);
            gl.glDrawElements(GL_TRIANGLES, renderer.bindMesh(mesh.geometry), GL_UNSIGNED_INT, nullptr);
            cast = true;
        }
        // A light with nothing in its view throws no shadow: the frame is
        // not drawn again for it.
        if (cast)
            s.casting[s.mapped++] = i;
    }
    gl.glDisable(GL_POLYGON_OFFSET_FILL);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(frame));
    gl.glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return s.mapped > 0;
}

void GLShadows::drawShadows(const SceneData &scene, const Matrix &viewProjection, int width, int height,
                            const Renderer &renderer)
{
    Impl &s = *impl;
    const int lights = s.mapped;
    if (lights == 0)
        return;
    const auto lightOf = [&](int k) -> const ShadowDraw & { return scene.shadows[size_t(s.casting[k])]; };
    const GLFunctions &gl = s.gl;
    // The part of the picture the lights' rectangles can darken: the boxes
    // from a little under each rectangle up to its light, on the screen. A
    // box reaching behind the eye takes the whole picture. The boxes bend
    // with the world folds.
    float left = float(width), bottom = float(height), right = 0, top = 0;
    for (int i = 0; i < lights; ++i)
    {
        const ShadowDraw &light = lightOf(i);
        Vector3 low(light.rectangle[0], light.ground - 1, light.rectangle[1]);
        Vector3 high(light.rectangle[2], light.position[1], light.rectangle[3]);
        scene.folds.bendBox(low, high);
        for (int k = 0; k < 8; ++k)
        {
            float clip[4];
            toClip(viewProjection, k & 1 ? high.x : low.x, k & 2 ? high.y : low.y, k & 4 ? high.z : low.z, clip);
            if (clip[3] < 0.01f)
            {
                left = bottom = 0, right = float(width), top = float(height);
                break;
            }
            const float x = (clip[0] / clip[3] * 0.5f + 0.5f) * float(width);
            const float y = (clip[1] / clip[3] * 0.5f + 0.5f) * float(height);
            left = std::min(left, x), right = std::max(right, x);
            bottom = std::min(bottom, y), top = std::max(top, y);
        }
    }
    // Clamped as floats first: a corner near the eye's plane lies far out.
    const auto pixel = [](float at, int size) { return int(std::clamp(at, 0.0f, float(size))); };
    const int x0 = std::max(pixel(std::floor(left), width) - 1, 0), x1 = std::min(pixel(std::ceil(right), width) + 1, width);
    const int y0 = std::max(pixel(std::floor(bottom), height) - 1, 0),
              y1 = std::min(pixel(std::ceil(top), height) + 1, height);
    if (x1 <= x0 || y1 <= y0)
        return;
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(x0, y0, x1 - x0, y1 - y0);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthMask(GL_FALSE);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_DST_COLOR, GL_ZERO);
    // Drawn on the very faces the frame holds: pulled forwards a hair.
    gl.glEnable(GL_POLYGON_OFFSET_FILL);
    gl.glPolygonOffset(-1.0f, -2.0f);
    gl.glActiveTexture(GL_TEXTURE4);
    gl.glBindTexture(GL_TEXTURE_2D, s.maps);
    const ShadeProgram *current = nullptr;
    unsigned currentLights = 0; // the lights (bit k: the k-th casting one) the program holds
    // The solid receivers first, then those that cut out clear texels. A
    // mesh is shaded for the lights over it alone.
    for (const bool cut : {false, true})
        for (const MeshDraw &mesh : scene.meshes)
        {
            if (!takesShadows(mesh) || (mesh.alphaType == 1 && scene.alphaTestPass) != cut)
                continue;
            Vector3 corners[8];
            worldCorners(mesh, corners);
            float lowX = 1e30f, lowY = 1e30f, lowZ = 1e30f, highX = -1e30f, highZ = -1e30f;
            for (const Vector3 &corner : corners)
            {
                lowX = std::min(lowX, corner.x), highX = std::max(highX, corner.x);
                lowY = std::min(lowY, corner.y);
                lowZ = std::min(lowZ, corner.z), highZ = std::max(highZ, corner.z);
            }
            unsigned over = 0;
            int count = 0;
            for (int k = 0; k < lights; ++k)
            {
                const float *r = lightOf(k).rectangle;
                if (lowX <= r[2] && highX >= r[0] && lowZ <= r[3] && highZ >= r[1] && lowY < lightOf(k).position[1])
                {
                    over |= 1u << k;
                    ++count;
                }
            }
            if (count == 0)
                continue;
            const ShadeProgram *p = s.shade(count, cut, renderer);
            if (p == nullptr)
                continue;
            if (p != current)
            {
                current = p;
                currentLights = 0;
                gl.glUseProgram(p->id);
                gl.glUniformMatrix4fv(p->viewProjection, 1, GL_FALSE, viewProjection.m);
                gl.glUniform1i(p->picture, 0);
                gl.glUniform1i(p->maps, 4);
                renderer.bendWorld(p->id);
            }
            if (over != currentLights)
            {
                currentLights = over;
                for (int k = 0, i = 0; k < lights; ++k)
                {
                    if ((over & (1u << k)) == 0)
                        continue;
                    const ShadowDraw &light = lightOf(k);
                    gl.glUniformMatrix4fv(p->lightViewProjections[i], 1, GL_FALSE, light.viewProjection.m);
                    gl.glUniform4f(p->rectangles[i], light.rectangle[0], light.rectangle[1], light.rectangle[2],
                                   light.rectangle[3]);
                    gl.glUniform3f(p->darkenings[i], light.darkening[0], light.darkening[1], light.darkening[2]);
                    gl.glUniform3f(p->positions[i], light.position[0], light.position[1], light.position[2]);
                    gl.glUniform2f(p->quarters[i], float(s.casting[k] % 2) * 0.5f, float(s.casting[k] / 2) * 0.5f);
                    ++i;
                }
            }
            s.bindPicture(mesh, scene, renderer);
            gl.glUniformMatrix4fv(p->world, 1, GL_FALSE, mesh.world.m);
            gl.glUniform2f(p->uvOffset, mesh.uvOffset[0], mesh.uvOffset[1]);
            gl.glDrawElements(GL_TRIANGLES, renderer.bindMesh(mesh.geometry), GL_UNSIGNED_INT, nullptr);
        }
    gl.glDisable(GL_POLYGON_OFFSET_FILL);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glActiveTexture(GL_TEXTURE0);
}

void GLShadows::release()
{
    Impl &s = *impl;
    if (!s.gl.loaded)
        return;
    if (s.mapProgram != 0)
    {
        s.gl.glDeleteProgram(s.mapProgram);
        s.gl.glDeleteTextures(1, &s.maps);
        s.gl.glDeleteFramebuffers(1, &s.mapFramebuffer);
    }
    for (auto &builds : s.shades)
        for (ShadeProgram &p : builds)
        {
            if (p.id != 0)
                s.gl.glDeleteProgram(p.id);
            p = ShadeProgram();
        }
    s.mapProgram = s.mapFramebuffer = s.maps = 0;
    s.complete = false;
    s.mapped = 0;
}

} // namespace vrell
