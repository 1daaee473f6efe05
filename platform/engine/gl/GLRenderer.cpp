// OpenGL 3.3 core renderer through SDL2. Frames are drawn into an offscreen
// framebuffer, then copied to the window, so the current frame can always be
// read back for screenshots.
#include "platform/engine/Renderer.h"
#include "platform/engine/gl/GLKeptGround.h"
#include "platform/engine/gl/GLShaderSources.h"
#include "platform/engine/gl/GLAnisotropy.h"
#include "platform/engine/gl/GLShadows.h"
#include "platform/engine/gl/GLWorldFolds.h"
#include "platform/win/sdl/WindowSDL.h"

#include <GL/glcorearb.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <unordered_map>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARN_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VARN_LEAK_CHECKED 1
#endif

namespace vrell
{
namespace
{

#ifdef VARN_LEAK_CHECKED
// Mesa frees some of its memory only by unloading its driver, which the
// leak checker then reports without a name at exit. Keeping every library
// loaded once a context exists (the driver among them) leaves its memory
// reachable, so the report shows our own leaks alone.
void keepLibrariesLoaded()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *)
        {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#endif

// The GL entry points we use, loaded through SDL.
#define VARN_GL_FUNCTIONS(X)                                                                                 \
    X(PFNGLGETSTRINGPROC, glGetString)                                                                       \
    X(PFNGLGETERRORPROC, glGetError)                                                                         \
    X(PFNGLVIEWPORTPROC, glViewport)                                                                         \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                                                     \
    X(PFNGLCLEARPROC, glClear)                                                                               \
    X(PFNGLENABLEPROC, glEnable)                                                                             \
    X(PFNGLDISABLEPROC, glDisable)                                                                           \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                                                                       \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                                                     \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                                                     \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                                   \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                                                   \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                                             \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                                   \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                                     \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                                               \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                               \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                           \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                                     \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                           \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                                                 \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                                             \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                                         \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                                   \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                                         \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                                                   \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                                           \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                                           \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                                 \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                 \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                               \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                                   \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                         \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                                                 \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                               \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                 \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                   \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                                 \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                                               \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                     \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                     \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                       \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                                                       \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                                                       \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                                                       \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                           \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                                     \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                           \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                     \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                               \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                     \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                                     \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                           \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                                     \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                                                 \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                                         \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                                                       \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                                       \
    X(PFNGLDEPTHMASKPROC, glDepthMask)

struct GL
{
#define VARN_GL_FIELD(type, name) type name = nullptr;
    VARN_GL_FUNCTIONS(VARN_GL_FIELD)
#undef VARN_GL_FIELD

    bool load(std::string &missing)
    {
#define VARN_GL_LOAD(type, name)                                                                             \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                                             \
    if (name == nullptr)                                                                                     \
    {                                                                                                        \
        missing = #name;                                                                                     \
        return false;                                                                                        \
    }
        VARN_GL_FUNCTIONS(VARN_GL_LOAD)
#undef VARN_GL_LOAD
        return true;
    }
};

using namespace glshaders;

class GLRenderer final : public Renderer
{
  public:
    ~GLRenderer() override { destroy(); }

    const char *getName() const override { return "OpenGL"; }
    unsigned int windowFlags() const override { return win::WindowOpenGL; }

    bool create(win::HWND newWindow, const Vrell3D_Settings &settings, std::string &error) override
    {
        window = newWindow;
        SDL_Window *sdl = win::sdlWindowOf(window);
        context = SDL_GL_CreateContext(sdl);
        if (context == nullptr)
        {
            error = std::string("OpenGL 3.3 context creation failed: ") + SDL_GetError();
            return false;
        }
#ifdef VARN_LEAK_CHECKED
        keepLibrariesLoaded();
#endif
        std::string missing;
        if (!gl.load(missing) || !shadows.load(missing) || !keptGround.load(missing) ||
            !worldFolds.load(missing) || !anisotropic.load(missing))
        {
            error = "OpenGL function missing: " + missing;
            return false;
        }
        SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
        // The model program is built at the first model drawn: a menu has
        // none, and compiling shaders is a good part of a start.
        if (!buildProgram(error))
            return false;
        gl.glGenVertexArrays(1, &vertexArray);
        gl.glGenBuffers(1, &vertexBuffer);
        gl.glBindVertexArray(vertexArray);
        gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                                 reinterpret_cast<void *>(2 * sizeof(float)));
        gl.glEnableVertexAttribArray(0);
        gl.glEnableVertexAttribArray(1);
        // A white texel for pictures without a texture.
        uint8_t white[4] = {255, 255, 255, 255};
        whiteTexture = uploadTexture(1, 1, white);
        whiteUploaded = {whiteTexture, 0, true, false};
        return true;
    }

    int render(SceneData &scene, bool present) override
    {
        if (context == nullptr)
            return 0;
        SDL_Window *sdl = win::sdlWindowOf(window);
        SDL_GL_MakeCurrent(sdl, context);
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(sdl, &width, &height);
        if (width <= 0 || height <= 0)
            return 0;
        ensureFramebuffer(width, height);
        anisotropy = scene.anisotropy;
        // A ground bent or filtered otherwise than the kept one is drawn anew.
        if (&scene.folds != groundFolds || scene.folds.revision != groundFoldRevision ||
            anisotropy != groundAnisotropy)
        {
            keptGround.forget();
            groundFolds = &scene.folds;
            groundFoldRevision = scene.folds.revision;
            groundAnisotropy = anisotropy;
        }
        // An idle menu draws the same pictures frame after frame: the
        // framebuffer still holds them, and only the copy to the window is
        // needed.
        const bool flat = scene.meshes.empty() && scene.particles.empty();
        if (flat && keptFrameValid && sameAsKeptFrame(scene))
        {
            if (present)
                presentFrame(sdl, width, height);
            return 2 * static_cast<int>(scene.pictures.size());
        }
        drawShadowMaps(scene);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glViewport(0, 0, width, height);
        // Under a software rasteriser every full-window layer costs as much
        // as the whole frame: a first picture that covers the window
        // opaquely makes the colour clear needless.
        const bool covered =
            scene.meshes.empty() && !scene.pictures.empty() && coversOpaquely(scene.pictures.front(), width, height);
        // A ground as the frame before drew it is copied, not drawn again.
        const size_t ground = GLKeptGround::groundDraws(scene);
        const bool restored = keptGround.restore(scene, ground, width, height, framebuffer);
        // Depth is for models only.
        const GLbitfield clear = restored ? 0
                                          : (covered ? 0 : GL_COLOR_BUFFER_BIT) |
                                                (scene.meshes.empty() ? 0 : GL_DEPTH_BUFFER_BIT);
        gl.glClearColor(scene.ambient.r, scene.ambient.g, scene.ambient.b, 1.0f);
        if (clear != 0)
            gl.glClear(clear);
        groundSkipped = restored ? ground : 0;
        groundKeptAfter = keptGround.keepPending() ? ground : 0;
        const int polygons = drawContent(scene, width, height);
        groundSkipped = groundKeptAfter = 0;
        if (flat)
            keepFrame(scene);
        else
            keptFrameValid = false;
        if (present)
            presentFrame(sdl, width, height);
        return polygons;
    }

    bool readFrame(Image &frame) override
    {
        if (context == nullptr || framebuffer == 0)
            return false;
        SDL_GL_MakeCurrent(win::sdlWindowOf(window), context);
        readPixels(framebuffer, frameWidth, frameHeight, frame);
        return true;
    }

    int renderToTexture(SceneData &scene, TextureData &target, bool keep) override
    {
        if (context == nullptr)
            return 0;
        SDL_GL_MakeCurrent(win::sdlWindowOf(window), context);
        const int width = target.image.width, height = target.image.height;
        if (width <= 0 || height <= 0)
            return 0;
        drawShadowMaps(scene);
        if (!bindTargetFramebuffer(target))
            return 0;
        gl.glViewport(0, 0, width, height);
        gl.glClearColor(scene.ambient.r, scene.ambient.g, scene.ambient.b, 1.0f);
        gl.glClear((keep ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT);
        flipY = true;
        const int polygons = drawContent(scene, width, height);
        flipY = false;
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // The texture holds a new picture: frames that show it draw again,
        // and it is taken for neither a clear nor an opaque layer.
        Uploaded &uploaded = textures[target.rendererId];
        uploaded.revision = ++target.revision;
        uploaded.opaque = false;
        uploaded.clear = false;
        keptFrameValid = false;
        return polygons;
    }

    bool readTexture(TextureData &texture, Image &pixels) override
    {
        if (context == nullptr || !texture.renderTarget)
            return false;
        auto found = textures.find(texture.rendererId);
        if (found == textures.end() || found->second.revision != texture.revision)
            return false;
        SDL_GL_MakeCurrent(win::sdlWindowOf(window), context);
        if (!bindTargetFramebuffer(texture))
            return false;
        pixels.width = texture.image.width;
        pixels.height = texture.image.height;
        pixels.rgba.resize(static_cast<size_t>(pixels.width) * pixels.height * 4);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFramebuffer);
        gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Targets are drawn top row first, so rows come back top-down.
        gl.glReadPixels(0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        return true;
    }

    // [SECTION] Off-screen tiles

    bool renderTile(SceneData &scene, const TileView &tile, Image &pixels) override
    {
        if (context == nullptr || tile.width <= 0 || tile.height <= 0)
            return false;
        SDL_GL_MakeCurrent(win::sdlWindowOf(window), context);
        if (!ensureTileTarget(tile.width, tile.height))
            return false;
        drawShadowMaps(scene);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, tileFramebuffer);
        gl.glViewport(0, 0, tile.width, tile.height);
        gl.glClearColor(scene.ambient.r, scene.ambient.g, scene.ambient.b, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawMeshes(scene, tile.width, tile.height);
        drawParticles(scene, tile.width, tile.height);
        gl.glDisable(GL_DEPTH_TEST);
        readPixels(tileFramebuffer, tile.width, tile.height, pixels);
        // A tile is opaque, as the screen is: blended draws leave their
        // own alpha in the target.
        for (size_t i = 3; i < pixels.rgba.size(); i += 4)
            pixels.rgba[i] = 255;
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        return true;
    }

    void resetDevice() override
    {
        keptFrameValid = false;
        if (context == nullptr)
            return;
        SDL_GL_MakeCurrent(win::sdlWindowOf(window), context);
        freeUploads();
    }

    // The GPU copies of textures and meshes; they are uploaded again when
    // next drawn.
    void freeUploads()
    {
        keptGround.forget();
        for (auto &entry : textures)
            gl.glDeleteTextures(1, &entry.second.name);
        textures.clear();
        for (auto &entry : meshBuffers)
            freeBuffers(entry.second);
        meshBuffers.clear();
    }

    void releaseTexture(TextureData &texture) override
    {
        keptFrameValid = false;
        auto found = textures.find(texture.rendererId);
        if (found == textures.end())
            return;
        if (context != nullptr)
        {
            SDL_GL_MakeCurrent(win::sdlWindowOf(window), context);
            gl.glDeleteTextures(1, &found->second.name);
        }
        textures.erase(found);
        texture.rendererId = 0;
    }

  private:
    // The render target's texture as the colour of the target framebuffer,
    // with a depth buffer of its size; false when GL refuses the pair.
    bool bindTargetFramebuffer(TextureData &target)
    {
        const int width = target.image.width, height = target.image.height;
        const GLuint colour = uploadedOf(target).name;
        if (colour == whiteTexture)
            return false;
        if (targetFramebuffer == 0)
        {
            gl.glGenFramebuffers(1, &targetFramebuffer);
            gl.glGenRenderbuffers(1, &targetDepth);
        }
        gl.glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
        if (width != targetDepthWidth || height != targetDepthHeight)
        {
            gl.glBindRenderbuffer(GL_RENDERBUFFER, targetDepth);
            gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, targetDepth);
            targetDepthWidth = width;
            targetDepthHeight = height;
        }
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            return true;
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        return false;
    }

    // The camera's view and projection for a picture of that size, upside
    // down into render targets.
    Matrix targetViewProjection(const CameraData &camera, int width, int height) const
    {
        Matrix viewProjection = cameraViewProjection(camera, static_cast<float>(width) / height);
        if (flipY)
            for (int row = 0; row < 4; ++row)
                viewProjection.m[4 * row + 1] = -viewProjection.m[4 * row + 1];
        return viewProjection;
    }

    // The models, particles and pictures of the frame into the bound
    // framebuffer of that size; returns the polygons drawn.
    int drawContent(SceneData &scene, int width, int height)
    {
        int polygons = drawMeshes(scene, width, height);
        polygons += drawParticles(scene, width, height);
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
        runs.clear();
        vertices.clear();
        for (const PictureDraw &picture : scene.pictures)
        {
            polygons += 2;
            const Uploaded &uploaded = picture.texture ? uploadedOf(*picture.texture) : whiteUploaded;
            // A blended picture that adds nothing (a clear layer, or one
            // faded out) is left out; an opaque one is drawn unblended.
            if (picture.blendMode != 0 && (uploaded.clear || picture.tint[3] <= 0.0f))
                continue;
            int blend = picture.blendMode;
            if (blend == 2 && uploaded.opaque && picture.tint[3] >= 1.0f)
                blend = 0;
            float corners[4][2] = {{picture.x, picture.y},
                                   {picture.x + picture.width, picture.y},
                                   {picture.x + picture.width, picture.y + picture.height},
                                   {picture.x, picture.y + picture.height}};
            if (picture.angle != 0)
            {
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
            const GLint first = static_cast<GLint>(vertices.size() / 4);
            vertices.insert(vertices.end(), {corners[0][0], corners[0][1], u1, v1, corners[1][0], corners[1][1], u2,
                                             v1, corners[2][0], corners[2][1], u2, v2, corners[0][0], corners[0][1],
                                             u1, v1, corners[2][0], corners[2][1], u2, v2, corners[3][0],
                                             corners[3][1], u1, v2});
            if (!runs.empty())
            {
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
            GLint wrap = run.wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            gl.glDrawArrays(GL_TRIANGLES, run.first, run.count);
        }

        return polygons;
    }

    // The framebuffer's pixels, rows top-down (GL rows run bottom-up).
    void readPixels(GLuint source, int width, int height, Image &out)
    {
        out.width = width;
        out.height = height;
        out.rgba.resize(static_cast<size_t>(width) * height * 4);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
        size_t row = static_cast<size_t>(width) * 4;
        std::vector<uint8_t> swap(row);
        for (int y = 0; y < height / 2; ++y)
        {
            uint8_t *top = &out.rgba[y * row];
            uint8_t *bottom = &out.rgba[(height - 1 - y) * row];
            memcpy(swap.data(), top, row);
            memcpy(top, bottom, row);
            memcpy(bottom, swap.data(), row);
        }
    }

    // The tile target: colour and depth of the tile's size, made again only
    // when the size changes. False when the driver refuses it.
    bool ensureTileTarget(int width, int height)
    {
        if (tileFramebuffer != 0 && width == tileWidth && height == tileHeight)
            return true;
        freeTileTarget();
        gl.glGenRenderbuffers(1, &tileColor);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, tileColor);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        gl.glGenRenderbuffers(1, &tileDepth);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, tileDepth);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        gl.glGenFramebuffers(1, &tileFramebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, tileFramebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, tileColor);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, tileDepth);
        const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        if (!complete)
        {
            freeTileTarget();
            return false;
        }
        tileWidth = width;
        tileHeight = height;
        return true;
    }

    void freeTileTarget()
    {
        if (tileFramebuffer != 0)
            gl.glDeleteFramebuffers(1, &tileFramebuffer);
        if (tileColor != 0)
            gl.glDeleteRenderbuffers(1, &tileColor);
        if (tileDepth != 0)
            gl.glDeleteRenderbuffers(1, &tileDepth);
        tileFramebuffer = tileColor = tileDepth = 0;
        tileWidth = tileHeight = 0;
    }

    void presentFrame(SDL_Window *sdl, int width, int height)
    {
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(sdl);
    }

    // What a frame of pictures alone was drawn from. The textures are held
    // weakly: a texture gone and another made in its place never matches.
    struct KeptPicture
    {
        std::weak_ptr<TextureData> texture;
        bool textured = false;
        uint32_t revision = 0;
        PictureDraw values; // without its texture
    };

    static bool sameValues(const PictureDraw &a, const PictureDraw &b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.u1 == b.u1 &&
               a.v1 == b.v1 && a.u2 == b.u2 && a.v2 == b.v2 && a.angle == b.angle && a.wrap == b.wrap &&
               a.blendMode == b.blendMode && std::memcmp(a.tint, b.tint, sizeof a.tint) == 0;
    }

    bool sameAsKeptFrame(const SceneData &scene) const
    {
        if (scene.pictures.size() != keptPictures.size() ||
            std::memcmp(&scene.ambient, &keptAmbient, sizeof keptAmbient) != 0)
            return false;
        for (size_t i = 0; i < keptPictures.size(); ++i)
        {
            const PictureDraw &picture = scene.pictures[i];
            const KeptPicture &kept = keptPictures[i];
            if (kept.textured != (picture.texture != nullptr) || !sameValues(kept.values, picture))
                return false;
            if (picture.texture &&
                (kept.texture.lock() != picture.texture || kept.revision != picture.texture->revision))
                return false;
        }
        return true;
    }

    void keepFrame(const SceneData &scene)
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
            kept.values.texture.reset();
        }
        keptAmbient = scene.ambient;
        keptFrameValid = true;
    }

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

    MeshBuffers &buffersOf(const std::shared_ptr<const Geometry> &geometry)
    {
        MeshBuffers &buffers = meshBuffers[geometry.get()];
        if (buffers.array != 0 && !buffers.owner.expired())
            return buffers;
        if (buffers.array != 0)
            freeBuffers(buffers);
        buffers.owner = geometry;
        std::vector<float> interleaved;
        interleaved.reserve(geometry->positions.size() * 8);
        for (size_t i = 0; i < geometry->positions.size(); ++i)
        {
            const Vector3 &p = geometry->positions[i], &n = geometry->normals[i];
            interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, geometry->uvs[2 * i],
                                                   geometry->uvs[2 * i + 1]});
        }
        gl.glGenVertexArrays(1, &buffers.array);
        gl.glGenBuffers(1, &buffers.vertices);
        gl.glGenBuffers(1, &buffers.indices);
        gl.glBindVertexArray(buffers.array);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers.vertices);
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                        interleaved.data(), GL_STATIC_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indices);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry->indices.size() * 4),
                        geometry->indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = 8 * sizeof(float);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                 reinterpret_cast<void *>(3 * sizeof(float)));
        gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                 reinterpret_cast<void *>(6 * sizeof(float)));
        gl.glEnableVertexAttribArray(0);
        gl.glEnableVertexAttribArray(1);
        gl.glEnableVertexAttribArray(2);
        buffers.count = static_cast<GLsizei>(geometry->indices.size());
        return buffers;
    }

    void freeBuffers(MeshBuffers &buffers)
    {
        gl.glDeleteVertexArrays(1, &buffers.array);
        gl.glDeleteBuffers(1, &buffers.vertices);
        gl.glDeleteBuffers(1, &buffers.indices);
        buffers = MeshBuffers();
    }

    // The models of the frame, with depth; returns their triangles.
    int drawMeshes(SceneData &scene, int width, int height)
    {
        // Buffers of geometry that is gone.
        for (auto it = meshBuffers.begin(); it != meshBuffers.end();)
            if (it->second.owner.expired())
            {
                freeBuffers(it->second);
                it = meshBuffers.erase(it);
            }
            else
                ++it;
        if (scene.meshes.empty())
            return 0;
        if (meshProgramFailed)
            return 0;
        const bool shadowed = shadowMapsDrawn;
        shadowMapsDrawn = false;
        int triangles = 0;
        Matrix viewProjection = targetViewProjection(scene.camera, width, height);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LEQUAL);
        MeshFrame frame;
        frame.serial = ++meshFrameSerial;
        currentMeshProgram = nullptr;
        frame.viewProjection = &viewProjection;
        frame.scene = &scene;
        frame.spots = std::min<int>(int(scene.spots.size()), 2);
        const ColorEffectData &effect = scene.colorEffect;
        frame.fog = scene.lastFog.enabled;
        frame.effect = effect.contrast != 0 || effect.brightness != 0 || effect.offsets.r != 0 ||
                       effect.offsets.g != 0 || effect.offsets.b != 0 || scene.lastEffectStrength != 0;
        for (int i = 0; i < frame.spots; ++i)
        {
            gl.glActiveTexture(GL_TEXTURE1 + GLenum(i));
            gl.glBindTexture(GL_TEXTURE_2D, textureOf(*scene.spots[size_t(i)].texture));
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        gl.glActiveTexture(GL_TEXTURE0);
        for (size_t m = 0; m < scene.meshes.size(); ++m)
        {
            const MeshDraw &mesh = scene.meshes[m];
            if (m == groundKeptAfter && m > 0)
            {
                keptGround.keep(framebuffer);
                currentMeshProgram = nullptr;
            }
            if (m < groundSkipped)
            {
                triangles += int(mesh.geometry->indices.size() / 3);
                continue;
            }
            if (mesh.geometry->indices.empty())
                continue;
            // Only the lights that reach the mesh's bounds shade it: a light
            // out of its reach adds nothing to any of its pixels.
            Vector3 corners[8];
            worldCorners(mesh, corners);
            Vector3 low = corners[0], high = corners[0];
            for (const Vector3 &corner : corners)
            {
                low = Vector3(std::min(low.x, corner.x), std::min(low.y, corner.y), std::min(low.z, corner.z));
                high = Vector3(std::max(high.x, corner.x), std::max(high.y, corner.y), std::max(high.z, corner.z));
            }
            const auto reaches = [&low, &high](const float at[3], float range)
            {
                float squared = 0;
                const float lows[3] = {low.x, low.y, low.z}, highs[3] = {high.x, high.y, high.z};
                for (int c = 0; c < 3; ++c)
                {
                    const float d = std::max({lows[c] - at[c], 0.0f, at[c] - highs[c]});
                    squared += d * d;
                }
                return squared < range * range;
            };
            const MeshLight *lights[5];
            int lightCount = 0;
            for (int i = 0; i < mesh.lightCount; ++i)
                if (reaches(mesh.lights[i].position, mesh.lights[i].range))
                    lights[lightCount++] = &mesh.lights[i];
            unsigned spotMask = 0;
            // Fake light quads take no further light.
            for (int i = 0; i < frame.spots && mesh.alphaType != 3; ++i)
            {
                const SpotDraw &spot = scene.spots[size_t(i)];
                if (reaches(spot.position, spot.range) && mayBeInView(spot.viewProjection, corners, 8))
                    spotMask |= 1u << i;
            }
            const bool cut = mesh.alphaType == 1 && scene.alphaTestPass;
            const unsigned key = unsigned(lightCount) | spotMask << 3 | unsigned(mesh.unlit) << 5 |
                                 unsigned(cut) << 6 | unsigned(frame.fog) << 7 | unsigned(frame.effect) << 8;
            const MeshProgram *program = useMeshProgram(key, frame);
            if (program == nullptr)
                break;
            const MeshProgram &p = *program;
            switch (mesh.alphaType)
            {
            case 2:
                gl.glEnable(GL_BLEND);
                gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case 3:
                gl.glEnable(GL_BLEND);
                gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                break;
            case 4:
                gl.glEnable(GL_BLEND);
                gl.glBlendFunc(GL_DST_COLOR, GL_ZERO);
                break;
            default:
                if (mesh.color[3] < 1.0f)
                {
                    gl.glEnable(GL_BLEND);
                    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                }
                else
                    gl.glDisable(GL_BLEND);
            }
            gl.glDepthMask(mesh.alphaType >= 2 || mesh.color[3] < 1.0f ? GL_FALSE : GL_TRUE);
            gl.glUniformMatrix4fv(p.world, 1, GL_FALSE, mesh.world.m);
            gl.glUniform4f(p.tint, mesh.color[0], mesh.color[1], mesh.color[2], mesh.color[3]);
            gl.glUniform3f(p.selfIllumination, mesh.selfIllumination[0], mesh.selfIllumination[1],
                           mesh.selfIllumination[2]);
            gl.glUniform2f(p.uvOffset, mesh.uvOffset[0], mesh.uvOffset[1]);
            if (!mesh.unlit)
            {
                // The scene's fixed light, or the model's own sunlight.
                Vector3 towards(0.3f, 0.8f, -0.5f);
                float strength = 1;
                if (mesh.ownSunlight)
                {
                    towards = Vector3(-mesh.sunDirection[0], -mesh.sunDirection[1], -mesh.sunDirection[2]);
                    strength = mesh.sunStrength;
                }
                const float length = towards.getLength();
                if (length > 0)
                    towards = towards * (1.0f / length);
                else
                    strength = 0;
                gl.glUniform3f(p.sunTowards, towards.x, towards.y, towards.z);
                gl.glUniform1f(p.sunStrength, strength);
            }
            for (int i = 0; i < lightCount; ++i)
            {
                const MeshLight &light = *lights[i];
                gl.glUniform3f(p.lightPositions[i], light.position[0], light.position[1], light.position[2]);
                gl.glUniform3f(p.lightColors[i], light.colour[0], light.colour[1], light.colour[2]);
                gl.glUniform1f(p.lightRanges[i], light.range);
            }
            gl.glBindTexture(GL_TEXTURE_2D, mesh.texture ? textureOf(*mesh.texture) : whiteTexture);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            MeshBuffers &buffers = buffersOf(mesh.geometry);
            gl.glBindVertexArray(buffers.array);
            gl.glDrawElements(GL_TRIANGLES, buffers.count, GL_UNSIGNED_INT, nullptr);
            triangles += buffers.count / 3;
        }
        if (groundKeptAfter == scene.meshes.size() && groundKeptAfter > 0)
            keptGround.keep(framebuffer);
        if (shadowed)
            shadows.drawShadows(scene, viewProjection, width, height, shadowRenderer(scene));
        gl.glDepthMask(GL_TRUE);
        return triangles;
    }

    // The shadow lights' maps, drawn before the frame's target is bound and
    // cleared: the software rasteriser then waits for one switch of
    // framebuffers, not two.
    void drawShadowMaps(SceneData &scene)
    {
        shadowMapsDrawn = !meshProgramFailed && shadows.drawMaps(scene, shadowRenderer(scene));
    }

    // The renderer's meshes, textures and shader linking, lent to the
    // shadow pass.
    GLShadows::Renderer shadowRenderer(const SceneData &scene)
    {
        GLShadows::Renderer lent;
        lent.bindMesh = [this](const std::shared_ptr<const Geometry> &geometry)
        {
            MeshBuffers &buffers = buffersOf(geometry);
            gl.glBindVertexArray(buffers.array);
            return buffers.count;
        };
        lent.texture = [this](TextureData &texture) { return textureOf(texture); };
        lent.link = [this](const char *vertex, const char *fragment)
        {
            std::string error;
            return linkProgram(vertex, fragment, "OpenGL shadow shader program did not link.", error);
        };
        lent.white = whiteTexture;
        lent.bendWorld = [this, &scene](GLuint program) { worldFolds.apply(program, scene.folds); };
        return lent;
    }

    // The particle batches of the frame, depth-tested against the models
    // but not writing depth; returns their triangles.
    int drawParticles(SceneData &scene, int width, int height)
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
            const GLsizei stride = 9 * sizeof(float);
            gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
            gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(3 * sizeof(float)));
            gl.glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(5 * sizeof(float)));
            gl.glEnableVertexAttribArray(0);
            gl.glEnableVertexAttribArray(1);
            gl.glEnableVertexAttribArray(2);
        }
        Matrix viewProjection = targetViewProjection(scene.camera, width, height);
        if (scene.meshes.empty())
            gl.glDisable(GL_DEPTH_TEST);
        else
            gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthMask(GL_FALSE);
        gl.glEnable(GL_BLEND);
        gl.glUseProgram(particleProgram);
        worldFolds.apply(particleProgram, scene.folds);
        gl.glUniformMatrix4fv(particleViewProjection, 1, GL_FALSE, viewProjection.m);
        gl.glUniform1i(particlePicture, 0);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindVertexArray(particleArray);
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
            gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(draw.vertices.size() * sizeof(float)),
                            draw.vertices.data(), GL_STREAM_DRAW);
            const GLsizei vertexCount = static_cast<GLsizei>(draw.vertices.size() / 9);
            gl.glDrawArrays(draw.lines ? GL_LINES : GL_TRIANGLES, 0, vertexCount);
            if (!draw.lines)
                triangles += vertexCount / 3;
        }
        gl.glDepthMask(GL_TRUE);
        gl.glBindVertexArray(vertexArray);
        return triangles;
    }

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
    };

    // The build of the model program for the key, current and holding the
    // frame's shared values; null (and no models drawn from then on) when
    // its shaders do not build.
    const MeshProgram *useMeshProgram(unsigned key, const MeshFrame &frame)
    {
        auto found = meshPrograms.find(key);
        if (found == meshPrograms.end())
        {
            MeshProgram made;
            if (!buildMeshProgram(key, made))
            {
                meshProgramFailed = true;
                return nullptr;
            }
            found = meshPrograms.emplace(key, made).first;
        }
        MeshProgram &p = found->second;
        if (&p == currentMeshProgram && p.frame == frame.serial)
            return &p;
        gl.glUseProgram(p.name);
        currentMeshProgram = &p;
        if (p.frame == frame.serial)
            return &p;
        p.frame = frame.serial;
        const SceneData &scene = *frame.scene;
        worldFolds.apply(p.name, scene.folds);
        gl.glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, frame.viewProjection->m);
        gl.glUniform3f(p.eye, scene.camera.position[0], scene.camera.position[1], scene.camera.position[2]);
        const FogData &fog = scene.lastFog;
        gl.glUniform4f(p.fogColor, fog.color.r, fog.color.g, fog.color.b, fog.enabled ? 1.0f : 0.0f);
        gl.glUniform2f(p.fogRange, fog.start, fog.end);
        const ColorEffectData &effect = scene.colorEffect;
        gl.glUniform3f(p.colorEffect, effect.contrast, effect.brightness, scene.lastEffectStrength);
        gl.glUniform3f(p.colorOffsets, effect.offsets.r, effect.offsets.g, effect.offsets.b);
        gl.glUniform1f(p.alphaCut, 0.5f);
        for (int i = 0; i < frame.spots; ++i)
        {
            const SpotDraw &spot = scene.spots[size_t(i)];
            gl.glUniformMatrix4fv(p.spotViewProjections[i], 1, GL_FALSE, spot.viewProjection.m);
            gl.glUniform3f(p.spotPositions[i], spot.position[0], spot.position[1], spot.position[2]);
            gl.glUniform3f(p.spotColors[i], spot.colour[0], spot.colour[1], spot.colour[2]);
            gl.glUniform1f(p.spotRanges[i], spot.range);
        }
        return &p;
    }

    bool buildMeshProgram(unsigned key, MeshProgram &made)
    {
        // The mix, one define a line after the version line.
        std::string fragment = "#version 330 core\n";
        const std::pair<const char *, unsigned> defines[] = {{"LIGHTS", key & 7},     {"SPOTS", key >> 3 & 3},
                                                             {"UNLIT", key >> 5 & 1}, {"CUT", key >> 6 & 1},
                                                             {"FOG", key >> 7 & 1},   {"EFFECT", key >> 8 & 1}};
        for (const auto &[name, value] : defines)
        {
            char line[32];
            std::snprintf(line, sizeof line, "#define %s %u\n", name, value);
            fragment += line;
        }
        fragment += meshFragmentShader;
        std::string error;
        made.name = linkProgram(meshVertexShader, fragment.c_str(), "OpenGL model shader program did not link.",
                                error);
        if (made.name == 0)
            return false;
        const GLuint program = made.name;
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
        for (int i = 0; i < 5; ++i)
        {
            char name[32];
            const auto indexed = [&name, i](const char *array)
            {
                std::snprintf(name, sizeof name, "%s[%d]", array, i);
                return name;
            };
            made.lightPositions[i] = at(indexed("lightPositions"));
            made.lightColors[i] = at(indexed("lightColors"));
            made.lightRanges[i] = at(indexed("lightRanges"));
        }
        for (int i = 0; i < 2; ++i)
        {
            char name[32];
            const auto indexed = [&name, i](const char *array)
            {
                std::snprintf(name, sizeof name, "%s[%d]", array, i);
                return name;
            };
            made.spotViewProjections[i] = at(indexed("spotViewProjections"));
            made.spotPositions[i] = at(indexed("spotPositions"));
            made.spotColors[i] = at(indexed("spotColors"));
            made.spotRanges[i] = at(indexed("spotRanges"));
        }
        // The pictures' texture units are the same in every frame.
        gl.glUseProgram(program);
        gl.glUniform1i(at("picture"), 0);
        gl.glUniform1i(at("spotPicture0"), 1);
        gl.glUniform1i(at("spotPicture1"), 2);
        currentMeshProgram = nullptr;
        return true;
    }

    bool buildProgram(std::string &error)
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

    // The program of the two shaders; 0 with the reason in error when either
    // does not compile or they do not link.
    GLuint linkProgram(const char *vertexSource, const char *fragmentSource, const char *linkError,
                       std::string &error)
    {
        GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, error);
        GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
        if (vertex == 0 || fragment == 0)
            return 0;
        GLuint linked = gl.glCreateProgram();
        gl.glAttachShader(linked, vertex);
        gl.glAttachShader(linked, fragment);
        gl.glLinkProgram(linked);
        gl.glDeleteShader(vertex);
        gl.glDeleteShader(fragment);
        GLint status = 0;
        gl.glGetProgramiv(linked, GL_LINK_STATUS, &status);
        if (!status)
        {
            error = linkError;
            gl.glDeleteProgram(linked);
            return 0;
        }
        return linked;
    }

    GLuint compile(GLenum type, const char *source, std::string &error)
    {
        GLuint shader = gl.glCreateShader(type);
        gl.glShaderSource(shader, 1, &source, nullptr);
        gl.glCompileShader(shader);
        GLint ok = 0;
        gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok)
        {
            char text[1024] = {};
            gl.glGetShaderInfoLog(shader, sizeof(text) - 1, nullptr, text);
            error = std::string("OpenGL shader did not compile: ") + text;
            gl.glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    GLuint uploadTexture(int width, int height, const uint8_t *rgba)
    {
        GLuint name = 0;
        gl.glGenTextures(1, &name);
        gl.glBindTexture(GL_TEXTURE_2D, name);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return name;
    }

    GLuint textureOf(TextureData &texture) { return uploadedOf(texture).name; }

    // The texture on the GPU, uploaded again when its image changed; with
    // what its alpha says, read once per upload.
    const Uploaded &uploadedOf(TextureData &texture)
    {
        auto found = textures.find(texture.rendererId);
        if (found != textures.end())
        {
            if (found->second.revision == texture.revision)
            {
                Uploaded &kept = found->second;
                if (kept.anisotropy != anisotropy && !texture.renderTarget)
                {
                    anisotropic.filter(kept.name, anisotropy, kept.mipmapped);
                    kept.anisotropy = anisotropy;
                }
                return kept;
            }
            gl.glDeleteTextures(1, &found->second.name);
            textures.erase(found);
        }
        decodedImage(texture);
        if (texture.image.width <= 0 || texture.image.height <= 0)
            return whiteUploaded;
        Uploaded made{uploadTexture(texture.image.width, texture.image.height, texture.image.rgba.data()),
                      texture.revision, true, true};
        const std::vector<uint8_t> &rgba = texture.image.rgba;
        for (size_t i = 3; i < rgba.size() && (made.opaque || made.clear); i += 4)
        {
            made.opaque = made.opaque && rgba[i] == 255;
            made.clear = made.clear && rgba[i] == 0;
        }
        if (anisotropy > 1 && !texture.renderTarget)
        {
            anisotropic.filter(made.name, anisotropy, made.mipmapped);
            made.anisotropy = anisotropy;
        }
        texture.rendererId = nextTextureId++;
        return textures[texture.rendererId] = made;
    }

    // Drawn as it stands, does the picture hide the whole window?
    bool coversOpaquely(const PictureDraw &picture, int width, int height)
    {
        if (picture.angle != 0 || picture.tint[3] < 1.0f || picture.x > 0 || picture.y > 0 ||
            picture.x + picture.width < width || picture.y + picture.height < height)
            return false;
        if (picture.blendMode == 0)
            return true;
        return picture.blendMode == 2 && (picture.texture ? uploadedOf(*picture.texture) : whiteUploaded).opaque;
    }

    void ensureFramebuffer(int width, int height)
    {
        if (framebuffer != 0 && width == frameWidth && height == frameHeight)
            return;
        if (framebuffer != 0)
        {
            gl.glDeleteFramebuffers(1, &framebuffer);
            gl.glDeleteTextures(1, &colorTexture);
            gl.glDeleteRenderbuffers(1, &depthBuffer);
        }
        frameWidth = width;
        frameHeight = height;
        keptFrameValid = false;
        gl.glGenTextures(1, &colorTexture);
        gl.glBindTexture(GL_TEXTURE_2D, colorTexture);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glGenRenderbuffers(1, &depthBuffer);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                     depthBuffer);
    }

    void destroy()
    {
        if (context == nullptr)
            return;
        SDL_GL_MakeCurrent(win::sdlWindowOf(window), context);
        freeUploads();
        if (gl.glDeleteTextures != nullptr)
        {
            if (whiteTexture)
                gl.glDeleteTextures(1, &whiteTexture);
            if (framebuffer)
            {
                gl.glDeleteFramebuffers(1, &framebuffer);
                gl.glDeleteTextures(1, &colorTexture);
                gl.glDeleteRenderbuffers(1, &depthBuffer);
            }
            freeTileTarget();
            if (targetFramebuffer)
            {
                gl.glDeleteFramebuffers(1, &targetFramebuffer);
                gl.glDeleteRenderbuffers(1, &targetDepth);
            }
            if (vertexBuffer)
                gl.glDeleteBuffers(1, &vertexBuffer);
            if (vertexArray)
                gl.glDeleteVertexArrays(1, &vertexArray);
            if (program)
                gl.glDeleteProgram(program);
            for (auto &entry : meshPrograms)
                gl.glDeleteProgram(entry.second.name);
            meshPrograms.clear();
            shadows.release();
            keptGround.release();
            worldFolds.release();
            if (particleProgram)
            {
                gl.glDeleteProgram(particleProgram);
                gl.glDeleteBuffers(1, &particleBuffer);
                gl.glDeleteVertexArrays(1, &particleArray);
            }
        }
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }

    win::HWND window = nullptr;
    SDL_GLContext context = nullptr;
    GL gl;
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
    GLShadows shadows;
    GLKeptGround keptGround;
    // In the frame drawn now: the leading ground draws copied from the kept
    // ground, and after how many draws the ground is to be kept (0 none).
    size_t groundSkipped = 0, groundKeptAfter = 0;
    GLWorldFolds worldFolds;
    GLAnisotropy anisotropic;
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
    GLuint tileFramebuffer = 0, tileColor = 0, tileDepth = 0;
    int tileWidth = 0, tileHeight = 0;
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

} // namespace

std::unique_ptr<Renderer> createGLRenderer()
{
    return std::make_unique<GLRenderer>();
}

} // namespace vrell
