// The OpenGL renderer's shader programs: the pictures' program, a build of
// the model program for each mix of what draws need, and their compiling and
// linking.
#include "platform/engine/gl/GLRendererInternal.h"
#include "platform/engine/gl/GLShaderSources.h"

#include <cstdio>

namespace vrell
{
namespace glparts
{

using namespace glshaders;

// Compiles and links the GLSL programs and looks up their uniforms. linkProgram builds a program
// from two sources by way of compile, and both return 0 on failure with a message in error.
// buildProgram makes the one program for pictures, while buildMeshProgram turns a key packed by
// drawMeshes into defines and builds the model program for that mix. useMeshProgram calls the
// latter once for each new key and keeps the result.
bool GLRenderer::buildProgram(std::string &error)
{
    program = linkProgram(vertexShader, fragmentShader, "OpenGL shader program did not link.", error);
    if (program == 0)
        return false;
    screenUniform = gl.glGetUniformLocation(program, "screen");
    yScaleUniform = gl.glGetUniformLocation(program, "yScale");
    tintUniform = gl.glGetUniformLocation(program, "tint");
    pictureUniform = gl.glGetUniformLocation(program, "picture");
    return true;
}

// On failure made.name is 0 and the message is dropped; the caller learns only of the false.
bool GLRenderer::buildMeshProgram(unsigned key, MeshProgram &made)
{
    // The mix, one define a line after the version line.
    std::string fragment = "#version 330 core\n";
    // Unpacks the key in the layout drawMeshes packs. 147 gives LIGHTS 3, SPOTS 2 (spot 1 alone)
    // and FOG 1, with the rest 0. SPOTS is a mask, not a count.
    const std::pair<const char *, unsigned> defines[] = {{"LIGHTS", key & 7},     {"SPOTS", key >> 3 & 3},
                                                         {"UNLIT", key >> 5 & 1}, {"CUT", key >> 6 & 1},
                                                         {"FOG", key >> 7 & 1},   {"EFFECT", key >> 8 & 1}};
    for (const auto &[name, value] : defines)
    {
        char line[32];
        std::snprintf(line, sizeof line, "#define %s %u\n", name, value);
        fragment += line;
    }
    // GLSL wants the version line before anything else, so the shared source has none of its own
    // and follows the defines.
    fragment += meshFragmentShader;
    std::string error;
    made.name =
        linkProgram(meshVertexShader, fragment.c_str(), "OpenGL model shader program did not link.", error);
    if (made.name == 0)
        return false;
    const GLuint program = made.name;
    // A uniform this mix leaves out has location -1, which the glUniform calls ignore. That lets
    // useMeshProgram set every uniform without looking at the key.
    const auto at = [this, program](const char *name) { return gl.glGetUniformLocation(program, name); };
    made.world = at("world");
    made.viewProjection = at("viewProjection");
    made.tint = at("tint");
    made.selfIllumination = at("selfIllumination");
    made.uvOffset = at("uvOffset");
    made.alphaCut = at("alphaCut");
    made.sunTowards = at("sunTowards");
    made.sunStrength = at("sunStrength");
    made.eye = at("eye");
    made.fogColor = at("fogColor");
    made.fogRange = at("fogRange");
    made.colorEffect = at("colorEffect");
    made.colorOffsets = at("colorOffsets");
    // An element of a uniform array, as "lightPositions[2]".
    const auto element = [&at](const char *array, int i)
    {
        char name[48];
        std::snprintf(name, sizeof name, "%s[%d]", array, i);
        return at(name);
    };
    // All five are asked for whatever LIGHTS is; elements past the build's array come back as -1.
    for (int i = 0; i < 5; ++i)
    {
        made.lightPositions[i] = element("lightPositions", i);
        made.lightColors[i] = element("lightColors", i);
        made.lightRanges[i] = element("lightRanges", i);
    }
    for (int i = 0; i < 2; ++i)
    {
        made.spotViewProjections[i] = element("spotViewProjections", i);
        made.spotPositions[i] = element("spotPositions", i);
        made.spotColors[i] = element("spotColors", i);
        made.spotRanges[i] = element("spotRanges", i);
    }
    // The pictures' texture units are the same in every frame.
    gl.glUseProgram(program);
    // Samplers hold a texture unit's number. Units 1 and 2 must match those drawMeshes binds the
    // spot pictures to.
    gl.glUniform1i(at("picture"), 0);
    gl.glUniform1i(at("spotPicture0"), 1);
    gl.glUniform1i(at("spotPicture1"), 2);
    // The new program was bound without useMeshProgram knowing, so its record is cleared and the
    // next use binds afresh.
    currentMeshProgram = nullptr;
    return true;
}

GLuint GLRenderer::linkProgram(const char *vertexSource, const char *fragmentSource, const char *linkError,
                               std::string &error)
{
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, error);
    // If the vertex shader fails, the fragment shader isn't tried, so error keeps the first
    // message.
    GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    if (vertex == 0 || fragment == 0)
        return 0;
    GLuint linked = gl.glCreateProgram();
    gl.glAttachShader(linked, vertex);
    gl.glAttachShader(linked, fragment);
    gl.glLinkProgram(linked);
    // Deleting an attached shader only marks it: it goes when the program does, so nothing else
    // has to track the two.
    gl.glDeleteShader(vertex);
    gl.glDeleteShader(fragment);
    GLint status = 0;
    gl.glGetProgramiv(linked, GL_LINK_STATUS, &status);
    if (!status)
    {
        // The caller's fixed text says which program failed; the driver's link log isn't read.
        error = linkError;
        gl.glDeleteProgram(linked);
        return 0;
    }
    return linked;
}

GLuint GLRenderer::compile(GLenum type, const char *source, std::string &error)
{
    GLuint shader = gl.glCreateShader(type);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        // Zero-filled and offered one byte less than its size, so the text always ends in a null;
        // a longer log is cut at 1023 characters.
        char text[1024] = {};
        gl.glGetShaderInfoLog(shader, sizeof(text) - 1, nullptr, text);
        error = std::string("OpenGL shader did not compile: ") + text;
        gl.glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace glparts
} // namespace vrell
