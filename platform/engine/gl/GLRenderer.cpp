// OpenGL 3.3 core renderer through SDL2. Frames are drawn into an offscreen
// framebuffer, then copied to the window, so the current frame can always be
// read back for screenshots. This file: the context, the frame and its targets.
#include "platform/engine/gl/GLRendererInternal.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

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
namespace glparts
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

} // namespace

// [SECTION] The context

bool GLRenderer::create(win::HWND newWindow, const Vrell3D_Settings &settings, std::string &error)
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
    if (!gl.load(missing))
    {
        error = "OpenGL function missing: " + missing;
        return false;
    }
    anisotropic.start();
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

void GLRenderer::destroy()
{
    if (context == nullptr)
        return;
    SDL_GL_MakeCurrent(win::sdlWindowOf(window), context);
    freeUploads();
    if (gl.loaded)
    {
        if (whiteTexture)
            gl.glDeleteTextures(1, &whiteTexture);
        if (framebuffer)
        {
            gl.glDeleteFramebuffers(1, &framebuffer);
            gl.glDeleteTextures(1, &colorTexture);
            gl.glDeleteRenderbuffers(1, &depthBuffer);
        }
        tileTarget.release(gl);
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

// [SECTION] Frames

int GLRenderer::render(SceneData &scene, bool present)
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
    const bool covered = scene.meshes.empty() && !scene.pictures.empty() &&
                         coversOpaquely(scene.pictures.front(), width, height);
    // A ground as the frame before drew it is copied, not drawn again.
    const size_t ground = GLKeptGround::groundDraws(scene);
    const bool restored = keptGround.restore(scene, ground, width, height, framebuffer);
    // Depth is for models only.
    const GLbitfield clear =
        restored ? 0 : (covered ? 0 : GL_COLOR_BUFFER_BIT) | (scene.meshes.empty() ? 0 : GL_DEPTH_BUFFER_BIT);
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

void GLRenderer::presentFrame(SDL_Window *sdl, int width, int height)
{
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(sdl);
}

bool GLRenderer::readFrame(Image &frame)
{
    if (context == nullptr || framebuffer == 0)
        return false;
    SDL_GL_MakeCurrent(win::sdlWindowOf(window), context);
    readPixels(framebuffer, frameWidth, frameHeight, frame);
    return true;
}

void GLRenderer::ensureFramebuffer(int width, int height)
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
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
}

void GLRenderer::readRows(GLuint source, int width, int height, Image &out)
{
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * height * 4);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
}

void GLRenderer::readPixels(GLuint source, int width, int height, Image &out)
{
    readRows(source, width, height, out);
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

// [SECTION] Render targets

int GLRenderer::renderToTexture(SceneData &scene, TextureData &target, bool keep)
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

bool GLRenderer::readTexture(TextureData &texture, Image &pixels)
{
    if (context == nullptr || !texture.renderTarget)
        return false;
    auto found = textures.find(texture.rendererId);
    if (found == textures.end() || found->second.revision != texture.revision)
        return false;
    SDL_GL_MakeCurrent(win::sdlWindowOf(window), context);
    if (!bindTargetFramebuffer(texture))
        return false;
    // Targets are drawn top row first, so rows come back top-down.
    readRows(targetFramebuffer, texture.image.width, texture.image.height, pixels);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return true;
}

bool GLRenderer::bindTargetFramebuffer(TextureData &target)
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
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                     targetDepth);
        targetDepthWidth = width;
        targetDepthHeight = height;
    }
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        return true;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return false;
}

Matrix GLRenderer::targetViewProjection(const CameraData &camera, int width, int height) const
{
    Matrix viewProjection = cameraViewProjection(camera, static_cast<float>(width) / height);
    if (flipY)
        for (int row = 0; row < 4; ++row)
            viewProjection.m[4 * row + 1] = -viewProjection.m[4 * row + 1];
    return viewProjection;
}

// [SECTION] Off-screen tiles

bool GLRenderer::renderTile(SceneData &scene, const TileView &tile, Image &pixels)
{
    if (context == nullptr || tile.width <= 0 || tile.height <= 0)
        return false;
    SDL_GL_MakeCurrent(win::sdlWindowOf(window), context);
    if (!tileTarget.ensure(gl, tile.width, tile.height))
    {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        return false;
    }
    drawShadowMaps(scene);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, tileTarget.framebuffer);
    gl.glViewport(0, 0, tile.width, tile.height);
    gl.glClearColor(scene.ambient.r, scene.ambient.g, scene.ambient.b, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawMeshes(scene, tile.width, tile.height);
    drawParticles(scene, tile.width, tile.height);
    gl.glDisable(GL_DEPTH_TEST);
    readPixels(tileTarget.framebuffer, tile.width, tile.height, pixels);
    // A tile is opaque, as the screen is: blended draws leave their
    // own alpha in the target.
    for (size_t i = 3; i < pixels.rgba.size(); i += 4)
        pixels.rgba[i] = 255;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return true;
}

// [SECTION] Uploads

void GLRenderer::resetDevice()
{
    keptFrameValid = false;
    if (context == nullptr)
        return;
    SDL_GL_MakeCurrent(win::sdlWindowOf(window), context);
    freeUploads();
}

void GLRenderer::freeUploads()
{
    keptGround.forget();
    for (auto &entry : textures)
        gl.glDeleteTextures(1, &entry.second.name);
    textures.clear();
    for (auto &entry : meshBuffers)
        freeBuffers(entry.second);
    meshBuffers.clear();
}

void GLRenderer::releaseTexture(TextureData &texture)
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

} // namespace glparts

std::unique_ptr<Renderer> createGLRenderer()
{
    return std::make_unique<glparts::GLRenderer>();
}

} // namespace vrell
