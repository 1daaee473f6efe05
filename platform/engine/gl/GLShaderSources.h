// The GLSL sources of the OpenGL renderer's programs: pictures, lit and
// fogged meshes with their spot lights and shadows, and particles.
#pragma once
#include "platform/engine/gl/GLWorldFolds.h"

namespace vrell
{
namespace glshaders
{

inline const char *const vertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
uniform vec2 screen;
uniform float yScale; // -1 into render targets, whose rows run top-down as textures
out vec2 texCoord;
void main()
{
    // Window pixels, y down, to clip space.
    gl_Position = vec4(position.x / screen.x * 2.0 - 1.0, (1.0 - position.y / screen.y * 2.0) * yScale, 0.0, 1.0);
    texCoord = uv;
}
)";

inline const char *const fragmentShader = R"(#version 330 core
in vec2 texCoord;
uniform sampler2D picture;
uniform vec4 tint;
out vec4 color;
void main()
{
    color = texture(picture, texCoord) * tint;
}
)";

// Models: row-vector matrices uploaded as they are read as their transpose,
// so the matrix goes on the left. The world folds bend where a point is
// shown; its light is that of where it is.
inline const char *const meshVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
uniform mat4 world;
uniform mat4 viewProjection;
uniform vec2 uvOffset;
uniform vec3 eye;
out vec3 worldNormal;
out vec3 worldPosition;
out vec2 texCoord;
out float eyeDistance;
)" VARN_WORLD_FOLD_GLSL R"(
void main()
{
    vec4 placed = world * vec4(position, 1.0);
    worldPosition = placed.xyz;
    vec4 shown = bent(placed);
    gl_Position = viewProjection * shown;
    worldNormal = mat3(world) * normal;
    texCoord = uv + uvOffset;
    eyeDistance = distance(shown.xyz, eye);
}
)";

// Built for each mix of what a draw needs, so that a pixel runs only that
// (a software rasteriser runs every instruction on every pixel): after the
// version line come LIGHTS (the point lights reaching the draw, 0..5),
// SPOTS (bit k: projecting spot k reaches it), UNLIT (its picture carries
// its own light), CUT (clear texels are cut out), FOG and EFFECT (the
// level's colour effect is not neutral), each defined 0 or 1.
inline const char *const meshFragmentShader = R"(
in vec3 worldNormal;
in vec3 worldPosition;
in vec2 texCoord;
in float eyeDistance;
uniform sampler2D picture;
uniform vec4 tint;
uniform vec3 selfIllumination;
uniform vec3 sunTowards; // toward the model's sun
uniform float sunStrength;
uniform vec4 fogColor;
uniform vec2 fogRange;  // start, end
uniform float alphaCut; // texels of less alpha are cut out
uniform vec3 colorEffect;  // the level's contrast and brightness offsets, the scene effect's strength
uniform vec3 colorOffsets; // the level's red, green and blue offsets
#if LIGHTS > 0
uniform vec3 lightPositions[LIGHTS];
uniform vec3 lightColors[LIGHTS];
uniform float lightRanges[LIGHTS];
#endif
uniform mat4 spotViewProjections[2];
uniform vec3 spotPositions[2];
uniform vec3 spotColors[2];
uniform float spotRanges[2];
uniform sampler2D spotPicture0;
uniform sampler2D spotPicture1;
out vec4 color;
vec3 spotLight(int i, vec3 picture)
{
    float fade = max(1.0 - distance(worldPosition, spotPositions[i]) / spotRanges[i], 0.0);
    return picture * spotColors[i] * fade;
}
bool outsideSpot(vec4 projected)
{
    if (projected.w <= 0.0)
        return true;
    vec3 ndc = projected.xyz / projected.w;
    return abs(ndc.x) > 1.0 || abs(ndc.y) > 1.0 || ndc.z < 0.0 || ndc.z > 1.0;
}
vec2 spotUv(vec4 projected)
{
    vec3 ndc = projected.xyz / projected.w;
    return vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
}
void main()
{
    vec4 base = texture(picture, texCoord) * tint;
#if CUT
    if (base.a < alphaCut)
        discard;
#endif
#if UNLIT
    float lit = 1.0;
#else
    vec3 n = normalize(worldNormal);
    float lit = 0.45 + 0.55 * sunStrength * max(dot(n, sunTowards), 0.0);
#endif
    vec3 added = vec3(0.0);
#if LIGHTS > 0
    for (int i = 0; i < LIGHTS; ++i)
    {
        vec3 toLight = lightPositions[i] - worldPosition;
        float d = length(toLight);
        float reach = max(1.0 - d / lightRanges[i], 0.0);
#if UNLIT
        added += lightColors[i] * reach;
#else
        added += lightColors[i] * reach * max(dot(n, toLight / max(d, 0.0001)), 0.0);
#endif
    }
#endif
#if (SPOTS & 1) != 0
    {
        vec4 projected = spotViewProjections[0] * vec4(worldPosition, 1.0);
        if (!outsideSpot(projected))
            added += spotLight(0, texture(spotPicture0, spotUv(projected)).rgb);
    }
#endif
#if (SPOTS & 2) != 0
    {
        vec4 projected = spotViewProjections[1] * vec4(worldPosition, 1.0);
        if (!outsideSpot(projected))
            added += spotLight(1, texture(spotPicture1, spotUv(projected)).rgb);
    }
#endif
    vec3 shade = min(base.rgb * (lit + added) + selfIllumination * base.rgb, vec3(1.0));
#if EFFECT
    shade = clamp((shade - 0.5) * (1.0 + colorEffect.x) + 0.5 + colorEffect.y + colorOffsets, 0.0, 1.0);
    float grey = dot(shade, vec3(0.3, 0.59, 0.11));
    shade = mix(shade, vec3(grey * 0.8, grey * 1.05, grey * 0.6), colorEffect.z);
#endif
#if FOG
    float span = max(fogRange.y - fogRange.x, 0.0001);
    float fog = clamp((eyeDistance - fogRange.x) / span, 0.0, 1.0);
    shade = mix(shade, fogColor.rgb, fog);
#endif
    color = vec4(shade, base.a);
}
)";

// Particles: world positions already facing the camera, a colour a vertex.
inline const char *const particleVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 shade;
uniform mat4 viewProjection;
out vec2 texCoord;
out vec4 vertexColor;
)" VARN_WORLD_FOLD_GLSL R"(
void main()
{
    gl_Position = viewProjection * bent(vec4(position, 1.0));
    texCoord = uv;
    vertexColor = shade;
}
)";

inline const char *const particleFragmentShader = R"(#version 330 core
in vec2 texCoord;
in vec4 vertexColor;
uniform sampler2D picture;
out vec4 color;
void main()
{
    color = texture(picture, texCoord) * vertexColor;
}
)";

} // namespace glshaders
} // namespace vrell
