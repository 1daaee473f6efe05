// The OpenGL renderer's pictures: the quads of a frame drawn in runs, and
// the frame of pictures alone kept while it stands as it was.
#include "platform/engine/gl/GLRendererInternal.h"

#include <cmath>
#include <cstring>

namespace vrell
{
namespace glparts
{

// Draws a frame's content: meshes, then particles, then the pictures over both without depth
// testing. The pictures' quads are gathered into one buffer, and neighbours that share their state
// are merged into runs, so the scene's order holds. keepFrame notes the pictures and ambient of a
// frame, and sameAsKeptFrame later tells whether a scene still matches them. The count returned
// takes two polygons for every picture, even one left out.
int GLRenderer::drawContent(SceneData &scene, int width, int height)
{
    int polygons = drawMeshes(scene, width, height);
    polygons += drawParticles(scene, width, height);
    // The meshes and particles leave their own program, blending and vertex array behind, so all
    // the state pictures rely on is set again.
    gl.glDisable(GL_DEPTH_TEST);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glUseProgram(program);
    gl.glUniform2f(screenUniform, static_cast<float>(width), static_cast<float>(height));
    gl.glUniform1f(yScaleUniform, flipY ? -1.0f : 1.0f);
    gl.glUniform4f(tintUniform, 1, 1, 1, 1);
    gl.glUniform1i(pictureUniform, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindVertexArray(vertexArray);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // The quads of all pictures go up in one buffer and are drawn in
    // runs of one texture, tint, blending and wrap: a menu's glyphs are
    // a handful of draws, not one each.
    std::vector<PictureRun> &runs = pictureRuns;
    std::vector<float> &vertices = pictureVertices;
    // Clearing keeps the vectors' storage, so a frame no larger than an earlier one allocates
    // nothing.
    runs.clear();
    vertices.clear();
    for (const PictureDraw &picture : scene.pictures)
    {
        polygons += 2;
        // This may upload a texture and so change the binding. All uploads are over before the
        // drawing loop below binds its own.
        const Uploaded &uploaded = picture.texture ? uploadedOf(*picture.texture) : whiteUploaded;
        // A blended picture that adds nothing (a clear layer, or one
        // faded out) is left out; an opaque one is drawn unblended.
        if (picture.blendMode != 0 && (uploaded.clear || picture.tint[3] <= 0.0f))
            continue;
        // Only mode 2 can drop its blending: an additive picture needs what is behind it even when
        // opaque. The lowered mode also lets the picture join a run of unblended ones.
        int blend = picture.blendMode;
        if (blend == 2 && uploaded.opaque && picture.tint[3] >= 1.0f)
            blend = 0;
        float corners[4][2] = {{picture.x, picture.y},
                               {picture.x + picture.width, picture.y},
                               {picture.x + picture.width, picture.y + picture.height},
                               {picture.x, picture.y + picture.height}};
        if (picture.angle != 0)
        {
            // Turns the corners about the picture's centre. As y runs down, a positive angle is
            // clockwise: at 90 degrees a corner 10 to the right of the centre lands 10 below it.
            float cx = picture.x + picture.width / 2, cy = picture.y + picture.height / 2;
            float radians = picture.angle * 3.14159265f / 180.0f;
            float c = std::cos(radians), s = std::sin(radians);
            for (auto &corner : corners)
            {
                float dx = corner[0] - cx, dy = corner[1] - cy;
                corner[0] = cx + dx * c - dy * s;
                corner[1] = cy + dx * s + dy * c;
            }
        }
        float u1 = picture.u1, v1 = picture.v1, u2 = picture.u2, v2 = picture.v2;
        // Counted in vertices of four floats: after two quads the vector holds 48 floats, so the
        // third starts at vertex 12.
        const GLint first = static_cast<GLint>(vertices.size() / 4);
        // Two triangles, corners 0 1 2 and 0 2 3, written out in full as there is no index buffer.
        vertices.insert(vertices.end(),
                        {corners[0][0], corners[0][1], u1, v1, corners[1][0], corners[1][1], u2, v1,
                         corners[2][0], corners[2][1], u2, v2, corners[0][0], corners[0][1], u1, v1,
                         corners[2][0], corners[2][1], u2, v2, corners[3][0], corners[3][1], u1, v2});
        if (!runs.empty())
        {
            // Only the last run is tried. Joining an earlier one would draw this picture beneath
            // those in between.
            PictureRun &last = runs.back();
            if (last.texture == uploaded.name && last.blend == blend && last.wrap == picture.wrap &&
                std::memcmp(last.tint, picture.tint, sizeof last.tint) == 0)
            {
                last.count += 6;
                continue;
            }
        }
        runs.push_back({uploaded.name,
                        {picture.tint[0], picture.tint[1], picture.tint[2], picture.tint[3]},
                        blend,
                        picture.wrap,
                        first,
                        6});
    }
    if (!vertices.empty())
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                        vertices.data(), GL_STREAM_DRAW);
    int blending = -1; // the blend state set last: -1 none yet, 0 off, else the mode
    for (const PictureRun &run : runs)
    {
        if (run.blend != blending)
        {
            if (run.blend == 0)
                gl.glDisable(GL_BLEND);
            else
            {
                gl.glEnable(GL_BLEND);
                gl.glBlendFunc(GL_SRC_ALPHA, run.blend == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            }
            blending = run.blend;
        }
        gl.glUniform4f(tintUniform, run.tint[0], run.tint[1], run.tint[2], run.tint[3]);
        gl.glBindTexture(GL_TEXTURE_2D, run.texture);
        // Wrap belongs to the texture, and another run or a mesh may have left it different, so
        // each run sets it.
        GLint wrap = run.wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        gl.glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }

    return polygons;
}

// Whether the picture alone hides everything beneath it. It errs towards no: a turned picture is
// refused even if it would cover the frame, and so is an additive one. The texture's alpha is
// looked at last, as that may mean an upload.
bool GLRenderer::coversOpaquely(const PictureDraw &picture, int width, int height)
{
    if (picture.angle != 0 || picture.tint[3] < 1.0f || picture.x > 0 || picture.y > 0 ||
        picture.x + picture.width < width || picture.y + picture.height < height)
        return false;
    if (picture.blendMode == 0)
        return true;
    return picture.blendMode == 2 && (picture.texture ? uploadedOf(*picture.texture) : whiteUploaded).opaque;
}

// Leaves the texture out; sameAsKeptFrame compares that by identity and revision. The tint is
// compared byte by byte, so 0 and -0 count as different.
bool GLRenderer::sameValues(const PictureDraw &a, const PictureDraw &b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.u1 == b.u1 &&
           a.v1 == b.v1 && a.u2 == b.u2 && a.v2 == b.v2 && a.angle == b.angle && a.wrap == b.wrap &&
           a.blendMode == b.blendMode && std::memcmp(a.tint, b.tint, sizeof a.tint) == 0;
}

// Looks at pictures and ambient only: meshes, particles and keptFrameValid are not read here and
// are the caller's to check.
bool GLRenderer::sameAsKeptFrame(const SceneData &scene) const
{
    if (scene.pictures.size() != keptPictures.size() ||
        std::memcmp(&scene.ambient, &keptAmbient, sizeof keptAmbient) != 0)
        return false;
    for (size_t i = 0; i < keptPictures.size(); ++i)
    {
        const PictureDraw &picture = scene.pictures[i];
        const KeptPicture &kept = keptPictures[i];
        // The textured flag is needed because a weak pointer to a texture that is gone locks to
        // null, just like one for a picture that never had any.
        if (kept.textured != (picture.texture != nullptr) || !sameValues(kept.values, picture))
            return false;
        // The revision catches a texture whose pixels changed while the object stayed the same.
        if (picture.texture &&
            (kept.texture.lock() != picture.texture || kept.revision != picture.texture->revision))
            return false;
    }
    return true;
}

void GLRenderer::keepFrame(const SceneData &scene)
{
    keptPictures.resize(scene.pictures.size());
    for (size_t i = 0; i < keptPictures.size(); ++i)
    {
        const PictureDraw &picture = scene.pictures[i];
        KeptPicture &kept = keptPictures[i];
        kept.texture = picture.texture;
        kept.textured = picture.texture != nullptr;
        kept.revision = picture.texture ? picture.texture->revision : 0;
        kept.values = picture;
        // The copied values would otherwise share ownership and keep the texture alive; only the
        // weak pointer is to remember it.
        kept.values.texture.reset();
    }
    keptAmbient = scene.ambient;
    keptFrameValid = true;
}

} // namespace glparts
} // namespace vrell
