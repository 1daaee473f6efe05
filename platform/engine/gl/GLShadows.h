// The shadow lights in OpenGL: each light draws the depth of what throws
// shadows, as seen from the light, into a map of its own; the meshes that
// take shadows are then drawn once more over the frame, multiplying it by
// the light's darkening where its map says the light is hidden.
#pragma once
#include "platform/engine/World.h"

#include <GL/glcorearb.h>

#include <functional>
#include <memory>
#include <string>

namespace vrell
{

struct GLFunctions;

// A point through a row-vector matrix, to clip space.
void toClip(const Matrix &m, float x, float y, float z, float out[4]);
// The corners of the geometry's bounds placed by the mesh's world matrix.
void worldCorners(const MeshDraw &mesh, Vector3 corners[8]);
// Whether any of the points can lie in the view: false when all lie
// beyond one side of it.
bool mayBeInView(const Matrix &viewProjection, const Vector3 *points, int count);

class GLShadows
{
  public:
    // What the renderer lends the pass: its copies of meshes and textures,
    // and its shader linking.
    struct Renderer
    {
        // Binds the geometry's vertex array; returns its index count.
        std::function<GLsizei(const std::shared_ptr<const Geometry> &)> bindMesh;
        std::function<GLuint(TextureData &)> texture;
        std::function<GLuint(const char *vertex, const char *fragment)> link; // 0 when it fails
        // The world folds for the program in use.
        std::function<void(GLuint program)> bendWorld;
        GLuint white = 0;
    };

    // Calls through the renderer's table, which outlives it.
    explicit GLShadows(const GLFunctions &gl);
    ~GLShadows();
    GLShadows(const GLShadows &) = delete;
    GLShadows &operator=(const GLShadows &) = delete;

    // Before the frame's meshes: the maps of the frame's shadow lights. The
    // frame's framebuffer and viewport are bound again afterwards. False
    // when no light throws a shadow this frame.
    bool drawMaps(const SceneData &scene, const Renderer &renderer);
    // After the meshes, with the frame's view: the shadows over them, kept
    // to the part of the picture the lights' rectangles can cover.
    void drawShadows(const SceneData &scene, const Matrix &viewProjection, int width, int height,
                     const Renderer &renderer);
    // The maps and programs go (with the context still current).
    void release();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace vrell
