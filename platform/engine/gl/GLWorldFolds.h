// The world folds in OpenGL: the scene's folds as a table texture that the
// vertex stages read, each world point drawn through the transform of the
// nearest fold it lies beyond.
#pragma once
#include "platform/engine/World.h"

#include <GL/glcorearb.h>

// The vertex stage's part, for shaders that place world points: the table
// (a row a fold, the positive side's first, each side from the origin
// outwards: its distance from the origin, then its transform's four rows)
// and bent(), the point as the picture shows it. Each side is searched by
// halving; with no folds a point is left as it is.
#define VARN_WORLD_FOLD_GLSL \
    "uniform ivec2 foldCounts; // positive side, negative side\n" \
    "uniform sampler2D foldTable;\n" \
    "vec4 bent(vec4 placed)\n" \
    "{\n" \
    "    if (foldCounts.x + foldCounts.y == 0)\n" \
    "        return placed;\n" \
    "    bool negative = placed.x < 0.0;\n" \
    "    int first = negative ? foldCounts.x : 0;\n" \
    "    int low = 0, high = negative ? foldCounts.y : foldCounts.x;\n" \
    "    float reach = abs(placed.x);\n" \
    "    while (low < high)\n" \
    "    {\n" \
    "        int middle = (low + high) / 2;\n" \
    "        if (texelFetch(foldTable, ivec2(0, first + middle), 0).x < reach)\n" \
    "            low = middle + 1;\n" \
    "        else\n" \
    "            high = middle;\n" \
    "    }\n" \
    "    if (low == 0)\n" \
    "        return placed;\n" \
    "    int row = first + low - 1;\n" \
    "    mat4 fold = mat4(texelFetch(foldTable, ivec2(1, row), 0), texelFetch(foldTable, ivec2(2, row), 0),\n" \
    "                     texelFetch(foldTable, ivec2(3, row), 0), texelFetch(foldTable, ivec2(4, row), 0));\n" \
    "    return fold * placed;\n" \
    "}\n"

namespace vrell
{

struct GLFunctions;

class GLWorldFolds
{
  public:
    static constexpr int textureUnit = 7;

    // Calls through the renderer's table, which outlives it.
    explicit GLWorldFolds(const GLFunctions &gl) : gl(gl) {}

    // For the program in use: the table on its unit (uploaded again when
    // the folds changed) and the count on each side.
    void apply(GLuint program, const WorldFolds &folds);
    // The table goes (with the context still current).
    void release();

  private:
    const GLFunctions &gl;
    GLuint table = 0;
    const WorldFolds *source = nullptr; // the folds the table holds, at that revision
    uint32_t revision = 0;
};

} // namespace vrell
