// The OpenGL renderer's particle batches.
#include "platform/engine/gl/GLRendererInternal.h"
#include "platform/engine/gl/GLShaderSources.h"

namespace vrell
{
namespace glparts
{

using namespace glshaders;

// Draws the scene's particle batches, one draw call each, streaming their vertices through a
// single buffer. The program, vertex array and buffer are made on the first call that has
// particles; a failed link sets particleProgramFailed, and later calls return 0 at once.
// drawContent calls it after drawMeshes, so the meshes' depth can hide particles behind them.
// Depth writes and the pictures' vertex array are put back at the end, while blending is left for
// the caller to set.
int GLRenderer::drawParticles(SceneData &scene, int width, int height)
{
    if (scene.particles.empty() || particleProgramFailed)
        return 0;
    if (particleProgram == 0)
    {
        std::string error;
        particleProgram = linkProgram(particleVertexShader, particleFragmentShader,
                                      "OpenGL particle shader program did not link.", error);
        if (particleProgram == 0)
        {
            particleProgramFailed = true;
            return 0;
        }
        particleViewProjection = gl.glGetUniformLocation(particleProgram, "viewProjection");
        particlePicture = gl.glGetUniformLocation(particleProgram, "picture");
        gl.glGenVertexArrays(1, &particleArray);
        gl.glGenBuffers(1, &particleBuffer);
        gl.glBindVertexArray(particleArray);
        gl.glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
        // Nine floats a vertex: position, uv and colour, at bytes 0, 12 and 20 of 36.
        const GLsizei stride = 9 * sizeof(float);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                                 reinterpret_cast<void *>(3 * sizeof(float)));
        gl.glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                                 reinterpret_cast<void *>(5 * sizeof(float)));
        gl.glEnableVertexAttribArray(0);
        gl.glEnableVertexAttribArray(1);
        gl.glEnableVertexAttribArray(2);
    }
    Matrix viewProjection = targetViewProjection(scene.camera, width, height);
    if (scene.meshes.empty())
        gl.glDisable(GL_DEPTH_TEST);
    else
        gl.glEnable(GL_DEPTH_TEST);
    // Particles are tested against the meshes but leave no depth, so they don't cut holes in one
    // another.
    gl.glDepthMask(GL_FALSE);
    gl.glEnable(GL_BLEND);
    gl.glUseProgram(particleProgram);
    worldFolds.apply(particleProgram, scene.folds);
    gl.glUniformMatrix4fv(particleViewProjection, 1, GL_FALSE, viewProjection.m);
    gl.glUniform1i(particlePicture, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindVertexArray(particleArray);
    // The array buffer binding is not part of the vertex array, and glBufferData in the loop
    // writes to whatever is bound here.
    gl.glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    int triangles = 0;
    for (const ParticleDraw &draw : scene.particles)
    {
        if (draw.vertices.empty())
            continue;
        if (draw.blendType == 1)
            gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else if (draw.blendType == 2)
            gl.glBlendFunc(GL_DST_COLOR, GL_ZERO);
        else
            gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.glBindTexture(GL_TEXTURE_2D, draw.texture ? textureOf(*draw.texture) : whiteTexture);
        // Each batch replaces the buffer's whole store. The attribute pointers name the buffer,
        // not its store, so they stay good.
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(draw.vertices.size() * sizeof(float)),
                        draw.vertices.data(), GL_STREAM_DRAW);
        // 54 floats make 6 vertices, counted as 2 triangles; lines are drawn but not counted.
        const GLsizei vertexCount = static_cast<GLsizei>(draw.vertices.size() / 9);
        gl.glDrawArrays(draw.lines ? GL_LINES : GL_TRIANGLES, 0, vertexCount);
        if (!draw.lines)
            triangles += vertexCount / 3;
    }
    gl.glDepthMask(GL_TRUE);
    gl.glBindVertexArray(vertexArray);
    return triangles;
}

} // namespace glparts
} // namespace vrell
