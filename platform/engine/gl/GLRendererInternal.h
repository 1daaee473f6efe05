// The OpenGL renderer's class, shared by its source files: the frame and its
// targets (GLRenderer.cpp), pictures, models, particles, textures and the
// shader programs (GLRenderer_<concern>.cpp). Nothing outside platform/engine/gl
// includes it.
#pragma once
#include "platform/engine/Renderer.h"
#include "platform/engine/gl/GLAnisotropy.h"
#include "platform/engine/gl/GLFunctions.h"
#include "platform/engine/gl/GLKeptGround.h"
#include "platform/engine/gl/GLShadows.h"
#include "platform/engine/gl/GLTarget.h"
#include "platform/engine/gl/GLWorldFolds.h"
#include "platform/win/sdl/WindowSDL.h"

#include <GL/glcorearb.h>
#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vrell
{
namespace glparts
{

class GLRenderer final : public Renderer
{
  public:
    ~GLRenderer() override { destroy(); }

    const char *getName() const override { return "OpenGL"; }
    unsigned int windowFlags() const override { return win::WindowOpenGL; }

    bool create(win::HWND newWindow, const Vrell3D_Settings &settings, std::string &error) override;
    int render(SceneData &scene, bool present) override;
    bool readFrame(Image &frame) override;
    int renderToTexture(SceneData &scene, TextureData &target, bool keep) override;
    bool readTexture(TextureData &texture, Image &pixels) override;
    bool renderTile(SceneData &scene, const TileView &tile, Image &pixels) override;
    void resetDevice() override;
    void releaseTexture(TextureData &texture) override;

  private:
    // [SECTION] What the frame is drawn with

    // What a frame of pictures alone was drawn from. The textures are held
    // weakly: a texture gone and another made in its place never matches.
    struct KeptPicture
    {
        std::weak_ptr<TextureData> texture;
        bool textured = false;
        uint32_t revision = 0;
        PictureDraw values; // without its texture
    };
    // Quads drawn with one texture, tint, blending and wrap.
    struct PictureRun
    {
        GLuint texture;
        float tint[4];
        int blend;
        bool wrap;
        GLint first;
        GLsizei count;
    };
    struct Uploaded
    {
        GLuint name = 0;
        uint32_t revision = 0;
        bool opaque = false; // every texel's alpha 255
        bool clear = false;  // every texel's alpha 0
        int anisotropy = 0;  // filtered for
        bool mipmapped = false;
    };
    struct MeshBuffers
    {
        std::weak_ptr<const Geometry> owner;
        GLuint array = 0, vertices = 0, indices = 0;
        GLsizei count = 0;
    };
    // A build of the model program for one mix of what draws need, with its
    // uniforms.
    struct MeshProgram
    {
        GLuint name = 0;
        unsigned frame = 0; // the frame whose shared values it holds
        GLint world = -1, viewProjection = -1, tint = -1, selfIllumination = -1, uvOffset = -1, alphaCut = -1,
              sunTowards = -1, sunStrength = -1, eye = -1, fogColor = -1, fogRange = -1, colorEffect = -1,
              colorOffsets = -1;
        GLint lightPositions[5] = {}, lightColors[5] = {}, lightRanges[5] = {};
        GLint spotViewProjections[2] = {}, spotPositions[2] = {}, spotColors[2] = {}, spotRanges[2] = {};
    };
    // The frame's values every build of the model program shares.
    struct MeshFrame
    {
        unsigned serial = 0;
        const Matrix *viewProjection = nullptr;
        const SceneData *scene = nullptr;
        int spots = 0;
        bool fog = false, effect = false;
        float fogStart = 0; // nearer than this, nothing is fogged
        Vector3 eye;
    };

    // [SECTION] The frame and its targets (GLRenderer.cpp)

    // The GPU copies of textures and meshes; they are uploaded again when
    // next drawn.
    void freeUploads();
    // The render target's texture as the colour of the target framebuffer,
    // with a depth buffer of its size; false when GL refuses the pair.
    bool bindTargetFramebuffer(TextureData &target);
    // The camera's view and projection for a picture of that size, upside
    // down into render targets.
    Matrix targetViewProjection(const CameraData &camera, int width, int height) const;
    // The framebuffer's pixels, rows top-down (GL rows run bottom-up).
    void readPixels(GLuint source, int width, int height, Image &out);
    // The framebuffer's pixels in GL's order of rows.
    void readRows(GLuint source, int width, int height, Image &out);
    void presentFrame(SDL_Window *sdl, int width, int height);
    void ensureFramebuffer(int width, int height);
    void destroy();

    // [SECTION] Pictures (GLRenderer_pictures.cpp)

    // The models, particles and pictures of the frame into the bound
    // framebuffer of that size; returns the polygons drawn.
    int drawContent(SceneData &scene, int width, int height);
    static bool sameValues(const PictureDraw &a, const PictureDraw &b);
    bool sameAsKeptFrame(const SceneData &scene) const;
    void keepFrame(const SceneData &scene);
    // Drawn as it stands, does the picture hide the whole window?
    bool coversOpaquely(const PictureDraw &picture, int width, int height);

    // [SECTION] Models (GLRenderer_models.cpp)

    MeshBuffers &buffersOf(const std::shared_ptr<const Geometry> &geometry);
    void freeBuffers(MeshBuffers &buffers);
    // The models of the frame, with depth; returns their triangles.
    int drawMeshes(SceneData &scene, int width, int height);
    // The shadow lights' maps, drawn before the frame's target is bound and
    // cleared: the software rasteriser then waits for one switch of
    // framebuffers, not two.
    void drawShadowMaps(SceneData &scene);
    // The renderer's meshes, textures and shader linking, lent to the
    // shadow pass.
    GLShadows::Renderer shadowRenderer(const SceneData &scene);
    // The build of the model program for the key, current and holding the
    // frame's shared values; null (and no models drawn from then on) when
    // its shaders do not build.
    const MeshProgram *useMeshProgram(unsigned key, const MeshFrame &frame);

    // [SECTION] Particles (GLRenderer_particles.cpp)

    // The particle batches of the frame, depth-tested against the models
    // but not writing depth; returns their triangles.
    int drawParticles(SceneData &scene, int width, int height);

    // [SECTION] Shader programs (GLRenderer_programs.cpp)

    bool buildMeshProgram(unsigned key, MeshProgram &made);
    bool buildProgram(std::string &error);
    // The program of the two shaders; 0 with the reason in error when either
    // does not compile or they do not link.
    GLuint linkProgram(const char *vertexSource, const char *fragmentSource, const char *linkError,
                       std::string &error);
    GLuint compile(GLenum type, const char *source, std::string &error);

    // [SECTION] Textures (GLRenderer_textures.cpp)

    GLuint uploadTexture(int width, int height, const uint8_t *rgba);
    GLuint textureOf(TextureData &texture) { return uploadedOf(texture).name; }
    // The texture on the GPU, uploaded again when its image changed; with
    // what its alpha says, read once per upload.
    const Uploaded &uploadedOf(TextureData &texture);

    // [SECTION] State

    win::HWND window = nullptr;
    SDL_GLContext context = nullptr;
    GLFunctions gl; // before the passes that call through it
    GLuint program = 0, vertexArray = 0, vertexBuffer = 0, whiteTexture = 0;
    GLint screenUniform = -1, tintUniform = -1, pictureUniform = -1, yScaleUniform = -1;
    // Drawing into a render target: the picture's top goes to the texture's
    // first row.
    bool flipY = false;
    // By the key of drawMeshes: the lights, the spots' bits, unlit, cut,
    // fog and colour effect.
    std::unordered_map<unsigned, MeshProgram> meshPrograms;
    const MeshProgram *currentMeshProgram = nullptr;
    unsigned meshFrameSerial = 0;
    bool meshProgramFailed = false; // its shaders did not build: models are not drawn
    GLShadows shadows{gl};
    GLKeptGround keptGround{gl};
    // In the frame drawn now: the leading ground draws copied from the kept
    // ground, and after how many draws the ground is to be kept (0 none).
    size_t groundSkipped = 0, groundKeptAfter = 0;
    GLWorldFolds worldFolds{gl};
    GLAnisotropy anisotropic{gl};
    int anisotropy = 0; // of the window scene's textures
    // What the kept ground was drawn with: its folds and anisotropy.
    const WorldFolds *groundFolds = nullptr;
    uint32_t groundFoldRevision = 0;
    int groundAnisotropy = 0;
    bool shadowMapsDrawn = false; // for the frame drawn next
    GLuint particleProgram = 0, particleArray = 0, particleBuffer = 0;
    bool particleProgramFailed = false;
    GLint particleViewProjection = -1, particlePicture = -1;
    std::unordered_map<const Geometry *, MeshBuffers> meshBuffers;
    GLuint framebuffer = 0, colorTexture = 0, depthBuffer = 0;
    // Render targets are drawn through a framebuffer of their own.
    GLuint targetFramebuffer = 0, targetDepth = 0;
    int targetDepthWidth = 0, targetDepthHeight = 0;
    int frameWidth = 0, frameHeight = 0;
    GLTarget tileTarget;
    std::unordered_map<uint32_t, Uploaded> textures;
    Uploaded whiteUploaded;
    // Kept between frames, so that a frame allocates nothing.
    std::vector<float> pictureVertices;
    std::vector<PictureRun> pictureRuns;
    // The frame the framebuffer holds, when it was drawn from pictures alone.
    std::vector<KeptPicture> keptPictures;
    Vrell3D_Color keptAmbient{};
    bool keptFrameValid = false;
    uint32_t nextTextureId = 1;
};

} // namespace glparts
} // namespace vrell
