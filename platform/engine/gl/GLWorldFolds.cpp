#include "platform/engine/gl/GLWorldFolds.h"

#include <SDL.h>

#include <cmath>
#include <vector>

namespace vrell
{

bool GLWorldFolds::load(std::string &missing)
{
#define VARN_FOLD_GL_LOAD(name)                                                                              \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress(#name));                                   \
    if (name == nullptr)                                                                                     \
    {                                                                                                        \
        missing = #name;                                                                                     \
        return false;                                                                                        \
    }
    VARN_FOLD_GL_LOAD(glGenTextures)
    VARN_FOLD_GL_LOAD(glDeleteTextures)
    VARN_FOLD_GL_LOAD(glBindTexture)
    VARN_FOLD_GL_LOAD(glTexImage2D)
    VARN_FOLD_GL_LOAD(glTexParameteri)
    VARN_FOLD_GL_LOAD(glActiveTexture)
    VARN_FOLD_GL_LOAD(glGetUniformLocation)
    VARN_FOLD_GL_LOAD(glUniform1i)
    VARN_FOLD_GL_LOAD(glUniform2i)
#undef VARN_FOLD_GL_LOAD
    return true;
}

void GLWorldFolds::apply(GLuint program, const WorldFolds &folds)
{
    const GLint counts = glGetUniformLocation(program, "foldCounts");
    glUniform2i(counts, GLint(folds.positive.size()), GLint(folds.negative.size()));
    if (folds.empty())
        return;
    glActiveTexture(GL_TEXTURE0 + textureUnit);
    if (table == 0 || source != &folds || revision != folds.revision)
    {
        if (table == 0)
            glGenTextures(1, &table);
        glBindTexture(GL_TEXTURE_2D, table);
        std::vector<float> rows;
        rows.reserve((folds.positive.size() + folds.negative.size()) * 20);
        for (const std::vector<WorldFold> *side : {&folds.positive, &folds.negative})
            for (const WorldFold &fold : *side)
            {
                rows.insert(rows.end(), {std::fabs(fold.x), 0, 0, 0});
                rows.insert(rows.end(), fold.transform.m, fold.transform.m + 16);
            }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 5, GLsizei(rows.size() / 20), 0, GL_RGBA, GL_FLOAT,
                     rows.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        source = &folds;
        revision = folds.revision;
    }
    else
        glBindTexture(GL_TEXTURE_2D, table);
    glUniform1i(glGetUniformLocation(program, "foldTable"), textureUnit);
    glActiveTexture(GL_TEXTURE0);
}

void GLWorldFolds::release()
{
    if (table != 0 && glDeleteTextures != nullptr)
        glDeleteTextures(1, &table);
    table = 0;
}

} // namespace vrell
