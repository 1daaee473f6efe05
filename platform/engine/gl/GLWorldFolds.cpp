/*
 * Packs the folds of both sides into one float texture and hands it, with the side counts, to the
 * program in use. The texture is kept between calls and refilled when the folds object or its
 * revision differs, or after release().
 */
#include "platform/engine/gl/GLWorldFolds.h"
#include "platform/engine/gl/GLFunctions.h"

#include <cmath>
#include <vector>

namespace vrell
{

void GLWorldFolds::apply(GLuint program, const WorldFolds &folds)
{
    const GLint counts = gl.glGetUniformLocation(program, "foldCounts");
    // Set even without folds: two zeros make bent() return before it reads the table.
    gl.glUniform2i(counts, GLint(folds.positive.size()), GLint(folds.negative.size()));
    if (folds.empty())
        return;
    gl.glActiveTexture(GL_TEXTURE0 + textureUnit);
    if (table == 0 || source != &folds || revision != folds.revision)
    {
        if (table == 0)
            gl.glGenTextures(1, &table);
        gl.glBindTexture(GL_TEXTURE_2D, table);
        std::vector<float> rows;
        rows.reserve((folds.positive.size() + folds.negative.size()) * 20);
        for (const std::vector<WorldFold> *side : {&folds.positive, &folds.negative})
            for (const WorldFold &fold : *side)
            {
                // Twenty floats a fold: two positive and one negative give 60, a 5 by 3 texture
                // whose negative side starts at row 2.
                rows.insert(rows.end(), {std::fabs(fold.x), 0, 0, 0});
                rows.insert(rows.end(), fold.transform.m, fold.transform.m + 16);
            }
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 5, GLsizei(rows.size() / 20), 0, GL_RGBA, GL_FLOAT,
                        rows.data());
        // The default minifying filter wants mipmaps, and only level 0 exists.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        source = &folds;
        revision = folds.revision;
    }
    else
        gl.glBindTexture(GL_TEXTURE_2D, table);
    gl.glUniform1i(gl.glGetUniformLocation(program, "foldTable"), textureUnit);
    gl.glActiveTexture(GL_TEXTURE0);
}

void GLWorldFolds::release()
{
    if (table != 0 && gl.glDeleteTextures != nullptr)
        gl.glDeleteTextures(1, &table);
    table = 0;
}

} // namespace vrell
